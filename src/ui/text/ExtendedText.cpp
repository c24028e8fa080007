/*
 * Turns a text block of the job into lines of editable letters and writes their style, font and
 * sizes back. Loading finds each letter's object by its number in the group and remembers the
 * object's index; writing back uses that index again, checked against the job as it then is. For
 * engraving fonts a letter can also get strokes for display, built through a font holder that
 * keeps one font loaded. The character codes are read but not written back.
 */
#include "ui/text/ExtendedText.h"

#include <unordered_map>

#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextBlockLayout.h"
#include "model/TextLetters.h"
#include "render/letters/EngravingCharacters.h"
#include "render/letters/EngravingFontServices.h"
#include "render/letters/EngravingFontV2.h"

TExtendedTextFont::TExtendedTextFont() : font_(std::make_unique<TEngravingFontV2>()) {}
TExtendedTextFont::~TExtendedTextFont() = default;

const TEngravingFontV2& TExtendedTextFont::font(const QString& fontName) {
    // loaded_ is needed because an empty name would otherwise match name_ before any font was
    // loaded. The reference returned holds only until another name is asked for.
    if (!loaded_ || fontName != name_) {
        font_ = render::loadEngravingFont(fontName);
        name_ = fontName;
        loaded_ = true;
    }
    return *font_;
}

void TCharacter::ClearOutline() {
    outline.clear();
}

// Sets up a throwaway object with this one letter at height 1000, lets the glyph builder fill its
// points and takes them over. fontName and code must be set before the call.
void TCharacter::BuildOutline(TExtendedTextFont& fonts) {
    ClearOutline();
    const TEngravingFontV2& font = fonts.font(fontName);
    TQVObject scratch;
    if (DefaultObject) TQVJob::CopyObject(DefaultObject, &scratch);
    advance = render::engravingCharWidth(font, code, 1000, 1.0, render::engravingTextOptions().manualKerning);
    scratch.Kind = qokCharacter;
    scratch.TrueType = 0;
    scratch.BoxLeft = 0;
    scratch.BoxTop = 0;
    scratch.BoxBottom = 1000;
    scratch.BoxRight = advance;
    scratch.Part.edit().FontHeight = 1000;
    scratch.ScaleX = scratch.ScaleY = 1.0;
    scratch.Part.edit().FontName = fontName;
    scratch.EngravingParameters.edit().ToolWidth = 1;
    scratch.ClearLines();
    scratch.AddLine(QString(QChar(code)));
    scratch.Points.clear();
    BuildEngravingGlyph(scratch, font, render::GlyphBuildContext{});
    outline = std::move(scratch.Points);
}

QString TTextLine::GetText() const {
    QString text;
    for (const TCharacter& c : *this)
        text += QChar(c.code);
    return text;
}

void TTextObject::LoadFromTextBlock(const TQVJob& job, const TQVObject& block, TExtendedTextFont* fonts) {
    clear();
    groupId = block.GroupId;
    // Letter number -> object, the first in job order.
    std::unordered_map<int32_t, int> letters;
    for (int i = 1; i < job.Count(); ++i) {
        const TQVObject* o = job.Items(i);
        // The block shares the group number and is left out; emplace keeps the first object when a
        // number occurs twice.
        if (o->GroupId == block.GroupId && o->Kind != qokTextBlock) letters.emplace(o->GroupIndex, i);
    }
    int32_t first = 1;
    for (const QString& text : block.Part->Lines) {
        const int32_t length = int32_t(model::letters(text).size());
        TTextLine line;
        for (int32_t k = 0; k < length; ++k) {
            const auto found = letters.find(first + k);
            if (found == letters.end()) continue;
            const TQVObject& o = *job.Items(found->second);
            TCharacter c;
            c.objectIndex = found->second;
            const QString letter = o.LineCount() > 0 ? o.GetLine(1) : QString();
            c.code = letter.isEmpty() ? uint16_t(32) : letter.at(0).unicode();
            c.bold = o.FontStyle & fsBold;
            c.underline = o.FontStyle & fsUnderline;
            c.italic = o.FontStyle & fsItalic;
            c.superscript = o.FlagSet & SuperscriptFlag;
            c.subscript = o.FlagSet & SubscriptFlag;
            c.engravingFont = o.TrueType == 0;
            c.fontName = o.Part->FontName;
            c.fontHeight = o.Part->FontHeight;
            c.toolWidth = o.EngravingParameters->ToolWidth;
            if (c.engravingFont && fonts) c.BuildOutline(*fonts);
            line.push_back(std::move(c));
        }
        push_back(std::move(line));
        // Numbers run on through the lines, missing letters included: after "AB" the next line
        // begins at 3.
        first += length;
    }
}

void TTextObject::ApplyToJob(TQVJob& job) const {
    const auto setBit = [](auto& bits, auto mask, bool on) { bits = on ? (bits | mask) : (bits & ~mask); };
    for (const TTextLine& line : *this)
        for (const TCharacter& c : line) {
            // The job may have changed since loading, so index and group are checked again.
            if (c.objectIndex < 1 || c.objectIndex >= job.Count()) continue;
            TQVObject& o = *job.Items(c.objectIndex);
            if (o.GroupId != groupId || o.Kind == qokTextBlock) continue;
            setBit(o.FontStyle, fsBold, c.bold);
            setBit(o.FontStyle, fsItalic, c.italic);
            setBit(o.FontStyle, fsUnderline, c.underline);
            setBit(o.FlagSet, SuperscriptFlag, c.superscript);
            setBit(o.FlagSet, SubscriptFlag, c.subscript);
            o.TrueType = c.engravingFont ? 0 : 1;
            o.Part.edit().FontName = c.fontName.left(255);
            o.Part.edit().FontHeight = c.fontHeight;
            o.EngravingParameters.edit().ToolWidth = c.toolWidth;
            o.ClearPoints();
        }
    // LayoutTextBlock is given no job, only the group number, so it runs just when job is the
    // current one.
    if (&job == CurrentJob) LayoutTextBlock(groupId);
}
