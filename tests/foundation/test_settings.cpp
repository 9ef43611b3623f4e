/*
 * Tests SettingsFile, which reads and writes TSettings in confg.ini inside a program folder. It
 * covers defaults on first start, round trips, the decimal mask derived from Casa_Decimal, and
 * per-user sections named by the login box while the last sync date goes by the user. It also
 * checks the offline sign-in against a stored digest, errors on unwritable files, one write per
 * save, and the remembered e-mail list. Gravacoes counts writes to the file through inotify.
 * SettingsTest resets the process-wide decimal mask around each test, because reading the settings
 * changes it.
 */
#include "foundation/IniFile.h"
#include "foundation/QueloUtil_Unit.h"
#include "foundation/Settings.h"

#include "sale/Login_Tab_Unit.h"

#include "support/Balcao.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <functional>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Counts the times a file of a folder is put in place or closed after writing, as a
// save by rename or a direct write leaves it.
class Gravacoes {
public:
    Gravacoes(const QString& pasta, const QString& nome) : m_nome(nome.toUtf8()) {
        // Non-blocking, so contar's read ends as soon as no events are pending instead of waiting.
        // If setup fails, m_fd stays -1, ok() is false, and the tests skip.
        m_fd = inotify_init1(IN_NONBLOCK);
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(pasta).constData(),
                              IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~Gravacoes() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool ok() const { return m_fd >= 0; }
    // Drains every pending event. Each record is a header followed by len name bytes, so p
    // advances by both. Only events naming the watched file count, and the total accumulates
    // across calls, so successive saves read 1, then 2.
    int contar() {
        alignas(inotify_event) char buf[65536];
        for (ssize_t n; (n = ::read(m_fd, buf, sizeof buf)) > 0;)
            for (char* p = buf; p < buf + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                // len is zero for events about the folder itself. The name is compared as a C
                // string, so any padding after its terminator is ignored.
                if (e->len && m_nome == e->name) ++m_vezes;
                p += sizeof(inotify_event) + e->len;
            }
        return m_vezes;
    }

private:
    QByteArray m_nome;
    int m_fd = -1;
    int m_vezes = 0;
};

class SettingsTest : public ::testing::Test {
protected:
    // The mask is process-wide and a read changes it, so each test starts and ends with two
    // decimals to keep tests independent.
    void SetUp() override { Set_Mask_Decimal(QStringLiteral("0.00,")); }
    void TearDown() override { Set_Mask_Decimal(QStringLiteral("0.00,")); }

    TestDir dir;
    // Declared after dir, so the folder exists when the file object is built from its path.
    SettingsFile file{dir.path()};

