/*
 * Tests the SQLite schema that Schema_Criar, Schema_Completar and Schema_Atualizar build. It
 * checks each table and column with its declared type, the lookup indexes, replace-by-id writes,
 * columns that read as zero, dates stored as text, creation that is all or nothing, and the
 * trigram search indexes. Those indexes are kept in step by triggers and a queue that
 * Busca_Indices_Aplicar drains. kTables is the one expected layout: checkSchema compares a
 * connection against it through describe, and the upgrade and maker tests reuse it. MakeDbaseTest
 * runs the external maker program on a target path and inspects the file it leaves.
 */
#include "foundation/Busca_Texto.h"
#include "foundation/Database.h"
#include "foundation/Schema.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QProcess>

using namespace db;

namespace {

// Every table with its columns and declared types, as the terminal's statements use them
// (dates and date-times are TEXT).
const QMap<QString, QString> kTables = {
    {"venda", "id INTEGER, venda_cod TEXT, Dt_Venda TEXT, venda_dt_pedido TEXT, "
              "venda_status INTEGER, concluido INTEGER, venda_frete REAL, venda_desconto REAL, "
              "venda_acrecimo REAL, venda_total REAL, venda_obs TEXT, cliente_id INTEGER, "
              "cliente_cpf TEXT, entreg_endereco TEXT, entreg_cidade TEXT, entreg_bairro TEXT, "
              "entreg_cep TEXT, vendedor_id INTEGER, entregador_id INTEGER, plano_id INTEGER, "
              "plano_parcelas INTEGER, plano_dt_primeira TEXT, plano_periodic INTEGER, "
              "plano_carencia INTEGER, venda_dt_dia INTEGER, venda_dt_mes INTEGER, "
              "venda_dt_ano INTEGER, entrada REAL, pix REAL, cheque REAL, cartao REAL, "
              "ticket REAL, prazo REAL, troco REAL"},
    {"venda_produtos", "id INTEGER, venda_id INTEGER, venda_cod TEXT, prod_id INTEGER, "
                       "produto TEXT, prod_cbarra TEXT, prod_medida TEXT, prod_venda REAL, "
                       "prod_qtd REAL, prod_total REAL, prod_desc REAL, prod_descCC REAL, "
                       "Prod_Acrec REAL, prod_geral REAL, concluido INTEGER, apagado INTEGER"},
    {"venda_cartao", "venda_id INTEGER, venda_cod TEXT, cliente TEXT, operadora TEXT, "
                     "forma TEXT, valor REAL, parcelas INTEGER"},
    {"venda_cheque", "venda_id INTEGER, venda_cod TEXT, cliente TEXT, cliente_cpf TEXT, "
                     "banco TEXT, agencia TEXT, conta TEXT, numero TEXT, dt_compensacao TEXT"},
    {"vendas_descontos", "venda_id INTEGER"},
    {"produtos", "id INTEGER, ativo INTEGER, dt_cadastro TEXT, grupo_id INTEGER, grupo TEXT, "
                 "produto TEXT, tamanho TEXT, marca TEXT, cbarra TEXT, custo REAL, lucro REAL, "
                 "venda REAL, desconto REAL, promocao REAL, promocao_min REAL, "
                 "dt_promocao TEXT, medida TEXT, estoque REAL"},
    {"clientes", "id INTEGER, cod TEXT, ativo INTEGER, tipo TEXT, nome TEXT, apelido TEXT, "
                 "cpf_cnpj TEXT, rg_ie TEXT, endereco TEXT, endereco_obs TEXT, numero TEXT, "
                 "bairro TEXT, cidade TEXT, estado TEXT, cep TEXT, fone TEXT, celular TEXT, "
                 "email TEXT, nascimento TEXT, grupo TEXT, grupo_id INTEGER, gps_latitude REAL, "
                 "gps_longitude REAL, dt_cadastro TEXT, dt_ultatend TEXT, ultatend INTEGER, "
                 "atend_tipo INTEGER, cred_limite REAL, cred_restante REAL, credito TEXT"},
    {"funcionarios", "id INTEGER, nome TEXT, ativo INTEGER"},
    {"cidades", "id INTEGER, uf TEXT, cidade TEXT"},
    {"rotas", "id INTEGER, rota TEXT"},
    {"pagamentos", "id INTEGER, ativo INTEGER, plano TEXT, tipo TEXT, entrada REAL, "
                   "carencia INTEGER, alt_carencia INTEGER, parcelas INTEGER, "
                   "periodicidade INTEGER, acrecimo REAL"},
    {"cartoes", "id INTEGER, ativo INTEGER, operadora TEXT, credito INTEGER, debito INTEGER"},
    {"mensagens", "id INTEGER, tipo TEXT, dt_update TEXT, dt_visualiza TEXT, msg TEXT, "
                  "user_id INTEGER, user_name TEXT, destinatario TEXT, destinatario_id INTEGER"},
    {"caixa", "id INTEGER, terminal TEXT, aberto INTEGER, dt_abertura TEXT, "
              "abertura_usuario_id INTEGER, abertura_usuario TEXT, valor_abertura REAL, "
              "dt_fechamento TEXT, fechamento_usuario_id INTEGER, fechamento_usuario TEXT, "
              "dinheiro REAL, suprimentos REAL, sangrias REAL, esperado REAL, contado REAL, "
              "diferenca REAL, vendas_qtd INTEGER, vendas_total REAL, pix REAL, cartao REAL, "
              "cheque REAL, prazo REAL, troco REAL"},
    {"caixa_movimentos", "id INTEGER, caixa_id INTEGER, tipo TEXT, valor REAL, motivo TEXT, "
                         "supervisor TEXT, dt_movimento TEXT, usuario_id INTEGER, usuario TEXT, "
                         "terminal TEXT"},
    {"caixa_vendas", "id INTEGER, caixa_id INTEGER, venda_id INTEGER, venda_cod TEXT, "
                     "dt_registro TEXT, venda_total REAL, entrada REAL, pix REAL, cheque REAL, "
                     "cartao REAL, prazo REAL, troco REAL"},
};

// "name TYPE" per column, and whether id is the key, as the file declares them.
QString describe(Connection& conn, const QString& table, bool* idIsKey = nullptr) {
    Query q(conn);
    q.setSql("select name, type, pk from pragma_table_info(:table)");
    q.bind(":table", table);
    QStringList columns;
    // Rows come back in the table's column order and are joined with ", ", so the result must
    // match the kTables string character for character, order and spacing included; for
    // funcionarios it gives "id INTEGER, nome TEXT, ativo INTEGER".
    for (q.open(); !q.eof(); q.next()) {
        columns << q.field("name").asString() + ' ' + q.field("type").asString();
        // Only a column named id touches *idIsKey, so for a table without one the flag keeps
        // whatever the caller set (checkSchema passes false).
        if (idIsKey && q.field("name").asString() == "id") *idIsKey = q.field("pk").asBoolean();
    }
    return columns.join(", ");
}

// The trigram indexes of the name searches, each an FTS5 table with its shadow tables.
const QStringList kSearchIndexes = {"produtos_busca", "clientes_busca"};

void checkSchema(Connection& conn) {
    Query q(conn);
    // The search tables and their shadow tables are left out by name prefix. The underscore is
    // escaped because in LIKE a bare _ matches any one character, which would also hide an
    // unrelated table whose name differs at that spot.
    q.setSql("select count(*) from sqlite_master where type = 'table' and "
             "name not like 'produtos\\_busca%' escape '\\' and "
             "name not like 'clientes\\_busca%' escape '\\'");
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), kTables.size()); // no table more, none less
    for (const QString& indice : kSearchIndexes) {
        // The same Query is reused: setSql, then bind, then open. The eof guard makes a missing
        // index fail the expectation instead of reading a field from no row.
        q.setSql("select sql from sqlite_master where name = :name");
        q.bind(":name", indice);
        q.open();
        EXPECT_TRUE(!q.eof() && q.field(0).asString().contains("trigram")) << indice.toStdString();
    }
    // QMap iterates in key order, so failures are reported alphabetically by table, not in the
    // order the map is written.
    for (auto it = kTables.cbegin(); it != kTables.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        bool idIsKey = false;
        EXPECT_EQ(describe(conn, it.key(), &idIsKey), it.value());
        // A table whose expected list starts with "id " must have id as its primary key, and any
        // other table must not. The trailing space keeps a column that merely begins with those
        // letters from counting.
        EXPECT_EQ(idIsKey, it.value().startsWith("id ")) << "id must be the primary key";
    }
}

