/*
 * Each drawing call appends an op to the current sheet of the Recording the page shares. endDoc
 * moves a finished sheet into pending, and commitOutput moves pending sheets into the final list.
 * Because the Recording is shared, a test can read it through RecordingPrinterSystem::recordings
 * after the page is destroyed.
 */
#include "support/RecordingPage.h"

#include "core/ErrorLog.h"

#include <QFileInfo>

namespace testing_support {

RecordingPage::RecordingPage(double pageHeightTwips, std::shared_ptr<Recording> recording)
    : rec(std::move(recording))
    , m_pageHeight(pageHeightTwips)
{
}

void RecordingPage::setFont(const QString& name, double points, bool bold, bool underline)
{
    m_font = name;
    m_points = points;
    m_bold = bold;
    m_underline = underline;
}

void RecordingPage::print(const QString& text)
{
    Op op;
    op.kind = Op::Text;
    op.x = m_x;
    op.y = m_y;
    op.text = text;
    op.font = m_font;
    op.points = m_points;
    op.bold = m_bold;
    op.underline = m_underline;
    rec->current.push_back(op);
    ++m_drawn;
    // Printing moves down one line and back to x 0; at the default 8 points, y grows by 192 twips
    // (8 x 24).
    m_y += textHeight(text);
    m_x = 0;
}

void RecordingPage::drawRectOutline(const QRectF& twips)
{
    Op op;
    op.kind = Op::Rect;
    op.rect = twips;
    op.penWidth = m_penWidth;
    rec->current.push_back(op);
    ++m_drawn;
}

void RecordingPage::fillRects(const QList<QRectF>& twips)
{
    Op op;
    op.kind = Op::Bars;
    op.bars = twips;
    // The op's rect becomes the union of all bars, starting from the first bar while rect is still
    // null; an empty list leaves it null.
    for (const QRectF& r : twips)
        op.rect = op.rect.isNull() ? r : op.rect.united(r);
    rec->current.push_back(op);
    ++m_drawn;
}

bool RecordingPage::drawPicture(const QString& path, const QRectF& twips)
{
    // A path that is not an existing file draws nothing and returns false.
    if (!QFileInfo(path).isFile())
        return false;
    Op op;
    op.kind = Op::Picture;
    op.text = path;
    op.rect = twips;
    rec->current.push_back(op);
    ++m_drawn;
    return true;
}

void RecordingPage::setPageSizeTwips(int width, int height)
{
    rec->setup.widthTwips = width;
    rec->setup.heightTwips = height;
}

void RecordingPage::endDoc()
{
    // An empty sheet is neither counted as sent nor queued.
    if (rec->current.empty())
        return;
    // The count of sent sheets starts at 1. With failAtSheet 2, the second non-empty sheet throws
    // before it reaches pending and stays in current.
    if (++rec->sent == rec->failAtSheet)
        throw core::PlacardError(482, QStringLiteral("Printer error: sheet refused"),
                                 QStringLiteral("Printer"));
    rec->pending.push_back(std::move(rec->current));
    rec->current.clear();
}

void RecordingPage::commitOutput(const std::function<void()>& markPrinted)
{
    // On a throw from markPrinted, the final list shrinks back to its earlier size. Pending is
    // already empty by then, and commits counts only commits that succeed.
    const size_t before = rec->sheets.size();
    for (Sheet& sheet : rec->pending)
        rec->sheets.push_back(std::move(sheet));
    rec->pending.clear();
    try {
        markPrinted();
    } catch (...) {
        rec->sheets.resize(before);
        throw;
    }
    ++rec->commits;
}

void RecordingPage::killDoc()
{
    // Only a non-empty sheet counts as abandoned.
    if (!rec->current.empty())
        ++rec->abandoned;
    rec->current.clear();
}

QStringList texts(const Sheet& sheet)
{
    QStringList out;
    for (const RecordedOp& op : sheet) {
        if (op.kind == RecordedOp::Text)
            out << op.text;
    }
    return out;
}

const RecordedOp* find(const Sheet& sheet, const QString& text)
{
    for (const RecordedOp& op : sheet) {
        if (op.kind == RecordedOp::Text && op.text == text)
            return &op;
    }
    return nullptr;
}

RecordingPrinterSystem::RecordingPrinterSystem(QStringList names)
    : m_names(std::move(names))
{
}

std::unique_ptr<printing::Page> RecordingPrinterSystem::openPage(const QString& printerName)
{
    // An unknown printer name gets null.
    if (!m_names.contains(printerName))
        return nullptr;
    recordings.push_back(std::make_shared<Recording>());
    recordings.back()->sheetsPerCommit = sheetsPerCommit;
    recordings.back()->failAtSheet = failAtSheet;
    // Each page is 11 inches of 1440 twips high and copies the system's current settings, so later
    // changes affect only pages opened after them.
    return std::make_unique<RecordingPage>(11 * 1440.0, recordings.back());
}

} // namespace testing_support
