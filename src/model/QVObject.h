#pragma once
// One drawing object of a job: the plate, a text block or group, a character,
// a polyline, a shape, a bitmap, a drill hole or point, or the defaults object.
// Every object carries the same fields; each kind reads those that concern it.
//
// Lengths are 1/100 mm with y growing downwards, angles 1/10 degree, colours
// 0x00BBGGRR. Fields held as Real48 in files are doubles here; the file code
// rounds them. Line, copy-count and point accessors take 1-based indices and
// throw std::out_of_range for an index outside the list.
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "core/SharedPart.h"
#include "model/BarcodeSettings.h"
#include "model/GroupData.h"
#include "model/PolyPoint.h"
#include "model/EngraveParameters.h"

class TQVJob;

namespace core {
class BinaryReader;
class BinaryWriter;
} // namespace core
namespace model {
struct RecordReadContext;
struct RecordWriteContext;
} // namespace model

// The kind byte.
enum TQVObjectKind : uint8_t {
    qokNone = 0,
    qokDefaults = 1,  // settings for new objects; never drawn
    qokTextBlock = 2, // text, variable text, barcode, picture list; also every group object
    qokPolyline = 3,  // keeps its points
    qokEllipse = 4,
    qokPlate = 5,     // object 0 of a job
    qokCharacter = 6, // one letter of a text block
    qokRectangle = 7,
    qokBitmap = 8,
    qokArc = 9,
    qokDrillHole = 10,
    qokDrillPoint = 11 // keeps its points
};

// The reference kind: which point of the box is the reference point.
enum TAnchorPoint : uint8_t {
    apTopLeft = 1,
    apTopCenter = 2,
    apTopRight = 3,
    apMiddleLeft = 4,
    apCenter = 5,
    apMiddleRight = 6,
    apBottomLeft = 7,
    apBottomCenter = 8,
    apBottomRight = 9
};

// Bits of the flag set. Bits 2 to 14 carry the names of the object-default keys.
constexpr uint32_t VariableTextFlag = 1u << 0; // shown as "(V)"
constexpr uint32_t TextFlag = 1u << 1;         // shown as "(F)"
constexpr uint32_t TWHORSTRETCH = 1u << 2;
constexpr uint32_t TWHORLIMIT = 1u << 3;
constexpr uint32_t TWVERSTRETCH = 1u << 4;
constexpr uint32_t TWVERLIMIT = 1u << 5;
constexpr uint32_t TWPROPHORLIMIT = 1u << 6;
constexpr uint32_t TWXCENTER = 1u << 8;
constexpr uint32_t TWXLEFT = 1u << 9;
constexpr uint32_t TWXRIGHT = 1u << 10;
constexpr uint32_t TWYCENTER = 1u << 12;
constexpr uint32_t TWYTOP = 1u << 13;
constexpr uint32_t TWYBOTTOM = 1u << 14;
constexpr uint32_t SuperscriptFlag = 1u << 15;
constexpr uint32_t SubscriptFlag = 1u << 16;
constexpr uint32_t KerningDoneFlag = 1u << 17;
constexpr uint32_t TextFrameFlagsMask = 0x3Fu << 18; // left, top, right, bottom, medium, thick
constexpr uint32_t StoredFlagsMask = 0x00FFFFFFu;    // only bits 0 to 23 go into files

// Bits of the font style set.
constexpr uint8_t fsBold = 1;
constexpr uint8_t fsItalic = 2;
constexpr uint8_t fsUnderline = 4;
constexpr uint8_t fsStrikeOut = 8;

namespace model {
// The rarely used fields of an object (TQVObject::Part). First what the drawing
// of every letter reads, together, then the rest in their order in the record.
struct ObjectPart {
    QStringList Lines; // text lines in visual order
    QString FontName = QStringLiteral("Arial");
    int32_t FontHeight = 0;
    int32_t FontKind = 0; // 0 engraving font, 1 TrueType, 2 barcode

