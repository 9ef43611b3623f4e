#pragma once

#include "checkout/Finaliza_Pagina.h"

#include <QStringList>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TDSet_Cartao;
class TFinaliza_Pagamentos;

// The checkout's card page (`TbCtrl_Pag_Cartao`): the card payments that together cover
// the card amount, one added at a time, listed in columns with a delete icon each.
class TFinaliza_Cartao : public TFinaliza_Pagina {
public:
    TFinaliza_Cartao(TDSet_Cartao& cartoes, const TFinaliza_Pagamentos& pagamentos,
                     QWidget* parent);

    QComboBox* Cbx_Cart_Forma = nullptr;
    QSpinBox* Spn_Cart_Parcelas = nullptr;
    QLineEdit* Edt_Cart_Valor = nullptr;
    QPushButton* Bt_Cart_Adicionar = nullptr;
    QLineEdit* Edt_Cart_Prorietario = nullptr;
    QComboBox* Cbx_Cart_Operad = nullptr;
    // Operator, form, instalments, amount and the delete icon `Cartao_Del` of each payment;
    // Delete removes the selected one.
    QTableWidget* Lbx_Cartao = nullptr;

    // The sale screen's card payments and their sum as of the last rebuild of the list.
    TDSet_Cartao& DSet_Cartao;
    double Total_Cartao = 0;

    // Finalises the sale once the card amount is covered (the checkout's Finaliza).
    std::function<void()> Finaliza;

    void Operadoras_Preencher(const QStringList& operadoras);
    void Cartao_List();
    // Deletes the payment with that id (the delete icon's tag) and rebuilds the list.
    void Cartao_Del(qint32 id);
    // The page for a card amount without payments: the list, the page reset and the
    // amount still to cover in the value field.
    void Pg_Cartao_Prepara();
    void Bt_Cart_AdicionarClick();

    QWidget* Primeiro_Campo() const override;
    bool Tecla(QWidget* campo, int key) override;

protected:
    void Ao_Mostrar() override;

private:
    // First operator, "Crédito", no owner, 1 instalment.
    void Limpar();

    const TFinaliza_Pagamentos& m_pagamentos;
};
