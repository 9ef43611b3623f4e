/*
 * Tests the customer core routines against a database file that each test creates in its own
 * directory. `SetUp` opens the connection, builds the schema and fills the company settings that
 * saving falls back on. The helpers insert raw rows that skip all normalisation, list search ids
 * in returned order and read single stored columns, so each test can compare the routines with the
 * table itself. The address lookup tests point `CEP_Buscar` at a `CloudSim` host through the
 * `ONDAVIA_CEP_HOST` variable and clear it afterwards.
 */
#include "checkout/Clientes_Core.h"
#include "foundation/Database.h"
#include "foundation/QueloUtil_Unit.h"
#include "foundation/Schema.h"
#include "foundation/Settings.h"

#include "support/CloudSim.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh directory, connection and settings, so rows inserted by one test never
// reach another.
class ClientesCore : public ::testing::Test {
protected:
    // The connection must be open before `Schema_Criar` builds the tables. `Emp_ID` 3 and
    // `Vendedor_ID` 12 become the "312" prefix of the expected `cod` hash, and the city and state
    // are what a save stores when the form has none picked.
    void SetUp() override {
        conn.open(dir.file("dbase.s3db"));
        Schema_Criar(conn);
        cfg.Emp_ID = 3;
        cfg.Vendedor_ID = 12;
        cfg.Emp_Cidade = QStringLiteral("CAMPINAS");
        cfg.Emp_UF = QStringLiteral("SP");
    }

    // Writes the row directly, bypassing `Cliente_Salva`, so documents stay exactly as given,
    // punctuated or digits only, and every row gets the city 'Campinas'. Credit defaults to
    // "Concedido".
    void cliente(qint32 id, const QString& nome, const QString& cpf_cnpj,
                 const QString& apelido = QString(), const QString& rg_ie = QString(),
                 const QString& credito = QStringLiteral("Concedido")) {
        db::Query q(conn);
        q.setSql(QStringLiteral(
            "insert into clientes (id, nome, apelido, cpf_cnpj, rg_ie, cidade, credito)"
            " values (:id, :nome, :apelido, :cpf_cnpj, :rg_ie, 'Campinas', :credito)"));
        q.bind(":id", id);
        q.bind(":nome", nome);
        q.bind(":apelido", apelido);
        q.bind(":cpf_cnpj", cpf_cnpj);
        q.bind(":rg_ie", rg_ie);
        q.bind(":credito", credito);
        q.exec();
    }

    // Keeps only the ids, in the order `Clientes_Pesquisar` returns them, so comparisons check
    // ordering as well as membership.
    QList<qint32> ids(const QString& texto) {
        QList<qint32> r;
        for (const TCliente_Linha& l : Clientes_Pesquisar(conn, texto))
            r << l.id;
        return r;
    }

    QString coluna(qint32 id, const QString& nome) {
        db::Query q(conn);
        q.setSql("select " + nome + " from clientes where id=:id");
        q.bind(":id", id);
        q.open();
        return q.eof() ? QStringLiteral("<none>") : q.field(0).asString();
    }

    // A form that passes `Cliente_Validar` unchanged in outcome; each validation case breaks one
    // field of a fresh copy. Both the typed and the picked state and city are set, because
    // validation reads the typed ones and saving reads the picked ones.
    static TCliente_Form formCompleto() {
        TCliente_Form f;
        f.cpf = QStringLiteral("529.982.247-25");
        f.nome = QStringLiteral("MARIA DAS DORES");
        f.cep = QStringLiteral("13015001");
        f.fone = QStringLiteral("19998765432");
        f.endereco = QStringLiteral("RUA DAS FLORES");
        f.numero = QStringLiteral("12");
        f.bairro = QStringLiteral("CENTRO");
        f.estado_digitado = f.estado = QStringLiteral("SP");
        f.cidade_digitada = f.cidade = QStringLiteral("Valinhos");
        return f;
    }

    TestDir dir;
    db::Connection conn;
    TSettings cfg;
};

