// The setup window's controls: how they are made, laid out and connected.

#include "setup/CompanySetupWindow.h"

#include "setup/CompanySetup.h"
#include "setup/ElementEditor.h"
#include "setup/LayoutCanvas.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace setup {
namespace {

// The elements up to the disclaimer have their switches beside the texts,
// and so has the QR code beside what it carries.
constexpr int labelRows = 15;

// Elements 0 to 14, the company box's row through the disclaimer, get their switch and layout
// button in the text rows, and so does the QR code. Every other element goes into the Data Fields
// group.
bool besideText(int element)
{
    return element < labelRows || element == core::qrCodeElement;
}

// Captions are indexed by element number. Entry 0 captions the company box, and entries 1 to 14
// caption the texts. The entries after those caption the data elements, and the last one captions
// the QR code.
const QString rowCaptions[core::layoutElementCount] = {
    u"Dealer:  "_s,  u"Logo:  "_s,     u"Address:  "_s,     u"City, St Zip:  "_s,
    u"Phone:  "_s,   u"Text Top:  "_s, u"Text Lower:  "_s,  u"Stock Num:  "_s,
    u"Model:  "_s,   u"Vin:  "_s,      u"Serv. Agree:  "_s, u"Msrp:  "_s,
    u"Total:  "_s,   u"Misc:  "_s,     u"Disclaimer:  "_s,  u"Stock Num:  "_s,
    u"Model:  "_s,   u"Vin:  "_s,      u"Serv. Agree:  "_s, u"Msrp:  "_s,
    u"Total:  "_s,   u"Desc:  "_s,     u"Price:  "_s,       u"Vin Barcode:  "_s,
    u"QR Code:  "_s,
};

// The window owns each edit as its Qt parent. The object name makes the edit findable by name.
QLineEdit* newLineEdit(QWidget* owner, const QString& name)
{
    auto* edit = new QLineEdit(owner);
    edit->setObjectName(name);
    return edit;
}

} // namespace

void CompanySetupWindow::createControls()
{
    companyBox = new QComboBox(this);
    companyBox->setEditable(true);
    // A typed name is a new company; it is never put into the list or completed.
    companyBox->setInsertPolicy(QComboBox::NoInsert);
    companyBox->setCompleter(nullptr);
    companyBox->setObjectName(u"companyBox"_s);
    // Edit k holds the text of Field value k (Logo is 0, Misc is 12). lineEdit's default branch
    // depends on that index match.
    for (size_t k = 0; k < elementTextEdits.size(); ++k)
        elementTextEdits[k] = newLineEdit(this, u"elementTextEdit_"_s + QString::number(k));
    disclaimerEdit = new QPlainTextEdit(this);
    disclaimerEdit->setObjectName(u"disclaimerEdit"_s);
    // Tab moves focus instead of inserting a tab, so the tab order set later still passes through
    // the disclaimer.
    disclaimerEdit->setTabChangesFocus(true);
    disclaimerEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is three text lines plus the frame on both sides plus 8 pixels. For example, a
    // line spacing of 16 and a frame of 1 give 48 + 2 + 8 = 58.
    disclaimerEdit->setFixedHeight(disclaimerEdit->fontMetrics().lineSpacing() * 3 +
                                   2 * disclaimerEdit->frameWidth() + 8);
    columnDistanceEdit = newLineEdit(this, u"columnDistanceEdit"_s);
    xAdjEdit = newLineEdit(this, u"xAdjEdit"_s);
    yAdjEdit = newLineEdit(this, u"yAdjEdit"_s);
    qrTextEdit = newLineEdit(this, u"qrTextEdit"_s);
    qrTextEdit->setPlaceholderText(u"https://example.com/inventory/{stock}"_s);
    qrTextEdit->setToolTip(u"What the QR code carries: {vin}, {stock}, {msrp} and {total} are "
                           "replaced by the vehicle's values"_s);
    dataFieldsGroup = new QGroupBox(u"Data Fields"_s, this);
    dataFieldsGroup->setObjectName(u"dataFieldsGroup"_s);
    for (int n = 0; n < core::layoutElementCount; ++n) {
        // The parent matches the layout the widget is placed in by arrangeControls: the window's
        // text grid or the group's grid.
        QWidget* owner = besideText(n) ? static_cast<QWidget*>(this) : dataFieldsGroup;
        QCheckBox*& box = elementBoxes[size_t(n)];
        box = new QCheckBox(owner);
        box->setObjectName(u"elementBox_"_s + QString::number(n));
        QPushButton*& button = layoutButtons[size_t(n)];
        button = new QPushButton(owner);
        button->setObjectName(u"layoutButton_"_s + QString::number(n));
        button->setToolTip(core::elementNames[size_t(n)]);
        // Setting the width to the hint's height makes each layout button square.
        button->setFixedWidth(button->sizeHint().height());
        // Without this, a dialog push button can become the default and take an Enter pressed in a
        // text field.
        button->setAutoDefault(false);
    }
    labelStockBox = new QComboBox(this);
    labelStockBox->setObjectName(u"labelStockBox"_s);
    labelStockBox->setToolTip(u"Label stock"_s);
    printerBox = new QComboBox(this);
    printerBox->setObjectName(u"printerBox"_s);
    saveButton = new QPushButton(u"&Save"_s, this);
    saveButton->setObjectName(u"saveButton"_s);
    cancelButton = new QPushButton(u"&Cancel"_s, this);
    cancelButton->setObjectName(u"cancelButton"_s);
    m_editor = new ElementEditor(m_context, *this, this);
    // This must run before arrangeControls, which places the canvas, status label and undo buttons
    // it creates.
    createLayoutControls();
}

