// The catalogue synchronisation: the reply written into the company database, the screen
// steps, the dump, the failures, and the worker thread.

#include "cloud/JsonLeitor.h"
#include "cloud/Sincronia_Resposta.h"
#include "cloud/Sincronia_Secoes.h"
#include "cloud/Tarvel_Sincronia_Donwload_Unit.h"
#include "cloud/WebAPI.h"
#include "foundation/Database.h"
#include "platform/Platform.h"

#include "support/CloudSim.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPointer>
#include <QStringEncoder>
#include <QThread>

#include <functional>

namespace {

// The screen steps as they came, one text each, and the threads they came on.
class Tela_Gravada : public ISincronia_Tela {
public:
    // Recorded before the start hook runs, so a hook already finds "iniciar" in passosTodos.
    void Iniciar_Sincronia() override { anotar(QStringLiteral("iniciar")); }
    // Kept as "titulo|title|message", so passos("titulo") gives back "title|message" and the
    // expected lists compare both texts at once.
    void Update_Title(const QString& titulo, const QString& mensagem) override {
        anotar(QStringLiteral("titulo|") + titulo + u'|' + mensagem);
    }
    void Update_Progress(const QString& titulo) override {
        anotar(QStringLiteral("progresso|") + titulo);
    }
    // The date is written to the second, so a failed run can be compared with the configured
    // Dt_Exe_Update and a good one with the installer date from the reply; aoFinalizar runs after
    // the step is recorded.
    void FinalizaSincronia(bool Ok, const QDateTime& Exe_Update) override {
        anotar(QStringLiteral("finaliza|%1|%2")
                   .arg(Ok ? "ok" : "falha", Exe_Update.toString("yyyy-MM-dd HH:mm:ss")));
        if (aoFinalizar) aoFinalizar();
    }
    // Only the latest diagnostic text is kept; the step itself is recorded without it so the order
    // of steps stays comparable.
    void Diagnostico(const QString& texto) override {
        diagnostico = texto;
        anotar(QStringLiteral("diagnostico"));
    }

    // Returns the steps of one kind with their "kind|" prefix cut off. For example
    // "titulo|Produtos|Iniciando Produtos" asked as "titulo" becomes "Produtos|Iniciando
    // Produtos"; a step equal to the kind, such as "iniciar", gives an empty text, so counting
    // those still works.
    QStringList passos(const QString& tipo) const {
        QStringList r;
        for (const QString& p : passosTodos)
            if (p.startsWith(tipo + u'|') || p == tipo) r << p.mid(tipo.size() + 1);
        return r;
    }

    // Every step in arrival order; threads grows with it, one entry per step at the same index.
    QStringList passosTodos;
    QList<QThread*> threads;
    QString diagnostico;
    // Hook run from anotar on whatever thread delivered the start step; the worker test uses it to
    // start a second run mid-way.
    std::function<void()> aoIniciar;
    std::function<void()> aoFinalizar;

private:
    // Single point through which all screen calls pass, so passosTodos and threads never differ in
    // length.
    void anotar(const QString& passo) {
        passosTodos << passo;
        threads << QThread::currentThread();
        if (passo == u"iniciar" && aoIniciar) aoIniciar();
    }
};

// One product row as the service sends it, every value a text. cbarra is "789" followed by the id
// padded to ten digits, so id 1 gives "7890000000001", the value the product tests expect back.
// dt_promocao is null, which the expected rows show replaced by the sync date.
QJsonObject produto(int id) {
    return {{"id", QString::number(id)},
            {"ativo", "1"},
            {"dt_cadastro", "2024-01-02 03:04:05"},
            {"grupo_id", "2"},
            {"grupo", "BEBIDAS"},
            {"produto", QStringLiteral("Produto %1").arg(id)},
            {"tamanho", "2L"},
            {"marca", "Cola"},
            {"cbarra", QStringLiteral("789%1").arg(id, 10, 10, QLatin1Char('0'))},
            {"custo", "1.5"},
            {"lucro", "30"},
            {"venda", "2.5"},
            {"desconto", "0"},
            {"promocao", "0"},
            {"promocao_min", "0"},
            {"dt_promocao", QJsonValue::Null},
            {"medida", "UN"},
            {"estoque", "10"}};
}

// One customer row with every field filled. The document is padded to three digits, so id 1 gives
// "100.000.001-00", which the tests expect stored as the digits alone, "10000000100".
QJsonObject cliente(int id) {
    return {{"id", QString::number(id)},
            {"ativo", "1"},
            {"cod", QStringLiteral("C%1").arg(id)},
            {"tipo", "F"},
            {"nome", QStringLiteral("Cliente %1").arg(id)},
            {"apelido", ""},
            {"cpf_cnpj", QStringLiteral("100.000.%1-00").arg(id, 3, 10, QLatin1Char('0'))},
            {"endereco", "Rua A"},
            {"endereco_obs", ""},
            {"numero", "10"},
            {"bairro", "Centro"},
            {"cidade", "Campinas"},
            {"estado", "SP"},
            {"fone", "(19) 3333-4444"},
            {"grupo", "Rota 1"},
            {"grupo_id", "1"},
            {"cep", "13000-000"},
            {"dt_ultatend", "2024-05-06 07:08:09"},
            {"credito", "Concedido"}};
}

// The plan name carries spaces on both sides; the tests expect it stored trimmed, as "Plano 1".
QJsonObject plano(int id, const QString& periodicidade = "mensal",
                  const QJsonValue& acrecimo = "0") {
    return {{"id", QString::number(id)}, {"plano", QStringLiteral(" Plano %1 ").arg(id)},
            {"tipo", "PRAZO"},           {"carencia", "30"},
            {"parcelas", "3"},           {"periodicidade", periodicidade},
            {"acrecimo", acrecimo}};
}

// A reply of every section, one or two rows each; the tests change what they look at.
struct Resposta {
    // Shown in the "Data:" title and returned as Dt_Update; when empty, one title has an empty
    // message.
    QString datahora = "2025-06-10 11:12:13";
    // Empty leaves the configured Dt_Exe_Update in place; when set, it is the date passed to
    // FinalizaSincronia on success, and a text that is no date fails the run before anything is
    // written.
    QString instalador = "";
    QJsonArray produtos{produto(1), produto(2)};
    QJsonArray clientes{cliente(1), cliente(2)};
    QJsonArray funcionarios{QJsonObject{{"id", "1"}, {"nome", "ana"}},
                            QJsonObject{{"id", "2"}, {"nome", "Beto"}, {"ativo", "0"}}};
    QJsonArray cidades{QJsonObject{{"id", "1"}, {"uf", " SP "}, {"cidade", "Campinas"}}};
    QJsonArray rotas{QJsonObject{{"id", "1"}, {"rota", " Centro "}}};
    QJsonArray pagamentos{plano(1)};
    QJsonArray cartoes{QJsonObject{{"id", "1"}, {"operadora", " Visa "}, {"gredito", "1"}}};
    QJsonArray mensagens{QJsonObject{{"id", "1"},
                                     {"tipo", "AVISO"},
                                     {"dt_update", "2025-06-01 10:00:00"},
                                     {"msg", "Bom dia"},
                                     {"user_id", "3"},
                                     {"user_name", "Marina"},
                                     {"detinatario_id", "4"}}};
    // Sections named here are dropped from the text, to test a reply without them.
    QStringList sem; // root keys left out

