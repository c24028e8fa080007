// Layout files and symbol files. Saves build the file in memory and replace
// the old one only when everything was written; symbol loads read into fresh
// objects and add them only when the whole file was read.
#include "model/files/LayoutFiles.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <algorithm>
#include <limits>

#include "core/BinaryStream.h"
#include "core/Rounding.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "model/FileStreams.h"
#include "model/FontRepair.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/ObjectRecord.h"
#include "model/files/PlateFileHeader.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/DurableFiles.h"
#include "platform/Folders.h"
#include "platform/PromptService.h"
#include "language/NamedFileText.h"
#include "platform/NamedFiles.h"

namespace model {

// The old header is the beginning of this one, so the two are told apart only because
// readSymbolData compares whole strings.
const QString kSymbolHeader = QStringLiteral("QUORVEL98|SYMBOL|VERSION1.0|254");
const QString kOldSymbolHeader = QStringLiteral("QUORVEL98|SYMBOL|VERSION1.0");

namespace {

constexpr int kOldSymbolTagNumber = 9;
constexpr uint32_t kNotASymbolFileText = 41110;
constexpr uint32_t kTooLongText = 41111;

void showError(const QString& text) {
    platform::prompts().message(text, GetLanguageText(51), platform::PromptIcon::Error,
                                platform::PromptButtons::Ok);
}

// Text blocks with either flag set. SaveLayout uses this twice, for the copies it writes and for
// the job's own objects, and both passes have to choose the same blocks.
bool carriesText(const TQVObject& o) {
    return o.Kind == qokTextBlock && (o.FlagSet & (VariableTextFlag | TextFlag)) != 0;
}

// Group ids of the read objects moved above every id the job uses, so that
// a symbol's groups never merge with the job's own.
void renumberGroups(std::vector<std::unique_ptr<TQVObject>>& objects, const TQVJob& job) {
    // The highest id in use, taken from the current groups and the group histories alike. It is
    // held in 64 bits so that the limit test below cannot overflow.
    int64_t next = 0;
    for (int i = 1; i < job.Count(); ++i) {
        const TQVObject& o = *job.Items(i);
        next = std::max<int64_t>(next, o.GroupId);
        for (const TGroupData& g : o.GroupHistory)
            next = std::max<int64_t>(next, g.GroupId);
    }
    // Maps each id of the file to its new one, so that objects sharing a group still share it
    // afterwards. With 7 as the job's highest id, the file ids 3, 3 and 5 become 8, 8 and 9.
    QHash<int32_t, int32_t> ids;
    auto renumber = [&](int32_t& id) {
        // 0 means no group and has to stay 0.
        if (id == 0) return;
        auto it = ids.find(id);
        if (it == ids.end()) {
            if (next >= std::numeric_limits<int32_t>::max()) return; // no id left: keep it
            it = ids.insert(id, int32_t(++next));
        }
        id = *it;
    };
    // Histories go through the same map as the current ids, so an id found in both gets the same
    // new number.
    for (auto& o : objects) {
        renumber(o->GroupId);
        for (TGroupData& g : o->GroupHistory)
            renumber(g.GroupId);
    }
}

} // namespace

// Reads header, preview, count and records in the order SaveSymbolFile writes them. Objects, AutoZ
// and ReplacedFonts are filled only at the end, but the records work on Settings through pointers
// and Preview is set early, so a caller should discard contents when the result is Damaged.
SymbolReadResult readSymbolData(const QByteArray& bytes, bool previewOnly, SymbolContents& contents) {
    try {
        core::BinaryReader r(bytes);
        const QString header = r.readShortString(kSymbolHeaderSize);
        int tag = 0;
        if (header == kSymbolHeader) tag = kCurrentTagNumber;
        if (header == kOldSymbolHeader) tag = kOldSymbolTagNumber;
        if (tag == 0) return SymbolReadResult::NotASymbolFile;
        contents.Preview = readPixelRows(r, kPreviewSize, kPreviewSize);
        // Leaves before the count is read, so damage in the records does not show up in a preview.
        if (previewOnly) return SymbolReadResult::Read;

        // With 1000 bytes left after the count, at most 3 records are accepted (1000 / 256). This
        // also keeps a damaged count from causing a huge reserve below.
        const int32_t count = r.readInt32();
        // Every record holds at least its 256-byte font name: a count beyond the data is damage.
        if (count < 0 || count > r.remaining() / 256) throw core::BinaryReadError("bad object count");
        TQVJob scratch; // takes the records' auto-Z copy
        FontRepair fonts(plateFileEnvironment());
        RecordReadContext c;
        // The tag tells the records which layout to expect; a file with the old header is read as
        // tag 9.
        c.TagNumber = tag;
        c.Job = &scratch;
        c.Options = &contents.Settings.Options;
        c.Machines = &contents.Settings.Machines;
        c.Fonts = &fonts;
        // Kept local until the end of the data has been checked, so an exception on the way frees
        // the objects and contents.Objects stays as it was.
        std::vector<std::unique_ptr<TQVObject>> objects;
        objects.reserve(size_t(count));
        for (int32_t i = 0; i < count; ++i) {
            auto o = std::make_unique<TQVObject>();
            o->ReadObjectRecord(r, c);
            objects.push_back(std::move(o));
        }
        // Records that do not account for the whole file: the count is damaged.
        if (!r.atEnd()) throw core::BinaryReadError("bytes after the last record");
        contents.Objects = std::move(objects);
        contents.AutoZ = scratch.AutoZCopy;
        contents.ReplacedFonts = fonts.missing();
    } catch (const core::BinaryReadError&) {
        return SymbolReadResult::Damaged;
    }
    return SymbolReadResult::Read;
}

} // namespace model

