// The plate-file header: magic, tag, preview and the job's settings, block by
// block in the layout the tag chooses; then the defaults object and the marker block.
#include "model/files/PlateFileHeader.h"

#include <QFile>

#include "core/BinaryStream.h"
#include "model/FileStreams.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/Folders.h"
#include "model/TextGrid.h"
#include "model/TextTableBlock.h"
#include "platform/NamedFiles.h"

using core::BinaryReader;
using core::BinaryWriter;

namespace model {

// The literal is split after the hex escape because B is a hex digit: written in one piece, the
// escape would swallow it. The explicit length makes four bytes, 0x03 and three letters, which
// ReadJobHeader compares exactly.
const QByteArray kPlateFileMagic = QByteArray("\x03"
                                              "BXF",
                                              4);

namespace {

// Sizes of the blocks the preview-size probe steps over: the matrix with
// columns and rows, the grid and the display flags.
constexpr qsizetype kProbeSkip = 11 * 4 + 9 + 3;

// The preview's size is not stored: it follows the extension of the stored
// file name. Writer and reader both decide by this rule.
int previewSizeForStoredName(const QString& storedName) {
    // Upper case makes the comparison ignore letter case, so "sign.bxf" and "SIGN.BXF" give the
    // same size. A name with no extension from the list gets the large preview.
    const QString name = storedName.toUpper();
    static const char* const kExtensions[] = {".BXF", ".BLF", ".TMP", ".VTP", ".BAK"};
    for (const char* ext : kExtensions)
        if (name.endsWith(QLatin1String(ext))) return kPreviewSize;
    return kLargePreviewSize;
}

// The file name as a reader gets it back from its field: in the 8-bit code
// page and cut to the field's length.
QString storedFileName(const QString& name) {
    // Writing and reading back through a scratch buffer applies the same cut and code page as the
    // real field. If a very long name loses its extension that way, the writer sees the loss too
    // and picks the size the reader will pick.
    BinaryWriter w;
    w.writeShortString(name);
    BinaryReader r(w.data());
    return r.readShortString();
}

// Reads the stored file name as if the preview were 70 x 70. Leaves r where it was.
int probePreviewSize(BinaryReader& r) {
    // The name lies behind the preview whose size it decides, so the small size is tried first: 70
    // * 70 * 4 = 19600 preview bytes plus 44 + 9 + 3 = 56 more, a skip of 19656. Changing a field
    // between preview and file name means changing kProbeSkip as well.
    const qsizetype afterTag = r.pos();
    r.skip(qsizetype(kPreviewSize) * kPreviewSize * 4 + kProbeSkip);
    const QString name = r.readShortString();
    // Back to the first preview byte, so that ReadJobHeader can read the pixels in the size found.
    r.seek(afterTag);
    return previewSizeForStoredName(name);
}

// Gives an empty list one "0" entry, so the page offsets hold at least one value after loading.
QStringList orZero(QStringList list) {
    if (list.isEmpty()) list << QStringLiteral("0");
    return list;
}

} // namespace

// Chooses the layout a save writes. Format level "16" wins over the version tag, and a tag other
// than 403 falls to the current layout. The order of the tests must match writeTagText, because a
// reader derives the layout from the tag text alone.
int writeLayoutTagNumber() {
    if (JobFormatLevel == QLatin1String("16")) return kExportTagNumber;
    if (JobVersionTag == kTag403Text) return kTag403Number;
    return kCurrentTagNumber;
}

// The text that goes with writeLayoutTagNumber. An empty tag stays empty in the file;
// IsKnownJobVersion puts CurrentVersionTag in its place when the file is read.
QString writeTagText() {
    if (JobFormatLevel == QLatin1String("16")) return kExportTagText;
    // Any other tag would promise a layout that is not the one written.
    if (JobVersionTag.isEmpty() || JobVersionTag == kTag403Text) return JobVersionTag;
    return kCurrentVersionTagText;
}

// Builds a complete block from an empty grid instead of returning no bytes, since the reader
// parses a table wherever the layout has one. SaveJob uses it while WriteEmptyTextTable is set, as
// it is during a backup.
QByteArray emptyTextTableBlock() {
    BinaryWriter w;
    texttable::writeTextTableBlock(w, texttable::TextGrid(), true);
    return w.take();
}

// Reads the header only, not the object records. The header's fields land in the job passed in,
// even when reading fails halfway, so callers should hand over a job they can spare. The preview
// is assigned only on success.
bool readPlateFilePreview(const QString& path, TQVJob& job, QImage& preview) {
    const std::optional<QByteArray> read =
        platform::readNamedFile(platform::nativePath(path), platform::limits::kPlateFile);
    if (!read) return false;
    const QByteArray& bytes = *read;
    PlateFileHeaderData header;
    // The current settings go in first because ReadJobHeader falls back on their Kerning when the
    // file stores none.
    header.Settings = plateFileEnvironment().settings();
    try {
        BinaryReader r(bytes);
        if (!job.ReadJobHeader(r, header)) return false;
    } catch (const core::BinaryReadError&) {
        // Data that ends too early throws in the reader; here that simply means there is no
        // preview, with no message to the user.
        return false;
    }
    preview = header.Preview;
    return true;
}

} // namespace model

