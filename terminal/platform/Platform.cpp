/*
 * Gathers the operating-system services the terminal needs behind one set of functions: program
 * and data folders, code-page text, clipboard, shell open and text editor, device and path
 * mapping, durable file replacement and thread priority. On Windows each calls the native API or
 * returns its input; elsewhere Windows names and paths are mapped onto local equivalents. No state
 * is kept beyond function-local static regular expressions, which are built once.
 */
#include "Platform.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUrl>

#ifdef Q_OS_WIN
#include <windows.h>
// after windows.h
#include <shellapi.h>
#else
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#endif

namespace Platform {

namespace {
// Qt reports directories with '/' on every platform, so only that separator is checked: "C:/x"
// becomes "C:/x/", and "C:/x/" stays as it is.
QString withSeparator(const QString& dir) {
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}
} // namespace

QString programDir() {
    return withSeparator(QCoreApplication::applicationDirPath());
}

QString executablePath() {
    return QCoreApplication::applicationFilePath();
}

QString appDataDir() {
    return withSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString fromSystem8bit(const QByteArray& bytes) {
    QStringDecoder decoder(QStringConverter::System);
    return decoder.decode(bytes);
}

QByteArray toSystem8bit(const QString& text) {
    QStringEncoder encoder(QStringConverter::System);
    return encoder.encode(text);
}

void setClipboardText(const QString& text) {
    // Without a GUI application instance there is no clipboard, and the text is dropped.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        app->clipboard()->setText(text);
}

bool shellOpen(const QString& target) {
    const QUrl url =
        target.contains(QStringLiteral("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
    return QDesktopServices::openUrl(url);
}

bool openInTextEditor(const QString& file) {
#ifdef Q_OS_WIN
    const QString nativo = QDir::toNativeSeparators(file);
    // ShellExecuteW reports success with a value above 32; smaller values are error codes.
    // `nativo` keeps the UTF-16 buffer alive for the call.
    return reinterpret_cast<INT_PTR>(ShellExecuteW(
               nullptr, L"open", L"notepad.exe",
               reinterpret_cast<const wchar_t*>(nativo.utf16()), nullptr, SW_SHOWNORMAL)) > 32;
#else
    // The desktop's own choice first, as the shell's "open" is on Windows; without it,
    // the first of the desktops' text editors that is installed.
    static const char* const editores[] = {"xdg-open", "gnome-text-editor", "gedit", "mousepad",
                                           "kate",     "kwrite",            "pluma", "xed",
                                           "featherpad", "leafpad",         "geany"};
    for (const char* nome : editores) {
        const QString programa = QStandardPaths::findExecutable(QString::fromLatin1(nome));
        // Only the first editor found is started; if it fails to start, false is returned without
        // trying the next one.
        if (!programa.isEmpty()) return QProcess::startDetached(programa, {file});
    }
    return false;
#endif
}

QString mapFixedPath(const QString& windowsPath) {
#ifdef Q_OS_WIN
    return windowsPath;
#else
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    if (!drive.match(windowsPath).hasMatch()) return windowsPath;
    // mid(3) drops the drive letter, colon and separator: "D:/a\b.txt" becomes "a/b.txt", then
    // home + "/a/b.txt".
    QString rest = windowsPath.mid(3);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::homePath() + QLatin1Char('/') + rest;
#endif
}

bool isPrinterShare(const QString& port) {
    // Matches exactly two backslash-led parts, host and queue, after trimming; "\\srv\printer\x"
    // has a third part and does not match.
    static const QRegularExpression share(QStringLiteral("^\\\\\\\\[^\\\\]+\\\\([^\\\\]+)$"));
    return share.match(port.trimmed()).hasMatch();
}

QString mapDevice(const QString& port) {
#ifdef Q_OS_WIN
    return port;
#else
    const QString p = port.trimmed();
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression lpt(QStringLiteral("^LPT([1-9][0-9]*)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression share(QStringLiteral("^\\\\\\\\[^\\\\]+\\\\([^\\\\]+)$"));
    // Windows numbers ports from 1 and the device nodes from 0: "COM3" gives "/dev/ttyS2", and
    // "lpt2" gives "/dev/lp1" because case is ignored.
    if (auto m = com.match(p); m.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
    if (auto m = lpt.match(p); m.hasMatch())
        return QStringLiteral("/dev/lp%1").arg(m.captured(1).toInt() - 1);
    if (auto m = share.match(p); m.hasMatch()) return m.captured(1);
    return port;
#endif
}

} // namespace Platform

namespace Platform {

bool replaceFile(const QString& de, const QString& para) {
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(de).utf16()),
                       reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(para).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    auto sincronizar = [](const QString& caminho, int modo) {
        const int fd = ::open(QFile::encodeName(caminho).constData(), modo);
        if (fd < 0) return false;
        const bool ok = ::fsync(fd) == 0;
        ::close(fd);
        return ok;
    };
    // The source is flushed before the rename, so the target name never points at data still in
    // the cache.
    if (!sincronizar(de, O_RDONLY)) return false;
    if (::rename(QFile::encodeName(de).constData(), QFile::encodeName(para).constData()) != 0)
        return false;
    // The folder is flushed so the new directory entry survives a power cut; its result does not
    // change the returned true, since the rename has already happened.
    sincronizar(QFileInfo(para).absolutePath(), O_RDONLY | O_DIRECTORY);
    return true;
#endif
}

void lowerThreadPriority() {
#ifdef Q_OS_WIN
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
#elif defined(Q_OS_LINUX)
    // Linux's idle class, the one that gives way as Windows' lower priorities do: a core
    // that runs only such threads counts as free when another thread wakes. With a mere
    // nice value, two threads that hand work to each other were woken on one core, taking
    // turns there, while this one kept the other core to itself.
    sched_param parametro{};
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &parametro) != 0)
        setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
#endif
}

} // namespace Platform
