/*
 * Sends a composed print file out of the terminal; Impressao_Enviar picks the way by the profile's
 * printer type: the text editor, the port print or the print library. The port print reads the
 * file back with Txt_Ler and turns each line into Windows-1252. It adds the feed and, if asked,
 * the drawer and cut commands, then gives the bytes to an lp raw queue for a printer share or
 * writes them straight to a device or file. The library and the editor are reached through the
 * replaceable Canais_Externos table. While the library runs, a temporary Qt message handler
 * collects its warnings as the reason shown to the operator.
 */
#include "Impressao_Canais.h"

#include "Impressao_Perfil.h"
#include "Impressao_Texto.h"

#include "Tarvel_PrintSerial.h"
#include "foundation/Errors.h"
#include "foundation/Settings.h"
#include "platform/Platform.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Every port failure of this file leaves through here as a FileError naming the port as the caller
// gave it, not the mapped device.
[[noreturn]] void Falha_Porta(const QString& porta, const QString& motivo) {
    throw FileError(QStringLiteral("Erro de E/S na porta \"%1\": %2").arg(porta, motivo));
}

// A "\\host\printer" share: the bytes go to that print queue untouched.
void Fila_Imprimir(const QString& porta, const QByteArray& bytes) {
    QProcess lp;
    // The share name is mapped to the local queue name, and "-o raw" keeps lp from filtering, so
    // the receipt's bytes and its ESC/POS commands reach the printer unchanged.
    lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), Platform::mapDevice(porta),
                                    QStringLiteral("-o"), QStringLiteral("raw")});
    if (!lp.waitForStarted(10000)) Falha_Porta(porta, lp.errorString());
    lp.write(bytes);
    lp.closeWriteChannel();
    // Closing the write channel first lets lp see the end of its input; without it lp would wait
    // for more and the 30 s wait would always time out.
    if (!lp.waitForFinished(30000)) {
        // The process is killed and given a second to end before the throw, so the QProcess is not
        // destroyed while lp still runs.
        lp.kill();
        lp.waitForFinished(1000);
        Falha_Porta(porta, QStringLiteral("a fila de impressão não respondeu"));
    }
    // A crash or a non-zero exit counts as a failure; lp's own error text becomes the reason.
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        Falha_Porta(porta, QString::fromLocal8Bit(lp.readAllStandardError()).trimmed());
}

#ifndef Q_OS_WIN
void Porta_Gravar(const QString& porta, const QByteArray& bytes) {
    // mapDevice may turn a name such as a COM port into a device path; a changed name therefore
    // counts as a device, as does anything already under /dev/.
    const QString destino = Platform::mapDevice(porta);
    // A device is opened as it is: creating "/dev/ttyS9" for a port the machine lacks
    // would print into a plain file there. Without O_NONBLOCK a serial line waiting for
    // its carrier would hold the terminal at the open.
    const bool dispositivo = destino != porta || destino.startsWith(QLatin1String("/dev/"));
    const QByteArray caminho = QFile::encodeName(destino);
    const int fd = dispositivo
                       ? ::open(caminho.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK)
                       : ::open(caminho.constData(), O_WRONLY | O_NOCTTY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) Falha_Porta(porta, QString::fromLocal8Bit(std::strerror(errno)));
    // Blocking mode is restored once the open succeeded, so the writes below wait for a slow
    // printer instead of failing with EAGAIN.
    if (dispositivo) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    qsizetype feito = 0;
    while (feito < bytes.size()) {
        // A short write is resumed from `feito`, so a device that takes the receipt in pieces
        // still gets all of it.
        const ssize_t n = ::write(fd, bytes.constData() + feito, size_t(bytes.size() - feito));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // errno is saved before close, which may overwrite it.
            const int erro = errno;
            ::close(fd);
            Falha_Porta(porta, QString::fromLocal8Bit(std::strerror(erro)));
        }
        feito += n;
    }
    if (::close(fd) != 0 && errno != EINTR)
        Falha_Porta(porta, QString::fromLocal8Bit(std::strerror(errno)));
}
#else
// On Windows, QFile opens the port name ("COM1", "LPT1", a share or a file) directly; a short
// write or a failed flush throws.
void Porta_Gravar(const QString& porta, const QByteArray& bytes) {
    QFile f(porta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) Falha_Porta(porta, f.errorString());
    if (f.write(bytes) != bytes.size() || !f.flush()) Falha_Porta(porta, f.errorString());
}
#endif

} // namespace

