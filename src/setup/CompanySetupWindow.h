#pragma once

#include "core/Layout.h"
#include "printing/PrintText.h"
#include "printing/SheetFit.h"
#include "printing/StickerComposer.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QLabel;
class QPushButton;
class QTimer;
class QUndoStack;

namespace core {
struct AppContext;
}

namespace printing {
class PrinterSystem;
}

namespace setup {

class ElementEditor;
class LayoutCanvas;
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

    // The text fields: the texts the sticker prints for elements 1 to 14 (the
    // company's columns s1 to s14), then the column distance, the
    // workstation's print offsets and what the QR code carries.
    enum class Field {
        Logo,
        Address,
        CityStateZip,
        Phone,
        TextTop,
        TextLower,
        StockNumberCaption,
        ModelCaption,
        VinCaption,
        ServiceAgreementCaption,
        MsrpCaption,
        TotalCaption,
        Misc,
        Disclaimer,
        ColumnDistance,
        XAdj,
        YAdj,
        QrText,
    };
    static constexpr int fieldCount = int(Field::QrText) + 1;

    // Event handlers.
    void load();
    void onCompanyChosen();
    // The user typed in the company box: the name is now a new company's.
    void onCompanyNameTyped();
    void onLabelStockChosen();
    void widenLabelStockBox();
    void narrowLabelStockBox();
    void onSaveClicked();
    void onCancelClicked();
    // Opens the layout editor on element 0 to 22.
    void onLayoutButtonClicked(int element);

    // One element of the working layout as it stands now, nothing undoable.
    void setWorkingRecord(int element, const core::PrintInfoRecord& record);
    // A layout change that Undo takes back.
    void changeLayout(int element, const core::PrintInfoRecord& before,
                      const core::PrintInfoRecord& after);
    QUndoStack& layoutChanges() { return *m_layoutChanges; }
    // Draws the sticker now rather than once the edits settle.
    void refreshCanvas();
    // The closing rules; runs once, whichever way the window closes.
    void unload();

    // Fills the window from the company chosen in the company box.
    void LoadSetup();

    QString fieldText(Field field) const;
    void setFieldText(Field field, const QString& text);

    // The working layout the layout editor changes.
    core::LayoutTable& workingLayout() { return m_working; }
    // Item data of the label stock box's chosen entry, nullopt when none is chosen.
    std::optional<qint16> chosenLabelId() const;
    // pkey of the chosen company, nullopt for "Add New" or a typed name.
    std::optional<qint16> chosenCompany() const;
    ElementEditor& editor() { return *m_editor; }

    // The elements whose boxes are ticked.
    printing::ElementSwitches switchesShown() const;
    // Why a sticker of layout, with the elements that print, would not lie on
    // the chosen stock's sheet at the column distance and offsets the window
    // shows; empty when it would.
    QString offSheetProblem(const core::LayoutTable& layout,
                            const printing::ElementSwitches& prints) const;

    // What ends the program after a fatal condition, once its message has been
    // shown; the setup windows of the whole program use it. Ends the process
    // at once unless replaced; an empty function restores that.
    static void setProgramEnd(std::function<void()> end);

    void done(int result) override;

    // Chooses a stored company or takes a typed name for a new one.
    QComboBox* companyBox = nullptr;
    // The single-line texts, Logo to Misc.
    std::array<QLineEdit*, 13> elementTextEdits{};
    QPlainTextEdit* disclaimerEdit = nullptr;
    QLineEdit* columnDistanceEdit = nullptr;
    QLineEdit* xAdjEdit = nullptr;
    QLineEdit* yAdjEdit = nullptr;
    // What the QR code carries: a web address or text with {vin}, {stock},
    // {msrp} and {total}.
    QLineEdit* qrTextEdit = nullptr;
    // Per element: ticked when it prints, and the button that opens its layout.
    std::array<QCheckBox*, core::layoutElementCount> elementBoxes{};
    std::array<QPushButton*, core::layoutElementCount> layoutButtons{};
    // Holds the switches and buttons of the data elements.
    QGroupBox* dataFieldsGroup = nullptr;
    QComboBox* labelStockBox = nullptr;
    QComboBox* printerBox = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* cancelButton = nullptr;
    // The stock's sticker with a sample vehicle, its elements to select,
    // drag and nudge; below it the selected element or what is off the sheet.
    LayoutCanvas* layoutCanvas = nullptr;
    QLabel* layoutStatusLabel = nullptr;
    QPushButton* undoButton = nullptr;
    QPushButton* redoButton = nullptr;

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
    std::vector<QWidget*> textRows() const;
    QLineEdit* lineEdit(Field field) const;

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

    void createLayoutControls();
    void connectLayoutControls();
    void forgetLayoutChanges();
    void scheduleCanvas();
    printing::StickerSetup stickerSetupShown() const;
    printing::StickerContent sampleSticker();
    void showLayoutStatus(int element);

    core::AppContext& m_context;
    printing::PrinterSystem& m_printers;
    core::LayoutTable m_working{};
    // The stock the working layout was loaded for.
    core::LabelStock m_workingStock{};
    ElementEditor* m_editor = nullptr;
    // Label stock of the company being edited, changed when another stock's
    // layout is taken into the working layout; nullopt for a new company.
    std::optional<qint16> m_companyLabelId;
    // The chosen company's row version when LoadSetup read it.
    std::optional<qint64> m_companyVersion;
    // The company box's text was typed, so no entry is chosen.
    bool m_nameTyped = false;
    bool m_unloaded = false;
    QUndoStack* m_layoutChanges = nullptr;
    QTimer* m_canvasTimer = nullptr;
    // The vehicle the drawn sticker shows, read once per company.
    std::optional<printing::StickerContent> m_sample;
};

} // namespace setup
