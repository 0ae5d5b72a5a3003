#pragma once

#include <QString>

#include <ostream>
#include <string>

namespace testing_support {

// QString as std::string, so failures print readable text.
inline std::string str(const QString& text)
{
    return text.toStdString();
}

// Table rows with a name print as that name in test names and failures;
// bring it in with `using testing_support::PrintTo;` where the rows live.
template <typename Case>
requires requires(const Case& c)
{
    c.name;
}
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace testing_support
