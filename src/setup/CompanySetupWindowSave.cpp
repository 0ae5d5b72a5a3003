// Saving and closing the setup window.

#include "core/TimeStamp.h"
#include "setup/CompanySetupWindow.h"

#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "core/Settings.h"
#include "setup/CompanySetup.h"
#include "setup/ElementEditor.h"
#include "setup/StepHelpers.h"
#include "ui/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace setup {
namespace {

// Texts are cut to this many characters before they are trimmed, so a 100-character name that
// starts with blanks keeps fewer than 100 characters: first the tail is cut off, then the blanks
// are removed.
constexpr int textLimit = 100;

// Shown for a write conflict: save rethrows before accept, so the window stays open with the
// user's entries.
const QString companyChangedMessage =
    u"This company was changed at another workstation after you opened it. Nothing was saved; "
    "your changes are still on the screen. Choose the company again to see the other changes."_s;

} // namespace

void CompanySetupWindow::onSaveClicked()
{
    // A failed check returns false after its own message has been shown. Anything thrown by the
    // checks or by save ends in one of the handlers below, so no exception leaves the click
    // handler.
    try {
        if (validForSave())
            save();
    } catch (const core::WriteConflict&) {
        // The company box still holds the text on screen, so the log names the company as the user
        // sees it, saved or not.
        core::LogError(u"Company changed at another workstation, not saved: "_s +
                       companyBox->currentText());
        ui::msgBox(companyChangedMessage);
    } catch (...) {
        core::LogError(u"Error in Save Setup"_s);
        ui::msgBox(u"Error Saving"_s);
    }
}

bool CompanySetupWindow::validForSave()
{
    // The checks run in order, and the first to fail moves the focus to its control. An incomplete
    // working layout is thrown rather than returned, so it reaches onSaveClicked's general
    // handler.
    const QString name = companyBox->currentText();
    // The Add New entry counts as no name, as does a name made only of blanks.
    if (name == u"Add New"_s || name.trimmed().isEmpty()) {
        ui::msgBox(u"Must Have a Company Name"_s);
        companyBox->setFocus();
        return false;
    }
    // An index of -1 means the box has no current entry.
    if (printerBox->currentIndex() < 0) {
        ui::msgBox(u"Must select a valid printer"_s);
        printerBox->setFocus();
        return false;
    }
    // An empty optional means no label stock is chosen. save depends on this check before it
    // dereferences the value.
    if (!chosenLabelId()) {
        ui::msgBox(u"Must select a label"_s);
        labelStockBox->setFocus();
        return false;
    }
    // A working layout that does not hold every element would be stored and
    // then refused by every start-up.
    if (const int k = firstInconsistentSlot(m_working); k >= 0)
        throw core::PlacardError(
            0, u"The working layout is incomplete at element "_s + QString::number(k),
            u"Save Setup"_s);
    // A non-empty text describes the problem and is shown unchanged; switchesShown supplies which
    // elements the check covers.
    if (const QString problem = offSheetProblem(m_working, switchesShown()); !problem.isEmpty()) {
        ui::msgBox(problem);
        return false;
    }
    return true;
}

CompanyValues CompanySetupWindow::valuesFromWindow(qint16 labelId) const
{
    // Each element's t value is 1 if its box is ticked and 0 if not. s[0] holds the company name.
    CompanyValues values;
    for (int n = 0; n < core::layoutElementCount; ++n)
        values.t[size_t(n)] = elementBoxes[size_t(n)]->isChecked() ? 1 : 0;
    values.s[0] = companyBox->currentText().left(textLimit).trimmed();
    // Element texts follow the name from s[1]. The disclaimer goes to s[14] afterwards and, unlike
    // the other texts, is not cut to textLimit.
    for (size_t k = 0; k < elementTextEdits.size(); ++k)
        values.s[k + 1] = elementTextEdits[k]->text().left(textLimit).trimmed();
    values.s[14] = disclaimerEdit->toPlainText().trimmed();
    values.qrText = qrTextEdit->text().trimmed();
    values.printer = printerBox->currentText();
    values.rcol = inchesText(columnDistanceEdit->text());
    // A blank distance field is recorded apart from the number that inchesText gives for it.
    values.rcolEmpty = columnDistanceEdit->text().trimmed().isEmpty();
    values.xadj = inchesText(xAdjEdit->text());
    values.yadj = inchesText(yAdjEdit->text());
    values.labelId = labelId;
    // The update time is the moment the values are read from the window, not the moment they are
    // stored.
    values.lupdate = core::timeStamp();
    return values;
}

