// The checkout window opened by F3 on the sale screen, driven by the operator's keys.

#include "checkout/Clientes_Lista_Unit.h"
#include "checkout/Finaliza_Cartao_Unit.h"
#include "checkout/Finaliza_Cheque_Unit.h"
#include "checkout/Finaliza_Cliente_Unit.h"
#include "checkout/Finaliza_Pagamentos_Unit.h"
#include "checkout/Finaliza_Plano_Unit.h"
#include "checkout/Finalizacao_Unit.h"
#include "checkout/Pix_Pagina_Unit.h"
#include "cloud/WebAPI.h"
#include "foundation/DModule_Unit.h"
#include "foundation/Database.h"
#include "foundation/MessageBox.h"
#include "sale/Principal_Unit.h"
#include "sale/Vendas_Tab_Unit.h"

#include "support/Balcao.h"
#include "support/CloudSim.h"
#include "support/Teclas.h"

#include "Finalizacao_Teste.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace checkout_teste;

namespace {

// With default settings the cash field is prefilled with the total, so one F3 must conclude the
// sale. The window closes and no message is shown. The sale row stores the whole 73,50 as entrada,
// with zero change and zero credit. Every item row is marked concluded, and the sale screen clears
// its id and total for the next sale.
TEST(Finalizacao, CashAloneConcludesTheSale) {
    Balcao b({}, catalogo);
    anaVendeu(b);
    venda(b);
    // The id is read before checkout because a successful save puts Venda_ID back to 0, as the end
    // of this test checks.
    const qint32 id = b.w().Venda.Venda_ID;
    bool fechou = false;
    // The lambda's expectations run against the live window. The test goes no further if checkout
    // returns false.
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        EXPECT_EQ(f.Lbx_PG_Formas->Lab_Cupom_Total->text(), "73,50");
        EXPECT_EQ(f.Lbx_PG_Formas->Edt_PG_Dinheiro->text(), "73,50"); // suggested
        EXPECT_TRUE(f.Lbx_PG_Formas->Lbx_Item_Troco->isHidden());
        EXPECT_EQ(f.Lbx_PG_Formas->Edt_PG_Restante->text(), "0,00");
        EXPECT_EQ(f.TbCtrl_Cliente->Cbx_Entregador->currentText(), "SEM ENTREGA");
        // F3 is sent to the cash field, not to the window. fechou is read straight after the key,
        // so it records whether that one keystroke closed the window.
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
        fechou = !f.isVisible();
    }));
    EXPECT_TRUE(fechou);
    // Streaming the joined messages makes a failure print whatever was shown.
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join("; ").toStdString();
    // The columns are joined with spaces so one comparison checks all five values. SQLite prints
    // the real columns with a decimal point, hence "0.0" and "73.5".
    EXPECT_EQ(b.sql(QStringLiteral("select entrada || ' ' || troco || ' ' || prazo || ' ' || "
                                   "concluido || ' ' || venda_total from venda where id=%1")
                        .arg(id)),
              "73.5 0.0 0.0 1 73.5");
    // Counting rows that are not concluded makes "0" mean the save marked every item row.
    EXPECT_EQ(b.sql("select count(*) from venda_produtos where concluido<>1"), "0");
    // The sale screen is free for the next sale.
    EXPECT_EQ(b.w().Venda.Venda_ID, 0);
    EXPECT_EQ(b.w().Vendas().Lab_Cupom_Total->text(), "0,00");
}

// With semSugestao the cash field starts at 0,00. Typing 100 is rewritten as 100,00, and the
// change is 100,00 − 73,50 = 26,50. The change row then shows and the remaining row hides. F3 is
// sent to the PIX field to show that finalising works from any payment field. The saved entrada is
// the total, 73.5, not the 100 typed; the difference goes to troco.
TEST(Finalizacao, CashAboveTheTotalGivesChange) {
    Balcao b(semSugestao, catalogo);
    anaVendeu(b);
    venda(b);
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        EXPECT_EQ(f.Lbx_PG_Formas->Edt_PG_Dinheiro->text(), "0,00");
        digitar(f.Lbx_PG_Formas->Edt_PG_Dinheiro, "100");
        EXPECT_EQ(f.Lbx_PG_Formas->Edt_PG_Dinheiro->text(), "100,00");
        EXPECT_FALSE(f.Lbx_PG_Formas->Lbx_Item_Troco->isHidden());
        EXPECT_TRUE(f.Lbx_PG_Formas->Lbx_Item_Rest->isHidden());
        EXPECT_EQ(f.Lbx_PG_Formas->Edt_PG_Troco->text(), "26,50");
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_PIX, Qt::Key_F3);
    }));
    EXPECT_EQ(b.sql("select entrada || ' ' || troco || ' ' || prazo || ' ' || concluido "
                    "from venda"),
              "73.5 26.5 0.0 1");
}

