/*
 * Fixture for CompanySetupWindow tests. The constructor stores a company layout, saves printer and
 * offset settings, and sets a few company columns. It also replaces the window's program-end hook
 * with a counter, which the destructor sets back to empty. Tests call open() to build the window
 * over the fixture's context and the recording printer system. The helpers then set widget state
 * and call the window's handlers directly. The counters saved, closed and ended record the signals
 * and hook calls.
 */
#pragma once

#include "setup/CompanySetupWindow.h"

#include "core/Settings.h"
#include "support/RecordingPage.h"
#include "support/ScriptedPrompter.h"
#include "support/StickerFixture.h"

#include <QComboBox>
#include <QPushButton>

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace setup_testing {

using namespace Qt::StringLiterals;
using testing_support::RecordingPrinterSystem;
using testing_support::ScriptedPrompter;
using testing_support::StickerFixture;

// Expected display text of label stock 2.
inline const QString stock2Text = u"2. Letter, 3 across (11 x 8.5 landscape)"_s;

// Company 1 ("Riverside Motors", stock 1) with its own stored layout, whose
// fonts tell it from the stock's defaults; the workstation prints on "Laser A".
class SetupWindowTest : public ::testing::Test {
protected:
    SetupWindowTest()
    {
        storeLayout(1, 1, u"Company Font"_s);
        core::RegSaveValue(u"Printer"_s, u"Laser A"_s);
        core::RegSaveValue(u"xAdj"_s, u"0.25"_s);
        core::RegSaveValue(u"yAdj"_s, u"-0.125"_s);
        // Sets company columns to a number, a zero and a null.
        fixture.setCompany(u"xadj"_s, 9.0);
        fixture.setCompany(u"t4"_s, 0);
        fixture.setCompany(u"t7"_s, QVariant());
        // setProgramEnd is static, so the destructor must reset it; otherwise a later test would
        // call a lambda holding this destroyed fixture.
        setup::CompanySetupWindow::setProgramEnd([this] { ++ended; });
    }
    ~SetupWindowTest() override { setup::CompanySetupWindow::setProgramEnd({}); }

    void storeLayout(int company, int label, const QString& font)
    {
        // Copies every default layout row of stock `label` for `company` and replaces only the
        // font, so the stored layout differs from the defaults by font alone.
        db().execute(u"INSERT INTO PrintInfo (CompID, LabelID, seq, type, xl, xr, yb, yt, "
                     "alignment, font, fontsize, bold, underline, border, borderwidth, caps) "
                     "SELECT ?, LabelID, seq, type, xl, xr, yb, yt, alignment, ?, fontsize, bold, "
                     "underline, border, borderwidth, caps FROM DefPrintInfo WHERE LabelID = ?"_s,
                     {company, font, label});
    }

    void open()
    {
        form = std::make_unique<setup::CompanySetupWindow>(fixture.context, printers);
        // The connections are made in open(), so signals from each newly built window are counted.
        QObject::connect(form.get(), &setup::CompanySetupWindow::companySaved, [this] { ++saved; });
        QObject::connect(form.get(), &QDialog::finished, [this] { closed = true; });
    }

    core::Database& db() { return fixture.context.db; }

    // Returns the first column of the first row as an int; with no row, value(0) is invalid and
    // reads as 0. finish() releases the shared query afterwards.
    int count(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery& q = db().query(sql, params);
        q.next();
        const int n = q.value(0).toInt();
        q.finish();
        return n;
    }

    QVariant company(int pkey, const QString& column)
    {
        // The column name is placed in brackets in the SQL; if the row is missing, the result is
        // an invalid QVariant.
        QSqlQuery& q =
            db().query(u"SELECT [%1] FROM Companies WHERE pkey = ?"_s.arg(column), {pkey});
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.finish();
        return v;
    }

    QStringList companyEntries() const
    {
        QStringList out;
        for (int i = 0; i < form->companyBox->count(); ++i)
            out << form->companyBox->itemText(i);
        return out;
    }

    // Gives one character per layout button, its text or "." when blank, as a compact string to
    // compare.
    QString marks() const
    {
        QString out;
        for (QPushButton* b : form->layoutButtons)
            out += b->text().isEmpty() ? u"."_s : b->text();
        return out;
    }

    void chooseStock(int labelId)
    {
        // Finds the stock by the label id stored as item data, then calls the handler directly.
        form->labelStockBox->setCurrentIndex(form->labelStockBox->findData(labelId));
        form->onLabelStockChosen();
    }

    void typeCompanyName(const QString& name)
    {
        form->companyBox->setEditText(name);
        form->onCompanyNameTyped();
    }

    // True if any error log line contains the text anywhere.
    bool logHas(const QString& text) const
    {
        for (const QString& line : fixture.home.errorLogLines()) {
            if (line.contains(text))
                return true;
        }
        return false;
    }

    StickerFixture fixture;
    // Only these three names are known; openPage returns null for any other.
    RecordingPrinterSystem printers{{u"PDF"_s, u"Laser A"_s, u"Laser B"_s}};
    ScriptedPrompter prompts;
    std::unique_ptr<setup::CompanySetupWindow> form;
    int ended = 0;
    int saved = 0;
    bool closed = false;
};

} // namespace setup_testing
