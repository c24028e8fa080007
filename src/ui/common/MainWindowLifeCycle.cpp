/*
 * Decides whether the window may close over unsaved work and supplies the start values of a job
 * and its text table. The close decision asks the user and runs the save it is handed, while the
 * resets write straight into the objects passed to them. No state is kept here between calls.
 */
#include "ui/common/MainWindowLifeCycle.h"

#include <QFileInfo>

#include "language/LanguageText.h"
#include "model/QVJob.h"
#include "platform/PromptService.h"
#include "settings/ProgramOption.h"
#include "model/TextGrid.h"

namespace ui {

CloseDecision decideClose(const TQVJob& job, const std::function<bool()>& save) {
    if (job.Saved()) return CloseDecision::Close;
    const platform::PromptResult answer =
        platform::prompts().message(GetLanguageText(41), GetLanguageText(51), platform::PromptIcon::Question,
                                    platform::PromptButtons::YesNoCancel);
    switch (answer) {
    case platform::PromptResult::Yes:
        // An unset save keeps the window open, as does a save that reports success while the job
        // still counts as modified.
        return save && save() && job.Saved() ? CloseDecision::Close : CloseDecision::KeepOpen;
    case platform::PromptResult::No:
        return CloseDecision::Close;
    default:
        return CloseDecision::KeepOpen;
    }
}

QString untitledJobName() {
    const QString name = GetLanguageText(90);
    return name.isEmpty() ? QStringLiteral("Unbenannt.bxf") : name;
}

bool isUntitled(const TQVJob& job) {
    // A name without a folder equals its own file part: Label.bxf counts as untitled,
    // C:/Jobs/Label.bxf does not.
    return job.FileName.isEmpty() || job.FileName == untitledJobName() ||
           QFileInfo(job.FileName).fileName() == job.FileName;
}

void resetSheetLayout(TQVJob& job, const TProgramOption& options) {
    const TQVObject* plate = job.PlateObject();
    const int32_t w = plate ? plate->Width : 0;
    const int32_t h = plate ? plate->Height : 0;
    TSheetLayout s;
    s.PageWidth = w;
    s.PageHeight = h;
    s.MultiPageWidth = w;
    s.MultiPageHeight = h;
    s.PositionCount = 1;
    s.MaterialsAcross = 1;
    s.MaterialsDown = 1;
    s.CabBorderCorrection = options.UseCABBorderCorr ? 1 : 0;
    s.CabXCorrection = options.CABBorderXCorr;
    job.PrintLayout = s;
}

void resetTextTable(texttable::TextGrid& table) {
    table.setSize(2, 2);
    table.setCell(0, 1, QStringLiteral("1"));
    table.setCell(1, 0, QStringLiteral("1 / A"));
    table.setCell(0, 0, QString());
}

} // namespace ui
