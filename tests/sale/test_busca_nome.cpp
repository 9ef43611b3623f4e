// The searches by part of a name go through the trigram index and give exactly the rows
// of the LIKE statement they replace: compared on a catalogue with accents in both cases,
// quotes, "%", "_", words side by side and words broad enough to be walked.

#include "cloud/Tarvel_Sincronia_Donwload_Unit.h"
#include "foundation/Busca_Texto.h"
#include "foundation/Database.h"
#include "foundation/Schema.h"
#include "sale/Listas_Core.h"
#include "sale/Produto_Core.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

const char* const Especiais[] = {
    "Açúcar Refinado União 1kg",
    "AÇÚCAR CRISTAL 5KG",
    "açúcar mascavo",
    "Éclair de Chocolate",
    "éclair de baunilha",
    "Biscoito D'Ouro",
    "Vinho \"Reserva\" Tinto",
    "Desconto 50% off",
    "Leite 5_0 Integral",
    "pão_de_queijo",
    "Barra \\ Cereal",
    "Arroz Tipo 1",
    "Tipo Arroz Bom",
    "ARROZ TIPO 1 PARBOILIZADO",
    "arroz  tipo dois",
    "Maçã Gala 🍎",
    "MAÇÃ FUJI",
    "Ovo",
    "Sal",
    "Água Mineral sem Gás",
    "Café Torrado e Moído",
    "café extra forte",
    "Tradicional Especial",
    "Pão Francês kg",
    "Pao Frances",
};
const char* const Marcas[] = {"União",      "Camil",     "Tio João",    "Nestlé",     "D'Ajuda",
                              "50% Brasil", "Sem_Marca", "Piracanjuba", "Dona Benta", "Sadia"};
const char* const Tipos[] = {"Feijão", "Macarrão", "Óleo", "Farinha", "Biscoito", "Suco"};
const char* const Variantes[] = {"Tradicional", "Integral", "Light", "Premium", "Especial"};

class BuscaNome : public ::testing::Test {
protected:
    void SetUp() override {
        conn.open(dir.file("dbase.s3db"), db::Journal::Wal);
        Schema_Criar(conn);
        db::Transaction t(conn);
        // As the synchronisation writes the catalogue.
        db::Query q(conn);
        q.setSql("insert or replace into produtos (id, produto, marca, cbarra, medida, estoque)"
                 " values (:id, :produto, :marca, :cbarra, :medida, :estoque)");
        auto produto = [&](int id, const QString& nome, const QString& marca, double estoque) {
            q.bind(":id", id);
            q.bind(":produto", nome);
            q.bind(":marca", marca);
            q.bind(":cbarra", QString::number(7890000 + id));
            q.bind(":medida", id % 9 == 0 ? "KG" : "UN");
            q.bind(":estoque", estoque);
            q.exec();
        };
        int id = 1;
        for (const char* nome : Especiais) {
            produto(id, QString::fromUtf8(nome), QString::fromUtf8(Marcas[id % 10]), id % 4);
            ++id;
        }
        // A catalogue of 600 more, in which "Tradicional" is broad (three fifths of it: the
        // list walks the catalogue in stock order for it) and names and stocks repeat, so
        // that the order's ties count.
        for (int i = 0; i < 600; ++i) {
            const QString nome = QString::fromUtf8(Tipos[i % 6]) + u' ' +
                                 QString::fromUtf8(Variantes[(i / 6) % 5 >= 3 ? 0 : (i / 6) % 5]) +
                                 QStringLiteral(" %1g").arg(100 * (i % 4 + 1));
            produto(100 + i, nome, QString::fromUtf8(Marcas[(i * 7) % 10]), (i * 37) % 11);
        }
        // Some with no stock noted at all: first in an ascending order, last in a
        // descending one.
        conn.exec("update produtos set estoque = null where id % 50 = 7");
        t.commit();
        // As at the end of a synchronisation.
        Busca_Indices_Aplicar(conn);
    }

    QList<qint32> ids(const QList<TProduto>& produtos) {
        QList<qint32> r;
        for (const TProduto& p : produtos)
            r << p.id;
        return r;
    }

