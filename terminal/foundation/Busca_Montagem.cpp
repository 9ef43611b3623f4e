/*
 * Builds a table's trigram index on its own thread while the filling writes the next tables, then
 * installs it. The constructor copies every id and indexed text through the filling's connection
 * into three flat buffers and starts a thread running montar. That thread builds the index in a
 * scratch file beside the database and frees the buffers. Instalar joins the thread, rethrows any
 * failure, and copies the index's tables into the database in one transaction. The destructor
 * stops the thread through m_parar and sqlite3_interrupt under m_trava, then removes the scratch
 * file.
 */
#include "Busca_Montagem.h"

#include "foundation/Database.h"
#include "foundation/Errors.h"

#include <QFile>

#include <sqlite3.h>

namespace {

// The scratch file's name: the database's path, a dot and the index's name, e.g. "loja.db" and
// "produtos_busca" give "loja.db.produtos_busca".
QString arquivoDe(const QString& banco, const QString& indice) {
    return banco + u'.' + indice;
}

// Removes the scratch file and the rollback journal beside it; a file that is not there is passed
// over.
void remover(const QString& arquivo) {
    for (const char* fim : {"", "-journal"})
        QFile::remove(arquivo + QLatin1String(fim));
}

// Runs a statement of the making's own connection.
void executar(sqlite3* db, const QByteArray& sql) {
    // sqlite3_exec allocates the message in `erro`, freed once copied; when it gives none, the
    // connection's last message is used.
    char* erro = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &erro) != SQLITE_OK) {
        const QString mensagem = QString::fromUtf8(erro ? erro : sqlite3_errmsg(db));
        sqlite3_free(erro);
        throw DbError(mensagem + u'\n' + QString::fromUtf8(sql));
    }
}

} // namespace

// For each index that Busca_Indices_Da_Tabela gives for an empty table name, the same two names
// arquivoDe and remover use.
QStringList Busca_Montagem_Arquivos(const QString& banco) {
    QStringList r;
    for (const Busca_Indice& i : Busca_Indices_Da_Tabela(QString()))
        r << arquivoDe(banco, i.indice) << arquivoDe(banco, i.indice) + QStringLiteral("-journal");
    return r;
}

TBusca_Montagem::TBusca_Montagem(db::Connection& fonte, const QString& banco,
                                 const Busca_Indice& indice)
    : m_indice(indice), m_arquivo(arquivoDe(banco, indice.indice)) {
    // Read on the caller's thread through the filling's connection, so it sees the rows written
    // inside that connection's open transaction.
    sqlite3* db = fonte.handle();
    const QByteArray sql =
        QStringLiteral("SELECT id, %1 FROM %2").arg(indice.colunas, indice.tabela).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)) + u'\n' + QString::fromUtf8(sql));
    // Indexed columns are the result's columns less the id: "produto, marca" gives 2.
    m_colunas = sqlite3_column_count(st) - 1;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        m_ids.push_back(sqlite3_column_int64(st, 0));
        for (int i = 1; i <= m_colunas; ++i) {
            // A null is kept as size -1 with no bytes, so montar binds a null there rather than an
            // empty text.
            if (sqlite3_column_type(st, i) == SQLITE_NULL) {
                m_tamanhos.push_back(-1);
                continue;
            }
            const char* texto = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            // Bytes taken after sqlite3_column_text, so they count the UTF-8 form; the pointer
            // lasts only until the next step, hence the copy.
            const int n = sqlite3_column_bytes(st, i);
            m_textos.append(texto, size_t(n));
            m_tamanhos.push_back(n);
        }
    }
    // Taken before sqlite3_finalize, which can change the connection's message.
    const QString erro = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw DbError(erro + u'\n' + QString::fromUtf8(sql));
    // Started last: the buffers are complete, and a throw above leaves no thread, since a
    // constructor that throws runs no destructor.
    m_thread = std::thread([this] { montar(); });
}

TBusca_Montagem::~TBusca_Montagem() {
    {
        // Under m_trava so the thread cannot close m_db between this check and the interrupt; a
        // stop asked before m_db is set is seen by the thread's own check of m_parar.
        std::lock_guard trava(m_trava);
        m_parar = true;
        if (m_db) sqlite3_interrupt(m_db);
    }
    // Joined before removal, since the thread may still hold the file open.
    if (m_thread.joinable()) m_thread.join();
    remover(m_arquivo);
}

