// The checkout's pages reached by the arrows, their lists, and what the operator reads.

#include "checkout/Finaliza_Cartao_Unit.h"
#include "checkout/Finaliza_Cheque_Unit.h"
#include "checkout/Finaliza_Cliente_Unit.h"
#include "checkout/Finaliza_Plano_Unit.h"
#include "foundation/MessageBox.h"

#include "support/Contraste.h"
#include "support/Teclas.h"

#include "Finalizacao_Teste.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>

using namespace checkout_teste;

namespace {

// Returns the first QLabel anywhere under pai whose text equals texto exactly, or nullptr when
// none does; the contrast table relies on that nullptr so its ASSERT_NE can stop before measuring
// a missing caption.
QLabel* rotulo(QWidget* pai, const QString& texto) {
    for (QLabel* l : pai->findChildren<QLabel*>())
        if (l->text() == texto) return l;
    return nullptr;
}

// Seeds the catalogue plus two card operators, REDE with id 1 and CIELO with id 2, so the card
// page's operator combo has more than one entry to move between.
void comOperadoras(db::Connection& c) {
    catalogo(c);
    c.exec(QStringLiteral("insert into cartoes (id, operadora) values (1, 'REDE'), (2, 'CIELO')"));
}

// Walks to the card page by PageUp and PageDown, adds a 50,00 card, then a 30,00 one that
// overshoots, and removes both from the list by keyboard and by mouse; no sale may be concluded.
TEST(FinalizacaoPaginas, TheArrowsReachTheCardPageWhereAWrongPaymentIsDeleted) {
    Balcao b(semSugestao, comOperadoras);
    anaVendeu(b);
    venda(b);
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        TFinaliza_Cartao& k = *f.TbCtrl_Pag_Cartao;
        auto pagina = [&] { return f.TbCtrl_Pagamento->currentWidget(); };
        // With 73,50 typed in the card field, Return in the cheque field is expected to land focus
        // on the seller combo of the customer page, the first page.
        f.Lbx_PG_Formas->Edt_PG_Cartao->setText("73,50");
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Cheque, Qt::Key_Return);
        ASSERT_EQ(f.focusWidget(), f.TbCtrl_Cliente->Cbx_Vendedor);
        // Nothing before the first page.
        EXPECT_FALSE(f.SpeedButton1->isEnabled());
        // PageUp on the first page must leave it current; one PageDown then reaches the card page,
        // second of five, with focus on the card form combo.
        Teclas::Tecla(Qt::Key_PageUp);
        EXPECT_EQ(pagina(), f.TbCtrl_Cliente);
        Teclas::Tecla(Qt::Key_PageDown);
        EXPECT_EQ(pagina(), &k);
        EXPECT_EQ(f.focusWidget(), k.Cbx_Cart_Forma);
        EXPECT_EQ(f.Lab_Pagina->text(), QString::fromUtf8("Cartão (2 de 5)"));
        EXPECT_EQ(k.Edt_Cart_Valor->text(), "73,50"); // what is still to cover

        // 50,00 in 3 instalments for JOSE by REDE; the page is then ready for the next card
        // instead of handing it this one's details.
        k.Spn_Cart_Parcelas->setValue(3);
        k.Edt_Cart_Prorietario->setText("JOSE");
        k.Cbx_Cart_Operad->setCurrentText("REDE");
        k.Edt_Cart_Valor->setText("50,00");
        k.Bt_Cart_Adicionar->setFocus();
        // Return on the focused add button records the card; the form is expected to reset to
        // Crédito, one instalment, no owner and the CIELO operator, and the amount shows what is
        // left, 73,50 − 50,00 = 23,50.
        Teclas::Tecla(Qt::Key_Return);
        EXPECT_EQ(k.Cbx_Cart_Forma->currentText(), QString::fromUtf8("Crédito"));
        EXPECT_EQ(k.Spn_Cart_Parcelas->value(), 1);
        EXPECT_TRUE(k.Edt_Cart_Prorietario->text().isEmpty());
        EXPECT_EQ(k.Cbx_Cart_Operad->currentText(), "CIELO");
        EXPECT_EQ(k.Edt_Cart_Valor->text(), "23,50");
        // A wrong one, 30,00, covers the rest: finalising goes back to the customer page.
        k.Edt_Cart_Valor->setText("30,00");
        k.Bt_Cart_Adicionar->setFocus();
        // 30,00 is more than the 23,50 left, and the test expects the page to switch back to the
        // customer page.
        Teclas::Tecla(Qt::Key_Return);
        EXPECT_EQ(pagina(), f.TbCtrl_Cliente);

