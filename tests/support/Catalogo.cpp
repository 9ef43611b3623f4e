/*
 * Generates a catalogue and customer list of any size that is the same at every run. Each number
 * is mixed into a 64-bit value, and different shifts of that value pick a kind, line, brand, size,
 * price and stock, or a name, surname, nickname, document and city, from fixed word lists. produto
 * and cliente build one record from its number alone, so neither order nor count changes it.
 * Produtos and Clientes each write records 1 to n through one prepared statement inside one
 * transaction, and Clientes also writes 5,570 cities.
 */
#include "Catalogo.h"

#include "foundation/Database.h"

#include <QStringList>

#include <iterator>

namespace Catalogo {

namespace {

// The same numbers at every run, spread evenly.
quint64 mistura(quint64 x) {
    // Adds a constant, then twice xors the value with a right shift of itself and multiplies, and
    // xors once more. Neighbouring inputs therefore give unrelated outputs, and the result depends
    // only on x.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

struct Tipo {
    const char* nome;
    const char* grupo;
};
const Tipo Tipos[] = {
    {"Arroz", "Mercearia"},
    {"Feijão", "Mercearia"},
    {"Açúcar", "Mercearia"},
    {"Café", "Mercearia"},
    {"Macarrão", "Mercearia"},
    {"Óleo de Soja", "Mercearia"},
    {"Farinha de Trigo", "Mercearia"},
    {"Molho de Tomate", "Mercearia"},
    {"Biscoito", "Mercearia"},
    {"Achocolatado", "Mercearia"},
    {"Leite", "Laticínios"},
    {"Iogurte", "Laticínios"},
    {"Margarina", "Laticínios"},
    {"Queijo", "Frios"},
    {"Presunto", "Frios"},
    {"Refrigerante", "Bebidas"},
    {"Cerveja", "Bebidas"},
    {"Suco", "Bebidas"},
    {"Água Mineral", "Bebidas"},
    {"Sabão em Pó", "Limpeza"},
    {"Detergente", "Limpeza"},
    {"Amaciante", "Limpeza"},
    {"Desinfetante", "Limpeza"},
    {"Shampoo", "Higiene"},
    {"Sabonete", "Higiene"},
    {"Creme Dental", "Higiene"},
    {"Papel Higiênico", "Higiene"},
    {"Pão de Forma", "Padaria"},
    {"Bolo", "Padaria"},
    {"Chocolate", "Doces"},
};
// A group's id is its position here plus one, so Mercearia is 1 and Doces is 8. Every group named
// in Tipos must appear here, or that product's grupo_id stays 0.
const char* const Grupos[] = {"Mercearia", "Laticínios", "Frios",   "Bebidas",
                              "Limpeza",   "Higiene",    "Padaria", "Doces"};
const char* const Linhas[] = {
    "Integral", "Light",    "Zero",         "Premium",         "Extra Forte", "Especial",
    "Natural",  "Original", "Diet",         "Refinado",        "Cristal",     "Tipo 1",
    "Carioca",  "Preto",    "Parboilizado", "Torrado e Moído", "Desnatado",   "Semidesnatado",
    "Morango",  "Baunilha", "Limão",        "Laranja",         "Uva",         "Coco",
    "Menta",    "Lavanda",  "Neutro",       "Concentrado",     "Sem Lactose", "Orgânico",
};
// Twenty prefixes and sixteen suffixes give the 320 brands of Marcas. marca depends on these two
// sizes through its literal 16 and 20.
const char* const Prefixos[] = {"Bom",  "Boa",   "Santa", "São",     "Dona", "Vale", "Serra",
                                "Sol",  "Mar",   "Campo", "Fazenda", "Vila", "Nova", "Real",
                                "Ouro", "Prata", "Flor",  "Mata",    "Rio",  "Monte"};
const char* const Sufixos[] = {"Sabor",  "Verde", "Azul",  "Bela", "Doce",   "Forte",
                               "Nobre",  "Pura",  "Clara", "Viva", "Brasil", "Minas",
                               "do Sul", "Norte", "Leve",  "Rica"};
const char* const Tamanhos[] = {"1kg", "5kg",  "500g",  "200g",    "1L",   "2L",   "350ml", "600ml",
                                "90g", "400g", "12x1L", "6x350ml", "250g", "100g", "750ml"};

const char* const Nomes[] = {
    "Maria",   "José",    "Ana",     "João",     "Antônio", "Francisco", "Carlos",   "Paulo",
    "Pedro",   "Lucas",   "Luiz",    "Marcos",   "Luís",    "Gabriel",   "Rafael",   "Daniel",
    "Marcelo", "Bruno",   "Eduardo", "Felipe",   "Juliana", "Márcia",    "Fernanda", "Patrícia",
    "Aline",   "Sandra",  "Camila",  "Amanda",   "Bruna",   "Jéssica",   "Letícia",  "Júlia",
    "Luciana", "Vanessa", "Mariana", "Gabriela", "Rodrigo", "Rafaela",   "Raimundo", "Sebastião",
    "Adriana", "Cláudia", "Tatiane", "Roberto",
};
const char* const Sobrenomes[] = {
    "Silva",   "Santos",     "Oliveira", "Souza",      "Rodrigues", "Ferreira", "Alves",
    "Pereira", "Lima",       "Gomes",    "Costa",      "Ribeiro",   "Martins",  "Carvalho",
    "Almeida", "Lopes",      "Soares",   "Fernandes",  "Vieira",    "Barbosa",  "Rocha",
    "Dias",    "Nascimento", "Andrade",  "Moreira",    "Nunes",     "Marques",  "Machado",
    "Mendes",  "Freitas",    "Cardoso",  "Ramos",      "Gonçalves", "Santana",  "Teixeira",
    "Araújo",  "Pinto",      "Correia",  "Cavalcanti", "Monteiro",
};
const char* const Particulas[] = {"", "da ", "de ", "dos ", "das "};
const char* const Apelidos[] = {"Zé", "Tião", "Nena", "Quinho", "Lia", "Dona", "Seu"};
const char* const Cidades[] = {"CAMPINAS", "VALINHOS",   "SUMARÉ",    "HORTOLÂNDIA",
                               "PAULÍNIA", "INDAIATUBA", "AMERICANA", "JUNDIAÍ"};

// Returns the entry at x modulo the array's length, so any 64-bit value is a valid pick.
template <typename T, std::size_t N> const T& um(const T (&lista)[N], quint64 x) {
    return lista[x % N];
}

} // namespace

// The brand cycles fastest and the size advances once every 320 numbers. For i = 325, marca(325 %
// 320 = 5) gives Prefixos[0] and Sufixos[5], "Bom Forte", and the size is Tamanhos[(325 / 320) %
// 15 = 1], "5kg", giving "Bom Forte 5kg". 320 brands times 15 sizes repeat after 4,800 numbers.
QString marca_tamanho(int i) {
    return marca(i % Marcas) + u' ' + QString::fromUtf8(Tamanhos[(i / Marcas) % std::size(Tamanhos)]);
}

// For i = 37 the prefix is Prefixos[37 / 16 % 20 = 2], "Santa", and the suffix is Sufixos[37 % 16
// = 5], "Forte", giving "Santa Forte". Numbers 0 to 319 each give a different pair.
QString marca(int i) {
    return QString::fromUtf8(Prefixos[(i / 16) % 20]) + u' ' + QString::fromUtf8(Sufixos[i % 16]);
}

Produto produto(int i) {
    const quint64 h = mistura(quint64(i));
    const Tipo& tipo = um(Tipos, h);
    Produto p;
    p.id = i;
    // Each part takes h shifted by a different amount: the kind by 0 bits, brand by 8, line by 20,
    // size by 28, price by 36 and stock by 48.
    p.marca = marca(int((h >> 8) % Marcas));
    const QString linha =
        i % 10 == 0 ? QString::fromLatin1(Palavra_Ampla) : QString::fromUtf8(um(Linhas, h >> 20));
    p.produto = QString::fromUtf8(tipo.nome) + u' ' + linha + u' ' + p.marca + u' ' +
                QString::fromUtf8(um(Tamanhos, h >> 28));
    p.grupo = QString::fromUtf8(tipo.grupo);
    for (std::size_t g = 0; g < std::size(Grupos); ++g)
        if (p.grupo == QString::fromUtf8(Grupos[g])) p.grupo_id = int(g) + 1;
    // The barcode is unique per number: i = 42 gives "789" followed by "0000000042".
    p.cbarra = QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0'));
    p.medida = QStringLiteral("UN");
    // The price runs from 1.99 to 1.99 + 49.99 = 51.98 in steps of a cent, and the stock is a
    // whole number from 0 to 499.
    p.venda = 1.99 + double((h >> 36) % 5000) / 100;
    p.estoque = double((h >> 48) % 500);
    return p;
}

Cliente cliente(int i) {
    const quint64 h = mistura(quint64(i) + 0x5EED);
    Cliente c;
    c.id = i;
    const QString nome = QString::fromUtf8(um(Nomes, h));
    c.nome = nome + u' ' + QString::fromUtf8(um(Particulas, h >> 8)) +
             QString::fromUtf8(um(Sobrenomes, h >> 12)) + u' ' +
             QString::fromUtf8(um(Sobrenomes, h >> 20));
    // About one customer in four gets a nickname from Apelidos; the rest use their first name.
    c.apelido = (h >> 28) % 4 == 0 ? QString::fromUtf8(um(Apelidos, h >> 32)) : nome;
    // The low part of h modulo 10^11, zero-padded to 11 digits.
    c.cpf_cnpj =
        QStringLiteral("%1").arg(qulonglong(h % 100000000000ull), 11, 10, QLatin1Char('0'));
    c.cidade = QString::fromUtf8(um(Cidades, h >> 40));
    c.estado = QStringLiteral("SP");
    c.credito = (h >> 44) % 10 == 0 ? QStringLiteral("Avaliacao") : QStringLiteral("Concedido");
    return c;
}

void Produtos(db::Connection& c, int n) {
    db::Transaction t(c);
    db::Query q(c);
    // INSERT OR REPLACE replaces a row whose key conflicts, so writing a catalogue over an earlier
    // one does not fail on repeated ids.
    q.setSql(QStringLiteral(
        "INSERT OR REPLACE INTO produtos (id, ativo, dt_cadastro, grupo_id, grupo, produto, "
        "tamanho, marca, cbarra, venda, promocao, promocao_min, dt_promocao, medida, estoque) "
        "VALUES (:id, 1, '2024-01-01 00:00:00', :grupo_id, :grupo, :produto, 'Padrao', :marca, "
        ":cbarra, :venda, 0, 0, '1982-03-15 00:00:00', :medida, :estoque)"));
    // Rebinds and runs the prepared statement once per product; an n of zero or less writes no
    // product.
    for (int i = 1; i <= n; ++i) {
        const Produto p = produto(i);
        q.bind(QStringLiteral(":id"), p.id);
        q.bind(QStringLiteral(":grupo_id"), p.grupo_id);
        q.bind(QStringLiteral(":grupo"), p.grupo);
        q.bind(QStringLiteral(":produto"), p.produto);
        q.bind(QStringLiteral(":marca"), p.marca);
        q.bind(QStringLiteral(":cbarra"), p.cbarra);
        q.bind(QStringLiteral(":venda"), p.venda);
        q.bind(QStringLiteral(":medida"), p.medida);
        q.bind(QStringLiteral(":estoque"), p.estoque);
        q.exec();
    }
    t.commit();
}

void Clientes(db::Connection& c, int n) {
    db::Transaction t(c);
    db::Query q(c);
    q.setSql(QStringLiteral(
        "INSERT OR REPLACE INTO clientes (id, cod, ativo, tipo, nome, apelido, cpf_cnpj, "
        "endereco, numero, bairro, cidade, estado, cep, fone, celular, grupo, credito) "
        "VALUES (:id, :cod, 1, 'F', :nome, :apelido, :cpf_cnpj, 'Rua das Flores', '10', "
        "'Centro', :cidade, :estado, '13015001', '19998765432', '19998765432', '', :credito)"));
    for (int i = 1; i <= n; ++i) {
        const Cliente k = cliente(i);
        q.bind(QStringLiteral(":id"), k.id);
        q.bind(QStringLiteral(":cod"), QString::number(k.id));
        q.bind(QStringLiteral(":nome"), k.nome);
        q.bind(QStringLiteral(":apelido"), k.apelido);
        q.bind(QStringLiteral(":cpf_cnpj"), k.cpf_cnpj);
        q.bind(QStringLiteral(":cidade"), k.cidade);
        q.bind(QStringLiteral(":estado"), k.estado);
        q.bind(QStringLiteral(":credito"), k.credito);
        q.exec();
    }
    // The cities the cloud account sends: every municipality of the country.
    static const char* const Ufs[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                                      "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                                      "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    q.setSql(QStringLiteral("INSERT OR REPLACE INTO cidades (id, uf, cidade) VALUES (:id, :uf, "
                            ":cidade)"));
    for (int i = 1; i <= 5570; ++i) {
        q.bind(QStringLiteral(":id"), i);
        // States cycle through the 27 codes by id. Ids 1 to 8 take the Cidades names in order, so
        // id 1 is CAMPINAS, and later ids become placeholders such as "MUNICIPIO 9".
        q.bind(QStringLiteral(":uf"), QString::fromLatin1(Ufs[i % 27]));
        q.bind(QStringLiteral(":cidade"), i <= int(std::size(Cidades))
                                              ? QString::fromUtf8(Cidades[i - 1])
                                              : QStringLiteral("MUNICIPIO %1").arg(i));
        q.exec();
    }
    t.commit();
}

} // namespace Catalogo
