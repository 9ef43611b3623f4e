// The checkout and the cloud account: the PIX charge, the upload after the save, and the
// CEP lookup of a customer registered at the checkout.

#include "checkout/Clientes_Lista_Unit.h"
#include "checkout/Finaliza_Cliente_Unit.h"
#include "checkout/Finaliza_Plano_Unit.h"
#include "checkout/Pix_Pagina_Unit.h"
#include "cloud/WebAPI.h"
#include "foundation/MessageBox.h"
#include "widgets/CircleButton.h"

#include "support/CloudSim.h"
#include "support/Teclas.h"

#include "Finalizacao_Teste.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QStackedWidget>

using namespace checkout_teste;

namespace {

TEST(Finalizacao, ANewCustomerRegisteredWithTheCepLookupBuysOnCredit) {
    CloudSim sim;
    // Points the CEP lookup at the simulator. It is unset after the checkout so that no later test
    // inherits it.
    qputenv("ONDAVIA_CEP_HOST", ("http://" + sim.host()).toUtf8());
    Balcao b(semSugestao, comCrediario);
    anaVendeu(b);
    venda(b);
    const qint32 id = b.w().Venda.Venda_ID;
    bool fechou = false;
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        // The customer list opens as a modal dialog when F11 is pressed below. Its keystrokes are
        // queued with a zero-delay timer so they run inside that dialog's event loop.
        QTimer::singleShot(0, [&] {
            auto* l = dynamic_cast<TClientes_Lista*>(QApplication::activeModalWidget());
            ASSERT_NE(l, nullptr);
            QTest::keyClick(l->Edt_Busca, Qt::Key_Insert);
            QTest::keyClick(l->Edt_Client_CPF, Qt::Key_F2);
            QTest::keyClick(l->Edt_Client_CPF, Qt::Key_Return);
            l->Cbx_Client_Nome->setEditText("ROSA MARIA");
            QTest::keyClick(l->Cbx_Client_Nome, Qt::Key_Return);
            QTest::keyClicks(l->Edt_Client_CEP, "20040002");
            // F3 on the CEP field fills the address from the simulated lookup.
            QTest::keyClick(l->Edt_Client_CEP, Qt::Key_F3);
            EXPECT_EQ(l->Edt_Client_End->text(), "RUA DA ASSEMBLEIA");
            l->Edt_Client_Fone->setText("21998765432");
            l->Dt_Client_Nasc->setDate(QDate(1990, 5, 17));
            l->Edt_Client_Referencia->setText("PERTO DA PRACA");
            QTest::keyClick(l->Edt_Client_Referencia, Qt::Key_F5);
        });
        QTest::keyClick(f.TbCtrl_Cliente->Cbx_Vendedor, Qt::Key_F11);
        // The name was typed in capitals but is shown, and later stored, as "Rosa Maria". The
        // address is stored as "Rua da Assembleia".
        EXPECT_EQ(f.TbCtrl_Cliente->Lab_Client_Nome->text(), "Rosa Maria");
        // What the registry has no place for stays with the sale.
        EXPECT_EQ(b.w().Venda.Venda_Cliente_Referencia, "PERTO DA PRACA");
        EXPECT_EQ(b.w().Venda.Venda_Cliente_Nasc, QDate(1990, 5, 17));
        EXPECT_EQ(f.TbCtrl_Cliente->Lab_Client_Nasc->text(), "Nasc:17/05/1990");
        EXPECT_EQ(f.TbCtrl_Cliente->Lab_Cred_Situacao->text(), "Avaliacao");
        // No cash, so the whole 73,50 goes on the instalment plan.
        digitar(f.Lbx_PG_Formas->Edt_PG_Dinheiro, "0,00");
        f.TbCtrl_Pag_Restante->Cbx_Rest_Plano->setCurrentIndex(
            f.TbCtrl_Pag_Restante->Cbx_Rest_Plano->findText("3X MENSAL"));
        // setCurrentIndex does not emit activated, which Qt emits only on user choice, so the
        // signal is emitted by hand to run the plan's handler.
        f.TbCtrl_Pag_Restante->Cbx_Rest_Plano->activated(
            f.TbCtrl_Pag_Restante->Cbx_Rest_Plano->currentIndex());
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
        fechou = !f.isVisible();
    }));
    qunsetenv("ONDAVIA_CEP_HOST");
    EXPECT_TRUE(fechou);
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join("; ").toStdString();
    EXPECT_EQ(b.sql(QStringLiteral("select c.nome || '|' || c.endereco || '|' || c.cidade || '|'"
                                   " || c.estado || '|' || v.prazo || '|' || v.plano_id from venda"
                                   " v join clientes c on c.id = v.cliente_id where v.id=%1 and"
                                   " v.concluido=1")
                        .arg(id)),
              "Rosa Maria|Rua da Assembleia|RIO DE JANEIRO|RJ|73.5|7");
}

