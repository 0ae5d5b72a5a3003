#include "core/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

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

// Both programs share one folder, whatever each calls itself.
QString userDataDirectory()
{
    static const QString dir = [] {
        const QString made =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/placard"_s;
        QDir().mkpath(made);
        return made;
    }();
    return dir;
}
} // namespace

// Every setting and log line asks for the program directory; where the
// executable lies does not change while it runs, so it is looked at once.
QString installedDataDirectory()
{
    static const QString shared = [] {
        const QDir executable(executableDirectory());
        if (executable.dirName() != u"bin"_s)
            return QString();
        const QString path = QDir::cleanPath(executable.filePath(u"../share/placard"_s));
        return QFileInfo(path).isDir() ? path : QString();
    }();
    return shared;
}

QString programDirectory()
{
    const QString home = qEnvironmentVariable("PLACARD_HOME");
    QString dir = !home.isEmpty()                       ? home
                  : !installedDataDirectory().isEmpty() ? userDataDirectory()
                                                        : executableDirectory();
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