    uint8_t ReservedByteA = 0;
    uint8_t ReservedByteB = 0;
    int32_t FillLineCount = 0;
    QImage Picture;
    QImage SecondPicture; // filled only from files of the oldest layouts
    uint32_t FillColor = 0;
    uint8_t UseBorderColor = 0;
    uint8_t UseFillColor = 0;
    uint8_t ReservedByteC = 0;
    double LineSpacing = 0.0; // 1.0 = 100 %
    QStringList LineCopies;   // per-line copy counts as decimal text
    uint8_t FixedFrame = 0;
    int32_t Radius = 0; // text block: text-circle radius (0 straight); rectangle and plate: corner radius
    uint8_t CirclePosition = 0; // 0 top, 1 right, 2 bottom, 3 left; 4..7 the same mirrored
    int32_t StartAngle = 0;
    int32_t EndAngle = 1800;
    double CharacterSpacing = 0.0; // 1.0 = 100 %
    uint8_t FillMode = 0;          // 0 none, 1 island fill, 2 hatch; not stored
    double CondensingFactor = 0.0; // ideal width, 1.0 = 100 %
    int32_t ReservedValueA = 0;
    int32_t ReservedValueB = 0;
    int32_t ReservedValueC = 50;
    int32_t ReservedValueD = 0;
    QString FieldText;              // field name, or the text-table column assignment of a variable text
    uint8_t ToolPathCorrection = 0; // 0 none, 1 inside, 2 outside
    uint8_t MillingDirection = 0;   // 0 clockwise, 1 counter-clockwise
    uint8_t UseLineBreak = 1;       // data source of a variable text: first separator flag
    uint8_t UseSeparator = 0;       // second separator flag
    QString LineBreakString = QStringLiteral("\t"); // joins text-table columns into one value
    QString SeparatorString;                        // second string of the data source (DIVSTRING)
    uint8_t PictureList = 0;                        // the lines name picture or plot files, one per plate

    // Kept in memory only (no place in the object record).
    uint8_t PictureInvert = 0;    // bitmap: white pixels are engraved
    uint8_t PictureResized = 0;   // bitmap: the picture was resampled to its box
    QImage DisplayPicture;        // bitmap: the picture prepared for the screen
    uint8_t GraphicVariable = 0;  // the picture file name is variable
    double CharWidthFactor = 1.0; // width factor of an imported character
};
} // namespace model

namespace model {
// Every plain field of an object in one block: a copy of an object (a letter
// of a plate copy, by the thousand) moves them at once.
struct ObjectFields {
    // First the fields the machine output reads for every object, together, so
    // that a page of many thousand objects costs few cache lines.
    uint8_t Kind = qokNone;    // TQVObjectKind; other values are carried as read
    uint8_t EngravingType = 0; // 0 none, 1 normal, 2 frame, 3 breach (cut-out)
    uint8_t TrueType = 1;      // 0 = engraving font
    uint8_t FontStyle = 0;     // fsBold, fsItalic, fsUnderline, fsStrikeOut
    uint8_t OutputPage = 1;    // page (pass, split step) of the output drivers; 0 = not engraved
    uint8_t MultiPass = 0;
    uint8_t PauseMode = 0; // 0 none, 1 before every pass, 2 before the last pass
    uint8_t CleaningPass = 0;
    int32_t Rotation = 0; // about the reference point
    int32_t Slant = 0;
    int32_t BoxLeft = 0; // left may exceed right and top may exceed bottom (a mirrored box)
    int32_t BoxTop = 0;
    int32_t BoxRight = 0;
    int32_t BoxBottom = 0;
    int32_t GroupId = 0; // 0 = none
    uint32_t FlagSet = 0;
    int32_t CorrectionMark = -1; // last point (0-based) before the tool-path correction's points
    int32_t FillMark = -1;       // last point (0-based) before the island fill's points
    uint32_t BorderColor = 0;
    int32_t CleaningDepth = 0;
    double ScaleX = 1.0;
    double ScaleY = 1.0;

