#pragma once
// The drill wizard: the kind of hole on the first page, the layout on the
// second; "Fertigstellen" adds the holes to the job.
#include <QDialog>

#include "language/FormTexts.h"
#include "ui/wizards/DrillWizardLogic.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;

class TDrillWizard : public QDialog {
    Q_OBJECT
  public:
    explicit TDrillWizard(QWidget* parent = nullptr);
    // The form's texts in the current language.
    void ApplyLanguageTexts();

    // Prepares the wizard from the options, shows it modally; true when holes were made.
    bool Execute();
    // Fills the fields from the options ([Drill Wizard]) in the job's unit.
    void Prepare();
    void ShowPage(int index);
    void SetGridRows(int n);
    void ShowCircleFields(bool visible);
    // Makes the holes; false, with a message and nothing made, when a field is unusable.
    bool CreateButtonClick();
    // The fields as they stand.
    ui::DrillWizardInput input() const;

    QStackedWidget* Pages;
    QRadioButton* MarkDrillRadioButton;
    QRadioButton* CutOutDrillRadioButton;
    QRadioButton* PointMarkRadioButton;
    QRadioButton* CircleMarkRadioButton;
    QLineEdit* CircleMarkEdit;
    QLineEdit* DrillEdit;
    QLineEdit* DrillToolEdit;
    QRadioButton* AutoDrillLayoutRadioButton;
    QRadioButton* ManualDrillLayoutRadioButton;
    std::array<QToolButton*, 6> LayoutButtons{}; // layouts 1 to 5, then the circle
    QLineEdit* DrillDistanceEdit;
    QLineEdit* NumDrillsEdit;
    QLineEdit* RadiusEdit;
    QLineEdit* DrillsEdit;
    QTableWidget* DrillStringGrid;
    QPushButton* CancelButton;
    QPushButton* PreviousButton;
    QPushButton* NextButton;
    QPushButton* CreateButton;

  private:
    language::FormTextList texts_;
    void updateKindPages();
    void updateLayoutPages();
    QStackedWidget* kindPages_;
    QStackedWidget* layoutPages_;
    QStackedWidget* autoPages_;
    QWidget* circleFields_;
    QButtonGroup* layoutGroup_;
    std::vector<QLabel*> unitLabels_;
    int page_ = 0;
};
