#pragma once
// The document: an ordered list of objects whose item 0 is the plate, and
// everything that belongs to the job as a whole. Operations on objects scan
// objects 1 to n and never touch the plate.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "model/QVObject.h"
#include "model/SheetLayout.h"
#include "model/EngraveParameters.h"

namespace core {
class BinaryReader;
class BinaryWriter;
} // namespace core

namespace model {
struct PlateFileHeaderData;
struct PlateFileWriteData;

// The standard information lines: six for a cleared job, nine for a new one.
QStringList standardJobInformation(bool full);

// Every field of a job besides its objects. A load starts from a copy of the
// current job's fields, so that what an older file lacks stays as it was.
struct JobFields {
    // --- Fields, in declaration order ---
    QString FileName;
    double UnitFactor = 100.0; // world units per display unit: 100 mm, 1000 cm, 2540 inch
    QString UnitName = QStringLiteral("mm");
    QByteArray Magic;   // as read or written
    QString VersionTag; // of the file read, or the one written
    uint8_t NoFillMode = 0;
    uint8_t Relative = 0;
    uint8_t Resolution = 0;
    int32_t LayoutRows = 0; // text-table layout: number of lines, columns, first and last line
    int32_t LayoutColumns = 0;
    int32_t LayoutFirstColumnRow = 0;
    int32_t LayoutLastColumnRow = 0;
    double LayoutTextShare = 0.0; // TXTPERA / 100
    uint8_t FlagD = 0;            // display switch: set when the job takes the program's job defaults
    uint8_t ToolSimulation = 0;
    uint8_t LayoutFlag = 0; // text frames shown; set while a layout file is written
    int32_t OriginX = 0;
    int32_t OriginY = 0;
    uint32_t SurfaceColor = 0;
    uint32_t SubstrateColor = 0;
    uint32_t BreachColor = 0;
    uint32_t NoEngraveColor = 0;
    uint32_t ProgramColor = 0;
    QStringList JobInformation = standardJobInformation(true);
    uint8_t ShowCommentHint = 0; // layout database flag: show the layout database window after opening
    double SizeValueA = 1000.0;
    double SizeValueB = 1000.0;
    double LayoutTopBottomOffset = 0.0;     // TBOFFSET / 100
    double LayoutTopBottomMultiplier = 0.0; // TBMULTIPLIER / 100
    uint8_t LayoutMarginsAbsolute = 0;
    uint8_t LayoutWizardJob = 0;            // the layout wizard made the layout
    std::array<int32_t, 4> LayoutMargins{}; // left, right, top, bottom
    double LayoutSideShare = 0.0;           // LRMARGIN / 100
    uint8_t IdealWidthFlag = 0;             // condensing mode: 0 own, 1 common, 2 per text height
    double IdealWidth = 1.0;                // the job's condensing factor
    int32_t PlateCount = 1;
    int32_t Columns = 1;
    int32_t Rows = 1;
    uint8_t LayoutType = 0; // print layout orientation taken by the matrix; not stored
    int16_t MaterialType = 0;
    int16_t MaterialColor = 0;
    uint8_t PageOffsetsOn = 0;
    QStringList PageOffsetsX{QStringLiteral("0")};
    QStringList PageOffsetsY{QStringLiteral("0")};
    QStringList PositionListX; // page offsets of the print layout
    QStringList PositionListY;
    int32_t LayoutOptionH = 0;     // ELOPTION (Easy-Layout mode)
    int32_t LayoutOptionI = 10000; // ELFACTOR (Easy-Layout factor)
    uint8_t Kerning = 0;
    int32_t PrintedCounter = 0;
    TLaserParamSet LaserSettings; // not stored in the plate file
    int32_t ValueJ = 0;
    int32_t ValueK = 0;
    int32_t ValueL = 0; // sheet width copy
    int32_t ValueM = 0; // sheet height copy
    int32_t ValueN = 0; // matrices per page across
    int32_t ValueO = 0; // matrices per page down
    int32_t ValueP = 0;
    uint8_t ValueByteQ = 0;
    uint8_t ValueByteR = 0;
    uint8_t Locked = 0; // editing guard
    QString LockPassword;
    TSheetLayout PrintLayout;
    QByteArray PrinterSettings; // the printer's DEVMODE with its driver bytes, kept opaque
    QString PrinterName;
    uint8_t UseBackgroundPicture = 0;
    QImage BackgroundPicture;
    int32_t BackgroundValue = 255; // opacity 0..255
    QString BackgroundPictureName = QStringLiteral("Keines");
    uint8_t OutputDevice = 2; // 0 engraver, 1 laser, 2 printer, 3 label printer, 4 marker
    int32_t SavedPlateWidth = 0;
    int32_t SavedPlateHeight = 0;
    uint32_t BorderLineColor = 0;
    int32_t BorderLineWidth = 100; // border tool size
    int32_t SpindleSpeed = 20000;
    uint8_t LabelAlignment = 0; // label printer settings
    uint8_t LabelFlag = 1;
    uint8_t LabelContrast = 50;
    uint8_t LabelSpeed = 10;
    int32_t LabelValue1 = 150;
    int32_t LabelValue2 = 220;
    int32_t LabelOffsetX = 0;
    int32_t LabelOffsetY = 0;
    uint8_t AutoZCopy = 0; // USEAUTOZ carried through the object record

