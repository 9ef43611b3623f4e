// Signing in against the cloud account and synchronising the catalogue, on the main
// window, with the simulator of the account.

#include "cloud/Tarvel_Sincronia_Donwload_Unit.h"
#include "foundation/DModule_Unit.h"
#include "foundation/Database.h"
#include "foundation/IniFile.h"
#include "foundation/MessageBox.h"
#include "foundation/Schema.h"
#include "sale/Login_Tab_Unit.h"
#include "sale/Principal_Unit.h"
#include "sale/Sincronia_Tela_Unit.h"
#include "sale/Vendas_Tab_Unit.h"
#include "widgets/CircleButton.h"

#include "support/CloudSim.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Fixture that starts the cloud simulator, moves HOME into the test directory and copies in the
// program's database. It then builds a shown, active main window on it. TearDown waits for any
// synchronisation run to end before destroying the window and module.
class Nuvem : public ::testing::Test {
protected:
    void SetUp() override {
        MessageBox::clearShown();
        // The simulator is put to use before the module and window exist, so their requests reach
        // it from the start.
        sim.usar();
        // The installation's folder of the reply dump, under a home of the test's own.
        m_home = qgetenv("HOME");
        qputenv("HOME", dir.path().toUtf8());
        QDir().mkpath(dir.path() + "Tarvel");
        // The copy is set to owner read and write because QFile::copy keeps the source's
        // permissions, which may not allow writing.
        QFile::copy(QStringLiteral(ONDAVIA_PROGRAM_DIR "/dbase.s3db"), dir.file("dbase.s3db"));
        QFile::setPermissions(dir.file("dbase.s3db"), QFile::ReadOwner | QFile::WriteOwner);
        // The simulator serves plain HTTP on 127.0.0.1: this terminal chose HTTP.
        IniFile(dir.file("confg.ini")).WriteString("conf", "ProtHTTP", "http");
        // Module first, then the window built on it; TearDown resets them in reverse.
        dm = std::make_unique<TDModule>(dir.path());
        dm->DataModuleCreate();
        w = std::make_unique<TPrincipal>(*dm);
        w->resize(1366, 768);
        w->show();
        // Made active so key clicks and QApplication::focusWidget() below act on this window.
        QApplication::setActiveWindow(w.get());
    }
    void TearDown() override {
        // A run still going must not outlive the window it reports to.
        QTRY_VERIFY_WITH_TIMEOUT(!Tarvel_Sincronia_Donwload::Ativa(), 30000);
        // The window goes before the module it was built on.
        w.reset();
        dm.reset();
        MessageBox::clearShown();
        // HOME is restored last, after everything that used it is gone.
        qputenv("HOME", m_home);
    }

    // Types into the login tab and signs in; the defaults are the simulator's own account and
    // password.
    void entrar(const QString& email = CloudSim::EMAIL, const QString& senha = CloudSim::SENHA) {
        w->Login().Email_Definir(email);
        w->Login().Edt_Usuario_Password->setText(senha);
        w->Login().Login_Entrar();
    }

    // F5 opens the drop-down; Enter on its first entry starts the simple run.
    void sincronizar() {
        QTest::keyClick(w->Vendas().Edt_Prod_Busca, Qt::Key_F5);
        // This key goes to whatever took the focus after F5, the drop-down's first entry.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Waits up to 30 s for the background run to end, then processes events so the window's
        // end-of-run updates are applied before the checks.
        QTRY_VERIFY_WITH_TIMEOUT(!Tarvel_Sincronia_Donwload::Ativa(), 30000);
        qApp->processEvents();
    }

    // Returns the first column of the first row as text, or an empty string when no row comes
    // back; counts arrive as strings such as "0".
    QString sql(const QString& consulta) {
        db::Query q(dm->FDConnection1);
        q.setSql(consulta);
        q.open();
        return q.eof() ? QString() : q.field(0).asString();
    }

    // The company's folder under the test directory, named by the digits of the registration
    // number shown in Lab_Emp_Name; the sign-in moves the database into it.
    QString empresa() const { return dir.path() + "11222333000181/"; }

