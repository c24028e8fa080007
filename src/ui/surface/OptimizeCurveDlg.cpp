/*
 * Presents a tolerance field and an auto-close check box, and hands both to a longer-lived logic
 * object that does the work. The constructor builds the widgets, sets their texts and fills them
 * from that object. A click on the start button writes them back, runs the optimisation and closes
 * the dialog unless the tolerance was refused. The logic is held by reference, so it must outlive
 * the dialog.
 */
#include "ui/surface/OptimizeCurveDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "import/OptimizeCurve.h"
#include "language/LanguageText.h"

namespace {


} // namespace

TOptimizeCurveDlg::TOptimizeCurveDlg(import::OptimizeCurveLogic& logic, QWidget* parent)
    : QDialog(parent), logic_(logic) {
    auto* layout = new QGridLayout(this);
    ToleranceLabel = new QLabel;
    ToleranceEdit = new QLineEdit;
    AutoCloseCheckBox = new QCheckBox;
    StartOptButton = new QPushButton;
    CancelButton = new QPushButton;
    layout->addWidget(ToleranceLabel, 0, 0);
    layout->addWidget(ToleranceEdit, 0, 1);
    layout->addWidget(AutoCloseCheckBox, 1, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(StartOptButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons, 2, 0, 1, 2);
    StartOptButton->setDefault(true);
    connect(StartOptButton, &QPushButton::clicked, this, [this] { StartOptButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguage();
    // Needs the widgets made above, since it writes straight into the field and the check box.
    FormShow();
}

void TOptimizeCurveDlg::ApplyLanguage() {
    setWindowTitle(GetLanguageText(35000));
    ToleranceLabel->setText(GetLanguageText(35001));
    ToleranceEdit->setToolTip(GetLanguageText(35002));
    AutoCloseCheckBox->setText(GetLanguageText(35003));
    StartOptButton->setText(GetLanguageText(35004));
    CancelButton->setText(GetLanguageText(179));
}

void TOptimizeCurveDlg::FormShow() {
    logic_.formShow();
    ToleranceEdit->setText(logic_.toleranceEdit.text());
    AutoCloseCheckBox->setChecked(logic_.autoClose);
}

void TOptimizeCurveDlg::StartOptButtonClick() {
    // Both inputs go into the logic first, because startOpt() takes no arguments.
    logic_.toleranceEdit.setText(ToleranceEdit->text());
    logic_.autoClose = AutoCloseCheckBox->isChecked();
    const import::OptimizeOutcome outcome = logic_.startOpt();
    // Read back after the run, so the field shows the text the logic now holds.
    ToleranceEdit->setText(logic_.toleranceEdit.text());
    // A refused tolerance keeps the dialog open for a better one.
    if (outcome == import::OptimizeOutcome::BadTolerance)
        ToleranceEdit->setFocus();
    else
        accept();
}

namespace ui {

import::OptimizeCurveLogic& optimizeCurveLogic(){static import::OptimizeCurveLogic logic;
return logic;
} // namespace ui

} // namespace ui
