#include "Schema.h"

#include "Database.h"

#include <QFile>
#include <QThread>

#include <filesystem>
#include <system_error>

// Dates and date-times are declared TEXT and hold "YYYY-MM-DD" / "YYYY-MM-DD HH:MM:SS".
// A DATE or DATETIME declaration would get NUMERIC affinity, which turns any such text
// that happens to read as a number into one; TEXT keeps exactly what was written.
//
// Numbers default to 0 and texts to '', so columns that no statement writes (and those
// left out by an INSERT OR REPLACE) read as 0 or empty rather than NULL. Every `id` is an
// INTEGER PRIMARY KEY: INSERT OR REPLACE replaces by it, and an insert without it gets
// the next free number.

QStringList Schema_Caixa_DDL(const QString& esquema) {
    const QString e = esquema.isEmpty() ? QString() : esquema + QLatin1Char('.');
    QStringList ddl = {
        // The cash sessions of this terminal: one row from the opening to the closing,
        // which writes its figures here.
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS %1caixa (
    id INTEGER PRIMARY KEY,
    terminal TEXT DEFAULT '',
    aberto INTEGER DEFAULT 1,
    dt_abertura TEXT,
    abertura_usuario_id INTEGER DEFAULT 0,
    abertura_usuario TEXT DEFAULT '',
    valor_abertura REAL DEFAULT 0,
    dt_fechamento TEXT,
    fechamento_usuario_id INTEGER DEFAULT 0,
    fechamento_usuario TEXT DEFAULT '',
    dinheiro REAL DEFAULT 0,
    suprimentos REAL DEFAULT 0,
    sangrias REAL DEFAULT 0,
    esperado REAL DEFAULT 0,
    contado REAL DEFAULT 0,
    diferenca REAL DEFAULT 0,
    vendas_qtd INTEGER DEFAULT 0,
    vendas_total REAL DEFAULT 0,
    pix REAL DEFAULT 0,
    cartao REAL DEFAULT 0,
    cheque REAL DEFAULT 0,
    prazo REAL DEFAULT 0,
    troco REAL DEFAULT 0
))"),
        // Opening, withdrawals, additions and closing, each with its moment, operator and
        // terminal.
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS %1caixa_movimentos (
    id INTEGER PRIMARY KEY,
    caixa_id INTEGER DEFAULT 0,
    tipo TEXT DEFAULT '',
    valor REAL DEFAULT 0,
    motivo TEXT DEFAULT '',
    supervisor TEXT DEFAULT '',
    dt_movimento TEXT,
    usuario_id INTEGER DEFAULT 0,
    usuario TEXT DEFAULT '',
    terminal TEXT DEFAULT ''
))"),
        // What each conclusion of a sale added to the session open at that moment (a sale
        // reopened and concluded again adds only what changed).
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS %1caixa_vendas (
    id INTEGER PRIMARY KEY,
    caixa_id INTEGER DEFAULT 0,
    venda_id INTEGER DEFAULT 0,
    venda_cod TEXT DEFAULT '',
    dt_registro TEXT,
    venda_total REAL DEFAULT 0,
    entrada REAL DEFAULT 0,
    pix REAL DEFAULT 0,
    cheque REAL DEFAULT 0,
    cartao REAL DEFAULT 0,
    prazo REAL DEFAULT 0,
    troco REAL DEFAULT 0
))"),
        // At most one session open at a time.
        QStringLiteral(
            "CREATE UNIQUE INDEX IF NOT EXISTS %1caixa_aberto ON caixa (aberto) WHERE aberto=1"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS %1caixa_movimentos_caixa_id ON "
                       "caixa_movimentos (caixa_id)"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS %1caixa_vendas_caixa_id ON caixa_vendas (caixa_id)"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS %1caixa_vendas_venda_cod ON caixa_vendas (venda_cod)"),
    };
    for (QString& s : ddl)
        s = s.arg(e);
    return ddl;
}

