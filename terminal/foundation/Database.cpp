/*
 * Wraps SQLite for the terminal. A Connection owns one sqlite3 handle, and only the thread that
 * opened it may use it. Each Query registers with its Connection and holds one prepared statement,
 * with named parameter values that are kept across runs; a Field reads one column of a Query's
 * current row. Dates are written and parsed here as text in the forms "yyyy-MM-dd" and "yyyy-MM-dd
 * HH:mm:ss". Closing a connection finalizes every registered query's statement, and the query's
 * next start() prepares it again, so queries survive reconnects. Transaction and Attachment are
 * guards that record the connection's generation count, so they leave alone a connection that was
 * reopened after they began.
 */
#include "Database.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <sqlite3.h>

#include <cctype>
#include <limits>
#include <vector>

namespace db {

namespace {

// The last error text SQLite recorded on this handle; it only means something right after a call
// on the same handle failed.
QString sqliteMessage(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// The statement goes after the message on its own line; a blank statement leaves the message
// alone.
[[noreturn]] void throwWithSql(const QString& message, const QString& sql) {
    if (sql.trimmed().isEmpty()) throw DbError(message);
    throw DbError(message + QLatin1Char('\n') + sql);
}

// NOW(): the current local date-time in the storage form.
void nowFunction(sqlite3_context* context, int, sqlite3_value**) {
    // Registered on every connection this file opens. It gives the same text form that bound
    // date-times take, and that form's text order is its time order. SQLITE_TRANSIENT makes SQLite
    // copy the bytes, which is needed because `text` dies on return.
    const QByteArray text = dateTimeToText(QDateTime::currentDateTime()).toUtf8();
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// Parameters are written with their colon; a bare name gets one.
QString parameterKey(const QString& name) {
    // Trimmed and lower-cased. prepare() and start() lower-case SQLite's own parameter names the
    // same way, which is what lets ":Nome", "nome" and " NOME " all find ":nome". An empty name
    // stays empty.
    QString key = name.trimmed().toLower();
    if (!key.isEmpty() && key[0] != QLatin1Char(':') && key[0] != QLatin1Char('@') &&
        key[0] != QLatin1Char('$'))
        key.prepend(QLatin1Char(':'));
    return key;
}

} // namespace

// ---- storage forms ----

QString dateToText(const QDate& date) {
    // An invalid date gives empty text; bind() sends NULL for it instead of this.
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString dateTimeToText(const QDateTime& dateTime) {
    if (!dateTime.isValid()) return QString();
    // Converted to local wall-clock time first; the text carries no time zone, so a UTC moment is
    // stored as its local equivalent.
    return dateTime.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {

// The number of `count` ASCII digits at `from`, -1 when one is not a digit.
int digitsAt(const QString& text, int from, int count) {
    // Assumes the text reaches from + count; the caller checks the length first. For example, "07"
    // gives 7 and "0a" gives -1.
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "YYYY-MM-DD", optionally followed by a time of day "HH:MM[:SS[.fff]]" (also after
// a "T", as SQLite's own date functions accept it).
bool parseStorage(const QString& text, QDate& date, QTime& time) {
    // The forms this layer writes, "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS", read directly:
    // a product's promotion moment is read at every scan. Any other text goes on to the
    // expression.
    const qsizetype n = text.size();
    // Fast path. A length of 10 is a bare date; a length of 19 must have a space at index 10 and
    // colons at 13 and 16. Both lengths need dashes at 4 and 7. Unlike the expression below, this
    // path does not trim the text.
    if ((n == 10 || (n == 19 && text[10] == u' ' && text[13] == u':' && text[16] == u':')) &&
        text[4] == u'-' && text[7] == u'-') {
        const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2),
                  day = digitsAt(text, 8, 2);
        const int hour = n == 19 ? digitsAt(text, 11, 2) : 0,
                  minute = n == 19 ? digitsAt(text, 14, 2) : 0,
                  second = n == 19 ? digitsAt(text, 17, 2) : 0;
        // A non-digit in any part gives -1, and the text falls through to the expression, which
        // rejects it as well.
        if (year >= 0 && month >= 0 && day >= 0 && hour >= 0 && minute >= 0 && second >= 0) {
            date = QDate(year, month, day);
            // Numbers out of range (month 13, hour 24) end the parse here, because the expression
            // would read the same numbers.
            if (!date.isValid()) return false;
            time = QTime(hour, minute, second);
            return time.isValid();
        }
    }
    // Static, so it is compiled once. Seconds are optional. A fraction may have any length, but
    // only its first three digits are captured. No zone suffix is accepted.
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3})\d*)?)?)?$)"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch()) return false;
    date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) return false;
    time = QTime(0, 0);
    if (m.hasCaptured(4)) {
        // The fraction is padded on the right to milliseconds: ".5" becomes 500 and ".05" becomes
        // 50. Absent seconds or an absent fraction read as 0 through toInt() on an empty capture.
        QString millis = m.captured(7);
        while (!millis.isEmpty() && millis.size() < 3)
            millis += QLatin1Char('0');
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                     millis.toInt());
        if (!time.isValid()) return false;
    }
    return true;
}

} // namespace

