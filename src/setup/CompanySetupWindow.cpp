#include "setup/CompanySetupWindow.h"

#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "core/Settings.h"
#include "printing/LoadLabels.h"
#include "printing/PrinterSystem.h"
#include "setup/CompanySetup.h"
#include "setup/ElementEditor.h"
#include "setup/StepHelpers.h"
#include "ui/Prompts.h"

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
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace setup {
namespace {

const QString addNew = u"Add New"_s;
constexpr int disclaimerIndex = 13;
constexpr int labelRows = 15;

const QString rowCaptions[printing::layoutElementCount] = {
    u"Dealer:  "_s, u"Logo:  "_s,     u"Address:  "_s,     u"City, St Zip:  "_s,
    u"Phone:  "_s,  u"Text Top:  "_s, u"Text Lower:  "_s,  u"Stock Num:  "_s,
    u"Model:  "_s,  u"Vin:  "_s,      u"Serv. Agree:  "_s, u"Msrp:  "_s,
    u"Total:  "_s,  u"Misc:  "_s,     u"Disclaimer:  "_s,  u"Stock Num:  "_s,
    u"Model:  "_s,  u"Vin:  "_s,      u"Serv. Agree:  "_s, u"Msrp:  "_s,
    u"Total:  "_s,  u"Desc:  "_s,     u"Price:  "_s,
};

QString numberText(const QVariant& value)
{
    return value.isNull() ? QString() : QString::number(value.toDouble(), 'g', 15);
}

std::function<void()>& programEnd()
{
    static std::function<void()> end;
    return end;
}

} // namespace

void CompanySetupWindow::setProgramEnd(std::function<void()> end)
{
    programEnd() = std::move(end);
}

CompanySetupWindow::CompanySetupWindow(core::AppContext& context, printing::PrinterSystem& printers,
                                       QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_printers(printers)
{
    setWindowTitle(u"Placard Setup"_s);
    createControls();
    arrangeControls();
    connectEvents();
    Form_Load();
}

CompanySetupWindow::~CompanySetupWindow() = default;

void CompanySetupWindow::createControls()
{
    Combo2 = new QComboBox(this);
    Combo2->setEditable(true);
    // A typed name is a new company; it is never put into the list or completed.
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo2->setCompleter(nullptr);
    Combo2->setObjectName(u"Combo2"_s);
    for (int k = 0; k < int(Text1.size()); ++k) {
        if (k == disclaimerIndex)
            continue;
        Text1[size_t(k)] = new QLineEdit(this);
        Text1[size_t(k)]->setObjectName(u"Text1_"_s + QString::number(k));
    }
    Text1_13 = new QPlainTextEdit(this);
    Text1_13->setObjectName(u"Text1_13"_s);
    Text1_13->setTabChangesFocus(true);
    Text1_13->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1_13->setFixedHeight(Text1_13->fontMetrics().lineSpacing() * 3 +
                             2 * Text1_13->frameWidth() + 8);
    Frame1 = new QGroupBox(u"Data Fields"_s, this);
    Frame1->setObjectName(u"Frame1"_s);
    for (int n = 0; n < printing::layoutElementCount; ++n) {
        QWidget* owner = n < labelRows ? static_cast<QWidget*>(this) : Frame1;
        Check1[size_t(n)] = new QCheckBox(owner);
        Check1[size_t(n)]->setObjectName(u"Check1_"_s + QString::number(n));
        Command3[size_t(n)] = new QPushButton(owner);
        Command3[size_t(n)]->setObjectName(u"Command3_"_s + QString::number(n));
        Command3[size_t(n)]->setToolTip(elementNames[size_t(n)]);
        Command3[size_t(n)]->setFixedWidth(Command3[size_t(n)]->sizeHint().height());
        Command3[size_t(n)]->setAutoDefault(false);
    }
    Combo3 = new QComboBox(this);
    Combo3->setObjectName(u"Combo3"_s);
    Combo3->setToolTip(u"Label stock"_s);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(u"Combo1"_s);
    Command1 = new QPushButton(u"&Save"_s, this);
    Command1->setObjectName(u"Command1"_s);
    Command2 = new QPushButton(u"&Cancel"_s, this);
    Command2->setObjectName(u"Command2"_s);
    m_editor = new ElementEditor(m_context, *this, this);
}

void CompanySetupWindow::arrangeControls()
{
    auto* texts = new QGridLayout;
    for (int n = 0; n < labelRows; ++n) {
        auto* caption = new QLabel(rowCaptions[n], this);
        QWidget* field = n == 0                     ? static_cast<QWidget*>(Combo2)
                         : n - 1 == disclaimerIndex ? static_cast<QWidget*>(Text1_13)
                                                    : Text1[size_t(n - 1)];
        caption->setBuddy(field);
        const Qt::Alignment top = n - 1 == disclaimerIndex ? Qt::AlignTop : Qt::Alignment();
        texts->addWidget(caption, n, 0, Qt::AlignRight | top);
        texts->addWidget(Check1[size_t(n)], n, 1, top);
        texts->addWidget(field, n, 2);
        texts->addWidget(Command3[size_t(n)], n, 3, top);
    }
    texts->setColumnStretch(2, 1);

    auto* fields = new QGridLayout(Frame1);
    for (int n = labelRows; n < printing::layoutElementCount; ++n) {
        const int line = n - labelRows;
        fields->addWidget(new QLabel(rowCaptions[n], Frame1), line, 0, Qt::AlignRight);
        fields->addWidget(Check1[size_t(n)], line, 1);
        fields->addWidget(Command3[size_t(n)], line, 2);
    }

    auto* numbers = new QGridLayout;
    const QString numberCaptions[] = {u"R Col:  "_s, u"X Adj:  "_s, u"Y Adj:  "_s};
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(numberCaptions[i], this);
        caption->setBuddy(Text1[size_t(14 + i)]);
        numbers->addWidget(caption, i, 0, Qt::AlignRight);
        numbers->addWidget(Text1[size_t(14 + i)], i, 1);
    }

    Combo3_LostFocus();
    auto* stock = new QHBoxLayout;
    stock->addStretch();
    stock->addWidget(Combo3);

    auto* printer = new QHBoxLayout;
    auto* printerCaption = new QLabel(u"Printer:  "_s, this);
    printerCaption->setBuddy(Combo1);
    printer->addWidget(printerCaption);
    printer->addWidget(Combo1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);

    auto* side = new QVBoxLayout;
    side->addWidget(Frame1);
    side->addLayout(numbers);
    side->addLayout(stock);
    side->addLayout(printer);
    side->addStretch();
    side->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(texts, 3);
    layout->addLayout(side, 2);
    setTabOrderOfControls();
}

void CompanySetupWindow::setTabOrderOfControls()
{
    // The texts first, as a dealer types them; then the switches and their
    // layout buttons, the numbers, the stock and the printer, and the buttons.
    std::vector<QWidget*> order{Combo2};
    for (int k = 0; k < 14; ++k)
        order.push_back(k == disclaimerIndex ? static_cast<QWidget*>(Text1_13) : Text1[size_t(k)]);
    for (int n = 0; n < printing::layoutElementCount; ++n) {
        order.push_back(Check1[size_t(n)]);
        order.push_back(Command3[size_t(n)]);
    }
    order.insert(order.end(),
                 {Text1[14], Text1[15], Text1[16], Combo3, Combo1, Command1, Command2});
    for (size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void CompanySetupWindow::connectEvents()
{
    connect(Combo2, &QComboBox::activated, this, [this] {
        m_nameTyped = false;
        Combo2_Click();
    });
    connect(Combo2->lineEdit(), &QLineEdit::textEdited, this, &CompanySetupWindow::Combo2_Change);
    connect(Combo3, &QComboBox::activated, this, &CompanySetupWindow::Combo3_Click);
    Combo3->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &CompanySetupWindow::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &CompanySetupWindow::Command2_Click);
    for (int n = 0; n < printing::layoutElementCount; ++n)
        connect(Command3[size_t(n)], &QPushButton::clicked, this, [this, n] { Command3_Click(n); });
}

bool CompanySetupWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Combo3 && event->type() == QEvent::FocusIn)
        Combo3_GotFocus();
    else if (watched == Combo3 && event->type() == QEvent::FocusOut)
        Combo3_LostFocus();
    return QDialog::eventFilter(watched, event);
}

