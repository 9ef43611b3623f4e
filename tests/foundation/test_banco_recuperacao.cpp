// A damaged company database at sign-in: moved aside with its date in the name (never
// deleted), a fresh copy in its place, the unsent sales that can still be read copied
// into it, and the operator told.

#include "foundation/Banco_Recuperacao.h"
#include "foundation/DModule_Unit.h"
#include "foundation/IniFile.h"
#include "foundation/MessageBox.h"
#include "foundation/Settings.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

class Recuperacao : public ::testing::Test {
protected:
    void SetUp() override {
        MessageBox::clearShown();
        QFile::copy(QStringLiteral(ONDAVIA_PROGRAM_DIR "/dbase.s3db"), dir.file("dbase.s3db"));
        QFile::setPermissions(dir.file("dbase.s3db"), QFile::ReadOwner | QFile::WriteOwner);
        s.Usuario_Email = QStringLiteral("ana@loja.com.br");
        s.Emp_CNPJ = QStringLiteral("11.222.333/0001-81");
        s.Dt_Sinc_Update = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5));
        QDir().mkpath(dir.file("11222333000181"));
        QFile::copy(dir.file("dbase.s3db"), banco());
    }
    void TearDown() override { MessageBox::clearShown(); }

    QString banco() const { return dir.file("11222333000181/dbase.s3db"); }

    // Four sales: 1 and 4 concluded and unsent (1 with a customer registered here and a
    // card payment, 4 with a cheque), 2 already sent, 3 still open. Then a catalogue,
    // whose pages come last in the file.
    void preencher() {
        db::Connection c;
        c.open(banco(), db::Journal::Delete);
        c.exec("insert into clientes (id, nome, cpf_cnpj) values (5, 'Maria Local', '123'),"
               " (6, 'Outro', '456');"
               "insert into venda (id, venda_cod, concluido, venda_status, cliente_id,"
               " venda_total) values (1, 'A1', 1, 0, 5, 10.5), (2, 'A2', 1, 1, 6, 3),"
               " (3, 'A3', 0, 0, 0, 0), (4, 'A4', 1, -1, 0, 7.25);"
               "insert into venda_produtos (venda_id, venda_cod, prod_id, prod_qtd) values"
               " (1, 'A1', 10, 2), (1, 'A1', 11, 1), (2, 'A2', 10, 1), (3, 'A3', 12, 1),"
               " (4, 'A4', 13, 3);"
               "insert into venda_cartao (venda_id, venda_cod, valor, parcelas) values"
               " (1, 'A1', 10.5, 2);"
               "insert into venda_cheque (venda_id, venda_cod, numero) values (4, 'A4', '0042');"
               // Yesterday's session closed, today's open with an opening, a withdrawal and
               // two sales counted.
               "insert into caixa (id, aberto, valor_abertura, contado) values (1, 0, 50, 80),"
               " (2, 1, 100, 0);"
               "insert into caixa_movimentos (caixa_id, tipo, valor) values (1, 'abertura', 50),"
               " (2, 'abertura', 100), (2, 'sangria', 30);"
               "insert into caixa_vendas (caixa_id, venda_id, venda_cod, venda_total) values"
               " (2, 1, 'A1', 10.5), (2, 2, 'A2', 3)");
        db::Transaction t(c);
        db::Query q(c);
        q.setSql("insert into produtos (id, produto, cbarra) values (:id, :produto, :cbarra)");
        for (int i = 1; i <= 3000; ++i) {
            q.bind(":id", i);
            q.bind(":produto", QStringLiteral("Produto de nome bem comprido %1").arg(i));
            q.bind(":cbarra", QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')));
            q.exec();
        }
        t.commit();
    }

    // Garbage over the file's last pages: the catalogue is damaged, the sales are not.
    void danificarFim() {
        QFile f(banco());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(f.size() - 3 * 4096));
        f.write(QByteArray(3 * 4096, '\xAB'));
    }

    QStringList coluna(TDModule& dm, const QString& sql) {
        QStringList valores;
        db::Query q(dm.FDConnection1);
        q.setSql(sql);
        for (q.open(); !q.eof(); q.next())
            valores << q.field(0).asString();
        return valores;
    }

    QStringList afastados() const {
        return QDir(dir.file("11222333000181")).entryList({"dbase-danificado-*.s3db"}, QDir::Files);
    }

    TestDir dir;
    TSettings s;
};

