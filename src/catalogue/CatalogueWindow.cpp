/*
 * Lets the user add, edit, delete and reactivate catalogue items, each with a part number,
 * description, amount, position, default flag and a list of "includes" lines. The item list
 * mirrors the shared result set m_context.items: row 0 is the "Add New" line, and list row k is
 * record k-1 of that set, so loadRow, deleteSelectedItem and listRowOf all move the set by that
 * offset. Selecting a row loads its fields and remembers its key and row version. Saving passes
 * that version to storeItem, and a WriteConflict leads to resyncList and takeListedVersion. m_own
 * is a second result set owned by the window, reused for includes lines and deleted-part lookups,
 * and closed before each reuse and on destruction.
 */
#include "catalogue/CatalogueWindow.h"

#include "catalogue/ItemCatalogue.h"
#include "core/Amount.h"
#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "printing/PrintText.h"
#include "printing/TextFormat.h"
#include "ui/Prompts.h"
#include "ui/WindowKit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

const QString addCaption = u"&Add"_s;
const QString updateCaption = u"&Update"_s;
const QString addNewLine = u"Add New"_s;
// Shown when storeItem reports a WriteConflict. The fields are kept, and takeListedVersion lets
// the next save overwrite the other change, as the text promises.
const QString itemChangedMessage =
    u"This item was changed at another workstation after you selected it. Nothing was saved; "
    "your changes are still on the screen, and the list now shows the other changes. Save "
    "again to replace them."_s;
const QString deletedItemChangedMessage =
    u"This item was changed at another workstation after the list was read. It was not "
    "deleted; the list now shows the other changes."_s;
const QString includesLineTooLongMessage =
    u"This line is too long to print under the item on the sticker. Shorten it, or split it "
    "into two lines."_s;

// Characters of an item-list line that the list's minimum width is sized for, with two extra for
// margin.
constexpr int listLineWidth = 53;
// Rows of the item list that are visible without scrolling.
constexpr int visibleItems = 12;

} // namespace

