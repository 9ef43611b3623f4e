#pragma once

#include "checkout/Finaliza_Pagina.h"

#include <QStringList>

class QComboBox;
class QDateEdit;
class QLabel;
class QSpinBox;
class QTableWidget;
class TFinaliza_Pagamentos;
class TPrincipal;

// The checkout's plan page (`TbCtrl_Pag_Restante`, "Parcelamento"): the instalment plan
// behind the credit amount and its schedule.
class TFinaliza_Plano : public TFinaliza_Pagina {
public:
    TFinaliza_Plano(TPrincipal& principal, const TFinaliza_Pagamentos& pagamentos, QWidget* parent);

    QLabel* Lab_Rest_MsgErro = nullptr; // the line under the title, or the checkout's warning
    QComboBox* Cbx_Rest_Plano = nullptr;
    // The instalment count: the plan's, editable only when the plan was not found.
    QSpinBox* Spn_Rest_Parcela = nullptr;
    QDateEdit* Dt_Plano_Primeira = nullptr;
    // Instalment, date and amount of each instalment.
    QTableWidget* Lbx_Rest_Plano = nullptr;

    void Planos_Preencher(const QStringList& planos);
    // The plan of the list's selection (`Cbx_Rest_PlanoChange`).
    void Plano_Escolhido();
    // The schedule of the sale's plan over the credit amount.
    void Plano_List();
    // The checkout's warning in place of the line under the title, in bold red.
    void Aviso(const QString& texto);

    QWidget* Primeiro_Campo() const override;
    bool Enter_Finaliza(QWidget* campo) const override;

protected:
    void Ao_Mostrar() override;

private:
    TPrincipal& m_principal;
    const TFinaliza_Pagamentos& m_pagamentos;
};
