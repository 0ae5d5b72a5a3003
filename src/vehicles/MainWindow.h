#pragma once

#include "setup/ModelList.h"
#include "vehicles/VehicleRecords.h"

#include <QDialog>

#include <array>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollBar;

namespace core {
struct AppContext;
}

namespace printing {
class PrinterSystem;
}

namespace vehicles {

// The main window: vehicle entry, look-up, save and delete, the catalogue list
// with its ticks, the vehicle's item list in band order, and the menus that
// lead to every other window. The caption of Command1 is the window's mode:
// "&Add" for a new vehicle, "&Update" for a loaded one.
class MainWindow : public QDialog {
    Q_OBJECT
public:
    MainWindow(core::AppContext& context, printing::PrinterSystem& printers,
               QWidget* parent = nullptr);

    // Event handlers and the window's own routines.
    void Form_Load();
    void Text1_LostFocus(int index);
    void Check1_Click();
    void Command1_Click();
    void Command2_Click();
    void Combo2_LostFocus();
    void Label1_DblClick(int index);

    void FillItemList();
    void List1_ItemCheck(int index);
    void Text2_KeyUp();
    void Text2_LostFocus();
    void List2_Click();
    void List2_KeyUp();
    void List2_MouseUp() { List2_KeyUp(); }
    void VScroll1_Change();
    void SetList1();

    void Add_Click();
    void Setup_Click();
    void Import_Click();
    void mnuDelete_Click();
    void exit_Click();
    void print_Click();
    void Help_Click();
    void About_Click();

    // Refills the model box and shows the current company's name in the caption,
    // after a company was saved in the setup window.
    void companyChanged();

    bool recordLoaded() const { return m_loaded.has_value(); }
    // The catalogue items behind List1, line i is entry i.
    const std::vector<CatalogueItem>& catalogue() const { return m_catalogue; }

    // Label1: 0 "Stock Number :  ", 1 "VIN :  ", 2 "Model :  ", 4 "MSRP :  ";
    // index 3 is not used and stays null.
    std::array<QLabel*, 5> Label1{};
    // 0 stock number, 1 VIN, 2 MSRP, 3 service agreement.
    std::array<QLineEdit*, 4> Text1{};
    QComboBox* Combo2 = nullptr;
    QCheckBox* Check1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QLabel* Label3 = nullptr;
    QListWidget* List1 = nullptr;
    QListWidget* List2 = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Text2 = nullptr;

    QMenuBar* menuBar = nullptr;
    QMenu* File = nullptr;
    QAction* Add = nullptr;
    QAction* Setup = nullptr;
    QAction* Import = nullptr;
    QAction* mnuDelete = nullptr;
    QAction* exit = nullptr;
    QAction* print = nullptr;
    QAction* Help = nullptr;
    QAction* About = nullptr;

Q_SIGNALS:
    // The exit command, the exit button or the window's close button: the
    // program ends at once, saving nothing.
    void exitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The focus-leave checks: each runs once the focus has moved on.
    enum class LeaveCheck { StockNumber, Vin, Model, PartNumber };

    // A stored vehicle on screen (Updating), as the look-up read it.
    struct LoadedVehicle {
        int key = 0;
        // The row's version when read: the save is refused once it has moved on.
        qint64 version = 0;
        QString stockNumber;
        QString vin;
        std::vector<ItemLine> lines;
        // Saved from this window, so its own items and service agreement
        // stand; an imported vehicle is completed from the defaults.
        bool saved = true;
    };

    // The service-agreement fields of a new entry, kept while a vehicle is shown.
    struct ServiceAgreementEntry {
        bool available = false;
        QString text;
    };

    void createControls();
    void createMenus();
    void arrangeControls();
    void connectEvents();
    void leaveCheckLater(LeaveCheck check);
    bool runLeaveChecks();
    bool runLeaveCheck(LeaveCheck check);
    setup::ModelFocus checkModelBox();
    bool offerMissingPartNumber();

    // Vehicle entry.
    void lookUp(int index);
    void showVehicle();
    void showItemLines(const std::vector<ItemLine>& lines);
    void showServiceAgreement(const QString& stored);
    bool storedVehicleShown() const { return m_loaded && m_loaded->saved; }
    void selectStoredModel(const QString& model);
    void save();
    // Also gives the row the save writes to: none for a new vehicle.
    bool validStockNumber(QString& stockNumber, std::optional<int>& target);
    bool validVin();
    bool validModel(QString& model);
    bool validMsrp(double& msrp);
    bool validServiceAgreement();
    std::optional<qint32> chosenKind(const QString& model);
    std::vector<CatalogueItem> itemsToSave();
    void writeVehicle(const VehicleEntry& entry, std::optional<int> target);
    // The version at which the window read the row the save writes to; none
    // for a new vehicle or a row the window did not load.
    std::optional<qint64> versionRead(std::optional<int> target) const;
    void resetWindow();

    // Item lists.
    bool itemListed(const QString& pn) const;
    void addCatalogueLine(const CatalogueItem& item, bool offerDefaults);
    void insertItem(const CatalogueItem& item);
    void removeItem(const QString& pn);
    void setItemCount();
    void moveSelectedItem();

    void showModal(QWidget& window);

    core::AppContext& m_context;
    printing::PrinterSystem& m_printers;
    std::vector<CatalogueItem> m_catalogue;
    QString m_servAgreeDefault;
    std::optional<LoadedVehicle> m_loaded;
    ServiceAgreementEntry m_entryServiceAgreement;
    std::vector<LeaveCheck> m_pendingLeaveChecks;
    // Set while a handler that may ask the user something runs, so that a
    // second question never opens over the first.
    bool m_asking = false;
};

} // namespace vehicles
