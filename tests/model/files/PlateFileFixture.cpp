/*
 * Builds plate files in memory, field by field, for 35 numbered version layouts, so that a reader
 * can be tested against known values. plateFile writes the header in file order and then appends
 * six records made by objectRecord; both ask lacks, with a range from gate, whether a tag has an
 * item. The bytes carry no field names or offsets, so a field written out of turn or under the
 * wrong gate shifts all that follows. Tags are not strictly cumulative: tag 10 has the printer
 * block that tags 11 to 20 lack, but not the page offsets that tag 11 has.
 */
#include "PlateFileFixture.h"

#include <QStringList>

#include "core/BinaryStream.h"

using core::BinaryWriter;

namespace fixture {

// Splits the text at commas and tests each closed range. With "1-9,11-25,27", tags 9 and 27 are
// lacking while 10, 26 and 28 are not. A part without a dash is a range of one tag.
bool lacks(const char* ranges, int tag) {
    const QStringList parts = QString::fromLatin1(ranges).split(u',');
    for (const QString& part : parts) {
        const QStringList ends = part.split(u'-');
        const int first = ends.at(0).toInt();
        const int last = ends.size() > 1 ? ends.at(1).toInt() : first;
        if (tag >= first && tag <= last) return true;
    }
    return false;
}

// Tags count from 1 and the array from 0, so tag 10 gives "V1.5/BUILD195". The index is not
// checked: callers must pass 1 to 35. The order of the entries is what gives every gate range its
// meaning, so a new tag belongs at the end.
QString tagText(int tag) {
    static const char* const tags[] = {"V1.0/GD115",
                                       "V1.0/GD124",
                                       "V1.0/GD126",
                                       "V1.0/GD128",
                                       "V1.0/GD137",
                                       "V1.0/GD166",
                                       "V1.0/GD171",
                                       "V1.5/BUILD181",
                                       "V1.5/BUILD194",
                                       "V1.5/BUILD195",
                                       "SE/BUILD224",
                                       "SE/BUILD238",
                                       "SE/BUILD242",
                                       "SE/BUILD254",
                                       "V2.0/BUILD257",
                                       "QV2.0/BUILD260",
                                       "QV2.0/BUILD279",
                                       "QV2.0/BUILD281",
                                       "VANOR/QV2.0/BUILD290",
                                       "VANOR/QV2.0/BUILD299",
                                       "VANOR/QV2.0/BUILD300",
                                       "VANOR/QV2.0/BUILD303",
                                       "VANOR/QV2.0/BUILD308",
                                       "VANOR/QV2.0/BUILD314",
                                       "VANOR/QV2.0/BUILD319",
                                       "VANOR/QV2.0/BUILD321",
                                       "VANOR/QV2.0/BUILD323",
                                       "VANOR/QV2.0/BUILD326",
                                       "VANOR/QV2.0/BUILD327",
                                       "VANOR/QV3.0/BUILD-400",
                                       "VANOR/QV3.0/BUILD-401",
                                       "VANOR/QV3.0/BUILD-402",
                                       "VANOR/QV3.0/BUILD-403",
                                       "VANOR/QV3.0/BUILD-404",
                                       "VANOR/QV3.0/BUILD-405"};
    return QString::fromLatin1(tags[tag - 1]);
}

namespace {

// Packs a pixel with red in the low byte and drops alpha, the reverse of QRgb's order. A pixel
// with red 0x56, green 0x34 and blue 0x12 gives 0x123456.
uint32_t colorAt(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return uint32_t(qRed(p)) | (uint32_t(qGreen(p)) << 8) | (uint32_t(qBlue(p)) << 16);
}

// Writes rows from the top, each from left to right, with no size of its own; sizedPicture must
// have stored that before. In byte mode a pixel shrinks to 0 for black and 1 for any other colour,
// so the colour itself is lost.
void pixels(BinaryWriter& w, const QImage& image, bool bytes = false) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (bytes)
                w.writeUInt8(colorAt(image, x, y) ? 1 : 0);
            else
                w.writeUInt32(colorAt(image, x, y));
        }
}

// Stores only width and height, in that order. The pixels are a separate call because newer tags
// put a byte between the two. A null image gives 0 by 0, and pixels then writes nothing.
void sizedPicture(BinaryWriter& w, const QImage& image) {
    w.writeInt16(int16_t(image.width()));
    w.writeInt16(int16_t(image.height()));
}