// The stock box stays narrow beside the numbers and opens up while it is used.
void CompanySetupWindow::Combo3_GotFocus()
{
    Combo3->setFixedWidth(Combo3->fontMetrics().averageCharWidth() * 40);
}

void CompanySetupWindow::Combo3_LostFocus()
{
    Combo3->setFixedWidth(Combo3->fontMetrics().averageCharWidth() * 12);
    Combo3->view()->setMinimumWidth(Combo3->fontMetrics().averageCharWidth() * 40);
}

QString CompanySetupWindow::text1(int index) const
{
    if (index == disclaimerIndex)
        return Text1_13->toPlainText();
    return Text1.at(size_t(index))->text();
}

void CompanySetupWindow::setText1(int index, const QString& text)
{
    if (index == disclaimerIndex)
        Text1_13->setPlainText(text);
    else
        Text1.at(size_t(index))->setText(text);
}

std::optional<qint16> CompanySetupWindow::chosenLabelId() const
{
    const QVariant data = Combo3->currentData();
    if (Combo3->currentIndex() < 0 || !data.isValid())
        return std::nullopt;
    return qint16(data.toInt());
}

std::optional<qint16> CompanySetupWindow::chosenCompany() const
{
    const QVariant data = Combo2->currentData();
    if (m_nameTyped || Combo2->currentIndex() < 0 || !data.isValid())
        return std::nullopt;
    return qint16(data.toInt());
}

