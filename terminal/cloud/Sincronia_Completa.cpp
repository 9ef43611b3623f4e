/*
 * Builds and fills the new database of a full synchronisation: it copies the shipped model to the
 * new path through a ".part" file, reads the highest sale id, writes the unsent sales up to an id
 * into a JSON file of the company folder, and copies the sales above an id, with the cash
 * sessions, into the new database. The file functions work only through paths, while the database
 * functions use the caller's connection. TABELAS_VENDA drives both the JSON dump and the copy,
 * pairing each table with the column that holds the sale id.
 */
#include "Sincronia_Completa.h"

#include "foundation/Busca_Montagem.h"
#include "foundation/Database.h"
#include "foundation/Errors.h"
#include "foundation/Schema.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringList>

namespace {

// The tables of a sale, each with the column that names the sale.
const struct {
    // The name of the table.
    const char* tabela;
    // The column compared with the sale id: "id" in venda itself, "venda_id" in its child tables.
    const char* venda;
} TABELAS_VENDA[] = {{"venda", "id"},
                     {"venda_produtos", "venda_id"},
                     {"venda_cartao", "venda_id"},
                     {"venda_cheque", "venda_id"},
                     {"vendas_descontos", "venda_id"}};

QStringList colunas(db::Connection& c, const QString& esquema, const QString& tabela) {
    db::Query q(c);
    q.setSql(QStringLiteral("select name from %1.pragma_table_info('%2')").arg(esquema, tabela));
    q.open();
    QStringList r;
    for (; !q.eof(); q.next())
        r << q.field(0).asString();
    return r;
}

// Integers stay JSON integers and doubles stay doubles. Null becomes JSON null, and anything else
// is written as its text.
QJsonValue valor(const db::Field& f) {
    const QVariant v = f.value();
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QJsonValue(v.toLongLong());
    case QMetaType::Double:
        return QJsonValue(v.toDouble());
    default:
        return v.isNull() ? QJsonValue() : QJsonValue(v.toString());
    }
}

} // namespace

QString Sincronia_Banco_Novo(const QString& pastaEmpresa) {
    return QDir(pastaEmpresa).filePath(QStringLiteral("dbase_novo.s3db"));
}

// Removes the database, its SQLite side files and a leftover ".part", then the files
// Busca_Montagem_Arquivos names for the same path. Files that do not exist are passed over, since
// the result of QFile::remove is ignored.
void Sincronia_Descartar_Novo(const QString& novo) {
    for (const char* fim : {"", "-wal", "-shm", "-journal", ".part"})
        QFile::remove(novo + QLatin1String(fim));
    for (const QString& arquivo : Busca_Montagem_Arquivos(novo))
        QFile::remove(arquivo);
}

void Sincronia_Preparar_Novo(const QString& modelo, const QString& novo) {
    // Clears any leftover first, because QFile::copy and QFile::rename both fail when their target
    // already exists.
    Sincronia_Descartar_Novo(novo);
    const QString parte = novo + QStringLiteral(".part");
    if (!QFile::exists(modelo))
        throw FileError(QStringLiteral("Banco de dados modelo não encontrado: \"%1\"")
                            .arg(QDir::toNativeSeparators(modelo)));
    // Copied aside and renamed, as a new company database is, so no half copy is left.
    if (!QFile::copy(modelo, parte) || !QFile::rename(parte, novo)) {
        // Clears any partial ".part" so that a failed copy leaves nothing behind.
        QFile::remove(parte);
        throw FileError(QStringLiteral("Não foi possível criar o arquivo \"%1\"")
                            .arg(QDir::toNativeSeparators(novo)));
    }
    // The owner can read and write the file, and group and others can only read it.
    QFile::setPermissions(novo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::ReadOther);
}

qint32 Sincronia_Ultima_Venda(db::Connection& c) {
    db::Query q(c);
    // coalesce turns an empty table into 0, so a copy above that id takes every sale.
    q.setSql(QStringLiteral("select coalesce(max(id), 0) from venda"));
    q.open();
    return q.eof() ? 0 : q.field(0).asInteger();
}

