// Concluding a sale in the database: its row, its items, its cheque and card rows.

#include "checkout/Finalizacao_Core.h"
#include "foundation/Database.h"
#include "foundation/Errors.h"
#include "foundation/QueloUtil_Unit.h"
#include "foundation/Schema.h"
#include "sale/Venda_Core.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <functional>

namespace {

// Builds the payment fields as the screen holds them, as text with a decimal comma. PIX, card and
// cheque default to "0,00", so a call with two arguments is a cash-only payment.
TFinaliza_Campos campos(const char* total, const char* din, const char* pix = "0,00",
                        const char* car = "0,00", const char* che = "0,00") {
    TFinaliza_Campos c;
    c.Lab_Cupom_Total = QString::fromUtf8(total);
    c.Edt_PG_Dinheiro = QString::fromUtf8(din);
    c.Edt_PG_PIX = QString::fromUtf8(pix);
    c.Edt_PG_Cartao = QString::fromUtf8(car);
    c.Edt_PG_Cheque = QString::fromUtf8(che);
    return c;
}

// ---- save ------------------------------------------------------------------------------

class FinalizaGravaTest : public ::testing::Test {
protected:
    // Every test starts from a fresh database file in its own directory, with sale 7 and three of
    // its items. The middle item (i == 1) is flagged as removed. One item of sale 8 is there to
    // show that a save touches only its own sale's rows.
    void SetUp() override {
        conn.open(dir.file("dbase.s3db"));
        Schema_Criar(conn);
        venda.Venda_ID = 7;
        venda.Venda_COD = QStringLiteral("PDV10007250305140935");
        venda.Venda_Desconto = 1.5;
        venda.Plano_Dt_Primeira = QDate(2025, 4, 5);
        VendaDB::Inserir(conn, venda.Venda_ID, venda.Venda_COD, QDate(2025, 3, 4));
        for (int i = 0; i < 3; ++i)
            conn.exec(QStringLiteral("insert into venda_produtos (venda_id, venda_cod, prod_geral, "
                                     "concluido, apagado) values (7, '%1', 25, 0, %2)")
                          .arg(venda.Venda_COD)
                          .arg(i == 1 ? 1 : 0));
        // Another sale's items stay as they are.
        conn.exec("insert into venda_produtos (venda_id, venda_cod, concluido, apagado) "
                  "values (8, 'OUTRA', 0, 1)");
        // The name and number carry padding spaces, and the CPF carries punctuation, so the saved
        // cheque row shows the trimming: "JOAO", "000123" and "12345678909".
        cheque.Cliente = QStringLiteral(" JOAO ");
        cheque.CPF = QStringLiteral("123.456.789-09");
        cheque.Banco = QStringLiteral("BRADESCO");
        cheque.Numero = QStringLiteral(" 000123 ");
        cheque.Agencia = QStringLiteral("0042");
        cheque.Conta = QStringLiteral("4567-8");
        cheque.Dt_Compensacao = QDate(2025, 4, 1);
        // The brace order here is operator, form, customer, amount and instalments, as the card
        // table read-back shows. It is the credit line of 30 in 3 instalments.
        TCartao_Linha l{
            0, QStringLiteral("REDEX"), QStringLiteral("Crédito"), QStringLiteral("MARIA"), 30, 3};
        cartoes.Append(l);
        // The second line copies the first and changes only the form, amount and instalments. Both
        // lines share operator and customer, and the two lines add up to 50.
        l.forma = QStringLiteral("Débito");
        l.valor = 20;
        l.parcelas = 1;
        cartoes.Append(l);
    }

    // Returns the result of the query as one string: each row's fields joined by '|' and the rows
    // joined by newlines, so a whole table compares in one EXPECT_EQ. An empty result gives an
    // empty string. Numbers appear as the driver renders them, for example "73.5" or "0.0".
    QString linha(const QString& sql) {
        db::Query q(conn);
        q.setSql(sql);
        q.open();
        QStringList r;
        for (; !q.eof(); q.next()) {
            QStringList campos;
            for (int c = 0; c < q.fieldCount(); ++c)
                campos << q.field(c).asString();
            r << campos.join(u'|');
        }
        return r.join(u'\n');
    }

    // Snapshot of the four tables a save writes. Each table has a fixed order, so two snapshots
    // are equal only if no row was added, changed or removed.
    QString tudo() {
        return linha("select * from venda order by id") + u'\n' +
               linha("select * from venda_produtos order by id") + u'\n' +
               linha("select * from venda_cartao order by rowid") + u'\n' +
               linha("select * from venda_cheque order by rowid");
    }

    // Runs the calculation first, as the screen does before saving, and saves its normalised
    // fields. In the saved row, 12 becomes vendedor_id and 3 becomes entregador_id.
    void grava(const TFinaliza_Campos& digitados) {
        const TFinaliza_Calc r = Venda_Finaliza_Calc(digitados);
        Venda_Finaliza_Grava(conn, venda, r.Campos, 12, 3, cheque, cartoes, hoje);
    }

