#pragma once

#include <QString>

namespace db {
class Connection;
}

// The searches "by part of a name" (sale screen, product list, customer list) are a LIKE
// '%text%', which reads every row of the table. A trigram index of the searched columns
// (an FTS5 table kept in step by triggers, see Schema) narrows the rows first: a row that
// holds a word holds each of its three-character pieces, so the index gives every row the
// LIKE accepts and a few more, and the LIKE, run on those rows only, decides. The rows
// found are always exactly the LIKE's: the index folds case (and accents' case) more
// widely than LIKE does, which only adds candidates that the LIKE then drops.

// The typed text as a LIKE pattern for ESCAPE '\', matched literally: "50%" is not
// "anything starting with 50", and "_" is not "any character".
QString Like_Padrao(const QString& texto);
// The same, each space standing for any run of characters ("jo si" finds "Jose da Silva").
QString Like_Padrao_Palavras(const QString& texto);
// A text that starts a value: "Mar" gives "Mar%".
QString Like_Padrao_Inicio(const QString& texto);

// The trigram index's query for the rows that may hold the text: pieces of three
// characters of each word of three or more (words are separated by spaces), joined by AND.
// Empty when no word is that long: the index cannot narrow such a text, and the caller
// keeps the LIKE over the whole table.
QString Trigramas_Consulta(const QString& texto);

// A query of the same index for fewer rows' pieces, for a text of two words or more: the
// rarest piece of each word (each piece's share of the index estimated from its first
// rows). The index's lists are read whole, so that the query of every piece of "Vale Verde
// 500g" reads the lists of "500" and "00g" (a product in four) to find what "Val", "Ver"
// and "500" find, in about a third of the time. The rows it gives are a few more at most:
// a row holding the words holds these pieces too, and the LIKE decides. For a LIKE of the
// whole text, spaces and all (Like_Padrao), a word shorter than three characters counts
// too, through the rarest piece that holds it with its neighbours ("r 1" or " 1L" for the
// "1L" of "Bom Sabor 1L"): without it, every size of the brand would be a candidate.
QString Trigramas_Consulta_Rara(db::Connection& c, const QString& indice, const QString& texto);

// The ids of the rows that may hold the text: those the trigram index `indice` gives for
// the query (bound as :consulta), and those written since the index was last brought up
// to date (see Busca_Indices_Aplicar). A subquery for "id in (...)".
QString Trigramas_Candidatos(const QString& indice);

// How many candidates there are, counting no further than `teto`.
qint64 Trigramas_Contar(db::Connection& c, const QString& indice, const QString& consulta,
                        qint64 teto);

// The candidates' ids themselves, no more than `teto` of them.
QList<qint64> Trigramas_Ler(db::Connection& c, const QString& indice, const QString& consulta,
                            qint64 teto);

// Ids as a JSON array, for "id in (select value from json_each(:ids))".
QString Ids_Lista(const QList<qint64>& ids);

// Whether the trigram index `indice` is there to be used.
bool Trigramas_Disponivel(db::Connection& c, const QString& indice);

// A sorted search that stops at `limite` rows can sort the candidates the index gives, or
// walk the table in the sort order (through an index of that order) testing each row until
// `limite` are found. Sorting costs about candidates x (one row read); walking costs
// about limite x size / matches x (one row tested), `relativo` times as much. The two
// meet at sqrt(limite x size x relativo) candidates: from there on the walk is the cheaper.
// The table's size is taken as its largest id (a cheap upper bound). Never below `limite`.
qint64 Busca_Teto_Candidatos(db::Connection& c, const QString& tabela, int limite, double relativo);
