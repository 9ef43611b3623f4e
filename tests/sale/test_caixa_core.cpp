// The cash session: opening float, withdrawals and additions, the sales it takes, and the
// closing count with its slip; what survives a crash and a full synchronisation.

#include "checkout/Finalizacao_Core.h"
#include "cloud/Sincronia_Completa.h"
#include "foundation/Errors.h"
#include "foundation/Schema.h"
#include "sale/Caixa_Comprovante.h"
#include "sale/Caixa_Core.h"
#include "sale/Venda_Core.h"

#include "printing/Loja.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QDateTime Abertura(QDate(2024, 5, 17), QTime(8, 0, 5));

TCaixa_Quem operador() {
    return {12, QStringLiteral("Ana Souza"), QStringLiteral("Caixa 2")};
}

QString linhas(db::Connection& c, const QString& sql) {
    db::Query q(c);
    q.setSql(sql);
    q.open();
    QStringList r;
    for (; !q.eof(); q.next()) {
        QStringList campos;
        for (int i = 0; i < q.fieldCount(); ++i)
            campos << q.field(i).asString();
        r << campos.join(u'|');
    }
    return r.join(u'\n');
}

// A sale concluded at the checkout with the amounts typed, as the window saves it.
void vender(db::Connection& c, qint32 id, const char* total, const char* dinheiro,
            const char* pix = "0,00", bool controle = true) {
    TVenda v;
    v.Venda_ID = id;
    v.Venda_COD = QStringLiteral("PDV1000%1").arg(id);
    if (linhas(c, QStringLiteral("select count(*) from venda where id=%1").arg(id)) == "0")
        VendaDB::Inserir(c, id, v.Venda_COD, Abertura.date());
    TFinaliza_Campos f;
    f.Lab_Cupom_Total = QString::fromUtf8(total);
    f.Edt_PG_Dinheiro = QString::fromUtf8(dinheiro);
    f.Edt_PG_PIX = QString::fromUtf8(pix);
    Venda_Finaliza_Grava(c, v, Venda_Finaliza_Calc(f).Campos, 1, 0, TCheque(), TDSet_Cartao(),
                         Abertura.date(), controle);
}

void compararLinhas(const QStringList& obtido, const QStringList& esperado) {
    for (qsizetype i = 0; i < std::max(obtido.size(), esperado.size()); ++i)
        EXPECT_EQ(obtido.value(i, QStringLiteral("<none>")),
                  esperado.value(i, QStringLiteral("<none>")))
            << "line " << i + 1;
}

