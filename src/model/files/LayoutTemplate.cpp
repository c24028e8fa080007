// Matrix templates (".vtp"): the plate size, material, border and print
// layout of a job as an INI file, guarded by two integrity codes that tie the
// sizes to each other.
#include <cstdlib>

#include "core/IniFile.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/files/TemplateCodeTable.h"
#include "platform/DurableFiles.h"
#include "platform/Folders.h"
#include "platform/NamedFiles.h"
#include "platform/PromptService.h"

namespace {

// The section names belong to the file format. Under another name, stored codes would not be found
// and values would quietly fall back to their defaults.
const QString kChecksum = QStringLiteral("CHECKSUM");
const QString kMaterial = QStringLiteral("MATERIAL");
const QString kBorder = QStringLiteral("BORDER");
const QString kPrinterLayout = QStringLiteral("PRINTERLAYOUT");

// What a template carries, staged until the codes have been checked.
struct TemplateValues {
    // WriteLayoutIni fills only the sizes, the outer distances and Layout, which is what the codes
    // need; ReadLayoutIni fills every field.
    int16_t MaterialType = 0;
    int16_t MaterialColor = 0;
    uint32_t SurfaceColor = 0;
    int32_t Radius = 0;
    uint8_t BorderType = 0;
    int32_t OuterLeft = 0;
    int32_t OuterRight = 0;
    int32_t OuterTop = 0;
    int32_t OuterBottom = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    TSheetLayout Layout;
};

// A sum as 15 zero-padded digits (a minus sign before them).
QString paddedSum(int64_t sum) {
    // 1250 becomes 000000000001250 and -40 becomes -000000000000040. A sum of two int32 values has
    // at most 10 digits, so it fits in the 15.
    const QString digits = QString::number(std::llabs(sum)).rightJustified(15, u'0');
    return sum < 0 ? QStringLiteral("-") + digits : digits;
}

QString integrityCode(int64_t first, int64_t second) {
    // The fixed width keeps the two sums apart once they are joined: unpadded, 12 and 3 would give
    // the same text as 1 and 23.
    return TQVJob::EncodeChecksum(paddedSum(first) + paddedSum(second));
}

// Ties the plate's width to the left distance and its height to the right one: 1000 wide with 20
// at the left gives the sum 1020. Writer and reader share this function, and a different pairing
// would refuse templates already saved. The sums are made in 64 bits, so they cannot overflow.
QString code1(const TemplateValues& v) {
    return integrityCode(int64_t(v.Width) + v.OuterLeft, int64_t(v.Height) + v.OuterRight);
}

// The same for the top and bottom distances with the page width and height.
QString code2(const TemplateValues& v) {
    return integrityCode(int64_t(v.OuterTop) + v.Layout.PageWidth,
                         int64_t(v.OuterBottom) + v.Layout.PageHeight);
}

// Compared over the computed code's length: a shorter stored code differs.
bool codeMatches(const QString& stored, const QString& computed) {
    return stored.size() >= computed.size() && QStringView(stored).left(computed.size()) == computed;
}

} // namespace

// Replaces each digit by the table letter at that index, so 7 takes entry 7. Other characters,
// such as the minus sign of a negative sum, stay as they are.
QString TQVJob::EncodeChecksum(const QString& digits) {
    QString letters = digits;
    for (QChar& c : letters)
        if (c >= u'0' && c <= u'9') c = QLatin1Char(model::kTemplateCodeLetters[c.unicode() - u'0']);
    return letters;
}