// The company box, then the texts of elements 1 to 14 and the QR code's, one
// row each.
std::vector<QWidget*> CompanySetupWindow::textRows() const
{
    std::vector<QWidget*> rows{companyBox};
    rows.insert(rows.end(), elementTextEdits.begin(), elementTextEdits.end());
    rows.push_back(disclaimerEdit);
    rows.push_back(qrTextEdit);
    return rows;
}

void CompanySetupWindow::arrangeControls()
{
    auto* texts = new QGridLayout;
    const std::vector<QWidget*> fields = textRows();
    for (int line = 0; line < int(fields.size()); ++line) {
        // Below labelRows the row number is the element number. For example, row 15 is the QR
        // code's row and takes its caption, switch and button.
        const int n = line < labelRows ? line : core::qrCodeElement;
        QWidget* field = fields[size_t(line)];
        auto* caption = new QLabel(rowCaptions[n], this);
        caption->setBuddy(field);
        // The disclaimer is three lines tall, so its caption, switch and button align to its first
        // line instead of its middle.
        const Qt::Alignment top = field == disclaimerEdit ? Qt::AlignTop : Qt::Alignment();
        texts->addWidget(caption, line, 0, Qt::AlignRight | top);
        texts->addWidget(elementBoxes[size_t(n)], line, 1, top);
        texts->addWidget(field, line, 2);
        texts->addWidget(layoutButtons[size_t(n)], line, 3, top);
    }
    // Only the field column stretches, so the texts take the width the grid gains.
    texts->setColumnStretch(2, 1);

    auto* dataFields = new QGridLayout(dataFieldsGroup);
    // The loop starts after the text-row elements and skips the QR code, which is already placed.
    // line counts only placed rows, so the group's grid has no empty rows.
    for (int n = labelRows, line = 0; n < core::layoutElementCount; ++n) {
        if (besideText(n))
            continue;
        dataFields->addWidget(new QLabel(rowCaptions[n], dataFieldsGroup), line, 0, Qt::AlignRight);
        dataFields->addWidget(elementBoxes[size_t(n)], line, 1);
        dataFields->addWidget(layoutButtons[size_t(n)], line, 2);
        ++line;
    }

    auto* numbers = new QGridLayout;
    const std::pair<QString, QLineEdit*> numberRows[] = {
        {u"R Col:  "_s, columnDistanceEdit}, {u"X Adj:  "_s, xAdjEdit}, {u"Y Adj:  "_s, yAdjEdit}};
    int line = 0;
    for (const auto& [captionText, edit] : numberRows) {
        auto* caption = new QLabel(captionText, this);
        caption->setBuddy(edit);
        numbers->addWidget(caption, line, 0, Qt::AlignRight);
        numbers->addWidget(edit, line, 1);
        ++line;
    }

    // The stock box starts narrow, because it has no focus yet.
    narrowLabelStockBox();
    auto* stock = new QHBoxLayout;
    stock->addStretch();
    stock->addWidget(labelStockBox);

    auto* printer = new QHBoxLayout;
    auto* printerCaption = new QLabel(u"Printer:  "_s, this);
    printerCaption->setBuddy(printerBox);
    printer->addWidget(printerCaption);
    printer->addWidget(printerBox, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);

    auto* side = new QVBoxLayout;
    side->addWidget(dataFieldsGroup);
    side->addLayout(numbers);
    side->addLayout(stock);
    side->addLayout(printer);
    side->addStretch();
    side->addLayout(buttons);

    auto* undoRedo = new QHBoxLayout;
    undoRedo->addWidget(undoButton);
    undoRedo->addWidget(redoButton);
    undoRedo->addStretch();
    auto* drawn = new QVBoxLayout;
    drawn->addWidget(layoutCanvas, 1);
    drawn->addWidget(layoutStatusLabel);
    drawn->addLayout(undoRedo);

    auto* layout = new QHBoxLayout(this);
    // The stretch factors 3, 2 and 2 give the texts three sevenths of any extra width.
    layout->addLayout(texts, 3);
    layout->addLayout(side, 2);
    layout->addLayout(drawn, 2);
    // This runs last, because the tab chain needs every widget, including the layout controls.
    setTabOrderOfControls();
}

