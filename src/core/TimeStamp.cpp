/*
 * Formats a date-time as the system locale's short date and short time joined by the separator.
 */
#include "core/TimeStamp.h"

#include <QLocale>

namespace core {

QString timeStamp(const QDateTime& at, const QString& separator)
{
    const QLocale locale = QLocale::system();
    return locale.toString(at.date(), QLocale::ShortFormat) + separator +
           locale.toString(at.time(), QLocale::ShortFormat);
}

} // namespace core
