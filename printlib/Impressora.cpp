#include "Impressora.h"

#include "Relatorio.h"
#include "foundation/Errors.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>

namespace Relatorio {

bool Imprimir_Em(const TRelatorio& relatorio, QPrinter& impressora, const QString& documento) {
    impressora.setDocName(documento);
    impressora.setFullPage(true);
    impressora.setCopyCount(1);
    if (!relatorio.Imprimir(impressora)) return false;
    return impressora.printerState() != QPrinter::Error;
}

QString Fila_Recusa(const QString& fila) {
#ifdef Q_OS_WIN
    Q_UNUSED(fila);
    return {};
#else
    // CUPS takes a page for a queue that refuses jobs without a word to the program, so
    // the queue is asked first. Without CUPS's commands there is nothing to ask.
    const QString lpstat = QStandardPaths::findExecutable(QStringLiteral("lpstat"));
    if (lpstat.isEmpty()) return {};
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(lpstat, {QStringLiteral("-a"), fila});
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    // "PDF not accepting requests since ... -" and, on the next line, the reason given.
    const QStringList linhas = QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n');
    if (linhas.isEmpty() || !linhas.first().contains(QLatin1String(" not accepting "))) return {};
    const QString motivo = linhas.size() > 1 ? linhas.at(1).trimmed() : QString();
    return motivo.isEmpty() ? QStringLiteral("sem motivo informado") : motivo;
#endif
}

void Imprimir_Padrao(const TRelatorio& relatorio, const QString& documento) {
    const QPrinterInfo padrao = QPrinterInfo::defaultPrinter();
    if (padrao.isNull()) throw Error(QStringLiteral("Nenhuma impressora padrão instalada."));
    if (const QString motivo = Fila_Recusa(padrao.printerName()); !motivo.isEmpty())
        throw Error(QStringLiteral("A impressora padrão %1 está recusando impressões (%2).")
                        .arg(padrao.printerName(), motivo));
    QPrinter impressora(padrao, QPrinter::HighResolution);
    if (!Imprimir_Em(relatorio, impressora, documento))
        throw Error(QStringLiteral("A impressora %1 não aceitou a impressão.")
                        .arg(padrao.printerName()));
}

} // namespace Relatorio
