#pragma once
// "Layout-Assistent": four pages that divide the plate into rows of text
// blocks. The rules live in LayoutWizardLogic; this form copies its fields
// into the logic before each handler and back afterwards.
#include <QDialog>
#include <array>
#include <utility>
#include <vector>

#include "language/FormTexts.h"
#include "ui/wizards/LayoutWizardLogic.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;

class TLayoAs : public QDialog, private ui::LayoutWizardHost {
    Q_OBJECT
  public:
    explicit TLayoAs(QWidget* parent = nullptr);
    // The form's texts in the current language.
    void ApplyLanguageTexts();
    ~TLayoAs() override;

    ui::LayoutWizardLogic& logic() { return logic_; }
    // Opens the wizard on the current job; modal. newPlate builds a new layout.
    void Execute(bool newPlate);
    // The opening values (without showing the form).
    void FormShow();
    void NextButtonClick();
    void PreviousButtonClick();
    void CancelButtonClick();
    void CreateButtonClick();

    QStackedWidget* Pages;
    QLineEdit* BreiteEdit;
    QLineEdit* HoeheEdit;
    QRadioButton* PercentRadioButton;
    QRadioButton* AbsoluteRadioButton;
    QLineEdit* BegrenzungXEdit;
    QLineEdit* TBOffsetEdit;
    QLineEdit* TBMultiplierEdit;
    QLineEdit* LeftMarginEdit;
    QLineEdit* RightMarginEdit;
    QLineEdit* TopMarginEdit;
    QLineEdit* BottomMarginEdit;
    QLineEdit* AnzRowEdit;
    QLineEdit* Schwaerzungedit;
    QTableWidget* LineSizeGrid;
    QRadioButton* AbsRadioButton;
    QRadioButton* RelRadioButton;
    QLineEdit* AnzColEdit;
    QLineEdit* FirstRowEdit;
    QLineEdit* LastRowEdit;
    QLineEdit* ColSpaceEdit;
    QTableWidget* ColPropertyGrid;
    QPushButton* PreviousButton;
    QPushButton* NextButton;
    QPushButton* CancelButton;
    QPushButton* CreateButton;
    QCheckBox* VTextFieldsCheck;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    language::FormTextList texts_;
    // LayoutWizardHost
    void repaint() override;
    void fitView(int32_t width, int32_t height) override;
    void materialLayout() override;

    // Field texts into the logic, and the logic's state back into the form.
    // Each field of the form with the value it edits.
    std::array<std::pair<QLineEdit*, model::PlainNumberEdit*>, 15> fieldPairs();
    void pull();
    void push();
    void focusPage();
    // Runs a handler of the logic between pull and push.
    template <typename F> void handle(F&& f);

    ui::LayoutWizardLogic logic_{*this};
    QStackedWidget* marginPages_;
    std::vector<QLabel*> unitLabels_;
    bool pushing_ = false;
};

extern TLayoAs* LayoAs;

namespace ui {
// The wizard on the current job, made at its first use; newPlate builds a new layout.
void showLayoutWizard(QWidget* parent, bool newPlate);
} // namespace ui