// Id 52998 is also the start of customer 7's document. Id and document only match exactly, so
// "52998" finds that id alone. An empty text lists all four in name order.
TEST_F(ClientesCore, SearchByIdDocumentRgAndNamePattern) {
    cliente(7, "Jose da Silva", "52998224725", "Ze", "MG-12.345");
    cliente(12, "Joana Silveira", "11444777000161");
    cliente(30, "Ana O'Hara", "390.533.447-05", "Aninha");
    cliente(52998, "Pedro Souza", "");

    const struct {
        const char* texto;
        QList<qint32> esperado;
    } casos[] = {
        {"7", {7}},               // the id
        {"  52998224725 ", {7}},  // the document, trimmed
        {"MG-12.345", {7}},       // the identity card exactly as stored
        {"390.533.447-05", {30}}, // a punctuated document as stored
        {"39053344705", {30}},    // ... and by its digits
        {"529.982.247-25", {7}},  // a document stored as digits, typed punctuated
        {"529982247-25", {7}},    // ... or half of it
        {"11.444.777/0001-61", {12}}, // a CNPJ alike
        {"114.447.770-00", {}},   // the CNPJ's first eleven digits are no CPF of it
        {"jo si", {12, 7}},       // the words in order, any case; name order
        {"si jo", {}},            // not in the other order
        {"aninha", {30}},         // the nickname
        {"o'hara", {30}},         // a quote is bound, not pasted
        {"52998", {52998}},       // an id that is a prefix of a document
        {"", {30, 12, 7, 52998}}, // empty: everyone, by name
    };
    // The text is streamed on failure so the failing row of the table is named.
    for (const auto& c : casos)
        EXPECT_EQ(ids(QString::fromUtf8(c.texto)), c.esperado) << c.texto;
}

// Checks `Clientes_Pesquisar` against a reference LIKE query run by the test itself for every
// text. The 15 special names get ids 1 to 15 and a three-letter nickname. Generated customer i
// gets id 100+i, document "i" and nickname "Nick(i%4)". Its surname is "Silva" for even i, else
// surname i%5. For example, i=7 gives the second first name with "Oliveira", document "7" and
// nickname "Nick3".
TEST_F(ClientesCore, SearchGivesTheRowsOfItsLikeStatementWithPercentAndUnderscoreLiteral) {
    const char* const especiais[] = {
        "José da Silva", "JOSÉ DA SILVA",   "josé silva",    "Ana O'Hara",  "Loja 50% Off",
        "Bar_do_Zé",     "Barra do Zé",     "Maria D'Ávila", "MARIA ÁVILA", "Jo Si",
        "Silva Santos",  "Santos da Silva", "Ana",           "Oto",         "Zé",
    };
    const char* const nomes[] = {"Maria", "João", "Ana", "Pedro", "Lucas", "Antônia"};
    const char* const sobrenomes[] = {"Silva", "Souza", "Oliveira", "Santos", "Lima"};
    {
        // The inserts are committed before `Busca_Indices_Aplicar` runs. Row 900 and the rename of
        // row 2 come afterwards, to prove that search still sees changes made since.
        db::Transaction t(conn);
        int id = 1;
        for (const char* nome : especiais)
            cliente(id++, QString::fromUtf8(nome), QString(), QString::fromUtf8(nome).left(3));
        // Enough customers that "Silva" is broad (walked in name order) and "Oliveira" is
        // narrow (through the index).
        for (int i = 0; i < 300; ++i)
            cliente(100 + i,
                    QString::fromUtf8(nomes[i % 6]) + u' ' +
                        QString::fromUtf8(sobrenomes[i % 2 == 0 ? 0 : i % 5]),
                    QStringLiteral("%1").arg(i), QStringLiteral("Nick%1").arg(i % 4));
        t.commit();
        Busca_Indices_Aplicar(conn);
    }
    // Customers registered since the index was brought up to date are found alike.
    cliente(900, "Oliveira Nova", "", "Nova");
    // The renamed customer has no document and must now be found under its new name only.
    conn.exec("update clientes set nome = 'Silva Renomeado' where id = 2");
    // The reference matches id, document and identity card exactly, and name or nickname by a LIKE
    // pattern with backslash escapes. It orders by name then id and stops at 50 rows.
    const QString sql = "select id from clientes where 1 and ((id=:id) or (cpf_cnpj=:texto) or "
                        "(rg_ie=:texto) or (nome like :padrao ESCAPE '\\') or (apelido like "
                        ":padrao ESCAPE '\\')) order by nome, id LIMIT 50";
    const char* const textos[] = {
        "",
        "%",
        "_",
        "50%",
        "bar_do",
        "r_d",
        "jo si",
        "JO SI",
        "josé",
        "JOSÉ",
        "silva",
        "SILVA",
        "oliveira",
        "oliv",
        "d'ávila",
        "ÁVILA",
        "ávila",
        "o'hara",
        "ana",
        "ana o",
        "a",
        "zé",
        "santos silva",
        "silva santos",
        "nick1",
        "maria  silva",
        "107",
        "antônia lima",
        "nada disso",
        "\\",
    };
    for (const char* t : textos) {
        const QString texto = QString::fromUtf8(t);
        db::Query q(conn);
        q.setSql(sql);
        // "107" binds id 107 (generated i=7) and also matches document "107" (i=107, id 207), so
        // the reference expects both rows.
        q.bind(":id", StringToInteger(texto));
        q.bind(":texto", texto);
        QString padrao = texto;
        // Backslashes are doubled first, so the escapes added next for % and _ are not escaped
        // again. Spaces become %, so the words must appear in order. "bar_do" becomes %bar\_do%
        // and "maria  silva" becomes %maria%%silva%.
        padrao.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_").replace(" ", "%");
        q.bind(":padrao", "%" + padrao + "%");
        QList<qint32> esperado;
        for (q.open(); !q.eof(); q.next())
            esperado << q.field(0).asInteger();
        EXPECT_EQ(ids(texto), esperado) << t;
    }
    // "%" is a percent sign, not every customer.
    EXPECT_EQ(ids("%"), QList<qint32>{5});
}

