#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// The DDL of the shipped database: every table, its keys and the lookup indexes.
QStringList Schema_DDL();
// The cash session's tables and indexes, each created only when missing; `esquema` names
// an attached database ("novo"), empty for the main one.
QStringList Schema_Caixa_DDL(const QString& esquema = QString());
QStringList Schema_Caixa_Tabelas();
// Creates on an existing database the tables that later versions added (the cash
// session's), leaving it untouched when it has them all. Throws DbError.
void Schema_Completar(db::Connection& connection);
// Copies the cash sessions, their movements and sales into the attached database
// `esquema` (a full synchronisation's new one), creating the tables there when missing;
// runs inside the caller's transaction. Throws DbError.
void Schema_Caixa_Levar(db::Connection& connection, const QString& esquema);
// Creates every table and index on an open, empty connection, in one transaction.
void Schema_Criar(db::Connection& connection);
// Makes a fresh, empty database file at `path` with every table and index: built in
// "<path>.tmp" and renamed over `path` only when complete, so a failure never leaves half
// a database where the terminal would find it. One self-contained file (no log), safe to
// copy as it stands. Throws DbError or FileError.
void Schema_Criar_Arquivo(const QString& path);

// The indexes of the searches by name (see Busca_Texto): indexes of the lists' orders,
// and the trigram indexes of products' and customers' names with their triggers.
QStringList Schema_Indices_Busca();
// Gives a company database made before those indexes existed what it lacks, filling the
// trigram indexes once from their tables, in one transaction; then brings them up to date
// (Busca_Indices_Aplicar). The trigram indexes named in `adiados` are left missing: the
// caller puts them in afterwards (TBusca_Montagem).
void Schema_Atualizar(db::Connection& connection, const QStringList& adiados = {});

// A trigram index of the name searches: its table, the columns it holds ("produto,
// marca"), and the statements that make it (its FTS5 table first, then its queue and its
// triggers).
struct Busca_Indice {
    QString indice;
    QString tabela;
    QString colunas;
    QStringList ddl;
    // Its FTS5 table without the copy of the texts that it keeps in "<indice>_content"
    // (columns c0, c1 ...): the same pieces in the same tables, made in half the time.
    QString ddlSemTextos;
};
// The trigram indexes of the table `tabela` (none for a table without one), or of every
// table when it is empty.
QList<Busca_Indice> Busca_Indices_Da_Tabela(const QString& tabela);

// Moves the rows written since (noted by the triggers) into the trigram indexes, at the
// cost of indexing them at once: for the end of a synchronisation, or any large write.
// Searches are exact without it, reading those rows too; they are quicker with it. With
// `lote` > 0 it goes `lote` rows to a transaction, leaving the write lock free in between
// (for a worker while the sale screen works); otherwise one transaction per index. Not to
// be called inside a transaction.
void Busca_Indices_Aplicar(db::Connection& connection, int lote = 0);
// For a database about to be filled whole, that nothing else reads meanwhile (a full
// synchronisation's new one): the trigram indexes go, with their queues and triggers, and
// the lookups' indexes that the filling does not use, so that the rows are written
// without them; Schema_Atualizar then makes them anew from the tables in one statement
// each. The triggers' notes of every row and the queue's moving would cost about three
// times as much as that.
void Busca_Indices_Suspender(db::Connection& connection);
// The memory a trigram index gathers its pieces in before it writes them out (FTS5's
// "hashsize"), set when the index is filled from its table.
constexpr int Busca_Indice_Memoria = 32 << 20;
// The trigram index `indice` (with its queue and triggers) is there to be used.
bool Busca_Indice_Pronto(db::Connection& connection, const QString& indice);
