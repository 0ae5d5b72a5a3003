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
    explicit ListSync(quint8& flag)
        : m_flag(flag)
    {
        m_flag = 255;
    }
    ~ListSync() { m_flag = 0; }
    ListSync(const ListSync&) = delete;
    ListSync& operator=(const ListSync&) = delete;

private:
    quint8& m_flag;
};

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
    const bool offerDefaults = List2->count() == 0 && !storedVehicleShown();
    m_catalogue = openCatalogue(m_context);
    {
        ListSync busy(m_context.listSyncBusy);
        List1->clear();
        for (const CatalogueItem& item : m_catalogue)
            addCatalogueLine(item, offerDefaults);
        VScroll1->setMaximum(List2->count());
        VScroll1->setMinimum(0);
        VScroll1->setValue(0);
    }
    if (storedVehicleShown())
        return;
    if (m_context.company.isOpen() && !m_context.company.eof() &&
        m_context.company.value(u"t12"_s).toInt() == 1) {
        Text1[3]->setEnabled(true);
        Check1->setChecked(true);
        Text1[3]->setText(m_servAgreeDefault);
    } else {
        Text1[3]->setEnabled(false);
    }
}

void MainWindow::addCatalogueLine(const CatalogueItem& item, bool offerDefaults)
{
    auto* line = new QListWidgetItem(catalogueLine(item), List1);
    line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
    bool ticked = false;
    if (offerDefaults && item.status == 2) {
        ticked = true;
        auto* entry = new QListWidgetItem(item.pn.toUpper(), List2);
        entry->setData(Qt::UserRole, item.pos);
    } else if (!offerDefaults) {
        ticked = itemListed(item.pn);
    }
    line->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

bool MainWindow::itemListed(const QString& pn) const
{
    const QString wanted = pn.toUpper();
    for (int k = 0; k < List2->count(); ++k) {
        if (List2->item(k)->text().toUpper() == wanted)
            return true;
    }
    return false;
}

void MainWindow::List1_ItemCheck(int index)
{
    if (m_context.listSyncBusy != 0 || index < 0 || index >= int(m_catalogue.size()))
        return;
    try {
        ListSync busy(m_context.listSyncBusy);
        core::ResultSet& items = m_context.items;
        if (items.isOpen() && index < items.recordCount()) {
            items.moveFirst();
            items.move(index);
        }
        const CatalogueItem& item = m_catalogue[size_t(index)];
        if (List1->item(index)->checkState() == Qt::Checked)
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
    QList<int> bands;
    for (int k = 0; k < List2->count(); ++k)
        bands << List2->item(k)->data(Qt::UserRole).toInt();
    auto* entry = new QListWidgetItem(item.pn.trimmed().toUpper());
    entry->setData(Qt::UserRole, item.pos);
    List2->insertItem(bandInsertIndex(bands, item.pos), entry);
}

void MainWindow::removeItem(const QString& pn)
{
    const QString wanted = pn.toUpper();
    for (int k = 0; k < List2->count(); ++k) {
        if (List2->item(k)->text().toUpper() == wanted) {
            delete List2->takeItem(k);
            return;
        }
    }
}

void MainWindow::setItemCount()
{
    VScroll1->setMaximum(List2->count());
    if (const int selected = selectedRow(List2); selected >= 0)
        VScroll1->setValue(selected);
}

void MainWindow::Text2_KeyUp()
{
    if (List1->count() == 0)
        return;
    ListSync busy(m_context.listSyncBusy);
    const QString key = Text2->text().toUpper();
    if (key.isEmpty())
        return;
    for (int i = 0; i < List1->count(); ++i) {
        if (List1->item(i)->text().left(int(key.size())).toUpper() == key) {
            List1->setCurrentRow(i);
            List1->scrollToItem(List1->item(i));
            return;
        }
    }
    List1->setCurrentRow(-1);
    List1->clearSelection();
}

void MainWindow::Text2_LostFocus()
{
    offerMissingPartNumber();
}

// True when it asked.
bool MainWindow::offerMissingPartNumber()
{
    if (Text2->text().isEmpty() || selectedRow(List1) >= 0)
        return false;
    if (ui::askYesNo(u"Item Part Number does not exits.\rWould you like to add?"_s,
                     u"Part Number not Found"_s)) {
        catalogue::CatalogueWindow window(m_context, Text2->text().toUpper(), this);
        showModal(window);
        FillItemList();
    }
    return true;
}

void MainWindow::List2_Click()
{
    if (m_context.listSyncBusy != 0)
        return;
    {
        ListSync busy(m_context.listSyncBusy);
        VScroll1->setValue(List2->currentRow());
    }
    SetList1();
}

void MainWindow::List2_KeyUp()
{
    if (m_context.listSyncBusy != 0)
        return;
    ListSync busy(m_context.listSyncBusy);
    if (const int selected = selectedRow(List2); selected >= 0)
        VScroll1->setValue(selected);
}

void MainWindow::SetList1()
{
    const int selected = selectedRow(List2);
    if (List1->count() == 0 || List2->count() == 0 || selected < 0)
        return;
    try {
        const QString wanted = List2->item(selected)->text();
        for (int i = 0; i < List1->count() && i < int(m_catalogue.size()); ++i) {
            if (m_catalogue[size_t(i)].pn.compare(wanted, Qt::CaseInsensitive) == 0) {
                List1->setCurrentRow(i);
                List1->scrollToItem(List1->item(i));
                return;
            }
        }
    } catch (...) {
        core::LogError(u"Error In SetList1"_s);
    }
}

void MainWindow::VScroll1_Change()
{
    const int selected = selectedRow(List2);
    if (List2->count() <= 1 || m_context.listSyncBusy != 0 || selected < 0)
        return;
    {
        ListSync busy(m_context.listSyncBusy);
        if (VScroll1->value() >= List2->count())
            VScroll1->setValue(selected);
        else if (VScroll1->value() != selected)
            moveSelectedItem();
        QCoreApplication::processEvents();
    }
}

void MainWindow::moveSelectedItem()
{
    // A drag of the scroll box can jump several places: the entry moves there,
    // which for one step is the exchange with its neighbour.
    const int from = selectedRow(List2);
    const int to = VScroll1->value();
    QStringList texts;
    for (int k = 0; k < List2->count(); ++k)
        texts << List2->item(k)->text();
    texts = movedEntry(texts, from, to);
    for (int k = 0; k < List2->count(); ++k)
        List2->item(k)->setText(texts[k]);
    List2->setCurrentRow(to);
    VScroll1->setValue(to);
}

} // namespace vehicles
