/*
 * Puts one character of a font on the plate as a selected group of a text block and a character
 * object. CreateSymbolBlock checks its input before it changes anything, measures the character
 * with the record from symbolFontRecord, and gives both objects the same box, font and text. The
 * job owns both afterwards.
 */
#include "ui/wizards/SymbolWizardLogic.h"

#include <cmath>

#include "core/Rounding.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "render/letters/TrueTypeMetrics.h"
#include "ui/surface/DrawingTools.h"

namespace ui {

platform::LogFont symbolFontRecord(double f, double h, uint8_t fontStyle, const QString& face) {
    platform::LogFont font;
    // The division is between integers and drops the fraction: a factor of 100 and a height of 6.5
    // give 650 and then 6.
    font.height = core::truncToInt(f * h) / 100;
    // Style 1 is heavy, 2 is italic and 3 is both.
    font.weight = (fontStyle == 1 || fontStyle == 3) ? 900 : 100;
    font.italic = (fontStyle == 2 || fontStyle == 3) ? 1 : 0;
    font.charSet = 128;
    font.outPrecision = 7;
    font.quality = 2;
    // A Windows LOGFONT face name has room for 31 characters and the closing zero.
    font.faceName = face.left(31);
    return font;
}

// Matches the order in which the dialog fills its list: row 0 is kFirstSymbolCode.
int symbolCode(int listIndex) {
    return listIndex + kFirstSymbolCode;
}

TQVObject* CreateSymbolBlock(int code, const QString& font, double f, double h) {
    const double scaled = f * h;
    // The negated comparisons also refuse NaN, and the upper limit keeps the height within
    // int32_t. The old selection is still untouched at this point.
    if (!CurrentJob || !CurrentSelection || !(scaled >= 1.0) || !(scaled < 1.0e9)) return nullptr;
    const int32_t H = core::truncToInt(scaled);
    const TQVObject* plate = CurrentJob->PlateObject();
    const int32_t pW = plate ? plate->Width : 0, pH = plate ? plate->Height : 0;
    CurrentSelection->DeselectAll();
    const int32_t g = CurrentJob->NewGroupId();

    auto block = NewObjectFromDefaults(qokTextBlock);
    auto ch = NewObjectFromDefaults(qokCharacter);
    const platform::LogFont record = symbolFontRecord(f, h, ch->FontStyle, font);
    const int32_t a = TrueTypeCharAdvance(char16_t(code), record, block->Part->CharacterSpacing);
    // The list shows the code as a character of the font; block and
    // character carry that same character.
    const QString text = QString(QChar(char16_t(code)));

    // The plate centre becomes the left top corner, not the middle of the character: on a plate
    // 10000 wide the box begins at 5000.
    block->BoxLeft = pW / 2;
    block->BoxRight = block->BoxLeft + a;
    block->BoxTop = pH / 2;
    block->BoxBottom = block->BoxTop + H;
    block->Width = a;
    block->Height = H;
    block->GroupIndex = 0;
    block->GroupId = g;
    block->Selected = 1;
    block->FlagSet |= TextFlag;
    block->UserGroup = 0;
    block->TrueType = 1;
    block->Part.edit().FontKind = 1;
    block->Part.edit().FontHeight = H;
    block->Part.edit().FontName = font;
    block->ClearLines();
    block->Part.edit().LineCopies.clear();
    block->AddLine(text);
    block->ClearPoints();
    // The anchor follows the new box first: the copied default anchor would
    // otherwise carry the block away from the plate centre.
    block->UpdateAnchor();
    block->UpdateBoxFromAnchor();
    block->Part.edit().FixedFrame = 1;

    // Taken from the block after its box was rebuilt from the anchor, so both boxes agree.
    ch->BoxLeft = block->BoxLeft;
    ch->BoxRight = ch->BoxLeft + a;
    ch->BoxTop = block->BoxTop;
    ch->BoxBottom = block->BoxBottom;
    ch->Width = a;
    ch->Height = H;
    ch->ClearLines();
    ch->Part.edit().LineCopies.clear();
    ch->Selected = 1;
    ch->GroupId = g;
    ch->GroupIndex = 1;
    ch->UserGroup = 0;
    ch->TrueType = 1;
    ch->Part.edit().FontKind = 1;
    ch->Part.edit().FontHeight = H;
    ch->Part.edit().FontName = font;
    ch->AddLine(text);
    ch->UpdateAnchor();
    ch->UpdateBoxFromAnchor();
    ch->Part.edit().FixedFrame = 1;
    ch->ClearPoints();

    // The returned pointer refers to the block inside the job; the caller must not delete it.
    TQVObject* added = CurrentJob->AddObject(std::move(block));
    CurrentJob->AddObject(std::move(ch));
    return added;
}

} // namespace ui
