/*
 * Provides a fake print window and a gtest fixture for driving printing::PrintPlacard over a
 * sticker database. FakeBatchView answers the window's questions from public fields that tests
 * set, records every status text and refill, and rebuilds its selection by walking
 * fx.context.vehicles. PrintPlacardTest saves the Printer setting, lets listNotPrinted open the
 * not-printed search and select every row, then run hands the fixture's printers and sheet column
 * to PrintPlacard and keeps the outcome. Tests add vehicles first, then list, script the prompts
 * and run; status and historyRows read the database afterwards.
 */
#pragma once

#include "printing/PrintPlacard.h"

#include "core/Settings.h"
#include "printing/BatchView.h"
#include "printing/VehicleList.h"
#include "support/RecordingPage.h"
#include "support/ScriptedPrompter.h"
#include "support/StickerFixture.h"

#include <QSqlQuery>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace print_placard_testing {

using namespace Qt::StringLiterals;
using testing_support::RecordedOp;
using testing_support::RecordingPrinterSystem;
using testing_support::ScriptedPrompter;
using testing_support::Sheet;
using testing_support::StickerFixture;

// The window side of a run: one entry per row of the vehicle set.
class FakeBatchView final : public printing::BatchView {
public:
    explicit FakeBatchView(core::AppContext& context)
        : m_context(context)
    {
    }

    int entryCount() const override { return int(selected.size()); }
    bool isSelected(int entry) const override { return selected.at(size_t(entry)); }
    bool truckChosen() const override { return truck; }
    bool notPrintedChosen() const override { return notPrinted; }
    void setStatusText(const QString& text) override
    {
        statusTexts << text;
        if (onStatus)
            onStatus(text);
    }
    void clearSearchText() override { searchCleared = true; }
    void refillList() override
    {
        ++refreshes;
        selected.clear();
        // The set is not rewound here, so entries start wherever it stands; each row becomes one
        // entry, selected unless listed is set and lacks its pkey.
        for (; !m_context.vehicles.eof(); m_context.vehicles.moveNext())
            selected.push_back(!listed ||
                               listed->contains(m_context.vehicles.value(u"pkey"_s).toLongLong()));
    }
    const QHash<qlonglong, qlonglong>* listedPrints() const override
    {
        // Points into the optional itself, so the pointer stays valid only while listed is not
        // reset or reassigned.
        return listed ? &*listed : nullptr;
    }

    std::vector<bool> selected;
    bool truck = false;
    bool notPrinted = true;
    QStringList statusTexts;
    bool searchCleared = false;
    int refreshes = 0;
    std::function<void(const QString&)> onStatus;
    // Set for a reprint of out-of-date stickers: only these are selected.
    std::optional<QHash<qlonglong, qlonglong>> listed;

private:
    core::AppContext& m_context;
};

class PrintPlacardTest : public ::testing::Test {
protected:
    explicit PrintPlacardTest(int labelId = 1)
        : fx(labelId)
        , view(fx.context)
    {
        // The run compares its printer argument with this saved name;
        // PrinterMustMatchTheSettingExactly shows that any other name is refused.
        core::RegSaveValue(u"Printer"_s, u"Test Printer"_s);
    }

    // Lists the unprinted vehicles as the window does and selects them all.
    void listNotPrinted()
    {
        printing::openVehicleSearch(fx.context, printing::SearchMode::NotPrinted, {});
        view.refillList();
        // Zeroed so that tests count only the refills the run itself asks for.
        view.refreshes = 0;
    }

    // The number printed, or -1 when the run failed.
    int run(qint16 column = 1, const QString& printer = u"Test Printer"_s)
    {
        sheetColumn = column;
        // sheetColumn goes in as the start column, and StickerColumns checks the value it holds
        // after the run as the column the next sticker would take.
        outcome = printing::PrintPlacard(fx.context, view, printers, printer, sheetColumn);
        return outcome.failed ? -1 : outcome.printed;
    }

    // Only the first recording is looked at; at(0) throws when the run opened no printer.
    const testing_support::Recording& recording() const { return *printers.recordings.at(0); }
    int status(int pkey)
    {
        QSqlQuery& q = fx.context.db.query(u"SELECT status FROM Data WHERE pkey = ?"_s, {pkey});
        q.next();
        const int s = q.value(0).toInt();
        q.finish();
        return s;
    }
    // The vehicle's print history rows: one per sticker that came out marked.
    int historyRows(int pkey)
    {
        QSqlQuery& q =
            fx.context.db.query(u"SELECT COUNT(*) FROM PrintHistory WHERE vehicle = ?"_s, {pkey});
        q.next();
        const int n = q.value(0).toInt();
        q.finish();
        return n;
    }
    // Keeps only text ops whose text matches exactly, in the order they were drawn.
    std::vector<RecordedOp> textsAt(const Sheet& sheet, const QString& text) const
    {
        std::vector<RecordedOp> out;
        for (const RecordedOp& op : sheet) {
            if (op.kind == RecordedOp::Text && op.text == text)
                out.push_back(op);
        }
        return out;
    }

    StickerFixture fx;
    FakeBatchView view;
    RecordingPrinterSystem printers;
    ScriptedPrompter prompts;
    qint16 sheetColumn = 1;
    printing::PrintOutcome outcome;
};

} // namespace print_placard_testing
