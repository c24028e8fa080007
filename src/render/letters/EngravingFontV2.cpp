/*
 * Reads an engraving font from its file bytes into glyph pages and kerning pairs, and lets callers
 * edit both. The version text at the start decides the layout: a V4 header is read as stored, the
 * body is deciphered except for V2.0, then come the pairs (V4 only) and glyph records up to the
 * end of the data. Every failed load leaves through fail(), which empties the font. Changes to the
 * glyphs renew an identity number by which outside caches notice them.
 */
#include "render/letters/EngravingFontV2.h"

#include <QFile>
#include <atomic>
#include <utility>

#include "core/BinaryStream.h"
#include "render/letters/EngravingFontCipher.h"

namespace {
constexpr int kGlyphTableSize = 65536;
constexpr int kTextFieldSize = 250;
// The version text and three fields make 754 bytes; from V4.2 on, two line metrics follow and the
// body starts at 762.
constexpr qsizetype kV4HeaderEnd = 4 + 3 * kTextFieldSize;

// Shared by all fonts of the process, so no two loads or edits get the same number.
std::atomic<uint64_t> lastIdentity{0};
} // namespace

TEngravingFontV2::TEngravingFontV2() {
    renewIdentity();
}

// Each page is copied, so editing one font leaves its copy alone. The copied font keeps the
// identity number, which holds as long as neither is edited.
TEngravingFontV2::GlyphPages::GlyphPages(const GlyphPages& other) {
    for (size_t i = 0; i < pages.size(); ++i)
        if (other.pages[i]) pages[i] = std::make_unique<TEngravingGlyphPage>(*other.pages[i]);
}

TEngravingFontV2::GlyphPages& TEngravingFontV2::GlyphPages::operator=(const GlyphPages& other) {
    // The temporary selects the move assignment, so this does not call itself; the old pages go
    // only once the copy is complete.
    if (this != &other) *this = GlyphPages(other);
    return *this;
}

// The high byte picks the page, the low byte the place: 0x0141 is place 0x41 of page 1, whose
// codes start at 0x0100. The identity is not renewed here; callers do that after their change.
TEngravingGlyph& TEngravingFontV2::edit(uint16_t code) {
    std::unique_ptr<TEngravingGlyphPage>& page = glyphs_.pages[code >> 8];
    if (!page) page = std::make_unique<TEngravingGlyphPage>(uint16_t(code & 0xFF00));
    return page->glyphs[code & 0xFF];
}

const TEngravingGlyph& TEngravingFontV2::glyph(uint16_t code) const {
    if (const TEngravingGlyph* g = find(code)) return *g;
    // A code without a glyph: an empty one of that code, the same for every font.
    static const std::vector<TEngravingGlyph> empty = [] {
        std::vector<TEngravingGlyph> all(kGlyphTableSize);
        for (int i = 0; i < kGlyphTableSize; ++i)
            all[size_t(i)].code = uint16_t(i);
        return all;
    }();
    return empty[code];
}

const std::vector<TEngravingStroke>& TEngravingFontV2::noStrokes() {
    static const std::vector<TEngravingStroke> none;
    return none;
}

void TEngravingFontV2::renewIdentity() {
    // fetch_add returns the value before the addition, so the first font gets 1 and 0 is never
    // given out at the start. Only uniqueness counts, hence the relaxed order.
    identity_ = lastIdentity.fetch_add(1, std::memory_order_relaxed) + 1;
}

void TEngravingFontV2::clearGlyphs() {
    renewIdentity();
    glyphs_ = GlyphPages();
}

// Returns false so that a loader can leave with it in one statement. Units and MajorVersion keep
// what was read; effectiveUnits() falls back to 1500 through the status.
bool TEngravingFontV2::fail(LoadStatus status, const QString& message) {
    // A half-read font would draw wrong glyphs; nobody gets to use it.
    clearGlyphs();
    KerningPairs.clear();
    V20 = V30 = V40 = V41 = V42 = false;
    status_ = status;
    error_ = message;
    return false;
}

bool TEngravingFontV2::LoadFromFile() {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        TextField2.clear();
        SampleText = QStringLiteral("AaBb12");
        LineMetric1 = 15000;
        LineMetric2 = 6000;
        return fail(LoadStatus::Unreadable, file.errorString());
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) return fail(LoadStatus::Unreadable, file.errorString());
    return LoadFromBytes(std::move(data));
}

