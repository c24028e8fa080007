// Property setters and common-value getters of the selection. A getter is
// true when every object of its set shares the value; its output then holds
// the last object's value (some getters reset it when the values differ).
#include "core/Rounding.h"
#include "model/DrawnHeights.h"
#include "model/GroupHelpers.h"
#include "model/MarkObj.h"
#include "model/MarkObjScan.h"
#include "model/ModelHooks.h"

using namespace model::selection;

namespace {

// Longest font name or field text that SetFont and SetFieldName store; longer input is cut,
// shorter input stays whole.
constexpr int kMaxFieldLength = 255;

// The objects a getter or setter concerns.
bool inT(const TQVObject& o) {
    return o.Selected && isTopLevel(o);
}
// Counts a group once, through its outermost group object. Members and nested groups are left out,
// so their own sizes and angles cannot make the values differ.
bool inU(const TQVObject& o) {
    return o.Selected && (o.GroupId == 0 || (o.Kind == qokTextBlock && !IsNestedGroup(o.GroupId)));
}
// Key 0 means the selection. Any other key means all objects with that group id, selected or not,
// the group object included.
bool inK(const TQVObject& o, int32_t key) {
    return key == 0 ? o.Selected != 0 : o.GroupId == key;
}

// The common rule: output from 'start', false when a later object differs,
// the output following every object.
template <typename T, typename In, typename Get> bool common(T& value, T start, In in, Get get) {
    // With no object in the set this start value remains and the result is true, so true alone
    // does not prove that anything was found.
    value = start;
    bool same = true;
    bool first = true;
    forEachObject([&](const TQVObject& o) {
        if (!in(o)) return;
        const T v = get(o);
        // Each value is compared with the one before it. For 10, 20, 20 the first step clears
        // 'same', which is never set again, and the output ends as 20.
        if (!first && v != value) same = false;
        value = v;
        first = false;
    });
    return same;
}

// The same, with the output reset to 'mixed' when the values differ.
template <typename T, typename In, typename Get> bool commonOrReset(T& value, T mixed, In in, Get get) {
    // An empty set gives T{} and true; 'mixed' is stored only when two values really differ.
    const bool same = common(value, T{}, in, get);
    if (!same) value = mixed;
    return same;
}

bool isSelected(const TQVObject& o) {
    return o.Selected != 0;
}

void setBarcodeForeColor(TQVObject& o, uint32_t color) {
    // Both engines' colour pairs stay equal, as the barcode dialog keeps them.
    o.Barcode.edit().ForeColor = color;
    o.Zint.edit().ForeColor = color;
}

void setBarcodeBackColor(TQVObject& o, uint32_t color) {
    o.Barcode.edit().BackColor = color;
    o.Zint.edit().BackColor = color;
}

} // namespace

// --- Getters ---

bool TMarkObj::GetCommonEngraveType(uint8_t& value) const {
    // Not built on 'common': the output keeps the first object's value when types differ, and
    // stays untouched when nothing is selected, although the result is then true.
    bool same = true;
    bool first = true;
    forEachSelected([&](const TQVObject& o) {
        if (first)
            value = o.EngravingType;
        else if (o.EngravingType != value)
            same = false;
        first = false;
    });
    return same;
}

// Text blocks and group objects do not count, so their fill mode cannot make the values differ.
bool TMarkObj::GetCommonFillMode(uint8_t& value) const {
    return common<uint8_t>(
        value, 0, [](const TQVObject& o) { return o.Selected && o.Kind != qokTextBlock; },
        [](const TQVObject& o) { return o.Part->FillMode; });
}

// The whole selection counts here, members of groups and group objects included.
bool TMarkObj::GetCommonFillColor(uint32_t& value) const {
    return common<uint32_t>(value, 0, isSelected, [](const TQVObject& o) { return o.Part->FillColor; });
}

bool TMarkObj::GetCommonUseFillColor(uint8_t& value) const {
    return common<uint8_t>(value, 0, isSelected, [](const TQVObject& o) { return o.Part->UseFillColor; });
}

bool TMarkObj::GetCommonUseBorderColor(uint8_t& value) const {
    return common<uint8_t>(value, 0, isSelected, [](const TQVObject& o) { return o.Part->UseBorderColor; });
}

bool TMarkObj::GetCommonBorderColor(uint32_t& value) const {
    return common<uint32_t>(value, 0, isSelected, [](const TQVObject& o) { return o.BorderColor; });
}

// Unlike the other getters this one is false for an empty selection: the start value -1 remains
// and is tested afterwards.
bool TMarkObj::GetCommonFontKind(int32_t& value) const {
    const bool same =
        common<int32_t>(value, -1, isSelected, [](const TQVObject& o) { return o.Part->FontKind; });
    return same && value != -1;
}

