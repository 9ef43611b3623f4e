/*
 * Builds the peers of ParesTLS in two stages. First the openssl command-line tool makes the
 * certificates. Then one Python script, the caller's handler followed by SERVIDORES, starts the
 * servers and prints their ports. Any failed step returns early and leaves every port at zero, so
 * ok() reports false instead of anything being thrown. The destructor ends the script by closing
 * its standard input, the read that SERVIDORES blocks on.
 */
#include "ParesTLS.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>

namespace {

// True only for a normal exit with code 0 within 20 s; a crash, a timeout or a program that does
// not start gives false.
bool executar(const QString& openssl, const QStringList& argumentos) {
    QProcess p;
    p.start(openssl, argumentos);
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The servers around the handler; the script ends when its standard input closes.
const char* const SERVIDORES = R"PY(
def servir(contexto):
    s = http.server.ThreadingHTTPServer(("127.0.0.1", 0), H)
    s.daemon_threads = True
    if contexto:
        s.socket = contexto.wrap_socket(s.socket, server_side=True)
    threading.Thread(target=s.serve_forever, daemon=True).start()
    return s.server_address[1]

def tls(versao):
    c = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    c.minimum_version = c.maximum_version = versao
    c.load_cert_chain(sys.argv[1], sys.argv[2])
    return c

def assinado():
    c = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    c.load_cert_chain(ASSINADO[0], ASSINADO[1])
    return c

V = ssl.TLSVersion
print("PORTS", servir(None), servir(tls(V.TLSv1_2)), servir(tls(V.TLSv1_3)), servir(assinado()),
      flush=True)
sys.stdin.read()
)PY";

} // namespace

ParesTLS::ParesTLS(const char* manipulador, const QStringList& argumentos) {
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    // With no openssl or no temporary folder nothing is made and the ports stay 0.
    if (openssl.isEmpty() || !m_dir.isValid()) return;
    const QString cert = m_dir.filePath(QStringLiteral("c.pem"));
    const QString chave = m_dir.filePath(QStringLiteral("k.pem"));
    // Options shared by every key: a new P-256 EC key, written unencrypted (-nodes) so Python
    // loads it without a password.
    const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    // The self-signed pair, valid one day, used by the TLS 1.2 and TLS 1.3 servers.
    if (!executar(openssl, QStringList{"req", "-x509"} + ec +
                               QStringList{"-keyout", chave, "-out", cert, "-subj", "/CN=127.0.0.1",
                                           "-days", "1"}))
        return;
    // The test authority, and a certificate for 127.0.0.1 that it signs.
    const QString ca = autoridade();
    const QString caChave = m_dir.filePath(QStringLiteral("ca.key"));
    const QString pedido = m_dir.filePath(QStringLiteral("s.csr"));
    const QString assinado = m_dir.filePath(QStringLiteral("s.pem"));
    const QString assinadoChave = m_dir.filePath(QStringLiteral("s.key"));
    const QString extensoes = m_dir.filePath(QStringLiteral("s.ext"));
    {
        // The signed certificate's extensions: the IP subjectAltName is what lets a client that
        // checks the name accept 127.0.0.1.
        QFile f(extensoes);
        if (!f.open(QIODevice::WriteOnly)) return;
        f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                "extendedKeyUsage=serverAuth\n");
    }
    // Order matters: the authority's certificate first, then a request with its own key, then the
    // authority signs that request with the extensions file. -CAcreateserial writes the serial
    // file the signing needs.
    if (!executar(openssl, QStringList{"req", "-x509"} + ec +
                               QStringList{"-keyout", caChave, "-out", ca, "-subj",
                                           "/CN=Ondavia test authority", "-days", "1", "-addext",
                                           "basicConstraints=critical,CA:TRUE", "-addext",
                                           "keyUsage=critical,keyCertSign,cRLSign"}) ||
        !executar(openssl, QStringList{"req"} + ec +
                               QStringList{"-keyout", assinadoChave, "-out", pedido, "-subj",
                                           "/CN=127.0.0.1"}) ||
        !executar(openssl,
                  {"x509", "-req", "-in", pedido, "-CA", ca, "-CAkey", caChave, "-CAcreateserial",
                   "-out", assinado, "-days", "1", "-extfile", extensoes}))
        return;
    // Script order: imports, then ASSINADO as raw strings so a path's backslashes stay literal,
    // then the handler defining H, then SERVIDORES, which uses both.
    const QString script =
        QStringLiteral("import http.server, ssl, sys, threading\n") +
        QStringLiteral("ASSINADO = (r\"%1\", r\"%2\")\n").arg(assinado, assinadoChave) +
        QString::fromUtf8(manipulador) + QString::fromUtf8(SERVIDORES);
    // Python's errors reach the test's output while standard output stays readable for the PORTS
    // line.
    m_processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The certificate and key become sys.argv[1] and [2], and the caller's arguments follow them.
    m_processo.start(QStringLiteral("python3"),
                     QStringList{QStringLiteral("-c"), script, cert, chave} + argumentos);
    // Polls in 100 ms steps for up to 10 s for a whole line, stopping early if the script has
    // exited.
    QDeadlineTimer prazo(10000);
    while (!m_processo.canReadLine() && !prazo.hasExpired() &&
           m_processo.state() != QProcess::NotRunning)
        m_processo.waitForReadyRead(100);
    // Expects "PORTS 41000 41001 41002 41003", giving http 41000, tls12 41001, tls13 41002,
    // confiavel 41003. Any other line leaves all four at 0.
    const QList<QByteArray> linha = m_processo.readLine().trimmed().split(' ');
    if (linha.size() == 5 && linha[0] == "PORTS") {
        http = linha[1].toInt();
        tls12 = linha[2].toInt();
        tls13 = linha[3].toInt();
        confiavel = linha[4].toInt();
    }
}

ParesTLS::~ParesTLS() {
    // closeWriteChannel() makes the script's sys.stdin.read() return.
    m_processo.closeWriteChannel(); // its stdin closing ends it
    // After 3 s the script is killed, and the second wait reaps it.
    if (!m_processo.waitForFinished(3000)) m_processo.kill();
    m_processo.waitForFinished(3000);
}