QString Sincronia_Guardar_NaoEnviadas(db::Connection& c, const QString& pastaEmpresa, qint32 ate_id,
                                      const QDateTime& agora) {
    db::Query vendas(c);
    // venda_status<=0 marks a sale as unsent. The order by id keeps the file in sale order.
    vendas.setSql(
        QStringLiteral("select * from venda where (venda_status<=0) and (id<=:id) order by id"));
    vendas.bind(QStringLiteral(":id"), ate_id);
    vendas.open();
    QJsonArray lista;
    for (; !vendas.eof(); vendas.next()) {
        QJsonObject venda;
        for (int i = 0; i < vendas.fieldCount(); ++i)
            venda[vendas.fieldName(i)] = valor(vendas.field(i));
        const qint32 id = vendas.field(QStringLiteral("id")).asInteger();
        for (const auto& t : TABELAS_VENDA) {
            // The sale's own columns are already in the object. Each child table is nested under
            // its table name as an array, which is empty when the sale has no rows there.
            if (QLatin1String(t.tabela) == u"venda") continue;
            db::Query q(c);
            q.setSql(QStringLiteral("select * from %1 where (%2=:id)")
                         .arg(QLatin1String(t.tabela), QLatin1String(t.venda)));
            q.bind(QStringLiteral(":id"), id);
            q.open();
            QJsonArray linhas;
            for (; !q.eof(); q.next()) {
                QJsonObject linha;
                for (int i = 0; i < q.fieldCount(); ++i)
                    linha[q.fieldName(i)] = valor(q.field(i));
                linhas.append(linha);
            }
            venda[QLatin1String(t.tabela)] = linhas;
        }
        lista.append(venda);
    }
    // When there are no unsent sales, no file is written.
    if (lista.isEmpty()) return QString();

    const QString arquivo =
        QDir(pastaEmpresa)
            .filePath(QStringLiteral("Vendas_Nao_Enviadas_%1.json")
                          .arg(agora.toString(QStringLiteral("yyyyMMdd_HHmmss"))));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves no half-written file.
    QSaveFile f(arquivo);
    const QByteArray texto = QJsonDocument(QJsonObject{{"vendas", lista}}).toJson();
    // A short write counts as a failure, just as a failed open or commit does.
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size() || !f.commit())
        throw FileError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                            .arg(QDir::toNativeSeparators(arquivo), f.errorString()));
    return arquivo;
}

void Sincronia_Levar_Vendas(db::Connection& c, const QString& novo, qint32 desde_id) {
    // The new database is attached as schema "novo", so the statements below name main.X and
    // novo.X.
    db::Attachment anexo(c, novo, QStringLiteral("novo"));
    {
        db::Transaction t(c);
        for (const auto& tabela : TABELAS_VENDA) {
            const QString nome = QLatin1String(tabela.tabela);
            // The columns both have: the company's database may come from an older
            // shipped one.
            const QStringList destino = colunas(c, QStringLiteral("novo"), nome);
            // The shared columns are taken in main's order and matched without regard to case. For
            // example, main with a, b, c and novo with A, c give "a, c".
            QStringList comuns;
            for (const QString& coluna : colunas(c, QStringLiteral("main"), nome))
                if (destino.contains(coluna, Qt::CaseInsensitive)) comuns << coluna;
            // A table missing from either database, or sharing no column, is skipped.
            if (comuns.isEmpty()) continue;
            const QString lista = comuns.join(QStringLiteral(", "));
            // With desde_id 120, venda rows with id>120 are copied, along with child rows with
            // venda_id>120.
            c.exec(QStringLiteral("INSERT INTO novo.%1 (%2) SELECT %2 FROM main.%1 WHERE (%3>%4)")
                       .arg(nome, lista, QLatin1String(tabela.venda))
                       .arg(desde_id));
        }
        // The cash drawer's sessions go whole: an open one stays open in the new database.
        Schema_Caixa_Levar(c, QStringLiteral("novo"));
        t.commit();
    }
    // The transaction's scope has already closed, so the detach runs outside it.
    anexo.detach();
}
