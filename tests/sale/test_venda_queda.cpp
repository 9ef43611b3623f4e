// Sales killed at random moments (SIGKILL, as a power cut or a killed program would end
// them): a child opens sales, rings up and removes items, concludes them in cash, card
// or cheque, cancels and deletes them, in a loop, and is killed again and again; after
// each kill the company database is whole and no sale is half-saved. And a disk that
// fills up under the sale screen: the sale stays whole and the operator is told.

#include "checkout/Finalizacao_Core.h"
#include "checkout/Finalizacao_Teste.h"
#include "foundation/DModule_Unit.h"
#include "foundation/Database.h"
#include "foundation/MessageBox.h"
#include "foundation/QueloUtil_Unit.h"
#include "sale/Produto_Core.h"
#include "sale/Venda_Core.h"
#include "sale/Vendas_Tab_Unit.h"

#include "support/Balcao.h"
#include "support/Queda.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <iostream>

namespace {

using Queda::Valor;

const QString MASCARA = QStringLiteral("0.00,");

// One turn of the shop's day: the open sale (or a new one), a few items, perhaps one of
// them removed, then concluded, cancelled, or concluded and some sale deleted.
void Uma_Volta(db::Connection& c, QRandomGenerator& sorte) {
    TVenda v;
    if (const qint32 aberta = VendaDB::Aberta(c); aberta > 0) {
        VendaDB::Carregar(c, aberta, v);
    } else {
        v.Venda_ID = VendaDB::Proximo_ID(c);
        v.Venda_COD = Venda_Codigo_Novo(12, v.Venda_ID);
        VendaDB::Inserir(c, v.Venda_ID, v.Venda_COD, QDate::currentDate());
    }
    const int itens = 1 + int(sorte.bounded(5));
    qint64 ultimo = 0;
    for (int i = 0; i < itens; ++i) {
        TProdutoEntrada e;
        e.Prod_ID = 1 + int(sorte.bounded(6));
        e.Nome = QStringLiteral("Produto %1").arg(e.Prod_ID);
        e.CBarra = QStringLiteral("789100010%1").arg(e.Prod_ID, 4, 10, QLatin1Char('0'));
        e.Medida = QStringLiteral("UN");
        e.Prod_Venda = 0.5 + sorte.bounded(5000) / 100.0;
        e.Prod_Quant = 1 + sorte.bounded(3);
        e.Prod_Dt_Promo = QDateTime::currentDateTime();
        ultimo = Produto_Insert(c, v.Venda_ID, v.Venda_COD, e, MASCARA, e.Prod_Dt_Promo);
    }
    const QList<TItemCupom> antes = Cupom_Itens(c, v.Venda_ID);
    if (sorte.bounded(5) == 0)
        Cupom_Remover_Item(c, v.Venda_ID, ultimo, 0, Cupom_Soma(antes));

    const int escolha = int(sorte.bounded(100));
    if (escolha < 25) {
        VendaDB::Cancelar(c, v.Venda_ID);
        return;
    }
    const double total = Cupom_Soma(Cupom_Itens(c, v.Venda_ID));
    TFinaliza_Campos campos;
    campos.Lab_Cupom_Total = FormatFloat(MASCARA, total);
    TDSet_Cartao cartoes;
    TCheque cheque;
    switch (sorte.bounded(3)) {
    case 0:
        campos.Edt_PG_Dinheiro = campos.Lab_Cupom_Total;
        break;
    case 1: {
        campos.Edt_PG_Cartao = campos.Lab_Cupom_Total;
        const double parte = StringToFloat(FormatFloat(MASCARA, total / 2));
        cartoes.Append({0, QStringLiteral("OP 1"), QStringLiteral("Crédito"), QString(), parte, 1});
        cartoes.Append({0, QStringLiteral("OP 2"), QStringLiteral("Débito"), QString(),
                        StringToFloat(campos.Lab_Cupom_Total) - parte, 1});
        break;
    }
    default:
        campos.Edt_PG_Cheque = campos.Lab_Cupom_Total;
        cheque = {QStringLiteral("MARIA"), QStringLiteral("12345678909"), QStringLiteral("001"),
                  QStringLiteral("000123"), QStringLiteral("0001"), QStringLiteral("12345"),
                  QDate::currentDate()};
        break;
    }
    Venda_Finaliza_Grava(c, v, campos, 1, 0, cheque, cartoes, QDate::currentDate());
    if (escolha >= 85) {
        const qint32 maior = Valor(c, QStringLiteral("select max(id) from venda")).toInt();
        VendaDB::Excluir(c, 1 + qint32(sorte.bounded(quint32(std::max(maior, 1)))));
    }
}

// The first way the database is not as a sale screen leaves it, or empty.
QString Conferir(db::Connection& c) {
    const struct {
        const char* falha;
        const char* contagem; // rows in that fault
    } regras[] = {
        {"more than one sale open", "select count(*) - 1 from venda where concluido=0 having "
                                    "count(*) > 1"},
        {"items under no sale", "select count(*) from venda_produtos p where not exists "
                                "(select 1 from venda v where v.id=p.venda_id)"},
        {"items under another sale's code",
         "select count(*) from venda_produtos p join venda v on v.id=p.venda_id where "
         "p.venda_cod<>v.venda_cod"},
        {"a concluded sale with items open or removed",
         "select count(*) from venda_produtos p join venda v on v.id=p.venda_id where "
         "v.concluido=1 and (p.concluido<>1 or p.apagado<>0)"},
        {"items concluded under an open sale",
         "select count(*) from venda_produtos p join venda v on v.id=p.venda_id where "
         "v.concluido=0 and p.concluido<>0"},
        {"a concluded sale whose total is not its items'",
         "select count(*) from venda v where v.concluido=1 and abs(v.venda_total - (select "
         "coalesce(sum(prod_geral), 0) from venda_produtos p where p.venda_id=v.id)) > 0.005"},
        {"a concluded sale paid less than its total",
         "select count(*) from venda v where v.concluido=1 and abs(v.entrada + v.cartao + "
         "v.cheque - v.venda_total) > 0.005"},
        {"card rows that are not the card amount",
         "select count(*) from venda v where v.concluido=1 and abs(v.cartao - (select "
         "coalesce(sum(valor), 0) from venda_cartao k where k.venda_id=v.id)) > 0.005"},
        {"a cheque without its row, or a row without its cheque",
         "select count(*) from venda v where v.concluido=1 and (v.cheque > 0) <> exists "
         "(select 1 from venda_cheque q where q.venda_cod=v.venda_cod)"},
        {"payments of no sale",
         "select (select count(*) from venda_cartao k where not exists (select 1 from venda v "
         "where v.id=k.venda_id)) + (select count(*) from venda_cheque q where not exists "
         "(select 1 from venda v where v.venda_cod=q.venda_cod))"},
    };
    const QString integridade = Valor(c, QStringLiteral("pragma integrity_check"));
    if (integridade != u"ok") return QStringLiteral("integrity_check: ") + integridade;
    for (const auto& r : regras) {
        const QString n = Valor(c, QString::fromLatin1(r.contagem));
        if (!n.isEmpty() && n != u"0")
            return QStringLiteral("%1 (%2)").arg(QLatin1String(r.falha), n);
    }
    return {};
}

// The child: the sale screen's statements on the company database, connected as the
// screen connects (logging ahead, a durable commit each), turn after turn until killed
// or, with ONDAVIA_QUEDA_VOLTAS, for that many turns.
TEST(Venda_Queda, Filho) {
    const QString pasta = qEnvironmentVariable("ONDAVIA_QUEDA_PASTA");
    if (pasta.isEmpty()) GTEST_SKIP() << "only run by Venda_Queda.KilledAtRandom";
    TDModule dm(pasta);
    ASSERT_TRUE(dm.Conectar_Banco_Dados(pasta + "dbase.s3db"));
    QRandomGenerator sorte(quint32(qEnvironmentVariableIntValue("ONDAVIA_QUEDA_SEMENTE_FILHO")));
    const int voltas = qEnvironmentVariableIntValue("ONDAVIA_QUEDA_VOLTAS");
    std::cout << "pronto" << std::endl;
    for (int volta = 0; voltas == 0 || volta < voltas; ++volta)
        Uma_Volta(dm.FDConnection1, sorte);
}

TEST(Venda_Queda, KilledAtRandom) {
    TestDir dir;
    const QString pasta = dir.path();
    QFile::copy(QStringLiteral(ONDAVIA_PROGRAM_DIR "/dbase.s3db"), pasta + "dbase.s3db");
    QFile::setPermissions(pasta + "dbase.s3db", QFile::ReadOwner | QFile::WriteOwner);

    const quint32 semente = Queda::Semente();
    SCOPED_TRACE(Queda::Rastro_Semente(semente));
    QRandomGenerator sorte(semente);
    auto filho = [&](int voltas) {
        return Queda::Filho(
            QStringLiteral("Venda_Queda.Filho"),
            {{QStringLiteral("ONDAVIA_QUEDA_PASTA"), pasta},
             {QStringLiteral("ONDAVIA_QUEDA_SEMENTE_FILHO"), QString::number(sorte.generate() >> 1)},
             {QStringLiteral("ONDAVIA_QUEDA_VOLTAS"), QString::number(voltas)}});
    };

    const int vezes = 60;
    for (int i = 0; i < vezes; ++i) {
        SCOPED_TRACE(QStringLiteral("vez %1").arg(i).toStdString());
        std::unique_ptr<QProcess> p = filho(0);
        // Killed once it works: anywhere in a turn, a statement or a commit.
        ASSERT_TRUE(p->waitForReadyRead(30000));
        QThread::msleep(sorte.bounded(250u));
        ASSERT_EQ(p->state(), QProcess::Running) << "the child ended before it was killed";
        Queda::Matar(*p);

        db::Connection c;
        c.open(pasta + "dbase.s3db", db::Journal::Wal, db::Sync::Full);
        ASSERT_EQ(Conferir(c), QString());
    }

    // The next day's work goes on from whatever the last kill left.
    std::unique_ptr<QProcess> p = filho(30);
    ASSERT_TRUE(p->waitForFinished(120000));
    ASSERT_EQ(p->exitCode(), 0);
    db::Connection c;
    c.open(pasta + "dbase.s3db", db::Journal::Wal, db::Sync::Full);
    EXPECT_EQ(Conferir(c), QString());
    EXPECT_GT(Valor(c, QStringLiteral("select count(*) from venda where concluido=1")).toInt(), 10);
}

// ---- A full disk under the sale screen --------------------------------------------------

// The signed-in sale screen with its company database moved onto a small disk of its
// own, which the test then fills and frees.
class Disco_Cheio : public ::testing::Test {
protected:
    void SetUp() override {
        disco = std::make_unique<Queda::Disco_Pequeno>(b.dir.path() + "disco/", "2m");
        if (!disco->ok()) GTEST_SKIP() << "no small file system here (mount needs root)";
        b.w().Config.Vendedor_Nome_Old = QStringLiteral("Ana");
        // The company database as it stands, on the small disk; the screen's connection
        // moves there.
        b.dm().FDConnection1.exec(QStringLiteral("pragma wal_checkpoint(TRUNCATE)"));
        ASSERT_TRUE(QFile::copy(b.pastaEmpresa() + "dbase.s3db", banco()));
        ASSERT_TRUE(b.dm().Conectar_Banco_Dados(banco()));
        b.sql(QStringLiteral("select count(*) from venda"));
    }
    QString banco() const { return b.dir.path() + "disco/dbase.s3db"; }

