#pragma once

#include "foundation/Errors.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <atomic>

class QFileDevice;
struct TSettings;

// The one request pattern of the shop's cloud account: named text fields in the query
// string of a POST (or a PUT with a JSON body), one JSON value back. Calls block the
// thread that makes them.

// The cloud account's API host ("host:port"); ONDAVIA_API_HOST replaces the fixed one.
QString WebAPI_Host();
// `WebAPI_URL`: "ProtHTTP" in lower case + "://" + host + "/app"; "https" when the
// setting is empty.
QString WebAPI_Base(const QString& ProtHTTP);

// A failure of a call: the HTTP layer's message after "REST request failed: ", the
// status text of a reply of 500 or above, or a reply that cannot be read. It carries the
// reply text received so far for the diagnostic text.
class WebAPIError : public Error {
public:
    // Resposta: a reply came but cannot be used (status of 500 or above, not JSON, a key
    // missing). Conexao: no reply at all (no connection, time-out). Certificado: the
    // server's certificate was not accepted, so nothing was sent.
    enum Tipo { Resposta, Conexao, Certificado };
    WebAPIError(const QString& message, const QString& resposta = QString(), Tipo tipo = Resposta)
        : Error(message), m_resposta(resposta), m_tipo(tipo) {}
    const QString& resposta() const { return m_resposta; }
    Tipo tipo() const { return m_tipo; }
    bool semConexao() const { return m_tipo != Resposta; }
    QString Explicacao() const override {
        if (m_tipo == Certificado)
            return QString::fromUtf8("O servidor da sua conta não apresentou um certificado "
                                     "válido; nada foi enviado. Verifique a data e a hora do "
                                     "computador e tente de novo.");
        if (m_tipo == Resposta)
            return QString::fromUtf8("O servidor da sua conta respondeu com um erro. Tente de "
                                     "novo em alguns minutos.");
        return QString::fromUtf8("Não foi possível falar com o servidor da sua conta. Verifique "
                                 "a conexão com a internet e tente de novo.");
    }

private:
    QString m_resposta;
    Tipo m_tipo;
};

struct TCampo {
    QString nome;
    QString valor;
};

struct TChamada {
    QString comando;      // for the per-command variations
    QList<TCampo> campos; // in order, the common ones included where the command puts them
    bool put = false;     // PUT with `corpo` as its JSON body (else POST with an empty body)
    QByteArray corpo;
    // When set, the reply's body is written into this open file as it arrives, with no
    // cap on its size, and the reply's `texto` stays empty (the catalogue reply runs to
    // hundreds of megabytes). A failed write ends the call with FileError.
    QFileDevice* arquivo = nullptr;
    // When set, the call ends as soon as it turns true (a failure of no connection): a
    // worker that must stop does not wait for its time-outs.
    const std::atomic<bool>* interromper = nullptr;
};

struct TResposta {
    long status = 0;
    QString contentType;
    QString texto; // the body decoded by its charset (UTF-8 without one; "raw" commands:
                   // empty unless a text type)
};

// Protocol versions, as the lowest and highest enabled version of TLS written
// major*10 + minor (10, 11, 12, 13); {0, 0} when none.
struct TFaixaTLS {
    int minima = 10;
    int maxima = 13;
};
// The versions the settings' switches allow a client, from the lowest to the highest one
// switched on; SSL 2 and 3 are never offered.
TFaixaTLS SetSecureProtocols(const TSettings& cfg);
// The versions a command's client uses: SetSecureProtocols, then, for "login",
// "seguranca", "upload_venda" and "pix", the fixed set TLS 1.0 to 1.3 in its place.
// Throws WebAPIError when no version is left.
TFaixaTLS WebAPI_Protocolos(const TSettings& cfg, const QString& comando);

// Seconds for the connection and for the reply: 30, or ONDAVIA_API_TIMEOUT for tests.
// On the user-interface thread the whole reply must arrive within that time once the
// connection is made. The synchronisation worker's limit is on a stall instead (no byte
// for that long, up to 20 times the time-out in all), so that a catalogue of tens of
// megabytes that keeps coming is not cut off.
int WebAPI_Timeout();

// The largest reply body a call takes into memory: a server that sends without end fails
// the call instead of exhausting it. A call that writes its reply to a file has no cap.
inline constexpr qint64 WebAPI_Limite_Resposta = qint64(256) << 20;

// Sends one call to `base` + "/api26/api.php" and returns the reply. Throws WebAPIError
// for failures of kinds 1 and 2 (no connection, time-out, status of 500 or above). An
// https base has the server's certificate checked against the trusted authorities
// (Rede_Autoridades). On the user-interface thread the screen shows the wait meanwhile.
TResposta WebAPI_Enviar(const TSettings& cfg, const QString& base, const TChamada& chamada);

// The form encoding of the query string: "a=1&b=x+y%26z".
QByteArray WebAPI_Query(const QList<TCampo>& campos);

// The reactions to a failure.
// "Erro ao conectar-se a API Verifique sua Internet " + three CRs + the message, in a
// message box; then the action ends silently (throws Abort).
[[noreturn]] void WebAPI_Falha_Mensagem(const WebAPIError& e);
// "ResponseContent=" + reply + " ErroMessage= " + message, on the clipboard.
void WebAPI_Falha_Clipboard(const WebAPIError& e);
// Both, the box first and the clipboard once it is closed; then the action ends (Abort).
[[noreturn]] void WebAPI_Falha_Completa(const WebAPIError& e);

// A day as the account's period fields take it: "YYYY-MM-DD 00:00:00" to
// "YYYY-MM-DD 23:59:59".
struct TPeriodo {
    QString inicio, fim;
};
TPeriodo WebAPI_Periodo_Dia(const QDate& dia);
QString WebAPI_Diagnostico(const WebAPIError& e);
