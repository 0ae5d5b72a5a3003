#pragma once

#include <QString>

namespace core {

// The folder that holds settings, logs and the default database: PLACARD_HOME
// when set, else the folder of the running executable. No trailing separator.
QString programDirectory();

// The name settings and the error log are filed under. Both programs use
// "placard" so the command-line companion reads the window program's values.
QString programName();
void setProgramName(const QString& name);

} // namespace core
