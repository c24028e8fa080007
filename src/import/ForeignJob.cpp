/*
 * Reads the line-based job text of another program, sets the size of the plate and adds a text
 * block with its characters for each text area. ImportPexarJob loads the file and reports trouble;
 * importForeignJob finds the start of the data, reads the plate's values and calls readTextArea
 * once per area. Everything depends on position: LineReader and NumberLine hand out lines and
 * numbers strictly in order, so a read left out shifts all that follow. A number that cannot be
 * used is thrown as BadNumber and ends the import, while areas finished before it stay in the job.
 */
#include "import/ForeignJob.h"

#include <QFile>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "core/CodePage.h"
#include "core/Real48.h"
#include "core/Rounding.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextBlockLayout.h"
#include "platform/Folders.h"
#include "platform/PromptService.h"
#include "language/NamedFileText.h"
#include "platform/NamedFiles.h"

namespace {

constexpr uint32_t kTextReadStopped = 41140;
constexpr uint32_t kTextCannotOpen = 9;

const QString kUtilityFont = QStringLiteral("VUtility.ef2");

constexpr uint32_t kBlockFlags = 0x1128; // fixed text and the block's frame bits
constexpr uint32_t kCharacterFlags = 0x2A;
constexpr uint8_t kAnchorCentre = 5;
constexpr uint8_t kAnchorCharacter = 7;

// A number that cannot be read stops the import.
struct BadNumber {
    QString token;
};

// The other program's umlauts; every other byte is a Windows-1252 character.
QChar foreignChar(uint8_t byte) {
    // These are the places of the umlauts in the DOS code page 437. Byte 0x84 is an ä there, while
    // Windows-1252 has a low quotation mark at that place.
    switch (byte) {
    case 0x84:
        return QChar(0xE4);
    case 0x8E:
        return QChar(0xC4);
    case 0x94:
        return QChar(0xF6);
    case 0x99:
        return QChar(0xD6);
    case 0x81:
        return QChar(0xFC);
    case 0x9A:
        return QChar(0xDC);
    default:
        return QChar(core::decode8BitChar(byte));
    }
}

// Lines end with CR; the byte after a CR is skipped, and no CR or LF is ever
// part of a line.
class LineReader {
  public:
    explicit LineReader(const QByteArray& bytes) : bytes_(bytes) {}
    bool atEnd() const { return pos_ >= bytes_.size(); }
    int lineNumber() const { return line_; }

    QByteArray next() {
        QByteArray line;
        // Counted even past the end, where next returns an empty line, so that a number missing
        // there is reported with a line of its own.
        ++line_;
        while (pos_ < bytes_.size()) {
            const char c = bytes_[pos_++];
            if (c == '\r') {
                // After a CR as the last byte this leaves pos_ one beyond the size, which is why
                // the end is tested with >= and not with ==.
                ++pos_;
                break;
            }
            if (c != '\n') line.append(c);
        }
        return line;
    }
    void skip(int n) {
        for (int i = 0; i < n; ++i)
            next();
    }
    // Skips up to and including the first line holding text; false at the end of the file.
    bool skipPast(const char* text) {
        while (!atEnd())
            if (next().contains(text)) return true;
        return false;
    }

  private:
    // Not a copy: the bytes must live as long as the reader.
    const QByteArray& bytes_;
    qsizetype pos_ = 0;
    int line_ = 0;
};

// The numbers of one line, read from the left. A line without a blank gives
// itself as its token and stays as it is, so it yields the same number again.
class NumberLine {
  public:
    explicit NumberLine(QByteArray line) : line_(std::move(line)) {}

    double number() {
        QByteArray token;
        const qsizetype blank = line_.indexOf(' ');
        if (blank < 0) {
            token = line_;
        } else {
            // The cut is made at one blank. "10.5 20" gives 10.5, then 20, and 20 again from then
            // on; with two blanks between the numbers the second token is empty and is refused.
            token = line_.left(blank + 1);
            line_.remove(0, blank + 1);
        }
        return parse(token);
    }

