#include "core/Schema.h"

#include "core/Database.h"
#include "core/Layout.h"
#include "core/ResultSet.h"

#include <QFile>
#include <QStringList>

#include <map>

using namespace Qt::StringLiterals;

// Resources of a static library must be registered by hand.
static void registerDataResources()
{
    Q_INIT_RESOURCE(data);
}

namespace core {
namespace {

QString resourceText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlacardError(1, u"Missing built-in resource "_s + path, u"Schema"_s);
    return QString::fromUtf8(file.readAll());
}

// Statements end with ";" at the end of a line; "--" lines are comments.
QStringList statementsOf(const QString& text)
{
    QStringList statements;
    QString current;
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u"--"_s))
            continue;
        current += line + u'\n';
        if (trimmed.endsWith(u';')) {
            current = current.trimmed();
            current.chop(1);
            statements << current;
            current.clear();
        }
    }
    return statements;
}

void runResource(Database& db, const QString& path)
{
    for (const QString& statement : statementsOf(resourceText(path)))
        db.execute(statement);
}

// A file keeps its version in its header; a server in a table of its own.
void writeSchemaVersion(Database& db, bool firstTime)
{
    if (db.dialect().engine == Engine::Sqlite) {
        db.execute(u"PRAGMA user_version = %1"_s.arg(schemaVersion));
        return;
    }
    if (firstTime)
        db.execute(u"CREATE TABLE SchemaVersion (version INTEGER NOT NULL)"_s);
    db.execute(u"INSERT INTO SchemaVersion (version) VALUES (?)"_s, {schemaVersion});
}

const QString uniqueStockIndex = u"DataStockOnce"_s;

bool hasIndex(Database& db, const QString& name)
{
    QString sql;
    switch (db.dialect().engine) {
    case Engine::Sqlite:
        sql = u"SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"_s;
        break;
    case Engine::Postgres:
        sql = u"SELECT 1 FROM pg_indexes WHERE indexname = lower(?)"_s;
        break;
    case Engine::SqlServer:
        sql = u"SELECT 1 FROM sys.indexes WHERE name = ?"_s;
        break;
    }
    QSqlQuery& q = db.query(sql, {name});
    const bool found = q.next();
    q.finish();
    return found;
}

// Stock numbers held by more than one vehicle of a company, as "company-stock".
QStringList duplicateStockNumbers(Database& db)
{
    QStringList duplicates;
    QSqlQuery& q = db.query(u"SELECT compid, stocknum FROM Data WHERE stocknum IS NOT NULL "
                            "GROUP BY compid, stocknum HAVING COUNT(*) > 1"_s);
    while (q.next())
        duplicates << q.value(0).toString() + u'-' + q.value(1).toString();
    q.finish();
    return duplicates;
}

// Version 2: each label stock says how many stickers go across its sheet,
// and a file's indexes are sorted again now that every letter folds.
void upgradeToVersion2(Database& db)
{
    db.execute(u"ALTER TABLE LabelInfo ADD across INTEGER"_s);
    fillStockDefaults(db);
    if (db.dialect().engine == Engine::Sqlite)
        db.execute(u"REINDEX NOCASE"_s);
}

// The statements of the schema that create the named table and its indexes,
// so an upgrade adds a table exactly as a new database has it.
void createTableAsInstalled(Database& db, const QString& table)
{
    registerDataResources();
    const QString schema = db.dialect().expand(resourceText(u":/data/schema.sql"_s));
    for (const QString& statement : statementsOf(schema)) {
        const QString head = statement.section(u'(', 0, 0).simplified();
        if (head.section(u' ', -1).compare(table, Qt::CaseInsensitive) == 0)
            db.execute(statement);
    }
}

// Version 3: a record of each print output whose vehicles were marked printed.
void upgradeToVersion3(Database& db)
{
    createTableAsInstalled(db, u"PrintRuns"_s);
}

// Version 4: vehicles, items and companies count their writes, so a save can
// tell whether its row was written since the window read it. Existing rows
// start at 0.
void upgradeToVersion4(Database& db)
{
    for (const QString& table : {u"Data"_s, u"Items"_s, u"Companies"_s})
        db.execute(
            u"ALTER TABLE %1 ADD %2 INTEGER NOT NULL DEFAULT 0"_s.arg(table, rowVersionColumn));
}

// Version 5: what each printed sticker showed.
void upgradeToVersion5(Database& db)
{
    createTableAsInstalled(db, u"PrintHistory"_s);
}

// Version 6: the VIN barcode and the QR code, switched off, and the text a
// company's QR code carries.
void upgradeToVersion6(Database& db)
{
    const Dialect& dialect = db.dialect();
    for (const QString& column : {u"t23 INTEGER"_s, u"t24 INTEGER"_s, u"qrtext {TEXT}"_s})
        db.execute(dialect.expand(u"ALTER TABLE Companies ADD "_s + column));
    fillStockDefaults(db);
}

