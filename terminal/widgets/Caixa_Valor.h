#pragma once

#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QTimer>

// A box that holds a value the operator replaces rather than edits: its text is selected
// whenever it takes the focus, so the first key typed replaces the value shown ("5" must
// not become "0,005").
inline void Selecionar_Ao_Entrar(QLineEdit* caixa) {
    class Filtro : public QObject {
    public:
        using QObject::QObject;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::FocusIn) {
                auto* e = static_cast<QLineEdit*>(watched);
                // After the line edit's own focus handling, which places the cursor.
                QTimer::singleShot(0, e, [e] { e->selectAll(); });
            }
            return false;
        }
    };
    caixa->installEventFilter(new Filtro(caixa));
}
