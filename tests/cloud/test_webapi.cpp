/*
 * Tests the cloud request envelope in two layers. First come its pure helpers: form encoding of
 * fields into the query, the base address taken from the host variable, the time-out, the TLS
 * version range per command, and failure reporting. Then whole calls go through WebAPI_Enviar,
 * against a shared local simulator and against helper peers that play redirects, endless or
 * trickling replies and TLS servers. Each environment variable is set for one scope by Ambiente
 * and restored when that scope ends. `falha` turns a thrown WebAPIError into a value, so each case
 * can check its message, kind and the reply text it carries.
 */
#include "cloud/JsonLeitor.h"
#include "cloud/WebAPI.h"
#include "foundation/MessageBox.h"
#include "foundation/Settings.h"
#include "support/CloudSim.h"
#include "support/ParesTLS.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

namespace {

// The Accept header expected on a form POST, compared character for character, trailing comma
// included.
const QString PADRAO = QStringLiteral("application/json, text/plain; q=0.9, text/html;q=0.8,");

// An environment variable for one test, put back afterwards.
class Ambiente {
public:
    // A variable set to an empty value still counts as set and is restored as empty. A `valor` of
    // nullopt means the test wants the variable absent.
    Ambiente(const char* nome, const std::optional<QByteArray>& valor) : m_nome(nome) {
        if (qEnvironmentVariableIsSet(nome)) m_antes = qgetenv(nome);
        if (valor)
            qputenv(nome, *valor);
        else
            qunsetenv(nome);
    }
    // Puts back the earlier value, or unsets the variable when it had none, so the next test or
    // loop iteration starts from the outer environment.
    ~Ambiente() {
        if (m_antes)
            qputenv(m_nome, *m_antes);
        else
            qunsetenv(m_nome);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; every caller here passes a
    // string literal.
    const char* m_nome;
    // Empty when the variable was unset before construction.
    std::optional<QByteArray> m_antes;
};

// The credentials and the command always take the first three fields, in this order, and the
// extras follow. Tests rely on this order: campos[1] is the password, and the recorded fields are
// compared in sequence.
TChamada chamada(const QString& comando, const QList<TCampo>& extras = {}) {
    TChamada c;
    c.comando = comando;
    c.campos = {{QStringLiteral("usuario_email"), QString::fromLatin1(CloudSim::EMAIL)},
                {QStringLiteral("usuario_senha"), QString::fromLatin1(CloudSim::SENHA)},
                {QStringLiteral("comando"), comando}};
    c.campos += extras;
    return c;
}

// The message of the failure of `f`, or nothing when it does not fail.
template <class F> std::optional<WebAPIError> falha(F&& f) {
    // Only WebAPIError is caught; any other exception escapes and fails the test as an error.
    try {
        f();
    } catch (const WebAPIError& e) {
        // Returns a copy, so the caller can inspect it after the handler has ended.
        return e;
    }
    return std::nullopt;
}

// A port on 127.0.0.1 that nobody listens on.
int portaFechada() {
    // Binding to port 0 lets the kernel pick a free loopback port, getsockname reads which one it
    // chose, and closing the socket leaves nothing listening there.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(s);
    // sin_port is in network byte order, so it is converted before being used as a number.
    return ntohs(a.sin_port);
}

// Peers the simulator does not play: a redirect that sets a cookie, a reply without end,
// and two HTTPS servers with a self-signed certificate, one that stops at TLS 1.2 and one
// that starts at TLS 1.3.
const char* const AUXILIAR = R"PY(
import time
from urllib.parse import urlsplit, parse_qs

class H(http.server.BaseHTTPRequestHandler):
    def log_message(self, *a): pass
    def do_POST(self):
        url = urlsplit(self.path)
        comando = parse_qs(url.query).get("comando", [""])[0]
        if url.path == "/app/final":
            corpo = ('{"cookie": "%s", "metodo": "%s"}' % (self.headers.get("Cookie", ""), self.command)).encode()
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(corpo)))
            self.end_headers()
            self.wfile.write(corpo)
        elif comando == "redirecionar":
            self.send_response(302)
            self.send_header("Location", "/app/final")
            self.send_header("Set-Cookie", "sessao=abc; Path=/")
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif comando == "gotejar":
            # The reply trickles in, one byte every `intervalo` seconds.
            campos = parse_qs(url.query)
            intervalo = float(campos.get("intervalo", ["1"])[0])
            corpo = b'{"ok": 1}'
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(corpo)))
            self.end_headers()
            self.wfile.flush()
            try:
                for b in corpo:
                    time.sleep(intervalo)
                    self.wfile.write(bytes([b]))
                    self.wfile.flush()
            except OSError:
                pass
        elif comando == "infinito":
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.end_headers()
            bloco = b" " * (1 << 20)
            try:
                while True:
                    self.wfile.write(bloco)
            except OSError:
                pass
        else:
            self.send_response(404)
            self.end_headers()
    do_GET = do_PUT = do_POST
)PY";