    QList<qint32> oraculo(const QString& sql, const QString& texto) {
        db::Query q(conn);
        q.setSql(sql);
        if (sql.contains(":cbarra7")) q.bind(":cbarra7", texto.left(7));
        if (sql.contains(":cbarra ")) q.bind(":cbarra", texto);
        q.bind(":padrao", Like_Padrao(texto));
        QList<qint32> r;
        for (q.open(); !q.eof(); q.next())
            r << q.field(0).asInteger();
        return r;
    }

    TestDir dir;
    db::Connection conn;
};

// The texts compared: every case and accent variant, the LIKE's wildcards and escape,
// quotes, words side by side or apart, texts across words, short and broad ones.
const char* const Textos[] = {
    "açúcar",      "AÇÚCAR",
    "Açúcar",      "aÇúCaR",
    "acucar",      "ÉCLAIR",
    "éclair",      "Éclair",
    "clair",       "d'ouro",
    "D'",          "\"Reserva\"",
    "\"",          "50%",
    "50% off",     "%",
    "5_0",         "_",
    "o_d",         "\\",
    "\\ C",        "arroz tipo",
    "ARROZ TIPO",  "tipo arroz",
    "arroz  tipo", "z ti",
    "ti",          "a",
    "Ov",          "ovo",
    "Sal",         "maçã",
    "MAÇÃ",        "🍎",
    "Gala 🍎",      "sem gás",
    "Tradicional", "tradicional",
    "integral",    "Integral 200g",
    "100g",        "Premium",
    "Feijão",      "feijao",
    "União",       "Camil",
    "tio joão",    "Sem_Marca",
    "piracanjuba", "pão",
    "Pao",         "x' or '1'='1",
    "   arroz   ", "macarrão light",
    "ão",          "nada disso",
    // Words whose rarest pieces alone narrow the list.
    "Feijão Tradicional 100g", "tradicional especial",
    "Biscoito Integral 400g",  "Suco Tradicional",
    // ... and whose rarest pieces are broad, as the whole text is.
    "Tradicional 00g",         "TRADICIONAL 100",
    // Many candidates, few of which hold the text: a word too short for the index, at
    // either end.
    "Integral 2",              "100g x",
    "tipo 1",                  "1 PARBOILIZADO",
};

TEST_F(BuscaNome, SaleScreenFindsTheRowsOfItsLikeStatement) {
    const QString sql =
        "select id from produtos where ((cbarra=:cbarra ) or ((cbarra=:cbarra7) and "
        "(medida = 'KG')) or (produto LIKE :padrao ESCAPE '\\')) order by id";
    for (const char* t : Textos) {
        const QString texto = QString::fromUtf8(t);
        SCOPED_TRACE(t);
        const QList<qint32> esperado = oraculo(sql, texto.trimmed());
        EXPECT_EQ(ids(Produto_Pesquisar(conn, texto, 7)), esperado);
        // Asked for two, it gives the first two.
        EXPECT_EQ(ids(Produto_Pesquisar(conn, texto, 7, 2)), esperado.mid(0, 2));
    }
}

TEST_F(BuscaNome, ProductListFindsTheRowsOfItsLikeStatementInEachOrder) {
    for (const char* ordem :
         {"estoque desc, produto", "produto desc", "estoque", "estoque asc, marca desc"}) {
        SCOPED_TRACE(ordem);
        const QString ordenado =
            Produtos_Lista_OrderBy(ordem, {"produto", "estoque", "id", "marca"});
        const QString sql = "select id from produtos where (produto LIKE :padrao ESCAPE '\\') "
                            "or (marca LIKE :padrao ESCAPE '\\') order by " +
                            ordenado + ", id limit 80";
        for (const char* t : Textos) {
            const QString texto = QString::fromUtf8(t);
            SCOPED_TRACE(t);
            EXPECT_EQ(ids(Produtos_Lista_Pesquisar(conn, texto, ordem)),
                      oraculo(sql, texto.trimmed()));
        }
    }
}

