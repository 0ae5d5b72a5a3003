// Adds the input of the import benchmark to a program directory that already
// holds company 1 (make_bench_data DIR 0): for variant 2 a tab-separated export
// of N vehicles, for variant 1 a download folder with a fixed-position report of
// N vehicles and the import definition that cuts it into the program's own
// database. The workstation values make a plain `placard-cli import` run it.
#include "core/Settings.h"
#include "vin/VinInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Vehicle v takes models[v % 6]; modelCount is derived from the array, so the list can grow
// without other edits.
const char* const models[] = {"CAMRY LE SEDAN", "TACOMA SR5 DBL CAB", "COROLLA LE",
                              "RAV4 XLE AWD",   "PRIUS LE",           "HIGHLANDER XLE"};
constexpr int modelCount = int(sizeof models / sizeof *models);

// Same formula as make_bench_data, so vehicle v gets the same VIN in both tools, with the
// character at index 8 replaced by VinCheckDigit's first character.
QString benchVin(int v)
{
    QString vin = u"1RVAB41D0RA%1"_s.arg(v, 6, 10, QChar(u'0'));
    vin[8] = vin::VinCheckDigit(vin).at(0);
    return vin;
}

// Prices as exports and reports print them: thousands separated, two decimals.
QString price(int v)
{
    // Dollars run from 21000 to 60999 and cents are v % 100: v = 1 gives 21037, printed
    // "21,037.01"; v = 0 gives "21,000.00".
    const int dollars = 21000 + (v * 37) % 40000;
    return u"%1,%2.%3"_s.arg(dollars / 1000)
        .arg(dollars % 1000, 3, 10, QChar(u'0'))
        .arg(v % 100, 2, 10, QChar(u'0'));
}

// Succeeds only when every byte was written; otherwise it prints the path and returns false.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        return true;
    std::fprintf(stderr, "make_import_data: cannot write %s\n", qPrintable(path));
    return false;
}

// Columns stock, year, model, body, VIN, MSRP under a heading line, CR LF ends.
QByteArray exportText(int count)
{
    // For v = 0 the line is E000000, 2024, CAMRY LE SEDAN, Sedan, the VIN and $21,000.00,
    // tab-separated; odd v say Truck.
    QByteArray text = "Stock\tYear\tModel\tBody\tVIN\tMSRP\r\n";
    text.reserve(qsizetype(count) * 80);
    for (int v = 0; v < count; ++v) {
        const QString line = u"E%1\t2024\t%2\t%3\t%4\t$%5\r\n"_s.arg(v, 6, 10, QChar(u'0'))
                                 .arg(QString::fromLatin1(models[v % modelCount]))
                                 .arg(v % 2 ? u"Truck"_s : u"Sedan"_s)
                                 .arg(benchVin(v))
                                 .arg(price(v));
        text += line.toLatin1();
    }
    return text;
}

// Each page starts with a form feed, and the page number is right-aligned in four places.
QByteArray pageHeading(int page)
{
    return QString::asprintf("\f                     BENCH MOTORS  NEW VEHICLE INVENTORY"
                             "         PAGE %4d\r\n"
                             "    STOCK  YR MODEL                VIN                     MSRP "
                             "RECEIVED T\r\n"
                             "    ------ -- -------------------- ----------------- ---------- "
                             "-------- -\r\n",
                             page)
        .toLatin1();
}

// Two lines a vehicle, 50 vehicles a page, as the dealer system prints it.
QByteArray reportText(int count)
{
    // The NOTE line carries *PLACAR, the same text writeReportCase stores as ReportName.
    QByteArray text = "DATE PRINTED=03/05/24 09:15:32\r\n"
                      "NOTE=*PLACAR NEW VEHICLE INVENTORY\r\n\r\n";
    text.reserve(qsizetype(count) * 170);
    for (int v = 0; v < count; ++v) {
        // A heading comes before vehicles 0, 50, 100 …, so v = 50 opens page 2.
        if (v % 50 == 0)
            text += pageHeading(v / 50 + 1);
        // Line one puts the stock in columns 5–10, year 12–13, model 15–34, VIN 36–52, price
        // 54–63, date 65–70 and the T/C flag at 74. Line two puts the colour at 5–24 and the buyer
        // at 30–49: the same places the Fields lines of definitionText list. For v = 13 the date
        // reads 021424 and the flag C.
        text += QString::asprintf("NEW %06d 24 %-20s %-17s %10s %02d%02d24   %c\r\n"
                                  "    %-20s     %-20s\r\n",
                                  100000 + v, models[v % modelCount], qPrintable(benchVin(v)),
                                  qPrintable(price(v)), 1 + v % 12, 1 + v % 28, v % 3 ? 'C' : 'T',
                                  v % 2 ? "SILVER METALLIC" : "MIDNIGHT BLACK",
                                  v % 2 ? "SMITH,JOHN A" : "DOE,JANE")
                    .toLatin1();
    }
    // The trailer repeats the vehicle count after the last vehicle.
    text +=
        QString::asprintf("\r\n                     *** END OF REPORT ***  %d VEHICLES\r\n", count)
            .toLatin1();
    return text;
}

