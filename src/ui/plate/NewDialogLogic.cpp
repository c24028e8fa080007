#include "ui/plate/NewDialogLogic.h"

#include <QDir>
#include <QFileInfo>
#include <QtCore/qnamespace.h>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/files/PlateNames.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/UserData.h"
#include "texttable/ReadTable.h"
#include "ui/plate/ExtOpenDialog.h"
#include "ui/common/Globals.h"
#include "ui/common/JobDefaults.h"
#include "ui/common/LoadedJob.h"
#include "ui/common/MainWindowLifeCycle.h"
#include "ui/plate/OpenDialogPreview.h"

namespace ui {

namespace {

enum : uint32_t {
    kTextChanged = 41,
    kTextCaption = 51,
    kTextPlateFilter = 157,
    kTextLayoutFilter = 158,
};

constexpr int kMaxFileName = 255;

LayoutRecordHook& recordHook() {
    static LayoutRecordHook hook;
    return hook;
}

// The job as a failed read must leave it: untitled and unmodified, so that
// no later save writes over the file that could not be read.
void untitledJob() {
    CurrentJob->Clear();
    CurrentJob->FileName = untitledJobName();
    ApplyJobDefaults();
    CurrentJob->MarkSaved();
}

void clearJob() {
    if (CurrentSelection) CurrentSelection->DeselectAll();
    CurrentJob->Clear();
    JobVersionTag.clear();
}

// Every setting goes back to the stored one but the language the windows speak: it changes only
// at the language node, and a stored other one would turn Qt's own dialogs to it.
void reloadOptions() {
    if (!ProgramOptions) return;
    const uint8_t speaking = ProgramOptions->Language;
    ProgramOptions->LoadOptions();
    ProgramOptions->Language = speaking;
}

} // namespace

bool openStartFile(const QString& firstArgument) {
    if (firstArgument.isEmpty() || !CurrentJob) return false;
    const QFileInfo file(firstArgument);
    if (!file.isFile()) return false;
    texttable::forgetReadTable();
    // An unreadable file keeps its name off the job, so that no later save overwrites it.
    if (!CurrentJob->LoadJob(file.absoluteFilePath())) return false;
    // The job's table shows and stays for the next save, unless the user keeps the one held.
    texttable::takeOverReadTable(texttable::ReadTableTakeOver::AskWhileHeld);
    callHook(mainWindowHooks().repaintSurface);
    return true;
}

void setLayoutRecordHook(LayoutRecordHook hook) {
    recordHook() = std::move(hook);
}

bool hasLayoutRecordHook() {
    return bool(recordHook());
}

void NewDialogLogic::setGivenFileName(const QString& name) {
    // The edition and language keywords share the first argument; they name no file.
    static const QStringList keywords{QStringLiteral("OEM0"), QStringLiteral("OEM1"), QStringLiteral("OEM2"),
                                      QStringLiteral("INDEX")};
    GivenFileName = keywords.contains(name) ? QString() : name;
}

bool NewDialogLogic::askToSave() {
    if (!CurrentJob || CurrentJob->Saved()) return true;
    switch (platform::prompts().message(GetLanguageText(kTextChanged), GetLanguageText(kTextCaption),
                                        platform::PromptIcon::Question,
                                        platform::PromptButtons::YesNoCancel)) {
    case platform::PromptResult::Yes:
        // A failed save or a cancelled Save As keeps the job: nothing would be left of it.
        return host_.saveJob() && CurrentJob->Saved();
    case platform::PromptResult::No:
        return true;
    default:
        return false;
    }
}

bool NewDialogLogic::ResetJob() {
    if (!CurrentJob || !askToSave()) return false;
    clearJob();
    CurrentJob->FileName = untitledJobName();
    CurrentJob->MarkSaved();
    host_.repaint();
    host_.updatePlateInfo();
    return true;
}

void NewDialogLogic::nameJob() {
    CurrentJob->FileName = GivenFileName.isEmpty() ? untitledJobName() : GivenFileName.left(kMaxFileName);
}

void NewDialogLogic::storeShowStart() {
    if (!ProgramOptions) return;
    ProgramOptions->NewDlg = ShowStart;
    ProgramOptions->SaveNewDialogFlag();
}

void NewDialogLogic::clearBackground() {
    CurrentJob->UseBackgroundPicture = 0;
    CurrentJob->BackgroundPictureName.clear();
}

void NewDialogLogic::SpeedButton1Click() {
    host_.closePage();
    if (!ResetJob()) return;
    CurrentJob->PrintedCounter = 0;
    CurrentJob->LayoutWizardJob = 0;
    clearBackground();
    nameJob();
    GivenFileName.clear();
    if (ProgramOptions) {
        TQVObject& plate = *CurrentJob->PlateObject();
        plate.Width = ProgramOptions->PlateWidth;
        plate.Height = ProgramOptions->PlateHeight;
        plate.EngravingParameters = ProgramOptions->DefaultParams;
        plate.Part.edit().Radius = ProgramOptions->BorderRadius;
    }
    reloadOptions();
    RefreshOptions();
    storeShowStart();
    // Behind the plate dialog the window shows the new plate, its size and its labels.
    host_.updatePlateInfo();
    afterJobLoaded();
    host_.plateSettings();
    // The empty form as its plate dialog shaped it holds nothing drawn yet: no change.
    CurrentJob->MarkSaved();
    host_.updatePlateInfo();
}

void NewDialogLogic::SpeedButton2Click() {
    host_.closePage();
    if (!host_.layoutWizardAvailable()) return;
    // The main window's wizard command needs this right; so does the start page's.
    if (!settings::requireRight(settings::UserRight::LayoutWizard)) return;
    if (!ResetJob()) return;
    CurrentJob->PrintedCounter = 0;
    reloadOptions();
    RefreshOptions();
    if (ProgramOptions) ProgramOptions->NewDlg = ShowStart;
    nameJob();
    clearBackground();
    TQVObject& plate = *CurrentJob->PlateObject();
    plate.OuterLeft = plate.OuterRight = plate.OuterTop = plate.OuterBottom = 0;
    storeShowStart();
    CurrentJob->MarkSaved();
    host_.layoutWizard(true);
    GivenFileName.clear();
    host_.updatePlateInfo();
}

void NewDialogLogic::SpeedButton3Click() {
    host_.closePage();
    if (GivenFileName.isEmpty()) {
        host_.openJob();
        return;
    }
    host_.setWaitCursor(true);
    clearJob();
    if (openStartFile(GivenFileName))
        CurrentJob->MarkSaved();
    else
        untitledJob();
    host_.repaint();
    host_.updatePlateInfo();
    host_.setWaitCursor(false);
    GivenFileName.clear();
    afterJobLoaded();
}

void NewDialogLogic::SpeedButton4Click() {
    host_.closePage();
    if (!hasLayoutRecordHook() || !askToSave()) return;
    const QString filter =
        (GetLanguageText(kTextLayoutFilter) + u'|').left(31) + GetLanguageText(kTextPlateFilter);
    platform::FileChoice choice;
    choice.mode = platform::FileChoice::Open;
    choice.folder = startFolder(ProgramOptions ? ProgramOptions->DirLayouts : QString(), true);
    choice.filters = platform::fileFilterList(filter.left(61));
    choice.panel = jobFilePanel();
    const platform::FileAnswer answer = platform::prompts().chooseFile(choice);
    if (!answer.chosen()) return;

    host_.setWaitCursor(true);
    clearJob();
    texttable::forgetReadTable();
    if (CurrentJob->LoadJob(answer.path)) {
        texttable::takeOverReadTable(texttable::ReadTableTakeOver::AskWhileHeld);
        // The layout becomes a new plate of its name in the plate folder; the layout itself stays.
        const QString jobs = ProgramOptions ? ProgramOptions->DirJobs : QString();
        CurrentJob->FileName = model::freePlateName(jobs, QFileInfo(answer.path).completeBaseName());
        CurrentJob->MarkSaved();
        recordHook()();
    } else {
        untitledJob();
    }
    host_.repaint();
    host_.updatePlateInfo();
    host_.setWaitCursor(false);
    afterJobLoaded();
}

void NewDialogLogic::SpeedButton7Click() {
    host_.closePage();
    if (!ResetJob()) return;
    CurrentJob->PrintedCounter = 0;
    CurrentJob->LayoutWizardJob = 0;
    clearBackground();
    reloadOptions();
    ApplyJobDefaults();
    ApplyObjectDefaults();
    CurrentJob->MarkSaved();
    host_.templateDialog();
    host_.updatePlateInfo();
    host_.repaint();
}

void NewDialogLogic::SpeedButton6Click() {
    host_.closePage();
    host_.jobTransferWindow();
}

void NewDialogLogic::CloseButtonClick() {
    storeShowStart();
    host_.repaint();
    host_.updatePlateInfo();
    host_.closePage();
}

void NewDialogLogic::FormShow() {
    ShowStart = ProgramOptions ? ProgramOptions->NewDlg : true;
}

bool NewDialogLogic::FormKeyUp(int key, bool alt) {
    if (key == Qt::Key_Escape) {
        CloseButtonClick();
        return true;
    }
    if (!alt) return false;
    switch (key) {
    case Qt::Key_F:
        SpeedButton1Click();
        return true;
    case Qt::Key_L:
        if (!host_.layoutWizardAvailable()) return false;
        SpeedButton2Click();
        return true;
    case Qt::Key_D:
        SpeedButton3Click();
        return true;
    case Qt::Key_A:
        if (!hasLayoutRecordHook()) return false;
        SpeedButton4Click();
        return true;
    default:
        return false;
    }
}

} // namespace ui