        // Back to the card list by the arrows and Tab; the row in hand shows, Delete
        // removes it.
        Teclas::Tecla(Qt::Key_PageDown);
        // Six Tabs from the card page's first control are expected to reach the list; the count
        // follows the page's tab order, so adding or removing a control on that page changes it.
        for (int i = 0; i < 6; ++i)
            Teclas::Tecla(Qt::Key_Tab);
        ASSERT_EQ(f.focusWidget(), k.Lbx_Cartao);
        ASSERT_EQ(k.Lbx_Cartao->rowCount(), 2);
        // The first row's four text columns: the operator, the form cut to three characters, the
        // instalments with an x, and the amount written with R$.
        const QStringList linha = {
            k.Lbx_Cartao->item(0, 0)->text(), k.Lbx_Cartao->item(0, 1)->text(),
            k.Lbx_Cartao->item(0, 2)->text(), k.Lbx_Cartao->item(0, 3)->text()};
        EXPECT_EQ(linha, (QStringList{"REDE", QString::fromUtf8("Cré"), "3x", "R$ 50,00"}));
        EXPECT_EQ(k.Lbx_Cartao->font().family(), "Courier New");
        // Column 4 holds a widget, not an item; it is the icon clicked further down to delete a
        // row.
        EXPECT_EQ(k.Lbx_Cartao->cellWidget(0, 4)->objectName(), "Cartao_Del");
        Teclas::Tecla(Qt::Key_Down);
        EXPECT_EQ(k.Lbx_Cartao->currentRow(), 1);
        // The selected row's colour is read from a screenshot of the viewport at the cell of
        // column 1, sampling pixel (2,2) just inside the cell's corner.
        const QRect r = k.Lbx_Cartao->visualItemRect(k.Lbx_Cartao->item(1, 1));
        EXPECT_EQ(k.Lbx_Cartao->viewport()->grab(r).toImage().pixelColor(2, 2),
                  QColor(0x13, 0x64, 0x89));
        // Delete removes the current row, the 30,00 card in row 1, so the card total falls back to
        // 50.
        Teclas::Tecla(Qt::Key_Delete);
        EXPECT_EQ(k.Lbx_Cartao->rowCount(), 1);
        EXPECT_DOUBLE_EQ(k.Total_Cartao, 50);
        // The icon deletes the row it stands on.
        QTest::mouseClick(k.Lbx_Cartao->cellWidget(0, 4), Qt::LeftButton);
        // Clicking the icon removes the last row, and the sale's card dataset must be emptied with
        // the list.
        EXPECT_EQ(k.Lbx_Cartao->rowCount(), 0);
        EXPECT_TRUE(b.w().DSet_Cartao.isEmpty());
    }));
    // No step of this test finalises, so the venda table must hold no concluded sale.
    EXPECT_EQ(b.sql("select count(*) from venda where concluido=1"), "0");
}