  private:
    // The other program writes "." as the decimal mark where a "," is expected.
    static double parse(const QByteArray& raw) {
        QByteArray token = raw.trimmed();
        const qsizetype dot = token.indexOf('.');
        // Only the first dot is changed, so a second mark of either kind shows up in the test
        // below: "12.5" and "12,5" both give 12.5, while "1.234,5" turns into "1,234,5" and is
        // refused.
        if (dot >= 0) token[dot] = ',';
        bool ok = !token.isEmpty() && token.count(',') <= 1 && !token.contains('.');
        double value = 0.0;
        if (ok) {
            token.replace(',', '.');
            value = token.toDouble(&ok);
        }
        if (!ok || !std::isfinite(value)) throw BadNumber{QString::fromLatin1(raw)};
        return core::roundToReal48(value);
    }

    QByteArray line_;
};

// round(value * factor); a result that no 32-bit number holds is refused.
int32_t scaled(double value, double factor) {
    const double v = value * factor;
    // Written as a negated "less than" so that NaN is refused as well. The limit is tested before
    // the conversion, since a double out of range has no defined int32_t value.
    if (!(std::fabs(v) < 2147483647.0)) throw BadNumber{QString::number(value)};
    return core::roundHalfEven(v);
}

// Angles are tenths of a degree: pi / 2 gives 900.
int32_t angleFromRadians(double radians) {
    return scaled(radians, 1800.0 / std::numbers::pi);
}

// Callers add up in 64 bits, so the sum cannot overflow before it is tested here.
int32_t sumAngle(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
        throw BadNumber{QString::number(value)};
    return int32_t(value);
}

// The font stays with its character because the lines of one area may name different fonts.
struct ForeignChar {
    QChar character;
    QString font;
};

QString decodeLine(const QByteArray& line) {
    QString text;
    text.reserve(line.size());
    for (char c : line)
        text.append(foreignChar(uint8_t(c)));
    return text;
}

// The utility font's symbols sit on other letters there.
QChar utilityChar(QChar c, int32_t& rotation) {
    switch (c.unicode()) {
    case 'B':
        return u'~';
    case 'C':
        return u'r';
    case 'H':
        return u'b';
    case 'I':
        return u'c';
    case 'K':
        return u'W';
    case 'N':
        // This symbol depends on the rotation and also changes it. In a turned text the first N
        // becomes "v" and sets the rotation of the entire block to 0; an N after that finds 0 and
        // becomes character 127.
        if (rotation != 0) {
            rotation = 0;
            return u'v';
        }
        return QChar(127);
    case 'P':
        return u'}';
    case 'Q':
        return u's';
    case 'U':
        return u'H';
    case 'p':
        return u')';
    case 'r':
        return u'(';
    default:
        return c;
    }
}

// rotation belongs to the caller and may come back as 0, so the block's rotation has to be set
// after the last line has been appended.
void appendLine(std::vector<ForeignChar>& chars, const QByteArray& fontLine, const QByteArray& textLine,
                int32_t& rotation) {
    const QString font = MapPexarFont(decodeLine(fontLine));
    for (QChar c : decodeLine(textLine))
        chars.push_back({font == kUtilityFont ? utilityChar(c, rotation) : c, font});
}

struct PlateState {
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t angle = 0;
};

// Reads one area to its end before it makes an object, so a bad number leaves nothing of that area
// in the job. The texts of its lines are joined into a single line of the block, and the block and
// its characters share a new group, the block at index 0 and the characters from 1.
void readTextArea(LineReader& in, const PlateState& plate) {
    NumberLine(in.next()).number(); // two numbers the import does not use
    NumberLine position(in.next());
    const double x = position.number();
    const double y = position.number();
    NumberLine size(in.next());
    int32_t fontHeight = scaled(size.number(), 100.0);
    // Two values that are not kept; reading them still stops the import if one is unreadable.
    size.number();
    size.number();
    in.skip(1);
    NumberLine slantLine(in.next());
    const int32_t slant = scaled(slantLine.number(), 10.0);
    // The file's angle is taken away from a full turn: pi / 2 gives 3600 - 900 = 2700, to which
    // the plate's angle is added. An angle of 0 gives 3600, which the next line turns into 0.
    int32_t rotation = sumAngle(3600 - int64_t(angleFromRadians(slantLine.number())) + plate.angle);
    if (rotation == 3600) rotation = 0;
    NumberLine widthLine(in.next());
    const int32_t width = scaled(widthLine.number(), 100.0);
    const double widthFactor = core::roundToReal48(widthLine.number());
    in.skip(1);
    const QByteArray fontLine = in.next();
    in.skip(1);
    NumberLine countLine(in.next());
    countLine.number();
    const int32_t further = scaled(countLine.number(), 1.0);
    QByteArray text = in.next();
    // Guarantees at least one character, which chars.front() below relies on.
    if (text.isEmpty()) text = " ";

    std::vector<ForeignChar> chars;
    appendLine(chars, fontLine, text, rotation);
    for (int32_t i = 0; i < further; ++i) {
        // Overwrites the height read before, so the last line's height holds for the whole block.
        fontHeight = scaled(NumberLine(in.next()).number(), 100.0);
        const QByteArray font = in.next();
        in.skip(1);
        appendLine(chars, font, in.next(), rotation);
    }

    auto block = std::make_unique<TQVObject>();
    TQVJob::CopyObject(DefaultObject, block.get());
    // With x = 12.5 and a plate offset of 10, the block lands at 1250 + 1000 = 2250.
    block->ReferenceX = scaled(x, 100.0) + plate.offsetX;
    block->ReferenceY = scaled(y, 100.0) + plate.offsetY;
    block->ReferenceKind = kAnchorCentre;
    block->Part.edit().FontHeight = fontHeight;
    block->Height = fontHeight;
    block->Slant = slant;
    block->Width = width;
    block->Part.edit().CharWidthFactor = widthFactor;
    block->ScaleX = widthFactor;
    block->Rotation = rotation;
    QString line;
    line.reserve(qsizetype(chars.size()));
    for (const ForeignChar& c : chars)
        line.append(c.character);
    block->Part.edit().Lines = QStringList{line};
    block->Part.edit().LineCopies.clear();
    block->FlagSet = DefaultObject->FlagSet | kBlockFlags;
    block->Kind = qokTextBlock;
    const int32_t groupId = CurrentJob->NewGroupId();
    block->GroupId = groupId;
    block->GroupIndex = 0;
    block->Selected = 0;
    block->Part.edit().FontName = chars.front().font;
    block->Part.edit().FixedFrame = 1;
    // The job owns the block from here on. added is still used while the characters are appended,
    // so the job must keep its objects in place as it grows.
    TQVObject* added = CurrentJob->AddObject(std::move(block));
    if (added->BoxLeft == 0 && added->BoxTop == 0 && added->BoxRight == 0 && added->BoxBottom == 0)
        added->UpdateBoxFromAnchor();
    else
        added->UpdateAnchor();

    int32_t index = 0;
    for (const ForeignChar& c : chars) {
        // Starts as a copy of the finished block, so what is not set below, such as the height,
        // comes from there.
        auto ch = std::make_unique<TQVObject>(*added);
        ch->Part.edit().Lines.clear();
        ch->Part.edit().LineCopies.clear();
        ch->Kind = qokCharacter;
        ch->Selected = 1;
        ch->GroupId = groupId;
        ch->GroupIndex = ++index;
        ch->Part.edit().FontName = c.font;
        ch->Part.edit().FontHeight = added->Part->FontHeight;
        ch->TrueType = DefaultObject->TrueType;
        ch->Part.edit().FixedFrame = 1;
        ch->ReferenceKind = kAnchorCharacter;
        // Slant and rotation stay with the block; its characters carry 0.
        ch->Slant = 0;
        ch->Rotation = 0;
        ch->Part.edit().CharWidthFactor = widthFactor;
        ch->ScaleX = widthFactor;
        ch->FlagSet |= kCharacterFlags;
        ch->UserGroup = 1;
        ch->Part.edit().Lines = QStringList{QString(c.character)};
        CurrentJob->AddObject(std::move(ch))->ClearPoints();
    }
    // The layout is given just the group's number, so the block and its characters must be in the
    // job by now. The block's flags are set anew before each pass.
    for (int pass = 0; pass < 2; ++pass) {
        added->FlagSet |= kBlockFlags;
        LayoutTextBlock(groupId);
    }
}

} // namespace

