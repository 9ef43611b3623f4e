/*
 * Exercises the db layer over SQLite through gtest. Connection opens a file and runs raw SQL,
 * Query prepares one statement with named parameters, walks its rows and reads fields, and
 * Transaction guards a unit of work. Most tests use the DatabaseTest fixture, which opens a fresh
 * file and creates table t before each test. Failures are checked through the DbError message that
 * dbErrorOf captures, so a test can assert on SQLite's own wording. Later tests cover
 * reconnecting, cached queries, use from other threads and the refusal rules of execChanges.
 */
#include "foundation/Database.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

using namespace db;


namespace {

// Each test gets its own TestDir, so test.s3db starts with only table t and no rows.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        conn.open(dir.file("test.s3db"));
        // v has no declared type, so it keeps whatever type was bound.
        conn.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, txt TEXT, v)");
    }

    // The table name is joined into the SQL text because identifiers cannot be bound parameters,
    // so callers pass only fixed names. The count is read through the alias n as a 64-bit value.
    qint64 count(const QString& table = "t") {
        Query q(conn);
        q.setSql("select count(*) as n from " + table);
        q.open();
        return q.field("n").asInt64();
    }

    // conn is declared after dir, so conn is destroyed first and its file is closed before dir's
    // destructor runs.
    TestDir dir;
    Connection conn;
};

// Runs fn and returns the DbError message it throws, or a marker when it throws none.
template <typename Fn> QString dbErrorOf(Fn fn) {
    // Only DbError is caught, so any other exception escapes and fails the test. The marker turns
    // a missing throw into a readable failed comparison instead.
    try {
        fn();
    } catch (const DbError& e) {
        return e.message();
    }
    return QStringLiteral("<no DbError>");
}

TEST_F(DatabaseTest, AwkwardTextTravelsAsBoundValueUnchanged) {
    // The texts include quotes, SQL-like and comment-like text, parameter-like markers, accents,
    // emoji held as surrogate pairs, an embedded NUL (10 bytes in all) and a null QString. Each
    // must come back exactly as bound.
    const QString texts[] = {
        QStringLiteral("O'Brien's \"quoted\" shop"),
        QStringLiteral("x'); DROP TABLE t; --"),
        QStringLiteral("-- not a comment /* nor this */"),
        QStringLiteral("Pão de Açúcar"),
        QStringLiteral("café 🍞🧀"),
        QStringLiteral(":id ? @x $y"),
        QStringLiteral("line one\nline two\ttab"),
        QString::fromUtf8("nul\0inside", 10),
        QString(),
    };
    Query ins(conn);
    ins.setSql("insert into t (id, txt) values (:id, :txt)");
    // Each row's id is its index in texts, so the second loop can fetch every text by position.
    for (int i = 0; i < int(std::size(texts)); ++i) {
        ins.bind(":id", i);
        ins.bind(":txt", texts[i]);
        EXPECT_EQ(ins.exec(), 1);
    }

    Query q(conn);
    q.setSql("select txt, length(txt) as chars, typeof(txt) as kind from t where id = :id");
    for (int i = 0; i < int(std::size(texts)); ++i) {
        SCOPED_TRACE(texts[i].toStdString());
        // The query is closed before rebinding so that the same prepared statement runs again with
        // the new id.
        q.close();
        q.bind(":id", i);
        q.open();
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.field("txt").asString(), texts[i]);
        EXPECT_EQ(q.field("kind").asString(), "text"); // an empty QString stays text, not NULL
        // SQLite counts characters in the UTF-8 it holds, up to a NUL.
        if (!texts[i].contains(QChar(0))) {
            // length() counts code points, so the expected value uses toUcs4: for example, "café
            // 🍞🧀" has 7 code points but a QString size of 9, because each emoji takes two UTF-16
            // units. For the NUL text, length() would stop after "nul" and give 3.
            EXPECT_EQ(q.field("chars").asInteger(), texts[i].toUcs4().size());
        }
    }
    EXPECT_EQ(count(), qint64(std::size(texts))); // the table is still there
}

