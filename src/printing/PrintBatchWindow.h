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
// chosen column of the sheet. The caption of Command1 is the window's mode:
// "&Search" or "&Print".
class PrintBatchWindow : public QDialog, public BatchView {
public:
    PrintBatchWindow(core::AppContext& context, PrinterSystem& printers, QWidget* parent = nullptr);

    // Event handlers.
    void Command1_Click();
    void Command2_Click();
    void Text1_LostFocus();
    void Option1_MouseUp(int index);
    void Option1_KeyUp(int index) { Option1_MouseUp(index); }
    void Option1_LostFocus(int index);
    void Option2_MouseUp(int index);
    void Option2_KeyUp(int index) { Option2_MouseUp(index); }
    void Form_Load();

    void Updatelist5() override;
    void SelectCarTruck();
    void CheckOptions();

    // What the sticker run reads and writes.
    int entryCount() const override { return List1->count(); }
    bool isSelected(int entry) const override
    {
        const QListWidgetItem* item = List1->item(entry);
        return item && item->isSelected();
    }
    bool truckChosen() const override { return Option2[2]->isChecked(); }
    bool notPrintedChosen() const override { return Option1[2]->isChecked(); }
    void setStatusText(const QString& text) override { Label2->setText(text); }
    void clearSearchText() override { Text1->clear(); }

    // Escape and the title bar's close button ask as Cancel does.
    void reject() override;

    QGroupBox* Frame2 = nullptr;
    std::array<QRadioButton*, 3> Option1{};
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QGroupBox* Frame1 = nullptr;
    // 3 Car, 2 Truck, 5 Both in Frame3; 0 Left, 4 Center, 1 Right in Frame1.
    std::array<QRadioButton*, 6> Option2{};
    QLabel* Label3 = nullptr;
    QListWidget* List1 = nullptr;
    QLabel* Label2 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void arrangeControls();
    void connectEvents();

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

} // namespace printing
