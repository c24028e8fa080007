// The object record of plate, layout and symbol files: the current layout as
// written, and every older layout as chosen by the version tag being read.
#include "model/ObjectRecord.h"

#include "core/BinaryStream.h"
#include "language/LanguageText.h"
#include "model/FileStreams.h"
#include "model/FontRepair.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"

using core::BinaryReader;
using core::BinaryWriter;

namespace model {

namespace {

// Engraving parameters without the alignment byte of the 56-byte record.
void writeRecordParameters(BinaryWriter& w, const TEngraveParameters& p) {
    // The byte and the 16-bit value sit between fields 5 and 6, so the loop over the fields is
    // split in two. readRecordParameters splits at the same place; moving one split without the
    // other shifts all that follows in the record.
    for (int i = 0; i < 6; ++i)
        w.writeInt32(p.field(i));
    w.writeUInt8(p.MatrixFlag);
    w.writeInt16(p.StartPoint);
    for (int i = 6; i < TEngraveParameters::kFieldCount; ++i)
        w.writeInt32(p.field(i));
}

TEngraveParameters readRecordParameters(BinaryReader& r) {
    TEngraveParameters p;
    for (int i = 0; i < 6; ++i)
        p.setField(i, r.readInt32());
    p.MatrixFlag = r.readUInt8();
    p.StartPoint = r.readInt16();
    for (int i = 6; i < TEngraveParameters::kFieldCount; ++i)
        p.setField(i, r.readInt32());
    return p;
}

// The block has no field marks and no total length, so a value is known only by its position and
// width. readBarcodeControl repeats this list line by line; a field added, moved or widened here
// must change there too, and files already written keep the old order.
void writeBarcodeControl(BinaryWriter& w, const BarcodeControlSettings& b) {
    w.writeInt32(b.BarcodeType);
    w.writeInt32(b.HeightSize);
    w.writeInt32(b.StopChar);
    w.writeInt16(b.Klartext);
    w.writeInt32(b.ScalProc);
    w.writeInt16(b.Unnamed);
    w.writeInt32(b.ModulBreite);
    w.writeInt16(b.Leitcode);
    w.writeInt32(b.NumCustChars);
    w.writeInt16(b.EncodeMode);
    w.writeInt16(b.Version);
    w.writeInt32(b.NWRatio);
    w.writeInt16(b.Checksum);
    w.writeInt32(b.StartChar);
    w.writeInt32(b.Skalierung);
    w.writeInt16(b.AutoError);
    w.writeUnicodeString(b.HeightMM);
    w.writeInt32(b.PDFSize);
    w.writeInt32(b.ErrorLevel);
    w.writeUnicodeString(b.WidthMM);
    w.writeInt16(b.AutoSize);
    w.writeInt32(b.Zeilen);
    w.writeUnicodeString(b.PostalCode);
    w.writeInt32(b.Matrix);
    w.writeInt16(b.Tilde);
    w.writeInt32(b.Addon);
    w.writeInt32(b.Codierung);
    w.writeUnicodeString(b.CountryCode);
    w.writeInt16(b.Symbol);
    w.writeUnicodeString(b.ServiceCode);
    w.writeInt16(b.SymbolAnzahl);
    w.writeInt16(b.Drehen);
    w.writeInt16(b.HIBC);
    w.writeInt32(b.Mode);
    w.writeUnicodeString(b.HIBCHersteller);
    w.writeInt32(b.HIBCDateFormat);
    w.writeInt16(b.HIBCVerpackung);
    w.writeInt16(b.ESC);
    w.writeDouble(b.HIBCDate);
    w.writeInt32(b.ErrMode);
    w.writeInt32(b.HIBCMenge);
    w.writeUnicodeString(b.HIBCCharge);
    w.writeInt16(b.ErrParam);
    w.writeInt16(b.RuheZone);
    w.writeInt32(b.Textausrichtung);
    w.writeUnicodeString(b.Klarfolge);
    w.writeInt32(b.ErrorCorrection);
    w.writeInt16(b.English);
    w.writeInt16(b.Success);
    w.writeInt16(b.FontSize);
    // Four zero bytes hold the place, because the reader skips exactly four before it reads the
    // font name.
    w.writeInt32(0); // the slot of HIBCArtikel carries nothing
    w.writeShortString(b.Font.Name);
    w.writeInt32(b.Font.Height);
    w.writeUInt8(b.Font.Style);
    w.writeColor(b.ForeColor);
    w.writeColor(b.BackColor);
    w.writeInt16(b.BorderStyle);
    w.writeUnicodeString(b.Data);
}

// Takes the values in the order of writeBarcodeControl. The strings have variable length, so one
// value of the wrong width makes the next string start at the wrong byte, and everything after it
// is misread.
void readBarcodeControl(BinaryReader& r, BarcodeControlSettings& b) {
    b.BarcodeType = r.readInt32();
    b.HeightSize = r.readInt32();
    b.StopChar = r.readInt32();
    b.Klartext = r.readInt16();
    b.ScalProc = r.readInt32();
    b.Unnamed = r.readInt16();
    b.ModulBreite = r.readInt32();
    b.Leitcode = r.readInt16();
    b.NumCustChars = r.readInt32();
    b.EncodeMode = r.readInt16();
    b.Version = r.readInt16();
    b.NWRatio = r.readInt32();
    b.Checksum = r.readInt16();
    b.StartChar = r.readInt32();
    b.Skalierung = r.readInt32();
    b.AutoError = r.readInt16();
    b.HeightMM = readWideString(r);
    b.PDFSize = r.readInt32();
    b.ErrorLevel = r.readInt32();
    b.WidthMM = readWideString(r);
    b.AutoSize = r.readInt16();
    b.Zeilen = r.readInt32();
    b.PostalCode = readWideString(r);
    b.Matrix = r.readInt32();
    b.Tilde = r.readInt16();
    b.Addon = r.readInt32();
    b.Codierung = r.readInt32();
    b.CountryCode = readWideString(r);
    b.Symbol = r.readInt16();
    b.ServiceCode = readWideString(r);
    b.SymbolAnzahl = r.readInt16();
    b.Drehen = r.readInt16();
    b.HIBC = r.readInt16();
    b.Mode = r.readInt32();
    b.HIBCHersteller = readWideString(r);
    b.HIBCDateFormat = r.readInt32();
    b.HIBCVerpackung = r.readInt16();
    b.ESC = r.readInt16();
    b.HIBCDate = r.readDouble();
    b.ErrMode = r.readInt32();
    b.HIBCMenge = r.readInt32();
    b.HIBCCharge = readWideString(r);
    b.ErrParam = r.readInt16();
    b.RuheZone = r.readInt16();
    b.Textausrichtung = r.readInt32();
    b.Klarfolge = readWideString(r);
    b.ErrorCorrection = r.readInt32();
    b.English = r.readInt16();
    b.Success = r.readInt16();
    b.FontSize = r.readInt16();
    r.skip(4); // HIBCArtikel keeps its value
    b.Font.Name = r.readShortString();
    b.Font.Height = r.readInt32();
    b.Font.Style = r.readUInt8();
    b.ForeColor = r.readColor();
    b.BackColor = r.readColor();
    b.BorderStyle = r.readInt16();
    b.Data = readWideString(r);
}

void writeZint(BinaryWriter& w, const ZintSettings& z) {
    w.writeUInt8(z.BarcodeType);
    w.writeUInt8(z.ShowText);
    w.writeUInt16(z.DotHeight);
    w.writeUInt16(z.ModuleWidth);
    w.writeColor(z.ForeColor);
    w.writeColor(z.BackColor);
    w.writeUInt8(z.OptionByte);
    w.writeShortString(z.FontName);
    w.writeInt32(z.TextSize);
    w.writeInt32(z.Option1);
    w.writeInt32(z.Option2);
    w.writeInt32(z.Option3);
}

void readZint(BinaryReader& r, ZintSettings& z) {
    // The whole block has a fixed size, so it is asked for at once: 6 bytes up to ModuleWidth, 8
    // for the two colours, 1 for OptionByte, 256 for the font name and 16 for the last four
    // integers make 287. A new field changes this sum.
    r.require(287);
    z.BarcodeType = r.readUInt8();
    z.ShowText = r.readUInt8();
    z.DotHeight = r.readUInt16();
    z.ModuleWidth = r.readUInt16();
    z.ForeColor = r.readColor();
    z.BackColor = r.readColor();
    z.OptionByte = r.readUInt8();
    z.FontName = r.readShortString();
    z.TextSize = r.readInt32();
    z.Option1 = r.readInt32();
    z.Option2 = r.readInt32();
    z.Option3 = r.readInt32();
}

// autoZ comes as its own argument because it is not part of the options; on reading it goes to the
// job. The machine's size is not written either: readOptionValues takes it from the machine list
// by DefaultIndex.
void writeOptionValues(BinaryWriter& w, const PlateFileOptions& o, uint8_t autoZ) {
    w.writeInt32(o.DefaultIndex);
    w.writeInt32(o.XOrigin);
    w.writeInt32(o.YOrigin);
    w.writeInt32(o.SXPos);
    w.writeInt32(o.SYPos);
    w.writeUInt8(o.UseSt);
    w.writeUInt8(autoZ);
    w.writeUInt8(o.ViceCorrection);
    w.writeUInt8(o.RotaryUnit);
    w.writeUInt8(o.InsideRingMode);
    w.writeUInt8(o.MachineBufferedMultiple);
    w.writeUInt8(o.VertCondensing);
    w.writeInt32(o.RotaryRadius);
}

// Five 32-bit values, seven bytes and one more 32-bit value: 20 + 7 + 4 = 31. It must follow
// writeOptionValues, since a reader without options skips by this number.
constexpr qsizetype kOptionValuesSize = 31;

// Reads the option block into the context's options, checking machine number and start position
// against the machine list at hand. Without options the block is still passed over, so that the
// barcode values behind it are found; the job's AutoZCopy is then left alone as well.
void readOptionValues(BinaryReader& r, RecordReadContext& c) {
    if (!c.Options) {
        r.skip(kOptionValuesSize);
        return;
    }
    PlateFileOptions& o = *c.Options;
    // The empty list is static so that the reference below has something lasting to refer to when
    // the context brings no machines.
    static const std::vector<MachineLimits> none;
    const std::vector<MachineLimits>& machines = c.Machines ? *c.Machines : none;

    const int32_t n = r.readInt32();
    const int count = int(machines.size());
    // The stored number counts from 1. Outside the list it becomes 1, with the size of the first
    // machine if there is one: with three machines, a stored 4 gives index 1 and the size of
    // machines[0]. A number in the list whose machine is not active changes nothing, so index and
    // size keep the values the options had before.
    if (n < 1 || n > count) {
        o.DefaultIndex = 1;
        if (count > 0) {
            o.XSize = machines[0].XSize;
            o.YSize = machines[0].YSize;
        }
    } else if (machines[size_t(n - 1)].Active) {
        o.DefaultIndex = n;
        o.XSize = machines[size_t(n - 1)].XSize;
        o.YSize = machines[size_t(n - 1)].YSize;
    }
    o.XOrigin = r.readInt32();
    o.YOrigin = r.readInt32();
    const int32_t sx = r.readInt32();
    const int32_t sy = r.readInt32();
    // Compared with the size settled above, so the machine must be chosen first. With an XSize of
    // 60000, a stored 70000 becomes 0, while 60000 itself is kept.
    o.SXPos = sx <= o.XSize ? sx : 0;
    o.SYPos = sy <= o.YSize ? sy : 0;
    o.UseSt = r.readUInt8();
    const uint8_t autoZ = r.readUInt8();
    if (c.Job) c.Job->AutoZCopy = autoZ;
    o.ViceCorrection = r.readUInt8();
    o.RotaryUnit = r.readUInt8();
    o.InsideRingMode = r.readUInt8();
    o.MachineBufferedMultiple = r.readUInt8();
    o.VertCondensing = r.readUInt8();
    o.RotaryRadius = r.readInt32();
}

// Reads the size and then the pixel rows, in the layout the tag stands for. The reserved byte lies
// between size and pixels, where WriteObjectRecord puts it. The oldest layout has a second picture
// directly behind the first, with a size of its own; it must be read even if nobody needs it, or
// the fields after it would start too early.
void readPicture(BinaryReader& r, TQVObject& o, int tag) {
    const PictureLayout layout = pictureLayout(tag);
    int w = r.readInt16();
    int h = r.readInt16();
    if (layout == PictureLayout::ReservedByte) r.skip(1);
    o.Part.edit().Picture =
        readPixelRows(r, w, h, layout == PictureLayout::Oldest && oldestPictureBytePixels(tag));
    if (layout == PictureLayout::Oldest) {
        w = r.readInt16();
        h = r.readInt16();
        o.Part.edit().SecondPicture = readPixelRows(r, w, h);
    }
}

} // namespace

// Names the first list too long for the record, in the order tested here. The counts are written
// as 16-bit numbers: 40000 lines would be stored as -25536, the reader would take no lines at all
// and then read their text as other fields. Points count only for the two kinds that store them.
OversizedList oversizedList(const TQVObject& o) {
    if (o.Part->Lines.size() > kMaxRecordCount) return OversizedList::Lines;
    if (o.Part->LineCopies.size() > kMaxRecordCount) return OversizedList::LineCopies;
    if ((o.Kind == qokPolyline || o.Kind == qokDrillPoint) && o.Points.size() > size_t(kMaxRecordCount))
        return OversizedList::Points;
    if (o.GroupHistory.size() > size_t(kMaxRecordCount)) return OversizedList::GroupHistory;
    if (o.Part->Picture.width() > kMaxRecordCount || o.Part->Picture.height() > kMaxRecordCount)
        return OversizedList::Picture;
    return OversizedList::None;
}

} // namespace model

