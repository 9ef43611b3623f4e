// The real program started from a copy of its folder, on a virtual screen of its own:
// what it shows and what it leaves on disk when the folder cannot be written to, when
// the shipped database is damaged, and when the company's database is.

#include "foundation/Database.h"
#include "foundation/IniFile.h"
#include "foundation/Settings.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <memory>

namespace {

// Typed at sign-in and saved as the remembered account by empresa().
const char* const EMAIL = "caixa@loja.com.br";
const char* const SENHA = "segredo";
// The company folder is named by the CNPJ digits of Emp_CNPJ. The trailing slash lets a file name
// be appended directly.
const char* const PASTA_EMPRESA = "11222333000181/";

// A virtual screen with no window manager, as a kiosk session has.
class Tela {
public:
    // Without Xvfb or xdotool, `display` stays empty, ok() is false and every Arranque test skips.
    Tela() {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() ||
            QStandardPaths::findExecutable("xdotool").isEmpty())
            return;
        // -displayfd 1 makes Xvfb choose a free display and write its number to standard output,
        // so no fixed number can clash with another server.
        m_xvfb.start("Xvfb",
                     {"-displayfd", "1", "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
        if (!m_xvfb.waitForReadyRead(10000)) return;
        const QByteArray numero = m_xvfb.readLine().trimmed();
        if (!numero.isEmpty()) display = ":" + QString::fromLatin1(numero);
    }
    // Asks Xvfb to end, and kills it if it has not ended within 3 s.
    ~Tela() {
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(3000)) m_xvfb.kill();
        m_xvfb.waitForFinished(3000);
    }
    bool ok() const { return !display.isEmpty(); }

    // xdotool on this screen; its output.
    QByteArray xdotool(const QStringList& argumentos, int prazo = 15000) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Each xdotool run is pointed at this screen, not at the caller's display.
        env.insert("DISPLAY", display);
        p.setProcessEnvironment(env);
        p.start("xdotool", argumentos);
        // Output is read even if the wait ran out; a search that found nothing returns empty
        // output.
        p.waitForFinished(prazo);
        return p.readAllStandardOutput();
    }

    QString display;

private:
    QProcess m_xvfb;
};

// The program run from `pasta` on `tela`, reaching no cloud and no update site.
class Programa {
public:
    Programa(const Tela& tela, const TestDir& pasta, const TestDir& casa) : m_tela(tela) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The program draws on the test's own screen.
        env.insert("DISPLAY", tela.display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        // Home, data and config all live under `casa`, so no real user files are read or written.
        env.insert("HOME", casa.path());
        env.insert("XDG_DATA_HOME", casa.path() + "dados");
        env.insert("XDG_CONFIG_HOME", casa.path() + "config");
        // Every host points to port 1 on loopback, so no call can leave the machine.
        env.insert("ONDAVIA_API_HOST", "127.0.0.1:1");
        env.insert("ONDAVIA_UPDATE_HOST", "127.0.0.1:1");
        env.insert("ONDAVIA_FTP_HOST", "127.0.0.1:1");
        m_processo.setProcessEnvironment(env);
        m_processo.setWorkingDirectory(casa.path());
        m_processo.start(pasta.file("Ondavia"), {});
        m_processo.waitForStarted(10000);
    }
    ~Programa() {
        // Nothing is done if the program has already exited. Otherwise it is asked to end, and
        // killed after 5 s.
        if (m_processo.state() == QProcess::NotRunning) return;
        m_processo.terminate();
        if (!m_processo.waitForFinished(5000)) m_processo.kill();
        m_processo.waitForFinished(5000);
    }

