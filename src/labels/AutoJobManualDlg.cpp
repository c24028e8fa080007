/*
 * Runs the dialog for manual text entry and barcode scanning, with the archive pages as further
 * tabs. The widgets hold what the user types, while logic_ holds the working state and does the
 * printing and scanning; copyOut carries the fields into it and copyIn brings some of them back.
 * Actions that depend on the fields must therefore call copyOut first. logic_ reports scan changes
 * through two hooks, which recolour the scan field. Closing by button, by Escape or after opening
 * a printed job passes through CloseButtonClick, so logic_ hears of it before the dialog hides.
 */
#include "labels/AutoJobManualDlg.h"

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
#include <QTabWidget>
#include <QVBoxLayout>

#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace labels {

TAutoJobManualDlg* AutoJobManualDlg = nullptr;

namespace {
// These are tab positions and must match the order of the addTab calls in the constructor.
constexpr int kManualPage = 0;
constexpr int kScannerPage = 1;
const QColor kScanGreen(0x00, 0xff, 0x00);
} // namespace

TAutoJobManualDlg::TAutoJobManualDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AutoJobManualDlg"));
    setWindowTitle(QStringLiteral("Automatische Jobverarbeitung"));
    ManualPageControl = new QTabWidget;
    ManualPageControl->setObjectName(QStringLiteral("ManualPageControl"));
    CloseButton = new QPushButton(QStringLiteral("Beenden"));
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
    // Tab types a tab character into the text instead of moving the focus.
    TextMemo->setTabChangesFocus(false);
    ManualTextPrintButton = new QPushButton(QStringLiteral("Drucken"));
    ManualTextPrintButton->setObjectName(QStringLiteral("ManualTextPrintButton"));
    auto* jobRow = new QHBoxLayout;
    jobRow->addWidget(new QLabel(QStringLiteral("Job:")));
    jobRow->addWidget(JobFileNameLabel, 1);
    jobRow->addWidget(GetJobFileNameButton);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Zugeordnete Spalte in der Texttabelle:"), AssignedTLColEdit);
    fields->addRow(QStringLiteral("Kopien:"), ManualNoOfCopiesEdit);
    auto* manualLayout = new QVBoxLayout(ManualTextEntrySheet);
    manualLayout->addLayout(jobRow);
    manualLayout->addLayout(fields);
    manualLayout->addWidget(TextMemo, 1);
    auto* printRow = new QHBoxLayout;
    printRow->addStretch();
    printRow->addWidget(ManualTextPrintButton);
    manualLayout->addLayout(printRow);
    ManualPageControl->addTab(ManualTextEntrySheet, QStringLiteral("Manuelle Texteingabe"));

    // Scanner.
    ScannerEntrySheet = new QWidget;
    ScanJobLabel = new QLabel(logic_.ScanJobLabel);
    ScanJobLabel->setObjectName(QStringLiteral("ScanJobLabel"));
    ScanContentLabel = new QLabel(logic_.ScanContentLabel);
    ScanContentLabel->setObjectName(QStringLiteral("ScanContentLabel"));
    ScanEdit = new QLineEdit;
    ScanEdit->setObjectName(QStringLiteral("ScanEdit"));
    ScanEdit->setAutoFillBackground(true);
    StartScanButton = new QPushButton(QStringLiteral("Barcodescanner - einlesen starten"));
    StartScanButton->setObjectName(QStringLiteral("StartScanButton"));
    StopScanButton = new QPushButton(QStringLiteral("Scanvorgang beenden"));
    StopScanButton->setObjectName(QStringLiteral("StopScanButton"));
    ManualJobDataButton = new QRadioButton(QStringLiteral("Manuell"));
    FirstScanJobDataButton = new QRadioButton(QStringLiteral("Job im 1. Scan"));
    AutoMatchJobDataButton = new QRadioButton(QStringLiteral("Automatischer Abgleich"));
    // Matches copyOut, which falls back to this mode when neither of the other buttons is checked.
    FirstScanJobDataButton->setChecked(true);
    ConvertDataToTLCheckBox = new QCheckBox(QStringLiteral("Daten in Tabelle übertragen"));
    auto* state = new QFormLayout;
    state->addRow(QStringLiteral("Aktueller Job:"), ScanJobLabel);
    state->addRow(QStringLiteral("Inhalt:"), ScanContentLabel);
    auto* jobData = new QGroupBox(QStringLiteral("Jobdaten"));
    jobData->setObjectName(QStringLiteral("JobDataRadioGroup"));
    auto* jobDataLayout = new QVBoxLayout(jobData);
    jobDataLayout->addWidget(ManualJobDataButton);
    jobDataLayout->addWidget(FirstScanJobDataButton);
    jobDataLayout->addWidget(AutoMatchJobDataButton);
    auto* processing = new QGroupBox(QStringLiteral("Daten-Verarbeitung"));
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
    ManualPageControl->addTab(ScannerEntrySheet, QStringLiteral("Scanner"));

    // Printed jobs and settings, as the auto-job window shows them.
    pages_ = new AutoJobArchivePages(this, true);
    // Once a printed job has been opened, the dialog closes as if its button had been clicked.
    pages_->opened = [this] { CloseButtonClick(); };
    ManualPageControl->addTab(pages_->PrintJobsSheet, QStringLiteral("Gedruckte Jobs"));
    ManualPageControl->addTab(pages_->SettingsSheet, QStringLiteral("Einstellungen"));
    ManualPageControl->setCurrentIndex(kScannerPage);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ManualPageControl, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(CloseButton);
    layout->addLayout(bottom);
    resize(560, 420);

    // findChildren sees only widgets already below the dialog, so this must follow the layouts and
    // tabs above. It keeps Enter, which ends a scan, from clicking a button.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
    connect(ManualTextPrintButton, &QPushButton::clicked, this, [this] { PrintManualText(); });
    connect(GetJobFileNameButton, &QPushButton::clicked, this, [this] { ChooseJobFile(); });
    connect(StartScanButton, &QPushButton::clicked, this, [this] { StartScanButtonClick(); });
    connect(StopScanButton, &QPushButton::clicked, this, [this] { StopScanButtonClick(); });
    connect(ScanEdit, &QLineEdit::returnPressed, this, [this] { ScanEntered(); });

    // Clearing and focusing the field readies it for the next scan, with no old text in front of
    // the new code.
    logic_.hooks().scanStateShown = [this] {
        showScanLabels();
        QPalette p = ScanEdit->palette();
        p.setColor(QPalette::Base, kScanGreen);
        ScanEdit->setPalette(p);
        ScanEdit->clear();
        ScanEdit->setFocus();
    };
    // An empty palette drops the green and returns the field to its inherited colours.
    logic_.hooks().scanStopped = [this] { ScanEdit->setPalette(QPalette()); };
}

