// The main window's vehicle fields: look-up, save with its checks, reset, delete.
#include "vehicles/MainWindow.h"

#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "printing/TextFormat.h"
#include "setup/ModelList.h"
#include "ui/Prompts.h"
#include "vin/VinDecode.h"
#include "vin/VinInfo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vehicles {
namespace {

const QString addCaption = u"&Add"_s;
const QString updateCaption = u"&Update"_s;
const QString vehicleChangedMessage =
    u"This vehicle was changed at another workstation after you opened it. Nothing was saved; "
    "your changes are still on the screen. Open the vehicle again to see the other changes."_s;

QString stockNumberTakenMessage(const QString& stockNumber)
{
    return u"Stock Number %1 belongs to another vehicle. Nothing was saved; choose another "
           "stock number, or open that vehicle to change it."_s.arg(stockNumber);
}

// The window manager may cut a long title, so the text names the vehicle too.
QString deleteQuestion(const QString& stockNumber, const QString& vin)
{
    QString text = u"Are you sure you want to delete this record?\rStock Number: "_s + stockNumber;
    if (!vin.isEmpty())
        text += u"\rVIN: "_s + vin;
    return text + u"\rDelete it?"_s;
}

bool inCatalogue(const std::vector<CatalogueItem>& catalogue, const QString& pn)
{
    return std::any_of(catalogue.begin(), catalogue.end(), [&pn](const CatalogueItem& item) {
        return item.pn.trimmed().compare(pn.trimmed(), Qt::CaseInsensitive) == 0;
    });
}

QString errorDescription()
{
    try {
        throw;
    } catch (const core::PlacardError& e) {
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return u"Unknown error"_s;
    }
}

} // namespace

void MainWindow::lookUpStockNumber()
{
    lookUpOnLeave(LookupField::StockNumber);
}

void MainWindow::lookUpVin()
{
    lookUpOnLeave(LookupField::Vin);
}

void MainWindow::openVehicle(const QString& stockNumber)
{
    if (m_loaded) {
        if (m_loaded->stockNumber.compare(stockNumber, Qt::CaseInsensitive) == 0)
            return;
        // Whatever was changed on screen would be lost without a word.
        if (!ui::askYesNo(u"Close stock number %1 without saving it and open %2?"_s.arg(
                              m_loaded->stockNumber, stockNumber),
                          u"Open Vehicle"_s))
            return;
        resetWindow();
    }
    stockNumberEdit->setText(stockNumber);
    lookUpStockNumber();
}

void MainWindow::lookUpOnLeave(LookupField field)
{
    if (m_loaded)
        return;
    try {
        lookUp(field);
    } catch (...) {
        // The log has always named the box by number: 0 stock number, 1 VIN.
        core::LogError(u"Error In Lost Focus,. Index: "_s + QString::number(int(field)));
    }
}

void MainWindow::describeVin()
{
    vinDescriptionLabel->setText(vin::describe(vinEdit->text().trimmed()));
    vinDescriptionLabel->setVisible(!vinDescriptionLabel->text().isEmpty());
}

void MainWindow::lookUp(LookupField field)
{
    const QLineEdit* box = field == LookupField::StockNumber ? stockNumberEdit : vinEdit;
    const QString text = box->text().trimmed();
    if (text.isEmpty())
        return;
    if (!findVehicle(m_context, field, text))
        return;
    m_entryServiceAgreement = {serviceAgreementCheck->isChecked(), serviceAgreementEdit->text()};
    showVehicle();
    saveButton->setText(updateCaption);
    exitButton->setText(u"&Cancel"_s);
    deleteAction->setEnabled(true);
    FillItemList();
    if (storedVehicleShown())
        showServiceAgreement(m_context.vehicles.value(u"servagree"_s).toString());
}

void MainWindow::showVehicle()
{
    const core::ResultSet& row = m_context.vehicles;
    LoadedVehicle vehicle;
    vehicle.key = row.value(u"pkey"_s).toInt();
    vehicle.version = row.rowVersion();
    vehicle.stockNumber = row.value(u"stocknum"_s).toString();
    vehicle.vin = row.value(u"vin"_s).toString();
    // Status null counts as saved, not printed.
    vehicle.saved = row.value(u"status"_s).toInt() >= 0;
    stockNumberEdit->setText(vehicle.stockNumber);
    vinEdit->setText(vehicle.vin);
    describeVin();
    selectStoredModel(row.value(u"model"_s).toString());
    msrpEdit->setText(printing::formatCurrency(row.value(u"msrp"_s).toDouble()));
    vehicle.lines = openItemLines(m_context, vehicle.key);
    showItemLines(vehicle.lines);
    m_loaded = std::move(vehicle);
}

void MainWindow::showServiceAgreement(const QString& stored)
{
    serviceAgreementEdit->setText(stored);
    // Saved without a text, the vehicle saves again without one.
    if (stored.isEmpty())
        serviceAgreementCheck->setChecked(false);
    serviceAgreementEdit->setEnabled(serviceAgreementCheck->isChecked());
}