// A 16-bit count followed by the strings; an empty list is just the count 0.
void list(BinaryWriter& w, const QStringList& l) {
    w.writeInt16(int16_t(l.size()));
    for (const QString& s : l)
        w.writeShortString(s);
}

// Takes colours in the packing of colorAt, row by row, so a picture made here is written back with
// the same numbers. The list must hold at least w times h entries, because the iterator is not
// checked against its end.
QImage image(int w, int h, std::initializer_list<uint32_t> colors) {
    QImage img(w, h, QImage::Format_RGB32);
    auto it = colors.begin();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, ++it)
            img.setPixel(x, y, qRgb(int(*it & 0xFF), int((*it >> 8) & 0xFF), int((*it >> 16) & 0xFF)));
    return img;
}

// The field order is the file format, which is why 16-bit, 32-bit and string fields are mixed;
// sorting them or changing a width would break every field behind. Nothing in here depends on the
// tag. Fields that came with later tags are written by objectRecord in a separate group.
void barcodeBlock(BinaryWriter& w, const model::BarcodeControlSettings& b, bool asWritten) {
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
    w.writeInt32(asWritten ? 0 : 77); // the HIBCArtikel slot: anything, skipped by readers
    w.writeShortString(b.Font.Name);
    w.writeInt32(b.Font.Height);
    w.writeUInt8(b.Font.Style);
    w.writeUInt32(b.ForeColor);
    w.writeUInt32(b.BackColor);
    w.writeInt16(b.BorderStyle);
    w.writeUnicodeString(b.Data);
}

} // namespace