QStringList Schema_Caixa_Tabelas() {
    return {QStringLiteral("caixa"), QStringLiteral("caixa_movimentos"),
            QStringLiteral("caixa_vendas")};
}

void Schema_Completar(db::Connection& connection) {
    db::Query q(connection);
    q.setSql(QStringLiteral("select count(*) from sqlite_master where type='table' and "
                            "name in ('caixa', 'caixa_movimentos', 'caixa_vendas')"));
    q.open();
    const bool completo = q.field(0).asInteger() == Schema_Caixa_Tabelas().size();
    q.close();
    if (completo) return; // nothing to write, no lock taken
    db::Transaction transaction(connection);
    for (const QString& statement : Schema_Caixa_DDL())
        connection.exec(statement);
    transaction.commit();
}

void Schema_Caixa_Levar(db::Connection& connection, const QString& esquema) {
    for (const QString& statement : Schema_Caixa_DDL(esquema))
        connection.exec(statement);
    for (const QString& tabela : Schema_Caixa_Tabelas())
        connection.exec(
            QStringLiteral("INSERT INTO %1.%2 SELECT * FROM main.%2").arg(esquema, tabela));
}

QStringList Schema_DDL() {
    return QStringList{
               // Sales rung up at this terminal.
               QStringLiteral(R"(CREATE TABLE venda (
    id INTEGER PRIMARY KEY,
    venda_cod TEXT DEFAULT '',
    Dt_Venda TEXT,
    venda_dt_pedido TEXT,
    venda_status INTEGER DEFAULT 0,
    concluido INTEGER DEFAULT 0,
    venda_frete REAL DEFAULT 0,
    venda_desconto REAL DEFAULT 0,
    venda_acrecimo REAL DEFAULT 0,
    venda_total REAL DEFAULT 0,
    venda_obs TEXT DEFAULT '',
    cliente_id INTEGER DEFAULT 0,
    cliente_cpf TEXT DEFAULT '',
    entreg_endereco TEXT DEFAULT '',
    entreg_cidade TEXT DEFAULT '',
    entreg_bairro TEXT DEFAULT '',
    entreg_cep TEXT DEFAULT '',
    vendedor_id INTEGER DEFAULT 0,
    entregador_id INTEGER DEFAULT 0,
    plano_id INTEGER DEFAULT 0,
    plano_parcelas INTEGER DEFAULT 0,
    plano_dt_primeira TEXT,
    plano_periodic INTEGER DEFAULT 0,
    plano_carencia INTEGER DEFAULT 0,
    venda_dt_dia INTEGER DEFAULT 0,
    venda_dt_mes INTEGER DEFAULT 0,
    venda_dt_ano INTEGER DEFAULT 0,
    entrada REAL DEFAULT 0,
    pix REAL DEFAULT 0,
    cheque REAL DEFAULT 0,
    cartao REAL DEFAULT 0,
    ticket REAL DEFAULT 0,
    prazo REAL DEFAULT 0,
    troco REAL DEFAULT 0
))"),
               QStringLiteral(R"(CREATE TABLE venda_produtos (
    id INTEGER PRIMARY KEY,
    venda_id INTEGER DEFAULT 0,
    venda_cod TEXT DEFAULT '',
    prod_id INTEGER DEFAULT 0,
    produto TEXT DEFAULT '',
    prod_cbarra TEXT DEFAULT '',
    prod_medida TEXT DEFAULT '',
    prod_venda REAL DEFAULT 0,
    prod_qtd REAL DEFAULT 0,
    prod_total REAL DEFAULT 0,
    prod_desc REAL DEFAULT 0,
    prod_descCC REAL DEFAULT 0,
    Prod_Acrec REAL DEFAULT 0,
    prod_geral REAL DEFAULT 0,
    concluido INTEGER DEFAULT 0,
    apagado INTEGER DEFAULT 0
))"),
               QStringLiteral(R"(CREATE TABLE venda_cartao (
    venda_id INTEGER DEFAULT 0,
    venda_cod TEXT DEFAULT '',
    cliente TEXT DEFAULT '',
    operadora TEXT DEFAULT '',
    forma TEXT DEFAULT '',
    valor REAL DEFAULT 0,
    parcelas INTEGER DEFAULT 0
))"),
               QStringLiteral(R"(CREATE TABLE venda_cheque (
    venda_id INTEGER DEFAULT 0,
    venda_cod TEXT DEFAULT '',
    cliente TEXT DEFAULT '',
    cliente_cpf TEXT DEFAULT '',
    banco TEXT DEFAULT '',
    agencia TEXT DEFAULT '',
    conta TEXT DEFAULT '',
    numero TEXT DEFAULT '',
    dt_compensacao TEXT
))"),
               QStringLiteral(R"(CREATE TABLE vendas_descontos (
    venda_id INTEGER DEFAULT 0
))"),

               // Catalogue and registers copied from the cloud account.
               QStringLiteral(R"(CREATE TABLE produtos (
    id INTEGER PRIMARY KEY,
    ativo INTEGER DEFAULT 1,
    dt_cadastro TEXT,
    grupo_id INTEGER DEFAULT 0,
    grupo TEXT DEFAULT '',
    produto TEXT DEFAULT '',
    tamanho TEXT DEFAULT '',
    marca TEXT DEFAULT '',
    cbarra TEXT DEFAULT '',
    custo REAL DEFAULT 0,
    lucro REAL DEFAULT 0,
    venda REAL DEFAULT 0,
    desconto REAL DEFAULT 0,
    promocao REAL DEFAULT 0,
    promocao_min REAL DEFAULT 0,
    dt_promocao TEXT,
    medida TEXT DEFAULT '',
    estoque REAL DEFAULT 0
))"),
               QStringLiteral(R"(CREATE TABLE clientes (
    id INTEGER PRIMARY KEY,
    cod TEXT DEFAULT '',
    ativo INTEGER DEFAULT 1,
    tipo TEXT DEFAULT '',
    nome TEXT DEFAULT '',
    apelido TEXT DEFAULT '',
    cpf_cnpj TEXT DEFAULT '',
    rg_ie TEXT DEFAULT '',
    endereco TEXT DEFAULT '',
    endereco_obs TEXT DEFAULT '',
    numero TEXT DEFAULT '',
    bairro TEXT DEFAULT '',
    cidade TEXT DEFAULT '',
    estado TEXT DEFAULT '',
    cep TEXT DEFAULT '',
    fone TEXT DEFAULT '',
    celular TEXT DEFAULT '',
    email TEXT DEFAULT '',
    nascimento TEXT,
    grupo TEXT DEFAULT '',
    grupo_id INTEGER DEFAULT 0,
    gps_latitude REAL DEFAULT 0,
    gps_longitude REAL DEFAULT 0,
    dt_cadastro TEXT,
    dt_ultatend TEXT,
    ultatend INTEGER DEFAULT 0,
    atend_tipo INTEGER DEFAULT 0,
    cred_limite REAL DEFAULT 0,
    cred_restante REAL DEFAULT 0,
    credito TEXT DEFAULT ''
))"),
               QStringLiteral(R"(CREATE TABLE funcionarios (
    id INTEGER PRIMARY KEY,
    nome TEXT DEFAULT '',
    ativo INTEGER DEFAULT 1
))"),
               QStringLiteral(R"(CREATE TABLE cidades (
    id INTEGER PRIMARY KEY,
    uf TEXT DEFAULT '',
    cidade TEXT DEFAULT ''
))"),
               QStringLiteral(R"(CREATE TABLE rotas (
    id INTEGER PRIMARY KEY,
    rota TEXT DEFAULT ''
))"),
               QStringLiteral(R"(CREATE TABLE pagamentos (
    id INTEGER PRIMARY KEY,
    ativo INTEGER DEFAULT 1,
    plano TEXT DEFAULT '',
    tipo TEXT DEFAULT '',
    entrada REAL DEFAULT 0,
    carencia INTEGER DEFAULT 0,
    alt_carencia INTEGER DEFAULT 0,
    parcelas INTEGER DEFAULT 0,
    periodicidade INTEGER DEFAULT 0,
    acrecimo REAL DEFAULT 0
))"),
               QStringLiteral(R"(CREATE TABLE cartoes (
    id INTEGER PRIMARY KEY,
    ativo INTEGER DEFAULT 1,
    operadora TEXT DEFAULT '',
    credito INTEGER DEFAULT 0,
    debito INTEGER DEFAULT 0
))"),
               QStringLiteral(R"(CREATE TABLE mensagens (
    id INTEGER PRIMARY KEY,
    tipo TEXT DEFAULT '',
    dt_update TEXT,
    dt_visualiza TEXT,
    msg TEXT DEFAULT '',
    user_id INTEGER DEFAULT 0,
    user_name TEXT DEFAULT '',
    destinatario TEXT DEFAULT '',
    destinatario_id INTEGER DEFAULT 0
))"),

               // Lookups of the sale screen, the item list, the reports and the synchronisation
               // (which deletes customers by document once per customer it receives).
               QStringLiteral("CREATE INDEX venda_concluido ON venda (concluido)"),
               QStringLiteral("CREATE INDEX venda_dt_venda ON venda (Dt_Venda)"),
               QStringLiteral("CREATE INDEX venda_produtos_venda_id ON venda_produtos (venda_id)"),
               QStringLiteral(
                   "CREATE INDEX venda_produtos_venda_cod ON venda_produtos (venda_cod)"),
               QStringLiteral("CREATE INDEX clientes_cpf_cnpj ON clientes (cpf_cnpj)"),
           } +
           Schema_Indices_Busca() + Schema_Caixa_DDL();
}