void MainWindow::selectStoredModel(const QString& model)
{
    // A model stored in another case still selects its entry, so the save takes
    // the entry's car/truck code and never a neighbour's.
    int found = -1;
    for (int i = 0; i < modelBox->count() && found < 0; ++i) {
        if (modelBox->itemText(i).compare(model, Qt::CaseInsensitive) == 0)
            found = i;
    }
    modelBox->setCurrentIndex(found);
    core::ResultSet& models = m_context.models;
    if (models.isOpen() && models.recordCount() > 0) {
        models.moveFirst();
        if (found > 0)
            models.move(found);
    }
    modelBox->setEditText(found >= 0 ? modelBox->itemText(found) : model);
}

void MainWindow::showItemLines(const std::vector<ItemLine>& lines)
{
    m_context.listSyncBusy = 255;
    itemList->clear();
    moveItemBar->setMinimum(0);
    for (const ItemLine& line : lines) {
        auto* entry = new QListWidgetItem(line.pn.trimmed().toUpper(), itemList);
        entry->setData(Qt::UserRole, line.pos);
    }
    moveItemBar->setMaximum(itemList->count() > 1 ? itemList->count() - 1 : 0);
    if (itemList->currentRow() >= 0 && itemList->currentItem()->isSelected())
        moveItemBar->setValue(itemList->currentRow());
    m_context.listSyncBusy = 0;
}

void MainWindow::save()
{
    // A click that comes while a question is open is dropped; the checks of a
    // box just left come first, and a check that had something to say ends
    // the click.
    if (m_asking || runLeaveChecks())
        return;
    const QScopedValueRollback asking(m_asking, true);
    const QString caption = saveButton->text();
    try {
        saveEntry();
    } catch (...) {
        ui::msgBox(u"Error Saving: "_s + errorDescription());
        core::LogError(u"Error in "_s + caption);
    }
}

void MainWindow::saveEntry()
{
    QString stockNumber;
    std::optional<int> target;
    QString model;
    double msrp = 0;
    if (!validStockNumber(stockNumber, target) || !validVin() || !validModel(model) ||
        !validMsrp(msrp) || !validServiceAgreement())
        return;
    const std::optional<qint32> kind = chosenKind(model);
    if (!kind) {
        ui::msgBox(u"Must enter valid Model Information"_s);
        modelBox->setFocus();
        return;
    }
    const VehicleEntry entry{stockNumberEdit->text().trimmed(), vinEdit->text(), model, *kind, msrp,
                             serviceAgreementEdit->text()};
    writeVehicle(entry, target);
}

bool MainWindow::validStockNumber(QString& stockNumber, std::optional<int>& target)
{
    stockNumber = stockNumberEdit->text().trimmed().toUpper();
    // Blanks alone would store a vehicle without a stock number.
    if (stockNumber.isEmpty()) {
        ui::msgBox(u"Must have a valid Stock Number"_s);
        stockNumberEdit->setFocus();
        return false;
    }
    // A loaded vehicle renamed onto another's stock number would make two
    // vehicles of one stock number.
    if (m_loaded && vehicleWithStockNumber(m_context, stockNumber, m_loaded->key)) {
        ui::msgBox(stockNumberTakenMessage(stockNumber));
        stockNumberEdit->setFocus();
        return false;
    }
    if (activeStockCount(m_context, stockNumber) > 0 &&
        !ui::askYesNo(
            u"This stock number is already in the database.\rDo you want to replace it / update it?"_s,
            u"Found Stock Number: "_s + stockNumberEdit->text()))
        return false;
    // Update writes the loaded vehicle's own row; a new entry whose stock
    // number is stored (a confirmed replace, or an imported vehicle being
    // completed) writes that row instead of adding a second vehicle. Taken
    // now: a vehicle added elsewhere while a later question is open is then
    // refused by the database, never overwritten.
    if (saveButton->text() == updateCaption && m_loaded)
        target = m_loaded->key;
    else
        target = vehicleWithStockNumber(m_context, stockNumber);
    return true;
}

bool MainWindow::validVin()
{
    const QString vin = vinEdit->text();
    if (vin.isEmpty())
        return true;
    if (vin.size() != 17) {
        ui::msgBox(u"Must have a no vin or 17 Digit Valid Vin"_s);
        vinEdit->setFocus();
        return false;
    }
    if (!vin::VINValid(vin) &&
        !ui::askYesNo(u"This VIN is Invalid\rContinue using Invalid Vin?"_s, u"Invalid Vin"_s)) {
        vinEdit->setFocus();
        return false;
    }
    return true;
}

bool MainWindow::validModel(QString& model)
{
    model = modelBox->currentText().trimmed();
    if (model.isEmpty()) {
        ui::msgBox(u"Must enter valid Model Information"_s);
        modelBox->setFocus();
        return false;
    }
    if (modelInList(m_context, model))
        return true;
    if (ui::askYesNo(u"This model is not in the database.\rWould you like to add it?"_s,
                     u"Model Not Found"_s) &&
        setup::showAddModel(m_context, *modelBox, this)) {
        model = modelBox->currentText().trimmed();
        return true;
    }
    modelBox->setFocus();
    return false;
}