// A cheque and a credit plan are filled in on their own pages, the operator goes back to the
// customer page, and a single F3 is expected to close the checkout and save both without any
// message.
TEST(FinalizacaoPaginas, AChequeAndAPlanFilledInAheadAreSavedByTheFirstF3) {
    Balcao b(semSugestao, comCrediario);
    anaVendeu(b);
    venda(b);
    // The sale carries a CPF before checkout opens, so the cheque and the plan are filled in for a
    // known customer.
    b.w().Venda.Venda_Cliente_CPF = QStringLiteral("12345678909");
    bool fechou = false;
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        TFinaliza_Cheque& ch = *f.TbCtrl_Pag_Cheque;
        TFinaliza_Plano& pl = *f.TbCtrl_Pag_Restante;
        // 13,50 in cash and 30,00 in cheque out of 73,50 leaves 73,50 − 13,50 − 30,00 = 30,00,
        // which must fall to the credit field.
        digitar(f.Lbx_PG_Formas->Edt_PG_Dinheiro, "13,50");
        f.Lbx_PG_Formas->Edt_PG_Cheque->setText("30,00");
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Cheque, Qt::Key_Return);
        EXPECT_EQ(f.Lbx_PG_Formas->Edt_PG_Restante->text(), "30,00");

        // Two PageDowns go from the customer page past the card page to the cheque page, with
        // focus on its customer field.
        Teclas::Tecla(Qt::Key_PageDown);
        Teclas::Tecla(Qt::Key_PageDown);
        ASSERT_EQ(f.focusWidget(), ch.Edt_Cheq_Cliente);
        EXPECT_EQ(ch.Lab_Titulo->text(), "Pagamento em Cheque");
        EXPECT_EQ(ch.Dt_Cheq_DtComp->text(), QDate::currentDate().toString("dd/MM/yyyy"));
        // The name goes in lower case; the saved row is expected to read MARIA. Return after each
        // field moves on to the next one.
        Teclas::Digitar("maria");
        Teclas::Tecla(Qt::Key_Return); // rewritten in upper case
        Teclas::Digitar("12345678909");
        Teclas::Tecla(Qt::Key_Return);
        ch.Cbx_Cheq_Banco->setCurrentText("ITAU");
        ch.Edt_Cheq_Numero->setText("000123");
        ch.Edt_Cheq_Conta->setText("4455-6");
        ch.Dt_Cheq_DtComp->setDate(QDate(2030, 1, 15));

        // One more PageDown reaches the plan page, with focus on the plan combo.
        Teclas::Tecla(Qt::Key_PageDown);
        ASSERT_EQ(f.focusWidget(), pl.Cbx_Rest_Plano);
        // Down selects the next plan, id 7. Its fixed count of 3 locks the spin box, and the first
        // due date is expected 30 days from today.
        Teclas::Tecla(Qt::Key_Down); // the next plan of the list: 3X MENSAL
        EXPECT_EQ(b.w().Venda.Plano_ID, 7);
        EXPECT_FALSE(pl.Spn_Rest_Parcela->isEnabled());
        EXPECT_EQ(pl.Spn_Rest_Parcela->value(), 3);
        EXPECT_EQ(pl.Dt_Plano_Primeira->text(),
                  QDate::currentDate().addDays(30).toString("dd/MM/yyyy"));
        // The 30,00 on credit in three rows of 10,00 each; the amount column is right-aligned.
        ASSERT_EQ(pl.Lbx_Rest_Plano->rowCount(), 3);
        EXPECT_EQ(pl.Lbx_Rest_Plano->item(2, 2)->text(), "R$ 10,00");
        EXPECT_EQ(pl.Lbx_Rest_Plano->item(2, 2)->textAlignment() & Qt::AlignRight,
                  int(Qt::AlignRight));

        // Three PageUps go back from the plan page to the customer page: plan, cheque, card,
        // customer.
        for (int i = 0; i < 3; ++i)
            Teclas::Tecla(Qt::Key_PageUp);
        ASSERT_EQ(f.TbCtrl_Pagamento->currentWidget(), f.TbCtrl_Cliente);
        // F3 from the first page finalises. A hidden form after it is taken as proof that checkout
        // closed.
        Teclas::Tecla(Qt::Key_F3);
        fechou = !f.isVisible();
    }));
    EXPECT_TRUE(fechou);
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join("; ").toStdString();
    // The concluded sale must hold 30 in cheque and 30 on credit, plan 7 and 3 instalments.
    EXPECT_EQ(b.sql("select cheque || ' ' || prazo || ' ' || plano_id || ' ' || plano_parcelas "
                    "from venda where concluido=1"),
              "30.0 30.0 7 3");
    EXPECT_EQ(b.sql("select cliente || ' ' || cliente_cpf || ' ' || banco || ' ' || "
                    "dt_compensacao from venda_cheque"),
              "MARIA 12345678909 ITAU 2030-01-15");
}