// Cash 50,00 against 73,50 leaves 23,50 on credit. With no plan chosen, F3 does not save: it
// switches to the remaining-credit page and shows an inline error instead of a message box.
TEST(Finalizacao, CreditWithoutAPlanIsRefusedOnThePlanPage) {
    Balcao b(semSugestao, catalogo);
    anaVendeu(b);
    venda(b);
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        digitar(f.Lbx_PG_Formas->Edt_PG_Dinheiro, "50,00");
        EXPECT_EQ(f.Lbx_PG_Formas->Edt_PG_Restante->text(), "23,50");
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_PIX, Qt::Key_F3);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.TbCtrl_Pagamento->currentWidget(), f.TbCtrl_Pag_Restante);
        EXPECT_EQ(f.TbCtrl_Pag_Restante->Lab_Rest_MsgErro->text(), "Adicione o Plano de Pagamento");
        // Typed amounts stay.
        EXPECT_EQ(f.Lbx_PG_Formas->Edt_PG_Dinheiro->text(), "50,00");
    }));
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join("; ").toStdString();
    // Nothing was concluded, so the refused F3 wrote nothing to the sale.
    EXPECT_EQ(b.sql("select count(*) from venda where concluido=1"), "0");
    EXPECT_GT(b.w().Venda.Venda_ID, 0); // Esc leaves the sale open
}

TEST(Finalizacao, CreditThroughPlanAndCustomer) {
    // mensagem is the joined text of every message box shown. titulo is the customer page title
    // expected when the window stays open. A dinheiro of "-" means a second product is added
    // before checkout and 0,00 is typed as cash.
    struct Caso {
        const char* nome;
        const char* cpf;
        const char* dinheiro;
        bool plano;
        const char* mensagem; // empty: saved
        const char* titulo;
    };
    // Traced cases. The first puts all 73,50 on 3X MENSAL for a CPF written with punctuation and
    // is saved. The second puts 101,40 against 100,00 of remaining credit and gets the credit
    // alert. The third is a negative customer on credit and is refused. The fourth is the same
    // customer paying in full in cash with no plan, and it is saved. The fifth has a plan but no
    // CPF and gets the customer message.
    const Caso casos[] = {
        {"credit within the remaining credit", "123.456.789-09", "0,00", true, "",
         "Identificação do Cliente"},
        {"above the remaining credit", "12345678909", "-", true,
         "O valor da compra não foi aprovado.", "Alerta de Crédito!"},
        {"customer with negative credit", "98765432100", "50,00", true,
         "O valor da compra não foi aprovado.", "Cliente Negativado!"},
        {"negative customer paying cash", "98765432100", "73,50", false, "",
         "Identificação do Cliente"},
        {"credit without a customer", "", "50,00", true,
         "Venda a prazo ou em cheque precisa de um cliente identificado. Tecle [F11] para buscar "
         "o cliente ou [Ins] para cadastrar um novo.",
         "Identificação do Cliente"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case builds its own Balcao so no sale carries over from the previous case.
        Balcao b(semSugestao, comCrediario);
        anaVendeu(b);
        // Two items (73,50 + 27,90 = 101,40) exceed the 100,00 remaining on credit.
        venda(b);
        // For the "-" case, the product is searched by barcode and then inserted, which raises the
        // total to 101,40.
        if (QByteArray(c.dinheiro) == "-") b.w().Vendas().Produto_Busca("7891000100011");
        if (QByteArray(c.dinheiro) == "-") b.w().Vendas().Produto_Insert();
        // The CPF is set on the sale before the window opens. An empty string leaves the sale
        // without a customer.
        b.w().Venda.Venda_Cliente_CPF = QString::fromUtf8(c.cpf);
        bool fechou = false;
        ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
            const QString din = QByteArray(c.dinheiro) == "-" ? "0,00" : c.dinheiro;
            digitar(f.Lbx_PG_Formas->Edt_PG_Dinheiro, din);
            if (c.plano) {
                // setCurrentIndex does not emit activated, which in Qt comes only from user
                // interaction. The test emits it by hand so the plan is applied, and then expects
                // three instalment rows.
                f.TbCtrl_Pag_Restante->Cbx_Rest_Plano->setCurrentIndex(
                    f.TbCtrl_Pag_Restante->Cbx_Rest_Plano->findText("3X MENSAL"));
                f.TbCtrl_Pag_Restante->Cbx_Rest_Plano->activated(
                    f.TbCtrl_Pag_Restante->Cbx_Rest_Plano->currentIndex());
                EXPECT_EQ(f.TbCtrl_Pag_Restante->Lbx_Rest_Plano->rowCount(), 3);
            }
            QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
            fechou = !f.isVisible();
            // When refused, the window is on the customer page, and the title tells which refusal
            // it was.
            if (!fechou) {
                EXPECT_EQ(f.TbCtrl_Pagamento->currentWidget(), f.TbCtrl_Cliente);
                EXPECT_EQ(f.TbCtrl_Cliente->Lab_Client_Title->text(), QString::fromUtf8(c.titulo));
            }
        }));
        // An empty joined message list compares equal to an empty mensagem, so saved cases must
        // show no box at all.
        const bool salva = QByteArray(c.mensagem).isEmpty();
        EXPECT_EQ(fechou, salva);
        EXPECT_EQ(MessageBox::shown().join("; "), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(b.sql("select count(*) from venda where concluido=1"), salva ? "1" : "0");
        // 10, 7 and 3 are the customer id, plan id and instalment count that the comCrediario data
        // yields for this CPF and 3X MENSAL.
        if (salva && c.plano) {
            EXPECT_EQ(b.sql("select cliente_id || ' ' || plano_id || ' ' || plano_parcelas"
                            " from venda where concluido=1"),
                      "10 7 3");
        }
    }
}