// Duplicates are returned once. The accented name and "Ana Maria" are left out because the name
// must begin with the text itself. The limit argument cuts the list, and % and _ only match
// themselves.
TEST_F(ClientesCore, NamesForCompletionBeginWithTheTextInAnyCase) {
    int id = 1;
    for (const char* nome : {"Maria Souza", "MARIA LIMA", "Mariana", "Ana Maria", "Mário",
                             "Maria Souza", "Ma_ria", "Mar%"})
        cliente(id++, QString::fromUtf8(nome), QString());
    EXPECT_EQ(Clientes_Nomes_Iniciados(conn, "mari", 10),
              (QStringList{"MARIA LIMA", "Maria Souza", "Mariana"}));
    EXPECT_EQ(Clientes_Nomes_Iniciados(conn, "mari", 2),
              (QStringList{"MARIA LIMA", "Maria Souza"}));
    EXPECT_EQ(Clientes_Nomes_Iniciados(conn, "ma_", 10), QStringList{"Ma_ria"});
    EXPECT_EQ(Clientes_Nomes_Iniciados(conn, "mar%", 10), QStringList{"Mar%"});
    EXPECT_TRUE(Clientes_Nomes_Iniciados(conn, "  ", 10).isEmpty());
}

// Customer i is named "Cliente (100-i)", giving names 40 to 99. An empty search returns the first
// 50 by name, from "Cliente 40" (id 60) to "Cliente 89". Text order works here because every
// number has two digits.
TEST_F(ClientesCore, SearchStopsAtFiftyInNameOrder) {
    db::Transaction t(conn);
    for (int i = 1; i <= 60; ++i)
        cliente(i, QStringLiteral("Cliente %1").arg(100 - i), QString());
    t.commit();
    const QList<TCliente_Linha> linhas = Clientes_Pesquisar(conn, QString());
    ASSERT_EQ(linhas.size(), 50);
    EXPECT_EQ(linhas.first().nome, "Cliente 40");
    EXPECT_EQ(linhas.last().nome, "Cliente 89");
}