class SchemaTest : public ::testing::Test {
protected:
    // Each test gets a fresh file in its own folder with the full schema already created. conn is
    // declared after dir, so it is destroyed first, since members go in reverse order of
    // declaration.
    void SetUp() override {
        conn.open(dir.file("dbase.s3db"));
        Schema_Criar(conn);
    }

    // Returns the first column of the first row, or a null QVariant when the query gives no rows.
    QVariant scalar(const QString& sql) {
        Query q(conn);
        q.setSql(sql);
        q.open();
        return q.eof() ? QVariant() : q.field(0).value();
    }

    TestDir dir;
    Connection conn;
};

TEST_F(SchemaTest, HoldsEveryTableAndColumnWithItsKey) {
    checkSchema(conn);
}

TEST_F(SchemaTest, LookupsUseIndexes) {
    const char* lookups[] = {
        "select * from produtos where cbarra = '789'",
        "select * from venda_produtos where venda_id = 1",
        "select * from venda where concluido = 0",
        "select * from venda where Dt_Venda between '2024-01-01' and '2024-01-31'",
    };
    // Only the first row of the plan is read. A plain scan has no "USING INDEX" in its detail, so
    // each statement fails here if the column it compares has no index.
    for (const char* sql : lookups) {
        SCOPED_TRACE(sql);
        Query q(conn);
        q.setSql(QStringLiteral("explain query plan ") + sql);
        q.open();
        EXPECT_TRUE(q.field("detail").asString().contains("USING INDEX"))
            << q.field("detail").asString().toStdString();
    }
}

