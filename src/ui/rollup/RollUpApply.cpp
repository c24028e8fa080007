/*
 * Writes the numbers, fonts and flags collected in a RollUpValues onto the selected objects of
 * CurrentJob. applyRollUpValues does this in passes: text properties first, then size, position
 * and angles, then the layout of text blocks. generateObjectForTool sends a fresh copy of
 * DefaultObject through the same passes by selecting it for a moment. Other functions here
 * duplicate the selection, rebuild a block's lines, refresh group boxes and test text before it
 * becomes a barcode. Loops over the job start at index 1, so the object at index 0 is left out.
 */
#include "ui/rollup/RollUpApply.h"

#include <memory>

#include "core/Real48.h"
#include "core/Rounding.h"
#include "model/DrawnHeights.h"
#include "model/Globals.h"
#include "model/GroupHelpers.h"
#include "model/MarkObj.h"
#include "model/ObjectTransforms.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextBlockLayout.h"
#include "model/TextLetters.h"
#include "render/steps/BarcodeRendering.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "ui/rollup/BarcodeSettingsLogic.h"
#include "ui/rollup/RollUpPanels.h"

namespace ui {

namespace {

constexpr uint32_t kBlockBits = TextFlag | VariableTextFlag;

// The kind alone does not make a text: a qokTextBlock with neither bit set is handled as a plain
// group, as in fitSelectedGroupBoxes.
bool isBlock(const TQVObject& o) {
    return o.Kind == qokTextBlock && (o.FlagSet & kBlockBits) != 0;
}

int32_t length(double typed, double factor) {
    return core::roundHalfEven(typed * factor);
}

// The barcode control's settings as a barcode object takes them over. The
// control was loaded from the barcode its dialog confirmed, colours included,
// so the colours chosen there are kept.
void copyBarcodeControl(TQVObject& o) {
    // Starts from the control's settings, then puts back the object's own values for the listed
    // fields, so these must be read before o.Barcode is replaced at the end.
    model::BarcodeControlSettings b = DefaultBarcode;
    // Properties the application does not carry stay the object's own.
    b.Unnamed = o.Barcode->Unnamed;
    b.Strichbreitenreduktion = o.Barcode->Strichbreitenreduktion;
    b.SecondaryData = o.Barcode->SecondaryData;
    b.CompositeType = o.Barcode->CompositeType;
    b.PDFModuleHeight = o.Barcode->PDFModuleHeight;
    b.GS1Subtype = o.Barcode->GS1Subtype;
    // With no data in the control the object keeps its own, except that an object without lines
    // gets the invalid-input text.
    if (DefaultBarcode.Data.isEmpty())
        b.Data = o.LineCount() == 0 ? render::invalidBarcodeInput() : o.Barcode->Data;
    o.Barcode = b;
}

void applyTextProperties(TQVObject& o, uint32_t& blockFlags, RollUpValues& v) {
    // Holds the block's flags from before they are replaced below. Characters handled after it
    // compare themselves with this old state, so a block has to come before its characters in the
    // job.
    if (o.Kind == qokTextBlock) blockFlags = o.FlagSet;
    if (v.lineSpacing) o.Part.edit().LineSpacing = core::roundToReal48(*v.lineSpacing / 100.0);
    if (v.charSpacing) o.Part.edit().CharacterSpacing = core::roundToReal48(*v.charSpacing / 100.0);
    if (!v.fontName.isEmpty()) o.Part.edit().FontName = v.fontName.left(255);
    o.TrueType = v.fontKind == FontKindEngraving ? 0 : 1;
    // Looks at the old font kind, so it must run before the new one is stored. Only an object just
    // turning into a barcode is reset to black on white; one that already is a barcode keeps its
    // colours here.
    if (o.Part->FontKind < FontKindBarcode && v.fontKind == FontKindBarcode) {
        o.BorderColor = 0;
        o.Part.edit().FillColor = 0xFFFFFF;
    }
    o.Part.edit().FontKind = v.fontKind;
    // Barcodes take font name and TrueType mark from DefaultObject, overriding what was set from v
    // above.
    if (o.Part->FontKind == FontKindBarcode && DefaultObject) {
        o.TrueType = DefaultObject->TrueType;
        o.Part.edit().FontName = DefaultObject->Part->FontName;
    }
    if (v.copyBarcodeSettings && o.Part->FontKind == FontKindBarcode) copyBarcodeControl(o);
    // The style is built from zero, so a button that is not pressed removes its style from the
    // object.
    uint8_t style = 0;
    if (v.bold) style |= fsBold;
    if (v.underline) style |= fsUnderline;
    if (v.italic) style |= fsItalic;
    o.FontStyle = style;

    if (o.Part->FontKind == FontKindBarcode && v.stretchAlways) v.textFlags |= TWHORSTRETCH | TWVERSTRETCH;
    v.textFlags &= ~(SuperscriptFlag | SubscriptFlag);
    if (v.superscript) v.textFlags |= SuperscriptFlag;
    if (v.subscript) v.textFlags |= SubscriptFlag;
    // A value other than 0 replaces the whole FlagSet, so for a block it must also carry TextFlag
    // or VariableTextFlag, or isBlock no longer recognises the object. With 0 the object keeps its
    // flags.
    if (v.textFlags != 0) {
        uint32_t flags = v.textFlags;
        if (o.Kind == qokCharacter) {
            // A character raised or lowered on its own keeps that.
            if ((o.FlagSet & SuperscriptFlag) && !(blockFlags & SuperscriptFlag))
                flags |= SuperscriptFlag;
            else if ((o.FlagSet & SubscriptFlag) && !(blockFlags & SubscriptFlag))
                flags |= SubscriptFlag;
        }
        o.FlagSet = flags;
    }
    if (v.fontHeight) {
        const int32_t h = length(*v.fontHeight, v.unitFactor);
        // Tests the flags just stored. A block stretched and limited vertically, with radius 0,
        // does not take the typed font height; only when it has no lines does the value become its
        // box height.
        if ((o.FlagSet & TWVERSTRETCH) && (o.FlagSet & TWVERLIMIT) && o.Part->Radius == 0) {
            if (o.LineCount() == 0) o.Height = h;
        } else {
            o.Part.edit().FontHeight = h;
        }
    }
    if (v.fillLines) o.Part.edit().FillLineCount = core::roundHalfEven(*v.fillLines);
    o.ClearPoints();
}

// A member's share of a group's new extent; 0 (unchanged) for a group without extent.
int32_t memberExtent(double typed, int32_t own, int32_t group, bool grouped, double factor) {
    if (!grouped) return length(typed, factor);
    if (group == 0) return 0;
    // A member grows in proportion to its group: typed 100 with factor 1, own width 50 and group
    // width 200 give 100 * 50 / 200 = 25.
    return core::roundHalfEven(typed * own / double(group) * factor);
}

void applyGeometry(TQVObject& o, int index, const RollUpValues& v) {
    // g is the object whose extent and reference point the fields describe: the group's object if
    // one is found, otherwise o itself, which is then treated as ungrouped.
    TQVObject* found = o.GroupId != 0 ? CurrentSelection->GroupObjectByKey(o.GroupId) : nullptr;
    TQVObject& g = found ? *found : o;
    const bool grouped = o.GroupId != 0 && found;
    if (o.Kind == qokBitmap) o.Part.edit().PictureResized = 1;
    int32_t w = v.width ? memberExtent(*v.width, o.Width, g.Width, grouped, v.unitFactor) : 0;
    // Heights as the panel showed them (an unframed variable text's drawn height).
    const int32_t shownHeight = model::shownHeight(o);
    int32_t h =
        v.height ? memberExtent(*v.height, shownHeight, model::shownHeight(g), grouped, v.unitFactor) : 0;
    // Marks an empty position field; 0 cannot serve, since it is a valid position.
    int32_t x = kNoPosition;
    int32_t y = kNoPosition;
    // A relative entry is a shift. An absolute one is the target of g's reference point, and a
    // member keeps its distance from it: typed 100 with factor 1, group at 40 and member at 55
    // give 100 - (40 - 55) = 115.
    if (v.posX)
        x = v.relative ? length(*v.posX, v.unitFactor)
                       : core::roundHalfEven(*v.posX * v.unitFactor - (double(g.ReferenceX) - o.ReferenceX));
    if (v.posY)
        y = v.relative ? length(*v.posY, v.unitFactor)
                       : core::roundHalfEven(*v.posY * v.unitFactor - (double(g.ReferenceY) - o.ReferenceY));
    // Done before applyPosSize, so that moving and scaling work from the newly chosen point.
    // Values outside 1..9 leave the point as it is.
    if (v.refPoint >= 1 && v.refPoint <= 9) {
        o.ReferenceKind = uint8_t(v.refPoint);
        o.UpdateAnchor();
        o.UpdateBoxFromAnchor();
    }
    if (v.slant) {
        // Angles are stored in tenths of a degree: 12.5 becomes 125.
        const int32_t slant = core::roundHalfEven(*v.slant * 10.0);
        o.Slant = slant;
        g.Slant = slant;
    }
    // Rotation is stored on g alone, and a nested group is not turned.
    if (v.rotation && (g.GroupId == 0 || !IsNestedGroup(g.GroupId)))
        g.Rotation = core::roundHalfEven(*v.rotation * 10.0);
    if (o.Kind == qokRectangle && v.cornerRadius)
        o.Part.edit().Radius = length(*v.cornerRadius, v.unitFactor);
    if (v.fillLines) o.Part.edit().FillLineCount = core::roundHalfEven(*v.fillLines);
    if (v.idealWidth) o.Part.edit().CondensingFactor = core::roundToReal48(*v.idealWidth / 100.0);
    // 0 stands for "unchanged", so an empty field and a typed 0 both keep the present size.
    if (w == 0) w = o.Width;
    if (h == 0) h = shownHeight;
    // An empty position field still holds kNoPosition here and so counts as a difference;
    // applyPosSize then turns it into no movement.
    if (v.relative || w != o.Width || h != shownHeight || x != o.ReferenceX || y != o.ReferenceY)
        applyPosSize(o, index, w, h, x, y, v.relative);
    o.ClearPoints();
}

TQVObject* appendCopy(const TQVObject& source, const QString& variableFieldText) {
    auto copy = std::make_unique<TQVObject>();
    TQVJob::CopyObject(&source, copy.get());
    if (copy->Kind == qokTextBlock && (copy->FlagSet & TextFlag))
        copy->Part.edit().FieldText = QStringLiteral("-");
    if (copy->Kind == qokTextBlock && (copy->FlagSet & VariableTextFlag))
        copy->Part.edit().FieldText = variableFieldText;
    // Copies are selected while the caller deselects the originals, so the selection passes to the
    // duplicates. The job takes ownership, and the returned pointer refers to the job's object.
    copy->Selected = 1;
    return CurrentJob->AddObject(std::move(copy));
}

} // namespace

void applyPosSize(TQVObject& o, int index, int32_t w, int32_t h, int32_t x, int32_t y, bool relative) {
    if (relative) {
        x = x == kNoPosition ? o.ReferenceX : o.ReferenceX + x;
        y = y == kNoPosition ? o.ReferenceY : o.ReferenceY + y;
    } else {
        if (x == kNoPosition) x = o.ReferenceX;
        if (y == kNoPosition) y = o.ReferenceY;
    }
    // The distance must be taken before the reference point is overwritten: with the reference at
    // 40, a relative 10 gives x = 50 and a move of 10.
    CurrentSelection->MoveSelection(x - o.ReferenceX, y - o.ReferenceY, false, index);
    o.ReferenceX = x;
    o.ReferenceY = y;
    // Scaling needs a factor, not a size: 300 for a width of 200 gives 1.5. An extent of 0 gives
    // factor 0 instead of a division by zero.
    const double sx = o.Width == 0 ? 0.0 : core::roundToReal48(double(w) / o.Width);
    const int32_t shownHeight = model::shownHeight(o);
    // Divides by the shown height because h was worked out from it too.
    const double sy = shownHeight == 0 ? 0.0 : core::roundToReal48(double(h) / shownHeight);
    if (o.Kind != qokCharacter) ScaleObjectsAnchored(index, sx, sy);
}

void applyRollUpValues(RollUpValues& v) {
    if (!CurrentJob || !CurrentSelection) return;
    uint32_t blockFlags = 0;
    // Text properties go first because the later passes depend on the flags they set. v is changed
    // on the way, as applyTextProperties adjusts its textFlags.
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject& o = *CurrentJob->Items(i);
        if (o.Selected && (o.Kind == qokCharacter || isBlock(o))) applyTextProperties(o, blockFlags, v);
    }
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject& o = *CurrentJob->Items(i);
        if (!o.Selected || (o.Kind == qokTextBlock && o.GroupId != 0 && IsNestedGroup(o.GroupId))) continue;
        applyGeometry(o, i, v);
    }
    // Layout comes last, when fonts, flags and sizes are final.
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject& o = *CurrentJob->Items(i);
        if (!o.Selected || o.Kind != qokTextBlock) continue;
        if ((o.FlagSet & TextFlag) && !IsNestedGroup(o.GroupId)) {
            LayoutTextBlock(o.GroupId);
        } else if (o.FlagSet & VariableTextFlag) {
            o.UpdateAnchor();
            o.UpdateBoxFromAnchor();
        }
    }
}