bool TMarkObj::GetCommonToolPathCorrection(uint8_t& value) const {
    return common<uint8_t>(value, 0, isSelected,
                           [](const TQVObject& o) { return o.Part->ToolPathCorrection; });
}

bool TMarkObj::GetCommonMillingDirection(uint8_t& value) const {
    return common<uint8_t>(value, 0, isSelected, [](const TQVObject& o) { return o.Part->MillingDirection; });
}

// Only rectangles count. The same Radius field is also read for text blocks, where ScaleSelection
// takes a nonzero value as text on a circle.
bool TMarkObj::GetCommonCornerRadius(int32_t& value) const {
    return common<int32_t>(
        value, 0, [](const TQVObject& o) { return o.Selected && o.Kind == qokRectangle; },
        [](const TQVObject& o) { return o.Part->Radius; });
}

// A group contributes the rotation of its group object, not those of its members.
bool TMarkObj::GetCommonRotation(int32_t& value) const {
    return common<int32_t>(value, 0, inU, [](const TQVObject& o) { return o.Rotation; });
}

bool TMarkObj::GetCommonSlant(int32_t& value) const {
    return common<int32_t>(value, 0, inU, [](const TQVObject& o) { return o.Slant; });
}

bool TMarkObj::GetCommonWidth(int32_t& value) const {
    return common<int32_t>(value, 0, inU, [](const TQVObject& o) { return o.Width; });
}

// Compares what shownHeight returns, not the stored Height, so the output need not equal that
// field.
bool TMarkObj::GetCommonHeight(int32_t& value) const {
    return common<int32_t>(value, 0, inU, [](const TQVObject& o) { return shownHeight(o); });
}

bool TMarkObj::GetCommonRefPointX(int32_t& value) const {
    return common<int32_t>(value, 0, inT, [](const TQVObject& o) { return o.ReferenceX; });
}

bool TMarkObj::GetCommonRefPointY(int32_t& value) const {
    return common<int32_t>(value, 0, inT, [](const TQVObject& o) { return o.ReferenceY; });
}

// The doubles are compared exactly, so values that differ only in the last digit count as
// different.
bool TMarkObj::GetCommonIdealWidth(double& value) const {
    return common<double>(value, 0.0, inT, [](const TQVObject& o) { return o.Part->CondensingFactor; });
}

bool TMarkObj::GetCommonLineSpacing(double& value) const {
    return common<double>(value, 0.0, inT, [](const TQVObject& o) { return o.Part->LineSpacing; });
}

bool TMarkObj::GetCommonCharSpacing(double& value) const {
    return common<double>(value, 0.0, inT, [](const TQVObject& o) { return o.Part->CharacterSpacing; });
}

bool TMarkObj::GetCommonFontSize(int32_t& value) const {
    return common<int32_t>(value, 0, inT, [](const TQVObject& o) { return o.Part->FontHeight; });
}

bool TMarkObj::GetCommonLineCount(int32_t& value) const {
    return common<int32_t>(value, 0, inT, [](const TQVObject& o) { return int32_t(o.LineCount()); });
}

bool TMarkObj::GetCommonFillLines(int32_t& value) const {
    return common<int32_t>(value, 0, inT, [](const TQVObject& o) { return o.Part->FillLineCount; });
}

// Reads the same field as GetCommonCornerRadius, but over top-level objects of every kind.
bool TMarkObj::GetCommonRadius(int32_t& value) const {
    return common<int32_t>(value, 0, inT, [](const TQVObject& o) { return o.Part->Radius; });
}

// The output is 0 when the values differ, which lies outside the anchors 1 to 9 that
// ScaleSelection accepts.
bool TMarkObj::GetCommonAnchor(uint8_t& value) const {
    return commonOrReset<uint8_t>(value, 0, inT, [](const TQVObject& o) { return o.ReferenceKind; });
}

bool TMarkObj::GetCommonFont(QString& name, uint8_t& trueType) const {
    const bool same = commonOrReset<QString>(name, QString(), inT, [&](const TQVObject& o) {
        // Written as a side effect for each object visited, so it ends with the last object's
        // value. It is not compared, and it stays untouched when the set is empty.
        trueType = o.TrueType;
        return o.Part->FontName;
    });
    return same;
}

// A mixed selection gives 0, but so does a common style of 0; only the result tells them apart.
bool TMarkObj::GetCommonFontStyle(uint8_t& value) const {
    return commonOrReset<uint8_t>(value, 0, inT, [](const TQVObject& o) { return o.FontStyle; });
}

bool TMarkObj::GetCommonTextFlags(uint32_t& value) const {
    return commonOrReset<uint32_t>(value, 0, inT, [](const TQVObject& o) { return o.FlagSet; });
}

