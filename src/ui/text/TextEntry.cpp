/*
 * Turns what was typed in the text dialog into a new text block with its letter objects, or into
 * changed texts and fonts for the current selection. A template object carries the state between
 * the steps: PrepareNewText or PrepareEdit fills it, Show reads it for the dialog, and Accept
 * branches on EditKey. In edit mode the lines and field text reach only the template, so WriteBack
 * has to follow, while the font goes straight into the selected objects. Objects hold their lines
 * in visual order and the dialog in typing order; Show and Accept convert between the two.
 */
#include "ui/text/TextEntry.h"

#include <algorithm>

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "core/Rounding.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextBlockLayout.h"
#include "model/TextLetters.h"
#include "render/letters/IntlTextSupport.h"
#include "ui/common/Globals.h"

namespace ui {

namespace {

// World units per displayed unit. The fallback of 100 also covers a factor of zero or less, so
// shownHeight can divide by it: 600 world units then show as 6.
double unitFactor() {
    return CurrentJob && CurrentJob->UnitFactor > 0.0 ? CurrentJob->UnitFactor : 100.0;
}

QString shownHeight(int32_t height) {
    return core::formatFloat(UnitFormat.isEmpty() ? QStringLiteral("0.00") : UnitFormat,
                             height / unitFactor());
}

// Empty lines become a single blank so that every line keeps a letter.
QStringList withBlanks(QStringList lines) {
    for (QString& line : lines)
        if (line.isEmpty()) line = QStringLiteral(" ");
    return lines;
}

// Compares without regard to case and returns the first match, or -1, which leaves the dialog's
// font box without a choice.
int indexOfUpper(const QStringList& list, const QString& name) {
    const QString wanted = name.toUpper();
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).toUpper() == wanted) return i;
    return -1;
}

} // namespace

TTextEntry::TTextEntry() : template_(std::make_unique<TQVObject>()) {}

TTextEntry::~TTextEntry() = default;

void TTextEntry::PrepareNewText(const QRect& frame) {
    if (CurrentSelection) CurrentSelection->DeselectAll();
    if (DefaultObject) {
        template_->Part.edit().FontName = DefaultObject->Part->FontName;
        template_->TrueType = DefaultObject->TrueType;
    }
    template_->Part.edit().FontKind = template_->TrueType ? 1 : 0;
    template_->Part.edit().FieldText = QStringLiteral("-");
    // A frame drawn from right to left or upwards would otherwise give swapped edges, and
    // createBlock would take it for one that is too small.
    const QRect f = frame.normalized();
    FrameLeft = f.left();
    FrameTop = f.top();
    FrameRight = f.right();
    FrameBottom = f.bottom();
    EditKey = 0;
}

void TTextEntry::PrepareEdit(const TQVObject& block) {
    template_->Part.edit().Lines = block.Part->Lines;
    template_->Part.edit().FontName = block.Part->FontName;
    template_->TrueType = block.TrueType;
    template_->Part.edit().FieldText = block.Part->FieldText;
    template_->Part.edit().FontKind = block.Part->FontKind;
    EditKey = 1;
}

// The font is not copied here, because applyEdit has already set it on every selected object from
// item 1 on.
void TTextEntry::WriteBack(TQVObject& block) const {
    block.Part.edit().Lines = template_->Part->Lines;
    block.Part.edit().FieldText = template_->Part->FieldText;
}

QStringList TTextEntry::SortedFonts(QStringList fonts) {
    fonts.sort(Qt::CaseInsensitive);
    return fonts;
}

TTextEntry::Shown TTextEntry::Show(const QStringList& engravingFonts, const QStringList& screenFonts) const {
    Shown s;
    s.trueType = template_->Part->FontKind != 0;
    s.fonts = SortedFonts(s.trueType ? screenFonts : engravingFonts);
    s.chosen = indexOfUpper(s.fonts, template_->Part->FontName);
    int32_t height = DefaultObject ? DefaultObject->Part->FontHeight : 0;
    int32_t common = 0;
    // A height shared by the selected objects takes precedence over the defaults' height.
    if (CurrentSelection && CurrentSelection->SelectedObjectCount() > 0 &&
        CurrentSelection->GetCommonFontSize(common))
        height = common;
    s.fontSize = shownHeight(height);
    s.fieldText = template_->Part->FieldText;
    for (const QString& line : template_->Part->Lines)
        s.memoLines << TextFromVisualOrder(line);
    return s;
}