// Starts the helper script through ParesTLS. Its members http, tls12, tls13 and confiavel are used
// below as the ports of the matching peers.
struct Auxiliar : ParesTLS {
    Auxiliar() : ParesTLS(AUXILIAR) {}
    QByteArray host(int porta) const { return "127.0.0.1:" + QByteArray::number(porta); }
};

// Settings left at their defaults except the four TLS switches. Tests pass 0 and 1, which convert
// to bool.
TSettings chaves(bool tls1, bool tls11, bool tls12, bool tls13) {
    TSettings s;
    s.conf_Cert_TLS1 = tls1;
    s.conf_Cert_TLS11 = tls11;
    s.conf_Cert_TLS12 = tls12;
    s.conf_Cert_TLS13 = tls13;
    return s;
}

} // namespace

// --- Pure parts of the envelope -----------------------------------------------------------

TEST(WebAPIEnvelope, CodificacaoDeFormulario) {
    // Spaces become "+", letters, digits and "*-._" stay as they are, and everything else, "~"
    // included, is percent-encoded. Non-ASCII text is encoded as its UTF-8 bytes, so "é" gives
    // %C3%A9. Repeated keys keep their order and position, an empty value still writes "x=", and
    // no fields give an empty query.
    const struct {
        QList<TCampo> campos;
        const char* query;
    } casos[] = {
        {{{"a", "1"}}, "a=1"},
        {{{"usuario_senha", "minha senha & mais"}}, "usuario_senha=minha+senha+%26+mais"},
        {{{"k", "AZaz09*-._"}}, "k=AZaz09*-._"},
        {{{"k", "~!'()=+/%?#\n"}}, "k=%7E%21%27%28%29%3D%2B%2F%25%3F%23%0A"},
        {{{"k", QStringLiteral("é€")}}, "k=%C3%A9%E2%82%AC"},
        {{{"a b", "c"}}, "a+b=c"},
        {{{"x", ""}, {"y", "2"}, {"x", "3"}}, "x=&y=2&x=3"},
        {{}, ""},
    };
    for (const auto& c : casos) {
        // Names the failing case by its expected query.
        SCOPED_TRACE(c.query);
        EXPECT_EQ(WebAPI_Query(c.campos), QByteArray(c.query));
    }
}

TEST(WebAPIEnvelope, BaseDoEndereco) {
    {
        Ambiente host("ONDAVIA_API_HOST", QByteArray("127.0.0.1:1234"));
        const std::pair<const char*, const char*> casos[] = {
            {"HTTPS", "https://127.0.0.1:1234/app"},
            {"HTTP", "http://127.0.0.1:1234/app"},
            {"http", "http://127.0.0.1:1234/app"},
            {"", "https://127.0.0.1:1234/app"}, // a new terminal speaks HTTPS
        };
        // The protocol text is matched without regard to case, and an empty one selects https.
        for (const auto& [prot, base] : casos)
            EXPECT_EQ(WebAPI_Base(QString::fromLatin1(prot)), QString::fromLatin1(base)) << prot;
    }
    // With the variable unset, WebAPI_Base falls back to its built-in public host.
    Ambiente semHost("ONDAVIA_API_HOST", std::nullopt);
    EXPECT_EQ(WebAPI_Base("HTTPS"), "https://api.balcona.com.br/app");
}