// Empty or unreadable text gives an invalid QDate; any time part is dropped.
QDate textToDate(const QString& text) {
    QDate date;
    QTime time;
    return parseStorage(text, date, time) ? date : QDate();
}

// The result is built from the stored wall-clock time as a local date-time, matching what
// dateTimeToText writes.
QDateTime textToDateTime(const QString& text) {
    QDate date;
    QTime time;
    return parseStorage(text, date, time) ? QDateTime(date, time) : QDateTime();
}

// ---- Connection ----

Connection::~Connection() {
    // Cached queries are destroyed first, and they detach themselves in their destructors. The
    // queries still registered are then cut loose, so that their destructors return early and
    // their later calls throw "the query's database connection is gone" instead of touching this
    // object.
    m_cached.clear(); // they detach themselves
    closeHandle();
    std::lock_guard lock(m_queriesLock);
    for (Query* query : m_queries)
        query->m_connection = nullptr;
    m_queries.clear();
}

void Connection::open(const QString& path, Journal journal, Sync sync) {
    // Reopening closes the old handle first, and close() throws when called from a thread other
    // than the one that opened it.
    if (m_db) close();
    // An empty file name would make SQLite open a private temporary database instead of a file.
    if (path.trimmed().isEmpty()) throw DbError(QStringLiteral("no database file given"));

    sqlite3* db = nullptr;
    // A connection is used by the thread that opened it only (see handle()): SQLite's own
    // lock around every call, two for each value bound, is not needed.
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Closes the half-open handle, since SQLite can return one even when the open fails
    // (sqlite3_close_v2 accepts null), then throws with the path on its own line.
    auto giveUp = [&](const QString& message) {
        sqlite3_close_v2(db);
        throw DbError(message + QStringLiteral("\n") + path);
    };
    if (rc != SQLITE_OK) {
        giveUp(db ? sqliteMessage(db) : QString::fromUtf8(sqlite3_errstr(rc)));
    }
    // A lock held by another connection is waited on for up to 5 seconds before a statement fails
    // as busy.
    sqlite3_busy_timeout(db, 5000);

    // schema_version reads the first page, so a file that is not a database fails here
    // and not at the first statement of some screen.
    const char* setup = journal == Journal::Wal
                            ? "PRAGMA schema_version; PRAGMA journal_mode=WAL;"
                            : "PRAGMA schema_version; PRAGMA journal_mode=DELETE;";
    // FULL syncs at every commit. NORMAL under WAL can lose the last commits on a power cut but
    // does not corrupt the file.
    const char* syncSql =
        sync == Sync::Full ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=NORMAL;";
    for (const char* sql : {setup, syncSql}) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            giveUp(sqliteMessage(db));
    }
    if (sqlite3_create_function_v2(db, "NOW", 0, SQLITE_UTF8, nullptr, nowFunction, nullptr,
                                   nullptr, nullptr) != SQLITE_OK)
        giveUp(sqliteMessage(db));

    // The members are set only after every step has succeeded, so a failed open leaves the
    // connection closed. The generation changes so that guards made before the reopen can tell.
    m_db = db;
    m_path = path;
    m_thread = QThread::currentThread();
    ++m_generation;
}

