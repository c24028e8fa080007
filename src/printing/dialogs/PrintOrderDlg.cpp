/*
 * Offers the three parts of an order run as check boxes and starts the run with the chosen ones.
 * The caller supplies two callbacks through showPrintOrderDlg: one delivers the layout texts when
 * OK is pressed, the other is told after the run. The dialog is shown without blocking and kept
 * for reuse.
 */
#include "printing/dialogs/PrintOrderDlg.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "printing/dialogs/DialogButtons.h"

namespace {
enum : uint32_t {
    kTextCaption = 52440,
    kTextOrderSheet = 52441,
    kTextPreview = 52442,
    kTextSaveFiles = 52443,
    kTextOk = 178,
    kTextCancel = 179,
};
} // namespace

// texts_ is used while the widgets are being initialised, so it must be declared ahead of them in
// the class; its text function returns the widget it was given.
TPrintOrderDlg::TPrintOrderDlg(QWidget* parent)
    : QDialog(parent), PrintOrderCheck(texts_.text(kTextOrderSheet, new QCheckBox(this))),
      PrintPreviewCheck(texts_.text(kTextPreview, new QCheckBox(this))),
      SaveFilesCheck(texts_.text(kTextSaveFiles, new QCheckBox(this))),
      OKButton(texts_.text(kTextOk, new QPushButton(this))),
      CancelButton(texts_.text(kTextCancel, new QPushButton(this))) {
    setObjectName(QStringLiteral("PrintOrderDlg"));
    texts_.add(language::caption(kTextCaption, this));
    PrintOrderCheck->setObjectName(QStringLiteral("PrintOrderCheck"));
    PrintPreviewCheck->setObjectName(QStringLiteral("PrintPreviewCheck"));
    SaveFilesCheck->setObjectName(QStringLiteral("SaveFilesCheck"));
    // The boxes are ticked on creation only; later showings keep the user's choices.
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
    ApplyLanguageTexts();
}

void TPrintOrderDlg::ApplyLanguageTexts() {
    texts_.apply();
}

void TPrintOrderDlg::OKButtonClick() {
    printing::OrderRunOptions options;
    options.buildSheet = PrintOrderCheck->isChecked();
    options.preview = PrintPreviewCheck->isChecked();
    options.saveFiles = SaveFilesCheck->isChecked();
    // The texts are fetched at the moment of the click, so they reflect the state at that time;
    // without a callback default ones are used.
    const bool done = printing::runOrder(options, layoutTexts ? layoutTexts() : printing::OrderLayoutTexts());
    // The callback runs after a failed run as well, whereas the dialog closes only on success.
    if (ran) ran();
    if (done) accept();
}

namespace printing {

void showPrintOrderDlg(QWidget* parent, std::function<OrderLayoutTexts()> layoutTexts,
                       std::function<void()> ran) {
    static QPointer<TPrintOrderDlg> dialog;
    if (!dialog) dialog = new TPrintOrderDlg(parent);
    // Both callbacks are replaced on each call, before the dialog appears, so a reused dialog does
    // not call into an earlier caller's objects.
    dialog->layoutTexts = std::move(layoutTexts);
    dialog->ran = std::move(ran);
    dialog->show();
    // A dialog that is already open behind other windows is brought to the front.
    dialog->raise();
}

} // namespace printing
