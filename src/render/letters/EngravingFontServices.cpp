/*
 * Hands out engraving fonts by name and measures text with them. The free width and line-height
 * functions ask the one cache, which keeps a single font and goes through the folder lookup and
 * the loader when another name comes; the arithmetic itself works on a loaded font and needs no
 * cache. Options, folder, problem handler, reported names and the cache share one state object
 * without a lock. Whatever replaces the cached font also outdates the glyph families remembered by
 * font name.
 */
#include "render/letters/EngravingFontServices.h"

#include <QDir>
#include <QSet>
#include <QtGlobal>
#include <array>

#include "core/Real48.h"
#include "core/Rounding.h"
#include "platform/Folders.h"
#include "render/letters/EngravingGlyph.h"

namespace {

struct CodeMapEntry {
    uint8_t ansi;
    uint8_t font;
};

// Windows-1252 -> code page 850 for the letters and signs both pages hold,
// plus three codes that old fonts keep their own signs under.
constexpr CodeMapEntry kAnsiToFontCode[] = {
    {129, 192}, {130, 193}, {131, 194}, {161, 173}, {162, 189}, {163, 156}, {171, 174}, {176, 248},
    {186, 167}, {187, 175}, {191, 168}, {192, 183}, {193, 181}, {194, 182}, {195, 199}, {196, 142},
    {197, 143}, {198, 146}, {199, 128}, {200, 212}, {201, 144}, {202, 210}, {203, 211}, {204, 222},
    {205, 214}, {206, 215}, {207, 216}, {209, 165}, {210, 227}, {211, 224}, {212, 226}, {213, 229},
    {214, 153}, {216, 157}, {217, 235}, {218, 233}, {219, 234}, {220, 154}, {223, 225}, {224, 133},
    {225, 160}, {226, 131}, {227, 198}, {228, 132}, {229, 134}, {230, 145}, {231, 135}, {232, 138},
    {233, 130}, {234, 136}, {235, 137}, {236, 141}, {237, 161}, {238, 140}, {239, 139}, {241, 164},
    {242, 149}, {243, 162}, {244, 147}, {245, 228}, {246, 148}, {248, 155}, {249, 151}, {250, 163},
    {251, 150}, {252, 129},
};

struct FontState {
    render::EngravingTextOptions options;
    QString folder;
    render::FontProblemHandler handler;
    QSet<QString> reported;
    std::unique_ptr<render::EngravingFontCache> cache;
};

// Built at the first call, so code that runs during static initialisation finds it ready.
FontState& state() {
    static FontState s;
    return s;
}

// The name is remembered before the handler runs, so a handler that loads the same font again is
// not called a second time. Names count as reported even when no handler is set.
void report(const QString& fontName, const QString& message) {
    FontState& s = state();
    if (s.reported.contains(fontName)) return;
    s.reported.insert(fontName);
    if (s.handler)
        s.handler(fontName, message);
    else
        qWarning("Engraving font \"%s\" cannot be used: %s", qUtf8Printable(fontName),
                 qUtf8Printable(message));
}

} // namespace

// The mapped codes lie between 129 and 252; all others come back unchanged, which also keeps a
// 16-bit code such as 0x20AC from indexing past the table. Example: 228 becomes 132, 65 stays 65.
uint16_t AnsiToFontCode(uint16_t ch) {
    if (ch < 129 || ch > 252) return ch;
    static const auto table = [] {
        std::array<uint8_t, 256> t{};
        // Identity first, so a code in the range without an entry, such as 160, maps to itself.
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = uint8_t(i);
        for (const CodeMapEntry& e : kAnsiToFontCode)
            t[e.ansi] = e.font;
        return t;
    }();
    return table[ch];
}

int32_t EngravingCharWidth(uint16_t ch, const QString& fontName, int32_t height, double spacing) {
    return render::engravingFontCache().charWidth(ch, fontName, height, spacing,
                                                  render::engravingTextOptions().manualKerning);
}

int32_t EngravingLineHeight(const QString& fontName, int32_t height) {
    return render::engravingFontCache().lineHeight(fontName, height);
}