// Writes one object in stored order, leaving out what the tag lacks. Variable parts, such as
// lines, copies, points, pictures and group history, carry their own counts or sizes, so a record
// has no fixed length and a reader must walk it from the start.
QByteArray objectRecord(const TQVObject& o, int tag, const RecordOptions& opt, bool asWritten) {
    BinaryWriter w;
    w.writeUInt8(o.Selected);
    w.writeUInt8(o.Kind);
    for (int32_t v : {o.BoxLeft, o.BoxRight, o.BoxTop, o.BoxBottom, o.Height, o.Width})
        w.writeInt32(v);
    w.writeShortString(o.Part->FontName);
    w.writeUInt8(o.FontStyle);
    w.writeInt32(o.Part->FontHeight);
    w.writeInt16(int16_t(o.Part->Lines.size()));
    for (const QString& line : o.Part->Lines) {
        // Lines are short strings up to tag 11 and Unicode strings from tag 12 on. The choice
        // changes how each line is stored, not whether it is there.
        if (lacks(gate::ShortStringLines, tag))
            w.writeShortString(line);
        else
            w.writeUnicodeString(line);
    }
    // Copies are held as text but stored as 16-bit numbers; text that is not a number becomes 0.
    // They have their own count, which need not equal the number of lines.
    w.writeInt16(int16_t(o.Part->LineCopies.size()));
    for (const QString& c : o.Part->LineCopies)
        w.writeInt16(int16_t(c.toInt()));
    // Other kinds get no point count at all, not even a zero, so a reader has to know the kind
    // before it reaches this place.
    if (o.Kind == 3 || o.Kind == 11) {
        w.writeInt16(int16_t(o.Points.size()));
        for (const TPolyPoint& p : o.Points) {
            w.writeInt32(p.X);
            w.writeInt32(p.Y);
            w.writeUInt8(p.Pen);
        }
    }
    // Picture by tag.
    sizedPicture(w, o.Part->Picture);
    if (tag >= 32) w.writeUInt8(asWritten ? 0 : 0xEE); // the reserved byte, ignored
    // Tags 5 to 21 store the first picture with one byte per pixel, the tags before and after with
    // four. A 2 by 2 picture thus takes 4 bytes for tag 21 and 16 for tag 22.
    pixels(w, o.Part->Picture, tag >= 5 && tag <= 21);
    // Up to tag 21 a second picture follows, with four bytes per pixel even where the first uses
    // one. An object without one still stores its 0 by 0 size.
    if (tag <= 21) {
        sizedPicture(w, o.Part->SecondPicture);
        pixels(w, o.Part->SecondPicture);
    }
    w.writeUInt32(o.BorderColor);
    w.writeUInt8(o.Part->ReservedByteB);
    w.writeInt32(o.Rotation);
    w.writeInt32(o.Part->FillLineCount);
    w.writeReal48(o.Part->LineSpacing);
    w.writeUInt8(o.Part->ReservedByteA);
    w.writeInt32(o.Slant);
    w.writeInt32(o.GroupIndex);
    w.writeInt32(o.GroupId);
    w.writeInt32(o.MarginSumX);
    w.writeInt32(o.MarginSumY);
    for (uint8_t b : {o.OutputPage, o.EngraveBorder, o.BorderType, o.Part->FixedFrame, o.UserGroup,
                      o.ReferenceKind, o.TrueType})
        w.writeUInt8(b);
    for (int32_t v : {o.OuterLeft, o.OuterRight, o.OuterTop, o.OuterBottom})
        w.writeInt32(v);
    w.writeUInt8(o.EngravingType);
    // The flags go out one byte at a time from the lowest. Bits 16 to 23 are stored from tag 4 on,
    // and bits above 23 are not stored for any tag.
    w.writeUInt8(uint8_t(o.FlagSet));
    w.writeUInt8(uint8_t(o.FlagSet >> 8));
    if (!lacks(gate::FlagByte2, tag)) w.writeUInt8(uint8_t(o.FlagSet >> 16));
    w.writeUInt8(o.MirrorBits);
    w.writeInt32(o.ReferenceX);
    w.writeInt32(o.ReferenceY);
    w.writeUInt8(asWritten ? o.PictureChanged : 0); // picture changed: read as 1 whatever it holds
    w.writeReal48(o.ScaleX);
    w.writeReal48(o.ScaleY);
    // Engraving parameters: six int32, a byte, an int16, seven int32 (55 bytes).
    const TEngraveParameters& p = o.EngravingParameters;
    for (int32_t v : {p.ToolWidth, p.Speed, p.DownSpeed, p.Height, p.Depth, p.Delay})
        w.writeInt32(v);
    w.writeUInt8(p.MatrixFlag);
    w.writeInt16(p.StartPoint);
    for (int32_t v : {p.CutOutPasses, p.MaterialThickness, p.CutOutHeight, p.CutOutDepth, p.CutOutDownSpeed,
                      p.CutOutDelay, p.CutOutSpeed})
        w.writeInt32(v);
    if (!lacks(gate::ToolPath, tag)) {
        w.writeUInt8(o.Part->ToolPathCorrection);
        w.writeUInt8(o.Part->MillingDirection);
    }
    for (int32_t v : {o.Part->Radius, o.CircleCenterX, o.CircleCenterY, o.Part->StartAngle, o.Part->EndAngle})
        w.writeInt32(v);
    if (!lacks(gate::CirclePosition, tag)) w.writeUInt8(o.Part->CirclePosition);
    // Tag 1 has two 32-bit integers here, 8 bytes, where later tags have two 6-byte reals, 12
    // bytes. The fixed numbers stand in for the object's spacings, which are therefore absent from
    // a tag 1 record.
    if (lacks(gate::IntSpacing, tag)) {
        w.writeInt32(123);
        w.writeInt32(456);
    } else {
        w.writeReal48(o.Part->CharacterSpacing);
        w.writeReal48(o.SpacingReserve);
    }
    if (!lacks(gate::PassSettings, tag)) {
        w.writeUInt8(o.PauseMode);
        w.writeInt32(o.CleaningDepth);
        w.writeUInt8(o.MultiPass);
        w.writeUInt8(o.CleaningPass);
    }
    // A 48-bit real keeps fewer mantissa bits than a double. The 0.8 set by fillCommon has no
    // exact binary form and comes back only nearly equal, while values such as 1.25 or 0.75
    // survive exactly.
    if (!lacks(gate::Condensing, tag)) w.writeReal48(o.Part->CondensingFactor);
    if (!lacks(gate::LayoutCell, tag)) {
        w.writeInt32(o.LayoutRow);
        w.writeInt32(o.LayoutColumn);
    }
    // Each entry takes 9 bytes, with the id ahead of the index. The count is written even when the
    // history is empty.
    w.writeInt16(int16_t(o.GroupHistory.size()));
    for (const TGroupData& g : o.GroupHistory) {
        w.writeInt32(g.GroupId);
        w.writeInt32(g.GroupIndex);
        w.writeUInt8(g.UserGroup);
    }
    if (!lacks(gate::FillColor, tag)) {
        w.writeUInt32(o.Part->FillColor);
        w.writeUInt8(o.Part->ReservedByteC);
    }
    if (!lacks(gate::ReservedValues, tag)) {
        for (int32_t v : {o.Part->ReservedValueA, o.Part->ReservedValueB, o.Part->ReservedValueC,
                          o.Part->ReservedValueD, o.Part->FontKind})
            w.writeInt32(v);
        w.writeUInt8(o.Temporary);
        w.writeShortString(o.Part->FieldText);
    }
    if (!lacks(gate::BarcodeBlock, tag)) barcodeBlock(w, o.Barcode, asWritten);
    if (!lacks(gate::UseColors, tag)) {
        w.writeUInt8(o.Part->UseFillColor);
        w.writeUInt8(o.Part->UseBorderColor);
    }
    if (!lacks(gate::PictureList, tag)) w.writeUInt8(o.Part->PictureList);
    if (!lacks(gate::SeparatorMode1, tag)) w.writeUInt8(o.Part->UseLineBreak);
    // These values come from opt and not from the object, although they sit inside each record.
    // Tag 27 lacks them while its neighbours 26 and 28 have them, so a plain "from tag 26 on" test
    // would be wrong.
    if (!lacks(gate::OptionValues, tag)) {
        for (int32_t v : {opt.Machine, opt.OriginX, opt.OriginY, opt.StartX, opt.StartY})
            w.writeInt32(v);
        for (uint8_t b : {opt.UseStart, opt.AutoZ, opt.Vice, opt.Rotary, opt.InsideRing, opt.Buffered,
                          opt.VertCondensing})
            w.writeUInt8(b);
        w.writeInt32(opt.RotaryRadius);
    }
    // These belong to the barcode too, but appear for fewer tags than the main block: tag 28, for
    // example, has the block without them.
    if (!lacks(gate::BarcodeExtras, tag)) {
        w.writeInt16(o.Barcode->Strichbreitenreduktion);
        w.writeUnicodeString(o.Barcode->SecondaryData);
        w.writeInt32(o.Barcode->CompositeType);
        w.writeInt16(o.Barcode->PDFModuleHeight);
        w.writeInt32(o.Barcode->GS1Subtype);
    }
    if (!lacks(gate::Separators, tag)) {
        w.writeShortString(o.Part->LineBreakString);
        w.writeUInt8(o.Part->UseSeparator);
        w.writeShortString(o.Part->SeparatorString);
    }
    if (!lacks(gate::Zint, tag)) {
        const model::ZintSettings& z = o.Zint;
        w.writeUInt8(z.BarcodeType);
        w.writeUInt8(z.ShowText);
        w.writeUInt16(z.DotHeight);
        w.writeUInt16(z.ModuleWidth);
        w.writeUInt32(z.ForeColor);
        w.writeUInt32(z.BackColor);
        w.writeUInt8(z.OptionByte);
        w.writeShortString(z.FontName);
        for (int32_t v : {z.TextSize, z.Option1, z.Option2, z.Option3})
            w.writeInt32(v);
    }
    return w.take();
}

