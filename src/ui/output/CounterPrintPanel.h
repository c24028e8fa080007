#pragma once
// The print panel's counter-printing page: copies, a count or a last value,
// and the counter orders, one per line; its button prints the run.
#include <QWidget>
#include <functional>

#include "language/FormTexts.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ui {

class TCounterPrintPanel : public QWidget {
    Q_OBJECT
  public:
    explicit TCounterPrintPanel(QWidget* parent = nullptr);

    QLineEdit* PrintCounterCopiesEdit;
    QRadioButton* PrintOrderToNoCheck;
    QLineEdit* PrintNoCounterEdit;
    QRadioButton* PrintOrderToEndCheck;
    QLineEdit* PrintToCounterEdit;
    QPlainTextEdit* PrintDocWithOrderMemo;
    QLabel* PrintedLabel;
    QPushButton* PrintWithOrderButton;

    void PrintWithOrderButtonClick();
    // The printed counter as it is now.
    void refresh();

    // The printer settings step before an output (the print panel's); unset, none.
    std::function<void()> printerSetup;
    // Runs after a run ended or was refused (the print panel shows the counter again).
    std::function<void()> afterRun;
    // Captions the page in the current language; the main window's routine runs it.
    void ApplyLanguageTexts() { texts_.apply(); }

  private:
    language::FormTextList texts_;
};

} // namespace ui