namespace {

// A trigram index of some text columns of a table, with the triggers that keep it in step
// with every write to the table, whoever makes it.
struct IndiceTrigramas {
    const char* indice;
    const char* tabela;
    const char* colunas; // "produto, marca"
};

const IndiceTrigramas Indices_Trigramas[] = {
    {"produtos_busca", "produtos", "produto, marca"},
    {"clientes_busca", "clientes", "nome, apelido"},
};

// Each index has a queue of the rows written since it was last brought up to date: the
// triggers only note the row's id there, and Busca_Indices_Aplicar moves the queue into
// the index in one statement. A trigger that wrote to the index itself would make it
// flush its pending pieces at every statement (an index savepoint flushes), about five
// times the cost of the same rows indexed at once; a synchronisation of a million
// products would spend most of its time there. Searches read the queue's rows as
// candidates too, so that they never miss a row written since.
QString fila(const QString& indice) {
    return indice + QStringLiteral("_fila");
}

// detail=none keeps only which rows hold each piece (no positions): little more than half
// the size, and enough, as the LIKE decides. The index keeps its own copy of the texts, so
// that a row's old pieces can be dropped whatever happened to the row since (an INSERT OR
// REPLACE deletes the row it replaces without running delete triggers).
QString ddlIndice(const QString& indice, const QString& colunas, bool semTextos) {
    return QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, tokenize='trigram', "
                          "detail=none, columnsize=0%3)")
        .arg(indice, colunas, semTextos ? QStringLiteral(", content=''") : QString());
}

