#pragma once

#include "foundation/Schema.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;
namespace db {
class Connection;
}

// A trigram index of a database being filled whole (a full synchronisation's new one),
// made on a thread of its own while the filling goes on with the next tables.
//
// The filling keeps one transaction open to its end, so the thread cannot read the table
// from the file; and a file takes one writer at a time. So the table's indexed texts are
// read once through the filling's own connection (a few hundredths of what indexing them
// costs), the thread makes the index from them in a file of its own beside the database,
// and Instalar copies the index's tables into the database as they stand. Both files are
// written by the same SQLite, so the copy is the index the database would have made.
// The thread's index goes without the copy of the texts that the database's keeps (FTS5's
// content=''): its pieces are the same, made in half the time, and Instalar fills that
// copy straight from the table.
class TBusca_Montagem {
public:
    // Reads the texts of `indice`'s table through `fonte` (the filling's connection, on
    // this thread) and starts making the index in a file beside `banco`. Throws DbError.
    TBusca_Montagem(db::Connection& fonte, const QString& banco, const Busca_Indice& indice);
    // Stops the making if it still goes on, and removes the file.
    ~TBusca_Montagem();
    TBusca_Montagem(const TBusca_Montagem&) = delete;
    TBusca_Montagem& operator=(const TBusca_Montagem&) = delete;

    const QString& indice() const { return m_indice.indice; }

    // Waits for the index and puts it, with its queue and triggers, into the database of
    // `destino`, which must not have it, in one transaction (not inside one of the
    // caller's). Throws the making's failure (DbError, FileError) or DbError.
    void Instalar(db::Connection& destino);

private:
    void montar() noexcept;

    Busca_Indice m_indice;
    QString m_arquivo;
    // The texts, column after column of each row: `m_tamanhos` has a size per value
    // (-1: null) and `m_textos` the UTF-8 bytes one after the other.
    std::vector<qint64> m_ids;
    std::vector<int> m_tamanhos;
    std::string m_textos;
    int m_colunas = 0;

    std::mutex m_trava; // guards m_db and m_parar against the thread's own closing
    sqlite3* m_db = nullptr;
    bool m_parar = false;
    std::exception_ptr m_falha;
    std::thread m_thread;
};

// The files that the makings of the database `banco` work in, to remove those that an
// interrupted run left behind.
QStringList Busca_Montagem_Arquivos(const QString& banco);
