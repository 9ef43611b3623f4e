#pragma once

#include <QStringList>

namespace db {
class Connection;
}

// The DDL of the shipped database: every table, its keys and the lookup indexes.
QStringList Schema_DDL();
// Creates every table and index on an open, empty connection, in one transaction.
void Schema_Criar(db::Connection& connection);

// The indexes of the searches by name (see Busca_Texto): indexes of the lists' orders,
// and the trigram indexes of products' and customers' names with their triggers.
QStringList Schema_Indices_Busca();
// Gives a company database made before those indexes existed what it lacks, filling the
// trigram indexes once from their tables, in one transaction; nothing when all is there.
void Schema_Atualizar(db::Connection& connection);
