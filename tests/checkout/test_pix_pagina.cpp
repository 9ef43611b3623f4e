/*
 * Exercises the PIX payment page against the cloud simulator, from an offline sign-in. The fixture
 * points the web API at the simulator's base URL, gives it the simulator's credentials and a sale
 * code, and shows the page at 560x640. The first test calls PIX_webAPI twice. The first call gets
 * a pending charge with its key, its QR image and a waiting message. The second call finds that
 * charge paid. Situacao with a different amount then reports the gap. The second test checks that
 * each failure shows exactly one message and leaves the page blank.
 */
#include "checkout/Pix_Pagina_Unit.h"
#include "cloud/WebAPI.h"
#include "foundation/MessageBox.h"
#include "sale/Principal_Unit.h"

#include "support/Balcao.h"
#include "support/CloudSim.h"

#include <QLabel>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PixPagina : public ::testing::Test {
protected:
    void SetUp() override {
        sim.usar();
        TPrincipal& w = b.w();
        w.WebAPI_URL = WebAPI_Base(w.Config.conf_ProtHTTP);
        w.Config.Usuario_Email = QString::fromLatin1(CloudSim::EMAIL);
        w.Config.Usuario_Password = QString::fromLatin1(CloudSim::SENHA);
        // Same sale code that the first test later passes to Situacao.
        w.Venda.Venda_COD = QStringLiteral("PDV120037");
        pix->resize(560, 640);
        pix->show();
        // Recorded message boxes are cleared so each test's MessageBox::shown checks see only its
        // own.
        MessageBox::clearShown();
    }

    Balcao b; // signed in offline
    CloudSim sim;
    // Members are built in declaration order and destroyed in reverse, so the page is created
    // after the session and simulator and destroyed before them.
    std::unique_ptr<TPix_Pagina> pix = std::make_unique<TPix_Pagina>();
};

TEST_F(PixPagina, TheCodeOnTheScreenScansAndThePaidAmountIsShownUnderIt) {
    // Before any request the key label shows the loading text, and the image widget already has
    // the QR's 330x330 size.
    EXPECT_EQ(pix->Lab_Pix_Chave->text(), "Carregando...");
    EXPECT_EQ(pix->Img_QRCode->size(), QSize(330, 330));

    EXPECT_TRUE(pix->PIX_webAPI(b.w(), QStringLiteral("35,50")));
    EXPECT_TRUE(b.w().ConexaoWeb);
    // After the first call the charge exists but is not yet paid.
    EXPECT_FALSE(pix->pix.pix_ok);
    EXPECT_EQ(pix->Lab_Pix_Chave->text(), "11222333000181");
    EXPECT_EQ(pix->Img_QRCode->pixmap().size(), QSize(330, 330));
    EXPECT_EQ(pix->Lab_Pix_Valor->text(),
              "R$ 35,50 aguardando o pagamento. Tecle [F3] depois que o cliente pagar.");

    // What the customer's phone sees: the page as drawn.
    if (!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
        // Runs only where zbarimg is installed. The rendered page is saved as a PNG and decoded,
        // and the raw symbol must equal pix_txid, so the drawn code is the charge's own.
        const QString arquivo = b.dir.file("pagina.png");
        ASSERT_TRUE(pix->grab().save(arquivo));
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"),
                                               QStringLiteral("-Sbinary"), arquivo});
        ASSERT_TRUE(zbar.waitForFinished(20000));
        EXPECT_EQ(zbar.readAllStandardOutput().trimmed(), pix->pix.pix_txid.toLatin1());
    }

    // Asking again with the same amount now finds the charge paid.
    EXPECT_TRUE(pix->PIX_webAPI(b.w(), QStringLiteral("35,50")));
    EXPECT_TRUE(pix->pix.pix_ok);
    EXPECT_EQ(pix->Lab_Pix_Valor->text(), "PIX PAGO: R$ 35,50");
    // The amount typed afterwards is not the one paid.
    pix->Situacao(QStringLiteral("PDV120037"), 40);
    EXPECT_EQ(pix->Lab_Pix_Valor->text(), QString::fromUtf8("Pago de R$ 35,50. O valor em PIX "
                                                            "agora é R$ 40,00: tecle [F3] para "
                                                            "gerar a nova cobrança."));
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

TEST_F(PixPagina, AFailedRequestSaysWhyAndWhatToDo) {
    // One failure mode: a name for the trace, the mode handed to the simulator, and the full
    // expected message.
    struct Caso {
        const char* nome;
        const char* modo;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"status 500", "500",
         "Não foi possível gerar a cobrança PIX de R$ 10,00. O servidor da sua conta respondeu "
         "com um erro. Tente de novo em alguns minutos. Tecle [F3] para pedir a cobrança de "
         "novo, ou receba de outra forma."},
        {"no connection", "recusar",
         "Não foi possível gerar a cobrança PIX de R$ 10,00. Não foi possível falar com o "
         "servidor da sua conta. Verifique a conexão com a internet e tente de novo. Tecle [F3] "
         "para pedir a cobrança de novo, ou receba de outra forma."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Simulator and message log are reset on each pass, so one case's failure mode cannot leak
        // into the next.
        sim.reset();
        MessageBox::clearShown();
        sim.falhar(QStringLiteral("pix"), QString::fromLatin1(c.modo));
        // ConexaoWeb is forced true so the case proves that the failure itself clears it.
        b.w().ConexaoWeb = true;
        EXPECT_FALSE(pix->PIX_webAPI(b.w(), QStringLiteral("10,00")));
        EXPECT_FALSE(b.w().ConexaoWeb);
        EXPECT_EQ(MessageBox::shown(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(pix->Lab_Pix_Chave->text(), "Carregando...");
        EXPECT_EQ(pix->Lab_Pix_Valor->text(), QString::fromUtf8("Cobrança de R$ 10,00 não gerada. "
                                                                "Tecle [F3] para tentar de novo."));
        EXPECT_TRUE(pix->Img_QRCode->pixmap().isNull());
    }
    // An account that answers with no charge at all is no silent stop either.
    sim.reset();
    MessageBox::clearShown();
    // An empty pix list still counts as an answer: the call returns true, yet one message must
    // explain it.
    sim.responder(QStringLiteral("pix"), R"({"pix": []})");
    EXPECT_TRUE(pix->PIX_webAPI(b.w(), QStringLiteral("10,00")));
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_TRUE(MessageBox::shown()[0].startsWith(
        QString::fromUtf8("A conta na nuvem não devolveu nenhuma cobrança PIX de R$ 10,00.")));
}

} // namespace