TPorta_Resolvida Porta_Resolver(const QString& porta, const QString& Pasta_Empresa) {
    TPorta_Resolvida r;
    // Only the exact text "Arquivo" is redirected. The Visualizar test ignores case, so
    // "visualizar" sets the flag and keeps the port text as given.
    r.Porta = porta == QLatin1String("Arquivo")
                  ? Pasta_Empresa + QStringLiteral("Print_Relatorios.txt")
                  : porta;
    r.Visualizar = r.Porta.compare(QLatin1String("Visualizar"), Qt::CaseInsensitive) == 0;
    return r;
}

QByteArray Comando_Gaveta() {
    // The explicit length keeps the zero byte inside the sequence; without it the array would stop
    // at that byte.
    return QByteArray("\x1B\x70\x00\x19\xFA", 5);
}

QByteArray Comando_Corte() {
    return QByteArray("\x1D\x56\x01", 3);
}

bool Impressao_Porta_Serial(const QString& Arquivo_Caminho, const QString& Porta_Serial,
                            int Salto_Linha, bool Gaveta, bool Cortar) {
    QFile arquivo(Arquivo_Caminho);
    // An empty path or a missing file returns false before any port is touched; reading errors,
    // unlike absence, throw.
    if (Arquivo_Caminho.isEmpty() || !arquivo.exists()) return false;
    if (!arquivo.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
                            .arg(Arquivo_Caminho, arquivo.errorString()));
    const QStringList linhas = Txt_Ler(arquivo.readAll());
    arquivo.close();

    QByteArray saida;
    for (const QString& l : linhas) {
        saida += Txt_Windows1252(l);
        saida += "\r\n";
    }
    // The loop runs Salto_Linha + 1 times: a feed of 3 gives 4 CR LF pairs after the last line.
    for (int i = 0; i <= Salto_Linha; ++i)
        saida += "\r\n";
    if (Gaveta) saida += Comando_Gaveta();
    if (Cortar) saida += Comando_Corte();

    // The whole output is built in memory first, so the share or port is opened once and gets one
    // write.
    if (Platform::isPrinterShare(Porta_Serial))
        Fila_Imprimir(Porta_Serial, saida);
    else
        Porta_Gravar(Porta_Serial, saida);
    return true;
}

TEnvio_Impressao Envio_Perfil(const TPerfil_Impressao& perfil, const TPorta_Resolvida& porta,
                              const QString& arquivo) {
    TEnvio_Impressao envio;
    envio.Tipo = perfil.impress_nome;
    envio.Porta = porta.Porta;
    envio.Visualizar = porta.Visualizar;
    envio.Salto = perfil.impress_Salto;
    envio.Gaveta = perfil.impress_Gaveta;
    // The cut switch comes from impress_Papel. QRCode stays empty here; a caller that wants one
    // sets it on the result.
    envio.Cortar = perfil.impress_Papel;
    envio.Arquivo = arquivo;
    return envio;
}

QString Impressao_Texto_QR(const TSettings& cfg) {
    // The order is fixed: with Instagram empty and Facebook set, Facebook's address is the QR text
    // even if TikTok is set too.
    for (const QString* rede :
         {&cfg.Emp_Instagram, &cfg.Emp_Facebook, &cfg.Emp_TikTok, &cfg.Emp_twitter})
        if (!rede->isEmpty()) return *rede;
    return QString();
}