    // The first message to the operator that holds `trecho`, as the program logs it.
    QString mensagem(const QString& trecho, int prazo = 20000) {
        // Standard error is gathered into m_erros and every line is scanned again on each pass, so
        // a line split across two reads is still found once it is complete.
        QDeadlineTimer fim(prazo);
        while (!fim.hasExpired()) {
            m_erros += QString::fromUtf8(m_processo.readAllStandardError());
            for (const QString& linha : m_erros.split('\n'))
                if (linha.startsWith("Ondavia mensagem: ") && linha.contains(trecho))
                    return linha.mid(18);
            // After the program exits, the output read just before is the last there will be.
            if (m_processo.state() == QProcess::NotRunning) break;
            m_processo.waitForReadyRead(200);
        }
        return QString();
    }
    QString erros() {
        m_erros += QString::fromUtf8(m_processo.readAllStandardError());
        return m_erros;
    }

    // OK on the message box (the window named "Balcona" alone), by the mouse.
    void clicarOk() {
        // Waits for a window whose title matches exactly; the first id found is used.
        const QByteArray id =
            m_tela.xdotool({"search", "--sync", "--name", "^Balcona$"}).split('\n').value(0);
        const QList<QByteArray> g =
            m_tela.xdotool({"getwindowgeometry", "--shell", QString::fromLatin1(id)}).split('\n');
        // Reads the X=, Y=, WIDTH= and HEIGHT= lines of the --shell output.
        int x = 0, y = 0, w = 0, h = 0;
        for (const QByteArray& l : g) {
            if (l.startsWith("X=")) x = l.mid(2).toInt();
            if (l.startsWith("Y=")) y = l.mid(2).toInt();
            if (l.startsWith("WIDTH=")) w = l.mid(6).toInt();
            if (l.startsWith("HEIGHT=")) h = l.mid(7).toInt();
        }
        // Clicks 50 px left of the right edge and 24 px above the bottom. A window at x=400 with
        // width 300 is clicked at x=650.
        m_tela.xdotool({"mousemove", "--sync", QString::number(x + w - 50),
                        QString::number(y + h - 24), "click", "1"});
    }

    // Signs in on the login tab, as the operator types (over the remembered e-mail).
    void entrar() {
        // Waits for the main window, and the pause gives its fields time to take focus before
        // typing.
        m_tela.xdotool({"search", "--sync", "--name", "Posto de Vendas"});
        QThread::msleep(500);
        // Selects the remembered e-mail so that typing replaces it.
        m_tela.xdotool({"key", "ctrl+a"});
        m_tela.xdotool({"type", "--delay", "20", EMAIL});
        m_tela.xdotool({"key", "Tab"});
        m_tela.xdotool({"type", "--delay", "20", SENHA});
        m_tela.xdotool({"key", "Return"});
    }

    bool terminou(int prazo) { return m_processo.waitForFinished(prazo); }
    int codigo() const { return m_processo.exitCode(); }
    QProcess& processo() { return m_processo; }

private:
    const Tela& m_tela;
    QProcess m_processo;
    QString m_erros;
};

