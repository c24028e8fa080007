/*
 * Builds a dialog with tabs for typed lines, barcode scans, printed jobs and settings, and hands
 * what the user does to logic_, which decides and prints. Input reaches logic_ through copyOut
 * before it acts; results come back through copyIn, showScanLabels and the two scan hooks set in
 * the constructor. Opening the window runs FormShow, which stops scanning, so a scan has to be
 * started after the window is shown. The Close button, Escape and the window frame all end in
 * CloseButtonClick.
 */
#include "production/autojobs/AutoJobManualDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "model/PlateHold.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace labels {

TAutoJobManualDlg* AutoJobManualDlg = nullptr;

namespace {
// Tab indexes, which must follow the order of the addTab calls in the constructor: page captions
// and the function keys go by them.
constexpr int kManualPage = 0;
constexpr int kScannerPage = 1;
const QColor kScanGreen(0x00, 0xff, 0x00);
enum : uint32_t {
    kTextCaption = 55110,
    kTextClose = 55001,
    kTextPrint = 55251,
    kTextJob = 55252,
    kTextColumn = 55253,
    kTextCopies = 55254,
    kTextManualPage = 55133,
    kTextStartScan = 55255,
    kTextStopScan = 55256,
    kTextManual = 55257,
    kTextFirstScan = 55258,
    kTextAutoMatch = 55259,
    kTextToTable = 55260,
    kTextCurrentJob = 55261,
    kTextContent = 55262,
    kTextJobData = 55263,
    kTextProcessing = 55264,
    kTextScannerPage = 55265,
    kTextPrintedPage = 55108,
    kTextSettingsPage = 55023,
};
} // namespace