// The Database line is filled in at run time from the setting; every other line is fixed text
// ending in CR LF.
QByteArray definitionText(const QString& database)
{
    return "DataFile=C:\\UCS\\Download\\INVENTORY.txt\r\n"
           "Database=" +
           database.toLocal8Bit() +
           "\r\n"
           "CompanyID=1\r\n"
           "Table=Input\r\n"
           "Overwrite=1\r\n"
           "Fieldcount=9\r\n"
           "Q1=1,1,1,Exact,NEW,0\r\n"
           "Q2=0,,,,,\r\n"
           "Q3=0,,,,,\r\n"
           "Q4=0,,,,,\r\n"
           "Fields=1,5,6,stocknum,String\r\n"
           "Fields=1,12,2,yr,Number\r\n"
           "Fields=1,15,20,model,String\r\n"
           "Fields=1,36,17,vin,String\r\n"
           "Fields=1,54,10,MSRP,Currency\r\n"
           "Fields=1,65,8,received,Date\r\n"
           "Fields=1,74,1,cartruck,String\r\n"
           "Fields=2,5,20,color,IntCapStr\r\n"
           "Fields=2,30,20,buyer,IntCapStr\r\n";
}

bool writeExportCase(const QString& dir, int count)
{
    const QString path = dir + u"/export.txt"_s;
    // Version and ImportFile are stored only once the export is fully written.
    if (!writeFile(path, exportText(count)))
        return false;
    core::RegSaveValue(u"Version"_s, u"2"_s);
    core::RegSaveValue(u"ImportFile"_s, path);
    return true;
}

bool writeReportCase(const QString& dir, int count)
{
    const QString download = dir + u"/download"_s;
    const QString definition = dir + u"/placard.cin"_s;
    // mkpath creates the download folder, since the directory from make_bench_data does not have
    // one.
    QDir().mkpath(download);
    if (!writeFile(download + u"/inventory.txt"_s, reportText(count)) ||
        !writeFile(definition, definitionText(core::setting(u"Database"_s))))
        return false;
    // The four workstation values are stored only after both files were written.
    core::RegSaveValue(u"Version"_s, u"1"_s);
    core::RegSaveValue(u"UCSDownload"_s, download);
    core::RegSaveValue(u"SettingsFile"_s, definition);
    core::RegSaveValue(u"ReportName"_s, u"*PLACAR"_s);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // With any count other than three arguments, variant stays 0 and the usage is printed. A
    // non-numeric VEHICLES gives 0, which is accepted.
    const int variant = argc == 4 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    const int count = argc == 4 ? QString::fromLocal8Bit(argv[3]).toInt() : -1;
    if ((variant != 1 && variant != 2) || count < 0) {
        std::fprintf(stderr, "usage: make_import_data DIR 1|2 VEHICLES\n");
        return 2;
    }
    const QString dir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    // Requires the database make_bench_data creates; nothing is written without it.
    if (!QFileInfo::exists(dir + u"/placard.db"_s)) {
        std::fprintf(stderr, "make_import_data: run make_bench_data %s 0 first\n", argv[1]);
        return 2;
    }
    // Set before core::setting and RegSaveValue run, so both act on this directory.
    qputenv("PLACARD_HOME", dir.toLocal8Bit());
    const bool written = variant == 2 ? writeExportCase(dir, count) : writeReportCase(dir, count);
    return written ? 0 : 1;
}
