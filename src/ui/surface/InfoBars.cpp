/*
 * Gathers the texts of the object and plate info toolbars from the current job and selection. Each
 * call reads the global state anew and returns or fills plain strings, so the bars have to ask
 * again after a change. Lengths are divided by unitFactor and formatted with numberFormat, which
 * both have fallbacks for a missing job or unit. Without a job, SelectionInfo and PlateInfo return
 * their empty defaults.
 */
#include "ui/surface/InfoBars.h"

#include <QFileInfo>
#include <cstdlib>

#include "core/FormatFloat.h"
#include "language/LanguageText.h"
#include "language/ShippedCaptions.h"
#include "model/DrawnHeights.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "ui/common/Globals.h"
#include "ui/surface/DrawingTools.h"

namespace ui {

namespace {

double unitFactor() {
    return CurrentJob && CurrentJob->UnitFactor > 0.0 ? CurrentJob->UnitFactor : 100.0;
}

QString numberFormat() {
    return UnitFormat.isEmpty() ? QStringLiteral("0.00") : UnitFormat;
}

QString unitValue(double world) {
    return core::formatFloat(numberFormat(), world / unitFactor());
}

const TQVObject* firstSelected() {
    // Starts at 1 because item 0 is the plate. The caller must have checked CurrentJob.
    for (int i = 1; i < CurrentJob->Count(); ++i)
        if (CurrentJob->Items(i)->Selected) return CurrentJob->Items(i);
    return nullptr;
}

} // namespace

void MeasureInfoInto(ObjectInfoTexts& info, QPoint press, QPoint current) {
    // The slots are not in the order of these lines: index 1 is the distance, 2 is X, 3 the angle
    // and 4 is Y. Index 0 keeps its former text.
    info.Names[1] = GetLanguageText(181);
    info.Names[3] = GetLanguageText(182);
    info.Names[2] = GetLanguageText(183);
    info.Names[4] = GetLanguageText(184);
    // The absolute value makes both distances fit what MeasureTexts expects. The direction of the
    // drag is lost, so the angle stays between 0 and 90 degrees.
    const int32_t dx = ScreenToWorld(std::abs(current.x() - press.x()));
    const int32_t dy = ScreenToWorld(std::abs(press.y() - current.y()));
    const MeasureInfo m = MeasureTexts(dx, dy, unitFactor(), numberFormat());
    info.Values[1] = m.Distance;
    info.Values[3] = m.Angle;
    info.Values[2] = m.X;
    info.Values[4] = m.Y;
}

ObjectInfoTexts SelectionInfo() {
    ObjectInfoTexts info;
    if (!CurrentJob || !CurrentSelection || CurrentSelection->SelectedCount() != 1) return info;
    const TQVObject* o = firstSelected();
    // An item in a group stands for the whole group, so the group object's facts are shown. If the
    // key finds no group, the item itself is used.
    if (o && o->GroupId != 0)
        if (const TQVObject* group = CurrentSelection->GroupObjectByKey(o->GroupId)) o = group;
    if (!o) return info;
    const double f = unitFactor();
    if (o->FlagSet & (TextFlag | VariableTextFlag)) {
        static constexpr uint32_t names[] = {164, 161, 160, 162, 163};
        for (size_t i = 0; i < 5; ++i)
            info.Names[i] = GetLanguageText(names[i]);
        // Part is read without a test, so an object with one of the text flags must have one.
        info.Values[0] = o->Part->FontName;
        // A Y scale of 0 has no ratio to show.
        if (o->ScaleY != 0.0)
            info.Values[1] =
                core::formatFloat(QStringLiteral("0.0"), o->ScaleX / o->ScaleY * 100) + QStringLiteral(" %");
        const bool variable = o->FlagSet & VariableTextFlag;
        const bool fitted = (o->FlagSet & TWVERSTRETCH) && (o->FlagSet & TWVERLIMIT);
        // The text's height counted in line heights: 3 lines with spacing 1.5 give 2 * 1.5 + 1 =
        // 4. A fitted text 2000 high then shows 500 as its letter height.
        const double lines = (o->LineCount() - 1) * o->Part->LineSpacing + 1;
        // The font's own height is the fallback. It gives way to the share of the box for a fitted
        // text that isn't variable, and to shownHeight for a variable one.
        double height = o->Part->FontHeight;
        if (fitted && o->LineCount() > 0 && !variable && lines > 0)
            height = o->Height / lines;
        else if (variable)
            height = model::shownHeight(*o);
        info.Values[2] = core::formatFloat(numberFormat(), height / f);
        info.Values[3] = core::formatFloat(numberFormat(), o->Part->CondensingFactor * 100);
        info.Values[4] = core::formatFloat(numberFormat(), o->BoxBottom / f);
    } else {
        // Other objects fill only the first pair. A type without a case, such as 2, keeps the name
        // and leaves the value empty.
        info.Names[0] = GetLanguageText(165);
        switch (o->EngravingType) {
        case 0:
            info.Values[0] = GetLanguageText(167);
            break;
        case 1:
            info.Values[0] = GetLanguageText(166);
            break;
        case 3:
            info.Values[0] = GetLanguageText(168);
            break;
        default:
            break;
        }
    }
    return info;
}

PlateInfoTexts PlateInfo() {
    PlateInfoTexts info;
    if (!CurrentJob) return info;
    const TQVObject* plate = CurrentJob->PlateObject();
    if (plate)
        info.PlateSize =
            unitValue(plate->Width) + u'*' + unitValue(plate->Height) + u' ' + CurrentJob->UnitName;
    // Without a plate object the size stays empty and text 59 is used.
    info.Matrix = GetLanguageText(plate && plate->EngravingParameters->MatrixFlag ? 58 : 59);
    // Qt takes a backslash as a separator only on Windows, so the path is turned to slashes first:
    // C:\jobs\sign becomes sign on every platform. The change is made on a copy, and the job keeps
    // its name.
    info.FileName = QFileInfo(QString(CurrentJob->FileName).replace(u'\\', u'/')).fileName();
    const QStringList& lines = CurrentJob->JobInformation;
    const QString none = GetLanguageText(169);
    // A factory material keeps its German name in the job; the bar shows its caption.
    info.Material = lines.size() >= 6 ? language::shippedCaption(lines.at(5)) : none;
    // Each entry has its own size test, because the list may end between them: with 5 lines the
    // comment at index 4 is shown, while the material and the second comment get text 169.
    info.MaterialComment = lines.size() >= 5 ? language::shippedCaption(lines.at(4)) : none;
    info.MaterialComment2 = lines.size() >= 7 ? language::shippedCaption(lines.at(6)) : none;
    info.ShowCommentHint = CurrentJob->ShowCommentHint != 0;
    info.Rows = QString::number(CurrentJob->LayoutRows);
    info.Columns = QString::number(CurrentJob->LayoutColumns);
    info.Locked = CurrentJob->Locked != 0;
    return info;
}

} // namespace ui
