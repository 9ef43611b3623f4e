/*
 * Tests TDModule, which finds or rebuilds the program folder's database, runs an upgrade script
 * and, at sign-in, moves to a separate database for each company. DModuleTest clears the recorded
 * MessageBox texts before each test and can copy the shipped database into a temporary program
 * folder; column() reads the first column of a query on the module's connection. The tests call
 * DataModuleCreate first and Criar_Pasta_Empresa after it, with a TSettings whose Emp_CNPJ chooses
 * the company and whose Dt_Sinc_Update holds the last synchronisation. Read-only cases are skipped
 * where a folder cannot be locked.
 */
#include "foundation/Busca_Texto.h"
#include "foundation/DModule_Unit.h"
#include "foundation/IniFile.h"
#include "foundation/MessageBox.h"
#include "foundation/Schema.h"
#include "foundation/Settings.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <optional>

namespace {

// This is the exact text the module shows when it cannot open any database.
const QString ERRO_CONEXAO = QString::fromUtf8("Erro de conexão com o banco de dados!");

class DModuleTest : public ::testing::Test {
protected:
    // MessageBox keeps the texts it has shown, so each test starts with an empty record.
    void SetUp() override { MessageBox::clearShown(); }

    // A program folder as installed: the shipped, empty database beside the executable.
    void install() {
        // The copy is given owner read and write permission, so it can be opened for writing
        // whatever the source file's permissions were.
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(ONDAVIA_PROGRAM_DIR "/dbase.s3db"), dir.file("dbase.s3db")));
        QFile::setPermissions(dir.file("dbase.s3db"), QFile::ReadOwner | QFile::WriteOwner);
    }

    // Every row's first column is returned as text, in result order.
    QStringList column(TDModule& dm, const QString& sql) {
        QStringList values;
        db::Query q(dm.FDConnection1);
        q.setSql(sql);
        for (q.open(); !q.eof(); q.next())
            values << q.field(0).asString();
        return values;
    }

    TestDir dir;
};