namespace render {

// A change through the reference counts from the next measurement on, as the cache holds a font
// and no widths.
EngravingTextOptions& engravingTextOptions() {
    return state().options;
}

// The cache knows its font by name only, and the same name may be another file in the new folder,
// so a real change must empty it.
void setEngravingFontFolder(const QString& stored) {
    if (state().folder == stored) return;
    state().folder = stored;
    resetEngravingFontCache();
}

QString engravingFontFolder() {
    const QString& stored = state().folder;
    if (stored.isEmpty()) return platform::programFolder() + QStringLiteral("/GLYPHS");
    QString folder = platform::nativePath(stored);
    // The size test leaves a lone "/" standing; "/fonts//" becomes "/fonts".
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QString engravingFontPath(const QString& fontName) {
    // Font names come from plate and layout files: only a name inside the folder.
    if (!platform::isBareFileName(fontName)) return QString();
    return platform::findFileNoCase(engravingFontFolder(), fontName);
}

std::unique_ptr<TEngravingFontV2> loadEngravingFont(const QString& fontName) {
    auto font = std::make_unique<TEngravingFontV2>();
    const QString path = engravingFontPath(fontName);
    if (path.isEmpty()) {
        font->FileName = fontName;
        font->LoadFromBytes(QByteArray()); // leaves it invalid with the defaults of a failed load
        report(fontName, QStringLiteral("the name is not a file name inside the engraving-font folder"));
        return font;
    }
    font->FileName = path;
    // The font is handed back even after a failure; callers learn of it from IsValid() or the
    // report.
    if (!font->LoadFromFile()) report(fontName, font->loadError());
    return font;
}

void setFontProblemHandler(FontProblemHandler handler) {
    state().handler = std::move(handler);
}

void resetReportedFontProblems() {
    state().reported.clear();
}

int32_t engravingCharWidth(const TEngravingFontV2& font, uint16_t ch, int32_t height, double spacing,
                           bool manualKerning) {
    // Under manual kerning these two signs are steps of a tenth of the height, and "<" has a
    // negative width that moves back.
    if (manualKerning && (ch == u'>' || ch == u'<')) {
        const int32_t step = height / 10;
        return ch == u'>' ? step : -step;
    }
    const double units = font.effectiveUnits();
    const double extra = core::roundToReal48((spacing - 1.0) * font.GetAdvance(32) / units * height);
    const uint16_t c = font.MajorVersion >= 4 ? ch : AnsiToFontCode(ch);
    return core::roundHalfEven(extra + font.GetAdvance(c) / units * height);
}

// With metrics 1500 and 600 over 1500 units, a height of 100 gives 140.
int32_t engravingLineHeight(const TEngravingFontV2& font, int32_t height) {
    // Summed as doubles: a font file may hold metrics whose sum leaves 32 bits.
    return core::roundHalfEven((double(font.LineMetric1) + double(font.LineMetric2)) / font.effectiveUnits() *
                               height);
}

// The slow path of font(). On a new name the former font is destroyed, so references handed out
// earlier must not be used after this call.
const TEngravingFontV2& EngravingFontCache::fontByName(const QString& fontName) {
    // Same buffer and size settle the matter without reading letters; only a different buffer is
    // compared by content.
    const bool same = (fontName.constData() == CachedEngravingFontName.constData() &&
                       fontName.size() == CachedEngravingFontName.size()) ||
                      fontName == CachedEngravingFontName;
    if (!same) {
        forgetNamedGlyphFamilies();
        CachedEngravingFont = loadEngravingFont(fontName);
        CachedEngravingFontName = fontName;
        // All places are overwritten: an old name left in one would make font() return the new
        // font for it.
        knownNames_.fill(fontName);
        nextKnown_ = 0;
    } else {
        // A cache nothing was asked of yet holds an empty font, made only now.
        if (!CachedEngravingFont) CachedEngravingFont = std::make_unique<TEngravingFontV2>();
        // Equal by its letters: know this text too, so that the next letter is recognised by it.
        knownNames_[nextKnown_] = fontName;
        // The places are refilled in turn, 0, 1, 2, 3 and again 0.
        nextKnown_ = (nextKnown_ + 1) % knownNames_.size();
    }
    return *CachedEngravingFont;
}

int32_t EngravingFontCache::charWidth(uint16_t ch, const QString& fontName, int32_t height, double spacing,
                                      bool manualKerning) {
    return engravingCharWidth(font(fontName), ch, height, spacing, manualKerning);
}

int32_t EngravingFontCache::lineHeight(const QString& fontName, int32_t height) {
    return engravingLineHeight(font(fontName), height);
}

namespace {
// The cache while it lives: asked for by every letter of an output.
EngravingFontCache* liveCache = nullptr;
} // namespace

EngravingFontCache& engravingFontCache() {
    if (liveCache) return *liveCache;
    FontState& s = state();
    if (!s.cache) s.cache = std::make_unique<EngravingFontCache>();
    liveCache = s.cache.get();
    return *liveCache;
}

// The plain pointer is cleared along with its owner, or engravingFontCache() would go on returning
// a destroyed cache.
void resetEngravingFontCache() {
    forgetNamedGlyphFamilies();
    liveCache = nullptr;
    state().cache.reset();
}

} // namespace render
