/*
 * Implements the crash harnesses: a seed taken from the environment or from the system generator,
 * and a child copy of this test program run with a single gtest filter. Alongside these come a
 * SIGKILL that gives the child no chance to clean up, a one-value SQL reader, and a tmpfs mount
 * that can be filled to its last byte. Disco_Pequeno mounts in its constructor and unmounts in its
 * destructor only when the mount succeeded.
 */
#include "Queda.h"

#include "foundation/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <signal.h>
#include <sys/mount.h>

namespace Queda {

quint32 Semente() {
    // The value is read as an int and cast, so "-1" repeats seed 4294967295, and text that is not
    // a number gives 0.
    return qEnvironmentVariableIsSet("ONDAVIA_QUEDA_SEMENTE")
               ? quint32(qEnvironmentVariableIntValue("ONDAVIA_QUEDA_SEMENTE"))
               : QRandomGenerator::system()->generate();
}

std::string Rastro_Semente(quint32 semente) {
    return "semente " + std::to_string(semente) + " (ONDAVIA_QUEDA_SEMENTE repete)";
}

std::unique_ptr<QProcess> Filho(const QString& teste, const QMap<QString, QString>& env) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    for (auto i = env.cbegin(); i != env.cend(); ++i)
        ambiente.insert(i.key(), i.value());
    p->setProcessEnvironment(ambiente);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The same executable again; the filter keeps the run to one test.
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + teste});
    p->waitForStarted();
    return p;
}

void Matar(QProcess& filho) {
    // Only while running: with no process, processId() is 0, and kill(0, ...) would signal our own
    // process group.
    if (filho.state() != QProcess::NotRunning) ::kill(pid_t(filho.processId()), SIGKILL);
    filho.waitForFinished(60000);
}

QString Valor(db::Connection& c, const QString& sql) {
    db::Query q(c);
    q.setSql(sql);
    q.open();
    // Empty both for no row and for a row whose first field is empty.
    return q.eof() ? QString() : q.field(0).asString();
}

Disco_Pequeno::Disco_Pequeno(const QString& pasta, const QString& tamanho) : m_pasta(pasta) {
    QDir().mkpath(pasta);
    // tamanho goes straight into the tmpfs size option: "1M" gives "size=1M".
    const QByteArray opcoes = "size=" + tamanho.toLatin1();
    m_ok = ::mount("tmpfs", QFile::encodeName(pasta).constData(), "tmpfs", 0,
                   opcoes.constData()) == 0;
}

Disco_Pequeno::~Disco_Pequeno() {
    // MNT_DETACH unmounts even while a file on it is still open.
    if (m_ok) ::umount2(QFile::encodeName(m_pasta).constData(), MNT_DETACH);
}

void Disco_Pequeno::Encher() {
    QFile f(QDir(m_pasta).filePath(QStringLiteral("enchimento")));
    if (!f.open(QIODevice::Append)) return;
    const QByteArray bloco(4096, 'x');
    // Each flush pushes the block to the disk, so a full disk shows up here and not in QFile's
    // buffer.
    while (f.write(bloco) == bloco.size() && f.flush()) {
    }
    // The last bytes that fit: a page SQLite wants must find no room.
    for (const QByteArray byte(1, 'x'); f.write(byte) == 1 && f.flush();) {
    }
}

void Disco_Pequeno::Liberar() {
    // Removing the filler file frees all the space Encher took.
    QFile::remove(QDir(m_pasta).filePath(QStringLiteral("enchimento")));
}

} // namespace Queda