TEST(WebAPIEnvelope, TempoDeEspera) {
    // Only a positive integer is taken as seconds. Unset, "0", "-5" and "abc" all fall back to 30.
    const std::pair<std::optional<QByteArray>, int> casos[] = {
        {std::nullopt, 30}, {"1", 1}, {"45", 45}, {"0", 30}, {"-5", 30}, {"abc", 30},
    };
    for (const auto& [valor, segundos] : casos) {
        // Set anew for each case and restored at the end of each iteration.
        Ambiente t("ONDAVIA_API_TIMEOUT", valor);
        // Prints "(unset)" in place of a missing value.
        EXPECT_EQ(WebAPI_Timeout(), segundos) << valor.value_or("(unset)").constData();
    }
}

TEST(WebAPIEnvelope, ProtocolosPorComando) {
    const struct {
        const char* caso;
        TSettings cfg;
        const char* comando;
        // The numbers stand for TLS versions, 10 being 1.0 and 13 being 1.3.
        int minima, maxima; // 0: no secure protocol left
    } casos[] = {
        {"padrao", TSettings(), "sincronia", 10, 13},
        {"padrao", TSettings(), "login", 10, 13},
        {"sem TLS1.2", chaves(1, 1, 0, 1), "sincronia", 10, 13}, // a range cannot skip one
        {"sem TLS1.0 e 1.1", chaves(0, 0, 1, 1), "sincronia", 12, 13},
        {"sem TLS1.0 e 1.1", chaves(0, 0, 1, 1), "venda_consultas", 12, 13},
        {"sem TLS1.0 e 1.1", chaves(0, 0, 1, 1), "login", 10, 13},
        {"sem TLS1.0 e 1.1", chaves(0, 0, 1, 1), "upload_venda", 10, 13},
        {"sem TLS1.3", chaves(1, 1, 1, 0), "venda_consultas", 10, 12},
        {"so TLS1.3", chaves(0, 0, 0, 1), "sincronia", 13, 13},
        {"so TLS1.3", chaves(0, 0, 0, 1), "login", 10, 13},
        {"so TLS1.1", chaves(0, 1, 0, 0), "rel_gerencial", 11, 11},
        {"nenhum", chaves(0, 0, 0, 0), "sincronia", 0, 0},
        {"nenhum", chaves(0, 0, 0, 0), "venda_consultas", 0, 0},
        {"nenhum", chaves(0, 0, 0, 0), "login", 10, 13},
        {"nenhum", chaves(0, 0, 0, 0), "upload_venda", 10, 13},
        {"nenhum", chaves(0, 0, 0, 0), "seguranca", 10, 13},
        {"nenhum", chaves(0, 0, 0, 0), "pix", 10, 13},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.caso) + " / " + c.comando);
        TSettings cfg = c.cfg;
        // Turning on the SSL switches must not pull the minimum below 10, nor keep the all-off
        // cases from failing.
        cfg.conf_Cert_SSL2 = cfg.conf_Cert_SSL3 = true; // never offered, whatever they say
        // An expected minimum of 0 means the call must throw instead of returning a range.
        if (c.minima == 0) {
            const auto e = falha([&] { WebAPI_Protocolos(cfg, c.comando); });
            ASSERT_TRUE(e);
            EXPECT_EQ(e->message(), "Nenhum protocolo seguro habilitado");
            continue;
        }
        const TFaixaTLS f = WebAPI_Protocolos(cfg, c.comando);
        EXPECT_EQ(f.minima, c.minima);
        EXPECT_EQ(f.maxima, c.maxima);
    }
    // The switches alone, whatever the command then does with them.
    EXPECT_EQ(SetSecureProtocols(chaves(0, 0, 0, 0)).minima, 0);
    const TFaixaTLS so13 = SetSecureProtocols(chaves(0, 0, 0, 1));
    EXPECT_EQ(std::pair(so13.minima, so13.maxima), std::pair(13, 13));
    // With 1.1 and 1.2 on, the range is 11 to 12; neither end reaches past the switches.
    const TFaixaTLS sem10 = SetSecureProtocols(chaves(0, 1, 1, 0));
    EXPECT_EQ(std::pair(sem10.minima, sem10.maxima), std::pair(11, 12));
}

