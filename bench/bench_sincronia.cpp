// Speed and memory of the catalogue synchronisation, through the real path: the reply of
// a realistic catalogue served by a local HTTP server, received by libcurl into a file,
// decoded and read as the window's run does, written into a new company database that
// then takes the old one's place, its name indexes made. Beside it, in the same run, its
// floor: the same reply parsed whole by simdjson and inserted in one transaction, with
// nothing else ("piso_sincronia"), then the name indexes made from the tables in one
// statement each ("piso_indices"). Then the sale screen's barcode scans while a
// synchronisation writes into the database it uses.
//
//   razao_sincronia          sincronia / piso_sincronia
//   razao_sincronia_indices  sincronia / (piso_sincronia + piso_indices): the same end
//                            state, the run against the cheapest single-threaded way to it
//
//     build/bench/bench_sincronia [--produtos N] [--clientes N] [--vezes N]
//     build/bench/bench_sincronia --produtos N --gerar ARQUIVO   (only writes the reply, to
//                                 serve it to the real program, e.g. from the simulator)
//
// One line per figure, "name: median unit". Each run is a child process, so that its
// peak resident memory ("pico") is that of one run alone.

#include "cloud/Sincronia_Completa.h"
#include "cloud/Tarvel_Sincronia_Donwload_Unit.h"
#include "foundation/DModule_Unit.h"
#include "foundation/Database.h"
#include "foundation/Schema.h"
#include "sale/Produto_Core.h"
#include "sale/Venda_Core.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "Escuta.h"

#include <simdjson.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A screen that discards every progress call and prints only diagnostics, cut to 300 characters,
// on stderr.
class Tela_Muda : public ISincronia_Tela {
public:
    void Iniciar_Sincronia() override {}
    void Update_Title(const QString&, const QString&) override {}
    void Update_Progress(const QString&) override {}
    void FinalizaSincronia(bool, const QDateTime&) override {}
    void Diagnostico(const QString& texto) override {
        std::fprintf(stderr, "%s\n", qPrintable(texto.left(300)));
    }
};

// ---- a realistic catalogue ----

const char* const TIPOS[] = {"Arroz",
                             "Feijão",
                             "Açúcar",
                             "Café",
                             "Óleo de Soja",
                             "Macarrão",
                             "Farinha de Trigo",
                             "Leite Integral",
                             "Biscoito Recheado",
                             "Sabão em Pó",
                             "Detergente",
                             "Refrigerante",
                             "Suco de Uva",
                             "Cerveja",
                             "Água Mineral",
                             "Achocolatado",
                             "Molho de Tomate",
                             "Sardinha",
                             "Papel Higiênico",
                             "Creme Dental",
                             "Sabonete",
                             "Desinfetante",
                             "Queijo Mussarela",
                             "Presunto",
                             "Manteiga",
                             "Iogurte",
                             "Pão de Forma",
                             "Margarina",
                             "Fubá",
                             "Sal Refinado"};
const char* const GRUPOS[] = {"MERCEARIA", "BEBIDAS",    "LIMPEZA", "HIGIENE",    "FRIOS",
                              "PADARIA",   "LATICÍNIOS", "AÇOUGUE", "HORTIFRÚTI", "PERFUMARIA"};
const char* const MARCAS[] = {"Tio João", "Camil",         "União",       "Pilão",     "Soya",
                              "Renata",   "Dona Benta",    "Piracanjuba", "Nestlé",    "Omo",
                              "Ypê",      "Guaraná Jesus", "Aurora",      "Sadia",     "Perdigão",
                              "Itambé",   "Qualy",         "Colgate",     "Palmolive", "Veja",
                              "Seara",    "Vigor",         "Coqueiro",    "Quero",     "Bauducco"};
const char* const TAMANHOS[] = {"1kg",   "5kg", "500g",  "200g", "900ml", "2L",
                                "350ml", "1L",  "12 un", "400g", "90g",   "4 rolos"};
const char* const MEDIDAS[] = {"UN", "UN", "UN", "KG", "UNIDADE", "CX", "LT", "PCT"};
const char* const NOMES[] = {"Maria", "José",   "Ana",      "João",      "Antônio",   "Francisca",
                             "Luiz",  "Márcia", "Raimundo", "Conceição", "Sebastião", "Lúcia"};
