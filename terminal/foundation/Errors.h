#pragma once

#include <QString>
#include <stdexcept>

// Failures of the database, the settings file, HTTP and files travel as exceptions
// that carry the layer's own message. The application's general error report shows
// them in a message box: a sentence in Portuguese saying what happened and what to do
// (Explicacao), then the layer's own text.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const noexcept { return m_message; }
    // What the operator reads before the technical text; empty when the message is
    // already the operator's.
    virtual QString Explicacao() const { return {}; }

private:
    QString m_message;
};

class DbError : public Error {
public:
    using Error::Error;
    QString Explicacao() const override;
};

// A statement the database layer would not run (Connection::execChanges).
class DbRefused : public DbError {
public:
    using DbError::DbError;
};

class IniFileError : public Error {
public:
    using Error::Error;
    QString Explicacao() const override;
};

class FileError : public Error {
public:
    using Error::Error;
    QString Explicacao() const override;
};

// Ends an action silently: the message, if any, has already been shown.
// Not derived from std::exception so that no generic handler reports it.
struct Abort {};

// The text of the general error report for an exception nobody handled.
QString Mensagem_Erro(const std::exception& error);

inline QString DbError::Explicacao() const {
    const QString m = message();
    if (m.contains(QLatin1String("disk is full")) || m.contains(QLatin1String("disk I/O")))
        return QString::fromUtf8(
            "Não foi possível gravar no banco de dados da empresa: o disco está cheio ou "
            "com defeito. Libere espaço no disco e repita a operação; o que já estava "
            "gravado foi mantido.");
    if (m.contains(QLatin1String("locked")) || m.contains(QLatin1String("busy")))
        return QString::fromUtf8(
            "O banco de dados da empresa está em uso por outro programa. Aguarde alguns "
            "segundos e repita a operação.");
    if (m.contains(QLatin1String("not a database")) || m.contains(QLatin1String("malformed")))
        return QString::fromUtf8(
            "O banco de dados da empresa está danificado. Feche o programa e abra-o de novo; "
            "se o erro continuar, procure o suporte.");
    if (m.contains(QLatin1String("not open")) || m.contains(QLatin1String("is gone")) ||
        m.contains(QLatin1String("was closed")))
        return QString::fromUtf8(
            "O banco de dados da empresa não está aberto. Entre no sistema de novo; se o erro "
            "continuar, feche o programa e abra-o de novo.");
    return QString::fromUtf8(
        "Não foi possível ler ou gravar no banco de dados da empresa. Repita a operação; se "
        "o erro continuar, feche o programa e abra-o de novo.");
}

inline QString IniFileError::Explicacao() const {
    return QString::fromUtf8(
        "Não foi possível gravar o arquivo de configurações. Verifique se a pasta do programa "
        "permite gravação e se há espaço em disco.");
}

inline QString FileError::Explicacao() const {
    return QString::fromUtf8(
        "Não foi possível ler ou gravar um arquivo. Verifique se a pasta existe, se permite "
        "gravação e se há espaço em disco.");
}

inline QString Mensagem_Erro(const std::exception& error) {
    if (const auto* e = dynamic_cast<const Error*>(&error)) {
        const QString explicacao = e->Explicacao();
        return explicacao.isEmpty() ? e->message()
                                    : explicacao + QStringLiteral("\n\n") + e->message();
    }
    return QString::fromUtf8("Ocorreu um erro inesperado e a operação foi interrompida.") +
           QStringLiteral("\n\n") + QString::fromLocal8Bit(error.what());
}
