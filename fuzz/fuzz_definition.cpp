// Definition files come from outside: any bytes must read as a definition or
// fail with core::PlacardError; a crash, a sanitizer report, another exception
// or a hang is a fault. A definition that reads is then put to work on a small
// report, since its positions and lengths are just as hostile.

#include "RecordChecks.h"

#include "core/ErrorLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

// Lines of the engine fixture report (records, a continuation, a blank line,
// page headings) and one record of the "STOCK:" layout.
const QStringList& sampleReport()
{
    static const QStringList lines = fuzzing::reportLines(
        "                     RIVERSIDE MOTORS  NEW VEHICLE INVENTORY         PAGE    1\r\n"
        "    STOCK  YR MODEL                VIN                     MSRP RECEIVED T\r\n"
        "NEW 012345 24 CAMRY LE SEDAN       4T1B11HK5RU123456  28,455.00 030124   C\r\n"
        "    SILVER METALLIC          SMITH,JOHN A\r\n"
        "NEW 012346 24 TACOMA SR5 DBL CAB   3TMCZ5AN1RM123457  41,210.50 02/28/24 T\r\n"
        "\r\n"
        "    MIDNIGHT BLACK           DOE,JANE\r\n"
        "NEW 12347  25 RAV4 XLE AWD         2T3P1RFV8SW123458       CALL 13/45/24 T\r\n"
        "    BLUE,\r\n"
        "STOCK: 012348 XX PRIUS LE          JTDACAAU0R3123450  32,000.00 02-29-24\r\n"
        "                             JONES,MARY  K\r\n");
    return lines;
}

// Rewriting a file on a disk waits for the disk on every input; memory does not.
QString scratchTemplate()
{
    const QFileInfo shm(u"/dev/shm"_s);
    if (shm.isDir() && shm.isWritable())
        return u"/dev/shm/placard-fuzz-XXXXXX"_s;
    return QDir::tempPath() + u"/placard-fuzz-XXXXXX"_s;
}

struct Scratch {
    QTemporaryDir dir{scratchTemplate()};
    QString file;
    Scratch()
    {
        fuzzing::require(dir.isValid(), "a temporary directory");
        file = dir.filePath(u"fuzz.cin"_s);
        // GetSettings logs its failures; keep the log out of the program's folder.
        qputenv("PLACARD_HOME", dir.path().toLocal8Bit());
    }
};

Scratch& scratch()
{
    static Scratch s;
    return s;
}

void writeFile(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    fuzzing::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate),
                     "open the scratch file");
    fuzzing::require(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size),
                     "write the scratch file");
}

// SortFields promises ascending keys, an entry without one counting as 0, and
// the same entries.
void checkSort(const QStringList& entries)
{
    QStringList sorted = entries;
    importing::SortFields(sorted);
    int previous = INT_MIN;
    for (const QString& entry : std::as_const(sorted)) {
        const int key = importing::fieldSortKey(entry).value_or(0);
        fuzzing::require(key >= previous, "SortFields orders by key");
        previous = key;
    }
    QStringList before = entries;
    std::sort(before.begin(), before.end());
    std::sort(sorted.begin(), sorted.end());
    fuzzing::require(before == sorted, "SortFields keeps every entry");
}

void useFields(const importing::Definition& definition)
{
    for (const QString& entry : definition.fields) {
        importing::fieldName(entry);
        try {
            if (const std::optional<importing::FieldDef> field =
                    importing::parseFieldEntry(entry)) {
                if (importing::isSafeName(field->name))
                    importing::quotedName(field->name, u"column"_s);
                importing::columnTypeSql(importing::stagingColumn(*field));
            }
        } catch (const core::PlacardError&) {
        }
    }
    checkSort(definition.fields);
    fuzzing::cutAndCheck(definition, sampleReport());
    try {
        importing::definitionText(definition);
    } catch (const core::PlacardError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString& path = scratch().file;
    writeFile(path, data, size);

    std::optional<importing::Definition> strict;
    try {
        strict = importing::readDefinition(path);
    } catch (const core::PlacardError&) {
    }
    // The lenient reader reads the same file the same way; it only logs instead of throwing.
    importing::Definition lenient;
    const bool read = importing::GetSettings(path, lenient);
    static int reads = 0;
    if (++reads % 4096 == 0)
        QFile::remove(core::errorLogPath()); // a long run would fill the disk with failures
    fuzzing::require(read == strict.has_value(), "both readers agree whether the file reads");
    if (!strict)
        return 0;
    fuzzing::require(lenient == *strict, "both readers read the same definition");
    useFields(*strict);
    return 0;
}
