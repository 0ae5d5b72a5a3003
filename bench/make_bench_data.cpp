// Fills a program directory with a dealer company, a catalogue and N vehicles
// of 8 items each (3 of them with two includes lines), a logo, the two-across
// stock and the PDF printer: the input of the print benchmark. Optional further
// arguments size the catalogue (8 items unless given) and the model list (none
// unless given; the vehicles' own model comes first) for the window benchmark.
#include "core/AppContext.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "vin/VinInfo.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Writes company 1 with the logo path bound as s1, the only parameter; the doubled quote in
// manufacturer''s is SQL's escape for a single apostrophe inside the string.
void insertCompany(core::Database& db, const QString& logo)
{
    db.execute(u"INSERT INTO Companies (pkey, s0, s1, s2, s3, s4, s5, s6, s7, s8, s9, s10, s11, "
               "s12, s13, s14, printer, rcol, xadj, yadj, labelid) VALUES (1, 'Bench Motors', ?, "
               "'1 Test Way', 'Springfield, IL 62704', '(217) 555-0100', 'Dealer Added "
               "Equipment', 'Suggested Retail Price Plus Dealer Equipment', 'Stock No.', "
               "'Model', 'VIN', 'Service Agreement', 'M.S.R.P.', 'Total Price', 'Ask about our "
               "service specials', 'Dealer installed options and accessories are priced "
               "separately from the manufacturer''s suggested retail price. Prices exclude tax, "
               "title, license, registration and documentation fees. Prices are subject to "
               "change without notice.', 'PDF', 4.25, 0, 0, 1)"_s,
               {logo});
    // Builds "t0 = 1, t1 = 1, … t22 = 1" so one UPDATE sets all 23 switch columns; it has no
    // WHERE, so every Companies row gets them.
    QStringList switches;
    for (int i = 0; i < 23; ++i)
        switches << u"t%1 = 1"_s.arg(i);
    db.execute(u"UPDATE Companies SET "_s + switches.join(u", "_s));
    // Gives company 1 its own copy of the DefPrintInfo rows of label 1, the label the company row
    // names in labelid.
    db.execute(u"INSERT INTO PrintInfo (CompID, LabelID, seq, type, xl, xr, yb, yt, alignment, "
               "font, fontsize, bold, underline, border, borderwidth, caps) SELECT 1, LabelID, "
               "seq, type, xl, xr, yb, yt, alignment, font, fontsize, bold, underline, border, "
               "borderwidth, caps FROM DefPrintInfo WHERE LabelID = 1"_s);
}

// Shared by the vehicles and by the first model row, so any model list built here contains the
// vehicles' own model.
const QString benchModel = u"Aurora LX Sedan"_s;

// Item i gets pkey i+1 and part number PN-i. Its amount is 99 + 50i, so i = 3 gives 249. Its pos
// cycles 10, 20 … 50, so i = 5 is back at 10. Items 0 to 2 get icnt 2 and two ItemDetails rows
// keyed by pnkey = pkey.
void insertItems(core::Database& db, int count)
{
    for (int i = 0; i < count; ++i) {
        const int includes = i < 3 ? 2 : 0;
        db.execute(u"INSERT INTO Items (pkey, compid, pn, [desc], amount, pos, status, icnt) "
                   "VALUES (?, 1, ?, ?, ?, ?, 1, ?)"_s,
                   {i + 1, u"PN-%1"_s.arg(i), u"Accessory package number %1"_s.arg(i + 1),
                    99.0 + 50 * i, 10 * (1 + i % 5), includes});
        for (int k = 1; k <= includes; ++k)
            db.execute(u"INSERT INTO ItemDetails (seq, pnkey, [desc]) VALUES (?, ?, ?)"_s,
                       {k, i + 1, u"Included part %1 of package %2"_s.arg(k).arg(i + 1)});
    }
}

// Model 0 is benchModel and later ones are zero-padded, e.g. m = 7 gives "Bench Model 007";
// cartruck alternates 0, 1. A count of 0 writes no rows.
void insertModels(core::Database& db, int count)
{
    for (int m = 0; m < count; ++m)
        db.execute(u"INSERT INTO Models (compid, model, cartruck) VALUES (1, ?, ?)"_s,
                   {m == 0 ? benchModel : u"Bench Model %1"_s.arg(m, 3, 10, QChar(u'0')), m % 2});
}