QStringList ddlTrigramas(const IndiceTrigramas& i) {
    const QString indice = QString::fromLatin1(i.indice);
    const QString tabela = QString::fromLatin1(i.tabela);
    const QString colunas = QString::fromLatin1(i.colunas);
    const QString anotar = QStringLiteral("INSERT OR IGNORE INTO %1 (id) VALUES (%2.id);");
    // A row whose texts are those the index holds for it needs nothing: a synchronisation
    // that writes the whole catalogue again changes few names. The texts are read from
    // the index's own copy (its table "_content", columns c0, c1 ... in the index's
    // order), a plain lookup by id, at a fraction of the cost of a query of the index.
    QStringList iguais, mudou;
    int n = 0;
    for (const QString& c : colunas.split(QStringLiteral(", "))) {
        iguais << QStringLiteral("(c%1 IS new.%2)").arg(n++).arg(c);
        mudou << QStringLiteral("(old.%1 IS NOT new.%1)").arg(c);
    }
    return {
        ddlIndice(indice, colunas, false),
        QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY)").arg(fila(indice)),
        QStringLiteral("CREATE TRIGGER %1_inserir AFTER INSERT ON %2 WHEN NOT EXISTS "
                       "(SELECT 1 FROM %1_content WHERE (id = new.id) AND %3) BEGIN\n    %4\nEND")
            .arg(indice, tabela, iguais.join(QStringLiteral(" AND ")),
                 anotar.arg(fila(indice), QStringLiteral("new"))),
        QStringLiteral("CREATE TRIGGER %1_alterar AFTER UPDATE OF id, %2 ON %3 WHEN "
                       "(old.id IS NOT new.id) OR %4 BEGIN\n    %5\n    %6\nEND")
            .arg(indice, colunas, tabela, mudou.join(QStringLiteral(" OR ")),
                 anotar.arg(fila(indice), QStringLiteral("old")),
                 anotar.arg(fila(indice), QStringLiteral("new"))),
        QStringLiteral("CREATE TRIGGER %1_excluir AFTER DELETE ON %2 BEGIN\n    %3\nEND")
            .arg(indice, tabela, anotar.arg(fila(indice), QStringLiteral("old"))),
    };
}