    // A barcode scanned and its item entered (Enter in the quantity and price boxes).
    void item(const char* cbarra) {
        b.buscar(QString::fromLatin1(cbarra));
        b.teclar(Qt::Key_Return);
        b.teclar(Qt::Key_Return);
    }
    // F3, then F3 again in the checkout; true when the checkout closed.
    bool concluir() {
        bool fechou = false;
        checkout_teste::checkout(b, [&](TFinalizacao& f) {
            QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
            fechou = !f.isVisible();
        });
        return fechou;
    }
    QString ultimaMensagem() const {
        return MessageBox::shown().isEmpty() ? QString() : MessageBox::shown().last();
    }

    Balcao b;
    std::unique_ptr<Queda::Disco_Pequeno> disco;
};

TEST_F(Disco_Cheio, TheSaleIsNotOpenedAndTheNextScanWorksOnceThereIsRoom) {
    disco->Encher();
    MessageBox::clearShown();
    b.buscar(QStringLiteral("7891000100011"));
    // The operator is told, and nothing is kept under a sale that does not exist.
    EXPECT_TRUE(ultimaMensagem().startsWith(
        QStringLiteral("A venda não foi aberta e o produto não foi registrado.")))
        << ultimaMensagem().toStdString();
    EXPECT_TRUE(ultimaMensagem().contains(QStringLiteral("disco está cheio")));
    EXPECT_EQ(b.w().Venda.Venda_ID, 0);
    EXPECT_EQ(b.w().Vendas().Lab_Cupom_Title->text(), QStringLiteral("Caixa Livre"));
    EXPECT_EQ(b.w().Vendas().Lab_Cupom_VendNum->text(), QString());
    EXPECT_EQ(b.sql(QStringLiteral("select count(*) from venda")), "0");
    EXPECT_EQ(b.sql(QStringLiteral("select count(*) from venda_produtos")), "0");

    disco->Liberar();
    MessageBox::clearShown();
    item("7891000100011");
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join("|").toStdString();
    const qint32 id = b.w().Venda.Venda_ID;
    ASSERT_GT(id, 0);
    EXPECT_EQ(b.sql(QStringLiteral("select count(*) from venda where concluido=0")), "1");
    EXPECT_EQ(b.sql(QStringLiteral("select count(*) || ' ' || sum(prod_geral) from "
                                   "venda_produtos p join venda v on v.id=p.venda_id and "
                                   "v.venda_cod=p.venda_cod")),
              "1 27.9");
    EXPECT_EQ(b.w().Vendas().Lab_Cupom_Total->text(), "27,90");
}

TEST_F(Disco_Cheio, AnOpenSaleStaysWholeAndIsConcludedOnceThereIsRoom) {
    item("7891000100011");
    const qint32 id = b.w().Venda.Venda_ID;
    ASSERT_GT(id, 0);
    disco->Encher();

    // An item that does not fit: the general report says so; the sale keeps what it had.
    MessageBox::clearShown();
    item("7891000100028");
    EXPECT_TRUE(ultimaMensagem().contains(QStringLiteral("disco está cheio")))
        << ultimaMensagem().toStdString();
    EXPECT_EQ(b.sql(QStringLiteral("select count(*) from venda_produtos")), "1");

    // Nor does the conclusion: the sale stays open on the screen, not half concluded.
    MessageBox::clearShown();
    EXPECT_FALSE(concluir());
    EXPECT_TRUE(ultimaMensagem().startsWith(
        QStringLiteral("A venda não foi concluída e continua aberta.")))
        << ultimaMensagem().toStdString();
    EXPECT_EQ(b.w().Venda.Venda_ID, id);
    EXPECT_EQ(b.sql(QStringLiteral("select concluido from venda")), "0");
    EXPECT_EQ(b.sql(QStringLiteral("select sum(concluido) from venda_produtos")), "0");

    disco->Liberar();
    MessageBox::clearShown();
    EXPECT_TRUE(concluir());
    EXPECT_EQ(b.sql(QStringLiteral("select concluido || ' ' || venda_total from venda")), "1 27.9");
    EXPECT_EQ(b.sql(QStringLiteral("select count(*) from venda_produtos where concluido=1")), "1");
    db::Connection c;
    c.open(banco(), db::Journal::Wal, db::Sync::Full);
    EXPECT_EQ(Conferir(c), QString());
}

} // namespace
