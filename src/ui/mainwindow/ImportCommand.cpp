/*
 * Brings a chosen graphic into the current job and picks the reader by the end of the path. DXF
 * and EPS files go to readers of their own; everything else goes through one shared ImportFilter,
 * which gets the path and the job's units, is opened, and is then confirmed by the caller's dialog
 * or, in ImportWithoutDialog, by a direct call of ok. The filter outlives each import, so a switch
 * changed for one must be put back before the next.
 */
#include "ui/mainwindow/ImportCommand.h"

#include <QPlainTextEdit>

#include "import/DxfImport.h"
#include "import/EpsImport.h"
#include "import/ImportFilter.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "platform/ProgressService.h"
#include "platform/PromptService.h"
#include "render/EngineState.h"
#include "settings/UserData.h"
#include "ui/common/Globals.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/surface/ObjectListWindow.h"
#include "ui/output/SendProgressWin.h"

namespace ui {
namespace {

constexpr uint32_t kTextImportCaption = 17501;
constexpr uint32_t kTextGraphicsFilter = 51142;
constexpr uint32_t kTextAllFiles = 51143;
constexpr uint32_t kTextVectorizer = 268;
constexpr uint32_t kTextReadingFile = 269;
constexpr uint32_t kTextCreatingObjects = 270;

// While a file is read, only the progress window with its Cancel takes input.
class ModalProgress {
  public:
    // Undone in the destructor, so no early return or exception can leave the rest of the program
    // without input.
    ModalProgress() {
        if (SendProgressWin) SendProgressWin->setWindowModality(Qt::ApplicationModal);
    }
    ~ModalProgress() {
        if (SendProgressWin) SendProgressWin->setWindowModality(Qt::NonModal);
    }
    ModalProgress(const ModalProgress&) = delete;
    ModalProgress& operator=(const ModalProgress&) = delete;
};

// Must run before open, with a current job present. A factor of zero or less is replaced: 0
// becomes 100, while 2540 is passed on as it is.
void takeJobUnits(import::ImportFilter& filter) {
    filter.unitFactor = CurrentJob->UnitFactor > 0.0 ? CurrentJob->UnitFactor : 100.0;
    filter.unitName = CurrentJob->UnitName;
    filter.unitFormat = model::unitNumberFormat();
}

} // namespace

import::ImportFilter& importFilter() {
    static import::ImportFilter filter;
    return filter;
}

bool ImportGraphic(ImportDialogRunner& runner) {
    if (OutputBusy || !CurrentJob) return false;
    if (!settings::requireRight(settings::UserRight::Import)) return false;
    platform::FileChoice choice;
    choice.caption = GetLanguageText(kTextImportCaption);
    choice.filters = platform::fileFilterList(GetLanguageText(kTextGraphicsFilter) +
                                              QStringLiteral(" (*.bmp,*.jpg,*.plt,*.wmf,*.dxf)|*.plt;*.jpg;*.bmp;*.wmf;*.dxf|") +
                                              GetLanguageText(kTextAllFiles) + QStringLiteral("|*.*"));
    const platform::FileAnswer answer = platform::prompts().chooseFile(choice);
    if (!answer.chosen()) return false;
    // Only the last three characters count, in any case: "plan.Dxf" gives DXF.
    const QString kind = answer.path.right(3).toUpper();
    if (kind == QLatin1String("DXF")) return import::ImportDXF(answer.path);
    if (kind == QLatin1String("EPS")) return ImportEps(answer.path);
    import::ImportFilter& filter = importFilter();
    filter.FileName = answer.path;
    takeJobUnits(filter);
    const int before = CurrentJob->Count();
    bool opened = false;
    {
        // The inner block ends before the dialog is run, so the progress window no longer holds
        // the input by then.
        const ModalProgress modal;
        opened = filter.open();
    }
    // A plot file stopped by the user keeps what was read so far; anything
    // else that did not end in OK has left the job as it was.
    return opened && runner.run(filter);
}

bool ImportEps(const QString& path) {
    if (!CurrentJob) return false;
    import::EpsImportResult result;
    {
        const ModalProgress modal;
        result = import::ImportEpsFile(path, &platform::progress());
    }
    // The object list window, made at its first need, keeps the last protocol for its showing.
    if (!DebugFenster && Form1) DebugFenster = new TDebugFenster(Form1);
    if (DebugFenster && DebugFenster->EpsProtocol)
        DebugFenster->EpsProtocol->setPlainText(result.protocol.join(u'\n'));
    return result.outcome == import::EpsOutcome::Done;
}

bool ImportWithoutDialog(const QString& path) {
    if (!CurrentJob) return false;
    import::ImportFilter& filter = importFilter();
    filter.FileName = path;
    takeJobUnits(filter);
    // This function starts the progress window itself, with its own texts. The switch is set back
    // at the end because the next import uses the same filter.
    filter.ShowProgress = false;
    platform::ProgressService& progress = platform::progress();
    const ModalProgress modal;
    progress.start(GetLanguageText(kTextVectorizer), GetLanguageText(kTextReadingFile), 0, 100, true);
    bool done = filter.open();
    if (done) {
        progress.start(GetLanguageText(kTextVectorizer), GetLanguageText(kTextCreatingObjects), 0, 100,
                       false);
        // Objects are made only after a successful read, and a failure here turns the result
        // false. finish runs either way.
        done = filter.ok();
    }
    progress.finish();
    filter.ShowProgress = true;
    return done;
}

} // namespace ui