namespace {

// Values that differ from every default, so that a field left out shows.
void fillCommon(TQVObject& o, int seed) {
    // The seed moves the box, the group id and the engraving values, so that two objects of one
    // file can be told apart. The box edges move together and stay 800 wide and 500 high, matching
    // Width and Height.
    o.Selected = 1;
    o.BoxLeft = 100 + seed;
    o.BoxRight = 900 + seed;
    o.BoxTop = 200 + seed;
    o.BoxBottom = 700 + seed;
    o.Height = 500;
    o.Width = 800;
    o.FontStyle = fsBold | fsItalic;
    o.Part.edit().FontHeight = 450;
    o.BorderColor = 0x112233;
    o.Part.edit().ReservedByteB = 7;
    o.Rotation = 450;
    o.Part.edit().FillLineCount = 3;
    o.Part.edit().LineSpacing = 1.25;
    o.Part.edit().ReservedByteA = 9;
    o.Slant = 120;
    o.GroupIndex = 4;
    o.GroupId = 17 + seed;
    o.MarginSumX = 60;
    o.MarginSumY = 70;
    o.OutputPage = 2;
    o.EngraveBorder = 1;
    o.BorderType = 3;
    o.Part.edit().FixedFrame = 1;
    o.UserGroup = 1;
    o.ReferenceKind = 5;
    o.OuterLeft = 90;
    o.OuterRight = 910;
    o.OuterTop = 190;
    o.OuterBottom = 710;
    o.EngravingType = 3;
    // Bit 20 lands in the third flag byte as 0x10, so it is in the record from tag 4 on and
    // missing for tags 1 to 3.
    o.FlagSet = TextFlag | TWXCENTER | SuperscriptFlag | SubscriptFlag | (1u << 20);
    o.MirrorBits = 2;
    o.ReferenceX = 500;
    o.ReferenceY = 450;
    o.PictureChanged = 0;
    o.ScaleX = 0.75;
    o.ScaleY = 1.5;
    TEngraveParameters& p = o.EngravingParameters.edit();
    // Every index gets its own number, so two swapped fields show up: seed 2 gives 1002, 1012,
    // 1022 and so on.
    for (int i = 0; i < TEngraveParameters::kFieldCount; ++i)
        p.setField(i, 1000 + 10 * i + seed);
    p.MatrixFlag = 1;
    p.StartPoint = 5;
    o.Part.edit().ToolPathCorrection = 2;
    o.Part.edit().MillingDirection = 1;
    o.Part.edit().Radius = 3000;
    o.CircleCenterX = 4000;
    o.CircleCenterY = 5000;
    o.Part.edit().StartAngle = 100;
    o.Part.edit().EndAngle = 1700;
    o.Part.edit().CirclePosition = 6;
    o.Part.edit().CharacterSpacing = 1.125;
    o.SpacingReserve = 0.5;
    o.PauseMode = 2;
    o.CleaningDepth = 25;
    o.MultiPass = 1;
    o.CleaningPass = 1;
    o.Part.edit().CondensingFactor = 0.8;
    o.LayoutRow = 3;
    o.LayoutColumn = 2;
    o.GroupHistory = {TGroupData(5, 1), TGroupData(6, 2)};
    o.GroupHistory[1].UserGroup = 1;
    o.Part.edit().FillColor = 0x445566;
    o.Part.edit().ReservedByteC = 11;
    o.Part.edit().ReservedValueA = 1;
    o.Part.edit().ReservedValueB = 2;
    o.Part.edit().ReservedValueC = 3;
    o.Part.edit().ReservedValueD = 4;
    o.Part.edit().FontKind = 1;
    o.Temporary = 0;
    o.Part.edit().FieldText = QStringLiteral("Feld ä");
    o.Barcode.edit().BarcodeType = 13;
    o.Barcode.edit().HeightSize = 44;
    o.Barcode.edit().Klartext = 0;
    o.Barcode.edit().HeightMM = QStringLiteral("12,5");
    o.Barcode.edit().HIBCDate = 45000.5;
    // barcodeBlock never writes this text; its slot holds a number instead. A test that compares
    // all fields after reading a record has to allow for that.
    o.Barcode.edit().HIBCArtikel = QStringLiteral("kept");
    o.Barcode.edit().Font.Name = QStringLiteral("Courier New");
    o.Barcode.edit().Font.Height = -13;
    o.Barcode.edit().Font.Style = 1;
    o.Barcode.edit().ForeColor = 0x0000FF;
    o.Barcode.edit().BorderStyle = 1;
    o.Barcode.edit().Data = QStringLiteral("4006381333931");
    o.Barcode.edit().Strichbreitenreduktion = 3;
    o.Barcode.edit().SecondaryData = QStringLiteral("2D");
    o.Barcode.edit().CompositeType = 2;
    o.Barcode.edit().PDFModuleHeight = 4;
    o.Barcode.edit().GS1Subtype = 6;
    o.Part.edit().UseFillColor = 1;
    o.Part.edit().UseBorderColor = 1;
    o.Part.edit().PictureList = 1;
    o.Part.edit().UseLineBreak = 0;
    o.Part.edit().LineBreakString = QStringLiteral(";");
    o.Part.edit().UseSeparator = 1;
    o.Part.edit().SeparatorString = QStringLiteral(" / ");
    o.Zint.edit().BarcodeType = 20;
    o.Zint.edit().ShowText = 1;
    o.Zint.edit().DotHeight = 60;
    o.Zint.edit().ModuleWidth = 70;
    o.Zint.edit().ForeColor = 0x010101;
    o.Zint.edit().BackColor = 0xFEFEFE;
    o.Zint.edit().OptionByte = 3;
    o.Zint.edit().FontName = QStringLiteral("Tahoma");
    o.Zint.edit().TextSize = 120;
    o.Zint.edit().Option1 = 2;
    o.Zint.edit().Option2 = 3;
    o.Zint.edit().Option3 = 4;
}

} // namespace

