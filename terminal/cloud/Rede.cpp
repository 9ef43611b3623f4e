#include "Rede.h"

#include <QCoreApplication>
#include <QThread>

#include <curl/curl.h>

namespace {

std::function<void(bool)>& mostrador() {
    static std::function<void(bool)> f;
    return f;
}

int& abertas() {
    static int n = 0;
    return n;
}

} // namespace

void Rede_Autoridades(CURL* curl) {
    const QByteArray arquivo = qgetenv("ONDAVIA_CA_FILE");
    if (!arquivo.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, arquivo.constData());
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
}

bool Rede_Na_Interface() {
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

TRede_Aguarde::TRede_Aguarde() {
    if (!Rede_Na_Interface() || !QCoreApplication::instance()) return;
    m_ativa = true;
    if (abertas()++ == 0 && mostrador()) mostrador()(true);
}

TRede_Aguarde::~TRede_Aguarde() {
    if (!m_ativa) return;
    if (--abertas() == 0 && mostrador()) mostrador()(false);
}

void TRede_Aguarde::Definir(std::function<void(bool)> mostrar) {
    mostrador() = std::move(mostrar);
}

const std::function<void(bool)>& TRede_Aguarde::Atual() {
    return mostrador();
}
