#include "Listas_Core.h"

#include "foundation/Busca_Texto.h"
#include "foundation/Database.h"
#include "foundation/QueloUtil_Unit.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

const QString Ordem_Padrao = QStringLiteral("estoque desc");

bool soDigitos(const QString& t) {
    for (const QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return !t.isEmpty();
}

QStringList colunasProdutos(db::Connection& c) {
    db::Query q(c);
    q.setSql(QStringLiteral("select name from pragma_table_info('produtos')"));
    QStringList colunas;
    for (q.open(); !q.eof(); q.next())
        colunas << q.field(0).asString();
    return colunas;
}

TProduto lerProduto(const db::Query& q) {
    TProduto p;
    p.id = q.field(QStringLiteral("id")).asInteger();
    p.produto = q.field(QStringLiteral("produto")).asString();
    p.cbarra = q.field(QStringLiteral("cbarra")).asString();
    p.medida = q.field(QStringLiteral("medida")).asString();
    p.marca = q.field(QStringLiteral("marca")).asString();
    p.grupo = q.field(QStringLiteral("grupo")).asString();
    p.tamanho = q.field(QStringLiteral("tamanho")).asString();
    p.venda = q.field(QStringLiteral("venda")).asFloat();
    p.estoque = q.field(QStringLiteral("estoque")).asFloat();
    p.promocao = q.field(QStringLiteral("promocao")).asFloat();
    p.promocao_min = q.field(QStringLiteral("promocao_min")).asFloat();
    p.dt_promocao = q.field(QStringLiteral("dt_promocao")).asDateTime();
    return p;
}

// Fixed-width column of the row texts: padded with spaces, cut to 15.
QString coluna15(const QString& s) {
    return s.leftJustified(15, u' ', true);
}

} // namespace