    TestDir dir;
    db::Connection conn;
    TVenda venda;
    TCheque cheque;
    TDSet_Cartao cartoes;
    // A fixed day for the save. It becomes Dt_Venda 2025-03-05 and the day/month/year columns 5, 3
    // and 2025, even though the sale row was inserted on the 4th.
    const QDate hoje{2025, 3, 5};
};

TEST_F(FinalizaGravaTest, CashAboveTheTotalKeepsTheTotalAndRecordsTheChange) {
    // The sale has an id and an address but no CPF, so the saved cliente_id is 0 and the address
    // and CPF are blank.
    venda.Venda_Cliente_ID = 44; // without a CPF the sale has no customer
    venda.Venda_Cliente_Endereco = QStringLiteral("RUA A, 1");
    // Cash of 100,00 against 73,50: entrada keeps the total, 73.5, and troco gets 100 − 73.5 =
    // 26.5. The discount of 1.5 and the first plan date are copied even with no plan.
    grava(campos("73,50", "100,00"));
    EXPECT_EQ(linha("select id, venda_cod, venda_status, concluido, venda_frete, venda_desconto, "
                    "venda_acrecimo, venda_total, venda_obs, cliente_id, cliente_cpf, "
                    "entreg_endereco, vendedor_id, entregador_id, plano_id, plano_parcelas, "
                    "plano_dt_primeira, Dt_Venda, venda_dt_dia, venda_dt_mes, venda_dt_ano, "
                    "entrada, pix, cheque, cartao, prazo, troco from venda"),
              "7|PDV10007250305140935|0|1|0.0|1.5|0.0|73.5||0|||12|3|0|0|2025-04-05|2025-03-05|5|"
              "3|2025|73.5|0.0|0.0|0.0|0.0|26.5");
    // The order timestamp comes from the clock, so only its shape is checked.
    const QString pedido = linha("select venda_dt_pedido from venda");
    EXPECT_TRUE(
        QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(pedido).hasMatch())
        << pedido.toStdString();
    // The removed item is gone, the others are concluded; the other sale is untouched.
    EXPECT_EQ(linha("select venda_id, concluido, apagado from venda_produtos order by id"),
              "7|1|0\n7|1|0\n8|0|1");
    // The card lines and the cheque set in SetUp are ignored when their amounts are zero.
    EXPECT_EQ(linha("select count(*) from venda_cartao"), "0");
    EXPECT_EQ(linha("select count(*) from venda_cheque"), "0");
}

TEST_F(FinalizaGravaTest, ChangeAndCreditComeFromTheAmountsNotFromFieldsLeftOver) {
    // The fields as the screen holds them when F3 comes right after typing: the change and
    // credit fields still show the last recompute's figures.
    struct Caso {
        const char* nome;
        const char* total;
        const char* dinheiro;
        const char* restante;
        const char* troco;
        const char* gravado; // entrada | prazo | troco
    };
    // Case 1: 100 against 36,39 is 36.39 kept and 63.61 change. Case 2: 20 leaves 16.39 on credit.
    // Case 3: the leftover "63,61" change field must not come back as change.
    const Caso casos[] = {
        {"100 over the suggested total", "36,39", "100", "0,00", "0", "36.39|0.0|63.61"},
        {"less cash than the suggestion", "36,39", "20", "0,00", "0", "20.0|16.39|0.0"},
        {"the exact total after a change", "36,39", "36,39", "0,00", "63,61", "36.39|0.0|0.0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Removes the sale row first, so the row read back comes only from this case's save.
        conn.exec("delete from venda where id=7");
        TFinaliza_Campos f = campos(c.total, c.dinheiro);
        f.Edt_PG_Restante = QString::fromUtf8(c.restante);
        f.Edt_PG_Troco = QString::fromUtf8(c.troco);
        // Calls the save directly, without the calculation, so the stale remaining and change
        // fields really reach it.
        Venda_Finaliza_Grava(conn, venda, f, 12, 3, cheque, cartoes, hoje);
        EXPECT_EQ(linha("select entrada, prazo, troco from venda where id=7"), c.gravado);
    }
}

TEST_F(FinalizaGravaTest, CustomerCardsAndChequeAreWrittenAndReplacedOnTheNextConclusion) {
    venda.Venda_Cliente_ID = 44;
    venda.Venda_Cliente_CPF = QStringLiteral(" 123.456.789-09 ");
    venda.Venda_Cliente_Endereco = QStringLiteral(" RUA A, 1 ");
    venda.Venda_Cliente_Cidade = QStringLiteral("RECIFE ");
    venda.Venda_Cliente_Bairro = QStringLiteral(" BOA VISTA");
    venda.Venda_Cliente_CEP = QStringLiteral("50000-000");
    venda.Plano_ID = 4;
    venda.Plano_Parcelas = 3;
    // Concluding twice must replace the card and cheque rows, not add to them: the second pass
    // must read back the same two card rows and one cheque row.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        // Total 150 paid as 10 cash, 50 card and 40 cheque. That leaves 150 − 10 − 50 − 40 = 50 on
        // credit under plan 4.
        grava(campos("150,00", "10,00", "0,00", "50,00", "40,00"));
        EXPECT_EQ(linha("select cliente_id, cliente_cpf, entreg_endereco, entreg_cidade, "
                        "entreg_bairro, entreg_cep, plano_id, plano_parcelas, entrada, cheque, "
                        "cartao, prazo, troco from venda"),
                  "44|12345678909|RUA A, 1|RECIFE|BOA VISTA|50000-000|4|3|10.0|40.0|50.0|50.0|0.0");
        EXPECT_EQ(linha("select venda_id, venda_cod, cliente, operadora, forma, valor, parcelas "
                        "from venda_cartao order by rowid"),
                  "7|PDV10007250305140935|MARIA|REDEX|Crédito|30.0|3\n"
                  "7|PDV10007250305140935|MARIA|REDEX|Débito|20.0|1");
        EXPECT_EQ(linha("select venda_id, venda_cod, cliente, cliente_cpf, banco, numero, conta, "
                        "agencia, dt_compensacao from venda_cheque"),
                  "7|PDV10007250305140935|JOAO|12345678909|BRADESCO|000123|4567-8|0042|2025-04-01");
    }
}

TEST_F(FinalizaGravaTest, ZeroCardAndChequeAmountsWriteNoRowsAndDropEarlierOnes) {
    // Concluded once with card and cheque, reopened, and paid in cash this time: the
    // card page and the card table still hold their entries.
    grava(campos("150,00", "60,00", "0,00", "50,00", "40,00"));
    ASSERT_EQ(linha("select count(*) from venda_cartao"), "2");
    ASSERT_EQ(linha("select count(*) from venda_cheque"), "1");
    // Cash of 150 covers the whole total. The card and cheque fields still say 50 and 40, yet the
    // saved row has both at 0, and the rows from the first save are deleted.
    grava(campos("150,00", "150,00", "0,00", "50,00", "40,00"));
    EXPECT_EQ(linha("select cheque, cartao, entrada from venda"), "0.0|0.0|150.0");
    EXPECT_EQ(linha("select count(*) from venda_cartao"), "0");
    EXPECT_EQ(linha("select count(*) from venda_cheque"), "0");
}

TEST_F(FinalizaGravaTest, AFailureAnywhereLeavesNothingHalfSaved) {
    struct Case {
        const char* nome;
        const char* gatilho;
    };
    // Each trigger aborts one write of the save: the card insert, the cheque insert, concluding
    // the items, or deleting the removed item.
    const Case cases[] = {
        {"card insert", "create trigger falha before insert on venda_cartao begin "
                        "select raise(abort, 'falha no cartao'); end"},
        {"cheque insert", "create trigger falha before insert on venda_cheque begin "
                          "select raise(abort, 'falha no cheque'); end"},
        {"items concluded", "create trigger falha before update on venda_produtos begin "
                            "select raise(abort, 'falha nos itens'); end"},
        {"removed items", "create trigger falha before delete on venda_produtos begin "
                          "select raise(abort, 'falha nos itens'); end"},
    };
    // An earlier conclusion's rows, which a failed save must not lose either.
    conn.exec("insert into venda_cartao (venda_id, venda_cod, valor) values (7, 'x', 99)");
    conn.exec("insert into venda_cheque (venda_id, venda_cod, banco) "
              "values (7, 'PDV10007250305140935', 'REAL')");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        // The snapshot is taken before the trigger exists. Creating the trigger changes none of
        // the four tables.
        const QString antes = tudo();
        conn.exec(QString::fromUtf8(c.gatilho));
        try {
            grava(campos("150,00", "60,00", "0,00", "50,00", "40,00"));
            // Reaching this line means the aborted write was not reported as an error.
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("falha"))) << e.what();
        }
        // The sale row, its items and the earlier card and cheque rows must all be exactly as they
        // were before.
        EXPECT_EQ(tudo(), antes);
        // Dropping the trigger before the next case means each case fails only at its own step.
        conn.exec("drop trigger falha");
    }
    EXPECT_EQ(linha("PRAGMA integrity_check"), "ok");
    // No transaction was left open: the same save goes through now.
    grava(campos("150,00", "60,00", "0,00", "50,00", "40,00"));
    // Card 50 is the 30 + 20 of the two lines.
    EXPECT_EQ(linha("select concluido, cartao from venda"), "1|50.0");
    // The sum is 50, not 149, so the earlier row of 99 was replaced.
    EXPECT_EQ(linha("select sum(valor) from venda_cartao"), "50.0");
    EXPECT_EQ(linha("PRAGMA integrity_check"), "ok");
}

} // namespace
