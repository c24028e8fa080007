#pragma once
// The separator-line settings of module printing ("Tabelle - Funktionen und
// Eigenschaften", page "Moduldruck"). The rules live in SheetPropLogic.
#include <QDialog>

#include "language/FormTexts.h"
#include "texttable/dialogs/SheetPropLogic.h"

class QCheckBox;
class QLineEdit;

class TSheetPropDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TSheetPropDlg(QWidget* parent = nullptr);
    void ApplyLanguageTexts();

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
    language::FormTextList texts_;
};

namespace texttable {
// Shows the settings modally for the program options.
void showSheetPropDialog(QWidget* parent);
} // namespace texttable
