/*
 * The checkout's PIX page: the constructor adds the QR code, the amount-and-status line and the
 * key below the base page's title and hint. PIX_webAPI requests the charge into `pix`, records in
 * m_falhou whether it failed, redraws the key and the code, then calls Situacao to restyle the
 * status line. Situacao reads m_falhou, so PIX_webAPI must set it first. At most one notice
 * follows each request.
 */
#include "Pix_Pagina_Unit.h"

#include "foundation/MessageBox.h"
#include "foundation/QueloUtil_Unit.h"
#include "sale/Principal_Unit.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// Side in pixels of the code's label, and the size PIX_QrCode_Exibir scales the image to.
constexpr int LADO_QRCODE = 330;
const QString MASCARA = QStringLiteral("0.00,");

} // namespace

TPix_Pagina::TPix_Pagina(QWidget* parent)
    : TFinaliza_Pagina(QStringLiteral("TbCtrl_Pag_Pix"), QStringLiteral("Código PIX"),
                       QStringLiteral("Use a câmera do seu celular para usar código"), parent,
                       QStringLiteral("Lab_Pix_Titulo"), QStringLiteral("Lab_Pix_Info")) {
    Lab_Titulo->setAlignment(Qt::AlignCenter);
    Lab_Linha->setAlignment(Qt::AlignCenter);

    // Blank until the code arrives; the bitmap is stretched without smoothing so that
    // every module stays a sharp square for the phone's camera.
    Img_QRCode = new QLabel(this);
    Img_QRCode->setObjectName(QStringLiteral("Img_QRCode"));
    Img_QRCode->setFixedSize(LADO_QRCODE, LADO_QRCODE);
    Img_QRCode->setAlignment(Qt::AlignCenter);
    Img_QRCode->setStyleSheet(QStringLiteral("background: white;"));

    Lab_Pix_Valor = Finaliza_Rotulo(QString(), this, QStringLiteral("Lab_Pix_Valor"));
    Lab_Pix_Valor->setAlignment(Qt::AlignCenter);
    Lab_Pix_Valor->setWordWrap(true);

    Lab_Pix_Chave = Finaliza_Rotulo(pix.Lab_Pix_Chave, this, QStringLiteral("Lab_Pix_Chave"));
    Lab_Pix_Chave->setAlignment(Qt::AlignCenter);
    Lab_Pix_Chave->setWordWrap(true);
    Lab_Pix_Chave->setStyleSheet(
        QStringLiteral("color: black; font-size: 20pt; font-weight: bold;"));

    QVBoxLayout* v = Layout();
    v->addStretch(1);
    v->addWidget(Img_QRCode, 0, Qt::AlignHCenter);
    v->addWidget(Lab_Pix_Valor);
    v->addStretch(1);
    v->addWidget(Lab_Pix_Chave);
}

void TPix_Pagina::Situacao(const QString& Venda_COD, double valor) {
    // The state and text come from `pix`, the sale, the typed amount and whether the last request
    // failed.
    const TPix_Situacao s = Pix_Situacao(pix, Venda_COD, valor, m_falhou);
    // Neutral by default, green when paid, red when the amount changed or the request failed; only
    // the paid state gets 22pt, every other 14pt.
    QString cor = QStringLiteral("#263238");
    if (s.estado == TPix_Situacao::Pago) cor = QStringLiteral("#1B5E20");
    if (s.estado == TPix_Situacao::Mudou || s.estado == TPix_Situacao::Falhou)
        cor = QStringLiteral("#C62828");
    const bool grande = s.estado == TPix_Situacao::Pago;
    Lab_Pix_Valor->setStyleSheet(QStringLiteral("color: %1; font-size: %2pt; font-weight: bold;")
                                     .arg(cor)
                                     .arg(grande ? 22 : 14));
    Lab_Pix_Valor->setText(s.texto);
}

bool TPix_Pagina::PIX_webAPI(TPrincipal& principal, const QString& Edt_PG_PIX) {
    const QString& venda = principal.Venda.Venda_COD;
    const double valor = StringToFloat(Edt_PG_PIX);
    // A paid charge pays its own amount only: the operator must know the customer is
    // asked again.
    const QString mudou = Pix_Valor_Mudou(pix, venda, valor);
    QString falha;
    const bool ok = ::PIX_webAPI(pix, principal.ConexaoWeb, principal.Config, principal.WebAPI_URL,
                                 venda, Edt_PG_PIX, &falha);
    // Must be set before Situacao below, which passes it to Pix_Situacao.
    m_falhou = !ok;
    Lab_Pix_Chave->setText(pix.Lab_Pix_Chave);
    // An empty image clears the label, so no earlier code stays on screen.
    if (pix.Img_QRCode.isNull())
        Img_QRCode->clear();
    else
        Img_QRCode->setPixmap(QPixmap::fromImage(PIX_QrCode_Exibir(pix.Img_QRCode, LADO_QRCODE)));
    Situacao(venda, valor);
    const QString reais = QStringLiteral("R$ ") + FormatFloat(MASCARA, valor);
    // Checked in order: a failed exchange with its reason, a success that brought no code, then
    // the changed-amount message when there is one.
    if (!ok)
        MessageBox::ShowMessage(
            QStringLiteral("Não foi possível gerar a cobrança PIX de %1. %2 Tecle [F3] para pedir "
                           "a cobrança de novo, ou receba de outra forma.")
                .arg(reais, falha));
    else if (pix.Img_QRCode.isNull())
        MessageBox::ShowMessage(
            QStringLiteral("A conta na nuvem não devolveu nenhuma cobrança PIX de %1. Tecle [F3] "
                           "para pedir a cobrança de novo, ou receba de outra forma.")
                .arg(reais));
    else if (!mudou.isEmpty())
        MessageBox::ShowMessage(mudou);
    // True even when the cloud returned no code; the notice above covers that case.
    return ok;
}
