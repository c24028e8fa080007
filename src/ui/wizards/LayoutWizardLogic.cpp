/*
 * Works out a plate layout from typed values and turns it into text blocks of the current job.
 * FormShow() loads the state from the job or from the program options; the edit handlers then
 * change one value each and let CalcRows() and fillColumnGrid() derive margins, text share and
 * columns from it. Up to that point the job is only read. CreateButtonClick() writes to it,
 * through BuildNewLayout() or UpdateLayout(), and both must run computeGaps(), storeJobFields()
 * and applyPlateSize() before place(), which relies on their results. Lengths are held in internal
 * units and shown divided by unitFactor().
 */
#include "ui/wizards/LayoutWizardLogic.h"

#include <algorithm>
#include <optional>

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "core/Real48.h"
#include "core/Rounding.h"
#include "model/Globals.h"
#include "model/GroupHelpers.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextBlockLayout.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "ui/common/Globals.h"
#include "ui/common/MainWindowLifeCycle.h"

namespace ui {

namespace {

const QString kPercentFormat = QStringLiteral("0.##");

// No value for a text that is no number. Callers choose what that means: 0 in fieldValue() and
// internalOf(), or leaving the last good value alone in the handlers that run while the user
// types.
std::optional<double> numberOf(const QString& text) {
    return core::parseLocaleDouble(text);
}

// Brings a value to the precision of a 48-bit real, which is coarser than double. Leaving it out
// at one place can tip a later roundHalfEven() to the neighbouring unit.
double r48(double v) {
    return core::roundToReal48(v);
}

// Dereferences without a check, like plate() below: the wizard may only be opened while CurrentJob
// is set.
TQVJob& job() {
    return *CurrentJob;
}

TQVObject& plate() {
    return *CurrentJob->PlateObject();
}

// Without program options the defaults of an empty object are read. Code that writes to the
// options must test ProgramOptions itself, as applyPlateSize() does.
const TProgramOption& options() {
    static const TProgramOption none;
    return ProgramOptions ? *ProgramOptions : none;
}

// A static inside the function is made at its first use, so a hook can be set even while other
// globals are still being initialised.
std::function<void()>& materialLayoutHook() {
    static std::function<void()> hook;
    return hook;
}

} // namespace

void setMaterialLayoutHook(std::function<void()> hook) {
    materialLayoutHook() = std::move(hook);
}

void runMaterialLayoutHook() {
    if (materialLayoutHook()) materialLayoutHook()();
}

// --- Units ---

double LayoutWizardLogic::unitFactor() const {
    // The fallback of 100 also covers a factor of 0 or less, so the divisions by this value cannot
    // hit zero. With 100, an internal length of 1250 is shown as 12.5.
    return CurrentJob && CurrentJob->UnitFactor > 0.0 ? CurrentJob->UnitFactor : 100.0;
}

QString LayoutWizardLogic::unitFormat() const {
    return UnitFormat.isEmpty() ? QStringLiteral("0.00") : UnitFormat;
}

QString LayoutWizardLogic::display(double internal) const {
    return core::formatFloat(unitFormat(), internal / unitFactor());
}

int32_t LayoutWizardLogic::internalOf(const QString& text) const {
    return core::roundHalfEven(numberOf(text).value_or(0.0) * unitFactor());
}

double LayoutWizardLogic::fieldValue(const model::NumberEdit& edit) const {
    return numberOf(edit.text()).value_or(0.0);
}

// --- Pages ---

void LayoutWizardLogic::NextButtonClick() {
    if (Page >= 4) return;
    ++Page;
    NextEnabled = Page < 4;
    // The rows are complete after page 2 and the columns after page 4, so the wizard can be
    // finished on these two and not on 1 or 3. PreviousButtonClick() keeps the same rule.
    FinishEnabled = Page == 2 || Page == 4;
    PreviousEnabled = true;
}

void LayoutWizardLogic::PreviousButtonClick() {
    if (Page <= 1) return;
    --Page;
    PreviousEnabled = Page > 1;
    FinishEnabled = Page == 2 || Page == 4;
    NextEnabled = true;
}

// --- Opening ---

void LayoutWizardLogic::FormShow() {
    // The form lives on between openings, so state left by the last one is reset first.
    Page = 1;
    PreviousEnabled = false;
    NextEnabled = true;
    FinishEnabled = false;
    Updating = false;
    SizeEditsLive = true;
    const TQVJob& j = job();
    const TQVObject& p = plate();
    const bool wizardJob = j.LayoutWizardJob != 0;

    PlateWidth = p.Width;
    PlateHeight = p.Height;
    RowCount = j.LayoutRows;
    // Both sides start from the larger of the plate's margins: 500 and 800 give 800 twice.
    LeftMargin = RightMargin = std::max(p.OuterLeft, p.OuterRight);
    SideShare = PlateWidth != 0 ? r48(double(LeftMargin) / PlateWidth) : 0.0;
    // Kept before the share is raised, as the lower limit for BegrenzungXEditChange(). A margin of
    // 800 on a width of 40000 is 0.02; if the option asks for 5 percent, SideShare becomes 0.05
    // while the limit stays 0.02.
    InitialSideShare = SideShare;
    SideShare = std::max(SideShare, wizardJob ? j.LayoutSideShare : r48(options().LRMargin / 100.0));
    // The plate's own margins are the least that CalcRows() will go down to in percent mode.
    MinLeft = p.OuterLeft;
    MinRight = p.OuterRight;
    MinTop = TopMargin = p.OuterTop;
    MinBottom = BottomMargin = p.OuterBottom;
    if (wizardJob) {
        TextShare = j.LayoutTextShare;
        ColumnCount = j.LayoutColumns;
        FirstColumnRow = j.LayoutFirstColumnRow;
        LastColumnRow = j.LayoutLastColumnRow;
        TopBottomOffset = j.LayoutTopBottomOffset;
        TopBottomMultiplier = j.LayoutTopBottomMultiplier;
    } else {
        RowCount = options().NumLines;
        TextShare = r48(options().TxtPerA / 100.0);
        ColumnCount = options().NumCol;
        FirstColumnRow = options().FLine;
        LastColumnRow = options().TLine;
        // This option counts hundredths of a percent, unlike the ones around it: 250 becomes 0.025
        // and is shown as 2.5. The multiplier is stored in hundredths, so 150 becomes 1.5.
        TopBottomOffset = r48(options().TBOffset / 10000.0);
        TopBottomMultiplier = r48(options().TBMultiplier / 100.0);
    }
    RowHeight = RowCount > 0 ? core::roundHalfEven(TextShare * PlateHeight / RowCount) : 0;
    AbsoluteRowSizes = true;

    AnzRowEdit.setText(QString::number(RowCount));
    // The gap typed earlier survives only for a job the wizard has laid out before.
    if (!wizardJob || ColSpaceEdit.text().isEmpty()) ColSpaceEdit.setText(QStringLiteral("0"));
    BreiteEdit.setText(display(PlateWidth));
    HoeheEdit.setText(display(PlateHeight));
    showMargins();
    TBOffsetEdit.setText(core::formatFloat(kPercentFormat, TopBottomOffset * 100.0));
    TBMultiplierEdit.setText(core::formatFloat(kPercentFormat, TopBottomMultiplier));
    AnzColEdit.setText(QString::number(ColumnCount));
    // Fills the column grid, for which the plate width, the margins and the gap text must already
    // be set.
    AnzColEditExit();
    FirstRowEdit.setText(QString::number(FirstColumnRow));
    LastRowEdit.setText(QString::number(LastColumnRow));
    Schwaerzungedit.setText(core::formatFloat(kPercentFormat, TextShare * 100.0));
    BegrenzungXEdit.setText(core::formatFloat(kPercentFormat, SideShare * 100.0));

    // The share carries what its field shows from here on.
    TextShare = r48(fieldValue(Schwaerzungedit) / 100.0);
    AnzRowEditChange();
    AbsRadioButtonClick();
    BreiteEdit.setText(display(PlateWidth));
    HoeheEdit.setText(display(PlateHeight));
    // Forced, because AnzRowEditChange() returns early when the table already has the right number
    // of rows, as it may on reopening, and would keep the sizes of the last session.
    rebuildRowTable();
    VariableFields = true;
}

// --- Plate size ---

void LayoutWizardLogic::BreiteEditExit() {
    // The limits are handed over in display units: 500 internal units are 5 at a factor of 100.
    // When the check fails, PlateWidth and all that hangs on it stay as they were.
    const double f = unitFactor();
    if (!CheckEditRange(BreiteEdit, QStringLiteral("0.0"), PlateWidth / f, 500.0 / f, options().XSize / f))
        return;
    PlateWidth = internalOf(BreiteEdit.text());
    CalcRows(PercentMode);
    BreiteEdit.setText(display(PlateWidth));
    HoeheEdit.setText(display(PlateHeight));
}

// Unlike the width, the height changes the row heights, so the row table is rebuilt with the new
// PlateHeight. Row sizes typed singly are replaced by equal ones.
void LayoutWizardLogic::HoeheEditExit() {
    const double f = unitFactor();
    if (!CheckEditRange(HoeheEdit, QStringLiteral("0.0"), PlateHeight / f, 500.0 / f, options().YSize / f))
        return;
    PlateHeight = internalOf(HoeheEdit.text());
    RowCount = core::roundHalfEven(fieldValue(AnzRowEdit));
    rebuildRowTable();
    AbsoluteRowSizes = true;
    CalcRows(PercentMode);
    BreiteEdit.setText(display(PlateWidth));
    HoeheEdit.setText(display(PlateHeight));
}

void LayoutWizardLogic::showMargins() {
    LeftMarginEdit.setText(display(LeftMargin));
    RightMarginEdit.setText(display(RightMargin));
    TopMarginEdit.setText(display(TopMargin));
    BottomMarginEdit.setText(display(BottomMargin));
}

// In percent mode the margins follow from the shares. In absolute mode the typed margins stand and
// the text share gives way. Both refill the column grid, which replaces widths and positions typed
// there.
void LayoutWizardLogic::CalcRows(bool percent) {
    if (percent) {
        LeftMargin = RightMargin = core::roundHalfEven(SideShare * PlateWidth);
        const double free = r48(1.0 - TextShare);
        // A single row has no gaps, so the free height is halved between the margins and the
        // multiplier plays no part.
        if (RowCount == 1) {
            TopMargin = BottomMargin = core::roundHalfEven(free * PlateHeight / 2);
        } else {
            // The free height is divided into equal parts, one for each gap between rows and
            // TopBottomMultiplier for each margin. With a height of 10000, a text share of 0.6, 3
            // rows and a multiplier of 1.5 there are 5 parts of 800: margins of 1200 each and two
            // gaps of 800 make up the free 4000.
            const double parts = 2 * TopBottomMultiplier + RowCount - 1;
            const double part = parts != 0.0 ? free * PlateHeight / parts : 0.0;
            TopMargin = BottomMargin = core::roundHalfEven(TopBottomMultiplier * part);
        }
        // A positive offset moves the text up. An offset of 0.05 on a height of 10000 shifts by
        // 250, turning margins of 1200 into 950 above and 1450 below.
        const int32_t shift = core::roundHalfEven(TopBottomOffset * PlateHeight / 2);
        TopMargin -= shift;
        BottomMargin += shift;
        // The minimums come last, so the shift cannot push a margin below them. A margin raised
        // here takes its height from the gaps between the rows, see computeGaps().
        LeftMargin = std::max(LeftMargin, MinLeft);
        RightMargin = std::max(RightMargin, MinRight);
        TopMargin = std::max(TopMargin, MinTop);
        BottomMargin = std::max(BottomMargin, MinBottom);
        showMargins();
    } else if (PlateHeight != 0) {
        // Margins of 1000 above and below on a height of 10000 leave 0.8, so a share of 0.9 is cut
        // to 0.8.
        const double available = r48(double(PlateHeight - TopMargin - BottomMargin) / PlateHeight);
        if (TextShare > available) {
            TextShare = available;
            Schwaerzungedit.setText(core::formatFloat(kPercentFormat, TextShare * 100.0));
            // This leads back into CalcRows(). It ends there, as the share now equals the
            // available height and is not cut a second time.
            rebuildRowTable();
        }
    }
    // The typed gap stays in the columns whenever the grid is filled again.
    fillColumnGrid();
}

// --- Rows ---

void LayoutWizardLogic::rebuildRowTable() {
    // Updating defeats the early return in AnzRowEditChange(). The former value is restored rather
    // than false, so that a nested call does not lower the flag for the outer one.
    const bool before = Updating;
    Updating = true;
    AnzRowEditChange();
    Updating = before;
}

void LayoutWizardLogic::AnzRowEditChange() {
    // An empty field is a normal state while a number is being retyped and must not reset the
    // table.
    if (AnzRowEdit.text().isEmpty()) return;
    CheckEditRange(AnzRowEdit, QStringLiteral("0"), job().LayoutRows, 1, 10000);
    const int32_t value = core::roundHalfEven(fieldValue(AnzRowEdit));
    // The same row count keeps the sizes and weights already typed, unless rebuildRowTable() asks
    // for a fresh table.
    if (value == RowCount && RowSizeCells.size() == RowCount && !Updating) return;
    // At least one row, since RowCount is the divisor in the next step. A share of 0.5 on a height
    // of 10000 with 4 rows gives 1250 for each, all with weight 1.
    RowCount = std::max(value, 1);
    RowHeight = core::roundHalfEven(TextShare * PlateHeight / RowCount);
    RowWeights = QStringList(RowCount, QStringLiteral("1"));
    RowSizeCells = QStringList(RowCount, display(RowHeight));
    AbsoluteRowSizes = true;
    CalcRows(PercentMode);
}

void LayoutWizardLogic::AnzRowEditExit() {
    // Typed numbers have been dealt with on each change, so only an empty field is left to check
    // here.
    if (AnzRowEdit.text().isEmpty())
        CheckEditRange(AnzRowEdit, QStringLiteral("0"), job().LayoutRows, 1, 10000);
}

void LayoutWizardLogic::SchwaerzungeditChange() {
    // While LineSizeGridSetEditText() derives the share from the rows, SizeEditsLive is off.
    // Reacting then would rebuild the table and wipe the very sizes just typed.
    if (!SizeEditsLive || Schwaerzungedit.text().isEmpty()) return;
    const std::optional<double> value = numberOf(Schwaerzungedit.text());
    if (!value) return;
    TextShare = r48(*value / 100.0);
    rebuildRowTable();
    if (PercentMode) CalcRows(true);
}

void LayoutWizardLogic::SchwaerzungeditExit() {
    const std::optional<double> value = numberOf(Schwaerzungedit.text());
    // An unreadable text changes nothing, nor does a whole percentage that the share already
    // rounds to, such as 50 for a share of 0.5.
    if (!value || *value == core::roundHalfEven(TextShare * 100.0)) return;
    TextShare = r48(*value / 100.0);
    rebuildRowTable();
    if (PercentMode) CalcRows(true);
}

void LayoutWizardLogic::AbsRadioButtonClick() {
    AbsoluteRowSizes = true;
    // A weight of 2 with a RowHeight of 1250 is shown as 25 at a factor of 100; a missing or
    // unreadable weight counts as 1.
    for (int i = 0; i < RowSizeCells.size(); ++i)
        RowSizeCells[i] = display(numberOf(RowWeights.value(i)).value_or(1.0) * RowHeight);
}

void LayoutWizardLogic::RelRadioButtonClick() {
    if (!AbsoluteRowSizes) return;
    AbsoluteRowSizes = false;
    for (int i = 0; i < RowSizeCells.size(); ++i)
        RowSizeCells[i] = core::formatFloat(unitFormat(), numberOf(RowWeights.value(i)).value_or(1.0));
}

void LayoutWizardLogic::LineSizeGridSetEditText(int row, const QString& text) {
    // row counts from 1, as the form passes it. The cell is stored whether or not it passes the
    // check, but only a valid one goes on to change the heights or the share.
    if (row < 1 || row > RowSizeCells.size() || text.isEmpty()) return;
    SizeEditsLive = false;
    QString cell = text;
    const bool valid =
        CheckStringRange(cell, unitFormat(), RowHeight / unitFactor(), 0.0, PlateHeight / unitFactor());
    RowSizeCells[row - 1] = cell;
    if (valid) {
        double sum = 0.0;
        bool numbers = true;
        for (const QString& c : RowSizeCells) {
            const std::optional<double> v = numberOf(c);
            numbers = numbers && v;
            sum += v.value_or(0.0);
        }
        // One unreadable cell makes the sum meaningless, so the share and RowHeight then stay as
        // they are.
        if (numbers) {
            if (!AbsoluteRowSizes) {
                // Relative sizes keep the share and change the height that weight 1 stands for.
                // Weights 1, 1 and 2 with a share of 0.6 on a height of 10000 give 6000 / 4 =
                // 1500, so the third row gets 3000.
                if (sum != 0.0) RowHeight = core::roundHalfEven(TextShare * PlateHeight / sum);
                if (row - 1 < RowWeights.size()) RowWeights[row - 1] = cell;
            } else if (PlateHeight != 0) {
                // Absolute sizes change the share instead: 15, 15 and 30 on a plate 100 high add
                // up to 0.6.
                TextShare = r48(sum / (PlateHeight / unitFactor()));
            }
            Schwaerzungedit.setText(core::formatFloat(kPercentFormat, TextShare * 100.0));
            if (PercentMode) CalcRows(true);
        }
    }
    SizeEditsLive = true;
}

// --- Columns ---

void LayoutWizardLogic::fillColumnGrid() {
    // Columns and gaps together fill the width between the margins. A width of 20000 with margins
    // of 1000, 3 columns and a gap of 600 gives columns of 5600 at 1000, 7200 and 13400, the last
    // ending at the right margin. The results stay unrounded until they are displayed.
    const int32_t n = std::max(ColumnCount, 1);
    const double gap = fieldValue(ColSpaceEdit) * unitFactor();
    const double width = (PlateWidth - LeftMargin - RightMargin - gap * (n - 1)) / n;
    ColumnRows.assign(size_t(n), {});
    for (int32_t i = 1; i <= n; ++i) {
        ColumnRows[size_t(i - 1)].width = display(width);
        ColumnRows[size_t(i - 1)].position = display(LeftMargin + (i - 1) * (width + gap));
    }
}

void LayoutWizardLogic::AnzColEditExit() {
    if (AnzColEdit.text().isEmpty()) return;
    // The upper limit allows one column per display unit of plate width: 200 on a width of 20000
    // at a factor of 100.
    CheckEditRange(AnzColEdit, QStringLiteral("0"), job().LayoutColumns, 1, PlateWidth / unitFactor());
    ColumnCount = std::max(core::roundHalfEven(fieldValue(AnzColEdit)), 1);
    fillColumnGrid();
}

void LayoutWizardLogic::ColSpaceEditChange() {
    if (ColSpaceEdit.text().isEmpty()) return;
    CheckEditRange(ColSpaceEdit, QStringLiteral("0"), 0, 0, PlateWidth / unitFactor());
    // The gap has no variable of its own; fillColumnGrid() reads it from the field, so refilling
    // the grid is all that is needed.
    AnzColEditExit();
}

void LayoutWizardLogic::FirstRowEditExit() {
    // RowCount is the upper limit, so the row has to exist in the layout as currently typed. A
    // failed check keeps the former value.
    if (CheckEditRange(FirstRowEdit, QStringLiteral("0"), job().LayoutFirstColumnRow, 1, RowCount))
        FirstColumnRow = core::roundHalfEven(fieldValue(FirstRowEdit));
}

void LayoutWizardLogic::LastRowEditExit() {
    if (CheckEditRange(LastRowEdit, QStringLiteral("0"), job().LayoutLastColumnRow, 1, RowCount))
        LastColumnRow = core::roundHalfEven(fieldValue(LastRowEdit));
}

void LayoutWizardLogic::ColPropertyGridSetEditText(int row, int column, const QString& text) {
    // Only width (1) and position (2) can be edited. The other columns do not adjust to a changed
    // one, and the typed cells last until fillColumnGrid() runs again.
    if (row < 1 || row > int(ColumnRows.size()) || text.isEmpty() || (column != 1 && column != 2)) return;
    const double f = unitFactor();
    const double share = PlateWidth / f / std::max(ColumnCount, 1);
    QString cell = text;
    if (column == 1) {
        CheckStringRange(cell, unitFormat(), share, 1.0, PlateWidth / f);
        ColumnRows[size_t(row - 1)].width = cell;
    } else {
        CheckStringRange(cell, unitFormat(), share * (row - 1), 0.0, PlateWidth / f);
        ColumnRows[size_t(row - 1)].position = cell;
    }
}

// --- Margins ---

void LayoutWizardLogic::MarginEditChange(int side, bool leaving) {
    model::PlainNumberEdit* edits[] = {&LeftMarginEdit, &RightMarginEdit, &TopMarginEdit, &BottomMarginEdit};
    int32_t* margins[] = {&LeftMargin, &RightMargin, &TopMargin, &BottomMargin};
    const int32_t minimums[] = {MinLeft, MinRight, MinTop, MinBottom};
    // The range test must stand first, because side indexes the arrays in the same condition.
    if (side < 0 || side > 3 || edits[side]->text().isEmpty()) return;
    const double f = unitFactor();
    const double limit = (side < 2 ? PlateWidth : PlateHeight) / f;
    // Values below the minimum are let through while typing, since 15 begins with 1; on leaving
    // the field the lower bound is the plate's own margin.
    CheckEditRange(*edits[side], unitFormat(), minimums[side] / f, leaving ? minimums[side] / f : 0.0, limit);
    *margins[side] = internalOf(edits[side]->text());
    // The absolute branch leaves the typed margin alone and at most cuts the text share to fit.
    CalcRows(false);
}

void LayoutWizardLogic::BegrenzungXEditChange() {
    const std::optional<double> value = numberOf(BegrenzungXEdit.text());
    // A side share below the one the plate had on opening is ignored, as is one above 100, and the
    // last accepted value stays in force.
    if (!value || *value < InitialSideShare * 100.0 || *value > 100.0) return;
    SideShare = r48(*value / 100.0);
    CalcRows(true);
    BreiteEdit.setText(display(PlateWidth));
    HoeheEdit.setText(display(PlateHeight));
}

void LayoutWizardLogic::TBOffsetEditChange() {
    const std::optional<double> value = numberOf(TBOffsetEdit.text());
    if (!value) return;
    // Typed as a percentage and kept as a fraction. Negative values are accepted and move the text
    // down.
    TopBottomOffset = r48(*value / 100.0);
    CalcRows(true);
}

void LayoutWizardLogic::TBMultiplierEditChange() {
    const std::optional<double> value = numberOf(TBMultiplierEdit.text());
    if (!value) return;
    // A plain factor, not a percentage: 1.5 makes each outer margin one and a half gaps.
    TopBottomMultiplier = r48(*value);
    CalcRows(true);
}

void LayoutWizardLogic::PercentRadioButtonClick(bool percent) {
    // Only the mode changes. The margins stay as they are until the next edit has CalcRows() work
    // in the new mode.
    PercentMode = percent;
}

// --- Finish ---

void LayoutWizardLogic::CreateButtonClick() {
    if (NewPlateMode)
        BuildNewLayout();
    else
        UpdateLayout();
    // From now on FormShow() takes the opening values from the job instead of the program options.
    job().LayoutWizardJob = 1;
    host_.fitView(plate().Width, plate().Height);
    host_.repaint();
}

// --- Blocks ---

bool LayoutWizardLogic::isColumnRow(int32_t row, int32_t columns, int32_t first, int32_t last) const {
    // A first row beyond the last matches no row, so the whole layout then has a single column.
    return columns >= 2 && row >= first && row <= last;
}

// The row's size as a multiple of RowHeight, whichever way the table shows it. An absolute cell of
// 30 at a factor of 100 with a RowHeight of 1500 is 2. A row outside the table weighs 0.
double LayoutWizardLogic::weight(int row) const {
    const double cell = numberOf(RowSizeCells.value(row - 1)).value_or(0.0);
    if (!AbsoluteRowSizes) return cell;
    return RowHeight != 0 ? cell * unitFactor() / RowHeight : 0.0;
}

int32_t LayoutWizardLogic::rowTextHeight(int row) const {
    const double cell = numberOf(RowSizeCells.value(row - 1)).value_or(0.0);
    return AbsoluteRowSizes ? core::roundHalfEven(cell * unitFactor())
                            : core::roundHalfEven(cell * RowHeight);
}

// A gap weighs as much as the two rows beside it, so larger rows get more space around them. Rows
// weighing 1, 1 and 2 have gaps of 2 and 3, in total 5. With a height of 10000, a share of 0.6 and
// margins of 1200, the gaps share 4000 - 2400 = 1600.
void LayoutWizardLogic::computeGaps() {
    double sum = 0.0;
    for (int r = 2; r <= RowCount; ++r)
        sum += weight(r - 1) + weight(r);
    GapWeightSum = r48(sum);
    FreeHeight = core::roundHalfEven((1.0 - TextShare) * PlateHeight - TopMargin - BottomMargin);
}

// withColumnRange is false in UpdateLayout(), which still needs the old column rows in the job for
// its first pass and writes the new ones itself.
void LayoutWizardLogic::storeJobFields(bool withColumnRange) {
    TQVJob& j = job();
    j.LayoutSideShare = SideShare;
    j.LayoutMargins = {LeftMargin, RightMargin, TopMargin, BottomMargin};
    j.LayoutTextShare = TextShare;
    j.LayoutRows = RowCount;
    j.LayoutColumns = ColumnCount;
    if (withColumnRange) {
        j.LayoutFirstColumnRow = FirstColumnRow;
        j.LayoutLastColumnRow = LastColumnRow;
    }
    j.LayoutMarginsAbsolute = PercentMode ? 0 : 1;
    j.LayoutTopBottomMultiplier = TopBottomMultiplier;
    j.LayoutTopBottomOffset = TopBottomOffset;
}

// Must run before place(), which takes the width of undivided rows from the plate object and not
// from PlateWidth. Size and box are separate fields and have to agree.
void LayoutWizardLogic::applyPlateSize() {
    TQVObject& p = plate();
    p.Width = PlateWidth;
    p.Height = PlateHeight;
    p.BoxLeft = 0;
    p.BoxTop = 0;
    p.BoxRight = PlateWidth;
    p.BoxBottom = PlateHeight;
    if (ProgramOptions) {
        ProgramOptions->PlateWidth = PlateWidth;
        ProgramOptions->PlateHeight = PlateHeight;
    }
}

void LayoutWizardLogic::applyOptionEffects() {
    if (!ProgramOptions) return;
    if (ProgramOptions->AdjustMaterialSizeToPlateSize) resetSheetLayout(job(), *ProgramOptions);
    if (ProgramOptions->ShowMaterialLayoutSetup) host_.materialLayout();
}

TQVObject* LayoutWizardLogic::newBlock(int32_t row, int32_t column) {
    auto block = std::make_unique<TQVObject>();
    // The copy comes first, since it would overwrite the kind, cell, flags and group set below.
    if (DefaultObject) TQVJob::CopyObject(DefaultObject, block.get());
    block->Kind = qokTextBlock;
    block->ClearLines();
    block->LayoutRow = row;
    block->LayoutColumn = column;
    // Both flags are cleared before one is set, because the default object may carry either.
    // CountRowBlocks() passes over a block that has neither.
    block->FlagSet =
        (block->FlagSet & ~(VariableTextFlag | TextFlag)) | (VariableFields ? VariableTextFlag : TextFlag);
    // With a group of its own, the block can be moved or deleted together with its characters and
    // without touching others.
    block->GroupId = job().NewGroupId();
    block->GroupIndex = 0;
    // The job takes ownership; the returned pointer is only for filling in the block.
    return job().AddObject(std::move(block));
}

// Counts the blocks that are really in the job, not the planned columns, so place() still gives a
// column row with one remaining block the full width.
int LayoutWizardLogic::CountRowBlocks(int32_t row) const {
    int n = 0;
    for (int i = 1; i < job().Count(); ++i) {
        const TQVObject* o = job().Items(i);
        if (o->Kind == qokTextBlock && o->LayoutRow == row && (o->FlagSet & (VariableTextFlag | TextFlag)))
            ++n;
    }
    return n;
}

// Walks the rows from the top margin down. Row count and column range come from the job, so
// storeJobFields() must have run. moveCharacters is false for blocks just made, which have no
// characters yet; true takes the characters along, lays the text out again and renumbers the
// blocks.
void LayoutWizardLogic::place(bool moveCharacters) {
    TQVJob& j = job();
    const double f = unitFactor();
    double y = r48(TopMargin);
    int32_t number = 0;
    for (int32_t r = 1; r <= j.LayoutRows; ++r) {
        const int n = CountRowBlocks(r);
        const bool split = n >= 2 && r >= j.LayoutFirstColumnRow && r <= j.LayoutLastColumnRow;
        // A row without blocks still takes up its planned height, so the rows below do not move
        // up.
        int32_t lastHeight = rowTextHeight(r);
        for (int c = 1; c <= n; ++c) {
            TQVObject* b = FindLayoutTextBlock(c, r);
            if (!b) continue;
            const bool gridColumn = split && c <= int(ColumnRows.size());
            const double x =
                gridColumn ? core::roundHalfEven(numberOf(ColumnRows[size_t(c - 1)].position).value_or(0) * f)
                           : LeftMargin;
            const double width =
                gridColumn ? core::roundHalfEven(numberOf(ColumnRows[size_t(c - 1)].width).value_or(0) * f)
                           : plate().Width - LeftMargin - RightMargin;
            // The height is the block's own and not that of the row table, so the row sizes must
            // be written to the blocks before this runs.
            const int32_t height = b->Part->FontHeight;
            if (moveCharacters) {
                if (CurrentSelection) CurrentSelection->DeselectAll();
                // Both distances are taken before the loop, while the block still has its old box;
                // the characters keep their offsets within it.
                const int32_t dx = core::roundHalfEven(x - b->BoxLeft);
                const int32_t dy = core::roundHalfEven(y - b->BoxTop);
                for (TQVObject* ch : j.GroupMembers(b->GroupId)) {
                    ch->BoxLeft += dx;
                    ch->BoxRight += dx;
                    ch->BoxTop += dy;
                    ch->BoxBottom = ch->BoxTop + height;
                    ch->Part.edit().FontHeight = height;
                    ch->ClearPoints();
                }
            }
            b->BoxLeft = core::roundHalfEven(x);
            b->BoxRight = core::roundHalfEven(x + width);
            b->BoxTop = core::roundHalfEven(y);
            b->BoxBottom = core::roundHalfEven(y + height);
            b->Width = b->BoxRight - b->BoxLeft;
            b->Height = b->BoxBottom - b->BoxTop;
            // Needs the new box, so it follows the assignments above.
            if (moveCharacters) LayoutTextBlock(b->GroupId);
            b->UpdateAnchor();
            if (moveCharacters) b->Part.edit().FieldText = QString::number(++number);
            lastHeight = height;
        }
        if (r < j.LayoutRows) {
            // Continues the example at computeGaps(): the gaps get 2 * 1600 / 5 = 640 and 3 * 1600
            // / 5 = 960. The three rows of 1500, 1500 and 3000 then end at 8800, leaving the lower
            // margin of 1200.
            const double gap =
                GapWeightSum != 0.0
                    ? core::roundHalfEven((weight(r) + weight(r + 1)) * FreeHeight / GapWeightSum)
                    : 0;
            y += lastHeight + gap;
        }
    }
    host_.repaint();
}

// Adds a block for each cell without looking for one already there, so it expects a plate that has
// no layout blocks.
void LayoutWizardLogic::BuildNewLayout() {
    computeGaps();
    storeJobFields(true);
    applyPlateSize();
    TQVJob& j = job();
    int32_t number = 0;
    for (int32_t r = 1; r <= j.LayoutRows; ++r) {
        const int32_t columns = isColumnRow(r, j.LayoutColumns, j.LayoutFirstColumnRow, j.LayoutLastColumnRow)
                                    ? j.LayoutColumns
                                    : 1;
        for (int32_t c = 1; c <= columns; ++c) {
            TQVObject* b = newBlock(r, c);
            // The height goes in before place(), which reads it to stack the rows.
            b->Part.edit().FontHeight = rowTextHeight(r);
            b->Part.edit().FieldText = VariableFields ? QString::number(++number) : QStringLiteral("-");
        }
    }
    place(false);
    // FormShow() reads these back as the minimum margins when the wizard is opened again.
    plate().OuterLeft = LeftMargin;
    plate().OuterRight = RightMargin;
    plate().OuterTop = TopMargin;
    plate().OuterBottom = BottomMargin;
    applyOptionEffects();
}

// Deletes by way of the selection, so whatever was selected before is deselected. Without a block
// in the cell, or without a selection object, nothing happens.
void LayoutWizardLogic::removeCell(int32_t row, int32_t column) {
    TQVObject* b = FindLayoutTextBlock(column, row);
    if (!b || !CurrentSelection) return;
    CurrentSelection->DeselectAll();
    CurrentSelection->SelectGroup(b->GroupId);
    CurrentSelection->DeleteSelected();
}

// Adapts the blocks present instead of starting over, so that cells found in both layouts keep
// theirs. The old layout is copied out first, because storeJobFields() overwrites it further down.
void LayoutWizardLogic::UpdateLayout() {
    TQVJob& j = job();
    const int32_t oldRows = j.LayoutRows, oldColumns = j.LayoutColumns;
    const int32_t oldFirst = j.LayoutFirstColumnRow, oldLast = j.LayoutLastColumnRow;
    const int32_t newRows = RowCount, newColumns = ColumnCount;

    // Cells of the old layout that lost their block get one again.
    for (int32_t r = 1; r <= oldRows; ++r) {
        const int32_t columns = isColumnRow(r, oldColumns, oldFirst, oldLast) ? oldColumns : 1;
        for (int32_t c = 1; c <= columns; ++c) {
            if (FindLayoutTextBlock(c, r)) continue;
            TQVObject* b = newBlock(r, c);
            // A provisional number; place(true) renumbers the blocks row by row in the end.
            if (VariableFields) b->Part.edit().FieldText = QString::number(r * c);
        }
    }

    // Cells that the new layout no longer has go with their characters.
    const auto inOld = [&](int32_t r) { return r >= oldFirst && r <= oldLast; };
    const auto inNew = [&](int32_t r) { return r >= FirstColumnRow && r <= LastColumnRow; };
    // Going from 4 columns to 2 removes cells 3 and 4 in the old column rows; other rows had only
    // one cell.
    if (newColumns < oldColumns)
        for (int32_t r = 1; r <= oldRows; ++r)
            if (inOld(r))
                for (int32_t c = newColumns + 1; c <= oldColumns; ++c)
                    removeCell(r, c);
    // Rows that leave the column range keep their first cell. The limit is the smaller column
    // count, as the cells beyond it were removed above or never existed.
    if (FirstColumnRow != oldFirst || LastColumnRow != oldLast)
        for (int32_t r = 1; r <= oldRows; ++r)
            if (inOld(r) && !inNew(r))
                for (int32_t c = 2; c <= std::min(newColumns, oldColumns); ++c)
                    removeCell(r, c);
    // Dropped rows lose what the two steps above left of them, the first cell included.
    if (newRows < oldRows)
        for (int32_t r = newRows + 1; r <= oldRows; ++r) {
            const int32_t last = inOld(r) ? std::min(newColumns, oldColumns) : 1;
            for (int32_t c = 1; c <= std::max(last, 1); ++c)
                removeCell(r, c);
        }

    // Every cell of the new layout without a block gets one, the changed
    // column-row range included.
    for (int32_t r = 1; r <= newRows; ++r) {
        const int32_t columns = isColumnRow(r, newColumns, FirstColumnRow, LastColumnRow) ? newColumns : 1;
        for (int32_t c = 1; c <= columns; ++c) {
            if (FindLayoutTextBlock(c, r)) continue;
            TQVObject* b = newBlock(r, c);
            b->Part.edit().FontHeight = rowTextHeight(r);
        }
    }

    computeGaps();
    storeJobFields(false);
    applyPlateSize();
    // Captures the job by reference, so the second call works with the column range stored between
    // the two.
    const auto applyRowSizes = [&] {
        for (int32_t r = 1; r <= RowCount; ++r) {
            const int32_t columns =
                isColumnRow(r, ColumnCount, j.LayoutFirstColumnRow, j.LayoutLastColumnRow) ? ColumnCount : 1;
            for (int32_t c = 1; c <= columns; ++c)
                if (TQVObject* b = FindLayoutTextBlock(c, r)) b->Part.edit().FontHeight = rowTextHeight(r);
        }
    };
    const auto positionBlocks = [&] {
        j.LayoutSideShare = SideShare;
        place(true);
    };
    // The first pass uses the old column range, the second the new one. A row that has just become
    // a column row is first laid out at full width, its blocks on top of each other, and gets its
    // columns in the second pass, so that one must not be dropped.
    applyRowSizes();
    positionBlocks();
    j.LayoutFirstColumnRow = FirstColumnRow;
    j.LayoutLastColumnRow = LastColumnRow;
    applyRowSizes();
    positionBlocks();
    applyOptionEffects();
}

} // namespace ui