using namespace model;

// Writes the object in the order in which ReadObjectRecord takes it back; the two must change
// together. Lists are tested before the first byte goes out, so a false leaves the writer
// untouched, and oversizedList tells the reason. The tag decides only about the byte before the
// pixels and the last four blocks. All other fields are written whatever the tag is.
bool TQVObject::WriteObjectRecord(BinaryWriter& w, const RecordWriteContext& c) const {
    const int tag = c.TagNumber;
    if (oversizedList(*this) != OversizedList::None) return false;

    w.writeUInt8(Selected);
    w.writeUInt8(Kind);
    w.writeInt32(BoxLeft);
    w.writeInt32(BoxRight);
    w.writeInt32(BoxTop);
    w.writeInt32(BoxBottom);
    w.writeInt32(Height);
    w.writeInt32(Width);
    w.writeShortString(Part->FontName);
    w.writeUInt8(FontStyle);
    w.writeInt32(Part->FontHeight);
    w.writeInt16(int16_t(Part->Lines.size()));
    for (const QString& line : Part->Lines)
        w.writeUnicodeString(line);
    w.writeInt16(int16_t(Part->LineCopies.size()));
    // GetLineCopies counts from 1. The record holds the copies as 16-bit numbers, while the reader
    // puts them back into LineCopies as text.
    for (int i = 1; i <= Part->LineCopies.size(); ++i)
        w.writeInt16(int16_t(GetLineCopies(i)));
    // No mark in the file says whether points follow. The reader knows it from Kind alone, so Kind
    // has to stand before them. A point takes 4 + 4 + 1 = 9 bytes, the size the reader reckons
    // with.
    if (Kind == qokPolyline || Kind == qokDrillPoint) {
        w.writeInt16(int16_t(Points.size()));
        for (const TPolyPoint& p : Points) {
            w.writeInt32(p.X);
            w.writeInt32(p.Y);
            w.writeUInt8(p.Pen);
        }
    }
    const bool hasPicture = !Part->Picture.isNull();
    w.writeInt16(int16_t(hasPicture ? Part->Picture.width() : 0));
    w.writeInt16(int16_t(hasPicture ? Part->Picture.height() : 0));
    if (pictureLayout(tag) == PictureLayout::ReservedByte) w.writeUInt8(0);
    writePixelRows(w, Part->Picture);

    w.writeColor(BorderColor);
    w.writeUInt8(Part->ReservedByteB);
    w.writeInt32(Rotation);
    w.writeInt32(Part->FillLineCount);
    w.writeReal48(Part->LineSpacing);
    w.writeUInt8(Part->ReservedByteA);
    w.writeInt32(Slant);
    w.writeInt32(GroupIndex);
    w.writeInt32(GroupId);
    w.writeInt32(MarginSumX);
    w.writeInt32(MarginSumY);
    w.writeUInt8(OutputPage);
    w.writeUInt8(EngraveBorder);
    w.writeUInt8(BorderType);
    w.writeUInt8(Part->FixedFrame);
    w.writeUInt8(UserGroup);
    w.writeUInt8(ReferenceKind);
    w.writeUInt8(TrueType);
    w.writeInt32(OuterLeft);
    w.writeInt32(OuterRight);
    w.writeInt32(OuterTop);
    w.writeInt32(OuterBottom);
    w.writeUInt8(EngravingType);
    // The flags go out as three bytes, lowest first: 0x012345 is stored as 45, 23, 01. Bits from
    // 24 upwards are not stored, so a flag placed there is gone after reading.
    w.writeUInt8(uint8_t(FlagSet & 0xFF));
    w.writeUInt8(uint8_t((FlagSet >> 8) & 0xFF));
    w.writeUInt8(uint8_t((FlagSet >> 16) & 0xFF));
    w.writeUInt8(MirrorBits);
    w.writeInt32(ReferenceX);
    w.writeInt32(ReferenceY);
    // The byte keeps the layout, but its value has no effect on loading: the reader skips it and
    // sets PictureChanged to 1.
    w.writeUInt8(PictureChanged);
    w.writeReal48(ScaleX);
    w.writeReal48(ScaleY);
    writeRecordParameters(w, EngravingParameters);
    w.writeUInt8(Part->ToolPathCorrection);
    w.writeUInt8(Part->MillingDirection);
    w.writeInt32(Part->Radius);
    w.writeInt32(CircleCenterX);
    w.writeInt32(CircleCenterY);
    w.writeInt32(Part->StartAngle);
    w.writeInt32(Part->EndAngle);
    w.writeUInt8(Part->CirclePosition);
    w.writeReal48(Part->CharacterSpacing);
    w.writeReal48(SpacingReserve);
    w.writeUInt8(PauseMode);
    w.writeInt32(CleaningDepth);
    w.writeUInt8(MultiPass);
    w.writeUInt8(CleaningPass);
    w.writeReal48(Part->CondensingFactor);
    w.writeInt32(LayoutRow);
    w.writeInt32(LayoutColumn);
    w.writeInt16(int16_t(GroupHistory.size()));
    for (const TGroupData& g : GroupHistory) {
        w.writeInt32(g.GroupId);
        w.writeInt32(g.GroupIndex);
        w.writeUInt8(g.UserGroup);
    }
    w.writeColor(Part->FillColor);
    w.writeUInt8(Part->ReservedByteC);
    w.writeInt32(Part->ReservedValueA);
    w.writeInt32(Part->ReservedValueB);
    w.writeInt32(Part->ReservedValueC);
    w.writeInt32(Part->ReservedValueD);
    w.writeInt32(Part->FontKind);
    w.writeUInt8(Temporary);
    w.writeShortString(Part->FieldText);
    writeBarcodeControl(w, Barcode);
    w.writeUInt8(Part->UseFillColor);
    w.writeUInt8(Part->UseBorderColor);
    w.writeUInt8(Part->PictureList);
    w.writeUInt8(Part->UseLineBreak);
    // An absent set holds the tags whose layout lacks a block, so a tag found in it means that no
    // bytes are written. The reader asks the same sets in the same order, which keeps both sides
    // in step.
    if (!absent::OptionValues.contains(tag)) writeOptionValues(w, c.Options, c.AutoZ);
    if (!absent::BarcodeExtras.contains(tag)) {
        w.writeInt16(Barcode->Strichbreitenreduktion);
        w.writeUnicodeString(Barcode->SecondaryData);
        w.writeInt32(Barcode->CompositeType);
        w.writeInt16(Barcode->PDFModuleHeight);
        w.writeInt32(Barcode->GS1Subtype);
    }
    if (!absent::Separators.contains(tag)) {
        w.writeShortString(Part->LineBreakString);
        w.writeUInt8(Part->UseSeparator);
        w.writeShortString(Part->SeparatorString);
    }
    if (!absent::Zint.contains(tag)) writeZint(w, Zint);
    return true;
}