// Indexes of the catalogue's tables that Schema_Atualizar makes where they are missing,
// and that a database filled whole does without until it is (Busca_Indices_Suspender):
// made then from the whole table, they cost a fifth of the filling less than kept up row
// by row. (clientes_cpf_cnpj stays: the filling deletes customers by document.)
//
// The barcode's, of the sale screen. The product list's default order (estoque desc, ...)
// walks produtos_estoque; a key of few distinct values keeps it cheap to write, where an
// index of names (random places in a large index) would slow every synchronisation by
// more than the searches gain. The customer list's order (nome) holds the columns that the
// search tests, so that a walk in that order reads no table row it does not keep; and the
// search by identity card.
const char* const Indices_Catalogo[] = {
    "CREATE INDEX IF NOT EXISTS produtos_cbarra ON produtos (cbarra)",
    "CREATE INDEX IF NOT EXISTS produtos_estoque ON produtos (estoque)",
    "CREATE INDEX IF NOT EXISTS clientes_nome ON clientes (nome, apelido, cpf_cnpj, rg_ie)",
    "CREATE INDEX IF NOT EXISTS clientes_rg_ie ON clientes (rg_ie)",
};

// The index's name in its "CREATE INDEX IF NOT EXISTS name ON ..." statement.
QString nomeIndice(const char* sql) {
    return QString::fromLatin1(sql).section(u' ', 5, 5);
}

bool existe(db::Connection& c, const QString& tipo, const QString& nome) {
    db::Query q(c);
    q.setSql(QStringLiteral("select count(*) from sqlite_master where type=:tipo and name=:nome"));
    q.bind(QStringLiteral(":tipo"), tipo);
    q.bind(QStringLiteral(":nome"), nome);
    q.open();
    return q.field(0).asInt64() > 0;
}

// The index, its queue and its three triggers are there.
bool inteiro(db::Connection& c, const QString& indice) {
    db::Query& q = c.cachedQuery(
        QStringLiteral("select count(*) from sqlite_master where name in (:indice, :fila, "
                       ":inserir, :alterar, :excluir)"));
    q.bind(QStringLiteral(":indice"), indice);
    q.bind(QStringLiteral(":fila"), fila(indice));
    for (const char* gatilho : {"inserir", "alterar", "excluir"})
        q.bind(u':' + QLatin1String(gatilho), indice + u'_' + QLatin1String(gatilho));
    q.open();
    const bool sim = q.field(0).asInteger() == 5;
    q.close();
    return sim;
}

