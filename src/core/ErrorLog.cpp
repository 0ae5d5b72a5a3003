/*
 * Defines the program's error type and appends lines to two text logs in the program directory:
 * <program>.log for errors and Log.txt for plain messages. LogError takes the number, description
 * and source from whatever exception is being handled. Each write opens the file for appending,
 * adds one UTF-8 line ended by CR LF, and closes the file when the QFile goes out of scope. Both
 * loggers catch everything, so a failure while logging never reaches the caller.
 */
#include "core/ErrorLog.h"
#include "core/TimeStamp.h"

#include "core/Paths.h"

#include <QFile>

#include <exception>

using namespace Qt::StringLiterals;

namespace core {

PlacardError::PlacardError(int number, const QString& description, const QString& source)
    : std::runtime_error(description.toStdString())
    , m_number(number)
    , m_description(description)
    , m_source(source)
{
}

namespace {

struct CurrentError {
    int number = 0;
    QString description;
    QString source;
};

CurrentError currentError()
{
    // Outside a catch block there is no current exception, so the fields stay 0 and empty; inside
    // one, rethrowing the exception is how its type is found.
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return {};
    try {
        std::rethrow_exception(current);
    } catch (const PlacardError& e) {
        return {e.number(), e.description(), e.source()};
    } catch (const std::exception& e) {
        // Any other standard exception becomes number 1 with its what() text read as local 8-bit,
        // so the log line keeps its usual shape.
        return {1, QString::fromLocal8Bit(e.what()), u"Placard"_s};
    } catch (...) {
        return {1, u"Unknown error"_s, u"Placard"_s};
    }
}

// A log that cannot be written loses the line; the caller carries on.
void appendLine(const QString& path, const QString& line)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(line.toUtf8() + "\r\n");
}

} // namespace

QString errorLogPath()
{
    return programDirectory() + u'/' + programName() + u".log"_s;
}

QString textLogPath()
{
    return programDirectory() + u"/Log.txt"_s;
}

void LogError(const QString& message)
{
    try {
        const CurrentError error = currentError();
        appendLine(errorLogPath(), u"Msg: "_s + message + u"  Error: "_s +
                                       QString::number(error.number) + u"  "_s + error.description +
                                       u"  "_s + error.source + u"  "_s +
                                       timeStamp(QDateTime::currentDateTime(), u"  "_s));
    } catch (...) {
    }
}

void LogText(const QString& message)
{
    try {
        appendLine(textLogPath(),
                   message + u"  "_s + timeStamp(QDateTime::currentDateTime(), u"  "_s));
    } catch (...) {
    }
}

} // namespace core
