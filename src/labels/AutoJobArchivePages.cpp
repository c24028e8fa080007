/*
 * Builds two pages, a list of printed jobs and a read-only view of the auto-job settings, for a
 * window to place in its own tabs. The window calls FormShow when it appears, which copies the
 * program options into the widgets and refills the list. Opening a listed job goes through the
 * open callback if one is set, otherwise through openPrintedJob, which replaces the current job
 * and its text table; opened then tells the window that it worked.
 */
#include "labels/AutoJobArchivePages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "labels/AutoJobProcess.h"
#include "labels/AutoJobWindowLogic.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "printing/JobPrinter.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/TextTable.h"

namespace labels {

bool openPrintedJob(const QString& fileName) {
    // Both refusals come before anything is cleared, so the current job survives them. A failed
    // load further down returns false with the old job and table already cleared.
    if (fileName.isEmpty() || !CurrentJob) return false;
    ClearTextTable(true);
    CurrentJob->Clear();
    if (!CurrentJob->LoadJob(TAutoJobProcess::archiveFolder() + u'/' + fileName)) return false;
    CurrentJob->Saved = 1;
    // Printer and table are restored only once LoadJob has succeeded.
    RestoreJobPrinter();
    ClearTextTable(false);
    RestoreTextTable();
    return true;
}

AutoJobArchivePages::AutoJobArchivePages(QObject* parent, bool withWatchedFolder) : QObject(parent) {
    PrintJobsSheet = new QWidget;
    FileListBox = new QListWidget;
    FileListBox->setObjectName(QStringLiteral("FileListBox"));
    OpenInVanorButton = new QPushButton(QStringLiteral(u"In %1 öffnen").arg(QLatin1String(kProductName)));
    OpenInVanorButton->setObjectName(QStringLiteral("OpenInVanorButton"));
    UpdateFileListBoxButton = new QPushButton(QStringLiteral("Aktualisieren"));
    UpdateFileListBoxButton->setObjectName(QStringLiteral("UpdateFileListBoxButton"));
    OpenExplorerButton = new QPushButton(QStringLiteral("Verzeichnis im Fenster öffnen"));
    OpenExplorerButton->setObjectName(QStringLiteral("OpenExplorerButton"));
    auto* jobsButtons = new QVBoxLayout;
    jobsButtons->addWidget(OpenInVanorButton);
    jobsButtons->addWidget(UpdateFileListBoxButton);
    jobsButtons->addWidget(OpenExplorerButton);
    jobsButtons->addStretch();
    auto* jobsLayout = new QHBoxLayout(PrintJobsSheet);
    jobsLayout->addWidget(FileListBox, 1);
    jobsLayout->addLayout(jobsButtons);

    SettingsSheet = new QWidget;
    JobDirLabel = new QLabel;
    OutputJobDirLabel = new QLabel;
    CreateProctolfilesCheckBox = new QCheckBox(QStringLiteral("Protokolldateien erstellen"));
    SaveJobFileCheckBox = new QCheckBox(QStringLiteral("%1 Jobs speichern").arg(QLatin1String(kProductName)));
    // The boxes only display the options, so the user cannot change them here.
    CreateProctolfilesCheckBox->setEnabled(false);
    SaveJobFileCheckBox->setEnabled(false);
    auto* settingsForm = new QFormLayout(SettingsSheet);
    if (withWatchedFolder) {
        AutoJobDirLabel = new QLabel;
        settingsForm->addRow(QStringLiteral("Überwachtes Verzeichnis:"), AutoJobDirLabel);
    }
    settingsForm->addRow(QStringLiteral("Jobverzeichnis:"), JobDirLabel);
    settingsForm->addRow(QStringLiteral("Ausgaberverzeichnis:"), OutputJobDirLabel);
    settingsForm->addRow(CreateProctolfilesCheckBox);
    settingsForm->addRow(SaveJobFileCheckBox);

    // Inside a QDialog, push buttons are auto-default, and Enter could otherwise trigger one of
    // them.
    for (QPushButton* button : {OpenInVanorButton, UpdateFileListBoxButton, OpenExplorerButton})
        button->setAutoDefault(false);
    connect(OpenInVanorButton, &QPushButton::clicked, this, [this] { OpenInVanorButtonClick(); });
    connect(UpdateFileListBoxButton, &QPushButton::clicked, this, [this] { UpdateFileListBoxButtonClick(); });
    connect(OpenExplorerButton, &QPushButton::clicked, this, [this] { OpenExplorerButtonClick(); });
}

void AutoJobArchivePages::FormShow() {
    if (!ProgramOptions) return;
    const TProgramOption& o = *ProgramOptions;
    // This label is created only when the constructor was asked for the watched folder, hence the
    // test.
    if (AutoJobDirLabel) AutoJobDirLabel->setText(QDir::toNativeSeparators(TAutoJobProcess::watchedFolder()));
    JobDirLabel->setText(QDir::toNativeSeparators(o.DirJobs));
    OutputJobDirLabel->setText(QDir::toNativeSeparators(TAutoJobProcess::archiveFolder()));
    CreateProctolfilesCheckBox->setChecked(o.AutoJobCreateProtocolFile);
    SaveJobFileCheckBox->setChecked(o.AutoJobCreateJobFile);
    UpdateFileListBoxButtonClick();
    // Without saved job files there is nothing meant to be opened, so the button follows that
    // option.
    OpenInVanorButton->setEnabled(o.AutoJobCreateJobFile);
}

void AutoJobArchivePages::OpenInVanorButtonClick() {
    QListWidgetItem* item = FileListBox->currentItem();
    // Testing the button as well keeps the option in force when this is called other than by a
    // click.
    if (!item || !OpenInVanorButton->isEnabled()) return;
    if (!(open ? open(item->text()) : openPrintedJob(item->text()))) return;
    // Lets pending events run before opened, which may close the window.
    QApplication::processEvents();
    if (opened) opened();
}

void AutoJobArchivePages::UpdateFileListBoxButtonClick() {
    // Emptied first, or each refresh would append the names again. The selection is lost with the
    // old items.
    FileListBox->clear();
    FileListBox->addItems(AutoJobWindowLogic::PrintedJobFiles());
}

void AutoJobArchivePages::OpenExplorerButtonClick() {
    if (OutputBusy) return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(TAutoJobProcess::archiveFolder()));
}

} // namespace labels
