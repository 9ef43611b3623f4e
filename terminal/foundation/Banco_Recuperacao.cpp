/*
 * Moves a damaged database aside under a dated name, remakes the shipped template database when it
 * is missing, empty or damaged, and salvages what a damaged company database still holds into a
 * new one. Vendas_Recuperar opens the damaged file read-only and copies each unsent sale and then
 * each cash session through copiarComFilhas and copiar, one destination transaction per record, so
 * a read error loses only that record. copiar matches columns by name against the destination's
 * own columns and binds each value by its type through ligar. Banco_Danificado_Mensagem turns the
 * counts and flags of the result into the operator's text.
 */
#include "Banco_Recuperacao.h"

#include "Database.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

#include <initializer_list>

namespace {

// The companion files SQLite may keep beside a database; each one is renamed along with it as the
// new name plus the same suffix.
const char* const LOGS[] = {"-wal", "-shm", "-journal"};

QStringList colunas(db::Connection& c, const QString& tabela) {
    QStringList nomes;
    db::Query q(c);
    q.setSql(QStringLiteral("PRAGMA table_info(%1)").arg(tabela));
    for (q.open(); !q.eof(); q.next())
        nomes << q.field(QStringLiteral("name")).asString().toLower();
    return nomes;
}

// Null goes in as NULL, both integer kinds as a 64-bit integer, a double as a real, and any other
// type as its toString text.
void ligar(db::Query& q, const QString& nome, const QVariant& v) {
    if (v.isNull()) {
        q.bindNull(nome);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        q.bind(nome, v.toLongLong());
        break;
    case QMetaType::Double:
        q.bind(nome, v.toDouble());
        break;
    default:
        q.bind(nome, v.toString());
    }
}

// The rows of `tabela` that `condicao` (with ":id") picks, from one database into the
// other, column by column where both have the column.
void copiar(db::Connection& origem, db::Connection& destino, const QString& tabela,
            const QString& condicao, qint64 id, const char* verbo = "insert") {
    // Columns the source has and the destination lacks are dropped from each insert, so a damaged
    // file whose schema differs still gives up the columns both share.
    const QStringList existentes = colunas(destino, tabela);
    db::Query de(origem);
    de.setSql(QStringLiteral("select * from %1 where %2").arg(tabela, condicao));
    de.bind(QStringLiteral(":id"), id);
    for (de.open(); !de.eof(); de.next()) {
        QStringList nomes, valores;
        QList<int> indices;
        // Placeholders are named after the source column's index (":c3" for column 3), so a
        // skipped column leaves a gap in the numbers that needs no renumbering.
        for (int i = 0; i < de.fieldCount(); ++i) {
            if (!existentes.contains(de.fieldName(i).toLower())) continue;
            nomes << de.fieldName(i);
            valores << QStringLiteral(":c%1").arg(i);
            indices << i;
        }
        db::Query para(destino);
        para.setSql(QStringLiteral("%1 into %2 (%3) values (%4)")
                        .arg(QLatin1String(verbo), tabela, nomes.join(u','), valores.join(u',')));
        for (int i : indices)
            ligar(para, QStringLiteral(":c%1").arg(i), de.field(i).value());
        // One statement per source row; an error here propagates to the caller, whose transaction
        // for that record is then not committed.
        para.exec();
    }
}

// The row `id` of `tabela` and the rows of each of `filhas` whose `coluna` names it.
void copiarComFilhas(db::Connection& origem, db::Connection& destino, const QString& tabela,
                     std::initializer_list<const char*> filhas, const QString& coluna, qint64 id) {
    // The parent row first, then each child table by `coluna`: sale 42 brings the venda row with
    // id=42 and every venda_produtos, venda_cartao and venda_cheque row with venda_id=42.
    copiar(origem, destino, tabela, QStringLiteral("id=:id"), id);
    for (const char* filha : filhas)
        copiar(origem, destino, QLatin1String(filha), coluna + QStringLiteral("=:id"), id);
}

} // namespace

