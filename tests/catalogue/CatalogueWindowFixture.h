/*
 * Gives the catalogue window tests one shared fixture: a StickerFixture database and context, a
 * ScriptedPrompter that hands out queued answers and records each prompt, and the window that
 * open() builds on that context. Helpers drive the window the way a user would: fill the boxes,
 * add an includes line, pick a list row, save. Other helpers read back the widgets, or the Items
 * and ItemDetails tables through direct SQL. open() must run before any helper that touches form,
 * and each SQL helper calls finish on the query it gets so its result set is released before the
 * next call.
 */
#pragma once

#include "catalogue/CatalogueWindow.h"

#include "support/ScriptedPrompter.h"
#include "support/StickerFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// Named, not anonymous: the window's cases live in several files, and gtest
// wants one fixture type for all the cases of a suite.
namespace catalogue_testing {

using namespace Qt::StringLiterals;
using testing_support::ScriptedPrompter;

// One of the window's text boxes, for tables of cases.
using Box = QLineEdit* catalogue::CatalogueWindow::*;
// A pointer to member, so a case table can name a box before any window exists; box() resolves it
// against the current form.
inline constexpr Box partNumber = &catalogue::CatalogueWindow::partNumberEdit;
inline constexpr Box description = &catalogue::CatalogueWindow::descriptionEdit;
inline constexpr Box includesLine = &catalogue::CatalogueWindow::includesLineEdit;
inline constexpr Box amount = &catalogue::CatalogueWindow::amountEdit;

// One Items row as stored() reads it; tests compare status 0 for a deleted item, 1 for an active
// one and 2 for a default one.
struct StoredItem {
    QString pn;
    QString desc;
    double amount = 0;
    int pos = 0;
    int status = 0;
    int icnt = 0;
};

// A company database with the catalogue window opened on it by open().
class CatalogueWindow : public ::testing::Test {
protected:
    // Replaces any earlier window. Showing and activating it lets focusWidget() report the focus
    // the window sets after a refusal.
    void open(const QString& pending = {})
    {
        form = std::make_unique<catalogue::CatalogueWindow>(context, pending);
        form->show();
        QApplication::setActiveWindow(form.get());
    }

    void fill(const QString& pn, const QString& desc, const QString& price)
    {
        form->partNumberEdit->setText(pn);
        form->descriptionEdit->setText(desc);
        form->amountEdit->setText(price);
    }

    void addLine(const QString& text)
    {
        form->includesLineEdit->setText(text);
        form->addIncludesLine();
    }

    // Setting the row is not relied on to load the item; showSelectedItem is called as a click
    // would, so row 0 returns to "Add New".
    void click(int row)
    {
        form->itemList->setCurrentRow(row);
        form->showSelectedItem();
    }

    void save() { form->addOrUpdate(); }

    // Applies the member pointer to the current form, e.g. box(amount) yields form->amountEdit.
    QLineEdit* box(Box field) const { return (*form).*field; }

    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < form->itemList->count(); ++i)
            out << form->itemList->item(i)->text();
        return out;
    }

    QStringList lines() const
    {
        QStringList out;
        for (int i = 0; i < form->includesList->count(); ++i)
            out << form->includesList->item(i)->text();
        return out;
    }

    // Returns -1 when the query yields no row, so a failed read cannot pass for an empty table.
    int itemCount()
    {
        QSqlQuery& q = context.db.query(u"SELECT COUNT(*) FROM Items"_s);
        const int n = q.next() ? q.value(0).toInt() : -1;
        q.finish();
        return n;
    }

    // Empty when no row has that pkey, so tests ASSERT_TRUE the result before reading its fields.
    std::optional<StoredItem> stored(int key)
    {
        QSqlQuery& q = context.db.query(
            u"SELECT pn, [desc], amount, pos, status, icnt FROM Items WHERE pkey = ?"_s, {key});
        std::optional<StoredItem> item;
        if (q.next())
            item = StoredItem{q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(),
                              q.value(3).toInt(),    q.value(4).toInt(),    q.value(5).toInt()};
        q.finish();
        return item;
    }

    // Matches pn exactly and returns -1 when there is none, which is why tests assert the key is
    // greater than 0.
    int keyOf(const QString& pn)
    {
        QSqlQuery& q = context.db.query(u"SELECT pkey FROM Items WHERE pn = ?"_s, {pn});
        const int key = q.next() ? q.value(0).toInt() : -1;
        q.finish();
        return key;
    }

    // Each line reads "seq:desc" in seq order, e.g. "1:Front", so numbering and text are checked
    // together.
    QStringList storedLines(int key)
    {
        QStringList out;
        QSqlQuery& q = context.db.query(
            u"SELECT seq, [desc] FROM ItemDetails WHERE pnkey = ? ORDER BY seq"_s, {key});
        while (q.next())
            out << q.value(0).toString() + u':' + q.value(1).toString();
        q.finish();
        return out;
    }

    // All four must hold: "Add New" selected, button on "&Add", part number box enabled and empty.
    bool inAddMode() const
    {
        return form->itemList->currentRow() == 0 && form->saveButton->text() == u"&Add"_s &&
               form->partNumberEdit->isEnabled() && form->partNumberEdit->text().isEmpty();
    }

    // Declared before context, which is a reference into it; members initialise in declaration
    // order. form is last, so it is destroyed first, before prompts and the database.
    testing_support::StickerFixture fixture;
    core::AppContext& context = fixture.context;
    ScriptedPrompter prompts;
    std::unique_ptr<catalogue::CatalogueWindow> form;
};

} // namespace catalogue_testing
