#pragma once
// What the object-properties roll-up shows for the current selection, worked
// out without widgets: every field's text (a common value, or empty where the
// selected objects differ; the defaults object's values with nothing
// selected), the font list to show, the style and reference-point buttons,
// and the state the font toolbar takes over.
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

#include "ui/common/FontPreviews.h"

class TMarkObj;
class TQVJob;
class TQVObject;

namespace ui {

// The job's unit: world units (1/100 mm) per display unit and the number format.
struct RollUpUnit {
    double factor = 100.0;
    QString format = QStringLiteral("0.00");
};

// The unit of CurrentJob with the main window's unit format.
RollUpUnit currentRollUpUnit();
QString rollUpLength(double world, const RollUpUnit& unit);

// Font kinds, also the entries of the roll-up's font-kind list.
enum RollUpFontKind : int { FontKindEngraving = 0, FontKindTrueType = 1, FontKindBarcode = 2 };

// The font toolbar's controls as a refresh leaves them.
struct FontToolbarState {
    bool kindButtonsEnabled = false;
    int checkedKind = -1; // -1: none of the three kind buttons checked
    bool fontListEnabled = false;
    bool barcodeOptionsEnabled = false;
    // Unset: as it was.
    std::optional<bool> fontListVisible;
    std::optional<bool> barcodeOptionsVisible;
    bool heightEnabled = false; // the height edit and its two labels
    bool boldEnabled = false;
    std::optional<bool> boldChecked; // unset: as it was
    bool operator==(const FontToolbarState&) const = default;
};

// Left, centre, right, top, middle, bottom.
using TextAlignButtons = std::array<bool, 6>;

struct RollUpPanelValues {
    QString width, height; // position/size panel and scale panel alike
    QString widthPercent, heightPercent;
    QString slant, rotation, cornerRadius;
    QString fontHeight, fillLines, lineSpacing, charSpacing, idealWidth;
    // Position fields; unset when the relative-move box keeps them as typed.
    std::optional<QString> posX, posY;
    // Reference-point radio button 1..9 to check, 0 to clear all; unset leaves them.
    std::optional<int> refPoint;

    // Font lists: left alone, filled for a kind with a name selected, or
    // emptied to one empty entry.
    enum class FontList { Keep, Fill, Empty } fontList = FontList::Keep;
    int fontListKind = FontKindEngraving;
    QString fontName;
    // The selection is text with this common font kind; unset otherwise.
    std::optional<int> textFontKind;

    // The text flags and font style the text panel edits; unset leaves them
    // (and the buttons showing them) as they are.
    std::optional<uint32_t> textFlags;
    std::optional<uint8_t> fontStyle;

    // Unset: the toolbar's kind controls (or its alignment buttons) stay as they are.
    std::optional<FontToolbarState> toolbar;
    std::optional<TextAlignButtons> alignment;
};

// The panels for the selection, or for the defaults object when nothing is
// selected. relativeMove: the position fields hold a typed relative move.
RollUpPanelValues rollUpPanelValues(const TMarkObj& selection, const TQVObject& defaults,
                                    const RollUpUnit& unit, bool relativeMove);

// The position fields for reference point n; each empty where the selected
// items' reference points differ in that coordinate.
void selectionPositionFields(const TMarkObj& selection, const RollUpUnit& unit, QString& x, QString& y);

// The selection's common font height as a length; empty when the heights differ.
QString commonFontHeightText(const TMarkObj& selection, const RollUpUnit& unit);

// The entry to select for a font name in a list (case ignored), trying the
// remembered index first and remembering a new find; -1 when none matches.
int findFontEntry(const QStringList& entries, const QString& name, int32_t& lastFontIndex);


// The title id for a creating tool (the low 7 bits of the tool code); 0 for
// any other tool, which gets "---".
uint32_t toolPanelTitleId(uint8_t tool);
// The title id for what is selected: "change" and the kind of the selected
// items (a text, a variable text, a group, a rectangle, a polyline, a circle or
// ellipse, a picture); 0 when nothing is selected or the items differ in kind.
uint32_t selectionPanelTitleId(const TQVJob& job);
// Titles are cut to this length.
constexpr int kToolTitleLength = 30;

// What a tool command does to the roll-up's controls: +1 enable, -1 disable, 0 nothing.
int toolCommandEnabling(uint8_t tool);

// Where the roll-up opens: the stored position, moved next to the main window
// when it lies beyond the screen's width or height.
QPoint rollUpStartPosition(QPoint stored, QSize screen, const QRect& mainWindow, int ownWidth);
// The roll-up's place at start moved right of the main window's left tool
// column (screen coordinates) when it would cover it; elsewhere it stays.
QPoint rollUpBesideToolColumn(const QRect& rollUp, const QRect& toolColumn);

} // namespace ui