// Fills the object from a record of the layout given by the context's tag. The lists are cleared
// first because the loops below append, and the object may hold earlier content. Fields an older
// layout lacks are handled in two ways: where there is an else branch or a fallback value, they
// get a fixed value; where there is only an if, the object keeps what it had. A new field needs a
// choice between the two.
void TQVObject::ReadObjectRecord(BinaryReader& r, RecordReadContext& c) {
    const int tag = c.TagNumber;
    Part.edit().Lines.clear();
    Part.edit().LineCopies.clear();
    Points.clear();
    // Neither mark is in the record, so both are reset rather than left over from the object's
    // earlier content.
    CorrectionMark = -1;
    FillMark = -1;
    GroupHistory.clear();
    // Only the oldest picture layout fills this again; for the others a second picture from before
    // would stay.
    Part.edit().SecondPicture = QImage();

    Selected = r.readUInt8();
    Kind = r.readUInt8();
    BoxLeft = r.readInt32();
    BoxRight = r.readInt32();
    BoxTop = r.readInt32();
    BoxBottom = r.readInt32();
    Height = r.readInt32();
    Width = r.readInt32();
    Part.edit().FontName = r.readShortString();
    FontStyle = r.readUInt8();
    Part.edit().FontHeight = r.readInt32();

    const int lineCount = r.readInt16();
    const bool wide = !absent::WideLines.contains(tag);
    // Asks for the least the lines can take before reading them: a wide line has at least 4 bytes,
    // an old one always takes 256. Three lines need 12 or 768 bytes. A count of zero or below
    // skips both this and the loop.
    if (lineCount > 0) r.require(qsizetype(lineCount) * (wide ? 4 : 256));
    for (int i = 1; i <= lineCount; ++i) {
        // The string is read before the test, so a line that is dropped still moves the stream on.
        // Lines can therefore end up shorter than lineCount. The first line is kept even with the
        // marker in it, and in the old layout no line is dropped.
        const QString line = wide ? readWideString(r) : r.readShortString();
        // Variable values after the first line are refilled from the text table.
        if (wide && i > 1 && line.contains(QLatin1String("@#"))) continue;
        Part.edit().Lines.append(line);
    }
    const int copyCount = r.readInt16();
    if (copyCount > 0) r.require(qsizetype(copyCount) * 2);
    for (int i = 0; i < copyCount; ++i)
        Part.edit().LineCopies.append(QString::number(r.readInt16()));
    if (Kind == qokPolyline || Kind == qokDrillPoint) {
        const int pointCount = r.readInt16();
        if (pointCount > 0) {
            r.require(qsizetype(pointCount) * 9);
            Points.reserve(size_t(pointCount));
        }
        for (int i = 0; i < pointCount; ++i) {
            // x and y are read in statements of their own because C++ does not fix the order in
            // which arguments are evaluated; three reads inside the call could swap the values.
            const int32_t x = r.readInt32();
            const int32_t y = r.readInt32();
            Points.emplace_back(x, y, r.readUInt8());
        }
    }
    readPicture(r, *this, tag);

    BorderColor = r.readColor();
    Part.edit().ReservedByteB = r.readUInt8();
    Rotation = r.readInt32();
    Part.edit().FillLineCount = r.readInt32();
    Part.edit().LineSpacing = r.readReal48();
    Part.edit().ReservedByteA = r.readUInt8();
    Slant = r.readInt32();
    GroupIndex = r.readInt32();
    GroupId = r.readInt32();
    MarginSumX = r.readInt32();
    MarginSumY = r.readInt32();
    OutputPage = r.readUInt8();
    EngraveBorder = r.readUInt8();
    BorderType = r.readUInt8();
    Part.edit().FixedFrame = r.readUInt8();
    UserGroup = r.readUInt8();
    ReferenceKind = r.readUInt8();
    TrueType = r.readUInt8();
    OuterLeft = r.readInt32();
    OuterRight = r.readInt32();
    OuterTop = r.readInt32();
    OuterBottom = r.readInt32();
    EngravingType = r.readUInt8();
    uint32_t flags = r.readUInt8();
    const uint32_t flagByte1 = r.readUInt8();
    // The older layout has two flag bytes, and the top bit of the second is masked out. The bytes
    // 45 and A3 (hex) give 0x2345 there; in the newer layout they give 0xA345, with the third byte
    // above it.
    if (absent::FlagByte2.contains(tag)) {
        flags |= (flagByte1 & 0x7F) << 8;
    } else {
        flags |= flagByte1 << 8;
        flags |= uint32_t(r.readUInt8()) << 16;
    }
    FlagSet = flags;
    MirrorBits = r.readUInt8();
    ReferenceX = r.readInt32();
    ReferenceY = r.readInt32();
    r.skip(1);
    // A loaded object counts as changed, whatever the skipped byte said.
    PictureChanged = 1;
    ScaleX = r.readReal48();
    ScaleY = r.readReal48();
    EngravingParameters = readRecordParameters(r);
    if (absent::ToolPath.contains(tag)) {
        Part.edit().ToolPathCorrection = 0;
        Part.edit().MillingDirection = 0;
    } else {
        Part.edit().ToolPathCorrection = r.readUInt8();
        Part.edit().MillingDirection = r.readUInt8();
    }
    Part.edit().Radius = r.readInt32();
    CircleCenterX = r.readInt32();
    CircleCenterY = r.readInt32();
    Part.edit().StartAngle = r.readInt32();
    Part.edit().EndAngle = r.readInt32();
    if (!absent::CirclePosition.contains(tag)) Part.edit().CirclePosition = r.readUInt8();
    // In these layouts 8 bytes stand where the two Real48 values, 6 bytes each, came later. They
    // are not converted: both spacings become 1.0, and the skip keeps the next field in place.
    if (absent::RealSpacing.contains(tag)) {
        r.skip(8);
        Part.edit().CharacterSpacing = 1.0;
        SpacingReserve = 1.0;
    } else {
        Part.edit().CharacterSpacing = r.readReal48();
        SpacingReserve = r.readReal48();
    }
    if (absent::PassSettings.contains(tag)) {
        PauseMode = 0;
        CleaningDepth = 0;
        MultiPass = 0;
        CleaningPass = 0;
    } else {
        PauseMode = r.readUInt8();
        CleaningDepth = r.readInt32();
        MultiPass = r.readUInt8();
        CleaningPass = r.readUInt8();
    }
    // The factor is neutral at 1.0; a layout without it takes no bytes from the stream.
    Part.edit().CondensingFactor = absent::Condensing.contains(tag) ? 1.0 : r.readReal48();
    if (absent::LayoutCell.contains(tag)) {
        LayoutRow = 0;
        LayoutColumn = 0;
    } else {
        LayoutRow = r.readInt32();
        LayoutColumn = r.readInt32();
    }
    const int historyCount = r.readInt16();
    if (historyCount > 0) {
        // An entry has two 32-bit numbers and one byte, 9 bytes in all, as the writer puts them
        // out.
        r.require(qsizetype(historyCount) * 9);
        GroupHistory.reserve(size_t(historyCount));
    }
    for (int i = 0; i < historyCount; ++i) {
        // Id and index are read first, one by one, to fix their order. The reference to the new
        // entry is used only within this pass, before another entry is added.
        const int32_t id = r.readInt32();
        const int32_t index = r.readInt32();
        TGroupData& g = GroupHistory.emplace_back(id, index);
        g.UserGroup = r.readUInt8();
    }
    if (!absent::FillColor.contains(tag)) {
        Part.edit().FillColor = r.readColor();
        Part.edit().ReservedByteC = r.readUInt8();
    }
    if (!absent::ReservedValues.contains(tag)) {
        Part.edit().ReservedValueA = r.readInt32();
        Part.edit().ReservedValueB = r.readInt32();
        Part.edit().ReservedValueC = r.readInt32();
        Part.edit().ReservedValueD = r.readInt32();
        Part.edit().FontKind = r.readInt32();
        Temporary = r.readUInt8();
        Part.edit().FieldText = r.readShortString();
    }
    if (!absent::BarcodeControl.contains(tag)) readBarcodeControl(r, Barcode.edit());
    if (!absent::UseColors.contains(tag)) {
        Part.edit().UseFillColor = r.readUInt8();
        Part.edit().UseBorderColor = r.readUInt8();
    }
    if (!absent::PictureList.contains(tag)) Part.edit().PictureList = r.readUInt8();
    if (!absent::SeparatorMode1.contains(tag)) Part.edit().UseLineBreak = r.readUInt8();
    // These options belong to the context and not to the object, yet they travel in each record
    // that has the block. When several records are read with one context, the last one decides.
    if (!absent::OptionValues.contains(tag)) readOptionValues(r, c);
    if (!absent::BarcodeExtras.contains(tag)) {
        Barcode.edit().Strichbreitenreduktion = r.readInt16();
        Barcode.edit().SecondaryData = readWideString(r);
        Barcode.edit().CompositeType = r.readInt32();
        Barcode.edit().PDFModuleHeight = r.readInt16();
        Barcode.edit().GS1Subtype = r.readInt32();
    }
    if (!absent::Separators.contains(tag)) {
        Part.edit().LineBreakString = r.readShortString();
        Part.edit().UseSeparator = r.readUInt8();
        Part.edit().SeparatorString = r.readShortString();
    }
    if (!absent::Zint.contains(tag)) readZint(r, Zint.edit());

    // Comes last, so that the repair sees the object with all its fields read.
    if (c.Fonts) c.Fonts->repair(*this);
}