TEST_F(DatabaseTest, TypedValuesRoundTrip) {
    const QDate day(2024, 1, 5);
    const QDateTime moment(QDate(2024, 1, 5), QTime(13, 4, 9));
    Query ins(conn);
    ins.setSql("insert into t (id, v) values (:id, :v)");
    // Each row carries its own bind call, so one table can try a different bind overload per id.
    struct Row {
        int id;
        std::function<void(Query&)> bind;
        const char* stored; // as the file holds it
        const char* type;
    };
    // Booleans are stored as the integers 1 and 0, dates and date-times as text, and an invalid
    // QDate as NULL. The string "12.5" stays text because column v has no declared type to convert
    // it.
    const Row rows[] = {
        {1, [](Query& q) { q.bind(":v", 42); }, "42", "integer"},
        {2, [](Query& q) { q.bind(":v", qint64(1) << 40); }, "1099511627776", "integer"},
        {3, [](Query& q) { q.bind(":v", 12.5); }, "12.5", "real"},
        {4, [](Query& q) { q.bind(":v", true); }, "1", "integer"},
        {5, [](Query& q) { q.bind(":v", false); }, "0", "integer"},
        {6, [&](Query& q) { q.bind(":v", day); }, "2024-01-05", "text"},
        {7, [&](Query& q) { q.bind(":v", moment); }, "2024-01-05 13:04:09", "text"},
        {8, [](Query& q) { q.bindNull(":v"); }, "", "null"},
        {9, [](Query& q) { q.bind(":v", QDate()); }, "", "null"},
        {10, [](Query& q) { q.bind(":v", "12.5"); }, "12.5", "text"},
    };
    // :id and :v are bound again on every pass before exec, so no row inherits the previous row's
    // value.
    for (const Row& row : rows) {
        ins.bind(":id", row.id);
        row.bind(ins);
        ins.exec();
    }

    Query q(conn);
    q.setSql("select id, v, typeof(v) as type from t order by id");
    q.open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.field("type").asString(), row.type);
        // stored is compared through asString, so the two NULL rows must read as an empty string.
        EXPECT_EQ(q.field("v").asString(), row.stored);
        q.next();
    }
    EXPECT_TRUE(q.eof());

    // This lambda re-prepares q for a single id and returns the field of its row. q stays on that
    // row until the next call.
    auto at = [&](int id) {
        q.close();
        q.setSql("select v from t where id = :id");
        q.bind(":id", id);
        q.open();
        return q.field("v");
    };
    EXPECT_EQ(at(1).asInteger(), 42);
    // Integer columns come back as a 64-bit QVariant, not as int.
    EXPECT_EQ(at(1).value(), QVariant(qint64(42)));
    EXPECT_EQ(at(2).asInt64(), qint64(1) << 40);
    // The value 1 << 40 = 1099511627776 is beyond the int range, so asInteger must throw rather
    // than return a truncated value.
    EXPECT_THROW(at(2).asInteger(), DbError); // does not wrap round
    EXPECT_DOUBLE_EQ(at(3).asFloat(), 12.5);
    EXPECT_TRUE(at(4).asBoolean());
    EXPECT_FALSE(at(5).asBoolean());
    EXPECT_EQ(at(6).asDate(), day);
    EXPECT_EQ(at(6).asDateTime(), QDateTime(day, QTime(0, 0))); // a date reads as midnight
    EXPECT_EQ(at(7).asDateTime(), moment);
    EXPECT_EQ(at(7).asDate(), day); // a date-time reads as its day
    EXPECT_TRUE(at(8).isNull());
    EXPECT_EQ(at(8).asString(), QString());
    // A NULL reads as 0, an empty string, an invalid date and an invalid QVariant, never as an
    // error.
    EXPECT_EQ(at(8).asInteger(), 0);
    EXPECT_FALSE(at(8).asDate().isValid());
    EXPECT_FALSE(at(8).asDateTime().isValid());
    EXPECT_FALSE(at(8).value().isValid());
    // A text value that looks numeric converts when read as a float.
    EXPECT_DOUBLE_EQ(at(10).asFloat(), 12.5);
}