    // Kept in memory only (no place in the plate file).
    uint8_t TrueToOutputDrawing = 0; // pen widths from tool widths
    uint32_t CoreColor = 0;
    uint32_t BorderEngraveColor = 0; // ENGBORCOLOR
    int32_t BorderToleranceSize = 0; // ENGBORTOLSIZE
    uint8_t SurfacePictureMode = 0;  // 1: tile the surface picture
    QString SurfacePictureFile;
    int32_t GridStepX = 0;
    int32_t GridStepY = 0;
    uint8_t UseGrid = 0;
    uint8_t PrintView = 0; // a page is drawn for printing or the full-screen preview
    uint8_t MultiMatrixPageCount = 0;
    int32_t LabelCount = 0; // labels of the current output
};

} // namespace model

class TQVJob : public model::JobFields {
  public:
    // An empty list with every default, nine information lines, one "0" in
    // each page-offset list.
    TQVJob();
    ~TQVJob();
    TQVJob(const TQVJob&) = delete;
    TQVJob& operator=(const TQVJob&) = delete;

    // --- The object list ---
    int Count() const { return static_cast<int>(objects_.size()); }
    // Object i (0 = the plate); std::out_of_range for a bad index.
    TQVObject* Items(int i) const {
        if (i < 0 || i >= Count()) throwBadIndex();
        return objects_[static_cast<size_t>(i)].get();
    }
    int IndexOf(const TQVObject* object) const;

    // Appends the object (the job owns it from then on).
    TQVObject* AddObject(std::unique_ptr<TQVObject> object) {
        TQVObject* o = object.get();
        objects_.push_back(std::move(object)); // filed at the next lookup
        return o;
    }
    // Appends the last n objects of from (n at most its size), the last first,
    // and takes them out of from.
    void AddObjectsFrom(std::vector<std::unique_ptr<TQVObject>>& from, size_t n) {
        const auto last = from.end();
        objects_.insert(objects_.end(), std::make_move_iterator(std::make_reverse_iterator(last)),
                        std::make_move_iterator(std::make_reverse_iterator(last - ptrdiff_t(n))));
        from.erase(last - ptrdiff_t(n), last);
    }
    // Room for n objects in all, so that appending that many moves no list.
    void ReserveObjects(int n) { objects_.reserve(n > 0 ? size_t(n) : 0); }
    // Inserts the object at index (0 < index <= Count).
    TQVObject* InsertObject(int index, std::unique_ptr<TQVObject> object);
    // Object 0; null while the job has none.
    TQVObject* PlateObject() const { return objects_.empty() ? nullptr : objects_.front().get(); }
    // Frees the object with everything it owns and removes it; later objects move down.
    void DeleteObject(int index);
    // Deletes the generated copies among objects 1..n, last first, in one pass.
    void DeleteGeneratedCopies();
    // Removes them the same way, but hands them over (last first) instead of freeing them.
    void TakeGeneratedCopies(std::vector<std::unique_ptr<TQVObject>>& into);
    // Puts the objects in a new order: order[k] is the old index of the object
    // that goes to index k (a permutation; std::invalid_argument otherwise).
    void ReorderObjects(const std::vector<int>& order);
    // Deletes objects n..1, empties the file name, six information lines; no undo step held.
    void Clear();