QString refusedRollUpBarcode(const RollUpValues& v) {
    if (!CurrentJob || v.fontKind != FontKindBarcode) return {};
    // The check applies to barcode version 2 only; without program options it is made as well.
    if (ProgramOptions && ProgramOptions->BarcodeVersion != 2) return {};
    const render::BarcodeTarget target = render::barcodeTargetFromOptions();
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        const TQVObject& o = *CurrentJob->Items(i);
        // Only blocks about to become barcodes are tested. The first refusal gives the message,
        // and an empty string means none was found; no object is changed.
        if (!o.Selected || !isBlock(o) || o.Part->FontKind == FontKindBarcode) continue;
        if (const std::optional<BarcodeRefusal> refusal = refusedBarcodeData(o, *o.Zint, target))
            return barcodeRefusalMessage(o.Zint->BarcodeType, *refusal);
    }
    return {};
}

TQVObject* generateObjectForTool(uint8_t tool, RollUpValues& v) {
    if (!CurrentJob || !DefaultObject) return nullptr;
    uint8_t kind = 0;
    switch (tool) {
    case 4:
        kind = qokRectangle;
        break;
    case 16:
        kind = qokEllipse;
        break;
    case 17:
    case 18:
        kind = qokTextBlock;
        break;
    default:
        return nullptr;
    }
    auto made = std::make_unique<TQVObject>();
    TQVJob::CopyObject(DefaultObject, made.get());
    // The size is set directly because applyPosSize cannot scale up from an extent of 0.
    made->Width = v.width ? length(*v.width, v.unitFactor) : 0;
    made->Height = v.height ? length(*v.height, v.unitFactor) : 0;
    made->Kind = kind;
    made->UpdateBoxFromAnchor();
    if (kind == qokTextBlock) {
        made->GroupId = CurrentJob->NewGroupId();
        made->GroupIndex = 0;
        if (tool == 17)
            made->FlagSet = (made->FlagSet | TextFlag) & ~VariableTextFlag;
        else
            made->FlagSet = (made->FlagSet | VariableTextFlag) & ~TextFlag;
        // applyTextProperties replaces FlagSet with these flags, so the bit that tells the two
        // text tools apart must be in them.
        v.textFlags = made->FlagSet;
    }
    // applyRollUpValues works on selected objects, so the new one is selected just for that call.
    // Other objects selected at that time would take the values too.
    made->Selected = 1;
    TQVObject* added = CurrentJob->AddObject(std::move(made));
    applyRollUpValues(v);
    added->Selected = 0;
    return added;
}

