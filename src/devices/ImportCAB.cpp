/*
 * Turns cab printer commands into layout settings and objects of CurrentJob. ImportCabLines splits
 * the letter off each line and passes the rest to a handler, which takes its fields off the front
 * one by one, so the order of the reads is the order of the fields. A refused number travels as an
 * exception up to ImportCabLines and ends the import, whereas a text or barcode that does not fit
 * leaves a note and the import goes on.
 */
#include "devices/ImportCAB.h"

#include <QLocale>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "core/Rounding.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextBlockLayout.h"
#include "render/steps/ZintBarcode.h"

namespace labels {

namespace {
constexpr uint32_t kTextNotANumber = 43060;
constexpr uint32_t kTextOutOfRange = 43061;
constexpr uint32_t kTextBarcodeSkipped = 43062;
constexpr uint32_t kTextTextTooWide = 50901;
} // namespace

// "12.5" becomes "12,5", is read as 12.5 and gives 1250. In "1.2.3" the second dot survives the
// swap, so the token is refused, as an empty one is.
int32_t cabNumberOf(QString token) {
    const QString shown = token;
    const qsizetype dot = token.indexOf(u'.');
    if (dot >= 0) token[dot] = u',';
    // Read with the decimal comma: a second "." is no number.
    bool ok = !token.isEmpty() && !token.contains(u'.');
    double value = 0.0;
    if (ok) value = QLocale::c().toDouble(QString(token).replace(u',', u'.'), &ok);
    if (!ok || !std::isfinite(value)) throw CabNumberError{CabNumberError::NotANumber, shown};
    const double scaled = value * 100.0;
    // The limit applies to the scaled value, before it is narrowed to 32 bits: 10000 gives 1000000
    // and passes, 10000.01 is refused.
    if (std::fabs(scaled) > kCabNumberLimit) throw CabNumberError{CabNumberError::OutOfRange, shown};
    return core::roundHalfEven(scaled);
}

} // namespace labels

int32_t TImportCAB::ReadCabNumber(QString& line) {
    // Without a comma the whole line is the token and the line ends up empty. One more read then
    // meets an empty token and throws, so a line with too few numbers stops the import.
    const qsizetype comma = line.indexOf(u',');
    const QString token = comma < 0 ? line : line.left(comma);
    line.remove(0, comma < 0 ? line.size() : comma + 1);
    return labels::cabNumberOf(token);
}

QString TImportCAB::ReadCabToken(QString& line, QChar separator) {
    const qsizetype at = line.indexOf(separator);
    // Nothing is consumed here, so the next read starts at the same place.
    if (at < 0) return QString();
    const QString token = line.left(at);
    line.remove(0, at + 1);
    return token;
}

QChar TImportCAB::SplitCabCommand(QString& line) {
    if (line.isEmpty()) return QChar();
    const QChar letter = line.front();
    line.remove(0, 1);
    line.remove(u' ');
    return letter;
}

TImportCAB::Result TImportCAB::ImportCabLines(const QStringList& lines) {
    Result result;
    // Lines past kMaxLines are left out without a note.
    const int count = int(std::min<qsizetype>(lines.size(), kMaxLines));
    for (int i = 0; i < count; ++i) {
        QString line = lines[i];
        const QChar letter = SplitCabCommand(line);
        try {
            // Letters are matched by case. Unknown ones, and the null character of an empty line,
            // are passed over.
            switch (letter.unicode()) {
            case u'e':
                ImportCabClear();
                break;
            case u'O':
                ImportCabOrientation(line);
                break;
            case u'D':
                ImportCabOffsets(line);
                break;
            case u'S':
                ImportCabLabelSize(line);
                break;
            case u'T':
                // The note quotes lines[i], because line has already lost its letter and blanks.
                if (!ImportCabText(line))
                    result.notes << GetLanguageText(labels::kTextTextTooWide).arg(i + 1).arg(lines[i]);
                break;
            case u'B':
                if (!ImportCabBarcode(line))
                    result.notes << GetLanguageText(labels::kTextBarcodeSkipped).arg(i + 1).arg(lines[i]);
                break;
            default:
                break;
            }
        } catch (const labels::CabNumberError& e) {
            result.ok = false;
            result.line = i + 1;
            const uint32_t id = e.kind == labels::CabNumberError::NotANumber ? labels::kTextNotANumber
                                                                             : labels::kTextOutOfRange;
            result.message = GetLanguageText(id).arg(e.token).arg(i + 1).arg(lines[i]);
            return result;
        }
    }
    return result;
}