// The plans table is emptied while the checkout is open, so activating the plan combo finds no
// plan. Plano_ID is expected to drop to 0, and the count and first date are left for the operator
// to set.
TEST(FinalizacaoPaginas, APlanNoLongerFoundLeavesTheCountToTheOperator) {
    Balcao b(semSugestao, comCrediario);
    anaVendeu(b);
    venda(b);
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        TFinaliza_Plano& pl = *f.TbCtrl_Pag_Restante;
        // 0,00 in cash puts the whole 73,50 on credit.
        digitar(f.Lbx_PG_Formas->Edt_PG_Dinheiro, "0,00");
        b.dm().FDConnection1.exec(QStringLiteral("delete from pagamentos"));
        pl.Cbx_Rest_Plano->setCurrentIndex(0);
        pl.Cbx_Rest_Plano->activated(0);
        EXPECT_EQ(b.w().Venda.Plano_ID, 0);
        EXPECT_TRUE(pl.Spn_Rest_Parcela->isEnabled());
        EXPECT_TRUE(pl.Dt_Plano_Primeira->isEnabled());
        EXPECT_EQ(pl.Lbx_Rest_Plano->rowCount(), 1);
        // Four instalments of 73,50: 73,50 / 4 = 18,375, rounded to 18,38 for the first three
        // (55,14), and the last takes the rest, 73,50 − 55,14 = 18,36.
        pl.Spn_Rest_Parcela->setValue(4);
        ASSERT_EQ(pl.Lbx_Rest_Plano->rowCount(), 4);
        EXPECT_EQ(pl.Lbx_Rest_Plano->item(3, 2)->text(), "R$ 18,36"); // 3 x 18,38 + 18,36
    }));
}

// The customer row is given every address field. Opening checkout must copy all twelve into the
// open sale, Esc must leave them there, and finalising must save the delivery columns and then
// clear the sale's customer.
TEST(FinalizacaoPaginas, TheSalesTwelveCustomerFieldsStayWithTheOpenSale) {
    Balcao b(semSugestao, [](db::Connection& c) {
        comCrediario(c);
        c.exec(QStringLiteral(
            "update clientes set endereco='RUA DAS FLORES', numero='12', bairro='CENTRO',"
            " cidade='RECIFE', estado='PE', cep='50.010-000', fone='8199990000',"
            " nascimento='1980-02-29', endereco_obs='PORTAO AZUL' where id=10"));
    });
    anaVendeu(b);
    venda(b);
    TVenda& v = b.w().Venda;
    // The CPF is set with punctuation, but the expected list holds digits only. The CEP is also
    // reduced to digits, and the phone is expected as (81)9999-0000.
    v.Venda_Cliente_CPF = QStringLiteral("123.456.789-09");
    const QStringList esperado = {"10",       "12345678909",   "MARIA",      "RUA DAS FLORES",
                                  "12",       "CENTRO",        "RECIFE",     "PE",
                                  "50010000", "(81)9999-0000", "1980-02-29", "PORTAO AZUL"};
    auto campos = [&] {
        return QStringList{QString::number(v.Venda_Cliente_ID),
                           v.Venda_Cliente_CPF,
                           v.Venda_Cliente_Nome,
                           v.Venda_Cliente_Endereco,
                           v.Venda_Cliente_Numero,
                           v.Venda_Cliente_Bairro,
                           v.Venda_Cliente_Cidade,
                           v.Venda_Cliente_Estado,
                           v.Venda_Cliente_CEP,
                           v.Venda_Cliente_Fone,
                           v.Venda_Cliente_Nasc.toString(Qt::ISODate),
                           v.Venda_Cliente_Referencia};
    };
    // The first checkout returns without paying. The second pays the full 73,50 in cash and
    // finalises with F3 from the cash field.
    ASSERT_TRUE(checkout(b, [&](TFinalizacao&) { EXPECT_EQ(campos(), esperado); }));
    EXPECT_EQ(campos(), esperado); // Esc: the sale keeps them
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        digitar(f.Lbx_PG_Formas->Edt_PG_Dinheiro, "73,50");
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
    }));
    EXPECT_EQ(b.sql("select cliente_id || '|' || entreg_endereco || '|' || entreg_cidade || '|' "
                    "|| entreg_bairro || '|' || entreg_cep from venda where concluido=1"),
              "10|RUA DAS FLORES|RECIFE|CENTRO|50010000");
    // The next sale starts without a customer.
    EXPECT_EQ(v.Venda_Cliente_ID, 0);
    EXPECT_TRUE(v.Venda_Cliente_Nome.isEmpty() && v.Venda_Cliente_Referencia.isEmpty());
}