// Reads one record with a context built from the current job and the plate file environment. The
// options are read into a local copy of the settings, which goes back to the environment only
// after the record is complete; an exception from the read would leave the environment's settings
// as they were. The context holds pointers to these locals, so it must not outlive the call.
void TQVObject::ReadObjectRecord(BinaryReader& r) {
    PlateFileEnvironment& env = plateFileEnvironment();
    PlateFileSettings settings = env.settings();
    FontRepair fonts(env);
    RecordReadContext c;
    // Without a job the record is taken to have the current layout, and so it is when the job's
    // tag yields the number 0.
    c.TagNumber = CurrentJob ? versionTagNumber(CurrentJob->VersionTag) : kCurrentTagNumber;
    if (c.TagNumber == 0) c.TagNumber = kCurrentTagNumber;
    c.Job = CurrentJob;
    c.Options = &settings.Options;
    c.Machines = &settings.Machines;
    c.Fonts = &fonts;
    ReadObjectRecord(r, c);
    env.applySettings(settings);
    if (!fonts.missing().empty()) {
        // Starts from the names already reported, so those of earlier records stay, and adds only
        // new ones: A stored with A and B missing gives A and B. The environment is left alone
        // when this record missed no font.
        MissingFonts merged = env.missingFonts();
        for (const QString& e : fonts.missing().TrueType)
            if (!merged.TrueType.contains(e)) merged.TrueType << e;
        for (const QString& e : fonts.missing().Engraving)
            if (!merged.Engraving.contains(e)) merged.Engraving << e;
        env.setMissingFonts(merged);
    }
}

// Gives the text for the list that made WriteObjectRecord refuse the object; None has no text and
// gives an empty string. The switch has no default, so compilers can warn when a new list lacks
// its case.
QString model::oversizedListName(OversizedList list) {
    switch (list) {
    case OversizedList::Lines:
        return GetLanguageText(36702);
    case OversizedList::LineCopies:
        return GetLanguageText(36703);
    case OversizedList::Points:
        return GetLanguageText(36704);
    case OversizedList::GroupHistory:
        return GetLanguageText(36705);
    case OversizedList::Picture:
        return GetLanguageText(36706);
    case OversizedList::None:
        break;
    }
    return QString();
}