const char* const SOBRENOMES[] = {"da Silva", "dos Santos", "Oliveira",  "Souza",  "Lima",
                                  "Pereira",  "Ferreira",   "Gonçalves", "Araújo", "Conceição"};
const char* const CIDADES[] = {"São Paulo",  "Campinas", "Ribeirão Preto",
                               "Jundiaí",    "Sorocaba", "São José dos Campos",
                               "Piracicaba", "Bauru"};

// Picks an element by index modulo the array length. For example, um(GRUPOS, 23) is GRUPOS[3].
template <class T, size_t N> const T& um(const T (&a)[N], long i) {
    return a[size_t(i) % N];
}

// Writes 19 characters plus NUL into a 20-byte buffer. i = 1 gives "2015-02-02 01:01:07"; years
// range over 2014 to 2024.
void data(char* s, long i) {
    std::snprintf(s, 20, "20%02ld-%02ld-%02ld %02ld:%02ld:%02ld", 14 + i % 11, 1 + i % 12,
                  1 + i % 28, i % 24, i % 60, (i * 7) % 60);
}

// The reply as the cloud account writes it (numbers as texts, nulls, accents), straight
// into a file: a million products do not fit comfortably in a string.
void Gerar_Resposta(const QString& arquivo, long produtos, long clientes) {
    // The reply goes straight to a file with a 1 MiB stdio buffer; a file that cannot be opened
    // aborts the run.
    FILE* f = std::fopen(QFile::encodeName(arquivo).constData(), "wb");
    if (!f) std::abort();
    std::setvbuf(f, nullptr, _IOFBF, 1 << 20);
    std::fputs(
        R"({"datahora":"2025-03-10 08:15:00","instalador":"2025-03-01 00:00:00","produtos":[)", f);
    char d1[20], d2[20];
    // Every 100th product is inactive. Every 10th has a promotion with a quoted date; the rest
    // have JSON null for dt_promocao. The cost is 1 + (i % 9700)/100, between 1.00 and 97.99, and
    // the price is cost × 1.3. For i = 10 that is cost 1.10, price 1.43, with a promotion.
    for (long i = 1; i <= produtos; ++i) {
        data(d1, i);
        data(d2, i + 3);
        const double custo = 1 + double(i % 9700) / 100;
        // The three %s around dt_promocao give either "date", with quotes, or bare null. The
        // barcode is "789" plus the id in ten digits, the same form Leituras searches for.
        std::fprintf(
            f,
            R"(%s{"id":"%ld","ativo":"%d","dt_cadastro":"%s","grupo_id":"%ld","grupo":"%s",)"
            R"("produto":"%s %s %s","tamanho":"Padrao","marca":"%s","cbarra":"789%010ld",)"
            R"("custo":"%.2f","lucro":"30","venda":"%.2f","desconto":"0","promocao":"%s",)"
            R"("promocao_min":"%s","dt_promocao":%s%s%s,"medida":"%s","estoque":"%ld"})",
            i > 1 ? "," : "", i, i % 100 == 0 ? 0 : 1, d1, i % 10 + 1, um(GRUPOS, i), um(TIPOS, i),
            um(MARCAS, i / 3), um(TAMANHOS, i / 7), um(MARCAS, i / 3), i, custo, custo * 1.3,
            i % 10 == 0 ? "10" : "0", i % 10 == 0 ? "3" : "0", i % 10 == 0 ? "\"" : "",
            i % 10 == 0 ? d2 : "null", i % 10 == 0 ? "\"" : "", um(MEDIDAS, i), i % 300);
    }
    std::fputs(R"(],"clientes":[)", f);
    // Every 50th client is inactive. The document number, GPS and phone digits are cut from i, and
    // the date uses i × 3, so it differs from the product dates.
    for (long i = 1; i <= clientes; ++i) {
        data(d1, i * 3);
        std::fprintf(
            f,
            R"(%s{"id":"%ld","cod":" C%ld ","ativo":"%d","tipo":"f","nome":"%s %s %s",)"
            R"("apelido":"","cpf_cnpj":"%03ld.%03ld.%03ld-%02ld","endereco":"Rua das Flores",)"
            R"("endereco_obs":"","gps_latitude":"-23.5%03ld","gps_longitude":"-46.6%03ld",)"
            R"("numero":"%ld","bairro":"Centro","cidade":"%s ","estado":"sp",)"
            R"("fone":"(11) 9%04ld-0000","grupo":"ROTA %ld","grupo_id":"%ld","cep":"01000-000",)"
            R"("dt_ultatend":"%s","ultatend":"%ld","atend_tipo":"7","cred_limite":"500",)"
            R"("cred_restante":"%ld","credito":"Concedido"})",
            i > 1 ? "," : "", i, i, i % 50 == 0 ? 0 : 1, um(NOMES, i), um(NOMES, i / 12),
            um(SOBRENOMES, i / 5), 100 + i / 1000000, i / 1000 % 1000, i % 1000, i % 97, i % 1000,
            i % 1000, i % 2000, um(CIDADES, i), i % 10000, i % 20 + 1, i % 20 + 1, d1, i % 9,
            500 - i % 500);
    }
    // The small tables have fixed sizes: 12 staff, 40 cities, 20 routes, 8 plans, 6 cards and 5
    // messages.
    std::fputs(R"(],"funcionarios":[)", f);
    for (int i = 1; i <= 12; ++i)
        std::fprintf(f, R"(%s{"id":"%d","nome":"%s %s","ativo":"1"})", i > 1 ? "," : "", i,
                     um(NOMES, i), um(SOBRENOMES, i));
    std::fputs(R"(],"cidades":[)", f);
    for (int i = 1; i <= 40; ++i)
        std::fprintf(f, R"(%s{"id":"%d","uf":"SP ","cidade":"%s"})", i > 1 ? "," : "", i,
                     um(CIDADES, i));
    std::fputs(R"(],"rotas":[)", f);
    for (int i = 1; i <= 20; ++i)
        std::fprintf(f, R"(%s{"id":"%d","rota":" ROTA %d "})", i > 1 ? "," : "", i, i);
    std::fputs(R"(],"pagamentos":[)", f);
    for (int i = 1; i <= 8; ++i)
        std::fprintf(f,
                     R"(%s{"id":"%d","plano":"PLANO %d","tipo":"PRAZO","carencia":"30",)"
                     R"("alt_carencia":"1","parcelas":"%d","periodicidade":"Mensal",)"
                     R"("acrecimo":"2.5"})",
                     i > 1 ? "," : "", i, i, i);
    std::fputs(R"(],"cartoes":[)", f);
    for (int i = 1; i <= 6; ++i)
        std::fprintf(f, R"(%s{"id":"%d","operadora":"OPERADORA %d","gredito":"1","debito":"1"})",
                     i > 1 ? "," : "", i, i);
    std::fputs(R"(],"mensagens":[)", f);
    for (int i = 1; i <= 5; ++i)
        std::fprintf(f,
                     R"(%s{"id":"%d","tipo":"AVISO","dt_update":"2025-03-0%d 10:00:00",)"
                     R"("msg":"Promoção da semana %d","user_id":"1","user_name":"Gerente",)"
                     R"("detinatario_id":"0"})",
                     i > 1 ? "," : "", i, i, i);
    // Closes the last array and the top-level object.
    std::fputs("]}", f);
    std::fclose(f);
}

