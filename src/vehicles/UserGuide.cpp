/*
 * Gives the folders where the user guide may be and the text the Help command shows. Folders are
 * tried in list order, and the first one holding a user-guide.md file wins.
 */
#include "vehicles/UserGuide.h"

#include "core/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vehicles {

QStringList userGuideFolders()
{
    QStringList folders{core::programDirectory()};
    const QString executableFolder = QCoreApplication::applicationDirPath();
    // Added only when it differs from the program directory, so the same folder is not searched or
    // listed twice.
    if (!executableFolder.isEmpty() && QDir(executableFolder) != QDir(folders.first()))
        folders << executableFolder;
    if (const QString installed = core::installedDataDirectory(); !installed.isEmpty())
        folders << installed;
    return folders;
}

QString findUserGuide(const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QFileInfo guide(QDir(folder), u"user-guide.md"_s);
        if (guide.isFile())
            return QDir::toNativeSeparators(guide.absoluteFilePath());
    }
    return {};
}

QString userGuideMessage(const QStringList& folders)
{
    const QString guide = findUserGuide(folders);
    if (!guide.isEmpty())
        return u"User Guide Located In Placard Directory\r"_s + guide;
    QStringList shown;
    for (const QString& folder : folders)
        shown << QDir::toNativeSeparators(folder);
    // Each folder goes on its own line, split by \r like the found-guide message.
    return u"User Guide Not Found. Looked In:\r"_s + shown.join(u'\r');
}

} // namespace vehicles
