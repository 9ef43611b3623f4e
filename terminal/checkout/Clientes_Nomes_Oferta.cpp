/*
 * Offers customer names under a combo box's edit field while the operator types, fetched from the
 * database for each edit instead of from a preloaded list. Each user edit runs Completar, which
 * replaces the completer's model with up to 20 names starting with the text and opens the popup
 * with nothing selected. The popup's event filter records whether the operator moved into the list
 * with Up or Down. On Enter, Aceitar copies the highlighted name only in that case, and then the
 * `avancar` callback runs. A click in the popup copies the name directly.
 */
#include "Clientes_Nomes_Oferta.h"

#include "checkout/Clientes_Core.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>

TNomes_Oferta::TNomes_Oferta(db::Connection& conexao, QComboBox* campo,
                             std::function<void()> avancar, QObject* parent)
    : QObject(parent), m_conexao(conexao), m_campo(campo), m_avancar(std::move(avancar)),
      m_oferta(new QCompleter(new QStringListModel(this), this)) {
    // The combo's own completer is removed so that this one is the only one offering names.
    campo->setCompleter(nullptr);
    m_oferta->setObjectName(QStringLiteral("Cpl_Client_Nome"));
    m_oferta->setWidget(campo->lineEdit());
    // Unfiltered, because the model already holds only the names matching the typed prefix.
    m_oferta->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_oferta->setMaxVisibleItems(10);
    // A window of its own: it takes none of the form's look unless given it.
    m_oferta->popup()->setStyleSheet(
        QStringLiteral("QListView { font-size: 16pt; border: 2px solid #45A3CE; }"
                       "QListView::item { padding: 4px 8px; }"
                       "QListView::item:selected { background: #D4ECF7; color: black; }"));
    // Lets Enter, Up and Down be seen in the popup before the completer handles them.
    m_oferta->popup()->installEventFilter(this);
    // textEdited fires only for the operator's typing, not for setEditText, so putting a chosen
    // name in the field does not start another lookup.
    connect(campo->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& texto) { Completar(texto); });
    connect(m_oferta, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& nome) { m_campo->setEditText(nome); });
}

void TNomes_Oferta::Completar(const QString& texto) {
    const QStringList nomes = Clientes_Nomes_Iniciados(m_conexao, texto, 20);
    static_cast<QStringListModel*>(m_oferta->model())->setStringList(nomes);
    // Any new keystroke cancels an earlier move into the list, so Enter keeps the typed text until
    // the operator navigates again.
    m_escolhido = false;
    // The name typed in full needs no offer.
    if (nomes.isEmpty() || (nomes.size() == 1 && nomes.first() == texto)) {
        m_oferta->popup()->hide();
        return;
    }
    m_oferta->complete();
    // Nothing is taken until the operator goes into the list.
    m_oferta->popup()->setCurrentIndex(QModelIndex());
}

void TNomes_Oferta::Aceitar() {
    // With the popup closed, Enter has nothing to accept and the field keeps its text.
    if (!m_oferta->popup()->isVisible()) return;
    const QModelIndex escolhido = m_oferta->popup()->currentIndex();
    if (m_escolhido && escolhido.isValid()) m_campo->setEditText(escolhido.data().toString());
    m_oferta->popup()->hide();
}

bool TNomes_Oferta::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_oferta->popup() || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const int tecla = static_cast<QKeyEvent*>(event)->key();
    // The arrow keys are not consumed, so the popup still moves its highlight.
    if (tecla == Qt::Key_Down || tecla == Qt::Key_Up) m_escolhido = true;
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        Aceitar();
        if (m_avancar) m_avancar();
        // Consumed, so the completer does not also act on Enter.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