bool MainWindow::validMsrp(double& msrp)
{
    const std::optional<double> amount = msrpAmount(msrpEdit->text());
    if (!amount) {
        ui::msgBox(u"Must have a valid MSRP Amount"_s);
        msrpEdit->setFocus();
        return false;
    }
    msrp = *amount;
    return true;
}

bool MainWindow::validServiceAgreement()
{
    if (serviceAgreementCheck->isChecked() && serviceAgreementEdit->text().trimmed().isEmpty()) {
        ui::msgBox(u"Must have a valid Service Agreement Text"_s);
        serviceAgreementEdit->setFocus();
        return false;
    }
    return true;
}

std::optional<qint32> MainWindow::chosenKind(const QString& model)
{
    const int selected = setup::selectedModel(*modelBox);
    if (selected >= 0 && modelBox->itemText(selected).compare(model, Qt::CaseInsensitive) == 0)
        return modelBox->itemData(selected).toInt();
    return modelKind(m_context, model);
}

std::vector<CatalogueItem> MainWindow::itemsToSave()
{
    std::vector<CatalogueItem> items;
    for (int i = 0; i < catalogueList->count() && i < int(m_catalogue.size()); ++i) {
        if (catalogueList->item(i)->checkState() == Qt::Checked)
            items.push_back(m_catalogue[size_t(i)]);
    }
    // Lines of items deleted from the catalogue have no tick box to lose
    // them by; they stay with the vehicle.
    if (m_loaded) {
        std::vector<ItemLine> kept;
        for (const ItemLine& line : m_loaded->lines) {
            if (!inCatalogue(m_catalogue, line.pn))
                kept.push_back(line);
        }
        for (CatalogueItem& item : storedLineItems(m_context, kept))
            items.push_back(std::move(item));
    }
    // In part-number order, as the catalogue writes them.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return a.pn.compare(b.pn, Qt::CaseInsensitive) < 0;
    });
    return items;
}

std::optional<qint64> MainWindow::versionRead(std::optional<int> target) const
{
    if (m_loaded && target == m_loaded->key)
        return m_loaded->version;
    return std::nullopt;
}

void MainWindow::writeVehicle(const VehicleEntry& entry, std::optional<int> target)
{
    try {
        saveVehicle(m_context, entry, itemsToSave(), target, versionRead(target));
    } catch (const StockNumberTaken&) {
        core::LogError(u"Stock number taken by another vehicle, not saved, Stock Number: "_s +
                       entry.stockText);
        ui::msgBox(stockNumberTakenMessage(entry.stockText.toUpper()));
        stockNumberEdit->setFocus();
        return;
    } catch (const VehicleRowMissing&) {
        core::LogError(u"Error Finding ID, Stock Number :"_s + entry.stockText);
        ui::msgBox(u"Error Saving File"_s);
        return;
    } catch (const core::WriteConflict&) {
        // The other save stays; the user's entry stays on screen to compare.
        core::LogError(u"Vehicle changed at another workstation, not saved, Stock Number: "_s +
                       entry.stockText);
        ui::msgBox(vehicleChangedMessage);
        return;
    }
    resetWindow();
}

void MainWindow::resetWindow()
{
    if (m_loaded) {
        serviceAgreementCheck->setChecked(m_entryServiceAgreement.available);
        serviceAgreementEdit->setText(m_entryServiceAgreement.text);
    }
    m_context.listSyncBusy = 255;
    itemList->clear();
    moveItemBar->setRange(0, 0);
    m_context.listSyncBusy = 0;
    for (QLineEdit* box : {stockNumberEdit, vinEdit, msrpEdit})
        box->clear();
    saveButton->setText(addCaption);
    exitButton->setText(u"E&xit"_s);
    deleteAction->setEnabled(false);
    partNumberEdit->clear();
    modelBox->setCurrentIndex(-1);
    modelBox->clearEditText();
    m_loaded.reset();
    FillItemList();
    stockNumberEdit->setFocus();
}

// Deletes the vehicle on screen as it was loaded, whatever its boxes say now.
void MainWindow::deleteShownVehicle()
{
    if (!m_loaded)
        return;
    const LoadedVehicle vehicle = *m_loaded;
    const QString stock = vehicle.stockNumber;
    if (!ui::askYesNo(deleteQuestion(vehicle.stockNumber, vehicle.vin),
                      u"Delete Record: "_s + stock + u' ' + vehicle.vin))
        return;
    try {
        if (deleteVehicle(m_context, vehicle.key) == 0)
            ui::msgBox(u"Error Deleting Record, Stock Number: "_s + stock);
    } catch (...) {
        // Nothing went; the vehicle stays on screen to try again.
        core::LogError(u"Error in Delete Record, Stock Number: "_s + stock);
        ui::msgBox(u"Error Deleting: "_s + errorDescription());
        return;
    }
    resetWindow();
}

} // namespace vehicles
