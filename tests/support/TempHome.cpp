#include "support/TempHome.h"

#include "core/ErrorLog.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace testing_support {

TempHome::TempHome()
    : m_previous(qgetenv("PLACARD_HOME"))
    , m_hadPrevious(qEnvironmentVariableIsSet("PLACARD_HOME"))
{
    qputenv("PLACARD_HOME", m_dir.path().toLocal8Bit());
}

TempHome::~TempHome()
{
    if (m_hadPrevious)
        qputenv("PLACARD_HOME", m_previous);
    else
        qunsetenv("PLACARD_HOME");
}

QString TempHome::read(const QString& name) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QStringList TempHome::errorLogLines() const
{
    QFile f(core::errorLogPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(u"\r\n"_s);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace testing_support