using namespace model;

// Not a pure test: an empty VersionTag is replaced by the current one, and ReadJobHeader looks up
// the tag number from that result. The number 0 stands for an unknown tag.
bool TQVJob::IsKnownJobVersion() {
    if (VersionTag.isEmpty()) VersionTag = CurrentVersionTag;
    return versionTagNumber(VersionTag) != 0;
}

// An empty block is replaced by the block of an empty table, so that the fields after it stay
// where the reader expects them.
void TQVJob::WriteTextTableBlock(BinaryWriter& w, const QByteArray& block) {
    w.writeBytes(block.isEmpty() ? emptyTextTableBlock() : block);
}

QByteArray TQVJob::ReadTextTableBlock(BinaryReader& r) {
    // The text table's own reader checks the block; it is taken over only with the whole file.
    const qsizetype start = r.pos();
    // The block carries no length of its own here, so parsing it is how its end is found. The
    // parsed result is dropped; the bytes between start and end are then copied raw. A damaged
    // table throws before anything is returned.
    texttable::readTextTableBlock(r);
    const qsizetype end = r.pos();
    r.seek(start);
    return r.readBytes(end - start);
}

void TQVJob::WritePrinterBlock(BinaryWriter& w) const {
    w.writeInt32(ValueJ);
    w.writeInt32(ValueK);
    w.writeInt32(ValueL);
    w.writeInt32(ValueM);
    w.writeInt32(ValueN);
    w.writeInt32(ValueO);
    w.writeInt32(ValueP);
    w.writeUInt8(ValueByteR);
    w.writeUInt8(ValueByteQ);
    w.writeShortString(PrinterName, kPrinterNameFieldSize); // device
    w.writeShortString(QString(), kPrinterNameFieldSize);   // driver
    w.writeShortString(QString(), kPrinterNameFieldSize);   // port
    // Cut or padded with zeros to exactly kDevModeSize, which also makes the two length bytes
    // below readable when PrinterSettings is empty.
    QByteArray devMode = PrinterSettings.left(kDevModeSize);
    devMode.append(kDevModeSize - devMode.size(), '\0');
    // Low byte first: 0x34 followed by 0x12 gives 0x1234 = 4660 driver bytes. The casts to uint8_t
    // keep bytes from 0x80 up from turning negative.
    const int extra =
        uint8_t(devMode[kDevModeDriverExtraOffset]) | (uint8_t(devMode[kDevModeDriverExtraOffset + 1]) << 8);
    // The reader takes as many driver bytes as the length in the fixed part says, so missing ones
    // are filled with zeros and surplus ones are left out.
    QByteArray driverBytes = PrinterSettings.mid(kDevModeSize, extra);
    driverBytes.append(extra - driverBytes.size(), '\0');
    w.writeBytes(devMode);
    w.writeBytes(driverBytes);
}

