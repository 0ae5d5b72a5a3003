/*
 * Renders a PDF to PNG pages with pdftoppm, then collects what zbarimg decodes on each page. It
 * relies on pdftoppm naming the pages prefix-N.png beside the prefix.
 */
#include "support/ScannedCodes.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace testing_support {

bool codeReaderInstalled()
{
    return !QStandardPaths::findExecutable(u"zbarimg"_s).isEmpty();
}

QStringList scannedCodes(const QString& pdf, const QString& prefix)
{
    // execute blocks until pdftoppm exits, and its exit code is not checked: a failed render
    // leaves no pages and gives an empty list.
    QProcess::execute(u"pdftoppm"_s, {u"-r"_s, u"300"_s, u"-png"_s, pdf, prefix});
    const QFileInfo base(prefix);
    QStringList codes;
    // Pages are taken in file-name order.
    for (const QFileInfo& page :
         QDir(base.path())
             .entryInfoList({base.fileName() + u"-*.png"_s}, QDir::Files, QDir::Name)) {
        QProcess reader;
        reader.start(u"zbarimg"_s, {u"--raw"_s, u"-q"_s, page.filePath()});
        // Each page gets up to 60 seconds. With --raw, each decoded value is printed on its own
        // line, so splitting on newlines and dropping empty parts gives the codes.
        reader.waitForFinished(60000);
        codes << QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
    return codes;
}

} // namespace testing_support
