#pragma once
// "Auftrag erstellen": hands a label job to production as a matrix template,
// a job file of the same name and an order sheet PDF. Shown non-modally from
// the print-layout dialog, whose edit texts it reads when OK is pressed.
#include <QDialog>
#include <functional>

#include "language/FormTexts.h"
#include "printing/OrderSheet.h"

class QCheckBox;
class QPushButton;

class TPrintOrderDlg : public QDialog {
    Q_OBJECT
    // First, so that the controls made in the initialisers find it.
    language::FormTextList texts_;

  public:
    explicit TPrintOrderDlg(QWidget* parent = nullptr);
    void ApplyLanguageTexts();

    QCheckBox* PrintOrderCheck;
    QCheckBox* PrintPreviewCheck;
    QCheckBox* SaveFilesCheck;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // Where the edit texts of the print-layout dialog come from.
    std::function<printing::OrderLayoutTexts()> layoutTexts;
    // After each run: the job may have been saved under a new name.
    std::function<void()> ran;

    void OKButtonClick();
};

namespace printing {
// The one order dialog, shown non-modally over parent; ran follows each OK.
void showPrintOrderDlg(QWidget* parent, std::function<OrderLayoutTexts()> layoutTexts,
                       std::function<void()> ran = nullptr);
} // namespace printing