// completeBaseName keeps every dot but the last, so "a.b.s3db" becomes
// "a.b-danificado-<stamp>.s3db"; a file without a suffix gets no trailing dot.
QString Banco_Nome_Danificado(const QString& arquivo, const QDateTime& quando) {
    const QFileInfo f(arquivo);
    return f.dir().filePath(f.completeBaseName() + QStringLiteral("-danificado-") +
                            quando.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                            (f.suffix().isEmpty() ? QString() : u'.' + f.suffix()));
}

QString Banco_Afastar_Se_Danificado(const QString& arquivo, const QDateTime& quando) {
    // Only a Damaged file is moved; Missing, Sound and Unavailable all return empty.
    if (db::checkFile(arquivo) != db::FileState::Damaged) return QString();
    QString novo = Banco_Nome_Danificado(arquivo, quando);
    // Two in the same second keep both.
    for (int n = 2; QFileInfo::exists(novo); ++n)
        novo = Banco_Nome_Danificado(arquivo, quando.addSecs(n - 1));
    // When the database itself cannot be renamed its logs stay in place as well and the caller
    // gets empty; a log that fails to move does not change the result.
    if (!QFile::rename(arquivo, novo)) return QString();
    // Its logs go with it: a log left behind would be played into the fresh copy.
    for (const char* log : LOGS)
        if (QFileInfo::exists(arquivo + QLatin1String(log)))
            QFile::rename(arquivo + QLatin1String(log), novo + QLatin1String(log));
    return novo;
}

bool Banco_Padrao_Refazer(const QString& arquivo) {
    // Unavailable is left alone and returns false, as does a damaged file that cannot be moved
    // aside; every other path ends by making the file.
    switch (db::checkFile(arquivo)) {
    case db::FileState::Missing:
        break;
    case db::FileState::Damaged:
        if (Banco_Afastar_Se_Danificado(arquivo).isEmpty()) return false;
        break;
    case db::FileState::Unavailable:
        return false;
    case db::FileState::Sound: {
        // An empty file reads as a database without tables: nothing to keep in it.
        db::Connection c;
        c.openReadOnly(arquivo);
        db::Query q(c);
        q.setSql(QStringLiteral("select count(*) from sqlite_master where type='table'"));
        q.open();
        // One table or more: the file is kept as it is and false returned.
        if (q.field(0).asInteger() > 0) return false;
        q.close();
        c.close();
        break;
    }
    }
    // Reached for a missing file, one moved aside, or a sound one with no tables; an error in
    // making it propagates to the caller.
    Schema_Criar_Arquivo(arquivo);
    return true;
}

