/*
 * Shared fixture for the print window tests: it builds a StickerFixture company for a label id, a
 * recording printer system and a scripted prompter, then the PrintBatchWindow on top of them,
 * shown and active, with its finished signal recorded in closed. Helpers drive the window as its
 * option buttons would, checking a button and then calling the handler directly, and read back the
 * selection, the listed stock numbers and a vehicle's status from the Data table. Members are
 * built in declaration order, so fixture and printers exist before form, which is handed their
 * references.
 */
#pragma once

#include "printing/PrintBatchWindow.h"

#include "core/Settings.h"
#include "support/RecordingPage.h"
#include "support/ScriptedPrompter.h"
#include "support/StickerFixture.h"

#include <QApplication>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <vector>

namespace print_window_testing {

using namespace Qt::StringLiterals;
using testing_support::RecordingPrinterSystem;
using testing_support::ScriptedPrompter;
using testing_support::StickerFixture;

// One of the window's option buttons, for tables of cases.
using Choice = QRadioButton* printing::PrintBatchWindow::*;
// Pointers to members let case tables name a button before any window exists; (form.*choice) picks
// it from this fixture's window.
inline constexpr Choice stockNumber = &printing::PrintBatchWindow::stockNumberButton;
inline constexpr Choice vin = &printing::PrintBatchWindow::vinButton;
inline constexpr Choice notPrinted = &printing::PrintBatchWindow::notPrintedButton;
inline constexpr Choice car = &printing::PrintBatchWindow::carButton;
inline constexpr Choice truck = &printing::PrintBatchWindow::truckButton;
inline constexpr Choice both = &printing::PrintBatchWindow::bothButton;
inline constexpr Choice left = &printing::PrintBatchWindow::leftColumnButton;
inline constexpr Choice center = &printing::PrintBatchWindow::centerColumnButton;
inline constexpr Choice right = &printing::PrintBatchWindow::rightColumnButton;

// Asked by Cancel or close in print mode and while a run is going; shared by both test files.
inline const QString stopQuestion = u"Are you sure you want to Cancel Printing?"_s;

// A company with its layout, the test printer as the workstation's printer,
// and the window on top.
class PrintBatchWindowTest : public ::testing::Test {
protected:
    // labelId defaults to 1; the column tests pass 2, the layout that offers a Center column.
    explicit PrintBatchWindowTest(int labelId = 1)
        : fixture(labelId)
        , form(fixture.context, printers)
    {
        // Runs in the constructor body, so the window already exists when the workstation printer
        // is saved.
        core::RegSaveValue(u"Printer"_s, u"Test Printer"_s);
        // closed turns true on any finished result, accepted or rejected.
        QObject::connect(&form, &QDialog::finished, [this] { closed = true; });
        form.show();
        QApplication::setActiveWindow(&form);
    }

    // Calls onSearchByChosen directly after checking the button, so the mode change happens at
    // once instead of depending on signal delivery.
    void choose(Choice searchBy)
    {
        (form.*searchBy)->setChecked(true);
        form.onSearchByChosen();
    }

    // Same pattern for car/truck: check the button, then reselect the listed rows.
    void chooseCarTruck(Choice carTruck)
    {
        (form.*carTruck)->setChecked(true);
        form.selectCarsOrTrucks();
    }

    // The column is read when printing starts, so nothing happens on choosing it.
    void chooseColumn(Choice column) { (form.*column)->setChecked(true); }

    // Chooses the mode, types the text and presses Search/Print once; in a mode that already has a
    // list, that press prints.
    void search(Choice searchBy, const QString& text)
    {
        choose(searchBy);
        form.searchEdit->setText(text);
        form.searchOrPrint();
    }

    // One flag per listed entry, in list order, from the window's own selection state.
    std::vector<bool> selection() const
    {
        std::vector<bool> out;
        for (int i = 0; i < form.entryCount(); ++i)
            out.push_back(form.isSelected(i));
        return out;
    }

    // Each row starts with a one-letter type and a space, as in "T N2 ", so characters 2 to 12
    // hold the padded stock number.
    QStringList listedStockNumbers() const
    {
        QStringList out;
        for (int i = 0; i < form.vehicleList->count(); ++i)
            out << form.vehicleList->item(i)->text().mid(2, 11).trimmed();
        return out;
    }

    // Returns the string "missing" when no row has the key, so a comparison with 0 or 1 fails
    // visibly instead of passing on an empty value.
    QVariant status(int key)
    {
        QSqlQuery& q = context.db.query(u"SELECT status FROM Data WHERE pkey = ?"_s, {key});
        const QVariant value = q.next() ? q.value(0) : QVariant(u"missing"_s);
        // finish() ends the active result before the shared query is used again.
        q.finish();
        return value;
    }

    StickerFixture fixture;
    core::AppContext& context = fixture.context;
    RecordingPrinterSystem printers;
    ScriptedPrompter prompts;
    printing::PrintBatchWindow form;
    // Set by the finished connection; never reset, so it records any close during the test.
    bool closed = false;
};

} // namespace print_window_testing
