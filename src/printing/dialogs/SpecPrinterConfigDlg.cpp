/*
 * Edits two program switches through check boxes. Every show event loads them afresh from
 * ProgramOptions, and only OK writes them, so Cancel has nothing to undo. Without ProgramOptions
 * the window opens but neither loads nor stores.
 */
#include "printing/dialogs/SpecPrinterConfigDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

#include "language/LanguageText.h"
#include "printing/dialogs/DialogButtons.h"
#include "printing/PrinterCorrections.h"
#include "printing/PrintingTextIds.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

TSpecPrinterConfigDlg::TSpecPrinterConfigDlg(QWidget* parent)
    : QDialog(parent), SendPaperSizeCheckBox(new QCheckBox(this)), CABSpecCheckBox(new QCheckBox(this)),
      OKButton(new QPushButton(this)), CancelButton(new QPushButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SendPaperSizeCheckBox);
    layout->addWidget(CABSpecCheckBox);
    layout->addLayout(printing::buttonRow({}, {OKButton, CancelButton}));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TSpecPrinterConfigDlg::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TSpecPrinterConfigDlg::CancelButtonClick);
    ApplyLanguageTexts();
}

void TSpecPrinterConfigDlg::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(printing::kTextSpecPrinterCaption));
    SendPaperSizeCheckBox->setText(GetLanguageText(printing::kTextSpecSendPaperSize));
    CABSpecCheckBox->setText(GetLanguageText(printing::kTextSpecCabFunctions));
    OKButton->setText(GetLanguageText(printing::kTextOk));
    CancelButton->setText(GetLanguageText(printing::kTextCancel));
}

void TSpecPrinterConfigDlg::showEvent(QShowEvent* event) {
    // Loading here instead of in the constructor drops ticks left over from a cancelled showing
    // when the dialog is used again.
    FormShow();
    QDialog::showEvent(event);
}

void TSpecPrinterConfigDlg::FormShow() {
    if (!ProgramOptions) return;
    const printing::SpecialPrinterSwitches s = printing::readSpecialSwitches(*ProgramOptions);
    SendPaperSizeCheckBox->setChecked(s.sendPaperSize);
    CABSpecCheckBox->setChecked(s.cabSpecial);
}

void TSpecPrinterConfigDlg::OKButtonClick() {
    // The braces fill the switches by position: paper size first, CAB functions second. Swapped,
    // they would still compile.
    if (ProgramOptions)
        printing::storeSpecialSwitches(*ProgramOptions,
                                       {SendPaperSizeCheckBox->isChecked(), CABSpecCheckBox->isChecked()});
    // In Qt, close() ends a visible dialog as rejected, so the result code does not tell OK from
    // Cancel.
    close();
}

void TSpecPrinterConfigDlg::CancelButtonClick() {
    close();
}
