/*
 * Sets up a signed-in shop counter for a test. It copies the program's template database into a
 * temporary folder and saves the operator's preferences there. It then creates the company
 * database, filled by a catalogue callback, starts the data module and main window, and signs in
 * through the login tab, in that order. The other methods press keys through Teclas, run a search,
 * or read one value with SQL.
 */
#include "Balcao.h"

#include "foundation/Database.h"
#include "foundation/MessageBox.h"
#include "sale/Login_Tab_Unit.h"
#include "sale/Vendas_Tab_Unit.h"

#include "support/Teclas.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

// m_dm takes dir.path(), which works because dir is declared before m_dm in the class and so is
// constructed first.
Balcao::Balcao(std::function<void(TSettings&)> ajustes,
               std::function<void(db::Connection&)> catalogo)
    : m_dm(dir.path()) {
    MessageBox::clearShown();
    QFile::copy(QStringLiteral(ONDAVIA_PROGRAM_DIR "/dbase.s3db"), dir.file("dbase.s3db"));
    QFile::setPermissions(dir.file("dbase.s3db"), QFile::ReadOwner | QFile::WriteOwner);

    TSettings s;
    s.Usuario_Email = QString::fromLatin1(EMAIL);
    s.Usuario_Nome = QStringLiteral("Caixa Um");
    s.Usuario_Password = QString::fromLatin1(SENHA);
    s.Vendedor_ID = 12;
    s.Emp_Nome = QString::fromUtf8("Mercadinho São José");
    s.Emp_CNPJ = QString::fromLatin1(CNPJ);
    s.Emp_ID = 1;
    // The shop is off-line: a checkout uploads nothing unless a test asks for it, and no
    // unsent sale goes up by itself.
    s.conf_enviar_venda = false;
    s.conf_fila_envio = false;
    // It reaches the simulator on 127.0.0.1 in plain HTTP, as a shop that chose HTTP does.
    s.conf_ProtHTTP = QStringLiteral("http");
    // Runs after every default above, so a test can override any of them, such as turning
    // conf_enviar_venda on.
    if (ajustes) ajustes(s);
    SettingsFile(dir.path()).IniFile_Salva(s, s.Usuario_Email);
    SettingsFile(dir.path()).Gravar_Dt_Sinc_Update(s.Usuario_Email, QDateTime::currentDateTime());

    // The company database, as the first sign-in makes it, with a catalogue.
    QDir().mkpath(pastaEmpresa());
    QFile::copy(dir.file("dbase.s3db"), pastaEmpresa() + "dbase.s3db");
    {
        // The connection lives only inside the braces, so it is closed before the data module and
        // the window start.
        db::Connection c;
        c.open(pastaEmpresa() + "dbase.s3db", db::Journal::Wal);
        (catalogo ? catalogo : Catalogo_Padrao)(c);
    }

    m_dm.DataModuleCreate();
    m_w = std::make_unique<TPrincipal>(m_dm);
    m_w->resize(1366, 768);
    m_w->show();
    QApplication::setActiveWindow(m_w.get());
    m_w->Login().Edt_Usuario_Email->setEditText(QString::fromLatin1(EMAIL));
    m_w->Login().Edt_Usuario_Password->setText(QString::fromLatin1(SENHA));
    // Signs in with the same credentials just saved in the settings.
    m_w->Login().Login_Entrar();
}

Balcao::~Balcao() {
    // Key waits are dropped and the window destroyed before the message-box record is cleared, so
    // boxes shown while the window closes are cleared too.
    Teclas::Esquecer_Esperas();
    m_w.reset();
    MessageBox::clearShown();
}

void Balcao::Catalogo_Padrao(db::Connection& c) {
    c.exec(QString::fromUtf8(
        "insert into produtos (id, ativo, produto, cbarra, medida, venda, estoque, grupo, marca,"
        " promocao, promocao_min, dt_promocao) values"
        " (1, 1, 'Arroz Branco 5kg', '7891000100011', 'UN', 27.90, 40, 'Mercearia', 'Tio', 0, 0,"
        "  '2024-01-01 00:00:00'),"
        " (2, 1, 'Feijão Carioca 1kg', '7891000100028', 'UN', 8.49, 55, 'Mercearia', 'Cam', 0, 0,"
        "  '2024-01-01 00:00:00'),"
        " (3, 1, 'Café Torrado 500g', '7891000100042', 'UN', 15.00, 30, 'Mercearia', 'Serra',"
        "  10, 3, '2024-01-01 00:00:00'),"
        " (4, 1, 'Café Especial 250g', '7891000100059', 'UN', 20.00, 30, 'Mercearia', 'Serra',"
        "  10, 1, '2999-01-01 00:00:00'),"
        " (5, 1, 'Manteiga com Sal', '7891000100080', 'UN', 11.90, 0, 'Laticínios', 'Faz', 0, 0,"
        "  '2024-01-01 00:00:00'),"
        " (6, 1, 'Queijo Mussarela KG', '2000021', 'KG', 49.90, 12, 'Frios', 'Sul', 0, 0,"
        "  '2024-01-01 00:00:00'),"
        " (7, 1, 'Biscoito D''Ouro', '7891000100097', 'UN', 3.50, 10, 'Mercearia', 'Ouro', 0, 0,"
        "  '2024-01-01 00:00:00'),"
        " (123, 1, 'Produto Cento e Vinte e Três', '7891000101230', 'UN', 1.00, 5, 'X', 'Y', 0,"
        "  0, '2024-01-01 00:00:00')"));
    c.exec(QString::fromUtf8("insert into funcionarios (id, nome, ativo) values (1, 'Ana', 1), "
                             "(2, 'Bruno', 1)"));
}

// For i = 7 the barcode is "789" followed by 7 padded to ten digits, "7890000000007", and the
// price is 1.0 + 7 % 100 = 8.0. For i = 100 the price wraps back to 1.0. All rows commit together
// at the end.
void Balcao::Catalogo_Grande(db::Connection& c, int n) {
    db::Transaction t(c);
    db::Query q(c);
    q.setSql(QStringLiteral(
        "insert into produtos (id, ativo, produto, cbarra, medida, venda, estoque, grupo, marca,"
        " promocao, promocao_min, dt_promocao) values (:id, 1, :produto, :cbarra, 'UN', :venda,"
        " 100, 'Grupo', 'Marca', 0, 0, '2024-01-01 00:00:00')"));
    for (int i = 1; i <= n; ++i) {
        q.bind(QStringLiteral(":id"), i);
        q.bind(QStringLiteral(":produto"), QStringLiteral("Produto %1").arg(i));
        q.bind(QStringLiteral(":cbarra"), QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')));
        q.bind(QStringLiteral(":venda"), 1.0 + (i % 100));
        q.exec();
    }
    t.commit();
}

void Balcao::teclar(int key, Qt::KeyboardModifiers mod) {
    Teclas::Tecla(key, mod);
}

void Balcao::digitar(const QString& texto) {
    Teclas::Digitar(texto);
}

void Balcao::buscar(const QString& texto) {
    m_w->Vendas().Focar_Busca();
    // Empties the box first, so the typed text starts a new search rather than adding to an
    // earlier one.
    m_w->Vendas().Edt_Prod_Busca->setEditText(QString());
    digitar(texto);
    teclar(Qt::Key_Return);
}

QString Balcao::sql(const QString& consulta) {
    db::Query q(m_dm.FDConnection1);
    q.setSql(consulta);
    q.open();
    // A query with no row returns a null QString.
    return q.eof() ? QString() : q.field(0).asString();
}