// Opened without the CREATE flag, so a missing file fails. No journal or sync setting is made,
// since this connection writes nothing.
void Connection::openReadOnly(const QString& path) {
    if (m_db) close();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    auto giveUp = [&](const QString& message) {
        sqlite3_close_v2(db);
        throw DbError(message + QStringLiteral("\n") + path);
    };
    if (rc != SQLITE_OK) giveUp(db ? sqliteMessage(db) : QString::fromUtf8(sqlite3_errstr(rc)));
    sqlite3_busy_timeout(db, 5000);
    if (sqlite3_exec(db, "PRAGMA schema_version;", nullptr, nullptr, nullptr) != SQLITE_OK)
        giveUp(sqliteMessage(db));
    if (sqlite3_create_function_v2(db, "NOW", 0, SQLITE_UTF8, nullptr, nowFunction, nullptr,
                                   nullptr, nullptr) != SQLITE_OK)
        giveUp(sqliteMessage(db));
    m_db = db;
    m_path = path;
    m_thread = QThread::currentThread();
    ++m_generation;
}

// Probes the file with its own short-lived handle, apart from any Connection. It answers Missing
// when the file does not exist, Damaged on reported damage, Unavailable on other failures such as
// locks or permissions, and Sound otherwise. detail receives up to five problem lines, or the
// error.
FileState checkFile(const QString& path, QString* detail) {
    if (!QFileInfo::exists(path)) return FileState::Missing;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QStringList found;
    bool damaged = false;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* stmt = nullptr;
        // quick_check gives a single "ok" row for a sound file, and otherwise one row per problem
        // found.
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const QString line =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            if (line != QLatin1String("ok")) {
                damaged = true;
                if (found.size() < 5) found << line;
            }
            // Set back to SQLITE_OK so the loop goes on stepping; an error or DONE from
            // sqlite3_step ends it.
            rc = SQLITE_OK;
        }
        sqlite3_finalize(stmt);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
        found << (db ? sqliteMessage(db) : QString::fromUtf8(sqlite3_errstr(rc)));
        // The low 8 bits of the extended code are the primary result code.
        const int primary = (db ? sqlite3_extended_errcode(db) : rc) & 0xFF;
        // A failure decides the result alone: only "not a database" and "corrupt" count as damage,
        // so a busy or I/O failure gives Unavailable even after some problem rows were read.
        damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
        if (!damaged) {
            sqlite3_close_v2(db);
            if (detail) *detail = found.join(QLatin1Char('\n'));
            return FileState::Unavailable;
        }
    }
    sqlite3_close_v2(db);
    if (detail) *detail = found.join(QLatin1Char('\n'));
    return damaged ? FileState::Damaged : FileState::Sound;
}

void Connection::close() {
    if (!m_db) return;
    // Only the opening thread may close. closeHandle, which the destructor uses, skips this check.
    if (QThread::currentThread() != m_thread)
        throw DbError(QStringLiteral("database connection used from another thread"));
    closeHandle();
}

void Connection::closeHandle() noexcept {
    if (!m_db) return;
    {
        // Each registered statement is finalized, but the Query keeps its SQL and its values and
        // prepares again at its next start, against whatever connection is open then.
        std::lock_guard lock(m_queriesLock);
        for (Query* query : m_queries)
            query->finalize();
    }
    // _v2 defers the close while any statement we do not know of is still alive.
    sqlite3_close_v2(m_db);
    // m_thread is cleared so that the next open takes its caller's thread.
    m_db = nullptr;
    m_thread = nullptr;
}

// The query set is guarded by m_queriesLock, since queries may be made and destroyed apart from
// the connection's own calls.
void Connection::attach(Query* query) {
    std::lock_guard lock(m_queriesLock);
    m_queries.insert(query);
}

void Connection::detach(Query* query) {
    std::lock_guard lock(m_queriesLock);
    m_queries.erase(query);
}

