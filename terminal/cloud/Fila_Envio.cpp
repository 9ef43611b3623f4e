#include "Fila_Envio.h"

#include "cloud/Tarvel_Sincronia_Donwload_Unit.h"
#include "cloud/Venda_Upload_Core.h"
#include "cloud/WebAPI.h"
#include "foundation/Database.h"

#include <QFileInfo>

namespace {

// A failure that is not the exchange's (the database, a statement of the reply) has no
// one to read it on the spot: it goes where the upload's diagnostics go.
void registrar(qint32 venda_id, const QString& texto) {
    Venda_Upload_Log(QStringLiteral("fila de envio, venda %1").arg(venda_id), texto);
}

} // namespace

TFila_Relogio::Momento TFila_Relogio::Agora() const {
    return std::chrono::steady_clock::now();
}

void TFila_Relogio::Esperar(std::condition_variable& cv, std::unique_lock<std::mutex>& l,
                            Momento ate) {
    cv.wait_until(l, ate);
}

TFila_Envio::TFila_Envio(TFila_Espera espera, TFila_Relogio* relogio, TFila_Guarda& guarda)
    : m_espera(espera), m_relogio(relogio ? relogio : &m_relogio_padrao), m_guarda(guarda) {
    m_thread = std::thread([this] { laco(); });
}

TFila_Envio::~TFila_Envio() {
    {
        std::lock_guard l(m_lock);
        m_fim = true;
    }
    m_interromper = true;
    m_cv.notify_all();
    m_thread.join();
}

void TFila_Envio::Iniciar(TFila_Sessao sessao) {
    {
        std::lock_guard l(m_lock);
        m_sessao = std::move(sessao);
        ++m_geracao;
        m_falhas = 0;
        m_proxima.reset();
        m_agora = true;
    }
    m_cv.notify_all();
}

void TFila_Envio::Atualizar(TFila_Sessao sessao) {
    std::lock_guard l(m_lock);
    if (m_sessao) m_sessao = std::move(sessao);
}

void TFila_Envio::Encerrar() {
    {
        std::lock_guard l(m_lock);
        m_sessao.reset();
        ++m_geracao;
        m_falhas = 0;
        m_proxima.reset();
        m_agora = false;
    }
    m_cv.notify_all();
}

void TFila_Envio::Ligar(bool ligada) {
    {
        std::lock_guard l(m_lock);
        m_ligada = ligada;
    }
    m_cv.notify_all();
}

bool TFila_Envio::Ligada() const {
    std::lock_guard l(m_lock);
    return m_ligada;
}

void TFila_Envio::Enviar_Agora() {
    {
        std::lock_guard l(m_lock);
        m_agora = true;
    }
    m_cv.notify_all();
}

void TFila_Envio::Falhou() {
    {
        std::lock_guard l(m_lock);
        // A pass already waiting for its step keeps it: the checkouts of a day without
        // the cloud do not push it further off.
        if (!m_proxima) agendar(m_espera.Atraso(++m_falhas));
    }
    m_cv.notify_all();
}

void TFila_Envio::agendar(std::chrono::milliseconds atraso) {
    const Momento quando = m_relogio->Agora() + atraso;
    if (!m_proxima || quando < *m_proxima) m_proxima = quando;
}

bool TFila_Envio::devida() const {
    return m_sessao && m_ligada && m_pausas == 0 &&
           (m_agora || (m_proxima && m_relogio->Agora() >= *m_proxima));
}

bool TFila_Envio::Aguardar(std::chrono::milliseconds prazo) {
    const auto fim = std::chrono::steady_clock::now() + prazo;
    std::unique_lock l(m_lock);
    // In short slices: a test's clock moves without notifying anyone.
    while (m_passando || devida()) {
        if (std::chrono::steady_clock::now() >= fim) return false;
        m_cv.wait_for(l, std::chrono::milliseconds(5));
    }
    return true;
}

std::optional<TFila_Envio::Momento> TFila_Envio::Proxima() const {
    std::lock_guard l(m_lock);
    return m_proxima;
}

int TFila_Envio::Falhas() const {
    std::lock_guard l(m_lock);
    return m_falhas;
}

void TFila_Envio::avisar(const TFila_Aviso& aviso) {
    if (!Aviso) return;
    try {
        Aviso(aviso);
    } catch (...) {
        // The window's trouble with a notice is not the queue's.
    }
}