// Works like GetCommonEngraveType: the first object's kind stays in the output, and an empty set
// leaves it untouched with a true result.
bool TMarkObj::GetCommonKind(uint8_t& value) const {
    bool same = true;
    bool first = true;
    forEachObject([&](const TQVObject& o) {
        if (!inT(o)) return;
        if (first)
            value = o.Kind;
        else if (o.Kind != value)
            same = false;
        first = false;
    });
    return same;
}

// The result tells whether a variable text was found, not whether the values agree. With several,
// the last one wins; with none, only fieldText is cleared and the other outputs keep the caller's
// values.
bool TMarkObj::GetVariableTextSource(QString& fieldText, uint8_t& separatorMode1, QString& separator,
                                     uint8_t& separatorMode2, QString& divider) const {
    fieldText.clear();
    bool found = false;
    forEachObject([&](const TQVObject& o) {
        if (!inT(o) || !(o.FlagSet & VariableTextFlag)) return;
        fieldText = o.Part->FieldText;
        separatorMode1 = o.Part->UseLineBreak;
        separator = o.Part->LineBreakString;
        separatorMode2 = o.Part->UseSeparator;
        divider = o.Part->SeparatorString;
        found = true;
    });
    return found;
}

// Returns the first object's parameters and a mask in which bit i stays set while all selected
// objects agree on field i. With nothing selected both outputs stay untouched, so the caller must
// set them beforehand.
void TMarkObj::GetCommonEngraveParams(TEngraveParameters& params, uint16_t& mask) const {
    bool first = true;
    forEachSelected([&](const TQVObject& o) {
        if (first) {
            params = o.EngravingParameters;
            mask = 0x7FFF;
            first = false;
            return;
        }
        // Every object is compared with the first, and a cleared bit stays cleared. If fields 0
        // and 2 differ, 0x7FFF becomes 0x7FFA. SetEngraveParams reads its mask the same way.
        for (int i = 0; i < TEngraveParameters::kFieldCount; ++i)
            if (o.EngravingParameters->field(i) != params.field(i)) mask &= static_cast<uint16_t>(~(1u << i));
    });
}

// --- Setters ---

void TMarkObj::SetEngraveType(uint8_t type) {
    forEachSelected([&](TQVObject& o) {
        o.EngravingType = type;
        // Types 0, 1 and 3 bring their own colour for border and fill alike, replacing what was
        // set before. Other types keep the object's colours.
        switch (type) {
        case 0:
            o.BorderColor = o.Part.edit().FillColor = model::optionNoEngraveColor();
            break;
        case 1:
            o.BorderColor = o.Part.edit().FillColor = model::optionSubstrateColor();
            break;
        case 3:
            o.BorderColor = o.Part.edit().FillColor = model::optionBreachColor();
            break;
        default:
            break;
        }
    });
}

void TMarkObj::SetUseFillColor(uint8_t flag) {
    // Part can be shared between objects. Writing goes through edit(), so that a change does not
    // reach the others; plain reads use the arrow.
    forEachSelected([&](TQVObject& o) { o.Part.edit().UseFillColor = flag; });
}

void TMarkObj::SetUseBorderColor(uint8_t flag) {
    forEachSelected([&](TQVObject& o) { o.Part.edit().UseBorderColor = flag; });
}

void TMarkObj::SetBorderColor(uint32_t color) {
    forEachSelected([&](TQVObject& o) {
        o.BorderColor = color;
        // For font kind 2 the barcode's foreground follows the border colour, as its background
        // follows the fill colour in SetFillColor.
        if (o.Part->FontKind == 2) setBarcodeForeColor(o, color);
    });
}

void TMarkObj::SetFillColor(uint32_t color) {
    forEachSelected([&](TQVObject& o) {
        o.Part.edit().FillColor = color;
        if (o.Part->FontKind == 2) setBarcodeBackColor(o, color);
    });
}

// Sets the barcode colours whatever the font kind, and leaves the object's own border and fill
// colours alone.
void TMarkObj::SetBarcodeBackColor(uint32_t color) {
    forEachSelected([&](TQVObject& o) { setBarcodeBackColor(o, color); });
}

void TMarkObj::SetBarcodeForeColor(uint32_t color) {
    forEachSelected([&](TQVObject& o) { setBarcodeForeColor(o, color); });
}

void TMarkObj::SwapColors() {
    forEachSelected([&](TQVObject& o) {
        // Equal colours stay as they are, so that the shared part is not copied.
        if (o.BorderColor != o.Part->FillColor) std::swap(o.BorderColor, o.Part.edit().FillColor);
        if (o.Part->FontKind == 2) {
            // Saved before the foreground is overwritten. The pair is read from Barcode and
            // written to both engines, so Zint ends with the same swapped colours.
            const uint32_t fore = o.Barcode->ForeColor;
            setBarcodeForeColor(o, o.Barcode->BackColor);
            setBarcodeBackColor(o, fore);
        }
    });
}

