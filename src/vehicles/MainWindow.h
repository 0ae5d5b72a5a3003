#pragma once

#include "printing/StickerComposer.h"
#include "setup/ModelList.h"
#include "vehicles/VehicleRecords.h"

#include <QDialog>
#include <QHash>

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
class QTimer;

namespace core {
struct AppContext;
}

namespace printing {
class PrinterSystem;
class StickerView;
} // namespace printing

namespace vehicles {

// The main window: vehicle entry, look-up, save and delete, the catalogue list
// with its ticks, the vehicle's item list in band order, and the menus that
// lead to every other window. The save button's caption is the window's mode:
// "&Add" for a new vehicle, "&Update" for a loaded one.
class MainWindow : public QDialog {
    Q_OBJECT
public:
    MainWindow(core::AppContext& context, printing::PrinterSystem& printers,
               QWidget* parent = nullptr);

    // Event handlers and the window's own routines.
    void load();
    void lookUpStockNumber();
    void lookUpVin();
    // Shows the year and maker a valid VIN names beside it.
    void describeVin();
    void onServiceAgreementClicked();
    void save();
    void cancelOrExit();
    setup::ModelFocus checkModelBox();
    void deleteSelectedModel();

    void FillItemList();
    void onCatalogueItemChecked(int index);
    void findTypedPartNumber();
    // True when it asked.
    bool offerMissingPartNumber();
    void onItemListClicked();
    void syncMoveItemBar();
    void onMoveItemBarChanged();
    void showItemInCatalogue();

    void showCatalogueWindow();
    void showCompanySetup();
    void importReport();
    void deleteShownVehicle();
    void showPrintWindow();
    // Every vehicle of the company; the one opened there is loaded here.
    void showVehiclesWindow();
    // Loads the vehicle as a look-up of the typed stock number does; a vehicle
    // on screen is closed first, when the user agrees.
    void openVehicle(const QString& stockNumber);
    void showUserGuide();
    void showAboutBox();

    // Refills the model box and shows the current company's name in the caption,
    // after a company was saved in the setup window.
    void companyChanged();

    // What the sticker of the vehicle on screen shows, as typed and ticked.
    printing::StickerContent stickerContent();
    // Shows or hides the sticker preview; the choice is kept in the settings.
    void setPreviewShown(bool shown);
    // Draws the preview now rather than once the edits settle.
    void updatePreview();

    bool recordLoaded() const { return m_loaded.has_value(); }
    // The catalogue items behind catalogueList, line i is entry i.
    const std::vector<CatalogueItem>& catalogue() const { return m_catalogue; }

    QLabel* stockNumberLabel = nullptr;
    QLabel* vinLabel = nullptr;
    // A double click deletes the model selected in the box.
    QLabel* modelLabel = nullptr;
    QLabel* msrpLabel = nullptr;
    QLineEdit* stockNumberEdit = nullptr;
    QLineEdit* vinEdit = nullptr;
    // "2024 Honda" for a valid VIN.
    QLabel* vinDescriptionLabel = nullptr;
    QComboBox* modelBox = nullptr;
    QLineEdit* msrpEdit = nullptr;
    // "Service Agreement Available": enables the text beside it.
    QCheckBox* serviceAgreementCheck = nullptr;
    QLineEdit* serviceAgreementEdit = nullptr;
    QPushButton* saveButton = nullptr;
    // Reads "&Cancel" while a vehicle is loaded.
    QPushButton* exitButton = nullptr;
    // The column titles over the catalogue list.
    QLabel* catalogueHeader = nullptr;
    // Every catalogue item, ticked when the vehicle has it.
    QListWidget* catalogueList = nullptr;
    // The vehicle's items in band order.
    QListWidget* itemList = nullptr;
    // Moves the selected entry of itemList to another place.
    QScrollBar* moveItemBar = nullptr;
    QLabel* partNumberLabel = nullptr;
    // Typing finds the catalogue line; leaving offers to add a missing one.
    QLineEdit* partNumberEdit = nullptr;

    QMenuBar* menuBar = nullptr;
    QMenu* fileMenu = nullptr;
    QAction* vehiclesAction = nullptr;
    QAction* addItemsAction = nullptr;
    QAction* setupAction = nullptr;
    QAction* importAction = nullptr;
    QAction* deleteAction = nullptr;
    QAction* exitAction = nullptr;
    QAction* printAction = nullptr;
    QAction* helpAction = nullptr;
    QAction* aboutAction = nullptr;
    QAction* previewAction = nullptr;
    // The vehicle's sticker as it prints.
    printing::StickerView* stickerView = nullptr;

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

    // Vehicle entry.
    void lookUpOnLeave(LookupField field);
    void lookUp(LookupField field);
    void showVehicle();
    void showItemLines(const std::vector<ItemLine>& lines);
    void showServiceAgreement(const QString& stored);
    bool storedVehicleShown() const { return m_loaded && m_loaded->saved; }
    void selectStoredModel(const QString& model);
    void saveEntry();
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

    // Sticker preview.
    void createPreview();
    void connectPreview();
    void schedulePreview();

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
    QTimer* m_previewTimer = nullptr;
    // Catalogue items' sticker lines, read once while the catalogue stands.
    QHash<int, printing::StickerLine> m_previewLines;
};

} // namespace vehicles
