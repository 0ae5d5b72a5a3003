// Looking up stored vehicles and saving them again: updates, replaces and
// imported vehicles completed here.

#include "vehicles/MainWindow.h"

#include "MainWindowFixture.h"
#include "import/ReportImportExport.h"
#include "import/ReportImportFeedback.h"
#include "printing/VehicleList.h"
#include "support/TestText.h"

#include <QCheckBox>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::str;
using ui::Answer;

namespace {

using testing_support::PrintTo;
using vehicles_testing::goodVin;
using vehicles_testing::MainWindowTest;

TEST_F(MainWindowTest, LooksUpAStoredVehicleByStockNumber)
{
    const int key = fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 31250.5,
                                       {u"WLK-20"_s, u"PFP-100"_s, u"NTF-04"_s});
    // Leading and trailing spaces are trimmed and the number is matched without regard to case,
    // then shown as stored, "A100".
    window->stockNumberEdit->setText(u" a100 "_s);
    window->lookUpStockNumber();

    EXPECT_EQ(str(window->stockNumberEdit->text()), "A100");
    EXPECT_EQ(str(window->vinEdit->text()), str(goodVin));
    EXPECT_EQ(str(window->modelBox->currentText()), "F150");
    // 31250.5 is shown with a thousands separator and two decimals: "31,250.50".
    EXPECT_EQ(str(window->msrpEdit->text()), "31,250.50");
    // The item list is in band order (PFP-100 10, NTF-04 30, WLK-20 50), while the ticks follow
    // catalogue order.
    EXPECT_EQ(itemList(), (QStringList{u"PFP-100"_s, u"NTF-04"_s, u"WLK-20"_s}));
    EXPECT_EQ(ticked(), (QStringList{u"NTF-04"_s, u"PFP-100"_s, u"WLK-20"_s}))
        << "the stored items, not the defaults";
    EXPECT_EQ(str(window->saveButton->text()), "&Update");
    EXPECT_EQ(str(window->exitButton->text()), "&Cancel");
    EXPECT_TRUE(window->deleteAction->isEnabled());
    EXPECT_TRUE(window->recordLoaded());
    EXPECT_EQ(context.vehicles.value(u"pkey"_s).toInt(), key);

    // While a vehicle is loaded, leaving the boxes looks nothing up.
    fixture.addVehicle(u"B200"_s, u"Civic"_s, 0, 1000);
    window->stockNumberEdit->setText(u"B200"_s);
    window->lookUpStockNumber();
    EXPECT_EQ(str(window->msrpEdit->text()), "31,250.50");
}

TEST_F(MainWindowTest, LooksUpByVinAndIgnoresUnknownOnes)
{
    // Stored with status -1, the state the import case below gives an imported vehicle.
    fixture.addVehicle(u"V1"_s, u"Accord"_s, 0, 1000, {}, -1, u"5YJSA1E14HF000001"_s);
    // An unknown VIN loads nothing and fills no box.
    window->vinEdit->setText(u"9ZZZZ000000000000"_s);
    window->lookUpVin();
    EXPECT_FALSE(window->recordLoaded());
    EXPECT_TRUE(window->stockNumberEdit->text().isEmpty());

    // VINs match regardless of case.
    window->vinEdit->setText(u"5yjsa1e14hf000001"_s);
    window->lookUpVin();
    EXPECT_TRUE(window->recordLoaded());
    EXPECT_EQ(str(window->stockNumberEdit->text()), "V1");
    // An imported vehicle being completed starts with the default items.
    EXPECT_EQ(itemList(), (QStringList{u"ETC-01"_s, u"WLK-20"_s}));
}

// Loading a stored vehicle and saving it unchanged writes back what was there:
// its service-agreement text, lines of items since deleted from the catalogue,
// and no items when it had none.
struct UnchangedCase {
    // Used as the instantiated case's name suffix.
    const char* name;
    QStringList items;
    QString servAgree;
    // Catalogue lines expected ticked after loading; a line whose item is no longer in the
    // catalogue has no line to tick.
    QStringList shownTicks;
};

