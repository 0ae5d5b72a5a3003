#pragma once

#include "printing/Layout.h"

namespace core {
struct AppContext;
}

namespace printing {

// Loads the label stock settings into context.labelStock and the 23 layout rows
// of that stock into table: the current company's own rows when fromCompany is
// non-zero, else the stock's defaults. 0 on success; -1 on failure, with table
// untouched and the failure in the error log. The stock settings are set even
// when the rows then fail.
qint16 LoadLabels(core::AppContext& context, LayoutTable& table, qint16 labelId,
                  qint16 fromCompany);

} // namespace printing