using namespace model;

QImage DrawSelectionPreview() {
    QImage image(kPreviewSize, kPreviewSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!CurrentJob || !CurrentSelection) return image;
    const TMarkObj& s = *CurrentSelection;
    // Converted to double before subtracting, so that a box reaching across most of the int range
    // does not overflow.
    const double width = double(s.MaxX) - s.MinX;
    const double height = double(s.MaxY) - s.MinY;
    const double f =
        std::min(width != 0 ? kPreviewSize / width : 1.0, height != 0 ? kPreviewSize / height : 1.0);
    auto map = [&](const TPolyPoint& p) {
        return QPoint(core::roundHalfEven((double(p.X) - s.MinX) * f),
                      core::roundHalfEven((double(p.Y) - s.MinY) * f));
    };
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 0));
    // Starts at 1 because item 0 is the plate itself.
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        const TQVObject& o = *CurrentJob->Items(i);
        if (!o.Selected || o.Points.empty()) continue;
        // The first point only sets the start; its Pen value is not looked at.
        QPoint at = map(o.Points.front());
        for (size_t k = 1; k < o.Points.size(); ++k) {
            const QPoint to = map(o.Points[k]);
            // Pen 1 draws up to this point and other values only move there. The position advances
            // in both cases, or the next line would start at the wrong place.
            if (o.Points[k].Pen == 1) painter.drawLine(at, to);
            at = to;
        }
    }
    return image;
}

// Saves a filtered copy of the job with LayoutFlag 1, then empties the plate and the texts of this
// job to match the file. It returns false without a plate or when the save fails, and in both
// cases the job's objects stay as they were.
bool TQVJob::SaveLayout() {
    if (!PlateObject()) return false;
    // The layout is written from copies: the job loses its texts only once the file stands.
    TQVJob layout;
    // Copies the plain job fields only; the objects are added one by one below, because some are
    // left out and others are emptied.
    static_cast<JobFields&>(layout) = static_cast<const JobFields&>(*this);
    layout.LayoutFlag = 1;
    for (int i = 0; i < Count(); ++i) {
        const TQVObject& o = *Items(i);
        // Characters and arcs do not go into a layout.
        if (o.Kind == qokCharacter || o.Kind == qokArc) continue;
        auto copy = std::make_unique<TQVObject>(o);
        // The plate and the text blocks keep their settings but are written without lines and
        // points.
        if (i == 0 || carriesText(o)) {
            copy->ClearLines();
            copy->ClearLineCopies();
            copy->ClearPoints();
        }
        layout.objects_.push_back(std::move(copy));
    }
    const bool ok = layout.SaveJob();
    const uint8_t layoutFlag = LayoutFlag;
    // Takes over what SaveJob changed in the copy's fields, even after a failed save. LayoutFlag
    // is held back around this, since the 1 was meant for the file and not for this job.
    static_cast<JobFields&>(*this) = static_cast<const JobFields&>(layout);
    LayoutFlag = layoutFlag;
    if (!ok) return false;

    // Groups of the emptied texts; a character belongs to a text when it has the same group id.
    std::vector<int32_t> emptied;
    for (int i = 0; i < Count(); ++i) {
        TQVObject& o = *Items(i);
        if (i != 0 && !carriesText(o)) continue;
        o.ClearLines();
        o.ClearLineCopies();
        o.ClearPoints();
        // The plate's own group is left out, and so is 0, which would otherwise match every
        // ungrouped character.
        if (i != 0 && o.GroupId != 0) emptied.push_back(o.GroupId);
    }
    // The characters are the texts' letters: they go with the texts.
    for (int i = Count() - 1; i >= 1; --i) {
        const TQVObject& o = *Items(i);
        if (o.Kind != qokCharacter || std::find(emptied.begin(), emptied.end(), o.GroupId) == emptied.end())
            continue;
        // The selection must not keep a pointer to the object that the next line deletes.
        if (CurrentSelection && CurrentSelection->CurrentPick == &o) CurrentSelection->CurrentPick = nullptr;
        // Running from the last item down keeps the indexes still to be visited valid after a
        // deletion.
        DeleteObject(i);
    }
    // Comes after the emptying, so that the emptied state is the one marked as saved.
    MarkSaved();
    return true;
}