void TImportCAB::ImportCabClear() {
    if (CurrentJob) CurrentJob->Clear();
}

void TImportCAB::ImportCabOrientation(QString line) {
    if (!CurrentJob) return;
    for (const QString& token : line.split(u','))
        if (token.startsWith(u'R')) CurrentJob->PrintLayout.Orientation = 4;
}

void TImportCAB::ImportCabOffsets(QString line) {
    // Both numbers are read before the job is tested or changed, so a refused one is reported even
    // without a job and never leaves half an offset behind.
    const int32_t x = ReadCabNumber(line);
    const int32_t y = ReadCabNumber(line);
    if (!CurrentJob) return;
    CurrentJob->PrintLayout.PrinterOffsetX = x;
    CurrentJob->PrintLayout.PrinterOffsetY = y;
}

// "l1;0,0,68,71,100" drops "l1" and gives height 6800, pitch 7100 and width 10000. The pitch runs
// from label to label, so the row gap is 7100 - 6800 = 300.
void TImportCAB::ImportCabLabelSize(QString line) {
    ReadCabToken(line, u';');
    const int32_t left = ReadCabNumber(line);
    const int32_t top = ReadCabNumber(line);
    const int32_t height = ReadCabNumber(line);
    const int32_t pitch = ReadCabNumber(line);
    const int32_t width = ReadCabNumber(line);
    if (!CurrentJob || !CurrentJob->PlateObject()) return;
    TSheetLayout& s = CurrentJob->PrintLayout;
    s.MarginLeft = left;
    s.MarginTop = top;
    s.MarginRight = 0;
    s.MarginBottom = 0;
    s.RowGap = pitch - height;
    s.PageWidth = width + left;
    s.PageHeight = height + top;
    TQVObject& plate = *CurrentJob->PlateObject();
    plate.Height = height;
    plate.Width = width;
}

// "10,20,90,3,5,q;AB" gives x 1000, y 2000, rotation 900 (tenths of a degree) and size 500; "3"
// and "q" are skipped and "AB" is the text. The size needs its own comma, or the number would run
// on into the text.
bool TImportCAB::ImportCabText(QString line) {
    const int32_t x = ReadCabNumber(line);
    const int32_t y = ReadCabNumber(line);
    const int32_t rotation = core::roundHalfEven(ReadCabNumber(line) / 10.0);
    ReadCabToken(line, u',');
    const int32_t size = ReadCabNumber(line);
    ReadCabToken(line, u';');
    const QString text = line;
    if (!CurrentJob || !DefaultObject) return true;

    std::unique_ptr<TQVObject> block = TQVJob::CopyOf(*DefaultObject);
    block->BoxLeft = x;
    block->BoxBottom = y;
    block->Rotation = rotation;
    block->Part.edit().FontHeight = size;
    block->Part.edit().Lines = QStringList{text};
    block->ClearLineCopies();
    block->Kind = qokTextBlock;
    // Block and letters share this id; index 0 marks the block and the letters count from 1.
    const int32_t groupId = CurrentJob->NewGroupId();
    block->GroupId = groupId;
    block->GroupIndex = 0;
    block->FlagSet = (block->FlagSet & ~VariableTextFlag) | TextFlag | TWHORLIMIT;
    // A text wider than any label is refused, as a barcode is.
    const int64_t wide = TrueTypeTextWidth(*block);
    // Tested in 64 bits, before the width is narrowed and before the job receives an object.
    if (std::llabs(wide) > labels::kCabNumberLimit) return false;
    const int32_t width = int32_t(wide);
    // Here y is the lower edge, so the box grows upwards: y 2000 and size 500 give a top of 1500.
    block->BoxTop = y - size;
    block->BoxRight = x + width;
    block->Width = width;
    block->Height = size;
    block->ReferenceKind = apBottomLeft;
    block->UpdateAnchor();
    // The job owns the block from here on; added serves as the pattern for the letters, which
    // inherit its font and rotation.
    TQVObject* added = CurrentJob->AddObject(std::move(block));

    int32_t index = 0;
    // Going by code points keeps a character outside the 16-bit range as one letter instead of two
    // surrogate halves.
    for (const char32_t code : text.toUcs4()) {
        std::unique_ptr<TQVObject> letter = TQVJob::CopyOf(*added);
        letter->ClearLines();
        letter->ClearLineCopies();
        letter->Kind = qokCharacter;
        letter->Selected = 1;
        letter->GroupId = groupId;
        letter->GroupIndex = ++index;
        letter->UserGroup = 0;
        letter->Part.edit().Lines = QStringList{QString::fromUcs4(&code, 1)};
        CurrentJob->AddObject(std::move(letter))->ClearPoints();
    }
    // Runs last, once the whole group is in the job.
    LayoutTextBlock(groupId);
    return true;
}