    // QJsonObject keeps its keys sorted, so the sections appear in the text alphabetically, not in
    // the order listed here; the run must find them by key. The compact form is what the failure
    // tests expect echoed after "ResponseContent=".
    QString texto() const {
        QJsonObject r{
            {"datahora", datahora},  {"instalador", instalador},     {"produtos", produtos},
            {"clientes", clientes},  {"funcionarios", funcionarios}, {"cidades", cidades},
            {"rotas", rotas},        {"pagamentos", pagamentos},     {"cartoes", cartoes},
            {"mensagens", mensagens}};
        for (const QString& k : sem)
            r.remove(k);
        return QString::fromUtf8(QJsonDocument(r).toJson(QJsonDocument::Compact));
    }
};

// Takes the array by value and returns the changed copy, so callers must assign the result back.
// Undefined removes the key; any other value, Null included, is set.
QJsonArray com(QJsonArray a, int i, const QString& chave, const QJsonValue& valor) {
    QJsonObject o = a[i].toObject();
    if (valor.isUndefined())
        o.remove(chave);
    else
        o[chave] = valor;
    a[i] = o;
    return a;
}

// Polls until pronto holds or the deadline passes. processEvents lets queued calls from a worker
// thread (screen steps, deleteLater) run on this thread while waiting; the short sleep keeps the
// loop from spinning.
bool esperar(const std::function<bool()>& pronto, int ms = 30000) {
    QDeadlineTimer prazo(ms);
    while (!pronto()) {
        if (prazo.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// Each test gets a fresh copy of the program's database in its own folder, so writes never reach
// the shipped file or leak between tests.
class Sincronia : public ::testing::Test {
protected:
    // The copy may keep read-only permissions, hence setPermissions. The Tarvel folder must exist
    // because a missing dump folder fails the run; the "dados" folder of the log is not made here.
    void SetUp() override {
        QFile::copy(QStringLiteral(ONDAVIA_PROGRAM_DIR "/dbase.s3db"), dir.file("dbase.s3db"));
        QFile::setPermissions(dir.file("dbase.s3db"), QFile::ReadOwner | QFile::WriteOwner);
        QDir().mkpath(dir.file("Tarvel"));
        p.Banco = dir.file("dbase.s3db");
        p.ArquivoJSON = dir.file("Tarvel/JSONText.txt");
        p.ArquivoLog = dir.file("dados/LogError.txt");
        // Sent to the service as dt_update and used as the default dt_promocao in the expected
        // product rows.
        p.Config.Dt_Sinc_Update = QDateTime(QDate(1982, 3, 15), QTime(0, 0));
        // What a failed run reports in its finaliza step.
        p.Config.Dt_Exe_Update = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
        c.open(p.Banco, db::Journal::Wal, db::Sync::Normal);
    }

    // Passing the reply text makes the run read it instead of asking the service; Sincronia_Nuvem
    // overloads this to make a real request.
    TSincronia_Resultado executar(const QString& resposta) {
        return Sincronia_Executar(p, c, tela, &resposta);
    }

    // The rows of a query, columns joined by "|".
    QStringList linhas(const QString& consulta) {
        db::Query q(c);
        q.setSql(consulta);
        q.open();
        QStringList r;
        for (; !q.eof(); q.next()) {
            QStringList colunas;
            for (int i = 0; i < q.fieldCount(); ++i)
                colunas << (q.field(i).isNull() ? QStringLiteral("NULL") : q.field(i).asString());
            r << colunas.join(u'|');
        }
        return r;
    }
    QString valor(const QString& consulta) {
        const QStringList r = linhas(consulta);
        return r.isEmpty() ? QStringLiteral("<none>") : r.first();
    }

    TestDir dir;
    TSincronia_Parametros p;
    db::Connection c;
    Tela_Gravada tela;
};

// Nine products each change one field, and each expected row shows the rule for it: "UNIDADE" is
// cut to five characters, a missing unit gives the whole default, a missing "ativo" still counts
// as active while "0" leaves no row, an empty or missing dt_promocao takes the sync date, missing
// size, brand and barcode take their defaults, a numeric price is kept, a 120-character group is
// cut to 100, and a numeric id is read like a text one.
TEST_F(Sincronia, ProductsByTheirRules) {
    Resposta r;
    QJsonArray a;
    for (int i = 1; i <= 9; ++i)
        a << produto(i);
    a = com(a, 0, "medida", "UNIDADE");
    a = com(a, 1, "medida", QJsonValue::Undefined);
    a = com(a, 2, "ativo", QJsonValue::Undefined);
    a = com(a, 3, "ativo", "0");
    a = com(a, 4, "dt_promocao", "");
    a = com(a, 5, "dt_promocao", "2025-02-03 04:05:06");
    a = com(a, 6, "tamanho", QJsonValue::Undefined);
    a = com(a, 6, "marca", QJsonValue::Null);
    a = com(a, 6, "cbarra", QJsonValue::Undefined);
    a = com(a, 7, "venda", 12.75);
    a = com(a, 7, "grupo", QString(120, u'G'));
    a = com(a, 8, "id", 9);
    r.produtos = a;
    ASSERT_TRUE(executar(r.texto()).Ok) << tela.diagnostico.toStdString();

    // One query per product with the same columns, so each case is a single expected line.
    const QString dados = "select medida, ativo, dt_promocao, tamanho, marca, cbarra, venda, "
                          "length(grupo), dt_cadastro from produtos where id=%1";
    const struct {
        int id;
        const char* linha;
    } casos[] = {
        {1, "UNIDA|1|1982-03-15 00:00:00|2L|Cola|7890000000001|2.5|7|2024-01-02 03:04:05"},
        // Without a unit the default stands whole, not cut to "Padra".
        {2, "Padrao|1|1982-03-15 00:00:00|2L|Cola|7890000000002|2.5|7|2024-01-02 03:04:05"},
        {3, "UN|1|1982-03-15 00:00:00|2L|Cola|7890000000003|2.5|7|2024-01-02 03:04:05"},
        {4, "<none>"},
        {5, "UN|1|1982-03-15 00:00:00|2L|Cola|7890000000005|2.5|7|2024-01-02 03:04:05"},
        {6, "UN|1|2025-02-03 04:05:06|2L|Cola|7890000000006|2.5|7|2024-01-02 03:04:05"},
        {7, "UN|1|1982-03-15 00:00:00|Padrao|Nenhuma||2.5|7|2024-01-02 03:04:05"},
        {8, "UN|1|1982-03-15 00:00:00|2L|Cola|7890000000008|12.75|100|2024-01-02 03:04:05"},
        {9, "UN|1|1982-03-15 00:00:00|2L|Cola|7890000000009|2.5|7|2024-01-02 03:04:05"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(valor(dados.arg(caso.id)), caso.linha) << "product " << caso.id;
}

// Rows 500 and 501 stand for customers made on this terminal. The document of 500 is customer 1's
// once punctuation is stripped, so the reply's customer replaces it; 501 has no document and
// survives.
TEST_F(Sincronia, CustomersByTheirRules) {
    // Registered on this terminal: the same document as customer 1 under another id, and
    // one without a document.
    c.exec("insert into clientes (id, nome, cpf_cnpj, ativo) values (500, 'Local', "
           "'10000000100', 1), (501, 'Sem documento', '', 1)");
    Resposta r;
    QJsonArray a{cliente(1), cliente(2), cliente(3), cliente(4), cliente(5)};
    // Type is trimmed of tabs and line breaks and upper-cased to "J". The state is upper-cased,
    // the city trimmed and cut to 44 characters, the phone cut to 18 ("(19) 99999-8888 ra") and
    // copied into celular, and a numeric group id and a padded code are accepted.
    a = com(a, 0, "tipo", "\t j \r\n");
    a = com(a, 0, "estado", "sp");
    a = com(a, 0, "cidade", QStringLiteral(" Campinas%1 ").arg(QString(50, u'x')));
    a = com(a, 0, "fone", "(19) 99999-8888 ramal 12");
    a = com(a, 0, "grupo_id", 12);
    a = com(a, 0, "cod", " C1 ");
    // Unlike products, a customer without "ativo" is not stored: the count for ids 2 and 4 is
    // expected to be zero.
    a = com(a, 1, "ativo", QJsonValue::Undefined);
    // A document with no digits is stored as an empty text.
    a = com(a, 2, "cpf_cnpj", "isento");
    a = com(a, 3, "ativo", "0");
    // Texts with other characters than ASCII, and a number in a text.
    a = com(a, 4, "tipo", "\t f\u00e1\r\n");
    a = com(a, 4, "estado", "\u00e3o paulo");
    a = com(a, 4, "grupo_id", "-12x3");
    a = com(a, 4, "cpf_cnpj", "\u00b9 500.1");
    r.clientes = a;
    ASSERT_TRUE(executar(r.texto()).Ok) << tela.diagnostico.toStdString();
    EXPECT_EQ(valor("select tipo, estado, grupo_id, cpf_cnpj from clientes where id=5"),
              QStringLiteral("F\u00c1|\u00c3O|-123|5001"));

    EXPECT_EQ(valor("select tipo, estado, length(cidade), fone, celular, grupo_id, cod, "
                    "cpf_cnpj, atend_tipo, dt_ultatend from clientes where id=1"),
              "J|SP|44|(19) 99999-8888 ra|(19) 99999-8888 ra|12|C1|10000000100|7|"
              "2024-05-06 07:08:09");
    EXPECT_EQ(valor("select count(*) from clientes where id in (2, 4)"), "0"); // not active
    EXPECT_EQ(valor("select cpf_cnpj from clientes where id=3"), "");
    // The document's other holder went; the customer without a document stayed.
    EXPECT_EQ(linhas("select id from clientes order by id"), QStringList({"1", "3", "5", "501"}));
}

// A full run writes into a database of its own, where a document is removed only when the
// reply itself gave it before; the name index made at the end holds just the rows kept.
TEST_F(Sincronia, AFullRunKeepsTheLastHolderOfEachDocument) {
    // Completa makes the run build a database of its own, so the connection is reopened afterwards
    // to see the result.
    p.Completa = true;
    Resposta r;
    QJsonArray a{cliente(1), cliente(2), cliente(3), cliente(4)};
    // Customer 2 repeats customer 1's document and customer 4 repeats customer 3's without
    // punctuation. Only rows 2 and 4 remain, so the later holder wins and documents are compared
    // by digits; clientes_busca holds the same rowids.
    a = com(a, 1, "cpf_cnpj", "100.000.001-00"); // customer 1's document
    a = com(a, 3, "cpf_cnpj", "10000000300");    // customer 3's, without its dots
    r.clientes = a;
    ASSERT_TRUE(executar(r.texto()).Ok) << tela.diagnostico.toStdString();
    c.open(p.Banco, db::Journal::Wal, db::Sync::Normal);
    EXPECT_EQ(linhas("select id from clientes order by id"), QStringList({"2", "4"}));
    EXPECT_EQ(linhas("select rowid from clientes_busca order by rowid"), QStringList({"2", "4"}));
}

// Periodicity maps to days by name, ignoring case: fortnightly to 15, weekly to 7, monthly to 30,
// and a name outside these also to 30. The surcharge takes numbers or number texts, while
// "1.234,5" is stored as 0.0.
TEST_F(Sincronia, PlansCardsMessagesAndSellers) {
    Resposta r;
    const struct {
        const char* periodicidade;
        QJsonValue acrecimo;
        const char* linha;
    } planos[] = {
        {"Quinzenal", "2.5", "15|2.5"},  {"QUINZENAL", "3", "15|3.0"}, {"MENSAL", 3, "30|3.0"},
        {"semanal", "1.234,5", "7|0.0"}, {"anual", 2.25, "30|2.25"},
    };
    r.pagamentos = {};
    for (int i = 0; i < 5; ++i)
        r.pagamentos << plano(i + 1, planos[i].periodicidade, planos[i].acrecimo);
    // The card read takes the credit flag from "gredito": card 2 sends "credito" and is expected
    // with credit 0. A numeric debit of 1 is kept.
    r.cartoes = {QJsonObject{{"id", "1"}, {"operadora", " Visa "}, {"gredito", "1"}, {"debito", 1}},
                 QJsonObject{{"id", "2"}, {"operadora", "Elo"}, {"credito", "1"}}};
    ASSERT_TRUE(executar(r.texto()).Ok) << tela.diagnostico.toStdString();

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(valor(QStringLiteral("select periodicidade, acrecimo from pagamentos where id=%1")
                            .arg(i + 1)),
                  planos[i].linha)
            << planos[i].periodicidade;
    // Fields the reply lacks take defaults: active 1, no down payment, alt_carencia 0.
    EXPECT_EQ(valor("select ativo, plano, entrada, carencia, alt_carencia, parcelas "
                    "from pagamentos where id=1"),
              "1|Plano 1|0.0|30|0|3");
    EXPECT_EQ(linhas("select id, ativo, operadora, credito, debito from cartoes order by id"),
              QStringList({"1|1|Visa|1|1", "2|1|Elo|0|0"}));
    EXPECT_EQ(linhas("select * from mensagens"),
              QStringList({"1|AVISO|2025-06-01 10:00:00|NULL|Bom dia|3|Marina|TODOS|4"}));
    // Seller names are upper-cased, and a seller sent with "ativo" "0" is still stored as active.
    EXPECT_EQ(linhas("select * from funcionarios order by id"),
              QStringList({"1|ANA|1", "2|BETO|1"}));
    EXPECT_EQ(linhas("select * from cidades"), QStringList({"1|SP|CAMPINAS"}));
    EXPECT_EQ(linhas("select * from rotas"), QStringList({"1|Centro"}));
}

// Every table gets an old row with id 7 before the run. The replaced tables hold only the reply's
// ids afterwards, while cities, products and customers merge and keep 7; customer 7's document "1"
// matches no one in the reply.
TEST_F(Sincronia, TablesEmptiedFirstHoldJustTheReply) {
    c.exec("insert into funcionarios (id, nome) values (7, 'VELHO');"
           "insert into rotas (id, rota) values (7, 'Velha');"
           "insert into pagamentos (id, plano) values (7, 'Velho');"
           "insert into cartoes (id, operadora) values (7, 'Velha');"
           "insert into mensagens (id, msg) values (7, 'Velha');"
           "insert into cidades (id, cidade) values (7, 'VELHA');"
           "insert into produtos (id, produto, ativo) values (7, 'Velho', 1);"
           "insert into clientes (id, nome, cpf_cnpj, ativo) values (7, 'Velho', '1', 1)");
    ASSERT_TRUE(executar(Resposta().texto()).Ok) << tela.diagnostico.toStdString();
    const struct {
        const char* tabela;
        QStringList ids;
    } esvaziadas[] = {{"funcionarios", {"1", "2"}},
                      {"rotas", {"1"}},
                      {"pagamentos", {"1"}},
                      {"cartoes", {"1"}},
                      {"mensagens", {"1"}}};
    for (const auto& t : esvaziadas)
        EXPECT_EQ(linhas(QStringLiteral("select id from %1 order by id").arg(t.tabela)), t.ids)
            << t.tabela;
    EXPECT_EQ(linhas("select id from cidades order by id"), QStringList({"1", "7"}));
    EXPECT_EQ(linhas("select id from produtos order by id"), QStringList({"1", "2", "7"}));
    EXPECT_EQ(linhas("select id from clientes order by id"), QStringList({"1", "2", "7"}));
}

// Customer 2 loses its id. The run still succeeds, its title still counts two customers, and its
// progress step shows [0]: the progress steps carry each element's id, with 0 when it is missing.
// Linha reports 22 on success.
TEST_F(Sincronia, ScreenStepsInOrder) {
    Resposta r;
    r.instalador = "2025-05-04 03:02:01";
    r.clientes = com(r.clientes, 1, "id", QJsonValue::Undefined);
    const TSincronia_Resultado res = executar(r.texto());
    ASSERT_TRUE(res.Ok) << tela.diagnostico.toStdString();
    EXPECT_EQ(res.Dt_Update, "2025-06-10 11:12:13");
    EXPECT_EQ(res.Linha, 22);

    // The installer date from the reply, not the configured one, ends a good run.
    EXPECT_EQ(tela.passosTodos.first(), "iniciar");
    EXPECT_EQ(tela.passosTodos.last(), "finaliza|ok|2025-05-04 03:02:01");
    EXPECT_EQ(tela.passos("titulo"),
              QStringList({
                  "Iniciando...|Preparando o sistema",
                  QString::fromUtf8("Iniciando...|Obtendo horário..."),
                  "Iniciando...|Data: 2025-06-10 11:12:13",
                  "Produtos|Iniciando Produtos",
                  "Inserindo Produtos...|Produtos            [2]",
                  "Clientes|Iniciando Clientes",
                  "Inserindo Clientes...|Clientes            [2]",
                  "Vendedores|Iniciando Vendedores",
                  "Excluindo Vendedores...|Excluindo Vendedores...",
                  "Inserindo Vendedores...|Vendedor  [2]",
                  "Clientes - Cidades |Iniciando Cidades",
                  "Inserindo Cidades...|Cidade  [1]",
                  "Grupos de Clientes|Iniciando Rotas",
                  "Inserindo Rotas...|Grupos / Rotas    [1]",
                  "Planos de Pagamento|Iniciando Planos de Pagamento",
                  "Excluindo Planos de Pagamento...|Excluindo Planos de Pagamento...",
                  "Planos de Pagamento...|Planos de Pagamento   [1]",
                  QString::fromUtf8("Operadoras de Cartão|Iniciando Operadoras de Cartão"),
                  QString::fromUtf8("Cartões de Credito...|Cartões de Credito   [1]"),
                  "Mensagens|Iniciando Mensagens",
                  "Inserindo Mensagens...|Mensagem    [1]",
              }));
    // Steps for elements, one per row read, in section order; the titles above are one or two per
    // section.
    EXPECT_EQ(tela.passos("progresso"), QStringList({
                                            "Inserindo Produtos...[1]",
                                            "Inserindo Produtos...[2]",
                                            "Inserindo Clientes...[1]",
                                            "Inserindo Clientes...[0]",
                                            "Inserindo Vendedor...[1]",
                                            "Inserindo Vendedor...[2]",
                                            "Inserindo Cidades...[1]",
                                            "Inserindo Rotas...[1]",
                                            "Planos de Pagamento...[1]",
                                            QString::fromUtf8("Cartões de Credito...[1]"),
                                            "Inserindo Mensagens...[1]",
                                        }));
    EXPECT_TRUE(tela.diagnostico.isEmpty());
}

// An empty date text leaves Exe_Update as configured and gives the date title an empty message.
TEST_F(Sincronia, EmptyInstallerAndDateLeaveTheDefaults) {
    Resposta r;
    r.datahora = "";
    const TSincronia_Resultado res = executar(r.texto());
    ASSERT_TRUE(res.Ok) << tela.diagnostico.toStdString();
    EXPECT_EQ(res.Exe_Update, p.Config.Dt_Exe_Update);
    EXPECT_TRUE(tela.passos("titulo").contains("Iniciando...|"));
}

// A failure ends the run where it happens: what was written stays, the rest is untouched.
TEST_F(Sincronia, FailuresStopWhereTheyHappen) {
    // Each case names the reply change, the Linha expected, the statement expected alone in the
    // log, a piece of the error text, and the ids each table should hold after the failure.
    const struct {
        const char* nome;
        std::function<void(Resposta&)> mudar;
        int linha;
        QString sql; // the last statement of the main query object
        const char* mensagem;
        QStringList produtos, clientes, funcionarios, rotas;
    } casos[] = {
        {"product without dt_promocao",
         [](Resposta& r) { r.produtos = com(r.produtos, 1, "dt_promocao", QJsonValue::Undefined); },
         18,
         Sincronia_SQL::Produtos,
         "dt_promocao",
         {"1"},
         {},
         {"9"},
         {"9"}},
        {"product with an empty dt_cadastro",
         [](Resposta& r) { r.produtos = com(r.produtos, 1, "dt_cadastro", ""); },
         6,
         Sincronia_SQL::Produtos,
         "",
         {"1"},
         {},
         {"9"},
         {"9"}},
        {"customer without a name",
         [](Resposta& r) {
             // Customer 2 lacks a name, so customer 1 is written and the failure comes at the
             // second row.
             r.clientes = {cliente(1), cliente(2), cliente(3)};
             r.clientes = com(r.clientes, 1, "nome", QJsonValue::Undefined);
         },
         22,
         Sincronia_SQL::Clientes,
         "nome",
         {"1", "2"},
         {"1"},
         {"9"},
         {"9"}},
        {"no customers at all",
         [](Resposta& r) { r.sem << "clientes"; },
         22,
         Sincronia_SQL::Produtos_Excluir,
         "clientes",
         {"1", "2"},
         {},
         {"9"},
         {"9"}},
        // A section emptied first writes its delete with its rows: a failure keeps the table.
        {"no sellers",
         [](Resposta& r) { r.sem << "funcionarios"; },
         22,
         Sincronia_SQL::Vendedores_Excluir,
         "funcionarios",
         {"1", "2"},
         {"1", "2"},
         {"9"},
         {"9"}},
        {"two routes with one id",
         [](Resposta& r) {
             // Both routes share an id, so the insert breaks a unique constraint. Sellers were
             // already replaced (9 gone), while routes keep their old row, as the delete and
             // inserts of one section go together.
             r.rotas = {QJsonObject{{"id", "1"}, {"rota", "A"}},
                        QJsonObject{{"id", "1"}, {"rota", "B"}}};
         },
         22,
         Sincronia_SQL::Rotas,
         "UNIQUE",
         {"1", "2"},
         {"1", "2"},
         {"1", "2"},
         {"9"}},
        {"an installer date that is no date",
         [](Resposta& r) { r.instalador = "amanhã"; },
         0,
         QString(),
         "amanh",
         {},
         {},
         {"9"},
         {"9"}},
    };
    // Every case runs on a fresh copy seeded with seller 9 and route 9, which show whether a
    // section was reached. The screen recorder is reset; the log path stays shared, so each run
    // must leave only its own last statement in it.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TestDir d;
        p.Banco = d.file("dbase.s3db");
        QFile::copy(QStringLiteral(ONDAVIA_PROGRAM_DIR "/dbase.s3db"), p.Banco);
        QFile::setPermissions(p.Banco, QFile::ReadOwner | QFile::WriteOwner);
        c.open(p.Banco, db::Journal::Wal, db::Sync::Normal);
        c.exec("insert into funcionarios (id, nome) values (9, 'ANTES');"
               "insert into rotas (id, rota) values (9, 'Antes')");
        tela = Tela_Gravada();

        Resposta r;
        caso.mudar(r);
        const QString texto = r.texto();
        const TSincronia_Resultado res = executar(texto);

        EXPECT_FALSE(res.Ok);
        EXPECT_EQ(res.Linha, caso.linha);
        // The diagnostic echoes the line, the whole reply text and then the error, in this fixed
        // order.
        EXPECT_TRUE(tela.diagnostico.startsWith(
            QStringLiteral("Line = %1 ResponseContent=").arg(caso.linha) + texto +
            " ErroMessage= "))
            << tela.diagnostico.left(100).toStdString();
        EXPECT_TRUE(res.Erro.contains(QString::fromUtf8(caso.mensagem))) << res.Erro.toStdString();
        EXPECT_EQ(tela.passosTodos.last(), "finaliza|falha|2025-01-01 00:00:00");
        QFile log(p.ArquivoLog);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        // The log is written in the system's 8-bit code page, so it is decoded the same way before
        // comparing; the installer case expects it empty.
        EXPECT_EQ(Platform::fromSystem8bit(log.readAll()), caso.sql);

        EXPECT_EQ(linhas("select id from produtos order by id"), caso.produtos);
        EXPECT_EQ(linhas("select id from clientes order by id"), caso.clientes);
        EXPECT_EQ(linhas("select id from funcionarios order by id"), caso.funcionarios);
        EXPECT_EQ(linhas("select id from rotas order by id"), caso.rotas);
        // The copied database has no plans and no case reaches that section, so a non-zero count
        // would mean a later section ran.
        EXPECT_EQ(linhas("select count(*) from pagamentos"), QStringList({"0"}));
        // Every failure must leave the file consistent, whatever was committed before it.
        EXPECT_EQ(valor("PRAGMA integrity_check"), "ok");
        c.close();
    }
}

// Runs of elements are read on a second thread and written in short transactions: a
// catalogue of several runs, and a failure inside the second one.
TEST_F(Sincronia, LongSectionsAndAFailureInALaterRun) {
    // More than two runs of Sincronia_Lote products, so the catalogue spans several transactions.
    // The last product is inactive, leaving n-1 rows with ids 1 to n-1. Progress steps are n for
    // products plus two customers, two sellers and one each for city, route, plan, card and
    // message.
    Resposta r;
    const int n = Sincronia_Lote * 2 + 500;
    r.produtos = {};
    for (int i = 1; i <= n; ++i)
        r.produtos << produto(i);
    r.produtos = com(r.produtos, n - 1, "ativo", "0");
    ASSERT_TRUE(executar(r.texto()).Ok) << tela.diagnostico.toStdString();
    EXPECT_EQ(valor("select count(*), min(id), max(id) from produtos"),
              QStringLiteral("%1|1|%1").arg(n - 1));
    EXPECT_EQ(tela.passos("progresso").size(), n + 2 + 2 + 1 + 1 + 1 + 1 + 1);

    // Product falha, in the second run, loses its name; products 1, falha-1 and falha+1 get price
    // 9.5. Only the first two are expected at 9.5: rows before the failing one stay written, even
    // in its own run, and the one after keeps its old 2.5.
    const int falha = Sincronia_Lote + 300;
    r.produtos = com(r.produtos, falha - 1, "produto", QJsonValue::Undefined);
    r.produtos = com(r.produtos, 0, "venda", "9.5");
    r.produtos = com(r.produtos, falha - 2, "venda", "9.5");
    r.produtos = com(r.produtos, falha, "venda", "9.5");
    const TSincronia_Resultado res = executar(r.texto());
    EXPECT_FALSE(res.Ok);
    EXPECT_EQ(res.Linha, 8);
    EXPECT_EQ(valor("select count(*) from produtos where venda = 9.5"), "2");
    EXPECT_EQ(valor(QStringLiteral("select venda from produtos where id=%1").arg(falha + 1)),
              "2.5");
    EXPECT_EQ(valor("PRAGMA integrity_check"), "ok");
}

// Odd spacing, escapes, an emoji as raw text and as a surrogate pair, and nested empty values. The
// dump must equal Json_Indentar of the text plus a line break, in the system code page, with
// four-space indentation. Messages of the wrong shape make the run fail after the dump, so the
// result is ignored.
TEST_F(Sincronia, TheDumpIsTheReplyReindented) {
    const QString texto = QString::fromUtf8(
        R"( {"datahora":"2025-06-10 11:12:13","instalador":"","x":{"a":[1,-2.5e+3,true,null],)"
        R"("b":{},"c":[],"d":"aspas \"{[,:]}\" e \\ barra","e":"ação 😀 \u00e7\ud83d\ude00"},)"
        "\r\n\t\"produtos\" : [ ] ,\"clientes\":[],\"funcionarios\":[],\"cidades\":[],"
        R"("rotas":[],"pagamentos":[],"cartoes":[],"mensagens":[[],{}]} )");
    // Messages of the wrong shape make the run fail, after the dump.
    executar(texto);
    QFile f(p.ArquivoJSON);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray dump = f.readAll();
    EXPECT_EQ(dump, Platform::toSystem8bit(Json_Indentar(texto) + u'\n'));
    EXPECT_TRUE(
        dump.startsWith("{\n    \"datahora\": \"2025-06-10 11:12:13\",\n    \"instalador\""));
}

// Where the system's code page is not UTF-8 (a Windows terminal's cp1252), each string is
// written in it: ASCII ones as they came, others encoded, escapes kept as escapes.
TEST_F(Sincronia, TheDumpInAnotherCodePage) {
    const QString texto = QString::fromUtf8(
        R"({"a":"ASCII \"x\" \u00e7","b":["Feijão","Açúcar 1kg","€ 😀"],"c":{"ç":"ãé"}})");
    const QString arquivo = dir.file("resposta.json");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto.toUtf8());
    f.close();
    const TSincronia_Resposta resposta(arquivo);
    QByteArray saida;
    QBuffer b(&saida);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    resposta.Despejar(b, QStringConverter::Latin1);
    EXPECT_EQ(saida, QStringEncoder(QStringConverter::Latin1).encode(Json_Indentar(texto) + u'\n'));
    EXPECT_TRUE(saida.contains("\"Feij\xE3o\",\n")) << saida.constData();
    EXPECT_TRUE(saida.contains("\"\xE7\": \"\xE3\xE9\"")) << saida.constData();
}

// For each text, from empty and broken ones to valid values, valida must agree with whether
// Json_Indentar gives a result. The 1100-level nesting checks that both treat deep input the same
// way.
TEST_F(Sincronia, TheScanAgreesWithTheParser) {
    const char* const textos[] = {
        "",
        "  ",
        "{",
        "}",
        "[1,]",
        "{\"a\":1,}",
        "01",
        "-01",
        "1.",
        ".5",
        "-",
        "1e",
        "1e+",
        "tru",
        "nul",
        "nulll",
        "\"a",
        "\"\\x\"",
        "\"\\u12\"",
        "\"\\u12g4\"",
        "\"a\tb\"",
        "[1] 2",
        "{\"a\" 1}",
        "{1:2}",
        "{\"a\":}",
        "[,1]",
        "\"\\uD800\"",
        "\"\\uDC00\"",
        "\"\\uD800\\u0041\"",
        "1",
        "-0.5e+3",
        "0",
        "\"x\"",
        "[]",
        "{}",
        " [[[]]] ",
        "{\"a\":[1,2,{\"b\":null}],\"c\":\"\\\"\"}",
        "\"\\uD83D\\uDE00\\/\\b\\f\\n\\r\\t\"",
        "{\"a\":1}{",
        "[true,false,null]",
        "[1,2]]",
    };
    const QString arquivo = dir.file("resposta.json");
    // Each text replaces the file's content (Truncate), so no earlier case can leave bytes behind.
    auto valida = [&](const QString& texto) {
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
        f.close();
        return TSincronia_Resposta(arquivo).valida();
    };
    for (const char* t : textos) {
        const QString texto = QString::fromUtf8(t);
        EXPECT_EQ(valida(texto), !Json_Indentar(texto).isEmpty()) << t;
    }
    const QString fundo = QString(1100, u'[') + QString(1100, u']');
    EXPECT_EQ(valida(fundo), !Json_Indentar(fundo).isEmpty());
}

TEST_F(Sincronia, AReplyThatIsNotJsonLeavesAnEmptyDump) {
    QFile velho(p.ArquivoJSON);
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("old");
    velho.close();
    const TSincronia_Resultado res = executar("<html>404</html>");
    EXPECT_FALSE(res.Ok);
    EXPECT_EQ(res.Linha, 0);
    EXPECT_EQ(QFileInfo(p.ArquivoJSON).size(), 0);
    EXPECT_EQ(tela.passos("titulo").size(), 2); // the dump came before the reading
}

TEST_F(Sincronia, WithoutTheDumpFolderNothingIsTouched) {
    c.exec("insert into funcionarios (id, nome) values (9, 'ANTES')");
    p.ArquivoJSON = dir.file("naoexiste/JSONText.txt");
    const QString texto = Resposta().texto();
    const TSincronia_Resultado res = executar(texto);
    EXPECT_FALSE(res.Ok);
    EXPECT_TRUE(
        tela.diagnostico.startsWith("Line = 0 ResponseContent=" + texto + " ErroMessage= "));
    EXPECT_FALSE(QFileInfo::exists(dir.file("naoexiste")));
    EXPECT_EQ(linhas("select id from funcionarios"), QStringList({"9"}));
    EXPECT_EQ(valor("select count(*) from produtos"), "0");
    EXPECT_TRUE(QFileInfo::exists(p.ArquivoLog));
    EXPECT_EQ(QFileInfo(p.ArquivoLog).size(), 0);
}

// ---- against the simulator of the cloud account ----

class Sincronia_Nuvem : public Sincronia {
protected:
    // The simulator takes the account's requests; the time-out variable is set for every test here
    // and read by the web calls.
    void SetUp() override {
        Sincronia::SetUp();
        sim.usar();
        p.Config.Usuario_Email = CloudSim::EMAIL;
        p.Config.Usuario_Password = CloudSim::SENHA;
        p.WebAPI_URL = WebAPI_Base("http");
        qputenv("ONDAVIA_API_TIMEOUT", "5");
    }
    // Unset so the value does not reach tests outside this fixture.
    void TearDown() override { qunsetenv("ONDAVIA_API_TIMEOUT"); }

