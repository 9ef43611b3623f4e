/*
 * Keeps the upload queue's record of failed uploads in the table venda_envio of the company
 * database, beside the venda table, whose concluded and unsent rows (concluido=1, venda_status<=0)
 * are the queue itself. A failure row counts only while the sale with that id still has the same
 * venda_cod: Falhas filters on that pairing, Arrumar deletes every row outside it, and Marcar
 * turns the remaining rows into the line the sales list shows. TFila_Espera turns a count of
 * consecutive failures into a wait. TFila_Guarda, reached through Fila_Guarda, records under one
 * mutex which side holds each sale and which sale is open on the screen. TFila_Reserva takes a
 * sale for a scope and releases it when the scope ends.
 */
#include "Fila_Envio_Core.h"

#include "cloud/Vendas_Lista_Core.h"
#include "cloud/WebAPI.h"
#include "foundation/Database.h"

#include <QtGlobal>

#include <algorithm>

namespace {

// Readers and deleters call this first, so a database that never had a failure is left as it is
// and the query never meets a missing table.
bool tabelaExiste(db::Connection& c) {
    db::Query q(c);
    q.setSql(QStringLiteral(
        "select 1 from sqlite_master where (type='table') and (name='venda_envio')"));
    q.open();
    return !q.eof();
}

// A company database of before the queue gets its table at the first failure.
void criarTabela(db::Connection& c) {
    c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS venda_envio ("
                          " venda_id INTEGER PRIMARY KEY,"
                          " venda_cod VARCHAR(40),"
                          " tentativas INTEGER NOT NULL DEFAULT 0,"
                          " erro VARCHAR(500),"
                          " dt_tentativa DATETIME)"));
}

} // namespace

// The ids come back in ascending order, with the same condition that Fila_Envio_Pendente checks
// for one sale.
QList<qint32> Fila_Envio_Pendentes(db::Connection& c) {
    db::Query q(c);
    q.setSql(QStringLiteral(
        "select id from venda where (concluido=1) and (venda_status<=0) order by id"));
    QList<qint32> ids;
    for (q.open(); !q.eof(); q.next())
        ids << q.field(0).asInteger();
    return ids;
}

// False also when no sale has this id any more.
bool Fila_Envio_Pendente(db::Connection& c, qint32 venda_id) {
    db::Query q(c);
    q.setSql(QStringLiteral(
        "select 1 from venda where (id=:id) and (concluido=1) and (venda_status<=0)"));
    q.bind(QStringLiteral(":id"), venda_id);
    q.open();
    return !q.eof();
}

void Fila_Envio_Falhou(db::Connection& c, qint32 venda_id, const QString& erro,
                       const QDateTime& quando) {
    // CREATE TABLE IF NOT EXISTS makes this a no-op on every call after the first.
    criarTabela(c);
    db::Query q(c);
    // The count belongs to the sale with its code: a sale that took a deleted one's id
    // starts again at one.
    q.setSql(QStringLiteral(
        "insert or replace into venda_envio (venda_id, venda_cod, tentativas, erro, dt_tentativa)"
        " select v.id, v.venda_cod,"
        " coalesce((select e.tentativas from venda_envio e where (e.venda_id=v.id)"
        " and (e.venda_cod=v.venda_cod)), 0) + 1, :erro, :quando"
        " from venda v where (v.id=:id)"));
    // The text is cut to fit the VARCHAR(500) column.
    q.bind(QStringLiteral(":erro"), erro.left(500));
    q.bind(QStringLiteral(":quando"), quando);
    q.bind(QStringLiteral(":id"), venda_id);
    // When no sale has this id, the select yields no row and nothing is written. Example: the row
    // is (7, "A", 2). If sale 7 still has code "A", the row becomes 3. If it now has "B", the
    // subquery is null, so the count is coalesce(null,0)+1=1, and the primary key replaces the old
    // row.
    q.exec();
}

void Fila_Envio_Aceita(db::Connection& c, qint32 venda_id) {
    if (!tabelaExiste(c)) return;
    db::Query q(c);
    // Deletes by id alone, whatever code the row holds.
    q.setSql(QStringLiteral("delete from venda_envio where (venda_id=:id)"));
    q.bind(QStringLiteral(":id"), venda_id);
    q.exec();
}

