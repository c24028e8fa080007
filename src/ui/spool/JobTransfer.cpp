/*
 * Carries out one job transfer from the file that orders it to the printed plate. process() parses
 * the file, checks the files it names, keeps an unsaved plate aside, loads the layout, fills the
 * text table, places the graphics and calls the installed output; each step runs only if those
 * before it succeeded. repeat() prints again from the state process() left in CurrentJob and job,
 * and adds to the same log. Two logs grow side by side: one with fixed German lines for saving,
 * one in the chosen language for the window.
 */
#include "ui/spool/JobTransfer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/CodePage.h"
#include "import/HpglImport.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/files/KeptPlate.h"
#include "platform/DurableFiles.h"
#include "platform/Folders.h"
#include "platform/PromptService.h"
#include "printing/JobPrinter.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/ConvertTextLogic.h"
#include "texttable/Globals.h"
#include "texttable/TextTable.h"
#include "ui/common/LoadedJob.h"
#include "platform/NamedFiles.h"

namespace ui {

namespace {

// Holds the one output for all transfers. It is empty until setJobTransferOutput fills it, and an
// empty function is how process() and runOutput() tell that nothing can be printed.
JobTransferOutput& outputHook() {
    static JobTransferOutput hook;
    return hook;
}

// Reads a whole file within the size limit for print files. On failure bytes is left as it was.
bool readFile(const QString& path, QByteArray& bytes) {
    std::optional<QByteArray> read = platform::readNamedFile(path, platform::limits::kPrintFile);
    if (read) bytes = std::move(*read);
    return read.has_value();
}

} // namespace

void setJobTransferOutput(JobTransferOutput output) {
    outputHook() = std::move(output);
}

const JobTransferOutput& jobTransferOutput() {
    return outputHook();
}

// The stamp is day, month, year, hour and minute, so such names do not sort by date, and two
// repeats within the same minute get the same name.
QString repeatLogFileName(const QString& textFolder, const QDateTime& now) {
    return QDir(textFolder)
        .filePath(QStringLiteral("laserinfo - Wiederholung - ") +
                  now.toString(QStringLiteral("ddMMyyyy-HHmm")) + QStringLiteral(".ppo"));
}

namespace {

// Entries without a value count on from the one before: kTextTextMissing is 56463 and
// kTextCountLabel 36004. A new entry put in between would shift the ids after it away from their
// texts.
enum : uint32_t {
    kTextPreparing = 56461,
    kTextLayoutMissing,
    kTextTextMissing,
    kTextLogoMissing,
    kTextDiagramMissing,
    kTextLayoutLoaded,
    kTextTextLoaded,
    kTextLogoLoaded,
    kTextDiagramLoaded,
    kTextPrintStarting,
    kTextPrinted,
    kTextRepeatStarting,
    kTextRepeated,
    kTextJobLabel = 36003,
    kTextCountLabel,
    kTextSizeLabel,
    kTextPlateKept = 56689,
    kTextPlateNotKept,
};

} // namespace

// For lines that are the same in both logs, among them messages already looked up in the chosen
// language.
void JobTransferRun::note(const QString& line) {
    log << line;
    shownLog << line;
}

// For fixed lines: the saved log gets the German wording whatever the language, the window gets
// the text of the id.
void JobTransferRun::note(uint32_t id, const QString& german) {
    log << german;
    shownLog << GetLanguageText(id);
}

// Up to the layout load a return leaves CurrentJob's contents in place. What happens to the
// transfer file depends on the result: it stays when it cannot be read or parsed, and is removed
// otherwise, so that a polling caller does not meet it again.
TransferResult JobTransferRun::process(const QString& path) {
    log.clear();
    shownLog = keptLines;
    note(kTextPreparing, QStringLiteral("Datenaufbereitung ..."));
    note(QString());
    QByteArray bytes;
    if (!readFile(path, bytes)) {
        note(GetLanguageText(41960).arg(QDir::toNativeSeparators(path), QFile(path).errorString()));
        return TransferResult::Bad;
    }
    const texttable::TransferParse parsed = texttable::parseJobTransfer(bytes);
    // Without a start mark there is nothing to carry out. The file is removed without a message,
    // or each later poll would find it again.
    if (parsed.outcome == texttable::TransferOutcome::NoStart) {
        QFile::remove(path);
        return TransferResult::Dropped;
    }
    // The file stays so that the reported line can be looked up and corrected. The caller must not
    // go on polling after Bad, or the same message would return at every tick.
    if (parsed.outcome == texttable::TransferOutcome::Bad) {
        const QString message = GetLanguageText(41964).arg(parsed.badLine).arg(parsed.badText);
        note(message);
        platform::showMessage(message, GetLanguageText(36000), platform::PromptIcon::Error);
        return TransferResult::Bad;
    }
    // Removed before the work begins, so a transfer that ends in Missing or Failed is not started
    // again by the next poll.
    QFile::remove(path);
    job = parsed.job;
    // The named files carry full paths; a stored Windows path maps as every stored path does.
    for (QString* file : {&job.textFile, &job.layoutFile, &job.logoFile, &job.diagramFile})
        if (!file->isEmpty()) *file = platform::nativePath(*file);

    bool missing = false;
    // Notes a missing file but does not stop, so one run names them all: with the text file and
    // the logo gone, both lines appear before Missing is returned. A folder or an empty path
    // counts as missing too. Logo and diagram are checked only if the transfer asks for them.
    auto check = [&](bool needed, const QString& file, uint32_t id, const char* text) {
        if (needed && !QFileInfo(file).isFile()) {
            note(id, QString::fromUtf8(text));
            missing = true;
        }
    };
    check(true, job.layoutFile, kTextLayoutMissing, "Layoutdatei existiert nicht ...");
    check(true, job.textFile, kTextTextMissing, "Textdatei existiert nicht ...");
    check(job.logo, job.logoFile, kTextLogoMissing, "Logo existiert nicht ...");
    check(job.diagram, job.diagramFile, kTextDiagramMissing, "Schaltbild existiert nicht ...");
    if (missing) return TransferResult::Missing;

    note(QStringLiteral(" "));
    // Fills the label the window shows above the log and writes the line to both logs, the saved
    // one with its German wording.
    auto labelLine = [this](uint32_t id, const char16_t* german, const QString& value, QString& label) {
        label = GetLanguageText(id) + u' ' + value;
        log << QString::fromUtf16(german) + value;
        shownLog << label;
    };
    labelLine(kTextJobLabel, u"Job: ", job.layoutFile, jobLabel);
    labelLine(kTextCountLabel, u"Anzahl Schilder: ", job.labelCount, countLabel);
    labelLine(kTextSizeLabel, u"Größe: ", job.plateSize, sizeLabel);
    note(QStringLiteral(" "));

    // Unsaved work is saved aside before the layout replaces it; the window runs beside the main window.
    const model::KeptPlate kept =
        model::keepUnsavedPlate(*CurrentJob, ProgramOptions ? ProgramOptions->DirJobs : QString());
    const QString plate = QDir::toNativeSeparators(CurrentJob->FileName);
    // When the unsaved plate could not be kept, the transfer ends here, before anything replaces
    // it.
    if (!kept.ok) {
        note(GetLanguageText(kTextPlateNotKept).arg(plate));
        return TransferResult::Failed;
    }
    if (!kept.path.isEmpty()) {
        note(GetLanguageText(kTextPlateKept).arg(plate, QDir::toNativeSeparators(kept.path)));
        // The line is also remembered in keptLines, because process() starts each shown log from
        // there; otherwise the next transfer would wipe the only notice of where the plate went.
        keptLines << shownLog.last();
    }
    // The layout replaces the job only when it was read whole.
    if (CurrentSelection) CurrentSelection->DeselectAll();
    if (!CurrentJob->LoadJob(job.layoutFile.left(255))) {
        note(GetLanguageText(41967).arg(QDir::toNativeSeparators(job.layoutFile)));
        return TransferResult::Failed;
    }
    // Cleared only after the layout has loaded, so a layout that cannot be read leaves the text
    // table alone. From here on the former job is replaced: a Failed further down leaves the new
    // layout in CurrentJob.
    ClearTextTable(true);
    RestoreJobPrinter();
    note(kTextLayoutLoaded, QStringLiteral("Layoutdatei wurde geladen ..."));

    texttable::ConvertTextLogic& import = texttable::convertText();
    // Fills TextList from the text file, with the divider from the program options or " | " when
    // there are none.
    const texttable::ImportStatus imported = import.importFile(
        job.textFile, ProgramOptions ? ProgramOptions->DivString : QStringLiteral(" | "), *TextList);
    if (!imported.ok) {
        note(imported.message);
        return TransferResult::Failed;
    }
    note(kTextTextLoaded, QStringLiteral("Textdatei wurde geladen ..."));

    if (job.logo) {
        if (!placeGraphic(job.logoFile, job.logoColour, job.logoX, job.logoY)) return TransferResult::Failed;
        note(kTextLogoLoaded, QStringLiteral("Logo wurde geladen ..."));
    }
    if (job.diagram) {
        // Gives the window a chance to repaint between the two graphics. Events handled here run
        // in the middle of a transfer, so the caller has to keep them from acting on the plate.
        if (processEvents) processEvents();
        if (!placeGraphic(job.diagramFile, job.diagramColour, job.diagramX, job.diagramY))
            return TransferResult::Failed;
        note(kTextDiagramLoaded, QStringLiteral("Schaltbild wurde geladen ..."));
    }
    // The plate the transfer made from its files is nobody's unsaved work: the next one replaces it.
    CurrentJob->MarkSaved();
    // Comes before the test for an output, so a transfer that ends in Loaded passes through it as
    // well as a printed one.
    afterJobLoaded();
    if (!outputHook()) {
        note(QStringLiteral(" "));
        note(GetLanguageText(41965));
        return TransferResult::Loaded;
    }
    note(QStringLiteral(" "));
    note(kTextPrintStarting, QStringLiteral("Druck wird gestartet ..."));
    // The result can be ignored: the hook was tested just above.
    runOutput();
    note(kTextPrinted, QStringLiteral("Druck ausgeführt!"));
    return TransferResult::Printed;
}

// Shared by the first print and by repeats. An empty print name, or one that is just the end mark
// ":END", counts as none, and the job's file name becomes the title. The saved state is read
// before the output and only restored if it was set, so a plate with unsaved changes stays
// unsaved.
bool JobTransferRun::runOutput() {
    if (!outputHook()) return false;
    // The print name only titles the print document; the job keeps its own file name.
    const bool named = !job.printName.isEmpty() && job.printName != u":END";
    // What the print changes on the plate (its objects put in output order) is no
    // work of the user's: a plate the transfer loaded stays saved after its run.
    const bool saved = CurrentJob->Saved();
    outputHook()(named ? job.printName : CurrentJob->FileName);
    if (saved) CurrentJob->MarkSaved();
    return true;
}

// Imports one drawing into the current job, colours it and centres it on x, y. It relies on the
// import leaving the new objects selected: selecting nothing beforehand means the selection box
// then covers this graphic alone.
bool JobTransferRun::placeGraphic(const QString& file, uint32_t colour, int32_t x, int32_t y) {
    QByteArray data;
    if (CurrentSelection) CurrentSelection->DeselectAll();
    const int before = CurrentJob->Count();
    // A file that cannot be read yields a default result, so it takes the same way out as a failed
    // import.
    const import::HpglImportResult result = readFile(file, data)
                                                ? import::ImportHPGL(data, import::HpglImportOptions{})
                                                : import::HpglImportResult{};
    if (result.outcome != import::HpglOutcome::Done) {
        note(GetLanguageText(41966).arg(QDir::toNativeSeparators(file)));
        return false;
    }
    // Objects below before were already in the job and are passed over. The colour takes a flag
    // and a value, both set on each new object that is selected.
    for (int i = before; i < CurrentJob->Count(); ++i) {
        TQVObject* o = CurrentJob->Items(i);
        if (!o->Selected) continue;
        o->Part.edit().UseBorderColor = 1;
        o->BorderColor = colour;
    }
    // Without a selection there is no box to measure, so the graphic stays where the import put it
    // and counts as placed.
    if (!CurrentSelection) return true;
    // Brings the box up to date before its size and corner are read. With MinX 100, width 300 and
    // x 1000 the shift is 1000 - 100 - 150 = 750: the graphic then spans 850 to 1150, with its
    // middle at 1000.
    CurrentSelection->RecalcBox();
    const int32_t width = CurrentSelection->BoxWidth(), height = CurrentSelection->BoxHeight();
    CurrentSelection->MoveSelection(x - CurrentSelection->MinX - width / 2,
                                    y - CurrentSelection->MinY - height / 2, false);
    return true;
}

// Adds to the log of the last process() without clearing it, so the saved file holds the transfer
// and all repeats since. False means that no output is installed or that the log could not be
// written; in the second case the print has already run.
bool JobTransferRun::repeat(const QString& textFolder, const QDateTime& now) {
    note(QStringLiteral(" "));
    note(kTextRepeatStarting, QStringLiteral("Druck Wiederholung ..."));
    if (!runOutput()) {
        note(GetLanguageText(41965));
        return false;
    }
    note(kTextRepeated, QStringLiteral("Wiederholung ausgeführt!"));
    // The log is whole on the disk or the repeat did not complete.
    return bool(platform::writeFileDurably(
        repeatLogFileName(textFolder, now),
        core::toCp1252(log.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))));
}

} // namespace ui
