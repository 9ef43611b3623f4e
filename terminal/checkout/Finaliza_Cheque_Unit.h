#pragma once

#include "checkout/Finaliza_Pagina.h"
#include "checkout/Finalizacao_Core.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

// The checkout's cheque page (`TbCtrl_Pag_Cheque`): the one cheque behind the cheque amount.
class TFinaliza_Cheque : public TFinaliza_Pagina {
public:
    explicit TFinaliza_Cheque(QWidget* parent);

    QLineEdit* Edt_Cheq_Cliente = nullptr;
    QLineEdit* Edt_Cheq_CPF = nullptr;
    QComboBox* Cbx_Cheq_Banco = nullptr;
    QLineEdit* Edt_Cheq_Numero = nullptr;
    QLineEdit* Edt_Cheq_Agencia = nullptr;
    QLineEdit* Edt_Cheq_Conta = nullptr;
    QDateEdit* Dt_Cheq_DtComp = nullptr; // today when the window opens

    // The page's details as they stand.
    TCheque Dados() const;

    QWidget* Primeiro_Campo() const override;
    bool Enter_Finaliza(QWidget* campo) const override;
};
