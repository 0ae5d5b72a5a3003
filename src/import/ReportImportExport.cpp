#include "import/ReportImportExport.h"
#include "core/TimeStamp.h"

#include "core/Amount.h"
#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/GroupedInsert.h"
#include "import/Engine.h"
#include "import/EngineSupport.h"
#include "import/ImportLog.h"
#include "import/ReportImportFeedback.h"
#include "import/ReportText.h"
#include "printing/TextFormat.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cmath>

using namespace Qt::StringLiterals;

namespace importing {
namespace {

// Vehicles are stored in batches: each batch whole, and a failure keeps the
// batches before it and the rows of its own batch stored before it.
constexpr int batchSize = 500;

// Only a line longer than this carries vehicle columns.
constexpr int shortestLine = 25;

struct ColumnOrder {
    int stock;
    int year;
    int model;
    int vin;
    int msrp;
};

std::optional<ColumnOrder> columnOrder(int variant)
{
    switch (variant) {
    case 2:
        return ColumnOrder{0, 1, 2, 4, 5};
    case 3:
        return ColumnOrder{3, 2, 1, 4, 5};
    case 4:
        return ColumnOrder{3, 1, 2, 4, 5};
    default:
        return std::nullopt;
    }
}

// The time stamp of a row, formatted once a second rather than once a row:
// formatting took a tenth of a long import.
class UpdateStamp {
public:
    QString now()
    {
        // The local time is looked up only when the second changes.
        const qint64 second = QDateTime::currentSecsSinceEpoch();
        if (second != m_second) {
            m_text = core::timeStamp(QDateTime::currentDateTime());
            m_second = second;
        }
        return m_text;
    }

private:
    qint64 m_second = -1;
    QString m_text;
};

// The company's vehicle keys, compared as the database compares text. Kept
// up to date by reading only rows added since the last look, so a long import
// never searches the whole table per line.
class KnownKeys {
public:
    explicit KnownKeys(core::Database& db)
        : m_db(db)
    {
    }

    void refresh()
    {
        QSqlQuery& q = m_db.query(u"SELECT pkey, [key] FROM Data WHERE pkey > ?"_s, {m_lastPkey});
        while (q.next()) {
            m_lastPkey = std::max(m_lastPkey, q.value(0).toLongLong());
            if (!q.value(1).isNull())
                m_keys.insert(folded(q.value(1).toString()));
        }
        q.finish();
    }
    bool contains(const QString& key) const { return m_keys.contains(folded(key)); }
    void add(const QString& key) { m_keys.insert(folded(key)); }

private:
    static QString folded(const QString& key) { return detail::foldedLikeNocase(key); }

    core::Database& m_db;
    qint64 m_lastPkey = -1;
    QSet<QString> m_keys;
};

QVariantList vehicleRow(qint16 compId, const QString& key, const ExportVehicle& vehicle,
                        const QString& stamp)
{
    return {
        qint16(-1),   compId,
        key,          vehicle.stock,
        qint16(0),    vehicle.vin,
        vehicle.year, vehicle.model,
        vehicle.msrp, stamp.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(stamp)};
}

// Stores rows in batches and counts only what has been committed.
class BatchWriter {
public:
    BatchWriter(core::Database& db, qint16 compId)
        : m_db(db)
        , m_compId(compId)
        , m_keys(db)
        , m_inserter(db,
                     u"INSERT INTO Data (status, compid, [key], stocknum, cartruck, vin, yr, "
                     "model, msrp, lupdate)"_s,
                     10)
    {
    }

    void add(const ExportVehicle& vehicle, const QString& stamp)
    {
        if (!m_open) {
            m_db.beginTransaction();
            m_open = true;
            // On a server too, no other workstation adds a vehicle between
            // this look at the keys and the commit.
            m_db.lockForWriting(u"Data"_s);
            m_keys.refresh();
        }
        const QString key = vehicleKey(m_compId, vehicle.stock);
        if (!m_keys.contains(key)) {
            m_inserter.add(vehicleRow(m_compId, key, vehicle, stamp));
            m_keys.add(key);
        }
        if (++m_inBatch >= batchSize)
            commit();
    }

    void commit()
    {
        if (!m_open)
            return;
        m_inserter.flush();
        m_db.commit();
        m_open = false;
        m_committed = m_inserter.written();
        m_inBatch = 0;
    }

    // After a failure: the rows stored so far stay when they can be committed.
    void keepWhatWasStored()
    {
        try {
            commit();
        } catch (const std::exception&) {
            core::LogError(u"Error in Import: the vehicles of the last batch were not stored"_s);
            try {
                m_db.rollback();
            } catch (const std::exception&) {
            }
            m_open = false;
        }
    }