// F11 on the seller combo opens the customer list as a modal dialog. On the first pass MARIA is
// chosen. On the second pass the dialog is accepted with an empty CPF, and she must remain. After
// each pass, focus moves on to the delivery combo.
TEST(Finalizacao, F11InTheSellerListSearchesTheCustomer) {
    Balcao b(semSugestao, comCrediario);
    anaVendeu(b);
    venda(b);
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        EXPECT_EQ(f.TbCtrl_Cliente->Lab_Client_Nome->text(), "Cliente não identificado");
        // MARIA chosen, then the window closed without a choice: she stays.
        for (const char* escolha : {"123.456.789-09", ""}) {
            // The timer is set before the key because the modal dialog's event loop blocks
            // keyClick until the dialog closes. The queued callback runs inside that loop, finds
            // the dialog, sets its CPF and accepts it.
            QTimer::singleShot(0, [&] {
                auto* l = dynamic_cast<TClientes_Lista*>(QApplication::activeModalWidget());
                ASSERT_NE(l, nullptr);
                l->CPF_CNPJ = QString::fromUtf8(escolha);
                l->accept();
            });
            QTest::keyClick(f.TbCtrl_Cliente->Cbx_Vendedor, Qt::Key_F11);
            EXPECT_EQ(f.focusWidget(), f.TbCtrl_Cliente->Cbx_Entregador);
            EXPECT_EQ(f.TbCtrl_Cliente->Lab_Client_Nome->text(), "MARIA");
            EXPECT_EQ(b.w().Venda.Venda_Cliente_ID, 10);
        }
        // The customer was picked with a punctuated CPF but is stored and shown as digits only.
        EXPECT_EQ(b.w().Venda.Venda_Cliente_CPF, "12345678909");
        EXPECT_EQ(f.TbCtrl_Cliente->Lab_Client_CPF->text(), "CPF: 12345678909");
    }));
}