// ---- a local HTTP server that answers every request with the reply ----

pid_t Servir(const QString& arquivo, int& porta) {
    // A backlog of 8 pending connections is enough for one synchronisation at a time.
    const int s = Escutar_Local(porta, 8);
    const QByteArray caminho = QFile::encodeName(arquivo);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid != 0) {
        close(s);
        return pid;
    }
    signal(SIGPIPE, SIG_IGN);
    for (;;) {
        const int c = accept(s, nullptr, nullptr);
        if (c < 0) continue;
        std::string pedido;
        char buf[4096];
        while (pedido.find("\r\n\r\n") == std::string::npos) {
            const ssize_t r = read(c, buf, sizeof buf);
            if (r <= 0) break;
            pedido.append(buf, size_t(r));
        }
        // The file is opened for each request, and its fstat size becomes the Content-Length.
        const int fd = open(caminho.constData(), O_RDONLY);
        struct stat st {};
        fstat(fd, &st);
        char cab[256];
        const int k = std::snprintf(cab, sizeof cab,
                                    "HTTP/1.1 200 OK\r\nContent-Type: application/json; "
                                    "charset=utf-8\r\nContent-Length: %lld\r\nConnection: "
                                    "close\r\n\r\n",
                                    static_cast<long long>(st.st_size));
        // The body is sent only if the whole header went out. sendfile advances pos, and the loop
        // stops at the end, on an error or on a zero-byte send.
        if (write(c, cab, size_t(k)) == k) {
            off_t pos = 0;
            while (pos < st.st_size)
                if (sendfile(c, fd, &pos, size_t(st.st_size - pos)) <= 0) break;
        }
        close(fd);
        // Same shutdown and drain as the request loop above, so the client reads the whole body
        // before the socket closes.
        shutdown(c, SHUT_WR);
        while (read(c, buf, sizeof buf) > 0) {
        }
        close(c);
    }
}

