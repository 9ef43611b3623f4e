// How a print file leaves the terminal: the port print (file, pseudo-terminal, print
// queue), the print library, the text editor, and the choice among them.

#include "printing/Cupom_NaoFiscal.h"
#include "printing/Impressao_Canais.h"
#include "printing/Impressao_Texto.h"

#include "printing/Loja.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "Tarvel_PrintSerial.h"

namespace {

// Expected right after the feed when the drawer flag is set. The byte values are compared as they
// stand.
const QByteArray Gaveta("\x1B\x70\x00\x19\xFA", 5);
// Expected last when the cut flag is set, after Gaveta if that is also sent.
const QByteArray Corte("\x1D\x56\x01", 3);

// A print file of two lines as the composers write it.
QString arquivo(const TestDir& d, const QByteArray& bytes = "Linha 1\r\nAção 2\r\n") {
    // Every call overwrites the same print.txt and returns its full path. The default contents are
    // UTF-8 text, because the literal is in this UTF-8 source.
    d.write("print.txt", bytes);
    return d.file("print.txt");
}

// Only the exact spelling "Arquivo" is replaced by the company folder's report file; other
// spellings pass through as plain names. "Visualizar" sets the preview flag in any letter case,
// yet it stays as the port text.
TEST(Canais, PortResolution) {
    const QString pasta = QStringLiteral("/prog/11222333000181/");
    const struct {
        QString porta, resolvida;
        bool visualizar;
    } cases[] = {
        {QStringLiteral("Arquivo"), pasta + QStringLiteral("Print_Relatorios.txt"), false},
        {QStringLiteral("ARQUIVO"), QStringLiteral("ARQUIVO"), false},
        {QStringLiteral("arquivo"), QStringLiteral("arquivo"), false},
        {QStringLiteral("Visualizar"), QStringLiteral("Visualizar"), true},
        {QStringLiteral("VISUALIZAR"), QStringLiteral("VISUALIZAR"), true},
        {QStringLiteral("Imprimir"), QStringLiteral("Imprimir"), false},
        {QStringLiteral("COM1"), QStringLiteral("COM1"), false},
    };
    for (const auto& c : cases) {
        const TPorta_Resolvida r = Porta_Resolver(c.porta, pasta);
        EXPECT_EQ(r.Porta, c.resolvida) << c.porta.toStdString();
        EXPECT_EQ(r.Visualizar, c.visualizar) << c.porta.toStdString();
    }
}

// The feed writes salto + 1 empty CR LF lines, and a negative salto writes none: 3 gives four, 0
// gives one, -1 gives none. The drawer and cut bytes follow the feed.
TEST(Canais, PortPrintToAFile) {
    // The print file is in the system code page (UTF-8 here); the port gets Windows-1252.
    const QByteArray entrada = "Linha 1\r\nA\xC3\xA7\xC3\xA3o 2\r\n";
    const QByteArray linhas = "Linha 1\r\nA\xE7\xE3o 2\r\n";
    const struct {
        const char* nome;
        QByteArray arquivo;
        int salto;
        bool gaveta, corte;
        QByteArray esperado;
    } cases[] = {
        {"feed of 3 gives 4 empty lines", entrada, 3, false, false, linhas + "\r\n\r\n\r\n\r\n"},
        {"feed of 0 gives one", entrada, 0, false, false, linhas + "\r\n"},
        {"feed of -1 gives none", entrada, -1, false, false, linhas},
        {"LF line ends become CR LF", "Linha 1\nA\xC3\xA7\xC3\xA3o 2\n", -1, false, false, linhas},
        {"the account's prints too", "\xEF\xBB\xBFR$ 5,00 \xE2\x80\x94 Jo\xC3\xA3o\r\n", -1, false,
         false, "R$ 5,00 \x97 Jo\xE3o\r\n"},
        {"a byte-order mark is read and not copied", "\xEF\xBB\xBFLinha 1\r\nA\xC3\xA7\xC3\xA3o 2",
         -1, false, false, linhas},
        {"drawer and cut after the feed", entrada, 1, true, true,
         linhas + "\r\n\r\n" + Gaveta + Corte},
        {"cut alone", entrada, -1, false, true, linhas + Corte},
        {"an empty file sends the feed only", "", 0, false, false, "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome);
        TestDir d;
        // The port file already holds text, so an exact match proves it is truncated, not appended
        // to.
        d.write("porta.txt", "older content that must go");
        EXPECT_TRUE(Impressao_Porta_Serial(arquivo(d, c.arquivo), d.file("porta.txt"), c.salto,
                                           c.gaveta, c.corte));
        EXPECT_EQ(d.read("porta.txt"), c.esperado);
    }
}

TEST(Canais, MissingFileSendsNothing) {
    TestDir d;
    // A missing source file gives false before the port is opened, so the port file is never
    // created.
    EXPECT_FALSE(Impressao_Porta_Serial(d.file("nada.txt"), d.file("porta.txt"), 3, true, true));
    EXPECT_FALSE(d.exists("porta.txt"));
}

TEST(Canais, PortThatCannotBeOpened) {
    TestDir d;
    const QString arq = arquivo(d);
    // "LPT9" is a device: it is never created, so a machine without it refuses.
    if (QFileInfo::exists(QStringLiteral("/dev/lp8"))) GTEST_SKIP() << "this machine has LPT9";
    for (const QString& porta : {QStringLiteral("LPT9"), d.file("sem-pasta/porta.txt")}) {
        SCOPED_TRACE(porta.toStdString());
        try {
            // Uses the default drawer and cut arguments. Both ports must throw FileError whose
            // message starts with the quoted port name.
            Impressao_Porta_Serial(arq, porta, 3);
            ADD_FAILURE() << "no error";
        } catch (const FileError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro de E/S na porta \"") + porta +
                                               QStringLiteral("\": ")))
                << e.message().toStdString();
        }
    }
    // Confirms that the failed attempt did not create the device path.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/dev/lp8")));
}