void CompanySetupWindow::Form_Load()
{
    const QString failed = u"Error in LoadForm3"_s;
    loggedStep(failed, [this] { fillPrinters(); });
    loggedStep(failed, [this] { fillLabelStocks(); });
    loggedStep(failed, [this] { fillCompanies(); });
    loggedStep(failed, [this] { Combo2_Click(); });
    loggedStep(failed, [this] {
        if (Combo1->currentText().trimmed().size() < 2)
            selectDefaultPrinter();
    });
}

void CompanySetupWindow::fillPrinters()
{
    Combo1->addItems(m_printers.printerNames());
    Combo1->setCurrentIndex(-1);
}

void CompanySetupWindow::selectDefaultPrinter()
{
    int index = Combo1->findText(QPrinterInfo::defaultPrinterName());
    // Without a system default the first printer (the built-in one) serves.
    if (index < 0 && Combo1->count() > 0)
        index = 0;
    Combo1->setCurrentIndex(index);
}

void CompanySetupWindow::fillLabelStocks()
{
    core::CloseResultSet(m_context.company);
    m_context.company.open(u"SELECT * FROM LabelInfo ORDER BY LabelID"_s);
    const ListChange change(m_context.StopFlag);
    Combo3->clear();
    for (; !m_context.company.eof(); m_context.company.moveNext()) {
        if (m_context.company.isNull(u"name"_s))
            continue;
        const int id = m_context.company.value(u"LabelID"_s).toInt();
        Combo3->addItem(
            QString::number(id) + u". "_s + m_context.company.value(u"name"_s).toString(), id);
    }
    Combo3->setCurrentIndex(-1);
}

void CompanySetupWindow::fillCompanies()
{
    core::CloseResultSet(m_context.company);
    m_context.company.open(u"SELECT pkey, s0 FROM Companies ORDER BY pkey"_s);
    const ListChange change(m_context.StopFlag);
    Combo2->clear();
    // Also offered when there is no company yet, so the first one can be added.
    Combo2->addItem(addNew);
    int current = 0;
    for (; !m_context.company.eof(); m_context.company.moveNext()) {
        if (m_context.company.isNull(u"s0"_s))
            continue;
        const int pkey = m_context.company.value(u"pkey"_s).toInt();
        Combo2->addItem(m_context.company.value(u"s0"_s).toString(), pkey);
        if (pkey == m_context.CompID)
            current = Combo2->count() - 1;
    }
    Combo2->setCurrentIndex(current);
    m_nameTyped = false;
}

void CompanySetupWindow::Combo2_Click()
{
    if (m_context.StopFlag != 0)
        return;
    LoadSetup();
}

void CompanySetupWindow::Combo2_Change()
{
    m_nameTyped = true;
}

void CompanySetupWindow::clearFields()
{
    for (int n = 0; n < printing::layoutElementCount; ++n) {
        Check1[size_t(n)]->setChecked(false);
        Command3[size_t(n)]->setText(QString());
    }
    for (int k = 0; k < int(Text1.size()); ++k)
        setText1(k, QString());
}