// Two operators are inserted, and CIELO is the one preselected. No card rows exist yet, so F3
// opens the card page with the full 73,50. A 50,00 row in 3 instalments leaves 23,50 in the value
// field. The next F3 is refused with a message. Adding the remaining 23,50 in one instalment
// covers the amount. That add moves to the customer page without closing, and a final F3 saves
// both rows.
TEST(Finalizacao, CardRowsMustCoverTheCardAmount) {
    Balcao b(semSugestao, [](db::Connection& c) {
        catalogo(c);
        c.exec(
            QStringLiteral("insert into cartoes (id, operadora) values (1, 'REDE'), (2, 'CIELO')"));
    });
    anaVendeu(b);
    venda(b);
    const qint32 id = b.w().Venda.Venda_ID;
    bool fechou = false;
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        f.Lbx_PG_Formas->Edt_PG_Cartao->setText("73,50");
        // setText sends no key events, so Return on the cheque field is what makes the window take
        // in the typed card amount before F3.
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Cheque, Qt::Key_Return);
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
        // No card rows yet: the card page, ready for the whole amount.
        EXPECT_EQ(f.TbCtrl_Pagamento->currentWidget(), f.TbCtrl_Pag_Cartao);
        EXPECT_EQ(f.TbCtrl_Pag_Cartao->Edt_Cart_Valor->text(), "73,50");
        EXPECT_EQ(f.TbCtrl_Pag_Cartao->Cbx_Cart_Operad->currentText(), "CIELO");
        EXPECT_TRUE(MessageBox::shown().isEmpty());

        f.TbCtrl_Pag_Cartao->Cbx_Cart_Forma->setCurrentText(QString::fromUtf8("Débito"));
        // Choosing Débito caps the instalment spin at 1, the same limit Cartao_Parcelas_Max gives
        // in the core tests.
        EXPECT_EQ(f.TbCtrl_Pag_Cartao->Spn_Cart_Parcelas->maximum(), 1);
        f.TbCtrl_Pag_Cartao->Cbx_Cart_Forma->setCurrentText(QString::fromUtf8("Crédito"));
        f.TbCtrl_Pag_Cartao->Spn_Cart_Parcelas->setValue(3);
        f.TbCtrl_Pag_Cartao->Edt_Cart_Valor->setText("50,00");
        // The add slot is called directly rather than clicked.
        f.TbCtrl_Pag_Cartao->Bt_Cart_AdicionarClick();
        EXPECT_EQ(f.TbCtrl_Pag_Cartao->Lbx_Cartao->rowCount(), 1);
        EXPECT_EQ(f.TbCtrl_Pag_Cartao->Edt_Cart_Valor->text(), "23,50");
        EXPECT_EQ(f.focusWidget(), f.TbCtrl_Pag_Cartao->Cbx_Cart_Forma);

        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
        // 50,00 of 73,50 in card rows is not enough. This is the only message so far, because
        // opening the card page the first time showed none.
        EXPECT_EQ(MessageBox::shown(), QStringList{QString::fromUtf8(
                                           "O pagamento em cartão não atingiu sua totalidade.")});
        EXPECT_TRUE(f.isVisible());

        // The rest covers it: finalising returns to the customer page, then saves.
        f.TbCtrl_Pag_Cartao->Spn_Cart_Parcelas->setValue(1);
        // Edt_Cart_Valor still holds the 23,50 left after the first row. Adding it brings the rows
        // to 73,50, and the form is still Crédito.
        f.TbCtrl_Pag_Cartao->Bt_Cart_AdicionarClick();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.TbCtrl_Pagamento->currentWidget(), f.TbCtrl_Cliente);
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
        fechou = !f.isVisible();
    }));
    EXPECT_TRUE(fechou);
    // No cash was typed under semSugestao, so entrada is 0.0 and the card column carries the whole
    // 73.5.
    EXPECT_EQ(b.sql(QStringLiteral("select cartao || ' ' || entrada from venda where id=%1 and "
                                   "concluido=1")
                        .arg(id)),
              "73.5 0.0");
    // Each card row is stored with its operator, value and instalments. The second row has 1
    // instalment because the spin was set back before adding.
    EXPECT_EQ(b.sql(QStringLiteral("select group_concat(operadora || ' ' || valor || ' ' || "
                                   "parcelas, '; ') from venda_cartao where venda_id=%1")
                        .arg(id)),
              "CIELO 50.0 3; CIELO 23.5 1");
}