TEST(Canais, PortPrintToAPseudoTerminal) {
    if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
        GTEST_SKIP() << "socat is not installed (scripts/setup.sh installs it)";
    TestDir d;
    const QString tty = d.file("ttyV0"), recebido = d.file("recebido.bin");
    QProcess socat;
    // With -u, socat copies one way only: bytes written to the pseudo-terminal linked at tty go
    // into recebido.bin.
    socat.start(QStringLiteral("socat"),
                {QStringLiteral("-u"), QStringLiteral("PTY,raw,echo=0,link=") + tty,
                 QStringLiteral("CREATE:") + recebido});
    ASSERT_TRUE(socat.waitForStarted(5000));
    // The link appears some time after the process starts, so writing before it exists would
    // create a plain file instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(tty); }, 5000));

    // salto 2 gives three empty lines, then Gaveta and Corte, all in the port's code page.
    EXPECT_TRUE(Impressao_Porta_Serial(arquivo(d), tty, 2, true, true));
    const QByteArray esperado =
        QByteArray("Linha 1\r\nA\xE7\xE3o 2\r\n") + "\r\n\r\n\r\n" + Gaveta + Corte;
    const bool chegou =
        QTest::qWaitFor([&] { return d.read("recebido.bin").size() >= esperado.size(); }, 5000);
    // socat is stopped before the results are checked, so it never outlives the test, even on
    // timeout.
    socat.kill();
    socat.waitForFinished(2000);
    EXPECT_TRUE(chegou);
    EXPECT_EQ(d.read("recebido.bin"), esperado);
}

// A stand-in for CUPS's "lp" first on the PATH: it keeps its arguments and what it read.
class FilaFalsa {
public:
    // m_path keeps the caller's PATH for the destructor. The script writes its arguments to "args"
    // and its standard input to "entrada", prints a fixed line on stderr, and exits with saida.
    explicit FilaFalsa(int saida) : m_path(qgetenv("PATH")) {
        m_dir.write("lp", QStringLiteral("#!/bin/sh\necho \"$@\" > '%1args'\ncat > '%1entrada'\n"
                                         "echo 'lp: falha simulada' >&2\nexit %2\n")
                              .arg(m_dir.path())
                              .arg(saida)
                              .toUtf8());
        // Without the owner's execute bit, the shell would skip this script and find the real lp.
        QFile::setPermissions(m_dir.file("lp"), QFile::ReadOwner | QFile::ExeOwner);
        // Putting the folder first on PATH makes this script the lp that is found.
        qputenv("PATH", m_dir.path().toUtf8() + ":" + m_path);
    }
    ~FilaFalsa() { qputenv("PATH", m_path); }
    QString args() const { return QString::fromUtf8(m_dir.read("args")).trimmed(); }
    QByteArray entrada() const { return m_dir.read("entrada"); }

private:
    TestDir m_dir;
    QByteArray m_path;
};