QHash<qint32, TFila_Falha> Fila_Envio_Falhas(db::Connection& c) {
    QHash<qint32, TFila_Falha> falhas;
    if (!tabelaExiste(c)) return falhas;
    db::Query q(c);
    // The join on id and code drops rows of replaced sales, and venda_status<=0 drops rows of
    // sales already sent. Because venda_id is the primary key, each id appears at most once in the
    // hash.
    q.setSql(QStringLiteral(
        "select e.* from venda_envio e join venda v on (v.id=e.venda_id) and"
        " (v.venda_cod=e.venda_cod) where (v.venda_status<=0)"));
    for (q.open(); !q.eof(); q.next()) {
        TFila_Falha f;
        f.venda_id = q.field(QStringLiteral("venda_id")).asInteger();
        f.venda_cod = q.field(QStringLiteral("venda_cod")).asString();
        f.tentativas = q.field(QStringLiteral("tentativas")).asInteger();
        f.erro = q.field(QStringLiteral("erro")).asString();
        f.quando = q.field(QStringLiteral("dt_tentativa")).asDateTime();
        falhas.insert(f.venda_id, f);
    }
    return falhas;
}

void Fila_Envio_Arrumar(db::Connection& c) {
    if (!tabelaExiste(c)) return;
    // This deletes the complement of what Fila_Envio_Falhas returns.
    c.exec(QStringLiteral(
        "delete from venda_envio where not exists (select 1 from venda v where"
        " (v.id=venda_envio.venda_id) and (v.venda_cod=venda_envio.venda_cod)"
        " and (v.venda_status<=0))"));
}

QString Fila_Envio_Motivo(const WebAPIError& e) {
    switch (e.tipo()) {
    case WebAPIError::Certificado:
        return QStringLiteral("o servidor da conta não apresentou um certificado válido");
    case WebAPIError::Conexao:
        return QStringLiteral("sem conexão com o servidor da conta");
    case WebAPIError::Resposta:
        break;
    }
    // Resposta, and any tipo not listed above, ends here, with the server's message cut to 120
    // characters.
    return QStringLiteral("o servidor da conta respondeu com erro (%1)").arg(e.message().left(120));
}

QString Fila_Envio_Texto(const TFila_Falha& f, bool fila_ligada) {
    const QString quando =
        !f.quando.isValid() ? QString()
        : f.quando.date() == QDate::currentDate()
            ? QStringLiteral(", a última às ") + f.quando.toString(QStringLiteral("HH:mm"))
            : QStringLiteral(", a última em ") +
                  f.quando.toString(QStringLiteral("dd/MM 'às' HH:mm"));
    // Example: 3 failures, the last one today at 14:03, with the queue on, gives "Não enviada:
    // <erro> (3 tentativas, a última às 14:03). O terminal tenta de novo sozinho; F8 envia agora."
    // The multi-argument arg fills %1 to %4 in number order. An invalid quando leaves only the
    // count inside the parentheses.
    const QString vezes = f.tentativas == 1 ? QStringLiteral("1 tentativa")
                                            : QStringLiteral("%1 tentativas").arg(f.tentativas);
    // The reason first: the row is narrow, and what does not fit is in its tool tip.
    return QStringLiteral("Não enviada: %3 (%1%2). %4")
        .arg(vezes, quando, f.erro,
             fila_ligada ? QStringLiteral("O terminal tenta de novo sozinho; F8 envia agora.")
                         : QStringLiteral("Envie de novo com F8."));
}

void Fila_Envio_Marcar(db::Connection& c, QList<TLista_Linha>& linhas, bool fila_ligada) {
    const QHash<qint32, TFila_Falha> falhas = Fila_Envio_Falhas(c);
    // Rows with no failure keep whatever falha they already had. Only Local rows are looked up,
    // with their tag taken as the sale id.
    if (falhas.isEmpty()) return;
    for (TLista_Linha& l : linhas) {
        if (l.tipo != TLista_Tipo::Local) continue;
        const auto f = falhas.constFind(l.tag);
        if (f != falhas.constEnd()) l.falha = Fila_Envio_Texto(*f, fila_ligada);
    }
}

