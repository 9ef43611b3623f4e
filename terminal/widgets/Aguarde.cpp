/*
 * Installs the wait indicator into TRede_Aguarde. Turning it on sets the wait cursor and puts a
 * single label at the foot of the window the user most likely sees. Turning it off deletes the
 * label and restores the cursor. The label is kept in a QPointer, so Aguarde_Linha reads null once
 * the label is gone, including when its window deleted it.
 */
#include "Aguarde.h"

#include "cloud/Rede.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace {

QPointer<QLabel>& linha() {
    static QPointer<QLabel> l;
    return l;
}

// The window is chosen in this order: the active modal widget, then the active window, then the
// first visible top-level widget. If none is found, no label is shown.
QWidget* janela() {
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    if (QWidget* w = QApplication::activeWindow()) return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) return w;
    return nullptr;
}

void mostrar(bool ligar) {
    if (!ligar) {
        if (QLabel* l = linha()) {
            QWidget* pai = l->parentWidget();
            const QRect onde = l->geometry();
            delete l;
            // The area the label covered is repainted, so no trace of it is left on the parent.
            if (pai) pai->update(onde);
        }
        // The cursor is restored on every "off" call. This matches the "on" path, which sets the
        // cursor before checking for a window.
        QApplication::restoreOverrideCursor();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QWidget* w = janela();
    if (!w) return;
    auto* l = new QLabel(QString::fromUtf8("Aguarde… comunicando com o servidor"), w);
    l->setObjectName(QStringLiteral("Lab_Aguarde"));
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("QLabel#Lab_Aguarde { background: rgba(44, 62, 80, 230);"
                                    " color: white; font-size: 18px; font-weight: bold;"
                                    " border-radius: 8px; padding: 10px 24px; }"));
    l->adjustSize();
    // The label is centred horizontally and sits 24 px above the bottom edge. For example, in an
    // 800×600 window with a 300×50 label, it goes to (250, 526).
    l->move((w->width() - l->width()) / 2, w->height() - l->height() - 24);
    l->show();
    l->raise();
    linha() = l;
    // Painted now: the exchange holds the thread until it ends.
    l->repaint();
}

} // namespace

void Aguarde_Instalar() {
    TRede_Aguarde::Definir(mostrar);
}

QLabel* Aguarde_Linha() {
    return linha();
}