TEST_F(Recuperacao, UnsentSalesThatCanBeReadReachTheFreshDatabase) {
    preencher();
    danificarFim();
    ASSERT_EQ(db::checkFile(banco()), db::FileState::Damaged);
    QFile f(banco());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray danificado = f.readAll();
    f.close();

    TDModule dm(dir.path());
    dm.DataModuleCreate();
    dm.Criar_Pasta_Empresa(s);

    // Kept aside, byte for byte, with the date in its name.
    ASSERT_EQ(afastados().size(), 1);
    const QString afastado = dir.file("11222333000181/" + afastados()[0]);
    EXPECT_TRUE(afastados()[0].contains(QDate::currentDate().toString("yyyyMMdd")));
    QFile guardado(afastado);
    ASSERT_TRUE(guardado.open(QIODevice::ReadOnly));
    EXPECT_EQ(guardado.readAll(), danificado);

    // A fresh copy, holding the two unsent sales whole, and the customer one of them names.
    EXPECT_EQ(dm.FDConnection1.path(), banco());
    EXPECT_EQ(db::checkFile(banco()), db::FileState::Sound);
    EXPECT_EQ(coluna(dm, "select venda_cod || ':' || venda_total from venda order by id"),
              (QStringList{"A1:10.5", "A4:7.25"}));
    EXPECT_EQ(coluna(dm, "select venda_id || '/' || prod_id from venda_produtos order by id"),
              (QStringList{"1/10", "1/11", "4/13"}));
    EXPECT_EQ(coluna(dm, "select venda_id || '/' || parcelas from venda_cartao"),
              QStringList{"1/2"});
    EXPECT_EQ(coluna(dm, "select numero from venda_cheque where venda_id = 4"),
              QStringList{"0042"});
    EXPECT_EQ(coluna(dm, "select nome from clientes"), QStringList{"Maria Local"});
    EXPECT_EQ(coluna(dm, "select count(*) from produtos"), QStringList{"0"});
    // The cash sessions whole: today's stays open with what it took so far.
    EXPECT_EQ(coluna(dm, "select id || ':' || aberto || ':' || valor_abertura from caixa order "
                         "by id"),
              (QStringList{"1:0:50.0", "2:1:100.0"}));
    EXPECT_EQ(coluna(dm, "select caixa_id || '/' || tipo || '/' || valor from caixa_movimentos "
                         "order by id"),
              (QStringList{"1/abertura/50.0", "2/abertura/100.0", "2/sangria/30.0"}));
    EXPECT_EQ(coluna(dm, "select venda_cod from caixa_vendas where caixa_id = 2 order by id"),
              (QStringList{"A1", "A2"}));

    // The next synchronisation asks for everything.
    const QDateTime cedo(QDate(1982, 3, 15), QTime(0, 0));
    EXPECT_EQ(s.Dt_Sinc_Update, cedo);
    EXPECT_EQ(IniFile(dir.file("confg.ini")).ReadDateTime(s.Usuario_Email, "dt_sinc_update", {}),
              cedo);

    ASSERT_EQ(MessageBox::shown().size(), 1);
    const QString m = MessageBox::shown()[0];
    EXPECT_TRUE(
        m.startsWith(QString::fromUtf8("O banco de dados desta empresa estava danificado")));
    EXPECT_TRUE(m.contains(QDir::toNativeSeparators(afastado))) << m.toStdString();
    EXPECT_TRUE(m.contains(QString::fromUtf8("2 vendas ainda não enviadas foram recuperadas")));
    EXPECT_TRUE(m.contains(QString::fromUtf8("O caixa aberto foi recuperado")));
    EXPECT_TRUE(m.contains("(F5)"));

    // Signed in again, the sound database stays as it is.
    MessageBox::clearShown();
    dm.Criar_Pasta_Empresa(s);
    EXPECT_EQ(afastados().size(), 1);
    EXPECT_EQ(coluna(dm, "select count(*) from venda"), QStringList{"2"});
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

TEST_F(Recuperacao, AFileThatIsNotADatabaseIsKeptAsideAndTheTerminalStartsAfresh) {
    const QByteArray lixo(16384, '\x5A');
    {
        QFile f(banco());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lixo);
    }
    TDModule dm(dir.path());
    dm.DataModuleCreate();
    dm.Criar_Pasta_Empresa(s);
    ASSERT_EQ(afastados().size(), 1);
    EXPECT_EQ(dir.read("11222333000181/" + afastados()[0]), lixo);
    EXPECT_EQ(dm.FDConnection1.path(), banco());
    EXPECT_EQ(coluna(dm, "select count(*) from venda"), QStringList{"0"});
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_TRUE(
        MessageBox::shown()[0].contains(QString::fromUtf8("Não foi possível ler as vendas")));
}

TEST(BancoRecuperacao, NameOfADamagedDatabase) {
    const QDateTime quando(QDate(2025, 3, 4), QTime(10, 11, 12));
    EXPECT_EQ(Banco_Nome_Danificado("/p/123/dbase.s3db", quando),
              "/p/123/dbase-danificado-20250304-101112.s3db");
}

} // namespace
