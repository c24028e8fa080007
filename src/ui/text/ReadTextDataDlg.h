#pragma once
// "Textlisten zusammenführen": reads the text tables of every plate file of a
// folder (and its subfolders, when asked) into one new text file, or gathers
// them for the main text table. The dialog lives for the whole run and keeps
// the rows it gathered last.
#include <QDialog>

#include "import/PlateTextMerge.h"
#include "language/FormTexts.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace texttable {
class TextGrid;
}

class TReadTextDataDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TReadTextDataDlg(QWidget* parent = nullptr);
    void ApplyLanguageTexts();

    QLabel* SearchDirLabel;
    QPushButton* ChangeSearchDirButton;
    QCheckBox* LookSubDirsCheckBox;
    QRadioButton* CreateNewTextfileRadioButton;
    QLineEdit* TextFileNameEdit;
    QRadioButton* CopyTexttoTLRadioButton;
    QPushButton* Button2; // "Texte einlesen"
    QLabel* StatusLabel;
    QPushButton* Button1; // "&Ok"

    // Starts in the plate folder of the options and shows the dialog modally;
    // true when the texts are to go into the program's text table.
    bool Execute();
    // The rows gathered last, with their size, into grid.
    void CopyResultTo(texttable::TextGrid& grid) const;

    // "Texte einlesen".
    void Button2Click();
    // "Suchpfad ändern".
    void ChangeSearchDirButtonClick();

  private:
    import::PlateTextMerge merge_;
    language::FormTextList texts_;
};

namespace ui {
// The dialog of the run, made at its first use.
TReadTextDataDlg& readTextDataDlg(QWidget* parent);
} // namespace ui