// textToDate and textToDateTime accept year-month-day, optionally followed by a time after a space
// or T. Seconds are optional, a fraction is kept (".5" gives 500 ms) and outer spaces are ignored.
// Other orders, impossible days such as February 30, the all-zero form, out-of-range hours,
// minutes or months, trailing junk and wrong separators all give invalid values.
TEST(StorageForms, TextToDateAcceptsOnlyTheStorageForms) {
    struct Case {
        const char* text;
        QDate date;
        QTime time;
    };
    const Case cases[] = {
        {"2024-01-05", QDate(2024, 1, 5), QTime(0, 0)},
        {"2024-01-05 13:04:09", QDate(2024, 1, 5), QTime(13, 4, 9)},
        {"2024-01-05T13:04", QDate(2024, 1, 5), QTime(13, 4)},
        {"2024-01-05 13:04:09.5", QDate(2024, 1, 5), QTime(13, 4, 9, 500)},
        {"", {}, {}},
        {"05/01/2024", {}, {}},
        {"2024-02-30", {}, {}},
        {"0000-00-00 00:00:00", {}, {}},
        {"2024-01-05 25:00:00", {}, {}},
        {"2024-01-05 junk", {}, {}},
        {" 2024-01-05 13:04:09 ", QDate(2024, 1, 5), QTime(13, 4, 9)},
        {"2024-13-05 13:04:09", {}, {}},
        {"2024-01-05 13:60:09", {}, {}},
        {"2024-01-05 13:04:0x", {}, {}},
        {"2024-01-05-13:04:09", {}, {}},
        {"2024+01-05", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(textToDate(c.text), c.date);
        // A text that carries only a date reads as midnight of that date, and a rejected text
        // gives an invalid QDateTime.
        EXPECT_EQ(textToDateTime(c.text),
                  c.date.isValid() ? QDateTime(c.date, c.time) : QDateTime());
    }
    // The form keeps the order of time, so text comparison orders moments.
    EXPECT_LT(dateTimeToText(QDateTime(QDate(2024, 1, 5), QTime(9, 0))),
              dateTimeToText(QDateTime(QDate(2024, 1, 5), QTime(10, 0))));
    // An invalid date writes as empty text, matching the NULL handling in the bind tests.
    EXPECT_EQ(dateToText(QDate()), QString());
}

// Parameter names and field names are matched without regard to case. fieldName still reports the
// alias exactly as the SQL spelled it.
TEST_F(DatabaseTest, NamesOfFieldsAndParametersIgnoreCase) {
    Query q(conn);
    q.setSql("select :Prod_Acrec as Prod_Acrec, 2 as prod_descCC");
    q.bind(":prod_acrec", 7);
    q.open();
    EXPECT_EQ(q.field("prod_acrec").asInteger(), 7);
    EXPECT_EQ(q.field("PROD_ACREC").asInteger(), 7);
    EXPECT_EQ(q.field("Prod_DescCC").asInteger(), 2);
    EXPECT_EQ(q.fieldName(0), "Prod_Acrec");

    // Asking for a field the result does not have throws a DbError whose message names the field
    // asked for.
    const QString unknown = dbErrorOf([&] { q.field("prod_acrescimo"); });
    EXPECT_TRUE(unknown.contains("prod_acrescimo")) << unknown.toStdString();
}

TEST_F(DatabaseTest, NowGivesTheCurrentLocalMomentInStorageForm) {
    Query q(conn);
    // NOW is a SQL function provided on the connection. Writing it as both NOW() and now() checks
    // that SQLite resolves function names regardless of case.
    q.setSql("select NOW() as agora, now() >= :before as ordered");
    // The bound moment is one second back, so a NOW() value cut to whole seconds cannot compare
    // below a bound moment that falls within the same second.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    q.bind(":before", before);
    q.open();
    const QString text = q.field("agora").asString();
    EXPECT_TRUE(
        QRegularExpression(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$)").match(text).hasMatch())
        << text.toStdString();
    // The text must also parse back as a local date-time; up to 5 seconds may pass between the SQL
    // call and this read.
    EXPECT_LE(std::abs(q.field("agora").asDateTime().secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_TRUE(q.field("ordered").asBoolean());
}

TEST_F(DatabaseTest, QueryWalksRowsAndRunsAgain) {
    conn.exec("insert into t (id) values (1); insert into t (id) values (2); "
              "insert into t (id) values (3)");
    Query q(conn);
    // clearSql empties the text before it is built with addSql line by line.
    q.clearSql();
    // addSql must separate its pieces with a line break: if they were joined on one line, the
    // remark would swallow the from clause.
    q.addSql("select id -- the line break ends this remark");
    q.addSql("from t where id >= :min order by id");
    q.bind(":min", 2);
    q.open();
    EXPECT_FALSE(q.isEmpty());
    QList<int> seen;
    for (; !q.eof(); q.next())
        seen << q.field("id").asInteger();
    EXPECT_EQ(seen, QList<int>({2, 3}));
    q.next(); // past the end stays at the end, never starts over
    EXPECT_TRUE(q.eof());
    EXPECT_THROW(q.field("id").asInteger(), DbError); // no current row

    // The kept value serves again; a new one replaces it.
    q.close();
    // Reopening without a new bind reuses :min = 2, so the first row is id 2 again.
    q.open();
    EXPECT_EQ(q.field("id").asInteger(), 2);
    q.close();
    // No id is 9 or more, so the result has no rows, isEmpty is true, and reading a field throws.
    q.bind(":min", 9);
    q.open();
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(q.isEmpty());
    EXPECT_THROW(q.field("id").asString(), DbError);
}

TEST_F(DatabaseTest, ExecCountsOnlyRowsItChanged) {
    conn.exec("insert into t (id) values (1); insert into t (id) values (2)");
    Query q(conn);
    q.setSql("update t set txt = 'x'");
    // exec returns only the rows this statement changed, so the select and DDL that follow report
    // 0, not the 2 left over from the update.
    EXPECT_EQ(q.exec(), 2);
    q.setSql("select * from t"); // allowed, runs to the end
    EXPECT_EQ(q.exec(), 0);
    q.setSql("create table u (a)");
    EXPECT_EQ(q.exec(), 0);
    q.setSql("delete from t where id = 99");
    EXPECT_EQ(q.exec(), 0);

    // open() of a statement without rows runs it and stands at the end.
    q.setSql("insert into t (id) values (7)");
    // open() on an insert runs it at once.
    q.open();
    EXPECT_TRUE(q.eof());
    // id is an INTEGER PRIMARY KEY, so the inserted 7 is also the last rowid.
    EXPECT_EQ(conn.lastInsertId(), 7);
    EXPECT_EQ(count(), 3);
}

TEST_F(DatabaseTest, FailuresThrowWithSQLitesMessage) {
    Query q(conn);

    q.setSql("selec * from t");
    QString message = dbErrorOf([&] { q.open(); });
    EXPECT_TRUE(message.contains("syntax error")) << message.toStdString();
    // The message carries both SQLite's text and the statement that failed.
    EXPECT_TRUE(message.contains("selec * from t")) << message.toStdString();

    q.setSql("select * from t where id = :id");
    // Binding a name the statement does not have throws at bind time and names the wrong
    // parameter.
    message = dbErrorOf([&] { q.bind(":idd", 1); });
    EXPECT_TRUE(message.contains(":idd")) << message.toStdString();
    // An unbound parameter is an error at open, not a silent NULL.
    message = dbErrorOf([&] { q.open(); });
    EXPECT_TRUE(message.contains(":id")) << message.toStdString(); // never bound

    conn.exec("insert into t (id) values (1)");
    q.setSql("insert into t (id) values (1)");
    message = dbErrorOf([&] { q.exec(); });
    // id 1 already exists from the line above, so the duplicate key reaches SQLite's unique check.
    EXPECT_TRUE(message.contains("UNIQUE constraint failed")) << message.toStdString();

    // A second statement in one query would be dropped unseen.
    q.setSql("delete from t; delete from u");
    // Neither delete runs: count stays at the 1 row inserted above.
    EXPECT_THROW(q.exec(), DbError);
    EXPECT_EQ(count(), 1);

    // conn.exec takes several statements, but a broken trailing statement still throws. The check
    // accepts either of SQLite's wordings for it.
    message = dbErrorOf([&] { conn.exec("insert into t (id) values (5); insert into nowhere"); });
    EXPECT_TRUE(message.contains("syntax error") || message.contains("incomplete input"))
        << message.toStdString();

    // Once the connection is closed, both a Query using it and conn.exec throw instead of touching
    // a dead handle.
    conn.close();
    EXPECT_THROW(q.open(), DbError);
    EXPECT_THROW(conn.exec("select 1"), DbError);
}

TEST(Connection, FileThatIsNotADatabaseFailsAtOpen) {
    TestDir dir;
    // The junk is repeated 200 times so that the file is several kilobytes long, more than a
    // database header's worth of bytes.
    dir.write("junk.s3db", QByteArray("this is the settings file, not a database\n").repeated(200));
    Connection conn;
    // The test expects open itself to report a non-database file, leaving the connection closed
    // with no handle.
    const QString message = dbErrorOf([&] { conn.open(dir.file("junk.s3db")); });
    EXPECT_TRUE(message.contains("file is not a database")) << message.toStdString();
    EXPECT_FALSE(conn.isOpen());
    EXPECT_THROW(conn.handle(), DbError);

    // open does not create missing folders, and an empty path is refused too.
    EXPECT_THROW(conn.open(dir.file("no/such/folder/x.s3db")), DbError);
    EXPECT_FALSE(conn.isOpen());
    EXPECT_THROW(conn.open(""), DbError);

    // A failed open leaves the Connection reusable for a later good open.
    conn.open(dir.file("good.s3db")); // still usable afterwards
    EXPECT_TRUE(conn.isOpen());
    EXPECT_EQ(conn.path(), dir.file("good.s3db"));
}

TEST(Connection, JournalAndSyncAreSet) {
    struct Case {
        Journal journal;
        Sync sync;
        const char* mode;
        int level;
    };
    // Journal::Delete must give the journal mode "delete" and Sync::Full the synchronous level 2.
    // Journal::Wal gives "wal" and Sync::Normal level 1, following SQLite's numbering of
    // synchronous levels.
    for (const Case& c : {Case{Journal::Delete, Sync::Full, "delete", 2},
                          Case{Journal::Wal, Sync::Normal, "wal", 1}}) {
        SCOPED_TRACE(c.mode);
        TestDir dir;
        Connection conn;
        conn.open(dir.file("j.s3db"), c.journal, c.sync);
        Query q(conn);
        q.setSql("pragma journal_mode");
        q.open();
        EXPECT_EQ(q.field(0).asString(), c.mode);
        q.setSql("pragma synchronous");
        q.open();
        EXPECT_EQ(q.field(0).asInteger(), c.level);
    }
}

TEST_F(DatabaseTest, TransactionGuardRollsBackUnlessCommitted) {
    try {
        // The guard is destroyed during unwinding without a commit, so the insert is rolled back
        // and count stays 0.
        Transaction tx(conn);
        conn.exec("insert into t (id) values (1)");
        throw std::runtime_error("screen failed half-way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(count(), 0);

    {
        Transaction tx(conn);
        conn.exec("insert into t (id) values (2)");
        tx.commit();
        // A guard commits at most once; a second commit throws.
        EXPECT_THROW(tx.commit(), DbError);
    }
    EXPECT_EQ(count(), 1);
}

TEST_F(DatabaseTest, StaleTransactionGuardLeavesANewConnectionAlone) {
    // std::optional lets the test pick the moment the stale guard is destroyed: after the
    // reconnect and during a fresh transaction.
    std::optional<Transaction> stale(std::in_place, conn);
    conn.exec("insert into t (id) values (1)");
    // Closing with a guard still pending discards its insert, as the count of 0 below shows.
    conn.close(); // rolls back what the guard held
    conn.open(dir.file("test.s3db"));
    EXPECT_EQ(count(), 0);

    Transaction fresh(conn);
    conn.exec("insert into t (id) values (2)");
    // Destroying the stale guard must not roll back or end the transaction that fresh holds on the
    // new connection.
    stale.reset();
    EXPECT_NO_THROW(fresh.commit());
    EXPECT_EQ(count(), 1);
}

TEST_F(DatabaseTest, ConnectionRefusesOtherThreads) {
    QString fromQuery, fromExec, fromClose;
    // The connection belongs to the thread that opened it. Queries, exec and even close from
    // another thread all throw the same message.
    std::thread worker([&] {
        Query q(conn);
        q.setSql("select 1");
        fromQuery = dbErrorOf([&] { q.open(); });
        fromExec = dbErrorOf([&] { conn.exec("delete from t"); });
        fromClose = dbErrorOf([&] { conn.close(); });
    });
    worker.join();
    for (const QString& m : {fromQuery, fromExec, fromClose})
        EXPECT_EQ(m, "database connection used from another thread");
    // The refused close left the connection open.
    EXPECT_TRUE(conn.isOpen());
}

TEST_F(DatabaseTest, EachThreadWorksOnItsOwnConnection) {
    // A second file in WAL mode is shared by this connection and the worker's own connection, each
    // opened in its own thread.
    Connection wal;
    wal.open(dir.file("shared.s3db"), Journal::Wal, Sync::Normal);
    wal.exec("create table p (id INTEGER PRIMARY KEY)");
    QString failure;
    // The worker reports a DbError as text in failure, so that the check runs on the main thread.
    std::thread worker([&] {
        try {
            Connection own;
            own.open(dir.file("shared.s3db"), Journal::Wal, Sync::Normal);
            Query q(own);
            q.setSql("insert into p (id) values (:id)");
            for (int id = 1; id <= 50; ++id) {
                q.bind(":id", id);
                q.exec();
            }
        } catch (const DbError& e) {
            failure = e.message();
        }
    });
    worker.join();
    EXPECT_EQ(failure, QString());
    Query q(wal);
    q.setSql("select count(*) from p");
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 50);
}

// A second file holds a different text under the same id, so a read shows which file the query
// used.
TEST_F(DatabaseTest, QuerySurvivesCloseAndPreparesAgainAfterReconnect) {
    conn.exec("insert into t (id, txt) values (1, 'first file')");
    Connection other;
    other.open(dir.file("other.s3db"));
    other.exec("create table t (id INTEGER PRIMARY KEY, txt TEXT);"
               "insert into t (id, txt) values (1, 'second file')");
    other.close();

    Query q(conn);
    q.setSql("select txt from t where id = :id");
    q.bind(":id", 1);
    q.open();
    EXPECT_EQ(q.field("txt").asString(), "first file");

    conn.close(); // while the query stands on a row
    // Closing the connection closes the query too, but keeps its SQL and bound values.
    EXPECT_FALSE(q.isOpen());
    EXPECT_THROW(q.field("txt").asString(), DbError);
    EXPECT_THROW(q.open(), DbError);

    conn.open(dir.file("other.s3db"));
    // After the connection opens another file, the query prepares its kept SQL again there and
    // reuses :id = 1.
    q.open(); // same SQL and value, new file
    EXPECT_EQ(q.field("txt").asString(), "second file");
    EXPECT_EQ(q.connection().path(), dir.file("other.s3db"));
}

TEST_F(DatabaseTest, CachedQueryIsOnePerTextAndFollowsAReconnect) {
    conn.exec("insert into t (id, txt) values (1, 'first file')");
    Connection other;
    other.open(dir.file("other.s3db"));
    other.exec("create table t (id INTEGER PRIMARY KEY, txt TEXT);"
               "insert into t (id, txt) values (1, 'second file')");
    other.close();

    const QString sql = "select txt from t where id = :id";
    // cachedQuery returns the same object for the same text and a different one for other text, so
    // references to it stay valid.
    Query& q = conn.cachedQuery(sql);
    EXPECT_EQ(&q, &conn.cachedQuery(sql));
    EXPECT_NE(&q, &conn.cachedQuery("select txt from t"));
    q.bind(":id", 1);
    q.open();
    EXPECT_EQ(q.field("txt").asString(), "first file");
    q.close();

    // conn is opened on another file without an explicit close; the cached query must follow it
    // and read the new file.
    conn.open(dir.file("other.s3db"));
    Query& again = conn.cachedQuery(sql);
    again.bind(":id", 1);
    again.open();
    EXPECT_EQ(again.field("txt").asString(), "second file");
}

TEST(Connection, QueryOutlivingItsConnectionFailsCleanly) {
    TestDir dir;
    auto conn = std::make_unique<Connection>();
    conn->open(dir.file("x.s3db"));
    Query q(*conn);
    q.setSql("select 1 as one");
    q.open();
    // The connection is destroyed while the query is still open. The query must notice this and
    // throw instead of using the freed connection.
    conn.reset();
    EXPECT_FALSE(q.isOpen());
    EXPECT_THROW(q.open(), DbError);
    EXPECT_THROW(q.connection(), DbError);
}

// Only row changes run, and a text with any other statement runs none of its statements.
TEST_F(DatabaseTest, ExecChangesRunsOnlyRowChanges) {
    conn.exec("insert into t (id, txt) values (1, 'a')");
    // The accepted text mixes insert, a remark, update, replace with a subquery and delete. The
    // result is two rows: id 1 changed to 'c' and id 3 copied from id 2, which is then deleted.
    EXPECT_NO_THROW(conn.execChanges("insert into t (id, txt) values (2, 'b');\n"
                                     "-- a comment\n update t set txt = 'c' where id = 1;"
                                     " replace into t (id, txt) values (3, (select txt from t"
                                     " where id = 2)); delete from t where id = 2;"));
    EXPECT_EQ(count(), 2);

    const char* recusados[] = {
        "insert into t (id) values (9); drop table t",
        "PRAGMA writable_schema = 1",
        "attach database 'x.s3db' as x",
        "create index i on t (txt)",
        "vacuum",
        "select * from t",
        "/* x */ ALTER TABLE t ADD COLUMN w",
        "insert into t (id) values (9); begin",
        "with d as (select 1) delete from t",
        "explain delete from t",
    };
    for (const char* sql : recusados) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(conn.execChanges(QString::fromLatin1(sql)), DbRefused);
        EXPECT_EQ(count(), 2);
    }
    // SQLite's own tables refuse their changes too; nothing else changed either way.
    EXPECT_THROW(conn.execChanges("insert into t (id) values (9); delete from sqlite_master"),
                 DbError);
    EXPECT_EQ(count(), 2);
    // A failure that is not a refusal is an ordinary DbError, and the connection goes on.
    const QString erro = dbErrorOf([&] { conn.execChanges("insert into t (id) values (1)"); });
    EXPECT_TRUE(erro.contains("UNIQUE")) << erro.toStdString();
    EXPECT_NO_THROW(conn.exec("insert into t (id) values (5)"));
}

} // namespace