class Arranque : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tela.ok()) GTEST_SKIP() << "no Xvfb or xdotool";
        // The program, its library and the shipped database are copied, so each test works on a
        // folder of its own.
        for (const char* arquivo : {"Ondavia", "libTarvel_PrintSerial.so", "dbase.s3db"})
            ASSERT_TRUE(
                QFile::copy(QStringLiteral(ONDAVIA_PROGRAM_DIR "/") + arquivo, pasta.file(arquivo)))
                << arquivo;
        // Makes the shipped database readable and writable by its owner.
        QFile::setPermissions(pasta.file("dbase.s3db"), QFile::ReadOwner | QFile::WriteOwner);
    }

    // A company whose operator signed in here before: saved credentials, and its database
    // with a product whose barcode is 7891000100011.
    void empresa() {
        TSettings s;
        s.Usuario_Email = QString::fromLatin1(EMAIL);
        s.Usuario_Nome = QStringLiteral("Caixa Um");
        s.Usuario_Password = QString::fromLatin1(SENHA);
        s.Emp_Nome = QStringLiteral("Mercadinho");
        s.Emp_CNPJ = QStringLiteral("11.222.333/0001-81");
        s.Emp_ID = 1;
        s.conf_enviar_venda = false;
        // The settings are saved under the e-mail, so the program finds this account at sign-in.
        SettingsFile(pasta.path()).IniFile_Salva(s, s.Usuario_Email);
        SettingsFile(pasta.path())
            .Gravar_Dt_Sinc_Update(s.Usuario_Email, QDateTime::currentDateTime());
        QDir().mkpath(pasta.file(PASTA_EMPRESA));
        // The company's database starts as a copy of the shipped one, so it has the same tables.
        ASSERT_TRUE(QFile::copy(pasta.file("dbase.s3db"), banco()));
        db::Connection c;
        // Opened with a delete journal, so no side files are left beside the database.
        c.open(banco(), db::Journal::Delete);
        c.exec("insert into produtos (id, ativo, produto, cbarra, medida, venda, estoque)"
               " values (1, 1, 'Arroz 5kg', '7891000100011', 'UN', 25.9, 10)");
    }

    QString banco() const { return pasta.file(QString::fromLatin1(PASTA_EMPRESA) + "dbase.s3db"); }

    // Reads the first column of the first row, read-only; with no rows it gives a null string.
    QString valor(const QString& arquivo, const QString& sql) {
        db::Connection c;
        c.openReadOnly(arquivo);
        db::Query q(c);
        q.setSql(sql);
        q.open();
        return q.eof() ? QString() : q.field(0).asString();
    }

    // Each test starts its own screen, and SetUp skips when it is missing.
    Tela tela;
    TestDir pasta;
    TestDir casa;
};

TEST_F(Arranque, ReadOnlyProgramFolderIsNamedAndTheProgramEnds) {
    // Listed before the lock, so the final check shows nothing was added or removed.
    const QStringList antes = QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden);
    ReadOnly trava(pasta.path());
    // Skips where the folder can still be written to despite the lock, so the program would never
    // hit the failure tested here.
    if (!trava.ok()) GTEST_SKIP() << "cannot make a folder read-only here";
    Programa p(tela, pasta, casa);
    const QString m = p.mensagem(QString::fromUtf8("Não é possível gravar na pasta do programa"));
    ASSERT_FALSE(m.isEmpty()) << p.erros().toStdString();
    EXPECT_TRUE(m.contains(QDir::toNativeSeparators(pasta.path()))) << m.toStdString();
    p.clicarOk();
    // The program must end by itself once OK is clicked.
    ASSERT_TRUE(p.terminou(10000));
    EXPECT_EQ(p.codigo(), 1);
    // No generic write error may appear alongside the named message.
    EXPECT_FALSE(p.erros().contains("Unable to write"));
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden), antes);
}

TEST_F(Arranque, TheExchangeFolderIsMadeAtStart) {
    ASSERT_FALSE(QDir(casa.path() + "Tarvel").exists());
    Programa p(tela, pasta, casa);
    // Waiting for the main window means start-up has finished before the folder is checked.
    tela.xdotool({"search", "--sync", "--name", "Posto de Vendas"}, 20000);
    EXPECT_TRUE(QDir(casa.path() + "Tarvel").exists()) << p.erros().toStdString();
}

