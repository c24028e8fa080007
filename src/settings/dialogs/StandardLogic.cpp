/*
 * Translates between the program options and the texts, switches and choices of a defaults dialog.
 * Small lookup functions tie each field number to its display class and its place in the options,
 * and both directions use them: show formats the options into fields, ok checks the fields and
 * writes them back. The texts produced by show are remembered, so ok can tell edited fields from
 * untouched ones. Alongside this, the last shown hatch values are kept in one shared object, and
 * the text blocks of the current job can be laid out again.
 */
#include "settings/dialogs/StandardLogic.h"

#include <cmath>

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "core/Real48.h"
#include "core/Rounding.h"
#include "language/MessageTexts.h"
#include "model/Globals.h"
#include "model/NumericChecks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextBlockLayout.h"
#include "platform/PromptService.h"
#include "settings/dialogs/DialogNumbers.h"
#include "settings/ProgramOption.h"

namespace settings {

namespace {

using L = StandardLogic;

// How a number is shown and stored: Len stored ÷ unit, Cent ÷ 100, Mil ÷ 1000,
// Pct a factor × 100, Int the whole number, Margin as stored with the unit format.
enum class Display { Len, Cent, Mil, Pct, Int, Margin };

// A number without a case here counts as a whole number, for example NumLines or WmfResolution.
// The Pct group has to match the cases of storedFactor, because ok picks the storage by
// storedFactor and checkWhole picks the check by this class.
Display displayOf(int n) {
    switch (n) {
    case L::FontSize:
    case L::DrillDistance:
    case L::DrillMeas:
    case L::DrillCutter:
    case L::CABBorderXCorr:
    case L::VarPageSizeCorr:
    case L::ThinLineWidth:
    case L::MiddleLineWidth:
    case L::ThickLineWidth:
        return Display::Len;
    case L::TBMultiplier:
    case L::TBOffset:
    case L::MachinePrice:
    case L::CutterPrice:
    case L::MaterialPrice:
        return Display::Cent;
    case L::HPGLFactor:
        return Display::Mil;
    case L::UpCharSize:
    case L::UpCharPos:
    case L::DownCharSize:
    case L::DownCharPos:
    case L::UnderlinePos:
    case L::IdealWidth:
        return Display::Pct;
    case L::LRMargin:
        return Display::Margin;
    default:
        return Display::Int;
    }
}

// The whole-number fields and the lengths as stored (1/100 mm, cents, ...).
int32_t* storedInteger(TProgramOption& o, int n) {
    switch (n) {
    case L::FontSize:
        return &o.FontSize;
    case L::LineDist:
        return &o.LineDist;
    case L::CharDistance:
        return &o.CharDistance;
    case L::FillLines:
        return &o.FillLines;
    case L::TBMultiplier:
        return &o.TBMultiplier;
    case L::TBOffset:
        return &o.TBOffset;
    case L::LRMargin:
        return &o.LRMargin;
    case L::TxtPerA:
        return &o.TxtPerA;
    case L::NumLines:
        return &o.NumLines;
    case L::NumCol:
        return &o.NumCol;
    case L::FLine:
        return &o.FLine;
    case L::TLine:
        return &o.TLine;
    case L::DrillDistance:
        return &o.DrillDistance;
    case L::DrillMeas:
        return &o.DrillMeas;
    case L::DrillCutter:
        return &o.DrillCutter;
    case L::MachinePrice:
        return &o.MachinePrice;
    case L::CutterPrice:
        return &o.CutterPrice;
    case L::MaterialPrice:
        return &o.MaterialPrice;
    case L::HPGLFactor:
        return &o.HPGLFactor;
    case L::HatchOverlap:
        return &o.HatchOverlap;
    case L::HatchOptimize:
        return &o.HatchOptimize;
    case L::WmfResolution:
        return &o.WmfResolution;
    case L::LaserStepRes:
        return &o.LaserStepRes;
    case L::CABBorderXCorr:
        return &o.CABBorderXCorr;
    case L::ThinLineWidth:
        return &o.BorderThineLineWidth;
    case L::MiddleLineWidth:
        return &o.BorderMiddleLineWidth;
    case L::ThickLineWidth:
        return &o.BorderThickLineWidth;
    default:
        return nullptr;
    }
}

// The percent fields are kept as factors: a stored 0.6 is shown as 60. Null means that the number
// is not a factor, which callers use as the test.
double* storedFactor(TProgramOption& o, int n) {
    switch (n) {
    case L::UpCharSize:
        return &o.UpCharSize;
    case L::UpCharPos:
        return &o.UpCharPos;
    case L::DownCharSize:
        return &o.DownCharSize;
    case L::DownCharPos:
        return &o.DownCharPos;
    case L::UnderlinePos:
        return &o.UnderlinePos;
    case L::IdealWidth:
        return &o.IdealWidth;
    default:
        return nullptr;
    }
}

double storedValue(const TProgramOption& o, int n) {
    // The const is cast away only to share the lookup functions with ok; nothing is written
    // through the pointers here.
    auto& m = const_cast<TProgramOption&>(o);
    // Comes first because this field is a 16-bit integer and neither lookup function can point to
    // it.
    if (n == L::VarPageSizeCorr) return o.VarPageSizeCorr;
    if (const double* f = storedFactor(m, n)) return *f;
    return *storedInteger(m, n);
}

// Converts in both directions: shownValue divides by it, checkWhole and ok multiply or pass it on.
// Margin falls to 1, so it keeps its stored size and only takes the unit's number format.
double divisor(Display d, double unitFactor) {
    switch (d) {
    case Display::Len:
        return unitFactor;
    case Display::Cent:
        return 100.0;
    case Display::Mil:
        return 1000.0;
    default:
        return 1.0;
    }
}

// With unitFactor 100 and the format 0.00, a stored FontSize of 1250 becomes 12.50, a price of
// 1999 becomes 19.99, and an LRMargin of 500 becomes 500.00. unitFactor and unitFormat must
// therefore be set before show is called.
QString shownValue(const StandardLogic& l, const TProgramOption& o, int n) {
    const Display d = displayOf(n);
    const double v = storedValue(o, n);
    switch (d) {
    case Display::Int:
        return QString::number(int64_t(v));
    case Display::Pct:
        return core::formatFloat(l.unitFormat, core::roundToReal48(v * 100.0));
    default:
        return core::formatFloat(l.unitFormat, core::roundToReal48(v / divisor(d, l.unitFactor)));
    }
}

// Gives a pointer to member, so show can read and ok can write through the same table. Bold,
// Italic, Underline and BarcodeVersion2 have no bool of their own in the options and give null;
// show and ok treat them separately.
bool TProgramOption::*plainSwitch(int s) {
    switch (s) {
    case L::ManKerning:
        return &TProgramOption::ManKerning;
    case L::SelfKerning:
        return &TProgramOption::SelfKern;
    case L::Kerning:
        return &TProgramOption::Kerning;
    case L::BarcodeStretchAlways:
        return &TProgramOption::BarcodeStretchAlways;
    case L::UseFillColor:
        return &TProgramOption::UseFillCol;
    case L::UseBorderColor:
        return &TProgramOption::UseBorderCol;
    case L::LayoutMode:
        return &TProgramOption::UseTextList;
    case L::ShowPrice:
        return &TProgramOption::ShowPrice;
    case L::OptimizeBmp:
        return &TProgramOption::OptimzeBMP;
    case L::ImportWmfAsBmp:
        return &TProgramOption::ImportWmfAsBmp;
    case L::UseProtocolFile:
        return &TProgramOption::UseProtocolFile;
    case L::UseCABBorderCorr:
        return &TProgramOption::UseCABBorderCorr;
    case L::UsePrinterBorder:
        return &TProgramOption::UsePrinterBorder;
    case L::UsePrintPageSize:
        return &TProgramOption::UsePrintPageSize;
    case L::UseKT2PrinterSettings:
        return &TProgramOption::UseKT2PrinterSettings;
    case L::UseAdvancedMachineCommands:
        return &TProgramOption::UseAdvancedMachineCommands;
    case L::SaveAs186:
        return &TProgramOption::SaveAs186;
    case L::ClearSpacesFromBarcode:
        return &TProgramOption::BarcodeClearSpaces;
    default:
        return nullptr;
    }
}

void noNumber() {
    platform::prompts().message(MessageText1, MessageText51, platform::PromptIcon::Error,
                                platform::PromptButtons::Ok);
}

} // namespace

void StandardLogic::show(const TProgramOption& o) {
    trueType = o.UseTT;
    font = o.Font;
    for (int n = 0; n < kNumberCount; ++n)
        numbers[size_t(n)] = shownValue(*this, o, n);
    // Kept as the reference for ok: a field whose text still equals this one skips the range
    // check.
    shown_ = numbers;
    for (int s = 0; s < kSwitchCount; ++s)
        if (bool TProgramOption::*m = plainSwitch(s)) switches[size_t(s)] = o.*m;
    switches[Bold] = o.FontStyle & FontStyleBold;
    switches[Italic] = o.FontStyle & FontStyleItalic;
    switches[Underline] = o.FontStyle & FontStyleUnderline;
    switches[BarcodeVersion2] = o.BarcodeVersion == 2;
    for (size_t i = 0; i < kFittingBits.size(); ++i)
        fitting[i] = o.TextFlags & kFittingBits[i];
    condensing = o.Condensing;
    // The value 2 has no button, so it turns into -1, which ok in turn leaves unstored.
    engraveType = o.EngraveType == 0 || o.EngraveType == 1 || o.EngraveType == 3 ? o.EngraveType : -1;
    anchor = o.RefPoint;
    fillColor = uint32_t(o.FillCol);
    borderColor = uint32_t(o.BorderCol);
    unicodeFont = o.DisplayUnicode;
    drillType = o.DrillType;
    drillLayout = o.DrillLayout;
    curveResolution = o.CurveResolution;
    // The maximum flag is tested first because ok sets both flags for mode 2; testing the import
    // flag first would read that state back as mode 1.
    scaleMode = o.ScaleVarGrafikMax ? 2 : o.ScaleVarGrafikImport ? 1 : 0;
    hatchSettings().overlap = numbers[HatchOverlap];
    hatchSettings().optimize = numbers[HatchOptimize];
}

int StandardLogic::fontEntry(const QStringList& fonts, const QString& name) {
    if (fonts.isEmpty()) return -1;
    const QString upper = name.toUpper();
    int i = 0;
    // The index stops at the last entry, so the access stays in range and a name that is not found
    // ends there.
    while (fonts[i].toUpper() != upper && i < fonts.size() - 1)
        ++i;
    return i;
}

bool StandardLogic::numberExit(const TProgramOption& o, int n) {
    // Needed before the array access below; a number outside the enum passes unchecked.
    if (n < 0 || n >= kNumberCount) return true;
    const double u = unitFactor;
    const QString whole = QStringLiteral("0");
    // Reads another field as it stands in the dialog, not as stored. A text that is no number
    // counts as 0, which then becomes a limit of the dependent field.
    auto number = [this](int m) { return core::parseLocaleDouble(numbers[size_t(m)]).value_or(0.0); };
    QString format = whole;
    double low = 0, high = 0;
    switch (n) {
    case FillLines:
        high = 10000;
        break;
    case FontSize:
        // The limits are in the shown unit: with a factor of 100 and a plate width of 10000 they
        // are 1 and 100.
        format = unitFormat, low = 100 / u, high = plateWidth / u;
        break;
    // Shown and stored as whole percent numbers, so reset to one as well.
    case LineDist:
    case CharDistance:
        high = 10000;
        break;
    case TxtPerA:
        low = 0.1, high = 100;
        break;
    case NumLines:
        low = 1, high = plateWidth / u;
        break;
    case NumCol:
        low = 1, high = plateHeight / u;
        break;
    case FLine:
        low = 1, high = number(NumLines);
        break;
    case TLine:
        // The last line depends on two other fields, so the caller has to bring NumLines and FLine
        // up to date first. With FLine 3 and NumLines 10, the range is 3 to 10.
        low = number(FLine), high = number(NumLines);
        break;
    default:
        return true;
    }
    // The reset value has to be in the shown unit. FontSize is the only checked field stored in
    // another one, so only it is divided.
    const double reset = n == FontSize ? core::roundToReal48(o.FontSize / u) : storedValue(o, n);
    model::PlainNumberEdit edit(numbers[size_t(n)]);
    const bool valid = CheckEditRange(edit, format, reset, low, high);
    // Taken back on success as well as on failure, since the check works on the edit object and
    // not on the array.
    numbers[size_t(n)] = edit.text();
    return valid;
}

// Makes sure that the text can be converted to its storage type. On failure it shows the message
// and puts back the stored value, so the field holds a number again.
bool StandardLogic::checkWhole(const TProgramOption& o, int n) {
    QString& text = numbers[size_t(n)];
    const Display d = displayOf(n);
    bool valid = false;
    if (d == Display::Int) {
        valid = core::parseInteger(text.trimmed()).has_value();
    } else if (const std::optional<double> v = core::parseLocaleDouble(text)) {
        // Stored as a 32-bit (or, for the page size correction, 16-bit) integer.
        const double scaled = d == Display::Pct ? 0.0 : *v * divisor(d, unitFactor);
        const double limit = n == VarPageSizeCorr ? 32767.0 : 2147483647.0;
        valid = std::fabs(scaled) <= limit;
    }
    if (valid) return true;
    noNumber();
    text = shownValue(*this, o, n);
    return false;
}

// Works in two passes, so a refusal in the first leaves the options untouched. The first refused
// field ends the check, and at most one field is reported.
bool StandardLogic::ok(TProgramOption& o, int* failed) {
    for (int n = 0; n < kNumberCount; ++n) {
        const bool changed = numbers[size_t(n)] != shown_[size_t(n)];
        // The range check runs only for edited texts, so a stored value outside today's limits,
        // such as one set with a larger plate, does not block OK. checkWhole runs for each field
        // either way.
        if ((!changed || numberExit(o, n)) && checkWhole(o, n)) continue;
        if (failed) *failed = n;
        return false;
    }
    o.UseTT = trueType;
    o.Font = font;
    for (int n = 0; n < kNumberCount; ++n) {
        const QString& text = numbers[size_t(n)];
        const Display d = displayOf(n);
        // Tested first because the factors are doubles: a typed 60 is divided by 100 and stored as
        // 0.6.
        if (double* f = storedFactor(o, n)) {
            *f = core::roundToReal48(core::parseLocaleDouble(text).value_or(0.0) / 100.0);
        } else if (d == Display::Int) {
            *storedInteger(o, n) = core::parseInteger(text.trimmed()).value_or(0);
        } else if (d == Display::Margin) {
            *storedInteger(o, n) = typedLength(text, 1.0);
        } else if (n == VarPageSizeCorr) {
            // The cast fits because checkWhole has already held this field to the 16-bit range.
            o.VarPageSizeCorr = int16_t(typedLength(text, unitFactor));
        } else {
            *storedInteger(o, n) = typedLength(text, divisor(d, unitFactor));
        }
    }
    for (int s = 0; s < kSwitchCount; ++s)
        if (bool TProgramOption::*m = plainSwitch(s)) o.*m = switches[size_t(s)];
    o.FontStyle = uint8_t((switches[Bold] ? FontStyleBold : 0) | (switches[Italic] ? FontStyleItalic : 0) |
                          (switches[Underline] ? FontStyleUnderline : 0));
    // Any other stored version becomes 1 here.
    o.BarcodeVersion = switches[BarcodeVersion2] ? 2 : 1;
    // Rebuilt from the buttons: bits the dialog does not show are cleared.
    uint32_t flags = 0;
    // With the first and third buttons down, 4 and 16 combine to 20.
    for (size_t i = 0; i < kFittingBits.size(); ++i)
        if (fitting[i]) flags |= kFittingBits[i];
    o.TextFlags = flags;
    o.Condensing = uint8_t(condensing);
    // When no type is chosen the stored value stays, so a stored 2 survives opening the dialog and
    // pressing OK.
    if (engraveType >= 0) o.EngraveType = uint8_t(engraveType);
    o.RefPoint = uint8_t(anchor);
    o.FillCol = int32_t(fillColor);
    o.BorderCol = int32_t(borderColor);
    o.DrillType = uint8_t(drillType);
    o.DrillLayout = uint8_t(drillLayout);
    o.CurveResolution = uint16_t(curveResolution);
    // Mode 1 sets only this flag and mode 2 sets both, matching the order in which show tests
    // them.
    o.ScaleVarGrafikImport = scaleMode != 0;
    o.ScaleVarGrafikMax = scaleMode == 2;
    return true;
}

// Does nothing without a job. The points are cleared before any block is laid out, and the loop
// starts at 1 to pass over the plate at index 0.
void relayoutAfterDefaults() {
    if (!CurrentJob) return;
    CurrentJob->ClearAllPoints();
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        const TQVObject* o = CurrentJob->Items(i);
        if (o->Kind == qokTextBlock && (o->FlagSet & TextFlag)) LayoutTextBlock(o->GroupId);
    }
}

HatchSettings& hatchSettings() {
    // One instance for the whole program, created on the first call, so the dialog and the hatch
    // command see the same texts.
    static HatchSettings settings;
    return settings;
}

int32_t hatchPercent(const QString& shown, int32_t stored) {
    // The text may be half typed, because the dialog passes on each edit; hence the fallback to
    // the stored value.
    return core::parseInteger(shown.trimmed()).value_or(stored);
}

} // namespace settings