// Needs a fresh font: glyphs and pairs already present are not cleared first, and the file's would
// be added to them.
bool TEngravingFontV2::LoadFromBytes(QByteArray file) {
    TextField2.clear();
    SampleText = QStringLiteral("AaBb12");
    LineMetric1 = 15000;
    LineMetric2 = 6000;

    if (file.size() < 4)
        return fail(LoadStatus::Damaged, QStringLiteral("the file is shorter than its header"));
    const char m0 = file[0], m1 = file[1], m2 = file[2], m3 = file[3];
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (!isDigit(m1) || !isDigit(m3))
        return fail(LoadStatus::NotAFont, QStringLiteral("no engraving-font version"));
    const int major = m1 - '0';
    const int minor = m3 - '0';
    const bool magicForm = m0 == 'V' && m2 == '.';
    V20 = magicForm && major == 2 && minor == 0;
    V30 = magicForm && major == 3 && minor == 0;
    V40 = magicForm && major == 4 && minor == 0;
    V41 = magicForm && major == 4 && minor == 1;
    // Stands for 4.2 up to 4.9.
    V42 = magicForm && major == 4 && minor > 1;
    MajorVersion = major;
    MinorVersion = minor;
    if (!(V20 || V30 || V40 || V41 || V42))
        return fail(
            LoadStatus::NotAFont,
            QStringLiteral("unknown engraving-font version %1").arg(QString::fromLatin1(file.left(4))));

    Units = 1500;
    const bool v4 = V40 || V41 || V42;
    try {
        // The body is read, and deciphered, in the file's own bytes where they are handed over.
        const auto bodyFrom = [&file](qsizetype start) {
            if (start >= file.size())
                file.clear();
            else
                file.remove(0, start);
            return std::move(file);
        };
        QByteArray body;
        if (V20) {
            body = bodyFrom(4);
        } else {
            qsizetype bodyStart = 4;
            if (v4) {
                core::BinaryReader header(file);
                header.seek(4);
                TextField1 = header.readShortString(kTextFieldSize);
                TextField2 = header.readShortString(kTextFieldSize);
                SampleText = header.readShortString(kTextFieldSize);
                bodyStart = kV4HeaderEnd;
                if (V42) {
                    LineMetric1 = header.readInt32();
                    LineMetric2 = header.readInt32();
                    bodyStart += 8;
                }
            }
            // Deciphered in memory: the font folder may be read-only or shared.
            body = render::decipherFontBody(bodyFrom(bodyStart));
        }

        core::BinaryReader r(body);
        if (v4) {
            Units = r.readUInt16();
            const int pairCount = r.readUInt16();
            // Asked before room is reserved for the pairs. Either form takes 8 bytes: 1 + 1 + 2
            // skipped + 4 in V4.0, 2 + 2 + 4 later.
            r.require(qsizetype(pairCount) * 8);
            KerningPairs.reserve(size_t(pairCount));
            for (int i = 0; i < pairCount; ++i) {
                uint16_t first, second;
                if (V40) {
                    first = r.readUInt8();
                    second = r.readUInt8();
                    r.skip(2);
                } else {
                    first = r.readUInt16();
                    second = r.readUInt16();
                }
                AddKerningPair(first, second, r.readInt32());
            }
        }

        // Pen and two coordinates make 1 + 4 + 4 bytes; later versions have 3 more after the pen.
        const int strokeSize = V20 ? 9 : 12;
        while (!r.atEnd()) {
            const uint16_t code = V20 ? r.readUInt8() : r.readUInt16();
            TEngravingGlyph& g = edit(code);
            g.advance = r.readUInt16();
            const int count = r.readUInt16();
            g.verticalOffset = r.readInt16();
            g.reserved1 = r.readUInt8();
            g.reserved2 = r.readUInt8();
            g.reservedValue = v4 ? r.readUInt32() : (150u << 16) | 150u;
            g.strokeCount = 0;
            r.require(qsizetype(count) * strokeSize);
            // A code may come twice; the new strokes are then added to those already there.
            g.strokes.reserve(g.strokes.size() + size_t(count));
            for (int i = 0; i < count; ++i) {
                const uint8_t pen = r.readUInt8();
                if (!V20) r.skip(3);
                const int32_t x = r.readInt32();
                const int32_t y = r.readInt32();
                g.strokes.push_back({pen, x, y}); // the identity is renewed once, at the end
                ++g.strokeCount;
            }
        }
    } catch (const core::BinaryReadError&) {
        return fail(LoadStatus::Damaged, QStringLiteral("the file ends inside a record"));
    }
    status_ = LoadStatus::Loaded;
    error_.clear();
    renewIdentity();
    return true;
}

void TEngravingFontV2::AddStroke(uint16_t code, uint8_t pen, int32_t x, int32_t y) {
    TEngravingGlyph& g = edit(code);
    g.strokes.push_back({pen, x, y});
    // HasGlyph() reads this count and StrokeCount() the list, so both must change together.
    ++g.strokeCount;
    renewIdentity();
}

void TEngravingFontV2::ClearStrokes(uint16_t code) {
    // Looked up first, so that clearing a code without a glyph creates no page. The advance stays.
    if (find(code)) {
        TEngravingGlyph& g = edit(code);
        g.strokeCount = 0;
        g.strokes.clear();
    }
    renewIdentity();
}

void TEngravingFontV2::AddKerningPair(uint16_t first, uint16_t second, int32_t value) {
    KerningPairs.push_back({first, second, value});
}

// Searches in file order: of duplicate pairs the first one counts, and an unknown pair gives 0.
int32_t TEngravingFontV2::GetKerning(uint16_t first, uint16_t second) const {
    for (const TKerningPair& p : KerningPairs)
        if (p.first == first && p.second == second) return p.value;
    return 0;
}