    // --- The saved state ---
    // True while a save would write what the last MarkSaved saw: the plate and
    // its objects, none selected, the job's fields and the text table (the
    // picture, the name and the printed count aside). Every edit, by whatever
    // route, changes it; a look (selection, zoom, a drawing) does not.
    bool Saved() const;
    // What the job holds now is its saved state: after a load, a save, a new plate.
    void MarkSaved();
    // The mark itself, for a save under another name that must not count as the plate's.
    const QByteArray& SavedMark() const { return savedMark_; }
    void RestoreSavedMark(const QByteArray& mark) { savedMark_ = mark; }
    // The undo job holds a step (set by the undo, cleared by Clear).
    bool UndoStepHeld = false;

    // Copies the source's fields into the target, except those that belong to
    // one object only; points are appended to the target's own.
    static void CopyObject(const TQVObject* source, TQVObject* target);
    // What CopyObject makes of source in a new object, without building the
    // new object's defaults first.
    static std::unique_ptr<TQVObject> CopyOf(const TQVObject& source);
    // The same made in an object no longer used, whose room its lists keep.
    static std::unique_ptr<TQVObject> CopyOf(const TQVObject& source, std::unique_ptr<TQVObject> unused);
    // The same made in target, whatever it held (target is not source).
    static void CopyOver(const TQVObject& source, TQVObject& target);

    void SetPlateOutputFlag(uint8_t flag);
    bool IsMatrixMode() const { return true; }
    int32_t NewGroupId() const;
    int32_t MaxGroupId() const;
    int TextBlockCount() const;
    // --- Lookups by group id, answered as a scan from the plate on would ---
    // The first text block (kind 2) carrying the id; null when there is none.
    TQVObject* GroupBlock(int32_t groupId) const;
    // The objects 1..n other than text blocks that carry the id, in job order.
    const std::vector<TQVObject*>& GroupMembers(int32_t groupId) const;
    // GroupBlock(id) == &block && GroupMembers(id).empty() for block's id:
    // asked for every text block of a page build, mostly with block just added.
    bool CarriesGroupAlone(const TQVObject& block) const;
    // The lookups go through an index that added and deleted objects keep
    // right; an added object is filed at the next lookup, with the id and kind
    // it has then. Whoever changes the group id or kind of an object that was
    // in the job at a lookup calls this.
    void GroupKeysChanged() const;
    // Files objects from .. Count() - 1 at once, as a run of groupId: the caller
    // made them all objects other than text blocks carrying that id. Where the
    // objects before them are not all filed, they wait for the next lookup.
    void FileGroupRun(int from, int32_t groupId) const;

    // Moves every object of the group; characters carry their text block along.
    void MoveGroup(int32_t groupId, int32_t dx, int32_t dy);
    void ClearAllPoints();
    void SetVersionTag(const QString& tag) { VersionTag = tag; }
    // Writes the lines of every text block under FileName, one per line: in
    // Windows-1252 when every line fits, else UTF-8 with a byte-order mark.
    bool SaveTexts() const;

    // The standard information lines: six for Clear, nine for a new job.
    static QStringList StandardJobInformation(bool full) { return model::standardJobInformation(full); }

    // Takes over every field and object of other; other gets this job's.
    void Swap(TQVJob& other);