void CompanySetupWindow::setTabOrderOfControls()
{
    // The texts first, as a dealer types them; then the switches and their
    // layout buttons, the numbers, the stock and the printer, and the buttons.
    std::vector<QWidget*> order = textRows();
    // Switches and buttons follow element order, whether they sit beside a text or inside the
    // group.
    for (int n = 0; n < core::layoutElementCount; ++n) {
        order.push_back(elementBoxes[size_t(n)]);
        order.push_back(layoutButtons[size_t(n)]);
    }
    order.insert(order.end(), {columnDistanceEdit, xAdjEdit, yAdjEdit, labelStockBox, printerBox,
                               saveButton, cancelButton});
    // Each call makes order[i] follow order[i - 1], which chains the whole list in sequence.
    for (size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void CompanySetupWindow::connectEvents()
{
    // activated fires only when the user picks an entry. Clearing the typed flag first lets
    // onCompanyChosen treat the box as holding a chosen company.
    connect(companyBox, &QComboBox::activated, this, [this] {
        m_nameTyped = false;
        onCompanyChosen();
    });
    // textEdited fires only on typing, not on setText. Filling the box from code therefore never
    // marks a new company.
    connect(companyBox->lineEdit(), &QLineEdit::textEdited, this,
            &CompanySetupWindow::onCompanyNameTyped);
    connect(labelStockBox, &QComboBox::activated, this, &CompanySetupWindow::onLabelStockChosen);
    labelStockBox->installEventFilter(this);
    connect(saveButton, &QPushButton::clicked, this, &CompanySetupWindow::onSaveClicked);
    connect(cancelButton, &QPushButton::clicked, this, &CompanySetupWindow::onCancelClicked);
    for (int n = 0; n < core::layoutElementCount; ++n)
        connect(layoutButtons[size_t(n)], &QPushButton::clicked, this,
                [this, n] { onLayoutButtonClicked(n); });
    connectLayoutControls();
}

// The label stock box widens while it has focus and narrows when focus leaves. The base class
// still gets the event, so focus handling is unchanged.
bool CompanySetupWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == labelStockBox && event->type() == QEvent::FocusIn)
        widenLabelStockBox();
    else if (watched == labelStockBox && event->type() == QEvent::FocusOut)
        narrowLabelStockBox();
    return QDialog::eventFilter(watched, event);
}

// The stock box stays narrow beside the numbers and opens up while it is used.
void CompanySetupWindow::widenLabelStockBox()
{
    labelStockBox->setFixedWidth(labelStockBox->fontMetrics().averageCharWidth() * 40);
}

void CompanySetupWindow::narrowLabelStockBox()
{
    // At 12 average characters the box fits beside the numbers. Its drop-down list keeps a
    // 40-character minimum, so the entries stay readable while the box is narrow.
    labelStockBox->setFixedWidth(labelStockBox->fontMetrics().averageCharWidth() * 12);
    labelStockBox->view()->setMinimumWidth(labelStockBox->fontMetrics().averageCharWidth() * 40);
}

QLineEdit* CompanySetupWindow::lineEdit(Field field) const
{
    // Disclaimer has no line edit and would fall to the default branch, where at() throws
    // std::out_of_range. fieldText and setFieldText therefore handle it before calling here.
    switch (field) {
    case Field::ColumnDistance:
        return columnDistanceEdit;
    case Field::XAdj:
        return xAdjEdit;
    case Field::YAdj:
        return yAdjEdit;
    case Field::QrText:
        return qrTextEdit;
    default:
        return elementTextEdits.at(size_t(field));
    }
}

QString CompanySetupWindow::fieldText(Field field) const
{
    if (field == Field::Disclaimer)
        return disclaimerEdit->toPlainText();
    return lineEdit(field)->text();
}

void CompanySetupWindow::setFieldText(Field field, const QString& text)
{
    if (field == Field::Disclaimer)
        disclaimerEdit->setPlainText(text);
    else
        lineEdit(field)->setText(text);
}

} // namespace setup
