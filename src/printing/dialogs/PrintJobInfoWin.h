#pragma once
// "Job - Informationen": chooses the sections of the job information sheet
// and prints it on the selected printer.
#include <QDialog>

class QCheckBox;
class QPushButton;
class TGroupLabel;

class TPrintJobInfoWin : public QDialog {
    Q_OBJECT
  public:
    explicit TPrintJobInfoWin(QWidget* parent = nullptr);

    QCheckBox* CommentCheckBox;
    QCheckBox* TextCheckBox;
    QCheckBox* GraphicCheckBox;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void ApplyLanguageTexts();
    // Prints the chosen sections and closes; a printer that cannot be opened leaves the window open.
    void OKButtonClick();

  private:
    TGroupLabel* GroupLabel1;
};

namespace printing {
// The main window's "Jobdaten" command: the window, modal; its choices stay between showings.
void showPrintJobInfoWin(QWidget* parent);
} // namespace printing
