#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// The DDL of the shipped database: every table, its keys and the lookup indexes.
QStringList Schema_DDL();
// Creates every table and index on an open, empty connection, in one transaction.
void Schema_Criar(db::Connection& connection);
// Makes a fresh, empty database file at `path` with every table and index: built in
// "<path>.tmp" and renamed over `path` only when complete, so a failure never leaves half
// a database where the terminal would find it. One self-contained file (no log), safe to
// copy as it stands. Throws DbError or FileError.
void Schema_Criar_Arquivo(const QString& path);