class UnchangedUpdateTest : public MainWindowTest,
                            public ::testing::WithParamInterface<UnchangedCase> {
protected:
    // Reads one Data row as eleven values joined by "|", for comparing a row before and after a
    // save.
    QString dataRow(int key)
    {
        QSqlQuery& q = context.db.query(
            u"SELECT stocknum, [key], vin, model, cartruck, msrp, servagree, items, total, "
            "status, compid FROM Data WHERE pkey = ?"_s,
            {key});
        QStringList out;
        if (q.next()) {
            for (int i = 0; i < 11; ++i)
                out << q.value(i).toString();
        }
        q.finish();
        // Numbers as numbers: a server writes an amount out as "100.0000".
        for (int i : {4, 5, 7, 8, 9, 10})
            out[i] = QString::number(out[i].toDouble());
        return out.join(u'|');
    }

    QStringList detailRows(int key)
    {
        QStringList out;
        QSqlQuery& q = context.db.query(
            u"SELECT pn, pos, stocknum, compid FROM Details WHERE id = ?"_s, {key});
        while (q.next())
            out << u"%1/%2/%3/%4"_s.arg(q.value(0).toString(), q.value(1).toString(),
                                        q.value(2).toString(), q.value(3).toString());
        q.finish();
        // Sorted so the comparison does not depend on the order the lines were rewritten.
        out.sort();
        return out;
    }
};

TEST_P(UnchangedUpdateTest, StoresExactlyWhatWasThere)
{
    const UnchangedCase& c = GetParam();
    const int key = fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 30000, c.items);
    context.db.execute(u"UPDATE Data SET servagree = ? WHERE pkey = ?"_s, {c.servAgree, key});
    const QString rowBefore = dataRow(key);
    const QStringList linesBefore = detailRows(key);
    ASSERT_EQ(linesBefore.size(), c.items.size());

    window->stockNumberEdit->setText(u"A100"_s);
    window->lookUpStockNumber();
    EXPECT_EQ(str(window->serviceAgreementEdit->text()), str(c.servAgree));
    EXPECT_EQ(ticked(), c.shownTicks);
    // OLD-1 is not ticked but its stored line is still listed, so the count matches the stored
    // items.
    EXPECT_EQ(itemList().size(), c.items.size()) << "every stored line is listed";
    prompts.answer(Answer::Yes);
    window->save();

    ASSERT_TRUE(inAddingState()) << str(prompts.texts().join(u" / "_s));
    // The whole row, including the service-agreement text, comes back as it was.
    EXPECT_EQ(str(dataRow(key)), str(rowBefore));
    EXPECT_EQ(detailRows(key), linesBefore);
    // After saving, the screen returns to the company's defaults: agreement "Yes" and the two
    // default items.
    EXPECT_EQ(str(window->serviceAgreementEdit->text()), "Yes")
        << "the next new vehicle starts afresh";
    EXPECT_EQ(ticked(), (QStringList{u"ETC-01"_s, u"WLK-20"_s}));
}