// Stored by plateFile ahead of the object count and not included in it.
TQVObject defaultsObject() {
    TQVObject o;
    fillCommon(o, 1);
    o.Kind = 1;
    o.Part.edit().FontName = QStringLiteral("Arial");
    return o;
}

TQVObject plateObject() {
    TQVObject o;
    fillCommon(o, 2);
    o.Kind = 5;
    o.Part.edit().FontName = QStringLiteral("Arial");
    // Replaces the common 800 by 500 with the same numbers as PlateSize in the header. The box
    // edges from fillCommon are left alone, so here they do not match the size.
    o.Width = 10000;
    o.Height = 5000;
    return o;
}

TQVObject textBlockObject() {
    TQVObject o;
    fillCommon(o, 3);
    o.Kind = 2;
    // The font kind from fillCommon is set back to 0 along with TrueType, to go with the .EF2 font
    // name.
    o.TrueType = 0;
    o.Part.edit().FontKind = 0;
    o.Part.edit().FontName = QStringLiteral("Norm West 1L (1451-3).EF2");
    o.Part.edit().Lines = {QStringLiteral(u"Schild ä"), QStringLiteral("@#TEXT1#@"), QStringLiteral("Ende")};
    o.Part.edit().LineCopies = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    return o;
}

TQVObject polylineObject() {
    TQVObject o;
    fillCommon(o, 4);
    o.Kind = 3;
    o.Part.edit().FontName = QStringLiteral("Arial");
    // Clears the flags from fillCommon, text flags among them, so all the flag bytes of this
    // record are zero.
    o.FlagSet = 0;
    o.Points = {TPolyPoint(1, 2, 0), TPolyPoint(300, 400, 1), TPolyPoint(-5, 600, 1)};
    return o;
}

