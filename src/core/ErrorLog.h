#pragma once

#include <QString>

#include <stdexcept>

namespace core {

// The error a routine traps: number, description and source, as the error log
// records them. Database errors carry the driver's code and text.
class PlacardError : public std::runtime_error {
public:
    PlacardError(int number, const QString& description, const QString& source = {});

    int number() const { return m_number; }
    QString description() const { return m_description; }
    QString source() const { return m_source; }

private:
    int m_number;
    QString m_description;
    QString m_source;
};

// Appends "Msg: <message>  Error: <n>  <description>  <source>  <date>  <time>"
// to <program>.log. The error fields come from the exception being handled
// when called inside a catch block, else 0 and empty texts. Never throws.
void LogError(const QString& message);

// Appends "<message>  <date>  <time>" to Log.txt. Never throws.
void LogText(const QString& message);

QString errorLogPath();
QString textLogPath();

} // namespace core