// ---- runs in child processes ----

struct Figura {
    // ms is the main timing and extra a second one (index build or worker sync). pico_kb is the
    // child's peak resident set from wait4, in kilobytes on Linux.
    double ms = 0;
    double extra = 0;
    long pico_kb = 0;
    bool ok = false;
};

// Runs corpo in a forked child and returns its Figura through a pipe as raw bytes. Whatever corpo
// writes to captured variables stays in the child's memory. The result is not ok when the read is
// short, the child died, or it exited non-zero. _exit skips the child's static destructors and
// atexit handlers.
template <class F> Figura filho(F corpo) {
    int tubo[2];
    if (pipe(tubo) != 0) std::abort();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(tubo[0]);
        Figura f = corpo();
        if (write(tubo[1], &f, sizeof f) != sizeof f) _exit(2);
        _exit(0);
    }
    close(tubo[1]);
    Figura f;
    const bool lido = read(tubo[0], &f, sizeof f) == sizeof f;
    close(tubo[0]);
    int status = 0;
    struct rusage uso {};
    // wait4 yields the resource use of this one child, so the peak memory belongs to one run
    // alone.
    wait4(pid, &status, 0, &uso);
    if (!lido || !WIFEXITED(status) || WEXITSTATUS(status) != 0) f.ok = false;
    f.pico_kb = uso.ru_maxrss;
    return f;
}

// The template database that each company and each new synchronisation database is copied from.
const QString MODELO = QStringLiteral(ONDAVIA_PROGRAM_DIR "/dbase.s3db");

TSincronia_Parametros parametros(const QString& pasta, int porta) {
    TSincronia_Parametros p;
    p.WebAPI_URL = QStringLiteral("http://127.0.0.1:%1/app").arg(porta);
    p.Banco = pasta + QStringLiteral("dbase.s3db");
    p.ArquivoJSON = pasta + QStringLiteral("JSONText.txt");
    p.ArquivoLog = pasta + QStringLiteral("LogError.txt");
    p.Config.Usuario_Email = QStringLiteral("demo@balcona.com.br");
    p.Config.Usuario_Password = QStringLiteral("demo123");
    // The early synchronisation date and the fixed execution date are passed to the
    // synchronisation as its last update times.
    p.Config.Dt_Sinc_Update = QDateTime(QDate(1982, 3, 15), QTime(0, 0));
    p.Config.Dt_Exe_Update = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    return p;
}

// A company whose database holds a few sales, as at a shop.
void Empresa(const QString& pasta) {
    // The copy is made owner read/write so it can be opened for writing whatever the template's
    // mode. Twenty sales are then written as existing shop data.
    QFile::copy(MODELO, pasta + QStringLiteral("dbase.s3db"));
    QFile::setPermissions(pasta + QStringLiteral("dbase.s3db"),
                          QFile::ReadOwner | QFile::WriteOwner);
    db::Connection c;
    c.open(pasta + QStringLiteral("dbase.s3db"), db::Journal::Wal, db::Sync::Full);
    for (int i = 1; i <= 20; ++i)
        VendaDB::Inserir(c, i, QStringLiteral("V%1").arg(i), QDate::currentDate());
}

