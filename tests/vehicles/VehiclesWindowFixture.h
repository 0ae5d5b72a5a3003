/*
 * Sets up the vehicles-window tests: a company with one item, five vehicles whose status is 0, 1,
 * -1 or null, the stored printer setting, and a window built on first use. The stale check handed
 * to the window closes over staleKeys and appends each key list it is asked for to checks, so a
 * test can change staleKeys and then inspect the calls. The helpers reach the model through
 * window(), so any of them opens it, and keys maps stock numbers to database keys for status() and
 * printedStocks().
 */
#pragma once

#include "vehicles/VehiclesWindow.h"

#include "core/Settings.h"
#include "support/RecordingPage.h"
#include "support/ScriptedPrompter.h"
#include "support/StickerFixture.h"
#include "vehicles/VehicleTableModel.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QSqlQuery>
#include <QTableView>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace vehicles_window_testing {

using namespace Qt::StringLiterals;
using testing_support::RecordingPrinterSystem;
using testing_support::ScriptedPrompter;
using testing_support::StickerFixture;

// A company with five vehicles in every print state, a stale check the test
// controls (it records what it was asked), the test printer as the
// workstation's printer and the vehicles window open on them.
class VehiclesWindowTest : public ::testing::Test {
protected:
    VehiclesWindowTest()
    {
        core::RegSaveValue(u"Printer"_s, u"Test Printer"_s);
        fixture.addItem(u"WLK-20"_s, u"Wheel Locks"_s, 45, 50);
        add(u"A100"_s, u"Civic"_s, 0, 21000, 0, u"2019"_s, u"1HGCM82633A004352"_s);
        add(u"B200"_s, u"F150"_s, 1, 31250.5, 1, u"2021"_s, u"1FTFW1E50MFA00001"_s);
        add(u"C300"_s, u"Accord"_s, 0, 25999, -1, u"2020"_s, u"1HGCV1F30LA000002"_s);
        // An empty QVariant leaves the status NULL, which the list tests expect to read and filter
        // as not printed.
        add(u"D400"_s, u"Civic"_s, 0, 19999, QVariant(), u"2020"_s, u"2HGFC2F59LH000003"_s);
        add(u"E500"_s, u"F150"_s, 1, 41000, 1, u"2022"_s, u"1FTEW1EP5NFA00004"_s);
        // Only E500 starts stale, so B200 is a printed vehicle whose sticker is current.
        staleKeys = {keys[u"E500"_s]};
    }

    void add(const QString& stock, const QString& model, int cartruck, double msrp,
             const QVariant& status, const QString& year, const QString& vin)
    {
        const int key =
            fixture.addVehicle(stock, model, cartruck, msrp, {u"WLK-20"_s}, status, vin);
        // addVehicle takes no year, so it is written afterwards with the key just returned.
        context.db.execute(u"UPDATE Data SET yr = ? WHERE pkey = ?"_s, {year, key});
        keys[stock] = key;
    }

    // Printed vehicles P00000, P00001, ... after the five; returns their keys.
    std::vector<int> addPrinted(int count)
    {
        std::vector<int> added;
        context.db.beginTransaction();
        for (int i = 0; i < count; ++i) {
            // Zero-padded to five digits so text order equals creation order: i = 7 gives P00007,
            // and every P number sorts after E500.
            const QString stock = u"P%1"_s.arg(i, 5, 10, QChar(u'0'));
            keys[stock] = fixture.addVehicle(stock, u"Civic"_s, 0, 1000, {}, 1);
            added.push_back(keys[stock]);
        }
        context.db.commit();
        return added;
    }

    // As the real check answers: the stale ones among the keys, or all of them.
    vehicles::StaleCheck staleCheck()
    {
        // Captures this, so the fixture must outlive the window or model that holds the check.
        return [this](const std::vector<int>& asked) {
            checks.push_back(asked);
            std::vector<printing::StaleSticker> stale;
            for (const int key : staleKeys) {
                // An empty list stands for every printed vehicle and returns all stale keys;
                // otherwise only the stale keys among those asked: asked {B200, E500} with
                // staleKeys {E500} returns one entry, for E500.
                if (asked.empty() || std::find(asked.begin(), asked.end(), key) != asked.end())
                    stale.push_back({key, QString(), {u"MSRP"_s}});
            }
            return stale;
        };
    }

    vehicles::VehiclesWindow& window()
    {
        // Built only on the first call, so whatever is set up before then is what the window first
        // reads.
        if (!m_window) {
            m_window = std::make_unique<vehicles::VehiclesWindow>(context, printers, staleCheck());
            m_window->show();
            QApplication::setActiveWindow(m_window.get());
        }
        return *m_window;
    }

    QString cell(int row, vehicles::VehicleColumn column)
    {
        vehicles::VehicleTableModel& model = *window().model;
        return model.data(model.index(row, int(column))).toString();
    }

    QStringList listed(vehicles::VehicleColumn column = vehicles::VehicleColumn::StockNumber)
    {
        QStringList out;
        // rowCount counts only rows already fetched, so with paging this lists the loaded pages,
        // not every match.
        for (int row = 0; row < window().model->rowCount(); ++row)
            out << cell(row, column);
        return out;
    }

    void select(const QStringList& stocks)
    {
        QTableView& table = *window().table;
        table.clearSelection();
        for (int row = 0; row < window().model->rowCount(); ++row) {
            if (!stocks.contains(cell(row, vehicles::VehicleColumn::StockNumber)))
                continue;
            const QModelIndex index = window().model->index(row, 0);
            // Select | Rows adds each matching row to the selection instead of replacing it; stock
            // numbers not among the loaded rows are skipped.
            table.selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select |
                                                               QItemSelectionModel::Rows);
        }
    }

    QVariant status(const QString& stock)
    {
        QSqlQuery& q = context.db.query(u"SELECT status FROM Data WHERE pkey = ?"_s, {keys[stock]});
        // A missing row gives the text missing, so a vanished vehicle cannot be mistaken for a
        // NULL status, which comes back as a null QVariant.
        const QVariant value = q.next() ? q.value(0) : QVariant(u"missing"_s);
        // The query is a reference held by context.db, so finish() leaves it inactive once the
        // value is copied out.
        q.finish();
        return value;
    }

    // The stock numbers of the given ones found on the stickers that came out.
    QStringList printedStocks()
    {
        QStringList out;
        for (const auto& recording : printers.recordings) {
            for (const testing_support::Sheet& sheet : recording->sheets) {
                // Every known stock number is searched on every sheet of every recording, so one
                // printed on two sheets appears twice.
                for (const auto& [stock, key] : keys) {
                    if (testing_support::find(sheet, stock))
                        out << stock;
                }
            }
        }
        out.sort();
        return out;
    }

    StickerFixture fixture;
    core::AppContext& context = fixture.context;
    RecordingPrinterSystem printers;
    ScriptedPrompter prompts;
    std::map<QString, int> keys;
    std::set<int> staleKeys;
    std::vector<std::vector<int>> checks;

private:
    // Declared last, so destroyed first, before the members its stale check reads and the context
    // it was given.
    std::unique_ptr<vehicles::VehiclesWindow> m_window;
};

} // namespace vehicles_window_testing
