#pragma once
// The symbol wizard: a font, one of its characters 33 to 255 and a height;
// "Erzeugen" puts the character on the plate as a one-letter text block.
#include <QDialog>

#include "language/FormTexts.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TSymbolWizWin : public QDialog {
    Q_OBJECT
  public:
    explicit TSymbolWizWin(QWidget* parent = nullptr);
    // The form's texts in the current language.
    void ApplyLanguageTexts();

    void FormShow();
    void SymbolFontComboBoxChange();
    // Makes the block and closes; a height that is no number above zero is refused with a message.
    bool CreateButtonClick();

    QComboBox* SymbolFontComboBox;
    QListWidget* SymbolListBox;
    QLineEdit* HeightEdit;
    QLabel* MassLabel;
    QPushButton* CreateButton;
    QPushButton* CancelButton;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    language::FormTextList texts_;
};
