#pragma once

#include "printing/Layout.h"
#include "printing/SheetFit.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace core {
struct AppContext;
}

namespace printing {
class PrinterSystem;
}

namespace setup {

class ElementEditor;
struct CompanyValues;

// The company setup window: the dealer companies, the texts and element
// switches of the one being edited, its label stock and layout, the printer,
// the column distance and the print offsets. A save makes the saved company the
// program's current one and reloads the program's layout.
class CompanySetupWindow : public QDialog {
    Q_OBJECT
public:
    CompanySetupWindow(core::AppContext& context, printing::PrinterSystem& printers,
                       QWidget* parent = nullptr);
    ~CompanySetupWindow() override;

    // Event handlers.
    void Form_Load();
    void Combo2_Click();
    // The user typed in Combo2: the name is now a new company's.
    void Combo2_Change();
    void Combo3_Click();
    void Combo3_GotFocus();
    void Combo3_LostFocus();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click(int index);
    // The closing rules; runs once, whichever way the window closes.
    void Form_Unload();

    // Fills the window from the company chosen in Combo2.
    void LoadSetup();

    // Text1 index 0 to 16; index 13, the disclaimer, is several lines high.
    QString text1(int index) const;
    void setText1(int index, const QString& text);

    // The working layout the layout editor changes.
    printing::LayoutTable& workingLayout() { return m_working; }
    // Item data of Combo3's chosen entry, nullopt when none is chosen.
    std::optional<qint16> chosenLabelId() const;
    // pkey of the company chosen in Combo2, nullopt for "Add New" or a typed name.
    std::optional<qint16> chosenCompany() const;
    ElementEditor& editor() { return *m_editor; }

    // The elements whose boxes are ticked.
    printing::ElementSwitches switchesShown() const;
    // Why a sticker of layout, with the elements that print, would not lie on
    // the chosen stock's sheet at the column distance and offsets the window
    // shows; empty when it would.
    QString offSheetProblem(const printing::LayoutTable& layout,
                            const printing::ElementSwitches& prints) const;

    // What ends the program after a fatal condition, once its message has been
    // shown; the setup windows of the whole program use it. Ends the process
    // at once unless replaced; an empty function restores that.
    static void setProgramEnd(std::function<void()> end);

    void done(int result) override;

    QComboBox* Combo2 = nullptr;
    // Index 13 is Text1_13, a multi-line box; the slot here stays null.
    std::array<QLineEdit*, 17> Text1{};
    QPlainTextEdit* Text1_13 = nullptr;
    std::array<QCheckBox*, 23> Check1{};
    std::array<QPushButton*, 23> Command3{};
    QGroupBox* Frame1 = nullptr;
    QComboBox* Combo3 = nullptr;
    QComboBox* Combo1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

Q_SIGNALS:
    // A company was saved and is now the current one: the main window refills
    // its model list and shows the company's name in its caption.
    void companySaved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void arrangeControls();
    void connectEvents();
    void setTabOrderOfControls();

    void fillPrinters();
    void selectDefaultPrinter();
    void fillLabelStocks();
    void fillCompanies();
    void clearFields();
    void showCompany();
    void selectPrinterSetting();
    void selectCompanyStock();
    void loadWorkingLayout();
    qint16 loadIntoWorking(qint16 labelId, qint16 fromCompany);
    void takeChosenStock(qint16 labelId);
    void selectLabelEntry(std::optional<qint16> labelId);
    void markElementButtons(const QString& mark);
    void showOwnColumnDistance();
    double columnDistanceShown() const;

    bool validForSave();
    CompanyValues valuesFromWindow(qint16 labelId) const;
    void save();
    void loggedReopen(std::optional<qint16> company);
    void takeSavedCompany(qint16 pkey, bool added);
    void relistCompanies(qint16 selected);
    void reopenCompany(qint16 pkey);
    void endProgram();

    core::AppContext& m_context;
    printing::PrinterSystem& m_printers;
    printing::LayoutTable m_working{};
    // The stock the working layout was loaded for.
    printing::LabelStock m_workingStock{};
    ElementEditor* m_editor = nullptr;
    // Label stock of the company being edited, changed when another stock's
    // layout is taken into the working layout; nullopt for a new company.
    std::optional<qint16> m_companyLabelId;
    // The chosen company's row version when LoadSetup read it.
    std::optional<qint64> m_companyVersion;
    // Combo2's text was typed, so no entry is chosen.
    bool m_nameTyped = false;
    bool m_unloaded = false;
};

} // namespace setup
