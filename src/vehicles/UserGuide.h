#pragma once

#include <QStringList>

namespace vehicles {

// Where the user guide may be: the program directory (PLACARD_HOME when set),
// then the folder of the running executable, which the build ships it to.
QStringList userGuideFolders();

// The guide's full path in the first of folders that holds it; empty when none does.
QString findUserGuide(const QStringList& folders);

// What "&Help" shows: where the guide is, or where it was looked for.
QString userGuideMessage(const QStringList& folders);

} // namespace vehicles