QStringList goldenCaixa(const char* nome) {
    QFile f(QStringLiteral(ONDAVIA_SOURCE_DIR "/tests/sale/golden/") + QLatin1String(nome));
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing golden file>")};
    QStringList l = QString::fromUtf8(f.readAll()).remove(u'\r').split(u'\n');
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// The day of the drawer: a float of 100,00; two cash sales (one with change) and one by
// PIX; a withdrawal of 50,00 allowed by the supervisor; an addition of 30,00; a count
// 2,00 short. The figures in the database and on the printed slip.
TEST(CaixaCore, ADayFromOpeningToAClosingTwoReaisShort) {
    Loja l;
    db::Connection& c = l.dm.FDConnection1;
    l.perfil("003", Impressora::Bloco_Notas, QStringLiteral("Abrir Arquivo"));

    const TCaixa_Movimento a = Caixa_Abrir(c, operador(), 100, Abertura);
    EXPECT_TRUE(Caixa_Imprimir_Movimento(l.dm, l.cfg, a));
    const qint32 caixa = Caixa_Aberto(c).id;
    ASSERT_GT(caixa, 0);
    EXPECT_EQ(a.caixa_id, caixa);

    vender(c, 1, "73,50", "100,00"); // 26,50 of change
    vender(c, 2, "20,00", "20,00");
    vender(c, 3, "35,00", "0,00", "35,00");
    vender(c, 4, "99,00", "99,00", "0,00", false); // the control off: not the drawer's
    Caixa_Movimento_Gravar(c, caixa, Caixa::Sangria, 50, QStringLiteral(" depósito no banco "),
                           QStringLiteral("gerente@balcona.com.br"), operador(),
                           Abertura.addSecs(3600));
    Caixa_Movimento_Gravar(c, caixa, Caixa::Suprimento, 30, QStringLiteral("troco em moedas"),
                           QString(), operador(), Abertura.addSecs(7200));

    // Expected: 100 + (73,50 + 20) + 30 - 50 = 173,50; counted 171,50.
    const TCaixa_Fechamento previa = Caixa_Apurar(c, caixa, 0);
    EXPECT_DOUBLE_EQ(previa.esperado, 173.5);
    TCaixa_Quem outro = operador();
    outro.usuario = QStringLiteral("Bruno Lima");
    const TCaixa_Fechamento f =
        Caixa_Fechar(c, caixa, 171.5, outro, QDateTime(Abertura.date(), QTime(18, 30, 0)));
    EXPECT_DOUBLE_EQ(f.diferenca, -2.0);
    EXPECT_EQ(Caixa_Aberto(c).id, 0);

    EXPECT_EQ(linhas(c, "select id, terminal, aberto, dt_abertura, abertura_usuario_id,"
                        " abertura_usuario, valor_abertura, dt_fechamento, fechamento_usuario,"
                        " dinheiro, suprimentos, sangrias, esperado, contado, diferenca,"
                        " vendas_qtd, vendas_total, pix, cartao, cheque, prazo, troco from caixa"),
              QStringLiteral("%1|Caixa 2|0|2024-05-17 08:00:05|12|Ana Souza|100.0|"
                             "2024-05-17 18:30:00|Bruno Lima|93.5|30.0|50.0|173.5|171.5|-2.0|"
                             "3|128.5|35.0|0.0|0.0|0.0|26.5")
                  .arg(caixa));
    EXPECT_EQ(linhas(c, "select tipo, valor, motivo, supervisor, dt_movimento, usuario_id,"
                        " usuario, terminal from caixa_movimentos order by id"),
              QString::fromUtf8(
                  "ABERTURA|100.0|||2024-05-17 08:00:05|12|Ana Souza|Caixa 2\n"
                  "SANGRIA|50.0|depósito no banco|gerente@balcona.com.br|2024-05-17 09:00:05|12|"
                  "Ana Souza|Caixa 2\n"
                  "SUPRIMENTO|30.0|troco em moedas||2024-05-17 10:00:05|12|Ana Souza|Caixa 2\n"
                  "FECHAMENTO|171.5|||2024-05-17 18:30:00|12|Bruno Lima|Caixa 2"));

    // The slip, on the report's profile: the text editor gets it.
    l.editor.clear();
    EXPECT_TRUE(Caixa_Imprimir_Fechamento(l.dm, l.cfg, f));
    EXPECT_EQ(l.editor.size(), 1);
    const QStringList slip = l.preImpressao();
    for (const QString& linha : slip)
        EXPECT_LE(linha.size(), 40) << linha.toStdString();
    compararLinhas(slip, goldenCaixa("caixa_fechamento.txt"));

    // A printer type that gets no local print (one the settings screen does not offer)
    // sends nothing.
    l.perfil("003", QStringLiteral("Impressora Desconhecida"), QStringLiteral("Abrir Arquivo"));
    l.editor.clear();
    EXPECT_FALSE(Caixa_Imprimir_Fechamento(l.dm, l.cfg, f));
    EXPECT_TRUE(l.editor.isEmpty());
}

// A sale reopened and concluded again adds only what changed, in the session open then:
// paid in cash in the first session, changed to PIX in the second.
TEST(CaixaCore, AReopenedSaleAddsOnlyWhatChanged) {
    Loja l;
    db::Connection& c = l.dm.FDConnection1;
    Caixa_Abrir(c, operador(), 0, Abertura);
    const qint32 primeiro = Caixa_Aberto(c).id;
    vender(c, 1, "40,00", "50,00");
    vender(c, 2, "10,00", "10,00");
    vender(c, 2, "12,00", "12,00"); // reopened in the same session: 12 in all, counted once
    const TCaixa_Fechamento f1 = Caixa_Fechar(c, primeiro, 52, operador(), Abertura.addSecs(60));
    EXPECT_EQ(f1.formas.vendas_qtd, 2);
    EXPECT_DOUBLE_EQ(f1.dinheiro, 52);
    EXPECT_DOUBLE_EQ(f1.formas.troco, 10);
    EXPECT_DOUBLE_EQ(f1.diferenca, 0);

    // With no session open a sale goes nowhere.
    vender(c, 3, "5,00", "5,00");
    EXPECT_EQ(linhas(c, "select count(*) from caixa_vendas where venda_id=3"), "0");

    Caixa_Abrir(c, operador(), 20, Abertura.addSecs(120));
    const qint32 segundo = Caixa_Aberto(c).id;
    vender(c, 1, "40,00", "0,00", "40,00");
    const TCaixa_Fechamento f2 = Caixa_Apurar(c, segundo, 0);
    EXPECT_EQ(f2.formas.vendas_qtd, 1);
    EXPECT_DOUBLE_EQ(f2.formas.vendas_total, 0);
    EXPECT_DOUBLE_EQ(f2.dinheiro, -40); // the cash given back
    EXPECT_DOUBLE_EQ(f2.formas.pix, 40);
    EXPECT_DOUBLE_EQ(f2.esperado, -20);

    // Deleted: a sale of the first session gives its cash back in this one; one concluded
    // and deleted here leaves nothing, not even its count.
    VendaDB::Excluir(c, 2, true);
    vender(c, 5, "7,00", "7,00");
    VendaDB::Excluir(c, 5, true);
    const TCaixa_Fechamento f3 = Caixa_Apurar(c, segundo, 0);
    EXPECT_EQ(f3.formas.vendas_qtd, 2);
    EXPECT_DOUBLE_EQ(f3.dinheiro, -52);
    EXPECT_DOUBLE_EQ(f3.formas.vendas_total, -12);
    EXPECT_EQ(f3.formas.entrada_qtd, 2);
}

// What is refused leaves the database as it was.
TEST(CaixaCore, RefusedMovementsWriteNothing) {
    Loja l;
    db::Connection& c = l.dm.FDConnection1;
    Caixa_Abrir(c, operador(), 10, Abertura);
    const qint32 aberto = Caixa_Aberto(c).id;
    const QString antes = linhas(c, "select * from caixa_movimentos") + linhas(c, "select * from caixa");

    struct Caso {
        const char* nome;
        std::function<void()> acao;
    } casos[] = {
        {"second opening", [&] { Caixa_Abrir(c, operador(), 5, Abertura); }},
        {"closing an unknown session", [&] { Caixa_Fechar(c, aberto + 1, 0, operador(), Abertura); }},
        {"unknown session",
         [&] {
             Caixa_Movimento_Gravar(c, aberto + 1, Caixa::Suprimento, 5, "x", {}, operador(),
                                    Abertura);
         }},
        {"zero withdrawal",
         [&] { Caixa_Movimento_Gravar(c, aberto, Caixa::Sangria, 0, "x", {}, operador(), Abertura); }},
        {"no reason",
         [&] {
             Caixa_Movimento_Gravar(c, aberto, Caixa::Suprimento, 5, "  ", {}, operador(), Abertura);
         }},
        {"not a movement",
         [&] { Caixa_Movimento_Gravar(c, aberto, Caixa::Abertura, 5, "x", {}, operador(), Abertura); }},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        EXPECT_THROW(k.acao(), Error);
        EXPECT_EQ(linhas(c, "select * from caixa_movimentos") + linhas(c, "select * from caixa"),
                  antes);
    }
    EXPECT_THROW(Caixa_Abrir(c, operador(), -1, Abertura), Error);

    Caixa_Fechar(c, aberto, 10, operador(), Abertura);
    // Closed once: a second closing, or a withdrawal after it, is refused.
    EXPECT_THROW(Caixa_Fechar(c, aberto, 10, operador(), Abertura), Error);
    EXPECT_THROW(Caixa_Movimento_Gravar(c, aberto, Caixa::Sangria, 1, "x", {}, operador(), Abertura),
                 Error);
    EXPECT_EQ(linhas(c, "select count(*) from caixa_movimentos"), "2");
}

TEST(CaixaCore, TypedAmountsAndReasons) {
    struct {
        const char* tipo;
        const char* valor;
        const char* motivo;
        bool aceito;
    } casos[] = {
        {"ABERTURA", "", "", true},     {"ABERTURA", "150,00", "", true},
        {"ABERTURA", "1.500,5", "", true},
        {"ABERTURA", "12a", "", false}, {"ABERTURA", "1,505", "", false},
        {"ABERTURA", "-5", "", false},  {"FECHAMENTO", "10.000.000", "", false},
        {"FECHAMENTO", "0", "", true},  {"SANGRIA", "50", "banco", true},
        {"SANGRIA", "0,00", "banco", false}, {"SANGRIA", "50", " ", false},
        {"SUPRIMENTO", "30", "", false},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.tipo) + " " + k.valor);
        EXPECT_EQ(Caixa_Valor_Recusa(QString::fromUtf8(k.tipo), QString::fromUtf8(k.valor),
                                     QString::fromUtf8(k.motivo))
                      .isEmpty(),
                  k.aceito);
    }
}