void TFila_Envio::laco() {
    std::unique_lock l(m_lock);
    while (!m_fim) {
        if (!devida()) {
            const bool pronta = m_sessao && m_ligada && m_pausas == 0;
            if (pronta && m_proxima)
                m_relogio->Esperar(m_cv, l, *m_proxima);
            else
                m_cv.wait(l);
            continue;
        }
        m_agora = false;
        m_proxima.reset();
        m_passando = true;
        const TFila_Sessao sessao = *m_sessao;
        const quint64 geracao = m_geracao;
        l.unlock();
        const Passada r = passada(sessao, geracao);
        l.lock();
        m_passando = false;
        if (geracao == m_geracao && !m_fim) {
            switch (r) {
            case Passada::Completa:
                m_falhas = 0;
                m_adiada = false;
                break;
            case Passada::Falhou:
                m_adiada = false;
                ++m_falhas;
                agendar(m_espera.Atraso(m_falhas));
                break;
            case Passada::Adiada:
                // Cut short by a pause, the setting or a synchronisation: on again when the
                // pause ends, or at the first step.
                m_adiada = true;
                agendar(m_espera.Primeira());
                break;
            }
        }
        m_cv.notify_all();
        l.unlock();
        avisar(TFila_Aviso{TFila_Aviso::Fim, 0, QString()});
        l.lock();
    }
}

TFila_Envio::Passada TFila_Envio::passada(const TFila_Sessao& sessao, quint64 geracao) {
    auto parar = [&] {
        std::lock_guard l(m_lock);
        return m_fim || geracao != m_geracao || !m_ligada || m_pausas > 0;
    };
    db::Connection c;
    QList<qint32> ids;
    try {
        // Never made here: opening would leave an empty file where the company's goes.
        if (!QFileInfo::exists(sessao.Banco))
            throw DbError(QStringLiteral("banco de dados não encontrado: ") + sessao.Banco);
        // Its own connection for the pass only: a full synchronisation may put another
        // file in the database's place between two passes.
        c.open(sessao.Banco, db::Journal::Wal, db::Sync::Full);
        ids = Fila_Envio_Pendentes(c);
        if (ids.isEmpty()) return Passada::Completa;
        Fila_Envio_Arrumar(c);
    } catch (const Error& e) {
        registrar(0, e.message());
        return Passada::Falhou;
    }

    bool falhou = false;
    for (const qint32 id : ids) {
        // The catalogue's worker may be about to put a new database in place.
        if (parar() || Tarvel_Sincronia_Donwload::Ativa()) return Passada::Adiada;
        // Open on the sale screen, or being uploaded by the window: not this pass's.
        const TFila_Reserva reserva(m_guarda, id, TFila_Dono::Fila);
        if (!reserva) continue;
        try {
            if (!Fila_Envio_Pendente(c, id)) continue;
            const TUpload_Resultado u =
                Venda_Upload_Enviar(c, sessao.Config, sessao.WebAPI_URL, id, {}, &m_interromper);
            if (u.Enviada) {
                avisar(TFila_Aviso{TFila_Aviso::Enviada, id, QString()});
            } else {
                falhou = true;
                avisar(TFila_Aviso{TFila_Aviso::Falhou, id, Venda_Upload_Motivo(u)});
            }
        } catch (const WebAPIError& e) {
            avisar(TFila_Aviso{TFila_Aviso::Falhou, id, Fila_Envio_Motivo(e)});
            return Passada::Falhou; // the cloud is away: the others wait for the next try
        } catch (const Error& e) {
            // A statement of the reply that failed (the sale is sent), the database: the
            // next sale goes on.
            registrar(id, e.message());
            bool pendente = true;
            try {
                pendente = Fila_Envio_Pendente(c, id);
            } catch (const Error&) {
            }
            falhou = falhou || pendente;
            avisar(TFila_Aviso{pendente ? TFila_Aviso::Falhou : TFila_Aviso::Enviada, id,
                               pendente ? e.message() : QString()});
        }
    }
    return falhou ? Passada::Falhou : Passada::Completa;
}

TFila_Envio::Pausa::Pausa(TFila_Envio& fila, std::chrono::milliseconds prazo) : m_fila(fila) {
    std::unique_lock l(m_fila.m_lock);
    ++m_fila.m_pausas;
    m_fila.m_cv.wait_for(l, prazo, [this] { return !m_fila.m_passando; });
}

TFila_Envio::Pausa::~Pausa() {
    {
        std::lock_guard l(m_fila.m_lock);
        if (--m_fila.m_pausas == 0 && m_fila.m_adiada) {
            m_fila.m_adiada = false;
            m_fila.m_agora = true;
        }
    }
    m_fila.m_cv.notify_all();
}