// Every use passes through here. SQLITE_OPEN_NOMUTEX relies on one thread per connection, and this
// is where that rule is enforced.
sqlite3* Connection::handle() const {
    if (!m_db) throw DbError(QStringLiteral("database connection is not open"));
    if (QThread::currentThread() != m_thread)
        throw DbError(QStringLiteral("database connection used from another thread"));
    return m_db;
}

// Runs every statement in `sql`, of any kind. When SQLite fills sqlite3_exec's error buffer, the
// text comes from there and the buffer is freed with sqlite3_free.
void Connection::exec(const QString& sql) {
    sqlite3* db = handle();
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message =
            error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_free(error);
        throwWithSql(message, sql);
    }
}

// Keeps one Query per distinct SQL text for the connection's life. Callers share that object, so
// values bound by one caller stay for the next unless they are bound again.
Query& Connection::cachedQuery(const QString& sql) {
    auto found = m_cached.find(sql);
    if (found == m_cached.end()) {
        auto query = std::make_unique<Query>(*this);
        query->setSql(sql);
        found = m_cached.emplace(sql, std::move(query)).first;
    }
    return *found->second;
}

namespace {

// The first word of a statement, past blanks and comments, in upper case.
QByteArray firstWord(const char* sql, const char* end) {
    const char* p = sql;
    while (p < end) {
        if (std::isspace(static_cast<unsigned char>(*p))) {
            ++p;
        } else if (p + 1 < end && p[0] == '-' && p[1] == '-') {
            while (p < end && *p != '\n')
                ++p;
        } else if (p + 1 < end && p[0] == '/' && p[1] == '*') {
            p += 2;
            while (p + 1 < end && !(p[0] == '*' && p[1] == '/'))
                ++p;
            p += 2;
        } else {
            break;
        }
    }
    const char* q = p;
    // Letters only, so a statement that begins with WITH gives "WITH", which execChanges refuses.
    while (q < end && std::isalpha(static_cast<unsigned char>(*q)))
        ++q;
    return QByteArray(p, q - p).toUpper();
}

// What a row change may do while it is prepared: read, write rows of the shop's tables,
// call functions. Everything else (ATTACH, PRAGMA, schema changes, transactions) is denied.
int onlyRowChanges(void* refused, int action, const char* table, const char* function, const char*,
                   const char*) {
    // SQLite calls this authorizer for each action while it prepares a statement. `refused`
    // records that a denial happened, so that the error can be reported as DbRefused.
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // Changes to tables whose names begin with "sqlite_" are refused, without regard to case.
        if (table && sqlite3_strnicmp(table, "sqlite_", 7) == 0) break;
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        // load_extension is refused by name; every other function is allowed.
        if (function && sqlite3_stricmp(function, "load_extension") == 0) break;
        return SQLITE_OK;
    case SQLITE_READ:
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        break;
    }
    *static_cast<bool*>(refused) = true;
    return SQLITE_DENY;
}

} // namespace

// Runs a script made only of INSERT, REPLACE, UPDATE and DELETE statements. A forbidden statement
// throws DbRefused and any other failure throws DbError. No transaction is opened here, so a
// statement that fails part way leaves the earlier statements' changes in place unless the caller
// holds a transaction.
void Connection::execChanges(const QString& sql) {
    sqlite3* db = handle();
    const QByteArray text = sql.toUtf8();
    const char* end = text.constData() + text.size();
    std::vector<sqlite3_stmt*> statements;
    auto finalizeAll = [&] {
        for (sqlite3_stmt* s : statements)
            sqlite3_finalize(s);
        statements.clear();
    };

    // Every statement is prepared and checked before the first one runs.
    bool refused = false;
    // The authorizer is in place only while the statements are prepared, and it is removed before
    // any of them runs.
    sqlite3_set_authorizer(db, onlyRowChanges, &refused);
    const char* next = text.constData();
    QString failure;
    while (next < end) {
        const char* start = next;
        sqlite3_stmt* stmt = nullptr;
        // `next` receives the point where the following statement starts.
        const int rc = sqlite3_prepare_v2(db, start, int(end - start), &stmt, &next);
        const QByteArray word = firstWord(start, next ? next : end);
        if (rc != SQLITE_OK) {
            failure = sqliteMessage(db);
            if (refused) failure = QStringLiteral("statement not allowed: ") + failure;
            break;
        }
        // Trailing blanks or comments prepare to a null statement without an error.
        if (!stmt) break; // only blanks or comments were left
        statements.push_back(stmt);
        // The word check catches what the authorizer lets through, such as a SELECT (reads are
        // allowed) or a statement that begins with WITH.
        if (word != "INSERT" && word != "REPLACE" && word != "UPDATE" && word != "DELETE") {
            refused = true;
            failure = QStringLiteral("statement not allowed: ") + QString::fromUtf8(word);
            break;
        }
        if (!next) break;
    }
    sqlite3_set_authorizer(db, nullptr, nullptr);
    if (!failure.isEmpty()) {
        finalizeAll();
        if (refused) throw DbRefused(failure + QLatin1Char('\n') + sql);
        throwWithSql(failure, sql);
    }

    // Statements run in order only once all of them have prepared. Rows any of them return are
    // stepped past.
    for (sqlite3_stmt* stmt : statements) {
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            const QString message = sqliteMessage(db);
            finalizeAll();
            throwWithSql(message, sql);
        }
    }
    finalizeAll();
}