TEST_F(SchemaTest, InsertOrReplaceReplacesByIdInCloudFilledTables) {
    // Each table is paired with one TEXT column, so a row can be written with only id and that
    // column.
    const QMap<QString, QString> textColumn = {
        {"produtos", "produto"},  {"clientes", "nome"}, {"funcionarios", "nome"},
        {"cidades", "cidade"},    {"rotas", "rota"},    {"pagamentos", "plano"},
        {"cartoes", "operadora"}, {"mensagens", "msg"}, {"venda", "venda_cod"},
    };
    for (auto it = textColumn.cbegin(); it != textColumn.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        Query q(conn);
        q.setSql(QStringLiteral("INSERT OR REPLACE INTO %1 (id, %2) VALUES (:id, :text)")
                     .arg(it.key(), it.value()));
        // Writing id 7 twice replaces the first row, and :text keeps its last value "new" for the
        // id 8 write. Traced: 7 old gives 1 row, 7 new still 1 row, 8 new 2 rows. So the count is
        // 2, not 3.
        for (const char* text : {"old", "new"}) {
            q.bind(":id", 7);
            q.bind(":text", text);
            q.exec();
        }
        q.bind(":id", 8);
        q.exec();
        EXPECT_EQ(scalar("select count(*) from " + it.key()).toInt(), 2);
        EXPECT_EQ(scalar(QStringLiteral("select %2 from %1 where id = 7").arg(it.key(), it.value()))
                      .toString(),
                  "new");
    }
}

TEST_F(SchemaTest, SaleNumbersAndItemKeys) {
    // On an empty venda, max(id) is null, coalesce gives 0, and 0 + 1 = 1 is the number the first
    // sale gets.
    EXPECT_EQ(scalar("select coalesce(max(id),0)+1 from venda").toInt(), 1);

    Query item(conn);
    item.setSql("insert into venda_produtos (venda_id, venda_cod) values (:venda_id, :venda_cod)");
    item.bind(":venda_id", 1);
    item.bind(":venda_cod", "A1");
    item.exec();
    // No id is given, so the key is assigned; two inserts in a row must give consecutive ids.
    const qint64 first = conn.lastInsertId();
    item.exec();
    EXPECT_GT(first, 0);
    EXPECT_EQ(conn.lastInsertId(), first + 1);
}

