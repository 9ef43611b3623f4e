/*
 * Exercises IniFile against a real file in a fresh temporary folder: each test puts raw bytes in
 * place through TestDir, opens an IniFile on the same path, and checks what reads return and which
 * bytes writes leave behind. Values live in the file as text, so the typed readers and writers
 * share one stored form: comma decimals, 1 or 0 for booleans, and day/month/year dates. Each write
 * rewrites the file at once unless an IniFile::Batch is open, in which case writes wait for its
 * commit. A failed write raises IniFileError, and what earlier writes put on disk survives it.
 */
#include "foundation/IniFile.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Every test gets its own TestDir, so no file or setting carries over from one test to the next.
class IniFileTest : public ::testing::Test {
protected:
    TestDir dir;
    // Built from the fixture's folder on each call, so every IniFile opened in a test points at
    // the same file that dir.read and dir.write touch.
    QString path() const { return dir.file(QStringLiteral("confg.ini")); }
};

// With no file on disk, every typed reader returns the default it was given, and the last check
// shows that opening and reading leave no file behind.
TEST_F(IniFileTest, MissingFileReadsDefaults) {
    IniFile ini(path());
    EXPECT_EQ(ini.ReadString("conf", "x", "def"), "def");
    EXPECT_EQ(ini.ReadInteger("conf", "x", 7), 7);
    EXPECT_TRUE(ini.ReadBool("conf", "x", true));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("conf", "x", 2.5), 2.5);
    EXPECT_FALSE(dir.exists("confg.ini")); // reading never creates the file
}

