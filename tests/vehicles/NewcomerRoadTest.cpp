// A newcomer's first day, from an empty program directory to a printed and
// corrected sticker, through the real windows as the program wires them.

#include "catalogue/CatalogueWindow.h"
#include "core/AppContext.h"
#include "core/Settings.h"
#include "printing/PrintBatchWindow.h"
#include "printing/QtPrinterSystem.h"
#include "setup/AddModelDialog.h"
#include "setup/CompanySetupWindow.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"
#include "support/TestText.h"
#include "vehicles/MainWindow.h"
#include "vehicles/ProgramStart.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;
using testing_support::ScriptedPrompter;
using testing_support::str;
using testing_support::TempHome;
using ui::Answer;

namespace {

// A valid 17-character VIN, used for lookups and expected word for word on the printed sticker and
// in the Data row.
const QString goodVin = u"1HGCM82633A004352"_s;
const QString dealer = u"Riverside Motors"_s;

// CompanySetupWindow ends the whole process on a fatal condition unless told otherwise;
// here that is a failure (or a count), never an exit.
class ProgramEndHook {
public:
    // The hook is installed for exactly this object's lifetime; the destructor puts back an empty
    // function, and copying is deleted so a copy's destructor cannot clear the hook while the
    // original is still in scope.
    explicit ProgramEndHook(std::function<void()> end)
    {
        setup::CompanySetupWindow::setProgramEnd(end);
    }
    ~ProgramEndHook() { setup::CompanySetupWindow::setProgramEnd({}); }
    ProgramEndHook(const ProgramEndHook&) = delete;
    ProgramEndHook& operator=(const ProgramEndHook&) = delete;
};

// A list as one readable line, for comparisons whose failures should be read.
std::string listed(const QStringList& list)
{
    // Joining with " | " lets EXPECT_EQ print the whole list on one line when two lists differ.
    return str(list.join(u" | "_s));
}

// Runs pdftotext with -layout and "-" as the output, so the page text comes back on standard
// output; if the tool does not finish within 60 seconds an empty string is returned, and every
// later contains() check then fails with the empty page shown.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

class NewcomerRoad : public ::testing::Test {
protected:
    // What the user saw since the last call: message texts, and modal windows
    // as "[their title]".
    QStringList seenSinceLastLook()
    {
        // m_seen is the index of the first entry not yet reported; it moves to the end on each
        // call, so a second call with nothing new returns an empty list.
        QStringList out;
        const auto& shown = prompts.shown();
        for (size_t i = m_seen; i < shown.size(); ++i)
            out << (shown[i].kind == u"modal"_s ? u'[' + shown[i].title + u']' : shown[i].text);
        m_seen = shown.size();
        return out;
    }

    // Returns the first column of the first row, or an invalid QVariant when there is no row;
    // finish() ends the query's active result because the query object belongs to context.db and
    // is handed back by reference.
    QVariant column(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery& q = context.db.query(sql, params);
        const QVariant value = q.next() ? q.value(0) : QVariant();
        q.finish();
        return value;
    }

    // Collects the first column of every row, in the order the database returns them.
    QStringList rows(const QString& sql, const QVariantList& params = {})
    {
        QStringList out;
        QSqlQuery& q = context.db.query(sql, params);
        while (q.next())
            out << q.value(0).toString();
        q.finish();
        return out;
    }