TEST_F(SchemaTest, ColumnsNeverWrittenReadZero) {
    // A sale as it is opened, then rewritten whole at its conclusion.
    Query q(conn);
    q.setSql("insert into venda (id, venda_cod, Dt_Venda, venda_status, concluido) "
             "values (:id, :venda_cod, :Dt_Venda, 0, 0)");
    q.bind(":id", 1);
    q.bind(":venda_cod", "A1");
    q.bind(":Dt_Venda", QDate(2024, 1, 5));
    q.exec();
    // The replace writes a different column set from the first insert, so the row is deleted and
    // inserted again, and every column left out (Dt_Venda included) takes its declared default.
    q.setSql("INSERT OR REPLACE INTO venda (id, venda_cod, venda_dt_pedido, concluido) "
             "VALUES (:id, :venda_cod, NOW(), 1)");
    q.bind(":id", 1);
    q.bind(":venda_cod", "A1");
    q.exec();

    q.setSql("select * from venda where id = 1");
    q.open();
    for (const char* column : {"plano_periodic", "plano_carencia", "ticket", "venda_frete",
                               "cliente_id", "entregador_id", "venda_dt_ano"}) {
        SCOPED_TRACE(column);
        // Integer and real columns alike are read through asFloat. They must hold 0, not null, so
        // arithmetic on an untouched sale never meets a null.
        EXPECT_FALSE(q.field(column).isNull());
        EXPECT_EQ(q.field(column).asFloat(), 0.0);
    }
    EXPECT_EQ(q.field("venda_obs").asString(), "");
    EXPECT_TRUE(q.field("venda_dt_pedido").asDateTime().isValid());
}

TEST_F(SchemaTest, DatesStayTextAndCompareInOrder) {
    Query q(conn);
    // QDate and QDateTime values are bound directly; the expectations show they are stored as text
    // whose order is their time order.
    q.setSql("insert into venda (id, Dt_Venda, venda_dt_pedido) values (:id, :dia, :momento)");
    for (int day : {4, 5, 6}) {
        q.bind(":id", day);
        q.bind(":dia", QDate(2024, 1, day));
        q.bind(":momento", QDateTime(QDate(2024, 1, day), QTime(23, 59, 59)));
        q.exec();
    }
    // distinct collapses the three rows to a single "texttext" only when every row stores both
    // columns as text. An integer or real storage class would add another entry to the list.
    EXPECT_EQ(scalar("select group_concat(distinct typeof(Dt_Venda) || typeof(venda_dt_pedido)) "
                     "from venda")
                  .toString(),
              "texttext");
    EXPECT_EQ(scalar("select group_concat(id) from venda where Dt_Venda = '2024-01-05'").toString(),
              "5");
    // The between bounds are the first and last second of one day, so of rows 4, 5 and 6 (one per
    // day, each at 23:59:59) only 5 falls inside.
    EXPECT_EQ(scalar("select group_concat(id) from venda where venda_dt_pedido "
                     "between '2024-01-05 00:00:00' and '2024-01-05 23:59:59'")
                  .toString(),
              "5");
}

TEST(Schema, CreationIsAllOrNothing) {
    TestDir dir;
    Connection conn;
    conn.open(dir.file("half.s3db"));
    // The existing rotas table makes one create statement fail after others have run. Schema_Criar
    // must throw DbError and roll back every table it made, leaving rotas as the only entry.
    conn.exec("create table rotas (x)"); // a clash part-way through
    EXPECT_THROW(Schema_Criar(conn), DbError);
    Query q(conn);
    q.setSql("select group_concat(name) from sqlite_master");
    q.open();
    EXPECT_EQ(q.field(0).asString(), "rotas");
}

