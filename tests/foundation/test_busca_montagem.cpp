// A trigram index made on a thread of its own while a new database is filled, then copied
// in: it must be the very index the database would have made from its table.

#include "foundation/Busca_Montagem.h"
#include "foundation/Busca_Texto.h"
#include "foundation/Database.h"
#include "foundation/Schema.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace db;

namespace {

// Names with accents, quotes, "%" and "_", empty and null texts, ids out of order.
const char* const kLinhas =
    "insert into produtos (id, produto, marca) values (7, 'Feijão Preto 1kg', 'Camil'), "
    "(3, 'Açúcar ''Refinado'' 5kg', 'União'), (12, 'Desconto 50% _já_', NULL), "
    "(5, '', ''), (40, 'PÃO DE QUEIJO', 'Forno de Minas'); "
    "insert into clientes (id, nome, apelido) values (2, 'José da Silva', 'Zé'), "
    "(9, 'Maria Antônia', NULL), (4, 'João \"Pé\" Souza', '')";

class BuscaMontagem : public ::testing::Test {
protected:
    // A database as a full synchronisation fills it: indexes suspended, rows written
    // inside one open transaction.
    void encher(Connection& c, const QString& nome) {
        c.open(dir.file(nome));
        Schema_Criar(c);
        Busca_Indices_Suspender(c);
        c.exec("BEGIN IMMEDIATE");
        c.exec(kLinhas);
    }

    QStringList linhas(Connection& c, const QString& sql) {
        Query q(c);
        q.setSql(sql);
        QStringList r;
        for (q.open(); !q.eof(); q.next()) {
            QStringList campos;
            for (int i = 0; i < q.fieldCount(); ++i) {
                const QVariant v = q.field(i).value();
                campos << (q.field(i).isNull()                   ? QStringLiteral("<null>")
                           : v.typeId() == QMetaType::QByteArray ? v.toByteArray().toHex()
                                                                 : v.toString());
            }
            r << campos.join(u'|');
        }
        return r;
    }

    // Every table of the index, row by row, as stored.
    QStringList tabelasDoIndice(Connection& c, const QString& indice) {
        QStringList r;
        for (const QString& nome :
             linhas(c, QStringLiteral("select name from sqlite_master where type = 'table' and "
                                      "name like '%1%' order by name")
                           .arg(indice)))
            r << nome << linhas(c, QStringLiteral("select * from %1 order by 1").arg(nome));
        return r;
    }

    TestDir dir;
};

TEST_F(BuscaMontagem, TheIndexCopiedInIsTheOneMadeInPlace) {
    Connection noLugar, montado;
    encher(noLugar, "lugar.s3db");
    noLugar.exec("COMMIT");
    Schema_Atualizar(noLugar);

    encher(montado, "montado.s3db");
    std::vector<std::unique_ptr<TBusca_Montagem>> montagens;
    QStringList adiados;
    for (const char* tabela : {"produtos", "clientes"})
        for (const Busca_Indice& i : Busca_Indices_Da_Tabela(tabela)) {
            montagens.push_back(
                std::make_unique<TBusca_Montagem>(montado, dir.file("montado.s3db"), i));
            adiados << i.indice;
        }
    ASSERT_EQ(adiados, QStringList({"produtos_busca", "clientes_busca"}));
    montado.exec("COMMIT");
    Schema_Atualizar(montado, adiados);
    for (const auto& m : montagens) {
        EXPECT_FALSE(Busca_Indice_Pronto(montado, m->indice()));
        m->Instalar(montado);
    }
    montagens.clear();

    for (const QString& indice : adiados) {
        SCOPED_TRACE(indice.toStdString());
        EXPECT_TRUE(Busca_Indice_Pronto(montado, indice));
        const QStringList esperado = tabelasDoIndice(noLugar, indice);
        EXPECT_GT(esperado.size(), 10);
        EXPECT_EQ(tabelasDoIndice(montado, indice), esperado);
        EXPECT_NO_THROW(montado.exec(
            QStringLiteral("insert into %1 (%1) values ('integrity-check')").arg(indice)));
    }
    // The thread's files are gone, and the index follows later writes.
    EXPECT_EQ(QDir(dir.path()).entryList({"*_busca*"}, QDir::Files), QStringList());
    montado.exec("insert or replace into produtos (id, produto, marca) values (7, 'Farinha', "
                 "'Dona'), (8, 'Feijoada', 'Bom')");
    montado.exec("delete from produtos where id = 40");
    Busca_Indices_Aplicar(montado);
    montado.exec("insert into produtos_busca (produtos_busca) values ('integrity-check')");
    EXPECT_EQ(
        linhas(montado, "select rowid from produtos_busca where produtos_busca match '\"fei\"'"),
        QStringList({"8"}));
    EXPECT_EQ(
        linhas(montado, "select rowid from produtos_busca where produtos_busca match '\"pão\"'"),
        QStringList());
}

// A run that fails before the index is put in stops the thread and leaves no file; an
// index that cannot go in (the database has one) is a failure, not a second index.
TEST_F(BuscaMontagem, StoppedOrRefusedItLeavesNothingBehind) {
    Connection c;
    encher(c, "novo.s3db");
    const Busca_Indice produtos = Busca_Indices_Da_Tabela("produtos").first();
    { TBusca_Montagem m(c, dir.file("novo.s3db"), produtos); }
    EXPECT_EQ(QDir(dir.path()).entryList({"*_busca*"}, QDir::Files), QStringList());
    EXPECT_TRUE(Busca_Montagem_Arquivos(dir.file("novo.s3db"))
                    .contains(dir.file("novo.s3db.produtos_busca")));

    TBusca_Montagem m(c, dir.file("novo.s3db"), produtos);
    c.exec("COMMIT");
    Schema_Atualizar(c);
    EXPECT_THROW(m.Instalar(c), DbError);
    EXPECT_NO_THROW(
        c.exec("insert into produtos_busca (produtos_busca) values ('integrity-check')"));
    EXPECT_EQ(linhas(c, "select count(*) from pragma_database_list"), QStringList({"1"}));
}

} // namespace
