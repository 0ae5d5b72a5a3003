#include "cli/Command.h"

#include "vin/VinInfo.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace cli {
namespace {

// Trailing CR of files written on Windows is not part of the VIN.
QStringList vinsFromFile(const QString& path, Streams& io, bool& ok)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        io.err << "placard-cli vin: cannot read " << path << ": " << file.errorString() << '\n';
        ok = false;
        return {};
    }
    QStringList vins;
    for (QString line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.isEmpty())
            vins << line;
    }
    ok = true;
    return vins;
}

} // namespace

int runVin(const QStringList& args, Streams& io)
{
    QStringList vins;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--file"_s) {
            if (i + 1 >= args.size()) {
                io.err << "placard-cli vin: --file needs a file name\n";
                return UsageError;
            }
            bool ok = false;
            vins << vinsFromFile(args[++i], io, ok);
            if (!ok)
                return Failure;
        } else {
            vins << args[i];
        }
    }
    if (vins.isEmpty()) {
        io.err << "usage: placard-cli vin VIN... | placard-cli vin --file FILE\n";
        return UsageError;
    }
    bool allValid = true;
    for (const QString& v : vins) {
        const bool valid = vin::VINValid(v);
        allValid = allValid && valid;
        io.out << v << '\t' << vin::VinCheckDigit(v) << '\t' << (valid ? "valid" : "invalid")
               << '\n';
    }
    return allValid ? Success : Failure;
}

} // namespace cli