INSTANTIATE_TEST_SUITE_P(Vehicles, UnchangedUpdateTest,
                         ::testing::Values(UnchangedCase{"AgreementNoAndALineOfADeletedItem",
                                                         {u"PFP-100"_s, u"OLD-1"_s},
                                                         u"No"_s,
                                                         {u"PFP-100"_s}},
                                           UnchangedCase{"NoItemsNoAgreement", {}, u""_s, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, ALoadedVehiclesServiceAgreementDoesNotCarryOverToTheNextEntry)
{
    // Without the company's switch nothing resets the box between vehicles.
    fixture.setCompany(u"t12"_s, 0);
    window->FillItemList();
    window->serviceAgreementCheck->setChecked(true);
    window->onServiceAgreementClicked();
    window->serviceAgreementEdit->setText(u"Extended warranty"_s);
    const int key = fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 30000);
    context.db.execute(u"UPDATE Data SET servagree = '' WHERE pkey = ?"_s, {key});

    window->stockNumberEdit->setText(u"A100"_s);
    window->lookUpStockNumber();
    // The loaded vehicle's empty agreement replaces the typed text and unticks the box.
    EXPECT_TRUE(window->serviceAgreementEdit->text().isEmpty());
    EXPECT_FALSE(window->serviceAgreementCheck->isChecked());
    // Cancel restores what was on screen before the look-up, the typed text and the ticked box.
    window->exitButton->click();

    EXPECT_EQ(str(window->serviceAgreementEdit->text()), "Extended warranty");
    EXPECT_TRUE(window->serviceAgreementCheck->isChecked());
}

TEST_F(MainWindowTest, UpdateAsksFirstThenRewritesTheLoadedVehicle)
{
    const int key =
        fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 30000, {u"PFP-100"_s, u"NTF-04"_s}, 1);
    const int other = fixture.addVehicle(u"B200"_s, u"Civic"_s, 0, 1000, {u"PFP-100"_s});
    window->stockNumberEdit->setText(u"A100"_s);
    window->lookUpStockNumber();
    // The print window walks the shared vehicle set meanwhile.
    context.vehicles.open(u"SELECT * FROM Data WHERE pkey = ?"_s, {other}, u"Data"_s);

    tick(u"NTF-04"_s, false);
    tick(u"ETC-01"_s, true);
    window->msrpEdit->setText(u"29,000.00"_s);
    prompts.answer(Answer::Yes);
    window->save();

    // The first question names the stock number found; answering Yes rewrites that row in place.
    EXPECT_EQ(str(prompts.shown().at(0).title), "Found Stock Number: A100");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 2);
    EXPECT_DOUBLE_EQ(column(u"SELECT msrp FROM Data WHERE pkey = ?"_s, {key}).toDouble(), 29000);
    // Status goes from 1 to 0 on the rewrite.
    EXPECT_EQ(column(u"SELECT status FROM Data WHERE pkey = ?"_s, {key}).toInt(), 0);
    // Lines come back in pkey order: ETC-01 in band 30, then PFP-100 in band 10.
    EXPECT_EQ(storedLines(key), (QStringList{u"ETC-01/30"_s, u"PFP-100/10"_s}));
    EXPECT_DOUBLE_EQ(column(u"SELECT msrp FROM Data WHERE pkey = ?"_s, {other}).toDouble(), 1000);
    EXPECT_EQ(storedLines(other), QStringList{u"PFP-100/10"_s});
    EXPECT_TRUE(inAddingState());
}

TEST_F(MainWindowTest, AConfirmedReplaceOfANewEntryRewritesTheStoredVehicle)
{
    const int key = fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 30000, {u"PFP-100"_s});
    // A new entry with a stock number already stored: confirming the replace rewrites that row,
    // keeping its pkey, with the entry's model and default items.
    enter(u"A100"_s, QString(), u"Civic"_s, u"100"_s);
    prompts.answer(Answer::Yes);
    window->save();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 1);
    EXPECT_EQ(str(column(u"SELECT model FROM Data WHERE pkey = ?"_s, {key}).toString()), "Civic");
    EXPECT_EQ(storedLines(key), (QStringList{u"ETC-01/30"_s, u"WLK-20/50"_s}));
}

TEST_F(MainWindowTest, AnImportedVehicleSavesWithoutTheReplaceQuestion)
{
    const int key = fixture.addVehicle(u"IMP1"_s, u"Civic"_s, 0, 1000, {}, -1);
    window->stockNumberEdit->setText(u"IMP1"_s);
    window->lookUpStockNumber();
    // A loaded vehicle with status -1 is saved with no question and becomes status 0.
    window->save();
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(column(u"SELECT status FROM Data WHERE pkey = ?"_s, {key}).toInt(), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 1);
}

// A loaded vehicle renamed onto a stock number another vehicle holds, whatever
// that one's status, is refused before the replace question: two vehicles
// must never share a stock number.
class RenameOntoTakenStockTest : public MainWindowTest,
                                 public ::testing::WithParamInterface<int> {};