void CompanySetupWindow::save()
{
    // An empty optional means the window holds a new company.
    const std::optional<qint16> existing = chosenCompany();
    // validForSave has already refused a missing label choice, so this optional holds a value.
    const qint16 labelId = *chosenLabelId();
    // Any failure in storeCompany restores m_context.labelStock from this copy.
    const core::LabelStock programStock = m_context.labelStock;
    SavedCompany saved;
    try {
        // A version is passed only for an existing company; a new company has nothing stored to
        // compare against.
        saved = storeCompany(m_context, existing, valuesFromWindow(labelId), m_working,
                             existing ? m_companyVersion : std::nullopt);
    } catch (const core::WriteConflict&) {
        // The window keeps the version it read, so a second save is refused
        // too until the company is chosen again.
        m_context.labelStock = programStock;
        throw;
    } catch (...) {
        // Nothing was stored: the program keeps its company and stock.
        m_context.labelStock = programStock;
        // The reopened company is the one being saved, or for a new company the program's current
        // CompID.
        loggedReopen(existing);
        throw;
    }
    // The order matters. The program takes the stored layout, the workstation switches to the new
    // pkey, listeners hear companySaved, and only then does the window close.
    m_context.layout = saved.layout;
    takeSavedCompany(saved.pkey, !existing);
    Q_EMIT companySaved();
    accept();
}

void CompanySetupWindow::loggedReopen(std::optional<qint16> company)
{
    // A failed reopen is logged and swallowed, so save rethrows its own error and not this one.
    try {
        reopenCompany(company.value_or(m_context.CompID));
    } catch (...) {
        core::LogError(u"Error in Save Setup"_s);
    }
}

// The workstation now works for the saved company.
void CompanySetupWindow::takeSavedCompany(qint16 pkey, bool added)
{
    // The printer and company are always written. Each offset is written only when inchesText of
    // its field tests true; otherwise the stored value stays, and the context reads back whatever
    // is stored.
    core::RegSaveValue(u"Printer"_s, printerBox->currentText());
    core::RegSaveValue(u"CompID"_s, QString::number(pkey));
    if (inchesText(xAdjEdit->text()))
        core::RegSaveValue(u"xAdj"_s, xAdjEdit->text().trimmed());
    if (inchesText(yAdjEdit->text()))
        core::RegSaveValue(u"yAdj"_s, yAdjEdit->text().trimmed());
    m_context.CompID = pkey;
    m_context.xAdj = workstationOffset(u"xAdj"_s);
    m_context.yAdj = workstationOffset(u"yAdj"_s);
    m_companyLabelId = chosenLabelId();
    forgetLayoutChanges();
    // Only a new company needs the list rebuilt, so that its name appears with its new pkey as
    // item data.
    if (added)
        loggedStep(u"Error in Save Setup"_s, [this, pkey] { relistCompanies(pkey); });
}

void CompanySetupWindow::relistCompanies(qint16 selected)
{
    // All companies are read in pkey order. The box shows s0 and carries pkey as item data.
    core::ResultSet rows(m_context.db);
    rows.open(u"SELECT pkey, s0 FROM Companies ORDER BY pkey"_s);
    // The ListChange, tied to m_context.StopFlag, lives for the whole refill.
    const ListChange change(m_context.StopFlag);
    companyBox->clear();
    for (; !rows.eof(); rows.moveNext())
        companyBox->addItem(rows.value(u"s0"_s).toString(), rows.value(u"pkey"_s).toInt());
    // If pkey is not in the list, findData gives -1 and the box is left with no selection.
    companyBox->setCurrentIndex(companyBox->findData(int(selected)));
    m_nameTyped = false;
}

void CompanySetupWindow::done(int result)
{
    // done can run more than once, and the flag keeps unload to the first call.
    if (!m_unloaded) {
        m_unloaded = true;
        unload();
    }
    QDialog::done(result);
}

// The program's company is reopened. If no row comes back, or the reopen throws, the error is
// logged and shown, and the program ends.
void CompanySetupWindow::unload()
{
    m_editor->hide();
    const QString missing =
        u"Error Form3 Unload, No Company Info: "_s + QString::number(m_context.CompID);
    try {
        reopenCompany(m_context.CompID);
        if (!m_context.company.eof())
            return;
    } catch (...) {
        core::LogError(missing);
        ui::msgBox(missing);
        endProgram();
        return;
    }
    core::LogError(missing);
    ui::msgBox(missing);
    endProgram();
}

} // namespace setup
