#pragma once

#include "import/Definition.h"

#include <ostream>

namespace importing {
// Failures show the definition as its file lines.
inline void PrintTo(const Definition& d, std::ostream* os)
{
    QString overwrite = d.overwrite ? QString::number(*d.overwrite) : QStringLiteral("none");
    *os << "Overwrite " << overwrite.toStdString() << "\n"
        << QString::fromLatin1(definitionText(d)).toStdString();
}
} // namespace importing
