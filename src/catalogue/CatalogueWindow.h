#pragma once

#include "core/ResultSet.h"

#include <QDialog>
#include <QString>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace core {
struct AppContext;
}

namespace catalogue {

// The item catalogue window: lists the current company's active items, adds,
// updates and deletes them, keeps their includes lines, and makes a deleted
// part number active again. The caption of saveButton is the window's mode:
// "&Add" while "Add New" is selected, "&Update" on an item.
class CatalogueWindow : public QDialog {
public:
    // pendingPartNumber, when not empty, is put into the part number box for a
    // new item; the window never clears the caller's copy.
    CatalogueWindow(core::AppContext& context, const QString& pendingPartNumber,
                    QWidget* parent = nullptr);
    ~CatalogueWindow() override;

    // Event handlers.
    void load();
    void showSelectedItem();
    // Both ask before they remove anything.
    void deleteSelectedItem();
    void removeSelectedIncludesLine();
    void addIncludesLine();
    void addOrUpdate();
    void closeWindow();

    // Reopens the shared items set on the company's active items and rewrites
    // itemList; a database failure is passed on to the caller.
    void refreshItemList();

    QLabel* partNumberLabel = nullptr;
    QLabel* descriptionLabel = nullptr;
    QLabel* amountLabel = nullptr;
    QLabel* positionLabel = nullptr;
    QLabel* defaultLabel = nullptr;
    QLabel* includedItemsLabel = nullptr;
    QLineEdit* partNumberEdit = nullptr;
    QLineEdit* descriptionEdit = nullptr;
    // The includes line being typed, before it goes into includesList.
    QLineEdit* includesLineEdit = nullptr;
    QLineEdit* amountEdit = nullptr;
    QPushButton* addIncludesLineButton = nullptr;
    QListWidget* includesList = nullptr;
    QComboBox* positionBox = nullptr;
    // Whether the item is one of the company's default items.
    QRadioButton* defaultYesButton = nullptr;
    QRadioButton* defaultNoButton = nullptr;
    QLabel* itemListHeading = nullptr;
    // "Add New", then one line per active item.
    QListWidget* itemList = nullptr;
    QPushButton* exitButton = nullptr;
    QPushButton* saveButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void nameControls();
    void arrangeControls();
    void connectEvents();

    void clearFields();
    void loadRow(int row);
    void selectRow(int row);
    // The itemList row of the item with that key, the items set left on it; 0
    // when it is not listed.
    int listRowOf(qlonglong key);
    // The typed amount when every field passes its check; none after the
    // user was told what to mend.
    std::optional<double> checkedAmount();
    void save();
    bool newPartNumberFree(const QString& partNumber);
    void resyncList();
    void takeListedVersion();

    core::AppContext& m_context;
    QString m_pendingPartNumber;
    // The window's own set, for includes lines and look-ups by part number.
    core::ResultSet m_own;
    // The key of the item the fields were loaded from; none in add mode.
    std::optional<qlonglong> m_itemKey;
    // That item's row version when the fields were loaded.
    qint64 m_itemVersion = 0;
};

} // namespace catalogue
