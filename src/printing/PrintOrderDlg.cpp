/*
 * Asks in a small window what an order run should produce and starts that run. showPrintOrderDlg
 * keeps a single window, created on first use and shown again afterwards, so the check boxes keep
 * their last state. The callback it receives is stored and called only when OK is clicked, so the
 * texts are those of that moment.
 */
#include "printing/PrintOrderDlg.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "printing/DialogButtons.h"

TPrintOrderDlg::TPrintOrderDlg(QWidget* parent)
    : QDialog(parent),
      PrintOrderCheck(new QCheckBox(QStringLiteral("Auftragsinformationen erstellen"), this)),
      PrintPreviewCheck(new QCheckBox(QStringLiteral("Vorschaubild einbinden"), this)),
      SaveFilesCheck(new QCheckBox(QStringLiteral("Matrix-/Layoutdatei speichern"), this)),
      OKButton(new QPushButton(QStringLiteral("&OK"), this)),
      CancelButton(new QPushButton(QStringLiteral("&Abbrechen"), this)) {
    setObjectName(QStringLiteral("PrintOrderDlg"));
    setWindowTitle(QStringLiteral("Auftrag erstellen"));
    PrintOrderCheck->setObjectName(QStringLiteral("PrintOrderCheck"));
    PrintPreviewCheck->setObjectName(QStringLiteral("PrintPreviewCheck"));
    SaveFilesCheck->setObjectName(QStringLiteral("SaveFilesCheck"));
    for (QCheckBox* box : {PrintOrderCheck, PrintPreviewCheck, SaveFilesCheck})
        box->setChecked(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PrintOrderCheck);
    layout->addWidget(PrintPreviewCheck);
    layout->addWidget(SaveFilesCheck);
    layout->addLayout(printing::buttonRow({}, {OKButton, CancelButton}));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TPrintOrderDlg::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TPrintOrderDlg::OKButtonClick() {
    printing::OrderRunOptions options;
    options.buildSheet = PrintOrderCheck->isChecked();
    options.preview = PrintPreviewCheck->isChecked();
    options.saveFiles = SaveFilesCheck->isChecked();
    // The window closes only when runOrder reports success; otherwise it stays open with the
    // choices intact. Without a callback, default-constructed texts are passed.
    if (printing::runOrder(options, layoutTexts ? layoutTexts() : printing::OrderLayoutTexts())) accept();
}

namespace printing {

void showPrintOrderDlg(QWidget* parent, std::function<OrderLayoutTexts()> layoutTexts) {
    // QPointer turns null when the parent deletes the window, so the next call creates a new one.
    // While the window lives, a different parent has no effect.
    static QPointer<TPrintOrderDlg> dialog;
    if (!dialog) dialog = new TPrintOrderDlg(parent);
    dialog->layoutTexts = std::move(layoutTexts);
    dialog->show();
    dialog->raise();
}

} // namespace printing