// ---- the back-off -----------------------------------------------------------------------

TFila_Espera::TFila_Espera(std::chrono::milliseconds primeira)
    : m_primeira(std::max(primeira, std::chrono::milliseconds(1))) {}

std::chrono::milliseconds TFila_Espera::Atraso(int falhas) const {
    // The constructor raises primeira to at least 1 ms. With 30 s, failures 1 to 6 give 30 s, 1,
    // 2, 4 and 8 min, then min(16,15)=15 min. Counts below 1 are treated as 1, and counts above 6
    // as 6.
    const int n = std::clamp(falhas, 1, 6);
    // 30 s doubled five times would be 16 minutes: the last step is 15.
    return std::min<std::chrono::milliseconds>(m_primeira * (1 << (n - 1)), m_primeira * 30);
}

std::chrono::milliseconds TFila_Espera::Padrao() {
    bool ok = false;
    // Example: "0.5" gives 500 ms after rounding to the nearest millisecond. An unset,
    // non-numeric, zero or negative value falls back to 30 s.
    const double segundos = qEnvironmentVariable("ONDAVIA_FILA_ESPERA").toDouble(&ok);
    if (ok && segundos > 0)
        return std::chrono::milliseconds(qint64(segundos * 1000 + 0.5));
    return std::chrono::seconds(30);
}

// ---- who holds a sale -------------------------------------------------------------------

bool TFila_Guarda::Abrir(qint32 venda_id) {
    std::lock_guard l(m_lock);
    const auto p = m_posses.constFind(venda_id);
    // Only a hold by the worker blocks the screen; a hold by the window does not.
    if (p != m_posses.constEnd() && p->dono == TFila_Dono::Fila) return false;
    m_aberta = venda_id;
    return true;
}

void TFila_Guarda::Fechar() {
    std::lock_guard l(m_lock);
    // 0 means that no sale is open.
    m_aberta = 0;
}

qint32 TFila_Guarda::Aberta() const {
    std::lock_guard l(m_lock);
    return m_aberta;
}

bool TFila_Guarda::Tomar(qint32 venda_id, TFila_Dono dono) {
    std::lock_guard l(m_lock);
    // The worker may never take the sale that is open on the screen.
    if (dono == TFila_Dono::Fila && venda_id == m_aberta) return false;
    const auto p = m_posses.find(venda_id);
    if (p == m_posses.end()) {
        m_posses.insert(venda_id, Posse{dono, 1});
        return true;
    }
    // The window's holds are counted, so it must call Soltar as often as Tomar. The worker never
    // holds the same sale twice.
    if (p->dono != dono || dono == TFila_Dono::Fila) return false;
    ++p->vezes;
    return true;
}

void TFila_Guarda::Soltar(qint32 venda_id, TFila_Dono dono) {
    std::lock_guard l(m_lock);
    const auto p = m_posses.find(venda_id);
    // A release by the side that does not hold the sale is ignored.
    if (p == m_posses.end() || p->dono != dono) return;
    if (--p->vezes <= 0) m_posses.erase(p);
}

TFila_Guarda& Fila_Guarda() {
    // A function-local static is created on first use, and C++ makes that initialisation
    // thread-safe.
    static TFila_Guarda guarda;
    return guarda;
}

// The destructor releases only when Tomar succeeded, so a refused reservation never drops the
// other side's hold.
TFila_Reserva::TFila_Reserva(TFila_Guarda& guarda, qint32 venda_id, TFila_Dono dono)
    : m_guarda(guarda), m_id(venda_id), m_dono(dono), m_tomada(guarda.Tomar(venda_id, dono)) {}

TFila_Reserva::~TFila_Reserva() {
    if (m_tomada) m_guarda.Soltar(m_id, m_dono);
}

QString Fila_Envio_Ocupada(const QString& acao) {
    // acao completes "não pode ser …", so it must be a past participle.
    return QStringLiteral("Esta venda está sendo enviada para a nuvem pelo envio automático neste "
                          "momento e não pode ser %1 agora. Aguarde alguns segundos e tente de "
                          "novo.")
        .arg(acao);
}
