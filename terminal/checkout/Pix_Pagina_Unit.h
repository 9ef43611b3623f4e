#pragma once

#include "checkout/Finaliza_Pagina.h"
#include "checkout/Pix_Core.h"

class QLabel;
class TPrincipal;

// The checkout's PIX page (`TbCtrl_Pag_Pix`): the title, the hint, the QR code the
// customer scans (330 by 330), under it the amount and whether it is paid, and the key at
// the bottom, "Carregando..." until one arrives.
class TPix_Pagina : public TFinaliza_Pagina {
public:
    explicit TPix_Pagina(QWidget* parent = nullptr);

    // Asks for the charge of the PIX field's amount (`Edt_PG_PIX` as shown) for the open
    // sale, with the run's credentials, and shows the key and the code. Sets the main
    // window's ConexaoWeb. A paid charge of another amount is replaced, and the operator
    // told so; a failure says why and leaves the key and the code as they were. False
    // when the exchange failed.
    bool PIX_webAPI(TPrincipal& principal, const QString& Edt_PG_PIX);
    // The line under the code for the PIX amount typed now.
    void Situacao(const QString& Venda_COD, double valor);

    // The window's PIX fields; the paid state lets the next finalise past the PIX step.
    TPix pix;

    QLabel* Img_QRCode = nullptr;
    QLabel* Lab_Pix_Valor = nullptr;
    QLabel* Lab_Pix_Chave = nullptr;

private:
    bool m_falhou = false;
};