// Cash 43,50 plus cheque 30,00 equals 73,50, so nothing is left on credit. A cheque needs a
// customer, and the CPF set here provides one. Each F3 then lands on the first empty cheque field,
// in the order client, number, bank, account. Once all four are filled, F3 returns to the customer
// page, and the next F3 saves.
TEST(Finalizacao, ChequeNeedsItsPageAndACustomer) {
    Balcao b(semSugestao, comCrediario);
    anaVendeu(b);
    venda(b);
    const qint32 id = b.w().Venda.Venda_ID;
    b.w().Venda.Venda_Cliente_CPF = QStringLiteral("12345678909");
    bool fechou = false;
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        digitar(f.Lbx_PG_Formas->Edt_PG_Dinheiro, "43,50");
        f.Lbx_PG_Formas->Edt_PG_Cheque->setText("30,00");
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Cheque, Qt::Key_Return);
        EXPECT_EQ(f.Lbx_PG_Formas->Edt_PG_Restante->text(), "0,00");
        // Each missing detail in turn opens the cheque page on it, without a message.
        struct Passo {
            // foco is the field that should receive focus after F3; preenche fills it in before
            // the next F3.
            QWidget* foco;
            std::function<void()> preenche;
        };
        const Passo passos[] = {
            {f.TbCtrl_Pag_Cheque->Edt_Cheq_Cliente,
             [&] { f.TbCtrl_Pag_Cheque->Edt_Cheq_Cliente->setText("MARIA"); }},
            {f.TbCtrl_Pag_Cheque->Edt_Cheq_Numero,
             [&] { f.TbCtrl_Pag_Cheque->Edt_Cheq_Numero->setText("000123"); }},
            {f.TbCtrl_Pag_Cheque->Cbx_Cheq_Banco,
             [&] { f.TbCtrl_Pag_Cheque->Cbx_Cheq_Banco->setCurrentText("ITAU"); }},
            {f.TbCtrl_Pag_Cheque->Edt_Cheq_Conta,
             [&] { f.TbCtrl_Pag_Cheque->Edt_Cheq_Conta->setText("4455-6"); }},
        };
        // The steps must run in table order: each F3 stops at the first field still empty, so
        // filling them out of order would move focus elsewhere.
        for (const Passo& p : passos) {
            QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
            EXPECT_EQ(f.TbCtrl_Pagamento->currentWidget(), f.TbCtrl_Pag_Cheque);
            EXPECT_EQ(f.focusWidget(), p.foco);
            p.preenche();
        }
        // Complete: back to the customer page first, then saved.
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
        EXPECT_EQ(f.TbCtrl_Pagamento->currentWidget(), f.TbCtrl_Cliente);
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
        fechou = !f.isVisible();
    }));
    EXPECT_TRUE(fechou);
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join("; ").toStdString();
    // cliente_id 10 is the customer found for the CPF set before checkout.
    EXPECT_EQ(b.sql(QStringLiteral("select cheque || ' ' || entrada || ' ' || cliente_id from "
                                   "venda where id=%1 and concluido=1")
                        .arg(id)),
              "30.0 43.5 10");
    EXPECT_EQ(b.sql("select cliente || ' ' || banco || ' ' || numero || ' ' || conta from "
                    "venda_cheque"),
              "MARIA ITAU 000123 4455-6");
}

// 3X MENSAL defaults its first date to today + 30. The first row is labelled as instalment 1 of 3,
// and the third row's value is 73,50 / 3 = 24,50. Moving the first date to 31/01 writes it back to
// the sale and rebuilds the list. The second row then falls on 28/02, clamped to February's last
// day, as in the core monthly cases.
TEST(Finalizacao, PlanScheduleFollowsTheFirstDate) {
    Balcao b(semSugestao, comCrediario);
    anaVendeu(b);
    venda(b);
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        digitar(f.Lbx_PG_Formas->Edt_PG_Dinheiro, "0,00");
        f.TbCtrl_Pag_Restante->Cbx_Rest_Plano->setCurrentIndex(
            f.TbCtrl_Pag_Restante->Cbx_Rest_Plano->findText("3X MENSAL"));
        f.TbCtrl_Pag_Restante->Cbx_Rest_Plano->activated(
            f.TbCtrl_Pag_Restante->Cbx_Rest_Plano->currentIndex());
        EXPECT_EQ(f.TbCtrl_Pag_Restante->Dt_Plano_Primeira->date(),
                  QDate::currentDate().addDays(30));
        ASSERT_EQ(f.TbCtrl_Pag_Restante->Lbx_Rest_Plano->rowCount(), 3);
        EXPECT_TRUE(f.TbCtrl_Pag_Restante->Lbx_Rest_Plano->item(0, 0)->text().startsWith(
            QString::fromUtf8("01° PACELA DE 03")));
        EXPECT_TRUE(f.TbCtrl_Pag_Restante->Lbx_Rest_Plano->item(2, 2)->text() == "R$ 24,50");
        f.TbCtrl_Pag_Restante->Dt_Plano_Primeira->setDate(QDate(2027, 1, 31));
        EXPECT_EQ(b.w().Venda.Plano_Dt_Primeira, QDate(2027, 1, 31));
        EXPECT_TRUE(f.TbCtrl_Pag_Restante->Lbx_Rest_Plano->item(1, 1)->text().startsWith("28/02"));
    }));
}

// Choosing Bruno and saving stores vendedor_id 2 and keeps the name in Config.Vendedor_Nome_Old.
// The next checkout preselects Bruno by that name and sets Vendedor_ID to match.
TEST(Finalizacao, SellerRememberedFromOneCheckoutToTheNext) {
    Balcao b({}, catalogo);
    anaVendeu(b);
    venda(b);
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        f.TbCtrl_Cliente->Cbx_Vendedor->setCurrentIndex(
            f.TbCtrl_Cliente->Cbx_Vendedor->findText("Bruno"));
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
    }));
    EXPECT_EQ(b.sql("select vendedor_id from venda where concluido=1"), "2");
    EXPECT_EQ(b.w().Config.Vendedor_Nome_Old, "Bruno");

    // venda with a barcode starts the second sale on that product.
    venda(b, "7891000100011");
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        EXPECT_EQ(f.TbCtrl_Cliente->Cbx_Vendedor->currentText(), "Bruno");
        EXPECT_EQ(f.TbCtrl_Cliente->Vendedor_ID, 2);
    }));
}