// Gives every layout of the table that lacks them the code elements, placed
// by its own logo and disclaimer.
void addCodeElements(Database& db, const QString& table)
{
    const bool perCompany = table == u"PrintInfo"_s;
    const QString owner = perCompany ? u"CompID, LabelID"_s : u"LabelID"_s;
    struct Found {
        QVariantList owner;
        std::map<int, PrintInfoRecord> rows;
    };
    std::map<std::pair<qlonglong, qlonglong>, Found> layouts;
    QSqlQuery& q = db.query(u"SELECT %1, seq, xl, xr, yt, yb FROM %2 WHERE seq IN (1, 14, %3, %4) "
                            "ORDER BY %1, seq"_s.arg(owner, table)
                                .arg(vinBarcodeElement)
                                .arg(qrCodeElement));
    while (q.next()) {
        const int columns = perCompany ? 2 : 1;
        Found& found = layouts[{q.value(0).toLongLong(), perCompany ? q.value(1).toLongLong() : 0}];
        found.owner.clear();
        for (int c = 0; c < columns; ++c)
            found.owner << q.value(c);
        PrintInfoRecord& r = found.rows[q.value(columns).toInt()];
        r.xl = q.value(columns + 1).toDouble();
        r.xr = q.value(columns + 2).toDouble();
        r.yt = q.value(columns + 3).toDouble();
        r.yb = q.value(columns + 4).toDouble();
    }
    q.finish();
    const QString insert =
        u"INSERT INTO %1 (%2, seq, type, xl, xr, yb, yt, alignment, font, fontsize, bold, "
        "underline, border, borderwidth, caps) VALUES (%3?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s
            .arg(table, owner, perCompany ? u"?, ?, "_s : u"?, "_s);
    for (const auto& layout : layouts) {
        const Found& found = layout.second;
        const auto at = [&found](int n) {
            const auto it = found.rows.find(n);
            return it == found.rows.end() ? PrintInfoRecord() : it->second;
        };
        for (int element : {vinBarcodeElement, qrCodeElement}) {
            if (found.rows.count(element))
                continue;
            const PrintInfoRecord r = defaultCodeElement(element, at(1), at(14));
            db.execute(insert,
                       found.owner + QVariantList{r.seq, r.type, r.xl, r.xr, r.yb, r.yt,
                                                  r.alignment, r.font, r.fontsize, r.bold,
                                                  r.underline, r.border, r.borderwidth, r.caps});
        }
    }
}

void insertLabelStocks(Database& db)
{
    const Engine engine = db.dialect().engine;
    // The stocks carry their own keys, which SQL Server accepts only when told.
    if (engine == Engine::SqlServer)
        db.execute(u"SET IDENTITY_INSERT LabelInfo ON"_s);
    runResource(db, u":/data/labelstocks.sql"_s);
    if (engine == Engine::SqlServer)
        db.execute(u"SET IDENTITY_INSERT LabelInfo OFF"_s);
    continueKeysAfterExistingRows(db, {u"LabelInfo"_s, u"DefPrintInfo"_s});
    fillStockDefaults(db);
}

} // namespace

bool needsInstall(const Database& db)
{
    return db.hasNoTables();
}

void installExtensions(Database& db)
{
    // Case-blind text on PostgreSQL; a database owner may add this extension.
    if (db.dialect().engine == Engine::Postgres)
        db.execute(u"CREATE EXTENSION IF NOT EXISTS citext"_s);
}

void installSchema(Database& db)
{
    installExtensions(db);
    Transaction transaction(db);
    createSchema(db);
    insertLabelStocks(db);
    transaction.commit();
    ensureUniqueStockNumbers(db);
}

void upgradeSchema(Database& db)
{
    // A database holding none of the program's tables is not the program's to change.
    if (!db.hasTable(u"Data"_s) || !db.hasTable(u"LabelInfo"_s))
        return;
    if (schemaVersionOf(db) < schemaVersion) {
        Transaction transaction(db);
        // Another workstation may be upgrading the same database right now.
        db.lockForWriting(u"LabelInfo"_s);
        const int version = schemaVersionOf(db);
        if (version < 2)
            upgradeToVersion2(db);
        if (version < 3)
            upgradeToVersion3(db);
        if (version < 4)
            upgradeToVersion4(db);
        if (version < 5)
            upgradeToVersion5(db);
        if (version < 6)
            upgradeToVersion6(db);
        if (version < schemaVersion)
            writeSchemaVersion(db, false);
        transaction.commit();
    }
    ensureUniqueStockNumbers(db);
}

void fillStockDefaults(Database& db)
{
    registerDataResources();
    runResource(db, u":/data/stock-across.sql"_s);
    for (const QString& table : {u"DefPrintInfo"_s, u"PrintInfo"_s})
        addCodeElements(db, table);
}

void ensureUniqueStockNumbers(Database& db)
{
    if (hasIndex(db, uniqueStockIndex))
        return;
    const QStringList duplicates = duplicateStockNumbers(db);
    if (!duplicates.isEmpty()) {
        LogError(
            u"Duplicate stock numbers, not yet refused by the database: "_s +
            duplicates.mid(0, 20).join(u", "_s) +
            (duplicates.size() > 20 ? u" and %1 more"_s.arg(duplicates.size() - 20) : QString()));
        return;
    }
    db.execute(
        u"CREATE UNIQUE INDEX %1 ON Data (compid, stocknum) WHERE stocknum IS NOT NULL"_s.arg(
            uniqueStockIndex));
}

void createSchema(Database& db)
{
    registerDataResources();
    const QString schema = db.dialect().expand(resourceText(u":/data/schema.sql"_s));
    for (const QString& statement : statementsOf(schema))
        db.execute(statement);
    writeSchemaVersion(db, true);
}

void continueKeysAfterExistingRows(Database& db, const QStringList& tables)
{
    if (db.dialect().engine != Engine::Postgres)
        return;
    for (const QString& table : tables) {
        const QString key = keyColumnOf(table).toLower();
        db.query(u"SELECT setval(pg_get_serial_sequence(?, ?), "
                 "COALESCE((SELECT MAX(%2) FROM %1), 0) + 1, false)"_s.arg(table.toLower(), key),
                 {table.toLower(), key})
            .finish();
    }
}

int schemaVersionOf(Database& db)
{
    const bool file = db.dialect().engine == Engine::Sqlite;
    QSqlQuery& q =
        db.query(file ? u"PRAGMA user_version"_s : u"SELECT MAX(version) FROM SchemaVersion"_s);
    const int version = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return version;
}

} // namespace core