TEST(Finalizacao, AFailedUploadEndsTheActionBeforeTheReceipt) {
    // Covers both outcomes of the upload hook. The sale is saved either way; the receipt and the
    // order print only after an upload that succeeded.
    for (bool enviou : {false, true}) {
        SCOPED_TRACE(enviou);
        Balcao b(
            [](TSettings& s) {
                s.conf_enviar_venda = true;
                s.conf_imprimir_venda = true;
                s.conf_imprimir_pedido = true;
            },
            catalogo);
        anaVendeu(b);
        QList<qint32> enviadas, impressas, pedidos;
        b.w().Ganchos_.Venda_Enviar = [&](qint32 id) {
            enviadas << id;
            return enviou;
        };
        b.w().Ganchos_.Venda_Imprimir = [&](qint32 id) { impressas << id; };
        b.w().Ganchos_.Venda_Pedido = [&](qint32 id) { pedidos << id; };
        venda(b);
        const qint32 id = b.w().Venda.Venda_ID;
        ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
            QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
        }));
        EXPECT_EQ(enviadas, QList<qint32>{id});
        EXPECT_EQ(impressas, enviou ? QList<qint32>{id} : QList<qint32>{});
        EXPECT_EQ(pedidos, enviou ? QList<qint32>{id} : QList<qint32>{});
        // Saved either way.
        EXPECT_EQ(b.sql("select count(*) from venda where concluido=1"), "1");
    }
}

TEST(Finalizacao, PixWaitsOnItsPageUntilTheChargeIsPaid) {
    Balcao b(semSugestao, catalogo);
    anaVendeu(b);
    CloudSim sim;
    sim.usar();
    TPrincipal& w = b.w();
    w.WebAPI_URL = WebAPI_Base(w.Config.conf_ProtHTTP);
    w.Config.Usuario_Email = QString::fromLatin1(CloudSim::EMAIL);
    w.Config.Usuario_Password = QString::fromLatin1(CloudSim::SENHA);
    w.Config.conf_enviar_venda = true;
    venda(b);
    const qint32 id = w.Venda.Venda_ID;
    bool fechou = false;
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        // 50,00 cash plus 23,50 PIX makes the 73,50 total.
        f.Lbx_PG_Formas->Edt_PG_Dinheiro->setText("50,00");
        f.Lbx_PG_Formas->Edt_PG_PIX->setText("23,50");
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Cheque, Qt::Key_Return);
        // The first finalise asks for the charge and shows it.
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
        EXPECT_EQ(f.TbCtrl_Pagamento->currentWidget(), f.TbCtrl_Pag_Pix);
        EXPECT_NE(f.TbCtrl_Pag_Pix->Lab_Pix_Chave->text(), "Carregando...");
        EXPECT_FALSE(f.TbCtrl_Pag_Pix->Img_QRCode->pixmap().isNull());
        EXPECT_FALSE(f.TbCtrl_Pag_Pix->pix.pix_ok);
        // Not paid yet: the second asks again and learns it is paid; the third goes back
        // to the customer page, as from any other page, and the fourth saves.
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.TbCtrl_Pag_Pix->pix.pix_ok);
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
        EXPECT_EQ(f.TbCtrl_Pagamento->currentWidget(), f.TbCtrl_Cliente);
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
        fechou = !f.isVisible();
    }));
    EXPECT_TRUE(fechou);
    // Two PIX requests: the one that created the charge and the one that found it paid.
    EXPECT_EQ(sim.requests("pix").size(), 2);
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join("; ").toStdString();
    // venda_status 1 marks an upload the simulated account accepted, and upload_venda was called
    // once.
    EXPECT_EQ(b.sql(QStringLiteral("select pix || ' ' || entrada || ' ' || venda_status from"
                                   " venda where id=%1 and concluido=1")
                        .arg(id)),
              "23.5 50.0 1"); // uploaded and accepted
    EXPECT_EQ(sim.requests("upload_venda").size(), 1);
}

