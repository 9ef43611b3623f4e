#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <mutex>

namespace db {
class Connection;
}
class WebAPIError;
struct TLista_Linha;

// The upload queue's statements, its back-off and the guard that keeps a sale from being
// uploaded twice at once or while it is open on the sale screen. The worker that uses
// them is TFila_Envio (Fila_Envio.h).

// ---- the sales waiting and their failures ----------------------------------------------

// Concluded sales the cloud account has not taken, oldest first.
QList<qint32> Fila_Envio_Pendentes(db::Connection& c);
// True while the sale is still concluded and unsent (not sent by hand, deleted or reopened
// and cancelled meanwhile).
bool Fila_Envio_Pendente(db::Connection& c, qint32 venda_id);

// The last failed upload of a sale, kept in the table "venda_envio" of the company
// database (made when first needed): the reason, how many uploads failed in a row, when.
struct TFila_Falha {
    qint32 venda_id = 0;
    QString venda_cod;
    int tentativas = 0;
    QString erro;
    QDateTime quando;
};

// Keeps a failure with the sale: the count goes on while the sale keeps its code.
void Fila_Envio_Falhou(db::Connection& c, qint32 venda_id, const QString& erro,
                       const QDateTime& quando);
// An accepted upload forgets the failures.
void Fila_Envio_Aceita(db::Connection& c, qint32 venda_id);
// The failures of the sales still unsent, by sale id; empty where none was kept. Rows of
// sales sent, deleted or replaced by another sale of the same id are not returned.
QHash<qint32, TFila_Falha> Fila_Envio_Falhas(db::Connection& c);
// Drops the rows of sales that are no longer waiting.
void Fila_Envio_Arrumar(db::Connection& c);

// Why an exchange failed, for the operator, in a few words.
QString Fila_Envio_Motivo(const WebAPIError& e);
// The line the sales list shows under an unsent sale whose upload failed:
// "Não enviada: sem conexão com o servidor da conta (3 tentativas, a última às 14:03)."
// and what the operator does.
QString Fila_Envio_Texto(const TFila_Falha& f, bool fila_ligada);
// Puts that line on the local rows of the sales list that have a failure.
void Fila_Envio_Marcar(db::Connection& c, QList<TLista_Linha>& linhas, bool fila_ligada);

// ---- the back-off -----------------------------------------------------------------------

// After the n-th failure in a row the queue tries again in `primeira` × 2^(n−1), at most
// 30 × `primeira`: 30 s, 1, 2, 4, 8 and then every 15 minutes.
class TFila_Espera {
public:
    explicit TFila_Espera(std::chrono::milliseconds primeira = Padrao());
    std::chrono::milliseconds Atraso(int falhas) const;
    std::chrono::milliseconds Primeira() const { return m_primeira; }
    // 30 s, or the seconds of ONDAVIA_FILA_ESPERA (a decimal number) for the demo and
    // the end-to-end journeys.
    static std::chrono::milliseconds Padrao();

private:
    std::chrono::milliseconds m_primeira;
};

// ---- who holds a sale -------------------------------------------------------------------

enum class TFila_Dono {
    Tela, // the window: the sale open on the sale screen, the checkout's and F8's uploads
    Fila  // the queue's worker
};

// One per process. The window and the worker each hold the sales they work on; neither
// takes a sale the other holds, and the worker never takes the sale open on the screen.
class TFila_Guarda {
public:
    // The sale screen loads a sale: false (and nothing changes) while the worker is
    // uploading it.
    bool Abrir(qint32 venda_id);
    // The sale screen is cleared.
    void Fechar();
    qint32 Aberta() const;

    // False when the other side holds the sale, or, for the worker, when the sale is open
    // on the screen or already its own. The window may take a sale again (the checkout
    // holds it across its own upload).
    bool Tomar(qint32 venda_id, TFila_Dono dono);
    void Soltar(qint32 venda_id, TFila_Dono dono);

private:
    struct Posse {
        TFila_Dono dono;
        int vezes;
    };
    mutable std::mutex m_lock;
    qint32 m_aberta = 0;
    QHash<qint32, Posse> m_posses;
};

TFila_Guarda& Fila_Guarda();

// Holds a sale for the length of a scope when it could be taken.
class TFila_Reserva {
public:
    TFila_Reserva(TFila_Guarda& guarda, qint32 venda_id, TFila_Dono dono);
    ~TFila_Reserva();
    TFila_Reserva(const TFila_Reserva&) = delete;
    TFila_Reserva& operator=(const TFila_Reserva&) = delete;
    explicit operator bool() const { return m_tomada; }

private:
    TFila_Guarda& m_guarda;
    qint32 m_id;
    TFila_Dono m_dono;
    bool m_tomada;
};

// What the window says when the worker holds the sale asked for.
QString Fila_Envio_Ocupada(const QString& acao);