// Counts for the last statement on this connection, whichever Query or exec ran it.
qint64 Connection::lastInsertId() const {
    return sqlite3_last_insert_rowid(handle());
}

int Connection::changes() const {
    return sqlite3_changes(handle());
}

// ---- Query ----

Query::Query(Connection& connection) : m_connection(&connection) {
    // Registered so that closing the connection can finalize this query's statement.
    connection.attach(this);
}

Query::~Query() {
    // Null when the connection went first; there is nothing to detach from then.
    if (!m_connection) return;
    m_connection->detach(this);
    finalize();
}

Connection& Query::connection() const {
    if (!m_connection) throw DbError(QStringLiteral("the query's database connection is gone"));
    return *m_connection;
}

sqlite3* Query::handle() const {
    return connection().handle();
}

// noexcept because destructors and closeHandle call it.
void Query::finalize() noexcept {
    if (m_stmt) sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_open = false;
    m_eof = true;
    m_hadRows = false;
}

// Any change to the SQL drops the statement, the column map and the kept values, so every
// parameter must be bound again.
void Query::sqlChanged() {
    finalize();
    m_columns.clear();
    m_parameters.clear();
    m_values.clear();
}

void Query::close() {
    // A reset keeps the statement prepared and its bound values, but ends the read.
    if (m_stmt) sqlite3_reset(m_stmt); // releases the read lock
    m_open = false;
    m_eof = true;
    m_hadRows = false;
}

void Query::clearSql() {
    m_sql.clear();
    sqlChanged();
}

void Query::addSql(const QString& line) {
    m_sql.append(line);
    sqlChanged();
}

void Query::setSql(const QString& sql) {
    m_sql = QStringList{sql};
    sqlChanged();
}

// addSql's lines are joined here with newlines, so a statement may span several addSql calls.
QString Query::sql() const {
    return m_sql.join(QLatin1Char('\n'));
}

[[noreturn]] void Query::fail(const QString& what) const {
    throwWithSql(what, sql());
}

// handle() comes first, so the open and thread checks happen even when the statement is already
// prepared.
void Query::prepare() {
    sqlite3* db = handle();
    if (m_stmt) return;

    const QByteArray text = sql().toUtf8();
    const char* tail = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, &tail) != SQLITE_OK)
        fail(sqliteMessage(db));
    // SQL made only of blanks or comments prepares to nothing.
    if (!stmt) fail(QStringLiteral("the query holds no SQL statement"));

    // A second statement would be dropped without a word; refuse it instead.
    if (tail && *tail) {
        sqlite3_stmt* rest = nullptr;
        const int size = int(text.constData() + text.size() - tail);
        const int rc = sqlite3_prepare_v2(db, tail, size, &rest, nullptr);
        // A tail that fails to prepare also counts as more. So "SELECT 1; SELECT 2" and "SELECT 1;
        // garbage" both fail with "one statement only".
        const bool more = rc != SQLITE_OK || rest;
        sqlite3_finalize(rest);
        if (more) {
            sqlite3_finalize(stmt);
            fail(QStringLiteral("a query runs one statement only"));
        }
    }

    m_parameters.clear();
    // Anonymous "?" parameters have no name and are not recorded; start() then fails on them with
    // "parameter ?N has no value".
    for (int i = 1, n = sqlite3_bind_parameter_count(stmt); i <= n; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt, i);
        if (name) m_parameters.insert(QString::fromUtf8(name).toLower());
    }
    m_stmt = stmt;
    // The reprepare counter of a new statement starts from zero, so m_prepared starts there too.
    m_prepared = 0;
    readColumns();
}

