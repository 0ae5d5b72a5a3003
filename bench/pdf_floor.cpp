// The floor the print benchmark is measured against: Qt alone writing the
// bench's stickers to PDF files, with no database and no layout logic. Each
// sticker is the bench sticker's drawing, text for text in the default
// layout's fonts and places: company texts, vehicle fields, eight item lines
// (three with two includes lines), totals, a bordered heading, the justified
// disclaimer word by word, and the logo; two across, 250 sheets to a file,
// each file synced to disk as the program's are. Texts on every sticker are
// shaped once, the vehicle's own for each sticker.
// Usage: pdf_floor DIR STICKERS LOGO
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr double twips = 1440;

struct Text {
    double x;
    double y; // bottom of the line, inches
    const char* font;
    double points;
    bool bold;
    QString text;
    double justifiedTo = 0; // a justified line's right end, inches: drawn word by word
};

QFont fontOf(const Text& t)
{
    QFont font(QString::fromLatin1(t.font));
    font.setPixelSize(int(t.points * twips / 72 + 0.5));
    font.setBold(t.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// A text shaped once, as the fastest Qt program would keep the texts that
// recur: glyph runs placed in twips.
struct Shaped {
    QPointF at;
    QList<QGlyphRun> runs;
};

QList<QGlyphRun> shape(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns();
}

// A justified line comes out word by word, the spare width shared between the
// gaps, as the program justifies.
std::vector<Shaped> shaped(const Text& t)
{
    const QFont font = fontOf(t);
    const QPointF at(t.x * twips, t.y * twips - QFontMetricsF(font).ascent());
    if (t.justifiedTo == 0)
        return {{at, shape(t.text, font)}};
    const QStringList words = t.text.split(u' ');
    const QFontMetricsF metrics(font);
    double used = 0;
    for (const QString& word : words)
        used += metrics.horizontalAdvance(word);
    const double gap = ((t.justifiedTo - t.x) * twips - used) / double(words.size() - 1);
    std::vector<Shaped> out;
    double x = at.x();
    for (const QString& word : words) {
        out.push_back({QPointF(x, at.y()), shape(word, font)});
        x += metrics.horizontalAdvance(word) + gap;
    }
    return out;
}

void draw(QPainter& painter, const Shaped& s, double offset)
{
    for (const QGlyphRun& run : s.runs)
        painter.drawGlyphRun(s.at + QPointF(offset * twips, 0), run);
}

// What stays the same on every sticker.
std::vector<Text> fixedTexts()
{
    std::vector<Text> texts = {
        {1.0, 0.74, "Times New Roman", 22, true, u"Bench Motors"_s},
        {1.5, 1.92, "Arial", 10, false, u"1 Test Way"_s},
        {1.3, 2.11, "Arial", 10, false, u"Springfield, IL 62704"_s},
        {1.6, 2.30, "Arial", 10, false, u"(217) 555-0100"_s},
        {1.3, 2.74, "Arial", 12, true, u"DEALER ADDED EQUIPMENT"_s},
        {0.6, 8.78, "Arial", 9, true, u"Suggested Retail Price Plus Dealer Equipment"_s},
        {0.35, 3.10, "Arial", 9, true, u"Stock No."_s},
        {0.35, 3.32, "Arial", 9, true, u"Model"_s},
        {0.35, 3.54, "Arial", 9, true, u"VIN"_s},
        {0.35, 3.76, "Arial", 9, true, u"Service Agreement"_s},
        {0.35, 4.22, "Arial", 11, true, u"*"_s},
        {0.5, 4.22, "Arial", 11, true, u"M.S.R.P."_s},
        {0.5, 9.20, "Arial", 14, true, u"TOTAL PRICE"_s},
        {1.2, 9.48, "Arial", 8, false, u"Ask about our service specials"_s},
        {1.65, 3.76, "Arial", 10, false, u"Yes"_s},
        {1.65, 3.32, "Arial", 10, false, u"Aurora LX Sedan"_s},
    };
    const QStringList disclaimer = {
        u"Dealer installed options and accessories are priced separately from the"_s,
        u"manufacturer's suggested retail price. Prices exclude tax, title, license,"_s,
        u"registration and documentation fees. Prices are subject to change without"_s,
        u"notice."_s};
    for (int i = 0; i < disclaimer.size(); ++i) {
        const bool last = i + 1 == disclaimer.size();
        texts.push_back(
            {0.35, 9.74 + 0.11 * i, "Arial", 6.5, false, disclaimer[i], last ? 0.0 : 3.9});
    }
    double y = 4.62;
    for (int item = 0; item < 8; ++item) {
        texts.push_back({0.5, y, "Arial", 9.5, false, u"*"_s});
        texts.push_back(
            {0.6, y, "Arial", 9.5, false, u"Accessory package number %1"_s.arg(item + 1)});
        texts.push_back({3.2, y, "Arial", 9.5, false, u"$%1.00"_s.arg(99 + 50 * item)});
        y += 0.17;
        if (item < 3) {
            texts.push_back({0.6, y, "Arial", 9.5, false, u"Includes:"_s});
            for (int k = 1; k <= 2; ++k) {
                y += 0.15;
                texts.push_back({0.7, y, "Arial", 8.5, false,
                                 u"Included part %1 of package %2"_s.arg(k).arg(item + 1)});
            }
            y += 0.17;
        }
    }
    return texts;
}

// What differs from vehicle to vehicle.
std::vector<Text> vehicleTexts(int v)
{
    const QString stock = u"B%1"_s.arg(v, 6, 10, QChar(u'0'));
    return {
        {1.65, 3.10, "Arial", 10, false, stock},
        {1.65, 3.54, "Courier New", 10, true, u"1RVAB41D0RA%1"_s.arg(v, 6, 10, QChar(u'0'))},
        {3.0, 4.22, "Arial", 11, true, u"$%L1.00"_s.arg(25000 + v)},
        {2.9, 9.20, "Arial", 14, true, u"$%L1.00"_s.arg(25000 + v + 1992)},
    };
}

bool writeFile(const QString& path, int first, int last, const QImage& logo)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QPdfWriter writer(&file);
    writer.setResolution(int(twips));
    writer.setCreator(u"Placard"_s);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, {}));
    QPainter painter(&writer);
    static const std::vector<Shaped> fixed = [] {
        std::vector<Shaped> all;
        for (const Text& t : fixedTexts()) {
            for (Shaped& s : shaped(t))
                all.push_back(std::move(s));
        }
        return all;
    }();
    for (int v = first; v < last; ++v) {
        const int column = (v - first) % 2;
        if (column == 0 && v > first)
            writer.newPage();
        const double offset = column * 4.25;
        for (const Shaped& s : fixed)
            draw(painter, s, offset);
        for (const Text& t : vehicleTexts(v)) {
            for (const Shaped& s : shaped(t))
                draw(painter, s, offset);
        }
        painter.setPen(QPen(Qt::black, 12 * twips / 600.0));
        painter.drawRect(QRectF((0.35 + offset) * twips, 2.53 * twips, 3.55 * twips, 0.21 * twips));
        painter.drawImage(QRectF((1.375 + offset) * twips, 0.86 * twips, 1.5 * twips, 0.76 * twips),
                          logo);
    }
    painter.end();
    return file.flush() && ::fsync(file.handle()) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: pdf_floor DIR STICKERS LOGO\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const int stickers = QString::fromLocal8Bit(argv[2]).toInt();
    const QImage logo(QString::fromLocal8Bit(argv[3]));
    QDir().mkpath(dir);
    constexpr int perFile = 500;
    for (int first = 0, n = 1; first < stickers; first += perFile, ++n) {
        const QString path = u"%1/floor-%2.pdf"_s.arg(dir).arg(n, 3, 10, QChar(u'0'));
        if (!writeFile(path, first, std::min(stickers, first + perFile), logo)) {
            std::fprintf(stderr, "pdf_floor: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    std::printf("%d stickers\n", stickers);
    return 0;
}
