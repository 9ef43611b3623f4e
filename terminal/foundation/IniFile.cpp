/*
 * Keeps the settings file in memory as its raw lines, each parsed only to mark section headers and
 * key names, so a write changes just the line it touches and keeps comments, order and line
 * endings as they were. Reads search those lines, comparing names without regard to case. Outside
 * a Batch, each write reloads the file, edits the lines and saves them through QSaveFile. A Batch
 * loads once and makes writes only mark m_changed, so commit() saves once; dropping it without
 * commit reloads the file and discards the edits.
 */
#include "IniFile.h"

#include "QueloUtil_Unit.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>

namespace {

// Names and values never carry line breaks into the file: a typed e-mail that held
// one would otherwise plant keys of its own.
QString oneLine(const QString& text) {
    // Each CR and each LF becomes one space, so "a\r\nb" turns into "a  b" and the length is
    // unchanged.
    QString out = text;
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(const QString& fileName) : m_fileName(fileName) {
    load();
}

void IniFile::Reload() {
    load();
}

// The raw bytes are kept untouched so that save() writes the line back exactly as read; only the
// flags and names come from the trimmed text, e.g. "[ Empresa ]" gives section "Empresa".
IniFile::Line IniFile::parse(const QByteArray& raw) {
    Line line;
    line.raw = raw;
    const QString text = QString::fromUtf8(raw).trimmed();
    if (text.startsWith(QLatin1Char('['))) {
        int close = text.lastIndexOf(QLatin1Char(']'));
        line.isSection = true;
        line.section = (close > 0 ? text.mid(1, close - 1) : text.mid(1)).trimmed();
        return line;
    }
    // Lines starting with ';' are neither section nor key and survive only as raw bytes.
    if (text.startsWith(QLatin1Char(';'))) return line;
    int eq = text.indexOf(QLatin1Char('='));
    // eq > 0 means a line "=x", which has an empty name, is not a key, and neither is a line
    // without '='.
    if (eq > 0) {
        line.isKey = true;
        line.key = text.left(eq).trimmed();
    }
    return line;
}

// Lines are cleared first, so a file that cannot be opened reads as empty.
void IniFile::load() {
    m_lines.clear();
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) return; // missing or unreadable: empty
    QByteArray bytes = file.readAll();
    // A UTF-8 byte-order mark is dropped here and is not written back by save().
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    // The line ending switches to "\n" only for a file with LF and no CRLF; otherwise m_eol keeps
    // the value it had.
    if (!bytes.contains("\r\n") && bytes.contains('\n')) m_eol = "\n";
    const QList<QByteArray> raws = bytes.split('\n');
    for (int i = 0; i < raws.size(); ++i) {
        QByteArray raw = raws[i];
        if (raw.endsWith('\r')) raw.chop(1);
        // Splitting "a\nb\n" gives "a", "b", ""; dropping that last empty part lets save(), which
        // adds m_eol after every line, reproduce the final break instead of adding a blank line.
        if (i == raws.size() - 1 && raw.isEmpty()) break; // the final line break
        m_lines.append(parse(raw));
    }
}

// A missing file is not read-only, so save() may create it.
bool IniFile::readOnly(const QString& fileName) {
    const QFileInfo info(fileName);
    // The owner's bit is the file's read-only mark; the user's one says what this
    // process may do, which for root is everything.
    return info.exists() && (!(info.permissions() & QFile::WriteOwner) || !info.isWritable());
}

void IniFile::save() const {
    const QString error = QStringLiteral("Unable to write to %1").arg(m_fileName);
    if (readOnly(m_fileName)) throw IniFileError(error);

    QByteArray bytes;
    for (const Line& line : m_lines) {
        bytes += line.raw;
        bytes += m_eol;
    }
    // Written aside and renamed over the file, so a power cut leaves the old file or
    // the new one, never half of one.
    QSaveFile file(m_fileName);
    // When no temporary file can be made beside the target, QSaveFile writes into the file itself.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw IniFileError(error);
}

void IniFile::beginWrite() {
    // Outside a batch each write starts from the file as it now is on disk, not from the image
    // loaded earlier.
    if (!m_batch) load();
}

void IniFile::endWrite() {
    if (m_batch)
        m_changed = true;
    else
        save();
}

IniFile::Batch::Batch(IniFile& ini) : m_ini(ini) {
    m_ini.load();
    m_ini.m_batch = true;
    m_ini.m_changed = false;
}

IniFile::Batch::~Batch() {
    if (!m_open) return;
    // Dropped without commit (an error on the way): what is in memory is not the file.
    m_ini.m_batch = false;
    m_ini.m_changed = false;
    m_ini.load();
}

// m_open is cleared first so the destructor does not reload. With no change nothing is written; if
// saving fails, the file is reloaded so memory matches disk, then the error goes on.
void IniFile::Batch::commit() {
    m_open = false;
    m_ini.m_batch = false;
    if (!m_ini.m_changed) return;
    m_ini.m_changed = false;
    try {
        m_ini.save();
    } catch (...) {
        m_ini.load();
        throw;
    }
}

// Returns the first match. Keys above any header never match because inSection starts false, and a
// section name seen again later matches again.
int IniFile::findKey(const QString& section, const QString& key) const {
    bool inSection = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        if (line.isSection)
            inSection = sameName(line.section, section);
        else if (inSection && line.isKey && sameName(line.key, key))
            return i;
    }
    return -1;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    int i = findKey(oneLine(section).trimmed(), key);
    if (i < 0) return def;
    const QString text = QString::fromUtf8(m_lines[i].raw);
    // The value is everything after the first '=', trimmed: "a = b=c" reads "b=c".
    return text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
}