// From a "\\host\queue" port, lp receives only the queue name with -o raw, so the host part is not
// passed. salto 0 gives one empty line, and only Gaveta follows because cut is off.
TEST(Canais, SharedPrinterGoesToItsQueueAsRawText) {
    TestDir d;
    FilaFalsa lp(0);
    EXPECT_TRUE(Impressao_Porta_Serial(arquivo(d), QStringLiteral("\\\\127.0.0.1\\Balcao_Termica"),
                                       0, true, false));
    EXPECT_EQ(lp.args(), QStringLiteral("-d Balcao_Termica -o raw"));
    EXPECT_EQ(lp.entrada(), QByteArray("Linha 1\r\nA\xE7\xE3o 2\r\n\r\n") + Gaveta);
}

// With exit code 1, lp's stderr text becomes the FileError message after the quoted-port prefix.
TEST(Canais, QueueThatRefusesGivesItsMessage) {
    TestDir d;
    FilaFalsa lp(1);
    try {
        Impressao_Porta_Serial(arquivo(d), QStringLiteral("\\\\servidor\\Fila"), 0);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(
            e.message(),
            QStringLiteral("Erro de E/S na porta \"\\\\servidor\\Fila\": lp: falha simulada"));
    }
}

// Each type gets a fresh Loja, so every recorder starts empty. Types that match no channel send
// nothing anywhere.
TEST(Canais, SendStepByPrinterType) {
    const struct {
        QString tipo;
        const char* canal; // "editor", "porta", "biblioteca" or "" for nothing
        bool gaveta;       // the drawer and cut follow the dot-matrix type only
    } cases[] = {
        {Impressora::Bloco_Notas, "editor", false},
        {Impressora::Matricial, "porta", true},
        {Impressora::Termica, "biblioteca", false},
        {Impressora::Epson_LX300, "porta", false},
        {Impressora::Deskjet, "biblioteca", false}, // the office printer: the default one
        {Impressora::Sweda_SI300S, "", false},
        {Impressora::Bematech_MP4000, "", false},
        {Impressora::Epson_TMT20, "", false},
        {Impressora::Bematech_MP2500, "", false},
        {QStringLiteral("Mini-Impressora Termica"), "", false}, // accents count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tipo.toStdString());
        Loja l;
        TEnvio_Impressao e;
        e.Tipo = c.tipo;
        e.Arquivo = arquivo(l.dir);
        e.Porta = l.dir.file("porta.txt");
        e.Salto = 0;
        // The preview flag and QR text are set so the test can check that the library receives
        // them unchanged.
        e.Visualizar = true;
        e.QRCode = QStringLiteral("instagram.com/loja");
        e.Gaveta = e.Cortar = true;
        Impressao_Enviar(e);
        const QString canal = QLatin1String(c.canal);
        EXPECT_EQ(l.editor,
                  canal == QLatin1String("editor") ? QStringList{e.Arquivo} : QStringList());
        ASSERT_EQ(l.termica.size(), canal == QLatin1String("biblioteca") ? 1 : 0);
        if (!l.termica.isEmpty()) {
            EXPECT_EQ(l.termica[0].arquivo, e.Arquivo);
            EXPECT_EQ(l.termica[0].qrcode, e.QRCode);
            EXPECT_TRUE(l.termica[0].visualizar);
        }
        // The port file is written only on the port channel, so its presence identifies that
        // route.
        EXPECT_EQ(l.dir.exists("porta.txt"), canal == QLatin1String("porta"));
        if (canal == QLatin1String("porta")) {
            EXPECT_EQ(l.dir.read("porta.txt").endsWith(Gaveta + Corte), c.gaveta);
        }
    }
}

