#pragma once

#include "core/ResultSet.h"

#include <QDialog>
#include <QString>

#include <array>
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
// part number active again. The caption of Command1[1] is the window's mode:
// "&Add" while "Add New" is selected, "&Update" on an item.
class CatalogueWindow : public QDialog {
public:
    // pendingPartNumber, when not empty, is put into the part number box for a
    // new item; the window never clears the caller's copy.
    CatalogueWindow(core::AppContext& context, const QString& pendingPartNumber,
                    QWidget* parent = nullptr);
    ~CatalogueWindow() override;

    // Event handlers.
    void Form_Load();
    void List1_Click();
    void List1_DblClick();
    void List2_DblClick();
    void Command1_Click(int index);
    void Command2_Click();

    // Reopens the shared items set on the company's active items and rewrites
    // List1; a database failure is passed on to the caller.
    void RefreshList();

    // Text1: 0 part number, 1 description, 2 includes line being typed, 3 amount.
    std::array<QLabel*, 6> Label1{};
    std::array<QLineEdit*, 4> Text1{};
    QPushButton* Command2 = nullptr;
    QListWidget* List2 = nullptr;
    QComboBox* Combo1 = nullptr;
    // 0 Yes, 1 No.
    std::array<QRadioButton*, 2> Option1{};
    QLabel* Label2 = nullptr;
    QListWidget* List1 = nullptr;
    // 0 Exit, 1 Add/Update.
    std::array<QPushButton*, 2> Command1{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void arrangeControls();
    void connectEvents();

    void clearFields();
    void loadRow(int row);
    void selectRow(int row);
    // The List1 row of the item with that key, the items set left on it; 0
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