TEST(FinalizacaoPaginas, CaptionsAndComputedAmountsReadAtFourAndAHalfToOne) {
    Balcao b(semSugestao, comCrediario);
    anaVendeu(b);
    venda(b);
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        // 10,00 in cash leaves an amount on credit, so the A Prazo line and the credit field are
        // in use. Activating plan 0 fills the plan page before its spin box is checked.
        digitar(f.Lbx_PG_Formas->Edt_PG_Dinheiro, "10,00");
        f.TbCtrl_Pag_Restante->Cbx_Rest_Plano->setCurrentIndex(0);
        f.TbCtrl_Pag_Restante->Cbx_Rest_Plano->activated(0);
        TFinaliza_Pagina* cliente = f.TbCtrl_Cliente;
        TFinaliza_Pagina* cheque = f.TbCtrl_Pag_Cheque;
        TFinaliza_Pagina* plano = f.TbCtrl_Pag_Restante;
        // Each entry names the control for SCOPED_TRACE, gives the page that must be visible and
        // the widget to measure.
        const struct {
            const char* nome;
            TFinaliza_Pagina* pagina; // shown first
            QWidget* w;
        } controles[] = {
            {"A Prazo", cliente, rotulo(f.Lbx_PG_Formas->Lbx_Item_Rest, "A Prazo")},
            {"the credit amount", cliente, f.Lbx_PG_Formas->Edt_PG_Restante},
            {"the keys' hint", cliente, rotulo(&f, "[F3] Finaliza ou [Esc] Retorna")},
            {"the page's place", cliente, f.Lab_Pagina},
            {"a caption of the customer page", cliente, rotulo(cliente, "Limite de Crédito")},
            {"the line under a title", cliente, f.TbCtrl_Cliente->Lab_Client_Alert},
            {"a caption of the cheque page", cheque,
             rotulo(cheque, QString::fromUtf8("Dt. Compensação"))},
            {"the plan's locked count", plano, f.TbCtrl_Pag_Restante->Spn_Rest_Parcela},
        };
        // For each entry, ASSERT_NE stops on a caption rotulo did not find. The page is shown
        // before measuring, because a control on a hidden page has nothing to measure.
        for (const auto& c : controles) {
            SCOPED_TRACE(c.nome);
            ASSERT_NE(c.w, nullptr);
            c.pagina->Mostrar();
            EXPECT_GE(contraste(c.w), 4.5);
        }
    }));
}

} // namespace