TEST(WebAPIEnvelope, ReacoesAFalha) {
    const WebAPIError e(QStringLiteral("500 Internal Server Error"),
                        QStringLiteral(R"({"erro":"Erro interno"})"));
    // The diagnostic puts the reply body first and the error message after it.
    EXPECT_EQ(WebAPI_Diagnostico(e),
              R"(ResponseContent={"erro":"Erro interno"} ErroMessage= 500 Internal Server Error)");

    // Copies exactly the diagnostic text to the clipboard.
    WebAPI_Falha_Clipboard(e);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), WebAPI_Diagnostico(e));

    // Clears earlier messages so only the one raised below is compared.
    MessageBox::clearShown();
    // Shows the message and then throws Abort, so callers never continue after it.
    EXPECT_THROW(WebAPI_Falha_Mensagem(e), Abort);
    EXPECT_EQ(MessageBox::shown(),
              QStringList{"Erro ao conectar-se a API Verifique sua Internet \r\r\r"
                          "500 Internal Server Error"});
}

// --- Against the simulator --------------------------------------------------------------

class WebAPISim : public ::testing::Test {
protected:
    // One simulator serves the whole suite and is started once. SetUp resets it before every test.
    static void SetUpTestSuite() { sim = new CloudSim; }
    static void TearDownTestSuite() {
        delete sim;
        sim = nullptr;
    }
    void SetUp() override {
        // Clears what the previous test recorded, so requests() returns only this test's calls.
        sim->reset();
        sim->usar();
        // Read after the simulator is set up; BaseDoEndereco shows that WebAPI_Base reads the host
        // variable on each call.
        base = WebAPI_Base(QStringLiteral("http"));
    }
    // Counts the request as a test failure unless exactly one was recorded. It returns an empty
    // object when none was, so the later lookups do not index an empty array.
    QJsonObject unicoPedido(const QString& comando) {
        const QJsonArray pedidos = sim->requests(comando);
        EXPECT_EQ(pedidos.size(), 1);
        return pedidos.isEmpty() ? QJsonObject() : pedidos[0].toObject();
    }

    static inline CloudSim* sim = nullptr;
    TSettings cfg;
    QString base;
};

TEST_F(WebAPISim, PostComCamposNaQueryECorpoVazio) {
    const QString senha = QStringLiteral("minha senha & mais");
    TChamada c = chamada(QStringLiteral("login"), {{"horario", "2024-01-15 08:00:00"}});
    // Index 1 is usuario_senha, in the order chamada builds.
    c.campos[1].valor = senha;
    const TResposta r = WebAPI_Enviar(cfg, base, c);
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.contentType.startsWith("application/json"));
    // A wrong password is no failure of the envelope: the account names no company.
    EXPECT_EQ(JsonDocumento(r.texto).raiz().array("empresas").tamanho(), 0);

    const QJsonObject p = unicoPedido(QStringLiteral("login"));
    EXPECT_EQ(p["method"].toString(), "POST");
    EXPECT_EQ(p["path"].toString(), "/app/api26/api.php");
    // The "&" on both sides shows the password is neither the first nor the last field, as that
    // order requires.
    EXPECT_TRUE(p["query"].toString().contains("&usuario_senha=minha+senha+%26+mais&"))
        << p["query"].toString().toStdString();
    const QJsonArray esperados{QJsonArray{"usuario_email", CloudSim::EMAIL},
                               QJsonArray{"usuario_senha", senha}, QJsonArray{"comando", "login"},
                               QJsonArray{"horario", "2024-01-15 08:00:00"}};
    // The simulator records the fields in the order they were sent, extras last.
    EXPECT_EQ(p["fields"].toArray(), esperados);
    const QJsonObject h = p["headers"].toObject();
    EXPECT_EQ(h["Accept"].toString(), PADRAO);
    EXPECT_EQ(h["Accept-Charset"].toString(), "utf-8, *;q=0.8");
    EXPECT_EQ(h["Content-Type"].toString(), "application/x-www-form-urlencoded");
    // On POST every field travels in the query and the body stays empty.
    EXPECT_EQ(p["body"].toString(), "");
}