// The remembered name matches no one in the list, so the combo starts with no selection. This test
// also leaves out anaVendeu. F3 is refused with a message, focus goes to the seller combo, and
// nothing is concluded.
TEST(Finalizacao, NoSellerSelectedIsRefusedFirst) {
    Balcao b({}, catalogo);
    b.w().Config.Vendedor_Nome_Old = QStringLiteral("Carla"); // no longer an employee
    venda(b);
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        EXPECT_EQ(f.TbCtrl_Cliente->Cbx_Vendedor->currentIndex(), -1);
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.focusWidget(), f.TbCtrl_Cliente->Cbx_Vendedor);
    }));
    EXPECT_EQ(MessageBox::shown(),
              QStringList{"Selecione o Vendedor Comissionado antes de finalizar a venda."});
    EXPECT_EQ(b.sql("select count(*) from venda where concluido=1"), "0");
}

// With the cheque form turned off, its row is hidden. Return then steps cash → PIX → card,
// skipping the hidden field. Return on card, the last field shown, leaves the payment list for the
// seller combo.
TEST(Finalizacao, EnterWalksThePaymentFieldsShown) {
    Balcao b(
        [](TSettings& s) {
            semSugestao(s);
            s.conf_FormaPG_Che = false;
        },
        catalogo);
    venda(b);
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        EXPECT_TRUE(f.Lbx_PG_Formas->Lbx_Item_Cheq->isHidden());
        f.Lbx_PG_Formas->Edt_PG_Dinheiro->setFocus();
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), f.Lbx_PG_Formas->Edt_PG_PIX);
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_PIX, Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), f.Lbx_PG_Formas->Edt_PG_Cartao);
        // The card field is the last one shown: on to the customer page.
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Cartao, Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), f.TbCtrl_Cliente->Cbx_Vendedor);
    }));
}

TEST(Finalizacao, ASaveThatFailsKeepsTheWindowOpenAndSavesNothing) {
    Balcao b({}, catalogo);
    anaVendeu(b);
    venda(b);
    const qint32 id = b.w().Venda.Venda_ID;
    // In SQLite, raise(abort, ...) inside a trigger aborts the statement with that text. Any
    // update to venda_produtos therefore fails, which makes the save fail partway.
    b.dm().FDConnection1.exec(
        QStringLiteral("create trigger falha before update on venda_produtos begin"
                       " select raise(abort, 'disco cheio'); end"));
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
        EXPECT_TRUE(f.isVisible());
    }));
    // Exactly one message is shown, carrying the database error text. Afterwards neither the sale
    // nor its items are concluded, and the sale screen still shows the same sale and total.
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_TRUE(MessageBox::shown().first().contains("disco cheio"));
    EXPECT_EQ(b.sql("select count(*) from venda where concluido=1"), "0");
    EXPECT_EQ(b.sql("select count(*) from venda_produtos where concluido=1"), "0");
    EXPECT_EQ(b.w().Venda.Venda_ID, id);
    EXPECT_EQ(b.w().Vendas().Lab_Cupom_Total->text(), "73,50");
}