TEST_P(RenameOntoTakenStockTest, IsRefusedAndWritesNothing)
{
    const int loaded = fixture.addVehicle(u"A100"_s, u"F150"_s, 1, 30000, {u"PFP-100"_s});
    // The parameter is the other vehicle's status: 0, 1 or -1 in the instantiation.
    const int other = fixture.addVehicle(u"B200"_s, u"Civic"_s, 0, 20000, {}, GetParam());
    window->stockNumberEdit->setText(u"A100"_s);
    window->lookUpStockNumber();
    // Lower-case "b200" is matched as B200.
    window->stockNumberEdit->setText(u"b200"_s);

    prompts.answer(Answer::Ok);
    window->save();

    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text),
              "Stock Number B200 belongs to another vehicle. Nothing was saved; choose another "
              "stock number, or open that vehicle to change it.");
    // Focus returns to the stock number box so the user can type another.
    EXPECT_EQ(QApplication::focusWidget(), window->stockNumberEdit);
    EXPECT_TRUE(window->recordLoaded()) << "the entry stays on screen";
    EXPECT_EQ(str(column(u"SELECT stocknum FROM Data WHERE pkey = ?"_s, {loaded}).toString()),
              "A100");
    // B200 still exists only once and is still the other vehicle's row.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data WHERE stocknum = 'B200'"_s), 1);
    EXPECT_EQ(column(u"SELECT pkey FROM Data WHERE stocknum = 'B200'"_s).toInt(), other);

    // Renamed onto a free stock number, it saves.
    window->stockNumberEdit->setText(u"C300"_s);
    window->save();
    EXPECT_EQ(str(column(u"SELECT stocknum FROM Data WHERE pkey = ?"_s, {loaded}).toString()),
              "C300");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 2);
}

INSTANTIATE_TEST_SUITE_P(OtherVehicleStatus, RenameOntoTakenStockTest, ::testing::Values(0, 1, -1));

TEST_F(MainWindowTest, ANewEntryOfAnImportedStockNumberCompletesThatVehicle)
{
    // Typed and saved without leaving the box, so no look-up loaded it.
    const int key = fixture.addVehicle(u"IMP1"_s, u"Civic"_s, 0, 1000, {}, -1);
    // Typed in lower case and saved without a look-up, the entry still finds the status -1
    // vehicle, completes it with no question and adds no row.
    enter(u"imp1"_s, QString(), u"F150"_s, u"2,000.00"_s);
    window->save();
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 1);
    EXPECT_EQ(column(u"SELECT status FROM Data WHERE pkey = ?"_s, {key}).toInt(), 0);
    EXPECT_EQ(str(column(u"SELECT model FROM Data WHERE pkey = ?"_s, {key}).toString()), "F150");
}

TEST_F(MainWindowTest, AnImportedVehicleCompletedHereWaitsForItsSticker)
{
    QFile file(fixture.home.file(u"export.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A tab-separated export with a header line and one vehicle, stored by the import with status
    // -1.
    file.write("Stock\tYear\tModel\tBody\tVIN\tMSRP\r\n"
               "I200\t2024\tCivic\tSedan\t1HGCM82633A004352\t$24,100.00\r\n");
    file.close();
    importing::ImportFeedback quiet;
    ASSERT_EQ(
        importing::importExportFile(context.db, context.CompID, 2, file.fileName(), quiet).added,
        1);
    const QString status = u"SELECT status FROM Data WHERE stocknum = 'I200'"_s;
    EXPECT_EQ(column(status).toInt(), -1);
    // Counts the vehicles a search for unprinted stickers offers.
    const auto waiting = [this] {
        printing::openVehicleSearch(context, printing::SearchMode::NotPrinted, {});
        return context.vehicles.recordCount();
    };
    EXPECT_EQ(waiting(), 0) << "an imported vehicle is not offered before it is completed";

    window->stockNumberEdit->setText(u"I200"_s);
    window->lookUpStockNumber();
    ASSERT_EQ(str(window->saveButton->text()), "&Update");
    EXPECT_EQ(str(window->modelBox->currentText()), "Civic");
    // Ticking an item changes the loaded vehicle before saving; the save then sets status 0, so
    // the search offers it.
    tick(u"PFP-100"_s, true);
    window->save();

    EXPECT_EQ(column(status).toInt(), 0);
    EXPECT_EQ(waiting(), 1);
    EXPECT_EQ(str(context.vehicles.value(u"stocknum"_s).toString()), "I200");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Data"_s), 1);
}

} // namespace
