#pragma once
// The depth and passes window: total depth, depth per pass, the cleaning pass
// and the operator pauses of the selected objects.
#include <QDialog>

#include "machine/DepthWindowLogic.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TGroupLabel;

class TDepthWindow : public QDialog {
    Q_OBJECT
  public:
    explicit TDepthWindow(QWidget* parent = nullptr);

    TGroupLabel* GroupLabel1; // "Tiefen"
    TGroupLabel* GroupLabel2; // "Pausen"
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* Totaledit;
    QLineEdit* PassEdit;
    QLineEdit* LastEdit;
    QLabel* MassLabel1;
    QLabel* MassLabel2;
    QLabel* MassLabel3;
    QRadioButton* NoneP;
    QRadioButton* EveryP;
    QRadioButton* LastP;
    QCheckBox* DoCleaningCheckBox;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // Loads the common values of the selection.
    void FormShow();
    // Applies the fields to every selected object and closes; stays open after a message.
    bool OKButtonClick();
    void ApplyLanguageTexts();
    machine::DepthFields fields() const;

  private:
    QButtonGroup* pauses_;
};

namespace ui {
// Opens the window modally when the user may set passes and something is selected.
void showDepthWindow(QWidget* parent);
} // namespace ui