TEST_F(WebAPISim, PutComCorpoJson) {
    TChamada c = chamada(QStringLiteral("upload_venda"), {{"venda_numero_venda", "77"}});
    // A PUT sends `corpo` as the body and still carries the fields in the query.
    c.put = true;
    const QString corpo = QStringLiteral(R"({"produtos":[],"venda_cartao":[],"obs":"pão"})");
    c.corpo = corpo.toUtf8();
    const TResposta r = WebAPI_Enviar(cfg, base, c);
    EXPECT_TRUE(r.texto.startsWith("Status:OK")) << r.texto.toStdString();

    const QJsonObject p = unicoPedido(QStringLiteral("upload_venda"));
    EXPECT_EQ(p["method"].toString(), "PUT");
    EXPECT_EQ(p["body"].toString(), corpo);
    // The extra field is appended last, after the three fields chamada puts first.
    EXPECT_EQ(p["fields"].toArray().last().toArray()[1].toString(), "77");
    const QJsonObject h = p["headers"].toObject();
    // With a JSON body both headers are plain application/json, unlike the POST's list.
    EXPECT_EQ(h["Accept"].toString(), "application/json");
    EXPECT_EQ(h["Content-Type"].toString(), "application/json");
}

TEST_F(WebAPISim, FalhasDoServidor) {
    const QString comando = QStringLiteral("venda_consultas");
    const struct {
        const char* modo;
        // Compared with startsWith, since the connection failures end with libcurl's own text.
        const char* falhaEnviar; // how the call's failure starts; null: no failure
        bool json;               // the reply text (or the one the failure carries) is JSON
    } casos[] = {
        {"500", "500 Internal Server Error", true},
        {"html404", nullptr, false},
        {"json", nullptr, false},
        // The connection's failures in the operator's words, libcurl's text after them.
        {"truncado", "REST request failed: a conexão caiu antes do fim da resposta (", false},
        {"recusar", "REST request failed: a conexão caiu antes do fim da resposta (", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modo);
        sim->reset();
        sim->falhar(comando, QString::fromLatin1(c.modo));
        QString texto;
        const auto e = falha([&] { texto = WebAPI_Enviar(cfg, base, chamada(comando)).texto; });
        // A failure carries the reply body, when one arrived, in resposta(), and the JSON check
        // below reads that text.
        if (c.falhaEnviar) {
            ASSERT_TRUE(e);
            EXPECT_TRUE(e->message().startsWith(c.falhaEnviar)) << e->message().toStdString();
            texto = e->resposta();
        } else {
            ASSERT_FALSE(e) << e->message().toStdString();
        }
        // Reading a key is where a reply that is not JSON fails.
        const auto leitura = falha([&] { JsonDocumento(texto).raiz().array("vendas"); });
        if (c.json) {
            // The 500 reply is valid JSON, so reading it works; only the status made the call
            // fail.
            EXPECT_FALSE(leitura) << leitura->message().toStdString(); // only the status tells
        } else {
            ASSERT_TRUE(leitura);
            EXPECT_TRUE(leitura->message().startsWith("Resposta inválida: "));
        }
    }
}

TEST_F(WebAPISim, StatusDaResposta) {
    const QString comando = QStringLiteral("venda_consultas");
    const struct {
        int status;
        const char* falhaEnviar;
    } casos[] = {
        {200, nullptr},
        {302, nullptr}, // a redirect without a Location is not followed
        {404, nullptr},
        {499, nullptr},
        {500, "500 Internal Server Error"},
        {503, "503 Service Unavailable"},
        {599, "HTTP 599"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.status);
        sim->responder(comando, R"({"vendas":[]})", c.status);
        TResposta r;
        const auto e = falha([&] { r = WebAPI_Enviar(cfg, base, chamada(comando)); });
        if (c.falhaEnviar) {
            ASSERT_TRUE(e);
            EXPECT_EQ(e->message(), c.falhaEnviar);
            EXPECT_EQ(e->resposta(), R"({"vendas":[]})");
        } else {
            ASSERT_FALSE(e) << e->message().toStdString();
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.texto, R"({"vendas":[]})");
        }
    }
}