    // No reply text given, so the run makes its request to the simulator.
    TSincronia_Resultado executar() { return Sincronia_Executar(p, c, tela); }

    CloudSim sim;
};

// The first request sends the configured sync date as dt_update, in the field order shown. The
// second run sends the later date it was given, read from the fourth field of the second request.
TEST_F(Sincronia_Nuvem, TheFirstRunAsksForEverything) {
    const TSincronia_Resultado res = executar();
    ASSERT_TRUE(res.Ok) << tela.diagnostico.toStdString();
    const QJsonArray pedidos = sim.requests("sincronia");
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].toObject()["fields"].toArray(),
              QJsonArray({QJsonArray{"usuario_email", CloudSim::EMAIL},
                          QJsonArray{"usuario_senha", CloudSim::SENHA},
                          QJsonArray{"comando", "sincronia"},
                          QJsonArray{"dt_update", "1982-03-15 00:00:00"}}));
    // Product 61 and customer 9 come inactive, customer 8 without "ativo".
    EXPECT_EQ(valor("select count(*), sum(id=60) from produtos"), "60|1");
    // 18 customers stored and neither 8 nor 9 among them.
    EXPECT_EQ(valor("select count(*), sum(id in (8, 9)) from clientes"), "18|0");
    EXPECT_EQ(valor("select periodicidade from pagamentos order by id"), "30");
    EXPECT_EQ(valor("PRAGMA integrity_check"), "ok");

    p.Config.Dt_Sinc_Update = QDateTime(QDate(2025, 6, 1), QTime(0, 0));
    ASSERT_TRUE(executar().Ok) << tela.diagnostico.toStdString();
    EXPECT_EQ(sim.requests("sincronia")[1].toObject()["fields"].toArray()[3].toArray()[1],
              "2025-06-01 00:00:00");
}