// Port "Arquivo" resolves to the company folder's report file, so the matrix type's port print
// lands there.
TEST(Canais, ReceiptToTheCompanysReportFile) {
    Loja l;
    l.sql(QStringLiteral("insert into venda (id, venda_cod, entrada, concluido) values"
                         " (1, 'V1', 10, 1)"));
    l.perfil("001", Impressora::Matricial, QStringLiteral("Arquivo"),
             [](TPerfil_Impressao& p) { p.impress_Salto = 2; });
    const QString relatorio = l.pasta() + QStringLiteral("Print_Relatorios.txt");
    // The second pass must leave the same bytes, which proves the file is rewritten and not
    // appended to.
    for (int vez = 0; vez < 2; ++vez) { // replaced, not appended to
        Imprime_Cupom_NaoFiscal_LOCAL(l.dm, l.cfg, 1, true);
        const QStringList composto = l.preImpressao();
        // The composed feed (2 + 1) and the port's own (2 + 1), in the printer's code page.
        QByteArray esperado;
        for (const QString& linha : composto + QStringList(3, QString()))
            esperado += Txt_Windows1252(linha) + "\r\n";
        QFile f(relatorio);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), esperado);
        // The composed receipt itself ends with salto + 1 = 3 empty lines, before the port adds
        // its own.
        EXPECT_EQ(composto.mid(composto.size() - 3), QStringList(3, QString()));
    }
}

TEST(Canais, UpperCaseArquivoIsAPlainFileName) {
    Loja l;
    l.sql(QStringLiteral("insert into venda (id, venda_cod, concluido) values (1, 'V1', 1)"));
    l.perfil("001", Impressora::Matricial, QStringLiteral("ARQUIVO"));
    const QString antes = QDir::currentPath();
    // "ARQUIVO" stays a relative file name, so the working folder decides where it lands. The test
    // points it at the temporary folder and then back.
    QDir::setCurrent(l.dir.path());
    Imprime_Cupom_NaoFiscal_LOCAL(l.dm, l.cfg, 1, true);
    QDir::setCurrent(antes);
    EXPECT_TRUE(l.dir.exists("ARQUIVO"));
    EXPECT_FALSE(QFileInfo::exists(l.pasta() + QStringLiteral("Print_Relatorios.txt")));
}

TEST(Canais, PortErrorEndsTheReceipt) {
    Loja l;
    l.sql(QStringLiteral("insert into venda (id, venda_cod, concluido) values (1, 'V1', 1)"));
    l.perfil("001", Impressora::Matricial, l.dir.file("sem-pasta/porta"));
    l.cfg.conf_cupom_copias = 2;
    // The port lies in a missing folder, so the first copy throws FileError. The one shown message
    // is the first question, asked before that copy.
    EXPECT_THROW(Imprime_Cupom_NaoFiscal_LOCAL(l.dm, l.cfg, 1, true), FileError);
    // The second copy is never asked for.
    EXPECT_EQ(MessageBox::shown().size(), 1);
}

// This test has no Loja, so Mini_Termica is the linked library's own channel, not a recorder. Null
// arguments to Impressao_Mini_Termica give false as well.
TEST(Canais, PrintLibraryIsLinkedIn) {
    // The library's own answer for a file that is not there: false, and no window.
    TestDir d;
    QString motivo;
    EXPECT_FALSE(Canais_Externos().Mini_Termica(d.file("nada.txt"), QString(), true, motivo));
    EXPECT_FALSE(Impressao_Mini_Termica(nullptr, nullptr, false));
}

