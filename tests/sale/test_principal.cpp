/*
 * Tests for the main sale window TPrincipal, built on a data module over a fresh TestDir, or taken
 * signed in from the Balcao fixture. They check the frameless window and the order of its four
 * stacked tabs, and that tab changes go through the tab actions. They also check that the product
 * list exists from the window's construction, and the synchronisation reminder animation on
 * Circ_Update. The rest cover signing out, the database connection closing with the window, and
 * exceptions raised inside event delivery ending as message boxes instead of escaping.
 */
#include "foundation/DModule_Unit.h"
#include "foundation/MessageBox.h"
#include "sale/Principal_Unit.h"
#include "sale/Produtos_Lista_Unit.h"
#include "widgets/Application.h"
#include "widgets/CircleButton.h"

#include "support/Balcao.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVariantAnimation>

namespace {

TEST(Principal, FrameOfTheMainWindow) {
    TestDir dir;
    TDModule dm(dir.path());
    // The module is created before the window is built on it, the same order each test here
    // follows.
    dm.DataModuleCreate();
    TPrincipal w(dm);
    w.show();
    // Waiting for exposure makes sure show() has run to its end, so what showing does, such as
    // reading the settings checked below, has happened.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    EXPECT_EQ(w.windowTitle(), "Balcona - [Posto de Vendas]");
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);

    auto* tabs = w.findChild<QStackedWidget*>("TbCtrl_Principal");
    ASSERT_NE(tabs, nullptr);
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i)
        names << tabs->widget(i)->objectName();
    // The whole list is compared, so adding or reordering a page in the stack breaks this check.
    EXPECT_EQ(names, (QStringList{"Tab_Login", "Tab_Vendas", "Tab_Lista", "Tab_WebBrozer"}));
    EXPECT_EQ(tabs->currentWidget()->objectName(), "Tab_Login");

    // Showing the window read the settings file: defaults on a first start.
    EXPECT_TRUE(w.Config.conf_prod_qtd);
    // An empty TestDir has no settings file, so these values are the defaults: a fixed
    // synchronisation date and a valid executable date.
    EXPECT_EQ(w.Config.Dt_Sinc_Update, QDateTime(QDate(2022, 1, 1), QTime(0, 0)));
    EXPECT_TRUE(w.Config.Dt_Exe_Update.isValid());
}

TEST(Principal, TheTabsChangeThroughTheirActionsAndTheProductListLivesForTheRun) {
    TestDir dir;
    TDModule dm(dir.path());
    dm.DataModuleCreate();
    TPrincipal w(dm);
    // Made with the window, before anything asks for it, and kept.
    auto* produtos = w.findChild<TProdutos_Lista*>();
    ASSERT_NE(produtos, nullptr);
    // Produtos_Lista() hands back the very child findChild found, not a new list.
    EXPECT_EQ(&w.Produtos_Lista(), produtos);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Created with the window but left hidden until something shows it.
    EXPECT_FALSE(produtos->isVisible());

    // Each action name is paired with the page it must make current; TabAction_Lista is only
    // checked to exist, below.
    const struct {
        const char* acao;
        QWidget* aba;
    } casos[] = {{"TabAction_Vendas", w.Tab_Vendas},
                 {"TabAction_WBrowser", w.Tab_WebBrozer},
                 {"TabAction_Login", w.Tab_Login}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.acao);
        auto* acao = w.findChild<QAction*>(c.acao);
        ASSERT_NE(acao, nullptr);
        acao->trigger();
        EXPECT_EQ(w.Aba_Atual(), c.aba); // current as soon as the action returns
    }
    ASSERT_NE(w.findChild<QAction*>("TabAction_Lista"), nullptr);
    // The window's own changes go through them.
    QSignalSpy vendas(w.TabAction_Vendas, &QAction::triggered);
    w.Mostrar_Aba(w.Tab_Vendas);
    // One Mostrar_Aba call fires the tab's action exactly once.
    EXPECT_EQ(vendas.count(), 1);
    // The tab changes leave the same product list object in place.
    EXPECT_EQ(w.findChild<TProdutos_Lista*>(), produtos);
}

