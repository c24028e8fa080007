#pragma once
// The layout warnings window ("Hinweise zur Materialdefinition"): what is
// wrong with the job's label-sheet layout, with a way back to the print
// layout dialog.
#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

namespace ui {

// Each warning followed by an empty line; the all-clear text when there is none.
QStringList layoutWarningLines(const QStringList& warnings);

class TPlateDefErrorList : public QDialog {
    Q_OBJECT
  public:
    explicit TPlateDefErrorList(QWidget* parent = nullptr);

    QPlainTextEdit* ErrorListMemo;
    QPushButton* BackButton;
    QPushButton* OKButton;

    void Execute();
    void Fill();
    void BackButtonClick();
    void ApplyLanguageTexts();
};

TPlateDefErrorList* plateDefErrorList(QWidget* parent);

} // namespace ui
