/*
 * Turns the common values of a selection, or the fields of the defaults object, into the texts and
 * button states the roll-up shows. rollUpPanelValues picks one of the two fillers, and both write
 * into a fresh RollUpPanelValues whose unset members mean that the control keeps what it has.
 * Lengths go through rollUpLength with a RollUpUnit, which callers can take from
 * currentRollUpUnit. The remaining functions stand alone: font list lookup, title ids, enabling by
 * tool, and the start position in screen coordinates.
 */
#include "ui/rollup/RollUpPanels.h"

#include <QDir>

#include "core/FormatFloat.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "ui/common/Globals.h"

namespace ui {

namespace {

// Marks a selection of differing kinds while it is scanned; it must differ from the title ids and
// from 0, which means nothing found yet.
constexpr uint32_t kMixedKinds = ~0u;
// Room left between the tool column and the roll-up, in pixels.
constexpr int kToolColumnGap = 4;

// Angles are held in tenths of a degree: 455 is shown as 45.5 degrees.
QString angleText(int32_t tenths, const QString& format) {
    return core::formatFloat(format, tenths / 10.0);
}

// Factors are held as fractions and shown in percent: 1.25 becomes 125.
QString factorText(double factor, const RollUpUnit& unit) {
    return core::formatFloat(unit.format, factor * 100.0);
}

// Font height for the text panel: a text fitted to its frame's height shows
// the height of one line of its frame; a text on a circle its own font height.
QString fontHeightText(const TMarkObj& s, uint32_t flags, const RollUpUnit& unit) {
    QString text;
    int32_t frameHeight = 0;
    int32_t fontHeight = 0;
    // Both flags are needed for the frame to decide the height; otherwise the common font size is
    // shown.
    if ((flags & TWVERSTRETCH) && (flags & TWVERLIMIT) && s.GetCommonHeight(frameHeight)) {
        int32_t lines = 0;
        double spacing = 0.0;
        if (s.GetCommonLineCount(lines)) {
            if (lines > 0 && s.GetCommonLineSpacing(spacing)) {
                // Every line but the last takes spacing times the line height, the last just its
                // height: a frame of 4000 with 3 lines at spacing 1.5 gives 4000 / (1 + 2 * 1.5) =
                // 1000. A variable text shows the whole frame height.
                const double h =
                    (flags & VariableTextFlag) ? frameHeight : frameHeight / (1.0 + (lines - 1) * spacing);
                text = rollUpLength(h, unit);
            } else {
                // Without lines or a common spacing nothing can be divided, so the whole frame
                // height stands in. Differing line counts leave the text empty.
                text = rollUpLength(frameHeight, unit);
            }
        }
    } else if (s.GetCommonFontSize(fontHeight)) {
        text = rollUpLength(fontHeight, unit);
    }
    // Checked last because a common radius other than 0 replaces whatever was worked out above,
    // even with an empty text when the font sizes differ.
    int32_t radius = 0;
    if (s.GetCommonRadius(radius) && radius != 0)
        text = s.GetCommonFontSize(fontHeight) ? rollUpLength(fontHeight, unit) : QString();
    return text;
}

FontToolbarState toolbarForKind(const TMarkObj& s, int kind) {
    FontToolbarState t;
    t.kindButtonsEnabled = true;
    t.fontListEnabled = true;
    t.heightEnabled = true;
    t.barcodeOptionsEnabled = true;
    t.checkedKind = kind;
    t.fontListVisible = kind != FontKindBarcode;
    t.barcodeOptionsVisible = kind == FontKindBarcode;
    if (kind == FontKindTrueType) {
        t.boldEnabled = true;
        uint8_t style = 0;
        if (s.GetCommonFontStyle(style)) t.boldChecked = (style & fsBold) != 0;
    } else {
        // Set to false rather than left unset, so that a check from an earlier TrueType selection
        // goes away. For TrueType texts of differing style it stays unset and the button keeps its
        // state.
        t.boldChecked = false;
    }
    return t;
}

// Leaves the font list, reference point, text flags and font style untouched, so those controls
// stay as they were with nothing selected.
void defaultValues(RollUpPanelValues& v, const TQVObject& d, const RollUpUnit& unit, bool relativeMove) {
    v.width = rollUpLength(d.Width, unit);
    v.height = rollUpLength(d.Height, unit);
    v.slant = angleText(d.Slant, unit.format);
    v.rotation = angleText(d.Rotation, unit.format);
    v.fontHeight = rollUpLength(d.Part->FontHeight, unit);
    v.fillLines = QString::number(d.Part->FillLineCount);
    v.lineSpacing = factorText(d.Part->LineSpacing, unit);
    v.charSpacing = factorText(d.Part->CharacterSpacing, unit);
    v.idealWidth = factorText(d.Part->CondensingFactor, unit);
    v.cornerRadius = rollUpLength(d.Part->Radius, unit);
    if (!relativeMove) {
        v.posX = rollUpLength(d.ReferenceX, unit);
        v.posY = rollUpLength(d.ReferenceY, unit);
    }
    // A default state disables the controls and checks no kind button, while its unset members
    // leave visibility and the bold check alone.
    v.toolbar = FontToolbarState{};
    v.alignment = TextAlignButtons{};
}

// The variables n and factor are reused from field to field, so each may be read only after its
// getter returned true.
void selectionValues(RollUpPanelValues& v, const TMarkObj& s, const RollUpUnit& unit, bool relativeMove) {
    const QString angleFormat = QStringLiteral("0.00");
    double factor = 0.0;
    int32_t n = 0;
    v.idealWidth = s.GetCommonIdealWidth(factor) ? factorText(factor, unit) : QString();
    v.width = s.GetCommonWidth(n) ? rollUpLength(n, unit) : QString();
    v.height = s.GetCommonHeight(n) ? rollUpLength(n, unit) : QString();
    v.slant = s.GetCommonSlant(n) ? angleText(n, angleFormat) : QString();
    v.rotation = s.GetCommonRotation(n) ? angleText(n, angleFormat) : QString();
    v.cornerRadius = s.GetCommonCornerRadius(n) ? rollUpLength(n, unit) : QString();

    if (!relativeMove) {
        uint8_t anchor = 0;
        if (!s.GetCommonAnchor(anchor)) anchor = 0;
        // Differing or out-of-range anchors become 0, which clears all reference-point buttons.
        v.refPoint = anchor >= 1 && anchor <= 9 ? int(anchor) : 0;
        QString x, y;
        selectionPositionFields(s, unit, x, y);
        v.posX = x;
        v.posY = y;
    }

    QString fontName;
    uint8_t trueType = 0;
    if (s.GetCommonFont(fontName, trueType)) {
        v.fontList = RollUpPanelValues::FontList::Fill;
        // The value is taken directly as the list's kind, so its numbering has to agree with
        // RollUpFontKind.
        v.fontListKind = trueType;
        v.fontName = fontName;
    } else {
        v.fontList = RollUpPanelValues::FontList::Empty;
    }

    const bool isText = s.SelectionIsText();
    int32_t kind = 0;
    if (isText && s.GetCommonFontKind(kind)) {
        v.textFontKind = kind;
        v.toolbar = toolbarForKind(s, kind);
    }

    uint32_t flags = 0;
    // Differing flags count as none: the alignment buttons of a text selection all go off, and
    // fontHeightText takes its font size branch.
    if (!s.GetCommonTextFlags(flags)) flags = 0;
    v.textFlags = flags;
    if (isText)
        v.alignment =
            TextAlignButtons{(flags & TWXLEFT) != 0, (flags & TWXCENTER) != 0, (flags & TWXRIGHT) != 0,
                             (flags & TWYTOP) != 0,  (flags & TWYCENTER) != 0, (flags & TWYBOTTOM) != 0};

    v.fontHeight = fontHeightText(s, flags, unit);
    v.lineSpacing = s.GetCommonLineSpacing(factor) ? factorText(factor, unit) : QString();
    v.charSpacing = s.GetCommonCharSpacing(factor) ? factorText(factor, unit) : QString();
    v.fillLines = s.GetCommonFillLines(n) ? QString::number(n) : QString();

    uint8_t style = 0;
    if (!s.GetCommonFontStyle(style)) style = 0;
    v.fontStyle = style;
}

} // namespace

RollUpUnit currentRollUpUnit() {
    RollUpUnit unit;
    // rollUpLength divides by this factor, so a zero or negative one is passed over and the
    // default of 100 stays.
    if (CurrentJob && CurrentJob->UnitFactor > 0.0) unit.factor = CurrentJob->UnitFactor;
    if (!UnitFormat.isEmpty()) unit.format = UnitFormat;
    return unit;
}

QString rollUpLength(double world, const RollUpUnit& unit) {
    return core::formatFloat(unit.format, world / unit.factor);
}

RollUpPanelValues rollUpPanelValues(const TMarkObj& selection, const TQVObject& defaults,
                                    const RollUpUnit& unit, bool relativeMove) {
    RollUpPanelValues v;
    v.widthPercent = v.heightPercent = QStringLiteral("100");
    if (selection.SelectedObjectCount() == 0)
        defaultValues(v, defaults, unit, relativeMove);
    else
        selectionValues(v, selection, unit, relativeMove);
    return v;
}

void selectionPositionFields(const TMarkObj& selection, const RollUpUnit& unit, QString& x, QString& y) {
    int32_t value = 0;
    x = selection.GetCommonRefPointX(value) ? rollUpLength(value, unit) : QString();
    y = selection.GetCommonRefPointY(value) ? rollUpLength(value, unit) : QString();
}

// Unlike fontHeightText, this ignores frame height and circle radius and gives the plain font
// size.
QString commonFontHeightText(const TMarkObj& selection, const RollUpUnit& unit) {
    int32_t height = 0;
    return selection.SelectedObjectCount() > 0 && selection.GetCommonFontSize(height)
               ? rollUpLength(height, unit)
               : QString();
}

// The remembered index is checked against the list before use, since it may be out of range or
// name another entry. When nothing matches, it keeps its old value.
int findFontEntry(const QStringList& entries, const QString& name, int32_t& lastFontIndex) {
    if (lastFontIndex >= 0 && lastFontIndex < entries.size() &&
        entries.at(lastFontIndex).compare(name, Qt::CaseInsensitive) == 0)
        return lastFontIndex;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            lastFontIndex = i;
            return i;
        }
    }
    return -1;
}