// Each character becomes one byte. Characters the code page lacks become "?" or lose their accent.
// A character beyond 16 bits, held as two UTF-16 units, still gives a single "?".
TEST(Canais, TheCodePageOfThePort) {
    const struct {
        const char* texto; // UTF-8
        QByteArray bytes;
    } cases[] = {
        {"Pão de Açúcar", "P\xE3o de A\xE7\xFA" "car"},
        {"ÁÉÍÓÚ àèìòù âêô ãõ ç Ç ü ñ º ª °", "\xC1\xC9\xCD\xD3\xDA \xE0\xE8\xEC\xF2\xF9 \xE2\xEA\xF4 "
                                            "\xE3\xF5 \xE7 \xC7 \xFC \xF1 \xBA \xAA \xB0"},
        {"€ – — “ ” ‘ ’ … •", "\x80 \x96 \x97 \x93 \x94 \x91 \x92 \x85 \x95"},
        {"Œ Š Ž ƒ ™", "\x8C \x8A \x8E \x83 \x99"},
        {"Łódź ő", "?\xF3" "dz o"}, // no Ł in the code page; ź and ő lose their accent
        {"Ω ✓ 😀", "? ? ?"},           // a character beyond the 16 bits is one "?"
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(Txt_Windows1252(QString::fromUtf8(c.texto)), c.bytes);
    }
}

// A failed print says why: the library's reason, or the missing editor.
TEST(Canais, AFailedPrintSaysWhy) {
    Loja l;
    const QString porque = QStringLiteral("Nenhuma impressora padrão instalada.");
    // These failing channels replace the recorders set by Loja. Its destructor still restores the
    // channels it saved.
    Canais_Externos().Mini_Termica = [&](const QString&, const QString&, bool, QString& motivo) {
        motivo = porque;
        return false;
    };
    Canais_Externos().Editor = [](const QString&) { return false; };
    const struct {
        QString tipo;
        QStringList partes; // what the message holds
    } cases[] = {
        {Impressora::Termica, {"A impressão não foi feita.", porque, "impressora padrão", "F12"}},
        {Impressora::Deskjet, {"A impressão não foi feita.", porque}},
        {Impressora::Bloco_Notas,
         {"Nenhum editor de texto foi encontrado", "opções de impressão", "PreImpressao.txt"}},
    };
    l.sql(QStringLiteral("insert into venda (id, venda_cod, entrada, concluido) values"
                         " (1, 'V1', 10, 1)"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tipo.toStdString());
        // Every case overwrites profile "001". The port "Imprimir" is passed as it stands, so the
        // type alone decides the channel.
        l.perfil("001", c.tipo, QStringLiteral("Imprimir"));
        try {
            Imprime_Cupom_NaoFiscal_LOCAL(l.dm, l.cfg, 1, true);
            ADD_FAILURE() << "no error";
        } catch (const ImpressaoError& e) {
            for (const QString& parte : c.partes)
                EXPECT_TRUE(e.message().contains(parte)) << e.message().toStdString();
        }
        // After a checkout the operator reads it, and the checkout goes on.
        MessageBox::clearShown();
        l.cfg.conf_imprimir_venda = true;
        // Venda_Imprimir_Cupom catches the ImpressaoError and shows its text as a second message
        // instead of throwing.
        EXPECT_NO_THROW(Venda_Imprimir_Cupom(l.dm, l.cfg, 1));
        ASSERT_EQ(MessageBox::shown().size(), 2);
        EXPECT_TRUE(MessageBox::shown().at(1).contains(c.partes.at(0)));
    }
}

