#include "Fila_Envio_Unit.h"

#include "foundation/DModule_Unit.h"
#include "sale/Lista_Tab_Unit.h"
#include "sale/Principal_Unit.h"

#include <QMetaObject>

TFila_Envio_Tela::TFila_Envio_Tela(TPrincipal& principal)
    : QObject(&principal), m_principal(principal), m_fila(std::make_unique<TFila_Envio>()) {
    // The worker's notices wait for the user-interface thread; never the other way round,
    // so that the window may wait for the worker (a pause, the end of the run).
    m_fila->Aviso = [this](const TFila_Aviso& aviso) {
        QMetaObject::invokeMethod(this, [this, aviso] { Avisado(aviso); }, Qt::QueuedConnection);
    };
}

// The worker ends before the window it reports to.
TFila_Envio_Tela::~TFila_Envio_Tela() = default;

TFila_Sessao TFila_Envio_Tela::Sessao() const {
    return TFila_Sessao{m_principal.Config, m_principal.WebAPI_URL,
                        m_principal.DModule().FDConnection1.path()};
}

void TFila_Envio_Tela::Iniciar() {
    m_fila->Ligar(m_principal.Config.conf_fila_envio);
    m_fila->Iniciar(Sessao());
}

void TFila_Envio_Tela::Encerrar() {
    m_fila->Encerrar();
}

void TFila_Envio_Tela::Configurar() {
    m_fila->Ligar(m_principal.Config.conf_fila_envio);
    m_fila->Atualizar(Sessao());
}

void TFila_Envio_Tela::Enviar_Agora() {
    m_fila->Enviar_Agora();
}

void TFila_Envio_Tela::Falhou() {
    m_fila->Falhou();
}

void TFila_Envio_Tela::Avisado(const TFila_Aviso& aviso) {
    // The end of a pass changes nothing the sales already reported did not.
    if (aviso.tipo == TFila_Aviso::Fim) return;
    m_principal.Venda_Alert();
    if (m_principal.Aba_Atual() == m_principal.Tab_Lista)
        m_principal.Lista().Venda_Lista_Locais_Atualizar();
}