// The index, its queue and its triggers, whichever of them are there, are dropped.
void descartar(db::Connection& c, const QString& indice) {
    for (const char* gatilho : {"_inserir", "_alterar", "_excluir"})
        c.exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + indice + QLatin1String(gatilho));
    c.exec(QStringLiteral("DROP TABLE IF EXISTS ") + indice);
    c.exec(QStringLiteral("DROP TABLE IF EXISTS ") + fila(indice));
}

} // namespace

QStringList Schema_Indices_Busca() {
    QStringList r;
    for (const char* sql : Indices_Catalogo)
        r << QString::fromLatin1(sql);
    for (const IndiceTrigramas& i : Indices_Trigramas)
        r << ddlTrigramas(i);
    return r;
}

void Schema_Criar(db::Connection& connection) {
    db::Transaction transaction(connection);
    for (const QString& statement : Schema_DDL())
        connection.exec(statement);
    transaction.commit();
}

QList<Busca_Indice> Busca_Indices_Da_Tabela(const QString& tabela) {
    QList<Busca_Indice> r;
    for (const IndiceTrigramas& i : Indices_Trigramas)
        if (tabela.isEmpty() || tabela == QLatin1String(i.tabela))
            r.append(
                {QString::fromLatin1(i.indice), QString::fromLatin1(i.tabela),
                 QString::fromLatin1(i.colunas), ddlTrigramas(i),
                 ddlIndice(QString::fromLatin1(i.indice), QString::fromLatin1(i.colunas), true)});
    return r;
}

void Schema_Atualizar(db::Connection& c, const QStringList& adiados) {
    bool completo = true;
    for (const char* sql : Indices_Catalogo)
        completo = completo && existe(c, QStringLiteral("index"), nomeIndice(sql));
    for (const IndiceTrigramas& i : Indices_Trigramas)
        completo = completo && (adiados.contains(QLatin1String(i.indice)) ||
                                inteiro(c, QString::fromLatin1(i.indice)));
    if (completo) {
        Busca_Indices_Aplicar(c);
        return;
    }

    db::Transaction t(c);
    for (const char* sql : Indices_Catalogo)
        c.exec(QString::fromLatin1(sql));
    for (const IndiceTrigramas& i : Indices_Trigramas) {
        const QString indice = QString::fromLatin1(i.indice);
        if (adiados.contains(indice) || inteiro(c, indice)) continue;
        // A piece missing means the index may have missed writes: it is made anew and
        // filled once from the table.
        descartar(c, indice);
        for (const QString& ddl : ddlTrigramas(i))
            c.exec(ddl);
        // The index gathers its pieces in memory and writes them out as a new part each
        // time they pass this size (1 MB by default), merging parts as they pile up: on a
        // million products the merges took a third of the fill. Kept in the index's
        // settings, where it bounds what any later statement gathers before writing.
        c.exec(QStringLiteral("INSERT INTO %1 (%1, rank) VALUES ('hashsize', %2)")
                   .arg(indice)
                   .arg(Busca_Indice_Memoria));
        c.exec(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT id, %2 FROM %3")
                   .arg(indice, QString::fromLatin1(i.colunas), QString::fromLatin1(i.tabela)));
    }
    t.commit();
    Busca_Indices_Aplicar(c);
}

void Busca_Indices_Suspender(db::Connection& c) {
    db::Transaction t(c);
    for (const char* sql : Indices_Catalogo)
        c.exec(QStringLiteral("DROP INDEX IF EXISTS ") + nomeIndice(sql));
    for (const IndiceTrigramas& i : Indices_Trigramas)
        descartar(c, QString::fromLatin1(i.indice));
    t.commit();
}

bool Busca_Indice_Pronto(db::Connection& c, const QString& indice) {
    return inteiro(c, indice);
}