// The pattern refuses spaces inside, decimals and hex; the 64-bit parse then enforces the 32-bit
// range, so "3000000000" fails and the caller's default is used.
bool IniFile::textToInteger(const QString& text, qint32& value) {
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!form.match(t).hasMatch()) return false;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<qint32>(v);
    return true;
}

bool IniFile::textToFloat(const QString& text, double& value) {
    // Only a comma is a decimal mark: "1,5" becomes "1.5" and reads 1.5, ",5" reads 0.5, and "1.5"
    // fails the pattern.
    static const QRegularExpression form(
        QStringLiteral("^[+-]?([0-9]+(,[0-9]*)?|,[0-9]+)([eE][+-]?[0-9]+)?$"));
    QString t = text.trimmed();
    if (!form.match(t).hasMatch()) return false;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    value = v;
    return true;
}

qint32 IniFile::ReadInteger(const QString& section, const QString& key, qint32 def) const {
    qint32 v = def;
    // A missing key reads as an empty string, which fails the pattern and returns def.
    return textToInteger(ReadString(section, key, QString()), v) ? v : def;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    // Any non-zero integer is true; text such as "true" is not an integer and gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::ReadFloat(const QString& section, const QString& key, double def) const {
    double v = def;
    return textToFloat(ReadString(section, key, QString()), v) ? v : def;
}

QString IniFile::dateToText(const QDate& date) {
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString IniFile::dateTimeToText(const QDateTime& dateTime) {
    return dateTime.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QDateTime IniFile::textToDateTime(const QString& text) {
    static const QRegularExpression form(QStringLiteral(
        "^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})(?:\\s+([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?)?$"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch()) return {};
    // Groups are day/month/year; missing seconds capture nothing and count as 0, so "5/3/2024
    // 7:05" is 07:05:00. A day 31 in month 02 makes the date invalid and the read fails.
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    QTime time(0, 0);
    if (m.hasCaptured(4))
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid()) return {};
    return QDateTime(date, time);
}

QDate IniFile::ReadDate(const QString& section, const QString& key, const QDate& def) const {
    // Text holding a date-time is accepted too; only its date part is kept.
    const QDateTime v = textToDateTime(ReadString(section, key, QString()));
    return v.isValid() ? v.date() : def;
}

QDateTime IniFile::ReadDateTime(const QString& section, const QString& key,
                                const QDateTime& def) const {
    const QDateTime v = textToDateTime(ReadString(section, key, QString()));
    return v.isValid() ? v : def;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    beginWrite();
    const QString sec = oneLine(section).trimmed();
    // The key is trimmed but the value is not, so leading spaces in a value are written to the
    // file.
    const QByteArray raw = (oneLine(key).trimmed() + QLatin1Char('=') + oneLine(value)).toUtf8();
    const int i = findKey(sec, key);
    if (i >= 0) {
        m_lines[i] = parse(raw);
    } else {
        // At the end of the section's first block, or a new section at the end.
        int insertAt = -1;
        bool inSection = false;
        for (int j = 0; j < m_lines.size(); ++j) {
            if (m_lines[j].isSection) {
                if (inSection) break;
                inSection = sameName(m_lines[j].section, sec);
            }
            if (inSection && !m_lines[j].raw.trimmed().isEmpty()) insertAt = j + 1;
        }
        if (insertAt < 0) {
            // A blank line separates a new section from a last line that is not blank.
            if (!m_lines.isEmpty() && !m_lines.last().raw.trimmed().isEmpty())
                m_lines.append(parse(QByteArray()));
            m_lines.append(parse((QLatin1Char('[') + sec + QLatin1Char(']')).toUtf8()));
            insertAt = m_lines.size();
        }
        m_lines.insert(insertAt, parse(raw));
    }
    endWrite();
}

void IniFile::WriteInteger(const QString& section, const QString& key, qint32 value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::WriteFloat(const QString& section, const QString& key, double value) {
    WriteString(section, key, FloatToString(value));
}

void IniFile::WriteDate(const QString& section, const QString& key, const QDate& value) {
    WriteString(section, key, dateToText(value));
}

void IniFile::WriteDateTime(const QString& section, const QString& key, const QDateTime& value) {
    WriteString(section, key, dateTimeToText(value));
}

bool IniFile::SectionExists(const QString& section) const {
    for (const Line& line : m_lines)
        if (line.isSection && sameName(line.section, section)) return true;
    return false;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const {
    return findKey(section, key) >= 0;
}

// Keys are gathered from every block of the section, each name once in its first spelling.
QStringList IniFile::ReadSection(const QString& section) const {
    QStringList keys;
    bool inSection = false;
    for (const Line& line : m_lines) {
        if (line.isSection)
            inSection = sameName(line.section, section);
        else if (inSection && line.isKey && !keys.contains(line.key, Qt::CaseInsensitive))
            keys.append(line.key);
    }
    return keys;
}

void IniFile::DeleteKey(const QString& section, const QString& key) {
    beginWrite();
    const int i = findKey(section, key);
    // Only the first matching line is removed, and nothing is saved when the key is absent.
    if (i < 0) return;
    m_lines.removeAt(i);
    endWrite();
}

void IniFile::EraseSection(const QString& section) {
    beginWrite();
    QList<Line> kept;
    bool inSection = false, changed = false;
    for (const Line& line : m_lines) {
        // The header and everything under it up to the next other header go, blank and comment
        // lines included, in every block of that name.
        if (line.isSection) inSection = sameName(line.section, section);
        if (inSection)
            changed = true;
        else
            kept.append(line);
    }
    if (!changed) return;
    m_lines = kept;
    endWrite();
}
