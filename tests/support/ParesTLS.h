#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// Peers for the tests of the TLS range: a plain HTTP server and two HTTPS servers with a
// self-signed certificate, one that speaks TLS 1.2 alone and one TLS 1.3 alone, all on
// 127.0.0.1 and all answering with the request handler class `H` that `manipulador`
// (Python source) defines. Its script sees the certificate and key as sys.argv[1] and
// [2], then `argumentos`. ok() is false where openssl or python3 is missing.
//
// A fourth, `confiavel`, speaks any TLS version with a certificate for 127.0.0.1 signed
// by a test authority, whose own certificate is the file autoridade(): a client that
// trusts that file accepts it, any other refuses it.
class ParesTLS {
public:
    explicit ParesTLS(const char* manipulador, const QStringList& argumentos = {});
    ~ParesTLS();
    ParesTLS(const ParesTLS&) = delete;
    ParesTLS& operator=(const ParesTLS&) = delete;

    bool ok() const { return http > 0; }
    int http = 0, tls12 = 0, tls13 = 0, confiavel = 0;
    QString autoridade() const { return m_dir.filePath(QStringLiteral("ca.pem")); }

private:
    QTemporaryDir m_dir;
    QProcess m_processo;
};
