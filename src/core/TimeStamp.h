#pragma once

#include <QDateTime>
#include <QString>

namespace core {

// The current date and time in the system's short forms, joined by separator:
// what the lupdate columns hold (one blank) and the logs write (two).
QString timeStamp(const QDateTime& at = QDateTime::currentDateTime(),
                  const QString& separator = QStringLiteral(" "));

} // namespace core
