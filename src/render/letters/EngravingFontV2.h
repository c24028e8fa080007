#pragma once
// An engraving font in memory: single-stroke glyphs by 16-bit character code,
// kerning pairs, units and line metrics, read from an ".EF2" file.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct TEngravingStroke {
    uint8_t pen = 0;
    int32_t x = 0;
    int32_t y = 0;
};

struct TEngravingGlyph {
    uint16_t code = 0;
    uint16_t advance = 0;
    uint16_t strokeCount = 0;
    int16_t verticalOffset = 0;
    uint8_t reserved1 = 0;
    uint8_t reserved2 = 0;
    uint32_t reservedValue = 0;
    std::vector<TEngravingStroke> strokes;
};

// The glyphs of the 256 codes that share a high byte. A font holds only the
// pages its glyphs are on: a table of every code would be megabytes to fill
// for each font made, paid in full by the first output of a run.
struct TEngravingGlyphPage {
    explicit TEngravingGlyphPage(uint16_t first) {
        for (size_t i = 0; i < glyphs.size(); ++i)
            glyphs[i].code = uint16_t(first + i);
    }
    std::array<TEngravingGlyph, 256> glyphs;
};

struct TKerningPair {
    uint16_t first = 0;
    uint16_t second = 0;
    int32_t value = 0;
};

class TEngravingFontV2 {
  public:
    enum class LoadStatus { NotLoaded, Loaded, Unreadable, Damaged, NotAFont };

    TEngravingFontV2();

    QString FileName;
    bool V20 = false;
    bool V30 = false;
    bool V40 = false;
    bool V41 = false;
    bool V42 = false;
    std::vector<TKerningPair> KerningPairs;
    uint16_t Units = 0;
    int32_t MajorVersion = 0;
    int32_t MinorVersion = 0;
    QString TextField1;
    QString TextField2;
    QString SampleText = QStringLiteral("AaBb12");
    int32_t LineMetric1 = 1500;
    int32_t LineMetric2 = 600;

    // Reads FileName into this fresh font. A font that cannot be read whole is
    // left without glyphs and pairs and marked invalid; loadError() says why.
    bool LoadFromFile();
    // The same from the bytes of a whole file (FileName only names it in messages).
    bool LoadFromBytes(QByteArray file);

    bool IsValid() const { return status_ == LoadStatus::Loaded; }
    LoadStatus loadStatus() const { return status_; }
    const QString& loadError() const { return error_; }
    // Units to divide by: the font's own, or 1500 when it has none (failed load).
    double effectiveUnits() const { return IsValid() && Units != 0 ? double(Units) : 1500.0; }

    void AddStroke(uint16_t code, uint8_t pen, int32_t x, int32_t y);
    TEngravingStroke GetStroke(uint16_t code, int index) const { return strokes(code)[size_t(index)]; }
    void ClearStrokes(uint16_t code);
    int StrokeCount(uint16_t code) const { return int(strokes(code).size()); }
    uint16_t GetAdvance(uint16_t code) const {
        const TEngravingGlyph* g = find(code);
        return g ? g->advance : 0;
    }
    int32_t GetVerticalOffset(uint16_t code) const {
        const TEngravingGlyph* g = find(code);
        return g ? g->verticalOffset : 0;
    }
    // Present means the glyph's stroke count is not 0.
    bool HasGlyph(uint16_t code) const {
        const TEngravingGlyph* g = find(code);
        return g && g->strokeCount != 0;
    }
    const TEngravingGlyph& glyph(uint16_t code) const;
    // Strokes without copying, for the glyph walk.
    const std::vector<TEngravingStroke>& strokes(uint16_t code) const {
        const TEngravingGlyph* g = find(code);
        return g ? g->strokes : noStrokes();
    }

    void AddKerningPair(uint16_t first, uint16_t second, int32_t value);
    void ClearKerningPairs() { KerningPairs.clear(); }
    int32_t GetKerning(uint16_t first, uint16_t second) const;

    // Changes with every load and every change of the glyphs: two fonts, or one
    // font at two times, with the same value hold the same glyphs, even where a
    // font was freed and another made at its address.
    uint64_t glyphIdentity() const { return identity_; }

  private:
    void renewIdentity();
    void clearGlyphs();
    bool fail(LoadStatus status, const QString& message);

    // The pages of the glyphs read or added; a copy of the font copies them.
    struct GlyphPages {
        GlyphPages() = default;
        GlyphPages(const GlyphPages& other);
        GlyphPages& operator=(const GlyphPages& other);
        GlyphPages(GlyphPages&&) = default;
        GlyphPages& operator=(GlyphPages&&) = default;
        std::array<std::unique_ptr<TEngravingGlyphPage>, 256> pages;
    };
    const TEngravingGlyph* find(uint16_t code) const {
        const std::unique_ptr<TEngravingGlyphPage>& page = glyphs_.pages[code >> 8];
        return page ? &page->glyphs[code & 0xFF] : nullptr;
    }
    TEngravingGlyph& edit(uint16_t code);
    static const std::vector<TEngravingStroke>& noStrokes();

    GlyphPages glyphs_;
    LoadStatus status_ = LoadStatus::NotLoaded;
    QString error_;
    uint64_t identity_ = 0;
};