TEST_F(BuscaNome, RowsWrittenSinceTheIndexWasBroughtUpToDateAreFoundAlike) {
    conn.exec("insert into produtos (id, produto, marca, estoque) values "
              "(900, 'Zebra de Pelúcia', 'Brinq', 50), (901, 'Feijão Zebra', 'Tio', 2)");
    conn.exec("update produtos set produto = 'Zebra Listrada' where id = 3");
    conn.exec("update produtos set produto = 'Óleo Comum' where id = 1");
    conn.exec("delete from produtos where id = 2");
    const QString venda = "select id from produtos where (produto LIKE :padrao ESCAPE '\\') "
                          "order by id";
    const QString lista = "select id from produtos where (produto LIKE :padrao ESCAPE '\\') "
                          "or (marca LIKE :padrao ESCAPE '\\') order by estoque desc, produto, "
                          "id limit 80";
    for (bool aplicado : {false, true}) {
        SCOPED_TRACE(aplicado ? "brought up to date" : "noted only");
        if (aplicado) Busca_Indices_Aplicar(conn);
        for (const char* t :
             {"zebra", "Zebra Listrada", "açúcar", "AÇÚCAR", "Óleo", "Refinado", "Tradicional"}) {
            SCOPED_TRACE(t);
            const QString texto = QString::fromUtf8(t);
            EXPECT_EQ(ids(Produto_Pesquisar(conn, texto, 0)), oraculo(venda, texto));
            EXPECT_EQ(ids(Produto_Pesquisar(conn, texto, 0, 2)), oraculo(venda, texto).mid(0, 2));
            EXPECT_EQ(ids(Produtos_Lista_Pesquisar(conn, texto, "estoque desc, produto")),
                      oraculo(lista, texto));
        }
    }
}

TEST_F(BuscaNome, TheNarrowQueryTakesTheRarestPieceOfEachWord) {
    // "arr" is in "Barra" too; "00g" in every size, "100" in a quarter of them.
    EXPECT_EQ(Trigramas_Consulta_Rara(conn, "produtos_busca", "arroz 100g"),
              "\"roz\" AND \"100\"");
    // A word too short for a piece of its own counts through a piece with its neighbour.
    EXPECT_EQ(Trigramas_Consulta_Rara(conn, "produtos_busca", "100g x"),
              "\"100\" AND \"g x\"");
    // One word keeps all its pieces.
    EXPECT_EQ(Trigramas_Consulta_Rara(conn, "produtos_busca", "Tradicional"),
              Trigramas_Consulta("Tradicional"));
}

TEST_F(BuscaNome, ANarrowTextGoesThroughTheIndexAShortOrBroadOneReadsTheTable) {
    // Drop product 1 ("Açúcar Refinado União 1kg", the most stock of its kind) from the
    // index only: the searches that use the index no longer see it.
    conn.exec("update produtos set estoque = 99 where id = 1");
    conn.exec("delete from produtos_busca where rowid = 1");
    EXPECT_FALSE(ids(Produto_Pesquisar(conn, "Refinado", 7)).contains(1));
    EXPECT_FALSE(ids(Produtos_Lista_Pesquisar(conn, "Refinado", "")).contains(1));
    // Two characters keep the LIKE.
    EXPECT_TRUE(ids(Produto_Pesquisar(conn, "1k", 7)).contains(1));
    // A word in most of the catalogue is found by walking it in stock order.
    conn.exec("update produtos set produto = 'Açúcar Tradicional' where id = 1");
    Busca_Indices_Aplicar(conn);
    conn.exec("delete from produtos_busca where rowid = 1");
    EXPECT_EQ(ids(Produtos_Lista_Pesquisar(conn, "Tradicional", "")).value(0), 1);
    // Words each found in much of the catalogue but seldom together: their candidates are
    // read and sorted, as a walk would read all of it.
    conn.exec("update produtos set produto = 'Açúcar Tradicional 00g' where id = 1");
    Busca_Indices_Aplicar(conn);
    EXPECT_EQ(ids(Produtos_Lista_Pesquisar(conn, "Tradicional 00g", "")), QList<qint32>{1});
    conn.exec("delete from produtos_busca where rowid = 1");
    EXPECT_TRUE(ids(Produtos_Lista_Pesquisar(conn, "Tradicional 00g", "")).isEmpty());
}

class TelaMuda : public ISincronia_Tela {
public:
    void Iniciar_Sincronia() override {}
    void Update_Title(const QString&, const QString&) override {}
    void Update_Progress(const QString&) override {}
    void FinalizaSincronia(bool, const QDateTime&) override {}
    void Diagnostico(const QString&) override {}
};

