#include "core/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace core {
namespace {
QString& storedProgramName()
{
    static QString name = u"placard"_s;
    return name;
}

QString executableDirectory()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object (some tests) fall back to /proc.
    return QFileInfo(u"/proc/self/exe"_s).canonicalFilePath().section(u'/', 0, -2);
}
} // namespace

QString programDirectory()
{
    const QString home = qEnvironmentVariable("PLACARD_HOME");
    QString dir = home.isEmpty() ? executableDirectory() : home;
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    return dir;
}

QString programName()
{
    return storedProgramName();
}

void setProgramName(const QString& name)
{
    storedProgramName() = name;
}

} // namespace core
