#pragma once
// The version tags of plate and layout files and the sets of tags whose files
// lack a header block or a record item. Tags are numbered in the order they
// appeared (1 to 34); the current tag is number 35. Tags 10 and 26 were side
// branches: many sets leave them out although they hold tags on both sides.
#include <QString>
#include <cstdint>
#include <initializer_list>

namespace model {

constexpr int kNumberedTagCount = 34;
constexpr int kCurrentTagNumber = 35;
// The layouts the writer produces besides the current one.
constexpr int kTag403Number = 33;    // "VANOR/QV3.0/BUILD-403": compatibility save
constexpr int kExportTagNumber = 29; // "VANOR/QV2.0/BUILD327": export to the older type

extern const QString kCurrentVersionTagText; // "VANOR/QV3.0/BUILD-405"
extern const QString kTag403Text;            // "VANOR/QV3.0/BUILD-403"
extern const QString kExportTagText;         // "VANOR/QV2.0/BUILD327"

// Tag number n (1..34) as stored; the current tag for 35; empty otherwise.
QString versionTagText(int number);
// 1..34 for a known tag, 35 for the current tag and for an empty one, 0 when unknown.
int versionTagNumber(const QString& tag);

// A set of tag numbers 1..35, written as inclusive ranges.
class TagSet {
  public:
    struct Range {
        int first;
        int last;
    };
    constexpr TagSet() = default;
    constexpr TagSet(std::initializer_list<Range> ranges) {
        for (const Range& r : ranges)
            for (int n = r.first; n <= r.last; ++n)
                bits_ |= uint64_t(1) << n;
    }
    constexpr bool contains(int number) const { return number >= 0 && number < 64 && (bits_ >> number) & 1u; }

  private:
    uint64_t bits_ = 0;
};

// Sets of tags whose files LACK a block or item ("absent for").
namespace absent {

// Header blocks.
inline constexpr TagSet Preview{{1, 7}};
inline constexpr TagSet MatrixColumnsRows{{1, 2}};
inline constexpr TagSet Material{{1, 8}};
inline constexpr TagSet IdealWidth{{1, 1}};
inline constexpr TagSet Kerning{{1, 9}, {11, 13}};
inline constexpr TagSet PageOffsets{{1, 10}};
inline constexpr TagSet LayoutOptions{{1, 12}};
inline constexpr TagSet PrintedCounter{{1, 9}, {11, 18}};
inline constexpr TagSet PrinterBlock{{1, 9}, {11, 20}};
inline constexpr TagSet TextTable{{1, 9}, {11, 21}};
inline constexpr TagSet JobLock{{1, 9}, {11, 22}};
inline constexpr TagSet PrintLayout{{1, 9}, {11, 23}};
inline constexpr TagSet Background{{1, 9}, {11, 24}};
inline constexpr TagSet PrintOffsets{{1, 9}, {11, 26}};
inline constexpr TagSet Output{{1, 9}, {11, 27}};
inline constexpr TagSet PlateSize{{1, 9}, {11, 28}};
inline constexpr TagSet BorderLine{{1, 9}, {11, 30}};
inline constexpr TagSet DevModeBlob{{1, 9}, {11, 34}};
inline constexpr TagSet Marker{{1, 29}};

// Object record items.
inline constexpr TagSet WideLines{{1, 11}}; // lines are 8-bit short strings instead
inline constexpr TagSet FlagByte2{{1, 3}};  // also: bit 15 not taken from flag byte 1
inline constexpr TagSet ToolPath{{1, 15}};  // tool-path correction, milling direction
inline constexpr TagSet CirclePosition{{1, 9}, {11, 14}};
inline constexpr TagSet RealSpacing{{1, 1}};  // an int32 stands in place of each spacing
inline constexpr TagSet PassSettings{{1, 3}}; // pause mode, cleaning depth, multi-pass, cleaning pass
inline constexpr TagSet Condensing{{1, 5}};
inline constexpr TagSet LayoutCell{{1, 6}};               // layout line and column
inline constexpr TagSet FillColor{{1, 9}, {11, 16}};      // fill colour, reserved byte C
inline constexpr TagSet ReservedValues{{1, 9}, {11, 17}}; // values A-D, font kind, temporary, field text
inline constexpr TagSet BarcodeControl{{1, 9}, {11, 18}};
inline constexpr TagSet UseColors{{1, 9}, {11, 19}};
inline constexpr TagSet PictureList{{1, 9}, {11, 22}};
inline constexpr TagSet SeparatorMode1{{1, 9}, {11, 25}};
inline constexpr TagSet OptionValues{{1, 9}, {11, 25}, {27, 27}};
inline constexpr TagSet BarcodeExtras{{1, 9}, {11, 25}, {27, 31}};
inline constexpr TagSet Separators{{1, 9}, {11, 25}, {27, 32}};
inline constexpr TagSet Zint{{1, 9}, {11, 25}, {27, 33}};

} // namespace absent

// Layout of the picture item by tag.
enum class PictureLayout {
    Oldest,      // tags 1-21: first picture, then the second picture
    NoReserved,  // tags 22-31: width, height, rows
    ReservedByte // tags 32-34 and current: width, height, a reserved byte, rows
};
PictureLayout pictureLayout(int tagNumber);
// Tags 1-4 store the first picture's pixels as int32 colours, 5-21 as single bytes.
inline bool oldestPictureBytePixels(int tagNumber) {
    return tagNumber >= 5 && tagNumber <= 21;
}

} // namespace model