uint32_t toolPanelTitleId(uint8_t tool) {
    // The top bit is masked off, so 132 gives the same title as 4.
    switch (tool & 0x7F) {
    case 4:
        return 93;
    case 15:
        return 262;
    case 16:
        return 94;
    case 17:
        return 91;
    case 18:
        return 92;
    default:
        return 0;
    }
}

uint32_t selectionPanelTitleId(const TQVJob& job) {
    uint32_t id = 0;
    // Item 0 is not looked at, so it never affects the title.
    for (int i = 1; i < job.Count(); ++i) {
        const TQVObject& o = *job.Items(i);
        // Letters and the members of a group are named by their text or group.
        if (!o.Selected || (o.GroupId != 0 && o.Kind != qokTextBlock)) continue;
        uint32_t own = 0;
        switch (o.Kind) {
        case qokTextBlock:
            // The variable text flag is tested first, so a block carrying both flags gets 96.
            own = (o.FlagSet & VariableTextFlag) ? 96 : (o.FlagSet & TextFlag) ? 95 : 97;
            break;
        case qokRectangle:
            own = 98;
            break;
        case qokPolyline:
            own = 99;
            break;
        case qokEllipse:
            own = 100;
            break;
        case qokBitmap:
            own = 101;
            break;
        default:
            return 0;
        }
        // A group holds its members' texts: the group names the selection.
        if (own == 97) return 97;
        // Once mixed, id stays mixed, but the scan goes on because a later group still decides the
        // title: a rectangle and an ellipse end as 0, with a group after them as 97.
        if (id != 0 && id != own)
            id = kMixedKinds;
        else if (id == 0)
            id = own;
    }
    return id == kMixedKinds ? 0 : id;
}

int toolCommandEnabling(uint8_t tool) {
    switch (tool) {
    case 0:
    case 21:
    case 22:
        return -1;
    case 3:
    case 4:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
        return 1;
    default:
        return 0;
    }
}

// Each axis is corrected on its own: with a screen 1280 wide, a stored x of 1900 and a main window
// at 0, 1200 wide, a roll-up of 250 goes to 1200 - 250 - 20 = 930.
QPoint rollUpStartPosition(QPoint stored, QSize screen, const QRect& mainWindow, int ownWidth) {
    QPoint p = stored;
    if (screen.width() < p.x()) p.setX(mainWindow.left() + mainWindow.width() - ownWidth - 20);
    if (screen.height() < p.y()) p.setY(mainWindow.top() + 180);
    return p;
}

QPoint rollUpBesideToolColumn(const QRect& rollUp, const QRect& toolColumn) {
    if (toolColumn.isEmpty() || !rollUp.intersects(toolColumn)) return rollUp.topLeft();
    // QRect::right() is the last pixel inside, hence the added 1: a column from 0, 40 wide, puts
    // the roll-up at 44.
    return QPoint(toolColumn.right() + 1 + kToolColumnGap, rollUp.top());
}

} // namespace ui