void duplicateSelection(const QString& variableFieldText) {
    if (!CurrentJob) return;
    // Taken before copying, so that objects added past this count are not duplicated in turn.
    const int before = CurrentJob->Count();
    for (int i = 1; i < before; ++i) {
        TQVObject& o = *CurrentJob->Items(i);
        if (!o.Selected) continue;
        if (o.GroupId == 0) {
            appendCopy(o, variableFieldText);
            o.Selected = 0;
        } else if (o.Kind == qokTextBlock) {
            // The selected text block stands for its group: members are copied under one new id
            // whether selected or not. Deselecting them keeps the outer loop from copying the
            // group again.
            const int32_t oldId = o.GroupId;
            const int32_t newId = CurrentJob->NewGroupId();
            for (int k = 1; k < before; ++k) {
                TQVObject& member = *CurrentJob->Items(k);
                if (member.GroupId != oldId) continue;
                appendCopy(member, variableFieldText)->GroupId = newId;
                member.Selected = 0;
            }
        }
    }
}

void fitSelectedGroupBoxes() {
    if (!CurrentJob || !CurrentSelection) return;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        const TQVObject& o = *CurrentJob->Items(i);
        if (o.Selected && o.Kind == qokTextBlock && !(o.FlagSet & kBlockBits) && o.GroupId != 0)
            CurrentSelection->RecalcGroupBox(o.GroupId);
    }
}

