#pragma once
// The frame lines of the selected text blocks ("TextBorderDialog"). One
// instance for the run: it shows what was applied last, not the selection.
#include <QDialog>

#include "language/FormTexts.h"
#include "texttable/dialogs/TextBorderLogic.h"

class QCheckBox;
class QRadioButton;

class TTextBorderDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TTextBorderDialog(QWidget* parent = nullptr);
    void ApplyLanguageTexts();

    QCheckBox* BorderLeftCheck;
    QCheckBox* BorderTopCheck;
    QCheckBox* BorderRightCheck;
    QCheckBox* BorderBottomCheck;
    QRadioButton* ThineLineCheck;
    QRadioButton* MiddleLineCheck;
    QRadioButton* ThickLineCheck;

    texttable::TextBorderChoice Choice() const;
    // OK: the frame bits go to every selected text block.
    void Button2Click();

  private:
    language::FormTextList texts_;
};

namespace texttable {
// Shows the dialog modally; true when OK applied the frame.
bool showTextBorderDialog(QWidget* parent);
} // namespace texttable