TEST(BuscaSincronia, ACatalogueSynchronisedIsInTheIndexWhenTheRunEnds) {
    TestDir dir;
    QFile::copy(QStringLiteral(ONDAVIA_PROGRAM_DIR "/dbase.s3db"), dir.file("dbase.s3db"));
    QFile::setPermissions(dir.file("dbase.s3db"), QFile::ReadOwner | QFile::WriteOwner);
    QDir().mkpath(dir.file("Tarvel"));
    TSincronia_Parametros p;
    p.Banco = dir.file("dbase.s3db");
    p.ArquivoJSON = dir.file("Tarvel/JSONText.txt");
    p.ArquivoLog = dir.file("LogError.txt");
    QString produtos;
    for (int i = 1; i <= 30; ++i)
        produtos += QStringLiteral(R"(%1{"id":"%2","dt_cadastro":"2024-01-01 00:00:00",)"
                                   R"("grupo":"Mercearia","produto":"Café Torrado %2",)"
                                   R"("marca":"Serra","dt_promocao":null})")
                        .arg(i > 1 ? "," : "")
                        .arg(i);
    const QString resposta =
        QStringLiteral(R"({"datahora":"2025-03-10 08:15:00","instalador":"","produtos":[)") +
        produtos +
        QStringLiteral(R"(],"clientes":[{"id":"4","cod":"C4","tipo":"f","nome":"Maria Lúcia",)"
                       R"("apelido":"Lu","cpf_cnpj":"529.982.247-25","endereco":"Rua A",)"
                       R"("endereco_obs":"","numero":"1","bairro":"Centro","cidade":"Campinas",)"
                       R"("estado":"sp","fone":"19","grupo":"","grupo_id":"0","cep":"13015001",)"
                       R"("dt_ultatend":"2024-01-01 00:00:00","credito":"Concedido","ativo":"1"}],)"
                       R"("funcionarios":[],"cidades":[],"rotas":[],"pagamentos":[],)"
                       R"("cartoes":[],"mensagens":[]})");
    db::Connection c;
    c.open(p.Banco, db::Journal::Wal, db::Sync::Normal);
    TelaMuda tela;
    ASSERT_TRUE(Sincronia_Executar(p, c, tela, &resposta).Ok);

    auto contar = [&](const QString& sql) {
        db::Query q(c);
        q.setSql(sql);
        q.open();
        return q.field(0).asInteger();
    };
    EXPECT_EQ(contar("select count(*) from produtos_busca_fila"), 0);
    EXPECT_EQ(contar("select count(*) from clientes_busca_fila"), 0);
    EXPECT_EQ(contar("select count(*) from produtos_busca where produtos_busca match '\"orr\"'"),
              30);
    EXPECT_EQ(Produto_Pesquisar(c, "torrado 17", 7).value(0).id, 17);
    EXPECT_EQ(contar("select count(*) from clientes_busca where clientes_busca match '\"lúc\"'"),
              1);
}

TEST(BuscaTexto, PatternsAndIndexQueries) {
    EXPECT_EQ(Like_Padrao("50%_a\\b"), "%50\\%\\_a\\\\b%");
    EXPECT_EQ(Like_Padrao_Palavras("jo 5%"), "%jo%5\\%%");
    EXPECT_EQ(Like_Padrao_Inicio("Ma_"), "Ma\\_%");
    const struct {
        const char* texto;
        const char* consulta;
    } casos[] = {
        {"ab", ""},
        {"ab cd", ""},
        {"abc", "\"abc\""},
        {"abcdefgh", "\"abc\" AND \"def\" AND \"fgh\""},
        {"a\"b", "\"a\"\"b\""},
        {"jo silva", "\"sil\" AND \"lva\""},
        {"maçã 🍎x", "\"maç\" AND \"açã\""},
        {"🍎🍎🍎", "\"🍎🍎🍎\""},
        {"ARROZ arroz", "\"ARR\" AND \"ROZ\""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Trigramas_Consulta(QString::fromUtf8(c.texto)), QString::fromUtf8(c.consulta))
            << c.texto;
    EXPECT_EQ(Trigramas_Consulta(QString("abc") + QChar(0) + "def"), "");
}

} // namespace