// Writes the selected objects with a preview to a symbol file. The preview is drawn from
// CurrentJob and CurrentSelection while the records come from this job, so the two match only when
// this is the current job.
bool TQVJob::SaveSymbolFile(const QString& fileName) {
    const QImage preview = DrawSelectionPreview();
    // Gathered once, so that the stored count and the records written later come from the same
    // list.
    std::vector<const TQVObject*> selected;
    for (int i = 1; i < Count(); ++i)
        if (Items(i)->Selected) selected.push_back(Items(i));
    for (const TQVObject* o : selected) {
        // Every object is checked before anything is built; the first list that is too long is
        // reported with the object's index and ends the save.
        const OversizedList list = oversizedList(*o);
        if (list != OversizedList::None) {
            showError(GetLanguageText(kTooLongText)
                          .arg(GetLanguageText(36712).arg(IndexOf(o)), oversizedListName(list)));
            return false;
        }
    }

    PlateFileEnvironment& env = plateFileEnvironment();
    RecordWriteContext c;
    // Has to agree with kSymbolHeader, which readSymbolData takes as the sign of the current
    // record layout.
    c.TagNumber = kCurrentTagNumber;
    c.Options = env.settings().Options;
    c.AutoZ = c.Options.UseAutoZ;
    // Header, preview, count, records: readSymbolData relies on this order and refuses bytes after
    // the last record.
    core::BinaryWriter w;
    w.writeShortString(kSymbolHeader, kSymbolHeaderSize);
    writePixelRows(w, fittedImage(preview, kPreviewSize));
    w.writeInt32(int32_t(selected.size()));
    // Once a record fails, the && below skips the remaining ones.
    bool ok = true;
    for (const TQVObject* o : selected)
        ok = ok && o->WriteObjectRecord(w, c);

    const QString path = platform::nativePath(fileName);
    // A record that cannot be written leaves the old file, as a write that fails does.
    const platform::FileWriteResult written =
        ok ? platform::writeFileDurably(path, w.data()) : platform::FileWriteResult{};
    // ok is tested by itself, so the outcome does not depend on how a default FileWriteResult
    // converts to bool.
    if (!ok || !written) {
        showError(language::saveFailedMessage(path, written));
        return false;
    }
    return true;
}

// Reads and checks the whole file into SymbolContents before the job is touched. With previewOnly
// it hands out the picture, shows no message on failure and leaves job and settings alone.
bool TQVJob::LoadSymbolFile(const QString& fileName, bool previewOnly, QImage* preview) {
    const QString path = platform::nativePath(fileName);
    platform::NamedFileError why;
    const std::optional<QByteArray> read = platform::readNamedFile(path, platform::limits::kPlateFile, &why);
    if (!read) {
        if (!previewOnly) showError(language::namedFileMessage(path, why));
        return false;
    }
    const QByteArray& bytes = *read;

    PlateFileEnvironment& env = plateFileEnvironment();
    SymbolContents contents;
    // The records change this copy; the program's own settings follow only through applySettings,
    // after a complete read.
    contents.Settings = env.settings();
    const SymbolReadResult result = readSymbolData(bytes, previewOnly, contents);
    if (result != SymbolReadResult::Read) {
        // A preview for the open dialog fails quietly.
        if (!previewOnly)
            showError((result == SymbolReadResult::NotASymbolFile ? GetLanguageText(kNotASymbolFileText)
                                                                  : GetLanguageText(36700)) +
                      QStringLiteral("\n") + path);
        return false;
    }
    if (preview) *preview = contents.Preview;
    if (previewOnly) return true;

    // The whole file was read: take it over.
    if (CurrentSelection) CurrentSelection->DeselectAll();
    // Has to run before the objects are added, because it derives the free ids from those the job
    // holds now.
    renumberGroups(contents.Objects, *this);
    for (auto& o : contents.Objects) {
        // The program's default engraving parameters, when there are any, replace those stored in
        // the file.
        if (DefaultObject) o->EngravingParameters = DefaultObject->EngravingParameters;
        AddObject(std::move(o));
    }
    AutoZCopy = contents.AutoZ;
    env.applySettings(contents.Settings);
    if (!contents.ReplacedFonts.empty()) {
        // Starts from the fonts already reported missing and adds each new name once, so that
        // loading a second symbol does not lose the first one's entries.
        MissingFonts merged = env.missingFonts();
        for (const QString& e : contents.ReplacedFonts.TrueType)
            if (!merged.TrueType.contains(e)) merged.TrueType << e;
        for (const QString& e : contents.ReplacedFonts.Engraving)
            if (!merged.Engraving.contains(e)) merged.Engraving << e;
        env.setMissingFonts(merged);
    }
    // The read objects carry their stored selected byte.
    if (CurrentSelection) {
        // The older objects were deselected before the symbol came in, so they stay out of this
        // new group. Afterwards nothing is left selected.
        CurrentSelection->GroupSelection(NewGroupId(), 1);
        CurrentSelection->DeselectAll();
    }
    return true;
}
