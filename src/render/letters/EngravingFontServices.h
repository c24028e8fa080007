#pragma once
// Engraving fonts as the text layout and the renderer use them: where they live,
// loading by name with one report per broken font, the engine's one-font cache
// for widths and line heights, and the code mapping of fonts before version 4.
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "render/letters/EngravingFontV2.h"

// The code under which a font of major version 2 or 3 stores character ch
// (code page 850 for the Windows-1252 letters and signs it holds).
uint16_t AnsiToFontCode(uint16_t ch);

// Advance of ch in the engraving font fontName (a bare file name in the
// engraving-font folder) at character height `height`, widened by the
// character spacing factor `spacing` (1.0 normal). Uses the engine's cache.
int32_t EngravingCharWidth(uint16_t ch, const QString& fontName, int32_t height, double spacing);
// Line height of fontName at character height `height`.
int32_t EngravingLineHeight(const QString& fontName, int32_t height);

namespace render {

// The options the engraving-font code reads ([PROGRAM] MANKERNING, SELFKERN,
// [OBJDEF] super-/subscript and underline factors). The settings code copies the
// program options in here; the defaults are those of a fresh installation.
struct EngravingTextOptions {
    bool manualKerning = true;
    bool selfKern = true;
    double upCharSize = 0.5;
    double upCharPos = 0.5;
    double downCharSize = 0.5;
    double downCharPos = 0.5;
    double underlinePos = 0.1;
    // Writes the ink profiles of automatic kerning to "Kerning.dbg" in the user
    // data folder (developer switch, off by default).
    bool kerningDump = false;
};
EngravingTextOptions& engravingTextOptions();

// The engraving-font folder ([DIR] GLYPHS): the stored folder value as the
// options hold it; empty means the program folder's "GLYPHS".
void setEngravingFontFolder(const QString& stored);
QString engravingFontFolder();

// The file of fontName inside the engraving-font folder, found without regard to
// case; empty when fontName is not a bare file name.
QString engravingFontPath(const QString& fontName);

// A fresh font object loaded from the engraving-font folder. Never null: a font
// that cannot be loaded comes back invalid (no glyphs, units 1500), and the
// problem is reported once per font name.
std::unique_ptr<TEngravingFontV2> loadEngravingFont(const QString& fontName);

// Where broken fonts are reported (the main window shows them after the drawing
// that met them). The default handler writes a warning to the log.
using FontProblemHandler = std::function<void(const QString& fontName, const QString& message)>;
void setFontProblemHandler(FontProblemHandler handler);
// Forget which fonts were reported (a new job, or a test).
void resetReportedFontProblems();

// The engine's cache: one loaded font, replaced when another name is asked for.
class EngravingFontCache {
  public:
    EngravingFontCache() = default;

    // Letters share their block's name: the same text is the same name, unread.
    // Each block of a plate holds its own copy of the name, and they ask in
    // turn: the last few texts found equal to the name are known.
    const TEngravingFontV2& font(const QString& fontName) {
        for (const QString& known : knownNames_)
            if (fontName.constData() == known.constData() && fontName.size() == known.size() &&
                CachedEngravingFont)
                return *CachedEngravingFont;
        return fontByName(fontName);
    }
    int32_t charWidth(uint16_t ch, const QString& fontName, int32_t height, double spacing,
                      bool manualKerning);
    int32_t lineHeight(const QString& fontName, int32_t height);
    const QString& cachedName() const { return CachedEngravingFontName; }

  private:
    const TEngravingFontV2& fontByName(const QString& fontName);
    std::unique_ptr<TEngravingFontV2> CachedEngravingFont;
    QString CachedEngravingFontName;
    // Texts equal to the name, held: while they are, no other text takes their place.
    std::array<QString, 4> knownNames_;
    size_t nextKnown_ = 0;
};

// The cache of the one engine; resetEngravingFontCache() empties it (tests, a
// changed font folder).
EngravingFontCache& engravingFontCache();
void resetEngravingFontCache();

// Width and line height of a loaded font, without any cache.
int32_t engravingCharWidth(const TEngravingFontV2& font, uint16_t ch, int32_t height, double spacing,
                           bool manualKerning);
int32_t engravingLineHeight(const TEngravingFontV2& font, int32_t height);

} // namespace render
