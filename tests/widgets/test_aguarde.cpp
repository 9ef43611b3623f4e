// A cloud call that holds the user-interface thread shows that it runs: the wait cursor
// and the "Aguarde…" line, painted before the call goes out and gone when it ends.

#include "cloud/Rede.h"
#include "cloud/WebAPI.h"
#include "foundation/MessageBox.h"
#include "sale/Login_Tab_Unit.h"
#include "sale/Principal_Unit.h"
#include "widgets/Aguarde.h"

#include "support/Balcao.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QThread>

namespace {

// What the screen showed at the moment a wait opened.
struct Visto {
    bool linha = false;
    bool pintada = false;
    bool cursor = false;
    QString texto;
};

class Pintura : public QObject {
public:
    bool pintada = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) pintada = true;
        return false;
    }
};

TEST(Aguarde, SignInShowsTheWaitWhileTheCloudIsAsked) {
    Balcao b;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.w()));
    Aguarde_Instalar();
    const auto mostrar = TRede_Aguarde::Atual();
    QList<Visto> vistos;
    TRede_Aguarde::Definir([&](bool ligar) {
        Pintura pintura;
        if (ligar) qApp->installEventFilter(&pintura);
        mostrar(ligar);
        if (!ligar) return;
        qApp->removeEventFilter(&pintura);
        Visto v;
        QLabel* l = Aguarde_Linha();
        v.linha = l && l->isVisible() && l->window() == &b.w();
        v.texto = l ? l->text() : QString();
        v.pintada = pintura.pintada;
        v.cursor = QApplication::overrideCursor() &&
                   QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        vistos << v;
    });

    MessageBox::setNextAnswer(MessageBox::Ok);
    b.teclar(Qt::Key_Escape); // sign out
    TLogin_Tab& l = b.w().Login();
    l.Email_Definir(QString::fromLatin1(Balcao::EMAIL));
    l.Edt_Usuario_Password->setText(QString::fromLatin1(Balcao::SENHA));
    l.Login_Entrar();
    TRede_Aguarde::Definir(mostrar);

    // The sign-in, and the company's picture as the sale screen is prepared.
    ASSERT_FALSE(vistos.isEmpty());
    for (const Visto& v : vistos) {
        EXPECT_TRUE(v.linha);
        EXPECT_EQ(v.texto, QString::fromUtf8("Aguarde… comunicando com o servidor"));
        EXPECT_TRUE(v.pintada);
        EXPECT_TRUE(v.cursor);
    }
    // Gone once the call ended.
    EXPECT_EQ(Aguarde_Linha(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(b.w().Aba_Atual(), b.w().Tab_Vendas);
}

TEST(Aguarde, NestedWaitsShowOnceAndWorkersNever) {
    int mostradas = 0, escondidas = 0;
    const auto antes = TRede_Aguarde::Atual();
    TRede_Aguarde::Definir([&](bool ligar) { ++(ligar ? mostradas : escondidas); });
    {
        const TRede_Aguarde fora;
        const TRede_Aguarde dentro;
        EXPECT_EQ(mostradas, 1);
    }
    EXPECT_EQ(escondidas, 1);
    QThread* worker = QThread::create([] { const TRede_Aguarde noWorker; });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_EQ(mostradas, 1);
    EXPECT_EQ(escondidas, 1);
    TRede_Aguarde::Definir(antes);
}

} // namespace