// The full synchronisation as the window runs it, from the request to the new database
// in place.
Figura Completa(int porta) {
    // The timer starts only after the company exists and is connected, so setup stays out of the
    // figure.
    QTemporaryDir dir;
    const QString pasta = dir.path() + QLatin1Char('/');
    Empresa(pasta);
    TDModule dm(pasta);
    TSettings cfg;
    dm.Conectar_Banco_Dados(pasta + QStringLiteral("dbase.s3db"));
    QElapsedTimer t;
    t.start();
    TSincronia_Parametros p = parametros(pasta, porta);
    const QString novo = Sincronia_Banco_Novo(pasta);
    Sincronia_Preparar_Novo(MODELO, novo);
    // The last sale id is read from the old database before the download; the steps after the sync
    // use it to keep and carry over sales.
    const qint32 ultima = Sincronia_Ultima_Venda(dm.FDConnection1);
    p.Banco = novo;
    p.Completa = true;
    Tela_Muda tela;
    Figura f;
    {
        db::Connection c;
        f.ok = Sincronia_Executar(p, c, tela).Ok;
    }
    // On failure the figure keeps ms 0 and ok false, and the child exits normally; filho then
    // reports the failed run.
    if (!f.ok) return f;
    // Keeps the unsent sales, carries the sales into the new database, and only then replaces the
    // company database with it.
    Sincronia_Guardar_NaoEnviadas(dm.FDConnection1, pasta, ultima, QDateTime::currentDateTime());
    Sincronia_Levar_Vendas(dm.FDConnection1, novo, ultima);
    f.ok = dm.Trocar_Banco_Empresa(cfg, novo);
    f.ms = t.nsecsElapsed() / 1e6;
    return f;
}

// ---- the floor: the reply parsed whole and inserted in one transaction ----

struct Insercao {
    sqlite3_stmt* stmt = nullptr;
    std::vector<std::string> chaves;
};

// Binds one JSON value. Strings use SQLITE_STATIC because the view points into the parser's
// document, which outlives the step. Integers and doubles bind as numbers, and any other type
// binds NULL. Numbers in this reply are texts, so they bind as text.
void bindValor(sqlite3_stmt* s, int i, simdjson::dom::element v) {
    switch (v.type()) {
    case simdjson::dom::element_type::STRING: {
        const std::string_view t(v);
        sqlite3_bind_text(s, i, t.data(), int(t.size()), SQLITE_STATIC);
        break;
    }
    case simdjson::dom::element_type::INT64:
        sqlite3_bind_int64(s, i, int64_t(v));
        break;
    case simdjson::dom::element_type::DOUBLE:
        sqlite3_bind_double(s, i, double(v));
        break;
    default:
        sqlite3_bind_null(s, i);
    }
}