// The first window adds 60,00 of 73,50 and is refused, which leaves the sale open. The second
// window still shows that row with Total_Cartao 60. Another 60,00 brings the rows to 120,00, which
// covers 73,50. The add moves on to the customer page, and F3 saves both rows and empties
// DSet_Cartao.
TEST(Finalizacao, CardPaymentsSurviveReopeningTheCheckout) {
    Balcao b(semSugestao, [](db::Connection& c) {
        catalogo(c);
        c.exec(QStringLiteral("insert into cartoes (id, operadora) values (1, 'REDE')"));
    });
    anaVendeu(b);
    venda(b);
    const qint32 id = b.w().Venda.Venda_ID;
    // Each pass types 73,50 by card, finalises to reach the card page and adds 60,00.
    auto cartao60 = [](TFinalizacao& f) {
        f.Lbx_PG_Formas->Edt_PG_Cartao->setText("73,50");
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Cheque, Qt::Key_Return);
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
        ASSERT_EQ(f.TbCtrl_Pagamento->currentWidget(), f.TbCtrl_Pag_Cartao);
        f.TbCtrl_Pag_Cartao->Edt_Cart_Valor->setText("60,00");
        // Space on the focused-or-not button clicks it through the keyboard path, unlike the
        // direct slot call in the earlier card test.
        QTest::keyClick(f.TbCtrl_Pag_Cartao->Bt_Cart_Adicionar, Qt::Key_Space);
    };
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        EXPECT_EQ(f.TbCtrl_Pag_Cartao->Lbx_Cartao->rowCount(), 0);
        cartao60(f);
        // 73,50 − 60,00 = 13,50 is left in the value field.
        EXPECT_EQ(f.TbCtrl_Pag_Cartao->Edt_Cart_Valor->text(), "13,50");
        // 60,00 of 73,50 does not cover it.
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
        EXPECT_EQ(MessageBox::shown(), QStringList{QString::fromUtf8(
                                           "O pagamento em cartão não atingiu sua totalidade.")});
    }));
    EXPECT_EQ(b.w().Venda.Venda_ID, id);
    // Clearing here keeps the first window's refusal out of the final count.
    MessageBox::clearShown();

    bool fechou = false;
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        ASSERT_EQ(f.TbCtrl_Pag_Cartao->Lbx_Cartao->rowCount(),
                  1); // the payment of the first window is still there
        EXPECT_EQ(f.TbCtrl_Pag_Cartao->Total_Cartao, 60.0);
        cartao60(f); // 120,00 covers it and finalising goes on to the customer page
        EXPECT_EQ(f.TbCtrl_Pagamento->currentWidget(), f.TbCtrl_Cliente);
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
        fechou = !f.isVisible();
    }));
    EXPECT_TRUE(fechou);
    // Only the refusal before the second payment.
    EXPECT_EQ(MessageBox::shown(),
              QStringList{QString::fromUtf8("O pagamento em cartão não atingiu sua totalidade.")});
    EXPECT_EQ(b.sql(QStringLiteral("select group_concat(valor, ' ') from venda_cartao where "
                                   "venda_id=%1")
                        .arg(id)),
              "60.0 60.0");
    // The next sale starts without them.
    EXPECT_TRUE(b.w().DSet_Cartao.isEmpty());
}

// Cash 50 plus PIX 30 makes 80, more than 73,50. The typed card 10 and cheque 5 are therefore
// reset to 0,00, the change is 80 − 73,50 = 6,50, and the remaining row hides.
TEST(Finalizacao, CashAndPixCoveringTheTotalResetCardAndCheque) {
    Balcao b(semSugestao, catalogo);
    venda(b);
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        f.Lbx_PG_Formas->Edt_PG_Dinheiro->setText("50,00");
        f.Lbx_PG_Formas->Edt_PG_PIX->setText("30,00");
        f.Lbx_PG_Formas->Edt_PG_Cartao->setText("10,00");
        f.Lbx_PG_Formas->Edt_PG_Cheque->setText("5,00");
        f.Lbx_PG_Formas->Edt_PG_Cheque->setFocus();
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Cheque, Qt::Key_Return);
        EXPECT_EQ(f.Lbx_PG_Formas->Edt_PG_Cartao->text(), "0,00");
        EXPECT_EQ(f.Lbx_PG_Formas->Edt_PG_Cheque->text(), "0,00");
        EXPECT_EQ(f.Lbx_PG_Formas->Edt_PG_Troco->text(), "6,50");
        EXPECT_TRUE(f.Lbx_PG_Formas->Lbx_Item_Rest->isHidden());
    }));
}

// Plan 8 has alt_carencia 0, so its first-date field is disabled and holds today + 30. Return on
// the plan combo goes to the customer page, and the next F3 saves. The sale stores plan 8, the
// full 73.5 as prazo and the first date.
TEST(Finalizacao, ALockedFirstDateLetsEnterInThePlanListFinalise) {
    Balcao b(semSugestao, [](db::Connection& c) {
        comCrediario(c);
        c.exec(QStringLiteral("insert into pagamentos (id, plano, parcelas, periodicidade,"
                              " carencia, alt_carencia) values (8, '1X 30 DIAS', 1, 30, 30, 0)"));
    });
    anaVendeu(b);
    venda(b);
    b.w().Venda.Venda_Cliente_CPF = QStringLiteral("12345678909");
    bool fechou = false;
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        digitar(f.Lbx_PG_Formas->Edt_PG_Dinheiro, "0,00");
        f.TbCtrl_Pag_Restante->Cbx_Rest_Plano->setCurrentIndex(
            f.TbCtrl_Pag_Restante->Cbx_Rest_Plano->findText("1X 30 DIAS"));
        f.TbCtrl_Pag_Restante->Cbx_Rest_Plano->activated(
            f.TbCtrl_Pag_Restante->Cbx_Rest_Plano->currentIndex());
        EXPECT_FALSE(f.TbCtrl_Pag_Restante->Dt_Plano_Primeira->isEnabled());
        EXPECT_EQ(f.TbCtrl_Pag_Restante->Dt_Plano_Primeira->date(),
                  QDate::currentDate().addDays(30));
        f.TbCtrl_Pag_Restante->Cbx_Rest_Plano->setFocus();
        QTest::keyClick(f.TbCtrl_Pag_Restante->Cbx_Rest_Plano,
                        Qt::Key_Return); // to the customer page first
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
        fechou = !f.isVisible();
    }));
    EXPECT_TRUE(fechou);
    // The first date is stored as yyyy-MM-dd text, so the expected string is built from today the
    // same way.
    EXPECT_EQ(b.sql("select plano_id || ' ' || prazo || ' ' || plano_dt_primeira from venda"
                    " where concluido=1"),
              QStringLiteral("8 73.5 ") +
                  QDate::currentDate().addDays(30).toString(QStringLiteral("yyyy-MM-dd")));
}

