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

enum Field { PartNumber = 0, Description = 1, IncludesLine = 2, Amount = 3 };
enum Choice { Yes = 0, No = 1 };
enum Button { Exit = 0, Save = 1 };

constexpr int listLineWidth = 53;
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
    Form_Load();
}

CatalogueWindow::~CatalogueWindow()
{
    core::CloseResultSet(m_own);
}

void CatalogueWindow::createControls()
{
    const QString captions[] = {u"Part Number : "_s, u"Description : "_s, u"Amount : "_s,
                                u"Position : "_s,    u"Default :  "_s,    u"Included Items :  "_s};
    for (size_t i = 0; i < Label1.size(); ++i)
        Label1[i] = new QLabel(captions[i], this);
    for (QLineEdit*& box : Text1)
        box = new QLineEdit(this);
    Command2 = new QPushButton(u"&Includes"_s, this);
    List2 = new QListWidget(this);
    Combo1 = new QComboBox(this);
    Option1[Yes] = new QRadioButton(u"Yes"_s, this);
    Option1[No] = new QRadioButton(u"No"_s, this);
    Label2 = new QLabel(u"Part Num  Description          Amount    Pos Def"_s, this);
    Label2->setFont(ui::fixedPitchFont());
    List1 = new QListWidget(this);
    List1->setFont(ui::fixedPitchFont());
    Command1[Save] = new QPushButton(addCaption, this);
    Command1[Exit] = new QPushButton(u"E&xit"_s, this);
    // Each box takes no more than its column stores.
    Text1[PartNumber]->setMaxLength(partNumberLength);
    Text1[Description]->setMaxLength(descriptionLength);
    Text1[IncludesLine]->setMaxLength(includesLineLength);
    // Enter is handled per box below, so no button is pressed behind the user's back.
    for (QPushButton* button : {Command2, Command1[Save], Command1[Exit]})
        button->setAutoDefault(false);

    Label1[0]->setBuddy(Text1[PartNumber]);
    Label1[1]->setBuddy(Text1[Description]);
    Label1[2]->setBuddy(Text1[Amount]);
    Label1[3]->setBuddy(Combo1);
    Label1[5]->setBuddy(List2);

    const QString names[] = {u"Text1_0"_s, u"Text1_1"_s, u"Text1_2"_s, u"Text1_3"_s};
    for (size_t i = 0; i < Text1.size(); ++i)
        Text1[i]->setObjectName(names[i]);
    for (size_t i = 0; i < Label1.size(); ++i)
        Label1[i]->setObjectName(u"Label1_"_s + QString::number(i));
    Option1[Yes]->setObjectName(u"Option1_0"_s);
    Option1[No]->setObjectName(u"Option1_1"_s);
    Command1[Exit]->setObjectName(u"Command1_0"_s);
    Command1[Save]->setObjectName(u"Command1_1"_s);
    Command2->setObjectName(u"Command2"_s);
    List1->setObjectName(u"List1"_s);
    List2->setObjectName(u"List2"_s);
    Combo1->setObjectName(u"Combo1"_s);
    Label2->setObjectName(u"Label2"_s);
    setObjectName(u"catalogueWindow"_s);
}

void CatalogueWindow::arrangeControls()
{
    auto* fields = new QGridLayout;
    fields->addWidget(Label1[0], 0, 0);
    fields->addWidget(Text1[PartNumber], 0, 1);
    fields->addWidget(Label1[1], 1, 0);
    fields->addWidget(Text1[Description], 1, 1);
    fields->addWidget(Command2, 2, 0);
    fields->addWidget(Text1[IncludesLine], 2, 1);
    fields->addWidget(Label1[5], 3, 0, Qt::AlignTop);
    fields->addWidget(List2, 3, 1);
    fields->addWidget(Label1[2], 4, 0);
    fields->addWidget(Text1[Amount], 4, 1);
    fields->addWidget(Label1[3], 5, 0);
    fields->addWidget(Combo1, 5, 1);
    auto* choices = new QHBoxLayout;
    choices->addWidget(Option1[Yes]);
    choices->addWidget(Option1[No]);
    choices->addStretch();
    fields->addWidget(Label1[4], 6, 0);
    fields->addLayout(choices, 6, 1);
    fields->setColumnStretch(1, 1);

    const QFontMetrics metrics(List2->font());
    List2->setMinimumHeight(4 * (metrics.lineSpacing() + 2) + 2 * List2->frameWidth());

    // Room for a whole line and a dozen items, so nothing scrolls sideways.
    const QFontMetrics fixed(List1->font());
    const int frame = 2 * List1->frameWidth();
    const int scrollBar = List1->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    List1->setMinimumSize(fixed.horizontalAdvance(QString(listLineWidth + 2, u'M')) + frame +
                              scrollBar,
                          visibleItems * (fixed.lineSpacing() + 2) + frame);
    Label2->setIndent(List1->frameWidth() + 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1[Save]);
    buttons->addWidget(Command1[Exit]);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(Label2);
    layout->addWidget(List1, 1);
    layout->addLayout(buttons);
}

