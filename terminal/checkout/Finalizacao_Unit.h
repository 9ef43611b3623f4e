#pragma once

#include "checkout/Finalizacao_Core.h"
#include "widgets/PainelModal.h"

#include <QList>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TFinaliza_Cartao;
class TFinaliza_Cheque;
class TFinaliza_Cliente;
class TFinaliza_Pagamentos;
class TFinaliza_Pagina;
class TFinaliza_Plano;
class TPix_Pagina;
class TPrincipal;

// "Finalizar Venda": splits the open sale's total over the payment forms, picks the seller
// and the courier, checks the customer's credit and concludes the sale. A new window for
// every checkout; it reads and writes the sale screen's state. The payment rows and each
// page are classes of their own; this frame holds them, routes the keys and finalises.
class TFinalizacao : public PainelModal {
public:
    explicit TFinalizacao(TPrincipal& principal, QWidget* parent = nullptr);

    // The sale total and the payment rows (right).
    TFinaliza_Pagamentos* Lbx_PG_Formas = nullptr;

    // The pages (left), in their order, with the arrows under them.
    QStackedWidget* TbCtrl_Pagamento = nullptr;
    TFinaliza_Cliente* TbCtrl_Cliente = nullptr;
    TFinaliza_Cartao* TbCtrl_Pag_Cartao = nullptr;
    TFinaliza_Cheque* TbCtrl_Pag_Cheque = nullptr;
    TFinaliza_Plano* TbCtrl_Pag_Restante = nullptr;
    TPix_Pagina* TbCtrl_Pag_Pix = nullptr;
    QPushButton* SpeedButton1 = nullptr; // previous page [PgUp]
    QPushButton* SpeedButton2 = nullptr; // next page [PgDn]
    QLabel* Lab_Pagina = nullptr;        // which page of how many
    QAction* TabAction_Clientes = nullptr;
    QAction* TabAction_PgCart = nullptr;
    QAction* TabAction_PgCheq = nullptr;
    QAction* TabAction_PgRest = nullptr;
    QAction* TabAction_PgPix = nullptr;

    QPushButton* Rct_BtFinalizar = nullptr;

    // The sale screen's card payments.
    TDSet_Cartao& DSet_Cartao;

    void Venda_Finaliza_Calc();
    void Finaliza();
    void Mostrar_Pagina(Finaliza_Pagina pagina);
    Finaliza_Pagina Pagina_Atual() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Criar_Paginas();
    void Criar_Navegacao(QWidget* pai);
    void Listas_Preencher();
    TFinaliza_Pagina* Pagina(Finaliza_Pagina pagina) const;
    TFinaliza_Pagina* Pagina_De(QWidget* campo) const;
    // Another page by the arrows or an action: its first field gets the focus unless the
    // operator is in the payment rows.
    void Pagina_Ir(TFinaliza_Pagina* pagina);
    void Pagina_Passo(int passo);
    void Navegacao_Atualizar();
    // The focus back on a field the checkout routes, when a page change lost it.
    void Foco_Guardar();
    void Focar_Pagina();
    bool Tecla_Pagamento(QLineEdit* campo, int key);
    bool Tecla_Pagina(QWidget* campo, int key);
    bool Venda_Finaliza_Cupom();

    TPrincipal& m_principal;
    QList<TFinaliza_Pagina*> m_paginas;
    QList<QAction*> m_acoes;
    bool m_preparado = false;
};