void Busca_Indices_Aplicar(db::Connection& c, int lote) {
    for (const IndiceTrigramas& i : Indices_Trigramas) {
        const QString indice = QString::fromLatin1(i.indice);
        if (!inteiro(c, indice)) continue;
        const QString colunas = QString::fromLatin1(i.colunas);
        // The rows noted, all of them or the next `lote` in id order.
        const QString anotados = lote > 0 ? QStringLiteral("SELECT id FROM %1 ORDER BY id LIMIT %2")
                                                .arg(fila(indice))
                                                .arg(lote)
                                          : QStringLiteral("SELECT id FROM %1").arg(fila(indice));
        db::Query resta(c);
        resta.setSql(QStringLiteral("select exists (select 1 from %1)").arg(fila(indice)));
        for (bool primeiro = true;; primeiro = false) {
            resta.open();
            const bool ha = resta.field(0).asBoolean();
            resta.close();
            if (!ha) break;
            // Between two parts the write lock is left free a moment, so that the sale
            // screen's statements never wait long behind a synchronisation's end.
            if (!primeiro) QThread::msleep(2);
            db::Transaction t(c);
            // Of the rows noted, those gone or whose texts are not those the index holds
            // lose their old pieces and get their present ones; the others (a customer
            // deleted and written again as it was) need nothing. Each statement makes the
            // index flush once.
            QStringList iguais;
            for (const QString& coluna : colunas.split(QStringLiteral(", ")))
                iguais << QStringLiteral("(i.%1 IS t.%1)").arg(coluna);
            const QString indexado = QStringLiteral("EXISTS (SELECT 1 FROM %1 i WHERE (i.rowid = "
                                                    "t.id) AND %2)")
                                         .arg(indice, iguais.join(QStringLiteral(" AND ")));
            c.exec(QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT f.id FROM (%2) f LEFT "
                                  "JOIN %3 t ON t.id = f.id WHERE (t.id IS NULL) OR NOT %4)")
                       .arg(indice, anotados, QString::fromLatin1(i.tabela), indexado));
            c.exec(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT t.id, %3 FROM (%4) f "
                                  "JOIN %5 t ON t.id = f.id WHERE NOT EXISTS (SELECT 1 FROM %1 i "
                                  "WHERE i.rowid = t.id)")
                       .arg(indice, colunas,
                            QStringLiteral("t.") + QString(colunas).replace(QStringLiteral(", "),
                                                                            QStringLiteral(", t.")),
                            anotados, QString::fromLatin1(i.tabela)));
            c.exec(QStringLiteral("DELETE FROM %1 WHERE id IN (%2)").arg(fila(indice), anotados));
            t.commit();
        }
    }
}

namespace {

std::filesystem::path nativePath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

void removeFile(const QString& path) {
    std::error_code error;
    std::filesystem::remove(nativePath(path), error);
    if (error)
        throw FileError(QStringLiteral("cannot remove %1: %2")
                            .arg(path, QString::fromStdString(error.message())));
}

// A journal or log left beside an older file of the same name would be played back
// into the new one when it is first opened.
void removeCompanions(const QString& path) {
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        removeFile(path + QLatin1String(suffix));
}

} // namespace

void Schema_Criar_Arquivo(const QString& path) {
    const QString temporary = path + QStringLiteral(".tmp");
    try {
        removeFile(temporary);
        removeCompanions(temporary);
        db::Connection connection;
        connection.open(temporary, db::Journal::Delete, db::Sync::Full);
        Schema_Criar(connection);
        connection.close();

        removeCompanions(path);
        std::error_code error;
        std::filesystem::rename(nativePath(temporary), nativePath(path), error);
        if (error)
            throw FileError(QStringLiteral("cannot rename %1 to %2: %3")
                                .arg(temporary, path, QString::fromStdString(error.message())));
    } catch (const Error&) {
        QFile::remove(temporary);
        throw;
    }
}