void TQVJob::ReadPrinterBlock(BinaryReader& r) {
    ValueJ = r.readInt32();
    ValueK = r.readInt32();
    ValueL = r.readInt32();
    ValueM = r.readInt32();
    ValueN = r.readInt32();
    ValueO = r.readInt32();
    ValueP = r.readInt32();
    ValueByteR = r.readUInt8();
    ValueByteQ = r.readUInt8();
    // The device, driver and port names are passed over; PrinterName is read later, from the
    // output block. The skip relies on each name taking its full field width, however short the
    // text.
    r.skip(3 * kPrinterNameFieldSize);
    QByteArray settings = r.readBytes(kDevModeSize);
    const int extra = uint8_t(settings[kDevModeDriverExtraOffset]) |
                      (uint8_t(settings[kDevModeDriverExtraOffset + 1]) << 8);
    // Fixed part and driver bytes are kept joined, the form WritePrinterBlock splits again.
    settings += r.readBytes(extra);
    PrinterSettings = settings;
}

// Fields follow each other without markers or lengths, so the order here must mirror
// WriteJobHeader: one field too many or too few shifts everything after it. False means a wrong
// magic or an unknown tag; damage further on throws BinaryReadError. Many values go both into the
// job and into h.Settings, which LoadJobFrom applies to the program afterwards.
bool TQVJob::ReadJobHeader(BinaryReader& r, PlateFileHeaderData& h) {
    Magic = r.readBytes(kPlateFileMagic.size());
    if (Magic != kPlateFileMagic) return false;
    VersionTag = r.readShortString();
    if (!IsKnownJobVersion()) return false;
    const int tag = versionTagNumber(VersionTag);
    h.TagNumber = tag;
    PlateFileOptions& o = h.Settings.Options;
    PlateFileMatrix& m = h.Settings.Matrix;

    if (!absent::Preview.contains(tag)) {
        // The size has to be known before the pixels are read, and the probe leaves r at the first
        // of them.
        const int size = probePreviewSize(r);
        h.Preview = readPixelRows(r, size, size);
    }

    m.MaterialWidth = r.readInt32();
    m.MaterialHeight = r.readInt32();
    m.GapY = r.readInt32();
    m.GapX = r.readInt32();
    PlateCount = r.readInt32();
    // Layouts without these two fields count as a single column and row.
    if (absent::MatrixColumnsRows.contains(tag)) {
        Columns = 1;
        Rows = 1;
    } else {
        Columns = r.readInt32();
        Rows = r.readInt32();
    }
    m.PlateCount = PlateCount;
    m.Columns = Columns;
    m.Rows = Rows;
    m.MarginLeft = r.readInt32();
    m.MarginRight = r.readInt32();
    m.MarginTop = r.readInt32();
    m.MarginBottom = r.readInt32();

    GridStepX = r.readInt32();
    GridStepY = r.readInt32();
    UseGrid = r.readUInt8();
    h.Settings.Grid = {GridStepX, GridStepY, UseGrid};
    o.GridXSize = GridStepX;
    o.GridYSize = GridStepY;
    o.UseGrid = UseGrid;

    NoFillMode = r.readUInt8();
    Resolution = r.readUInt8();
    Relative = r.readUInt8();
    o.NoFillMode = NoFillMode;
    o.Resolution = Resolution;
    o.Relativ = Relative;

    // This is the name stored at saving time. LoadJobFrom replaces it with the name the file was
    // opened under.
    FileName = r.readShortString();

    FlagD = r.readUInt8();
    ToolSimulation = r.readUInt8();
    LayoutFlag = r.readUInt8();
    o.ToolSim = ToolSimulation;
    o.ShowTextFrames = LayoutFlag;

    OriginX = r.readInt32();
    OriginY = r.readInt32();
    o.XOrigin = OriginX;
    o.YOrigin = OriginY;

    if (absent::Material.contains(tag)) {
        MaterialType = 0;
        MaterialColor = 0;
    } else {
        MaterialType = r.readInt16();
        MaterialColor = r.readInt16();
    }
    // The job's fields are signed and the options' are not: a stored -1 becomes 65535 here.
    o.MaterialType = uint16_t(MaterialType);
    o.MaterialColor = uint16_t(MaterialColor);

    SurfaceColor = r.readColor();
    SubstrateColor = r.readColor();
    BreachColor = r.readColor();
    NoEngraveColor = r.readColor();
    ProgramColor = r.readColor();
    o.SurfaceColor = SurfaceColor;
    o.SubstrateColor = SubstrateColor;
    o.BreachColor = BreachColor;
    o.NoEngraveColor = NoEngraveColor;
    o.ProgramColor = ProgramColor;

    // Kept only in the options, with no job field beside it; WriteJobHeader takes it from there
    // too.
    o.MSystem = r.readUInt8();

    LayoutRows = r.readInt32();
    LayoutColumns = r.readInt32();
    LayoutFirstColumnRow = r.readInt32();
    LayoutLastColumnRow = r.readInt32();

    LayoutTextShare = r.readReal48();
    LayoutTopBottomOffset = r.readReal48();
    LayoutTopBottomMultiplier = r.readReal48();
    LayoutMarginsAbsolute = r.readUInt8();
    LayoutWizardJob = r.readUInt8();
    // The number of margins is not stored: it is the size of LayoutMargins, so resizing that
    // member changes the file layout.
    for (int32_t& v : LayoutMargins)
        v = r.readInt32();
    LayoutSideShare = r.readReal48();

    if (absent::IdealWidth.contains(tag)) {
        IdealWidthFlag = 0;
        IdealWidth = 1.0;
    } else {
        IdealWidthFlag = r.readUInt8();
        IdealWidth = r.readReal48();
    }
    // A file without the field takes the Kerning the caller put into the settings. LoadJobFrom
    // later copies the job's value back to the options.
    Kerning = absent::Kerning.contains(tag) ? o.Kerning : r.readUInt8();

    JobInformation = readShortStringList(r);

    // With no offsets in the layout the job keeps those it had; LoadJobFrom starts its fresh job
    // with the fields of the current one.
    if (!absent::PageOffsets.contains(tag)) {
        PageOffsetsOn = r.readUInt8();
        PageOffsetsX = orZero(readShortStringList(r));
        PageOffsetsY = orZero(readShortStringList(r));
    }
    if (absent::LayoutOptions.contains(tag)) {
        LayoutOptionH = 0;
        LayoutOptionI = 10000;
    } else {
        LayoutOptionH = r.readInt32();
        LayoutOptionI = r.readInt32();
    }
    if (!absent::PrintedCounter.contains(tag)) PrintedCounter = r.readInt32();
    if (!absent::PrinterBlock.contains(tag)) ReadPrinterBlock(r);
    // The flag tells LoadJobFrom whether to hand a table over, so a file without one leaves the
    // saved text table alone.
    h.HasTextTable = !absent::TextTable.contains(tag);
    if (h.HasTextTable) h.TextTable = ReadTextTableBlock(r);
    if (absent::JobLock.contains(tag)) {
        // Cleared explicitly, as the fresh job begins with the current job's fields and would
        // otherwise inherit its lock.
        Locked = 0;
    } else {
        Locked = r.readUInt8();
        LockPassword = r.readShortString();
    }
    if (!absent::PrintLayout.contains(tag)) {
        TSheetLayout& p = PrintLayout;
        p.PageWidth = r.readInt32();
        p.PageHeight = r.readInt32();
        p.MultiPageWidth = r.readInt32();
        p.MultiPageHeight = r.readInt32();
        p.RowGap = r.readInt32();
        p.ColumnGap = r.readInt32();
        p.PrinterBorderLeft = r.readInt32();
        p.PrinterBorderTop = r.readInt32();
        p.PrinterBorderRight = r.readInt32();
        p.PrinterBorderBottom = r.readInt32();
        p.MarginLeft = r.readInt32();
        p.MarginTop = r.readInt32();
        p.MarginRight = r.readInt32();
        p.MarginBottom = r.readInt32();
        p.Orientation = r.readUInt8();
        p.MultiMatrix = r.readUInt8();
        p.AutoRaster = r.readUInt8();
        p.MaterialsAcross = r.readInt32();
        p.MaterialsDown = r.readInt32();
        p.PositionCount = r.readInt32();
        PositionListX = readShortStringList(r);
        PositionListY = readShortStringList(r);
    }
    if (!absent::Background.contains(tag)) {
        // A job without a background picture is stored as 0 by 0, so the fields after the pixels
        // are present either way.
        const int w = r.readInt16();
        const int hgt = r.readInt16();
        BackgroundPicture = readPixelRows(r, w, hgt);
        UseBackgroundPicture = r.readUInt8();
        BackgroundValue = r.readInt32();
        BackgroundPictureName = r.readShortString();
    }
    // These belong to PrintLayout but form a block of their own behind the background, with their
    // own entry among the absent blocks.
    if (!absent::PrintOffsets.contains(tag)) {
        PrintLayout.PrinterOffsetX = r.readInt32();
        PrintLayout.PrinterOffsetY = r.readInt32();
    }
    if (!absent::Output.contains(tag)) {
        OutputDevice = r.readUInt8();
        PrinterName = r.readShortString();
        ShowCommentHint = r.readUInt8();
    }
    if (!absent::PlateSize.contains(tag)) {
        SavedPlateWidth = r.readInt32();
        SavedPlateHeight = r.readInt32();
    }
    if (!absent::BorderLine.contains(tag)) {
        BorderLineColor = r.readColor();
        BorderLineWidth = r.readInt32();
    }
    // Emptied first, so a layout without the blob yields an empty one. LoadJobFrom assigns it to
    // JobDevModeBlob in either case, and the previous job's blob does not linger.
    h.DevModeBlob.clear();
    if (!absent::DevModeBlob.contains(tag)) {
        const int n = r.readUInt16();
        h.DevModeBlob = r.readBytes(n);
    }
    // The reader now stands at the defaults object's record; LoadJobFrom goes on from there with
    // the marker block, the count and the objects.
    return true;
}

