#pragma once

#include "vehicles/VehicleQuery.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace printing {
class PrinterSystem;
class StickerView;
} // namespace printing

namespace vehicles {

class VehicleTableModel;

// Every vehicle of the current company at a glance: searched, filtered by print
// state and sorted by any column, with the selected vehicle's sticker beside
// the table. Open hands the vehicle to the main window; the print buttons
// print through the sticker run as the print window does.
class VehiclesWindow : public QDialog {
    Q_OBJECT
public:
    VehiclesWindow(core::AppContext& context, printing::PrinterSystem& printers,
                   StaleCheck staleCheck, QWidget* parent = nullptr);

    // Event handlers.
    void openSelected();
    void printSelected();
    void reprintOutOfDate();
    // Close, Escape and the title bar's close button; during a print run they
    // ask to stop it instead.
    void reject() override;

    // The keys of the selected vehicles, in table order.
    std::vector<int> selectedKeys() const;
    // The stock number Open chose, empty until then.
    QString chosenStockNumber() const { return m_chosenStockNumber; }

    VehicleTableModel* model = nullptr;
    QLineEdit* searchEdit = nullptr;
    // All, Not printed, Printed, Imported, Out of date.
    QComboBox* statusFilterBox = nullptr;
    QTableView* table = nullptr;
    QPushButton* openButton = nullptr;
    QPushButton* printButton = nullptr;
    QPushButton* reprintButton = nullptr;
    QPushButton* closeButton = nullptr;
    QLabel* statusLabel = nullptr;
    printing::StickerView* stickerView = nullptr;

private:
    void createControls();
    void arrangeControls();
    void connectEvents();
    void showPreview(int row);
    void print(const std::vector<int>& keys);
    void setRunning(bool running);
    void updateButtons();

    core::AppContext& m_context;
    printing::PrinterSystem& m_printers;
    StaleCheck m_staleCheck;
    QString m_chosenStockNumber;
    bool m_running = false;
};

} // namespace vehicles
