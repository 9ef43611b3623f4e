/*
 * Sets up libcurl's certificate checks, turns a libcurl failure code into the operator's message,
 * tells whether the caller is on the application's thread, and counts nested waits there. The
 * callback and the count are process-wide function-local statics. The first wait opened calls the
 * callback with true, and the last one closed calls it with false. Waits opened on any other
 * thread are never counted.
 */
#include "Rede.h"

#include <QCoreApplication>
#include <QThread>

#include <curl/curl.h>

namespace {

std::function<void(bool)>& mostrador() {
    static std::function<void(bool)> f;
    return f;
}

// This count is touched only on the application's thread, because the constructor refuses every
// other thread.
int& abertas() {
    static int n = 0;
    return n;
}

} // namespace

// CAINFO replaces the trust store only when the variable is set and not empty. Both verification
// options are set on every call.
void Rede_Autoridades(CURL* curl) {
    const QByteArray arquivo = qgetenv("ONDAVIA_CA_FILE");
    if (!arquivo.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, arquivo.constData());
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
}

QString Rede_Falha(int codigo, const char* detalhe) {
    const char* razao;
    switch (static_cast<CURLcode>(codigo)) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        razao = "endereço do servidor inválido";
        break;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
        razao = "endereço do servidor não encontrado";
        break;
    case CURLE_COULDNT_CONNECT:
        razao = "não foi possível conectar ao servidor";
        break;
    case CURLE_OPERATION_TIMEDOUT:
        razao = "o servidor não respondeu a tempo";
        break;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
        razao = "a conexão caiu antes do fim da resposta";
        break;
    case CURLE_SEND_ERROR:
        razao = "a conexão caiu durante o envio";
        break;
    case CURLE_SSL_CONNECT_ERROR:
        razao = "a conexão segura com o servidor falhou";
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        razao = "o certificado do servidor não é válido";
        break;
    case CURLE_SSL_CACERT_BADFILE:
        razao = "os certificados de confiança não puderam ser lidos";
        break;
    case CURLE_LOGIN_DENIED:
        razao = "usuário ou senha recusados pelo servidor";
        break;
    case CURLE_REMOTE_FILE_NOT_FOUND:
        razao = "arquivo não encontrado no servidor";
        break;
    case CURLE_WRITE_ERROR:
        razao = "falha ao gravar o que foi recebido";
        break;
    case CURLE_TOO_MANY_REDIRECTS:
        razao = "redirecionamentos demais";
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        razao = "interrompida";
        break;
    default:
        razao = "falha de comunicação";
        break;
    }
    // libcurl's error buffer is used when it holds text, and the code's generic text otherwise.
    // For example, CURLE_COULDNT_CONNECT with an empty buffer gives the Portuguese reason followed
    // by curl_easy_strerror's text in parentheses.
    const char* texto =
        detalhe && detalhe[0] ? detalhe : curl_easy_strerror(static_cast<CURLcode>(codigo));
    return QString::fromUtf8(razao) + QStringLiteral(" (") + QString::fromUtf8(texto).trimmed() +
           QLatin1Char(')');
}

bool Rede_Na_Interface() {
    const QCoreApplication* app = QCoreApplication::instance();
    // With no application instance, the caller counts as being on the interface.
    return !app || QThread::currentThread() == app->thread();
}

TRede_Aguarde::TRede_Aguarde() {
    // A wait with no application stays inactive, so its destructor does not lower the count.
    if (!Rede_Na_Interface() || !QCoreApplication::instance()) return;
    m_ativa = true;
    // The post-increment fires the callback only on the change from 0 to 1. A nested wait raises
    // the count to 2 and shows nothing.
    if (abertas()++ == 0 && mostrador()) mostrador()(true);
}

TRede_Aguarde::~TRede_Aguarde() {
    if (!m_ativa) return;
    // Only a wait that raised the count lowers it. The callback fires when the count returns to 0.
    if (--abertas() == 0 && mostrador()) mostrador()(false);
}

void TRede_Aguarde::Definir(std::function<void(bool)> mostrar) {
    mostrador() = std::move(mostrar);
}

const std::function<void(bool)>& TRede_Aguarde::Atual() {
    return mostrador();
}
