#pragma once

#include <QString>

namespace db {
class Connection;
}

// A shop's catalogue and customers as a cloud account holds them, of any size, the same
// at every run: Portuguese product names made of a kind of product, a line, a brand and a
// size ("Café Extra Forte Vale Verde 500g"), with their groups; customers' names, nicknames,
// documents and cities. For benchmarks and for tests that need volume.
namespace Catalogo {

// One product of the catalogue, by its number (1 to n).
struct Produto {
    qint32 id = 0;
    QString produto;
    QString marca;
    QString grupo;
    qint32 grupo_id = 0;
    QString cbarra; // "789" and the number in 10 digits
    QString medida;
    double venda = 0;
    double estoque = 0;
};
Produto produto(int i);

// The line "Tradicional" is in exactly one product in ten (a broad word); each of the 320
// brands is in about one in 320; a brand with a size ("Vale Verde 500g"), as an operator
// names a product, in about one in 4,800.
inline constexpr const char* Palavra_Ampla = "Tradicional";
QString marca(int i); // the brands, for i from 0 to Marcas - 1
inline constexpr int Marcas = 320;
QString marca_tamanho(int i); // a brand and a size, for any i

struct Cliente {
    qint32 id = 0;
    QString nome;
    QString apelido;
    QString cpf_cnpj; // 11 digits
    QString cidade;
    QString estado;
    QString credito; // "Concedido" for most, "Avaliacao" for some
};
Cliente cliente(int i);

// Writes n products (ids 1 to n) as the synchronisation does, in one transaction.
void Produtos(db::Connection& c, int n);
// Writes n customers (ids 1 to n) and the country's 5,570 cities, in one transaction.
void Clientes(db::Connection& c, int n);

} // namespace Catalogo
