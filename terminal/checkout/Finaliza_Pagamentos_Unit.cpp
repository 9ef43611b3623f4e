/*
 * Builds the payment column: a large total caption, one row per typed payment (cash, PIX, card,
 * cheque), then the computed credit and change rows. Preencher loads the sale's recorded amounts
 * and hides the rows the settings turn off. Venda_Finaliza_Calc reads every text through Textos,
 * passes them to the free Venda_Finaliza_Calc, writes the results back and shows the change or
 * credit row as the result says. m_campos, filled in the constructor, holds the four typed fields
 * in order and drives the tab chain and Ultimo_Campo and Proximo_Campo, which skip rows whose
 * container is hidden.
 */
#include "Finaliza_Pagamentos_Unit.h"

#include "checkout/Finaliza_Pagina.h"
#include "foundation/QueloUtil_Unit.h"
#include "foundation/Settings.h"
#include "sale/Venda_Core.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString MASCARA = QStringLiteral("0.00,");

// Amounts are read across the counter: large type for captions and fields.
const char* const Estilo_Pagamentos =
    "QLabel { color: #263238; font-size: 18pt; }"
    "QLineEdit { font-size: 18pt; color: black; background: white; border: 2px solid #90A4AE;"
    " border-radius: 4px; padding: 1px 6px; }"
    "QLineEdit:focus { border-color: #136489; background: #FFF8E1; }"
    "QLineEdit:disabled, QLineEdit:read-only { color: #263238; background: #ECEFF1; }";

} // namespace