// The real library against the print system: no default printer, and a queue that
// refuses jobs (which CUPS would otherwise take without a word).
TEST(Canais, TheLibrarysReasonReachesTheOperator) {
    TestDir d;
    const QString arq = arquivo(d);
    TEnvio_Impressao e;
    e.Tipo = Impressora::Termica;
    e.Arquivo = arq;
    e.Visualizar = false;
    const QByteArray antes = qgetenv("PRINTER");
    struct Restaurar {
        QByteArray antes;
        ~Restaurar() {
            // A null value means PRINTER was unset, not merely empty, so the variable is removed
            // again instead of being set to an empty string.
            if (antes.isNull()) qunsetenv("PRINTER");
            else qputenv("PRINTER", antes);
        }
    } restaurar{antes};

    // An unexpected success returns a sentinel, so it shows up in the failure text.
    auto mensagem = [&] {
        try {
            Impressao_Enviar(e);
        } catch (const ImpressaoError& erro) {
            return erro.message();
        }
        return QStringLiteral("<printed>");
    };
    // CUPS's default printer is the one PRINTER names; a name no queue has gives none.
    qputenv("PRINTER", "Ondavia_Sem_Fila_" + QByteArray::number(QCoreApplication::applicationPid()));
    const QString semPadrao = mensagem();
    EXPECT_TRUE(semPadrao.startsWith(QStringLiteral("A impressão não foi feita. Nenhuma impressora "
                                                    "padrão instalada.")))
        << semPadrao.toStdString();

    // The skip comes after the default-printer check, so that part runs even without CUPS tools.
    if (QStandardPaths::findExecutable(QStringLiteral("lpadmin")).isEmpty())
        GTEST_SKIP() << "CUPS is not installed (scripts/setup.sh installs it)";
    const QString fila =
        QStringLiteral("Ondavia_Recusa_%1").arg(QCoreApplication::applicationPid());
    auto rodar = [](const QString& programa, const QStringList& args) {
        QProcess p;
        p.start(programa, args);
        return p.waitForFinished(20000) && p.exitCode() == 0;
    };
    // The queue writes to /dev/null and is enabled at creation (-E), so only cupsreject makes it
    // refuse jobs.
    if (!rodar(QStringLiteral("lpadmin"),
               {"-p", fila, "-v", "file:///dev/null", "-E"}))
        GTEST_SKIP() << "cannot make a print queue here (CUPS not running, or not root)";
    // Declared only after the queue exists, so its destructor removes the queue on every later
    // exit, including a failed ASSERT.
    struct Remover {
        std::function<void()> f;
        ~Remover() { f(); }
    } remover{[&] { rodar(QStringLiteral("lpadmin"), {"-x", fila}); }};
    // The reason given here must appear in parentheses in the operator's message.
    ASSERT_TRUE(rodar(QStringLiteral("cupsreject"), {"-r", "fila em manutencao", fila}));
    qputenv("PRINTER", fila.toUtf8());
    const QString recusada = mensagem();
    EXPECT_TRUE(recusada.startsWith(
        QStringLiteral("A impressão não foi feita. A impressora padrão %1 está recusando "
                       "impressões (fila em manutencao).")
            .arg(fila)))
        << recusada.toStdString();
}

TEST(Canais, TheTextEditorOrWhyThereIsNone) {
    TestDir d;
    const QString arq = arquivo(d);
    const QByteArray path = qgetenv("PATH");
    struct Restaurar {
        QByteArray path;
        ~Restaurar() { qputenv("PATH", path); }
    } restaurar{path};
    TEnvio_Impressao e;
    e.Tipo = Impressora::Bloco_Notas;
    e.Arquivo = arq;

    // No editor on the PATH.
    qputenv("PATH", QFile::encodeName(d.path() + "vazio"));
    try {
        Impressao_Enviar(e);
        ADD_FAILURE() << "no error";
    } catch (const ImpressaoError& erro) {
        EXPECT_TRUE(erro.message().startsWith(
            QStringLiteral("Nenhum editor de texto foi encontrado para abrir a impressão.")));
        // The message carries the file's path, so the operator can still find the print.
        EXPECT_TRUE(erro.message().contains(arq));
    }

    // A desktop's editor: started with the file, and the terminal does not wait for it.
    QDir().mkpath(d.path() + "bin");
    // The fake editor sleeps for one second before writing its arguments. A call that waited for
    // it would take longer than the 900 ms allowed below.
    d.write("bin/mousepad", QStringLiteral("#!/bin/sh\nsleep 1\necho \"$@\" > '%1'\n")
                                .arg(d.file("aberto"))
                                .toUtf8());
    QFile::setPermissions(d.file("bin/mousepad"), QFile::ReadOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(d.path() + "bin"));
    QElapsedTimer t;
    t.start();
    EXPECT_NO_THROW(Impressao_Enviar(e));
    EXPECT_LT(t.elapsed(), 900);
    // Waits up to ten seconds for the detached editor to write the path it was given.
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.exists("aberto"); }, 10000));
    EXPECT_EQ(d.read("aberto").trimmed(), arq.toUtf8());
}

} // namespace
