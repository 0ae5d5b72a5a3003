/*
 * Builds the shared fixture for the vehicle main window's cases. The constructor seeds a
 * StickerFixture's database with five catalogue items and three models, then creates and shows the
 * window over a recording printer system, so each case starts with the window empty and ready to
 * add. The helpers read back what the window shows (item-list text and bands, ticked catalogue
 * lines) and what the database holds (counts, single values, detail lines), or fill the entry
 * boxes as a user would. EventLoopPrompter takes over the process-wide prompter for its lifetime
 * and answers messages while pumping the event loop.
 */
#pragma once

#include "vehicles/MainWindow.h"

#include "setup/ModelList.h"
#include "support/RecordingPage.h"
#include "support/ScriptedPrompter.h"
#include "support/StickerFixture.h"
#include "ui/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Named, not anonymous: the main window's cases live in several files, and
// gtest wants one fixture type for all the cases of a suite.
namespace vehicles_testing {

using namespace Qt::StringLiterals;
using testing_support::RecordingPrinterSystem;
using testing_support::ScriptedPrompter;
using testing_support::StickerFixture;

inline const QString goodVin = u"1HGCM82633A004352"_s;
// Differs from goodVin only in its ninth character.
inline const QString badVin = u"1HGCM82603A004352"_s;

// A company with a catalogue (two default items), three models and the main
// window on top.
class MainWindowTest : public ::testing::Test {
protected:
    // The fourth addItem argument is the band that itemBands later reads back. Per the cases, the
    // items given 2 as the last argument (WLK-20, ETC-01) open ticked and on the vehicle's list,
    // and OLD-1, given 0, is not offered in the catalogue list.
    MainWindowTest()
    {
        fixture.addItem(u"WLK-20"_s, u"Wheel Locks"_s, 45, 50, {}, 2);
        fixture.addItem(u"PFP-100"_s, u"Paint Protection"_s, 495, 10);
        fixture.addItem(u"ETC-01"_s, u"Etching"_s, 199, 30, {}, 2);
        fixture.addItem(u"NTF-04"_s, u"Nitrogen"_s, 99, 30);
        fixture.addItem(u"OLD-1"_s, u"Deleted item"_s, 10, 30, {}, 0);
        for (const auto& [model, kind] :
             {std::pair{u"Civic"_s, 0}, std::pair{u"F150"_s, 1}, std::pair{u"Accord"_s, 0}})
            context.db.execute(u"INSERT INTO Models (compid, model, cartruck) VALUES (?, ?, ?)"_s,
                               {context.CompID, model, kind});
        // The window is built only after the database is seeded, so its first fill already sees
        // the items and models.
        window = std::make_unique<vehicles::MainWindow>(context, printers);
        // Runs after the window exists because it fills the window's own model box.
        setup::fillModelList(context, *window->modelBox, QString());
        window->show();
        // Focus only moves within the active window; the rename case checks
        // QApplication::focusWidget and relies on this.
        QApplication::setActiveWindow(window.get());
    }

    QStringList itemList() const
    {
        QStringList out;
        for (int i = 0; i < window->itemList->count(); ++i)
            out << window->itemList->item(i)->text();
        return out;
    }

    // Each row's Qt::UserRole data holds the band of the place it sits in, e.g. {30, 50} for the
    // opening default items.
    QList<int> itemBands() const
    {
        QList<int> out;
        for (int i = 0; i < window->itemList->count(); ++i)
            out << window->itemList->item(i)->data(Qt::UserRole).toInt();
        return out;
    }

    // A catalogue line starts with the part number padded to a fixed width. For "ETC-01
    // Etching ...", left(10) is "ETC-01    " and trimming gives "ETC-01". The result follows
    // catalogue order, which is part-number order, not the order of the vehicle's list.
    QStringList ticked() const
    {
        QStringList out;
        for (int i = 0; i < window->catalogueList->count(); ++i) {
            if (window->catalogueList->item(i)->checkState() == Qt::Checked)
                out << window->catalogueList->item(i)->text().left(10).trimmed();
        }
        return out;
    }

    int lineOf(const QString& pn) const
    {
        for (int i = 0; i < window->catalogueList->count(); ++i) {
            // Matching with the trailing space keeps "ETC-01" from matching a longer part number
            // that begins with it.
            if (window->catalogueList->item(i)->text().startsWith(pn + u' '))
                return i;
        }
        return -1;
    }