// A company database made before the cash session existed gets its tables, keeps its
// rows, and is left alone (no write) once it has them.
TEST(Schema, CompletingAnOlderDatabaseAddsTheCashTablesOnly) {
    TestDir dir;
    Connection conn;
    conn.open(dir.file("antigo.s3db"));
    {
        // Builds the older layout by running every DDL statement except those naming caixa, in one
        // transaction. The venda row added next checks that existing data survives.
        Transaction t(conn);
        for (const QString& ddl : Schema_DDL())
            if (!ddl.contains("caixa")) conn.exec(ddl);
        t.commit();
    }
    conn.exec("insert into venda (id, venda_cod, venda_total) values (1, 'V1', 10)");
    // Completion must add exactly the missing cash tables, so checkSchema then finds every table
    // in kTables.
    Schema_Completar(conn);
    checkSchema(conn);
    Query q(conn);
    q.setSql("select venda_total from venda where id=1");
    q.open();
    EXPECT_EQ(q.field(0).asFloat(), 10.0);
    q.close();

    // Only one session open at a time, whatever writes it.
    conn.exec("insert into caixa (id, aberto) values (1, 1)");
    // The refusal comes from the database itself, so a second open session fails for any writer; a
    // closed session (aberto 0) is still accepted.
    EXPECT_THROW(conn.exec("insert into caixa (id, aberto) values (2, 1)"), DbError);
    conn.exec("insert into caixa (id, aberto) values (2, 0)");

    // Complete already: a second run takes no write lock, so a read-only file passes.
    conn.close();
    conn.open(dir.file("antigo.s3db"));
    // query_only makes any write raise an error, so passing proves the second Schema_Completar
    // found the schema complete and wrote nothing.
    conn.exec("pragma query_only=1");
    EXPECT_NO_THROW(Schema_Completar(conn));
}

// The ids that a table's trigram index gives for a text.
QList<qint64> indexados(Connection& conn, const QString& indice, const QString& texto) {
    Query q(conn);
    // The index name is spliced in as both the table and the left side of MATCH, which in FTS5
    // searches every indexed column. Ordering by rowid makes the list compare exactly.
    q.setSql(QStringLiteral("select rowid from %1 where %1 match :q order by rowid").arg(indice));
    q.bind(":q", Trigramas_Consulta(texto));
    QList<qint64> ids;
    for (q.open(); !q.eof(); q.next())
        ids << q.field(0).asInt64();
    return ids;
}

// FTS5's own check that the index holds exactly the pieces of its rows.
void integro(Connection& conn, const QString& indice) {
    // The string is the FTS5 integrity-check command, written into the table's own hidden column;
    // it raises an error when the index does not match the rows it covers.
    EXPECT_NO_THROW(
        conn.exec(QStringLiteral("insert into %1 (%1) values ('integrity-check')").arg(indice)))
        << indice.toStdString();
}

// One searched table: its index, the two indexed text columns, and a column the index ignores.
struct TabelaBuscada {
    const char* tabela;
    const char* indice;
    const char* texto; // the searched text columns
    const char* outro;
    const char* numero; // a column outside the index
};
const TabelaBuscada kBuscadas[] = {
    {"produtos", "produtos_busca", "produto", "marca", "estoque"},
    {"clientes", "clientes_busca", "nome", "apelido", "cred_limite"},
};

