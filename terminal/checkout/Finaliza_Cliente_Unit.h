#pragma once

#include "checkout/Finaliza_Pagina.h"

#include <QList>

class QComboBox;
class QLabel;
class QPushButton;
class TClientes_Lista;
class TFinaliza_Pagamentos;
class TPrincipal;

// The checkout's customer page (`TbCtrl_Cliente`): who the sale's customer is, the search
// for one, the seller and the courier, and whether the shop may lend to the customer the
// credit ("A Prazo") and cheque parts of the sale.
class TFinaliza_Cliente : public TFinaliza_Pagina {
public:
    TFinaliza_Cliente(TPrincipal& principal, const TFinaliza_Pagamentos& pagamentos,
                      QWidget* parent);

    QLabel* Lab_Client_Title = nullptr; // the page's title
    QLabel* Lab_Client_Alert = nullptr; // the line under it
    QLabel* Lab_Client_Nome = nullptr;
    QLabel* Lab_Client_CPF = nullptr;
    QLabel* Lab_Client_Nasc = nullptr;
    QLabel* Lab_Client_End = nullptr;
    QLabel* Lab_Client_Bairro = nullptr;
    QLabel* Lab_Client_CEP = nullptr;
    QLabel* Lab_Cred_Limite = nullptr;
    QLabel* Lab_Cred_Situacao = nullptr;
    QLabel* Lab_Cred_Restante = nullptr;
    QPushButton* Img_Busca_Cliente = nullptr;
    QComboBox* Cbx_Vendedor = nullptr;
    QComboBox* Cbx_Entregador = nullptr;
    // The last search's window, kept until the next search.
    TClientes_Lista* Clientes_Lista = nullptr;

    QList<qint32> Vendedor_ID_Array;
    QList<qint32> Entregador_ID_Array;
    qint32 Vendedor_ID = 0;

    // The customer by document: the card, the sale's customer fields, then the credit check.
    void Abre_Cliente(const QString& cpf);
    // Updates the page; true when the sale may lend to this customer. A refusal shows the
    // page in red.
    bool Credito_Validar(const QString& ClieCPF);
    void Cbx_VendedorChange();
    // The customer window, for a customer already registered or a new one.
    void Img_Busca_ClienteClick();
    // The seller and courier lists, with the seller and courier preselected. Throws DbError.
    void Vendedores_Preencher();
    // Title and alert in black (the page as it opens) or red (a refusal).
    void Cliente_Cores(bool vermelho);

    QWidget* Primeiro_Campo() const override;
    bool Enter_Finaliza(QWidget* campo) const override;

private:
    TPrincipal& m_principal;
    const TFinaliza_Pagamentos& m_pagamentos;
};