void CompanySetupWindow::LoadSetup()
{
    const std::optional<qint16> pkey = chosenCompany();
    if (!pkey) {
        loggedStep(u"Error in LoadSetup"_s, [this] { clearFields(); });
        return;
    }
    const QString failed = u"Error in LoadSetup"_s;
    m_companyVersion.reset();
    try {
        reopenCompany(*pkey);
        if (m_context.company.eof())
            throw core::PlacardError(3021, u"No company row: "_s + QString::number(*pkey),
                                     u"LoadSetup"_s);
        m_companyVersion = m_context.company.rowVersion();
    } catch (...) {
        // Another workstation may have removed it: show it as a new company.
        core::LogError(failed);
        clearFields();
        m_companyLabelId.reset();
        return;
    }
    loggedStep(failed, [this] { showCompany(); });
    loggedStep(failed, [this] {
        setText1(15, core::RegGetValue(u"xAdj"_s, u"0"_s));
        setText1(16, core::RegGetValue(u"yAdj"_s, u"0"_s));
    });
    loggedStep(failed, [this] { selectPrinterSetting(); });
    loggedStep(failed, [this] { selectCompanyStock(); });
    loggedStep(failed, [this] { loadWorkingLayout(); });
}

void CompanySetupWindow::showCompany()
{
    const core::ResultSet& row = m_context.company;
    for (int n = 0; n < printing::layoutElementCount; ++n) {
        const QVariant t = row.value(u"t"_s + QString::number(n));
        Check1[size_t(n)]->setChecked(!t.isNull() && t.toInt() == 1);
        Command3[size_t(n)]->setText(QString());
    }
    for (int k = 0; k < 14; ++k)
        setText1(k, row.value(u"s"_s + QString::number(k + 1)).toString());
    setText1(14, numberText(row.value(u"rcol"_s)));
    setText1(15, numberText(row.value(u"xadj"_s)));
    setText1(16, numberText(row.value(u"yadj"_s)));
}

void CompanySetupWindow::selectPrinterSetting()
{
    const QString wanted = core::RegGetValue(u"Printer"_s, QString());
    const int index = Combo1->findText(wanted, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        Combo1->setCurrentIndex(index);
        return;
    }
    Combo1->setCurrentIndex(Combo1->count() - 1);
    if (wanted.size() > 2)
        ui::msgBox(u"Printer: "_s + wanted + u" not found"_s);
}

void CompanySetupWindow::selectCompanyStock()
{
    m_companyLabelId.reset();
    const QVariant labelId = m_context.company.value(u"labelid"_s);
    bool ok = false;
    const int id = labelId.toInt(&ok);
    if (labelId.isNull() || !ok || id < -32768 || id > 32767) {
        selectLabelEntry(std::nullopt);
        throw core::PlacardError(94, u"Invalid labelid: "_s + labelId.toString(), u"LoadSetup"_s);
    }
    m_companyLabelId = qint16(id);
    selectLabelEntry(m_companyLabelId);
    if (Combo3->currentIndex() < 0)
        core::LogError(u"Could not find Label (i=ListCount): "_s + QString::number(id) +
                       u", Default Labels Loaded"_s);
}

void CompanySetupWindow::selectLabelEntry(std::optional<qint16> labelId)
{
    const ListChange change(m_context.StopFlag);
    Combo3->setCurrentIndex(labelId ? Combo3->findData(int(*labelId)) : -1);
}

qint16 CompanySetupWindow::loadIntoWorking(qint16 labelId, qint16 fromCompany)
{
    // The program's stock settings belong to the program's layout; the working
    // copy must not change them before a save.
    const printing::LabelStock programStock = m_context.labelStock;
    const qint16 result = printing::LoadLabels(m_context, m_working, labelId, fromCompany);
    if (result == 0)
        m_workingStock = m_context.labelStock;
    m_context.labelStock = programStock;
    return result;
}

void CompanySetupWindow::loadWorkingLayout()
{
    if (!m_companyLabelId)
        return;
    const qint16 labelId = *m_companyLabelId;
    if (loadIntoWorking(labelId, 1) == 0)
        return;
    const QString notFound = u"Could not find PrintInfoLabel: "_s + QString::number(labelId) +
                             u", Loading Default Labels"_s;
    core::LogError(notFound);
    if (loadIntoWorking(labelId, 0) == 0) {
        ui::msgBox(notFound);
        return;
    }
    const QString fatal = u"Could not find Label: "_s + QString::number(labelId) +
                          u" or Default Labels Exiting\r"_s + core::setting(u"SupportContact"_s) +
                          u'\r' + core::setting(u"SupportPhone"_s);
    ui::msgBox(fatal);
    endProgram();
}

void CompanySetupWindow::markElementButtons(const QString& mark)
{
    for (QPushButton* button : Command3)
        button->setText(mark);
}