TEST_F(DModuleTest, StartsOnTheShippedDatabase) {
    install();
    TDModule dm(dir.path());
    dm.DataModuleCreate();
    ASSERT_TRUE(dm.FDConnection1.isOpen());
    EXPECT_EQ(dm.FDConnection1.path(), dir.file("dbase.s3db"));
    EXPECT_EQ(column(dm, "select count(*) from venda"), QStringList{"0"});
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

TEST_F(DModuleTest, MissingDatabaseIsCreatedEmptyAndMissingFolderMade) {
    // dir.path() is joined without a separator, so it ends in one. Sistema_DirName must gain a
    // trailing slash, and the missing folders must be created.
    TDModule dm(dir.path() + "nova/pasta");
    dm.DataModuleCreate();
    EXPECT_EQ(dm.Sistema_DirName, dir.path() + "nova/pasta/");
    EXPECT_TRUE(dm.FDConnection1.isOpen());
    EXPECT_TRUE(dir.exists("nova/pasta/dbase.s3db"));
}

// The shipped database is the template of every company's: one that is missing, empty or
// not a database is made anew from the tables the program carries, and a damaged one is
// kept aside, never deleted.
TEST_F(DModuleTest, ShippedDatabaseIsRebuiltFromTheSchema) {
    const QByteArray naoEhBanco(4096, 'x');
    const struct {
        const char* caso;
        std::optional<QByteArray> conteudo;
        bool afastado;
    } casos[] = {
        {"missing", std::nullopt, false},
        {"empty file", QByteArray(), false},
        {"not a database", naoEhBanco, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TestDir programa;
        if (c.conteudo) programa.write("dbase.s3db", *c.conteudo);
        TDModule dm(programa.path());
        dm.DataModuleCreate();
        ASSERT_TRUE(dm.FDConnection1.isOpen());
        // After the rebuild, the three tables exist and no message was shown.
        EXPECT_EQ(column(dm, "select count(*) from sqlite_master where name in "
                             "('venda', 'produtos', 'clientes')"),
                  QStringList{"3"});
        EXPECT_TRUE(MessageBox::shown().isEmpty());
        const QStringList aside =
            QDir(programa.path()).entryList({"dbase-danificado-*.s3db"}, QDir::Files);
        ASSERT_EQ(aside.size(), c.afastado ? 1 : 0);
        if (c.afastado) {
            EXPECT_EQ(programa.read(aside[0]), naoEhBanco);
        }
    }
}

// With the shipped database damaged and the company's intact, the terminal signs in and
// works on the company's.
TEST_F(DModuleTest, DamagedShippedDatabaseLeavesTheCompanyUsable) {
    install();
    TSettings s;
    s.Emp_CNPJ = QStringLiteral("11.222.333/0001-81");
    {
        TDModule dm(dir.path());
        dm.DataModuleCreate();
        dm.Criar_Pasta_Empresa(s);
        dm.FDConnection1.exec("insert into produtos (id, produto) values (1, 'Arroz')");
    }
    dir.write("dbase.s3db", QByteArray(8192, '\x01'));
    TDModule dm(dir.path());
    dm.DataModuleCreate();
    dm.Criar_Pasta_Empresa(s);
    // The company folder is named with the digits of Emp_CNPJ only: "11.222.333/0001-81" gives
    // 11222333000181.
    EXPECT_EQ(dm.FDConnection1.path(), dir.file("11222333000181/dbase.s3db"));
    EXPECT_EQ(column(dm, "select produto from produtos"), QStringList{"Arroz"});
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

TEST_F(DModuleTest, ReadOnlyProgramFolderIsNamedAtStart) {
    install();
    TDModule gravavel(dir.path());
    // The check writes a probe file named gravavel-* and removes it again, so a writable folder
    // ends up unchanged.
    EXPECT_TRUE(gravavel.Pasta_Programa_Verificar());
    EXPECT_TRUE(MessageBox::shown().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList({"gravavel-*"}).isEmpty()); // the probe is gone

    ReadOnly lock(dir.path());
    // lock.ok() is false where the platform cannot make the folder read-only, and the rest of the
    // test is skipped.
    if (!lock.ok()) GTEST_SKIP() << "cannot make a folder read-only here";
    TDModule dm(dir.path());
    EXPECT_FALSE(dm.Pasta_Programa_Verificar());
    ASSERT_EQ(MessageBox::shown().size(), 1);
    const QString m = MessageBox::shown()[0];
    EXPECT_TRUE(m.startsWith(QString::fromUtf8("Não é possível gravar na pasta do programa:")));
    // The message names the folder with native separators.
    EXPECT_TRUE(m.contains(QDir::toNativeSeparators(dm.Sistema_DirName))) << m.toStdString();
}

struct ScriptCase {
    const char* name;
    QByteArray script;
    QStringList rows; // values of t.a after the run, in insertion order
};

TEST_F(DModuleTest, UpgradeScript) {
    // Statements end at a line that starts with #, and text after the last such line is dropped. A
    // # after leading spaces stays in the statement. Blank or space-only lines are removed and CR
    // LF becomes LF, so 'p\r\n   \r\nq' is stored as "p\nq". The failing alter does not stop the
    // next statement, and a leading byte-order mark is stripped. Text that is not UTF-8 is read in
    // the Windows code page, as the expected accented value shows.
    const ScriptCase cases[] = {
        {"statements end at a # line; the last one without # is dropped",
         "create table t(a text);\n#\ninsert into t values('1');\n# comment\n"
         "insert into t values('2');\n",
         {"1"}},
        {"a line with spaces before # belongs to the statement",
         "create table t(a text);\n#\ninsert into t values('x\n  #y');\n#\n",
         {"x\n  #y"}},
        {"blank lines are skipped, CR LF ends lines",
         "create table t(a text);\r\n#\r\n\r\ninsert into t values('p\r\n   \r\nq');\r\n#\r\n",
         {"p\nq"}},
        {"a failing statement does not stop the next",
         "create table t(a text);\n#\nalter table venda add column venda_cod text;\n#\n"
         "insert into t values('depois');\n#\n",
         {"depois"}},
        {"several statements in one block run together",
         "create table t(a text);\ninsert into t values('a');\n#\n",
         {"a"}},
        {"a byte-order mark is not part of the first statement",
         "\xEF\xBB\xBF"
         "create table t(a text);\n#\ninsert into t values('b');\n#\n",
         {"b"}},
        {"text in the Windows code page keeps its accents",
         "create table t(a text);\n#\ninsert into t values('P\xE3o de a\xE7\xFA"
         "car');\n#\n",
         {QString::fromUtf8("Pão de açúcar")}},
        {"UTF-8 text",
         "create table t(a text);\n#\ninsert into t values('Pão');\n#\n",
         {QString::fromUtf8("Pão")}},
    };
    // Each case gets a fresh program folder and a fresh copy of the shipped database.
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestDir program;
        ASSERT_TRUE(QFile::copy(QStringLiteral(ONDAVIA_PROGRAM_DIR "/dbase.s3db"),
                                program.file("dbase.s3db")));
        QFile::setPermissions(program.file("dbase.s3db"), QFile::ReadOwner | QFile::WriteOwner);
        program.write("atualizar.txt", c.script);
        TDModule dm(program.path());
        dm.DataModuleCreate();
        // The script is deleted after it has run.
        EXPECT_FALSE(program.exists("atualizar.txt"));
        EXPECT_EQ(column(dm, "select a from t order by rowid"), c.rows);
    }
}

TEST_F(DModuleTest, UpgradeScriptIsNotRunWithoutAConnection) {
    // A damaged database in a folder where it can be neither moved nor made anew.
    dir.write("dbase.s3db", QByteArray(2048, 'z'));
    dir.write("atualizar.txt", "create table t(a);\n#\n");
    ReadOnly lock(dir.path());
    if (!lock.ok()) GTEST_SKIP() << "cannot make a folder read-only here";
    TDModule dm(dir.path());
    dm.DataModuleCreate();
    EXPECT_FALSE(dm.FDConnection1.isOpen());
    // Only the connection error is shown, and the script is kept because it never ran.
    EXPECT_EQ(MessageBox::shown(), QStringList{ERRO_CONEXAO});
    EXPECT_EQ(dir.read("dbase.s3db"), QByteArray(2048, 'z')); // the owner's file is left alone
    EXPECT_TRUE(dir.exists("atualizar.txt"));
    // Later statements fail with the database layer's own error.
    dm.FDQuery1.setSql("select 1");
    EXPECT_THROW(dm.FDQuery1.open(), DbError);
}

TEST_F(DModuleTest, ScriptSplitting) {
    // An empty block between two # lines is dropped, "#x" still ends a statement, and "d" has no #
    // after it, so it is lost.
    EXPECT_EQ(Script_Comandos("a\nb\n#\n\n#\nc\n#x\nd"), (QStringList{"a\nb", "c"}));
    EXPECT_EQ(Script_Comandos(""), QStringList{});
    EXPECT_EQ(Script_Comandos("#\n#\n"), QStringList{});
}

class EmpresaTest : public DModuleTest {
protected:
    // These settings hold a user, a company whose digits give the 11222333000181 folder, and a
    // last synchronisation that sign-in may reset.
    TSettings signedIn() {
        TSettings s;
        s.Usuario_Email = QStringLiteral("ana@loja.com.br");
        s.Emp_CNPJ = QStringLiteral("11.222.333/0001-81");
        s.Dt_Sinc_Update = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5));
        return s;
    }
    QString companyDb() { return dir.file("11222333000181/dbase.s3db"); }
};

