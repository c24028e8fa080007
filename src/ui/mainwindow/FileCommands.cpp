/*
 * Carries out the file commands on CurrentJob: starting, opening, saving and exporting plates,
 * layouts, texts and symbols. Commands that replace the job first pass askToSave, then clear the
 * selection, the job and its layout tag before they read or set up anything new. The saving
 * commands check the Save right, get a name from a chooser, put it into CurrentJob->FileName and
 * only then write, because the writers take their target from there. PlateBefore holds the former
 * name, tag and saved mark, so that a write that produced no file can be undone. Title, cursor and
 * view are reached through host_, while the choices of folder and layout come from the program
 * options.
 */
#include "ui/mainwindow/FileCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/Real48.h"
#include "core/Rounding.h"
#include "import/ForeignJob.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/VersionTags.h"
#include "model/files/PlateNames.h"
#include "platform/Folders.h"
#include "platform/PromptService.h"
#include "printing/JobPrinter.h"
#include "production/autojobs/AutoJobFolder.h"
#include "printing/OutputDispatch.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/UserData.h"
#include "texttable/Globals.h"
#include "texttable/ReadTable.h"
#include "model/TextGrid.h"
#include "texttable/TextTable.h"
#include "ui/plate/ExtOpenDialog.h"
#include "ui/common/Globals.h"
#include "ui/common/JobDefaults.h"
#include "ui/common/LoadedJob.h"
#include "ui/common/MainWindowLifeCycle.h"
#include "ui/plate/OpenDialogPreview.h"

namespace ui {

namespace {

// Numbers of entries in the language table, passed to GetLanguageText. They must match that table,
// since a wrong number would show another text.
enum : uint32_t {
    kTextWrongExtension = 34,
    kTextChanged = 41,
    kTextCaption = 51,
    kTextPlateFilter = 157,
    kTextLayoutFilter = 158,
    kTextTextFilter = 159,
    kTextBarcodeCaption = 2166,
    kTextBarcodeNotice = 2167,
    kTextOldPlateFilter = 51141, // the plate file's name before " V 1.86"
    kTextReplaceOtherCase = 56692,
    kTextNotSavedInProduction = 57080,
};

// The plate file's two layouts, chosen by their index.
QString plateSaveFilter() {
    // The order of the entries matters: SaveAsPlate preselects index 1 when SaveAs186 is set and
    // reads index 1 in the answer as the 1.86 layout. Both entries write .bxf, so the extension
    // alone does not tell them apart.
    return GetLanguageText(kTextPlateFilter).left(30) + u'|' + GetLanguageText(kTextOldPlateFilter) +
           QStringLiteral(" V 1.86|*.bxf");
}
const QString kExportFilter = QStringLiteral("bxf (V 1.6)|*.bxf");
const QString kBackupFilter = QStringLiteral("Backup|*.bak");

void showError(uint32_t text) {
    platform::prompts().message(GetLanguageText(text), GetLanguageText(kTextCaption),
                                platform::PromptIcon::Error, platform::PromptButtons::Ok);
}

const TProgramOption& options() {
    // Default options stand in while ProgramOptions is null, so callers can read a setting without
    // testing the pointer. The static object outlives the returned reference.
    static const TProgramOption none;
    return ProgramOptions ? *ProgramOptions : none;
}

// A name typed without an extension takes the chooser's default one, as the chooser itself does.
QString withDefaultSuffix(const QString& path, const QString& suffix) {
    // "door" with the suffix "bxf" becomes "door.bxf", while "door.txt" stays as typed and is left
    // to the caller's extension check. A dot inside the name counts as well: "door.v2" already has
    // the suffix "v2" and gets nothing added.
    return QFileInfo(path).suffix().isEmpty() ? path + u'.' + suffix : path;
}

// Decides whether a name may be written as a plate. An empty name fails, which SaveAsPlate relies
// on after a cancelled chooser.
bool isPlateName(const QString& name) {
    const QString ext = upperExtension(name);
    return ext == QLatin1String(".BXF") || ext == QLatin1String(".VTP");
}

QString extension(const QString& name) {
    // Takes the part after the last dot and keeps its letter case, unlike the upperExtension
    // comparisons elsewhere: "a.b.Txt" gives ".Txt", which does not equal ".txt".
    const QString suffix = QFileInfo(name).suffix();
    return suffix.isEmpty() ? QString() : u'.' + suffix;
}

// The job's name after a foreign or layout file: a plate of the same base
// name in the plate folder, so that a save never writes over the source, nor
// over another plate or its backup.
QString plateNameFor(const QString& source) {
    // completeBaseName cuts only the last suffix, so "door.v2.job" is looked up as "door.v2" and
    // does not collapse into "door".
    return model::freePlateName(options().DirJobs, QFileInfo(source).completeBaseName());
}

bool jobHasBarcode() {
    // The search starts at 1, so item 0 is not examined; dropGeneratedCopies leaves it out in the
    // same way.
    for (int i = 1; i < CurrentJob->Count(); ++i)
        if (CurrentJob->Items(i)->Part->FontKind == 2) return true;
    return false;
}

// An export writes the older layout; everything after it the current one,
// whichever way the command ends.
class ExportScope {
  public:
    // The layout is held in three places, the global tag, the job's own tag and JobFormatLevel,
    // and they have to change together. The scope must therefore be created before the plate is
    // written and live until the write is over.
    ExportScope() {
        SetCurrentVersionTag(model::kExportTagText);
        CurrentJob->SetVersionTag(model::kExportTagText);
        JobFormatLevel = QStringLiteral("16");
    }
    // Sets the fixed current values instead of what was there before, so scopes must not be
    // nested: the inner one would end the export layout for the outer one. The global tag is set
    // before the job copies CurrentVersionTag.
    ~ExportScope() {
        JobFormatLevel = QStringLiteral("17");
        SetCurrentVersionTag(model::kCurrentVersionTagText);
        if (CurrentJob) CurrentJob->SetVersionTag(CurrentVersionTag);
    }
    // A copy would run the destructor a second time and could switch the layout back in the middle
    // of an export.
    ExportScope(const ExportScope&) = delete;
    ExportScope& operator=(const ExportScope&) = delete;
};

} // namespace

// What a Save As changes before it writes: the plate's name (the title and the
// information bar show it), the layout chosen for it and whether it counts as
// saved. A save that wrote nothing puts them back, so the next Save goes where
// the last one went.
class PlateBefore {
  public:
    // Must be constructed before FileName or JobVersionTag is changed, or it would record the new
    // values. The class stands outside the unnamed namespace because a member function of
    // FileCommands takes it as a parameter.
    PlateBefore() : name_(CurrentJob->FileName), tag_(JobVersionTag), mark_(CurrentJob->SavedMark()) {}
    // Puts back the data only; keepUnlessWritten refreshes the display afterwards.
    void restore() const {
        CurrentJob->FileName = name_;
        JobVersionTag = tag_;
        CurrentJob->RestoreSavedMark(mark_);
    }