void Query::readColumns() {
    m_columns.clear();
    for (int i = 0, n = sqlite3_column_count(m_stmt); i < n; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(m_stmt, i)).toLower();
        // For example, "SELECT a.id, b.id" names two columns "id", and field("id") gives column 0.
        if (!m_columns.contains(name)) m_columns.insert(name, i); // the first of equal names
    }
}

// Preparing here makes a wrong name fail at once, with the SQL in the message. The value is kept
// under its lower-case key for every later run until the SQL changes.
void Query::setValue(const QString& name, Value value) {
    prepare();
    const QString key = parameterKey(name);
    if (!m_parameters.contains(key))
        fail(QStringLiteral("the query has no parameter %1").arg(name));
    m_values.insert(key, std::move(value));
}

void Query::bind(const QString& name, const QString& value) {
    Value v;
    v.kind = Value::Text;
    // Converted to UTF-8 once here; start() hands these bytes to SQLite on each run.
    v.text = value.toUtf8();
    setValue(name, std::move(v));
}

void Query::bind(const QString& name, const char* value) {
    bind(name, QString::fromUtf8(value));
}

void Query::bind(const QString& name, int value) {
    bind(name, qint64(value));
}

void Query::bind(const QString& name, qint64 value) {
    Value v;
    v.kind = Value::Integer;
    v.integer = value;
    setValue(name, std::move(v));
}

void Query::bind(const QString& name, double value) {
    Value v;
    v.kind = Value::Real;
    v.real = value;
    setValue(name, std::move(v));
}

// Stored as the integer 1 or 0; asBoolean reads any nonzero value as true.
void Query::bind(const QString& name, bool value) {
    bind(name, qint64(value ? 1 : 0));
}

// An invalid date binds NULL rather than empty text; the date-time overload below does the same.
void Query::bind(const QString& name, const QDate& value) {
    if (value.isValid())
        bind(name, dateToText(value));
    else
        bindNull(name);
}

void Query::bind(const QString& name, const QDateTime& value) {
    if (value.isValid())
        bind(name, dateTimeToText(value));
    else
        bindNull(name);
}

void Query::bindNull(const QString& name) {
    setValue(name, Value{});
}