TQVObject bitmapObject() {
    TQVObject o;
    fillCommon(o, 5);
    o.Kind = 8;
    o.Part.edit().FontName = QStringLiteral("Arial");
    o.FlagSet = 0;
    o.Part.edit().Picture = image(2, 2, {0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000});
    // Reaches the file only up to tag 21; for later tags a reader cannot get it back.
    o.Part.edit().SecondPicture = image(1, 1, {0x123456});
    return o;
}

// Unlike the fixed objects above, this takes any kind and adds only the data that kind needs:
// lines for 2, points for 3 and 11, a picture for 8. Other kinds get the common values alone.
TQVObject sampleObject(uint8_t kind, int seed) {
    TQVObject o;
    fillCommon(o, seed);
    o.Kind = kind;
    o.Part.edit().FontName = QStringLiteral("Arial");
    if (kind == 2) {
        o.TrueType = 0;
        o.Part.edit().FontKind = 0;
        o.Part.edit().FontName = QStringLiteral("Helvet1.ef2");
        o.Part.edit().Lines = {QStringLiteral(u"Zeile €"), QStringLiteral(u"Ω and 中"), QString()};
        // Two copies for three lines, the last line being empty, so that the two counts differ in
        // the record.
        o.Part.edit().LineCopies = {QStringLiteral("4"), QStringLiteral("5")};
    }
    if (kind == 3 || kind == 11)
        o.Points = {TPolyPoint(seed, 2, 0), TPolyPoint(300, -400, 1), TPolyPoint(5, 600, 1)};
    if (kind == 8) o.Part.edit().Picture = image(3, 2, {0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0xFFFFFF, 0});
    // Overrides the 0 from fillCommon. objectRecord stores this 1 only when asWritten is set and
    // writes 0 otherwise.
    o.PictureChanged = 1;
    return o;
}