TEST_F(SchemaTest, TrigramIndexesFollowEveryWriteToTheirTables) {
    for (const TabelaBuscada& t : kBuscadas) {
        SCOPED_TRACE(t.tabela);
        const QString tabela = t.tabela, indice = t.indice, texto = t.texto, outro = t.outro;
        // Each write is noted, then moved into the index as a synchronisation's end does.
        auto sql = [&](const QString& comando, bool anotado = true) {
            // The placeholders are replaced in the command text. Each write must leave the index's
            // _fila queue non-empty exactly when anotado is true, and Busca_Indices_Aplicar must
            // then empty it, so writes that change no indexed text must queue nothing.
            conn.exec(QString(comando)
                          .replace("TAB", tabela)
                          .replace("TEXTO", texto)
                          .replace("OUTRO", outro)
                          .replace("NUMERO", QString::fromLatin1(t.numero)));
            EXPECT_EQ(scalar("select count(*) from " + indice + "_fila").toInt() > 0, anotado)
                << comando.toStdString();
            Busca_Indices_Aplicar(conn);
            EXPECT_EQ(scalar("select count(*) from " + indice + "_fila").toInt(), 0);
        };
        sql("insert into TAB (id, TEXTO, OUTRO) values (1, 'Feijão Preto', 'Cam'), "
            "(2, 'Arroz Branco', 'Tio')");
        // The search is in lower case while the row holds a capital, so the match ignores case.
        EXPECT_EQ(indexados(conn, indice, "feijão"), QList<qint64>{1});

        // As the synchronisation writes: the old row goes without its delete triggers.
        sql("insert or replace into TAB (id, TEXTO, OUTRO) values (1, 'Farinha', 'Dona')");
        EXPECT_TRUE(indexados(conn, indice, "Feijão").isEmpty());
        EXPECT_EQ(indexados(conn, indice, "farinha"), QList<qint64>{1});

        // Written again as it stands, as a synchronisation of the whole catalogue does.
        sql("insert or replace into TAB (id, TEXTO, OUTRO) values (1, 'Farinha', 'Dona')", false);
        sql("update TAB set TEXTO = 'Farinha' where id = 1", false);
        EXPECT_EQ(indexados(conn, indice, "farinha"), QList<qint64>{1});

        sql("update TAB set TEXTO = 'Arroz Integral' where id = 2");
        sql("update TAB set OUTRO = 'Camil' where id = 2");
        sql("update TAB set NUMERO = 7 where id = 2", false); // a column outside the index
        EXPECT_EQ(indexados(conn, indice, "integral"), QList<qint64>{2});
        EXPECT_EQ(indexados(conn, indice, "camil"), QList<qint64>{2});
        EXPECT_TRUE(indexados(conn, indice, "branco").isEmpty());

        // Changing id must move the index entry too, because the index rowid follows the table's
        // id.
        sql("update TAB set id = 5 where id = 2");
        EXPECT_EQ(indexados(conn, indice, "integral"), QList<qint64>{5});
        sql("delete from TAB where id = 5");
        EXPECT_TRUE(indexados(conn, indice, "integral").isEmpty());
        integro(conn, indice);
    }
}

// A company database of an older terminal: its tables and lookups, no search indexes.
void bancoAntigo(Connection& conn) {
    // Leaves out exactly the statements Schema_Indices_Busca lists, so the file has its tables but
    // none of the search objects.
    const QStringList novos = Schema_Indices_Busca();
    Transaction t(conn);
    for (const QString& ddl : Schema_DDL())
        if (!novos.contains(ddl)) conn.exec(ddl);
    t.commit();
}

TEST(SchemaUpgrade, AnOlderCompanyDatabaseGetsItsSearchIndexesFilledOnce) {
    TestDir dir;
    Connection conn;
    conn.open(dir.file("dbase.s3db"), Journal::Wal);
    bancoAntigo(conn);
    conn.exec("insert into produtos (id, produto, marca) values (1, 'Café Torrado', 'Serra'), "
              "(2, 'Açúcar', 'União')");
    conn.exec("insert into clientes (id, nome, apelido) values (7, 'Maria das Dores', 'Lia')");
    // Before the upgrade the search index is reported as not available.
    EXPECT_FALSE(Trigramas_Disponivel(conn, "produtos_busca"));

    // The upgrade creates the search objects and fills them from the rows already there, so the
    // text of rows 1, 2 and 7 is found at once.
    Schema_Atualizar(conn);
    EXPECT_EQ(indexados(conn, "produtos_busca", "torrado"), QList<qint64>{1});
    EXPECT_EQ(indexados(conn, "produtos_busca", "união"), QList<qint64>{2});
    EXPECT_EQ(indexados(conn, "clientes_busca", "dores"), QList<qint64>{7});
    // Each lookup index must exist once after the upgrade.
    for (const char* indice : {"produtos_estoque", "clientes_nome", "clientes_rg_ie"}) {
        Query q(conn);
        q.setSql("select count(*) from sqlite_master where type = 'index' and name = :n");
        q.bind(":n", indice);
        q.open();
        EXPECT_EQ(q.field(0).asInteger(), 1) << indice;
    }
    // Writes from then on are followed.
    conn.exec("insert or replace into produtos (id, produto) values (2, 'Açúcar Cristal')");
    Busca_Indices_Aplicar(conn);
    EXPECT_EQ(indexados(conn, "produtos_busca", "cristal"), QList<qint64>{2});

    // Once complete, nothing is made again.
    auto versao = [&] {
        Query q(conn);
        // SQLite raises schema_version on every schema change, so an unchanged value proves the
        // second run created and dropped nothing.
        q.setSql("pragma schema_version");
        q.open();
        return q.field(0).asInteger();
    };
    const int antes = versao();
    Schema_Atualizar(conn);
    EXPECT_EQ(versao(), antes);

    // A trigger gone means writes may have been missed: the index is made anew.
    conn.exec("drop trigger produtos_busca_excluir");
    conn.exec("delete from produtos where id = 1");
    Schema_Atualizar(conn);
    EXPECT_TRUE(indexados(conn, "produtos_busca", "torrado").isEmpty());
    EXPECT_EQ(indexados(conn, "produtos_busca", "cristal"), QList<qint64>{2});
    integro(conn, "produtos_busca");
    integro(conn, "clientes_busca");
}