// Prepares (again, after a reconnect), rewinds and binds every kept value.
void Query::start() {
    prepare();
    // The bindings are cleared and every parameter is bound again on each run, so a slot with no
    // kept value cannot silently reuse the last run's value; it fails instead.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    m_open = false;
    m_eof = true;
    m_hadRows = false;

    for (int i = 1, n = sqlite3_bind_parameter_count(m_stmt); i <= n; ++i) {
        const char* name = sqlite3_bind_parameter_name(m_stmt, i);
        const QString key = name ? QString::fromUtf8(name).toLower() : QString();
        const auto found = m_values.constFind(key);
        // Every named parameter needs a value. A query with ":id" and ":nome" where only ":id" was
        // bound fails, naming "nome".
        if (!name || found == m_values.constEnd())
            fail(QStringLiteral("parameter %1 has no value")
                     .arg(name ? QString::fromUtf8(name) : QStringLiteral("?%1").arg(i)));
        const Value& v = *found;
        int rc = SQLITE_OK;
        switch (v.kind) {
        case Value::Null:
            rc = sqlite3_bind_null(m_stmt, i);
            break;
        case Value::Integer:
            rc = sqlite3_bind_int64(m_stmt, i, v.integer);
            break;
        case Value::Real:
            rc = sqlite3_bind_double(m_stmt, i, v.real);
            break;
        case Value::Text:
            // An empty text stays a text, not NULL.
            rc = sqlite3_bind_text(m_stmt, i, v.text.isEmpty() ? "" : v.text.constData(),
                                   int(v.text.size()), SQLITE_TRANSIENT);
            break;
        }
        if (rc != SQLITE_OK) fail(sqliteMessage(sqlite3_db_handle(m_stmt)));
    }

    // The columns may differ from the last run if the schema changed in between, which
    // has SQLite prepare the statement again; a kept statement is not read anew each run.
    const int prepared = sqlite3_stmt_status(m_stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (prepared != m_prepared) {
        m_prepared = prepared;
        readColumns();
    }
}

// Steps once, so the first row is current right away, or eof() is true at once for an empty
// result.
void Query::open() {
    start();
    const int rc = sqlite3_step(m_stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const QString message = sqliteMessage(sqlite3_db_handle(m_stmt));
        // Reset after a failure so the statement can run again and holds no lock.
        sqlite3_reset(m_stmt);
        fail(message);
    }
    m_open = true;
    m_eof = rc == SQLITE_DONE;
    m_hadRows = rc == SQLITE_ROW;
}

bool Query::isOpen() const {
    return m_open;
}

bool Query::eof() const {
    // A query that is not open counts as at its end and empty, so a `while (!eof())` loop over it
    // does nothing.
    return !m_open || m_eof;
}

bool Query::isEmpty() const {
    return !m_open || !m_hadRows;
}

void Query::next() {
    if (!m_open || m_eof) return; // stepping past the end would start the statement again
    // Called only for its open and thread checks.
    handle();
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return;
    m_eof = true;
    if (rc != SQLITE_DONE) {
        const QString message = sqliteMessage(sqlite3_db_handle(m_stmt));
        sqlite3_reset(m_stmt);
        fail(message);
    }
}

// Runs to completion, discarding any rows, then resets the statement and answers the rows it
// changed.
int Query::exec() {
    start();
    sqlite3* db = sqlite3_db_handle(m_stmt);
    const sqlite3_int64 before = sqlite3_total_changes64(db);
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const QString message = sqliteMessage(db);
        sqlite3_reset(m_stmt);
        fail(message);
    }
    // sqlite3_changes() keeps the count of the last INSERT/UPDATE/DELETE, so a SELECT or
    // DDL statement would report someone else's rows.
    const bool changed = sqlite3_total_changes64(db) != before;
    // For example, an UPDATE of 3 rows moves the total by 3 and answers 3. A SELECT run after it
    // leaves the total where it was and answers 0, even though sqlite3_changes would still say 3.
    const int rows = changed ? sqlite3_changes(db) : 0;
    sqlite3_reset(m_stmt);
    return rows;
}

int Query::fieldCount() const {
    // Preparing only fills cached statement state, hence the const_cast.
    const_cast<Query*>(this)->prepare();
    return sqlite3_column_count(m_stmt);
}

QString Query::fieldName(int column) const {
    if (column < 0 || column >= fieldCount())
        fail(QStringLiteral("the query has no column %1").arg(column));
    // The name keeps the case SQLite gives it; the lookup map in field() is lower-case.
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

// Names are matched in lower case. The Field keeps this query's pointer and the column index, and
// every read goes through currentRow, which checks that a row is current.
Field Query::field(const QString& name) const {
    const_cast<Query*>(this)->prepare();
    const auto found = m_columns.constFind(name.toLower());
    if (found == m_columns.constEnd()) fail(QStringLiteral("field '%1' not found").arg(name));
    return Field(this, *found);
}

Field Query::field(int column) const {
    if (column < 0 || column >= fieldCount())
        fail(QStringLiteral("the query has no column %1").arg(column));
    return Field(this, column);
}

sqlite3_stmt* Query::currentRow() const {
    handle();
    // Rules out a query that is not open, one past its last row, and one whose statement was
    // finalized by a close of the connection.
    if (!m_stmt || !m_open || m_eof) fail(QStringLiteral("the query has no current row"));
    return m_stmt;
}

// ---- Field ----

bool Field::isNull() const {
    return sqlite3_column_type(m_query->currentRow(), m_column) == SQLITE_NULL;
}

QString Field::asString() const {
    sqlite3_stmt* stmt = m_query->currentRow();
    // A NULL value comes back as a null pointer and becomes an empty QString; numbers are
    // converted to text by SQLite.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, m_column));
    if (!text) return QString();
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, m_column));
}

