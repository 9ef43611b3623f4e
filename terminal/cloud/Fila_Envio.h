#pragma once

#include "cloud/Fila_Envio_Core.h"
#include "foundation/Settings.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// The upload queue: a worker thread with its own connection to the company database that
// uploads the concluded, unsent sales, oldest first, with the checkout's request. It
// runs a pass after each sign-in, when asked, and after a failed upload again at the
// back-off's steps (TFila_Espera). A failure of the exchange ends the pass (the cloud
// is away: the rest waits); a sale the account refuses keeps its failure and the pass
// goes on with the next. The window's part (the badge, the list) is in Fila_Envio_Unit.

// What a pass needs of the signed-in session, copied from the main window.
struct TFila_Sessao {
    TSettings Config;   // credentials, protocol switches, the company (sale without customer)
    QString WebAPI_URL; // the API base
    QString Banco;      // the company database
};

// What the worker reports, on its own thread: after each sale, and at the end of a pass.
struct TFila_Aviso {
    enum Tipo { Enviada, Falhou, Fim };
    Tipo tipo = Fim;
    qint32 venda_id = 0;
    QString erro; // Falhou: why, in a few words
};

// The queue's clock: the time, and the wait until a moment or a wake-up. Tests give one
// whose time they move on, so that no test waits for the back-off.
class TFila_Relogio {
public:
    using Momento = std::chrono::steady_clock::time_point;
    virtual ~TFila_Relogio() = default;
    virtual Momento Agora() const;
    // Waits on `cv`, with `l` held, until `ate` by this clock or until it is notified; it
    // may return earlier.
    virtual void Esperar(std::condition_variable& cv, std::unique_lock<std::mutex>& l,
                         Momento ate);
};

class TFila_Envio {
public:
    using Momento = TFila_Relogio::Momento;

    // `relogio` (the steady clock when null) and `guarda` must outlive the queue.
    explicit TFila_Envio(TFila_Espera espera = TFila_Espera(), TFila_Relogio* relogio = nullptr,
                         TFila_Guarda& guarda = Fila_Guarda());
    // Ends the upload in flight at once and waits for the worker.
    ~TFila_Envio();
    TFila_Envio(const TFila_Envio&) = delete;
    TFila_Envio& operator=(const TFila_Envio&) = delete;

    // Set before the first Iniciar; called on the worker's thread.
    std::function<void(const TFila_Aviso&)> Aviso;

    // A sign-in: the session's credentials and database; the back-off starts over and a
    // pass runs now.
    void Iniciar(TFila_Sessao sessao);
    // The settings changed within the session: the next uploads use these.
    void Atualizar(TFila_Sessao sessao);
    // Sign-out: nothing more is uploaded until the next Iniciar (an upload in flight goes
    // to its end).
    void Encerrar();
    // The setting "fila_envio": off, no pass runs (what is due runs when it comes on).
    void Ligar(bool ligada);
    bool Ligada() const;
    // The operator asked: a pass now.
    void Enviar_Agora();
    // An upload failed elsewhere (the checkout's, F8): it counts as a failure and a pass
    // follows at the back-off's next step, unless a pass already waits for its own.
    void Falhou();

    // Waits, up to `prazo`, until no pass runs and none is due; true then.
    bool Aguardar(std::chrono::milliseconds prazo);
    // When the next pass is due by the back-off; none when no failure waits.
    std::optional<Momento> Proxima() const;
    // Failed passes in a row.
    int Falhas() const;

    // No sale starts while one lives (the full synchronisation puts a new database in
    // place); making one waits, up to `prazo`, for the sale in flight. A pass cut short
    // goes on when the last pause ends.
    class Pausa {
    public:
        explicit Pausa(TFila_Envio& fila,
                       std::chrono::milliseconds prazo = std::chrono::seconds(60));
        ~Pausa();
        Pausa(const Pausa&) = delete;
        Pausa& operator=(const Pausa&) = delete;

    private:
        TFila_Envio& m_fila;
    };

private:
    enum class Passada { Completa, Falhou, Adiada };
    void laco();
    Passada passada(const TFila_Sessao& sessao, quint64 geracao);
    bool devida() const; // with m_lock held
    void agendar(std::chrono::milliseconds atraso);
    void avisar(const TFila_Aviso& aviso);

    TFila_Espera m_espera;
    TFila_Relogio m_relogio_padrao;
    TFila_Relogio* m_relogio;
    TFila_Guarda& m_guarda;

    mutable std::mutex m_lock;
    std::condition_variable m_cv;
    std::optional<TFila_Sessao> m_sessao;
    quint64 m_geracao = 0; // counts sessions, so a pass never reports into a later one
    bool m_ligada = true;
    bool m_agora = false;
    std::optional<Momento> m_proxima;
    int m_falhas = 0;
    bool m_passando = false;
    int m_pausas = 0;
    bool m_adiada = false;
    bool m_fim = false;
    std::atomic<bool> m_interromper{false};
    std::thread m_thread; // last: starts once everything above is ready
};
