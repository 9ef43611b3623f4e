#include "Busca_Texto.h"

#include "Database.h"
#include "Schema.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

QString escaparLike(const QString& t) {
    QString r;
    r.reserve(t.size() + 4);
    for (QChar ch : t) {
        if (ch == u'\\' || ch == u'%' || ch == u'_') r += u'\\';
        r += ch;
    }
    return r;
}

// A word's pieces at every third character and the last one: together they cover the
// word, and fewer pieces mean fewer of the index's lists to walk.
void pedacos(const QList<uint>& palavra, QStringList& consulta, QSet<QString>& vistos) {
    const qsizetype n = palavra.size();
    if (n < 3) return;
    QList<qsizetype> inicios;
    for (qsizetype i = 0; i + 3 <= n; i += 3)
        inicios << i;
    if (inicios.last() != n - 3) inicios << n - 3;
    for (qsizetype i : inicios) {
        const char32_t trio[3] = {palavra[i], palavra[i + 1], palavra[i + 2]};
        const QString pedaco = QString::fromUcs4(trio, 3);
        if (vistos.contains(pedaco.toLower())) continue;
        vistos.insert(pedaco.toLower());
        // A quoted string of the index's query language; a quote inside is doubled.
        QString aspas = pedaco;
        aspas.replace(u'"', QStringLiteral("\"\""));
        consulta << u'"' + aspas + u'"';
    }
}

} // namespace

QString Like_Padrao(const QString& texto) {
    return u'%' + escaparLike(texto) + u'%';
}

QString Like_Padrao_Palavras(const QString& texto) {
    QString r = escaparLike(texto);
    r.replace(u' ', u'%');
    return u'%' + r + u'%';
}

QString Like_Padrao_Inicio(const QString& texto) {
    return escaparLike(texto) + u'%';
}

namespace {

// The pieces of each word of three characters or more, as quoted strings of the index's
// query language, a piece already taken by an earlier word left out. None for a text
// with a NUL: it ends the text for LIKE but not for the index, and such a text keeps the
// LIKE.
QList<QStringList> pedacosPorPalavra(const QString& texto) {
    QList<QStringList> r;
    if (texto.contains(QChar(0))) return r;
    QSet<QString> vistos;
    QList<uint> palavra;
    auto fechar = [&] {
        QStringList p;
        pedacos(palavra, p, vistos);
        if (!p.isEmpty()) r << p;
        palavra.clear();
    };
    for (uint ch : texto.toUcs4()) {
        if (ch == u' ')
            fechar();
        else
            palavra << ch;
    }
    fechar();
    return r;
}

// For each word shorter than three characters, the pieces of the text that hold a
// character of it, as quoted strings of the index's query language. None for a text with a
// NUL, as above.
QList<QStringList> pedacosDasCurtas(const QString& texto) {
    QList<QStringList> r;
    if (texto.contains(QChar(0))) return r;
    const QList<uint> t = texto.toUcs4();
    const qsizetype n = t.size();
    qsizetype inicio = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && t[i] != u' ') continue;
        // The word [inicio, i), when it is one and short: the pieces that begin from two
        // characters before it to its last character.
        if (i > inicio && i - inicio < 3) {
            QStringList p;
            for (qsizetype k = std::max<qsizetype>(0, inicio - 2); k < i && k + 3 <= n; ++k) {
                const char32_t trio[3] = {t[k], t[k + 1], t[k + 2]};
                QString aspas = QString::fromUcs4(trio, 3);
                aspas.replace(u'"', QStringLiteral("\"\""));
                p << u'"' + aspas + u'"';
            }
            if (!p.isEmpty()) r << p;
        }
        inicio = i + 1;
    }
    return r;
}

