#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QEvent;
class QObject;

// Where every key, wheel turn and closing modal window of the program passes, once, in
// the application object. It keeps three promises that no single window can keep:
//
// - One key, one action. A release counts only when its press came to the same window:
//   the Esc or Enter that closed a dialog or a message box leaves a release behind, and
//   the window underneath never sees it. A window's own shortcuts (the main window's
//   F-keys and Esc, which act on the release) run only when no control took the press.
// - The keyboard comes back. When a modal window closes, the window under it is made
//   active again, even with no window manager to do it (a kiosk session); its focused
//   control keeps the focus the flow gave it.
// - A value never changes under the wheel. A combo box, spin box or slider without the
//   focus passes the wheel to the list it stands in, which scrolls.
class Roteador_Teclas {
public:
    // The window whose shortcuts run on the releases that reach it; `atalhos` gets the
    // key. One window at a time; nullptr removes it.
    void Janela_Atalhos(QWidget* janela, std::function<void(int key)> atalhos);
    QWidget* Janela() const { return m_janela; }

    // What the router decided for one event, kept by the caller while it is delivered
    // (delivering it may run other events, modal windows among them).
    struct Decisao {
        bool engolir = false;    // not delivered at all
        bool espontaneo = false; // from the keyboard (Qt clears the mark on delivery)
        bool atalho = false;     // a release the window's shortcuts act on
        Qt::KeyboardModifiers modificadores = {}; // held at that key's press
    };
    // While the window's shortcuts run: the modifiers held at the key's press or at its
    // release (Alt may come up before the letter it went with).
    Qt::KeyboardModifiers Modificadores() const { return m_modificadores; }
    // Before the event is delivered.
    Decisao Antes(QObject* receiver, QEvent* event);
    // After the event was delivered.
    void Depois(QObject* receiver, QEvent* event, const Decisao& decisao);

private:
    struct Pressao {
        QPointer<QWidget> janela;
        bool tomada = false; // a control took the press
        Qt::KeyboardModifiers modificadores = {};
    };
    Decisao Tecla_Antes(QWidget* w, QEvent* event);
    void Tecla_Depois(QWidget* w, QEvent* event, const Decisao& decisao);
    bool Roda(QWidget* w, QEvent* event);
    void Devolver_Teclado(QWidget* w, QEvent* event);

    QHash<quint32, Pressao> m_pressoes;
    QPointer<QWidget> m_janela;
    std::function<void(int)> m_atalhos;
    Qt::KeyboardModifiers m_modificadores = {};
};
