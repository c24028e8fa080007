/*
 * Moves the auto-job options between the program options and a set of plain fields that a window
 * can edit. load fills the fields; ok and saveOptions write them back, and saveOptions also has
 * the options saved and reports the outcome. While no program options exist, these three change
 * nothing.
 */
#include "production/autojobs/AutoJobPropLogic.h"

#include <QFileInfo>

#include "production/autojobs/AutoJobProcess.h"
#include "language/LanguageText.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace labels {

namespace {
constexpr uint32_t kTextOptionsSaved = 224;
constexpr uint32_t kTextInformationCaption = 51;
} // namespace

void AutoJobPropLogic::load() {
    if (!ProgramOptions) return;
    AutoStart = ProgramOptions->AutoJobAutoStart;
    // The options keep an empty name for "no standard job" where the field shows "---";
    // saveOptions turns it back.
    StandardJobName = ProgramOptions->AutoJobManualFile.isEmpty() ? QLatin1String(kNoStandardJob)
                                                                  : ProgramOptions->AutoJobManualFile;
    JobMode = ProgramOptions->AutoJobMode;
    SaveJob = ProgramOptions->AutoJobCreateJobFile;
    SaveProtocolFile = ProgramOptions->AutoJobCreateProtocolFile;
}

void AutoJobPropLogic::ok() const {
    if (!ProgramOptions) return;
    ProgramOptions->AutoJobCreateJobFile = SaveJob;
    ProgramOptions->AutoJobCreateProtocolFile = SaveProtocolFile;
}

bool AutoJobPropLogic::saveOptions() const {
    if (!ProgramOptions) return false;
    // A mode outside 1 to 3 leaves the stored mode alone, while the other values are still
    // written.
    if (JobMode >= 1 && JobMode <= 3) ProgramOptions->AutoJobMode = JobMode;
    ProgramOptions->AutoJobManualFile =
        StandardJobName == QLatin1String(kNoStandardJob) ? QString() : StandardJobName;
    ProgramOptions->AutoJobAutoStart = AutoStart;
    ProgramOptions->AutoJobCreateJobFile = SaveJob;
    ProgramOptions->AutoJobCreateProtocolFile = SaveProtocolFile;
    // The values are set before this write and are not put back here when it fails.
    if (!ProgramOptions->SaveOptions()) {
        platform::showMessage(
            GetLanguageText(kTextAutoJobOptionsNotSaved).arg(ProgramOptions->MainIniPath()) + u'\n' +
                ProgramOptions->SaveError(),
            GetLanguageText(kTextAutoJobCaption), platform::PromptIcon::Error);
        return false;
    }
    platform::showMessage(GetLanguageText(kTextOptionsSaved), GetLanguageText(kTextInformationCaption),
                          platform::PromptIcon::Information);
    return true;
}

void AutoJobPropLogic::chooseStandardJob() {
    const QString chosen = platform::prompts().openFileName(
        QString(), TAutoJobProcess::watchedFolder(),
        platform::fileFilterList(QStringLiteral("Quorvel AutoJob|*.vpj")).join(QStringLiteral(";;")));
    // The folder is dropped: "jobs/a.vpj" is kept as "a.vpj".
    StandardJobName = chosen.isEmpty() ? QString() : QFileInfo(chosen).fileName();
}

} // namespace labels
