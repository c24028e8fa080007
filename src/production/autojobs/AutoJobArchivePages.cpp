/*
 * Builds two pages, a list of printed job files with its buttons and a display of the folders and
 * options in force, and loads a chosen file as the current job. FormShow fills both pages from the
 * program options and must run before they show anything useful. Opening goes through the open
 * hook if one is set, else through openPrintedJob; after success the shared printedJobShown
 * callback runs first, then the opened hook.
 */
#include "production/autojobs/AutoJobArchivePages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "production/autojobs/AutoJobProcess.h"
#include "production/autojobs/AutoJobWindowLogic.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "language/LanguageText.h"
#include "language/NamedFileText.h"
#include "platform/NamedFiles.h"
#include "platform/PromptService.h"
#include "printing/JobPrinter.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/ReadTable.h"
#include "texttable/TextTable.h"

namespace labels {

// Reads the whole file into memory before the current job is touched, so a read error leaves the
// job as it was. A false from LoadJobFrom comes later, when the old job has already been cleared.
bool openPrintedJob(const QString& fileName) {
    if (fileName.isEmpty() || !CurrentJob) return false;
    // The list was read through the folder; by now anyone may have put a link or
    // a FIFO under the name. Read through the folder too: nothing followed, nothing waited for.
    const QString path = TAutoJobProcess::archiveFolder() + u'/' + fileName;
    // Handed to all three steps, opening the folder, opening its subfolder and reading. If one
    // fails, bytes stays empty, so a single check below covers them all.
    platform::NamedFileError why;
    std::optional<QByteArray> bytes;
    if (const platform::FolderHandle watched = platform::openFolder(TAutoJobProcess::watchedFolder(), why)) {
        const platform::FolderHandle printed = platform::openExistingSubfolder(watched, "Printed", why);
        if (printed)
            bytes = platform::readNamedFileAt(printed, QFile::encodeName(fileName),
                                              platform::limits::kPlateFile, &why);
    }
    if (!bytes) {
        platform::showMessage(language::namedFileMessage(path, why), GetLanguageText(51),
                              platform::PromptIcon::Error);
        return false;
    }
    ClearTextTable(true);
    CurrentJob->Clear();
    // Stands before the load, so that the takeover after it cannot pick up a table left from an
    // earlier read.
    texttable::forgetReadTable();
    if (!CurrentJob->LoadJobFrom(*bytes, path)) return false;
    RestoreJobPrinter();
    texttable::takeOverReadTable(texttable::ReadTableTakeOver::Always);
    // Comes last, so that changes made by the two steps before it do not leave the freshly opened
    // job marked as unsaved.
    CurrentJob->MarkSaved();
    return true;
}

std::function<void()>& printedJobShown() {
    // One callback for the whole program: the reference lets a caller assign it. It starts empty,
    // so it has to be tested before it is called.
    static std::function<void()> shown;
    return shown;
}

namespace {
enum : uint32_t {
    kTextOpenInProgram = 55100,
    kTextRefresh = 55101,
    kTextOpenFolder = 55102,
    kTextProtocolFiles = 55103,
    kTextSaveJobs = 55104,
    kTextWatchedFolder = 55105,
    kTextJobFolder = 55106,
    kTextOutputFolder = 55107,
};

// A caption that names the product.
language::FormText named(uint32_t id, QAbstractButton* button) {
    // arg() puts the product name in the place of the text's %1. The button is captured as a
    // pointer and must live as long as the text entry is applied.
    return {id, [button](const QString& text) { button->setText(text.arg(QLatin1String(kProductName))); }};
}
} // namespace

void addFolderRow(QFormLayout& form, QLabel* caption, QLabel* folder) {
    for (QLabel* label : {caption, folder})
        label->setContentsMargins(0, 2, 0, 0);
    form.addRow(caption, folder);
}

// The layouts make the inner widgets children of the two sheets, while the sheets themselves get
// no parent here. Without withWatchedFolder the row for that folder is left out, which is why
// FormShow tests AutoJobDirLabel.
AutoJobArchivePages::AutoJobArchivePages(QObject* parent, bool withWatchedFolder) : QObject(parent) {
    PrintJobsSheet = new QWidget;
    FileListBox = new QListWidget;
    FileListBox->setObjectName(QStringLiteral("FileListBox"));
    OpenInVanorButton = new QPushButton;
    texts.add(named(kTextOpenInProgram, OpenInVanorButton));
    OpenInVanorButton->setObjectName(QStringLiteral("OpenInVanorButton"));
    UpdateFileListBoxButton = texts.text(kTextRefresh, new QPushButton);
    UpdateFileListBoxButton->setObjectName(QStringLiteral("UpdateFileListBoxButton"));
    OpenExplorerButton = texts.text(kTextOpenFolder, new QPushButton);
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
    CreateProctolfilesCheckBox = texts.text(kTextProtocolFiles, new QCheckBox);
    SaveJobFileCheckBox = new QCheckBox;
    texts.add(named(kTextSaveJobs, SaveJobFileCheckBox));
    // Both boxes only mirror the program options; FormShow sets them and the user cannot change
    // them here.
    CreateProctolfilesCheckBox->setEnabled(false);
    SaveJobFileCheckBox->setEnabled(false);
    auto* settingsForm = new QFormLayout(SettingsSheet);
    if (withWatchedFolder) {
        AutoJobDirLabel = new QLabel;
        addFolderRow(*settingsForm, texts.text(kTextWatchedFolder, new QLabel), AutoJobDirLabel);
    }
    addFolderRow(*settingsForm, texts.text(kTextJobFolder, new QLabel), JobDirLabel);
    addFolderRow(*settingsForm, texts.text(kTextOutputFolder, new QLabel), OutputJobDirLabel);
    settingsForm->addRow(CreateProctolfilesCheckBox);
    settingsForm->addRow(SaveJobFileCheckBox);

    for (QPushButton* button : {OpenInVanorButton, UpdateFileListBoxButton, OpenExplorerButton})
        button->setAutoDefault(false);
    connect(OpenInVanorButton, &QPushButton::clicked, this, [this] { OpenInVanorButtonClick(); });
    connect(UpdateFileListBoxButton, &QPushButton::clicked, this, [this] { UpdateFileListBoxButtonClick(); });
    connect(OpenExplorerButton, &QPushButton::clicked, this, [this] { OpenExplorerButtonClick(); });
}

void AutoJobArchivePages::FormShow() {
    if (!ProgramOptions) return;
    const TProgramOption& o = *ProgramOptions;
    if (AutoJobDirLabel) AutoJobDirLabel->setText(QDir::toNativeSeparators(TAutoJobProcess::watchedFolder()));
    JobDirLabel->setText(QDir::toNativeSeparators(o.DirJobs));
    OutputJobDirLabel->setText(QDir::toNativeSeparators(TAutoJobProcess::archiveFolder()));
    CreateProctolfilesCheckBox->setChecked(o.AutoJobCreateProtocolFile);
    SaveJobFileCheckBox->setChecked(o.AutoJobCreateJobFile);
    UpdateFileListBoxButtonClick();
    // Without the option to save job files there is nothing new to open, so the button follows it.
    // OpenInVanorButtonClick reads this state as well.
    OpenInVanorButton->setEnabled(o.AutoJobCreateJobFile);
}

void AutoJobArchivePages::OpenInVanorButtonClick() {
    QListWidgetItem* item = FileListBox->currentItem();
    // A disabled button sends no click, but a direct call of this method would get through, hence
    // the second test.
    if (!item || !OpenInVanorButton->isEnabled()) return;
    if (!(open ? open(item->text()) : openPrintedJob(item->text()))) return;
    if (printedJobShown()) printedJobShown()();
    // Lets pending events, such as repaints caused by the callback, be handled before opened()
    // runs.
    QApplication::processEvents();
    if (opened) opened();
}

void AutoJobArchivePages::UpdateFileListBoxButtonClick() {
    // addItems appends, so without clearing each refresh would list the files again. The selection
    // is lost with it.
    FileListBox->clear();
    FileListBox->addItems(AutoJobWindowLogic::PrintedJobFiles());
}

void AutoJobArchivePages::OpenExplorerButtonClick() {
    if (OutputBusy) return;
    // fromLocalFile makes a proper file URL; in a plain string a drive letter such as "C:" would
    // be taken for the scheme.
    QDesktopServices::openUrl(QUrl::fromLocalFile(TAutoJobProcess::archiveFolder()));
}

} // namespace labels