    // The rest, grouped by size so that no padding is spent between them.
    int32_t WorkLineCount = 0; // scratch line/value count; neither stored nor copied
    int32_t LayoutColumn = 0;  // text-table column the layout wizard made the block for
    int32_t LayoutRow = 0;     // text-table line the layout wizard made the block for
    int32_t Height = 0;
    int32_t Width = 0;
    int32_t MarginSumX = 0; // plate: left + right margin
    int32_t MarginSumY = 0; // plate: top + bottom margin
    int32_t CircleCenterX = 0;
    int32_t CircleCenterY = 0;
    int32_t GroupIndex = 1; // place within the group; the selection's number for top-level items
    int32_t ReferenceX = 0;
    int32_t ReferenceY = 0;
    int32_t OuterLeft = 0; // extent of what is drawn; the plate's four margins
    int32_t OuterRight = 0;
    int32_t OuterTop = 0;
    int32_t OuterBottom = 0;
    uint32_t DisplayColor = 0; // screen colour of a split output step; not stored
    uint8_t Selected = 0;
    uint8_t EngraveBorder = 0; // plate: engrave the outline
    uint8_t BorderType = 0;    // plate: 0 rectangle, 1 ellipse, 2 no outline, 3 rounded rectangle
    uint8_t DriverObject = 0;  // output helper made by an output driver, deleted after the output
    uint8_t UserGroup = 0;
    uint8_t ReferenceKind = 0;        // TAnchorPoint
    uint8_t MirrorBits = 0;           // bit 0 horizontal, bit 1 vertical
    uint8_t PictureChanged = 1;       // set whenever a picture is made or altered
    uint8_t GeneratedCopy = 0;        // matrix copy or renderer copy; neither stored nor copied
    uint8_t Temporary = 0;            // made by the renderer for one drawing
    uint8_t BorderToolCorrection = 0; // plate: correct the outline by the tool; not stored
    double LayoutFactor = 0.0;        // wizard's working factor; neither stored nor copied
    double SpacingReserve = 0.0;
};
} // namespace model

class TQVObject : public model::ObjectFields {
  public:
    // Every default of the field table; the barcode settings come from
    // DefaultBarcode and the divider from the option DIVSTRING at this moment.
    TQVObject();

    TQVObject(const TQVObject&) = default;
    TQVObject(TQVObject&&) noexcept = default;
    TQVObject& operator=(TQVObject&&) noexcept = default;
    ~TQVObject() = default;
    // Every field of other; an object copied over a drawn one (a plate copy
    // taking the room of the last plate's) keeps the room of its points.
    // Inline: a page build copies every letter of every plate.
    [[gnu::always_inline]] TQVObject& operator=(const TQVObject& other) {
        if (this == &other) [[unlikely]]
            return *this;
        static_cast<model::ObjectFields&>(*this) = other;
        if (other.Points.empty())
            Points.clear(); // the usual case: no call, and the room stays as it would
        else
            Points = other.Points;
        if (other.GroupHistory.empty())
            GroupHistory.clear();
        else
            GroupHistory = other.GroupHistory;
        // A room mostly holds the parts already: the test stays inline where the assignment might not.
        if (!EngravingParameters.sharesWith(other.EngravingParameters))
            EngravingParameters = other.EngravingParameters;
        if (!Barcode.sharesWith(other.Barcode)) Barcode = other.Barcode;
        if (!Zint.sharesWith(other.Zint)) Zint = other.Zint;
        if (!Part.sharesWith(other.Part)) Part = other.Part;
        return *this;
    }

    // --- Fields (the plain ones in ObjectFields) ---
    std::vector<TPolyPoint> Points;
    TGroupHistory GroupHistory; // oldest first
    // All zero in a new object; shared like Part, as most objects carry the
    // parameters they were made with.
    core::SharedPart<TEngraveParameters> EngravingParameters;

    // Shared between copies until one of them writes: most objects carry the
    // settings they were made with.
    core::SharedPart<model::BarcodeControlSettings> Barcode; // includes the barcode font
    core::SharedPart<model::ZintSettings> Zint;
    // The fields only text blocks, characters, pictures, shapes and barcodes
    // use: held once by every object made from the same one, until one of them
    // edits them (Part.edit()), so that a polyline costs a few hundred bytes.
    core::SharedPart<model::ObjectPart> Part;

    // --- Text lines (1-based) ---
    void AddLine(const QString& text);
    QStringList& GetLines() { return Part.edit().Lines; }
    const QStringList& GetLines() const { return Part->Lines; }
    QStringList& GetLineCopiesList() { return Part.edit().LineCopies; }
    const QStringList& GetLineCopiesList() const { return Part->LineCopies; }
    void SetLine(int i, const QString& text);
    QString GetLine(int i) const;
    void AddLineCopies(int32_t n);
    void SetLineCopies(int i, int32_t n);
    // A count that is not a decimal integer reads as 0.
    int32_t GetLineCopies(int i) const;
    int LineCount() const { return static_cast<int>(Part->Lines.size()); }
    void ClearLines() {
        if (!Part->Lines.isEmpty()) Part.edit().Lines.clear();
    }
    void ClearLineCopies() {
        if (!Part->LineCopies.isEmpty()) Part.edit().LineCopies.clear();
    }
    // Deletes copy count i (when there is one) and line i.
    void DeleteLine(int i);