QString Produtos_Lista_OrderBy(const QString& conf_Buscar_OrderBy, const QStringList& colunas) {
    const QString ordem = conf_Buscar_OrderBy.trimmed();
    if (ordem.isEmpty() || ordem.compare(QStringLiteral("estoque"), Qt::CaseInsensitive) == 0)
        return Ordem_Padrao;

    static const QRegularExpression termo(
        QStringLiteral(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)(?:\s+(asc|desc))?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList partes;
    for (const QString& parte : ordem.split(u',')) {
        const QRegularExpressionMatch m = termo.match(parte);
        if (!m.hasMatch()) return Ordem_Padrao;
        const auto coluna = std::find_if(colunas.begin(), colunas.end(), [&](const QString& c) {
            return c.compare(m.captured(1), Qt::CaseInsensitive) == 0;
        });
        if (coluna == colunas.end()) return Ordem_Padrao;
        QString item = *coluna;
        if (m.hasCaptured(2)) item += u' ' + m.captured(2).toLower();
        partes << item;
    }
    return partes.join(QStringLiteral(", "));
}

namespace {

// The orders that the index produtos_estoque can walk: those that begin with the stock
// (rows of equal stock are sorted among themselves as the walk goes).
bool ordemIndexada(const QString& ordem) {
    return ordem.section(u',', 0, 0).section(u' ', 0, 0) == u"estoque";
}

constexpr int Limite = 80;

// A row read in a walk of produtos_estoque costs about a third more than a candidate of
// the trigram index read and sorted (measured on a catalogue of a million products).
constexpr double Custo_Caminhada = 1.3;
// A step of that walk that only asks whether the row's id is among the candidates (the
// row itself is read only when it is) costs about a tenth of a candidate read and sorted:
// the index's entries lie side by side, the candidates' rows anywhere in the table.
constexpr double Custo_Passo = 0.1;
// The candidates tested against the text to estimate how many of them hold it.
constexpr int Amostra = 64;

qint64 tamanhoProdutos(db::Connection& c) {
    db::Query& q = c.cachedQuery(QStringLiteral("select max(rowid) from produtos"));
    q.open();
    const qint64 n = std::max<qint64>(0, q.field(0).asInt64());
    q.close();
    return n;
}

// How many of the candidates hold the text, from `Amostra` of them spread over the list.
double estimarAchados(db::Connection& c, const QList<qint64>& ids, const QString& padrao) {
    QList<qint64> amostra;
    const qsizetype n = ids.size();
    const qsizetype k = std::min<qsizetype>(n, Amostra);
    for (qsizetype i = 0; i < k; ++i)
        amostra << ids[i * n / k];
    db::Query& q = c.cachedQuery(QStringLiteral(
        "select count(*) from produtos where (id in (select value from json_each(:ids))) and "
        "((produto LIKE :padrao ESCAPE '\\') or (marca LIKE :padrao ESCAPE '\\'))"));
    q.bind(QStringLiteral(":ids"), Ids_Lista(amostra));
    q.bind(QStringLiteral(":padrao"), padrao);
    q.open();
    const double achados = q.field(0).asFloat();
    q.close();
    return k > 0 ? achados * double(n) / double(k) : 0;
}

// The ways to the first rows of a sorted search by name.
enum class Caminho {
    Tabela,   // the LIKE over the table (a text of digits, a short text, no index)
    Consulta, // the index's candidates in a subquery, sorted (an order no index walks)
    Ordenar,  // the candidates read by id and sorted
    Filtrar,  // produtos_estoque walked, reading only the candidates' rows
    Caminhar, // produtos_estoque walked, reading every row
};

} // namespace

QList<TProduto> Produtos_Lista_Pesquisar(db::Connection& c, const QString& texto,
                                         const QString& conf_Buscar_OrderBy) {
    const QString T = texto.trimmed();
    if (T.isEmpty()) return {};

    const bool digitos = soDigitos(T);
    const QString ordem = Produtos_Lista_OrderBy(conf_Buscar_OrderBy, colunasProdutos(c));
    const QString padrao = Like_Padrao(T);
    const QString indice = QStringLiteral("produtos_busca");
    QString consulta;
    Caminho caminho = Caminho::Tabela;
    QList<qint64> ids;
    if (!digitos) {
        consulta = Trigramas_Consulta(T);
        if (!consulta.isEmpty() && !Trigramas_Disponivel(c, indice)) consulta.clear();
        if (!consulta.isEmpty()) caminho = Caminho::Consulta;
    }
    if (caminho == Caminho::Consulta && ordemIndexada(ordem)) {
        // In the list's order the candidates are read once, from the rarest pieces of the
        // words. A few are read by id and sorted. A broad text, found in a good share of
        // the catalogue, is quicker to find by walking the catalogue in the list's order
        // than by sorting all it matches. In between, the walk may ask of each row only
        // whether it is a candidate, reading the candidates' rows alone: the quicker way
        // when enough of the candidates hold the text for the walk to fill the list soon.
        // How many do is estimated from a sample, as a word left out of the index's query
        // ("1L") may leave many candidates that do not.
        const qint64 teto =
            Busca_Teto_Candidatos(c, QStringLiteral("produtos"), Limite, Custo_Caminhada);
        const QString rara = Trigramas_Consulta_Rara(c, indice, T);
        QString lida = rara;
        ids = Trigramas_Ler(c, indice, lida, teto);
        // Too many for the rarest pieces alone: every piece says whether the text is
        // broad indeed.
        if (ids.size() >= teto && rara != consulta) {
            lida = consulta;
            ids = Trigramas_Ler(c, indice, lida, teto);
        }
        const double tamanho = double(tamanhoProdutos(c));
        caminho = Caminho::Ordenar;
        if (ids.size() >= teto) {
            // The walk reads rows until the list is full: quick for a text that many rows
            // hold, and a reading of the whole catalogue for words each found in much of
            // it but seldom together ("Tradicional 00g"), whose candidates are then read
            // whole and sorted instead. How many rows hold the text is estimated from a
            // sample of the candidates read (the first by id) and how far their ids reach.
            const double candidatos =
                double(ids.size()) * tamanho /
                double(std::max<qint64>(1, *std::max_element(ids.begin(), ids.end())));
            const double achados = estimarAchados(c, ids, padrao) / double(ids.size()) * candidatos;
            if (achados > 0 && Limite * tamanho / achados * Custo_Caminhada < candidatos)
                caminho = Caminho::Caminhar;
            else
                ids = Trigramas_Ler(c, indice, lida, std::numeric_limits<qint64>::max());
        }
        if (caminho == Caminho::Ordenar) {
            // Sorting costs a candidate read and sorted for each one; filtering a step of
            // the walk for each row passed until the list is full.
            const double candidatos = double(ids.size());
            if (candidatos * candidatos >= Limite * tamanho * Custo_Passo) {
                const double achados = estimarAchados(c, ids, padrao);
                if (achados > 0 && Limite * tamanho / achados * Custo_Passo < candidatos)
                    caminho = Caminho::Filtrar;
            }
        }
    }

    db::Query q(c);
    q.clearSql();
    q.addSql(QStringLiteral("select * from produtos where 1 "));
    if (caminho == Caminho::Ordenar)
        q.addSql(QStringLiteral("and (id in (select value from json_each(:ids))) "));
    else if (caminho == Caminho::Filtrar)
        // "+id": the id is tested on the walk's index entry, not looked up in the table.
        q.addSql(QStringLiteral("and (+id in (select value from json_each(:ids))) "));
    else if (caminho == Caminho::Consulta)
        q.addSql(QStringLiteral("and (id in (%1)) ").arg(Trigramas_Candidatos(indice)));
    q.addSql(QStringLiteral("and ("));
    if (digitos && T.size() < 9) {
        q.addSql(QStringLiteral("(id=:id)"));
        q.addSql(QStringLiteral("or (cbarra=:cbarra)"));
    } else if (digitos) {
        q.addSql(QStringLiteral("(cbarra=:cbarra)"));
    } else {
        q.addSql(QStringLiteral("(produto LIKE :padrao ESCAPE '\\')"));
        q.addSql(QStringLiteral("or (marca LIKE :padrao ESCAPE '\\')"));
    }
    q.addSql(QStringLiteral(") "));
    // Rows equal in the order follow their ids, whichever way they were found.
    q.addSql(QStringLiteral("order by ") + ordem + QStringLiteral(", id"));
    q.addSql(QStringLiteral("LIMIT %1").arg(Limite));

    if (digitos && T.size() < 9) q.bind(QStringLiteral(":id"), StringToInteger(T));
    if (digitos)
        q.bind(QStringLiteral(":cbarra"), T);
    else
        q.bind(QStringLiteral(":padrao"), padrao);
    if (caminho == Caminho::Ordenar || caminho == Caminho::Filtrar)
        q.bind(QStringLiteral(":ids"), Ids_Lista(ids));
    else if (caminho == Caminho::Consulta)
        q.bind(QStringLiteral(":consulta"), consulta);

    QList<TProduto> lista;
    for (q.open(); !q.eof(); q.next())
        lista << lerProduto(q);
    return lista;
}

QString Produtos_Lista_Linha1(const TProduto& p) {
    return p.produto.toUpper();
}

QString Produtos_Lista_Linha2(const TProduto& p) {
    return QStringLiteral("CÓDIG: ") + coluna15(QString::number(p.id)) +
           QStringLiteral(" | C. BARRA: ") + p.cbarra;
}

QString Produtos_Lista_Linha3(const TProduto& p) {
    return QStringLiteral("MARCA: ") + coluna15(p.marca) + QStringLiteral(" | EST: ") +
           FloatToString(p.estoque);
}

QString Produtos_Lista_Linha4(const TProduto& p) {
    return QStringLiteral("GRUPO: ") + p.grupo;
}

QString Produtos_Lista_Preco(const TProduto& p) {
    return FormatFloat(QStringLiteral("0.00,"), p.venda);
}

QString Produtos_Lista_Desconto(const TProduto& p, double conf_DescOpcional) {
    if (!(conf_DescOpcional > 0)) return QString();
    return QStringLiteral("Desc [") + FormatFloat(QStringLiteral("0.00,"), conf_DescOpcional) +
           QStringLiteral("%]  ") +
           FormatFloat(QStringLiteral("0.00,"), p.venda - p.venda * conf_DescOpcional / 100);
}

bool Produtos_Lista_Sem_Estoque(const TProduto& p) {
    return p.estoque <= 0;
}

QList<TFuncionario> Funcionarios_Lista(db::Connection& c) {
    db::Query q(c);
    q.clearSql();
    q.addSql(QStringLiteral("select * from funcionarios where 1"));
    q.addSql(QStringLiteral(" order by nome LIMIT 50"));
    QList<TFuncionario> lista;
    for (q.open(); !q.eof(); q.next())
        lista << TFuncionario{q.field(QStringLiteral("id")).asInteger(),
                              q.field(QStringLiteral("nome")).asString()};
    return lista;
}