TEST(Finalizacao, AnUploadNotTakenIsSaidAtTheCheckoutAndTheBadgeCountsEverySale) {
    Balcao b(
        [](TSettings& s) {
            s.conf_enviar_venda = true;
            s.conf_imprimir_venda = true;
        },
        catalogo);
    anaVendeu(b);
    CloudSim sim;
    sim.usar();
    TPrincipal& w = b.w();
    w.WebAPI_URL = WebAPI_Base(w.Config.conf_ProtHTTP);
    w.Config.Usuario_Email = QString::fromLatin1(CloudSim::EMAIL);
    w.Config.Usuario_Password = QString::fromLatin1(CloudSim::SENHA);
    QList<qint32> impressas;
    w.Ganchos_.Venda_Imprimir = [&](qint32 id) { impressas << id; };
    // The closing text expected on every refusal message, telling the operator that the sale stays
    // saved and can be sent again.
    const QString aceita = QString::fromUtf8(
        ". Ela está gravada neste terminal e continua entre as vendas a enviar: envie-a de "
        "novo pela lista de vendas (F12, depois F8) e, se a recusa se repetir, chame o suporte.");
    struct Caso {
        const char* nome;
        std::function<void()> falha;
        const char* mensagem; // how the box begins
        bool imprime;         // a refusal is no failed exchange: the receipt still prints
    };
    // Three refusals, where the account answered but did not confirm, still print the receipt. A
    // server error of 500 counts as a failed exchange and prints nothing.
    const Caso casos[] = {
        {"the account refuses", [&] { sim.upload_venda(false); },
         "A venda não foi aceita pela conta na nuvem: a conta respondeu \"Venda PDV", true},
        {"an HTML page", [&] { sim.falhar("upload_venda", "html404"); },
         "A venda não foi aceita pela conta na nuvem: a conta respondeu com uma página da web "
         "em vez da confirmação.",
         true},
        {"no Status:OK", [&] { sim.falhar("upload_venda", "sem_chave", "Status:OK"); },
         "A venda não foi aceita pela conta na nuvem: a resposta da conta não trouxe a "
         "confirmação (Status:OK).",
         true},
        {"status 500", [&] { sim.falhar("upload_venda", "500"); }, "Erro ao conectar-se a API",
         false},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Resets the simulator so each case's failure is the only one in effect.
        sim.reset();
        c.falha();
        MessageBox::clearShown();
        impressas.clear();
        venda(b);
        const qint32 id = w.Venda.Venda_ID;
        ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
            QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
        }));
        // n counts the sales concluded so far. None is accepted, so the badge must show every one
        // of them.
        ++n;
        ASSERT_EQ(MessageBox::shown().size(), 1);
        EXPECT_TRUE(MessageBox::shown()[0].startsWith(QString::fromUtf8(c.mensagem)))
            << MessageBox::shown()[0].toStdString();
        if (c.imprime) {
            EXPECT_TRUE(MessageBox::shown()[0].endsWith(aceita));
        }
        EXPECT_EQ(impressas, c.imprime ? QList<qint32>{id} : QList<qint32>{});
        // Every case saves the sale as concluded with venda_status 0, which means not uploaded.
        EXPECT_EQ(b.sql(QStringLiteral("select concluido || ' ' || venda_status from venda where"
                                       " id=%1")
                            .arg(id)),
                  "1 0");
        // Every unsent sale counted, whatever became of the upload.
        EXPECT_FALSE(w.Circ_Vendas_Alert->isHidden());
        EXPECT_EQ(w.Circ_Vendas_Alert->label()->text(), QString::number(n));
    }
}
TEST(Finalizacao, APaidPixChargePaysItsAmountAndAnotherAmountIsChargedAnew) {
    Balcao b(semSugestao, catalogo);
    anaVendeu(b);
    CloudSim sim;
    sim.usar();
    TPrincipal& w = b.w();
    w.WebAPI_URL = WebAPI_Base(w.Config.conf_ProtHTTP);
    w.Config.Usuario_Email = QString::fromLatin1(CloudSim::EMAIL);
    w.Config.Usuario_Password = QString::fromLatin1(CloudSim::SENHA);
    venda(b);
    const qint32 id = w.Venda.Venda_ID;
    bool fechou = false;
    ASSERT_TRUE(checkout(b, [&](TFinalizacao& f) {
        TFinaliza_Pagamentos& p = *f.Lbx_PG_Formas;
        QLabel* situacao = f.TbCtrl_Pag_Pix->Lab_Pix_Valor;
        // 68,50 cash plus 5,00 PIX makes the 73,50 total.
        p.Edt_PG_Dinheiro->setText("68,50");
        p.Edt_PG_PIX->setText("5,00");
        QTest::keyClick(p.Edt_PG_Cheque, Qt::Key_Return);
        // Charged, then paid: the page says so, with the amount under the code.
        Teclas::Tecla(Qt::Key_F3);
        EXPECT_EQ(situacao->text(),
                  "R$ 5,00 aguardando o pagamento. Tecle [F3] depois que o cliente pagar.");
        Teclas::Tecla(Qt::Key_F3);
        EXPECT_EQ(situacao->text(), "PIX PAGO: R$ 5,00");

        // The customer pays 15 by PIX after all: that is a new charge, and no save.
        digitar(p.Edt_PG_Dinheiro, "58,50");
        digitar(p.Edt_PG_PIX, "15,00");
        EXPECT_EQ(situacao->text(), QString::fromUtf8("Pago de R$ 5,00. O valor em PIX agora é "
                                                      "R$ 15,00: tecle [F3] para gerar a nova "
                                                      "cobrança."));
        MessageBox::clearShown();
        // With a paid charge of a different amount, F3 creates a new charge and a message instead
        // of saving.
        QTest::keyClick(p.Edt_PG_PIX, Qt::Key_F3);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.TbCtrl_Pagamento->currentWidget(), f.TbCtrl_Pag_Pix);
        EXPECT_EQ(MessageBox::shown(),
                  QStringList{QString::fromUtf8(
                      "A cobrança PIX paga foi de R$ 5,00, e o valor em PIX agora é R$ 15,00. Uma "
                      "nova cobrança de R$ 15,00 foi gerada: mostre o novo código ao cliente e "
                      "tecle [F3] depois do pagamento.")});
        EXPECT_FALSE(f.TbCtrl_Pag_Pix->pix.pix_ok);
        QTest::keyClick(p.Edt_PG_PIX, Qt::Key_F3);
        EXPECT_EQ(situacao->text(), "PIX PAGO: R$ 15,00");
        QTest::keyClick(p.Edt_PG_PIX, Qt::Key_F3); // back to the customer page
        QTest::keyClick(p.Edt_PG_PIX, Qt::Key_F3);
        fechou = !f.isVisible();
    }));
    EXPECT_TRUE(fechou);
    QStringList valores;
    // Reads the amount from each PIX request: create 5, check 5, create 15, check 15.
    for (const auto& r : sim.requests("pix"))
        valores << r.toObject()["fields"].toArray()[4].toArray()[1].toString();
    EXPECT_EQ(valores, (QStringList{"5", "5", "15", "15"}));
    // The sale keeps the last amount charged, 15, and the cash, 58,50, that with it makes 73,50.
    EXPECT_EQ(b.sql(QStringLiteral("select pix || ' ' || entrada from venda where id=%1 and "
                                   "concluido=1")
                        .arg(id)),
              "15.0 58.5");
}

} // namespace