TEST(Principal, TheSynchronisationReminderIsAnimationUpdate) {
    Balcao b;
    TPrincipal& w = b.w();
    // Found by object name; it stays idle until Sincronia_Alert finds a reminder due.
    auto* anim = w.findChild<QVariantAnimation*>("Animation_Update");
    ASSERT_NE(anim, nullptr);
    EXPECT_NE(anim->state(), QAbstractAnimation::Running);
    // The account's last synchronisation is written 49 hours back, which is enough here for
    // Sincronia_Alert to start the animation.
    SettingsFile(b.dir.path())
        .Gravar_Dt_Sinc_Update(Balcao::EMAIL, QDateTime::currentDateTime().addSecs(-49 * 3600));
    w.Sincronia_Alert();
    ASSERT_EQ(anim->state(), QAbstractAnimation::Running);
    // White to red and back in 1.5 s, repeating, on the synchronisation button.
    EXPECT_EQ(anim->duration(), 1500);
    EXPECT_EQ(anim->loopCount(), -1);
    // 750 ms is the middle of the 1500 ms cycle, where the fill is fully red.
    anim->setCurrentTime(750);
    EXPECT_EQ(w.Circ_Update->fillColor(), QColor(Qt::red));
    // 1500 + 1499 is the last millisecond of the second loop, nearly white again, so green is only
    // required to be above 240.
    anim->setCurrentTime(1500 + 1499);
    EXPECT_GT(w.Circ_Update->fillColor().green(), 240);
    // Stopping also puts back the button's default colour from CircleButton::corPadrao().
    w.Sincronia_Animacao(false);
    EXPECT_NE(anim->state(), QAbstractAnimation::Running);
    EXPECT_EQ(w.Circ_Update->fillColor(), CircleButton::corPadrao());
}

TEST(Principal, SigningOutForgetsTheEmployeeOfTheReports) {
    Balcao b;
    // A non-zero id set by hand, so the reset to 0 on sign-out is visible.
    b.w().Config.Funcionario_ID = 7;
    // The queued Ok answers the confirmation that Img_CloseClick asks before signing out.
    MessageBox::setNextAnswer(MessageBox::Ok);
    b.w().Img_CloseClick();
    ASSERT_EQ(b.w().Aba_Atual(), b.w().Tab_Login);
    EXPECT_EQ(b.w().Config.Funcionario_ID, 0);
    EXPECT_TRUE(b.w().Config.Usuario_Email.isEmpty());
}

TEST(Principal, ClosingClosesTheConnection) {
    TestDir dir;
    TDModule dm(dir.path());
    dm.DataModuleCreate();
    // The connection is open before the window exists; closing the window is what closes it.
    ASSERT_TRUE(dm.FDConnection1.isOpen());
    TPrincipal w(dm);
    w.show();
    w.close();
    EXPECT_FALSE(dm.FDConnection1.isOpen());
}

// Raises from inside an event, as a handler would.
class Raiser : public QObject {
public:
    // Must be set before a User event arrives: calling an empty std::function throws
    // std::bad_function_call.
    std::function<void()> action;
    // Only QEvent::User runs the action; every other event goes on to QObject::event.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            action();
            return true;
        }
        return QObject::event(e);
    }
};

TEST(Principal, GeneralErrorReport) {
    // Clears earlier messages so the count below sees only this test's.
    MessageBox::clearShown();
    Raiser r;
    QEvent e(QEvent::User);

    r.action = [] { throw DbError(QStringLiteral("no such table: vendas")); };
    // Returning normally shows the exception was caught during event delivery instead of reaching
    // the test.
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&r, &e));
    // Abort ends without a message, which is why three throws leave only two messages.
    r.action = [] { throw Abort(); };
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&r, &e));
    r.action = [] { throw std::runtime_error("falhou"); };
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&r, &e));
    // A Portuguese sentence first, the layer's own text after it.
    ASSERT_EQ(MessageBox::shown().size(), 2);
    EXPECT_TRUE(MessageBox::shown()[0].startsWith(QString::fromUtf8("Não foi possível ler ou gravar")));
    EXPECT_TRUE(MessageBox::shown()[0].endsWith("no such table: vendas"));
    EXPECT_TRUE(MessageBox::shown()[1].startsWith("Ocorreu um erro inesperado"));
    EXPECT_TRUE(MessageBox::shown()[1].endsWith("falhou"));
}

} // namespace