TEST_F(EmpresaTest, FirstSignInCopiesTheDatabaseAndResetsTheLastSync) {
    install();
    TDModule dm(dir.path());
    dm.DataModuleCreate();
    TSettings s = signedIn();
    // On the first sign-in, the program database is copied into the company folder.
    dm.Criar_Pasta_Empresa(s);

    EXPECT_EQ(dm.FDConnection1.path(), companyDb());
    // The first copy resets the last synchronisation to a fixed early moment, both in the settings
    // and in the user's section of confg.ini, so a later synchronisation fetches everything. No
    // .part file is left behind.
    const QDateTime early(QDate(1982, 3, 15), QTime(0, 0));
    EXPECT_EQ(s.Dt_Sinc_Update, early);
    IniFile ini(dir.file("confg.ini"));
    EXPECT_EQ(ini.ReadDateTime("ana@loja.com.br", "dt_sinc_update", {}), early);
    EXPECT_FALSE(dir.exists("11222333000181/dbase.s3db.part"));
}

TEST_F(EmpresaTest, SecondSignInKeepsTheCompanyData) {
    install();
    TDModule dm(dir.path());
    dm.DataModuleCreate();
    TSettings s = signedIn();
    dm.Criar_Pasta_Empresa(s);
    dm.FDConnection1.exec("insert into venda (id, venda_cod, concluido) values (1, 'X1', 1)");

    TSettings again = signedIn();
    // The ini is set to the same moment first, so the check below shows that a second sign-in
    // leaves it unchanged.
    SettingsFile(dir.path()).Gravar_Dt_Sinc_Update(again.Usuario_Email, again.Dt_Sinc_Update);
    dm.Criar_Pasta_Empresa(again);
    EXPECT_EQ(dm.FDConnection1.path(), companyDb());
    EXPECT_EQ(column(dm, "select venda_cod from venda"), QStringList{"X1"});
    EXPECT_EQ(again.Dt_Sinc_Update, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
    IniFile ini(dir.file("confg.ini"));
    EXPECT_EQ(ini.ReadDateTime("ana@loja.com.br", "dt_sinc_update", {}), again.Dt_Sinc_Update);
}

TEST_F(EmpresaTest, UpgradeReachesOnlyCompaniesCopiedAfterIt) {
    install();
    {
        TDModule dm(dir.path());
        dm.DataModuleCreate();
        TSettings s = signedIn();
        // The scope closes the first module before the script appears, so the first company's copy
        // predates the upgrade.
        dm.Criar_Pasta_Empresa(s);
    }
    dir.write("atualizar.txt", "create table extra(a);\n#\n");
    TDModule dm(dir.path());
    dm.DataModuleCreate();
    TSettings other;
    other.Emp_CNPJ = QStringLiteral("99.888.777/0001-00");
    // The new company is copied from the upgraded program database, so it has table extra. The
    // company copied earlier does not gain it.
    dm.Criar_Pasta_Empresa(other);
    EXPECT_EQ(column(dm, "select count(*) from sqlite_master where name = 'extra'"),
              QStringList{"1"});
    TSettings first = signedIn();
    dm.Criar_Pasta_Empresa(first);
    EXPECT_EQ(column(dm, "select count(*) from sqlite_master where name = 'extra'"),
              QStringList{"0"});
}

TEST_F(EmpresaTest, ACompanyDatabaseOfAnOlderTerminalGetsItsSearchIndexesAtSignIn) {
    install();
    {
        // Tables and products as an older terminal left them, without the name indexes.
        QDir().mkpath(dir.file("11222333000181"));
        db::Connection c;
        c.open(companyDb(), db::Journal::Wal);
        const QStringList novos = Schema_Indices_Busca();
        for (const QString& ddl : Schema_DDL())
            if (!novos.contains(ddl)) c.exec(ddl);
        c.exec("insert into produtos (id, produto, marca) values (1, 'Feijão Carioca', 'Cam')");
    }
    TDModule dm(dir.path());
    dm.DataModuleCreate();
    TSettings s = signedIn();
    dm.Criar_Pasta_Empresa(s);
    ASSERT_EQ(dm.FDConnection1.path(), companyDb());
    // A trigram match for "carioca" must find the product, which shows that sign-in built the
    // missing index from the existing rows.
    EXPECT_EQ(column(dm, "select rowid from produtos_busca where produtos_busca match '" +
                             Trigramas_Consulta("carioca") + "'"),
              QStringList{"1"});
}

TEST_F(EmpresaTest, WithNeitherDatabaseNothingHappens) {
    // Without DataModuleCreate there is no program database to copy, so sign-in creates no folder
    // or ini and changes no settings.
    TDModule dm(dir.path());
    TSettings s = signedIn();
    dm.Criar_Pasta_Empresa(s);
    EXPECT_FALSE(dm.FDConnection1.isOpen());
    EXPECT_FALSE(dir.exists("11222333000181"));
    EXPECT_EQ(s.Dt_Sinc_Update, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
    EXPECT_FALSE(dir.exists("confg.ini"));
}

TEST_F(EmpresaTest, NoCompanyMeansTheProgramFolder) {
    install();
    TDModule dm(dir.path());
    dm.DataModuleCreate();
    TSettings s;
    s.Dt_Sinc_Update = QDateTime(QDate(2025, 1, 2), QTime(0, 0));
    // An empty Emp_CNPJ keeps the connection on the program folder's database and does not reset
    // the last synchronisation.
    dm.Criar_Pasta_Empresa(s);
    EXPECT_EQ(dm.FDConnection1.path(), dir.file("dbase.s3db"));
    EXPECT_EQ(s.Dt_Sinc_Update, QDateTime(QDate(2025, 1, 2), QTime(0, 0)));
}

TEST_F(EmpresaTest, ReadOnlyProgramFolder) {
    install();
    dir.write("atualizar.txt", "create table extra(a);\n#\n");
    ReadOnly lock(dir.path());
    if (!lock.ok()) GTEST_SKIP() << "cannot make a folder read-only here";

    TDModule dm(dir.path());
    // In a read-only folder, neither start nor sign-in may throw.
    EXPECT_NO_THROW(dm.DataModuleCreate());
    TSettings s = signedIn();
    EXPECT_NO_THROW(dm.Criar_Pasta_Empresa(s));
    // The copy could not be made: no company database, the connection stays where it
    // was and the last synchronisation is not reset.
    EXPECT_FALSE(dir.exists("11222333000181/dbase.s3db"));
    EXPECT_NE(dm.FDConnection1.path(), companyDb());
    EXPECT_EQ(s.Dt_Sinc_Update, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
}

} // namespace