  private:
    QString name_;
    QString tag_;
    QByteArray mark_;
};

namespace {

// Gathers the request for every chooser of these commands. The selected filter counts from 0, and
// callers must test chosen() on the answer before they use its path.
platform::FileAnswer choose(platform::FileChoice::Mode mode, const QString& folder, const QString& filter,
                            const QString& proposed = QString(), const QString& suffix = QString(),
                            int selected = 0, std::shared_ptr<platform::FileChoicePanel> panel = nullptr) {
    platform::FileChoice c;
    c.panel = std::move(panel);
    c.mode = mode;
    c.folder = folder;
    c.filters = platform::fileFilterList(filter);
    c.selectedFilter = selected;
    c.proposedName = proposed;
    c.defaultSuffix = suffix;
    return platform::prompts().chooseFile(c);
}

} // namespace

QRect thumbnailTarget(int32_t plateWidth, int32_t plateHeight, QSize image) {
    // Without a positive width and height there is no ratio to divide by, so the whole image is
    // used.
    if (plateWidth <= 0 || plateHeight <= 0) return QRect(QPoint(0, 0), image);
    // Rounded to the precision of the 48-bit real, so the pixel results below follow that format
    // and not the full double.
    const double ratio = core::roundToReal48(double(plateWidth) / double(plateHeight));
    if (ratio >= 1.0) {
        // A plate of 200 by 100 has the ratio 2. In an image of 100 by 100 the height becomes 50
        // and the top (100 - 50) / 2 = 25, a centred band over the full width. Halves go to the
        // even number: an image height of 101 gives 50.5 and so 50.
        const int32_t h = core::roundHalfEven(image.height() / ratio);
        const int32_t top = core::roundHalfEven((image.height() - image.height() / ratio) / 2.0);
        return QRect(0, top, image.width(), h);
    }
    // A tall plate would be cut at top and bottom by the full width: fit it by its height.
    const int32_t w = core::roundHalfEven(image.width() * ratio);
    // The same centring sideways: a plate of 100 by 200 has the ratio 0.5, so an image of 100 by
    // 100 gets the width 50 and the left edge 25.
    const int32_t left = core::roundHalfEven((image.width() - image.width() * ratio) / 2.0);
    return QRect(left, 0, w, image.height());
}

// True means that the caller may discard the job, either because nothing is unsaved or because the
// user chose so. New and the opening commands return at once on false.
bool FileCommands::askToSave() {
    if (!CurrentJob || CurrentJob->Saved()) return true;
    switch (platform::prompts().message(GetLanguageText(kTextChanged), GetLanguageText(kTextCaption),
                                        platform::PromptIcon::Question,
                                        platform::PromptButtons::YesNoCancel)) {
    case platform::PromptResult::Yes:
        // The save must succeed and the job must also count as saved. A chooser cancelled inside
        // MenuSave thus stops the command that asked, and the changes stay.
        return MenuSave() && CurrentJob->Saved();
    case platform::PromptResult::No:
        return true;
    default:
        // Cancel and whatever else is neither Yes nor No keep the job.
        return false;
    }
}

void FileCommands::New() {
    if (!askToSave()) return;
    // The selection is emptied while its objects still exist; Clear removes them next.
    if (CurrentSelection) CurrentSelection->DeselectAll();
    CurrentJob->Clear();
    CurrentJob->FileName = untitledJobName();
    JobVersionTag.clear();
    ApplyJobDefaults();
    // Comes last, because the name and the defaults set above belong to the new plate. Otherwise
    // an untouched plate could already raise the question in askToSave.
    CurrentJob->MarkSaved();
    host_.showWholePlate();
    host_.updatePlateInfo();
}

namespace {

// The watched folder, its "Printed" or its "Error" when one of them holds path, else nothing:
// they hold what the production files there, never a user's save.
QString productionFolderOf(const QString& path) {
    // With no watched folder set, or no name to test, no place is reserved for the production.
    if (options().DirAutoJob.isEmpty() || path.isEmpty()) return QString();
    const QFileInfo folder(QFileInfo(platform::nativePath(path)).absolutePath());
    const QString watched = QFileInfo(platform::nativePath(options().DirAutoJob)).absoluteFilePath();
    // Just these three folders count, not whatever lies below them: a plate in "Printed" is found,
    // one in another subfolder of the watched folder is not.
    for (const QString& f : {watched, watched + u'/' + QLatin1String(labels::AutoJobFolder::kPrinted),
                             watched + u'/' + QLatin1String(labels::AutoJobFolder::kError)}) {
        const QFileInfo production(f);
        // The cleaned paths are compared first, which also works for a folder that does not exist.
        // The canonical paths then catch the same folder reached through a link. They are empty
        // for a missing folder, so the test for empty keeps two missing folders from passing as
        // equal.
        if (QDir::cleanPath(folder.absoluteFilePath()) == QDir::cleanPath(f) ||
            (!folder.canonicalFilePath().isEmpty() &&
             folder.canonicalFilePath() == production.canonicalFilePath()))
            return QDir::cleanPath(f);
    }
    return QString();
}

} // namespace

// The flag tells whether the file itself was written, not whether the whole save succeeded. When
// only the backup failed, the plate exists under its new name, so that name is kept. The refresh
// is needed because the title may already show the name now withdrawn.
void FileCommands::keepUnlessWritten(bool written, const PlateBefore& before) {
    if (written) return;
    before.restore();
    host_.updatePlateInfo();
}

bool FileCommands::writePlate(bool withBackup, bool* plateWritten) {
    // Set first, so that the refusal below also reports that nothing was written.
    if (plateWritten) *plateWritten = false;
    if (const QString production = productionFolderOf(CurrentJob->FileName); !production.isEmpty()) {
        platform::prompts().message(GetLanguageText(kTextNotSavedInProduction)
                                        .arg(QDir::toNativeSeparators(production),
                                             QDir::toNativeSeparators(options().DirJobs)),
                                    GetLanguageText(kTextCaption), platform::PromptIcon::Error,
                                    platform::PromptButtons::Ok);
        return false;
    }
    host_.showWholePlate();
    host_.setWaitCursor(true);
    // Taken before SaveJob, so that a failure at either step can return to the state before the
    // save.
    const QByteArray mark = CurrentJob->SavedMark();
    bool ok = CurrentJob->SaveJob();
    // Recorded before the backup changes ok. If SaveJob succeeds and SaveBackup fails, the caller
    // gets true here and false as the result, and the restored mark makes askToSave ask again for
    // a plate with changes.
    if (plateWritten) *plateWritten = ok;
    if (ok && withBackup && options().SaveBackup) ok = CurrentJob->SaveBackup();
    // A save whose backup failed did not complete: the plate counts as it did before it.
    if (!ok) CurrentJob->RestoreSavedMark(mark);
    host_.updatePlateInfo();
    host_.setWaitCursor(false);
    return ok;
}

// The extension of the present name picks the writer, so a job opened or saved as text or layout
// goes on being saved as that kind. Names that are no plate, or that lie in a production folder,
// lead to the chooser.
bool FileCommands::saveNamed() {
    const QString ext = upperExtension(CurrentJob->FileName);
    if (ext == QLatin1String(".TXT")) return CurrentJob->SaveTexts();
    if (ext == QLatin1String(".BLF")) {
        host_.showWholePlate();
        return CurrentJob->SaveLayout();
    }
    // Any other name (a backup, a foreign file, a plate a job run named after its archive) gets a
    // plate name first.
    if (!isPlateName(CurrentJob->FileName) || !productionFolderOf(CurrentJob->FileName).isEmpty())
        return SaveAsPlate();
    return writePlate(true);
}

bool FileCommands::MenuSave() {
    if (!CurrentJob || !settings::requireRight(settings::UserRight::Save)) return false;
    if (!isUntitled(*CurrentJob)) return saveNamed();
    // The name is read again for each test, as the command before may have changed it. Still at
    // most one chooser appears: a plate saved here ends in .bxf or .vtp and a layout in .blf, so
    // the later tests do not match.
    if (upperExtension(CurrentJob->FileName) == QLatin1String(".BXF")) SaveAsPlate();
    if (upperExtension(CurrentJob->FileName) == QLatin1String(".BLF")) SaveAsLayout();
    if (upperExtension(CurrentJob->FileName) == QLatin1String(".TXT")) SaveAsText();
    // The answer is the state of the job, not the result of the command. An untitled plate without
    // changes therefore gives true even when its chooser was cancelled.
    return CurrentJob->Saved();
}

bool FileCommands::ToolbarSave() {
    // The button saves like the menu, so it needs the same right.
    if (!CurrentJob || !settings::requireRight(settings::UserRight::Save)) return false;
    if (!isUntitled(*CurrentJob)) {
        // Differs from MenuSave: with SaveAs186 set, the button switches a named job to the 1.86
        // layout before saving. The tag stays after this save.
        if (options().SaveAs186) JobVersionTag = model::kTag403Text;
        return saveNamed();
    }
    const QString ext = extension(CurrentJob->FileName);
    if (ext == QLatin1String(".bxf") || ext == QLatin1String(".BXF")) SaveAsPlate();
    const QString after = extension(CurrentJob->FileName);
    // Looks at the job afresh, since SaveAsPlate may just have given it a name; the layout chooser
    // follows only while it is still untitled.
    if (isUntitled(*CurrentJob) && (after == QLatin1String(".blf") || after == QLatin1String(".BLF")))
        SaveAsLayout();
    return CurrentJob->Saved();
}

bool FileCommands::SaveAsPlate() {
    if (!CurrentJob || !settings::requireRight(settings::UserRight::Save)) return false;
    bool saved = false;
    {
        // An untitled job is proposed in the plate folder and a named one at its own place. A name
        // that is no plate is dropped on the next line, so the chooser starts without a proposal.
        QString proposed = isUntitled(*CurrentJob) ? QDir(options().DirJobs).filePath(untitledJobName())
                                                   : CurrentJob->FileName;
        if (!isPlateName(CurrentJob->FileName)) proposed.clear();
        // Proposed under its own file name in the plate folder.
        if (!productionFolderOf(proposed).isEmpty())
            proposed = QDir(options().DirJobs).filePath(QFileInfo(proposed).fileName());
        const platform::FileAnswer answer =
            choose(platform::FileChoice::Save, startFolder(options().DirJobs, true), plateSaveFilter(), proposed,
                   QStringLiteral("bxf"), options().SaveAs186 ? 1 : 0);
        // A cancelled chooser leaves the name empty, and the steps below then pass without
        // changing the job.
        QString name = answer.chosen() ? withDefaultSuffix(answer.path, QStringLiteral("bxf")) : QString();
        // A plate of this name in another letter case is this plate name: it is replaced
        // only when the user says so, never kept beside one whose backup it would share.
        if (const QString held = isPlateName(name) ? model::nameOnDisk(name) : QString();
            !held.isEmpty() && held != name) {
            // If "door.bxf" is on disk and "Door.bxf" was typed, Yes saves into "door.bxf" under
            // its existing spelling. Any other answer clears the name, and nothing is written.
            if (platform::prompts().message(GetLanguageText(kTextReplaceOtherCase).arg(held),
                                            GetLanguageText(kTextCaption), platform::PromptIcon::Question,
                                            platform::PromptButtons::YesNo) == platform::PromptResult::Yes)
                name = held;
            else
                name.clear();
        }
        if (!name.isEmpty()) {
            if (isPlateName(name)) {
                // Has to stand before the tag and the name are set in the next lines.
                const PlateBefore before;
                // The layout chosen here holds for this job until New or Open.
                JobVersionTag = answer.filter == 1 ? model::kTag403Text : model::kCurrentVersionTagText;
                CurrentJob->FileName = name;
                bool written = false;
                // Two results are needed: saved tells the caller whether the save was complete,
                // written decides whether the new name and layout stay.
                saved = writePlate(true, &written);
                keepUnlessWritten(written, before);
            } else {
                // The name is taken only with a valid extension, so no later save writes under it.
                showError(kTextWrongExtension);
            }
        }
    }
    // Cleared after a cancelled chooser too, whereas the opening commands clear it only once a
    // file was chosen.
    FirstFileDialog = false;
    return saved;
}

// The parameter last is read as the proposal and then overwritten with the choice. Cancel and a
// wrong extension both return an empty name; the message for the latter has then already been
// shown, so callers simply stop.
QString FileCommands::chooseSaveName(const QString& folder, const QString& filter, QString& last,
                                     const QString& suffix) {
    const platform::FileAnswer answer = choose(platform::FileChoice::Save, folder, filter, last, suffix);
    if (!answer.chosen()) return QString();
    const QString name = withDefaultSuffix(answer.path, suffix);
    // Remembered before the extension is checked, so after a refusal the next chooser proposes
    // what was typed.
    last = name;
    if (upperExtension(name) != QLatin1Char('.') + suffix.toUpper()) {
        showError(kTextWrongExtension);
        return QString();
    }
    return name;
}

bool FileCommands::SaveAsText() {
    if (!CurrentJob || !settings::requireRight(settings::UserRight::Save)) return false;
    // A job that already has a text name proposes that one; otherwise the name of the last text
    // save is proposed.
    if (extension(CurrentJob->FileName) == QLatin1String(".txt")) lastTextName_ = CurrentJob->FileName;
    const QString folder = options().UseCurrentDir ? QDir::currentPath() : options().DirText;
    const QString name =
        chooseSaveName(folder, GetLanguageText(kTextTextFilter), lastTextName_, QStringLiteral("txt"));
    if (name.isEmpty()) return false;
    const PlateBefore before;
    // SaveTexts gets no path, so the name must be in the job before the call. If the write fails,
    // keepUnlessWritten takes it back.
    CurrentJob->FileName = name;
    host_.setWaitCursor(true);
    const bool ok = CurrentJob->SaveTexts();
    host_.updatePlateInfo();
    host_.setWaitCursor(false);
    keepUnlessWritten(ok, before);
    return ok;
}

bool FileCommands::SaveAsLayout() {
    if (!CurrentJob || !settings::requireRight(settings::UserRight::Save)) return false;
    // As with the texts, the layout's present name goes before the last one used.
    if (extension(CurrentJob->FileName) == QLatin1String(".blf")) lastLayoutName_ = CurrentJob->FileName;
    if (options().UseCurrentDir) FirstFileDialog = false;
    const QString name =
        chooseSaveName(startFolder(options().DirLayouts, true), GetLanguageText(kTextLayoutFilter),
                       lastLayoutName_, QStringLiteral("blf"));
    if (name.isEmpty()) return false;
    const PlateBefore before;
    CurrentJob->FileName = name;
    host_.showWholePlate();
    host_.setWaitCursor(true);
    const bool ok = CurrentJob->SaveLayout();
    host_.updatePlateInfo();
    host_.setWaitCursor(false);
    keepUnlessWritten(ok, before);
    return ok;
}

bool FileCommands::SaveAsSymbol() {
    if (!CurrentJob || !settings::requireRight(settings::UserRight::Save)) return false;
    const QString folder = options().UseCurrentDir ? QDir::currentPath() : options().DirSymbol;
    const platform::FileAnswer answer =
        choose(platform::FileChoice::Save, folder, symbolFilter(), QString(), QStringLiteral("qvs"));
    if (!answer.chosen()) return false;
    // The path is passed directly and FileName is not set here, so unlike the other Save As
    // commands this one needs no PlateBefore.
    return CurrentJob->SaveSymbolFile(withDefaultSuffix(answer.path, QStringLiteral("qvs")));
}

// Does not ask about unsaved changes, because the present job is not cleared: the symbol is loaded
// into it.
void FileCommands::OpenSymbol() {
    const platform::FileAnswer answer =
        choose(platform::FileChoice::Open, startFolder(options().DirSymbol, true), symbolFilter(), QString(),
               QString(), 0, symbolFilePanel());
    if (answer.chosen()) {
        FirstFileDialog = false;
        CurrentJob->LoadSymbolFile(answer.path, false);
    }
    host_.updatePlateInfo();
}

bool FileCommands::Export() {
    if (!CurrentJob || !settings::requireRight(settings::UserRight::Save)) return false;
    // Declared ahead of the early returns and of the write, so the current layout comes back after
    // a cancelled chooser as well.
    ExportScope scope;
    // The last export name is proposed again only while the job has a .bxf name.
    if (upperExtension(CurrentJob->FileName) != QLatin1String(".BXF")) lastExportName_.clear();
    const QString folder = options().UseCurrentDir ? QDir::currentPath() : options().DirJobs;
    const QString name = chooseSaveName(folder, kExportFilter, lastExportName_, QStringLiteral("bxf"));
    if (name.isEmpty()) return false;
    const PlateBefore before;
    CurrentJob->FileName = name;
    bool written = false;
    // Written without a backup, whatever the SaveBackup option says. After a successful export the
    // job keeps the exported name.
    const bool saved = writePlate(false, &written);
    keepUnlessWritten(written, before);
    return saved;
}

// Used after a failed read, to drop whatever was loaded so far. It does not touch JobVersionTag;
// the opening commands have cleared that before they read.
void FileCommands::resetToUntitled() {
    CurrentJob->Clear();
    CurrentJob->FileName = untitledJobName();
    ApplyJobDefaults();
    CurrentJob->MarkSaved();
}

void FileCommands::dropGeneratedCopies() {
    // Runs downwards, because deleting an object moves the later ones forward: with 3 removed, the
    // former 4 becomes 3 but has already been examined, and 2 and 1 keep their places.
    for (int i = CurrentJob->Count() - 1; i >= 1; --i)
        if (CurrentJob->Items(i)->GeneratedCopy) CurrentJob->DeleteObject(i);
    host_.updatePlateInfo();
}

void FileCommands::afterPlateRead(bool askForTextTable) {
    // Open lets the user decide about the text table that came with the plate, while LoadBackup
    // takes it over without a question.
    texttable::takeOverReadTable(askForTextTable ? texttable::ReadTableTakeOver::Ask
                                                 : texttable::ReadTableTakeOver::Always);
    if (jobHasBarcode() && options().BarcodeVersion == 2)
        platform::prompts().message(GetLanguageText(kTextBarcodeNotice), GetLanguageText(kTextBarcodeCaption),
                                    platform::PromptIcon::Information, platform::PromptButtons::Ok);
}

void FileCommands::Open() {
    if (!askToSave()) return;
    const QString filter = GetLanguageText(kTextPlateFilter).left(30) + u'|' +
                           GetLanguageText(kTextLayoutFilter).left(30) +
                           QStringLiteral("|Tarvenix4|*.job|Pexar|*.job");
    const platform::FileAnswer answer =
        choose(platform::FileChoice::Open, startFolder(options().DirJobs, true), filter, QString(), QString(),
               0, jobFilePanel());
    if (answer.chosen()) {
        FirstFileDialog = false;
        host_.setWaitCursor(true);
        if (CurrentSelection) CurrentSelection->DeselectAll();
        CurrentJob->Clear();
        JobVersionTag.clear();
        // Forgets the table of an earlier read before loading, so that afterPlateRead cannot take
        // over one that belongs to another plate.
        texttable::forgetReadTable();
        // The extension of the chosen file decides, not the filter that was selected in the
        // chooser.
        const bool foreign = upperExtension(answer.path) == QLatin1String(".JOB");
        if (foreign) {
            CurrentJob->FileName = answer.path;
            // Whatever the reader managed stays; the job is a new plate, never the foreign file.
            ImportPexarJob(answer.path);
            CurrentJob->FileName = plateNameFor(answer.path);
            host_.updatePlateInfo();
            RestoreJobPrinter();
            CurrentJob->MarkSaved();
            host_.setWaitCursor(false);
        } else if (CurrentJob->LoadJob(answer.path)) {
            host_.updatePlateInfo();
            afterPlateRead(true);
            RestoreJobPrinter();
            // The plate as read, with its table and printer taken over, is the saved one.
            CurrentJob->MarkSaved();
            host_.setWaitCursor(false);
            // Shown only after the wait cursor is gone and the plate is marked as saved.
            if (CurrentJob->ShowCommentHint) host_.showLayoutTemplateRecord();
        } else {
            // The old job is already cleared at this point, so a failed read ends in an empty
            // untitled plate and not in the former one.
            resetToUntitled();
            host_.showWholePlate();
            host_.setWaitCursor(false);
        }
    }
    // Also runs after a cancelled chooser, then on the job that is still open; afterJobLoaded
    // follows only when a file was chosen.
    dropGeneratedCopies();
    if (answer.chosen()) afterJobLoaded();
}

void FileCommands::OpenLayout() {
    if (!askToSave()) return;
    const platform::FileAnswer answer =
        choose(platform::FileChoice::Open, startFolder(options().DirLayouts, true),
               GetLanguageText(kTextLayoutFilter), QString(), QString(), 0, jobFilePanel());
    if (!answer.chosen()) return;
    // Cleared only after a file was chosen, so cancelling leaves the text table as it was.
    ClearTextTable(true);
    FirstFileDialog = false;
    host_.setWaitCursor(true);
    if (CurrentSelection) CurrentSelection->DeselectAll();
    CurrentJob->Clear();
    JobVersionTag.clear();
    if (CurrentJob->LoadJob(answer.path)) {
        // Saving the new plate never writes over the layout.
        CurrentJob->FileName = plateNameFor(answer.path);
    } else {
        // A layout that cannot be read leaves an untitled plate, and the view is refreshed below
        // for both outcomes.
        resetToUntitled();
    }
    host_.showWholePlate();
    host_.updatePlateInfo();
    host_.setWaitCursor(false);
    afterJobLoaded();
}

void FileCommands::LoadBackup() {
    if (!askToSave()) return;
    const platform::FileAnswer answer =
        choose(platform::FileChoice::Open, startFolder(options().DirJobs, true), kBackupFilter, QString(),
               QString(), 0, jobFilePanel());
    if (answer.chosen()) {
        FirstFileDialog = false;
        host_.setWaitCursor(true);
        if (CurrentSelection) CurrentSelection->DeselectAll();
        CurrentJob->Clear();
        JobVersionTag.clear();
        texttable::forgetReadTable();
        if (CurrentJob->LoadJob(answer.path)) {
            host_.updatePlateInfo();
            afterPlateRead(false);
            CurrentJob->MarkSaved();
            host_.setWaitCursor(false);
            // A backup does not say which printer is at hand now.
            if (CurrentJob->OutputDevice == uint8_t(printing::OutputDevice::Printer)) host_.chooseJobPrinter();
        } else {
            resetToUntitled();
            host_.showWholePlate();
        }
        // Ends the waiting for the failed read, whose branch does not reset the cursor itself.
        host_.setWaitCursor(false);
    }
    dropGeneratedCopies();
    if (answer.chosen()) afterJobLoaded();
}

} // namespace ui