// About how many rows of the index hold the piece: the rows up to the `amostra`-th one
// that holds it, scaled to the whole index (the rows holding a piece are spread over the
// ids). Exact when fewer hold it.
double estimarLinhas(db::Connection& c, const QString& indice, const QString& pedaco,
                     qint64 ultimo) {
    constexpr qint64 amostra = 200;
    db::Query& q = c.cachedQuery(
        QStringLiteral("select count(*), max(rowid) from (select rowid from %1 where %1 match "
                       ":pedaco order by rowid limit :amostra)")
            .arg(indice));
    q.bind(QStringLiteral(":pedaco"), pedaco);
    q.bind(QStringLiteral(":amostra"), amostra);
    q.open();
    const qint64 n = q.field(0).asInt64();
    const qint64 ate = q.field(1).asInt64();
    q.close();
    if (n < amostra || ate <= 0) return double(n);
    return double(n) * double(std::max(ultimo, ate)) / double(ate);
}

} // namespace

QString Trigramas_Consulta(const QString& texto) {
    QStringList consulta;
    for (const QStringList& palavra : pedacosPorPalavra(texto))
        consulta << palavra;
    return consulta.join(QStringLiteral(" AND "));
}

QString Trigramas_Consulta_Rara(db::Connection& c, const QString& indice, const QString& texto) {
    QList<QStringList> palavras = pedacosPorPalavra(texto);
    if (palavras.isEmpty()) return QString();
    palavras << pedacosDasCurtas(texto);
    if (palavras.size() < 2) return Trigramas_Consulta(texto);
    db::Query& q = c.cachedQuery(QStringLiteral("select max(rowid) from %1").arg(indice));
    q.open();
    const qint64 ultimo = q.field(0).asInt64();
    q.close();
    QStringList consulta;
    for (const QStringList& palavra : palavras) {
        QString raro;
        double menor = 0;
        for (const QString& pedaco : palavra) {
            const double n = estimarLinhas(c, indice, pedaco, ultimo);
            if (raro.isEmpty() || n < menor) {
                raro = pedaco;
                menor = n;
            }
        }
        consulta << raro;
    }
    return consulta.join(QStringLiteral(" AND "));
}

QList<qint64> Trigramas_Ler(db::Connection& c, const QString& indice, const QString& consulta,
                            qint64 teto) {
    db::Query& q = c.cachedQuery(
        QStringLiteral("%1 limit :teto").arg(Trigramas_Candidatos(indice)));
    q.bind(QStringLiteral(":consulta"), consulta);
    q.bind(QStringLiteral(":teto"), teto);
    QList<qint64> ids;
    for (q.open(); !q.eof(); q.next())
        ids << q.field(0).asInt64();
    q.close();
    return ids;
}

QString Ids_Lista(const QList<qint64>& ids) {
    QString r;
    r.reserve(ids.size() * 8 + 2);
    r += u'[';
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i > 0) r += u',';
        r += QString::number(ids[i]);
    }
    r += u']';
    return r;
}

QString Trigramas_Candidatos(const QString& indice) {
    return QStringLiteral("select rowid from %1 where %1 match :consulta union all select id "
                          "from %1_fila")
        .arg(indice);
}

qint64 Trigramas_Contar(db::Connection& c, const QString& indice, const QString& consulta,
                        qint64 teto) {
    db::Query& q = c.cachedQuery(
        QStringLiteral("select count(*) from (%1 limit :teto)").arg(Trigramas_Candidatos(indice)));
    q.bind(QStringLiteral(":consulta"), consulta);
    q.bind(QStringLiteral(":teto"), teto);
    q.open();
    const qint64 n = q.field(0).asInt64();
    q.close();
    return n;
}

bool Trigramas_Disponivel(db::Connection& c, const QString& indice) {
    return Busca_Indice_Pronto(c, indice);
}

qint64 Busca_Teto_Candidatos(db::Connection& c, const QString& tabela, int limite,
                             double relativo) {
    db::Query& q = c.cachedQuery(QStringLiteral("select max(rowid) from %1").arg(tabela));
    q.open();
    const double tamanho = double(std::max<qint64>(0, q.field(0).asInt64()));
    q.close();
    return std::max<qint64>(limite, qint64(std::sqrt(limite * tamanho * relativo)));
}
