// The main window's item lists: the catalogue with its ticks, the vehicle's
// item list in band order, the part-number search and the scroll bar.
#include "vehicles/MainWindow.h"

#include "catalogue/CatalogueWindow.h"
#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "ui/Prompts.h"
#include "vehicles/ItemLists.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace vehicles {
namespace {

// Sets the busy flag for a scope, so list events raised from code do nothing.
class ListSync {
public:
    // Any nonzero value marks the lists busy; the handlers below test only for nonzero.
    explicit ListSync(quint8& flag)
        : m_flag(flag)
    {
        m_flag = 255;
    }
    // Runs when the scope ends, also when an exception leaves it, so the handlers react again
    // after a failed step.
    ~ListSync() { m_flag = 0; }
    // Not copyable, so each scope has exactly one object that clears the flag.
    ListSync(const ListSync&) = delete;
    ListSync& operator=(const ListSync&) = delete;

private:
    quint8& m_flag;
};

// Gives -1 both when there is no current item and when the current item is not selected, as after
// clearSelection, which leaves the current item set.
int selectedRow(const QListWidget* list)
{
    const QListWidgetItem* current = list->currentItem();
    return current && current->isSelected() ? list->row(current) : -1;
}

} // namespace

void MainWindow::FillItemList()
{
    // A stored vehicle shows what it was saved with, no items included; the
    // defaults are for a new entry and an import being completed.
    const bool offerDefaults = itemList->count() == 0 && !storedVehicleShown();
    m_catalogue = openCatalogue(m_context);
    // The cached lines are keyed by catalogue key and may be stale after a catalogue edit, so they
    // are rebuilt on the next drawing.
    m_previewLines.clear();
    {
        // Held while setCheckState raises itemChanged for each line, so onCatalogueItemChecked
        // does not insert or remove items during the rebuild.
        ListSync busy(m_context.listSyncBusy);
        catalogueList->clear();
        for (const CatalogueItem& item : m_catalogue)
            addCatalogueLine(item, offerDefaults);
        // The maximum is the item count, one past the last row; onMoveItemBarChanged snaps that
        // value back to the selected row.
        moveItemBar->setMaximum(itemList->count());
        moveItemBar->setMinimum(0);
        moveItemBar->setValue(0);
    }
    if (storedVehicleShown())
        return;
    // The service agreement default applies only when the company set is open, positioned on a
    // record, and its t12 field is 1.
    if (m_context.company.isOpen() && !m_context.company.eof() &&
        m_context.company.value(u"t12"_s).toInt() == 1) {
        serviceAgreementEdit->setEnabled(true);
        serviceAgreementCheck->setChecked(true);
        serviceAgreementEdit->setText(m_servAgreeDefault);
    } else {
        serviceAgreementEdit->setEnabled(false);
    }
}