TEST_F(WebAPISim, TempoEsgotado) {
    // A one-second limit against a reply the simulator delays.
    Ambiente t("ONDAVIA_API_TIMEOUT", QByteArray("1"));
    sim->falhar(QStringLiteral("venda_consultas"), QStringLiteral("lento"), {}, 4);
    QElapsedTimer relogio;
    relogio.start();
    const auto e = falha([&] { WebAPI_Enviar(cfg, base, chamada("venda_consultas")); });
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->message().startsWith("REST request failed: ")) << e->message().toStdString();
    // At least 0.9 s and under 3.5 s: the call gave up near the one-second limit, well before the
    // slow reply came.
    EXPECT_GE(relogio.elapsed(), 900);
    EXPECT_LT(relogio.elapsed(), 3500);
}

TEST_F(WebAPISim, ConexaoRecusada) {
    // Nothing listens on this port, so the connection is refused.
    Ambiente host("ONDAVIA_API_HOST", "127.0.0.1:" + QByteArray::number(portaFechada()));
    const auto e =
        falha([&] { WebAPI_Enviar(cfg, WebAPI_Base("http"), chamada("venda_consultas")); });
    ASSERT_TRUE(e);
    EXPECT_TRUE(
        e->message().startsWith("REST request failed: não foi possível conectar ao servidor ("))
        << e->message().toStdString();
    // The cause sits in parentheses after the operator's words and closes the message.
    EXPECT_TRUE(e->message().endsWith(")")) << e->message().toStdString();
    EXPECT_GT(e->message().size(), QStringLiteral("REST request failed: ").size());
    // No reply arrived, so there is no body to carry.
    EXPECT_EQ(e->resposta(), "");
}

TEST_F(WebAPISim, DecodificacaoPeloCharset) {
    const QByteArray utf8 = QStringLiteral("ação €").toUtf8();
    const QByteArray latin1 = QByteArray("a\xe7\xe3o");
    const struct {
        const char* comando;
        QByteArray corpo;
        const char* tipo;
        QString texto;
    } casos[] = {
        {"venda_consultas", latin1, "text/plain; charset=ISO-8859-1", "ação"},
        {"venda_consultas", latin1, "application/json; charset=latin1", "ação"},
        {"venda_consultas", "\x80 caf\xe9", "application/json; charset=windows-1252", "€ café"},
        {"venda_consultas", utf8, "application/json; charset=\"UTF-8\"", "ação €"},
        {"venda_consultas", utf8, "application/json; charset=x-desconhecido", "ação €"},
        {"venda_consultas", utf8, "application/json", "ação €"},
        {"venda_consultas", utf8, "application/octet-stream", "ação €"},
        // "raw" commands: without a charset, text only for a text type.
        {"venda_cupom", utf8, "application/octet-stream", ""},
        {"venda_cupom", utf8, "application/json", ""},
        {"venda_cupom", utf8, "text/plain", "ação €"},
        {"lista_entrega", utf8, "text/html", "ação €"},
        {"rel_gerencial", latin1, "application/json; charset=iso-8859-1", "ação"},
        {"entregador_update", utf8, "application/json; charset=utf-8", "ação €"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.comando) + " " + c.tipo);
        sim->responder(c.comando, c.corpo, 200, c.tipo);
        const TResposta r = WebAPI_Enviar(cfg, base, chamada(c.comando));
        // contentType is returned exactly as the server sent it, parameters included.
        EXPECT_EQ(r.contentType, c.tipo);
        EXPECT_EQ(r.texto, c.texto);
    }
}

TEST_F(WebAPISim, HttpSemProtocoloSeguroSegue) {
    // The switches govern HTTPS only; a plain base still works with all of them off.
    const TResposta r =
        WebAPI_Enviar(chaves(0, 0, 0, 0), base, chamada("venda_consultas", {{"venda_busca", ""}}));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(sim->requests("venda_consultas").size(), 1);
}