void TBusca_Montagem::montar() noexcept {
    // At the run's priority, not the dump's lower one: on a large catalogue this index is
    // the last thing the run waits for, and it cannot start before the products are written.
    sqlite3* db = nullptr;
    try {
        // A file left by an earlier run is cleared, so the index is made in an empty database.
        remover(m_arquivo);
        const int rc = sqlite3_open_v2(
            QFile::encodeName(m_arquivo).constData(), &db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK)
            throw DbError((db ? QString::fromUtf8(sqlite3_errmsg(db))
                              : QString::fromUtf8(sqlite3_errstr(rc))) +
                          u'\n' + m_arquivo);
        {
            std::lock_guard trava(m_trava);
            // A stop asked before m_db was set found nothing to interrupt; this ends the thread
            // instead of indexing every row.
            if (m_parar) throw DbError(QStringLiteral("interrupted"));
            m_db = db;
        }
        // A file thrown away once copied: nothing to recover after a failure.
        executar(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF");
        executar(db, m_indice.ddlSemTextos.toUtf8());
        // Sets the index's hashsize option to Busca_Indice_Memoria, an FTS5 configuration row
        // written through the table's own name column.
        executar(db, QStringLiteral("INSERT INTO %1 (%1, rank) VALUES ('hashsize', %2)")
                         .arg(m_indice.indice)
                         .arg(Busca_Indice_Memoria)
                         .toUtf8());
        // All rows go in one transaction, committed after the last.
        executar(db, "BEGIN");
        // One placeholder for rowid and one per column: two columns give "?, ?, ?".
        QStringList marcas(m_colunas + 1, QStringLiteral("?"));
        const QByteArray sql =
            QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (%3)")
                .arg(m_indice.indice, m_indice.colunas, marcas.join(QStringLiteral(", ")))
                .toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(db)) + u'\n' + QString::fromUtf8(sql));
        // `v` walks m_tamanhos and `pos` walks m_textos in the constructor's order; a row ("Café",
        // null) with sizes [5, -1] binds bytes 0 to 5, then a null, leaving `pos` at 5.
        size_t v = 0, pos = 0;
        for (const qint64 id : m_ids) {
            sqlite3_bind_int64(st, 1, id);
            for (int i = 0; i < m_colunas; ++i, ++v) {
                const int n = m_tamanhos[v];
                if (n < 0) {
                    sqlite3_bind_null(st, i + 2);
                    continue;
                }
                // SQLITE_STATIC: m_textos stays unchanged until the statement is finalized, so
                // SQLite need not copy the bytes.
                sqlite3_bind_text(st, i + 2, m_textos.data() + pos, n, SQLITE_STATIC);
                pos += size_t(n);
            }
            if (sqlite3_step(st) != SQLITE_DONE) {
                const QString erro = QString::fromUtf8(sqlite3_errmsg(db));
                sqlite3_finalize(st);
                throw DbError(erro + u'\n' + QString::fromUtf8(sql));
            }
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        executar(db, "COMMIT");
    } catch (...) {
        // Kept for Instalar to rethrow; montar is noexcept, so an escaping exception would end the
        // program.
        m_falha = std::current_exception();
    }
    // The texts are in the index now, or of no more use.
    std::vector<qint64>().swap(m_ids);
    std::vector<int>().swap(m_tamanhos);
    std::string().swap(m_textos);
    // Under the lock, so the destructor never interrupts a closed handle.
    std::lock_guard trava(m_trava);
    m_db = nullptr;
    sqlite3_close_v2(db);
}

void TBusca_Montagem::Instalar(db::Connection& c) {
    if (m_thread.joinable()) m_thread.join();
    if (m_falha) std::rethrow_exception(m_falha);
    db::Attachment anexo(c, m_arquivo, QStringLiteral("montagem"));
    // The index's own tables as FTS5 made them ("_data", "_idx", "_config" ..., whichever
    // its options call for).
    QStringList tabelas;
    {
        // The prefix is compared with substr rather than LIKE, where the "_" of the prefix would
        // match any character.
        db::Query q(c);
        q.setSql(QStringLiteral("SELECT name FROM montagem.sqlite_master WHERE type = 'table' "
                                "AND substr(name, 1, length(:prefixo)) = :prefixo"));
        q.bind(QStringLiteral(":prefixo"), m_indice.indice + u'_');
        for (q.open(); !q.eof(); q.next())
            tabelas << q.field(0).asString();
    }
    {
        // One transaction: on any throw, none of the index stays in the database.
        db::Transaction t(c);
        // The FTS5 table made here writes its empty tables and keeps nothing of them in
        // memory until it is first used, so the rows copied over them are what it reads.
        for (const QString& ddl : m_indice.ddl)
            c.exec(ddl);
        // Each table is emptied first, so it holds exactly the scratch file's rows and nothing the
        // DDL wrote on creation.
        for (const QString& tabela : tabelas)
            c.exec(QStringLiteral("DELETE FROM main.%1; INSERT INTO main.%1 SELECT * FROM "
                                  "montagem.%1")
                       .arg(tabela));
        // The index's copy of the texts, which the one made apart goes without.
        QStringList copia;
        // FTS5 names its content columns c0, c1 ...: two columns give "c0, c1".
        for (int i = 0; i < m_colunas; ++i)
            copia << QStringLiteral("c%1").arg(i);
        c.exec(QStringLiteral("INSERT INTO main.%1_content (id, %2) SELECT id, %3 FROM main.%4")
                   .arg(m_indice.indice, copia.join(QStringLiteral(", ")), m_indice.colunas,
                        m_indice.tabela));
        t.commit();
    }
    // Detached only after the commit, once the copy no longer reads from the scratch file.
    anexo.detach();
}
