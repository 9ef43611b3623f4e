/*
 * Builds the trigram search indexes in a scratch SQLite file on a worker thread while the caller
 * feeds rows, then copies them into the real database. linha gathers rows into a run of up to
 * Linhas_Por_Lote and hands full runs to a queue the worker drains; concluir hands over the last
 * partial run, waits for the worker to index and copy, and rethrows any failure it met. All shared
 * state sits in Estado under one mutex and one condition variable. The destructor stops the worker
 * and deletes the scratch file and its logs whether or not concluir ran.
 */
#include "Busca_Construcao.h"

#include "Database.h"
#include "Errors.h"
#include "Schema.h"

#include <QFile>

#include <sqlite3.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Rows handed to the thread a run at a time; at most a few runs wait, so that a thread
// that falls behind holds the readers back rather than gathering the catalogue in memory.
constexpr size_t Linhas_Por_Lote = 2000;
// With 2000 rows a run and 4 waiting, at most six runs (about 12000 rows' texts) are held at once:
// the one being gathered, four queued and the one being indexed.
constexpr size_t Lotes_Em_Espera = 4;

// indice selects the statement in insercoes by position, so the Indice values must follow the
// order of Busca_Indices_Trigramas().
struct Linha {
    Busca_Construcao::Indice indice;
    qint64 id;
    size_t a, tamA, b, tamB; // places in the run's texts
};

// Both texts of every row are appended to one string and rows keep offsets into it, so
// reallocation as the string grows leaves them valid.
struct Lote {
    std::vector<Linha> linhas;
    std::string textos;
};

// The empty suffix removes the file itself; the rest remove its SQLite companions, and removing
// one that is absent is ignored.
void removerArquivo(const QString& arquivo) {
    for (const char* fim : {"", "-journal", "-wal", "-shm"})
        QFile::remove(arquivo + QLatin1String(fim));
}

class Insercao {
public:
    // One prepared statement per index, reused for every row; the placeholders are the rowid and
    // the two columns named in i.colunas. On a failed prepare the error text is taken before
    // finalizing, then thrown.
    Insercao(db::Connection& c, const Busca_Indice_Def& i) {
        const QByteArray sql =
            QStringLiteral("INSERT OR REPLACE INTO %1 (rowid, %2) VALUES (?, ?, ?)")
                .arg(i.indice, i.colunas)
                .toUtf8();
        if (sqlite3_prepare_v2(c.handle(), sql.constData(), int(sql.size()), &m_stmt, nullptr) !=
            SQLITE_OK) {
            const QString erro = QString::fromUtf8(sqlite3_errmsg(c.handle()));
            sqlite3_finalize(m_stmt);
            throw DbError(erro);
        }
    }
    ~Insercao() { sqlite3_finalize(m_stmt); }
    Insercao(const Insercao&) = delete;
    Insercao& operator=(const Insercao&) = delete;

    void executar(const Linha& l, const std::string& textos) {
        sqlite3_bind_int64(m_stmt, 1, l.id);
        // SQLITE_STATIC means SQLite does not copy the text, so the run's string must stay
        // unchanged until the step ends, which it does since executar steps before returning.
        sqlite3_bind_text(m_stmt, 2, textos.data() + l.a, int(l.tamA), SQLITE_STATIC);
        sqlite3_bind_text(m_stmt, 3, textos.data() + l.b, int(l.tamB), SQLITE_STATIC);
        const int rc = sqlite3_step(m_stmt);
        // Reset even after a failed step, so the statement is ready for the next row.
        sqlite3_reset(m_stmt);
        if (rc != SQLITE_DONE)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt))));
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace

struct Busca_Construcao::Estado {
    QString arquivo;
    std::mutex trava;
    std::condition_variable mudou;
    Lote atual;                 // being gathered
    std::deque<Lote> esperando; // handed over, not yet indexed
    bool fim = false;           // no more rows: index the rest and copy
    bool parar = false;         // give up
    QString destino;
    std::exception_ptr falha;
    std::thread trabalhador;

    void trabalhar();
    void copiar(db::Connection& c);
};

// The scratch file is cleared before the worker starts; a worker failure is stored and the queue
// emptied under the lock, which wakes a producer blocked in linha and makes it drop later rows.
Busca_Construcao::Busca_Construcao(const QString& arquivo) : m(std::make_unique<Estado>()) {
    m->arquivo = arquivo;
    removerArquivo(arquivo);
    m->trabalhador = std::thread([e = m.get()] {
        try {
            e->trabalhar();
        } catch (...) {
            std::lock_guard t(e->trava);
            e->falha = std::current_exception();
            e->esperando.clear();
            e->mudou.notify_all();
        }
    });
}

// parar makes the worker return at its next wait without committing or copying, and releases a
// producer blocked in linha; only after the join is the scratch file removed.
Busca_Construcao::~Busca_Construcao() {
    {
        std::lock_guard t(m->trava);
        m->parar = true;
        m->mudou.notify_all();
    }
    if (m->trabalhador.joinable()) m->trabalhador.join();
    removerArquivo(m->arquivo);
}