TFinaliza_Pagamentos::TFinaliza_Pagamentos(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Lbx_PG_Formas"));
    setStyleSheet(QString::fromLatin1(Estilo_Pagamentos));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    QLabel* titulo = Finaliza_Rotulo(QStringLiteral("Forma de Pagamento"), this);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v->addWidget(titulo);
    Lab_Cupom_Total = Finaliza_Rotulo(QString(), this, QStringLiteral("Lab_Cupom_Total"));
    Lab_Cupom_Total->setStyleSheet(
        QStringLiteral("font-size: 28pt; font-weight: bold; color: #136489;"));
    Lab_Cupom_Total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->addWidget(Lab_Cupom_Total);

    // Each row is its own container widget, so hiding it hides caption and field together.
    // Ultimo_Campo and Proximo_Campo test that container through parentWidget(). The row is
    // returned and the field comes back through the reference.
    auto fila = [&](const QString& nome, const QString& legenda, const QString& nomeCampo,
                    QLineEdit*& e) {
        auto* w = new QWidget(this);
        w->setObjectName(nome);
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(Finaliza_Rotulo(legenda, w), 1);
        e = Finaliza_Campo(nomeCampo, w);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setText(QStringLiteral("0,00"));
        l->addWidget(e, 1);
        v->addWidget(w);
        return w;
    };
    Lbx_Item_Din = fila(QStringLiteral("Lbx_Item_Din"), QStringLiteral("Dinheiro"),
                        QStringLiteral("Edt_PG_Dinheiro"), Edt_PG_Dinheiro);
    Lbx_Item_PIX = fila(QStringLiteral("Lbx_Item_PIX"), QStringLiteral("PIX"),
                        QStringLiteral("Edt_PG_PIX"), Edt_PG_PIX);
    Lbx_Item_Cart = fila(QStringLiteral("Lbx_Item_Cart"), QStringLiteral("Cartão"),
                         QStringLiteral("Edt_PG_Cartao"), Edt_PG_Cartao);
    Lbx_Item_Cheq = fila(QStringLiteral("Lbx_Item_Cheq"), QStringLiteral("Cheque"),
                         QStringLiteral("Edt_PG_Cheque"), Edt_PG_Cheque);
    Lbx_Item_Rest = fila(QStringLiteral("Lbx_Item_Rest"), QStringLiteral("A Prazo"),
                         QStringLiteral("Edt_PG_Restante"), Edt_PG_Restante);
    Lbx_Item_Troco = fila(QStringLiteral("Lbx_Item_Troco"), QStringLiteral("Troco"),
                          QStringLiteral("Edt_PG_Troco"), Edt_PG_Troco);
    // Only the typed fields, in screen order; this order is the tab chain and the search order of
    // Ultimo_Campo and Proximo_Campo.
    m_campos = {Edt_PG_Dinheiro, Edt_PG_PIX, Edt_PG_Cartao, Edt_PG_Cheque};
    // Links each pair in turn: cash to PIX, PIX to card, card to cheque.
    for (int i = 1; i < m_campos.size(); ++i)
        setTabOrder(m_campos[i - 1], m_campos[i]);
    // Computed amounts: read-only and skipped by Tab.
    for (QLineEdit* e : {Edt_PG_Restante, Edt_PG_Troco}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    // Restante is also disabled, unlike Troco; Venda_Finaliza_Calc disables it again after each
    // rewrite.
    Edt_PG_Restante->setEnabled(false);
}

void TFinaliza_Pagamentos::Preencher(const TVenda& venda, const TSettings& cfg,
                                     const QString& total) {
    Lab_Cupom_Total->setText(total);
    // With cfg.conf_sugerir_valor the cash field takes the total's text exactly as shown in
    // Lab_Cupom_Total; otherwise it takes the sale's recorded entry.
    Edt_PG_Dinheiro->setText(cfg.conf_sugerir_valor ? total
                                                    : FormatFloat(MASCARA, venda.Venda_Entrada));
    Edt_PG_PIX->setText(FormatFloat(MASCARA, venda.Venda_PIX));
    Edt_PG_Cheque->setText(FormatFloat(MASCARA, venda.Venda_Cheque));
    Edt_PG_Cartao->setText(FormatFloat(MASCARA, venda.Venda_Cartao));
    // Credit is cleared here and only refilled by Venda_Finaliza_Calc; Troco and the visibility of
    // both computed rows are left as they were.
    Edt_PG_Restante->clear();
    Lbx_Item_Din->setVisible(cfg.conf_FormaPG_Din);
    Lbx_Item_PIX->setVisible(cfg.conf_FormaPG_PIX);
    Lbx_Item_Cart->setVisible(cfg.conf_FormaPG_Car);
    Lbx_Item_Cheq->setVisible(cfg.conf_FormaPG_Che);
}

TFinaliza_Campos TFinaliza_Pagamentos::Textos() const {
    TFinaliza_Campos c;
    c.Lab_Cupom_Total = Lab_Cupom_Total->text();
    c.Edt_PG_Dinheiro = Edt_PG_Dinheiro->text();
    c.Edt_PG_PIX = Edt_PG_PIX->text();
    c.Edt_PG_Cartao = Edt_PG_Cartao->text();
    c.Edt_PG_Cheque = Edt_PG_Cheque->text();
    c.Edt_PG_Restante = Edt_PG_Restante->text();
    c.Edt_PG_Troco = Edt_PG_Troco->text();
    return c;
}

// Only reads the fields, so it can be called without touching what the operator typed.
TFinaliza_Calc TFinaliza_Pagamentos::Valores() const {
    return ::Venda_Finaliza_Calc(Textos());
}

// The member hides the free function of the same name inside the class; the :: in Valores is what
// reaches the free one.
void TFinaliza_Pagamentos::Venda_Finaliza_Calc() {
    const TFinaliza_Calc r = Valores();
    Edt_PG_Dinheiro->setText(r.Campos.Edt_PG_Dinheiro);
    Edt_PG_PIX->setText(r.Campos.Edt_PG_PIX);
    Edt_PG_Cartao->setText(r.Campos.Edt_PG_Cartao);
    Edt_PG_Cheque->setText(r.Campos.Edt_PG_Cheque);
    Edt_PG_Restante->setText(r.Campos.Edt_PG_Restante);
    Edt_PG_Restante->setEnabled(false);
    Edt_PG_Troco->setText(r.Campos.Edt_PG_Troco);
    Lbx_Item_Troco->setVisible(r.Troco_Visivel);
    Lbx_Item_Rest->setVisible(r.Restante_Visivel);
}

QLineEdit* TFinaliza_Pagamentos::Ultimo_Campo() const {
    // The loop stops before index 0, so cash is the fallback even when its row is hidden. Example:
    // cheque hidden, card shown gives card; PIX, card and cheque all hidden gives cash.
    for (qsizetype i = m_campos.size() - 1; i > 0; --i)
        if (!m_campos[i]->parentWidget()->isHidden()) return m_campos[i];
    return Edt_PG_Dinheiro;
}

QLineEdit* TFinaliza_Pagamentos::Proximo_Campo(QLineEdit* campo) const {
    // For a field not in the list indexOf gives -1, so i starts at 0 and the i > 0 test ends the
    // loop at once. Example: from PIX with card hidden, cheque is returned; from cheque, i is 4
    // and the result is nullptr.
    for (qsizetype i = m_campos.indexOf(campo) + 1; i > 0 && i < m_campos.size(); ++i)
        if (!m_campos[i]->parentWidget()->isHidden()) return m_campos[i];
    return nullptr;
}
