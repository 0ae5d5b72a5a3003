/*
 * Runs statements that return no rows through SQLite's C interface and replaces NOCASE with a
 * collation that folds case beyond ASCII. A SqliteStatements object prepares each distinct SQL
 * text once, keeps it by that text, and finalizes all of them when destroyed. execute() takes the
 * cached statement, binds each value as Qt's driver would, steps it to the end, then resets it and
 * clears its bindings so the next call starts clean. Every failure throws DbError carrying
 * SQLite's message and code.
 */
#include "core/SqliteStatements.h"

#include "core/Database.h"

#include <QDateTime>
#include <QSqlError>
#include <QUuid>

#include <sqlite3.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace core {
namespace {

// The text Qt's driver stores for a value it binds as text.
QString boundText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QTime:
        return value.toTime().toString(u"hh:mm:ss.zzz");
    case QMetaType::QDate: {
        // Qt::ISODate, without its general formatter: imports bind a date a row.
        const QDate date = value.toDate();
        // A year outside 0 to 9999 does not fit the four fixed digit places below, so it takes the
        // general formatter.
        if (date.year() < 0 || date.year() > 9999)
            return date.toString(Qt::ISODate);
        QString text = u"0000-00-00"_s;
        // Writes a number's digits right to left, ending at index end; places it does not reach
        // keep the template's zeros.
        const auto put = [&text](qsizetype end, int number) {
            for (qsizetype at = end; number > 0; --at, number /= 10)
                text[at] = QChar(u'0' + number % 10);
        };
        // For example, year 987, month 3, day 5 gives "0987-03-05".
        put(3, date.year());
        put(6, date.month());
        put(9, date.day());
        return text;
    }
    default:
        return value.toString();
    }
}

// Binds one value the way Qt's driver does, so a row is stored the same
// whichever road it took. Text goes as UTF-8, held in keep until the step.
int bindValue(sqlite3_stmt* statement, int column, const QVariant& value,
              std::vector<QByteArray>& keep)
{
    if (bindsAsNull(value))
        return sqlite3_bind_null(statement, column);
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const auto* bytes = static_cast<const QByteArray*>(value.constData());
        // SQLITE_STATIC is enough here because the bytes belong to params, which outlives the step
        // and reset in execute().
        return sqlite3_bind_blob(statement, column, bytes->constData(), int(bytes->size()),
                                 SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, column, value.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, column, value.toDouble());
    // A UInt may exceed int's range, so it is bound as 64 bits.
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, column, value.toLongLong());
    default:
        // The UTF-8 bytes stay in keep until execute() has reset the statement, so SQLite never
        // reads freed text.
        keep.push_back(boundText(value).toUtf8());
        return sqlite3_bind_text(statement, column, keep.back().constData(),
                                 int(keep.back().size()), SQLITE_STATIC);
    }
}

