// Saving and loading whole plate files. A save builds the file in memory and
// replaces the old one only when everything was written; a load reads into
// fresh objects and takes them over only when the whole file was read.
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <optional>

#include "core/BinaryStream.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "language/NamedFileText.h"
#include "model/FontRepair.h"
#include "model/Globals.h"
#include "model/ObjectRecord.h"
#include "model/files/PlateFileHeader.h"
#include "model/files/PlateNames.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/SelectionKeptOut.h"
#include "model/WrittenPicture.h"
#include "platform/DurableFiles.h"
#include "platform/FolderFiles.h"
#include "platform/Folders.h"
#include "platform/NamedFiles.h"
#include "platform/PromptService.h"

using core::BinaryReader;
using core::BinaryWriter;
using namespace model;

namespace {

void showError(const QString& text) {
    platform::prompts().message(text, GetLanguageText(51), platform::PromptIcon::Error,
                                platform::PromptButtons::Ok);
}

// Why the job cannot be stored (a count too large for its field); empty when it can.
QString oversizedProblem(const TQVJob& job, const TQVObject* defaults) {
    auto objectProblem = [](OversizedList list, const QString& who) {
        return GetLanguageText(36701).arg(who, oversizedListName(list));
    };
    if (defaults) {
        const OversizedList list = oversizedList(*defaults);
        if (list != OversizedList::None) return objectProblem(list, GetLanguageText(36711));
    }
    for (int i = 0; i < job.Count(); ++i) {
        const OversizedList list = oversizedList(*job.Items(i));
        if (list != OversizedList::None) return objectProblem(list, GetLanguageText(36712).arg(i));
    }
    auto jobProblem = [](int id) { return GetLanguageText(36707).arg(GetLanguageText(uint32_t(id))); };
    if (job.JobInformation.size() > kMaxRecordCount) return jobProblem(36708);
    if (job.PageOffsetsX.size() > kMaxRecordCount || job.PageOffsetsY.size() > kMaxRecordCount ||
        job.PositionListX.size() > kMaxRecordCount || job.PositionListY.size() > kMaxRecordCount)
        return jobProblem(36709);
    if (job.BackgroundPicture.width() > kMaxRecordCount || job.BackgroundPicture.height() > kMaxRecordCount)
        return jobProblem(36706);
    if (JobDevModeBlob.size() > 0xFFFF) return jobProblem(36710);
    return QString();
}

// The file name with another extension (after the last "." of its last component).
QString withExtension(const QString& name, const QString& extension) {
    const qsizetype separator = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > separator ? name.left(dot) : name;
    return stem + extension;
}

constexpr qsizetype kWriteChunk = 1 << 20;

constexpr uint32_t kTextBackupOfOtherPlate = 56691;

class ScopedFlag {
  public:
    explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~ScopedFlag() { flag_ = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

  private:
    bool& flag_;
};

} // namespace

bool TQVJob::SaveJob(int fd) {
    PlateFileEnvironment& env = plateFileEnvironment();
    PlateFileBusyGuard busy;

    PlateFileWriteData d;
    d.Settings = env.settings();
    if (const TQVObject* plate = PlateObject()) {
        SavedPlateWidth = plate->Width;
        SavedPlateHeight = plate->Height;
    }
    Kerning = d.Settings.Options.Kerning;
    AutoZCopy = d.Settings.Options.UseAutoZ;
    // Taken once, as the job is written: it tells an unchanged plate and becomes the saved mark.
    const QByteArray print = ContentPrint();
    // Unchanged since it was last written there: the same picture, whatever the screen shows now.
    const bool unchanged = !print.isEmpty() && print == savedMark_;

    TQVObject spareDefaults;
    spareDefaults.Kind = qokDefaults;
    d.Defaults = DefaultObject ? DefaultObject : &spareDefaults;
    const QString problem = oversizedProblem(*this, d.Defaults);
    if (!problem.isEmpty()) {
        showError(problem);
        return false;
    }

    // The file, its picture included, holds the plate as it is, not the editor's selection.
    const SelectionKeptOut unselected(*this);
    d.TagNumber = writeLayoutTagNumber();
    d.Tag = writeTagText();
    const QImage kept = unchanged ? writtenPicture(*this, FileName) : QImage();
    d.Preview = kept.isNull() ? env.drawPreview() : kept;
    d.TextTable = WriteEmptyTextTable ? emptyTextTableBlock() : env.textTableBlock();
    d.Marker = env.markerBlock();
    d.Record.TagNumber = d.TagNumber;
    d.Record.Options = d.Settings.Options;
    d.Record.AutoZ = AutoZCopy;

    // The file is written in pieces, so that the memory of one piece serves them all.
    const QString path = platform::nativePath(FileName);
    // Whole on the disk under its name, or the old file stays: a failed write, sync or rename is no save.
    platform::DurableFile file(path);
    BinaryWriter w(kWriteChunk + kWriteChunk / 4);
    // With fd the caller's open file takes the bytes; the first failure there is kept as the file's would be.
    platform::FileWriteResult fdWritten;
    fdWritten.path = path;
    auto flush = [&] {
        bool ok = true;
        if (fd < 0) {
            ok = file.write(w.data());
        } else if (const int error = platform::writeWhole(fd, w.data()); error != 0) {
            fdWritten.failed = platform::FileWriteResult::Step::Write;
            fdWritten.error = error;
            ok = false;
        }
        w.clear();
        return ok;
    };
    bool records = true;
    if (fd >= 0 || file.open()) {
        WriteJobHeader(w, d);
        w.writeInt32(Count());
        for (int i = 0; records && i < Count(); ++i) {
            records = Items(i)->WriteObjectRecord(w, d.Record);
            if (records && w.size() >= kWriteChunk && !flush()) break;
        }
        if (records) flush();
    }
    // A record that cannot be written leaves the hidden file unnamed, as a failed write does.
    platform::FileWriteResult written;
    if (records && fd >= 0 && fdWritten && !platform::syncToDisk(fd)) {
        fdWritten.failed = platform::FileWriteResult::Step::Sync;
        fdWritten.error = errno;
    }
    if (records && fd >= 0) platform::reportFileWrite(fdWritten);
    if (records) written = fd >= 0 ? fdWritten : file.finish();
    if (!records || !written) {
        showError(language::saveFailedMessage(path, written));
        return false;
    }
    savedMark_ = print;
    noteWrittenPicture(*this, FileName, d.Preview);
    return true;
}

bool TQVJob::SaveBackup() {
    // The job keeps its own name afterwards, whatever its extension, so that
    // the next save goes where the last one went.
    const QString name = FileName;
    QString backup = withExtension(name, QStringLiteral(".bak"));
    // A backup of this name in any letter case is the one to write; but where another
    // plate bears the name in another case, the backup there may be that plate's.
    const QString plate = platform::nativePath(name);
    const QString onDisk = nameOnDisk(platform::nativePath(backup));
    if (!onDisk.isEmpty()) {
        if (const QString other = otherPlateOfBackup(plate); !other.isEmpty()) {
            platform::prompts().message(GetLanguageText(kTextBackupOfOtherPlate).arg(onDisk, other),
                                        GetLanguageText(51), platform::PromptIcon::Warning,
                                        platform::PromptButtons::Ok);
            return true;
        }
        if (onDisk != platform::nativePath(backup)) backup = onDisk;
    }
    bool ok = false;
    {
        ScopedFlag emptyTable(WriteEmptyTextTable);
        FileName = backup;
        ok = SaveJob();
    }
    FileName = name;
    return ok;
}

bool TQVJob::LoadJob(const QString& openedName) {
    // The job is saved where it was opened: the name stored inside may name
    // another file, a folder that is gone or another system's path.
    const QString path = platform::nativePath(openedName);
    platform::NamedFileError why;
    const std::optional<QByteArray> bytes = platform::readNamedFile(path, platform::limits::kPlateFile, &why);
    if (!bytes) {
        showError(language::namedFileMessage(path, why));
        return false;
    }
    return LoadJobFrom(*bytes, openedName);
}

bool TQVJob::LoadJobFrom(const QByteArray& bytes, const QString& openedName) {
    PlateFileEnvironment& env = plateFileEnvironment();
    const QString path = platform::nativePath(openedName);
    env.refreshOptions();

    // Everything is read into copies; what an older file lacks keeps the value it had.
    TQVJob fresh;
    static_cast<JobFields&>(fresh) = static_cast<const JobFields&>(*this);
    PlateFileHeaderData header;
    header.Settings = env.settings();
    TQVObject defaults = DefaultObject ? *DefaultObject : TQVObject();
    TQVObject plate = PlateObject() ? *PlateObject() : TQVObject();
    if (!PlateObject()) plate.Kind = qokPlate;
    // Only a file that holds the marker block hands it over.
    std::optional<QByteArray> marker;
    FontRepair fonts(env);
    std::vector<std::unique_ptr<TQVObject>> objects;

    try {
        BinaryReader r(bytes);
        if (!fresh.ReadJobHeader(r, header)) {
            showError(GetLanguageText(5));
            return false;
        }
        RecordReadContext c;
        c.TagNumber = header.TagNumber;
        c.Job = &fresh;
        c.Options = &header.Settings.Options;
        c.Machines = &header.Settings.Machines;
        c.Fonts = &fonts;
        defaults.ReadObjectRecord(r, c);
        if (!absent::Marker.contains(header.TagNumber)) marker = r.readBytes(kMarkerBlockSize);
        const int32_t count = r.readInt32();
        // Every record holds at least its 256-byte font name: a count beyond the data is damage.
        if (count < 1 || count - 1 > r.remaining() / 256) throw core::BinaryReadError("bad object count");
        plate.ReadObjectRecord(r, c);
        objects.reserve(size_t(count - 1));
        for (int32_t i = 1; i < count; ++i) {
            auto o = std::make_unique<TQVObject>();
            o->ReadObjectRecord(r, c);
            objects.push_back(std::move(o));
        }
        // Records that do not account for the whole file: the count is damaged.
        if (!r.atEnd()) throw core::BinaryReadError("bytes after the last record");
    } catch (const core::BinaryReadError&) {
        showError(GetLanguageText(36700) + QStringLiteral("\n") + path);
        return false;
    }

    // The whole file was read: take it over. The plate and the defaults object
    // keep their identity, as they are read in place.
    if (DefaultObject) *DefaultObject = std::move(defaults);
    std::unique_ptr<TQVObject> plateObject =
        objects_.empty() ? std::make_unique<TQVObject>() : std::move(objects_.front());
    *plateObject = std::move(plate);
    fresh.objects_.clear();
    fresh.objects_.reserve(objects.size() + 1);
    fresh.objects_.push_back(std::move(plateObject));
    for (auto& o : objects)
        fresh.objects_.push_back(std::move(o));
    Swap(fresh);
    FileName = openedName;

    JobDevModeBlob = header.DevModeBlob;
    env.clearSecondDeviceBlob();
    if (marker) env.setMarkerBlock(*marker);
    if (header.HasTextTable) env.setSavedTextTable(header.TextTable);
    env.setMissingFonts(fonts.missing());

    const TQVObject& p = *PlateObject();
    env.fitView(p.Width, p.Height);
    PlateFileOptions& o = header.Settings.Options;
    o.Kerning = Kerning;
    o.DefaultParams = p.EngravingParameters;
    o.PlateHeight = p.Height;
    o.PlateWidth = p.Width;
    o.EngBor = p.EngraveBorder;
    o.PlateType = p.BorderType;
    o.DMLeft = p.OuterLeft;
    o.DMRight = p.OuterRight;
    o.DMTop = p.OuterTop;
    o.DMBottom = p.OuterBottom;
    o.IdealWidth = IdealWidth;
    o.NumLines = LayoutRows;
    o.NumCol = LayoutColumns;
    o.FLine = LayoutFirstColumnRow;
    o.TLine = LayoutLastColumnRow;
    o.UseAutoZ = AutoZCopy;
    env.applySettings(header.Settings);
    env.checkEngraveParamsChanged();
    env.refreshOptions();
    env.selectTool();

    // The eight oldest tags knew no material.
    if (header.TagNumber > 8) env.applyMaterial(MaterialColor, MaterialType, ShowCommentHint);
    if (ShowMissingFontsOnLoad && !fonts.missing().empty()) env.showMissingFonts();
    forgetWrittenPictures(*this);
    MarkSaved();
    return true;
}
