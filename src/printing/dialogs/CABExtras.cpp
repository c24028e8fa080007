/*
 * Shows and edits the border correction held in the current job's print layout. The fields are
 * filled from the job whenever the dialog is shown, and the OK button writes them back through
 * storeCabCorrection. Nothing reaches the job before that, so closing the window in another way
 * discards the input.
 */
#include "printing/dialogs/CABExtras.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "printing/dialogs/DialogButtons.h"
#include "printing/PrinterCorrections.h"
#include "printing/PrintingTextIds.h"

TCABExtras::TCABExtras(QWidget* parent)
    : QDialog(parent), USECABBorderCorrCheck(new QCheckBox(this)), CABBorderXCorrEdit(new QLineEdit(this)),
      OkButton(new QPushButton(this)) {
    // The row is created without a parent; adding it to the dialog's layout below hands over its
    // ownership.
    auto* row = new QHBoxLayout;
    row->addWidget(CABBorderXCorrEdit);
    row->addWidget(new QLabel(QStringLiteral("mm"), this));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(USECABBorderCorrCheck);
    layout->addLayout(row);
    layout->addLayout(printing::buttonRow({}, {OkButton}));
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &TCABExtras::OkButtonClick);
    ApplyLanguageTexts();
}

void TCABExtras::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(printing::kTextCabExtrasCaption));
    USECABBorderCorrCheck->setText(GetLanguageText(printing::kTextCabUseBorderCorrection));
    OkButton->setText(GetLanguageText(printing::kTextOk));
}

// The fields are refreshed before the base class handles the event, so a dialog that is reused
// shows the current job's values.
void TCABExtras::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TCABExtras::FormShow() {
    // Without a job the fields keep what they last showed.
    if (!CurrentJob) return;
    USECABBorderCorrCheck->setChecked(CurrentJob->PrintLayout.CabBorderCorrection != 0);
    CABBorderXCorrEdit->setText(printing::shownCabCorrection(CurrentJob->PrintLayout, CurrentJob->UnitFactor,
                                                             model::unitNumberFormat()));
}

void TCABExtras::OkButtonClick() {
    // When the correction cannot be stored the dialog stays open with the input as typed. Without
    // a job there is nothing to store and it simply closes.
    if (CurrentJob &&
        !printing::storeCabCorrection(CurrentJob->PrintLayout, USECABBorderCorrCheck->isChecked(),
                                      CABBorderXCorrEdit->text(), CurrentJob->UnitFactor))
        return;
    close();
}
