// Keys that close and delete the window they went to, as a message box's Enter or a
// panel's Esc does: the application's key router must not look at the window afterwards.

#include "widgets/Application.h"

#include <gtest/gtest.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A control whose Enter deletes its window, itself with it, as the last thing it does.
class Fechar : public QWidget {
public:
    explicit Fechar(QWidget* janela) : QWidget(janela), m_janela(janela) {
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        e->accept();
        delete m_janela;
    }

private:
    QWidget* m_janela;
};

void tecla(QWidget* alvo, QEvent::Type tipo, int key) {
    QKeyEvent e(tipo, key, Qt::NoModifier, key == Qt::Key_Return ? QStringLiteral("\r") : "");
    // As from the keyboard: the router only follows spontaneous keys.
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(alvo, &e);
}

TEST(RoteadorTeclas, AKeyThatDeletesItsWindowLeavesTheRouterWhole) {
    ASSERT_NE(Application::instance(), nullptr);
#ifdef __GLIBC__
    // Freed memory filled at once, so that a look at the deleted window fails here and
    // not one time in thirty at the counter.
    mallopt(M_PERTURB, 0xA5);
    const auto limpar = qScopeGuard([] { mallopt(M_PERTURB, 0); });
#endif
    QWidget principal;
    principal.show();
    int atalhos = 0;
    Application::instance()->Teclas().Janela_Atalhos(&principal, [&](int) { ++atalhos; });

    for (int vez = 0; vez < 50; ++vez) {
        auto* janela = new QDialog(&principal);
        auto* campo = new Fechar(janela);
        (new QVBoxLayout(janela))->addWidget(campo);
        janela->show();
        QPointer<QWidget> vivo = campo;
        tecla(campo, QEvent::KeyPress, Qt::Key_Return);
        ASSERT_TRUE(vivo.isNull());
        // Its release comes to the main window, which did not have the press.
        tecla(&principal, QEvent::KeyRelease, Qt::Key_Return);
    }
    EXPECT_EQ(atalhos, 0);
    // The main window's own keys still act.
    tecla(&principal, QEvent::KeyPress, Qt::Key_F5);
    tecla(&principal, QEvent::KeyRelease, Qt::Key_F5);
    EXPECT_EQ(atalhos, 1);
    Application::instance()->Teclas().Janela_Atalhos(nullptr, nullptr);
}

} // namespace
