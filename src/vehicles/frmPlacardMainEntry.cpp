// The main window's vehicle fields: look-up, save with its checks, reset, delete.
#include "vehicles/frmPlacardMain.h"

#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "printing/TextFormat.h"
#include "setup/ModelList.h"
#include "ui/Prompts.h"
#include "vin/VinInfo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace vehicles {
namespace {

// The caption of Command1 also marks the mode: save compares it with updateCaption to decide
// between updating the loaded vehicle and adding one.
const QString addCaption = u"&Add"_s;
const QString updateCaption = u"&Update"_s;
const QString vehicleChangedMessage =
    u"This vehicle was changed at another workstation after you opened it. Nothing was saved; "
    "your changes are still on the screen. Open the vehicle again to see the other changes."_s;

// This must be called from inside a catch handler. It rethrows the current exception to find its
// kind; called outside a handler, the bare throw would end the program.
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

void frmPlacardMain::Text1_LostFocus(int index)
{
    // Only the stock number field (0) and the VIN field (1) trigger a look-up, and only while no
    // vehicle is loaded, so leaving a field of a loaded vehicle never replaces it.
    if (index > 1 || m_recordLoaded)
        return;
    try {
        lookUp(index);
    } catch (...) {
        core::LogError(u"Error In Lost Focus,. Index: "_s + QString::number(index));
    }
}

void frmPlacardMain::lookUp(int index)
{
    const QString text = Text1[size_t(index)]->text().trimmed();
    if (text.isEmpty())
        return;
    const auto field = index == 0 ? LookupField::StockNumber : LookupField::Vin;
    // showVehicle reads its values from m_context.vehicles, so it has to run after findVehicle has
    // succeeded.
    if (!findVehicle(m_context, field, text))
        return;
    showVehicle();
    // These steps switch to update mode: save then writes to m_loadedKey, Command2 cancels instead
    // of exiting, and Delete becomes available.
    Command1->setText(updateCaption);
    Command2->setText(u"&Cancel"_s);
    mnuDelete->setEnabled(true);
    // This flag stops further look-ups on focus loss until resetWindow clears it.
    m_recordLoaded = true;
    FillItemList();
}

void frmPlacardMain::showVehicle()
{
    const core::ResultSet& row = m_context.vehicles;
    // The key kept here is the row that save updates while the caption reads Update.
    m_loadedKey = row.value(u"pkey"_s).toInt();
    Text1[0]->setText(row.value(u"stocknum"_s).toString());
    Text1[1]->setText(row.value(u"vin"_s).toString());
    selectStoredModel(row.value(u"model"_s).toString());
    // The MSRP is formatted with jCur for display; validMsrp parses it back when saving.
    Text1[2]->setText(printing::jCur(row.value(u"msrp"_s).toDouble()));
    showItemLines(*m_loadedKey);
}

void frmPlacardMain::selectStoredModel(const QString& model)
{
    // A model stored in another case still selects its entry, so the save takes
    // the entry's car/truck code and never a neighbour's.
    int found = -1;
    // The search stops at the first entry that matches without regard to case.
    for (int i = 0; i < Combo2->count() && found < 0; ++i) {
        if (Combo2->itemText(i).compare(model, Qt::CaseInsensitive) == 0)
            found = i;
    }
    // An index of -1 clears the selection when the stored model is not in the list.
    Combo2->setCurrentIndex(found);
    core::ResultSet& models = m_context.models;
    // The models set's cursor is moved to the row with the same index as the combo entry, which
    // treats the entries as being in the set's order. For example, found = 3 means moveFirst and
    // then move(3), which lands on the fourth row. When there is no match, the cursor stays on the
    // first row.
    if (models.isOpen() && models.recordCount() > 0) {
        models.moveFirst();
        if (found > 0)
            models.move(found);
    }
    // The entry's own spelling is shown when there is a match; otherwise the model is shown
    // exactly as stored.
    Combo2->setEditText(found >= 0 ? Combo2->itemText(found) : model);
}

void frmPlacardMain::showItemLines(int vehicleKey)
{
    const std::vector<ItemLine> lines = openItemLines(m_context, vehicleKey);
    // The flag is raised while the list and its scrollbar are rebuilt, and lowered once both agree
    // again.
    m_context.listSyncBusy = 255;
    List2->clear();
    VScroll1->setMinimum(0);
    for (const ItemLine& line : lines) {
        auto* entry = new QListWidgetItem(line.pn.trimmed().toUpper(), List2);
        // Each entry keeps its line's pos value in UserRole, next to the displayed part number.
        entry->setData(Qt::UserRole, line.pos);
    }
    // The scrollbar has one step per entry: five entries give 0 to 4, and zero or one entry gives
    // 0 to 0.
    VScroll1->setMaximum(List2->count() > 1 ? List2->count() - 1 : 0);
    if (List2->currentRow() >= 0 && List2->currentItem()->isSelected())
        VScroll1->setValue(List2->currentRow());
    m_context.listSyncBusy = 0;
}

void frmPlacardMain::Command1_Click()
{
    // The caption is read before saving because a successful save resets it to Add, and the log
    // has to name the button as it was pressed.
    const QString caption = Command1->text();
    try {
        save();
    } catch (...) {
        ui::msgBox(u"Error Saving: "_s + errorDescription());
        core::LogError(u"Error in "_s + caption);
    }
}

void frmPlacardMain::save()
{
    QString stockNumber;
    QString model;
    double msrp = 0;
    // The checks run left to right and stop at the first failure, which has already shown its own
    // message and moved the focus. The replace question for the stock number therefore comes
    // before the VIN is checked.
    if (!validStockNumber(stockNumber) || !validVin() || !validModel(model) || !validMsrp(msrp) ||
        !validServiceAgreement())
        return;
    const std::optional<qint32> kind = chosenKind(model);
    if (!kind) {
        ui::msgBox(u"Must enter valid Model Information"_s);
        Combo2->setFocus();
        return;
    }
    // Update writes the loaded vehicle's own row; a confirmed replace of a new
    // entry writes the stored one instead of adding a second vehicle.
    std::optional<int> target = m_loadedKey;
    // In add mode, the target is the stored vehicle with this stock number, if any, and not the
    // loaded key.
    if (Command1->text() != updateCaption)
        target = firstActiveVehicle(m_context, stockNumber);
    // The entry keeps the stock number as typed, cut to 50 characters and trimmed. The upper-cased
    // copy from validStockNumber is used only by the checks and by the target look-up.
    const VehicleEntry entry{Text1[0]->text().left(50).trimmed(),
                             Text1[1]->text(),
                             model,
                             *kind,
                             msrp,
                             Text1[3]->text()};
    writeVehicle(entry, target);
}

bool frmPlacardMain::validStockNumber(QString& stockNumber)
{
    // The text is cut to 100 characters, trimmed and upper-cased before the checks and the
    // duplicate count.
    stockNumber = Text1[0]->text().left(100).trimmed().toUpper();
    // Blanks alone would store a vehicle without a stock number.
    if (stockNumber.isEmpty()) {
        ui::msgBox(u"Must have a valid Stock Number"_s);
        Text1[0]->setFocus();
        return false;
    }
    // Declining the replace question stops the save without a further message.
    if (activeStockCount(m_context, stockNumber) > 0 &&
        !ui::askYesNo(
            u"This stock number is already in the database.\rDo you want to replace it / update it?"_s,
            u"Found Stock Number: "_s + Text1[0]->text()))
        return false;
    return true;
}

bool frmPlacardMain::validVin()
{
    const QString vin = Text1[1]->text();
    // A blank VIN is allowed.
    if (vin.isEmpty())
        return true;
    // Any VIN that is given must be exactly 17 characters; only a failed check digit or mirror
    // test can be overridden by the user.
    if (vin.size() != 17) {
        ui::msgBox(u"Must have a no vin or 17 Digit Valid Vin"_s);
        Text1[1]->setFocus();
        return false;
    }
    if (!vin::VINValid(vin) &&
        !ui::askYesNo(u"This VIN is Invalid\rContinue using Invalid Vin?"_s, u"Invalid Vin"_s)) {
        Text1[1]->setFocus();
        return false;
    }
    return true;
}

bool frmPlacardMain::validModel(QString& model)
{
    model = Combo2->currentText().trimmed();
    if (model.isEmpty()) {
        ui::msgBox(u"Must enter valid Model Information"_s);
        Combo2->setFocus();
        return false;
    }
    if (modelInList(m_context, model))
        return true;
    // If the user adds the model, it is read again from the combo, because showAddModel was given
    // that combo and may have changed its text.
    if (ui::askYesNo(u"This model is not in the database.\rWould you like to add it?"_s,
                     u"Model Not Found"_s) &&
        setup::showAddModel(m_context, *Combo2, this)) {
        model = Combo2->currentText().trimmed();
        return true;
    }
    Combo2->setFocus();
    return false;
}

bool frmPlacardMain::validMsrp(double& msrp)
{
    // At most the first 20 characters are parsed; anything msrpAmount rejects stops the save.
    const std::optional<double> amount = msrpAmount(Text1[2]->text().left(20));
    if (!amount) {
        ui::msgBox(u"Must have a valid MSRP Amount"_s);
        Text1[2]->setFocus();
        return false;
    }
    msrp = *amount;
    return true;
}

bool frmPlacardMain::validServiceAgreement()
{
    // The agreement text is required only while Check1 is ticked.
    if (Check1->isChecked() && Text1[3]->text().trimmed().isEmpty()) {
        ui::msgBox(u"Must have a valid Service Agreement Text"_s);
        Text1[3]->setFocus();
        return false;
    }
    return true;
}

std::optional<qint32> frmPlacardMain::chosenKind(const QString& model)
{
    const int selected = setup::selectedModel(*Combo2);
    // The selected entry's data is used when its text matches the typed model without regard to
    // case, for example a selected "Sedan" with data 2 and a typed "sedan" give 2. Otherwise the
    // kind is looked up by name.
    if (selected >= 0 && Combo2->itemText(selected).compare(model, Qt::CaseInsensitive) == 0)
        return Combo2->itemData(selected).toInt();
    return modelKind(m_context, model);
}

std::vector<CatalogueItem> frmPlacardMain::tickedItems() const
{
    std::vector<CatalogueItem> ticked;
    // The loop is bounded by both counts, so list entries beyond m_catalogue are ignored.
    for (int i = 0; i < List1->count() && i < int(m_catalogue.size()); ++i) {
        if (List1->item(i)->checkState() == Qt::Checked)
            ticked.push_back(m_catalogue[size_t(i)]);
    }
    return ticked;
}

void frmPlacardMain::writeVehicle(const VehicleEntry& entry, std::optional<int> target)
{
    try {
        saveVehicle(m_context, entry, tickedItems(), target);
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
    // The window is reset only after a save that succeeded.
    resetWindow();
}

void frmPlacardMain::resetWindow()
{
    m_context.listSyncBusy = 255;
    List2->clear();
    VScroll1->setRange(0, 0);
    m_context.listSyncBusy = 0;
    // Only the first three fields are cleared; Text1[3] keeps its text.
    for (int i = 0; i < 3; ++i)
        Text1[size_t(i)]->clear();
    Command1->setText(addCaption);
    Command2->setText(u"E&xit"_s);
    mnuDelete->setEnabled(false);
    Text2->clear();
    Combo2->setCurrentIndex(-1);
    // The combo is editable, so clearing the selection leaves the typed text, and that text has to
    // be cleared separately.
    Combo2->clearEditText();
    m_recordLoaded = false;
    // Clearing the key and the flag returns the window to add mode and re-enables look-ups on
    // focus loss.
    m_loadedKey.reset();
    FillItemList();
    Text1[0]->setFocus();
}

void frmPlacardMain::mnuDelete_Click()
{
    const QString stock = Text1[0]->text();
    if (!ui::askYesNo(u"Are you sure you want to delete this record?\rDelete it?"_s,
                      u"Delete Record: "_s + stock + u' ' + Text1[1]->text()))
        return;
    try {
        // A count of 0 is reported but still resets the window. Only an exception keeps the
        // vehicle on screen.
        if (deleteVehicles(m_context, stock) == 0)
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
