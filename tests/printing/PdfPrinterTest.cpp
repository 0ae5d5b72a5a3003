/*
 * Runs whole print jobs to the PDF printer and checks the files they leave. It covers how runs map
 * to files and sheets to pages, what happens when a run stops or fails, where words and codes
 * land, and how logos are embedded. PdfPrinterTest builds a StickerFixture for one label stock,
 * points the PdfFolder setting at a temporary folder and lists every not-yet-printed vehicle
 * through ListAll before calling PrintPlacard. The files are read back with the pdfinfo, pdftotext
 * and pdfimages tools. PdfPartialFiles drives PdfPage directly to cover files held in the hidden
 * .partial folder until they are committed, withdrawn or settled by a later run.
 */
#include "core/Settings.h"
#include "printing/BatchView.h"
#include "printing/PdfPage.h"
#include "printing/PrintPlacard.h"
#include "printing/QtPrinterSystem.h"
#include "printing/VehicleList.h"
#include "support/MachineTests.h"
#include "support/ScannedCodes.h"
#include "support/ScriptedPrompter.h"
#include "support/StickerFixture.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::ScriptedPrompter;
using testing_support::StickerFixture;

namespace {

// Waits at most a minute and returns standard output only. A tool that cannot be started gives an
// empty string, which pageCount turns into -1 and wordsOf into no words.
QString runTool(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pageCount(const QString& pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(runTool(u"pdfinfo"_s, {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

struct Word {
    QString text;
    double xMin, yMin, xMax, yMax; // points
    int page;
};

// pdftotext -bbox writes one word element per line with its box in points. The page counter starts
// at -1 and rises at each page element, so words on the first page get 0.
std::vector<Word> wordsOf(const QString& pdf)
{
    const QString html = runTool(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    std::vector<Word> words;
    int page = -1;
    static const QRegularExpression wordRe(
        u"<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"_s);
    for (const QString& line : html.split(u'\n')) {
        if (line.contains(u"<page "_s))
            ++page;
        const auto m = wordRe.match(line);
        if (m.hasMatch())
            words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                             m.captured(3).toDouble(), m.captured(4).toDouble(), page});
    }
    return words;
}

// nth is counted down only for words that match both text and page, because the && stops before it
// otherwise. So nth 1 returns the second matching word.
const Word* findWord(const std::vector<Word>& words, const QString& text, int page = 0, int nth = 0)
{
    for (const Word& w : words) {
        if (w.text == text && w.page == page && nth-- == 0)
            return &w;
    }
    return nullptr;
}

// Acts as a list in which every entry is selected in not-printed mode. setStatusText raises
// StopFlag to 255 when the status equals stopAt, so a test can stop a run at a chosen step.
// refillList takes the entry count from context.vehicles.
class ListAll final : public printing::BatchView {
public:
    explicit ListAll(core::AppContext& c)
        : context(c)
    {
    }
    int entryCount() const override { return entries; }
    bool isSelected(int) const override { return true; }
    bool truckChosen() const override { return false; }
    bool notPrintedChosen() const override { return true; }
    void setStatusText(const QString& text) override
    {
        if (text == stopAt)
            context.StopFlag = 255;
    }
    void clearSearchText() override {}
    void refillList() override { entries = context.vehicles.recordCount(); }

    core::AppContext& context;
    int entries = 0;
    QString stopAt;
};

class PdfPrinterTest : public ::testing::Test {
protected:
    explicit PdfPrinterTest(int labelId = 1)
        : fx(labelId)
        , view(fx.context)
    {
        // The folder is set before any print, so every file a run writes lands under the temporary
        // home.
        folder = fx.home.file(u"out/stickers"_s);
        core::RegSaveValue(u"PdfFolder"_s, folder);
    }

    // The number printed, or -1 when the run failed.
    int printAll(qint16 column = 1)
    {
        // Only vehicles not printed yet are listed, so a second call prints only those added since
        // the first.
        printing::openVehicleSearch(fx.context, printing::SearchMode::NotPrinted, {});
        view.refillList();
        prompts.answer(ui::Answer::Yes);
        qint16 sheetColumn = column;
        outcome = printing::PrintPlacard(fx.context, view, printers, u"PDF"_s, sheetColumn);
        return outcome.failed ? -1 : outcome.printed;
    }

    QStringList files() const
    {
        return QDir(folder).entryList({u"*.pdf"_s}, QDir::Files, QDir::Name);
    }

    StickerFixture fx;
    ListAll view;
    printing::QtPrinterSystem printers;
    ScriptedPrompter prompts;
    QString folder;
    printing::PrintOutcome outcome;
};

TEST_F(PdfPrinterTest, EachRunIsOneFileWithAPagePerSheet)
{
    EXPECT_TRUE(printers.printerNames().contains(u"PDF"_s));
    for (int i = 0; i < 3; ++i)
        fx.addVehicle(u"S%1"_s.arg(i), u"Sedan"_s, 0, 20000 + i);
    // Three vehicles give one file of two pages, and the later run gives a second file of one
    // page. writtenFiles lists them in the same order as the folder's names sorted.
    ASSERT_EQ(printAll(), 3);
    fx.addVehicle(u"T1"_s, u"Pickup"_s, 1, 30000);
    ASSERT_EQ(printAll(), 1);
    const QStringList names = files();
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(printers.writtenFiles(),
              (QStringList{folder + u'/' + names[0], folder + u'/' + names[1]}));
    EXPECT_EQ(pageCount(printers.writtenFiles()[0]), 2);
    EXPECT_EQ(pageCount(printers.writtenFiles()[1]), 1);
    EXPECT_TRUE(findWord(wordsOf(printers.writtenFiles()[1]), u"T1"_s));
}

TEST_F(PdfPrinterTest, AbandonedSheetNeverAppears)
{
    for (int i = 0; i < 4; ++i)
        fx.addVehicle(u"S%1"_s.arg(i), u"Sedan"_s, 0, 20000);
    // The run stops when its status reads "P r i n t i n g 3". The sheet holding S0 and S1 is
    // already out and counted, while the sheet holding S2 is abandoned and never reaches the file.
    view.stopAt = u"P r i n t i n g 3"_s;
    EXPECT_EQ(printAll(), 2) << "the sheet that went out before the stop";
    ASSERT_EQ(files().size(), 1);
    const QString pdf = folder + u'/' + files()[0];
    EXPECT_EQ(pageCount(pdf), 1);
    const auto words = wordsOf(pdf);
    EXPECT_TRUE(findWord(words, u"S1"_s));
    EXPECT_FALSE(findWord(words, u"S2"_s));
}

TEST_F(PdfPrinterTest, NothingOutMeansNoFile)
{
    fx.addVehicle(u"S1"_s, u"Sedan"_s, 0, 20000);
    view.stopAt = u"P r i n t i n g 1"_s;
    // The flag is raised before the run starts, so nothing is printed and no file, not even an
    // empty one, is left.
    fx.context.StopFlag = 255;
    EXPECT_EQ(printAll(), 0);
    EXPECT_TRUE(files().isEmpty());
}

class CodesScanBack : public PdfPrinterTest, public ::testing::WithParamInterface<int> {
protected:
    // GetParam is usable in the fixture's constructor, so the stock id reaches the base fixture.
    CodesScanBack()
        : PdfPrinterTest(GetParam())
    {
    }
};

// The stock's default places: each sticker's VIN barcode gives exactly its
// VIN, its QR code exactly the filled template, in every column.
TEST_P(CodesScanBack, EveryCodeGivesExactlyWhatItCarries)
{
    if (!testing_support::codeReaderInstalled())
        PLACARD_SKIP_UNAVAILABLE("zbarimg (Debian package zbar-tools) is not installed");
    fx.setCompany(u"t23"_s, 1);
    fx.setCompany(u"t24"_s, 1);
    // The template's placeholders are filled per sticker, and the expected text shows the total
    // with two decimals, so 20001 becomes 20001.00.
    fx.setCompany(u"qrtext"_s, u"https://example.com/v/{vin}?stock={stock}&total={total}"_s);
    const QStringList vins = {u"1HGCM82633A004352"_s, u"5YJSA1E26HF000337"_s,
                              u"WBA3A5C51CF256551"_s, u"JTDKN3DU0A0011234"_s};
    QStringList expected;
    for (int i = 0; i < vins.size(); ++i) {
        fx.addVehicle(u"S%1"_s.arg(i), u"Sedan"_s, 0, 20000 + i, {}, 0, vins[i]);
        expected << vins[i]
                 << u"https://example.com/v/%1?stock=S%2&total=%3.00"_s.arg(vins[i]).arg(i).arg(
                        20000 + i);
    }
    ASSERT_EQ(printAll(), int(vins.size())) << outcome.reason.toStdString();
    QStringList scanned =
        testing_support::scannedCodes(printers.writtenFiles().at(0), fx.home.file(u"scan"_s));
    // Both lists are sorted because the scanner's order need not follow the sheet.
    scanned.sort();
    expected.sort();
    EXPECT_EQ(scanned, expected);
}

INSTANTIATE_TEST_SUITE_P(Stocks, CodesScanBack, ::testing::Values(1, 2),
                         [](const auto& info) { return "stock_" + std::to_string(info.param); });

TEST_F(PdfPrinterTest, FolderThatCannotBeMadeFailsTheRunAndMarksNothing)
{
    fx.addVehicle(u"S1"_s, u"Sedan"_s, 0, 20000);
    fx.addVehicle(u"S2"_s, u"Sedan"_s, 0, 20000);
    // A file stands where the folder should be.
    QDir().mkpath(fx.home.file(u"out"_s));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(printAll(), -1);
    EXPECT_TRUE(outcome.reason.contains(folder)) << outcome.reason.toStdString();
    EXPECT_EQ(outcome.printed, 0);
    QSqlQuery& q = fx.context.db.query(u"SELECT COUNT(*) FROM Data WHERE status = 1"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    q.finish();
    EXPECT_TRUE(printers.writtenFiles().isEmpty());
}

// A PDF page with one sheet sent and not yet made final.
class PdfPartialFiles : public ::testing::Test {
protected:
    // Sends one sheet and ends the document without committing it, so the file sits in the hidden
    // .partial folder. written collects each path PdfPage reports once a file is committed.
    PdfPartialFiles()
    {
        page.print(u"sticker"_s);
        page.endDoc();
    }

    testing_support::TempHome home;
    const QString folder = home.file(u"Stickers"_s);
    const QDir partial{folder + u"/.partial"_s};
    QStringList written;
    printing::PdfPage page{folder, [this](const QString& path) { written << path; }};
};

// A folder several workstations share: the partial file of a run that is
// still writing stays; one that nobody holds any more goes.
TEST_F(PdfPartialFiles, OnlyAbandonedOnesAreRemoved)
{
    ASSERT_EQ(partial.entryList(QDir::Files).size(), 1);
    // This added .part file has no run holding it, unlike the live run's file, so
    // settleAbandonedPdfFiles must remove it.
    QFile abandoned(partial.filePath(u"placards-20260101-000000-000-001.pdf.part"_s));
    ASSERT_TRUE(abandoned.open(QIODevice::WriteOnly));
    abandoned.close();

    printing::settleAbandonedPdfFiles(folder);
    EXPECT_FALSE(abandoned.exists());
    EXPECT_EQ(partial.entryList(QDir::Files).size(), 1) << "the live run's file stays";

    // Committing moves the live file into the folder and reports its path once. The hidden folder
    // is then empty, and the file has the one page sent.
    page.commitOutput([] {});
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(pageCount(written[0]), 1);
    EXPECT_TRUE(partial.entryList(QDir::Files).isEmpty());
}

TEST_F(PdfPartialFiles, OutputWithdrawnWhenMarkingFails)
{
    // When the callback given to commitOutput throws, the exception propagates and the output is
    // withdrawn. Nothing is reported, and no file remains in either folder.
    EXPECT_THROW(page.commitOutput([] { throw core::PlacardError(3197, u"locked"_s); }),
                 core::PlacardError);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(partial.entryList(QDir::Files).isEmpty());
}

// A file named before its vehicles were marked keeps a hidden name with its
// run id until the record is read. When the run could not read it, a later
// run does: the file stays when its record is there, goes when it is not, and
// both names stay while that still cannot be told.
// Another run settling the folder never takes a live run's file, however its
// record reads; a file left half-created by a killed run goes once it is old.
TEST_F(PdfPartialFiles, LiveFilesStayAndOldHalfCreatedOnesGo)
{
    const QStringList live = partial.entryList(QDir::Files);
    ASSERT_EQ(live.size(), 1);
    ASSERT_TRUE(live[0].endsWith(u".part"_s)) << "named only once locked";
    // Even a reader that reports no record cannot take the live file, since its run still holds
    // it.
    printing::settleAbandonedPdfFiles(folder, [](const QString&) { return false; });
    EXPECT_EQ(partial.entryList(QDir::Files), live);

    // Both .creating files are empty. The one whose modification time is set two minutes back
    // counts as old and goes, while the fresh one stays.
    QFile fresh(partial.filePath(u"placards-1-001.pdf.run1.creating"_s));
    QFile old(partial.filePath(u"placards-1-002.pdf.run2.creating"_s));
    for (QFile* file : {&fresh, &old}) {
        ASSERT_TRUE(file->open(QIODevice::WriteOnly));
        file->close();
    }
    // setFileTime needs an open file, so the old one is opened again for it.
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-120),
                                QFileDevice::FileModificationTime));
    old.close();
    printing::settleAbandonedPdfFiles(folder);
    EXPECT_TRUE(fresh.exists()) << "may be about to be locked";
    EXPECT_FALSE(old.exists());
}

// Another workstation's run that began in the same millisecond named its file
// first: this run's file takes the next number and neither replaces the other.
TEST_F(PdfPartialFiles, ANameTakenMeanwhileMovesTheFileToTheNextNumber)
{
    const QStringList hidden = partial.entryList(QDir::Files);
    ASSERT_EQ(hidden.size(), 1);
    // The hidden name carries extra dot sections after the file's own name, so keeping the text up
    // to the second dot gives the name the file would take in the folder. Another file takes that
    // name first.
    const QString wanted = hidden[0].section(u'.', 0, 1);
    QFile other(folder + u'/' + wanted);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("the other run's stickers");
    other.close();

    std::optional<printing::OutputRecord> recorded;
    page.commitOutput([this, &recorded] { recorded = page.pendingOutput(); });
    ASSERT_EQ(written.size(), 1);
    const QString taken = QFileInfo(written[0]).fileName();
    EXPECT_NE(taken, wanted);
    // The committed name keeps everything before its last dash and differs only in the final
    // number. The other run's content is left unchanged.
    EXPECT_EQ(taken.section(u'-', 0, -2), wanted.section(u'-', 0, -2)) << "the run's own stamp";
    ASSERT_TRUE(recorded);
    // The record read while marking must already name the file as committed, so the record and the
    // folder agree.
    EXPECT_EQ(recorded->name, taken) << "the record names the file as it is called";
    EXPECT_EQ(pageCount(written[0]), 1);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "the other run's stickers");
    EXPECT_TRUE(partial.entryList(QDir::Files).isEmpty());
}

TEST_F(PdfPartialFiles, NamedFilesAreSettledByTheirRecord)
{
    // An unknown outcome during marking keeps the visible file and its hidden entry with the run
    // id. This differs from the withdrawal that follows a PlacardError.
    EXPECT_THROW(page.commitOutput([] { throw printing::OutcomeUnknown(1, u"no answer"_s); }),
                 printing::OutcomeUnknown);
    EXPECT_TRUE(written.isEmpty());
    const QStringList hidden = partial.entryList(QDir::Files);
    ASSERT_EQ(hidden.size(), 1);
    const QString runName = hidden[0].section(u'.', 0, 1);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{runName}) << "kept, not withdrawn";
    EXPECT_EQ(pageCount(folder + u'/' + runName), 1);

    // Each helper leaves a visible file plus a link to it in the hidden folder, named after the
    // file and a run id, as an earlier run would leave it.
    const auto named = [this](const QString& name, const QString& runId) {
        QFile file(folder + u'/' + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF");
        file.close();
        EXPECT_TRUE(
            QFile::link(file.fileName(), partial.filePath(name + u'.' + runId + u".part"_s)));
    };
    named(u"placards-1-001.pdf"_s, u"stored"_s);
    named(u"placards-1-002.pdf"_s, u"withdrawn"_s);
    named(u"placards-1-003.pdf"_s, u"unknown"_s);
    printing::PdfPage later(folder, {});
    QStringList asked;
    // settleEarlierOutput asks once for each hidden entry, four in all counting this run's own.
    // The stored entry and this run's entry keep their files, and the withdrawn one loses both
    // file and link. The unknown one throws, so both of its names stay for a later run.
    later.settleEarlierOutput([&asked, &hidden](const QString& runId) {
        asked << runId;
        if (runId == u"unknown"_s)
            throw core::PlacardError(1, u"no answer"_s);
        return runId == u"stored"_s || hidden[0].contains(runId);
    });
    EXPECT_EQ(asked.size(), 4);
    QStringList files = QDir(folder).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, QStringList({u"placards-1-001.pdf"_s, u"placards-1-003.pdf"_s, runName}));
    EXPECT_EQ(partial.entryList(QDir::Files), QStringList{u"placards-1-003.pdf.unknown.part"_s});
}

TEST_F(PdfPrinterTest, WordsStandWhereTheLayoutPutsThem)
{
    fx.addVehicle(u"S1"_s, u"Sedan"_s, 0, 24995.5);
    fx.addVehicle(u"S2"_s, u"Coupe"_s, 0, 31000);
    ASSERT_EQ(printAll(), 2);
    const auto words = wordsOf(printers.writtenFiles().at(0));
    const auto& layout = fx.context.layout;
    constexpr double tolerance = 0.75; // points
    // Left: the stock number starts at its box's left edge; the second column
    // is shifted by the column distance.
    const Word* s1 = findWord(words, u"S1"_s);
    const Word* s2 = findWord(words, u"S2"_s);
    ASSERT_TRUE(s1 && s2);
    // Layout boxes are in inches and pdftotext reports points, hence the factor 72. The second
    // column sits 4.25 inches to the right.
    EXPECT_NEAR(s1->xMin, layout[15].xl * 72, tolerance);
    EXPECT_NEAR(s2->xMin, (layout[15].xl + 4.25) * 72, tolerance);
    // Right: the MSRP ends at its box's right edge.
    const Word* msrp = findWord(words, u"$24,995.50"_s);
    ASSERT_TRUE(msrp);
    EXPECT_NEAR(msrp->xMax, layout[19].xr * 72, tolerance);
    // The line's bottom sits on the box's bottom edge.
    EXPECT_LT(msrp->yMax, layout[19].yb * 72 + tolerance);
    EXPECT_GT(msrp->yMax, layout[19].yb * 72 - 6);
    // Centred: the address is centred in its box.
    const Word* street = findWord(words, u"Street"_s);
    const Word* hundred = findWord(words, u"100"_s);
    ASSERT_TRUE(street && hundred);
    // The address runs from "100" to "Street", so the midpoint between those two words must match
    // the box's midpoint.
    EXPECT_NEAR((hundred->xMin + street->xMax) / 2, (layout[2].xl + layout[2].xr) / 2 * 72,
                tolerance);
}

TEST_F(PdfPrinterTest, JustifiedDisclaimerFillsItsBoxAndWraps)
{
    fx.setCompany(u"s14"_s, u"Prices include dealer installed options. Tax, title, license and "
                            "registration fees are extra. See a sales associate for details about "
                            "warranties and service agreements offered on this vehicle."_s);
    fx.addVehicle(u"S1"_s, u"Sedan"_s, 0, 20000);
    ASSERT_EQ(printAll(), 1);
    const auto words = wordsOf(printers.writtenFiles().at(0));
    const auto& box = fx.context.layout[14];
    const Word* first = findWord(words, u"Prices"_s, 0, 1); // the misc text holds none
    // Falls back to the first match when the page has no second one.
    if (!first)
        first = findWord(words, u"Prices"_s);
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->xMin, box.xl * 72, 0.75);
    // The last word of the first disclaimer line reaches the right edge.
    double rightmost = 0;
    // Words within half a point of the first word's top share its line. The right end of the
    // furthest one must reach the box's right edge, which shows the line is justified.
    for (const Word& w : words) {
        if (std::abs(w.yMin - first->yMin) < 0.5)
            rightmost = std::max(rightmost, w.xMax);
    }
    EXPECT_NEAR(rightmost, box.xr * 72, 1.0);
    // More than one line, all inside the box's width.
    int lines = 0;
    double lastY = -1;
    // A word starts a new line when its top lies more than half a point below the last line
    // counted. Only words inside the box's width, from the first line down, count.
    for (const Word& w : words) {
        if (w.yMin >= first->yMin - 0.5 && w.xMin >= box.xl * 72 - 0.75 && w.yMin != lastY &&
            w.xMax <= box.xr * 72 + 1.0) {
            if (w.yMin > lastY + 0.5) {
                ++lines;
                lastY = w.yMin;
            }
        }
    }
    EXPECT_GE(lines, 2);
}