void Busca_Construcao::linha(Indice indice, qint64 id, std::string_view a, std::string_view b) {
    std::unique_lock t(m->trava);
    if (m->falha || m->parar) return; // the indexes will be made from the tables
    Lote& l = m->atual;
    const size_t pa = l.textos.size();
    l.textos.append(a);
    const size_t pb = l.textos.size();
    l.textos.append(b);
    l.linhas.push_back({indice, id, pa, a.size(), pb, b.size()});
    if (l.linhas.size() < Linhas_Por_Lote) return;
    // A full run waits for room in the queue; this is where the producer is slowed to the worker's
    // pace.
    m->mudou.wait(t, [&] { return m->esperando.size() < Lotes_Em_Espera || m->falha || m->parar; });
    if (m->falha || m->parar) return;
    m->esperando.push_back(std::move(l));
    // The moved-from run is reset so the next rows start again from offset 0.
    l = Lote();
    m->mudou.notify_all();
}

void Busca_Construcao::concluir(const QString& banco) {
    {
        std::lock_guard t(m->trava);
        // An empty last run is not queued; destino is written under the lock before fim, so the
        // worker sees it once it sees fim.
        if (!m->atual.linhas.empty()) m->esperando.push_back(std::move(m->atual));
        m->atual = Lote();
        m->destino = banco;
        m->fim = true;
        m->mudou.notify_all();
    }
    m->trabalhador.join();
    if (m->falha) std::rethrow_exception(m->falha);
}

void Busca_Construcao::Estado::trabalhar() {
    db::Connection c;
    c.open(arquivo, db::Journal::Delete, db::Sync::Normal);
    // A scratch file, thrown away at the end: no journal, no waiting for the disk.
    c.exec(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; "
                          "PRAGMA cache_size=-32768"));
    // The indexes are created and their statements prepared in the same order, the one the Indice
    // values address.
    const QList<Busca_Indice_Def> indices = Busca_Indices_Trigramas();
    for (const Busca_Indice_Def& i : indices)
        c.exec(Busca_Indice_Criar(i));
    std::vector<std::unique_ptr<Insercao>> insercoes;
    for (const Busca_Indice_Def& i : indices)
        insercoes.push_back(std::make_unique<Insercao>(c, i));

    // Every run goes into one transaction, committed only after the queue has been drained at fim.
    c.exec(QStringLiteral("BEGIN"));
    for (;;) {
        Lote lote;
        {
            std::unique_lock t(trava);
            mudou.wait(t, [&] { return parar || fim || !esperando.empty(); });
            // parar wins over pending runs: nothing more is indexed or copied.
            if (parar) return;
            // Reached only with fim set and the queue empty, so every run handed over has been
            // indexed.
            if (esperando.empty()) break; // the end, and everything indexed
            lote = std::move(esperando.front());
            esperando.pop_front();
            // Wakes a producer waiting in linha for room.
            mudou.notify_all();
        }
        for (const Linha& l : lote.linhas)
            insercoes[size_t(l.indice)]->executar(l, lote.textos);
    }
    c.exec(QStringLiteral("COMMIT"));
    insercoes.clear();
    copiar(c);
}

// The indexes made in the destination and their tables' rows replaced by the scratch
// file's, in one transaction: an index's tables ("_data", "_idx", "_content", "_config")
// are the index whole. The destination's connection has not used these indexes (they
// were not there): it reads them afresh.
void Busca_Construcao::Estado::copiar(db::Connection& c) {
    db::Query anexar(c);
    // The destination is attached to the scratch connection, so the copy runs as SQL between main
    // and destino.
    anexar.setSql(QStringLiteral("ATTACH DATABASE :arquivo AS destino"));
    anexar.bind(QStringLiteral(":arquivo"), destino);
    anexar.exec();
    try {
        c.exec(QStringLiteral("PRAGMA destino.synchronous=OFF"));
        db::Transaction t(c);
        for (const Busca_Indice_Def& i : Busca_Indices_Trigramas()) {
            c.exec(Busca_Indice_Criar(i, QStringLiteral("destino")));
            db::Query tabelas(c);
            tabelas.setSql(QStringLiteral("select name from main.sqlite_master where type = "
                                          "'table' and name glob :prefixo"));
            // The glob "<indice>_*" lists every table of that index in the scratch file, the set
            // the index is made of.
            tabelas.bind(QStringLiteral(":prefixo"), i.indice + QStringLiteral("_*"));
            QStringList nomes;
            for (tabelas.open(); !tabelas.eof(); tabelas.next())
                nomes << tabelas.field(0).asString();
            tabelas.close();
            for (const QString& nome : nomes) {
                // Each table's rows are replaced wholesale inside the one transaction, so a
                // failure part-way commits nothing.
                c.exec(QStringLiteral("DELETE FROM destino.%1").arg(nome));
                c.exec(QStringLiteral("INSERT INTO destino.%1 SELECT * FROM main.%1").arg(nome));
            }
        }
        t.commit();
    } catch (...) {
        // The detach is tried and its own error swallowed, so the original exception is the one
        // rethrown.
        try {
            c.exec(QStringLiteral("DETACH DATABASE destino"));
        } catch (...) {
        }
        throw;
    }
    c.exec(QStringLiteral("DETACH DATABASE destino"));
}