// Vehicle v = 5 gets pkey 6, stock B000005, key 1-B000005, MSRP 25005 and total 26997 (MSRP plus a
// fixed 1992), status 0.
void insertVehicles(core::Database& db, int count)
{
    for (int v = 0; v < count; ++v) {
        QString vin = u"1RVAB41D0RA%1"_s.arg(v, 6, 10, QChar(u'0'));
        // Index 8, the ninth VIN character, is overwritten with the first character VinCheckDigit
        // returns for the whole VIN.
        vin[8] = vin::VinCheckDigit(vin).at(0);
        const QString stock = u"B%1"_s.arg(v, 6, 10, QChar(u'0'));
        db.execute(u"INSERT INTO Data (pkey, compid, [key], stocknum, vin, model, cartruck, msrp, "
                   "servagree, items, total, status) VALUES (?, 1, ?, ?, ?, ?, ?, ?, 'Yes', 8, ?, "
                   "0)"_s,
                   {v + 1, u"1-"_s + stock, stock, vin, benchModel, v % 2, 25000.0 + v,
                    25000.0 + v + 1992});
        // The eight lines reuse PN-0 to PN-7 and the same pos formula as insertItems, so each line
        // names an existing catalogue item. Their id is the vehicle's pkey, matching the items = 8
        // count written on the Data row.
        for (int i = 0; i < 8; ++i)
            db.execute(u"INSERT INTO Details (compid, id, pos, pn, stocknum) VALUES (1, ?, ?, ?, "
                       "?)"_s,
                       {v + 1, 10 * (1 + i % 5), u"PN-%1"_s.arg(i), stock});
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QGuiApplication is built, so the program runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Program name plus DIR and VEHICLES, with ITEMS and MODELS optional: 3 to 5 arguments.
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: make_bench_data DIR VEHICLES [ITEMS [MODELS]]\n");
        return 2;
    }
    // Every vehicle carries the first 8 catalogue items.
    const int items = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 8;
    const int models = argc > 4 ? QString::fromLocal8Bit(argv[4]).toInt() : 0;
    // toInt gives 0 for text that is not a number, so a bad ITEMS is rejected here. A bad MODELS
    // means no models.
    if (items < 8 || models < 0) {
        std::fprintf(stderr, "make_bench_data: ITEMS must be 8 or more, MODELS 0 or more\n");
        return 2;
    }
    // Made absolute because it goes into PLACARD_HOME and, through the logo path, into the company
    // row.
    const QString dir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    // Settings already there (a server to fill, say) are kept; nothing else is.
    QFile settings(dir + u"/placard.ini"_s);
    // Read before the directory is wiped. A missing or empty file leaves kept empty, so no
    // settings file is written back.
    const QByteArray kept = settings.open(QIODevice::ReadOnly) ? settings.readAll() : QByteArray();
    settings.close();
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    // The same QFile is reopened for writing. A failed open or write exits with 1 rather than
    // going on without the settings.
    if (!kept.isEmpty() && (!settings.open(QIODevice::WriteOnly) || settings.write(kept) < 0)) {
        std::fprintf(stderr, "make_bench_data: cannot keep the settings in %s\n", argv[1]);
        return 1;
    }
    settings.close();
    // Exported before any core call, so everything after this line sees the new directory.
    qputenv("PLACARD_HOME", dir.toLocal8Bit());

    const QString logo = dir + u"/logo.png"_s;
    // A 600×300 logo: one solid fill with a white bar 520 wide and 30 high, starting at (40, 200).
    QImage image(600, 300, QImage::Format_RGB32);
    image.fill(QColor(0x12, 0x3a, 0x6b));
    QPainter(&image).fillRect(40, 200, 520, 30, Qt::white);
    image.save(logo);

    core::AppContext context;
    // Read through core::setting after the kept placard.ini is back, so a kept file can choose the
    // DataType.
    context.DataType = qint16(core::setting(u"DataType"_s).toInt());
    if (core::OpenDatabase(context) != 0)
        return 1;
    // Every insert below commits together at commit().
    core::Transaction transaction(context.db);
    insertCompany(context.db, logo);
    insertItems(context.db, items);
    insertModels(context.db, models);
    insertVehicles(context.db, QString::fromLocal8Bit(argv[2]).toInt());
    // Run for the three tables whose rows were given explicit pkeys here; Models and Details rows
    // were not.
    core::continueKeysAfterExistingRows(context.db, {u"Companies"_s, u"Items"_s, u"Data"_s});
    transaction.commit();
    // Stored after the commit: the workstation selects company 1 and the PDF printer.
    core::RegSaveValue(u"CompID"_s, u"1"_s);
    core::RegSaveValue(u"Printer"_s, u"PDF"_s);
    return 0;
}