TEST(Finalizacao, F3RightAfterTypingTheCashSavesTheChangeAndTheSaleScreenShowsIt) {
    Balcao b({}, catalogo); // the total is suggested in the cash field
    anaVendeu(b);
    venda(b);
    const qint32 id = b.w().Venda.Venda_ID;
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        ASSERT_EQ(f.focusWidget(), f.Lbx_PG_Formas->Edt_PG_Dinheiro);
        // Teclas types into whatever has focus, as the operator would. The saved change of 26.5
        // shows two things: the typed 100 replaced the suggested 73,50 instead of being appended,
        // and F3 pressed straight after typing counted the new amount.
        Teclas::Digitar("100");
        Teclas::Tecla(Qt::Key_F3);
        EXPECT_FALSE(f.isVisible());
    }));
    EXPECT_EQ(b.sql(QStringLiteral("select entrada || ' ' || troco || ' ' || prazo from venda "
                                   "where id=%1 and concluido=1")
                        .arg(id)),
              "73.5 26.5 0.0");
    // The change stays in large type while it is counted out, until the next item.
    QLabel* troco = b.w().Vendas().Lab_Cupom_Troco;
    // The sale screen shows the change in text at least 40 px high.
    EXPECT_FALSE(troco->isHidden());
    EXPECT_EQ(troco->text(), "TROCO: R$ 26,50");
    EXPECT_GE(troco->font().pixelSize(), 40);
    // F2 alone does not hide the change; adding the next item does.
    b.teclar(Qt::Key_F2);
    EXPECT_FALSE(troco->isHidden());
    venda(b);
    EXPECT_TRUE(troco->isHidden());
}

// Typing 1000 makes the change 1.000,00 − 73,50 = 926,50, which is more than the total, so F3 asks
// first. With Cancel, the window stays, exactly that question is shown, and focus returns to cash
// with its whole text selected so retyping replaces it. Nothing is saved. With Ok, the sale is
// saved with that change.
TEST(Finalizacao, AChangeLargerThanTheSaleIsConfirmedBeforeTheSave) {
    Balcao b({}, catalogo);
    anaVendeu(b);
    venda(b);
    const QString pergunta = QString::fromUtf8(
        "O troco de R$ 926,50 é maior que o total da venda (R$ 73,50). Confira o valor "
        "recebido em dinheiro (R$ 1.000,00): OK grava a venda assim, Cancelar volta ao campo "
        "Dinheiro.");
    bool fechou = false;
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        QLineEdit* dinheiro = f.Lbx_PG_Formas->Edt_PG_Dinheiro;
        Teclas::Digitar("1000"); // 100,00 meant
        // The answer is set before the key so the box returns it instead of waiting for input.
        MessageBox::setNextAnswer(MessageBox::Cancel);
        Teclas::Tecla(Qt::Key_F3);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(MessageBox::shown(), QStringList{pergunta});
        EXPECT_EQ(f.focusWidget(), dinheiro);
        EXPECT_EQ(dinheiro->selectedText(), "1.000,00");
        EXPECT_EQ(b.sql("select count(*) from venda where concluido=1"), "0");
        // Meant after all.
        MessageBox::setNextAnswer(MessageBox::Ok);
        Teclas::Tecla(Qt::Key_F3);
        fechou = !f.isVisible();
    }));
    EXPECT_TRUE(fechou);
    EXPECT_EQ(b.sql("select entrada || ' ' || troco from venda where concluido=1"), "73.5 926.5");
}

} // namespace
