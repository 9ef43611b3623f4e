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