TAutoJobManualDlg::~TAutoJobManualDlg() {
    // Cleared only if it points to this dialog, so destroying another instance leaves the global
    // alone.
    if (AutoJobManualDlg == this) AutoJobManualDlg = nullptr;
}

void TAutoJobManualDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TAutoJobManualDlg::FormShow() {
    // logic_ goes first because copyIn shows the values it leaves behind.
    logic_.FormShow();
    copyIn();
    pages_->FormShow();
}

void TAutoJobManualDlg::keyPressEvent(QKeyEvent* event) {
    // The fields leave the function keys to the window.
    switch (event->key()) {
    // Swallowed so that QDialog does not act on Enter. The scan field still emits returnPressed,
    // as it handles the key before the dialog does.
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
        // Escape ends up here, and QDialog answers it by calling reject().
        QDialog::keyPressEvent(event);
    }
}

// Entered twice on Escape. The first call finds closing_ false and goes to CloseButtonClick; its
// close() calls reject() again, now with closing_ true, and the base class hides the dialog.
// Without the flag the two would keep calling each other.
void TAutoJobManualDlg::reject() {
    if (closing_) {
        QDialog::reject();
        return;
    }
    CloseButtonClick();
}

void TAutoJobManualDlg::copyOut() {
    logic_.AssignedTLCol = AssignedTLColEdit->text();
    logic_.ManualNoOfCopies = ManualNoOfCopiesEdit->text();
    logic_.TextMemo = TextMemo->toPlainText();
    logic_.Mode = ManualJobDataButton->isChecked()      ? AutoJobManualLogic::JobDataMode::Manual
                  : AutoMatchJobDataButton->isChecked() ? AutoJobManualLogic::JobDataMode::AutoMatch
                                                        : AutoJobManualLogic::JobDataMode::JobInFirstScan;
    logic_.ConvertDataToTL = ConvertDataToTLCheckBox->isChecked();
}

// Not the full reverse of copyOut: the table column, the scan mode and the conversion box are left
// as the user set them.
void TAutoJobManualDlg::copyIn() {
    JobFileNameLabel->setText(logic_.JobFileNameLabel);
    ManualNoOfCopiesEdit->setText(logic_.ManualNoOfCopies);
    // Setting the text would reset the cursor and the undo history, so equal text is left alone.
    if (TextMemo->toPlainText() != logic_.TextMemo) TextMemo->setPlainText(logic_.TextMemo);
}

void TAutoJobManualDlg::showScanLabels() {
    ScanJobLabel->setText(logic_.ScanJobLabel);
    ScanContentLabel->setText(logic_.ScanContentLabel);
}

void TAutoJobManualDlg::PrintManualText() {
    copyOut();
    logic_.PrintManualText();
    // Shows whatever logic_ changed in the copies, text or job name while printing.
    copyIn();
}

void TAutoJobManualDlg::ChooseJobFile() {
    logic_.ChooseJobFile();
    // Only the label is refreshed. The fields were not copied out, so copyIn would overwrite text
    // typed since the last copyOut with the older values in logic_.
    JobFileNameLabel->setText(logic_.JobFileNameLabel);
}

void TAutoJobManualDlg::ResetManualEntry() {
    ManualPageControl->setCurrentIndex(kManualPage);
    // No copyOut before this, as the typed values are about to be replaced by those copyIn
    // fetches.
    logic_.ResetManualEntry();
    copyIn();
    TextMemo->setFocus();
}

void TAutoJobManualDlg::ResetScan() {
    // Passes on the scan mode and conversion box as they stand now.
    copyOut();
    logic_.ResetScan();
}

void TAutoJobManualDlg::StopScanButtonClick() {
    logic_.StopScan();
}

void TAutoJobManualDlg::ScanEntered() {
    copyOut();
    // text() returns its own string, so the hook may clear the field while the scan is being
    // handled.
    logic_.Scan(ScanEdit->text());
}

void TAutoJobManualDlg::CloseButtonClick() {
    logic_.CloseButtonClick();
    // Set only around close(), so that reject() lets this one call through; resetting it makes a
    // later Escape on a reopened dialog inform logic_ again.
    closing_ = true;
    close();
    closing_ = false;
}

void TAutoJobManualDlg::showForScanning() {
    ManualPageControl->setCurrentIndex(kScannerPage);
    // Without program options the scan job is left empty.
    logic_.ScanJob = ProgramOptions ? ProgramOptions->AutoJobManualFile : QString();
    show();
    // Comes after show(), whose show event runs FormShow, so that the scan starts from the
    // refreshed state and the field is visible when it is given the focus.
    ResetScan();
}

} // namespace labels