// Changes only the kind; no reference point or box is recalculated here.
void TMarkObj::SetAnchor(uint8_t anchor) {
    forEachSelected([&](TQVObject& o) { o.ReferenceKind = anchor; });
}

void TMarkObj::SetFillMode(uint8_t mode) {
    forEachSelected([&](TQVObject& o) { o.Part.edit().FillMode = mode; });
}

void TMarkObj::SetFontKind(int32_t kind) {
    forEachSelected([&](TQVObject& o) {
        o.Part.edit().FontKind = kind;
        // TrueType follows the kind: 0 for kind 0, and 1 for every other, kind 2 included.
        o.TrueType = kind != 0 ? 1 : 0;
    });
}

// Key 0 changes the selection, any other key a whole group. The points are dropped because they no
// longer fit the new font.
void TMarkObj::SetFont(int32_t key, uint8_t trueType, const QString& name) {
    const QString stored = name.left(kMaxFieldLength);
    forEachObject([&](TQVObject& o) {
        if (!inK(o, key)) return;
        o.Part.edit().FontName = stored;
        o.TrueType = trueType;
        o.ClearPoints();
    });
}

// The key works as in SetFont, and the points go because they were made for the old height.
void TMarkObj::SetFontSize(int32_t key, int32_t height) {
    forEachObject([&](TQVObject& o) {
        if (!inK(o, key)) return;
        o.Part.edit().FontHeight = height;
        o.ClearPoints();
    });
}

void TMarkObj::SetFontStyle(int32_t key, uint8_t style) {
    forEachObject([&](TQVObject& o) {
        if (!inK(o, key)) return;
        o.FontStyle = style;
        o.ClearPoints();
    });
}

namespace {
// Mode 0 takes the members of groups but not their group objects, mode 1 takes top-level objects,
// and any other mode takes nothing.
bool takenByAngleMode(const TQVObject& o, int mode) {
    if (mode == 0) return o.GroupId != 0 && o.Kind != qokTextBlock;
    if (mode == 1) return isTopLevel(o);
    return false;
}
} // namespace

// Key and mode must both admit an object: key 7 with mode 0 turns the members of group 7 and
// leaves its group object alone. The value is in tenths of a degree, so 900 is a quarter turn.
void TMarkObj::SetRotation(int32_t key, int32_t value, int mode) {
    forEachObject([&](TQVObject& o) {
        if (!inK(o, key) || !takenByAngleMode(o, mode)) return;
        o.Rotation = value;
        o.ClearPoints();
    });
}

// Chooses its objects exactly as SetRotation does.
void TMarkObj::SetSlant(int32_t key, int32_t value, int mode) {
    forEachObject([&](TQVObject& o) {
        if (!inK(o, key) || !takenByAngleMode(o, mode)) return;
        o.Slant = value;
        o.ClearPoints();
    });
}

void TMarkObj::SetTextFrameFlags(uint32_t flags) {
    forEachSelected([&](TQVObject& o) {
        if (!IsTextBlock(&o)) return;
        // Only bits inside the mask are replaced. Were the mask 0110, flags 1010 on an old value
        // of 1001 would give 1011.
        o.FlagSet = (o.FlagSet & ~TextFrameFlagsMask) | (flags & TextFrameFlagsMask);
        o.ClearPoints();
    });
}

void TMarkObj::SetToolPathCorrection(uint8_t value) {
    forEachSelected([&](TQVObject& o) {
        o.Part.edit().ToolPathCorrection = value;
        o.ClearPoints();
    });
}

void TMarkObj::SetMillingDirection(uint8_t value) {
    forEachSelected([&](TQVObject& o) {
        o.Part.edit().MillingDirection = value;
        o.ClearPoints();
    });
}

// Stores the text that GetVariableTextSource returns as fieldText. Every selected object receives
// it, with or without VariableTextFlag, and the points are kept.
void TMarkObj::SetFieldName(const QString& name) {
    const QString stored = name.left(kMaxFieldLength);
    forEachSelected([&](TQVObject& o) { o.Part.edit().FieldText = stored; });
}

void TMarkObj::SetEngraveParams(const TEngraveParameters& params, uint16_t mask) {
    forEachSelected([&](TQVObject& o) {
        // A mask of 0x0005 writes fields 0 and 2 only. edit() is reached only for a set bit, so a
        // mask of 0 leaves shared parameters shared.
        for (int i = 0; i < TEngraveParameters::kFieldCount; ++i)
            if (mask & (1u << i)) o.EngravingParameters.edit().setField(i, params.field(i));
    });
}
