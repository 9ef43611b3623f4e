/*
 * Delivers key events the way the window system would: each event is marked spontaneous and passed
 * through QApplication::notify to Alvo(). Tecla and Digitar pick the target again for the release,
 * so a window that the press opened or closed changes where the release goes. Quando_Abrir polls
 * every 10 ms on timers kept in a static list, which Esquecer_Esperas deletes. Caixas_Reais points
 * MessageBox at a static QtMessageBox for as long as it lives.
 */
#include "Teclas.h"

#include "foundation/MessageBox.h"
#include "widgets/Application.h"
#include "widgets/QtMessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <memory>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace Teclas {

QWidget* Alvo() {
    // A focused control that is hidden is passed over for the windows below.
    if (QWidget* w = QApplication::focusWidget(); w && w->isVisible()) return w;
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    if (QWidget* w = QApplication::activeWindow()) return w;
    // Last resort: the main window known to the application's key router.
    if (Application* app = Application::instance()) return app->Teclas().Janela();
    return nullptr;
}

namespace {
QString texto(int key, Qt::KeyboardModifiers mod) {
    // Printable ASCII. Letter keys are uppercase codes, so without Shift the text is lowercased:
    // Qt::Key_A (0x41) gives "a", with Shift "A".
    if (key >= 0x20 && key <= 0x7e) {
        const QChar c(key);
        return (mod & Qt::ShiftModifier) ? QString(c) : QString(c).toLower();
    }
    // Return and Enter carry "\r" as their text, as a real keyboard sends it.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return QStringLiteral("\r");
    return {};
}

void enviar(QEvent::Type tipo, int key, Qt::KeyboardModifiers mod, const QString& t) {
    QWidget* w = Alvo();
    if (!w) return;
    QKeyEvent e(tipo, key, mod, t);
    // As from the keyboard: the application's key router only trusts spontaneous keys.
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(w, &e);
}
} // namespace

void Tecla(int key, Qt::KeyboardModifiers mod) {
    const QString t = texto(key, mod);
    // Shared between the timer and the direct path so that the release is sent exactly once,
    // whichever comes first.
    auto soltou = std::make_shared<bool>(false);
    // If the press opens a window and runs its event loop, the release comes inside that
    // loop, to that window, as it does at the counter.
    QTimer::singleShot(0, qApp, [key, mod, t, soltou] {
        if (*soltou) return;
        *soltou = true;
        enviar(QEvent::KeyRelease, key, mod, t);
    });
    enviar(QEvent::KeyPress, key, mod, t);
    // Otherwise it comes right after the press, to whatever has the focus now.
    if (!*soltou) {
        *soltou = true;
        enviar(QEvent::KeyRelease, key, mod, t);
    }
}

void Digitar(const QString& texto) {
    for (const QChar c : texto) {
        const bool maiuscula = c.isUpper();
        // The key code is the uppercase character's code: 'a' gives 0x41, Qt::Key_A, with the text
        // kept as "a".
        int key = c.toUpper().unicode();
        if (c == QLatin1Char('*')) key = Qt::Key_Asterisk;
        // Shift only for uppercase letters; digits and symbols go without modifiers.
        const Qt::KeyboardModifiers mod = maiuscula ? Qt::ShiftModifier : Qt::NoModifier;
        QWidget* w = Alvo();
        // With no target, the rest of the text is dropped.
        if (!w) return;
        QKeyEvent press(QEvent::KeyPress, key, mod, QString(c));
        QSpontaneKeyEvent::setSpontaneous(&press);
        qApp->notify(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mod, QString(c));
        QSpontaneKeyEvent::setSpontaneous(&release);
        // Alvo() again, so that the release goes to whatever has the focus once the press was
        // handled.
        qApp->notify(Alvo(), &release);
    }
}

namespace {
// A timer deleted by deleteLater leaves a null QPointer here, and deleting null does nothing.
QList<QPointer<QTimer>>& esperas() {
    static QList<QPointer<QTimer>> e;
    return e;
}
} // namespace

void Esquecer_Esperas() {
    for (const QPointer<QTimer>& t : esperas())
        delete t.data();
    esperas().clear();
}

void Quando_Abrir(std::function<void(QWidget*)> acao) {
    // Captured now: only a modal window other than this one triggers the action.
    QPointer<QWidget> atual = QApplication::activeModalWidget();
    auto* timer = new QTimer(qApp);
    esperas().append(timer);
    auto inicio = std::make_shared<QElapsedTimer>();
    inicio->start();
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, atual, acao, inicio] {
        QWidget* m = QApplication::activeModalWidget();
        // Shown and holding the keyboard, as the operator sees it before typing.
        if (m && m != atual && m->isVisible() && m->isActiveWindow()) {
            timer->deleteLater();
            timer->stop();
            // The timer is stopped before acao, so an event loop run by acao cannot fire it again.
            acao(m);
        } else if (inicio->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

namespace {
QtMessageBox& caixas() {
    // Static, so the backend pointer stays valid for the whole program.
    static QtMessageBox b;
    return b;
}
} // namespace

Caixas_Reais::Caixas_Reais() {
    MessageBox::setBackend(&caixas());
}

Caixas_Reais::~Caixas_Reais() {
    // Clears the backend that the constructor set.
    MessageBox::setBackend(nullptr);
}

} // namespace Teclas
