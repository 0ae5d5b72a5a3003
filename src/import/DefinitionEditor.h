#pragma once

#include "import/Definition.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <array>
#include <functional>

class QGroupBox;
class QPushButton;

namespace importing {

// The definition editor ("File Conversion Settings"): reads a definition file
// into its controls, lets the user change the database, staging table,
// qualifiers and the field list, and writes the file on Ok.
class DefinitionEditor : public QDialog {
public:
    // checkData runs after a successful save with the saved definition, so the
    // staging table can be made to fit it; it may be empty.
    explicit DefinitionEditor(std::function<void(const Definition&)> checkData = {},
                              QWidget* parent = nullptr);

    // Event handlers.
    void Form_Load();
    void Text21_LostFocus();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Text23_Change();
    void Combo5_Click();
    void List1_Click();
    void Command6_Click();
    void Command7_Click();
    void Command9_Click();
    void Command4_Click();
    void Command5_Click();

    // Reads the file at path into the controls; a missing file changes nothing.
    void GetSettings(const QString& path);
    // Empties the controls, all but Text4 and Text21.
    void ResetSettings();
    void ShowFieldInfo();
    void AddFieldInfo(const QString& fieldName, const QString& entry, int index);
    void SortFields();

    // The definition as the controls hold it, and the other way round.
    Definition definition() const;
    void showDefinition(const Definition& definition);

    QLineEdit* Text21 = nullptr;
    QPushButton* Command1 = nullptr;
    QLineEdit* Text22 = nullptr;
    QPushButton* Command2 = nullptr;
    QLineEdit* Text23 = nullptr;
    QPushButton* Command3 = nullptr;
    QLineEdit* Text4 = nullptr;
    QComboBox* Combo5 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;

    QGroupBox* Frame1 = nullptr;
    QCheckBox *Check1 = nullptr, *Check2 = nullptr, *Check3 = nullptr, *Check4 = nullptr;
    // Line #, Position, Value and Decimal of the four qualifier rows.
    QLineEdit *Text6 = nullptr, *Text7 = nullptr, *Text8 = nullptr, *Text9 = nullptr;
    QLineEdit *Text12 = nullptr, *Text11 = nullptr, *Text10 = nullptr, *Text5 = nullptr;
    QLineEdit *Text16 = nullptr, *Text15 = nullptr, *Text14 = nullptr, *Text13 = nullptr;
    QLineEdit *Text20 = nullptr, *Text19 = nullptr, *Text18 = nullptr, *Text17 = nullptr;
    QComboBox *Combo1 = nullptr, *Combo2 = nullptr, *Combo3 = nullptr, *Combo4 = nullptr;

    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QComboBox* Combo6 = nullptr;
    QComboBox* Combo7 = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command9 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct QualifierRow {
        QCheckBox* enabled;
        QLineEdit* line;
        QLineEdit* position;
        QComboBox* expressionType;
        QLineEdit* value;
        QLineEdit* decimal;
    };

    void createControls();
    void arrangeControls();
    void connectEvents();
    std::array<QualifierRow, 4> qualifierRows() const;
    QStringList fieldEntries() const;
    void setFieldEntries(const QStringList& entries, int selected);
    int selectedEntry() const;
    QString editedEntry() const;
    bool entryNumbersValid(const QString& entry);
    void chooseNeitherOption();

    std::function<void(const Definition&)> m_checkData;
};

} // namespace importing
