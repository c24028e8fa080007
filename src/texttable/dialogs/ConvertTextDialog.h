#pragma once
// The text import dialog ("Texte konvertieren"): shown non-modally over the
// program-wide import state; writes into the caller's grid only on OK.
#include <QAbstractTableModel>
#include <QDialog>

#include "texttable/ConvertTextLogic.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTableView;

namespace texttable {

// The preview: column numbers over the data, line numbers beside it.
class ImportPreviewModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit ImportPreviewModel(const ImportGrid& grid, QObject* parent = nullptr)
        : QAbstractTableModel(parent), grid_(grid) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void reload() {
        beginResetModel();
        endResetModel();
    }

  private:
    const ImportGrid& grid_;
};

// The combo item for a delimiter (0 own text, 1 TAB, 2 two TABs) and the
// delimiter for an item and the edit's text.
int delimiterComboIndex(const QString& delimiter);
QString delimiterForCombo(int index, const QString& editText);

} // namespace texttable

class TConvertTextDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TConvertTextDialog(QWidget* parent = nullptr);

    void ApplyLanguageTexts();
    texttable::ConvertTextLogic& logic() { return texttable::convertText(); }
    // After a loader: fills the controls as the dialog shows and shows it non-modally.
    void showLoaded();

    QRadioButton* InsertTextRadioButton;
    QRadioButton* AddTextRadioButton;
    QRadioButton* DeleteTextListRadioButton;
    QCheckBox* OverwriteTextCheckBox;
    QCheckBox* AddSelectionCheckbox;
    QLineEdit* FirstPosEdit;
    QLineEdit* LastPosEdit;
    QRadioButton* RowOrderRadioButton;
    QRadioButton* ColOrderRadioButton;
    QRadioButton* CellOrderRadioButton;
    QCheckBox* UseLastColAsNoCheck;
    QCheckBox* UseLFCheckbox;
    QLineEdit* LFPosEdit;
    QComboBox* LFDelimiterComboBox;
    QLineEdit* ZeilenTrennEdit;
    QLineEdit* PresentWorkSheetEdit;
    QPushButton* RefreshImportButton;
    QComboBox* ImportConditionCheckBox;
    QCheckBox* ImportConditionRowCheckbox;
    QLineEdit* ImportConditionRowEdit;
    QCheckBox* ImportConditionColCheckbox;
    QLineEdit* ImportConditionColEdit;
    QLineEdit* ImportConditionColNoEdit;
    QCheckBox* DeleteEmptyRowsCheckbox;
    QTabBar* SelectTabControl;
    QTableView* PreviewGrid;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void OKButtonClick();
    void RefreshImportButtonClick();

  signals:
    // The target grid was written.
    void imported();

  private:
    void pullChoices();
    void orderClicked(bool rows);
    void fillTabs();
    void report(const texttable::ImportStatus& status);

    QGroupBox* positionGroup_;
    QGroupBox* optionsGroup_;
    QGroupBox* delimiterGroup_;
    QGroupBox* extrasGroup_;
    QLabel* fromLabel_;
    QLabel* toLabel_;
    QLabel* atEveryLabel_;
    QLabel* placeLabel_;
    QGroupBox* conditionsGroup_ = nullptr;
    QLabel* containedLabel_ = nullptr;
    QLabel* workbookLabel_;
    texttable::ImportPreviewModel* model_;
    // The delimiter the source came with: an empty custom field splits by it.
    QString loadedDelimiter_;
};

// The program's one import dialog, made on first use.
TConvertTextDialog& ConvertTextDialog();
