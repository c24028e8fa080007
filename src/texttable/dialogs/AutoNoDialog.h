#pragma once
// The automatic-numbering dialog ("Seriennummmer"): a row of numeric,
// alphanumeric and constant elements and a plate count; OK produces one
// serial text per plate. The rules live in AutoNoLogic.
#include <QDialog>

#include "language/FormTexts.h"
#include "texttable/dialogs/AutoNoLogic.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

class TAutoNoDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TAutoNoDialog(QWidget* parent = nullptr);
    // The form's texts in the current language.
    void ApplyLanguageTexts();

    texttable::AutoNoLogic& logic() { return logic_; }
    // The produced values; empty after Cancel.
    const QStringList& NumberingResult() const { return logic_.NumberingResult; }

    // Fills the grid and edits for a new use (also run by every showing).
    void FormShow();
    void OKButtonClick();
    void CancelButtonClick();

    QTableWidget* AutoNoGrid;
    QToolButton* VNoButton;
    QToolButton* VAlButton;
    QToolButton* ConstButton;
    QToolButton* AddButton;
    QToolButton* DelButton;
    QLineEdit* StartEdit;
    QLineEdit* StopEdit;
    QLineEdit* StepEdit;
    QLineEdit* EntryEdit;
    QLineEdit* PlatesEdit;
    QPushButton* OKButton;
    QPushButton* CancelButton;

  public Q_SLOTS:
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    language::FormTextList texts_;
    QString stepRowTitle_; // the title of the grid's last row
    void refresh();
    void loadEdits();
    // Leaving an edit: its text into the current column.
    void editLeft(QLineEdit* edit, int row);
    bool platesLeft();

    texttable::AutoNoLogic logic_;
    bool refreshing_ = false;
};

// The program's one numbering dialog, made on first use.
TAutoNoDialog& AutoNoDialog();
