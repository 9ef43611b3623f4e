/*
 * Starts the FTP server script under the system's Python through ServidorLocal, serving a
 * temporary folder and, when TLS is asked for, using a certificate pair made by a shell script.
 * Members are initialised in declaration order, so m_raiz and m_certificados exist before the
 * server's argument list is built from them. pasta() and certificados() run while that list is
 * built, so their failures throw before any server starts. usar() publishes the address and
 * credentials through AmbienteTemporario, and instalador() writes into the folder the server
 * already serves.
 */
#include "FtpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <stdexcept>

namespace {

// The prefix names this harness in the test's failure message.
std::runtime_error falha(const QString& texto) {
    return std::runtime_error(("FtpServer: " + texto).toStdString());
}

// The server's library is a Debian package of the system's Python, which another
// Python first on the PATH would not see.
QString python() {
    const QString sistema = QStringLiteral("/usr/bin/python3");
    return QFileInfo::exists(sistema) ? sistema : QStringLiteral("python3");
}

// The served folder, with the installer's folder made in it.
QString pasta(const QTemporaryDir& raiz) {
    if (!raiz.isValid()) throw falha(QStringLiteral("no temporary folder"));
    QDir().mkpath(raiz.path() + "/public_html/downloads");
    return raiz.path();
}

// The test authority and the server's certificate, made by the demo's own script.
QStringList certificados(const QTemporaryDir& pasta, bool tls) {
    // Without TLS no script runs and the certificate folder stays empty, so autoridade() then
    // names a file that does not exist.
    if (!tls) return {};
    if (!pasta.isValid()) throw falha(QStringLiteral("no temporary folder"));
    QProcess p;
    p.start(QStringLiteral("bash"),
            {QStringLiteral(ONDAVIA_SOURCE_DIR "/tools/cloud-sim/demo_ca.sh"), pasta.path()});
    // Allows 30 s; a timeout or a non-zero exit throws with the script's standard error.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        throw falha("demo_ca.sh failed: " + QString::fromUtf8(p.readAllStandardError()));
    return {"--tls-cert", pasta.filePath("servidor.pem"), "--tls-key",
            pasta.filePath("servidor.key")};
}

} // namespace

// "--port 0" lets the server pick a free port itself; the caller's extras go last, after the TLS
// options.
FtpServer::FtpServer(const Opcoes& opcoes)
    : m_raiz(), m_certificados(),
      m_servidor(QStringLiteral("FtpServer"), python(),
                 QStringList{QStringLiteral(ONDAVIA_SOURCE_DIR "/tools/ftp/ftp_server.py"),
                             "--root", pasta(m_raiz), "--user", USUARIO, "--password", SENHA,
                             "--port", "0", "--quiet"} +
                     certificados(m_certificados, opcoes.tls) + opcoes.extras,
                 QStringLiteral("is python3-pyftpdlib installed? scripts/setup.sh installs it")) {}

FtpServer::FtpServer() : FtpServer(Opcoes{}) {}

// Only exists once the constructor ran demo_ca.sh, that is with Opcoes::tls set.
QString FtpServer::autoridade() const {
    return m_certificados.filePath(QStringLiteral("ca.pem"));
}

FtpServer::~FtpServer() = default;

QString FtpServer::host() const {
    return m_servidor.host();
}

void FtpServer::usar() {
    m_ambiente.definir("ONDAVIA_FTP_HOST", host().toUtf8());
    m_ambiente.definir("ONDAVIA_FTP_USER", USUARIO);
    m_ambiente.definir("ONDAVIA_FTP_PASSWORD", SENHA);
}

void FtpServer::instalador(const QByteArray& bytes) {
    // Truncate makes a second call replace the installer instead of appending to it; a failed open
    // or a short write throws.
    QFile f(m_raiz.path() + "/public_html/downloads/balcona_setup.exe");
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw falha("cannot write the installer: " + f.errorString());
}