TEST_F(Sincronia_Nuvem, FaultsOfTheAccountEndTheRun) {
    const struct {
        const char* modo;
        const char* chave;
        int linha;
    } casos[] = {
        {"500", "", 0},
        {"html404", "", 0},
        {"json", "", 0},
        {"sem_chave", "datahora", 0},
        {"sem_chave", "produtos.3.dt_promocao", 18},
        {"truncado", "", 0},
        {"recusar", "", 0},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.modo) + " " + caso.chave);
        sim.reset();
        sim.falhar("sincronia", caso.modo, caso.chave);
        tela = Tela_Gravada();
        const TSincronia_Resultado res = executar();
        EXPECT_FALSE(res.Ok);
        EXPECT_EQ(res.Linha, caso.linha);
        EXPECT_TRUE(tela.diagnostico.startsWith(QStringLiteral("Line = %1 ").arg(caso.linha)));
        EXPECT_EQ(tela.passosTodos.last(), "finaliza|falha|2025-01-01 00:00:00");
        EXPECT_EQ(valor("PRAGMA integrity_check"), "ok");
    }
    // The fourth product failed: the three before it are in.
    EXPECT_EQ(valor("select count(*) from produtos"), "3");
}

// A time-out of 1 against a reply held back by 4 must fail with the REST error; the variable is
// then put back to 5 for the rest of the test.
TEST_F(Sincronia_Nuvem, SlowWrongAndHugeReplies) {
    // A reply slower than the time-out.
    qputenv("ONDAVIA_API_TIMEOUT", "1");
    sim.falhar("sincronia", "lento", {}, 4);
    TSincronia_Resultado res = executar();
    EXPECT_FALSE(res.Ok);
    EXPECT_TRUE(res.Erro.startsWith("REST request failed: ")) << res.Erro.toStdString();
    qputenv("ONDAVIA_API_TIMEOUT", "5");

    // Values of the wrong type end the run where they are read.
    const struct {
        const char* nome;
        QByteArray corpo;
    } errados[] = {
        {"an array that is a text",
         R"({"datahora": "2025-01-01 00:00:00", "instalador": "", "produtos": "nenhum"})"},
        {"a price that is no number",
         R"({"datahora": "2025-01-01 00:00:00", "instalador": "", "produtos": [{"id": 1,
            "dt_cadastro": "2024-01-02 03:04:05", "grupo": "G", "produto": "P",
            "venda": "abc", "dt_promocao": null}], "clientes": [], "funcionarios": [],
            "cidades": [], "rotas": [], "pagamentos": [], "cartoes": [], "mensagens": []})"},
    };
    // Wrong types fail with a "Line =" diagnostic, wherever they are read, and leave the file
    // consistent.
    for (const auto& e : errados) {
        SCOPED_TRACE(e.nome);
        sim.reset();
        sim.responder("sincronia", e.corpo);
        tela = Tela_Gravada();
        res = executar();
        EXPECT_FALSE(res.Ok);
        EXPECT_TRUE(tela.diagnostico.startsWith("Line = "));
        EXPECT_EQ(valor("PRAGMA integrity_check"), "ok");
    }

    // A reply of 200 MB is read like any other.
    sim.reset();
    // The big reply still stores the same 60 products, so its size changes nothing about the
    // result.
    sim.falhar("sincronia", "grande", {}, 0, 200);
    tela = Tela_Gravada();
    res = executar();
    EXPECT_TRUE(res.Ok) << tela.diagnostico.left(300).toStdString();
    EXPECT_EQ(valor("select count(*) from produtos"), "60");
    EXPECT_EQ(valor("PRAGMA integrity_check"), "ok");
}