// Builds the whole template in memory and writes it in one go. Without a plate it returns false
// silently; a failed write also shows a message.
bool TQVJob::WriteLayoutIni(const QString& fileName) const {
    const TQVObject* plate = PlateObject();
    if (!plate) return false;
    TemplateValues v;
    v.Width = plate->Width;
    v.Height = plate->Height;
    v.OuterLeft = plate->OuterLeft;
    v.OuterRight = plate->OuterRight;
    v.OuterTop = plate->OuterTop;
    v.OuterBottom = plate->OuterBottom;
    v.Layout = PrintLayout;

    const QString path = platform::nativePath(fileName);
    core::IniFile ini;
    ini.writeString(kChecksum, QStringLiteral("CODE1"), code1(v));
    ini.writeString(kChecksum, QStringLiteral("CODE2"), code2(v));
    ini.writeInteger(kMaterial, QStringLiteral("TYPE"), MaterialType);
    ini.writeInteger(kMaterial, QStringLiteral("COLOR"), MaterialColor);
    // Stored as a signed number: 0xFFFFFFFF is written as -1, and the cast to uint32_t in
    // ReadLayoutIni turns it back.
    ini.writeInteger(kMaterial, QStringLiteral("SURFACECOLOR"), int(SurfaceColor));
    ini.writeInteger(kBorder, QStringLiteral("RADIUS"), plate->Part->Radius);
    // The file counts border types from 1, so 0 to 3 become 1 to 4. Any other type writes no key.
    if (plate->BorderType <= 3)
        ini.writeInteger(kBorder, QStringLiteral("BORDERTYPE"), plate->BorderType + 1);
    ini.writeInteger(kBorder, QStringLiteral("LEFT"), plate->OuterLeft);
    ini.writeInteger(kBorder, QStringLiteral("RIGHT"), plate->OuterRight);
    ini.writeInteger(kBorder, QStringLiteral("TOP"), plate->OuterTop);
    ini.writeInteger(kBorder, QStringLiteral("BOTTOM"), plate->OuterBottom);
    const TSheetLayout& l = PrintLayout;
    auto layout = [&](const char* key, int value) {
        ini.writeInteger(kPrinterLayout, QString::fromLatin1(key), value);
    };
    // The label size is the plate's size; the reader puts these two back into Width and Height and
    // needs them for the first code.
    layout("LABELWIDTH", plate->Width);
    layout("LABELLENGTH", plate->Height);
    layout("MATERIALWIDTH", l.PageWidth);
    layout("MATERIALLENGTH", l.PageHeight);
    layout("MULTIMATRIXWIDTH", l.MultiPageWidth);
    layout("MULTIMATRIXLENGTH", l.MultiPageHeight);
    layout("MULTIMATRIXPOS", l.PositionCount);
    layout("MATRIXPERPAGEX", l.MaterialsAcross);
    layout("MATRIXPERPAGEY", l.MaterialsDown);
    layout("ROWDISTANCE", l.RowGap);
    layout("COLDISTANCE", l.ColumnGap);
    layout("XOFFSET", l.PrinterOffsetX);
    layout("YOFFSET", l.PrinterOffsetY);
    ini.writeBool(kPrinterLayout, QStringLiteral("USECABBORDER"), l.CabBorderCorrection != 0);
    layout("CABBORDERXCORR", l.CabXCorrection);
    layout("BORDERLEFT", l.MarginLeft);
    layout("BORDERRIGHT", l.MarginRight);
    layout("BORDERTOP", l.MarginTop);
    layout("BORDERBOTTOM", l.MarginBottom);

    // Through the one writer: a protected file stays, a FIFO is written in place, a replaced file keeps its
    // mode.
    const platform::FileWriteResult written = platform::writeFileDurably(path, ini.toBytes());
    if (written) return true;
    platform::prompts().message(language::saveFailedMessage(path, written), GetLanguageText(51),
                                platform::PromptIcon::Error, platform::PromptButtons::Ok);
    return false;
}

