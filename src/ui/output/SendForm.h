#pragma once
// The send dialog of a DML2 job: the copies and the COM port the outside
// spooler uses, the plate count, the matrix preview and the configuration.
// Its values reach the options only through UpdateOptions after OK. Made
// for each showing.
#include <QDialog>

#include "language/FormTexts.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TSendForm : public QDialog {
    Q_OBJECT
  public:
    explicit TSendForm(QWidget* parent = nullptr);
    void ApplyLanguageTexts();

    QPushButton* OKButton;
    QPushButton* Cancel;
    QCheckBox* PlotToFile;
    QGroupBox* SpoolerOptions;
    QLabel* CopiesLabel;
    QLabel* SpoolCom;
    QSpinBox* SpinEdit1; // copies
    QSpinBox* SpinEdit2; // spooler COM port
    QCheckBox* KeepJob;
    QGroupBox* OutputSelection;
    QRadioButton* AllItems;
    QRadioButton* SelectedItems;
    QPushButton* Options;
    QGroupBox* ProtocolBox;
    QPlainTextEdit* ProtocolName;
    QCheckBox* SortCutterCheckBox;
    QGroupBox* GroupBox2;
    QLabel* NoOfPlates;
    QLabel* PlatesLabel;
    QPushButton* Button1; // "Multiple": does nothing
    QPushButton* PreviewButton2;

    // FormShow: the selection state, then the options.
    void FormShow();
    void LoadOptions();
    void UpdateOptions();
    void OptionsClick();
    void PreviewButton2Click();

  private:
    language::FormTextList texts_;
};

namespace ui {
// Shows the dialog modally; on OK its values are taken into the options and the result is true.
bool showSendForm(QWidget* parent);
} // namespace ui