    // Ticks or unticks as a user's click does: the list raises its event.
    void tick(const QString& pn, bool on)
    {
        window->catalogueList->item(lineOf(pn))->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }

    void enter(const QString& stock, const QString& vin, const QString& model, const QString& msrp)
    {
        window->stockNumberEdit->setText(stock);
        window->vinEdit->setText(vin);
        // findText gives -1 for a model not in the box, which clears the selection; setEditText
        // then still leaves the typed name in the editable box.
        window->modelBox->setCurrentIndex(window->modelBox->findText(model));
        window->modelBox->setEditText(model);
        window->msrpEdit->setText(msrp);
    }

    int count(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery& q = context.db.query(sql, params);
        // Gives -1 when the query returns no row, so an empty result is not mistaken for a count
        // of 0.
        const int n = q.next() ? q.value(0).toInt() : -1;
        // Releases the result before the next query runs on the database.
        q.finish();
        return n;
    }

    QVariant column(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery& q = context.db.query(sql, params);
        const QVariant value = q.next() ? q.value(0) : QVariant();
        q.finish();
        return value;
    }

    // Each line as "pn/pos" in insert (pkey) order, e.g. "ETC-01/30" for Etching stored in band
    // 30.
    QStringList storedLines(int key)
    {
        QStringList out;
        QSqlQuery& q =
            context.db.query(u"SELECT pn, pos FROM Details WHERE id = ? ORDER BY pkey"_s, {key});
        while (q.next())
            out << q.value(0).toString() + u'/' + q.value(1).toString();
        q.finish();
        return out;
    }

    bool inAddingState() const
    {
        // The button label, the disabled delete action, no loaded record and the three cleared
        // boxes together mark the empty adding state left after a save or cancel.
        return window->saveButton->text() == u"&Add"_s && !window->deleteAction->isEnabled() &&
               !window->recordLoaded() && window->stockNumberEdit->text().isEmpty() &&
               window->vinEdit->text().isEmpty() && window->msrpEdit->text().isEmpty();
    }

    // Declared first because context binds to fixture.context; members are built in declaration
    // order and destroyed in reverse, so the window goes before the fixture and printers it uses.
    StickerFixture fixture;
    core::AppContext& context = fixture.context;
    RecordingPrinterSystem printers;
    ScriptedPrompter prompts;
    std::unique_ptr<vehicles::MainWindow> window;
};

// Answers every message No (or as told) and lets the event loop run while it is
// open, as a real message box does; counts how many are open at once.
class EventLoopPrompter final : public ui::Prompter {
public:
    // Installs itself as the global prompter and remembers the one it replaced; the destructor
    // puts that one back, so instances must be destroyed in reverse order of creation.
    explicit EventLoopPrompter(std::function<void()> whileFirstOpen,
                               ui::Answer yesNo = ui::Answer::No)
        : m_whileFirstOpen(std::move(whileFirstOpen))
        , m_yesNo(yesNo)
        , m_previous(&ui::prompter())
    {
        ui::setPrompter(this);
    }
    ~EventLoopPrompter() override { ui::setPrompter(m_previous); }

    ui::Answer message(const QString& text, const QString&, ui::Buttons buttons,
                       ui::Answer) override
    {
        texts << text;
        // m_open rises for each message entered and falls when it returns, so a message opened
        // from inside the event loop of another raises mostOpen to 2.
        mostOpen = std::max(mostOpen, ++m_open);
        // The callback runs only during the first message, letting a case trigger work while that
        // box is open.
        if (texts.size() == 1 && m_whileFirstOpen)
            m_whileFirstOpen();
        // Pumping events here lets queued signals and timers fire as they would under a real modal
        // box.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        --m_open;
        // The caller's default answer is ignored: Yes/No questions get the configured answer,
        // every other kind gets Ok.
        return buttons == ui::Buttons::YesNo ? m_yesNo : ui::Answer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    int modal(QWidget&) override { return 0; }

    // Every message text, in the order asked.
    QStringList texts;
    int mostOpen = 0;

private:
    std::function<void()> m_whileFirstOpen;
    ui::Answer m_yesNo;
    ui::Prompter* m_previous;
    int m_open = 0;
};

} // namespace vehicles_testing
