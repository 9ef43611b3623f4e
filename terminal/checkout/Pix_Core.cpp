/*
 * Asks the cloud account for a PIX charge and judges the checkout's PIX state against the sale and
 * the amount typed now. PIX_webAPI first records in TPix which sale and amount the charge belongs
 * to. It then fills the fields from the reply and draws `pix_txid` as a QR bitmap through
 * PIX_QrCodeWin. Pix_Pago, Pix_Cobre, Pix_Situacao, Pix_Recusa_Gravar and Pix_Valor_Mudou only
 * read that TPix, so they mean something after PIX_webAPI has set `Cobranca_Venda`. All of them
 * compare money in whole cents.
 */
#include "Pix_Core.h"

#include "cloud/JsonLeitor.h"
#include "cloud/WebAPI.h"
#include "foundation/Errors.h"
#include "foundation/QueloUtil_Unit.h"
#include "foundation/Settings.h"

#include <qrencode.h>

#include <cerrno>
#include <cmath>
#include <memory>

namespace {

// Digits only, the character set of QR numeric mode; an empty text never gets here because
// PIX_QrCodeWin returns first.
bool numerico(const QString& t) {
    for (const QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

bool alfanumerico(const QString& t) {
    // The 45 characters of QR alphanumeric mode; a lowercase letter fails, so such a text goes to
    // byte mode.
    static const QString conjunto = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:");
    for (const QChar c : t)
        if (!conjunto.contains(c)) return false;
    return true;
}

// Every character fits one byte, so toLatin1 below loses nothing.
bool latin1(const QString& t) {
    for (const QChar c : t)
        if (c.unicode() > 0xFF) return false;
    return true;
}

// Rounds to whole cents so amounts that differ only by binary error compare equal: 19.99 gives
// 1999 even when the product comes out as 1998.9999999.
qint64 centavos(double v) {
    return std::llround(v * 100);
}

const QString MASCARA = QStringLiteral("0.00,");

// One deleter for both libqrencode objects, so the unique_ptrs free them on every exit, the throws
// below included.
struct QrFree {
    void operator()(QRinput* i) const { QRinput_free(i); }
    void operator()(QRcode* c) const { QRcode_free(c); }
};

} // namespace

QDateTime Pix_Sem_Vencimento() {
    return QDateTime(QDate(1982, 3, 15), QTime(0, 0));
}

void PIX_QrCodeWin(QImage& destino, const QString& texto) {
    if (texto.isEmpty()) {
        // Nothing to encode: no symbol rather than a wrong one.
        destino = QImage();
        return;
    }
    // 8-bit mode stays the default for the Latin-1 and the UTF-8 branches.
    QRencodeMode modo = QR_MODE_8;
    QByteArray bytes;
    if (numerico(texto)) {
        modo = QR_MODE_NUM;
        bytes = texto.toLatin1();
    } else if (alfanumerico(texto)) {
        modo = QR_MODE_AN;
        bytes = texto.toLatin1();
    } else if (latin1(texto)) {
        bytes = texto.toLatin1();
    } else {
        // The mark tells readers that the bytes are UTF-8 and not ISO-8859-1.
        bytes = QByteArray("\xEF\xBB\xBF") + texto.toUtf8();
    }

    // Version 0 lets libqrencode pick the smallest version that holds the input.
    std::unique_ptr<QRinput, QrFree> entrada(QRinput_new2(0, QR_ECLEVEL_L));
    if (!entrada) throw Error(QStringLiteral("QR code: sem memória"));
    if (QRinput_append(entrada.get(), modo, int(bytes.size()),
                       reinterpret_cast<const unsigned char*>(bytes.constData())) != 0)
        throw Error(QStringLiteral("QR code: texto não codificável"));
    std::unique_ptr<QRcode, QrFree> codigo(QRcode_encodeInput(entrada.get()));
    // libqrencode returns null and sets errno to ERANGE when the input fits no version.
    if (!codigo)
        throw Error(errno == ERANGE ? QStringLiteral("QR code: texto longo demais")
                                    : QStringLiteral("QR code: falha ao codificar"));

    // `data` holds width x width bytes row by row, and bit 0 marks a dark module. A width of 25
    // gives a 33 x 33 image with the margin.
    const int n = codigo->width;
    constexpr int margem = 4;
    QImage imagem(n + 2 * margem, n + 2 * margem, QImage::Format_RGB32);
    imagem.fill(QColor(0xFF, 0xFF, 0xFF));
    const QRgb preto = qRgb(0, 0, 0);
    for (int y = 0; y < n; ++y) {
        const unsigned char* linha = codigo->data + y * n;
        for (int x = 0; x < n; ++x)
            if (linha[x] & 1) imagem.setPixel(x + margem, y + margem, preto);
    }
    destino = imagem;
}

QImage PIX_QrCode_Exibir(const QImage& bitmap, int lado) {
    if (bitmap.isNull()) return QImage();
    // Fast (nearest) scaling keeps module edges sharp: 33 pixels to 330 makes each module a 10 x
    // 10 block.
    return bitmap.scaled(lado, lado, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

bool Pix_Pago(const TPix& pix, const QString& Venda_COD, double valor) {
    if (!pix.pix_ok) return false;
    // A bare key passes before the sale and amount checks, so any amount counts as paid.
    if (pix.Chave_Sem_Cobranca) return true;
    // Exact cents: a paid charge of 15,00 does not pay 14,99 or 15,01.
    return pix.Cobranca_Venda == Venda_COD && centavos(pix.Cobranca_Valor) == centavos(valor);
}

bool Pix_Cobre(const TPix& pix, const QString& Venda_COD, double valor) {
    if (!pix.pix_ok) return false;
    if (pix.Chave_Sem_Cobranca) return true;
    // Unlike Pix_Pago, a smaller amount passes: a paid 20,00 covers 15,00 (1500 <= 2000) but not
    // 25,00.
    return pix.Cobranca_Venda == Venda_COD && centavos(valor) <= centavos(pix.Cobranca_Valor);
}

// A message only for a paid charge of this sale whose cents differ from `valor`.
QString Pix_Valor_Mudou(const TPix& pix, const QString& Venda_COD, double valor) {
    if (!pix.pix_ok || pix.Chave_Sem_Cobranca || pix.Cobranca_Venda != Venda_COD ||
        centavos(pix.Cobranca_Valor) == centavos(valor))
        return {};
    return QStringLiteral("A cobrança PIX paga foi de R$ %1, e o valor em PIX agora é R$ %2. "
                          "Uma nova cobrança de R$ %2 foi gerada: mostre o novo código ao "
                          "cliente e tecle [F3] depois do pagamento.")
        .arg(FormatFloat(MASCARA, pix.Cobranca_Valor), FormatFloat(MASCARA, valor));
}

// The branch order decides the state: a failure wins over everything, and a charge never requested
// leaves Nenhuma, with empty text when `valor` is 0.
TPix_Situacao Pix_Situacao(const TPix& pix, const QString& Venda_COD, double valor, bool falhou) {
    auto reais = [](double v) { return QStringLiteral("R$ ") + FormatFloat(MASCARA, v); };
    TPix_Situacao s;
    if (falhou) {
        s.estado = TPix_Situacao::Falhou;
        s.texto = QStringLiteral("Cobrança de %1 não gerada. Tecle [F3] para tentar de novo.")
                      .arg(reais(valor));
    } else if (pix.Cobranca_Venda.isEmpty() && !pix.Chave_Sem_Cobranca) {
        // Reached by the arrows before any charge: nothing is loading yet.
        if (valor > 0)
            s.texto = QStringLiteral("A cobrança de %1 aparece aqui quando a venda for "
                                     "finalizada com [F3].")
                          .arg(reais(valor));
    } else if (pix.Chave_Sem_Cobranca && pix.pix_ok) {
        s.estado = TPix_Situacao::Chave;
        s.texto = QStringLiteral("%1 pela chave abaixo: confira o recebimento e tecle [F3].")
                      .arg(reais(valor));
    } else if (Pix_Pago(pix, Venda_COD, valor)) {
        s.estado = TPix_Situacao::Pago;
        s.texto = QStringLiteral("PIX PAGO: %1").arg(reais(valor));
    } else if (pix.Cobranca_Venda != Venda_COD || centavos(pix.Cobranca_Valor) != centavos(valor)) {
        s.estado = TPix_Situacao::Mudou;
        s.texto = QStringLiteral("%1 de %2. O valor em PIX agora é %3: tecle [F3] para gerar "
                                 "a nova cobrança.")
                      .arg(pix.pix_ok ? QStringLiteral("Pago") : QStringLiteral("Cobrança"),
                           reais(pix.Cobranca_Valor), reais(valor));
    } else {
        // Same sale and same cents, not yet reported paid.
        s.estado = TPix_Situacao::Aguardando;
        s.texto = QStringLiteral("%1 aguardando o pagamento. Tecle [F3] depois que o cliente "
                                 "pagar.")
                      .arg(reais(valor));
    }
    return s;
}

QString Pix_Recusa_Gravar(const TPix& pix, const QString& Venda_COD, double valor) {
    if (Pix_Cobre(pix, Venda_COD, valor)) return {};
    // The paid amount is shown only when the paid charge is this sale's; otherwise the message
    // says 0,00.
    const bool pago = pix.pix_ok && pix.Cobranca_Venda == Venda_COD;
    return QStringLiteral("A venda não foi gravada: o valor em PIX (R$ %1) é maior que o que a "
                          "cobrança paga cobre (R$ %2). Tecle [F3] para gerar a cobrança do valor "
                          "em PIX e aguarde o pagamento.")
        .arg(FormatFloat(MASCARA, valor), FormatFloat(MASCARA, pago ? pix.Cobranca_Valor : 0));
}

bool PIX_webAPI(TPix& pix, bool& ConexaoWeb, const TSettings& cfg, const QString& WebAPI_URL,
                const QString& Venda_COD, const QString& Edt_PG_PIX, QString* falha) {
    // The operator's text, converted once; the request sends this value and the charge records it.
    const double valor = StringToFloat(Edt_PG_PIX);
    // The paid state belongs to one charge: another sale or another amount is a new one,
    // unpaid until the account says otherwise.
    if (pix.Cobranca_Venda != Venda_COD || centavos(pix.Cobranca_Valor) != centavos(valor)) {
        // A bare key stays paid across amounts.
        if (!pix.Chave_Sem_Cobranca) pix.pix_ok = false;
        pix.Cobranca_Venda = Venda_COD;
        pix.Cobranca_Valor = valor;
    }
    TChamada chamada;
    chamada.comando = QStringLiteral("pix");
    chamada.campos = {{QStringLiteral("usuario_email"), cfg.Usuario_Email},
                      {QStringLiteral("usuario_senha"), cfg.Usuario_Password},
                      {QStringLiteral("comando"), QStringLiteral("pix")},
                      {QStringLiteral("numero_venda"), Venda_COD},
                      {QStringLiteral("valor"), FloatToString(valor)}};
    QString recebido;
    try {
        const TResposta resposta = WebAPI_Enviar(cfg, WebAPI_URL, chamada);
        recebido = resposta.texto;
        const JsonDocumento doc(resposta.texto);
        const JsonValor lista = doc.raiz().array(QStringLiteral("pix"));
        // Each element overwrites the same fields, so the last one decides; an empty array leaves
        // them as they were.
        for (int i = 0; i < lista.tamanho(); ++i) {
            const JsonValor e = lista[i];
            pix.pix_chave = e.texto(QStringLiteral("pix_chave"));
            pix.pix_tipo = e.texto(QStringLiteral("pix_tipo"));
            pix.pix_banco = e.texto(QStringLiteral("pix_banco"));
            pix.pix_txid = e.texto(QStringLiteral("pix_txid"));
            pix.pix_cod = e.texto(QStringLiteral("pix_cod"));
            const QString venc = e.texto(QStringLiteral("pix_venc"));
            pix.pix_venc = venc.isEmpty() ? Pix_Sem_Vencimento() : DateMySQLToDateTime(venc);
            pix.pix_base64 = e.texto(QStringLiteral("pix_base64"));
            // Only the exact text "true" marks the charge paid.
            pix.pix_ok = e.texto(QStringLiteral("pix_ok")) == u"true";
            pix.Lab_Pix_Chave = pix.pix_chave;
            // An account with a key and no charges: the code of the key, and the sale
            // goes through on the next finalise.
            pix.Chave_Sem_Cobranca = pix.pix_txid.trimmed().isEmpty() && !pix.pix_chave.isEmpty();
            if (pix.Chave_Sem_Cobranca) {
                // The key becomes the QR text, and the sale counts as paid.
                pix.pix_txid = pix.pix_chave;
                pix.pix_ok = true;
            }
            // An encoding failure throws Error, caught below like a bad member.
            PIX_QrCodeWin(pix.Img_QRCode, pix.pix_txid);
        }
    } catch (const WebAPIError& e) {
        // Any failure marks the connection down, and the fields set by earlier elements stay.
        ConexaoWeb = false;
        WebAPI_Falha_Clipboard(e);
        if (falha) *falha = e.Explicacao();
        return false;
    } catch (const Error& e) {
        // A date or a code that does not read fails the exchange like a missing member.
        const WebAPIError erro(e.message(), recebido);
        ConexaoWeb = false;
        WebAPI_Falha_Clipboard(erro);
        if (falha) *falha = erro.Explicacao();
        return false;
    }
    // Reached only when the whole reply was read and every code drawn.
    ConexaoWeb = true;
    return true;
}
