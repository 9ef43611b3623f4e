/*
 * Writes the trace described in Rastro.h through one filter object installed on the application.
 * Spontaneous key presses, windows shown or hidden, and message boxes shown or answered are seen
 * by the filter's eventFilter. Focus changes arrive from QApplication::focusChanged, and tab
 * changes from the main stack's currentChanged, which seguirAbas connects. Each line starts with
 * the seconds since the filter was built and is flushed as soon as it is written.
 */
#include "Rastro.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStackedWidget>
#include <QWidget>

#include <algorithm>

namespace {

// CRLF is turned into a single newline first, so "a\r\nb" becomes "a | b" and not "a |  | b".
QString umaLinha(QString texto) {
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    texto.replace(QLatin1Char('\n'), QStringLiteral(" | "));
    return texto;
}

// Object name first, then a window's title, then the class name; "-" for no object.
QString nome(const QObject* o) {
    if (!o) return QStringLiteral("-");
    if (!o->objectName().isEmpty()) return o->objectName();
    if (const auto* w = qobject_cast<const QWidget*>(o); w && w->isWindow()
        && !w->windowTitle().isEmpty())
        return umaLinha(w->windowTitle());
    return QString::fromLatin1(o->metaObject()->className());
}

// A box with a Cancel button is logged as a question, any other box as a message.
bool pergunta(const QMessageBox* box) {
    return box->standardButtons().testFlag(QMessageBox::Cancel);
}

class Filtro : public QObject {
public:
    Filtro(const QString& arquivo, QObject* parent) : QObject(parent), m_arquivo(arquivo) {
        m_relogio.start();
        // Opened for appending, so earlier runs' lines stay in the file; the clock started above
        // measures from installation.
        m_arquivo.open(QIODevice::WriteOnly | QIODevice::Append);
        escrever(QStringLiteral("inicio"), QString());
    }

    void escrever(const QString& evento, const QString& detalhe) {
        // Seconds with three decimals: 1234 ms elapsed gives "1.234 foco ...". An empty detail
        // leaves a trailing space.
        const QString linha = QStringLiteral("%1 %2 %3\n")
                                  .arg(m_relogio.elapsed() / 1000.0, 0, 'f', 3)
                                  .arg(evento, detalhe);
        m_arquivo.write(linha.toUtf8());
        m_arquivo.flush();
    }

    void focoMudou(QWidget*, QWidget* agora) {
        escrever(QStringLiteral("foco"),
                 nome(agora) + QLatin1Char(' ') + nome(agora ? agora->window() : nullptr));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto tipo = event->type();
        // The filter only reports: every path returns false, so no event is held back.
        if (tipo == QEvent::KeyPress && event->spontaneous()) {
            teclaDesceu(watched, static_cast<QKeyEvent*>(event));
            return false;
        }
        if (tipo != QEvent::Show && tipo != QEvent::Hide) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        // Only top-level windows are logged, tooltips excepted.
        if (!w || !w->isWindow() || w->windowType() == Qt::ToolTip) return false;
        const bool mostra = tipo == QEvent::Show;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            const QString texto = umaLinha(box->text());
            if (mostra) {
                escrever(pergunta(box) ? QStringLiteral("pergunta") : QStringLiteral("mensagem"),
                         texto);
                escrever(QStringLiteral("botoes"), botoes(box));
            }
            else if (pergunta(box))
                escrever(QStringLiteral("resposta"), resposta(box) + QLatin1Char(' ') + texto);
            return false;
        }
        escrever(mostra ? QStringLiteral("janela+") : QStringLiteral("janela-"), nome(w));
        if (mostra) seguirAbas(w);
        return false;
    }

private:
    // A key as it reaches its first widget (the focused one): its text, or its code for
    // keys without one; a password's characters are never written.
    void teclaDesceu(QObject* watched, const QKeyEvent* k) {
        auto* w = qobject_cast<QWidget*>(watched);
        // A key press unaccepted by the focused widget is passed on to its parents, each pass
        // crossing this filter; matching the focus widget logs it once.
        if (!w || w != QApplication::focusWidget() || k->isAutoRepeat()) return;
        QString texto = k->text();
        if (const auto* e = qobject_cast<const QLineEdit*>(w); e && e->echoMode() != QLineEdit::Normal)
            texto = QStringLiteral("*");
        // A key whose text is empty or not printable is logged by code: F2 gives "0x1000031",
        // Return "0x1000004".
        if (texto.isEmpty() || !texto.at(0).isPrint()) texto = QStringLiteral("0x%1").arg(k->key(), 0, 16);
        escrever(QStringLiteral("tecla"), texto + QLatin1Char(' ') + nome(w));
    }

    static QString resposta(const QMessageBox* box) {
        // Any other button, or none, falls to "nenhuma".
        switch (box->standardButton(box->clickedButton())) {
        case QMessageBox::Ok: return QStringLiteral("OK");
        case QMessageBox::Cancel: return QStringLiteral("Cancelar");
        default: return QStringLiteral("nenhuma");
        }
    }

    // The captions of the box's buttons, left to right, without their accelerator marks.
    static QString botoes(const QMessageBox* box) {
        QList<QAbstractButton*> lista = box->buttons();
        // Sorted by x so the list follows the buttons' order on screen.
        std::sort(lista.begin(), lista.end(), [](QAbstractButton* a, QAbstractButton* b) {
            return a->x() < b->x();
        });
        QStringList textos;
        for (const QAbstractButton* b : lista) textos << b->text().remove(QLatin1Char('&'));
        return textos.join(QStringLiteral(" | "));
    }

    // The main window's tabs: followed from the first showing of the window holding them.
    void seguirAbas(QWidget* janela) {
        auto* abas = janela->findChild<QStackedWidget*>(QStringLiteral("TbCtrl_Principal"));
        // The same stack is connected once however often its window shows; QPointer clears when
        // the stack is destroyed, so a new stack would be followed.
        if (!abas || m_abas == abas) return;
        m_abas = abas;
        connect(abas, &QStackedWidget::currentChanged, this, [this, abas](int) {
            escrever(QStringLiteral("aba"), nome(abas->currentWidget()));
        });
        escrever(QStringLiteral("aba"), nome(abas->currentWidget()));
    }

    QFile m_arquivo;
    QElapsedTimer m_relogio;
    QPointer<QStackedWidget> m_abas;
};

} // namespace

void Rastro::instalar(QApplication& app) {
    const QString arquivo = qEnvironmentVariable("ONDAVIA_RASTRO");
    if (arquivo.isEmpty()) return;
    // Parented to the application, the filter lives as long as it does and sees events for every
    // object.
    auto* filtro = new Filtro(arquivo, &app);
    app.installEventFilter(filtro);
    QObject::connect(&app, &QApplication::focusChanged, filtro,
                     [filtro](QWidget* antes, QWidget* agora) { filtro->focoMudou(antes, agora); });
}