class PdfThreeAcross : public PdfPrinterTest {
protected:
    PdfThreeAcross()
        : PdfPrinterTest(2)
    {
    }
};

TEST_F(PdfThreeAcross, ThirdColumnAndIncludesLines)
{
    fx.addItem(u"P1"_s, u"Protection"_s, 595, 10, {u"Sealant"_s});
    fx.addVehicle(u"S1"_s, u"Sedan"_s, 0, 20000);
    fx.addVehicle(u"S2"_s, u"Sedan"_s, 0, 20000);
    fx.addVehicle(u"S3"_s, u"Sedan"_s, 0, 20000, {u"P1"_s});
    ASSERT_EQ(printAll(), 3);
    const auto words = wordsOf(printers.writtenFiles().at(0));
    const auto& layout = fx.context.layout;
    // The column distance in inches, so the third sticker sits two distances to the right of the
    // first.
    const double rcol = 3.667;
    const Word* s3 = findWord(words, u"S3"_s);
    ASSERT_TRUE(s3);
    EXPECT_NEAR(s3->xMin, (layout[15].xl + 2 * rcol) * 72, 0.75);
    const Word* item = findWord(words, u"Protection"_s);
    const Word* heading = findWord(words, u"Includes:"_s);
    const Word* line = findWord(words, u"Sealant"_s);
    ASSERT_TRUE(item && heading && line);
    EXPECT_NEAR(item->xMin, (layout[21].xl + 2 * rcol) * 72, 0.75);
    EXPECT_NEAR(heading->xMin, (layout[21].xl + 0.1 + 2 * rcol) * 72, 0.75);
    EXPECT_NEAR(line->xMin, (layout[21].xl + 0.2 + 2 * rcol) * 72, 0.75);
    EXPECT_LT(line->yMax - line->yMin, item->yMax - item->yMin) << "one point smaller";
    EXPECT_GT(heading->yMin, item->yMin);
    EXPECT_GT(line->yMin, heading->yMin);
}