TAutoJobManualDlg::TAutoJobManualDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AutoJobManualDlg"));
    setProperty(model::kRouteWindowProperty, true); // the route's own: it holds no job back
    texts_.add(language::caption(kTextCaption, this));
    // Widgets made here without a parent are taken over by the layouts and addTab, so the dialog
    // ends up deleting them.
    ManualPageControl = new QTabWidget;
    ManualPageControl->setObjectName(QStringLiteral("ManualPageControl"));
    CloseButton = texts_.text(kTextClose, new QPushButton);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));

    // Manual text entry.
    ManualTextEntrySheet = new QWidget;
    JobFileNameLabel = new QLabel;
    JobFileNameLabel->setObjectName(QStringLiteral("JobFileNameLabel"));
    GetJobFileNameButton = new QPushButton(QStringLiteral(">>"));
    AssignedTLColEdit = new QLineEdit(QStringLiteral("1"));
    ManualNoOfCopiesEdit = new QLineEdit(QStringLiteral("1"));
    TextMemo = new QPlainTextEdit;
    TextMemo->setObjectName(QStringLiteral("TextMemo"));
    // Tab types a tab character into the text instead of moving to the next field.
    TextMemo->setTabChangesFocus(false);
    ManualTextPrintButton = texts_.text(kTextPrint, new QPushButton);
    ManualTextPrintButton->setObjectName(QStringLiteral("ManualTextPrintButton"));
    auto* jobRow = new QHBoxLayout;
    jobRow->addWidget(texts_.text(kTextJob, new QLabel));
    jobRow->addWidget(JobFileNameLabel, 1);
    jobRow->addWidget(GetJobFileNameButton);
    auto* fields = new QFormLayout;
    fields->addRow(texts_.text(kTextColumn, new QLabel), AssignedTLColEdit);
    fields->addRow(texts_.text(kTextCopies, new QLabel), ManualNoOfCopiesEdit);
    auto* manualLayout = new QVBoxLayout(ManualTextEntrySheet);
    manualLayout->addLayout(jobRow);
    manualLayout->addLayout(fields);
    manualLayout->addWidget(TextMemo, 1);
    auto* printRow = new QHBoxLayout;
    printRow->addStretch();
    printRow->addWidget(ManualTextPrintButton);
    manualLayout->addLayout(printRow);
    // The title stays empty until ApplyLanguageTexts runs; the entry added next finds the tab by
    // its index.
    ManualPageControl->addTab(ManualTextEntrySheet, QString());
    texts_.add(language::page(kTextManualPage, ManualPageControl, kManualPage));

    // Scanner.
    ScannerEntrySheet = new QWidget;
    ScanJobLabel = new QLabel(logic_.ScanJobLabel);
    ScanJobLabel->setObjectName(QStringLiteral("ScanJobLabel"));
    ScanContentLabel = new QLabel(logic_.ScanContentLabel);
    ScanContentLabel->setObjectName(QStringLiteral("ScanContentLabel"));
    ScanEdit = new QLineEdit;
    ScanEdit->setObjectName(QStringLiteral("ScanEdit"));
    ScanEdit->setAutoFillBackground(true);
    StartScanButton = texts_.text(kTextStartScan, new QPushButton);
    StartScanButton->setObjectName(QStringLiteral("StartScanButton"));
    StopScanButton = texts_.text(kTextStopScan, new QPushButton);
    StopScanButton->setObjectName(QStringLiteral("StopScanButton"));
    ManualJobDataButton = texts_.text(kTextManual, new QRadioButton);
    FirstScanJobDataButton = texts_.text(kTextFirstScan, new QRadioButton);
    AutoMatchJobDataButton = texts_.text(kTextAutoMatch, new QRadioButton);
    // Agrees with the fallback in copyOut: with neither of the other two checked, the mode is
    // JobInFirstScan.
    FirstScanJobDataButton->setChecked(true);
    ConvertDataToTLCheckBox = texts_.text(kTextToTable, new QCheckBox);
    auto* state = new QFormLayout;
    state->addRow(texts_.text(kTextCurrentJob, new QLabel), ScanJobLabel);
    state->addRow(texts_.text(kTextContent, new QLabel), ScanContentLabel);
    auto* jobData = texts_.title(kTextJobData, new QGroupBox);
    jobData->setObjectName(QStringLiteral("JobDataRadioGroup"));
    auto* jobDataLayout = new QVBoxLayout(jobData);
    // The three buttons exclude one another because they share the group box as parent; moving one
    // elsewhere would break that.
    jobDataLayout->addWidget(ManualJobDataButton);
    jobDataLayout->addWidget(FirstScanJobDataButton);
    jobDataLayout->addWidget(AutoMatchJobDataButton);
    auto* processing = texts_.title(kTextProcessing, new QGroupBox);
    auto* processingLayout = new QVBoxLayout(processing);
    processingLayout->addWidget(ConvertDataToTLCheckBox);
    processingLayout->addStretch();
    auto* options = new QHBoxLayout;
    options->addWidget(jobData, 1);
    options->addWidget(processing, 1);
    auto* scanButtons = new QHBoxLayout;
    scanButtons->addWidget(StartScanButton);
    scanButtons->addWidget(StopScanButton);
    auto* scannerLayout = new QVBoxLayout(ScannerEntrySheet);
    scannerLayout->addLayout(state);
    scannerLayout->addWidget(ScanEdit);
    scannerLayout->addLayout(scanButtons);
    scannerLayout->addLayout(options);
    scannerLayout->addStretch();
    ManualPageControl->addTab(ScannerEntrySheet, QString());
    texts_.add(language::page(kTextScannerPage, ManualPageControl, kScannerPage));

    // Printed jobs and settings, as the auto-job window shows them.
    pages_ = new AutoJobArchivePages(this, true);
    pages_->opened = [this] { CloseButtonClick(); };
    ManualPageControl->addTab(pages_->PrintJobsSheet, QString());
    ManualPageControl->addTab(pages_->SettingsSheet, QString());
    texts_.add(language::page(kTextPrintedPage, ManualPageControl, 2));
    texts_.add(language::page(kTextSettingsPage, ManualPageControl, 3));
    // The texts of the two sheets join this window's list, so one ApplyLanguageTexts call covers
    // them too.
    texts_.add(pages_->texts.table());
    ManualPageControl->setCurrentIndex(kScannerPage);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ManualPageControl, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(CloseButton);
    layout->addLayout(bottom);
    resize(560, 420);

    // findChildren sees only what already hangs under the dialog, so this has to follow the layout
    // calls. A push button in a dialog is auto-default, and the Enter that ends a scan could
    // otherwise press one.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
    connect(ManualTextPrintButton, &QPushButton::clicked, this, [this] { PrintManualText(); });
    connect(GetJobFileNameButton, &QPushButton::clicked, this, [this] { ChooseJobFile(); });
    connect(StartScanButton, &QPushButton::clicked, this, [this] { StartScanButtonClick(); });
    connect(StopScanButton, &QPushButton::clicked, this, [this] { StopScanButtonClick(); });
    connect(ScanEdit, &QLineEdit::returnPressed, this, [this] { ScanEntered(); });

    // ShowScanState calls this whenever scanning starts or goes on. Green marks a running scan;
    // clearing and focusing ScanEdit lets the next code land in an empty field instead of behind
    // the last one.
    logic_.hooks().scanStateShown = [this] {
        showScanLabels();
        QPalette p = ScanEdit->palette();
        p.setColor(QPalette::Base, kScanGreen);
        ScanEdit->setPalette(p);
        ScanEdit->clear();
        ScanEdit->setFocus();
    };
    // An empty palette drops the green, and ScanEdit takes its colours from its parent and the
    // style again.
    logic_.hooks().scanStopped = [this] { ScanEdit->setPalette(QPalette()); };
    // Comes last, once the captions above are all in texts_.
    ApplyLanguageTexts();
}

void TAutoJobManualDlg::ApplyLanguageTexts() {
    texts_.apply();
}

TAutoJobManualDlg::~TAutoJobManualDlg() {
    // The end of another instance must not clear a pointer to a dialog that is still alive.
    if (AutoJobManualDlg == this) AutoJobManualDlg = nullptr;
}

void TAutoJobManualDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a new opening stops the scan: a restore leaves it running.
    if (event->spontaneous()) return;
    FormShow();
}

// logic_ goes first because it puts the standard job back, which copyIn then shows.
void TAutoJobManualDlg::FormShow() {
    logic_.FormShow();
    copyIn();
    pages_->FormShow();
}

void TAutoJobManualDlg::keyPressEvent(QKeyEvent* event) {
    // The fields leave the function keys to the window.
    switch (event->key()) {
    // ScanEdit passes Enter on to the dialog after emitting returnPressed. It ends here, so
    // QDialog never looks for a default button.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return;
    case Qt::Key_F1:
        PrintManualText();
        return;
    case Qt::Key_F2:
        ManualPageControl->setCurrentIndex(kManualPage);
        TextMemo->setFocus();
        return;
    case Qt::Key_F3:
        ManualPageControl->setCurrentIndex(kManualPage);
        ManualNoOfCopiesEdit->setFocus();
        return;
    case Qt::Key_F4:
        ChooseJobFile();
        return;
    case Qt::Key_F12:
        ResetManualEntry();
        return;
    default:
        // Escape goes this way too: QDialog answers it by calling reject().
        QDialog::keyPressEvent(event);
    }
}

// QDialog calls this for Escape and for a close of the visible window, so scanning is stopped on
// those ways out as well.
void TAutoJobManualDlg::reject() {
    CloseButtonClick();
}

// Must run before logic_ uses any typed or ticked value. The job name is left out, because logic_
// holds the real one and the label only shows it.
void TAutoJobManualDlg::copyOut() {
    logic_.AssignedTLCol = AssignedTLColEdit->text();
    logic_.ManualNoOfCopies = ManualNoOfCopiesEdit->text();
    logic_.TextMemo = TextMemo->toPlainText();
    logic_.Mode = ManualJobDataButton->isChecked()      ? AutoJobManualLogic::JobDataMode::Manual
                  : AutoMatchJobDataButton->isChecked() ? AutoJobManualLogic::JobDataMode::AutoMatch
                                                        : AutoJobManualLogic::JobDataMode::JobInFirstScan;
    logic_.ConvertDataToTL = ConvertDataToTLCheckBox->isChecked();
}

void TAutoJobManualDlg::copyIn() {
    JobFileNameLabel->setText(logic_.JobFileNameLabel);
    ManualNoOfCopiesEdit->setText(logic_.ManualNoOfCopies);
    // Setting equal text again would still lose the cursor position and the undo history, so it is
    // skipped.
    if (TextMemo->toPlainText() != logic_.TextMemo) TextMemo->setPlainText(logic_.TextMemo);
}

void TAutoJobManualDlg::showScanLabels() {
    ScanJobLabel->setText(logic_.ScanJobLabel);
    ScanContentLabel->setText(logic_.ScanContentLabel);
}

// A successful run empties logic_.TextMemo, and copyIn then clears the memo on screen. After a
// refusal the same text comes back, so the user can correct it and print again.
void TAutoJobManualDlg::PrintManualText() {
    copyOut();
    logic_.PrintManualText();
    copyIn();
}

void TAutoJobManualDlg::ChooseJobFile() {
    logic_.ChooseJobFile();
    JobFileNameLabel->setText(logic_.JobFileNameLabel);
}

// F12 brings back one copy, the standard job and an empty memo; the typed column stays, as neither
// logic_ nor copyIn touches it.
void TAutoJobManualDlg::ResetManualEntry() {
    ManualPageControl->setCurrentIndex(kManualPage);
    logic_.ResetManualEntry();
    copyIn();
    TextMemo->setFocus();
}

// copyOut comes first because the chosen mode decides whether logic_ keeps, clears or replaces the
// scanned job.
void TAutoJobManualDlg::ResetScan() {
    copyOut();
    logic_.ResetScan();
}

void TAutoJobManualDlg::StopScanButtonClick() {
    logic_.StopScan();
}

// text() returns a copy, so the value stays intact although scanStateShown clears ScanEdit while
// Scan is still running. Copying out each time lets a changed mode or tick take effect with the
// next scan.
void TAutoJobManualDlg::ScanEntered() {
    copyOut();
    logic_.Scan(ScanEdit->text());
}

// The base class reject() is named outright below: the override would call this method again
// without end.
void TAutoJobManualDlg::CloseButtonClick() {
    logic_.CloseButtonClick();
    // Hides without a second close: inside the window manager's close, close() would do nothing.
    QDialog::reject();
}

// The order matters: showing a hidden window runs FormShow, which stops scanning, so ResetScan has
// to follow show() to leave the scan running.
void TAutoJobManualDlg::showForScanning() {
    ManualPageControl->setCurrentIndex(kScannerPage);
    logic_.ScanJob = ProgramOptions ? ProgramOptions->AutoJobManualFile : QString();
    show();
    ResetScan();
}

} // namespace labels