void MainWindow::addCatalogueLine(const CatalogueItem& item, bool offerDefaults)
{
    // Parented to catalogueList, so each line is appended at the same row as its item in
    // m_catalogue; onCatalogueItemChecked and showItemInCatalogue depend on that.
    auto* line = new QListWidgetItem(catalogueLine(item), catalogueList);
    line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
    bool ticked = false;
    // Status-2 items are ticked and appended in catalogue order, each carrying its band in
    // UserRole.
    if (offerDefaults && item.status == 2) {
        ticked = true;
        auto* entry = new QListWidgetItem(item.pn.toUpper(), itemList);
        entry->setData(Qt::UserRole, item.pos);
    } else if (!offerDefaults) {
        // Otherwise the tick mirrors whether the item list already holds the part number, compared
        // in upper case.
        ticked = itemListed(item.pn);
    }
    line->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

bool MainWindow::itemListed(const QString& pn) const
{
    const QString wanted = pn.toUpper();
    for (int k = 0; k < itemList->count(); ++k) {
        if (itemList->item(k)->text().toUpper() == wanted)
            return true;
    }
    return false;
}

void MainWindow::onCatalogueItemChecked(int index)
{
    // Events raised from code, while the lists are busy, do nothing here, and so does an index
    // outside the catalogue.
    if (m_context.listSyncBusy != 0 || index < 0 || index >= int(m_catalogue.size()))
        return;
    try {
        ListSync busy(m_context.listSyncBusy);
        core::ResultSet& items = m_context.items;
        // The items set follows the row only when it has that many records; moveFirst then
        // move(index) reaches record index counted from the first.
        if (items.isOpen() && index < items.recordCount()) {
            items.moveFirst();
            items.move(index);
        }
        const CatalogueItem& item = m_catalogue[size_t(index)];
        // The check state is read after the change, so Checked means the user just ticked the
        // line.
        if (catalogueList->item(index)->checkState() == Qt::Checked)
            insertItem(item);
        else
            removeItem(item.pn);
        setItemCount();
    } catch (...) {
        core::LogError(u"Error in ItemCheck"_s);
    }
}

void MainWindow::insertItem(const CatalogueItem& item)
{
    // Bands are read in list order for bandInsertIndex, which chooses where the new entry goes
    // among them.
    QList<int> bands;
    for (int k = 0; k < itemList->count(); ++k)
        bands << itemList->item(k)->data(Qt::UserRole).toInt();
    auto* entry = new QListWidgetItem(item.pn.trimmed().toUpper());
    entry->setData(Qt::UserRole, item.pos);
    itemList->insertItem(bandInsertIndex(bands, item.pos), entry);
}

// Only the first matching entry is removed; any duplicate stays.
void MainWindow::removeItem(const QString& pn)
{
    const QString wanted = pn.toUpper();
    for (int k = 0; k < itemList->count(); ++k) {
        if (itemList->item(k)->text().toUpper() == wanted) {
            delete itemList->takeItem(k);
            return;
        }
    }
}

// Moves the bar only when a row is selected, so an unselected list keeps the bar where it was.
void MainWindow::setItemCount()
{
    moveItemBar->setMaximum(itemList->count());
    if (const int selected = selectedRow(itemList); selected >= 0)
        moveItemBar->setValue(selected);
}

void MainWindow::findTypedPartNumber()
{
    if (catalogueList->count() == 0)
        return;
    // Held so that setCurrentRow and clearSelection raise no work in the list handlers.
    ListSync busy(m_context.listSyncBusy);
    const QString key = partNumberEdit->text().toUpper();
    if (key.isEmpty())
        return;
    for (int i = 0; i < catalogueList->count(); ++i) {
        // Case-insensitive prefix match on the line text: key "AB" finds the first line starting
        // with "ab12".
        if (catalogueList->item(i)->text().left(int(key.size())).toUpper() == key) {
            catalogueList->setCurrentRow(i);
            catalogueList->scrollToItem(catalogueList->item(i));
            return;
        }
    }
    catalogueList->setCurrentRow(-1);
    catalogueList->clearSelection();
}

// Returns true whenever text is typed but no catalogue line is selected, whether or not the user
// chose to add it; the list is refilled so an added item appears.
bool MainWindow::offerMissingPartNumber()
{
    if (partNumberEdit->text().isEmpty() || selectedRow(catalogueList) >= 0)
        return false;
    if (ui::askYesNo(u"Item Part Number does not exits.\rWould you like to add?"_s,
                     u"Part Number not Found"_s)) {
        catalogue::CatalogueWindow window(m_context, partNumberEdit->text().toUpper(), this);
        showModal(window);
        FillItemList();
    }
    return true;
}

void MainWindow::onItemListClicked()
{
    if (m_context.listSyncBusy != 0)
        return;
    {
        // The bar is moved under the busy flag, so onMoveItemBarChanged does not treat the click
        // as a request to move the entry.
        ListSync busy(m_context.listSyncBusy);
        moveItemBar->setValue(itemList->currentRow());
    }
    showItemInCatalogue();
}

void MainWindow::syncMoveItemBar()
{
    if (m_context.listSyncBusy != 0)
        return;
    ListSync busy(m_context.listSyncBusy);
    if (const int selected = selectedRow(itemList); selected >= 0)
        moveItemBar->setValue(selected);
}

void MainWindow::showItemInCatalogue()
{
    const int selected = selectedRow(itemList);
    if (catalogueList->count() == 0 || itemList->count() == 0 || selected < 0)
        return;
    try {
        const QString wanted = itemList->item(selected)->text();
        // Bounded by both sizes; names are compared to m_catalogue, case-insensitively, not to the
        // line text.
        for (int i = 0; i < catalogueList->count() && i < int(m_catalogue.size()); ++i) {
            if (m_catalogue[size_t(i)].pn.compare(wanted, Qt::CaseInsensitive) == 0) {
                catalogueList->setCurrentRow(i);
                catalogueList->scrollToItem(catalogueList->item(i));
                return;
            }
        }
    } catch (...) {
        core::LogError(u"Error In SetList1"_s);
    }
}

void MainWindow::onMoveItemBarChanged()
{
    const int selected = selectedRow(itemList);
    // Moving needs at least two entries and a selected one.
    if (itemList->count() <= 1 || m_context.listSyncBusy != 0 || selected < 0)
        return;
    {
        ListSync busy(m_context.listSyncBusy);
        // The value equal to the count is the bar's maximum and has no row, so the bar returns to
        // the selected row.
        if (moveItemBar->value() >= itemList->count())
            moveItemBar->setValue(selected);
        else if (moveItemBar->value() != selected)
            moveSelectedItem();
        // Runs the events raised by the move while the flag is still set, so they reach the
        // handlers as busy and are ignored.
        QCoreApplication::processEvents();
    }
}

void MainWindow::moveSelectedItem()
{
    // A drag of the scroll box can jump several places: the entry moves there,
    // which for one step is the exchange with its neighbour.
    const int from = selectedRow(itemList);
    const int to = moveItemBar->value();
    QStringList texts;
    // Only the texts are reordered by movedEntry and written back row by row; the list items
    // themselves keep their places.
    for (int k = 0; k < itemList->count(); ++k)
        texts << itemList->item(k)->text();
    texts = movedEntry(texts, from, to);
    for (int k = 0; k < itemList->count(); ++k)
        itemList->item(k)->setText(texts[k]);
    // The selection follows the moved text; the bar is set again in case movedEntry placed it
    // elsewhere.
    itemList->setCurrentRow(to);
    moveItemBar->setValue(to);
}

} // namespace vehicles
