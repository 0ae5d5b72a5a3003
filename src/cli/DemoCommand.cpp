/*
 * Seeds the configured database with a sample dealer company, a catalogue of twelve items and
 * eight vehicles, then prints. runDemo reads --home and --force, opens the database through an
 * AppContext and refuses to touch one that already holds a company unless forced. It draws a logo
 * file into the program directory and then, inside one transaction, inserts the company (with
 * print layout rows copied from the defaults for label 1), the items with their included lines,
 * each model once and each vehicle with one detail row per item. Only after the commit are the
 * company key and PDF printer saved as workstation values, and a default print request is run.
 */
#include "cli/CliSupport.h"
#include "core/Layout.h"
#include "core/TimeStamp.h"

#include "core/AppContext.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "printing/QtPrinterSystem.h"
#include "vin/VinDecode.h"
#include "vin/VinInfo.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace cli {
namespace {

// One catalogue item: amount is its price, pos the band its detail rows are filed under, and each
// entry of includes becomes a numbered ItemDetails row, their count going into icnt.
struct DemoItem {
    QString pn;
    QString desc;
    double amount;
    int pos;
    int status; // 2: ticked for every new vehicle
    QStringList includes;
};

// items holds part numbers that are looked up in demoItems by pn; one missing there would add 0 to
// the total and get band 0. cartruck is stored as given in both Models and Data.
struct DemoVehicle {
    QString stock;
    QString vinPattern; // "?" in position 9 is replaced by the check digit
    QString model;
    int cartruck;
    double msrp;
    QString servAgree;
    QStringList items;
};

const QString dealerName = u"Riverside Motors"_s;

// Entry i is written to column s<i> of Companies, so the order here fixes which column each text
// lands in (s0 to s14); entry 1 is replaced by the logo path.
const QStringList companyTexts = {
    dealerName,
    QString(), // the logo's path, filled in when it is drawn
    u"2450 River Road"_s,
    u"Springfield, IL 62704"_s,
    u"(217) 555-0142"_s,
    u"Dealer Added Equipment"_s,
    u"Suggested Retail Price Plus Dealer Equipment"_s,
    u"Stock No."_s,
    u"Model"_s,
    u"VIN"_s,
    u"Service Agreement"_s,
    u"M.S.R.P."_s,
    u"Total Price"_s,
    u"Ask about our certified service specials"_s,
    u"Dealer installed options and accessories are priced separately from the "
    "manufacturer's suggested retail price. Prices exclude tax, title, license, "
    "registration and documentation fees. Ask your sales consultant about the "
    "warranty on each item. Prices are subject to change without notice."_s,
};

// Part numbers must be unique: rows are read back by company and pn, and prices and bands are
// keyed by pn.
const std::vector<DemoItem> demoItems = {
    {u"PFP-100"_s,
     u"Paint & Fabric Protection"_s,
     595,
     10,
     2,
     {u"Exterior paint sealant"_s, u"Interior fabric guard"_s}},
    {u"WLK-20"_s, u"Wheel Lock Set"_s, 79, 10, 1, {}},
    {u"TNT-35"_s,
     u"Window Tint, Ceramic Film"_s,
     349,
     20,
     1,
     {u"All side and rear windows"_s, u"Lifetime film warranty"_s}},
    {u"DEG-12"_s, u"Door Edge Guards"_s, 129, 20, 1, {}},
    {u"FLN-40"_s, u"All-Weather Floor Liners"_s, 189, 30, 2, {}},
    {u"CTR-15"_s, u"Cargo Tray"_s, 139, 30, 1, {}},
    {u"RST-90"_s,
     u"Remote Start"_s,
     449,
     30,
     1,
     {u"Two-way remote with 1,500 ft range"_s, u"Professional installation"_s}},
    {u"ETC-01"_s, u"Anti-Theft Window Etch"_s, 299, 40, 2, {}},
    {u"NTF-04"_s, u"Nitrogen Tire Fill"_s, 99, 40, 1, {}},
    {u"HCH-33"_s,
     u"Tow Hitch Receiver"_s,
     525,
     50,
     1,
     {u"Class III receiver"_s, u"7-pin wiring harness"_s}},
    {u"BDL-60"_s, u"Spray-In Bed Liner"_s, 549, 50, 1, {}},
    {u"PRP-99"_s, u"Dealer Prep & Inspection"_s, 395, 50, 2, {}},
};

// A vehicle's total is its msrp plus the amounts of its items; for R24031 that is 23195 + 189 + 99
// + 395 = 23878.
const std::vector<DemoVehicle> demoVehicles = {
    {u"R24018"_s,
     u"1RVAB41D?RA100418"_s,
     u"Aurora LX Sedan"_s,
     0,
     27450,
     u"Yes"_s,
     {u"PFP-100"_s, u"WLK-20"_s, u"FLN-40"_s, u"ETC-01"_s, u"PRP-99"_s}},
    {u"R24022"_s,
     u"1RVAB41F?RA100422"_s,
     u"Aurora SE Sedan"_s,
     0,
     29980,
     u"Yes"_s,
     {u"PFP-100"_s, u"TNT-35"_s, u"FLN-40"_s, u"RST-90"_s, u"ETC-01"_s, u"PRP-99"_s}},
    {u"R24031"_s,
     u"3RVCM22H?RB200031"_s,
     u"Meridian Hatchback"_s,
     0,
     23195,
     u"No"_s,
     {u"FLN-40"_s, u"NTF-04"_s, u"PRP-99"_s}},
    {u"R24040"_s,
     u"3RVCM22K?RB200040"_s,
     u"Meridian Sport Coupe"_s,
     0,
     31240,
     u"Yes"_s,
     {u"PFP-100"_s, u"WLK-20"_s, u"TNT-35"_s, u"DEG-12"_s, u"FLN-40"_s, u"RST-90"_s, u"ETC-01"_s,
      u"NTF-04"_s, u"PRP-99"_s}},
    {u"T24105"_s,
     u"1RTFW8E5?RF300105"_s,
     u"Summit 4x4 Crew Cab"_s,
     1,
     52675,
     u"Yes"_s,
     {u"PFP-100"_s, u"HCH-33"_s, u"BDL-60"_s, u"FLN-40"_s, u"RST-90"_s, u"ETC-01"_s, u"PRP-99"_s}},
    {u"T24112"_s,
     u"1RTFW8C2?RF300112"_s,
     u"Summit Work Truck"_s,
     1,
     38990,
     u"No"_s,
     {u"HCH-33"_s, u"BDL-60"_s, u"PRP-99"_s}},
    {u"T24127"_s,
     u"5RSUV4A7?RG400127"_s,
     u"Ridgeway AWD SUV"_s,
     1,
     41560,
     u"Yes"_s,
     {u"PFP-100"_s, u"TNT-35"_s, u"CTR-15"_s, u"FLN-40"_s, u"HCH-33"_s, u"ETC-01"_s, u"PRP-99"_s}},
    {u"T24133"_s,
     u"5RSUV4B9?RG400133"_s,
     u"Ridgeway Limited"_s,
     1,
     48215,
     u"Yes"_s,
     {u"PFP-100"_s, u"WLK-20"_s, u"TNT-35"_s, u"CTR-15"_s, u"FLN-40"_s, u"RST-90"_s, u"ETC-01"_s,
      u"NTF-04"_s, u"PRP-99"_s}},
};

// Index 8 is the ninth character, where each pattern holds its '?'.
QString withCheckDigit(QString vin)
{
    // The '?' is replaced by a digit first, so VinCheckDigit never sees it; the first character of
    // its result then takes that place.
    vin[8] = u'0';
    vin[8] = vin::VinCheckDigit(vin).at(0);
    return vin;
}

// A simple two-colour badge with the dealer's initials, 2:1 like the logo box.
void drawLogo(const QString& path)
{
    // 600 by 300 pixels gives the 2:1 shape; the rounded badge leaves a 20 pixel white margin on
    // every side.
    QImage image(600, 300, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath badge;
    badge.addRoundedRect(QRectF(20, 20, 560, 260), 60, 60);
    p.fillPath(badge, QColor(0x12, 0x3a, 0x6b));
    p.setPen(QPen(QColor(0xc8, 0x9b, 0x3c), 12));
    p.drawPath(badge);
    QPainterPath river;
    river.moveTo(60, 215);
    river.cubicTo(200, 160, 380, 270, 540, 200);
    p.setPen(QPen(QColor(0x6f, 0xb3, 0xe0), 14, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(river);
    QFont font(u"Times New Roman"_s);
    font.setPixelSize(150);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // The initials are centred in the upper 200 pixels of the badge rather than in all of it.
    p.drawText(QRectF(20, 10, 560, 200), Qt::AlignCenter, u"RM"_s);
    p.end();
    image.save(path);
}

// Builds parallel lists of column names and values, then writes them through a ResultSet opened on
// a query for pkey 0 with a new row added; after update the row's generated pkey is read back and
// returned, and the company's print layout is copied from the defaults.
int insertCompany(core::Database& db, const QString& logoPath)
{
    QStringList columns{u"printer"_s, u"rcol"_s, u"xadj"_s, u"yadj"_s, u"labelid"_s, u"lupdate"_s};
    QVariantList values{printing::pdfPrinterName, 4.25, 0.0, 0.0, 1, core::timeStamp()};
    for (int i = 0; i < companyTexts.size(); ++i) {
        columns << u"s"_s + QString::number(i);
        values << (i == 1 ? logoPath : companyTexts[i]);
    }
    // Every layout element flag t0 to t(layoutElementCount - 1) is set to 1.
    for (int i = 0; i < core::layoutElementCount; ++i) {
        columns << u"t"_s + QString::number(i);
        values << 1;
    }
    columns << u"qrtext"_s;
    // {stock} is left in the text as written.
    values << u"https://example.com/inventory/{stock}"_s;
    core::ResultSet company(db);
    company.open(u"SELECT * FROM Companies WHERE pkey = 0"_s, {}, u"Companies"_s);
    company.addNew();
    for (qsizetype i = 0; i < columns.size(); ++i)
        company.setValue(columns[i], values[i]);
    company.update();
    const int id = company.value(u"pkey"_s).toInt();
    // Copies every DefPrintInfo row of label 1 under the new company's key, matching the labelid
    // of 1 set on the company above.
    db.execute(u"INSERT INTO PrintInfo (CompID, LabelID, seq, type, xl, xr, yb, yt, alignment, "
               "font, fontsize, bold, underline, border, borderwidth, caps) SELECT ?, LabelID, "
               "seq, type, xl, xr, yb, yt, alignment, font, fontsize, bold, underline, border, "
               "borderwidth, caps FROM DefPrintInfo WHERE LabelID = 1"_s,
               {id});
    return id;
}

// Inserts every catalogue item for the company and fills prices and bands, keyed by part number,
// for insertVehicles to price vehicles and file their detail rows.
void insertItems(core::Database& db, int company, QHash<QString, double>& prices,
                 QHash<QString, int>& bands)
{
    for (const DemoItem& item : demoItems) {
        db.execute(u"INSERT INTO Items (compid, pn, [desc], amount, pos, status, icnt) VALUES "
                   "(?, ?, ?, ?, ?, ?, ?)"_s,
                   {company, item.pn, item.desc, item.amount, item.pos, item.status,
                    item.includes.size()});
        // The new item's key is found again by company and part number, which is why part numbers
        // must not repeat.
        QSqlQuery& q =
            db.query(u"SELECT pkey FROM Items WHERE compid = ? AND pn = ?"_s, {company, item.pn});
        q.next();
        const int key = q.value(0).toInt();
        q.finish();
        // seq counts from 1 in the order the includes are listed.
        for (qsizetype i = 0; i < item.includes.size(); ++i)
            db.execute(u"INSERT INTO ItemDetails (seq, pnkey, [desc]) VALUES (?, ?, ?)"_s,
                       {i + 1, key, item.includes[i]});
        prices.insert(item.pn, item.amount);
        bands.insert(item.pn, item.pos);
    }
}

// The catalogue goes in first, since totals and detail rows need its prices and bands.
void insertVehicles(core::Database& db, int company, const QString& user)
{
    QHash<QString, double> prices;
    QHash<QString, int> bands;
    insertItems(db, company, prices, bands);
    QSet<QString> models;
    for (const DemoVehicle& v : demoVehicles) {
        // A model is inserted only for the first vehicle that names it.
        if (!models.contains(v.model)) {
            models.insert(v.model);
            db.execute(u"INSERT INTO Models (compid, model, cartruck, luser, lupdate) VALUES "
                       "(?, ?, ?, ?, ?)"_s,
                       {company, v.model, v.cartruck, user, core::timeStamp()});
        }
        double total = v.msrp;
        for (const QString& pn : v.items)
            total += prices.value(pn);
        const QString vin = withCheckDigit(v.vinPattern);
        // When no model year can be read from the VIN, yr is stored as a null value.
        const std::optional<int> year = vin::modelYear(vin);
        core::ResultSet row(db);
        row.open(u"SELECT * FROM Data WHERE pkey = 0"_s, {}, u"Data"_s);
        row.addNew();
        const std::pair<QString, QVariant> fields[] = {
            {u"compid"_s, company},
            {u"key"_s, QString::number(company) + u'-' + v.stock},
            {u"stocknum"_s, v.stock},
            {u"vin"_s, vin},
            {u"yr"_s, year ? QVariant(QString::number(*year)) : QVariant()},
            {u"model"_s, v.model},
            {u"cartruck"_s, v.cartruck},
            {u"msrp"_s, v.msrp},
            {u"servagree"_s, v.servAgree},
            {u"items"_s, v.items.size()},
            {u"total"_s, total},
            {u"status"_s, 0},
            {u"destdel"_s, 0.0},
            {u"luser"_s, user},
            {u"lupdate"_s, core::timeStamp()},
        };
        for (const auto& [column, value] : fields)
            row.setValue(column, value);
        row.update();
        // The key generated for the new Data row links each Details row to its vehicle.
        const QVariant id = row.value(u"pkey"_s);
        for (const QString& pn : v.items)
            db.execute(u"INSERT INTO Details (compid, id, pos, pn, stocknum) VALUES (?, ?, ?, ?, "
                       "?)"_s,
                       {company, id, bands.value(pn), pn, v.stock});
    }
}

// True when Companies holds at least one row; a query that returns no row counts as none.
bool holdsCompany(core::Database& db)
{
    QSqlQuery& q = db.query(u"SELECT COUNT(*) FROM Companies"_s);
    const bool any = q.next() && q.value(0).toInt() > 0;
    q.finish();
    return any;
}

} // namespace

// Arguments are read in order; --home without a following value, or any other word, is a usage
// error.
int runDemo(const QStringList& args, Streams& io)
{
    bool force = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--force"_s) {
            force = true;
        } else if (args[i] == u"--home"_s && i + 1 < args.size()) {
            const QString home = QDir(args[++i]).absolutePath();
            if (!QDir().mkpath(home)) {
                io.err << "placard-cli demo: cannot create " << home << '\n';
                return Failure;
            }
            // Set before programDirectory is read below, so the directory chosen here is the one
            // the database and logo are taken from.
            qputenv("PLACARD_HOME", home.toLocal8Bit());
        } else {
            io.err << "usage: placard-cli demo [--home DIR] [--force]\n";
            return UsageError;
        }
    }
    const QString home = core::programDirectory();
    {
        CliPrompter prompter(io.err);
        core::AppContext context;
        context.DataType = qint16(core::setting(u"DataType"_s).toInt());
        // A nonzero result fails the command without a message of its own here.
        if (core::OpenDatabase(context) != 0)
            return Failure;
        try {
            // Without --force an existing company stops the command before anything is drawn or
            // written.
            if (holdsCompany(context.db) && !force) {
                io.err << "placard-cli demo: " << home
                       << " already holds a dealer company; nothing was changed.\n"
                          "Use --force to add the demo company to it anyway, or --home DIR.\n";
                return Failure;
            }
            // The logo file is written before the transaction starts and stays even when the
            // inserts fail.
            const QString logo = home + u"/demo-logo.png"_s;
            drawLogo(logo);
            // Company, items, models and vehicles are committed together; an exception before
            // commit leaves none of them.
            core::Transaction transaction(context.db);
            const int company = insertCompany(context.db, logo);
            insertVehicles(context.db, company, core::logonUserName());
            transaction.commit();
            // The workstation values are saved only after a successful commit, so a failed run
            // leaves them untouched.
            core::RegSaveValue(u"CompID"_s, QString::number(company));
            core::RegSaveValue(u"Printer"_s, printing::pdfPrinterName);
        } catch (const core::PlacardError& e) {
            core::LogError(u"placard-cli demo"_s);
            io.err << "placard-cli demo: " << e.description() << '\n';
            return Failure;
        }
    }
    io.out << "Demo dealer \"" << dealerName << "\" set up in " << home << " with "
           << demoItems.size() << " catalogue items and " << demoVehicles.size() << " vehicles.\n";
    return printStickers(PrintRequest{}, io);
}

} // namespace cli