// Reads all values into v, checks both codes and only then changes the job and its plate. Each
// failure returns false without a message of its own here and leaves the job as it was.
bool TQVJob::ReadLayoutIni(const QString& fileName) {
    TQVObject* plate = PlateObject();
    core::IniFile ini;
    if (!plate || !platform::loadNamedIni(ini, platform::nativePath(fileName))) return false;

    TemplateValues v;
    v.MaterialType = int16_t(ini.readInteger(kMaterial, QStringLiteral("TYPE"), 0));
    v.MaterialColor = int16_t(ini.readInteger(kMaterial, QStringLiteral("COLOR"), 0));
    v.SurfaceColor = uint32_t(ini.readInteger(kMaterial, QStringLiteral("SURFACECOLOR"), 0));
    v.Radius = ini.readInteger(kBorder, QStringLiteral("RADIUS"), 0);
    // A missing key counts as 1 and gives type 0; a number outside 1 to 4 keeps the plate's
    // present type.
    const int borderType = ini.readInteger(kBorder, QStringLiteral("BORDERTYPE"), 1);
    v.BorderType = borderType >= 1 && borderType <= 4 ? uint8_t(borderType - 1) : plate->BorderType;
    v.OuterLeft = ini.readInteger(kBorder, QStringLiteral("LEFT"), 0);
    v.OuterRight = ini.readInteger(kBorder, QStringLiteral("RIGHT"), 0);
    v.OuterTop = ini.readInteger(kBorder, QStringLiteral("TOP"), 0);
    v.OuterBottom = ini.readInteger(kBorder, QStringLiteral("BOTTOM"), 0);
    auto layout = [&](const char* key, int def) {
        return ini.readInteger(kPrinterLayout, QString::fromLatin1(key), def);
    };
    // The defaults for missing keys enter the codes like read values, so a template that lacks a
    // size usually fails the check below.
    v.Width = layout("LABELWIDTH", 1000);
    v.Height = layout("LABELLENGTH", 1000);
    TSheetLayout& l = v.Layout;
    // Starts from the job's present layout, so that fields without a key in the file keep their
    // values.
    l = PrintLayout;
    l.PageWidth = layout("MATERIALWIDTH", 1000);
    l.PageHeight = layout("MATERIALLENGTH", 200);
    l.MultiPageWidth = layout("MULTIMATRIXWIDTH", 10000);
    l.MultiPageHeight = layout("MULTIMATRIXLENGTH", 10000);
    l.PositionCount = layout("MULTIMATRIXPOS", 1);
    l.MaterialsAcross = layout("MATRIXPERPAGEX", 1);
    l.MaterialsDown = layout("MATRIXPERPAGEY", 1);
    l.RowGap = layout("ROWDISTANCE", 0);
    l.ColumnGap = layout("COLDISTANCE", 0);
    l.PrinterOffsetX = layout("XOFFSET", 0);
    l.PrinterOffsetY = layout("YOFFSET", 0);
    l.CabBorderCorrection = ini.readBool(kPrinterLayout, QStringLiteral("USECABBORDER"), false) ? 1 : 0;
    l.CabXCorrection = layout("CABBORDERXCORR", 0);
    l.MarginLeft = layout("BORDERLEFT", 0);
    l.MarginRight = layout("BORDERRIGHT", 0);
    l.MarginTop = layout("BORDERTOP", 0);
    l.MarginBottom = layout("BORDERBOTTOM", 0);

    // The codes are computed afresh from the values just read. If LABELWIDTH was changed from 1000
    // to 1001 and CODE1 was not, the first sum differs and the template is refused.
    if (!codeMatches(ini.readString(kChecksum, QStringLiteral("CODE1")), code1(v)) ||
        !codeMatches(ini.readString(kChecksum, QStringLiteral("CODE2")), code2(v)))
        return false;

    // From here on nothing can return early, so the job takes over the template as a whole.
    MaterialType = v.MaterialType;
    MaterialColor = v.MaterialColor;
    SurfaceColor = v.SurfaceColor;
    plate->Part.edit().Radius = v.Radius;
    plate->BorderType = v.BorderType;
    plate->OuterLeft = v.OuterLeft;
    plate->OuterRight = v.OuterRight;
    plate->OuterTop = v.OuterTop;
    plate->OuterBottom = v.OuterBottom;
    plate->Width = v.Width;
    plate->Height = v.Height;
    // The plate's box follows its size, as everywhere else the plate is sized.
    plate->BoxRight = plate->BoxLeft + v.Width;
    // With BoxTop 100 and a height of 500 the bottom becomes 600; the box keeps its top left
    // corner.
    plate->BoxBottom = plate->BoxTop + v.Height;
    // l refers to v.Layout: the old layout with the template's values laid over it.
    PrintLayout = l;
    return true;
}