Header::Header() {
    // Rising values, none of them zero, make a lost or shifted byte visible.
    for (int i = 1; i <= 28; ++i)
        Marker.append(char(i));
}

// The tag alone decides the layout. tagOverride changes only the stored text, so a file can have
// the blocks of one tag and the name of another. Records are written without asWritten and so hold
// the noise bytes.
QByteArray plateFile(int tag, const Header& h, const QString* tagOverride) {
    BinaryWriter w;
    // The literal is split because B is also a hex digit: written in one piece, the escape would
    // swallow it and give the single character 0x3B. The leading 3 is the length of the three
    // letters after it.
    w.writeBytes(QByteArray("\x03"
                            "BXF",
                            4));
    w.writeShortString(tagOverride ? *tagOverride : tagText(tag));
    // No size is stored with the preview, so a reader must know it beforehand; at 70 by 70 it
    // takes 19600 bytes. Each pixel encodes its place, x in the low byte and y in the next: x 3, y
    // 2 gives 0x203.
    if (!lacks(gate::Preview, tag)) {
        for (int y = 0; y < h.PreviewSize; ++y)
            for (int x = 0; x < h.PreviewSize; ++x)
                w.writeUInt32(uint32_t(x) | (uint32_t(y) << 8));
    }
    for (int i = 0; i < 11; ++i) {
        // Tags 1 and 2 have nine of the eleven values. The skipped ones, 2 and 3 in the fixture,
        // sit in the middle, so the values after them move up.
        if ((i == 5 || i == 6) && lacks(gate::MatrixColumnsRows, tag)) continue;
        w.writeInt32(h.Matrix[i]);
    }
    w.writeInt32(h.GridX);
    w.writeInt32(h.GridY);
    w.writeUInt8(h.GridOn);
    w.writeUInt8(h.NoFill);
    w.writeUInt8(h.Resolution);
    w.writeUInt8(h.Relative);
    w.writeShortString(h.StoredName);
    w.writeUInt8(h.FlagD);
    w.writeUInt8(h.ToolSim);
    w.writeUInt8(h.LayoutFlag);
    w.writeInt32(h.OriginX);
    w.writeInt32(h.OriginY);
    if (!lacks(gate::Material, tag)) {
        w.writeInt16(h.MaterialType);
        w.writeInt16(h.MaterialColor);
    }
    for (uint32_t c : h.Colors)
        w.writeUInt32(c);
    w.writeUInt8(h.MSystem);
    for (int32_t v : h.TextLayout)
        w.writeInt32(v);
    for (double d : h.Wizard)
        w.writeReal48(d);
    w.writeUInt8(h.WizardFlags[0]);
    w.writeUInt8(h.WizardFlags[1]);
    for (int32_t v : h.WizardValues)
        w.writeInt32(v);
    w.writeReal48(h.WizardMargin);
    if (!lacks(gate::IdealWidth, tag)) {
        w.writeUInt8(h.IdealFlag);
        w.writeReal48(h.IdealWidth);
    }
    if (!lacks(gate::Kerning, tag)) w.writeUInt8(h.Kerning);
    list(w, h.Information);
    // Both lists are written even when empty, as OffsetsY is by default; it then takes just a zero
    // count.
    if (!lacks(gate::PageOffsets, tag)) {
        w.writeUInt8(h.OffsetsOn);
        list(w, h.OffsetsX);
        list(w, h.OffsetsY);
    }
    if (!lacks(gate::LayoutOptions, tag)) {
        w.writeInt32(h.LayoutOptions[0]);
        w.writeInt32(h.LayoutOptions[1]);
    }
    if (!lacks(gate::PrintedCounter, tag)) w.writeInt32(h.Printed);
    if (!lacks(gate::PrinterBlock, tag)) {
        for (int32_t v : h.ValuesJP)
            w.writeInt32(v);
        w.writeUInt8(h.ByteR);
        w.writeUInt8(h.ByteQ);
        w.writeShortString(h.Printer, 251);
        w.writeShortString(QStringLiteral("driver"), 251);
        w.writeShortString(QStringLiteral("USB001"), 251);
        QByteArray devMode(156, '\x11');
        // Bytes 38 and 39 hold the driver's extra length, low byte first, and that many bytes
        // follow the fixed 156. With DriverExtra 5 they are 05 and 00, then five bytes of 0x22. If
        // the two disagreed, every later block would be misread.
        devMode[38] = char(h.DriverExtra & 0xFF);
        devMode[39] = char(h.DriverExtra >> 8);
        w.writeBytes(devMode);
        w.writeBytes(QByteArray(h.DriverExtra, '\x22'));
    }
    if (!lacks(gate::TextTable, tag)) {
        // The cells have no count of their own: rows times columns must equal the size of
        // TextTable, here 2 times 2 for four cells. Change them together.
        w.writeInt32(h.TableRows);
        w.writeInt32(h.TableColumns);
        for (const QString& cell : h.TextTable)
            w.writeUnicodeString(cell);
    }
    if (!lacks(gate::JobLock, tag)) {
        w.writeUInt8(h.Locked);
        w.writeShortString(h.Password);
    }
    if (!lacks(gate::PrintLayout, tag)) {
        for (int32_t v : h.PrintLayout)
            w.writeInt32(v);
        for (int32_t v : h.PrinterBorders)
            w.writeInt32(v);
        for (int32_t v : h.Borders)
            w.writeInt32(v);
        w.writeUInt8(h.Orientation);
        w.writeUInt8(h.MultiMatrix);
        w.writeUInt8(h.AutoRaster);
        for (int32_t v : h.PerPage)
            w.writeInt32(v);
        list(w, h.PositionsX);
        list(w, h.PositionsY);
    }
    if (!lacks(gate::Background, tag)) {
        // A fixed picture of 2 by 1 pixels, red and then blue in the packing of colorAt. It has
        // the same shape as a record picture but never the reserved byte.
        w.writeInt16(2);
        w.writeInt16(1);
        w.writeUInt32(0x0000FF);
        w.writeUInt32(0xFF0000);
        w.writeUInt8(h.BackgroundOn);
        w.writeInt32(h.BackgroundValue);
        w.writeShortString(h.BackgroundName);
    }
    if (!lacks(gate::PrintOffsets, tag)) {
        w.writeInt32(h.PrintOffsets[0]);
        w.writeInt32(h.PrintOffsets[1]);
    }
    if (!lacks(gate::Output, tag)) {
        w.writeUInt8(h.Device);
        // The printer name is stored a second time, apart from the one in the printer block; here
        // both come from the same field and agree.
        w.writeShortString(h.Printer);
        w.writeUInt8(h.LayoutDatabase);
    }
    if (!lacks(gate::PlateSize, tag)) {
        w.writeInt32(h.PlateSize[0]);
        w.writeInt32(h.PlateSize[1]);
    }
    if (!lacks(gate::BorderLine, tag)) {
        w.writeUInt32(h.BorderColor);
        w.writeInt32(h.BorderWidth);
    }
    // Only tags 10 and 35 have this block. The length goes first, so the default "abc" is a 3
    // followed by three bytes.
    if (!lacks(gate::DevModeBlob, tag)) {
        w.writeUInt16(uint16_t(h.DevModeBlob.size()));
        w.writeBytes(h.DevModeBlob);
    }
    w.writeBytes(objectRecord(defaultsObject(), tag));
    // From tag 30 on the marker sits between the defaults record and the object count, so a reader
    // must finish the defaults record before it can find it.
    if (!lacks(gate::Marker, tag)) w.writeBytes(h.Marker);
    // Plate, text block, polyline and bitmap, plus the extra polyline at the end. Keep this in
    // step with the records below, or a reader stops early or runs past the end.
    w.writeInt32(4 + 1);
    w.writeBytes(objectRecord(plateObject(), tag));
    w.writeBytes(objectRecord(textBlockObject(), tag));
    w.writeBytes(objectRecord(polylineObject(), tag));
    w.writeBytes(objectRecord(bitmapObject(), tag));
    // The last record repeats the polyline with other options, so a test can tell whose options
    // the reader keeps. For tags without option values it is identical to the earlier polyline
    // record.
    RecordOptions last;
    last.Machine = 3;
    last.StartX = 30000; // beyond the work area of machine 3
    w.writeBytes(objectRecord(polylineObject(), tag, last));
    return w.take();
}

} // namespace fixture
