#pragma once

#include "support/ServidorLocal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The installer's file server (tools/ftp/), a real FTP server on a free port of
// 127.0.0.1 for one test, stopped with it. It serves a folder of its own, into which
// the test puts the installer.
class FtpServer {
public:
    static constexpr const char* USUARIO = "instalador@teste.com.br";
    static constexpr const char* SENHA = "abcdefghijkl";

    struct Opcoes {
        // TLS offered (not required) with a certificate for 127.0.0.1 signed by a test
        // authority, whose certificate is autoridade().
        bool tls = false;
        QStringList extras; // more options of tools/ftp/ftp_server.py ("--cortar", "10")
    };

    // Starts it and waits until it listens; throws std::runtime_error if not.
    FtpServer();
    explicit FtpServer(const Opcoes& opcoes);
    ~FtpServer(); // stops it and restores the variables usar() set

    int port() const { return m_servidor.port(); }
    QString host() const; // "127.0.0.1:port"
    // Points ONDAVIA_FTP_HOST, ONDAVIA_FTP_USER and ONDAVIA_FTP_PASSWORD at this server
    // for the rest of the test.
    void usar();
    // The file served as "/public_html/downloads/balcona_setup.exe".
    void instalador(const QByteArray& bytes);
    QString autoridade() const;

private:
    QTemporaryDir m_raiz; // before the server, which serves it
    QTemporaryDir m_certificados;
    ServidorLocal m_servidor;
    AmbienteTemporario m_ambiente;
};