bool TTextEntry::ParseFontHeight(const QString& text, int32_t& height) {
    const std::optional<double> value = core::parseLocaleDouble(text);
    // The negated comparison also turns away NaN, and the upper bound keeps the rounded value
    // within 32 bits.
    if (!value || !(*value > 0.0) || *value * unitFactor() > 2.0e9) return false;
    height = core::roundHalfEven(*value * unitFactor());
    // A small positive entry can still round to nothing: 0.004 at a factor of 100 is 0.4, becomes
    // 0 and is refused.
    return height > 0;
}

// A null result in edit mode means that the edit was applied, not that it failed.
TQVObject* TTextEntry::Accept(const Typed& typed) {
    QStringList lines;
    for (const QString& line : typed.lines)
        lines << TextToVisualOrder(line);
    if (EditKey != 0) {
        applyEdit(lines, typed);
        return nullptr;
    }
    return createBlock(lines, typed);
}

// Needs CurrentJob and CurrentSelection to be set. The block joins the job first, then its
// letters, and only then is the group laid out through its id.
TQVObject* TTextEntry::createBlock(const QStringList& typedLines, const Typed& typed) {
    TMarkObj& selection = *CurrentSelection;
    selection.DeselectAll();
    const int32_t g = CurrentJob->NewGroupId();
    int32_t counter = 0;
    const QString font = typed.fontName.left(255);
    const uint8_t trueType = typed.engravingFont ? 0 : 1;

    auto block = std::make_unique<TQVObject>();
    TQVJob::CopyObject(DefaultObject, block.get());
    // The copy of the defaults may bring its own lines, which would otherwise stand before the
    // typed ones.
    block->Part.edit().Lines.clear();
    block->Part.edit().LineCopies.clear();
    block->Part.edit().FontName = font;
    template_->Part.edit().FontKind = trueType;
    block->TrueType = trueType;
    block->Part.edit().FieldText = typed.fieldText.left(255);
    block->Kind = qokTextBlock;
    block->GroupId = g;
    // The block takes index 0 of its group, and the counter goes on to the letters at 1.
    block->GroupIndex = counter++;
    block->Selected = 1;
    block->FlagSet |= TextFlag;
    if (typed.fontHeight > 0) block->Part.edit().FontHeight = typed.fontHeight;
    block->BoxLeft = FrameLeft;
    block->BoxTop = FrameTop;
    block->BoxRight = FrameRight;
    block->BoxBottom = FrameBottom;
    block->UpdateAnchor();
    // Subtracting in 64 bits keeps edges far apart on both sides of zero from overflowing.
    const int64_t width = int64_t(FrameRight) - FrameLeft;
    const int64_t height = int64_t(FrameBottom) - FrameTop;
    // A plain click or tiny drag gives no usable frame: edges 0 and 100 make a width of 100, so
    // size and FixedFrame are set to 0 for the layout.
    if (width < 101 || height < 101) {
        block->Part.edit().FixedFrame = 0;
        block->Width = 0;
        block->Height = 0;
    } else {
        block->Width = int32_t(width);
        block->Height = int32_t(height);
    }
    const QStringList lines = withBlanks(typedLines);
    for (const QString& line : lines)
        block->AddLine(line);

    // The job owns the block from here on and the local pointer is empty, so later steps go
    // through the returned one.
    TQVObject* added = CurrentJob->AddObject(std::move(block));
    selection.SelectObject(added);

    model::appendLetterObjects(*added, lines, counter);

    LayoutTextBlock(g);
    // The frame is fixed only after the layout has run with FixedFrame at 0.
    if (!added->Part->FixedFrame) {
        added->Part.edit().FixedFrame = 1;
        added->FlagSet |= TWHORSTRETCH;
    }
    return added;
}

void TTextEntry::applyEdit(const QStringList& typedLines, const Typed& typed) {
    template_->ClearLines();
    template_->Part.edit().FieldText = typed.fieldText;
    for (const QString& line : withBlanks(typedLines))
        template_->AddLine(line);
    const uint8_t trueType = typed.engravingFont ? 0 : 1;
    const QString font = typed.fontName.left(255);
    // The loop starts at 1, so item 0 keeps its font even if it is marked as selected.
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject* o = CurrentJob->Items(i);
        if (!o->Selected) continue;
        o->Part.edit().FontName = font;
        o->Part.edit().FontKind = trueType;
        o->TrueType = trueType;
    }
}

} // namespace ui
