/*
 * Lets the user pick the sections of the job information sheet and prints it. The OK button
 * collects the three check boxes into JobInfoSections, prints the current job with them and closes
 * the window if that worked. One window is created on first use and shown modally again
 * afterwards, which is how its choices survive between calls.
 */
#include "printing/dialogs/PrintJobInfoWin.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "platform/GroupLabel.h"
#include "printing/dialogs/DialogButtons.h"
#include "printing/JobInfoSheet.h"
#include "printing/PrinterOutput.h"
#include "printing/PrintingTextIds.h"

namespace {
constexpr uint32_t kTextCaption = 16501;
constexpr uint32_t kTextOptions = 16502;
constexpr uint32_t kTextComments = 16503;
constexpr uint32_t kTextTexts = 16504;
constexpr uint32_t kTextGraphics = 16505;
} // namespace

TPrintJobInfoWin::TPrintJobInfoWin(QWidget* parent)
    : QDialog(parent), CommentCheckBox(new QCheckBox(this)), TextCheckBox(new QCheckBox(this)),
      GraphicCheckBox(new QCheckBox(this)), OKButton(new QPushButton(this)),
      CancelButton(new QPushButton(this)), GroupLabel1(new TGroupLabel(this)) {
    setObjectName(QStringLiteral("PrintJobInfoWin"));
    CommentCheckBox->setObjectName(QStringLiteral("CommentCheckBox"));
    TextCheckBox->setObjectName(QStringLiteral("TextCheckBox"));
    GraphicCheckBox->setObjectName(QStringLiteral("GraphicCheckBox"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupLabel1);
    layout->addWidget(CommentCheckBox);
    layout->addWidget(TextCheckBox);
    layout->addWidget(GraphicCheckBox);
    layout->addLayout(printing::buttonRow({}, {OKButton, CancelButton}));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TPrintJobInfoWin::OKButtonClick);
    // Cancel goes straight to reject, so the check boxes keep their state for the next showing.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageTexts();
}

void TPrintJobInfoWin::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(kTextCaption));
    GroupLabel1->SetCaption(GetLanguageText(kTextOptions));
    CommentCheckBox->setText(GetLanguageText(kTextComments));
    TextCheckBox->setText(GetLanguageText(kTextTexts));
    GraphicCheckBox->setText(GetLanguageText(kTextGraphics));
    OKButton->setText(GetLanguageText(printing::kTextOk));
    CancelButton->setText(GetLanguageText(printing::kTextCancel));
}

void TPrintJobInfoWin::OKButtonClick() {
    // Without a job the click has no effect and the window stays open.
    if (!CurrentJob) return;
    printing::JobInfoSections sections;
    sections.comments = CommentCheckBox->isChecked();
    sections.texts = TextCheckBox->isChecked();
    sections.graphics = GraphicCheckBox->isChecked();
    // The remembered file is cleared before printing, so that tellPrintoutFile below cannot report
    // one from an earlier printout.
    printing::setLastPrintoutFile(QString());
    if (!printing::printJobInfoSheet(*CurrentJob, sections)) return;
    // The window is accepted before the file is reported, so it is already hidden by then.
    accept();
    printing::tellPrintoutFile();
}

namespace printing {

void showPrintJobInfoWin(QWidget* parent) {
    static QPointer<TPrintJobInfoWin> window;
    // QPointer turns null when the window is destroyed, for instance together with its parent, and
    // a new one is then made. While the window exists, the parent passed in is ignored.
    if (!window) window = new TPrintJobInfoWin(parent);
    window->exec();
}

} // namespace printing