Figura Piso(const QString& arquivo) {
    QTemporaryDir dir;
    const QString banco = dir.path() + QStringLiteral("/dbase.s3db");
    QFile::copy(MODELO, banco);
    QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
    simdjson::padded_string json;
    // The file is loaded before the timer starts, so reading from disk is not counted. A load
    // failure returns a not-ok figure.
    if (simdjson::padded_string::load(QFile::encodeName(arquivo).toStdString()).get(json))
        return {};
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(banco).constData(), &db);
    // The same settings as the real run's new database. The rows go in with nothing else:
    // the triggers that note them for the name indexes are dropped.
    sqlite3_exec(db,
                 "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-65536;"
                 "DROP TRIGGER produtos_busca_inserir; DROP TRIGGER produtos_busca_alterar;"
                 "DROP TRIGGER produtos_busca_excluir; DROP TRIGGER clientes_busca_inserir;"
                 "DROP TRIGGER clientes_busca_alterar; DROP TRIGGER clientes_busca_excluir",
                 nullptr, nullptr, nullptr);
    // Each section's array name and insert, in the same order as the key lists in chaves.
    const struct {
        const char* secao;
        const char* sql;
    } secoes[] = {
        {"produtos", "INSERT OR REPLACE INTO produtos (id, ativo, dt_cadastro, grupo_id, grupo, "
                     "produto, tamanho, marca, cbarra, custo, lucro, venda, desconto, promocao, "
                     "promocao_min, dt_promocao, medida, estoque) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,"
                     "?,?,?,?,?,?)"},
        {"clientes", "INSERT OR REPLACE INTO clientes (id, cod, ativo, tipo, nome, apelido, "
                     "cpf_cnpj, endereco, endereco_obs, gps_latitude, gps_longitude, numero, "
                     "bairro, cidade, estado, fone, celular, grupo, grupo_id, cep, dt_ultatend, "
                     "ultatend, atend_tipo, cred_limite, cred_restante, credito) VALUES (?,?,?,?,"
                     "?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"},
        {"funcionarios", "INSERT OR REPLACE INTO funcionarios (id, nome, ativo) VALUES (?,?,?)"},
        {"cidades", "INSERT OR REPLACE INTO cidades (id, uf, cidade) VALUES (?,?,?)"},
        {"rotas", "INSERT OR REPLACE INTO rotas (id, rota) VALUES (?,?)"},
        {"pagamentos", "INSERT OR REPLACE INTO pagamentos (id, plano, tipo, carencia, "
                       "alt_carencia, parcelas, periodicidade, acrecimo) VALUES (?,?,?,?,?,?,?,?)"},
        {"cartoes", "INSERT OR REPLACE INTO cartoes (id, operadora, credito, debito) VALUES "
                    "(?,?,?,?)"},
        {"mensagens", "INSERT OR REPLACE INTO mensagens (id, tipo, dt_update, msg, user_id, "
                      "user_name, destinatario_id) VALUES (?,?,?,?,?,?,?)"},
    };
    // Key lists run parallel to secoes, one key per placeholder, and are 26 wide for the longest
    // list (clientes). The celular column is filled from "fone". cartoes' credito column comes
    // from "gredito" and mensagens' destinatario_id from "detinatario_id", as the reply spells
    // them.
    const char* const chaves[][26] = {
        {"id", "ativo", "dt_cadastro", "grupo_id", "grupo", "produto", "tamanho", "marca", "cbarra",
         "custo", "lucro", "venda", "desconto", "promocao", "promocao_min", "dt_promocao", "medida",
         "estoque"},
        {"id",
         "cod",
         "ativo",
         "tipo",
         "nome",
         "apelido",
         "cpf_cnpj",
         "endereco",
         "endereco_obs",
         "gps_latitude",
         "gps_longitude",
         "numero",
         "bairro",
         "cidade",
         "estado",
         "fone",
         "fone",
         "grupo",
         "grupo_id",
         "cep",
         "dt_ultatend",
         "ultatend",
         "atend_tipo",
         "cred_limite",
         "cred_restante",
         "credito"},
        {"id", "nome", "ativo"},
        {"id", "uf", "cidade"},
        {"id", "rota"},
        {"id", "plano", "tipo", "carencia", "alt_carencia", "parcelas", "periodicidade",
         "acrecimo"},
        {"id", "operadora", "gredito", "debito"},
        {"id", "tipo", "dt_update", "msg", "user_id", "user_name", "detinatario_id"},
    };
    QElapsedTimer t;
    t.start();
    simdjson::dom::parser parser;
    simdjson::dom::element raiz;
    // The timed floor starts with parsing the whole reply into one DOM.
    if (const auto erro = parser.parse(json).get(raiz)) {
        std::fprintf(stderr, "piso: %s\n", simdjson::error_message(erro));
        return {};
    }
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (size_t s = 0; s < std::size(secoes); ++s) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, secoes[s].sql, -1, &st, nullptr);
        // The placeholder count decides how many keys are read from each row's list.
        const int n = sqlite3_bind_parameter_count(st);
        simdjson::dom::array lista;
        // A missing section or non-object row ends the floor as not ok; the transaction is left
        // uncommitted.
        if (raiz[secoes[s].secao].get_array().get(lista)) return {};
        for (simdjson::dom::element e : lista) {
            simdjson::dom::object o;
            if (e.get_object().get(o)) return {};
            for (int i = 0; i < n; ++i) {
                simdjson::dom::element v;
                // A key absent from the object binds NULL. Every parameter is rebound for each
                // row, so reset alone is enough between rows.
                if (o[chaves[s][i]].get(v))
                    sqlite3_bind_null(st, i + 1);
                else
                    bindValor(st, i + 1, v);
            }
            if (sqlite3_step(st) != SQLITE_DONE) {
                std::fprintf(stderr, "piso: %s\n", sqlite3_errmsg(db));
                return {};
            }
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    Figura f;
    f.ms = t.nsecsElapsed() / 1e6;
    // Then the name indexes, made from the tables the cheapest way: one statement each,
    // gathering their pieces in as much memory as the run's.
    t.start();
    char* erro = nullptr;
    const std::string memoria = std::to_string(Busca_Indice_Memoria);
    // Sets each index's hashsize to Busca_Indice_Memoria, then fills it with one INSERT…SELECT per
    // table, all in one transaction.
    const std::string indices =
        "BEGIN; INSERT INTO produtos_busca (produtos_busca, rank) VALUES ('hashsize', " + memoria +
        "); INSERT INTO clientes_busca (clientes_busca, rank) VALUES ('hashsize', " + memoria +
        "); INSERT INTO produtos_busca (rowid, produto, marca) SELECT id, produto, marca FROM "
        "produtos; INSERT INTO clientes_busca (rowid, nome, apelido) SELECT id, nome, apelido "
        "FROM clientes; COMMIT";
    if (sqlite3_exec(db, indices.c_str(), nullptr, nullptr, &erro) != SQLITE_OK) {
        std::fprintf(stderr, "piso: %s\n", erro);
        sqlite3_free(erro);
        return {};
    }
    f.extra = t.nsecsElapsed() / 1e6;
    f.ok = true;
    sqlite3_close(db);
    return f;
}