void CompanySetupWindow::Combo3_Click()
{
    if (m_context.StopFlag != 0)
        return;
    const ListChange change(m_context.StopFlag);
    try {
        const std::optional<qint16> chosen = chosenLabelId();
        if (!chosen || chosen == m_companyLabelId)
            return;
        if (!ui::askYesNo(u"Are you sure you want to load Label: "_s + Combo3->currentText(),
                          u"New Label Settings"_s)) {
            selectLabelEntry(m_companyLabelId);
            return;
        }
        takeChosenStock(*chosen);
    } catch (...) {
        core::LogError(u"Error in Combo3_Click"_s);
        selectLabelEntry(m_companyLabelId);
    }
}

void CompanySetupWindow::takeChosenStock(qint16 labelId)
{
    // A company not yet stored has no layout of its own to look for.
    const bool hasCompanyRow = m_context.company.isOpen() && !m_context.company.eof();
    if (hasCompanyRow && loadIntoWorking(labelId, 1) == 0) {
        markElementButtons(u"c"_s);
        m_companyLabelId = labelId;
        showOwnColumnDistance();
        return;
    }
    const QString dealer = hasCompanyRow ? m_context.company.value(u"s0"_s).toString()
                                         : Combo2->currentText().trimmed();
    if (!ui::askYesNo(u"There are no Labels Defined for this Company Using this Label\r"_s
                      u"Would you like to load the Default Labels?"_s,
                      u"No Defined Labels Found for "_s + dealer)) {
        selectLabelEntry(m_companyLabelId);
        return;
    }
    if (loadIntoWorking(labelId, 0) == 0) {
        markElementButtons(u"D"_s);
        m_companyLabelId = labelId;
        showOwnColumnDistance();
        return;
    }
    ui::msgBox(u"Error Loading Default Labels"_s);
    selectLabelEntry(m_companyLabelId);
}

// A stock is made for its own column distance; the dealer may still change it.
void CompanySetupWindow::showOwnColumnDistance()
{
    if (const std::optional<double> own = printing::ownColumnDistance(m_workingStock))
        setText1(14, QString::number(*own));
}

printing::ElementSwitches CompanySetupWindow::switchesShown() const
{
    printing::ElementSwitches prints;
    for (int n = 0; n < printing::layoutElementCount; ++n)
        prints[size_t(n)] = Check1[size_t(n)]->isChecked();
    return prints;
}

// What a save would print at: a number as typed; an empty box the stock's own
// distance; other text leaves the stored distance.
double CompanySetupWindow::columnDistanceShown() const
{
    if (const std::optional<double> typed = inchesText(text1(14)))
        return *typed;
    const core::ResultSet& row = m_context.company;
    if (!text1(14).trimmed().isEmpty() && chosenCompany() && row.isOpen() && !row.eof()) {
        if (const std::optional<double> stored = inchesText(row.value(u"rcol"_s).toString()))
            return *stored;
    }
    return printing::ownColumnDistance(m_workingStock).value_or(0);
}

QString CompanySetupWindow::offSheetProblem(const printing::LayoutTable& layout,
                                            const printing::ElementSwitches& prints) const
{
    printing::SheetPlacement placement;
    placement.columnDistance = columnDistanceShown();
    // Offsets that are not numbers leave the workstation's own.
    placement.xAdj = inchesText(text1(15)).value_or(workstationOffset(u"xAdj"_s));
    placement.yAdj = inchesText(text1(16)).value_or(workstationOffset(u"yAdj"_s));
    return printing::offSheetProblem(layout, prints, m_workingStock, placement);
}

void CompanySetupWindow::Command3_Click(int index)
{
    try {
        m_editor->setElement(index);
        m_editor->SetPrintInfo();
        ui::prompter().modal(*m_editor);
    } catch (...) {
        core::LogError(u"Error in Command3_Click"_s);
    }
}

void CompanySetupWindow::Command2_Click()
{
    reject();
}

void CompanySetupWindow::reopenCompany(qint16 pkey)
{
    core::CloseResultSet(m_context.company);
    m_context.company.open(u"SELECT * FROM Companies WHERE pkey = ?"_s, {pkey}, u"Companies"_s);
}

void CompanySetupWindow::endProgram()
{
    if (programEnd()) {
        programEnd()();
        return;
    }
    // Started before the main window's event loop too, so nothing less ends it.
    std::exit(1);
}

} // namespace setup
