#include "ui/spool/JobTransferWin.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "model/PlateHold.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "ui/rollup/RollUpDodger.h"

namespace {

constexpr int kPollInterval = 10000;
// "%1 waits: the plate on screen is in use ...", as the watched folder says it.
constexpr uint32_t kTextWaitsForPlate = 56945;

QString textFolder() {
    return ProgramOptions ? ProgramOptions->DirText : QString();
}

} // namespace

TCMDLineImportDialog::TCMDLineImportDialog(QWidget* parent)
    : QDialog(parent), StartAutoImportButton(new QPushButton(this)),
      StopAutoImportButton(new QPushButton(this)), JobLabel(new QLabel(this)),
      NoofLabelsLabel(new QLabel(this)), PlateSizeLabel(new QLabel(this)),
      RepeatJobButton(new QPushButton(this)), CancelButton(new QPushButton(this)),
      StatusMemo(new QPlainTextEdit(this)), AutoImportTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("CMDLineImportDialog"));
    setModal(false);
    // Watched while it polls: the object-properties roll-up keeps clear of the whole window.
    setProperty(ui::kRollUpKeepsClear, true);
    setProperty(model::kRouteWindowProperty, true);
    StatusMemo->setReadOnly(true);
    AutoImportTimer->setInterval(kPollInterval);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(StartAutoImportButton);
    buttons->addWidget(StopAutoImportButton);
    buttons->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(RepeatJobButton);
    bottom->addStretch();
    bottom->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(JobLabel);
    layout->addWidget(NoofLabelsLabel);
    layout->addWidget(PlateSizeLabel);
    layout->addWidget(StatusMemo, 1);
    layout->addLayout(bottom);
    resize(520, 420);
    run_.processEvents = [] { QApplication::processEvents(); };

    connect(StartAutoImportButton, &QPushButton::clicked, this,
            &TCMDLineImportDialog::StartAutoImportButtonClick);
    connect(StopAutoImportButton, &QPushButton::clicked, this,
            &TCMDLineImportDialog::StopAutoImportButtonClick);
    connect(RepeatJobButton, &QPushButton::clicked, this, &TCMDLineImportDialog::RepeatJobButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TCMDLineImportDialog::CancelButtonClick);
    connect(AutoImportTimer, &QTimer::timeout, this, &TCMDLineImportDialog::AutoImportTimerTimer);
    ApplyLanguageTexts();
}

void TCMDLineImportDialog::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(36000));
    StartAutoImportButton->setText(GetLanguageText(36001));
    StopAutoImportButton->setText(GetLanguageText(36002));
    JobLabel->setText(GetLanguageText(36003));
    NoofLabelsLabel->setText(GetLanguageText(36004));
    PlateSizeLabel->setText(GetLanguageText(36005));
    RepeatJobButton->setText(GetLanguageText(36006));
    CancelButton->setText(GetLanguageText(36007));
}

QString TCMDLineImportDialog::transferFileName() {
    return QDir(textFolder()).filePath(QStringLiteral("laserinfo.txt"));
}

void TCMDLineImportDialog::showEvent(QShowEvent* event) {
    // A restore keeps the transfer's lines; only a new opening starts with none.
    if (!event->spontaneous()) StatusMemo->clear();
    QDialog::showEvent(event);
}

void TCMDLineImportDialog::StartAutoImportButtonClick() {
    AutoImportTimer->start();
    StartAutoImportButton->setEnabled(false);
}

void TCMDLineImportDialog::StopAutoImportButtonClick() {
    AutoImportTimer->stop();
    StartAutoImportButton->setEnabled(true);
}

void TCMDLineImportDialog::CancelButtonClick() {
    StartAutoImportButton->setEnabled(true);
    AutoImportTimer->stop();
    QDialog::reject();
}

void TCMDLineImportDialog::reject() {
    // Escape and the window manager's close stop the polling as "Beenden" does.
    CancelButtonClick();
}

void TCMDLineImportDialog::AutoImportTimerTimer() {
    if (!QFileInfo::exists(transferFileName())) return;
    // While the user has the plate, or an output runs, the transfer waits for a later tick.
    if (model::userHasPlate() || OutputBusy) {
        if (waitSaid_) return;
        waitSaid_ = true;
        run_.shownLog << GetLanguageText(kTextWaitsForPlate).arg(QFileInfo(transferFileName()).fileName());
        showLog();
        return;
    }
    waitSaid_ = false;
    // Off for the transfer, so the next tick cannot start a second one.
    AutoImportTimer->stop();
    ProcessJobTransferFile();
}

ui::TransferResult TCMDLineImportDialog::ProcessJobTransferFile() {
    ui::TransferResult result;
    {
        // No command of the main window acts on the plate while the transfer loads and prints it.
        const model::JobPlateScope holds;
        result = run_.process(transferFileName());
    }
    showLog();
    if (!run_.jobLabel.isEmpty()) {
        JobLabel->setText(run_.jobLabel);
        NoofLabelsLabel->setText(run_.countLabel);
        PlateSizeLabel->setText(run_.sizeLabel);
    }
    // A file that cannot be read stays, and polling waits for a new start; so
    // does a window closed while the transfer ran.
    if (result == ui::TransferResult::Bad || !isVisible())
        StartAutoImportButton->setEnabled(true);
    else
        AutoImportTimer->start();
    return result;
}

void TCMDLineImportDialog::RepeatJobButtonClick() {
    {
        const model::JobPlateScope holds;
        run_.repeat(textFolder(), QDateTime::currentDateTime());
    }
    showLog();
}

void TCMDLineImportDialog::showLog() {
    StatusMemo->setPlainText(run_.shownLog.join(u'\n'));
}