    // Members are constructed in declaration order, so the temporary home and the prompter exist
    // before the context and printer system are built, and outlive them on destruction.
    TempHome home;
    ScriptedPrompter prompts;
    core::AppContext context;
    printing::QtPrinterSystem printers;

private:
    size_t m_seen = 0;
};

// --- The company setup window -------------------------------------------------

int setUpFirstCompany(QWidget& w)
{
    // Used as a scripted modal answer: the cast throws if another window opened instead, and the
    // returned result() becomes the modal's outcome.
    auto& form = dynamic_cast<setup::CompanySetupWindow&>(w);
    EXPECT_EQ(str(form.companyBox->currentText()), "Add New");
    EXPECT_FALSE(form.chosenLabelId());

    // The leading spaces are typed on purpose; the company name checked later as s0 equals dealer
    // without them.
    form.companyBox->setEditText(u"  "_s + dealer);
    form.onCompanyNameTyped();
    using Field = setup::CompanySetupWindow::Field;
    const std::pair<Field, QString> texts[] = {
        {Field::Address, u"100 Main Street"_s},
        {Field::CityStateZip, u"Springfield, IL 62701"_s},
        {Field::Phone, u"(217) 555-0100"_s},
        {Field::TextTop, u"Dealer Installed Options"_s},
        {Field::StockNumberCaption, u"Stock #:"_s},
        {Field::ModelCaption, u"Model:"_s},
        {Field::VinCaption, u"VIN:"_s},
        {Field::ServiceAgreementCaption, u"Service Agreement:"_s},
        {Field::MsrpCaption, u"MSRP"_s},
        {Field::TotalCaption, u"Total"_s},
        {Field::Disclaimer, u"Prices exclude tax, title and license."_s},
    };
    for (const auto& [field, text] : texts)
        form.setFieldText(field, text);
    // Every element is switched on, which is why the main window later starts with the service
    // agreement ticked.
    for (QCheckBox* element : form.elementBoxes)
        element->setChecked(true);

    // The first stock on the list: the company has no layout of its own yet,
    // so its defaults are offered.
    form.labelStockBox->setCurrentIndex(form.labelStockBox->findData(1));
    // The handler is called directly after choosing stock 1, the same way the other slots are
    // driven in these tests.
    form.onLabelStockChosen();
    EXPECT_EQ(form.chosenLabelId(), 1);
    // "D" on the first layout button shows that the stock's default layout was loaded.
    EXPECT_EQ(str(form.layoutButtons[0]->text()), "D") << "the stock's default layout was taken";

    // The PDF printer is chosen here, so the Printer setting is expected to read "PDF" after
    // start-up.
    form.printerBox->setCurrentIndex(form.printerBox->findText(printing::pdfPrinterName));
    form.columnDistanceEdit->setText(u"4.25"_s);
    // X Adj and Y Adj stay as the window offers them for a new company: empty.
    form.saveButton->click();
    return form.result();
}

// --- The catalogue window -----------------------------------------------------

struct NewItem {
    // One catalogue entry as the user would type it: band is looked up as the position box's item
    // data, isDefault picks the Yes or No button, and includes lines are added one at a time.
    QString pn;
    QString desc;
    QString amount;
    int band;
    bool isDefault;
    QStringList includes;
};

void addItem(catalogue::CatalogueWindow& items, const NewItem& item)
{
    // "Add New" empties the fields for a new item.
    items.itemList->setCurrentRow(0);
    items.partNumberEdit->setText(item.pn);
    items.descriptionEdit->setText(item.desc);
    items.amountEdit->setText(item.amount);
    items.positionBox->setCurrentIndex(items.positionBox->findData(item.band));
    (item.isDefault ? items.defaultYesButton : items.defaultNoButton)->setChecked(true);
    for (const QString& line : item.includes) {
        items.includesLineEdit->setText(line);
        items.addIncludesLineButton->click();
    }
    // The button reading "&Add" shows the form is in add mode rather than updating an existing
    // item.
    EXPECT_EQ(str(items.saveButton->text()), "&Add");
    items.saveButton->click();
}

// --- The main window ------------------------------------------------------------

int lineOf(const vehicles::MainWindow& window, const QString& pn)
{
    // Matches the part number followed by a space, so a part number that is only a prefix of
    // another is not taken for it; returns -1 when absent.
    for (int i = 0; i < window.catalogueList->count(); ++i) {
        if (window.catalogueList->item(i)->text().startsWith(pn + u' '))
            return i;
    }
    return -1;
}

// A click on an item's tick box: the list raises its event.
void tick(vehicles::MainWindow& window, const QString& pn, bool on)
{
    // A failed ASSERT here returns only from tick, not from the calling test.
    const int line = lineOf(window, pn);
    ASSERT_GE(line, 0) << str(pn) << " is not in the catalogue list";
    window.catalogueList->item(line)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

QStringList itemList(const vehicles::MainWindow& window)
{
    QStringList out;
    for (int i = 0; i < window.itemList->count(); ++i)
        out << window.itemList->item(i)->text();
    return out;
}

// Types into the stock-number or VIN box and leaves it, which looks the vehicle up.
void typeAndLeave(vehicles::MainWindow& window, vehicles::LookupField field, const QString& text)
{
    // The lookup slot is called right after setting the text, standing in for the box losing
    // focus.
    if (field == vehicles::LookupField::StockNumber) {
        window.stockNumberEdit->setText(text);
        window.lookUpStockNumber();
    } else {
        window.vinEdit->setText(text);
        window.lookUpVin();
    }
}

TEST_F(NewcomerRoad, FromAnEmptyDirectoryToACorrectedSticker)
{
    // Any attempt to end the program during this test is reported as a failure instead of exiting.
    const ProgramEndHook noExit([] { ADD_FAILURE() << "the program was ended"; });

    // 1. First start: no company, so the setup window leads the way.
    prompts.answerModal(setUpFirstCompany).answer(Answer::Yes).answer(Answer::Yes);
    QString reason;
    const std::unique_ptr<vehicles::MainWindow> started =
        vehicles::startProgram(context, printers, &reason);
    ASSERT_TRUE(started) << str(reason);
    // Reading what was seen also moves the marker, so later checks see only what follows.
    EXPECT_EQ(listed(seenSinceLastLook()),
              listed(QStringList{u"[Placard Setup]"_s,
                                 u"Are you sure you want to load Label: "
                                 "1. Letter, 2 across (8.5 x 11 portrait)"_s,
                                 u"There are no Labels Defined for this Company Using this Label\r"
                                 "Would you like to load the Default Labels?"_s}));
    // The third prompt's title carries the company name just typed.
    EXPECT_EQ(str(prompts.shown()[2].title), "No Defined Labels Found for Riverside Motors");
    const int company = column(u"SELECT pkey FROM Companies"_s).toInt();
    EXPECT_EQ(context.CompID, company);
    EXPECT_EQ(str(context.company.value(u"s0"_s).toString()), str(dealer));
    EXPECT_EQ(str(core::setting(u"CompID"_s)), str(QString::number(company)));
    EXPECT_EQ(str(core::setting(u"Printer"_s)), "PDF");
    EXPECT_EQ(context.layout[22].seq, 22) << "the saved layout is the program's";
    EXPECT_EQ(context.labelStock.orientation, 1);

    // 2. The main window, as the program shows it after start-up, named for
    // the company just set up.
    vehicles::MainWindow& window = *started;
    EXPECT_EQ(str(window.windowTitle()), "Placard, Riverside Motors");
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_EQ(window.modelBox->count(), 0) << "no models yet";
    EXPECT_EQ(window.catalogueList->count(), 0) << "no items yet";
    EXPECT_TRUE(window.serviceAgreementCheck->isChecked()) << "the service agreement element is on";
    EXPECT_EQ(str(window.serviceAgreementEdit->text()), "Yes");

    // 3. The catalogue, from the menu: a default item and one with includes lines.
    QStringList catalogueLines;
    // The catalogue runs while the main window is hidden; its list lines are copied out before
    // exit so they can be checked after the modal returns.
    prompts.answerModal([&](QWidget& w) {
        auto& items = dynamic_cast<catalogue::CatalogueWindow&>(w);
        EXPECT_FALSE(window.isVisible()) << "the main window hides meanwhile";
        addItem(items, {u"wlk-20"_s, u"Wheel Locks"_s, u"45"_s, 50, true, {}});
        addItem(items, {u"PFP-100"_s,
                        u"Paint Protection"_s,
                        u"495.00"_s,
                        10,
                        false,
                        {u"Paint sealant"_s, u"Fabric guard"_s}});
        for (int i = 0; i < items.itemList->count(); ++i)
            catalogueLines << items.itemList->item(i)->text();
        items.exitButton->click();
        return items.result();
    });
    window.addItemsAction->trigger();
    EXPECT_EQ(listed(seenSinceLastLook()), listed(QStringList{u"[Placard Add Items]"_s}));
    // Three lines are the "Add New" row plus the two items just added.
    EXPECT_EQ(catalogueLines.size(), 3) << str(catalogueLines.join(u'\n'));
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(window.catalogueList->count(), 2);
    // The item was typed as "wlk-20" and is found as WLK-20.
    EXPECT_GE(lineOf(window, u"WLK-20"_s), 0) << "part numbers are stored upper-cased";
    // Only the default item is ticked on a new vehicle.
    EXPECT_EQ(listed(itemList(window)), listed(QStringList{u"WLK-20"_s}))
        << "the default item starts ticked";
    // icnt counts the two includes lines added to PFP-100.
    EXPECT_EQ(column(u"SELECT icnt FROM Items WHERE pn = 'PFP-100'"_s).toInt(), 2);

    // 4. A model typed in the model box is added through the add-model dialog.
    window.modelBox->setEditText(u"Accord"_s);
    // Answers in order: Yes to adding the unknown model, the add-model dialog choosing Car, and
    // Yes to the confirmation.
    prompts.answer(Answer::Yes)
        .answerModal([](QWidget& w) {
            auto& dialog = dynamic_cast<setup::AddModelDialog&>(w);
            EXPECT_EQ(str(dialog.nameEdit->text()), "Accord");
            dialog.kindBox->setCurrentIndex(0); // Car
            dialog.addButton->click();
            return dialog.result();
        })
        .answer(Answer::Yes);
    window.checkModelBox();
    EXPECT_EQ(
        listed(seenSinceLastLook()),
        listed(QStringList{u"Accord model is not in the database.\rWould you like to add it?"_s,
                           u"[Add Model]"_s, u"Add Accord as a Car to the Models Table?"_s}));
    EXPECT_EQ(window.modelBox->currentIndex(), 0);
    EXPECT_EQ(str(window.modelBox->currentText()), "Accord");
    EXPECT_EQ(window.focusWidget(), window.msrpEdit) << "on to the MSRP";

    // 5. A new vehicle: nothing found under its stock number or VIN; one more item ticked.
    typeAndLeave(window, vehicles::LookupField::StockNumber, u"n100"_s);
    typeAndLeave(window, vehicles::LookupField::Vin, goodVin);
    EXPECT_FALSE(window.recordLoaded());
    window.msrpEdit->setText(u"25,000.00"_s);
    tick(window, u"PFP-100"_s, true);
    // PFP-100 in band 10 comes before WLK-20 in band 50.
    EXPECT_EQ(listed(itemList(window)), listed(QStringList{u"PFP-100"_s, u"WLK-20"_s}))
        << "in band order";
    window.saveButton->click();
    EXPECT_TRUE(seenSinceLastLook().isEmpty()) << "a valid entry saves without a word";
    EXPECT_TRUE(window.stockNumberEdit->text().isEmpty())
        << "the window is cleared for the next one";
    EXPECT_EQ(str(window.saveButton->text()), "&Add");
    EXPECT_EQ(column(u"SELECT COUNT(*) FROM Data"_s).toInt(), 1);
    // Status is 0 before printing and becomes 1 once the sticker is printed.
    EXPECT_EQ(column(u"SELECT status FROM Data"_s).toInt(), 0);

    // 6. The print window, from the menu: the "Not Printed" list to the PDF printer.
    QString printedText;
    prompts
        .answerModal([&](QWidget& w) {
            auto& batch = dynamic_cast<printing::PrintBatchWindow&>(w);
            EXPECT_TRUE(batch.notPrintedButton->isChecked()) << "Not Printed is the first choice";
            // The first click lists the vehicles; the button then reads "&Print", so the second
            // click prints the preselected one.
            batch.searchOrPrintButton->click();
            EXPECT_EQ(batch.vehicleList->count(), 1);
            EXPECT_TRUE(batch.isSelected(0)) << "preselected";
            EXPECT_EQ(str(batch.searchOrPrintButton->text()), "&Print");
            batch.searchOrPrintButton->click();
            printedText = batch.statusLabel->text();
            EXPECT_EQ(batch.vehicleList->count(), 0) << "nothing is left to print";
            batch.cancelButton->click();
            return batch.result();
        })
        .answer(Answer::Yes);
    window.printAction->trigger();
    EXPECT_EQ(listed(seenSinceLastLook()),
              listed(QStringList{u"[Print Placards]"_s,
                                 u"Make sure the Printer is turned on and the Car Placard Stickers "
                                 "are Loaded"_s}));
    EXPECT_EQ(str(printedText), "1 Placards Printed");
    EXPECT_EQ(column(u"SELECT status FROM Data"_s).toInt(), 1);

    // The built-in printer writes into the program directory's Stickers folder.
    const QDir stickers(home.file(u"Stickers"_s));
    // Exactly one PDF is expected, and it must be the single file the printer system reports
    // having written.
    const QStringList pdfs = stickers.entryList({u"*.pdf"_s}, QDir::Files);
    EXPECT_EQ(pdfs.size(), 1) << "the window said \"" << str(printedText) << "\"; error log:\n"
                              << str(home.errorLogLines().join(u'\n'));
    if (pdfs.size() == 1) {
        EXPECT_EQ(printers.writtenFiles(), QStringList{stickers.filePath(pdfs[0])});
        const QString page = pdfText(stickers.filePath(pdfs[0]));
        // The total on the sticker is the MSRP plus both items: 25,000.00 + 495.00 + 45.00 =
        // 25,540.00.
        for (const QString& expected :
             {dealer, u"N100"_s, goodVin, u"Accord"_s, u"Wheel Locks"_s, u"Paint Protection"_s,
              u"Includes:"_s, u"Paint sealant"_s, u"Fabric guard"_s, u"$25,000.00"_s, u"$495.00"_s,
              u"$45.00"_s, u"$25,540.00"_s})
            EXPECT_TRUE(page.contains(expected)) << str(expected) << " not on the sticker:\n"
                                                 << str(page);
    }

    // 7. The vehicle again by its stock number: a dearer MSRP and one more item,
    // which is not in the catalogue yet.
    typeAndLeave(window, vehicles::LookupField::StockNumber, u"N100"_s);
    ASSERT_TRUE(window.recordLoaded());
    EXPECT_EQ(str(window.saveButton->text()), "&Update");
    EXPECT_EQ(str(window.vinEdit->text()), str(goodVin));
    EXPECT_EQ(str(window.modelBox->currentText()), "Accord");
    EXPECT_EQ(str(window.msrpEdit->text()), "25,000.00");
    EXPECT_EQ(listed(itemList(window)), listed(QStringList{u"PFP-100"_s, u"WLK-20"_s}));

    // The typed part number is not in the catalogue; offerMissingPartNumber then asks to add it
    // and opens the catalogue with MAT-01 already filled in.
    window.partNumberEdit->setText(u"mat-01"_s);
    window.findTypedPartNumber();
    prompts.answer(Answer::Yes).answerModal([](QWidget& w) {
        auto& items = dynamic_cast<catalogue::CatalogueWindow&>(w);
        EXPECT_EQ(str(items.partNumberEdit->text()), "MAT-01") << "the part number comes along";
        items.descriptionEdit->setText(u"Floor Mats"_s);
        items.amountEdit->setText(u"129"_s);
        // The new item is saved first, then the catalogue is left, which returns control to the
        // main window.
        items.saveButton->click();
        items.exitButton->click();
        return items.result();
    });
    window.offerMissingPartNumber();
    EXPECT_EQ(listed(seenSinceLastLook()),
              listed(QStringList{u"Item Part Number does not exits.\rWould you like to add?"_s,
                                 u"[Placard Add Items]"_s}));
    EXPECT_EQ(listed(itemList(window)), listed(QStringList{u"PFP-100"_s, u"WLK-20"_s}))
        << "the vehicle's items survive the catalogue visit";
    // MAT-01 was saved without choosing a position; its band, stored as 30 in Details below,
    // places it between PFP-100 and WLK-20.
    tick(window, u"MAT-01"_s, true);
    EXPECT_EQ(listed(itemList(window)),
              listed(QStringList{u"PFP-100"_s, u"MAT-01"_s, u"WLK-20"_s}));
    window.msrpEdit->setText(u"26,500.00"_s);
    // Yes answers the question about replacing the existing stock number.
    prompts.answer(Answer::Yes);
    window.saveButton->click();
    EXPECT_EQ(listed(seenSinceLastLook()),
              listed(QStringList{u"This stock number is already in the database.\r"
                                 "Do you want to replace it / update it?"_s}));
    EXPECT_EQ(str(prompts.shown().back().title), "Found Stock Number: N100");
    // After the update the window is cleared, so no record stays loaded.
    EXPECT_FALSE(window.recordLoaded());

    // 8. The database holds the changed vehicle once, with its three item lines.
    EXPECT_EQ(column(u"SELECT COUNT(*) FROM Data"_s).toInt(), 1);
    const int key = column(u"SELECT pkey FROM Data"_s).toInt();
    // Numbers compared as numbers: a server writes an amount out as "26500.0000".
    QSqlQuery& q = context.db.query(u"SELECT stocknum, vin, model, cartruck, msrp, items, total, "
                                    "status, compid FROM Data"_s);
    // found is read before finish() and asserted only afterwards, so a failed assertion does not
    // leave the query open.
    const bool found = q.next();
    const QStringList texts{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    std::vector<double> numbers;
    for (int i = 3; i < 9; ++i)
        numbers.push_back(q.value(i).toDouble());
    q.finish();
    ASSERT_TRUE(found);
    EXPECT_EQ(str(texts.join(u'|')), str(u"N100|%1|Accord"_s.arg(goodVin)));
    // The new total is 26,500 + 495 + 45 + 129 = 27,169, with three items.
    EXPECT_EQ(numbers, (std::vector<double>{0, 26500, 3, 27169, 0, double(company)}))
        << "cartruck, msrp, items, total, status, compid";
    // Each Details line is flattened to pn/pos/stocknum/compid and then sorted, since the query
    // gives no order.
    QStringList lines = rows(
        u"SELECT pn || '/' || pos || '/' || stocknum || '/' || compid FROM Details WHERE id = ?"_s,
        {key});
    std::sort(lines.begin(), lines.end());
    const QString tail = u"/N100/"_s + QString::number(company);
    EXPECT_EQ(
        str(lines.join(u' ')),
        str(QStringList{u"MAT-01/30"_s + tail, u"PFP-100/10"_s + tail, u"WLK-20/50"_s + tail}.join(
            u' ')));
    // Three lines in all means the two lines from the first save were replaced, not kept beside
    // the new ones.
    EXPECT_EQ(column(u"SELECT COUNT(*) FROM Details"_s).toInt(), 3) << "the old lines are gone";
    // Every scripted answer must have been used, so no prompt expected by the script was skipped.
    EXPECT_TRUE(prompts.allAnswered());
}

// The first start cannot go on without a company: closing the setup window
// unsaved ends the program.
TEST(FirstStart, ClosingTheSetupWindowUnsavedEndsStartUp)
{
    TempHome home;
    ScriptedPrompter prompts;
    core::AppContext context;
    printing::QtPrinterSystem printers;
    // Counts the calls to the end hook instead of exiting.
    int ended = 0;
    const ProgramEndHook countEnds([&] { ++ended; });

    // The setup window is cancelled after a name is typed; the two Ok answers acknowledge the two
    // error messages that follow.
    prompts
        .answerModal([](QWidget& w) {
            auto& form = dynamic_cast<setup::CompanySetupWindow&>(w);
            form.companyBox->setEditText(u"Half-typed Motors"_s);
            form.onCompanyNameTyped();
            form.cancelButton->click();
            return form.result();
        })
        .answer(Answer::Ok)
        .answer(Answer::Ok);
    QString reason;
    EXPECT_FALSE(vehicles::startProgram(context, printers, &reason));

    // The end hook is called once, after the first error message.
    EXPECT_EQ(ended, 1);
    // The program would have ended after the first message; with the end hook
    // returning, start-up goes on to refuse the missing company itself.
    ASSERT_EQ(prompts.shown().size(), 3u);
    EXPECT_EQ(str(prompts.shown()[0].title), "Placard Setup");
    EXPECT_EQ(listed(prompts.texts().mid(1)),
              listed(QStringList{u"Error Form3 Unload, No Company Info: 0"_s,
                                 u"Error, No Company Information"_s}));
    // An empty reason means start-up showed its refusal rather than leaving it for the caller.
    EXPECT_TRUE(reason.isEmpty()) << "every reason was shown";
    QSqlQuery& companies = context.db.query(u"SELECT COUNT(*) FROM Companies"_s);
    EXPECT_TRUE(companies.next());
    EXPECT_EQ(companies.value(0).toInt(), 0);
    companies.finish();
    // No CompID is stored for the workstation after a cancelled first start.
    EXPECT_FALSE(core::storedSetting(u"CompID"_s)) << "nothing saved for the workstation";
    EXPECT_TRUE(
        home.errorLogLines().join(u'\n').contains(u"Error Form3 Unload, No Company Info: 0"_s));
}

} // namespace