namespace {

// The library says why a call failed in a Qt warning of its own ("Tarvel_PrintSerial:
// " and the reason); the warnings of the call are read here on their way to the log.
const QString PREFIXO_BIBLIOTECA = QStringLiteral("Tarvel_PrintSerial: ");
// Shared between Chamar_Biblioteca and the handler; non-null only during one library call.
QStringList* g_motivos = nullptr;
QtMessageHandler g_registro_anterior = nullptr;

void Registro_Da_Chamada(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    // Only messages with the library's prefix are kept, without the prefix; every message still
    // goes on to the previous handler, so the log gets them all.
    if (g_motivos && texto.startsWith(PREFIXO_BIBLIOTECA))
        g_motivos->append(texto.mid(PREFIXO_BIBLIOTECA.size()).trimmed());
    if (g_registro_anterior) g_registro_anterior(tipo, contexto, texto);
}

bool Chamar_Biblioteca(const QString& arquivo, const QString& qrcode, bool visualizar,
                       QString& motivo) {
    const QByteArray a = Platform::toSystem8bit(arquivo);
    const QByteArray q = Platform::toSystem8bit(qrcode);
    QStringList motivos;
    g_motivos = &motivos;
    // The list is pointed to before the handler is installed, so a warning emitted as soon as the
    // handler is active is already collected.
    g_registro_anterior = qInstallMessageHandler(Registro_Da_Chamada);
    const bool ok =
        ::Impressao_Mini_Termica(a.constData(), q.isEmpty() ? nullptr : q.constData(), visualizar);
    // The previous handler is restored and both globals cleared before returning, so later
    // warnings are not collected into a list that no longer exists.
    qInstallMessageHandler(g_registro_anterior);
    g_registro_anterior = nullptr;
    g_motivos = nullptr;
    if (!ok) motivo = motivos.join(u' ');
    return ok;
}

// What the operator reads when the library did not print, and what to do about it.
QString Falha_Biblioteca(const TEnvio_Impressao& e, const QString& motivo) {
    QString texto = QStringLiteral("A impressão não foi feita.");
    // A missing file is reported first; the library's reason is shown only when the file was
    // there.
    if (!QFileInfo::exists(e.Arquivo))
        texto += QStringLiteral(" O arquivo da impressão \"%1\" não foi encontrado.").arg(e.Arquivo);
    else if (!motivo.isEmpty())
        texto += u' ' + motivo;
    else
        texto += QStringLiteral(" A biblioteca de impressão não informou o motivo.");
    return texto + QStringLiteral(
                       "\n\nVerifique se a impressora padrão do sistema está instalada, ligada e "
                       "aceitando impressões, e imprima de novo (lista de vendas, F12 e F7).");
}

} // namespace

TCanais_Externos& Canais_Externos() {
    // Built once on first use; tests assign the members directly. An emptied member makes
    // Impressao_Enviar skip that channel without error.
    static TCanais_Externos canais{Chamar_Biblioteca, [](const QString& arquivo) {
                                       return Platform::openInTextEditor(arquivo);
                                   }};
    return canais;
}

void Impressao_Enviar(const TEnvio_Impressao& e) {
    if (e.Tipo == Impressora::Bloco_Notas) {
        // The editor runs on its own; the file stays for it.
        if (Canais_Externos().Editor && !Canais_Externos().Editor(e.Arquivo))
            throw ImpressaoError(
                QStringLiteral("Nenhum editor de texto foi encontrado para abrir a impressão. "
                               "Instale um editor de texto ou escolha outro tipo de impressora "
                               "nas opções de impressão (lista de vendas, F12 e F7). A impressão "
                               "ficou no arquivo \"%1\".")
                    .arg(e.Arquivo));
    } else if (e.Tipo == Impressora::Matricial) {
        // The dot-matrix type is the only one that passes the drawer and cut switches; Epson_LX300
        // below gets the feed alone.
        Impressao_Porta_Serial(e.Arquivo, e.Porta, e.Salto, e.Gaveta, e.Cortar);
    } else if (e.Tipo == Impressora::Termica || e.Tipo == Impressora::Deskjet) {
        // An office printer is the system's default printer too: the library lays the
        // page out and prints it there, or shows its preview for "Visualizar".
        QString motivo;
        // The library call happens only when the channel is set; its false result becomes an
        // ImpressaoError carrying the gathered reason.
        if (Canais_Externos().Mini_Termica &&
            !Canais_Externos().Mini_Termica(e.Arquivo, e.QRCode, e.Visualizar, motivo))
            throw ImpressaoError(Falha_Biblioteca(e, motivo));
    } else if (e.Tipo == Impressora::Epson_LX300) {
        Impressao_Porta_Serial(e.Arquivo, e.Porta, e.Salto);
    }
}
