#pragma once

#include "checkout/Finalizacao_Core.h"

#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
struct TSettings;
struct TVenda;

// The payment rows of the checkout (`Lbx_PG_Formas`): the sale total and the amounts of
// cash, PIX, card and cheque that the operator types, with the credit ("A Prazo") and
// the change ("Troco") they leave.
class TFinaliza_Pagamentos : public QWidget {
public:
    explicit TFinaliza_Pagamentos(QWidget* parent);

    QLabel* Lab_Cupom_Total = nullptr;
    QWidget* Lbx_Item_Din = nullptr;
    QWidget* Lbx_Item_PIX = nullptr;
    QWidget* Lbx_Item_Cart = nullptr;
    QWidget* Lbx_Item_Cheq = nullptr;
    QWidget* Lbx_Item_Rest = nullptr;
    QWidget* Lbx_Item_Troco = nullptr;
    QLineEdit* Edt_PG_Dinheiro = nullptr;
    QLineEdit* Edt_PG_PIX = nullptr;
    QLineEdit* Edt_PG_Cartao = nullptr;
    QLineEdit* Edt_PG_Cheque = nullptr;
    QLineEdit* Edt_PG_Restante = nullptr;
    QLineEdit* Edt_PG_Troco = nullptr;

    // The amounts recorded for the sale (or the total, when the cash is suggested), the
    // rows the settings show.
    void Preencher(const TVenda& venda, const TSettings& cfg, const QString& total);
    // Recompute: every amount rewritten with two decimals, the change or the credit shown.
    void Venda_Finaliza_Calc();
    // The fields' texts as they stand.
    TFinaliza_Campos Textos() const;
    // The figures of the texts as they stand, without rewriting them.
    TFinaliza_Calc Valores() const;

    // The fields the operator types into: cash, PIX, card and cheque.
    const QList<QLineEdit*>& Campos() const { return m_campos; }
    // The last of them shown, where Enter leaves the rows for the page.
    QLineEdit* Ultimo_Campo() const;
    // The next one shown after `campo`; none after the last.
    QLineEdit* Proximo_Campo(QLineEdit* campo) const;

private:
    QList<QLineEdit*> m_campos;
};