qint32 Field::asInteger() const {
    // For example, 3000000000 is above 2147483647 and fails, naming the field.
    const qint64 value = asInt64();
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        m_query->fail(QStringLiteral("field '%1' holds %2, too large for an integer")
                          .arg(m_query->fieldName(m_column))
                          .arg(value));
    return qint32(value);
}

qint64 Field::asInt64() const {
    // NULL reads as 0; text is converted by SQLite's own rules.
    return sqlite3_column_int64(m_query->currentRow(), m_column);
}

double Field::asFloat() const {
    return sqlite3_column_double(m_query->currentRow(), m_column);
}

bool Field::asBoolean() const {
    return asInt64() != 0;
}

QDate Field::asDate() const {
    // Gives an invalid date for anything that is not in the forms parseStorage accepts, NULL and
    // numbers included.
    return textToDate(asString());
}

QDateTime Field::asDateTime() const {
    return textToDateTime(asString());
}

// The QVariant's type follows the type stored in this row's value, not the column's declared type.
QVariant Field::value() const {
    sqlite3_stmt* stmt = m_query->currentRow();
    switch (sqlite3_column_type(stmt, m_column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, m_column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, m_column));
    case SQLITE_TEXT:
        return QVariant(asString());
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(stmt, m_column);
        return QVariant(
            QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt, m_column)));
    }
    default:
        return QVariant();
    }
}

// ---- Transaction ----

Transaction::Transaction(Connection& connection)
    : m_connection(connection), m_generation(connection.m_generation) {
    // IMMEDIATE takes the write lock at once, so a busy database fails here, after the 5-second
    // wait, and not at the first write.
    connection.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction() {
    if (m_done) return;
    // Closing the connection already rolled back; a later connection is not ours.
    if (!m_connection.m_db || m_connection.m_generation != m_generation) return;
    try {
        sqlite3* db = m_connection.handle();
        // Rolls back only while a transaction is still open, since a failed statement may already
        // have ended it.
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    } catch (const DbError&) {
        // Another thread's guard: nothing we may do here.
    }
}

void Transaction::commit() {
    // If COMMIT itself throws, m_done stays false, and the destructor then tries a rollback.
    if (m_done) throw DbError(QStringLiteral("the transaction has already been committed"));
    if (!m_connection.m_db || m_connection.m_generation != m_generation)
        throw DbError(QStringLiteral("the transaction's connection was closed"));
    m_connection.exec(QStringLiteral("COMMIT"));
    m_done = true;
}

// ---- Attachment ----

Attachment::Attachment(Connection& connection, const QString& path, const QString& alias)
    : m_connection(connection), m_generation(connection.m_generation), m_alias(alias) {
    // The file name is bound as a value; the alias, being a name, is written into the statement as
    // given.
    Query q(connection);
    q.setSql(QStringLiteral("ATTACH DATABASE :arquivo AS ") + alias);
    q.bind(QStringLiteral(":arquivo"), path);
    q.exec();
}

Attachment::~Attachment() {
    // Skipped after detach(), after a close, and after a reopen of the connection.
    if (m_done || !m_connection.m_db || m_connection.m_generation != m_generation) return;
    try {
        m_connection.exec(QStringLiteral("DETACH DATABASE ") + m_alias);
    } catch (const DbError&) {
        // Already failing: the caller's own failure is the one to report.
    }
}

void Attachment::detach() {
    // m_done is set first, so a DETACH that throws is not tried again by the destructor.
    m_done = true;
    m_connection.exec(QStringLiteral("DETACH DATABASE ") + m_alias);
}

} // namespace db
