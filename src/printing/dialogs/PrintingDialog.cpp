/*
 * Runs the modal proof-print dialog as a window over PrintingDialogLogic, which holds the printer
 * selection, checks the size and prints. Execute lets the logic pick the starting printer before
 * the window opens, the setup button may change it, and OK, Cancel and Escape all end in the
 * logic, which gives the earlier selection back. OK closes the window only when the logic agrees.
 * showPrintingDialog keeps one instance, so the fields hold their contents from one showing to the
 * next.
 */
#include "printing/dialogs/PrintingDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "platform/GroupLabel.h"
#include "platform/PrinterObject.h"
#include "printing/dialogs/DialogButtons.h"
#include "printing/PrintingTextIds.h"

using namespace printing;

// Returns a reference to a static function object made on the first call, so assigning to it
// replaces the print dialog for every later caller. The dimension drawings choose their printer
// through it too.
std::function<bool(QPrinter&, QWidget*)>& TPrintingDialog::printDialog() {
    static std::function<bool(QPrinter&, QWidget*)> dialog = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog d(&printer, parent);
        return d.exec() == QDialog::Accepted;
    };
    return dialog;
}

TPrintingDialog::TPrintingDialog(QWidget* parent)
    : QDialog(parent), PrinterNameLabel(new QLabel(this)), SetupButton(new QPushButton(this)),
      RotateCheckBox(new QCheckBox(QStringLiteral("&Querformat"), this)), MaxCheckBox(new QCheckBox(this)),
      PrintSizeEdit(new QLineEdit(QStringLiteral("100"), this)), CopyEdit(new QLineEdit(this)),
      CenterCheckBox(new QCheckBox(this)),
      PrintMatrixCheckBox(new QCheckBox(QStringLiteral("&Kompletten Job drucken"), this)),
      PrintMatrixLayoutCheckBox(new QCheckBox(QStringLiteral("Drucklayout ausgeben"), this)),
      OKButton(new QPushButton(this)), CancelButton(new QPushButton(this)), label1_(new QLabel(this)),
      label2_(new QLabel(this)), label3_(new QLabel(this)), label4_(new QLabel(this)),
      group1_(new TGroupLabel(this)), group2_(new TGroupLabel(this)) {
    setObjectName(QStringLiteral("PrintingDialog"));
    PrinterNameLabel->setObjectName(QStringLiteral("PrinterNameLabel"));
    PrintSizeEdit->setObjectName(QStringLiteral("PrintSizeEdit"));
    RotateCheckBox->setObjectName(QStringLiteral("RotateCheckBox"));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Push buttons in a QDialog are auto-default, so with the focus on this one Enter would open
    // the printer setup. Switched off, Enter stays with OK.
    SetupButton->setAutoDefault(false);
    auto* general = new QGridLayout;
    general->addWidget(label1_, 0, 0);
    general->addWidget(PrinterNameLabel, 0, 1);
    general->addWidget(SetupButton, 0, 2);
    general->addWidget(RotateCheckBox, 1, 1);
    general->addWidget(label4_, 2, 0);
    general->addWidget(CopyEdit, 2, 1);
    auto* sizes = new QGridLayout;
    sizes->addWidget(label2_, 0, 0);
    sizes->addWidget(PrintSizeEdit, 0, 1);
    sizes->addWidget(label3_, 0, 2);
    sizes->addWidget(MaxCheckBox, 1, 0, 1, 3);
    sizes->addWidget(CenterCheckBox, 2, 0, 1, 3);
    sizes->addWidget(PrintMatrixCheckBox, 3, 0, 1, 3);
    sizes->addWidget(PrintMatrixLayoutCheckBox, 4, 0, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group1_);
    layout->addLayout(general);
    layout->addWidget(group2_);
    layout->addLayout(sizes);
    layout->addLayout(buttonRow({}, {OKButton, CancelButton}));
    OKButton->setDefault(true);

    connect(SetupButton, &QPushButton::clicked, this, &TPrintingDialog::SetupButtonClick);
    // clicked reports the user's clicks only; a setChecked from code does not switch the size
    // field.
    connect(MaxCheckBox, &QCheckBox::clicked, this, &TPrintingDialog::MaxCheckBoxClick);
    connect(OKButton, &QPushButton::clicked, this, &TPrintingDialog::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TPrintingDialog::CancelButtonClick);
    ApplyLanguageTexts();
}

