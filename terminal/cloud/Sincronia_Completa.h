#pragma once

#include <QDateTime>
#include <QString>

namespace db {
class Connection;
}

// The full synchronisation builds a new company database beside the old one, and puts it
// in place only once the run has ended whole: until then the terminal keeps all its data.

// The new database of a full run, in the company folder.
QString Sincronia_Banco_Novo(const QString& pastaEmpresa);

// A fresh copy of the shipped database `modelo` at `novo`, made the way a new company
// database is (a leftover of an interrupted run goes first). Throws FileError.
void Sincronia_Preparar_Novo(const QString& modelo, const QString& novo);

// Removes the new database of a run that did not end whole, with its log files.
void Sincronia_Descartar_Novo(const QString& novo);

// The largest sale number of the company database: sales numbered above it when the new
// database is put in place were rung up during the run, and go with it.
qint32 Sincronia_Ultima_Venda(db::Connection& c);

// Writes the unsent sales numbered up to `ate_id` (those the full run drops) into a file
// of the company folder, "Vendas_Nao_Enviadas_" + date and time + ".json": each sale
// with its items, card payments, cheque and discounts, every column as stored. Returns
// the file, or an empty text when there were none. Throws FileError or DbError.
QString Sincronia_Guardar_NaoEnviadas(db::Connection& c, const QString& pastaEmpresa, qint32 ate_id,
                                      const QDateTime& agora);

// Copies the sales numbered above `desde_id`, with their items, card payments, cheques
// and discounts, and every cash session with its movements, from the database of `c`
// into the new database `novo`, in one transaction. Throws DbError.
void Sincronia_Levar_Vendas(db::Connection& c, const QString& novo, qint32 desde_id);
