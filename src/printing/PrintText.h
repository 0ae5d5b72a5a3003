#pragma once

#include <QVariant>

namespace core {
struct AppContext;
}

namespace printing {

class Page;

// Print flags: bits a caller combines.
enum PrintFlag : qint16 {
    MarkFlag = 1,            // "*" left of the first line
    PriceFlag = 2,           // "$" + amount
    IncludesHeadingFlag = 4, // "Includes:", indented 0.1 in
    IncludesLineFlag = 8,    // indented 0.2 in, one point smaller
};

// Puts the text of layout element `element` into its box on the page: switch,
// flags, capitalisation, fitting by the element's type, alignment, mark and
// border. runningOffset (twips) is added to every y and advanced below the
// lines placed, so successive calls can print a list. Never throws; problems
// go to the error log.
void PrintText(core::AppContext& context, Page& page, qint16 element, const QVariant& field,
               double columnOffset, qint32& runningOffset, qint16 flags);

} // namespace printing
