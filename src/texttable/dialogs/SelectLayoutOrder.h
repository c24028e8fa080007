#pragma once
// The column-assignment dialog ("Layoutzuordnung").
#include <QDialog>

#include "texttable/dialogs/SelectLayoutOrderLogic.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TSelectLayoutOrder : public QDialog {
    Q_OBJECT
  public:
    explicit TSelectLayoutOrder(QWidget* parent = nullptr);

    void ApplyLanguageTexts();
    texttable::SelectLayoutOrderLogic& logic() { return logic_; }

    QLabel* UseColsLabel;
    QLineEdit* UseColsEdit;
    QGroupBox* SeparatorRadioGroup;
    QRadioButton* SeparatorItems[3];
    QComboBox* LFDelimiterComboBox;
    QLineEdit* ZeilenTrennEdit;
    QComboBox* SeparationComboBox;
    QLineEdit* SeparationStrEdit;
    QPushButton* OKButton;
    QPushButton* CancelButton;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void pull();
    void push();
    void OKButtonClick();

    texttable::SelectLayoutOrderLogic logic_;
    QButtonGroup* radioGroup_;
};

// The program's one column-assignment dialog, made on first use.
TSelectLayoutOrder& SelectLayoutOrder();

namespace texttable {
// The text table's column-assignment command: with a selected variable text
// the dialog, then the whole table poured into the layout; otherwise a
// message. True when the layout was poured (the caller repaints).
bool runColumnAssignmentCommand();
} // namespace texttable
