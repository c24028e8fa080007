/*
 * Turns scale settings into a polyline and labels and puts both into the current job as selected
 * objects. scaleParamsError has to accept the settings first, because buildScale divides by the
 * step and takes remainders by the intervals without checking them again. Both get start, end and
 * step through storedValues, so the step count that was tested is the one that is drawn.
 * buildScale only computes geometry; CreateScale gives it the plate size, makes a text group from
 * each label and adds the polyline last.
 */
#include "ui/wizards/ScaleWizardLogic.h"

#include <QLocale>
#include <cmath>
#include <numbers>

#include "core/Real48.h"
#include "core/Rounding.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextBlockLayout.h"
#include "ui/surface/DrawingTools.h"
#include "ui/wizards/DrillWizardLogic.h"

namespace ui {

namespace {

// Number of the message for a range that holds less than one step or more than kMaxTicks steps.
constexpr uint32_t kTextRangeBelowStep = 41918;
constexpr double kPi = std::numbers::pi;
// More ticks than any plate can show; beyond it the wizard refuses.
constexpr double kMaxTicks = 100000;

// The first matching class wins, so a tick that is both large and middle gets the large length.
// With the defaults tick 10 gives 800, tick 5 gives 500 and tick 3 gives 300. A result of 0 makes
// buildScale skip the tick together with its label.
int32_t tickLength(const ScaleParams& p, int i) {
    if (p.UseLarge && i % p.LargeInterval == 0) return p.LargeLength;
    if (p.UseMiddle && i % p.MiddleInterval == 0) return p.MiddleLength;
    if (p.UseSmall) return p.SmallLength;
    return 0;
}

// Start, end and step as the wizard stores them.
struct Values {
    double start, end, step;
};
// Rounding changes the last digits of a double, so mixing these values with the raw ones in p
// could give a different step count.
Values storedValues(const ScaleParams& p) {
    return {core::roundToReal48(p.StartValue), core::roundToReal48(p.EndValue), core::roundToReal48(p.Step)};
}

// The step is above zero in both directions; the order of start and end decides the sign. From 100
// down to 0 in steps of 10, tick 3 reads 70.
double labelValue(const Values& v, int i) {
    return v.start < v.end ? v.start + v.step * i : v.start - v.step * i;
}

} // namespace

// The inch values are round inch lengths in 1/100 mm: 5080 is 2 inches, 762 is 0.3 inch, and 203
// is 0.08 inch rounded. Fields not set here keep the defaults of the struct.
ScaleParams defaultScaleParams(bool inch) {
    ScaleParams p;
    if (inch) {
        p.Width = p.Height = 5080;
        p.Radius = 2540;
        p.LargeLength = 762;
        p.MiddleLength = 508;
        p.SmallLength = 254;
        p.CharHeight = 203;
    }
    return p;
}

// Uses the decimal sign of the default locale and no thousands separators. Seven digits also hide
// what the rounded step leaves behind: 0.30000001 shows as 0.3.
QString scaleValueText(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Values meant as zero but left a little off by the steps show as 0.
    if (std::abs(value) < 1e-12) value = 0;
    return locale.toString(value, 'g', 7);
}

QString scaleParamsError(const ScaleParams& p) {
    const Values v = storedValues(p);
    // A dial is sized by its radius alone, so width and height count only for the straight kinds.
    const bool lengthsOk = p.CharHeight > 0 && p.LargeLength >= 0 && p.MiddleLength >= 0 &&
                           p.SmallLength >= 0 && (p.Kind == 2 ? p.Radius > 0 : p.Width > 0 && p.Height > 0);
    // Writing !(step > 0) refuses NaN as well as zero and negative steps. The intervals must be at
    // least 1 because tickLength takes remainders by them. Equal angles would leave a dial no arc,
    // while 0 and 3600 pass as a full circle.
    if (!lengthsOk || !std::isfinite(v.start) || !std::isfinite(v.end) || !(v.step > 0) || p.LabelStep < 1 ||
        p.LargeInterval < 1 || p.MiddleInterval < 1 || p.StartAngle == p.EndAngle && p.Kind == 2)
        return unusableFieldsMessage();
    const double steps = std::abs((v.end - v.start) / v.step);
    // At least one step keeps n in buildScale from becoming zero, which it divides by. A range of
    // 0 to 100 with step 200 gives 0.5 and is refused.
    if (steps < 1 || steps > kMaxTicks) return GetLanguageText(kTextRangeBelowStep);
    return QString();
}

// Each stroke in Points begins with a point marked 0 and goes on with points marked 1, so separate
// ticks fit into one polyline.
ScaleGeometry buildScale(const ScaleParams& p, int32_t pW, int32_t pH) {
    ScaleGeometry g;
    const Values v = storedValues(p);
    const double steps = std::abs((v.end - v.start) / v.step);
    // LabelStep counts ticks, not values: with 10, ticks 0, 10 and 20 get labels. The loops call
    // this only for ticks that have a length.
    auto label = [&](int i, int32_t x, int32_t y, int32_t width, int32_t rotation) {
        if (i % p.LabelStep == 0)
            g.Labels.push_back({x, y, width, rotation, scaleValueText(labelValue(v, i))});
    };

    if (p.Kind == 0) {
        const int32_t x0 = (pW - p.Width) / 2, x1 = (pW + p.Width) / 2;
        // The fourth entry serves position 3, which draws no base line but places the ticks as for
        // the middle. The mask with 3 keeps any byte inside the table.
        const int32_t ys[] = {(pH - p.Height) / 2, pH / 2, (pH + p.Height) / 2, pH / 2};
        const int32_t y = ys[p.LinePosition & 3];
        if (p.LinePosition != 3) {
            g.Points.emplace_back(x0, y, 0);
            g.Points.emplace_back(x1, y, 1);
        }
        const int n = core::truncToInt(steps);
        // A width of 5000 with 100 steps gives a spacing of 50.
        const double d = core::roundToReal48(std::abs(double(x1 - x0) / n));
        for (int i = 0; i <= n; ++i) {
            const int32_t len = tickLength(p, i);
            if (len == 0) continue;
            // Each position comes from d * i instead of adding up rounded spacings, so rounding
            // errors do not grow along the scale.
            const int32_t X = core::roundHalfEven(d * i) + x0;
            // Y grows downwards: at the top position ticks hang from the line, at the bottom they
            // end on it, otherwise they straddle it. A middle tick of 800 runs from y - 400 to y +
            // 400.
            const int32_t starts[] = {y, y - len / 2, y - len, y - len / 2};
            const int32_t Y = starts[p.LinePosition & 3];
            // The label centre lies half a tick length above the tick, and its box is four
            // spacings wide.
            label(i, X, Y - len / 2, core::truncToInt(4 * d), 0);
            g.Points.emplace_back(X, Y, 0);
            g.Points.emplace_back(X, Y + len, 1);
        }
    } else if (p.Kind == 1) {
        const int32_t y0 = (pH - p.Height) / 2, y1 = (pH + p.Height) / 2;
        const int32_t xs[] = {(pW - p.Width) / 2, pW / 2, (pW + p.Width) / 2, pW / 2};
        const int32_t x = xs[p.LinePosition & 3];
        if (p.LinePosition != 3) {
            g.Points.emplace_back(x, y0, 0);
            g.Points.emplace_back(x, y1, 1);
        }
        const int n = core::roundHalfEven(steps);
        const double d = core::roundToReal48(std::abs(double(y1 - y0) / n));
        for (int i = 0; i <= n; ++i) {
            const int32_t len = tickLength(p, i);
            if (len == 0) continue;
            const int32_t Y = core::roundHalfEven(d * i) + y0;
            // Strokes run leftwards from X, so position 0 puts the ticks to the right of the line
            // and position 2 to its left. Labels stand to the right of the tick in each case.
            const int32_t starts[] = {x + len, x + len / 2, x, x + len / 2};
            const int32_t X = starts[p.LinePosition & 3];
            label(i, X + len / 2, Y, core::truncToInt(4 * d), 0);
            g.Points.emplace_back(X, Y, 0);
            g.Points.emplace_back(X - len, Y, 1);
        }
    } else {
        const int32_t cx = pW / 2, cy = pH / 2, r = p.Radius;
        // Angle 0 points left, and because Y grows downwards the angles run clockwise: 900 is the
        // top.
        const double a0 = p.StartAngle / 1800.0 * kPi - kPi;
        double span = (p.EndAngle - p.StartAngle) / 1800.0 * kPi;
        // An end before the start goes on through zero: 2700 to 900 gives minus half a turn, which
        // becomes plus half a turn.
        if (span < 0) span += 2 * kPi;
        if (p.LinePosition != 3) {
            // The arc is drawn as k chords, more for a larger radius: 3000 gives 415. The 15 added
            // keeps k above zero for small dials.
            const int k = 2 * r / 15 + 15;
            for (int j = 0; j <= k; ++j) {
                const double t = a0 + span / k * j;
                g.Points.emplace_back(core::truncToInt(std::cos(t) * r + cx),
                                      core::truncToInt(std::sin(t) * r + cy), j == 0 ? 0 : 1);
            }
        }
        const int n = core::roundHalfEven(steps);
        const double dt = std::abs(span / n);
        const bool fullCircle = std::abs(p.EndAngle - p.StartAngle) == 3600;
        for (int i = 0; i <= n; ++i) {
            const int32_t len = tickLength(p, i);
            if (len == 0) continue;
            const double t = a0 + dt * i;
            // r1 is the inner and r2 the outer end of the tick; this default straddles the circle,
            // 2600 to 3400 for a radius of 3000 and a length of 800.
            double r1 = r - len / 2.0, r2 = r + len / 2.0;
            if (p.LinePosition == 0) r1 = r - len, r2 = r;
            if (p.LinePosition == 2) r1 = r, r2 = r + len;
            const int32_t x2 = core::roundHalfEven(std::cos(t) * r2) + cx;
            const int32_t y2 = core::roundHalfEven(std::sin(t) * r2) + cy;
            g.Points.emplace_back(core::roundHalfEven(std::cos(t) * r1) + cx,
                                  core::roundHalfEven(std::sin(t) * r1) + cy, 0);
            g.Points.emplace_back(x2, y2, 1);
            // On a full circle the first and last tick share one place. From 0 to 3600 the first
            // label is left out, so the end value stands there alone.
            if (fullCircle && t == a0) continue;
            // The label lies half a tick length beyond the outer end and turns with the dial:
            // rotation is 0 at the top and 900 at the left.
            label(i, core::truncToInt(std::cos(t) * (len / 2)) + x2,
                  core::truncToInt(std::sin(t) * (len / 2) + y2), len,
                  core::truncToInt((-t - kPi / 2) / kPi * 1800));
        }
    }
    return g;
}

// Does nothing without a job and a selection. A missing plate counts as size 0, which centres the
// scale on the origin.
void CreateScale(const ScaleParams& p) {
    if (!CurrentJob || !CurrentSelection) return;
    const TQVObject* plate = CurrentJob->PlateObject();
    const int32_t pW = plate ? plate->Width : 0, pH = plate ? plate->Height : 0;
    // Clears the old selection first, so that the new objects do not join it.
    CurrentSelection->DeselectAll();

    auto scale = NewObjectFromDefaults(qokPolyline);
    scale->Selected = 1;
    scale->Width = p.Width;
    scale->Height = p.Height;
    scale->ReferenceKind = apCenter;
    scale->BoxLeft = (pW - p.Width) / 2;
    scale->BoxRight = (pW + p.Width) / 2;
    scale->BoxTop = (pH - p.Height) / 2;
    scale->BoxBottom = (pH + p.Height) / 2;
    scale->UpdateAnchor();
    scale->UpdateBoxFromAnchor();

    const ScaleGeometry g = buildScale(p, pW, pH);
    scale->Points = g.Points;
    for (const ScaleLabel& l : g.Labels) {
        // Each label is a group of its own: the block has index 0, its characters count from 1.
        const int32_t groupId = CurrentJob->NewGroupId();
        auto block = NewObjectFromDefaults(qokTextBlock);
        block->ClearLines();
        block->Part.edit().LineCopies.clear();
        block->FlagSet = (block->FlagSet | TextFlag | TWHORLIMIT | TWVERSTRETCH | TWVERLIMIT) & ~TWHORSTRETCH;
        block->GroupId = groupId;
        block->GroupIndex = 0;
        block->Selected = 1;
        block->Part.edit().FontName = p.FontName;
        block->TrueType = p.TrueType;
        block->Part.edit().FontKind = p.TrueType;
        block->Part.edit().FontHeight = block->Height = p.CharHeight;
        block->Width = l.Width;
        block->ReferenceKind = apCenter;
        block->BoxLeft = block->OuterLeft = l.X - l.Width / 2;
        block->BoxRight = block->OuterRight = l.X + l.Width / 2;
        block->BoxTop = block->OuterTop = l.Y - p.CharHeight / 2;
        block->BoxBottom = block->OuterBottom = l.Y + p.CharHeight / 2;
        block->Rotation = l.Rotation;
        block->AddLine(l.Text);
        // The job takes the block over here, so the code below works with the returned pointer;
        // block is empty after the move.
        TQVObject* added = CurrentJob->AddObject(std::move(block));
        added->UpdateAnchor();
        int32_t index = 1;
        for (const QChar c : l.Text) {
            auto ch = std::make_unique<TQVObject>();
            // The copy brings over font, size and flags from the block; the lines below replace
            // what must differ for a single character. The rotation stays with the block alone.
            TQVJob::CopyObject(added, ch.get());
            ch->ClearLines();
            ch->Part.edit().LineCopies.clear();
            ch->Kind = qokCharacter;
            ch->Selected = 1;
            ch->GroupId = groupId;
            ch->GroupIndex = index++;
            ch->UserGroup = 0;
            ch->Slant = 0;
            ch->Rotation = 0;
            ch->AddLine(QString(c));
            ch->ClearPoints();
            CurrentJob->AddObject(std::move(ch));
        }
        // Gets only the group number, so the block and its characters must be in the job before
        // this call.
        LayoutTextBlock(groupId);
    }
    CurrentJob->AddObject(std::move(scale));
}

} // namespace ui
