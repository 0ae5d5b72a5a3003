/*
 * Runs the company setup dialog. load fills the printers, label stocks and companies, then loads
 * the chosen company through LoadSetup. LoadSetup reads the company row and its version, shows its
 * fields, the workstation offsets, the printer and the stock, and loads that stock's layout into
 * the working copy m_working. Choosing another stock reloads the working copy from the company's
 * own layout or from the defaults. m_context.company is shared: filling the lists reopens it on
 * other queries, so the lists must be filled before LoadSetup puts it back on the company. Lists
 * are changed while a ListChange holds StopFlag, and the choice handlers do nothing while StopFlag
 * is nonzero.
 */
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

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace setup {
namespace {

using Field = CompanySetupWindow::Field;

// The fields the company's columns s1 to s14 hold, Logo to Disclaimer.
constexpr int companyTextCount = int(Field::Disclaimer) + 1;

// The first company entry carries no data, so chosenCompany gives nullopt for it and the window
// treats it as a new company.
const QString addNew = u"Add New"_s;

QString numberText(const QVariant& value)
{
    // Fifteen significant digits, so a stored 0.125 shows as "0.125". A null value gives an empty
    // box.
    return value.isNull() ? QString() : QString::number(value.toDouble(), 'g', 15);
}

std::function<void()>& programEnd()
{
    // A static that is empty until setProgramEnd sets it; while empty, endProgram exits the
    // process.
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
    load();
}

CompanySetupWindow::~CompanySetupWindow() = default;

std::optional<qint16> CompanySetupWindow::chosenLabelId() const
{
    const QVariant data = labelStockBox->currentData();
    // With no entry chosen, or an entry without data, the result is nullopt.
    if (labelStockBox->currentIndex() < 0 || !data.isValid())
        return std::nullopt;
    return qint16(data.toInt());
}

std::optional<qint16> CompanySetupWindow::chosenCompany() const
{
    const QVariant data = companyBox->currentData();
    // Once a name has been typed, the box no longer stands for a stored company, so the save
    // treats it as a new one.
    if (m_nameTyped || companyBox->currentIndex() < 0 || !data.isValid())
        return std::nullopt;
    return qint16(data.toInt());
}

void CompanySetupWindow::load()
{
    const QString failed = u"Error in LoadForm3"_s;
    // Each step is logged on its own, so a failed step does not stop the ones after it.
    loggedStep(failed, [this] { fillPrinters(); });
    loggedStep(failed, [this] { fillLabelStocks(); });
    loggedStep(failed, [this] { fillCompanies(); });
    loggedStep(failed, [this] { onCompanyChosen(); });
    loggedStep(failed, [this] {
        // A company load picks the setting's printer or the last one. A shorter text means the box
        // was left empty, for example for a new company, so the system default serves.
        if (printerBox->currentText().trimmed().size() < 2)
            selectDefaultPrinter();
    });
}

void CompanySetupWindow::fillPrinters()
{
    printerBox->addItems(m_printers.printerNames());
    printerBox->setCurrentIndex(-1);
}

void CompanySetupWindow::selectDefaultPrinter()
{
    int index = printerBox->findText(QPrinterInfo::defaultPrinterName());
    // Without a system default the first printer (the built-in one) serves.
    if (index < 0 && printerBox->count() > 0)
        index = 0;
    printerBox->setCurrentIndex(index);
}

void CompanySetupWindow::fillLabelStocks()
{
    core::CloseResultSet(m_context.company);
    // The shared company set is reused to read the label stocks and is closed first.
    m_context.company.open(u"SELECT * FROM LabelInfo ORDER BY LabelID"_s);
    const ListChange change(m_context.StopFlag);
    labelStockBox->clear();
    for (; !m_context.company.eof(); m_context.company.moveNext()) {
        // Stocks without a name are left out. The others show as their ID, ". " and their name,
        // with the ID as data.
        if (m_context.company.isNull(u"name"_s))
            continue;
        const int id = m_context.company.value(u"LabelID"_s).toInt();
        labelStockBox->addItem(
            QString::number(id) + u". "_s + m_context.company.value(u"name"_s).toString(), id);
    }
    labelStockBox->setCurrentIndex(-1);
}

void CompanySetupWindow::fillCompanies()
{
    core::CloseResultSet(m_context.company);
    m_context.company.open(u"SELECT pkey, s0 FROM Companies ORDER BY pkey"_s);
    const ListChange change(m_context.StopFlag);
    companyBox->clear();
    // Also offered when there is no company yet, so the first one can be added.
    companyBox->addItem(addNew);
    // Entry 0, Add New, stays chosen unless the current CompID is among the companies.
    int current = 0;
    for (; !m_context.company.eof(); m_context.company.moveNext()) {
        if (m_context.company.isNull(u"s0"_s))
            continue;
        const int pkey = m_context.company.value(u"pkey"_s).toInt();
        companyBox->addItem(m_context.company.value(u"s0"_s).toString(), pkey);
        if (pkey == m_context.CompID)
            current = companyBox->count() - 1;
    }
    companyBox->setCurrentIndex(current);
    // Refilling the list undoes a typed name, so the box again stands for stored companies.
    m_nameTyped = false;
}

void CompanySetupWindow::onCompanyChosen()
{
    if (m_context.StopFlag != 0)
        return;
    LoadSetup();
}

void CompanySetupWindow::onCompanyNameTyped()
{
    m_nameTyped = true;
}

void CompanySetupWindow::clearFields()
{
    for (int n = 0; n < core::layoutElementCount; ++n) {
        elementBoxes[size_t(n)]->setChecked(false);
        layoutButtons[size_t(n)]->setText(QString());
    }
    for (int k = 0; k < fieldCount; ++k)
        setFieldText(Field(k), QString());
}

void CompanySetupWindow::LoadSetup()
{
    const std::optional<qint16> pkey = chosenCompany();
    if (!pkey) {
        loggedStep(u"Error in LoadSetup"_s, [this] { clearFields(); });
        return;
    }
    const QString failed = u"Error in LoadSetup"_s;
    // Cleared first so a failed read does not leave an earlier company's version.
    m_companyVersion.reset();
    try {
        reopenCompany(*pkey);
        if (m_context.company.eof())
            throw core::PlacardError(3021, u"No company row: "_s + QString::number(*pkey),
                                     u"LoadSetup"_s);
        // Kept as the version the window read the company at.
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
        // These overwrite the company's offsets that showCompany just put in the boxes, so the
        // workstation's settings are what shows.
        xAdjEdit->setText(core::RegGetValue(u"xAdj"_s, u"0"_s));
        yAdjEdit->setText(core::RegGetValue(u"yAdj"_s, u"0"_s));
    });
    loggedStep(failed, [this] { selectPrinterSetting(); });
    loggedStep(failed, [this] { selectCompanyStock(); });
    loggedStep(failed, [this] { loadWorkingLayout(); });
}

void CompanySetupWindow::showCompany()
{
    const core::ResultSet& row = m_context.company;
    for (int n = 0; n < core::layoutElementCount; ++n) {
        const QVariant t = row.value(u"t"_s + QString::number(n));
        // Only a stored 1 checks the element; a null or other value leaves it unchecked.
        elementBoxes[size_t(n)]->setChecked(!t.isNull() && t.toInt() == 1);
        layoutButtons[size_t(n)]->setText(QString());
    }
    for (int k = 0; k < companyTextCount; ++k)
        setFieldText(Field(k), row.value(u"s"_s + QString::number(k + 1)).toString());
    qrTextEdit->setText(row.value(u"qrtext"_s).toString());
    columnDistanceEdit->setText(numberText(row.value(u"rcol"_s)));
    xAdjEdit->setText(numberText(row.value(u"xadj"_s)));
    yAdjEdit->setText(numberText(row.value(u"yadj"_s)));
}

void CompanySetupWindow::selectPrinterSetting()
{
    const QString wanted = core::RegGetValue(u"Printer"_s, QString());
    const int index = printerBox->findText(wanted, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        printerBox->setCurrentIndex(index);
        return;
    }
    // If the setting is not found, the last printer is chosen. The message appears only for a
    // setting longer than 2 characters.
    printerBox->setCurrentIndex(printerBox->count() - 1);
    if (wanted.size() > 2)
        ui::msgBox(u"Printer: "_s + wanted + u" not found"_s);
}

void CompanySetupWindow::selectCompanyStock()
{
    m_companyLabelId.reset();
    const QVariant labelId = m_context.company.value(u"labelid"_s);
    bool ok = false;
    const int id = labelId.toInt(&ok);
    // labelid must be a number that fits qint16. Otherwise the stock is cleared and the throw is
    // logged by loggedStep, and the working layout is not loaded because m_companyLabelId stays
    // empty.
    if (labelId.isNull() || !ok || id < -32768 || id > 32767) {
        selectLabelEntry(std::nullopt);
        throw core::PlacardError(94, u"Invalid labelid: "_s + labelId.toString(), u"LoadSetup"_s);
    }
    m_companyLabelId = qint16(id);
    selectLabelEntry(m_companyLabelId);
    if (labelStockBox->currentIndex() < 0)
        core::LogError(u"Could not find Label (i=ListCount): "_s + QString::number(id) +
                       u", Default Labels Loaded"_s);
}

void CompanySetupWindow::selectLabelEntry(std::optional<qint16> labelId)
{
    const ListChange change(m_context.StopFlag);
    // findData gives -1 for an ID not in the list, which leaves no stock chosen.
    labelStockBox->setCurrentIndex(labelId ? labelStockBox->findData(int(*labelId)) : -1);
}

qint16 CompanySetupWindow::loadIntoWorking(qint16 labelId, qint16 fromCompany)
{
    // The program's stock settings belong to the program's layout; the working
    // copy must not change them before a save.
    const core::LabelStock programStock = m_context.labelStock;
    const qint16 result = printing::LoadLabels(m_context, m_working, labelId, fromCompany);
    // Only a successful load takes the stock the load set.
    if (result == 0)
        m_workingStock = m_context.labelStock;
    m_context.labelStock = programStock;
    // The working copy has been replaced, so the sample and the record of layout changes no longer
    // apply.
    m_sample.reset();
    forgetLayoutChanges();
    return result;
}

void CompanySetupWindow::loadWorkingLayout()
{
    if (!m_companyLabelId)
        return;
    const qint16 labelId = *m_companyLabelId;
    // The company's own layout is tried first (1), then the defaults (0). If neither loads, the
    // program ends.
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
    for (QPushButton* button : layoutButtons)
        button->setText(mark);
}

void CompanySetupWindow::onLabelStockChosen()
{
    if (m_context.StopFlag != 0)
        return;
    const ListChange change(m_context.StopFlag);
    try {
        const std::optional<qint16> chosen = chosenLabelId();
        // Choosing no stock, or the stock the window already holds, changes nothing.
        if (!chosen || chosen == m_companyLabelId)
            return;
        if (!ui::askYesNo(u"Are you sure you want to load Label: "_s + labelStockBox->currentText(),
                          u"New Label Settings"_s)) {
            selectLabelEntry(m_companyLabelId);
            return;
        }
        takeChosenStock(*chosen);
    } catch (...) {
        // Any failure puts the list back on the stock the window holds.
        core::LogError(u"Error in Combo3_Click"_s);
        selectLabelEntry(m_companyLabelId);
    }
}

void CompanySetupWindow::takeChosenStock(qint16 labelId)
{
    // A company not yet stored has no layout of its own to look for.
    const bool hasCompanyRow = m_context.company.isOpen() && !m_context.company.eof();
    if (hasCompanyRow && loadIntoWorking(labelId, 1) == 0) {
        // The buttons are marked "c" when the company's own layout loaded and "D" when the
        // defaults loaded.
        markElementButtons(u"c"_s);
        m_companyLabelId = labelId;
        showOwnColumnDistance();
        return;
    }
    const QString dealer = hasCompanyRow ? m_context.company.value(u"s0"_s).toString()
                                         : companyBox->currentText().trimmed();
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
    // The box changes only when the stock has a distance of its own.
    if (const std::optional<double> own = printing::ownColumnDistance(m_workingStock))
        columnDistanceEdit->setText(QString::number(*own));
}

printing::ElementSwitches CompanySetupWindow::switchesShown() const
{
    printing::ElementSwitches prints;
    for (int n = 0; n < core::layoutElementCount; ++n)
        prints[size_t(n)] = elementBoxes[size_t(n)]->isChecked();
    return prints;
}

// What a save would print at: a number as typed; an empty box the stock's own
// distance; other text leaves the stored distance.
double CompanySetupWindow::columnDistanceShown() const
{
    const QString shown = columnDistanceEdit->text();
    // A typed number wins. For example, "2.5" gives 2.5 whatever is stored.
    if (const std::optional<double> typed = inchesText(shown))
        return *typed;
    const core::ResultSet& row = m_context.company;
    // Text that is not a number falls back to the stored distance only for a stored company whose
    // row is open. An empty box goes straight to the stock's own distance, or 0.
    if (!shown.trimmed().isEmpty() && chosenCompany() && row.isOpen() && !row.eof()) {
        if (const std::optional<double> stored = inchesText(row.value(u"rcol"_s).toString()))
            return *stored;
    }
    return printing::ownColumnDistance(m_workingStock).value_or(0);
}

QString CompanySetupWindow::offSheetProblem(const core::LayoutTable& layout,
                                            const printing::ElementSwitches& prints) const
{
    printing::SheetPlacement placement;
    placement.columnDistance = columnDistanceShown();
    // Offsets that are not numbers leave the workstation's own.
    placement.xAdj = inchesText(xAdjEdit->text()).value_or(workstationOffset(u"xAdj"_s));
    placement.yAdj = inchesText(yAdjEdit->text()).value_or(workstationOffset(u"yAdj"_s));
    return printing::offSheetProblem(layout, prints, m_workingStock, placement);
}

void CompanySetupWindow::onCancelClicked()
{
    reject();
}

void CompanySetupWindow::reopenCompany(qint16 pkey)
{
    core::CloseResultSet(m_context.company);
    // The set is closed first so it holds only this company's row.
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