// ---- barcode scans on the sale screen's connection ----

// Scans every 5 ms on the company database's own connection (synchronous=FULL), alone
// or while a simple synchronisation of the whole catalogue writes into that database.
Figura Leituras(int porta, long produtos, bool comSincronia, std::vector<double>& esperas) {
    QTemporaryDir dir;
    const QString pasta = dir.path() + QLatin1Char('/');
    Empresa(pasta);
    TSincronia_Parametros p = parametros(pasta, porta);
    Tela_Muda tela;
    {
        db::Connection c;
        if (!Sincronia_Executar(p, c, tela).Ok) return {};
    }
    db::Connection ui;
    // A second connection to the same file, as the sale screen's, in WAL mode with full sync.
    ui.open(p.Banco, db::Journal::Wal, db::Sync::Full);
    VendaDB::Inserir(ui, 100, QStringLiteral("V100"), QDate::currentDate());
    std::atomic<bool> fim{false};
    Figura f;
    f.ok = true;
    std::thread worker;
    // The worker syncs into p.Banco, the database the scans read and write, and records its ok and
    // duration in f. Both are read only after join.
    if (comSincronia)
        worker = std::thread([&] {
            db::Connection c;
            Tela_Muda tela_worker;
            QElapsedTimer t;
            t.start();
            f.ok = Sincronia_Executar(p, c, tela_worker).Ok;
            f.extra = t.nsecsElapsed() / 1e6;
            fim = true;
        });
    // Alone, the loop does exactly 400 scans. With the worker it runs until fim is set, so the
    // count depends on how long the sync takes.
    for (int i = 1; comSincronia ? !fim.load() : i <= 400; ++i) {
        QElapsedTimer t;
        t.start();
        const QString codigo =
            QStringLiteral("789%1").arg(1 + (i * 7919L) % produtos, 10, 10, QLatin1Char('0'));
        // A code with no match is still timed; it just adds nothing to the sale.
        const QList<TProduto> achados = Produto_Pesquisar(ui, codigo, 7);
        if (!achados.isEmpty()) {
            TProdutoEntrada e;
            Produto_Carregar(e, achados.first());
            Produto_Insert(ui, 100, QStringLiteral("V100"), e, QStringLiteral("0.00,"),
                           QDateTime::currentDateTime());
        }
        esperas.push_back(t.nsecsElapsed() / 1e6);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (worker.joinable()) worker.join();
    return f;
}

// Sorts a copy. An empty list gives 0, and an even count picks the upper middle: four values give
// index 2.
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The scans' times of one child, back through a file.
Figura LeiturasFilho(int porta, long produtos, bool comSincronia, std::vector<double>& esperas) {
    // The scan times fill a vector in the child's memory. They reach the parent as raw doubles in
    // this file, and the count is derived from the byte size.
    QTemporaryDir dir;
    const QString arquivo = dir.path() + QStringLiteral("/esperas");
    const Figura f = filho([&] {
        std::vector<double> e;
        const Figura r = Leituras(porta, produtos, comSincronia, e);
        QFile out(arquivo);
        if (out.open(QIODevice::WriteOnly))
            out.write(reinterpret_cast<const char*>(e.data()), qint64(e.size() * sizeof(double)));
        return r;
    });
    QFile in(arquivo);
    if (in.open(QIODevice::ReadOnly)) {
        const QByteArray b = in.readAll();
        // If the child wrote nothing, esperas stays empty and main reports the scans as failed.
        esperas.resize(size_t(b.size()) / sizeof(double));
        std::memcpy(esperas.data(), b.constData(), esperas.size() * sizeof(double));
    }
    return f;
}

} // namespace