// The maker program, run as the build runs it.
class MakeDbaseTest : public ::testing::Test {
protected:
    // Starts the maker with the target as its only argument and waits up to 30 seconds. It returns
    // -1 on a timeout or abnormal exit, otherwise the exit code; standard error is read only once
    // the process has finished.
    int run(const QString& target, QString* errors = nullptr) {
        QProcess p;
        p.start(QStringLiteral(ONDAVIA_PROGRAM_DIR "/../tools/make_dbase"), {target});
        if (!p.waitForFinished(30000)) return -1;
        if (errors) *errors = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    TestDir dir;
};

TEST_F(MakeDbaseTest, MakesAnEmptySelfContainedDatabase) {
    // Three leftovers sit in the way. A successful run must replace the target and remove the
    // temporary file and the journal.
    dir.write("dbase.s3db", "an older file in the way");
    dir.write("dbase.s3db.tmp", "left by a failed run");
    dir.write("dbase.s3db-journal", "a journal of the older file");
    ASSERT_EQ(run(dir.file("dbase.s3db")), 0);
    EXPECT_FALSE(dir.exists("dbase.s3db.tmp"));
    EXPECT_FALSE(dir.exists("dbase.s3db-journal"));

    Connection conn;
    conn.open(dir.file("dbase.s3db"));
    checkSchema(conn);
    Query q(conn);
    q.setSql("pragma journal_mode");
    q.open();
    // The journal mode read back must be delete, so the file stands alone with no side files.
    EXPECT_EQ(q.field(0).asString(), "delete");
    for (const QString& table : kTables.keys()) {
        q.setSql("select count(*) from " + table);
        q.open();
        EXPECT_EQ(q.field(0).asInteger(), 0) << table.toStdString();
    }
}

TEST_F(MakeDbaseTest, FailedRunLeavesTheTargetAlone) {
    QString errors;
    // A target in a folder that does not exist must give exit code 1 and some message on standard
    // error.
    EXPECT_EQ(run(dir.file("missing/dbase.s3db"), &errors), 1);
    EXPECT_FALSE(errors.isEmpty());

    // A target that cannot be replaced keeps its old bytes.
    dir.write("dbase.s3db", "old");
    // While locked lives the folder cannot be written, so the run must fail naming the target,
    // leave the old bytes, and leave no temporary file behind.
    ReadOnly locked(dir.path());
    if (!locked.ok()) GTEST_SKIP() << "cannot make a folder unwritable here";
    EXPECT_EQ(run(dir.file("dbase.s3db"), &errors), 1);
    EXPECT_TRUE(errors.contains("dbase.s3db")) << errors.toStdString();
    EXPECT_EQ(dir.read("dbase.s3db"), "old");
    EXPECT_FALSE(dir.exists("dbase.s3db.tmp"));
}

} // namespace