CatalogueWindow::CatalogueWindow(core::AppContext& context, const QString& pendingPartNumber,
                                 QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_pendingPartNumber(pendingPartNumber)
    , m_own(context.db)
{
    setWindowTitle(u"Placard Add Items"_s);
    createControls();
    arrangeControls();
    connectEvents();
    // load must come after connectEvents; its selectRow(0) calls showSelectedItem directly anyway.
    load();
}

CatalogueWindow::~CatalogueWindow()
{
    // m_own may still hold the last includes or deleted-item query.
    core::CloseResultSet(m_own);
}

void CatalogueWindow::createControls()
{
    partNumberLabel = new QLabel(u"Part Number : "_s, this);
    descriptionLabel = new QLabel(u"Description : "_s, this);
    amountLabel = new QLabel(u"Amount : "_s, this);
    positionLabel = new QLabel(u"Position : "_s, this);
    defaultLabel = new QLabel(u"Default :  "_s, this);
    includedItemsLabel = new QLabel(u"Included Items :  "_s, this);
    partNumberEdit = new QLineEdit(this);
    descriptionEdit = new QLineEdit(this);
    includesLineEdit = new QLineEdit(this);
    amountEdit = new QLineEdit(this);
    addIncludesLineButton = new QPushButton(u"&Includes"_s, this);
    includesList = new QListWidget(this);
    positionBox = new QComboBox(this);
    defaultYesButton = new QRadioButton(u"Yes"_s, this);
    defaultNoButton = new QRadioButton(u"No"_s, this);
    itemListHeading = new QLabel(u"Part Num  Description          Amount    Pos Def"_s, this);
    itemListHeading->setFont(ui::fixedPitchFont());
    itemList = new QListWidget(this);
    itemList->setFont(ui::fixedPitchFont());
    saveButton = new QPushButton(addCaption, this);
    exitButton = new QPushButton(u"E&xit"_s, this);
    // Each box takes no more than its column stores.
    partNumberEdit->setMaxLength(partNumberLength);
    descriptionEdit->setMaxLength(descriptionLength);
    includesLineEdit->setMaxLength(includesLineLength);
    // Enter is handled per box below, so no button is pressed behind the user's back.
    for (QPushButton* button : {addIncludesLineButton, saveButton, exitButton})
        button->setAutoDefault(false);

    partNumberLabel->setBuddy(partNumberEdit);
    descriptionLabel->setBuddy(descriptionEdit);
    amountLabel->setBuddy(amountEdit);
    positionLabel->setBuddy(positionBox);
    includedItemsLabel->setBuddy(includesList);
    // Object names give each control a fixed handle for lookup by name.
    nameControls();
}

void CatalogueWindow::nameControls()
{
    const std::pair<QWidget*, QString> names[] = {
        {partNumberLabel, u"partNumberLabel"_s},
        {descriptionLabel, u"descriptionLabel"_s},
        {amountLabel, u"amountLabel"_s},
        {positionLabel, u"positionLabel"_s},
        {defaultLabel, u"defaultLabel"_s},
        {includedItemsLabel, u"includedItemsLabel"_s},
        {partNumberEdit, u"partNumberEdit"_s},
        {descriptionEdit, u"descriptionEdit"_s},
        {includesLineEdit, u"includesLineEdit"_s},
        {amountEdit, u"amountEdit"_s},
        {addIncludesLineButton, u"addIncludesLineButton"_s},
        {includesList, u"includesList"_s},
        {positionBox, u"positionBox"_s},
        {defaultYesButton, u"defaultYesButton"_s},
        {defaultNoButton, u"defaultNoButton"_s},
        {itemListHeading, u"itemListHeading"_s},
        {itemList, u"itemList"_s},
        {exitButton, u"exitButton"_s},
        {saveButton, u"saveButton"_s},
    };
    for (const auto& [control, name] : names)
        control->setObjectName(name);
    setObjectName(u"catalogueWindow"_s);
}

void CatalogueWindow::arrangeControls()
{
    auto* fields = new QGridLayout;
    fields->addWidget(partNumberLabel, 0, 0);
    fields->addWidget(partNumberEdit, 0, 1);
    fields->addWidget(descriptionLabel, 1, 0);
    fields->addWidget(descriptionEdit, 1, 1);
    fields->addWidget(addIncludesLineButton, 2, 0);
    fields->addWidget(includesLineEdit, 2, 1);
    fields->addWidget(includedItemsLabel, 3, 0, Qt::AlignTop);
    fields->addWidget(includesList, 3, 1);
    fields->addWidget(amountLabel, 4, 0);
    fields->addWidget(amountEdit, 4, 1);
    fields->addWidget(positionLabel, 5, 0);
    fields->addWidget(positionBox, 5, 1);
    auto* choices = new QHBoxLayout;
    choices->addWidget(defaultYesButton);
    choices->addWidget(defaultNoButton);
    choices->addStretch();
    fields->addWidget(defaultLabel, 6, 0);
    fields->addLayout(choices, 6, 1);
    fields->setColumnStretch(1, 1);

    const QFontMetrics metrics(includesList->font());
    // Room for four includes lines, each line's spacing padded by 2 pixels, plus the top and
    // bottom frame.
    includesList->setMinimumHeight(4 * (metrics.lineSpacing() + 2) +
                                   2 * includesList->frameWidth());

    // Room for a whole line and a dozen items, so nothing scrolls sideways.
    const QFontMetrics fixed(itemList->font());
    const int frame = 2 * itemList->frameWidth();
    const int scrollBar = itemList->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    itemList->setMinimumSize(fixed.horizontalAdvance(QString(listLineWidth + 2, u'M')) + frame +
                                 scrollBar,
                             visibleItems * (fixed.lineSpacing() + 2) + frame);
    // Lines the heading's text up with the text inside the list's frame.
    itemListHeading->setIndent(itemList->frameWidth() + 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(exitButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(itemListHeading);
    layout->addWidget(itemList, 1);
    layout->addLayout(buttons);
}

void CatalogueWindow::connectEvents()
{
    connect(exitButton, &QPushButton::clicked, this, &CatalogueWindow::closeWindow);
    connect(saveButton, &QPushButton::clicked, this, &CatalogueWindow::addOrUpdate);
    connect(addIncludesLineButton, &QPushButton::clicked, this, &CatalogueWindow::addIncludesLine);
    connect(itemList, &QListWidget::currentRowChanged, this, [this] { showSelectedItem(); });
    connect(itemList, &QListWidget::itemDoubleClicked, this, [this] { deleteSelectedItem(); });
    connect(includesList, &QListWidget::itemDoubleClicked, this,
            [this] { removeSelectedIncludesLine(); });
    // Only these four controls get the Enter handling; Enter in the other boxes falls through to
    // the dialog.
    for (QWidget* watched : std::initializer_list<QWidget*>{includesLineEdit, addIncludesLineButton,
                                                            exitButton, saveButton})
        watched->installEventFilter(this);
}

bool CatalogueWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (ui::enterPressed(event)) {
        // Enter in the includes box adds the line; on a button it presses it.
        if (watched == includesLineEdit) {
            addIncludesLine();
            return true;
        }
        if (auto* button = qobject_cast<QPushButton*>(watched)) {
            button->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CatalogueWindow::load()
{
    try {
        refreshItemList();
    } catch (...) {
        core::LogError(u"Error in frmPlacardItems Form_Load"_s);
        ui::msgBox(u"Error"_s);
    }
    // Each entry keeps its band's pos as item data; save stores currentData(), so the shown text
    // and the stored value stay paired.
    positionBox->clear();
    for (const Band& band : bands)
        positionBox->addItem(band.text, band.pos);
    positionBox->setCurrentIndex(middleBand);
    // Row 0 is "Add New", so the window opens with cleared fields ready for a new item.
    selectRow(0);
    partNumberEdit->setEnabled(true);
    // A pending part number fills the box only after clearFields has run, so it is not wiped.
    if (!m_pendingPartNumber.isEmpty())
        partNumberEdit->setText(m_pendingPartNumber);
}

void CatalogueWindow::refreshItemList()
{
    // Clearing the list would emit currentRowChanged and reload fields from a set that is being
    // reopened; callers pick the row afterwards.
    const QSignalBlocker blocker(itemList);
    itemList->clear();
    openItemList(m_context);
    itemList->addItem(addNewLine);
    // Walks the shared set to its end, leaving it at eof; any later positioned read must call
    // moveFirst first.
    for (core::ResultSet& items = m_context.items; !items.eof(); items.moveNext())
        itemList->addItem(itemListLine(items));
}

void CatalogueWindow::showSelectedItem()
{
    const int row = itemList->currentRow();
    try {
        // row is -1 when nothing is selected; that is handled like "Add New".
        if (row <= 0)
            clearFields();
        else
            loadRow(row);
    } catch (...) {
        core::LogError(u"Error in frmPlacardItems List1_Click, row "_s + QString::number(row));
        ui::msgBox(u"Error"_s);
    }
}

void CatalogueWindow::clearFields()
{
    for (QLineEdit* box : {partNumberEdit, descriptionEdit, includesLineEdit, amountEdit})
        box->clear();
    partNumberEdit->setEnabled(true);
    positionBox->setCurrentIndex(middleBand);
    defaultNoButton->setChecked(true);
    saveButton->setText(addCaption);
    includesList->clear();
    // Without a key, save treats the fields as a new item.
    m_itemKey.reset();
}

void CatalogueWindow::loadRow(int row)
{
    core::ResultSet& items = m_context.items;
    items.moveFirst();
    // List row 1 is the set's first record, hence the offset of one.
    items.move(row - 1);
    m_itemKey = items.value(u"pkey"_s).toLongLong();
    // Kept for storeItem, so an update fails with WriteConflict if another workstation saved this
    // row in the meantime.
    m_itemVersion = items.rowVersion();
    partNumberEdit->setText(items.value(u"pn"_s).toString());
    // An existing item's part number is its identity in vehicles' item lists.
    partNumberEdit->setEnabled(false);
    descriptionEdit->setText(items.value(u"desc"_s).toString());
    includesLineEdit->clear();
    amountEdit->setText(printing::formatCurrency(items.value(u"amount"_s).toDouble()));
    positionBox->setCurrentIndex(bandIndex(items.value(u"pos"_s)));
    const QVariant status = items.value(u"status"_s);
    (!status.isNull() && status.toInt() == defaultItem ? defaultYesButton : defaultNoButton)
        ->setChecked(true);

    includesList->clear();
    // The query below must not reuse a set still open on an earlier item's details.
    core::CloseResultSet(m_own);
    m_own.open(u"SELECT * FROM ItemDetails WHERE pnkey = ? ORDER BY seq"_s,
               {items.value(u"pkey"_s)});
    for (; !m_own.eof(); m_own.moveNext())
        includesList->addItem(m_own.value(u"desc"_s).toString());
    saveButton->setText(updateCaption);
}

void CatalogueWindow::selectRow(int row)
{
    {
        const QSignalBlocker blocker(itemList);
        // Blocked so the signal cannot fire; showSelectedItem below then runs exactly once, even
        // when the row did not change and Qt would have emitted nothing.
        itemList->setCurrentRow(row);
    }
    showSelectedItem();
}

void CatalogueWindow::addIncludesLine()
{
    const QString text = includesLineEdit->text();
    if (text.isEmpty()) {
        ui::msgBox(u"Enter valid text"_s);
        includesLineEdit->setFocus();
        return;
    }
    if (!printing::includesLinePrints(m_context, text)) {
        ui::msgBox(includesLineTooLongMessage);
        includesLineEdit->setFocus();
        return;
    }
    // A line already present, compared exactly and case-sensitively, is not added twice, but the
    // box is still cleared as if it were.
    if (includesList->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
        includesList->addItem(text);
    includesLineEdit->clear();
    includesLineEdit->setFocus();
}

void CatalogueWindow::removeSelectedIncludesLine()
{
    QListWidgetItem* line = includesList->currentItem();
    if (includesList->count() == 0 || !line || !line->isSelected())
        return;
    if (!ui::askYesNo(u"Are you sure you want to remove "_s + line->text(),
                      u"Remove Includes Item"_s))
        return;
    // Deleting a QListWidgetItem also removes it from its list.
    delete line;
    includesLineEdit->setFocus();
}

void CatalogueWindow::deleteSelectedItem()
{
    const int row = itemList->currentRow();
    // Row 0 is "Add New" and -1 means no selection; neither names an item.
    if (itemList->count() <= 1 || row < 1)
        return;
    core::ResultSet& items = m_context.items;
    try {
        items.moveFirst();
        items.move(row - 1);
        // A row beyond the set's end means the list and set disagree, so nothing is deleted.
        if (items.eof()) {
            ui::msgBox(u"Error Deleting Item"_s);
            return;
        }
        if (!ui::askYesNo(u"Delete Item "_s + items.value(u"pn"_s).toString(), u"Delete Item"_s))
            return;
        // Called with the set just positioned on the chosen row.
        markDeleted(m_context);
        refreshItemList();
    } catch (const core::WriteConflict&) {
        core::LogError(u"Item changed at another workstation, not deleted, row "_s +
                       QString::number(row));
        ui::msgBox(deletedItemChangedMessage);
        // On failure the list is read again, keeping the fields where resyncList can place them.
        resyncList();
        return;
    } catch (...) {
        core::LogError(u"Error in frmPlacardItems Delete Item, row "_s + QString::number(row));
        ui::msgBox(u"Error Deleting Item"_s);
        resyncList();
        return;
    }
    // The fields showed the deleted item; leaving them would let Update write
    // them over whichever row the set now stands on.
    selectRow(0);
}

void CatalogueWindow::closeWindow()
{
    accept();
}

void CatalogueWindow::addOrUpdate()
{
    try {
        save();
    } catch (const core::WriteConflict&) {
        core::LogError(u"Item changed at another workstation, not saved: "_s +
                       storedPartNumber(partNumberEdit->text()));
        ui::msgBox(itemChangedMessage);
        resyncList();
        // Runs after resyncList, so the version taken is the one of the re-read row that the user
        // now sees.
        takeListedVersion();
    } catch (...) {
        core::LogError(u"Error in Add/Update Items"_s);
        ui::msgBox(u"Error"_s);
        resyncList();
    }
}

std::optional<double> CatalogueWindow::checkedAmount()
{
    // Shows the message, puts focus on the offending box and gives nullopt, which makes save stop
    // quietly.
    const auto refuse = [](const QString& message, QWidget* field) {
        ui::msgBox(message);
        field->setFocus();
        return std::nullopt;
    };
    // A blank-only entry would be stored empty once trimmed.
    if (printing::trimBlanks(partNumberEdit->text()).isEmpty())
        return refuse(u"Must have a valid Part Number"_s, partNumberEdit);
    if (printing::trimBlanks(descriptionEdit->text()).isEmpty())
        return refuse(u"Must have a valid Description"_s, descriptionEdit);
    // Blank or unreadable amount text gives nullopt here. For example, typing "abc" refuses the
    // save and puts focus back on the amount box.
    const std::optional<double> amount = core::readTypedAmount(amountEdit->text());
    if (!amount)
        return refuse(u"Must have a valid Amount"_s, amountEdit);
    // Zero is allowed, but only after the user confirms it; declining refuses the save like a bad
    // amount.
    if (*amount == 0 &&
        !ui::askYesNo(u"Do you want to add a ZERO Cost Item?"_s, u"ZERO AMOUNT ENTERED"_s)) {
        amountEdit->setFocus();
        return std::nullopt;
    }
    return amount;
}

void CatalogueWindow::save()
{
    const std::optional<double> amount = checkedAmount();
    if (!amount)
        return;
    const QString partNumber = printing::trimBlanks(partNumberEdit->text());
    if (!m_itemKey) {
        if (!newPartNumberFree(partNumber))
            return;
    } else if (listRowOf(*m_itemKey) == 0) {
        throw core::PlacardError(0, u"Item not in the list: "_s + partNumber, u"frmPlacardItems"_s);
    }

    ItemEntry entry;
    entry.partNumber = partNumber;
    // Unlike the part number, the description is stored untrimmed; the trim above only checks that
    // it is not blank.
    entry.description = descriptionEdit->text();
    entry.amount = *amount;
    entry.pos = positionBox->currentData().toInt();
    entry.isDefault = defaultYesButton->isChecked();
    for (int i = 0; i < includesList->count(); ++i)
        entry.includes << includesList->item(i)->text();
    const qlonglong key =
        storeItem(m_context, !m_itemKey, entry,
                  m_itemKey ? std::optional<qint64>(m_itemVersion) : std::nullopt);

    refreshItemList();
    // Selecting the stored row reloads the fields from the database and switches the button to
    // Update.
    selectRow(listRowOf(key));
}

bool CatalogueWindow::newPartNumberFree(const QString& partNumber)
{
    // Compared as it would be stored, so two long numbers that keep the same
    // first characters cannot both be added.
    const QString stored = storedPartNumber(partNumber);
    if (activeItemCount(m_context.db, m_context.CompID, stored) > 0) {
        ui::msgBox(u"Duplicate Part Number!\rYou can change the Part Number\rOR\r"
                   "Click on the existing Part Number below and Update It."_s);
        partNumberEdit->setFocus();
        return false;
    }
    core::CloseResultSet(m_own);
    // Looks for a deleted row (status 0) of this company with the same stored part number.
    m_own.open(u"SELECT * FROM Items WHERE status = 0 AND compid = ? AND pn = ?"_s,
               {m_context.CompID, stored}, u"Items"_s);
    if (m_own.eof())
        return true;

    if (!ui::askYesNo(u"This Part Number has been previously deleted!\r"
                      "Would you like to make it active again?"_s,
                      u"Found Deleted Part Number"_s)) {
        partNumberEdit->setFocus();
        return false;
    }
    m_own.setValue(u"status"_s, activeItem);
    // The reactivated row is written through m_own, which is opened on Items, not through
    // m_context.items.
    m_own.update();
    const qlonglong key = m_own.value(u"pkey"_s).toLongLong();
    refreshItemList();
    // The reactivated item's stored values replace what the user typed.
    selectRow(listRowOf(key));
    // false whether or not the user reactivated: either way no new row may be inserted.
    return false;
}

int CatalogueWindow::listRowOf(qlonglong key)
{
    core::ResultSet& items = m_context.items;
    items.moveFirst();
    // k follows list rows and stops at the list's end or the set's end, so a list and set of
    // different lengths cannot read past either. When found, the set stays positioned on that
    // record.
    for (int k = 1; k < itemList->count() && !items.eof(); ++k, items.moveNext()) {
        if (items.value(u"pkey"_s).toLongLong() == key)
            return k;
    }
    // 0 is the "Add New" row, so it doubles as "not found".
    return 0;
}

void CatalogueWindow::resyncList()
{
    // After a failure the set's snapshot may hold what the database refused;
    // read it again, keeping the user's fields on their item's line, found by
    // its key since other items may have come or gone before it. When the
    // item itself is gone, the fields stay as a new item.
    try {
        refreshItemList();
        const int row = m_itemKey ? listRowOf(*m_itemKey) : 0;
        // Blocked so changing rows does not load stored values over the user's unsaved edits.
        const QSignalBlocker blocker(itemList);
        itemList->setCurrentRow(row);
        if (row == 0) {
            m_itemKey.reset();
            saveButton->setText(addCaption);
            partNumberEdit->setEnabled(true);
        }
    } catch (...) {
        core::LogError(u"Error in frmPlacardItems RefreshList"_s);
    }
}

// The user was told of the other save and shown it in the list; as the
// message says, saving again replaces it.
void CatalogueWindow::takeListedVersion()
{
    try {
        // listRowOf leaves the set on the item's record when it finds it, so rowVersion here reads
        // that item's current version. A vanished item keeps the old version.
        if (m_itemKey && listRowOf(*m_itemKey) > 0)
            m_itemVersion = m_context.items.rowVersion();
    } catch (...) {
        core::LogError(u"Error in frmPlacardItems RefreshList"_s);
    }
}

} // namespace catalogue