// Writes one value of each type, lets that instance go out of scope at the closing brace, then
// checks both the raw text and what a second instance reads back.
TEST_F(IniFileTest, ValuesRoundTripInTheirForms) {
    {
        IniFile ini(path());
        ini.WriteString("Usuario", "Email", QString::fromUtf8("joão@loja.com.br"));
        ini.WriteInteger("conf", "Casa_Decimal", -3);
        ini.WriteBool("conf", "prod_qtd", true);
        ini.WriteBool("conf", "prod_valor", false);
        ini.WriteFloat("conf", "Desc_Limit", 12.5);
        ini.WriteDateTime("a@b", "dt_sinc_update", QDateTime(QDate(1982, 3, 15), QTime(0, 0)));
        ini.WriteDateTime("a@b", "outro", QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
    }
    // The raw text shows the stored forms: booleans as 1 or 0, floats with a comma as decimal
    // separator, and dates as day/month/year with a full time even at midnight.
    const QString text = QString::fromUtf8(dir.read("confg.ini"));
    EXPECT_TRUE(text.contains("prod_qtd=1"));
    EXPECT_TRUE(text.contains("prod_valor=0"));
    EXPECT_TRUE(text.contains("Desc_Limit=12,5"));
    EXPECT_TRUE(text.contains("dt_sinc_update=15/03/1982 00:00:00"));

    // A fresh instance can only see what reached the file, so these checks prove the values were
    // written and parse back to the same types.
    IniFile ini(path());
    EXPECT_EQ(ini.ReadString("Usuario", "Email", ""), QString::fromUtf8("joão@loja.com.br"));
    EXPECT_EQ(ini.ReadInteger("conf", "Casa_Decimal", 0), -3);
    EXPECT_TRUE(ini.ReadBool("conf", "prod_qtd", false));
    EXPECT_FALSE(ini.ReadBool("conf", "prod_valor", true));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("conf", "Desc_Limit", 0), 12.5);
    EXPECT_EQ(ini.ReadDateTime("a@b", "dt_sinc_update", {}),
              QDateTime(QDate(1982, 3, 15), QTime(0, 0)));
    EXPECT_EQ(ini.ReadDateTime("a@b", "outro", {}),
              QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
}

// Each row is one stored text and what the three typed readers make of it. Since the defaults are
// 99, false and -1, a default in a column means that reader rejected the text.
TEST_F(IniFileTest, ValueConversionTable) {
    struct Row {
        const char* value;
        qint32 asInteger; // default 99
        bool asBool;      // default false
        double asFloat;   // default -1
    };
    // Booleans follow the integer reading: any nonzero integer is true, and text that fails as an
    // integer, such as yes or 2147483648, falls back to the default false. 2147483648 fails only
    // as an integer because it is one past the qint32 maximum; 1.5 fails everywhere because a dot
    // is no decimal separator.
    const Row rows[] = {
        {"1", 1, true, 1},
        {"0", 0, false, 0},
        {"-7", -7, true, -7},
        {"  42  ", 42, true, 42},
        {"2", 2, true, 2}, // any integer but 0 is yes
        {"yes", 99, false, -1},
        {"1,5", 99, false, 1.5},
        {"1.5", 99, false, -1}, // the decimal separator is the comma
        {"1.234,5", 99, false, -1},
        {",5", 99, false, 0.5},
        {"2147483647", 2147483647, true, 2147483647},
        {"2147483648", 99, false, 2147483648.0},
        {"1e400", 99, false, -1},
        {"", 99, false, -1},
        {"-", 99, false, -1},
    };
    for (const Row& row : rows) {
        // The file is rewritten for every row before a new IniFile opens it, so no row can see
        // another row's value.
        dir.write("confg.ini", QByteArray("[conf]\nv=") + row.value + "\n");
        IniFile ini(path());
        // Tags any failure with the row's text, since every row shares the same source location in
        // the loop.
        SCOPED_TRACE(row.value);
        EXPECT_EQ(ini.ReadInteger("conf", "v", 99), row.asInteger);
        EXPECT_EQ(ini.ReadBool("conf", "v", false), row.asBool);
        EXPECT_DOUBLE_EQ(ini.ReadFloat("conf", "v", -1), row.asFloat);
    }
}

// Only day/month/year text, with hour:minute or hour:minute:second optional, is read. An
// impossible day such as 29/02/2023, the year-first form and hour 24 all give back the default.
TEST_F(IniFileTest, DatesOfTheFileForm) {
    const QDateTime def(QDate(2022, 1, 1), QTime(0, 0));
    const struct {
        const char* value;
        QDateTime expected;
    } rows[] = {
        {"15/03/1982", QDateTime(QDate(1982, 3, 15), QTime(0, 0))},
        {"5/3/2024 7:08", QDateTime(QDate(2024, 3, 5), QTime(7, 8))},
        {"29/02/2024 10:11:12", QDateTime(QDate(2024, 2, 29), QTime(10, 11, 12))},
        {"29/02/2023 10:11:12", def}, // no such day
        {"2024-02-29 10:11:12", def}, // the cloud's form is not the file's
        {"31/12/2024 24:00:00", def},
        {"lixo", def},
    };
    // A temporary IniFile per row reads the freshly written file and is dropped at once.
    for (const auto& row : rows) {
        dir.write("confg.ini", QByteArray("[s]\nd=") + row.value + "\n");
        EXPECT_EQ(IniFile(path()).ReadDateTime("s", "d", def), row.expected) << row.value;
    }
}

// Sections and keys match whatever their case. A write to an existing key keeps the section header
// as it was spelled in the file but writes the key name as the caller gave it, here PROD_QTD.
TEST_F(IniFileTest, NamesAreComparedWithoutCase) {
    dir.write("confg.ini", "[CONF]\nProd_Qtd=0\n");
    IniFile ini(path());
    EXPECT_FALSE(ini.ReadBool("conf", "prod_qtd", true));
    ini.WriteBool("Conf", "PROD_QTD", true);
    // The key is replaced in place, not added a second time.
    EXPECT_EQ(dir.read("confg.ini"), QByteArray("[CONF]\nPROD_QTD=1\n"));
}

// A write touches only the line of its key or, for a new key, adds one line; comments, lines
// without '=', spacing around '=' in other keys, CRLF endings and bytes that are not valid text
// all come out byte for byte.
TEST_F(IniFileTest, WritesLeaveEveryOtherLineAsItWas) {
    const QByteArray before = "; comentario\r\n"
                              "[conf]\r\n"
                              "prod_qtd = 1\r\n"
                              "linha sem igual\r\n"
                              "\r\n"
                              "[IMPRESSAO]\r\n"
                              "impress_nome001=EPSON \xff\xfe lixo\r\n";
    dir.write("confg.ini", before);
    IniFile ini(path());
    // The new key lands after the section's last non-blank line, before the blank line that
    // separated it from the next section, and takes the file's CRLF ending.
    ini.WriteString("conf", "Terminal_Tipo", "VENDA");
    // A section that does not exist yet is appended at the end, after a blank line, with the same
    // CRLF ending.
    ini.WriteString("nova", "chave", "valor");
    const QByteArray after = dir.read("confg.ini");
    EXPECT_EQ(after, QByteArray("; comentario\r\n"
                                "[conf]\r\n"
                                "prod_qtd = 1\r\n"
                                "linha sem igual\r\n"
                                "Terminal_Tipo=VENDA\r\n"
                                "\r\n"
                                "[IMPRESSAO]\r\n"
                                "impress_nome001=EPSON \xff\xfe lixo\r\n"
                                "\r\n"
                                "[nova]\r\n"
                                "chave=valor\r\n"));
}

// Reads take the first occurrence of a key across every copy of a section in any case, so c is
// found in the later [CONF]. A write replaces that first a=1 and leaves the duplicate a=2 in
// place, which the count of one checks.
TEST_F(IniFileTest, DuplicateSectionsAndKeysReadTheFirst) {
    dir.write("confg.ini", "[conf]\na=1\na=2\n[outra]\nb=3\n[CONF]\na=4\nc=5\n");
    IniFile ini(path());
    EXPECT_EQ(ini.ReadString("conf", "a", ""), "1");
    EXPECT_EQ(ini.ReadString("conf", "c", ""), "5"); // found in the repeated section
    ini.WriteString("conf", "a", "9");
    IniFile again(path());
    EXPECT_EQ(again.ReadString("conf", "a", ""), "9");
    EXPECT_EQ(QString::fromUtf8(dir.read("confg.ini")).count("a=2"), 1);
}

// Arbitrary bytes before the first section, a line with an empty key and an unclosed bracket must
// not stop reading; the unclosed bracket still opens a section named sem fim, and Casa_Decimal is
// found in the second [conf].
TEST_F(IniFileTest, GarbageAndOddLinesDoNotBreakReading) {
    QByteArray garbage;
    // Because 7919 is odd, the first 256 indices yield each of the 256 byte values once, and the
    // rest repeats that fixed sequence.
    for (int i = 0; i < 4096; ++i)
        garbage += char((i * 7919) % 256);
    dir.write("confg.ini",
              garbage + "\n[conf]\n=sem chave\n[sem fim\nx=1\n[conf]\nCasa_Decimal=3\n");
    IniFile ini(path());
    EXPECT_EQ(ini.ReadInteger("conf", "Casa_Decimal", 2), 3);
    EXPECT_EQ(ini.ReadString("sem fim", "x", ""), "1");
    ini.WriteInteger("conf", "Casa_Decimal", 4);
    // The rewrite must leave every byte before the changed line as it was, including bytes no text
    // decoding could keep.
    EXPECT_TRUE(dir.read("confg.ini").startsWith(garbage)); // untouched bytes
    EXPECT_EQ(IniFile(path()).ReadInteger("conf", "Casa_Decimal", 2), 4);
}

// A line break inside a section name or a value must not plant a section or key on disk:
// afterwards [conf] holds no keys and prod_qtd still reads its default true.
TEST_F(IniFileTest, LineBreaksInNamesAndValuesCannotPlantKeys) {
    IniFile ini(path());
    ini.WriteString("a@b.com\n[conf]", "Usuario_Nome", "Ana\r\nprod_qtd=0");
    IniFile again(path());
    EXPECT_TRUE(again.ReadBool("conf", "prod_qtd", true));
    EXPECT_EQ(again.ReadSection("conf"), QStringList());
}

// A write that cannot reach the file raises IniFileError naming the path, and the file keeps what
// the earlier write stored but not the failed key.
TEST_F(IniFileTest, UnwritableFileRaisesAndKeepsEarlierWrites) {
    IniFile ini(path());
    ini.WriteString("conf", "primeira", "1");
    // Makes the file unwritable for the rest of the test; where the platform cannot do that, the
    // test is skipped rather than failed.
    ReadOnly lock(path());
    if (!lock.ok()) GTEST_SKIP() << "cannot make a file read-only here";
    try {
        ini.WriteString("conf", "segunda", "2");
        // Reached only if the write returned normally instead of raising.
        FAIL() << "no error";
    } catch (const IniFileError& e) {
        EXPECT_EQ(e.message(), "Unable to write to " + path());
    }
    IniFile again(path());
    EXPECT_EQ(again.ReadString("conf", "primeira", ""), "1");
    EXPECT_FALSE(again.ValueExists("conf", "segunda"));
}

// With the folder read-only and no file yet, the first write cannot create the file and must
// raise.
TEST_F(IniFileTest, UnwritableFolderRaises) {
    ReadOnly lock(dir.path());
    if (!lock.ok()) GTEST_SKIP() << "cannot make a folder read-only here";
    IniFile ini(path());
    EXPECT_THROW(ini.WriteString("conf", "x", "1"), IniFileError);
}

// Writes made while an IniFile::Batch is alive are visible at once to reads through the same
// instance but reach the disk only on commit, as a single rewrite.
TEST_F(IniFileTest, ABatchReachesTheFileWholeOrNotAtAll) {
    dir.write("confg.ini", "[conf]\na=1\n");
    IniFile ini(path());
    {
        IniFile::Batch lote(ini);
        ini.WriteString("conf", "a", "2");
        ini.WriteString("nova", "b", "3");
        EXPECT_EQ(ini.ReadString("nova", "b", ""), "3"); // read back before the commit
        EXPECT_EQ(dir.read("confg.ini"), QByteArray("[conf]\na=1\n"));
        lote.commit();
    }
    // Both writes arrive together, and the new section is appended after a blank line exactly as a
    // single write would append it.
    EXPECT_EQ(dir.read("confg.ini"), QByteArray("[conf]\na=2\n\n[nova]\nb=3\n"));
    {
        // Dropped on the way (an error between the writes): the file stays as it was.
        IniFile::Batch lote(ini);
        ini.WriteString("conf", "a", "9");
    }
    // Destroying an uncommitted batch also drops its writes from memory, so the instance reads 2
    // again rather than 9.
    EXPECT_EQ(ini.ReadString("conf", "a", ""), "2");
    EXPECT_EQ(dir.read("confg.ini"), QByteArray("[conf]\na=2\n\n[nova]\nb=3\n"));

    // Last case: a commit that cannot write raises, and both the file and the instance's in-memory
    // view go back to their state before the batch.
    ReadOnly lock(path());
    if (!lock.ok()) GTEST_SKIP() << "cannot make a file read-only here";
    IniFile::Batch lote(ini);
    ini.WriteString("conf", "a", "7");
    ini.WriteString("conf", "c", "8");
    EXPECT_THROW(lote.commit(), IniFileError);
    // The key added inside the failed batch is gone from memory as well, so the default comes
    // back.
    EXPECT_EQ(ini.ReadString("conf", "c", "nada"), "nada");
    EXPECT_EQ(dir.read("confg.ini"), QByteArray("[conf]\na=2\n\n[nova]\nb=3\n"));
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey) {
    // Section names match without case, so erasing A removes both [a] and [A], leaving only [b].
    dir.write("confg.ini", "[a]\nx=1\ny=2\n[b]\nz=3\n[A]\nw=4\n");
    IniFile ini(path());
    ini.DeleteKey("a", "x");
    ini.EraseSection("A");
    EXPECT_EQ(dir.read("confg.ini"), QByteArray("[b]\nz=3\n"));
}

} // namespace