// Line one upper-cases the name and adds the nickname in brackets, cut to 15 characters ("ZE DO
// BAIRRO AL"). Line two pads the id to four digits. " concedido " still counts as credit after
// trimming and ignoring case.
TEST_F(ClientesCore, RowTexts) {
    TCliente_Linha l{42,         "Jose da Silva", "Ze do Bairro Alto da Serra", "52998224725",
                     "Campinas", " concedido "};
    EXPECT_EQ(Clientes_Lista_Linha1(l), "JOSE DA SILVA - [ZE DO BAIRRO AL]");
    EXPECT_EQ(Clientes_Lista_Linha2(l), "0042  |  CPF/CNPJ: 52998224725");
    EXPECT_FALSE(Clientes_Lista_Sem_Credito(l));
    // A nickname equal to the name, once trimmed and ignoring case, drops the bracket.
    l.apelido = QStringLiteral(" jose da silva ");
    l.credito = QStringLiteral("Avaliacao");
    EXPECT_EQ(Clientes_Lista_Linha1(l), "JOSE DA SILVA");
    EXPECT_TRUE(Clientes_Lista_Sem_Credito(l));
}

// A punctuated document finds the one stored as digits. Passing the customer's own id 5 excludes
// it, and 0 excludes nobody.
TEST_F(ClientesCore, DuplicateDocumentIgnoresTheCustomerItself) {
    cliente(5, "Jose", "52998224725");
    cliente(6, "Sem Documento", "");
    EXPECT_TRUE(Cliente_CPF_Duplicado(conn, "529.982.247-25", 0));
    EXPECT_FALSE(Cliente_CPF_Duplicado(conn, "529.982.247-25", 5));
    EXPECT_FALSE(Cliente_CPF_Duplicado(conn, "111.444.777-35", 0));
    // Letters only must not match the customers stored without a document.
    EXPECT_FALSE(Cliente_CPF_Duplicado(conn, "abc", 0));
}

// Check digits decide validity: the same CPF with its last digit changed fails.
TEST_F(ClientesCore, DocumentValidity) {
    EXPECT_TRUE(Cliente_Documento_Valido("529.982.247-25"));
    EXPECT_TRUE(Cliente_Documento_Valido("11.444.777/0001-61"));
    EXPECT_FALSE(Cliente_Documento_Valido("529.982.247-26"));
}

