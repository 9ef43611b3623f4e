// The keys of the sale tab's search, quantity and price boxes, as the operator and the
// scanner type them.

#include "Vendas_Teclas.h"

#include "foundation/Errors.h"
#include "foundation/MessageBox.h"
#include "foundation/QueloUtil_Unit.h"
#include "sale/Entrada_Core.h"
#include "sale/Principal_Unit.h"
#include "sale/Produto_Core.h"
#include "sale/Vendas_Tab_Unit.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

TVendas_Teclas::TVendas_Teclas(TVendas_Tab& tab) : QObject(&tab), t(tab) {
    // The combo box passes its keys to its editor directly: watched on the combo box.
    for (QWidget* w :
         {static_cast<QWidget*>(t.Edt_Prod_Busca), static_cast<QWidget*>(t.Edt_Prod_Qtd),
          static_cast<QWidget*>(t.Edt_Prod_Valor)})
        w->installEventFilter(this);
}

void TVendas_Teclas::Focar_Caixa_Seguinte() {
    if (t.Config().conf_prod_qtd)
        Focar_Caixa(t.Edt_Prod_Qtd);
    else if (t.Config().conf_prod_valor && t.Edt_Prod_Valor->isEnabled())
        Focar_Caixa(t.Edt_Prod_Valor);
}

void TVendas_Teclas::Focar_Caixa(QLineEdit* caixa) {
    // The whole text selected: what the operator types replaces the value shown.
    caixa->setFocus();
    caixa->selectAll();
}

bool TVendas_Teclas::Valor_Editavel() const {
    return t.Rct_Prod_Valor->isVisible() && t.Edt_Prod_Valor->isEnabled();
}

bool TVendas_Teclas::eventFilter(QObject* watched, QEvent* event) {
    // Alt and a letter are the window's (the cash session's keys): a box would type the
    // letter. Kept from the box but not taken, so that the window acts on the release.
    if (event->type() == QEvent::KeyPress &&
        (static_cast<QKeyEvent*>(event)->modifiers() & Qt::AltModifier) &&
        static_cast<QKeyEvent*>(event)->key() >= Qt::Key_A &&
        static_cast<QKeyEvent*>(event)->key() <= Qt::Key_Z) {
        event->ignore();
        return true;
    }
    const bool caixa =
        watched == t.Edt_Prod_Busca || watched == t.Edt_Prod_Qtd || watched == t.Edt_Prod_Valor;
    // Before a key reaches a box Qt asks the box whether it wants the key rather than a
    // shortcut, which a text box answers by matching it against some thirty editing
    // combinations, and then looks the key up among the window's shortcuts: a tenth of
    // a scan's work in the window for its three Enters. Enter is the boxes' own and no
    // shortcut of the window: it goes straight to the box.
    if (caixa && event->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            k->accept();
            return true;
        }
    }
    if (watched == t.Edt_Prod_Busca) return Busca_Tecla(event);
    if (watched == t.Edt_Prod_Qtd) return Qtd_Tecla(event);
    if (watched == t.Edt_Prod_Valor) return Valor_Tecla(event);
    return false;
}

void TVendas_Teclas::Busca_Enter(const QString& texto) {
    t.Produto_Busca(texto);
    if (t.P().Prod_ID <= 0) return;
    if (t.Rct_Prod_Qtd->isVisible())
        Focar_Caixa(t.Edt_Prod_Qtd);
    else if (Valor_Editavel())
        Focar_Caixa(t.Edt_Prod_Valor);
    else
        t.Produto_Insert();
}

bool TVendas_Teclas::Busca_Tecla(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && !k->isAutoRepeat()) {
            m_enterNaBusca = true;
            if (t.Config().conf_Buscar_Enter && t.Edt_Prod_Busca->currentText().trimmed().isEmpty())
                t.Produto_Consulta();
            return true;
        }
        if (k->key() == Qt::Key_Tab) {
            if (t.Rct_Prod_Qtd->isVisible()) Focar_Caixa(t.Edt_Prod_Qtd);
            return true;
        }
        // F4 cancels an item; left to the combo box it would open the names' list. Kept
        // from the box but not taken: the window acts on its release.
        if (k->key() == Qt::Key_F4) {
            k->ignore();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyRelease) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->isAutoRepeat()) return false;
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    // An Enter whose press went elsewhere (another box of this tab) is not ours.
    if (enter && !m_enterNaBusca) return false;
    if (enter) m_enterNaBusca = false;

    const QString texto = t.Edt_Prod_Busca->currentText();
    if (enter && !texto.trimmed().isEmpty()) Busca_Enter(texto);
    // A quantity typed before the product: "3*".
    if (texto.contains(QLatin1Char('*')) && StringToFloat(texto) > 0) {
        t.P().Prod_Quant = StringToFloat(texto);
        t.Lab_Prod_Quant->setText(FormatFloat(t.Mascara(), t.P().Prod_Quant));
        t.Limpar_Busca();
        t.Produto_Calc();
    }
    // "-" and a barcode: cancel that item.
    if (enter && texto.startsWith(QLatin1Char('-')) && !SoNumeros(texto).isEmpty()) {
        const QString cbarra = SoNumeros(texto);
        t.Limpar_Busca();
        if (t.m_principal.Ganchos_.Cancelar_Item_CBarra)
            t.m_principal.Ganchos_.Cancelar_Item_CBarra(cbarra);
        throw Abort();
    }
    return enter;
}

