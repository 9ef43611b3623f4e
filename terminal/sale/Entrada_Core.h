#pragma once

#include <QString>

// The quantity and price boxes of the sale screen, read as the operator and the scanner
// type into them.

// A scanner types a barcode as a run of digits and Enter; no quantity or price needs 8
// digits in a row. Given the box's text and how many digits were typed in a row before
// the Enter, the scanned code and what the box held before it.
struct TCaixa_Lida {
    QString texto;  // the box without the scanned code
    QString codigo; // empty when nothing was scanned
};
constexpr int Digitos_Codigo_Lido = 8;
TCaixa_Lida Caixa_Ler(const QString& texto, int digitos_seguidos);

// What is wrong with a quantity or price typed in a box, for the operator; empty when it
// can be what was meant: at most 99.999, with no more decimals than the mask shows.
QString Caixa_Numero_Invalido(const QString& texto, int casas_decimais, bool quantidade);