// A withdrawal's slip: who took it, who allowed it, the reason over several lines.
TEST(CaixaCore, WithdrawalSlip) {
    TCaixa_Movimento m;
    m.caixa_id = 7;
    m.tipo = Caixa::Sangria;
    m.valor = 1250.5;
    m.motivo = QString::fromUtf8("depósito no Banco do Brasil, agência do centro, envelope 42 "
                                 "lacrado pelo gerente");
    m.supervisor = QStringLiteral("gerente@balcona.com.br");
    m.dt_movimento = Abertura;
    m.usuario = QStringLiteral("Ana Souza");
    m.terminal = QStringLiteral("Caixa 2");
    TCaixa_Cabecalho cab;
    cab.Emp_Nome = QStringLiteral("Mercadinho");
    const QStringList L = Caixa_Comprovante_Movimento(cab, m, Abertura);
    EXPECT_TRUE(L.contains(QStringLiteral("            SANGRIA DE CAIXA")));
    EXPECT_TRUE(L.contains(QString::fromUtf8("CAIXA Nº:                           0007")));
    EXPECT_TRUE(L.contains(QStringLiteral("AUTORIZADO POR:   gerente@balcona.com.br")));
    EXPECT_TRUE(L.contains(QStringLiteral("VALOR (R$):                     1.250,50")));
    const qsizetype motivo = L.indexOf(QStringLiteral("MOTIVO:"));
    EXPECT_EQ(L.mid(motivo + 1, 3),
              (QStringList{QString::fromUtf8("depósito no Banco do Brasil, agência do"),
                           QStringLiteral("centro, envelope 42 lacrado pelo gerente"),
                           QString(40, u'-')}));
    for (const QString& linha : L)
        EXPECT_LE(linha.size(), 40) << linha.toStdString();
}

