#include "cli/Command.h"

#include "vin/VinDecode.h"
#include "vin/VinInfo.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace cli {
namespace {

// A VIN has 17 characters; a line this long is not a list of VINs (or is a
// device such as /dev/zero), and the rest of it is not read.
constexpr qint64 maxLineBytes = 4096;

// Each VIN is printed as it comes, so a long file is never held in memory.
struct VinChecker {
    Streams& io;
    int checked = 0;
    bool allValid = true;

    void check(const QString& v)
    {
        const bool valid = vin::VINValid(v);
        allValid = allValid && valid;
        ++checked;
        // An invalid VIN's year and maker would be guesses.
        const std::optional<int> year = valid ? vin::modelYear(v) : std::nullopt;
        const QString maker = valid ? vin::maker(v) : QString();
        io.out << v << '\t' << vin::VinCheckDigit(v) << '\t' << (valid ? "valid" : "invalid")
               << '\t' << (year ? QString::number(*year) : u"-"_s) << '\t'
               << (maker.isEmpty() ? u"-"_s : maker) << '\n';
    }
};

// One VIN a line; empty lines are skipped, and the CR of files written on
// Windows is not part of the VIN.
bool checkFile(const QString& path, VinChecker& checker)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        checker.io.err << "placard-cli vin: cannot read " << path << ": " << file.errorString()
                       << '\n';
        return false;
    }
    for (qint64 number = 1;; ++number) {
        // Room for the longest line and its CR LF, and one byte more to tell it is too long.
        QByteArray line = file.readLine(maxLineBytes + 3);
        if (line.isEmpty())
            break;
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.size() > maxLineBytes) {
            checker.io.err << "placard-cli vin: " << path << " line " << number
                           << " is longer than " << maxLineBytes << " bytes; not a list of VINs\n";
            return false;
        }
        if (!line.isEmpty())
            checker.check(QString::fromUtf8(line));
    }
    if (file.error() != QFileDevice::NoError) {
        checker.io.err << "placard-cli vin: cannot read " << path << ": " << file.errorString()
                       << '\n';
        return false;
    }
    return true;
}

} // namespace

int runVin(const QStringList& args, Streams& io)
{
    // Usage is checked before any VIN is printed.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--file"_s && ++i >= args.size()) {
            io.err << "placard-cli vin: --file needs a file name\n";
            return UsageError;
        }
    }
    VinChecker checker{io};
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--file"_s) {
            if (!checkFile(args[++i], checker))
                return Failure;
        } else {
            checker.check(args[i]);
        }
    }
    if (checker.checked == 0) {
        io.err << "usage: placard-cli vin VIN... | placard-cli vin --file FILE\n";
        return UsageError;
    }
    return checker.allValid ? Success : Failure;
}

} // namespace cli