// The search respects case, and the order decides when a line holds more than one of the words:
// UTILITY wins over GOTHIC. A line with none of them gets the last font.
QString MapPexarFont(const QString& fontLine) {
    if (fontLine.contains(QLatin1String("UTILITY"))) return kUtilityFont;
    if (fontLine.contains(QLatin1String("GOTHIC"))) return QStringLiteral("Helvet1.ef2");
    if (fontLine.contains(QLatin1String("PFEILE"))) return kUtilityFont;
    return QStringLiteral("Norm West 1L (1451-3).EF2");
}

namespace import {

ForeignJobResult importForeignJob(const QByteArray& bytes) {
    ForeignJobResult result;
    LineReader in(bytes);
    // A first line "1.00" satisfies the first search, so the anchor is a later one.
    if (!in.skipPast("1.") || !in.skipPast("1.00")) return result;
    try {
        in.skip(2);
        NumberLine size(in.next());
        const int32_t width = scaled(size.number(), 100.0);
        const int32_t height = scaled(size.number(), 100.0);
        NumberLine offset(in.next());
        PlateState plate;
        plate.offsetX = scaled(offset.number(), 100.0);
        plate.offsetY = scaled(offset.number(), 100.0);
        in.skip(5);
        // Turned the same way as an area's angle: 4.71239 gives 3600 - 2700 = 900.
        plate.angle = sumAngle(3600 - int64_t(angleFromRadians(NumberLine(in.next()).number())));
        if (plate.angle == 3600) plate.angle = 0;
        TQVObject& p = *CurrentJob->PlateObject();
        p.Width = width;
        p.Height = height;
        // A plate turned by 900 is stored upright instead, with its sides exchanged. The angle
        // then goes to 0, or the areas below would be turned as well.
        if (plate.angle == 900) {
            std::swap(p.Width, p.Height);
            plate.angle = 0;
        }
        // A count of 0 or less adds no area, but the plate already has its new size.
        const int32_t areas = scaled(NumberLine(in.next()).number(), 1.0);
        // A count beyond the file's end stops at the first missing number.
        for (int32_t i = 0; i < areas; ++i)
            readTextArea(in, plate);
    } catch (const BadNumber& bad) {
        result.complete = false;
        // The last line read when the import stopped, counted from 1.
        result.line = in.lineNumber();
        result.token = bad.token;
    }
    return result;
}

} // namespace import

// False does not mean that the job is unchanged: when a number stops the import, the plate's size
// and the areas read before it may already be in place.
bool ImportPexarJob(const QString& fileName) {
    const QString path = platform::nativePath(fileName);
    platform::NamedFileError why;
    const std::optional<QByteArray> bytes = platform::readNamedFile(path, platform::limits::kPlateFile, &why);
    if (!bytes) {
        platform::prompts().message(language::namedFileMessage(path, why, kTextCannotOpen),
                                    GetLanguageText(51), platform::PromptIcon::Error,
                                    platform::PromptButtons::Ok);
        return false;
    }
    const import::ForeignJobResult result = import::importForeignJob(*bytes);
    if (result.complete) return true;
    platform::prompts().message(GetLanguageText(kTextReadStopped).arg(result.line).arg(result.token),
                                GetLanguageText(51), platform::PromptIcon::Error,
                                platform::PromptButtons::Ok);
    return false;
}