    // --- Points (1-based) ---
    int PointCount() const { return static_cast<int>(Points.size()); }
    void AddPoint(int32_t x, int32_t y, uint8_t pen) { Points.emplace_back(x, y, pen); }
    void GetPoint(int i, int32_t& x, int32_t& y, uint8_t& pen) const;
    const TPolyPoint& GetPoint(int i) const;
    void SetPoint(int i, int32_t x, int32_t y, uint8_t pen);
    // relative: add a to x and b to y; else set x = a, y = b. The pen stays.
    void MovePoint(int i, int32_t a, int32_t b, bool relative);
    // Drops the generated points (polylines and drill points keep theirs); resets both marks.
    // Inline: a machine output clears every object of every plate.
    void ClearPoints() {
        // Keeps the room: the letters are rebuilt into the same objects plate after plate.
        if (Kind != qokPolyline && Kind != qokDrillPoint) Points.clear();
        CorrectionMark = -1;
        FillMark = -1;
    }
    // Drops the points appended after the correction mark (else the fill mark); resets both marks.
    void TruncatePoints();
    // Box from the points' extent, then the reference point. No points: the box stays.
    void UpdateBoxFromPoints();

    void ClearGroups() { GroupHistory.clear(); }

    // --- Reference point and box ---
    void UpdateAnchor();
    void UpdateBoxFromAnchor();

    // --- Object record (plate, layout and symbol files) ---
    // Writes the record in the layout of the context's tag; false when the
    // record could not be written whole.
    bool WriteObjectRecord(core::BinaryWriter& w, const model::RecordWriteContext& context) const;
    // Empties the lines, copy counts, points and group history, then reads one
    // record in the layout of the context's tag and repairs missing fonts.
    // Throws core::BinaryReadError when the data ends early or is damaged.
    void ReadObjectRecord(core::BinaryReader& r, model::RecordReadContext& context);
    // The same in the layout of CurrentJob's tag; the option values go straight
    // to the plate-file environment and the replaced fonts to its lists.
    void ReadObjectRecord(core::BinaryReader& r);

    // --- Plot files ---
    // The plot file's drawing as this object's points, fitted into its box
    // (model/PlotFileReader.h); false when the file cannot be opened (the
    // object stays as it was) or a number in it cannot be read.
    bool ImportPltFile(const QString& fileName);

    // --- World points (through the current job's groups) ---
    // Centre and angles (radians) of the text block that carries groupId; outputs
    // untouched and false when there is none.
    bool GetGroupTransform(int32_t groupId, int32_t& centerX, int32_t& centerY, double& slant,
                           double& rotation) const;
    // Point i after the object's rotation and slant and the transforms of every
    // group it belongs to. A nested text block leaves the outputs as they were.
    void GetWorldPoint(int i, int32_t& x, int32_t& y, uint8_t& pen) const;
    // The cheaper variant that only applies the object's own group; returns the pen flag.
    bool GetGroupPoint(int i, int32_t& x, int32_t& y, uint8_t& pen) const;

  private:
    int checkedLine(int i) const;
    int checkedPoint(int i) const;
};

// The copy assignment names every member: one added to the object must be added there too.
static_assert(sizeof(TQVObject) == sizeof(model::ObjectFields) + sizeof(std::vector<TPolyPoint>) +
                                       sizeof(TGroupHistory) + 4 * sizeof(void*),
              "a member of TQVObject that its copy assignment does not know");

// Turns (x, y) about (cx, cy): slant first, then rotation (radians), each rounded half-even.
void RotatePoint(int32_t& x, int32_t& y, int32_t cx, int32_t cy, double rotation, double slant);

namespace model {
// The engraving parameters of a new object: every field zero.
TEngraveParameters zeroEngraveParameters();
// The first text block (kind 2) with that group id in job order; null when none.
TQVObject* groupObjectByKey(const TQVJob& job, int32_t groupId);
// Centre and angles (radians) that the group object g gives its members.
void groupTransformOf(const TQVObject& g, int32_t& centerX, int32_t& centerY, double& slant,
                      double& rotation);
} // namespace model