// Each case breaks a copy of the complete form and expects the field, the message, and whether the
// field is emptied. The CEP and phone keep their text. A masked phone with no digits counts as
// empty, and both a 7-digit and a 9-digit CEP fail.
TEST_F(ClientesCore, ValidationMessagesInOrder) {
    using C = Campo_Cliente;
    const struct {
        void (*estraga)(TCliente_Form&);
        C campo;
        const char* mensagem;
        bool esvaziar;
    } casos[] = {
        {[](TCliente_Form& f) { f.cpf = "  "; }, C::CPF, "Preencha corretamente o campo CPF!",
         true},
        {[](TCliente_Form& f) { f.nome = " "; }, C::Nome,
         "Preencha corretamente o campo Nome Completo!", true},
        {[](TCliente_Form& f) { f.cep = "1301500"; }, C::CEP,
         "O CEP precisa ter 8 dígitos numéricos", false},
        {[](TCliente_Form& f) { f.cep = "130150012"; }, C::CEP,
         "O CEP precisa ter 8 dígitos numéricos", false},
        {[](TCliente_Form& f) { f.estado_digitado.clear(); }, C::Estado,
         "Preencha corretamente o campo Estado!", true},
        {[](TCliente_Form& f) { f.cidade_digitada = " "; }, C::Cidade,
         "Preencha corretamente o campo Cidade!", true},
        {[](TCliente_Form& f) { f.endereco.clear(); }, C::Endereco,
         "Preencha corretamente o campo Endereço Completo!", true},
        {[](TCliente_Form& f) { f.bairro.clear(); }, C::Bairro,
         "Preencha corretamente o campo Bairro!", true},
        {[](TCliente_Form& f) { f.fone = "(  )    -    "; }, C::Fone,
         "Preencha corretamente o campo Contato!", false},
        // The first failure wins.
        {[](TCliente_Form& f) {
             f.nome.clear();
             f.bairro.clear();
         },
         C::Nome, "Preencha corretamente o campo Nome Completo!", true},
    };
    for (const auto& c : casos) {
        TCliente_Form f = formCompleto();
        // A fresh complete form per case keeps the cases independent of one another.
        c.estraga(f);
        const TCliente_Validacao v = Cliente_Validar(f);
        EXPECT_EQ(v.campo, c.campo) << c.mensagem;
        EXPECT_EQ(v.mensagem, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(v.esvaziar, c.esvaziar) << c.mensagem;
    }
}

// Passing validation also rewrites the form: a blank number becomes "SN" and the CEP and phone get
// punctuation.
TEST_F(ClientesCore, ValidationRewritesTheForm) {
    TCliente_Form f = formCompleto();
    f.numero = QStringLiteral("  ");
    EXPECT_EQ(Cliente_Validar(f).campo, Campo_Cliente::Nenhum);
    EXPECT_EQ(f.numero, "SN");
    EXPECT_EQ(f.cep, "13.015-001");
    EXPECT_EQ(f.fone, "+1(99)9876-5432");
}

// `Cliente_Salva_Conferir` looks for digits, so "abc" and "-" fail here even though they are not
// blank.
TEST_F(ClientesCore, LastGuardBeforeInsert) {
    TCliente_Form f = formCompleto();
    EXPECT_EQ(Cliente_Salva_Conferir(f).campo, Campo_Cliente::Nenhum);
    f.cpf = QStringLiteral("abc"); // passes the first check, has no digits
    EXPECT_EQ(Cliente_Salva_Conferir(f).mensagem, "Preencha o CPF do cliente");
    f = formCompleto();
    f.fone = QStringLiteral("-");
    EXPECT_EQ(Cliente_Salva_Conferir(f).mensagem, "Preencha o FONE do cliente");
}

// With customer 41 present the new id is 42. Name and address are title-cased without accents,
// while city and state are upper-cased. The CEP and document keep digits only, and the nickname
// and mobile copy name and phone. `cod` is the MD5 of Emp_ID, Vendedor_ID, the yyyyMMddhhmmss
// time, the id and the upper-cased name, joined with no separator. `endereco_obs` is stored as
// empty text, not NULL.
TEST_F(ClientesCore, SaveStoresTheTableRules) {
    cliente(41, "Outro", "11144477735");
    TCliente_Form f = formCompleto();
    f.nome = QStringLiteral("MARIA DAS DORES");
    f.endereco = QStringLiteral("RUA SÃO BENTO");
    f.numero = QStringLiteral("SN");
    f.cep = QStringLiteral("13.015-001");
    f.estado = QStringLiteral("sp");
    f.cidade = QStringLiteral("Valinhos");
    const QDateTime agora(QDate(2026, 3, 5), QTime(14, 7, 9));
    const qint32 id = Cliente_Salva(conn, f, cfg, agora);
    EXPECT_EQ(id, 42);

    const struct {
        const char* coluna;
        QString esperado;
    } casos[] = {
        {"nome", "Maria das Dores"},
        {"apelido", "Maria das Dores"},
        {"cpf_cnpj", "52998224725"},
        {"endereco", "Rua Sao Bento"},
        {"endereco_obs", ""},
        {"numero", "SN"},
        {"bairro", "CENTRO"},
        {"cidade", "VALINHOS"},
        {"estado", "SP"},
        {"cep", "13015001"},
        {"fone", "19998765432"},
        {"celular", "19998765432"},
        {"credito", "Avaliacao"},
        {"ativo", "1"},
        {"tipo", "F"},
        {"grupo", ""},
        {"grupo_id", "0"},
        {"dt_cadastro", "2026-03-05"},
        {"cod", MD5("312"
                    "20260305140709"
                    "42"
                    "MARIA DAS DORES")},
        {"typeof(endereco_obs)", "text"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(coluna(id, QString::fromLatin1(c.coluna)), c.esperado) << c.coluna;
}

// The 75-character name is cut to 58 ("joão " plus 53 x), then title-cased without accents to
// "Joao X" plus 52 x. The neighbourhood is cut to 40, the number to 10 and the phone to its first
// 18 characters as typed.
TEST_F(ClientesCore, SaveCutsLongTextsAndCapitalisesWithoutAccents) {
    TCliente_Form f = formCompleto();
    f.nome = QStringLiteral("joão ") + QString(70, u'x');
    f.bairro = QString(50, u'b');
    f.numero = QStringLiteral("12345678901");
    f.fone = QStringLiteral("+55 (19) 99876-5432 ramal 12");
    const qint32 id = Cliente_Salva(conn, f, cfg);
    EXPECT_EQ(coluna(id, "nome"), "Joao X" + QString(52, u'x'));
    EXPECT_EQ(coluna(id, "bairro"), QString(40, u'b'));
    EXPECT_EQ(coluna(id, "numero"), "1234567890");
    EXPECT_EQ(coluna(id, "fone"), "+55 (19) 99876-543");
}

// Only the picked `cidade`/`estado` count; with those empty the typed values are ignored and the
// company's city and state are stored.
TEST_F(ClientesCore, CityAndStateNotPickedFallBackToTheCompany) {
    TCliente_Form f = formCompleto();
    f.cidade_digitada = QStringLiteral("Cidade Inventada");
    f.cidade.clear();
    f.estado_digitado = QStringLiteral("XX");
    f.estado.clear();
    const qint32 id = Cliente_Salva(conn, f, cfg);
    EXPECT_EQ(coluna(id, "cidade"), "CAMPINAS");
    EXPECT_EQ(coluna(id, "estado"), "SP");
}

// Same time and seller, but the id is part of the hash input, so consecutive ids still give
// different 32-character `cod` values.
TEST_F(ClientesCore, SameSecondSameSellerDifferentCodes) {
    const QDateTime agora(QDate(2026, 3, 5), QTime(14, 7, 9));
    TCliente_Form f = formCompleto();
    const qint32 a = Cliente_Salva(conn, f, cfg, agora);
    f.cpf = QStringLiteral("111.444.777-35");
    const qint32 b = Cliente_Salva(conn, f, cfg, agora);
    EXPECT_EQ(b, a + 1);
    EXPECT_NE(coluna(a, "cod"), coluna(b, "cod"));
    EXPECT_EQ(coluna(a, "cod").size(), 32);
}

// The typed document is compared by its digits, and the loaded record carries the digits even when
// the row stores punctuation. A number finds the id, and the name is trimmed before matching.
TEST_F(ClientesCore, LoadByDocumentIdOrName) {
    cliente(8, "Jose da Silva", "52998224725");
    cliente(9, "Ana Souza", "390.533.447-05");
    TCliente_Registro r;
    EXPECT_TRUE(Cliente_Carregar(conn, "529.982.247-25", "", r));
    EXPECT_EQ(r.id, 8);
    EXPECT_TRUE(Cliente_Carregar(conn, "390.533.447-05", "", r));
    EXPECT_EQ(r.id, 9);
    EXPECT_EQ(r.cpf_cnpj, "39053344705");
    EXPECT_TRUE(Cliente_Carregar(conn, "8", "", r));
    EXPECT_EQ(r.id, 8);
    EXPECT_TRUE(Cliente_Carregar(conn, "", "  Ana Souza ", r));
    EXPECT_EQ(r.id, 9);
    // With a document typed the name is not looked at.
    EXPECT_FALSE(Cliente_Carregar(conn, "111.444.777-35", "Ana Souza", r));
    // Customers without a document are reached by name only, not by an empty field.
    cliente(2, "Sem Documento", "");
    EXPECT_FALSE(Cliente_Carregar(conn, "", "", r));
    EXPECT_FALSE(Cliente_Carregar(conn, "abc", "", r));
    EXPECT_TRUE(Cliente_Carregar(conn, "", "Ana Souza", r));
    EXPECT_EQ(r.id, 9);
}

// The variable is set in `SetUp` and removed in `TearDown`, so the redirection ends with each
// test.
class ClientesCEP : public ::testing::Test {
protected:
    void SetUp() override { qputenv("ONDAVIA_CEP_HOST", ("http://" + sim.host()).toUtf8()); }
    void TearDown() override { qunsetenv("ONDAVIA_CEP_HOST"); }
    CloudSim sim;
};

// The typed CEP is sent as digits in the request path, and the reply's own formatting is kept in
// `r.cep`. An error reply fails, and a 7-digit CEP fails before any request, so only two requests
// are counted. The reset `r` stays empty. Non-JSON, truncated JSON and an HTTP 500 reply all fail
// as well.
TEST_F(ClientesCEP, KnownUnknownAndBrokenReplies) {
    TCEP r;
    ASSERT_TRUE(CEP_Buscar("13.015-001", r));
    EXPECT_EQ(r.cep, "13015-001");
    EXPECT_EQ(r.logradouro, "Rua Barão de Jaguara");
    EXPECT_EQ(r.bairro, "Centro");
    EXPECT_EQ(r.localidade, "Campinas");
    EXPECT_EQ(r.uf, "SP");
    const QJsonArray pedidos = sim.requests();
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].toObject()["path"].toString(), "/ws/13015001/json");
    EXPECT_EQ(pedidos[0].toObject()["method"].toString(), "GET");

    r = TCEP{};
    EXPECT_FALSE(CEP_Buscar("99999999", r)); // {"erro": true}
    EXPECT_FALSE(CEP_Buscar("1301500", r));  // never sent
    EXPECT_EQ(sim.requests().size(), 2);
    EXPECT_TRUE(r.cep.isEmpty());

    for (const QByteArray& corpo : {QByteArray("<html>oops</html>"), QByteArray("{\"cep\": \"1")}) {
        sim.responder("cep", corpo);
        EXPECT_FALSE(CEP_Buscar("13015001", r)) << corpo.constData();
    }
    sim.responder("cep", "{}", 500);
    EXPECT_FALSE(CEP_Buscar("13015001", r));
}

// A lookup host where the connection is expected to fail must yield false.
TEST(ClientesCEPSemServidor, NoConnectionIsAFailure) {
    qputenv("ONDAVIA_CEP_HOST", "http://127.0.0.1:9");
    TCEP r;
    EXPECT_FALSE(CEP_Buscar("13015001", r));
    qunsetenv("ONDAVIA_CEP_HOST");
}

} // namespace