    // --- Plate file ---
    // Writes the job under FileName in the layout JobVersionTag and JobFormatLevel
    // choose; the old file stays whole when anything fails (the error is shown).
    // With fd, the file is written into that open file (one the caller made through
    // the folder it holds open) and synced, instead of being put under FileName.
    bool SaveJob(int fd = -1);
    // The same under FileName with ".bak" and the fixed 2 x 2 text table, over a
    // backup of that name in any letter case; never over one that another plate
    // of this name in another letter case may own (then nothing is written, with
    // a warning, and the save still counts).
    bool SaveBackup();
    // Reads the file at path into fresh objects and takes them over, with path
    // as the job's file name, only when the whole file was read; a wrong or
    // damaged file changes nothing, its name included, so that no later save
    // writes over it.
    bool LoadJob(const QString& path);
    // The same for the bytes of a file already read, which become the job's file openedName.
    bool LoadJobFrom(const QByteArray& bytes, const QString& openedName);
    // The file named by FileName.
    bool LoadJob() { return LoadJob(QString(FileName)); }
    // True for one of the 34 tags or the current one; an empty tag first becomes the current tag.
    bool IsKnownJobVersion();
    // Blocks 1 to 30 into this job and into header (preview, option, matrix and
    // grid values, text table, device blob) without touching anything else;
    // false for a wrong magic or an unknown tag. Throws core::BinaryReadError
    // when the data ends early or is damaged.
    bool ReadJobHeader(core::BinaryReader& r, model::PlateFileHeaderData& header);
    // Blocks 1 to 32: the header, the defaults object and the marker block.
    void WriteJobHeader(core::BinaryWriter& w, const model::PlateFileWriteData& data);
    void WritePrinterBlock(core::BinaryWriter& w) const;
    void ReadPrinterBlock(core::BinaryReader& r);
    // The text-table block as it stands in the file (no rows or columns when empty).
    static void WriteTextTableBlock(core::BinaryWriter& w, const QByteArray& block);
    static QByteArray ReadTextTableBlock(core::BinaryReader& r);

    // --- Layout, symbol and template files (LayoutFiles.cpp, LayoutTemplate.cpp) ---
    // Writes the job under FileName as a layout: a plate file with the layout
    // flag set, without characters and arcs, whose text blocks and plate hold no
    // lines. Once the file is written the job itself loses those texts and is
    // saved; a failed save (shown) keeps the old file and the job as it was.
    bool SaveLayout();
    // Writes the selected objects with a preview of them as a symbol file; the
    // old file stays whole when anything fails (the error is shown).
    bool SaveSymbolFile(const QString& fileName);
    // Reads a symbol file. previewOnly: only its preview into preview, with no
    // other effect and no message. Otherwise its objects are added to the job as
    // one new user group (the selection works on CurrentJob); a wrong or damaged
    // file is shown and changes nothing.
    bool LoadSymbolFile(const QString& fileName, bool previewOnly, QImage* preview = nullptr);
    // Writes the plate size, material, border and print layout as a matrix
    // template with its two integrity codes; false (shown) when it cannot be written.
    bool WriteLayoutIni(const QString& fileName) const;
    // Takes a matrix template over when both integrity codes match its sizes;
    // false, with nothing changed and no message, when they do not or the file
    // cannot be read (the caller reports it).
    bool ReadLayoutIni(const QString& fileName);
    // Every digit replaced by its letter of the integrity-code table; other characters stay.
    static QString EncodeChecksum(const QString& digits);

  private:
    QByteArray savedMark_; // empty: never marked
    // What MarkSaved keeps of the job as it is now (a full pass over the plate): empty when no
    // save could write it.
    QByteArray ContentPrint() const;
    struct GroupIndex;
    GroupIndex& groupIndex() const;
    TQVObject* lookUpGroupBlock(int32_t groupId) const;
    [[noreturn]] static void throwBadIndex();
    void moveGroup(int32_t groupId, int32_t dx, int32_t dy, std::vector<int32_t>& visited);
    void removeGeneratedCopies(std::vector<std::unique_ptr<TQVObject>>* into);
    std::vector<std::unique_ptr<TQVObject>> objects_;
    mutable std::unique_ptr<GroupIndex> groupIndex_; // made at the first lookup
};

// The program's own clipboard for objects: copies that outlive changes to the job.
class TInternalClipboard {
  public:
    TInternalClipboard() = default;
    TInternalClipboard(const TInternalClipboard&) = delete;
    TInternalClipboard& operator=(const TInternalClipboard&) = delete;
    ~TInternalClipboard() { Clear(); }

    int Count() const { return static_cast<int>(objects_.size()); }
    TQVObject* Items(int i) const;
    // Takes ownership.
    TQVObject* Add(std::unique_ptr<TQVObject> object);
    // Frees every held object, last first.
    void Clear();

  private:
    std::vector<std::unique_ptr<TQVObject>> objects_;
};