TEST_F(WebAPISim, RespostaSemFimEhCortada) {
    // WebAPI_Limite_Resposta >> 20 turns bytes into megabytes, and the +1 asks the simulator for a
    // body one megabyte past the limit, announced up front.
    sim->falhar(QStringLiteral("sincronia"), QStringLiteral("grande"), {}, 0,
                int(WebAPI_Limite_Resposta >> 20) + 1);
    const auto declarada = falha([&] {
        WebAPI_Enviar(cfg, base, chamada("sincronia", {{"dt_update", ""}}));
    });
    ASSERT_TRUE(declarada);
    // The message names the limit as "256 MB".
    EXPECT_TRUE(declarada->message().contains("256 MB")) << declarada->message().toStdString();

    // Without a length announced the limit falls while the body arrives.
    Auxiliar aux;
    // The second half needs the helper peer and is skipped without it.
    if (!aux.ok()) GTEST_SKIP() << "no openssl or python3 helper";
    Ambiente host("ONDAVIA_API_HOST", aux.host(aux.http));
    const auto semFim =
        falha([&] { WebAPI_Enviar(cfg, WebAPI_Base("http"), chamada("infinito")); });
    ASSERT_TRUE(semFim);
    EXPECT_TRUE(semFim->message().contains("256 MB")) << semFim->message().toStdString();
    // Only the first 64 KB at most of the cut reply is kept in the error.
    EXPECT_LE(semFim->resposta().size(), 64 * 1024);
}

// --- Against local peers the simulator does not play ---------------------------------------

TEST(WebAPIPares, RedirecionamentoComCookieDaChamada) {
    Auxiliar aux;
    if (!aux.ok()) GTEST_SKIP() << "no openssl or python3 helper";
    Ambiente host("ONDAVIA_API_HOST", aux.host(aux.http));
    // The 302 sets a cookie and points to /app/final, which echoes the Cookie header it received.
    // The "sessao=abc" seen there shows the redirect was followed with that cookie.
    const TResposta r = WebAPI_Enviar(TSettings(), WebAPI_Base("http"), chamada("redirecionar"));
    EXPECT_EQ(r.status, 200);
    JsonDocumento doc(r.texto);
    EXPECT_EQ(doc.raiz().texto("cookie"), "sessao=abc");

    // The cookie lived for that call only.
    const TResposta outra = WebAPI_Enviar(TSettings(), WebAPI_Base("http"), chamada("nada"));
    // The next call reaches the peer's catch-all branch, which answers 404.
    EXPECT_EQ(outra.status, 404);
}

TEST(WebAPIPares, FaixaTLSNoAperto) {
    Auxiliar aux;
    if (!aux.ok()) GTEST_SKIP() << "no openssl or python3 helper";
    // The certificate is self-signed: reaching its check means the versions agreed.
    const struct {
        const char* caso;
        int porta;
        TSettings cfg;
        const char* comando;
        bool versaoAceita;
    } casos[] = {
        {"servidor ate 1.2, so 1.3 ligado", aux.tls12, chaves(0, 0, 0, 1), "sincronia", false},
        {"servidor ate 1.2, so 1.3 ligado", aux.tls12, chaves(0, 0, 0, 1), "login", true},
        {"servidor ate 1.2, padrao", aux.tls12, TSettings(), "venda_consultas", true},
        {"servidor 1.3, sem 1.3", aux.tls13, chaves(1, 1, 1, 0), "venda_consultas", false},
        {"servidor 1.3, sem 1.3", aux.tls13, chaves(1, 1, 1, 0), "upload_venda", true},
        {"servidor 1.3, so 1.3", aux.tls13, chaves(0, 0, 0, 1), "sincronia", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.caso) + " / " + c.comando);
        // Restored at the end of each case, before the next port is set.
        Ambiente host("ONDAVIA_API_HOST", aux.host(c.porta));
        const auto e =
            falha([&] { WebAPI_Enviar(c.cfg, WebAPI_Base("HTTPS"), chamada(c.comando)); });
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->message().startsWith("REST request failed: "));
        EXPECT_EQ(e->message().contains("certificate"), c.versaoAceita)
            << e->message().toStdString();
    }

    Ambiente host("ONDAVIA_API_HOST", aux.host(aux.tls13));
    const auto nenhum = falha(
        [&] { WebAPI_Enviar(chaves(0, 0, 0, 0), WebAPI_Base("HTTPS"), chamada("sincronia")); });
    ASSERT_TRUE(nenhum);
    // For a command that follows the switches, all off fails before any connection is tried. The
    // reason is kept after the usual prefix.
    EXPECT_EQ(nenhum->message(), "REST request failed: Nenhum protocolo seguro habilitado");
}