bool TVendas_Teclas::Caixa_Contar(int& digitos, QEvent* event) {
    if (event->type() == QEvent::FocusIn) digitos = 0;
    if (event->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return true;
    const QString t = k->text();
    if (t.size() == 1 && t.at(0).isDigit())
        ++digitos;
    else if (!t.isEmpty() || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete ||
             k->key() == Qt::Key_Left || k->key() == Qt::Key_Right)
        digitos = 0;
    return false;
}

QString TVendas_Teclas::Caixa_Separar_Codigo(QLineEdit* caixa, int& digitos) {
    const TCaixa_Lida lida = Caixa_Ler(caixa->text(), digitos);
    digitos = 0;
    if (lida.codigo.isEmpty()) return {};
    caixa->setText(lida.texto);
    m_codigo_pendente = lida.codigo;
    return lida.codigo;
}

bool TVendas_Teclas::Caixa_Recusar(const QString& texto, bool quantidade) {
    const QString erro = Caixa_Numero_Invalido(texto, t.Config().conf_Casa_Decimal, quantidade);
    if (erro.isEmpty()) return false;
    MessageBox::ShowMessage(erro);
    Focar_Caixa(quantidade ? t.Edt_Prod_Qtd : t.Edt_Prod_Valor);
    return true;
}

void TVendas_Teclas::Buscar_Codigo_Pendente() {
    const QString codigo = m_codigo_pendente;
    m_codigo_pendente.clear();
    if (codigo.isEmpty()) return;
    t.Edt_Prod_Busca->setEditText(codigo);
    Busca_Enter(codigo);
}

bool TVendas_Teclas::Qtd_Tecla(QEvent* event) {
    if (!Caixa_Contar(m_digitos_qtd, event)) {
        if (event->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Alt) m_voltar = true;
        if (k->key() != Qt::Key_Tab) return false;
        if (m_voltar || !Valor_Editavel())
            t.Focar_Busca();
        else
            Focar_Caixa(t.Edt_Prod_Valor);
        m_voltar = false;
        return true;
    }
    // Enter. A scanned code enters the shown item as it stands, then is searched.
    const bool lido = !Caixa_Separar_Codigo(t.Edt_Prod_Qtd, m_digitos_qtd).isEmpty();
    if (lido && t.Edt_Prod_Qtd->text().trimmed().isEmpty())
        t.Edt_Prod_Qtd->setText(t.Lab_Prod_Quant->text());
    if (Caixa_Recusar(t.Edt_Prod_Qtd->text(), true)) return true;
    t.P().Prod_Quant = StringToFloat(t.Edt_Prod_Qtd->text());
    const QString q = FormatFloat(t.Mascara(), t.P().Prod_Quant);
    t.Lab_Prod_Quant->setText(q);
    t.Edt_Prod_Qtd->setText(q);
    t.Produto_Calc();
    if (!lido && Valor_Editavel()) {
        Focar_Caixa(t.Edt_Prod_Valor);
        return true;
    }
    t.Produto_Insert();
    Buscar_Codigo_Pendente();
    return true;
}

bool TVendas_Teclas::Valor_Tecla(QEvent* event) {
    if (!Caixa_Contar(m_digitos_valor, event)) {
        if (event->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Alt) m_voltar = true;
        if (k->key() != Qt::Key_Tab) return false;
        t.Focar_Busca();
        m_voltar = false;
        return true;
    }
    // Enter. A scanned code enters the shown item as it stands, then is searched.
    const bool lido = !Caixa_Separar_Codigo(t.Edt_Prod_Valor, m_digitos_valor).isEmpty();
    if (lido && t.Edt_Prod_Valor->text().trimmed().isEmpty())
        t.Edt_Prod_Valor->setText(t.Lab_Prod_Unitario->text());
    if (Caixa_Recusar(t.Edt_Prod_Valor->text(), false)) return true;
    const TPrecoDigitado r = Produto_Preco_Digitado(
        t.P(), StringToFloat(t.Edt_Prod_Valor->text()), StringToFloat(t.Lab_Prod_Unitario->text()),
        t.Config().conf_venda_altvalor, t.Config().conf_Desc_Limit, t.Mascara());
    t.Edt_Prod_Valor->setText(r.texto);
    if (r.resultado == TPrecoDigitado::Limite) {
        // The floor stays in the box, which keeps the focus: the next Enter enters the
        // item at it (and then searches a code scanned meanwhile).
        MessageBox::ShowMessage(r.mensagem);
        Focar_Caixa(t.Edt_Prod_Valor);
        return true;
    }
    if (r.digitado) {
        t.P().Prod_Venda = r.valor;
        t.P().Preco_Digitado = true;
        t.Lab_Prod_Unitario->setText(FormatFloat(t.Mascara(), r.valor));
    }
    t.Produto_Calc();
    t.Produto_Insert();
    Buscar_Codigo_Pendente();
    return true;
}