    int added() const { return m_inserter.written() + m_inserter.waiting(); }
    int committed() const { return m_committed; }

private:
    core::Database& m_db;
    qint16 m_compId;
    KnownKeys m_keys;
    core::GroupedInsert m_inserter;
    bool m_open = false;
    int m_committed = 0;
    int m_inBatch = 0;
};

// A line that looks like an export's: long enough and split by tabs.
bool hasExportShape(const QString& line)
{
    return line.size() > shortestLine && line.contains(u'\t');
}

// The columns as far as a log line shows them: a line of junk can hold
// columns of many megabytes, and six growing lines of them would be six times that.
ExportColumns loggedColumns(ExportColumns columns)
{
    for (QString& column : columns)
        column.truncate(ImportLog::maxLineLength);
    return columns;
}

// Why a vehicle cannot be stored as read; empty when it can.
QString refusal(const ExportVehicle& vehicle)
{
    if (!core::isStorableAmount(vehicle.msrp))
        return u"the MSRP %1 is beyond what a sticker prints"_s.arg(vehicle.msrp, 0, 'g', 17);
    if (vehicle.stock.size() > stockNumberWidth)
        return u"the stock number %1... is longer than %2 characters"_s
            .arg(vehicle.stock.left(stockNumberWidth))
            .arg(stockNumberWidth);
    return {};
}

// The vehicle's texts cut to their columns, each cut noted.
ExportVehicle fitted(ExportVehicle vehicle, int lineNumber, ImportLog& notes)
{
    const struct {
        QString* text;
        int width;
        const char16_t* what;
    } columns[] = {{&vehicle.year, yearWidth, u"year"},
                   {&vehicle.model, modelWidth, u"model"},
                   {&vehicle.vin, vinWidth, u"VIN"}};
    for (const auto& column : columns) {
        if (column.text->size() <= column.width)
            continue;
        *column.text = column.text->left(column.width);
        notes.write(u"cut texts"_s,
                    u"Import: line %1: the %2 of %3 was cut to %4 characters"_s.arg(lineNumber)
                        .arg(QStringView(column.what), vehicle.stock)
                        .arg(column.width));
    }
    return vehicle;
}

void readExport(QFile& file, int variant, BatchWriter& writer, ImportResult& result,
                ImportFeedback& feedback)
{
    const bool stamped = variant == 2;
    ImportLog echo(core::LogText);
    ImportLog notes(core::LogError);
    UpdateStamp stamp;
    TextLines lines(file, TextLines::Tabs::Keep);
    bool anyShaped = false;
    QString line;
    while (lines.next(line)) {
        ++result.linesRead;
        anyShaped = anyShaped || hasExportShape(line);
        const ExportColumns columns = exportColumns(line, variant);
        if (logsExportLines(variant))
            echo.write(u"lines"_s, exportLogLines(loggedColumns(columns)));
        if (const auto vehicle = exportVehicle(columns, variant)) {
            if (const QString why = refusal(*vehicle); !why.isEmpty())
                notes.write(u"refused lines"_s,
                            u"Import: line %1: %2; not imported"_s.arg(result.linesRead).arg(why));
            else
                writer.add(fitted(*vehicle, result.linesRead, notes),
                           stamped ? stamp.now() : QString());
        }
        feedback.lineRead(lines.bytesRead(), result.linesRead, writer.added());
    }
    // A file of another kind, or text in an encoding not recognised, holds
    // no line an export would have: that is no empty export.
    if (result.linesRead > 0 && !anyShaped)
        throw core::PlacardError(
            13,
            u"%1 could not be read: no line of it holds tab-separated columns"_s.arg(
                file.fileName()),
            u"Import"_s);
}

} // namespace

bool isExportVariant(int variant)
{
    return columnOrder(variant).has_value();
}

bool logsExportLines(int variant)
{
    return variant == 3 || variant == 4;
}

ExportColumns exportColumns(const QString& line, int variant)
{
    ExportColumns columns;
    if (line.size() <= shortestLine)
        return columns;
    qsizetype start = 0;
    for (int i = 0; i < 5; ++i) {
        const qsizetype tab = line.indexOf(u'\t', start);
        if (tab < 0)
            break;
        columns[size_t(i)] = line.mid(start, tab - start);
        start = tab + 1;
        if (i == 4)
            columns[5] = line.mid(start);
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        columns[i] = printing::trimBlanks(columns[i]);
        if (i % 2 == 0)
            columns[i] = columns[i].toUpper();
    }
    if (variant == 4)
        columns[5] = printing::JustNum(columns[5]);
    return columns;
}

QStringList exportLogLines(const ExportColumns& columns)
{
    QStringList lines;
    QString text;
    for (const QString& column : columns) {
        text += u',' + column;
        lines << text;
    }
    return lines;
}

std::optional<ExportVehicle> exportVehicle(const ExportColumns& columns, int variant)
{
    const auto order = columnOrder(variant);
    if (!order)
        return std::nullopt;
    const auto at = [&columns](int index) { return columns[size_t(index)]; };
    const auto msrp = reportNumber(at(order->msrp));
    if (!reportNumber(at(order->year)) || !msrp)
        return std::nullopt;
    // A row without a stock number could never be found again in the main window.
    if (at(order->stock).isEmpty())
        return std::nullopt;
    return ExportVehicle{at(order->stock), at(order->year), at(order->model), at(order->vin),
                         std::round(*msrp * 10000) / 10000};
}

QString vehicleKey(qint16 compId, const QString& stock)
{
    return QString::number(compId) + u'-' + stock;
}

ImportResult importExportFile(core::Database& db, qint16 compId, int variant, const QString& path,
                              ImportFeedback& feedback)
{
    ImportResult result;
    result.reportPath = path;
    BatchWriter writer(db, compId);
    QFile file(path);
    feedback.started(QFileInfo(path).size());
    try {
        if (!isExportVariant(variant))
            throw core::PlacardError(5, u"Import variant %1 reads no export"_s.arg(variant),
                                     u"Import"_s);
        if (!file.open(QIODevice::ReadOnly))
            throw core::PlacardError(53, u"Cannot read %1: %2"_s.arg(path, file.errorString()),
                                     u"Import"_s);
        readExport(file, variant, writer, result, feedback);
        writer.commit();
    } catch (const std::exception& e) {
        core::LogError(u"Error in Import DataFile: "_s + path);
        writer.keepWhatWasStored();
        result.failed = true;
        const auto* placard = dynamic_cast<const core::PlacardError*>(&e);
        result.reason = placard ? placard->description() : QString::fromLocal8Bit(e.what());
    }
    result.added = writer.committed();
    feedback.finished();
    return result;
}

} // namespace importing