    // A signed-in user with company data filled in, from which the tests derive their variations.
    TSettings signedIn() const {
        TSettings s;
        s.Usuario_Email = QStringLiteral("ana@loja.com.br");
        s.Usuario_Nome = QStringLiteral("Ana Souza");
        s.Usuario_Password = QStringLiteral("segredo");
        s.Usuario_ID = 12;
        s.Vendedor_Nome = QStringLiteral("Ana");
        s.Vendedor_ID = 3;
        s.Vendedor_Nome_Old = QStringLiteral("Bruno");
        s.Emp_Nome = QString::fromUtf8("Mercadinho São José");
        s.Emp_ID = 7;
        s.Emp_Numero = QStringLiteral("120");
        s.Emp_CNPJ = QStringLiteral("11.222.333/0001-81");
        s.Emp_Instagram = QStringLiteral("@mercadinho");
        return s;
    }
};

TEST_F(SettingsTest, FirstStartGivesTheDefaults) {
    TSettings s;
    // Both fields are set against their defaults to show that a read with no file overwrites them.
    s.conf_prod_qtd = false; // whatever the fields held, the file decides
    s.conf_Casa_Decimal = 4;
    file.IniFile_Read(s, QString());
    EXPECT_TRUE(s.conf_prod_qtd);
    EXPECT_TRUE(s.conf_prod_valor);
    EXPECT_EQ(s.conf_altvalor, 1);
    EXPECT_FALSE(s.conf_prod_img);
    EXPECT_TRUE(s.conf_Buscar_Enter);
    EXPECT_EQ(s.conf_Buscar_OrderBy, "estoque desc, produto");
    EXPECT_EQ(s.conf_Casa_Decimal, 2);
    EXPECT_EQ(s.conf_Mask_Decimal, "0.00,");
    EXPECT_EQ(s.conf_balanca_qtdcod, 7);
    EXPECT_EQ(s.conf_balanca_qtdval, 4);
    EXPECT_EQ(s.conf_balanca_tipo, "valor");
    EXPECT_EQ(s.conf_Terminal_Tipo, "Caixa");
    EXPECT_EQ(s.conf_terminal_file, "C:\\Tarvel\\Arquivo.txt");
    EXPECT_FALSE(s.conf_Cert_SSL2);
    EXPECT_TRUE(s.conf_Cert_TLS13);
    EXPECT_EQ(s.conf_ProtHTTP, "https"); // a new terminal talks to the cloud over HTTPS
    EXPECT_EQ(s.conf_MetdHTTP, "POST");
    EXPECT_FALSE(s.conf_controle_caixa); // the cash session waits for the shop to want it
    EXPECT_EQ(s.Dt_Sinc_Update, QDateTime(QDate(2022, 1, 1), QTime(0, 0)));
    EXPECT_TRUE(s.Usuario_Email.isEmpty());
}

TEST_F(SettingsTest, SaveThenReadRoundTrips) {
    TSettings s = signedIn();
    s.conf_prod_qtd = false;
    s.conf_altvalor = 0;
    s.conf_Buscar_OrderBy = QStringLiteral("grupo");
    s.conf_DescOpcional = 2.5;
    s.conf_Desc_Limit = 10.75;
    s.conf_Casa_Decimal = 3;
    s.conf_balanca_tipo = QStringLiteral("PESO");
    s.conf_Terminal_Num = 4;
    s.conf_FormaPG_Che = false;
    s.conf_Cert_SSL2 = true;
    s.conf_ProtHTTP = QStringLiteral("https");
    s.conf_MetdHTTP = QStringLiteral("PUT");
    s.conf_controle_caixa = true;
    file.IniFile_Salva(s, s.Usuario_Email);

    TSettings r;
    file.IniFile_Read(r, s.Usuario_Email);
    EXPECT_EQ(r.Usuario_Email, s.Usuario_Email);
    EXPECT_FALSE(r.conf_prod_qtd);
    EXPECT_EQ(r.conf_altvalor, 0);
    EXPECT_EQ(r.conf_Buscar_OrderBy, "grupo");
    EXPECT_DOUBLE_EQ(r.conf_DescOpcional, 2.5);
    EXPECT_DOUBLE_EQ(r.conf_Desc_Limit, 10.75);
    EXPECT_EQ(r.conf_Casa_Decimal, 3);
    // Three decimal places give a three-decimal mask, and the read sets the process-wide mask too.
    EXPECT_EQ(r.conf_Mask_Decimal, "0.000,");
    EXPECT_EQ(Mask_Decimal(), "0.000,"); // the process-wide mask follows
    EXPECT_EQ(r.conf_balanca_tipo, "PESO");
    EXPECT_EQ(r.conf_Terminal_Num, 4);
    EXPECT_FALSE(r.conf_FormaPG_Che);
    EXPECT_TRUE(r.conf_Cert_SSL2);
    EXPECT_EQ(r.conf_ProtHTTP, "https");
    EXPECT_EQ(r.conf_MetdHTTP, "PUT");
    EXPECT_TRUE(r.conf_controle_caixa);
    EXPECT_EQ(r.Vendedor_Nome_Old, "Bruno");

    // The password itself is never stored, only the digest of password and e-mail.
    const QByteArray text = dir.read("confg.ini");
    EXPECT_FALSE(text.contains("segredo"));
    // The stored value is the MD5 of the password followed by the e-mail, so the same password
    // gives a different digest for each user.
    EXPECT_TRUE(text.contains("Usuario_Password=" + MD5("segredoana@loja.com.br").toUtf8()));
    EXPECT_TRUE(text.contains("Emp_cnpj=11.222.333/0001-81"));
}

TEST_F(SettingsTest, MaskFollowsCasaDecimal) {
    const struct {
        const char* casas;
        const char* mask;
    } rows[] = {{"2", "0.00,"},  {"3", "0.000,"}, {"4", "0.0000,"},
                {"5", "0.000,"}, {"0", "0.000,"}, {"x", "0.00,"}};
    // Each read starts from a mask of three decimals: values other than 2, 3 and 4
    // leave it, and a value that does not convert reads as the default 2.
    for (const auto& row : rows) {
        dir.write("confg.ini", QByteArray("[conf]\nCasa_Decimal=") + row.casas + "\n");
        TSettings s;
        // Starts from three decimals so that values which leave the mask alone are visible: 5 and
        // 0 keep "0.000,", while "x" reads as 2 and gives "0.00,".
        s.conf_Mask_Decimal = QStringLiteral("0.000,");
        file.IniFile_Read(s, QString());
        EXPECT_EQ(s.conf_Mask_Decimal, row.mask) << row.casas;
    }
    // A fresh start with 5 keeps the initial mask.
    dir.write("confg.ini", "[conf]\nCasa_Decimal=5\n");
    TSettings fresh;
    file.IniFile_Read(fresh, QString());
    EXPECT_EQ(fresh.conf_Mask_Decimal, "0.00,");
}

TEST_F(SettingsTest, SectionsAreNamedByTheLoginBoxAndLastSyncByTheUser) {
    TSettings s = signedIn();
    // The login box holds another e-mail than the signed-in one.
    file.IniFile_Salva(s, QStringLiteral("outra@loja.com.br"));
    IniFile ini(file.fileName());
    EXPECT_EQ(ini.ReadString("Usuario", "Email", ""), "ana@loja.com.br");
    EXPECT_EQ(ini.ReadString("outra@loja.com.br", "Usuario_Nome", ""), "Ana Souza");
    EXPECT_FALSE(ini.SectionExists("ana@loja.com.br"));

    // The sync date is written for the user and read back for a login box naming another section;
    // both the date and the seller are found although the upper-case spellings differ from the
    // stored names.
    file.Gravar_Dt_Sinc_Update("ANA@loja.com.br", QDateTime(QDate(2025, 5, 6), QTime(7, 8, 9)));
    ini.WriteString("outra@loja.com.br", "Vendedor_Nome_Old", "Carla");
    TSettings r;
    r.Vendedor_Nome_Old = QStringLiteral("antes");
    file.IniFile_Read(r, QStringLiteral("OUTRA@loja.com.br"));
    EXPECT_EQ(r.Dt_Sinc_Update, QDateTime(QDate(2025, 5, 6), QTime(7, 8, 9)));
    EXPECT_EQ(r.Vendedor_Nome_Old, "Carla");

    // With no section for the login box, the seller chosen last stays as it was.
    TSettings k;
    k.Vendedor_Nome_Old = QStringLiteral("antes");
    file.IniFile_Read(k, QStringLiteral("ninguem@loja.com.br"));
    // A read for a login box with no section leaves the field as it was instead of clearing it.
    EXPECT_EQ(k.Vendedor_Nome_Old, "antes");
}

TEST_F(SettingsTest, OfflineCheck) {
    const TSettings saved = signedIn();
    file.IniFile_Salva(saved, saved.Usuario_Email);

    const struct {
        const char* email;
        const char* password;
        bool ok;
    } rows[] = {
        {"ana@loja.com.br", "segredo", true},      {"ana@loja.com.br", "errada", false},
        {"ANA@loja.com.br", "segredo", false}, // the e-mail must match exactly
        {"ninguem@loja.com.br", "segredo", false}, {"", "", false},
    };
    for (const auto& row : rows) {
        TSettings s;
        s.Emp_Site = QStringLiteral("mantido");
        // A failed check leaves Emp_Nome empty, which is what the row's ok flag is compared
        // against.
        file.Open_User_OLD(s, row.email, row.password);
        SCOPED_TRACE(row.email);
        EXPECT_EQ(!s.Emp_Nome.isEmpty(), row.ok);
        if (row.ok) {
            EXPECT_EQ(s.Usuario_Nome, "Ana Souza");
            EXPECT_EQ(s.Usuario_ID, 12);
            EXPECT_EQ(s.Emp_CNPJ, "11.222.333/0001-81");
            EXPECT_EQ(s.Emp_Instagram, "@mercadinho");
            // On success the password as typed is kept in the settings, not the digest read from
            // the file.
            EXPECT_EQ(s.Usuario_Password, "segredo");
        } else {
            EXPECT_TRUE(s.Usuario_Nome.isEmpty());
        }
    }

    // Keys missing from the section take their defaults.
    IniFile ini(file.fileName());
    ini.DeleteKey(saved.Usuario_Email, "Emp_Numero");
    ini.DeleteKey(saved.Usuario_Email, "Emp_Site");
    TSettings s;
    s.Emp_Site = QStringLiteral("mantido");
    file.Open_User_OLD(s, saved.Usuario_Email, saved.Usuario_Password);
    // A missing Emp_Numero reads as its default, leading space included, while a missing Emp_Site
    // keeps the value the settings already held.
    EXPECT_EQ(s.Emp_Numero, " S/N");
    EXPECT_EQ(s.Emp_Site, "mantido");
}

TEST_F(SettingsTest, UnwritableFileStopsTheSaveWithItsMessage) {
    dir.write("confg.ini", "[Usuario]\nEmail=velho@loja.com.br\n");
    ReadOnly lock(file.fileName());
    if (!lock.ok()) GTEST_SKIP() << "cannot make a file read-only here";
    try {
        file.IniFile_Salva(signedIn(), QStringLiteral("ana@loja.com.br"));
        FAIL() << "no error";
    } catch (const IniFileError& e) {
        // The save must stop with this exact message, and the file's bytes must stay as they were.
        EXPECT_EQ(e.message(), "Unable to write to " + file.fileName());
    }
    EXPECT_EQ(dir.read("confg.ini"), QByteArray("[Usuario]\nEmail=velho@loja.com.br\n"));
}

TEST_F(SettingsTest, TheUsersKeysNeverGoToASectionWithoutAName) {
    // After a sign-in the login box is empty: the keys go to the signed-in user's section.
    const struct {
        const char* caixa;   // the login box
        const char* usuario; // the signed-in user
        const char* secao;   // where the user's keys land; "" for nowhere
    } rows[] = {
        {"", "ana@loja.com.br", "ana@loja.com.br"},
        {"   ", "ana@loja.com.br", "ana@loja.com.br"},
        {"outra@loja.com.br", "ana@loja.com.br", "outra@loja.com.br"},
        {"", "", ""}, // nobody signed in: the preferences alone
    };
    for (const auto& row : rows) {
        // A blank or spaces-only login box falls back to the signed-in user's section; with nobody
        // signed in, only [Usuario] Email and [conf] are written.
        SCOPED_TRACE(std::string("caixa '") + row.caixa + "', usuario '" + row.usuario + "'");
        QFile::remove(file.fileName());
        TSettings s = signedIn();
        s.Usuario_Email = QString::fromLatin1(row.usuario);
        file.IniFile_Salva(s, QString::fromLatin1(row.caixa));

        const IniFile ini(file.fileName());
        EXPECT_FALSE(ini.SectionExists(QString()));
        EXPECT_FALSE(dir.read("confg.ini").contains("[]"));
        EXPECT_TRUE(ini.SectionExists("conf"));
        const QString secao = QString::fromLatin1(row.secao);
        if (!secao.isEmpty()) {
            EXPECT_EQ(ini.ReadString(secao, "Vendedor_Nome_Old", ""), "Bruno");
            EXPECT_EQ(ini.ReadString(secao, "Usuario_Password", ""),
                      MD5(QStringLiteral("segredo") + s.Usuario_Email));
        } else {
            // ReadSection returns the key names, so the user section holds the Email key alone.
            EXPECT_EQ(ini.ReadSection("Usuario"), QStringList{"Email"});
            EXPECT_EQ(ini.ReadString("conf", "Terminal_Tipo", ""), "Caixa");
        }
    }

    // A section without a name left by an earlier version is never read as anyone's.
    dir.write("confg.ini", "[Usuario]\nEmail=ana@loja.com.br\n[]\nVendedor_Nome_Old=Outro\n"
                           "[ana@loja.com.br]\nVendedor_Nome_Old=Carla\n");
    TSettings r;
    file.IniFile_Read(r, QString());
    EXPECT_EQ(r.Vendedor_Nome_Old, "Carla");
    file.Gravar_Dt_Sinc_Update(QString(), QDateTime::currentDateTime());
    EXPECT_FALSE(IniFile(file.fileName()).ValueExists(QString(), "dt_sinc_update"));
}

TEST(SettingsJanela, TheFirstSaveAfterASignInKeepsTheUsersSection) {
    // Signed in: the login box is empty again. The checkout remembers the seller and
    // saves the settings, as every concluded sale does.
    Balcao b;
    // The fixture starts signed in, with an empty login box, as after a real sign-in.
    ASSERT_TRUE(b.w().Login().Email_Texto().isEmpty());
    b.w().Config.Vendedor_Nome_Old = QStringLiteral("Ana");
    b.w().IniFile_Salva();
    const IniFile ini(SettingsFile(b.dir.path()).fileName());
    EXPECT_FALSE(ini.SectionExists(QString()));
    EXPECT_EQ(ini.ReadString(Balcao::EMAIL, "Vendedor_Nome_Old", ""), "Ana");
    EXPECT_EQ(ini.ReadString(Balcao::EMAIL, "Usuario_Password", ""),
              MD5(QString::fromLatin1(Balcao::SENHA) + Balcao::EMAIL));
    // And the next read finds it there.
    b.w().Config.Vendedor_Nome_Old.clear();
    b.w().IniFile_Read();
    EXPECT_EQ(b.w().Config.Vendedor_Nome_Old, "Ana");
}

TEST_F(SettingsTest, AFileItsOwnerMadeReadOnlyIsRespectedEvenByRoot) {
    // Mode 444, as "chmod a-w" leaves it: root may write it, and must not.
    const QByteArray antes = "[Usuario]\nEmail=velho@loja.com.br\n";
    dir.write("confg.ini", antes);
    // Mode 444 with no write bit. Each writer below must throw the same error, leave the bytes
    // unchanged, and not give the file a write bit back, even when run by root, who could write it
    // anyway.
    QFile::setPermissions(file.fileName(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QString esperado = "Unable to write to " + file.fileName();
    const std::function<void()> saves[] = {
        [&] { file.IniFile_Salva(signedIn(), QString()); },
        [&] { file.Conf_Salva(signedIn()); },
        [&] { file.Gravar_Dt_Sinc_Update("ana@loja.com.br", QDateTime::currentDateTime()); },
        [&] { IniFile(file.fileName()).DeleteKey("Usuario", "Email"); },
    };
    for (const auto& salvar : saves) {
        try {
            salvar();
            ADD_FAILURE() << "no error";
        } catch (const IniFileError& e) {
            EXPECT_EQ(e.message(), esperado);
        }
    }
    EXPECT_EQ(dir.read("confg.ini"), antes);
    EXPECT_EQ(QFileInfo(file.fileName()).permissions() & (QFile::WriteOwner | QFile::WriteGroup |
                                                          QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(SettingsTest, ASaveWritesTheFileOnce) {
    // The file holds a comment line and a foreign section that a save must carry over unchanged.
    dir.write("confg.ini", "; mantido\n[IMPRESSAO]\nimpress_nome001=Bloco de Notas [.txt]\n");
    Gravacoes gravacoes(dir.path(), QStringLiteral("confg.ini"));
    if (!gravacoes.ok()) GTEST_SKIP() << "no inotify here";
    file.IniFile_Salva(signedIn(), QString());
    // contar returns a running total, so one save each for IniFile_Salva and Conf_Salva gives 1,
    // then 2.
    EXPECT_EQ(gravacoes.contar(), 1);
    file.Conf_Salva(signedIn());
    EXPECT_EQ(gravacoes.contar(), 2);
    // Everything is in that one write, and the other sections are as they were.
    TSettings r;
    file.IniFile_Read(r, QString());
    EXPECT_EQ(r.Usuario_Email, "ana@loja.com.br");
    EXPECT_EQ(r.Vendedor_Nome_Old, "Bruno");
    EXPECT_TRUE(dir.read("confg.ini").startsWith(
        "; mantido\n[IMPRESSAO]\nimpress_nome001=Bloco de Notas [.txt]\n"));
}

TEST_F(SettingsTest, RememberedEmails) {
    // With no list file, the list given is returned unchanged.
    QStringList list = file.List_Usuario_Email_Read({"antes"});
    EXPECT_EQ(list, QStringList{"antes"}); // no file: the list stays

    list = file.List_Usuario_Email_Add({}, "ana@loja.com.br");
    list = file.List_Usuario_Email_Add(list, "bruno@loja.com.br");
    // An e-mail that differs only in case is not added again, and the first spelling and order are
    // kept.
    list = file.List_Usuario_Email_Add(list, "ANA@LOJA.COM.BR");
    EXPECT_EQ(list, (QStringList{"ana@loja.com.br", "bruno@loja.com.br"}));
    EXPECT_EQ(file.List_Usuario_Email_Read({}), list);

    // A failure to save the list is ignored.
    ReadOnly lock(file.emailListFileName());
    if (!lock.ok()) GTEST_SKIP() << "cannot make a file read-only here";
    // A failed save of the list is swallowed, and the list on disk stays as it was.
    EXPECT_NO_THROW(file.List_Usuario_Email_Add(list, "carla@loja.com.br"));
    EXPECT_EQ(file.List_Usuario_Email_Read({}), list);
}

TEST_F(SettingsTest, ReadCreatesAMissingProgramFolder) {
    // The nested path does not exist yet; a read must create it.
    SettingsFile nested(dir.path() + "sub/pasta/");
    TSettings s;
    nested.IniFile_Read(s, QString());
    EXPECT_TRUE(dir.exists("sub/pasta"));
}

} // namespace
