#include "Roteador_Teclas.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

namespace {

// A key as the keyboard knows it: the same physical key gives the same code at its press
// and at its release whatever the modifiers did in between ("*" pressed with Shift may be
// released as "8"). Events made up by tests carry no scan code; their key stands in.
quint32 codigo(const QKeyEvent* k) {
    return k->nativeScanCode() ? 0x80000000u | k->nativeScanCode() : quint32(k->key());
}

bool modal(const QWidget* w) {
    return w && w->isWindow() &&
           (w->windowModality() != Qt::NonModal ||
            (qobject_cast<const QDialog*>(w) && static_cast<const QDialog*>(w)->isModal()));
}

} // namespace

void Roteador_Teclas::Janela_Atalhos(QWidget* janela, std::function<void(int)> atalhos) {
    m_janela = janela;
    m_atalhos = janela ? std::move(atalhos) : nullptr;
}

Roteador_Teclas::Decisao Roteador_Teclas::Antes(QObject* receiver, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w) return {};
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return Tecla_Antes(w, event);
    case QEvent::Wheel:
        return {Roda(w, event), false, false};
    case QEvent::Hide:
        Devolver_Teclado(w, event);
        return {};
    default:
        return {};
    }
}

void Roteador_Teclas::Depois(QObject* receiver, QEvent* event, const Decisao& decisao) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return;
    if (auto* w = qobject_cast<QWidget*>(receiver)) Tecla_Depois(w, event, decisao);
}

Roteador_Teclas::Decisao Roteador_Teclas::Tecla_Antes(QWidget* w, QEvent* event) {
    // Keys from the keyboard (or a test standing in for it) only; a control passing a
    // key on to another is not a new key.
    if (!event->spontaneous()) return {};
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->isAutoRepeat()) return {false, true, false};
    if (event->type() == QEvent::KeyPress) {
        m_pressoes.insert(codigo(k), Pressao{w->window(), false, k->modifiers()});
        return {false, true, false};
    }
    const auto it = m_pressoes.constFind(codigo(k));
    const bool minha = it != m_pressoes.cend() && it->janela && it->janela == w->window();
    const bool atalho = minha && !it->tomada;
    const Qt::KeyboardModifiers modificadores =
        it != m_pressoes.cend() ? it->modificadores : Qt::KeyboardModifiers();
    if (it != m_pressoes.cend()) m_pressoes.erase(it);
    // The press went to another window, most often one that the press itself closed.
    return {!minha, true, atalho, modificadores};
}

void Roteador_Teclas::Tecla_Depois(QWidget* w, QEvent* event, const Decisao& decisao) {
    if (!decisao.espontaneo) return;
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->isAutoRepeat()) return;
    if (event->type() == QEvent::KeyPress) {
        // A control that accepted the press (a panel's Enter, a dialog's Esc) has acted
        // on it; the window's shortcut for the same key stays quiet at its release.
        const auto it = m_pressoes.find(codigo(k));
        if (it != m_pressoes.end()) it->tomada = k->isAccepted();
        return;
    }
    if (!decisao.atalho || !m_janela || !m_atalhos || w->window() != m_janela) return;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
    m_modificadores = decisao.modificadores | k->modifiers();
    const auto limpar = qScopeGuard([this] { m_modificadores = {}; });
    m_atalhos(k->key());
}

bool Roteador_Teclas::Roda(QWidget* w, QEvent* event) {
    const bool valor = qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                       (qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QScrollBar*>(w));
    if (!valor || w->hasFocus()) return false;
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) {
            QCoreApplication::sendEvent(area->verticalScrollBar(), event);
            break;
        }
    }
    return true;
}

void Roteador_Teclas::Devolver_Teclado(QWidget* w, QEvent*) {
    if (!modal(w)) return;
    // The window to give the keyboard back to: the one the modal window stood on, else
    // the main window.
    QPointer<QWidget> dono = w->parentWidget() ? w->parentWidget()->window() : m_janela.data();
    QPointer<QWidget> fechada = w;
    QTimer::singleShot(0, qApp, [dono, fechada, this] {
        QWidget* alvo = QApplication::activeModalWidget();
        if (!alvo || alvo == fechada) alvo = dono ? dono.data() : m_janela.data();
        if (!alvo || !alvo->isVisible() || alvo->isActiveWindow()) return;
        alvo->raise();
        alvo->activateWindow();
    });
}