TEST_F(PdfPrinterTest, JpegAndBmpLogosAreDrawn)
{
    for (const char* format : {"JPG", "BMP"}) {
        QImage logo(200, 100, QImage::Format_RGB32);
        logo.fill(Qt::darkRed);
        const QString path = fx.home.file(u"logo."_s + QString::fromLatin1(format).toLower());
        // Each format gets its own run and file, so constLast is that run's PDF, and it must hold
        // exactly one image.
        ASSERT_TRUE(logo.save(path, format)) << format;
        fx.setCompany(u"s1"_s, path);
        fx.addVehicle(QString::fromLatin1(format), u"Sedan"_s, 0, 20000);
        ASSERT_EQ(printAll(), 1);
        const QString list =
            runTool(u"pdfimages"_s, {u"-list"_s, printers.writtenFiles().constLast()});
        EXPECT_EQ(list.count(u" image "_s), 1) << format << list.toStdString();
    }
}

TEST_F(PdfPrinterTest, SameLogoIsEmbeddedOnce)
{
    QImage logo(300, 150, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    const QString path = fx.home.file(u"logo.png"_s);
    ASSERT_TRUE(logo.save(path));
    fx.setCompany(u"s1"_s, path);
    for (int i = 0; i < 6; ++i)
        fx.addVehicle(u"S%1"_s.arg(i), u"Sedan"_s, 0, 20000);
    ASSERT_EQ(printAll(), 6);
    const QString list = runTool(u"pdfimages"_s, {u"-list"_s, printers.writtenFiles().at(0)});
    QSet<QString> objects;
    int uses = 0;
    // pdfimages -list prints two header lines, then one row per image use. Column 2 holds the type
    // and column 10 the object number, so six uses of one object show the logo stored once and
    // drawn six times.
    for (const QString& line : list.split(u'\n').mid(2)) {
        const QStringList cols = line.simplified().split(u' ');
        if (cols.size() > 11 && cols[2] == u"image"_s) {
            ++uses;
            objects.insert(cols[10]);
        }
    }
    EXPECT_EQ(uses, 6);
    EXPECT_EQ(objects.size(), 1);
}

} // namespace