// Only the preview, border line, blob and marker are checked against the tag; the other blocks are
// written for each tag. A number returned by writeLayoutTagNumber must therefore not be listed as
// lacking one of those. The job is changed on the way: Magic, VersionTag and the origin take the
// written values.
void TQVJob::WriteJobHeader(BinaryWriter& w, const PlateFileWriteData& d) {
    const int tag = d.TagNumber;
    const PlateFileOptions& o = d.Settings.Options;
    const PlateFileMatrix& m = d.Settings.Matrix;

    Magic = kPlateFileMagic;
    w.writeBytes(Magic);
    VersionTag = d.Tag;
    w.writeShortString(VersionTag);
    if (!absent::Preview.contains(tag)) {
        // Decided by the name as the file will hold it, since the reader has nothing else to go
        // by. During a backup FileName ends in ".bak", which selects the small size.
        const int size = previewSizeForStoredName(storedFileName(FileName));
        writePixelRows(w, fittedImage(d.Preview, size));
    }

    // Material size, gaps and margins come from the program's settings, while the plate count,
    // columns and rows come from the job.
    w.writeInt32(m.MaterialWidth);
    w.writeInt32(m.MaterialHeight);
    w.writeInt32(m.GapY);
    w.writeInt32(m.GapX);
    w.writeInt32(PlateCount);
    w.writeInt32(Columns);
    w.writeInt32(Rows);
    w.writeInt32(m.MarginLeft);
    w.writeInt32(m.MarginRight);
    w.writeInt32(m.MarginTop);
    w.writeInt32(m.MarginBottom);

    w.writeInt32(d.Settings.Grid.StepX);
    w.writeInt32(d.Settings.Grid.StepY);
    w.writeUInt8(d.Settings.Grid.On);
    w.writeUInt8(NoFillMode);
    w.writeUInt8(Resolution);
    w.writeUInt8(Relative);
    w.writeShortString(FileName);
    w.writeUInt8(FlagD);
    w.writeUInt8(ToolSimulation);
    w.writeUInt8(LayoutFlag);
    // The origin is taken over from the options before writing, so the job and its file agree
    // after a save.
    OriginX = o.XOrigin;
    OriginY = o.YOrigin;
    w.writeInt32(OriginX);
    w.writeInt32(OriginY);
    w.writeInt16(MaterialType);
    w.writeInt16(MaterialColor);
    w.writeColor(SurfaceColor);
    w.writeColor(SubstrateColor);
    w.writeColor(BreachColor);
    w.writeColor(NoEngraveColor);
    w.writeColor(ProgramColor);
    w.writeUInt8(o.MSystem);
    w.writeInt32(LayoutRows);
    w.writeInt32(LayoutColumns);
    w.writeInt32(LayoutFirstColumnRow);
    w.writeInt32(LayoutLastColumnRow);
    w.writeReal48(LayoutTextShare);
    w.writeReal48(LayoutTopBottomOffset);
    w.writeReal48(LayoutTopBottomMultiplier);
    w.writeUInt8(LayoutMarginsAbsolute);
    w.writeUInt8(LayoutWizardJob);
    for (int32_t v : LayoutMargins)
        w.writeInt32(v);
    w.writeReal48(LayoutSideShare);
    w.writeUInt8(IdealWidthFlag);
    w.writeReal48(IdealWidth);
    w.writeUInt8(Kerning);
    // Lists are stored with their count; SaveJob has already refused a list longer than
    // kMaxRecordCount.
    writeShortStringList(w, JobInformation);
    w.writeUInt8(PageOffsetsOn);
    writeShortStringList(w, PageOffsetsX);
    writeShortStringList(w, PageOffsetsY);
    w.writeInt32(LayoutOptionH);
    w.writeInt32(LayoutOptionI);
    w.writeInt32(PrintedCounter);
    WritePrinterBlock(w);
    WriteTextTableBlock(w, d.TextTable);
    w.writeUInt8(Locked);
    w.writeShortString(LockPassword);

    const TSheetLayout& p = PrintLayout;
    w.writeInt32(p.PageWidth);
    w.writeInt32(p.PageHeight);
    w.writeInt32(p.MultiPageWidth);
    w.writeInt32(p.MultiPageHeight);
    w.writeInt32(p.RowGap);
    w.writeInt32(p.ColumnGap);
    w.writeInt32(p.PrinterBorderLeft);
    w.writeInt32(p.PrinterBorderTop);
    w.writeInt32(p.PrinterBorderRight);
    w.writeInt32(p.PrinterBorderBottom);
    w.writeInt32(p.MarginLeft);
    w.writeInt32(p.MarginTop);
    w.writeInt32(p.MarginRight);
    w.writeInt32(p.MarginBottom);
    w.writeUInt8(p.Orientation);
    w.writeUInt8(p.MultiMatrix);
    w.writeUInt8(p.AutoRaster);
    w.writeInt32(p.MaterialsAcross);
    w.writeInt32(p.MaterialsDown);
    w.writeInt32(p.PositionCount);
    writeShortStringList(w, PositionListX);
    writeShortStringList(w, PositionListY);

    const bool background = !BackgroundPicture.isNull();
    // The casts to 16 bits rely on SaveJob having checked width and height against kMaxRecordCount
    // before the header is written.
    w.writeInt16(int16_t(background ? BackgroundPicture.width() : 0));
    w.writeInt16(int16_t(background ? BackgroundPicture.height() : 0));
    writePixelRows(w, BackgroundPicture);
    w.writeUInt8(UseBackgroundPicture);
    w.writeInt32(BackgroundValue);
    w.writeShortString(BackgroundPictureName);

    w.writeInt32(p.PrinterOffsetX);
    w.writeInt32(p.PrinterOffsetY);
    w.writeUInt8(OutputDevice);
    w.writeShortString(PrinterName);
    w.writeUInt8(ShowCommentHint);
    // SaveJob refreshes both values from the plate object just before, if there is one.
    w.writeInt32(SavedPlateWidth);
    w.writeInt32(SavedPlateHeight);
    if (!absent::BorderLine.contains(tag)) {
        w.writeColor(BorderLineColor);
        w.writeInt32(BorderLineWidth);
    }
    if (!absent::DevModeBlob.contains(tag)) {
        // The length field holds at most 65535, and SaveJob turns larger blobs away. Otherwise
        // 65536 would be stored as 0 with all its bytes still following.
        w.writeUInt16(uint16_t(JobDevModeBlob.size()));
        w.writeBytes(JobDevModeBlob);
    }
    // LoadJobFrom reads this record unconditionally, which is why SaveJob supplies a spare
    // defaults object when the job has none.
    if (d.Defaults) d.Defaults->WriteObjectRecord(w, d.Record);
    if (!absent::Marker.contains(tag)) {
        // No length is stored, so the block is cut or padded with zeros to the fixed size
        // LoadJobFrom reads. The object count follows directly after it, written by SaveJob.
        QByteArray marker = d.Marker.left(kMarkerBlockSize);
        marker.append(kMarkerBlockSize - marker.size(), '\0');
        w.writeBytes(marker);
    }
}
