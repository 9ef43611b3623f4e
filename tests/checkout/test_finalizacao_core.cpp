/*
 * Unit tests for the checkout's core logic, which works on plain strings and structs rather than
 * widgets. Venda_Finaliza_Calc turns the total and the typed amounts into the payment rows.
 * Cartao_Adicionar and TDSet_Cartao keep the card rows. Plano_Abre, Plano_List and Plano_Aplica
 * read a plan from the pagamentos table and lay out its instalments. Finaliza_Validar picks the
 * first refusal when finalising, and Troco_Confirmacao words the large-change question. Amounts
 * travel as Brazilian-formatted text, with a comma for decimals and a dot for thousands, so each
 * test builds its input by hand and compares strings. Only the plan fixture opens a database.
 */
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

// The total and four typed amounts are set; any amount not passed is "0,00". Restante and Troco
// are left for the calculation to fill.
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

// ---- recompute -------------------------------------------------------------------------

TEST(FinalizaCalc, PaymentRowsFromTotalAndTypedAmounts) {
    // entrada is the input; the strings are the expected rewritten fields. When there is no change
    // the troco field reads "0", not "0,00".
    struct Case {
        const char* nome;
        TFinaliza_Campos entrada;
        const char *din, *pix, *car, *che, *rest, *troco;
        bool trocoVisivel;
    };
    // Worked rows. Card and cheque count when cash falls short: 100 − 10 − 50 − 20 leaves 20,00 on
    // credit. Cash and PIX cover: 50 + 30 reaches 80, so card and cheque reset. Card above what is
    // open: 150 − 100 gives 50,00 change. Thousands: 2.000,00 − 1.234,56 = 765,44. Unformatted
    // typing: 3,5 and 1 become 3,50 and 1,00, leaving 10 − 4,50 = 5,50.
    const Case cases[] = {
        {"cash above total gives change", campos("73,50", "100,00"), "100,00", "0,00", "0,00",
         "0,00", "0,00", "26,50", true},
        {"cash equal to total", campos("50,00", "50,00"), "50,00", "0,00", "0,00", "0,00", "0,00",
         "0", false},
        {"cash and PIX cover: card and cheque reset",
         campos("80,00", "50,00", "30,00", "20,00", "10,00"), "50,00", "30,00", "0,00", "0,00",
         "0,00", "0", false},
        {"cash and PIX above total", campos("80,00", "50,00", "40,00"), "50,00", "40,00", "0,00",
         "0,00", "0,00", "10,00", true},
        {"cash short: the rest on credit", campos("80,00", "50,00"), "50,00", "0,00", "0,00",
         "0,00", "30,00", "0", false},
        {"card and cheque count when cash falls short",
         campos("100,00", "10,00", "0,00", "50,00", "20,00"), "10,00", "0,00", "50,00", "20,00",
         "20,00", "0", false},
        {"card above what is open gives change", campos("100,00", "0,00", "0,00", "150,00"), "0,00",
         "0,00", "150,00", "0,00", "0,00", "50,00", true},
        {"thousands", campos("1.234,56", "2.000,00"), "2.000,00", "0,00", "0,00", "0,00", "0,00",
         "765,44", true},
        {"unformatted typing is rewritten", campos("10,00", "3,5", "1"), "3,50", "1,00", "0,00",
         "0,00", "5,50", "0", false},
        // 0,70 + 0,10 falls just short of 0,80 in floating point: paid in full all the same.
        {"no credit out of rounding noise", campos("0,80", "0,70", "0,10"), "0,70", "0,10", "0,00",
         "0,00", "0,00", "0", false},
        {"no change out of rounding noise", campos("0,30", "0,10", "0,20"), "0,10", "0,20", "0,00",
         "0,00", "0,00", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        const TFinaliza_Calc r = Venda_Finaliza_Calc(c.entrada);
        EXPECT_EQ(r.Campos.Edt_PG_Dinheiro, c.din);
        EXPECT_EQ(r.Campos.Edt_PG_PIX, c.pix);
        EXPECT_EQ(r.Campos.Edt_PG_Cartao, c.car);
        EXPECT_EQ(r.Campos.Edt_PG_Cheque, c.che);
        EXPECT_EQ(r.Campos.Edt_PG_Restante, c.rest);
        EXPECT_EQ(r.Campos.Edt_PG_Troco, c.troco);
        EXPECT_EQ(r.Troco_Visivel, c.trocoVisivel);
        // In every case exactly one of the two rows, change or remaining, is marked visible.
        EXPECT_EQ(r.Restante_Visivel, !c.trocoVisivel);
        // The total passes through unchanged.
        EXPECT_EQ(r.Campos.Lab_Cupom_Total, c.entrada.Lab_Cupom_Total);
    }
}

// ---- card payments ---------------------------------------------------------------------

TCartao_Entrada cartao(const char* valor, const char* pgCartao = "100,00") {
    // The default entry is 3 credit instalments on REDEX, with the card amount 100,00 taken from
    // the payment field. The padded owner name is there to check trimming.
    TCartao_Entrada e;
    e.Forma = QStringLiteral("Crédito");
    e.Parcelas = 3;
    e.Valor = QString::fromUtf8(valor);
    e.Proprietario = QStringLiteral("  MARIA SILVA ");
    e.Operadora = QStringLiteral("REDEX");
    e.Operadoras = {QStringLiteral("CIELOX"), QStringLiteral("REDEX")};
    e.Edt_PG_Cartao = QString::fromUtf8(pgCartao);
    return e;
}

// 60 plus 40 reaches 100, so the second add sets Finalizar and leaves 0,00. The third add is
// refused because the card amount is already covered. The refusal sends focus to the card payment
// field and asks for the page to be shown, and the table keeps its two rows.
TEST(CartaoAdicionar, SixtyThenFortyCompleteAHundredAndAThirdIsRefused) {
    TDSet_Cartao t;
    TCartao_Resultado r = Cartao_Adicionar(t, cartao("60,00"));
    ASSERT_TRUE(r.Adicionado);
    EXPECT_EQ(r.Edt_Cart_Valor, "40,00");
    EXPECT_DOUBLE_EQ(r.Total_Cartao, 60);
    EXPECT_FALSE(r.Finalizar);
    EXPECT_EQ(r.Foco, "Cbx_Cart_Forma");

    r = Cartao_Adicionar(t, cartao("40,00"));
    ASSERT_TRUE(r.Adicionado);
    EXPECT_EQ(r.Edt_Cart_Valor, "0,00");
    EXPECT_DOUBLE_EQ(r.Total_Cartao, 100);
    EXPECT_TRUE(r.Finalizar);

    r = Cartao_Adicionar(t, cartao("10,00"));
    EXPECT_FALSE(r.Adicionado);
    EXPECT_EQ(r.Mensagem, "O valor pago em cartão já é maior qu o valor informado.");
    EXPECT_EQ(r.Foco, "Edt_PG_Cartao");
    EXPECT_TRUE(r.Mostra_Pagina);
    ASSERT_EQ(t.Linhas().size(), 2);

    // The first row keeps the chosen operator and form, and the owner name trimmed of its spaces.
    const TCartao_Linha& l = t.Linhas().first();
    EXPECT_EQ(l.operadora, "REDEX");
    EXPECT_EQ(l.forma, "Crédito");
    EXPECT_EQ(l.cliente, "MARIA SILVA");
    EXPECT_DOUBLE_EQ(l.valor, 60);
    EXPECT_EQ(l.parcelas, 3);
}

TEST(CartaoAdicionar, RefusalsLeaveTheTableAsItWas) {
    struct Case {
        const char* nome;
        std::function<void(TCartao_Entrada&)> muda;
        const char* mensagem;
        const char* foco;
    };
    const Case cases[] = {
        {"no form", [](TCartao_Entrada& e) { e.Forma.clear(); }, "Preencha a Forma de pagamento.",
         "Cbx_Cart_Forma"},
        {"no instalments", [](TCartao_Entrada& e) { e.Parcelas = 0; },
         "Preencha a Quantidade de Parcelas.", "Spn_Cart_Parcelas"},
        {"instalments that round to none", [](TCartao_Entrada& e) { e.Parcelas = 0.4; },
         "Preencha a Quantidade de Parcelas.", "Spn_Cart_Parcelas"},
        {"no value", [](TCartao_Entrada& e) { e.Valor = QStringLiteral("0,00"); },
         "Preencha o valor corretamente.", "Edt_Cart_Valor"},
        {"no card amount at all",
         [](TCartao_Entrada& e) { e.Edt_PG_Cartao = QStringLiteral("0,00"); },
         "O valor pago em cartão já é maior qu o valor informado.", "Edt_PG_Cartao"},
        {"no card operator registered",
         [](TCartao_Entrada& e) {
             e.Operadora.clear();
             e.Operadoras.clear();
         },
         "Nenhuma operadora de cartão cadastrada. Sincronize os dados antes de lançar o "
         "pagamento em cartão.",
         "Cbx_Cart_Operad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        TDSet_Cartao t;
        TCartao_Entrada e = cartao("30,00");
        c.muda(e);
        const TCartao_Resultado r = Cartao_Adicionar(t, e);
        EXPECT_FALSE(r.Adicionado);
        EXPECT_EQ(r.Mensagem, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(r.Foco, c.foco);
        EXPECT_TRUE(t.isEmpty());
    }
}

// With no operator chosen, the first in Operadoras is used. Débito forces 1 instalment even when 5
// were asked. 120,00 against 100,00 is accepted, finalises, and leaves 0,00 rather than a negative
// amount.
TEST(CartaoAdicionar, RowsTakeTheFirstOperatorDebitOneInstalmentAndMayExceedTheAmount) {
    TDSet_Cartao t;
    TCartao_Entrada e = cartao("120,00");
    e.Forma = QStringLiteral("Débito");
    e.Parcelas = 5;
    e.Operadora.clear();
    const TCartao_Resultado r = Cartao_Adicionar(t, e);
    ASSERT_TRUE(r.Adicionado);
    EXPECT_EQ(t.Linhas()[0].operadora, "CIELOX");
    EXPECT_EQ(t.Linhas()[0].parcelas, 1);
    // The value added is not held to what is left: the rows may pass the card amount.
    EXPECT_TRUE(r.Finalizar);
    EXPECT_EQ(r.Edt_Cart_Valor, "0,00");

    EXPECT_EQ(Cartao_Parcelas_Max(QStringLiteral("Débito")), 1);
    EXPECT_EQ(Cartao_Parcelas_Max(QStringLiteral("Crédito")), 100);

    // Rounding noise must not keep a covered amount open.
    TDSet_Cartao s;
    // 0,70 then 0,10 against 0,80 finalises on the second add, although the floating-point sum is
    // slightly under 0,80.
    EXPECT_FALSE(Cartao_Adicionar(s, cartao("0,70", "0,80")).Finalizar);
    EXPECT_TRUE(Cartao_Adicionar(s, cartao("0,10", "0,80")).Finalizar);
}

// Append returns a new id each time, and a deleted id is not handed out again. Delete of an id
// already gone returns false. The surviving row keeps its place at the front.
TEST(CartaoLista, DeleteLowersTheSumAndIdsAreNotReused) {
    TDSet_Cartao t;
    TCartao_Linha l;
    l.valor = 10;
    const qint32 a = t.Append(l);
    l.valor = 25.5;
    const qint32 b = t.Append(l);
    EXPECT_NE(a, b);
    EXPECT_DOUBLE_EQ(t.SUM_Valor(), 35.5);
    EXPECT_TRUE(t.Delete(a));
    EXPECT_FALSE(t.Delete(a));
    EXPECT_DOUBLE_EQ(t.SUM_Valor(), 25.5);
    const qint32 c = t.Append(l);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    ASSERT_EQ(t.Linhas().size(), 2);
    EXPECT_EQ(t.Linhas()[0].id, b); // table order kept
    t.Clear();
    EXPECT_DOUBLE_EQ(t.SUM_Valor(), 0);

    // The fields are id, operadora, forma, cliente, valor and parcelas, in that order. In the
    // texts, the form is cut to three letters, instalments get an "x", and the value gets R$ and
    // thousands dots.
    TCartao_Linha m{7, QStringLiteral("REDEX"), QStringLiteral("Crédito"), QString(), 1060, 3};
    const TCartao_Textos x = Cartao_Linha_Textos(m);
    EXPECT_EQ(x.Operadora, "REDEX");
    EXPECT_EQ(x.Forma, "Cré");
    EXPECT_EQ(x.Parcelas, "3x");
    EXPECT_EQ(x.Valor, "R$ 1.060,00");
    // The remaining card value is amount minus paid, floored at 0,00: 100 − 160 gives 0,00 and 100
    // − 60 gives 40,00.
    EXPECT_EQ(Cartao_Valor_Restante(100, 160), "0,00");
    EXPECT_EQ(Cartao_Valor_Restante(100, 60), "40,00");
}

// ---- plans and schedules ---------------------------------------------------------------

QStringList dias(const QList<TPlano_Linha>& linhas) {
    // Each line's date is formatted in full so whole schedules compare as string lists.
    QStringList r;
    for (const TPlano_Linha& l : linhas)
        r << l.Data.toString(QStringLiteral("dd/MM/yyyy"));
    return r;
}

// With period 30, dates step by calendar month, clamped to the month's end. Each step follows the
// previous date, so 31/01 → 28/02 → 28/03, not 31/03. Any other period steps by days: 31/01 plus
// 31 days is 03/03. The count is rounded: 0 gives none, 2.6 gives 3 and −2 gives none.
TEST(PlanoList, MonthlyFortnightlyAndWeeklySteps) {
    struct Case {
        const char* nome;
        QDate primeira;
        int parcelas;
        int periodicidade;
        QStringList datas;
    };
    const Case cases[] = {
        {"monthly from the 31st, common year",
         QDate(2025, 1, 31),
         3,
         30,
         {"31/01/2025", "28/02/2025", "28/03/2025"}},
        {"monthly from the 31st, leap year",
         QDate(2024, 1, 31),
         3,
         30,
         {"31/01/2024", "29/02/2024", "29/03/2024"}},
        {"monthly across the year",
         QDate(2025, 11, 30),
         3,
         30,
         {"30/11/2025", "30/12/2025", "30/01/2026"}},
        {"fortnightly", QDate(2025, 3, 1), 3, 15, {"01/03/2025", "16/03/2025", "31/03/2025"}},
        {"weekly", QDate(2025, 2, 20), 3, 7, {"20/02/2025", "27/02/2025", "06/03/2025"}},
        {"31 days is not monthly", QDate(2025, 1, 31), 2, 31, {"31/01/2025", "03/03/2025"}},
        {"instalments rounded", QDate(2025, 3, 1), 0, 30, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(dias(Plano_List(c.primeira, c.parcelas, 100, c.periodicidade)), c.datas);
    }
    EXPECT_EQ(Plano_List(QDate(2025, 3, 1), 2.6, 90, 30).size(), 3);
    EXPECT_TRUE(Plano_List(QDate(2025, 3, 1), -2, 90, 30).isEmpty());
}

TEST(PlanoList, TheLinesAddUpToTheCreditTheLastTakingTheRounding) {
    // 100 over 3 gives 33,33 for each line and leaves 33,34 for the last. Dia shows day, month and
    // an abbreviated weekday.
    const QList<TPlano_Linha> l = Plano_List(QDate(2025, 4, 14), 3, 100, 30);
    ASSERT_EQ(l.size(), 3);
    const char* parcelas[] = {"01° PACELA DE 03", "02° PACELA DE 03", "03° PACELA DE 03"};
    const char* datas[] = {"14/04 Seg", "14/05 Qua", "14/06 Sáb"};
    const char* valores[] = {"R$ 33,33", "R$ 33,33", "R$ 33,34"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(l[i].Parcela, QString::fromUtf8(parcelas[i]));
        EXPECT_EQ(l[i].Dia, QString::fromUtf8(datas[i]));
        EXPECT_EQ(l[i].Valor, valores[i]);
    }
    EXPECT_EQ(Plano_List(QDate(2025, 4, 14), 12, 1000, 30)[11].Parcela, "12° PACELA DE 12");

    struct Caso {
        double prazo;
        int n;
        const char* parte;  // every line but the last
        const char* ultima; // the last
    };
    // 27,90 / 4 = 6,975 rounds to 6,98, and 27,90 − 3 × 6,98 = 6,96. 2000,01 / 2 = 1000,005 rounds
    // to 1000,01, leaving 1000,00. For 0,05 / 10, nine shares of 0,01 would be 0,09, so the shares
    // drop to 0,00 and the last takes 0,05.
    const Caso casos[] = {
        {27.90, 4, "R$ 6,98", "R$ 6,96"},           // 4 x 6,98 would be 27,92
        {2000.01, 2, "R$ 1.000,01", "R$ 1.000,00"}, // the share rounds up
        {0.05, 10, "R$ 0,00", "R$ 0,05"},           // rounded up, the last would go below zero
        {90, 3, "R$ 30,00", "R$ 30,00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.prazo);
        const QList<TPlano_Linha> linhas = Plano_List(QDate(2025, 4, 14), c.n, c.prazo, 30);
        ASSERT_EQ(linhas.size(), c.n);
        EXPECT_EQ(linhas.first().Valor, c.parte);
        EXPECT_EQ(linhas.last().Valor, c.ultima);
    }
    // Whatever the credit and the count, the lines add up to it and none is negative.
    for (double prazo : {0.01, 0.99, 27.9, 73.5, 101.4, 999.99, 12345.67})
        for (int n = 1; n <= 36; ++n) {
            qint64 soma = 0;
            for (const TPlano_Linha& linha : Plano_List(QDate(2025, 1, 31), n, prazo, 30)) {
                const qint64 centavos = std::llround(StringToFloat(linha.Valor) * 100);
                EXPECT_FALSE(linha.Valor.contains(u'-')) << prazo << " em " << n;
                soma += centavos;
            }
            EXPECT_EQ(soma, std::llround(prazo * 100)) << prazo << " em " << n;
        }
}

class PlanoAbreTest : public ::testing::Test {
protected:
    // Each test gets a fresh database file with the schema and two plans. Plan 4 is monthly with
    // carencia 31 and alt_carencia 0. Plan 9 is every 15 days with carencia 10 and alt_carencia 1.
    void SetUp() override {
        conn.open(dir.file("dbase.s3db"));
        Schema_Criar(conn);
        conn.exec("insert into pagamentos (id, plano, parcelas, acrecimo, periodicidade, carencia, "
                  "alt_carencia) values (4, 'CREDIARIO 3X', 3, 2.5, 30, 31, 0), "
                  "(9, 'QUINZENAL', 4, 0, 15, 10, 1)");
    }
    TestDir dir;
    db::Connection conn;
};

TEST_F(PlanoAbreTest, FoundByNameOrIdAndNotFound) {
    const QDate hoje(2025, 1, 31);
    // A name with id 0 looks the plan up by name. The first date is the given day plus carencia:
    // 31/01/2025 + 31 days = 03/03/2025, and in 2024 it is 02/03 because February has 29 days.
    // alt_carencia 0 leaves the date locked.
    TPlano p = Plano_Abre(conn, QStringLiteral("CREDIARIO 3X"), 0, hoje);
    EXPECT_EQ(p.Plano_ID, 4);
    EXPECT_EQ(p.Plano_Parcelas, 3);
    EXPECT_DOUBLE_EQ(p.Plano_Acrecimo, 2.5);
    EXPECT_EQ(p.Plano_Periodicidade, 30);
    EXPECT_EQ(p.Plano_Dt_Primeira, QDate(2025, 3, 3));
    EXPECT_FALSE(p.Data_Habilitada);
    EXPECT_FALSE(p.Parcelas_Habilitada);
    EXPECT_EQ(dias(Plano_List(p.Plano_Dt_Primeira, p.Plano_Parcelas, 90, p.Plano_Periodicidade)),
              (QStringList{"03/03/2025", "03/04/2025", "03/05/2025"}));
    // A leap year's February has one day more.
    EXPECT_EQ(
        Plano_Abre(conn, QStringLiteral("CREDIARIO 3X"), 0, QDate(2024, 1, 31)).Plano_Dt_Primeira,
        QDate(2024, 3, 2));

    // An empty name with id 9 looks the plan up by id. Its alt_carencia of 1 unlocks the date.
    p = Plano_Abre(conn, QString(), 9, hoje);
    EXPECT_EQ(p.Plano_Nome, "QUINZENAL");
    EXPECT_TRUE(p.Data_Habilitada);
    EXPECT_FALSE(p.Parcelas_Habilitada);

    // A name matching no row falls back to defaults, and both the date and the instalments become
    // editable. The first date comes out as 28/02/2025 from 31/01.
    p = Plano_Abre(conn, QStringLiteral("'; drop table pagamentos; --"), 0, hoje);
    EXPECT_EQ(p.Plano_ID, 0);
    EXPECT_EQ(p.Plano_Nome, "Não informado");
    EXPECT_EQ(p.Plano_Parcelas, 1);
    EXPECT_DOUBLE_EQ(p.Plano_Acrecimo, 0);
    EXPECT_EQ(p.Plano_Periodicidade, 30);
    EXPECT_EQ(p.Plano_Dt_Primeira, QDate(2025, 2, 28));
    EXPECT_TRUE(p.Data_Habilitada);
    EXPECT_TRUE(p.Parcelas_Habilitada);

    TVenda v;
    // Plano_Aplica copies the plan onto the sale. QUINZENAL's carencia of 10 gives 31/01 + 10 =
    // 10/02 as the first date.
    Plano_Aplica(v, Plano_Abre(conn, QStringLiteral("QUINZENAL"), 0, hoje));
    EXPECT_EQ(v.Plano_ID, 9);
    EXPECT_EQ(v.Plano_Parcelas, 4);
    EXPECT_EQ(v.Plano_Periodicidade, 15);
    EXPECT_EQ(v.Plano_Dt_Primeira, QDate(2025, 2, 10));
}

// ---- finalise checks -------------------------------------------------------------------

// Credit or cheque without a customer stops with a word, not silently.
const char* const SEM_CLIENTE =
    "Venda a prazo ou em cheque precisa de um cliente identificado. Tecle [F11] para buscar o "
    "cliente ou [Ins] para cadastrar um novo.";

// Finaliza_Validar returns only the first refusal, in a fixed order. The order is: seller, credit
// approval, empty amounts, cheque fields, customer for the cheque, PIX charge unless a plan is
// set, card rows, plan for credit, customer for credit, and last the page. A cheque number of
// "abc" and an account of " - " count as missing. A valid sale finalised from another page returns
// Pagina, so the operator is taken to the customer page first.
TEST(FinalizaValidar, FirstRefusalInOrder) {
    using P = Finaliza_Pagina;
    using R = Finaliza_Recusa;
    TDSet_Cartao sessenta, centoVinte;
    TCartao_Linha l;
    l.valor = 60;
    sessenta.Append(l);
    l.valor = 120;
    centoVinte.Append(l);
    const TDSet_Cartao vazio;

    // Credito_Aprovado is left at its default, which the passing credit cases show approves. Each
    // case copies this state and changes only what it names.
    TFinaliza_Estado valido;
    valido.Vendedor_Selecionado = true;
    valido.Plano_ID = 0;
    valido.Venda_Cliente_ID = 0;

    TCheque chequeCompleto;
    chequeCompleto.Cliente = QStringLiteral("JOAO");
    chequeCompleto.Numero = QStringLiteral("000123");
    chequeCompleto.Banco = QStringLiteral("BRADESCO");
    chequeCompleto.Conta = QStringLiteral("4567-8");

    struct Case {
        const char* nome;
        TFinaliza_Campos campos;
        std::function<void(TFinaliza_Estado&)> muda;
        const TDSet_Cartao* cartoes;
        R recusa;
        P pagina;
        const char* foco;
        const char* mensagem;
    };
    auto nada = [](TFinaliza_Estado&) {};
    const Case cases[] = {
        {"cash covers everything", campos("73,50", "100,00"), nada, &vazio, R::Nenhuma, P::Cliente,
         "", ""},
        {"no seller comes before any other check", campos("0,00", "0,00", "0,00", "100,00", "5,00"),
         [](TFinaliza_Estado& e) {
             e.Vendedor_Selecionado = false;
             e.Credito_Aprovado = false;
         },
         &vazio, R::Vendedor, P::Cliente, "Cbx_Vendedor",
         "Selecione o Vendedor Comissionado antes de finalizar a venda."},
        {"credit refused", campos("80,00", "80,00"),
         [](TFinaliza_Estado& e) { e.Credito_Aprovado = false; }, &vazio, R::Credito, P::Cliente,
         "", "O valor da compra não foi aprovado."},
        {"nothing to pay", campos("0,00", "0,00"), nada, &vazio, R::Valores, P::Cliente,
         "Edt_PG_Dinheiro", "Preencha os valores das formas de pagamento."},
        {"cheque page empty", campos("80,00", "0,00", "0,00", "0,00", "80,00"), nada, &vazio,
         R::Cheque, P::Cheque, "Edt_Cheq_Cliente", ""},
        {"cheque without number", campos("80,00", "0,00", "0,00", "0,00", "80,00"),
         [](TFinaliza_Estado& e) {
             e.Cheque.Cliente = QStringLiteral("JOAO");
             e.Cheque.Numero = QStringLiteral("abc");
         },
         &vazio, R::Cheque, P::Cheque, "Edt_Cheq_Numero", ""},
        {"cheque without bank", campos("80,00", "0,00", "0,00", "0,00", "80,00"),
         [&](TFinaliza_Estado& e) {
             e.Cheque = chequeCompleto;
             e.Cheque.Banco.clear();
         },
         &vazio, R::Cheque, P::Cheque, "Cbx_Cheq_Banco", ""},
        {"cheque without account", campos("80,00", "0,00", "0,00", "0,00", "80,00"),
         [&](TFinaliza_Estado& e) {
             e.Cheque = chequeCompleto;
             e.Cheque.Conta = QStringLiteral(" - ");
         },
         &vazio, R::Cheque, P::Cheque, "Edt_Cheq_Conta", ""},
        {"cheque complete needs a customer", campos("80,00", "0,00", "0,00", "0,00", "80,00"),
         [&](TFinaliza_Estado& e) { e.Cheque = chequeCompleto; }, &vazio, R::Cliente, P::Cliente,
         "Cbx_Vendedor", SEM_CLIENTE},
        {"cheque complete with a customer", campos("80,00", "0,00", "0,00", "0,00", "80,00"),
         [&](TFinaliza_Estado& e) {
             e.Cheque = chequeCompleto;
             e.Venda_Cliente_ID = 5;
         },
         &vazio, R::Nenhuma, P::Cliente, "", ""},
        {"PIX asks for the charge", campos("80,00", "0,00", "80,00"), nada, &vazio, R::Pix, P::Pix,
         "", ""},
        {"PIX with the charge shown", campos("80,00", "0,00", "80,00"),
         [](TFinaliza_Estado& e) { e.pix_ok = true; }, &vazio, R::Nenhuma, P::Cliente, "", ""},
        {"PIX with a plan needs no charge", campos("80,00", "0,00", "80,00"),
         [](TFinaliza_Estado& e) { e.Plano_ID = 4; }, &vazio, R::Nenhuma, P::Cliente, "", ""},
        {"card without rows", campos("100,00", "0,00", "0,00", "100,00"), nada, &vazio,
         R::Cartao_Vazio, P::Cartao, "Cbx_Cart_Forma", ""},
        {"card rows of 60 on 100", campos("100,00", "0,00", "0,00", "100,00"), nada, &sessenta,
         R::Cartao_Incompleto, P::Cartao, "Cbx_Cart_Forma",
         "O pagamento em cartão não atingiu sua totalidade."},
        {"card rows of 120 on 100", campos("100,00", "0,00", "0,00", "100,00"), nada, &centoVinte,
         R::Nenhuma, P::Cliente, "", ""},
        {"credit without a plan", campos("80,00", "50,00"), nada, &vazio, R::Plano, P::Restante,
         "Cbx_Rest_Plano", "Adicione o Plano de Pagamento"},
        {"credit with a plan and no customer", campos("80,00", "50,00"),
         [](TFinaliza_Estado& e) { e.Plano_ID = 4; }, &vazio, R::Cliente, P::Cliente,
         "Cbx_Vendedor", SEM_CLIENTE},
        {"credit with a plan and a customer", campos("80,00", "50,00"),
         [](TFinaliza_Estado& e) {
             e.Plano_ID = 4;
             e.Venda_Cliente_ID = 5;
         },
         &vazio, R::Nenhuma, P::Cliente, "", ""},
        {"paid to the cent through rounding noise", campos("0,80", "0,70", "0,10"),
         [](TFinaliza_Estado& e) { e.pix_ok = true; }, &vazio, R::Nenhuma, P::Cliente, "", ""},
        {"valid but from the card page", campos("100,00", "0,00", "0,00", "100,00"),
         [](TFinaliza_Estado& e) { e.Pagina_Atual = Finaliza_Pagina::Cartao; }, &centoVinte,
         R::Pagina, P::Cliente, "Cbx_Vendedor", ""},
        {"card rows checked before the page", campos("100,00", "0,00", "0,00", "100,00"),
         [](TFinaliza_Estado& e) { e.Pagina_Atual = Finaliza_Pagina::Cartao; }, &sessenta,
         R::Cartao_Incompleto, P::Cartao, "Cbx_Cart_Forma",
         "O pagamento em cartão não atingiu sua totalidade."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        TFinaliza_Estado e = valido;
        c.muda(e);
        const TFinaliza_Passo p = Finaliza_Validar(c.campos, e, *c.cartoes);
        // The enums are compared as int so a failure prints their values.
        EXPECT_EQ(int(p.Recusa), int(c.recusa));
        // Passing cases return no page, focus or message worth comparing.
        if (c.recusa == R::Nenhuma) continue;
        EXPECT_EQ(int(p.Pagina), int(c.pagina));
        EXPECT_EQ(p.Foco, c.foco);
        EXPECT_EQ(p.Mensagem, QString::fromUtf8(c.mensagem));
    }
}

// A question is returned only when the change is strictly greater than the total. 505,00 − 5,49 =
// 499,51 asks. 100 − 36,39 = 63,61 asks. 72,78 − 36,39 = 36,39 equals the total and does not ask.
// PIX 25 on 10 leaves change of 15 and asks even with no cash.
TEST(TrocoConfirmacao, AskedOnlyWhenTheChangeExceedsTheTotal) {
    EXPECT_EQ(Troco_Confirmacao(campos("5,49", "505,00")),
              QString::fromUtf8("O troco de R$ 499,51 é maior que o total da venda (R$ 5,49). "
                                "Confira o valor recebido em dinheiro (R$ 505,00): OK grava a "
                                "venda assim, Cancelar volta ao campo Dinheiro."));
    EXPECT_FALSE(Troco_Confirmacao(campos("36,39", "100")).isEmpty());
    EXPECT_TRUE(Troco_Confirmacao(campos("36,39", "72,78")).isEmpty()); // change equal to it
    EXPECT_TRUE(Troco_Confirmacao(campos("73,50", "100,00")).isEmpty());
    EXPECT_FALSE(Troco_Confirmacao(campos("10,00", "0,00", "25,00")).isEmpty()); // by PIX
}

} // namespace
