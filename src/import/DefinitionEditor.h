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
    void load();
    void readTypedSettingsFile();
    void browseSettingsFile();
    void browseDataFile();
    void browseDatabase();
    void listDatabaseTables();
    void listTableColumns();
    void addField();
    void changeField();
    void deleteField();
    void save();

    // Reads the file at path into the controls; a missing file changes nothing.
    void GetSettings(const QString& path);
    // Empties the controls, all but the company ID and the settings file path.
    void ResetSettings();
    void ShowFieldInfo();
    void AddFieldInfo(const QString& fieldName, const QString& entry, int index);

    // The definition as the controls hold it, and the other way round.
    Definition definition() const;
    void showDefinition(const Definition& definition);

    // The boxes of one line qualifier row (see Qualifier).
    struct QualifierRow {
        QCheckBox* enabled = nullptr;
        QLineEdit* line = nullptr;
        QLineEdit* position = nullptr;
        QComboBox* expressionType = nullptr;
        QLineEdit* value = nullptr;
        QLineEdit* decimal = nullptr;
    };

    QLineEdit* settingsFileEdit = nullptr;
    QPushButton* browseSettingsButton = nullptr;
    QLineEdit* dataFileEdit = nullptr;
    QPushButton* browseDataFileButton = nullptr;
    QLineEdit* databaseEdit = nullptr;
    QPushButton* browseDatabaseButton = nullptr;
    QLineEdit* companyIdEdit = nullptr;
    // The staging table the report is imported into.
    QComboBox* tableBox = nullptr;
    QRadioButton* overwriteOption = nullptr;
    QRadioButton* appendOption = nullptr;

    QGroupBox* qualifierGroup = nullptr;
    std::array<QualifierRow, 4> qualifierRows{};

    // The field being edited: where it sits in the report and where it goes.
    QLineEdit* fieldLineEdit = nullptr;
    QLineEdit* fieldPositionEdit = nullptr;
    QLineEdit* fieldLengthEdit = nullptr;
    QComboBox* fieldNameBox = nullptr;
    QComboBox* dataTypeBox = nullptr;
    QListWidget* fieldList = nullptr;
    QPushButton* addFieldButton = nullptr;
    QPushButton* changeFieldButton = nullptr;
    QPushButton* deleteFieldButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createQualifierRows();
    void arrangeControls();
    void connectEvents();
    QStringList fieldEntries() const;
    void setFieldEntries(const QStringList& entries, int selected);
    int selectedEntry() const;
    QString editedEntry() const;
    bool entryNumbersValid(const QString& entry);
    void chooseNeitherOption();

    std::function<void(const Definition&)> m_checkData;
};

} // namespace importing
