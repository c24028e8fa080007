#pragma once
// The value editor of a variable text ("variabler Text"): the list of values
// with their copy counts, imports, automatic numbering, the system-variable
// editor, the column assignment, separator clean-up and spell checking. The
// rules live in VTextEingabeLogic; this is the form around them.
#include <QDialog>
#include <QRect>

#include "language/FormTexts.h"
#include "platform/SpellCheckerUi.h"
#include "ui/text/VTextEingabeLogic.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;
class TQVObject;

class TVTextEingabe : public QDialog {
    Q_OBJECT
  public:
    explicit TVTextEingabe(QWidget* parent = nullptr);
    // The form's texts in the current language.
    void ApplyLanguageTexts();
    platform::SpellCheckerUi AddictSpell;

    ui::VTextEingabeLogic& logic() { return logic_; }
    // The object the last OK wrote; null after Cancel or a refused OK.
    TQVObject* Result() const { return result_; }

    void FormShow();
    void OkButtonClick();
    void CancelButtonClick();
    void AddRowButtonClick();
    void DeleteRowButtonClick();
    void DeleteAllButtonClick();
    void ASCIIButtonClick();
    void ClipboardSpeedButtonClick();
    void AutoNoButtonClick();
    void SysVarButtonClick();
    void LayoutOrderButtonClick();
    void DelimiterSpeedButtonClick();
    void SpellCheckingButtonClick();
    // The grid's edits into the rows (an open cell editor is committed first),
    // and the rows into the grid.
    void pull();
    void push();

    QTableWidget* VarTextGrid;
    QLabel* NoTextLabel;
    QLabel* Label3;
    QCheckBox* UseVGraphicCheckBox;
    QToolButton* AutoNoSpeedButton;
    QToolButton* ASCIISpeedButton;
    QToolButton* AddRowButton;
    QToolButton* DeleteRowButton;
    QToolButton* DeleteAllButton;
    QToolButton* DelimiterSpeedButton;
    QToolButton* SysVarButton;
    QToolButton* LayoutOrderButton;
    QToolButton* ClipboardSpeedButton;
    QToolButton* SpellCheckingButton;
    QPushButton* OkButton;
    QPushButton* CancelButton;

  public Q_SLOTS:
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    language::FormTextList texts_;
    int currentRow() const;

    ui::VTextEingabeLogic logic_;
    TQVObject* result_ = nullptr;
};

namespace ui {

// The program's one value editor, made on first use.
TVTextEingabe& VTextEingabe();

// Opens the value editor on an existing text or variable text block (its
// group object): its values are loaded, and OK writes the edited list back.
// True when OK changed the block (the caller repaints).
bool editVariableText(TQVObject& block, QWidget* parent = nullptr);

// The variable-text tool's entry: a new variable text in the world frame
// drawn on the surface; a click (within 1 mm both ways) gives a text of its
// natural size at that point. True when OK put one on the plate.
bool enterNewVariableText(const QRect& frame, QWidget* parent = nullptr);

} // namespace ui