namespace {

TEST(WebAPIPares, SoAceitaCertificadoDeAutoridadeConfiavel) {
    Auxiliar aux;
    if (!aux.ok()) GTEST_SKIP() << "no openssl or python3 helper";
    // Encoded in the file-system encoding, as the variable's value.
    const QByteArray autoridade = QFile::encodeName(aux.autoridade());
    const struct {
        const char* caso;
        int porta;
        std::optional<QByteArray> autoridades;
        bool aceito;
    } casos[] = {
        {"autoassinado, autoridades do sistema", aux.tls13, std::nullopt, false},
        {"autoassinado, autoridade de teste", aux.tls13, autoridade, false},
        {"assinado pela autoridade de teste, autoridades do sistema", aux.confiavel, std::nullopt,
         false},
        {"assinado pela autoridade de teste, que o teste confia", aux.confiavel, autoridade, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Ambiente host("ONDAVIA_API_HOST", aux.host(c.porta));
        // nullopt unsets the variable, so only the system authorities apply.
        Ambiente ca("ONDAVIA_CA_FILE", c.autoridades);
        std::optional<TResposta> r;
        const auto e =
            falha([&] { r = WebAPI_Enviar(TSettings(), WebAPI_Base(""), chamada("nada")); });
        if (c.aceito) {
            ASSERT_FALSE(e) << e->message().toStdString();
            // 404 is the helper's answer for an unknown command, so reaching it proves the
            // handshake and the request both completed.
            EXPECT_EQ(r->status, 404); // the peer's own answer: the request went through
        } else {
            ASSERT_TRUE(e);
            // A refused certificate is reported as its own kind and counts as having no
            // connection.
            EXPECT_EQ(e->tipo(), WebAPIError::Certificado) << e->message().toStdString();
            EXPECT_TRUE(e->semConexao());
        }
    }
}

// A reply that trickles in holds the user-interface thread no longer than its time-out;
// the synchronisation worker takes it as long as it keeps coming.
TEST(WebAPIPares, RespostaGotejadaTerminaNoPrazo) {
    Auxiliar aux;
    if (!aux.ok()) GTEST_SKIP() << "no openssl or python3 helper";
    Ambiente host("ONDAVIA_API_HOST", aux.host(aux.http));
    {
        // At one byte a second, the 9-byte body would take about 9 s, but this call must end near
        // the 2 s limit.
        Ambiente t("ONDAVIA_API_TIMEOUT", QByteArray("2"));
        QElapsedTimer relogio;
        relogio.start();
        const auto e = falha([&] {
            WebAPI_Enviar(TSettings(), WebAPI_Base("http"),
                          chamada("gotejar", {{"intervalo", "1"}}));
        });
        ASSERT_TRUE(e);
        // Running out of time is reported as a connection failure.
        EXPECT_EQ(e->tipo(), WebAPIError::Conexao) << e->message().toStdString();
        EXPECT_TRUE(e->message().startsWith("REST request failed: "));
        EXPECT_GE(relogio.elapsed(), 1900);
        EXPECT_LT(relogio.elapsed(), 6000); // the whole reply takes 9 s
    }
    // The worker keeps the stall limit only: a reply longer than the time-out whose bytes
    // keep coming arrives whole (gaps of 0.5 s, well inside 2 s even on a loaded machine).
    Ambiente t("ONDAVIA_API_TIMEOUT", QByteArray("2"));
    QString texto, erro;
    // The same 2 s limit on another thread: the call ends only if bytes stop arriving for too
    // long, so the whole 4.5 s reply at 0.5 s a byte comes through.
    QThread* worker = QThread::create([&] {
        try {
            texto = WebAPI_Enviar(TSettings(), WebAPI_Base("http"),
                                  chamada("gotejar", {{"intervalo", "0.5"}}))
                        .texto;
        } catch (const WebAPIError& e) {
            erro = e.message();
        }
    });
    worker->start();
    // Bounded by 15 s so that a hung call fails the test instead of blocking it; the thread is
    // deleted only after it has finished.
    ASSERT_TRUE(worker->wait(15000));
    delete worker;
    EXPECT_EQ(erro, "");
    // The body arrives whole and is decoded unchanged.
    EXPECT_EQ(texto, "{\"ok\": 1}");
}

} // namespace