void TPrintingDialog::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(kTextProofCaption));
    const struct {
        QLabel* target;
        uint32_t id;
    } labels[] = {{label1_, kTextProofPrinter},
                  {label2_, kTextProofOutputSize},
                  {label3_, kTextProofPercent},
                  {label4_, kTextProofCopies}};
    for (const auto& l : labels)
        l.target->setText(GetLanguageText(l.id));
    SetupButton->setText(GetLanguageText(kTextProofSetup));
    // CopyEdit is an input field, so applying the texts again replaces whatever was typed there.
    CopyEdit->setText(GetLanguageText(kTextProofCopyCount));
    MaxCheckBox->setText(GetLanguageText(kTextProofFit));
    CenterCheckBox->setText(GetLanguageText(kTextProofCentre));
    RotateCheckBox->setText(GetLanguageText(kTextProofLandscape));
    PrintMatrixCheckBox->setText(GetLanguageText(kTextProofWholeJob));
    PrintMatrixLayoutCheckBox->setText(GetLanguageText(kTextProofPrintLayout));
    OKButton->setText(GetLanguageText(kTextOk));
    CancelButton->setText(GetLanguageText(kTextCancel));
    group1_->SetCaption(GetLanguageText(kTextProofGeneral));
    group2_->SetCaption(GetLanguageText(kTextProofSizes));
}

// FormShow must run before exec, since the logic remembers the selection there. Opening the window
// by exec alone would later give back an index from an earlier showing, or none at all.
void TPrintingDialog::Execute() {
    FormShow();
    exec();
}

void TPrintingDialog::FormShow() {
    logic_.show();
    // Read after show(), which may just have changed the selected printer.
    PrinterNameLabel->setText(logic_.printerName());
}

void TPrintingDialog::SetupButtonClick() {
    platform::PrinterObject& printers = platform::printerObject();
    // A temporary printer carries the choice. Only its name is taken over; other settings made in
    // the system's dialog end with this object.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printers.printerName());
    if (printDialog()(printer, this)) {
        // The list is read again before the lookup, so that a newly added printer can be found. A
        // name that is not in the list leaves the selection as it was.
        printers.refresh();
        const int index = printers.indexOf(printer.printerName());
        if (index >= 0) printers.setPrinterIndex(index);
    }
    PrinterNameLabel->setText(logic_.printerName());
}

void TPrintingDialog::MaxCheckBoxClick() {
    // The disabled field keeps its text, and OK still requires that text to be a whole number.
    PrintSizeEdit->setEnabled(!MaxCheckBox->isChecked());
}

void TPrintingDialog::OKButtonClick() {
    if (logic_.ok(PrintSizeEdit->text(), RotateCheckBox->isChecked())) accept();
}

void TPrintingDialog::CancelButtonClick() {
    // The qualified call below matters: the class's own reject() calls this method and would never
    // return.
    logic_.cancel();
    QDialog::reject();
}

void TPrintingDialog::reject() {
    // Escape and the window's close button take the Cancel way; Enter reaches OK as the default button.
    CancelButtonClick();
}

namespace printing {

void showPrintingDialog(QWidget* parent) {
    // QPointer turns null when the parent deletes the dialog, and the next call then makes a new
    // one. While it lives, the parent of the first call stays and a different argument has no
    // effect.
    static QPointer<TPrintingDialog> dialog;
    if (!dialog) dialog = new TPrintingDialog(parent);
    dialog->Execute();
}

} // namespace printing
