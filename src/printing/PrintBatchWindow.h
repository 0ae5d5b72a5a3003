#pragma once

#include "printing/BatchView.h"
#include "printing/PrintPlacard.h"
#include "printing/VehicleList.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <array>

class QGroupBox;
class QPushButton;

namespace core {
struct AppContext;
}

namespace printing {

class PrinterSystem;

// The print batch window: finds the current company's vehicles, lists them,
// preselects cars or trucks, and prints the selected entries' stickers from a
// chosen column of the sheet. The caption of searchOrPrintButton is the
// window's mode: "&Search" or "&Print".
class PrintBatchWindow : public QDialog, public BatchView {
public:
    PrintBatchWindow(core::AppContext& context, PrinterSystem& printers, QWidget* parent = nullptr);

    // Event handlers. A search-by or car/truck button counts as chosen when
    // the mouse button or the key that moved it is released.
    void searchOrPrint();
    // Shows the sheets the list will print on; Print there prints them.
    void preview();
    void cancel();
    void onSearchEditFocusLost();
    void onSearchByChosen();
    void load();

    void refillList() override;
    // Selects the listed entries the car/truck choice takes in.
    void selectCarsOrTrucks();
    // The search text is only read when searching by stock number or VIN.
    void updateSearchEditEnabled();

    // What the sticker run reads and writes.
    int entryCount() const override { return vehicleList->count(); }
    bool isSelected(int entry) const override
    {
        const QListWidgetItem* item = vehicleList->item(entry);
        return item && item->isSelected();
    }
    bool truckChosen() const override { return truckButton->isChecked(); }
    bool notPrintedChosen() const override { return notPrintedButton->isChecked(); }
    void setStatusText(const QString& text) override { statusLabel->setText(text); }
    void clearSearchText() override { searchEdit->clear(); }

    // Escape and the title bar's close button ask as Cancel does.
    void reject() override;

    QGroupBox* searchByGroup = nullptr;
    QRadioButton* stockNumberButton = nullptr;
    QRadioButton* vinButton = nullptr;
    QRadioButton* notPrintedButton = nullptr;
    // The stock number or VIN to search for.
    QLineEdit* searchEdit = nullptr;
    QPushButton* searchOrPrintButton = nullptr;
    QPushButton* previewButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QGroupBox* carTruckGroup = nullptr;
    QRadioButton* carButton = nullptr;
    QRadioButton* truckButton = nullptr;
    QRadioButton* bothButton = nullptr;
    // The sheet column the first sticker goes in.
    QGroupBox* startColumnGroup = nullptr;
    QRadioButton* leftColumnButton = nullptr;
    QRadioButton* centerColumnButton = nullptr;
    QRadioButton* rightColumnButton = nullptr;
    QLabel* vehicleListHeading = nullptr;
    QListWidget* vehicleList = nullptr;
    // The run's progress, then how it ended.
    QLabel* statusLabel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void arrangeControls();
    void connectEvents();

    std::array<QRadioButton*, 3> searchByButtons() const;
    std::array<QRadioButton*, 3> carTruckButtons() const;
    SearchMode searchMode() const;
    CarTruckChoice carTruckChoice() const;
    StartColumn startColumnChoice() const;
    void search();
    void print();
    void setRunning(bool running);
    void closeWindow();

    core::AppContext& m_context;
    PrinterSystem& m_printers;
    // The search text the list was found by.
    QString m_listedText;
};

// Puts how a print run ended on the status line: the stickers printed, and on
// a failure a message saying why.
void showOutcome(const PrintOutcome& outcome, QLabel& statusLabel);

} // namespace printing