namespace {

// An update rewrites the typed fields with the same normalisation as a save, but keeps `cod`,
// credit and registration date. It adds no row, and updating an id that does not exist throws
// `DbError`.
TEST_F(ClientesCore, UpdateKeepsIdCodeAndCredit) {
    const QDateTime agora(QDate(2026, 3, 5), QTime(14, 7, 9));
    const qint32 id = Cliente_Salva(conn, formCompleto(), cfg, agora);
    const QString cod = coluna(id, "cod");
    TCliente_Form f = formCompleto();
    f.nome = QStringLiteral("MARIA DAS DORES SOUZA");
    f.numero = QStringLiteral("99");
    Cliente_Atualiza(conn, id, f, cfg);
    EXPECT_EQ(coluna(id, "nome"), "Maria das Dores Souza");
    EXPECT_EQ(coluna(id, "numero"), "99");
    EXPECT_EQ(coluna(id, "cod"), cod);
    EXPECT_EQ(coluna(id, "credito"), "Avaliacao");
    EXPECT_EQ(coluna(id, "dt_cadastro"), "2026-03-05");
    db::Query q(conn);
    q.setSql(QStringLiteral("select count(*) from clientes"));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 1);
    EXPECT_THROW(Cliente_Atualiza(conn, id + 1, f, cfg), DbError);
}

} // namespace
