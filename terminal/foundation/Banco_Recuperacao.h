#pragma once

#include <QDateTime>
#include <QString>

namespace db {
class Connection;
}

// What the terminal does with a database file it finds missing or damaged. Nothing here
// deletes a file that may hold data: a damaged database is moved aside.

// The name a damaged database takes beside itself: "dbase.s3db" moved at 10:11:12 on
// 4 March 2025 becomes "dbase-danificado-20250304-101112.s3db".
QString Banco_Nome_Danificado(const QString& arquivo, const QDateTime& quando);

// When `arquivo` is damaged (not a database, or SQLite's quick check finds faults), moves
// it aside with its log files, all under the new name, and returns that name. Empty when
// the file is missing, sound, could not be read for another reason, or could not be moved.
QString Banco_Afastar_Se_Danificado(const QString& arquivo,
                                    const QDateTime& quando = QDateTime::currentDateTime());

// The shipped database, the template of every company's: made anew from the tables the
// program carries when it is missing, holds no table, or is damaged (moved aside first).
// True when it was made anew. Throws DbError or FileError when it cannot be made.
bool Banco_Padrao_Refazer(const QString& arquivo);

// The unsent sales (concluded, `venda_status` 0 or below) that can still be read from a
// damaged database, copied into `destino` with their items, card and cheque payments and
// their customers, each sale whole or not at all. Columns the destination lacks are left
// out. `perdidas` counts the sales found but unreadable; `ilegivel` tells that even the
// list of sales could not be read to its end. The cash sessions go too, each whole with
// its movements and sales: `caixa_aberto` tells that the open one was copied,
// `caixa_ilegivel` that some session could not be read.
struct TVendas_Recuperadas {
    int copiadas = 0;
    int perdidas = 0;
    bool ilegivel = false;
    bool caixa_aberto = false;
    bool caixa_ilegivel = false;
};
TVendas_Recuperadas Vendas_Recuperar(const QString& danificado, db::Connection& destino);

// What the operator is told after a damaged company database was moved aside.
QString Banco_Danificado_Mensagem(const QString& danificado, const TVendas_Recuperadas& r);