// Killed between two movements (power cut, crash): both written before stay, and the
// session is found open at the next start.
TEST(CaixaCore, AKillBetweenMovementsLosesNeither) {
    TestDir dir;
    const QString banco = dir.file("empresa.s3db");
    {
        db::Connection c;
        c.open(banco, db::Journal::Wal, db::Sync::Full);
        Schema_Criar(c);
    }
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        db::Connection c;
        c.open(banco, db::Journal::Wal, db::Sync::Full);
        Caixa_Abrir(c, operador(), 100, Abertura);
        Caixa_Movimento_Gravar(c, Caixa_Aberto(c).id, Caixa::Sangria, 40, QStringLiteral("banco"),
                               QStringLiteral("gerente"), operador(), Abertura);
        // A transaction begun and never committed: the next movement, cut off.
        c.exec(QStringLiteral("begin"));
        c.exec(QStringLiteral("insert into caixa_movimentos (caixa_id, tipo, valor) values (1, "
                              "'SUPRIMENTO', 999)"));
        raise(SIGKILL);
        _exit(0);
    }
    int estado = 0;
    ASSERT_EQ(waitpid(filho, &estado, 0), filho);
    ASSERT_TRUE(WIFSIGNALED(estado));

    db::Connection c;
    c.open(banco, db::Journal::Wal, db::Sync::Full);
    const TCaixa_Sessao s = Caixa_Aberto(c);
    ASSERT_GT(s.id, 0);
    EXPECT_DOUBLE_EQ(s.valor_abertura, 100);
    EXPECT_EQ(linhas(c, "select tipo, valor from caixa_movimentos order by id"),
              "ABERTURA|100.0\nSANGRIA|40.0");
    EXPECT_DOUBLE_EQ(Caixa_Apurar(c, s.id, 60).diferenca, 0);
}

// A full synchronisation's new database takes the sessions along, even when the shipped
// database it comes from predates them.
TEST(CaixaCore, AFullSynchronisationKeepsTheOpenSession) {
    Loja l;
    db::Connection& c = l.dm.FDConnection1;
    Caixa_Abrir(c, operador(), 80, Abertura);
    Caixa_Movimento_Gravar(c, Caixa_Aberto(c).id, Caixa::Suprimento, 20, QStringLiteral("moedas"),
                           {}, operador(), Abertura);
    vender(c, 1, "10,00", "10,00");

    const QString novo = l.dir.file("novo.s3db");
    {
        db::Connection n;
        n.open(novo);
        db::Transaction t(n);
        for (const QString& ddl : Schema_DDL())
            if (!ddl.contains(QStringLiteral("caixa"))) n.exec(ddl);
        t.commit();
    }
    Sincronia_Levar_Vendas(c, novo, 1);
    db::Connection n;
    n.open(novo);
    const TCaixa_Sessao s = Caixa_Aberto(n);
    ASSERT_GT(s.id, 0);
    EXPECT_DOUBLE_EQ(Caixa_Apurar(n, s.id, 0).esperado, 110);
}

} // namespace