// Takes the same field order as ImportCabText, but y is the upper edge unless the code is turned
// by 180 degrees.
bool TImportCAB::ImportCabBarcode(QString line) {
    const int32_t x = ReadCabNumber(line);
    const int32_t y = ReadCabNumber(line);
    const int32_t rotation = core::roundHalfEven(ReadCabNumber(line) / 10.0);
    ReadCabToken(line, u',');
    const int32_t height = ReadCabNumber(line);
    ReadCabToken(line, u';');
    const QString data = line;
    if (!CurrentJob || !DefaultObject) return true;

    std::unique_ptr<TQVObject> code = TQVJob::CopyOf(*DefaultObject);
    code->BoxLeft = x;
    code->BoxTop = y;
    code->Rotation = rotation;
    code->Part.edit().FontHeight = height;
    code->Part.edit().Lines = QStringList{data};
    code->ClearLineCopies();
    code->Barcode.edit().Data = data;
    code->Kind = qokTextBlock;
    code->Part.edit().FontKind = 2;
    code->Zint.edit().BarcodeType = tBARCODE_C25INTER;
    code->GroupId = CurrentJob->NewGroupId();
    code->GroupIndex = 0;
    code->FlagSet = (code->FlagSet & ~VariableTextFlag) | TextFlag | TWHORLIMIT | TWVERLIMIT;
    int bitmapWidth = 0, bitmapHeight = 0;
    GetBarcodeBitmapSize(*code, QString(), bitmapWidth, bitmapHeight);
    // Data the symbology cannot carry gives no symbol, and so no width; a
    // symbol wider than any label is refused the same way.
    if (bitmapWidth <= 0 || bitmapHeight <= 0) return false;
    // The bitmap lends only its proportions: 300 by 100 pixels at height 1200 gives width 3600.
    const double exact = double(bitmapWidth) / bitmapHeight * height;
    if (std::fabs(exact) > labels::kCabNumberLimit) return false;
    const int32_t width = core::roundHalfEven(exact);
    // Turned by 180 degrees, x and y name the opposite corner, so the box extends left and up: x
    // 5000 and width 3600 give a left edge of 1400.
    if (rotation == 1800) {
        code->BoxRight = x;
        code->BoxBottom = y;
        code->BoxLeft = x - width;
        code->BoxTop = y - height;
    } else {
        code->BoxBottom = y + height;
        code->BoxRight = x + width;
    }
    code->ReferenceKind = apCenter;
    code->Width = width;
    code->Height = height;
    code->UpdateAnchor();
    code->UpdateBoxFromAnchor();
    CurrentJob->AddObject(std::move(code));
    return true;
}
