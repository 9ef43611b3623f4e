#pragma once

// Crash and fault harnesses shared by the tests that kill a child at random moments
// (SIGKILL, as a power cut or a killed program would end it) and by those that fill a
// disk.

#include <QMap>
#include <QProcess>
#include <QString>

#include <memory>

namespace db {
class Connection;
}

namespace Queda {

// The seed of a run: ONDAVIA_QUEDA_SEMENTE when set (to repeat a failure), else a fresh
// one. Callers name it in a SCOPED_TRACE, so that a failure prints it.
quint32 Semente();
// The trace that names the seed and how to repeat it.
std::string Rastro_Semente(quint32 semente);

// This test program started again with only `teste` (a gtest filter) run, with the
// variables of `env` added; its standard error goes to ours. The child test skips
// itself when its variables are missing.
std::unique_ptr<QProcess> Filho(const QString& teste, const QMap<QString, QString>& env);
// Kills the child at once, as a power cut would end it.
void Matar(QProcess& filho);

// The first column of the first row of a query; empty when there is none.
QString Valor(db::Connection& c, const QString& sql);

// A small file system of its own (tmpfs) mounted on a folder of the test, unmounted
// when it goes. ok() is false where the machine does not let us (mount needs root):
// the test is then skipped.
class Disco_Pequeno {
public:
    Disco_Pequeno(const QString& pasta, const QString& tamanho);
    ~Disco_Pequeno();
    bool ok() const { return m_ok; }
    // Fills the disk with a file of its own until it takes no more; Liberar removes it.
    void Encher();
    void Liberar();

private:
    QString m_pasta;
    bool m_ok = false;
};

} // namespace Queda