unsigned char asciiFolded(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

int compareUnicodeFolded(const void* left, int leftSize, const void* right, int rightSize)
{
    const int order = QString::compare(
        QString::fromUtf8(static_cast<const char*>(left), leftSize),
        QString::fromUtf8(static_cast<const char*>(right), rightSize), Qt::CaseInsensitive);
    // Reduces QString's result to -1, 0 or 1.
    return order < 0 ? -1 : order > 0;
}

// NOCASE on the program's connections: UTF-8 text compared as QString compares
// it without regard to case, which folds every letter as caseFolded() does.
// Up to the first byte beyond ASCII, the bytes themselves give that order, so
// most stock numbers, VINs and part numbers need no conversion.
int compareFolded(void*, int leftSize, const void* left, int rightSize, const void* right)
{
    const auto* l = static_cast<const unsigned char*>(left);
    const auto* r = static_cast<const unsigned char*>(right);
    // Two strings like "Abc" and "abD" agree on a and b, then c against d gives -1. At the first
    // byte of 0x80 or above, both whole strings go to the Unicode comparison.
    for (int i = 0; i < leftSize && i < rightSize; ++i) {
        if ((l[i] | r[i]) >= 0x80)
            return compareUnicodeFolded(left, leftSize, right, rightSize);
        const unsigned char a = asciiFolded(l[i]);
        const unsigned char b = asciiFolded(r[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    // When one string is a prefix of the other, the shorter sorts first: "ab" against "abc" gives
    // -1.
    return leftSize < rightSize ? -1 : leftSize > rightSize;
}

} // namespace

void foldEveryLetterInNocase(sqlite3* connection)
{
    // Under the standard name, this replaces the built-in NOCASE only on this connection. It
    // passes no user data and no destructor.
    const int result = sqlite3_create_collation_v2(connection, "NOCASE", SQLITE_UTF8, nullptr,
                                                   compareFolded, nullptr);
    if (result != SQLITE_OK)
        throw DbError(QSqlError(u"Unable to set the text comparison"_s,
                                QString::fromUtf8(sqlite3_errstr(result)),
                                QSqlError::ConnectionError, QString::number(result)),
                      u"QSQLITE"_s);
}

SqliteStatements::SqliteStatements(sqlite3* connection)
    : m_connection(connection)
{
}

SqliteStatements::~SqliteStatements()
{
    for (sqlite3_stmt* statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
}

void SqliteStatements::fail(int code, const QString& driverText) const
{
    const auto* message = static_cast<const QChar*>(sqlite3_errmsg16(m_connection));
    throw DbError(
        QSqlError(driverText, QString(message), QSqlError::StatementError, QString::number(code)),
        u"QSQLITE"_s);
}

sqlite3_stmt* SqliteStatements::prepared(const QString& sql)
{
    // A cached statement is reused as it is, so execute() must always leave it reset with its
    // bindings cleared.
    if (sqlite3_stmt* statement = m_statements.value(sql))
        return statement;
    sqlite3_stmt* statement = nullptr;
    // The length is in bytes, two for each QChar. The persistent flag tells SQLite the statement
    // will be kept and reused.
    const int result =
        sqlite3_prepare16_v3(m_connection, sql.constData(), int(sql.size() * sizeof(QChar)),
                             SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (result != SQLITE_OK) {
        // fail() throws, so a statement that failed to prepare is never cached.
        sqlite3_finalize(statement);
        fail(result, u"Unable to execute statement"_s);
    }
    m_statements.insert(sql, statement);
    return statement;
}

int SqliteStatements::execute(const QString& sql, const QVariantList& params)
{
    sqlite3_stmt* statement = prepared(sql);
    // The count is checked before anything is bound, so a mismatch leaves the statement untouched.
    if (sqlite3_bind_parameter_count(statement) != params.size())
        throw DbError(
            QSqlError(u"Parameter count mismatch"_s, QString(), QSqlError::StatementError),
            u"QSQLITE"_s);
    std::vector<QByteArray> keep;
    keep.reserve(size_t(params.size()));
    for (qsizetype i = 0; i < params.size(); ++i) {
        if (const int result = bindValue(statement, int(i + 1), params[i], keep);
            result != SQLITE_OK) {
            const QString message =
                QString(static_cast<const QChar*>(sqlite3_errmsg16(m_connection)));
            // Clearing the bindings before throwing leaves no binding pointing into keep, which
            // goes away with the throw.
            sqlite3_clear_bindings(statement);
            throw DbError(QSqlError(u"Unable to bind parameters"_s, message,
                                    QSqlError::StatementError, QString::number(result)),
                          u"QSQLITE"_s);
        }
    }
    int result = sqlite3_step(statement);
    // Any rows the statement yields are stepped past and discarded.
    while (result == SQLITE_ROW)
        result = sqlite3_step(statement);
    // Reset before the values it points at go; its result repeats a failed step.
    const int resetResult = sqlite3_reset(statement);
    if (result != SQLITE_DONE) {
        sqlite3_clear_bindings(statement);
        fail(resetResult != SQLITE_OK ? resetResult : result, u"Unable to fetch row"_s);
    }
    sqlite3_clear_bindings(statement);
    // This is the number of rows changed by the most recent INSERT, UPDATE or DELETE on the
    // connection.
    return sqlite3_changes(m_connection);
}

qint64 SqliteStatements::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_connection);
}

} // namespace core