TVendas_Recuperadas Vendas_Recuperar(const QString& danificado, db::Connection& destino) {
    TVendas_Recuperadas r;
    db::Connection origem;
    QList<qint64> vendas;
    try {
        origem.openReadOnly(danificado);
        db::Query q(origem);
        // concluido=1 with venda_status of 0 or below picks the sales the header calls unsent;
        // every id is gathered in id order before any copying starts.
        q.setSql(QStringLiteral(
            "select id from venda where (concluido=1) and (venda_status<=0) order by id"));
        for (q.open(); !q.eof(); q.next())
            vendas << q.field(0).asInt64();
    } catch (const DbError&) {
        // What was read before the damage still counts.
        r.ilegivel = true;
    }
    for (const qint64 id : vendas) {
        try {
            // One transaction per sale: if the sale, any of its items or payments, or its customer
            // fails to copy, none of that sale is committed and it counts in perdidas, while the
            // next sale still goes.
            db::Transaction t(destino);
            copiarComFilhas(origem, destino, QStringLiteral("venda"),
                            {"venda_produtos", "venda_cartao", "venda_cheque"},
                            QStringLiteral("venda_id"), id);
            // A customer registered at this terminal exists nowhere else yet.
            copiar(origem, destino, QStringLiteral("clientes"),
                   QStringLiteral("id=(select cliente_id from venda where id=:id)"), id,
                   "insert or ignore");
            t.commit();
            ++r.copiadas;
        } catch (const DbError&) {
            ++r.perdidas;
        }
    }
    // The cash sessions, each whole with its movements and what each sale added to it: an
    // open one goes on where it stood, and the day's closed ones keep their figures.
    QList<qint64> caixas;
    // All three cash tables must exist in the source; a file lacking any of them copies no session
    // and sets no flag.
    try {
        db::Query q(origem);
        q.setSql(QStringLiteral("select count(*) from sqlite_master where type='table' and "
                                "name in ('caixa', 'caixa_movimentos', 'caixa_vendas')"));
        q.open();
        const bool tem = q.field(0).asInteger() == 3;
        q.close();
        if (tem) {
            q.setSql(QStringLiteral("select id from caixa order by id"));
            for (q.open(); !q.eof(); q.next())
                caixas << q.field(0).asInt64();
        }
    } catch (const DbError&) {
        r.caixa_ilegivel = true;
    }
    for (const qint64 id : caixas) {
        try {
            // The same whole-or-nothing rule per session; the aberto flag is read from the
            // destination after the copy, so it reflects the row as written there.
            db::Transaction t(destino);
            copiarComFilhas(origem, destino, QStringLiteral("caixa"),
                            {"caixa_movimentos", "caixa_vendas"}, QStringLiteral("caixa_id"), id);
            db::Query aberto(destino);
            aberto.setSql(QStringLiteral("select aberto from caixa where id=:id"));
            aberto.bind(QStringLiteral(":id"), id);
            aberto.open();
            const bool estaAberto = aberto.field(0).asInteger() == 1;
            aberto.close();
            t.commit();
            // Set only after the commit, so caixa_aberto is true only when an open session
            // actually landed in the destination.
            if (estaAberto) r.caixa_aberto = true;
        } catch (const DbError&) {
            r.caixa_ilegivel = true;
        }
    }
    return r;
}

QString Banco_Danificado_Mensagem(const QString& danificado, const TVendas_Recuperadas& r) {
    // Four cases: none copied with some lost or the list cut short, none copied and nothing
    // missing, exactly one, and more ("3 vendas ainda não enviadas...").
    const bool faltam = r.perdidas > 0 || r.ilegivel;
    QString vendas;
    if (r.copiadas == 0 && faltam)
        vendas = QString::fromUtf8("Não foi possível ler as vendas dele; as que não foram "
                                   "enviadas continuam no arquivo guardado, para o suporte.");
    else if (r.copiadas == 0)
        vendas = QString::fromUtf8("Não havia vendas por enviar nele.");
    else if (r.copiadas == 1)
        vendas = QString::fromUtf8("1 venda ainda não enviada foi recuperada dele.");
    else
        vendas = QString::fromUtf8("%1 vendas ainda não enviadas foram recuperadas dele.")
                     .arg(r.copiadas);
    // Only for a partial recovery; with nothing copied the first sentence already says the rest
    // stayed in the saved file.
    if (r.copiadas > 0 && faltam)
        vendas += QString::fromUtf8(" Outras não puderam ser lidas e continuam no arquivo "
                                    "guardado, para o suporte.");
    if (r.caixa_aberto)
        vendas += QString::fromUtf8(" O caixa aberto foi recuperado, com seus movimentos.");
    if (r.caixa_ilegivel)
        vendas += QString::fromUtf8(" Parte do controle de caixa não pôde ser lida e continua no "
                                    "arquivo guardado, para o suporte.");
    // %1 is the moved-aside path in the platform's separators, %2 the sentences built above.
    return QString::fromUtf8("O banco de dados desta empresa estava danificado e não pôde ser "
                             "usado.\n\nNada foi apagado: ele foi guardado como\n%1\n\n"
                             "O terminal começou um banco novo. %2\n\nFaça uma sincronização "
                             "(F5) para trazer de volta os produtos, os clientes e as demais "
                             "tabelas da nuvem.")
        .arg(QDir::toNativeSeparators(danificado), vendas);
}