int main(int argc, char** argv) {
    long produtos = 100000, clientes = 50000;
    int vezes = 3;
    QString gerar;
    // Same flag/value parsing as the queue benchmark. --gerar only writes the reply and returns
    // before any server starts.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--produtos")
            produtos = std::max(1L, atol(argv[i + 1]));
        else if (a == "--clientes")
            clientes = std::max(1L, atol(argv[i + 1]));
        else if (a == "--vezes")
            vezes = std::max(1, atoi(argv[i + 1]));
        else if (a == "--gerar")
            gerar = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (!gerar.isEmpty()) {
        Gerar_Resposta(gerar, produtos, clientes);
        return 0;
    }
    QTemporaryDir dir;
    const QString arquivo = dir.path() + QStringLiteral("/resposta.json");
    Gerar_Resposta(arquivo, produtos, clientes);
    std::printf("produtos: %ld\nclientes: %ld\nresposta: %.1f MB\n", produtos, clientes,
                QFileInfo(arquivo).size() / 1e6);
    int porta = 0;
    const pid_t servidor = Servir(arquivo, porta);

    std::vector<double> sincronia, piso, indices;
    long pico = 0;
    // Each repetition runs the full sync and the floor in separate children. The peak memory kept
    // is the largest among full runs only.
    for (int i = 0; i < vezes; ++i) {
        const Figura f = filho([&] { return Completa(porta); });
        const Figura fp = filho([&] { return Piso(arquivo); });
        if (!f.ok || !fp.ok) {
            std::printf("falhou: execução %d (sincronia %d, piso %d)\n", i + 1, f.ok, fp.ok);
            // On failure the server is signalled and main returns at once.
            kill(servidor, SIGTERM);
            return 1;
        }
        sincronia.push_back(f.ms);
        piso.push_back(fp.ms);
        indices.push_back(fp.extra);
        pico = std::max(pico, f.pico_kb);
    }
    // Kilobytes to megabytes.
    std::printf("sincronia: %.0f ms\npico: %.0f MB\n", mediana(sincronia), pico / 1024.0);

    std::vector<double> durante, sozinho;
    // Scans with a concurrent sync first, then alone, each in its own child and company copy.
    const Figura fs = LeiturasFilho(porta, produtos, true, durante);
    const Figura fl = LeiturasFilho(porta, produtos, false, sozinho);
    kill(servidor, SIGTERM);
    waitpid(servidor, nullptr, 0);
    if (!fs.ok || !fl.ok || durante.empty() || sozinho.empty()) {
        std::printf("falhou: leituras\n");
        return 1;
    }
    // Sorted so that index size × 99 / 100 reads the p99 directly; mediana sorts its own copy.
    std::sort(durante.begin(), durante.end());
    std::printf("sincronia_simples: %.0f ms\n", fs.extra);
    std::printf("scan_durante_sincronia: %.2f ms\n", mediana(durante));
    std::printf("scan_durante_sincronia_p99: %.2f ms\n", durante[durante.size() * 99 / 100]);
    std::printf("piso_sincronia: %.0f ms\n", mediana(piso));
    std::printf("piso_scan: %.2f ms\n", mediana(sozinho));
    std::printf("piso_indices: %.0f ms\n", mediana(indices));
    std::printf("razao_sincronia: %.2f\n", mediana(sincronia) / mediana(piso));
    std::printf("razao_sincronia_indices: %.2f\n",
                mediana(sincronia) / (mediana(piso) + mediana(indices)));
    return 0;
}