    // Scans a code the way the counter does: focus and clear the search box, type, Enter. Up to
    // three more Enters follow, stopping once the focus is back in the search box, which means the
    // item was entered.
    void escanear(const QString& codigo) {
        w->Vendas().Focar_Busca();
        w->Vendas().Edt_Prod_Busca->setEditText(QString());
        QTest::keyClicks(QApplication::focusWidget(), codigo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Enter in the quantity and price boxes enters the item.
        for (int i = 0; i < 3 && QApplication::focusWidget() != w->Vendas().Edt_Prod_Busca; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // sim and dir are declared first, so they are built before dm and w and destroyed after them.
    CloudSim sim;
    TestDir dir;
    QByteArray m_home;
    std::unique_ptr<TDModule> dm;
    std::unique_ptr<TPrincipal> w;
};

TEST_F(Nuvem, SignInOnline) {
    entrar();
    // True means the cloud answered the sign-in, not the saved credentials.
    EXPECT_TRUE(w->ConexaoWeb);
    EXPECT_EQ(w->Aba_Atual(), w->Tab_Vendas);
    EXPECT_EQ(w->Lab_Emp_Name->text(),
              QString::fromUtf8("Mercadinho São José [11.222.333/0001-81]"));
    // After signing in, the connection points at the company folder's copy of dbase.s3db.
    EXPECT_EQ(dm->FDConnection1.path(), empresa() + "dbase.s3db");
    // This value comes from the sign-in reply, not from the settings file.
    EXPECT_EQ(w->Config.conf_venda_altvalor, 1);
    // The email box is emptied after success, while the email stays in its list of known emails.
    EXPECT_TRUE(w->Login().Email_Texto().isEmpty());
    EXPECT_TRUE(w->Login().Emails().contains(CloudSim::EMAIL));

    // The simulator records each request's form fields as [name, value] pairs; the names are
    // compared in order.
    const QJsonArray logins = sim.requests("login");
    ASSERT_EQ(logins.size(), 1);
    const QJsonArray campos = logins[0].toObject()["fields"].toArray();
    QStringList nomes;
    for (const auto& c : campos)
        nomes << c.toArray()[0].toString();
    EXPECT_EQ(nomes, (QStringList{"usuario_email", "usuario_senha", "comando", "horario"}));

    // The first sign-in of the company asks for everything at the next synchronisation.
    IniFile ini(dir.file("confg.ini"));
    // This date is what the first synchronisation request later sends as dt_update.
    EXPECT_EQ(ini.ReadDateTime(CloudSim::EMAIL, "dt_sinc_update", {}),
              QDateTime(QDate(1982, 3, 15), QTime(0, 0)));
}

TEST_F(Nuvem, CloudDownFallsBackToTheSavedCredentials) {
    entrar(); // saves the credentials
    MessageBox::setNextAnswer(MessageBox::Ok);
    w->Img_CloseClick(); // sign out
    // From here the simulator fails login requests in its "500" mode.
    sim.falhar("login", "500");
    entrar();
    // Signed in offline from the saved credentials: no web connection, yet the sales tab opens.
    EXPECT_FALSE(w->ConexaoWeb);
    EXPECT_EQ(w->Aba_Atual(), w->Tab_Vendas);
    // The failed reply's content is left on the clipboard.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("ResponseContent="));
    EXPECT_TRUE(MessageBox::shown().size() == 1); // only the sign-out question
}

TEST_F(Nuvem, WrongPasswordIsRefused) {
    entrar(CloudSim::EMAIL, "errada");
    EXPECT_EQ(w->Aba_Atual(), w->Tab_Login);
    // A refused password keeps the login tab and shows this title.
    EXPECT_EQ(w->Login().Lab_Login_Title->text(), QString::fromUtf8("Usuário Não Encontrado"));
}

TEST_F(Nuvem, SimpleSynchronisationFillsTheCatalogue) {
    entrar();
    sincronizar();
    // On failure, the first 300 characters of the clipboard, where the run leaves its reply or
    // error, are printed.
    EXPECT_NE(sql("select count(*) from produtos"), "0")
        << QGuiApplication::clipboard()->text().left(300).toStdString();
    EXPECT_NE(sql("select count(*) from clientes"), "0");
    // The reply dump lands under the test's HOME.
    EXPECT_TRUE(QFile::exists(dir.path() + "Tarvel/JSONText.txt"));
    EXPECT_EQ(sql("pragma integrity_check"), "ok");

    const QJsonArray pedidos = sim.requests("sincronia");
    ASSERT_EQ(pedidos.size(), 1);
    bool achou = false;
    // Searches the [name, value] pairs for dt_update; achou proves it was sent at all.
    for (const auto& c : pedidos[0].toObject()["fields"].toArray())
        if (c.toArray()[0].toString() == "dt_update") {
            EXPECT_EQ(c.toArray()[1].toString(), "1982-03-15 00:00:00");
            achou = true;
        }
    EXPECT_TRUE(achou);

    // The screen is back, and the product names fill the search box's list.
    TVendas_Tab& v = w->Vendas();
    EXPECT_FALSE(v.Mem_Update->isVisible());
    EXPECT_TRUE(v.Lbx_Cupom->isVisible());
    EXPECT_EQ(v.Lab_Cupom_Title->text(), "Produtos");
    // More than 20 names in the search box's list, all from the synchronised catalogue.
    EXPECT_GT(v.Edt_Prod_Busca->count(), 20);
    // The colour of a finished run, checked again after the slow run below.
    EXPECT_EQ(w->Circ_Update->fillColor(), QColor(0x32, 0xCD, 0x32));
    IniFile ini(dir.file("confg.ini"));
    // The saved date moved to within the last minute.
    EXPECT_GT(ini.ReadDateTime(CloudSim::EMAIL, "dt_sinc_update", {}),
              QDateTime::currentDateTime().addSecs(-60));
}

TEST_F(Nuvem, AProgramFolderCopiedWithoutTheExchangeFolderSynchronises) {
    // Without Tarvel the run must make the folder for its dump, and it shows no message.
    QDir(dir.path() + "Tarvel").removeRecursively();
    entrar();
    sincronizar();
    EXPECT_NE(sql("select count(*) from produtos"), "0")
        << QGuiApplication::clipboard()->text().left(300).toStdString();
    EXPECT_TRUE(QFile::exists(dir.path() + "Tarvel/JSONText.txt"));
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join('|').toStdString();
}

TEST_F(Nuvem, ANewerInstallerIsAnnounced) {
    entrar();
    // The simulator now reports an installer dated far ahead of the executable.
    sim.instalador("2999-01-01 00:00:00");
    sincronizar();
    EXPECT_TRUE(w->Sincronia_Animando());
    // The update button is styled red as well as the animation running.
    EXPECT_TRUE(w->findChild<QPushButton*>("Rct_Update_App")->styleSheet().contains("#FF0000"));

    // An installer older than the executable announces nothing.
    w->Sincronia_Animacao(false);
    sim.instalador("2001-01-01 00:00:00");
    sincronizar();
    EXPECT_FALSE(w->Sincronia_Animando());
}

TEST_F(Nuvem, FailedSynchronisationKeepsTheLastDate) {
    entrar();
    sincronizar();
    IniFile ini(dir.file("confg.ini"));
    const QDateTime antes = ini.ReadDateTime(CloudSim::EMAIL, "dt_sinc_update", {});
    // The next sincronia reply fails in the simulator's "json" mode.
    sim.falhar("sincronia", "json");
    MessageBox::clearShown();
    sincronizar();
    TVendas_Tab& v = w->Vendas();
    // The failure shows in the search box, and the cupom list stays visible.
    EXPECT_EQ(v.Edt_Prod_Busca->currentText(), "Erro Inesperado!");
    EXPECT_TRUE(v.Lbx_Cupom->isVisible());
    // The details of the failure are left on the clipboard.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("Line = 0"));
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_TRUE(
        MessageBox::shown()[0].startsWith(QString::fromUtf8("A sincronia não foi concluída")));
    // A failed run keeps the last successful date, so the next run asks from there again.
    EXPECT_EQ(IniFile(dir.file("confg.ini")).ReadDateTime(CloudSim::EMAIL, "dt_sinc_update", {}),
              antes);
    EXPECT_EQ(sql("pragma integrity_check"), "ok");

    // The failure's text is selected: the next scan replaces it, even after the cursor
    // moved, and finds its product.
    EXPECT_EQ(v.Edt_Prod_Busca->lineEdit()->selectedText(), "Erro Inesperado!");
    // end(false) moves the cursor and drops the selection, so the replacement cannot come from the
    // selection alone.
    v.Edt_Prod_Busca->lineEdit()->end(false);
    ASSERT_EQ(QApplication::focusWidget(), v.Edt_Prod_Busca);
    QTest::keyClicks(QApplication::focusWidget(), "7891000100011");
    EXPECT_EQ(v.Edt_Prod_Busca->currentText(), "7891000100011");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    for (int i = 0; i < 3 && QApplication::focusWidget() != v.Edt_Prod_Busca; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // A sale was opened and the scanned code was entered into it once.
    EXPECT_GT(w->Venda.Venda_ID, 0);
    EXPECT_EQ(sql("select count(*) from venda_produtos where prod_cbarra='7891000100011'"), "1");
}

TEST_F(Nuvem, TheNextRunAsksForWhatChangedSinceTheLast) {
    entrar();
    sincronizar();
    const QDateTime fim = QDateTime::currentDateTime();
    // The next sincronia reply is held in the simulator's "lento" mode, long enough for the
    // running state to be seen.
    sim.falhar("sincronia", "lento", {}, 1.5);
    QTest::keyClick(w->Vendas().Edt_Prod_Busca, Qt::Key_F5);
    // The run is started without sincronizar(), which would wait for its end.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // While it runs: a gold button with its picture turning.
    QTRY_VERIFY(w->Sincronia().Img_Update->Girando());
    EXPECT_EQ(w->Circ_Update->fillColor(), QColor("#FFD700"));
    QTRY_VERIFY_WITH_TIMEOUT(!Tarvel_Sincronia_Donwload::Ativa(), 30000);
    qApp->processEvents();
    // After the run: the finished colour, and the picture still, fully opaque and unrotated.
    EXPECT_EQ(w->Circ_Update->fillColor(), QColor(0x32, 0xCD, 0x32));
    EXPECT_FALSE(w->Sincronia().Img_Update->Girando());
    EXPECT_EQ(w->Sincronia().Img_Update->Opacity(), 1.0);
    EXPECT_EQ(w->Sincronia().Img_Update->RotationAngle(), 0.0);

    const QJsonArray pedidos = sim.requests("sincronia");
    ASSERT_EQ(pedidos.size(), 2);
    // The fourth field's value of the second request is compared with the time the first run
    // ended, allowing 5 s of slack.
    const QDateTime enviado =
        QDateTime::fromString(pedidos[1].toObject()["fields"].toArray()[3].toArray()[1].toString(),
                              "yyyy-MM-dd HH:mm:ss");
    EXPECT_GE(enviado, fim.addSecs(-5));
    EXPECT_LE(enviado, QDateTime::currentDateTime());
}

TEST_F(Nuvem, FullSynchronisationRefusedOfflineOrWithASaleOpen) {
    entrar();
    sincronizar();
    // Product count before the refusals, which must not change.
    const QString produtos = sql("select count(*) from produtos");
    const struct {
        const char* caso;
        std::function<void()> preparar;
        const char* mensagem;
    } casos[] = {
        {"offline", [&] { w->ConexaoWeb = false; }, "Sem conexão com o sistema web"},
        {"a sale open",
         [&] {
             // Back online, so only the open sale can be the reason for the refusal.
             w->ConexaoWeb = true;
             escanear("7891000100011");
             ASSERT_GT(w->Venda.Venda_ID, 0);
         },
         "Existe uma venda em aberto"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        c.preparar();
        MessageBox::clearShown();
        // Ok is queued for any question; each refusal must still leave exactly one message.
        MessageBox::setNextAnswer(MessageBox::Ok);
        w->Sincronia().Img_Update_Completa();
        // Refused before starting: no run, no new request, the same product count and no
        // dbase_novo.s3db beside the company database.
        EXPECT_FALSE(Tarvel_Sincronia_Donwload::Ativa());
        ASSERT_EQ(MessageBox::shown().size(), 1);
        EXPECT_TRUE(MessageBox::shown()[0].startsWith(QString::fromUtf8(c.mensagem)))
            << MessageBox::shown()[0].toStdString();
        EXPECT_EQ(sim.requests("sincronia").size(), 1);
        EXPECT_EQ(sql("select count(*) from produtos"), produtos);
        EXPECT_FALSE(QFile::exists(empresa() + "dbase_novo.s3db"));
    }
    // The items rung up stay with the open sale.
    EXPECT_EQ(sql(QStringLiteral("select count(*) from venda_produtos where venda_id=%1")
                      .arg(w->Venda.Venda_ID)),
              "1");
}

// A full run builds its database beside the company's: until it ends whole, nothing of
// the old one is lost, and the unsent sales it drops are kept in a file first.
TEST_F(Nuvem, FullSynchronisationNeverLeavesTheTerminalWithoutItsData) {
    entrar();
    sincronizar();
    const QString produtos = sql("select count(*) from produtos");
    // One unsent sale (status 0) with one item and one sent sale (status 1), both dated today.
    dm->FDConnection1.exec(
        QStringLiteral(
            "insert into venda (id, venda_cod, Dt_Venda, concluido, venda_status, venda_total) "
            "values (1, 'NAOENVIADA', '%1', 1, 0, 12.5), (2, 'ENVIADA', '%1', 1, 1, 3);"
            "insert into venda_produtos (venda_id, venda_cod, prod_id, produto, prod_geral, "
            "concluido, apagado) values (1, 'NAOENVIADA', 1, 'Arroz', 12.5, 1, 0)")
            .arg(QDate::currentDate().toString("yyyy-MM-dd")));
    w->Venda_Alert();
    // The unsent sale is counted, so the sales alert is shown.
    ASSERT_FALSE(w->Circ_Vendas_Alert->isHidden());

    // Three ways for the full run's reply to fail; after each, the company database must be as it
    // was.
    for (const char* modo : {"recusar", "json", "truncado"}) {
        SCOPED_TRACE(modo);
        // Reset before each mode so only that mode's failure applies.
        sim.reset();
        sim.falhar("sincronia", modo);
        MessageBox::clearShown();
        MessageBox::setNextAnswer(MessageBox::Ok); // drop the unsent sale
        w->Sincronia().Img_Update_Completa();
        QTRY_VERIFY_WITH_TIMEOUT(!Tarvel_Sincronia_Donwload::Ativa(), 30000);
        qApp->processEvents();
        // Two messages: the question about dropping unsent sales, answered Ok, then the failure
        // report.
        ASSERT_EQ(MessageBox::shown().size(), 2);
        EXPECT_TRUE(MessageBox::shown()[1].contains("mantidos como estavam"))
            << MessageBox::shown()[1].toStdString();
        EXPECT_EQ(sql("select count(*) from produtos"), produtos);
        EXPECT_EQ(sql("select count(*) from venda"), "2");
        EXPECT_EQ(sql("pragma integrity_check"), "ok");
        EXPECT_FALSE(QFile::exists(empresa() + "dbase_novo.s3db"));
        // A failed run leaves no file of unsent sales.
        EXPECT_TRUE(QDir(empresa()).entryList({"Vendas_Nao_Enviadas_*"}).isEmpty());
    }

    sim.reset();
    MessageBox::clearShown();
    MessageBox::setNextAnswer(MessageBox::Ok);
    w->Sincronia().Img_Update_Completa();
    QTRY_VERIFY_WITH_TIMEOUT(!Tarvel_Sincronia_Donwload::Ativa(), 30000);
    qApp->processEvents();
    // The successful full run drops both sales, keeps the catalogue size and ends on the company's
    // dbase.s3db.
    EXPECT_EQ(sql("select count(*) from venda"), "0");
    EXPECT_EQ(sql("select count(*) from produtos"), produtos);
    EXPECT_EQ(sql("pragma integrity_check"), "ok");
    EXPECT_EQ(dm->FDConnection1.path(), empresa() + "dbase.s3db");
    EXPECT_TRUE(w->Circ_Vendas_Alert->isHidden()); // counted again
    // The full run sends the same starting date as the first simple run after sign-in.
    EXPECT_EQ(sim.requests("sincronia").last().toObject()["fields"].toArray()[3].toArray()[1],
              "1982-03-15 00:00:00");

    // Exactly one saved file, and the second message names it.
    const QStringList guardadas = QDir(empresa()).entryList({"Vendas_Nao_Enviadas_*.json"});
    ASSERT_EQ(guardadas.size(), 1);
    ASSERT_EQ(MessageBox::shown().size(), 2);
    EXPECT_TRUE(MessageBox::shown()[1].contains(guardadas[0]));
    QFile f(empresa() + guardadas[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonArray vendas = QJsonDocument::fromJson(f.readAll())["vendas"].toArray();
    ASSERT_EQ(vendas.size(), 1); // the sent one is in the account already
    EXPECT_EQ(vendas[0]["venda_cod"].toString(), "NAOENVIADA");
    EXPECT_EQ(vendas[0]["venda_total"].toDouble(), 12.5);
    EXPECT_EQ(vendas[0]["venda_produtos"].toArray()[0].toObject()["produto"].toString(), "Arroz");
}

TEST_F(Nuvem, ASaleRungUpDuringAFullRunStaysWithTheNewDatabase) {
    entrar();
    sincronizar();
    // The reply is held so a scan can happen while the full run is still going.
    sim.falhar("sincronia", "lento", {}, 1.5);
    w->Sincronia().Img_Update_Completa();
    // Img_Update_Completa returns with the run still active.
    ASSERT_TRUE(Tarvel_Sincronia_Donwload::Ativa());
    escanear("7891000100011");
    const qint32 venda = w->Venda.Venda_ID;
    ASSERT_GT(venda, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!Tarvel_Sincronia_Donwload::Ativa(), 30000);
    qApp->processEvents();
    // The item scanned during the run is in the new database under the same sale id, and the sale
    // is still open.
    EXPECT_EQ(sql(QStringLiteral("select count(*) from venda_produtos where venda_id=%1 and "
                                 "prod_cbarra='7891000100011'")
                      .arg(venda)),
              "1");
    EXPECT_EQ(sql("select concluido from venda"), "0");
    EXPECT_EQ(sql("pragma integrity_check"), "ok");
}

// A full run writes its tables first and makes the name searches' and the lookups' indexes
// from them at the end: the new database holds them whole, with their triggers, and nothing
// left to queue.
TEST_F(Nuvem, AFullRunLeavesTheNameIndexesWholeAndInStep) {
    entrar();
    sincronizar();
    MessageBox::setNextAnswer(MessageBox::Ok);
    w->Sincronia().Img_Update_Completa();
    QTRY_VERIFY_WITH_TIMEOUT(!Tarvel_Sincronia_Donwload::Ativa(), 30000);
    qApp->processEvents();
    // The run ends with the connection back on the company's dbase.s3db.
    ASSERT_EQ(dm->FDConnection1.path(), empresa() + "dbase.s3db");
    for (const char* tabela : {"produtos", "clientes"}) {
        SCOPED_TRACE(tabela);
        // Each table's name-search index is named <table>_busca, with its _fila and _content
        // tables checked below.
        const QString indice = QLatin1String(tabela) + QStringLiteral("_busca");
        EXPECT_TRUE(Busca_Indice_Pronto(dm->FDConnection1, indice));
        EXPECT_NE(sql(QStringLiteral("select count(*) from %1").arg(tabela)), "0");
        // As many index rows as table rows, an empty queue, and a content row for every table id.
        EXPECT_EQ(sql(QStringLiteral("select count(*) from %1").arg(indice)),
                  sql(QStringLiteral("select count(*) from %1").arg(tabela)));
        EXPECT_EQ(sql(QStringLiteral("select count(*) from %1_fila").arg(indice)), "0");
        EXPECT_EQ(sql(QStringLiteral("select count(*) from %1 t join %2_content i on i.id = t.id")
                          .arg(tabela, indice)),
                  sql(QStringLiteral("select count(*) from %1").arg(tabela)));
    }
    // So are the lookups' indexes, which the tables were written without (a scan by barcode
    // goes through its index, not through the whole catalogue).
    EXPECT_EQ(sql("select group_concat(name, ' ') from (select name from sqlite_master where "
                  "type = 'index' and tbl_name in ('produtos', 'clientes') and sql is not null "
                  "order by name)"),
              "clientes_cpf_cnpj clientes_nome clientes_rg_ie produtos_cbarra produtos_estoque");
    // Its triggers note what is written afterwards.
    dm->FDConnection1.exec(QStringLiteral("update produtos set produto = 'Quiabo Fresco' where "
                                          "id = (select min(id) from produtos)"));
    // One update afterwards queues exactly one row for the index.
    EXPECT_EQ(sql("select count(*) from produtos_busca_fila"), "1");
    EXPECT_EQ(sql("pragma integrity_check"), "ok");
}

TEST_F(Nuvem, OfflineSignInOffersNoSynchronisation) {
    entrar();
    MessageBox::setNextAnswer(MessageBox::Ok);
    w->Img_CloseClick();
    // The next logins fail in the simulator's "recusar" mode, so the sign-in falls back to the
    // saved credentials.
    sim.falhar("login", "recusar");
    entrar();
    ASSERT_FALSE(w->ConexaoWeb);
    sincronizar();
    // With no web connection, F5 and Enter sent no sincronia request.
    EXPECT_TRUE(sim.requests("sincronia").isEmpty());
}

TEST_F(Nuvem, FullSynchronisationAsksAboutUnsentSales) {
    entrar();
    sincronizar();
    // One unsent sale, so the full run has to ask before dropping it.
    dm->FDConnection1.exec(
        QStringLiteral(
            "insert into venda (id, venda_cod, Dt_Venda, concluido, venda_status) values "
            "(1, 'X', '%1', 1, 0)")
            .arg(QDate::currentDate().toString("yyyy-MM-dd")));
    MessageBox::clearShown();
    // Cancel answers the question: no run starts and the sale stays.
    MessageBox::setNextAnswer(MessageBox::Cancel);
    w->Sincronia().Img_Update_Completa();
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_TRUE(MessageBox::shown()[0].startsWith(QString::fromUtf8("Existem venda não enviadas")));
    EXPECT_EQ(sql("select count(*) from venda"), "1");

    // Ok this time: the run drops the sale and fills the catalogue.
    MessageBox::setNextAnswer(MessageBox::Ok);
    w->Sincronia().Img_Update_Completa();
    QTRY_VERIFY_WITH_TIMEOUT(!Tarvel_Sincronia_Donwload::Ativa(), 30000);
    qApp->processEvents();
    EXPECT_EQ(sql("select count(*) from venda"), "0");
    EXPECT_NE(sql("select count(*) from produtos"), "0");
    EXPECT_EQ(sql("pragma integrity_check"), "ok");
}

TEST_F(Nuvem, DropDownByKeys) {
    entrar();
    QTest::keyClick(w->Vendas().Edt_Prod_Busca, Qt::Key_F5);
    EXPECT_TRUE(w->Sincronia().Aberto());
    // The drop-down opens with the focus on its first entry, Img_Update_Simples.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "Img_Update_Simples");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "Img_Update_Completa");
    // Esc closes the drop-down and hands the focus back to the search box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w->Sincronia().Aberto());
    EXPECT_EQ(QApplication::focusWidget(), w->Vendas().Edt_Prod_Busca);
    EXPECT_TRUE(MessageBox::shown().isEmpty()); // Esc did not ask to close
}

} // namespace
