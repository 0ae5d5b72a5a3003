#pragma once

#include <QString>

namespace core {

// The folder that holds settings, logs and the default database: PLACARD_HOME
// when set; for an installed program the user's data folder (the platform's
// standard place, e.g. ~/.local/share/placard), created when missing; else
// the folder of the running executable, as in a build. No trailing separator.
QString programDirectory();

// The installation's shared data folder (<prefix>/share/placard) when the
// program runs from an installed prefix; empty otherwise.
QString installedDataDirectory();

// The name settings and the error log are filed under. Both programs use
// "placard" so the command-line companion reads the window program's values.
QString programName();
void setProgramName(const QString& name);

} // namespace core
