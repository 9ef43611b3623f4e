#pragma once

#include "widgets/PainelModal.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TPrincipal;

// The cash session's windows: "Abertura de Caixa" (the opening float), "Sangria" (a
// withdrawal, allowed by a supervisor), "Suprimento" (an addition) and "Fechamento de
// Caixa" (the cash counted, without the expected figure in sight). Each writes its
// movement, prints its slip on the report's printer and closes. A new window each time.
class TCaixa : public PainelModal {
public:
    // `tipo` is one of Caixa::Abertura, Sangria, Suprimento, Fechamento.
    TCaixa(TPrincipal& principal, const QString& tipo, QWidget* parent = nullptr);

    QLabel* Lab_Caixa_Info = nullptr;
    QLineEdit* Edt_Caixa_Valor = nullptr;
    QLineEdit* Edt_Caixa_Motivo = nullptr; // withdrawals and additions only
    QPushButton* Rct_BtOK = nullptr;       // "OK - [F3]"
    QPushButton* Rct_BtCancel = nullptr;   // "CANCELAR - [Esc]"

    const QString Tipo;

    void Rct_BtOKClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Gravar(); // false: refused or failed, said so, the window stays
    void Imprimir(const std::function<bool()>& imprimir);

    TPrincipal& m_principal;
    qint32 m_caixa_id = 0;
};

// The keys of the sale tab (Alt+A, Alt+S, Alt+U, Alt+F): each says why it cannot act (the
// control off, no session open or one open already, a sale open at the closing).
void Caixa_Abertura(TPrincipal& principal);
void Caixa_Sangria(TPrincipal& principal);
void Caixa_Suprimento(TPrincipal& principal);
void Caixa_Fechamento(TPrincipal& principal);

// Before a sale opens or is concluded: with the control on and no session open, the
// opening window first. False when the operator left it without opening.
bool Caixa_Garantir_Aberto(TPrincipal& principal);