// The received bytes are read as the envelope decodes a reply: by the charset the reply
// names, UTF-8 without one, and bytes that are not UTF-8 as U+FFFD.
TEST_F(Sincronia_Nuvem, TheReplyIsDecodedByItsCharset) {
    // The product name carries non-ASCII letters so each decoding path shows in the stored text.
    // Bytes that are not UTF-8 must come out as U+FFFD, whose UTF-8 bytes are EF BF BD.
    Resposta r;
    r.produtos = com(r.produtos, 0, "produto", QString::fromUtf8("Açúcar União"));
    const QByteArray utf8 = r.texto().toUtf8();
    QStringEncoder latin1(QStringConverter::Latin1);
    const struct {
        const char* nome;
        QByteArray corpo;
        const char* tipo;
        const char* produto;
    } casos[] = {
        {"UTF-8 without a charset", utf8, "application/json", "Açúcar União"},
        {"Latin-1", latin1.encode(r.texto()), "application/json; charset=ISO-8859-1",
         "Açúcar União"},
        {"bytes that are not UTF-8",
         QByteArray(utf8).replace(QByteArray("União"), QByteArray("Uni\xE3o")), "application/json",
         "Uni\xEF\xBF\xBDo"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        sim.reset();
        sim.responder("sincronia", caso.corpo, 200, caso.tipo);
        tela = Tela_Gravada();
        ASSERT_TRUE(executar().Ok) << tela.diagnostico.left(300).toStdString();
        EXPECT_TRUE(valor("select produto from produtos where id=1")
                        .endsWith(QString::fromUtf8(caso.produto)))
            << valor("select produto from produtos where id=1").toStdString();
    }
}

// ---- the worker thread ----

TEST_F(Sincronia_Nuvem, TheRunSendsTheCredentialsItsStarterCopiedIn) {
    // Closed so the worker opens its own connection to the file.
    c.close();
    TSincronia_Parametros semCredenciais = p;
    semCredenciais.Config.Usuario_Email.clear();
    semCredenciais.Config.Usuario_Password.clear();
    // The worker is built from parameters without credentials and its own fields stay empty. The
    // request must carry the values set on it afterwards, so it reads its copies, not the
    // parameters. Execute runs on this thread, and Ativa is false once it returns.
    Tarvel_Sincronia_Donwload worker(semCredenciais, tela, nullptr);
    EXPECT_TRUE(worker.Usuario_Senha.isEmpty());
    worker.Usuario_Email = QString::fromLatin1(CloudSim::EMAIL);
    worker.Usuario_Senha = QString::fromLatin1(CloudSim::SENHA);
    worker.Execute(); // here, with the screen steps on this thread
    const QJsonArray pedidos = sim.requests("sincronia");
    ASSERT_EQ(pedidos.size(), 1);
    const QJsonArray campos = pedidos[0].toObject()["fields"].toArray();
    EXPECT_EQ(campos[0], (QJsonArray{"usuario_email", CloudSim::EMAIL}));
    EXPECT_EQ(campos[1], (QJsonArray{"usuario_senha", CloudSim::SENHA}));
    ASSERT_EQ(tela.passos("finaliza").size(), 1);
    EXPECT_TRUE(tela.passos("finaliza").first().startsWith("ok|"))
        << tela.diagnostico.toStdString();
    EXPECT_FALSE(Tarvel_Sincronia_Donwload::Ativa());
}

// The connection is closed so both workers open their own. Both are children of contexto yet must
// delete themselves: the QPointers turning null prove it.
TEST_F(Sincronia_Nuvem, TheWorkerHandsItsStepsToTheScreenThread) {
    c.close();
    QObject contexto;
    QPointer<Tarvel_Sincronia_Donwload> segundo;
    bool segundoTerminou = false;
    // Runs on the main thread while the first run is active: a second worker started then must
    // finish within the wait without adding any step, leaving exactly one start and one finish.
    tela.aoIniciar = [&] {
        // A second start while this run goes on ends without a step.
        EXPECT_TRUE(Tarvel_Sincronia_Donwload::Ativa());
        segundo = new Tarvel_Sincronia_Donwload(p, tela, &contexto);
        segundo->start();
        segundoTerminou = segundo->wait(10000);
    };
    auto* worker = new Tarvel_Sincronia_Donwload(p, tela, &contexto);
    QPointer<Tarvel_Sincronia_Donwload> vigia(worker);
    worker->start();
    EXPECT_TRUE(Tarvel_Sincronia_Donwload::Ativa());
    // esperar keeps processing events, so the steps queued by the worker reach the recorder on
    // this thread.
    ASSERT_TRUE(esperar([] { return !Tarvel_Sincronia_Donwload::Ativa(); }));
    EXPECT_TRUE(esperar([&] { return vigia.isNull() && segundo.isNull(); })); // freed themselves

    EXPECT_TRUE(segundoTerminou);
    EXPECT_EQ(tela.passos("iniciar").size(), 1);
    ASSERT_EQ(tela.passos("finaliza").size(), 1);
    EXPECT_TRUE(tela.passos("finaliza").first().startsWith("ok|"))
        << tela.diagnostico.toStdString();
    EXPECT_GT(tela.passos("progresso").size(), 0);
    // Each recorded step, whichever worker sent it, must have run on the application's main
    // thread.
    for (QThread* t : tela.threads)
        EXPECT_EQ(t, QCoreApplication::instance()->thread());

    // A new connection confirms the products were committed to the file, not only seen inside the
    // worker's connection.
    db::Connection outra;
    outra.open(p.Banco, db::Journal::Wal);
    db::Query q(outra);
    q.setSql("select count(*) from produtos");
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 60);
}

} // namespace