void CatalogueWindow::connectEvents()
{
    connect(Command1[Exit], &QPushButton::clicked, this, [this] { Command1_Click(Exit); });
    connect(Command1[Save], &QPushButton::clicked, this, [this] { Command1_Click(Save); });
    connect(Command2, &QPushButton::clicked, this, &CatalogueWindow::Command2_Click);
    connect(List1, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    connect(List2, &QListWidget::itemDoubleClicked, this, [this] { List2_DblClick(); });
    for (QWidget* watched :
         {static_cast<QWidget*>(Text1[IncludesLine]), static_cast<QWidget*>(Command2),
          static_cast<QWidget*>(Command1[0]), static_cast<QWidget*>(Command1[1])})
        watched->installEventFilter(this);
}

bool CatalogueWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (ui::enterPressed(event)) {
        // Enter in the includes box adds the line; on a button it presses it.
        if (watched == Text1[IncludesLine]) {
            Command2_Click();
            return true;
        }
        if (auto* button = qobject_cast<QPushButton*>(watched)) {
            button->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CatalogueWindow::Form_Load()
{
    try {
        RefreshList();
    } catch (...) {
        core::LogError(u"Error in frmPlacardItems Form_Load"_s);
        ui::msgBox(u"Error"_s);
    }
    Combo1->clear();
    for (const Band& band : bands)
        Combo1->addItem(band.text, band.pos);
    Combo1->setCurrentIndex(middleBand);
    selectRow(0);
    Text1[PartNumber]->setEnabled(true);
    if (!m_pendingPartNumber.isEmpty())
        Text1[PartNumber]->setText(m_pendingPartNumber);
}

void CatalogueWindow::RefreshList()
{
    const QSignalBlocker blocker(List1);
    List1->clear();
    openItemList(m_context);
    List1->addItem(addNewLine);
    for (core::ResultSet& items = m_context.items; !items.eof(); items.moveNext())
        List1->addItem(itemListLine(items));
}

void CatalogueWindow::List1_Click()
{
    const int row = List1->currentRow();
    try {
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
    for (int field : {PartNumber, Description, IncludesLine, Amount})
        Text1[size_t(field)]->clear();
    Text1[PartNumber]->setEnabled(true);
    Combo1->setCurrentIndex(middleBand);
    Option1[No]->setChecked(true);
    Command1[Save]->setText(addCaption);
    List2->clear();
    m_itemKey.reset();
}

void CatalogueWindow::loadRow(int row)
{
    core::ResultSet& items = m_context.items;
    items.moveFirst();
    items.move(row - 1);
    m_itemKey = items.value(u"pkey"_s).toLongLong();
    m_itemVersion = items.rowVersion();
    Text1[PartNumber]->setText(items.value(u"pn"_s).toString());
    // An existing item's part number is its identity in vehicles' item lists.
    Text1[PartNumber]->setEnabled(false);
    Text1[Description]->setText(items.value(u"desc"_s).toString());
    Text1[IncludesLine]->clear();
    Text1[Amount]->setText(printing::jCur(items.value(u"amount"_s).toDouble()));
    Combo1->setCurrentIndex(bandIndex(items.value(u"pos"_s)));
    const QVariant status = items.value(u"status"_s);
    Option1[!status.isNull() && status.toInt() == defaultItem ? Yes : No]->setChecked(true);

    List2->clear();
    core::CloseResultSet(m_own);
    m_own.open(u"SELECT * FROM ItemDetails WHERE pnkey = ? ORDER BY seq"_s,
               {items.value(u"pkey"_s)});
    for (; !m_own.eof(); m_own.moveNext())
        List2->addItem(m_own.value(u"desc"_s).toString());
    Command1[Save]->setText(updateCaption);
}

void CatalogueWindow::selectRow(int row)
{
    {
        const QSignalBlocker blocker(List1);
        List1->setCurrentRow(row);
    }
    List1_Click();
}

void CatalogueWindow::Command2_Click()
{
    QLineEdit* box = Text1[IncludesLine];
    const QString text = box->text();
    if (text.isEmpty()) {
        ui::msgBox(u"Enter valid text"_s);
        box->setFocus();
        return;
    }
    if (!printing::includesLinePrints(m_context, text)) {
        ui::msgBox(includesLineTooLongMessage);
        box->setFocus();
        return;
    }
    if (List2->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
        List2->addItem(text);
    box->clear();
    box->setFocus();
}

void CatalogueWindow::List2_DblClick()
{
    QListWidgetItem* line = List2->currentItem();
    if (List2->count() == 0 || !line || !line->isSelected())
        return;
    if (!ui::askYesNo(u"Are you sure you want to remove "_s + line->text(),
                      u"Remove Includes Item"_s))
        return;
    delete line;
    Text1[IncludesLine]->setFocus();
}

void CatalogueWindow::List1_DblClick()
{
    const int row = List1->currentRow();
    if (List1->count() <= 1 || row < 1)
        return;
    core::ResultSet& items = m_context.items;
    try {
        items.moveFirst();
        items.move(row - 1);
        if (items.eof()) {
            ui::msgBox(u"Error Deleting Item"_s);
            return;
        }
        if (!ui::askYesNo(u"Delete Item "_s + items.value(u"pn"_s).toString(), u"Delete Item"_s))
            return;
        markDeleted(m_context);
        RefreshList();
    } catch (const core::WriteConflict&) {
        core::LogError(u"Item changed at another workstation, not deleted, row "_s +
                       QString::number(row));
        ui::msgBox(deletedItemChangedMessage);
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

void CatalogueWindow::Command1_Click(int index)
{
    if (index == Exit) {
        accept();
        return;
    }
    try {
        save();
    } catch (const core::WriteConflict&) {
        core::LogError(u"Item changed at another workstation, not saved: "_s +
                       storedPartNumber(Text1[PartNumber]->text()));
        ui::msgBox(itemChangedMessage);
        resyncList();
        takeListedVersion();
    } catch (...) {
        core::LogError(u"Error in Add/Update Items"_s);
        ui::msgBox(u"Error"_s);
        resyncList();
    }
}

std::optional<double> CatalogueWindow::checkedAmount()
{
    const auto refuse = [](const QString& message, QWidget* field) {
        ui::msgBox(message);
        field->setFocus();
        return std::nullopt;
    };
    // A blank-only entry would be stored empty once trimmed.
    if (printing::trimBlanks(Text1[PartNumber]->text()).isEmpty())
        return refuse(u"Must have a valid Part Number"_s, Text1[PartNumber]);
    if (printing::trimBlanks(Text1[Description]->text()).isEmpty())
        return refuse(u"Must have a valid Description"_s, Text1[Description]);
    const std::optional<double> amount = core::readTypedAmount(Text1[Amount]->text());
    if (!amount)
        return refuse(u"Must have a valid Amount"_s, Text1[Amount]);
    if (*amount == 0 &&
        !ui::askYesNo(u"Do you want to add a ZERO Cost Item?"_s, u"ZERO AMOUNT ENTERED"_s)) {
        Text1[Amount]->setFocus();
        return std::nullopt;
    }
    return amount;
}

void CatalogueWindow::save()
{
    const std::optional<double> amount = checkedAmount();
    if (!amount)
        return;
    const QString partNumber = printing::trimBlanks(Text1[PartNumber]->text());
    if (!m_itemKey) {
        if (!newPartNumberFree(partNumber))
            return;
    } else if (listRowOf(*m_itemKey) == 0) {
        throw core::PlacardError(0, u"Item not in the list: "_s + partNumber, u"frmPlacardItems"_s);
    }

    ItemEntry entry;
    entry.partNumber = partNumber;
    entry.description = Text1[Description]->text();
    entry.amount = *amount;
    entry.pos = Combo1->currentData().toInt();
    entry.isDefault = Option1[Yes]->isChecked();
    for (int i = 0; i < List2->count(); ++i)
        entry.includes << List2->item(i)->text();
    const qlonglong key =
        storeItem(m_context, !m_itemKey, entry,
                  m_itemKey ? std::optional<qint64>(m_itemVersion) : std::nullopt);

    RefreshList();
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
        Text1[PartNumber]->setFocus();
        return false;
    }
    core::CloseResultSet(m_own);
    m_own.open(u"SELECT * FROM Items WHERE status = 0 AND compid = ? AND pn = ?"_s,
               {m_context.CompID, stored}, u"Items"_s);
    if (m_own.eof())
        return true;

    if (!ui::askYesNo(u"This Part Number has been previously deleted!\r"
                      "Would you like to make it active again?"_s,
                      u"Found Deleted Part Number"_s)) {
        Text1[PartNumber]->setFocus();
        return false;
    }
    m_own.setValue(u"status"_s, activeItem);
    m_own.update();
    const qlonglong key = m_own.value(u"pkey"_s).toLongLong();
    RefreshList();
    selectRow(listRowOf(key));
    return false;
}

int CatalogueWindow::listRowOf(qlonglong key)
{
    core::ResultSet& items = m_context.items;
    items.moveFirst();
    for (int k = 1; k < List1->count() && !items.eof(); ++k, items.moveNext()) {
        if (items.value(u"pkey"_s).toLongLong() == key)
            return k;
    }
    return 0;
}

void CatalogueWindow::resyncList()
{
    // After a failure the set's snapshot may hold what the database refused;
    // read it again, keeping the user's fields on their item's line, found by
    // its key since other items may have come or gone before it. When the
    // item itself is gone, the fields stay as a new item.
    try {
        RefreshList();
        const int row = m_itemKey ? listRowOf(*m_itemKey) : 0;
        const QSignalBlocker blocker(List1);
        List1->setCurrentRow(row);
        if (row == 0) {
            m_itemKey.reset();
            Command1[Save]->setText(addCaption);
            Text1[PartNumber]->setEnabled(true);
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
        if (m_itemKey && listRowOf(*m_itemKey) > 0)
            m_itemVersion = m_context.items.rowVersion();
    } catch (...) {
        core::LogError(u"Error in frmPlacardItems RefreshList"_s);
    }
}

} // namespace catalogue