void rebuildTextBlock(TQVObject& block, const QStringList& lines, const QString& fieldText) {
    if (!CurrentJob || !CurrentSelection) return;
    block.Part.edit().FieldText = fieldText.left(255);
    const int32_t g = block.GroupId;
    // The old characters and lines must go before new ones are made, or both would stand in the
    // group; the layout follows once the letters exist.
    CurrentSelection->DeleteGroupCharacters(g);
    block.ClearLines();
    for (const QString& line : lines)
        block.AddLine(line);
    model::appendLetterObjects(block, lines, 1);
    constexpr uint32_t fitting = TWHORSTRETCH | TWHORLIMIT | TWVERSTRETCH | TWVERLIMIT;
    // A block left without lines gets fitting bits only if it has none; a single bit already set
    // keeps its choice.
    if (block.LineCount() == 0 && (block.FlagSet & fitting) == 0)
        block.FlagSet |= TWHORLIMIT | TWVERSTRETCH | TWVERLIMIT;
    LayoutTextBlock(g);
}

TQVObject* singleSelectedTextBlock() {
    if (!CurrentJob) return nullptr;
    TQVObject* found = nullptr;
    int count = 0;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject& o = *CurrentJob->Items(i);
        if (o.Selected && o.Kind == qokTextBlock && (o.FlagSet & TextFlag)) {
            found = &o;
            ++count;
        }
    }
    // With several blocks found holds the last one, so the count decides: none or two give null.
    return count == 1 ? found : nullptr;
}

} // namespace ui