TEST_F(Arranque, DamagedShippedDatabaseIsRebuiltAndTheCompanyWorks) {
    empresa();
    // Garbage of the size of a small database. The copy set aside must hold exactly these bytes.
    const QByteArray lixo(8192, '\x11');
    pasta.write("dbase.s3db", lixo);
    Programa p(tela, pasta, casa);
    p.entrar();
    // The sign-in put the sale screen on the company's database: a scan opens a sale.
    QThread::msleep(1500);
    tela.xdotool({"type", "--delay", "20", "7891000100011"});
    tela.xdotool({"key", "Return"});
    QDeadlineTimer fim(15000);
    // The sale is written asynchronously, so its table is polled for up to 15 s.
    while (!fim.hasExpired() && valor(banco(), "select count(*) from venda") == "0")
        QThread::msleep(200);
    EXPECT_EQ(valor(banco(), "select count(*) from venda"), "1") << p.erros().toStdString();
    EXPECT_FALSE(p.erros().contains("database connection is not open"));
    // No message reached the operator, so the repair went unnoticed by them.
    EXPECT_FALSE(p.erros().contains("Ondavia mensagem:")) << p.erros().toStdString();

    // The shipped database was rebuilt sound and has the produtos table again.
    EXPECT_EQ(db::checkFile(pasta.file("dbase.s3db")), db::FileState::Sound);
    EXPECT_EQ(valor(pasta.file("dbase.s3db"), "select count(*) from sqlite_master where name"
                                              " = 'produtos'"),
              "1");
    const QStringList aside = QDir(pasta.path()).entryList({"dbase-danificado-*.s3db"});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(pasta.read(aside[0]), lixo);
}

TEST_F(Arranque, DamagedCompanyDatabaseIsSetAsideAndItsUnsentSalesKept) {
    empresa();
    {
        db::Connection c;
        c.open(banco(), db::Journal::Delete);
        // Sale 7 has venda_status 0 and sale 8 has 1. Only PDV7 is expected back, and the message
        // counts exactly one unsent sale.
        c.exec("insert into venda (id, venda_cod, concluido, venda_status, venda_total) values"
               " (7, 'PDV7', 1, 0, 25.9), (8, 'PDV8', 1, 1, 3);"
               "insert into venda_produtos (venda_id, venda_cod, prod_id, prod_qtd) values"
               " (7, 'PDV7', 1, 1), (8, 'PDV8', 1, 1)");
        // A catalogue whose pages come last, to be damaged.
        db::Transaction t(c);
        db::Query q(c);
        q.setSql("insert into produtos (id, produto) values (:id, :produto)");
        // 2999 long names grow the file so that its last pages hold catalogue data and not the
        // sales.
        for (int i = 2; i <= 3000; ++i) {
            q.bind(":id", i);
            q.bind(":produto", QStringLiteral("Produto de nome bem comprido %1").arg(i));
            q.exec();
        }
        t.commit();
    }
    {
        QFile f(banco());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Overwrites the last 3 × 4096 = 12288 bytes.
        ASSERT_TRUE(f.seek(f.size() - 3 * 4096));
        f.write(QByteArray(3 * 4096, '\xAB'));
    }
    // Checks that the damage is detectable, or the test would prove nothing.
    ASSERT_EQ(db::checkFile(banco()), db::FileState::Damaged);

    Programa p(tela, pasta, casa);
    p.entrar();
    const QString m = p.mensagem(QString::fromUtf8("estava danificado"));
    ASSERT_FALSE(m.isEmpty()) << p.erros().toStdString();
    EXPECT_TRUE(m.contains(QString::fromUtf8("1 venda ainda não enviada foi recuperada")))
        << m.toStdString();
    p.clicarOk();

    const QStringList aside =
        QDir(pasta.file(PASTA_EMPRESA)).entryList({"dbase-danificado-*.s3db"});
    ASSERT_EQ(aside.size(), 1);
    // The message names the full path of the set-aside copy.
    EXPECT_TRUE(m.contains(QDir::toNativeSeparators(pasta.file(PASTA_EMPRESA) + aside[0])));
    // Only the unsent sale and its one item line are carried into the new database.
    EXPECT_EQ(valor(banco(), "select group_concat(venda_cod) from venda"), "PDV7");
    EXPECT_EQ(valor(banco(), "select count(*) from venda_produtos"), "1");
    // The saved sync date no longer holds the time empresa() wrote; it is replaced by the fixed
    // value checked here.
    EXPECT_EQ(IniFile(pasta.file("confg.ini")).ReadDateTime(EMAIL, "dt_sinc_update", {}),
              QDateTime(QDate(1982, 3, 15), QTime(0, 0)));
}

} // namespace
