#pragma once
// The separator-line settings of module printing ("Tabelle - Funktionen und
// Eigenschaften", page "Moduldruck"). Fixed captions; the rules live in
// SheetPropLogic.
#include <QDialog>

#include "texttable/SheetPropLogic.h"

class QCheckBox;
class QLineEdit;

class TSheetPropDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TSheetPropDlg(QWidget* parent = nullptr);

    QCheckBox* LineAtStartCheck;
    QCheckBox* MiddleLineCheck;
    QCheckBox* LineAtEndCheck;
    QLineEdit* LineThicknessEdit;
    QLineEdit* LineHeightEdit;

    void FormShow();
    void OkButtonClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    texttable::SheetPropLogic logic_;
};

namespace texttable {
// Shows the settings modally for the program options.
void showSheetPropDialog(QWidget* parent);
} // namespace texttable
