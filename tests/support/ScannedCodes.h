#pragma once

#include <QStringList>

namespace testing_support {

// Whether the code reader the scan tests use (zbarimg) is installed.
bool codeReaderInstalled();

// Every code the reader finds on the PDF's pages rendered at 300 dots per
// inch, page by page; the page images are written beside prefix.
QStringList scannedCodes(const QString& pdf, const QString& prefix);

} // namespace testing_support
