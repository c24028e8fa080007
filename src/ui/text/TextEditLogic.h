#pragma once
// The rules of the text grid editor: every text block and variable text of the
// current job as one row of five grids (texts, layout, engraving parameters,
// effects, circle), loaded from the objects and written back to them, with the
// marking of several rows, the choices, the layout and the row commands. No
// widget is needed; TTextEdit copies the grids in and out.
#include <QString>
#include <QStringList>
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TQVObject;

namespace ui {

enum TextEditGrid { TextGridTexts = 0, TextGridLayout, TextGridParameters, TextGridEffects, TextGridCircle };
constexpr int kTextEditGridCount = 5;
constexpr int kTextEditMarkLimit = 1000;

// Columns of each grid.
enum TextColumn { TcNumber = 0, TcText, TcFont, TcHeight, TcKind };
enum LayoutColumn { LcNumber = 0, LcWidth, LcHeight, LcX, LcY, LcReference, LcAlignment, LcFitting };
enum ParameterColumn { PcNumber = 0, PcDepth, PcPassDepth, PcCleaning, PcCleaningDepth, PcPause };
enum EffectColumn { EcNumber = 0, EcRotation, EcSlant, EcMirror };
enum CircleColumn { CcRadius = 0, CcCenterX, CcCenterY, CcStart, CcEnd, CcPlacement };

// A cell that holds no number where one is needed.
struct TextEditCell {
    int grid = 0;
    int column = 0;
    int row = 0;
};

// Which choice a column of a grid offers instead of typing.
enum class TextEditChoice {
    None,
    Font,
    Kind,
    Reference,
    Alignment,
    Fitting,
    Cleaning,
    Pause,
    Mirror,
    Placement
};
TextEditChoice textEditChoice(int grid, int column);

// The nine reference texts in order: 1..9, 0 for any other text.
int ReferencePointFromText(const QString& text);
QString referencePointText(int point);
// The fitting text of bits 2..5 of a flag set.
QString fittingText(uint32_t flags);
// The alignment text: the first set bit of left, centre, right, block; empty when none.
QString alignmentText(uint32_t flags);
QString pauseText(uint8_t mode);
QString mirrorText(uint8_t mirror);
QString placementText(uint8_t placement);
QString kindText(uint32_t flags);
// "immer" and "vor letztem": fixed texts that no language file replaces.
QString pauseAlwaysText();
QString pauseBeforeLastText();
// The header text of a column.
QString textEditHeader(int grid, int column);
// "Trennzeichen bereinigen" on a line: separators at both ends removed.
QString cleanSeparators(QString line, const QString& separator);
// Cut into lines at each separator; a trailing separator adds no empty line,
// an empty text is one empty line.
QStringList splitAtSeparator(const QString& text, const QString& separator);

class TextEditLogic {
  public:
    TextEditLogic();

    // Grids: Cells[grid][row][column]; row 0 holds the headers.
    std::array<std::vector<QStringList>, kTextEditGridCount> Cells;

    int32_t CurrentRow = 1;
    int32_t CurrentColumn = 1;
    int32_t TextRowCount = 0;
    int32_t PlateNumber = 1;
    int32_t LastSelectedRow = 0;
    bool Loading = false;
    bool ShiftHeld = false;
    bool CtrlHeld = false;
    bool KeysReleased = false;
    bool Cancelled = false;
    TQVObject* CurrentBlock = nullptr;
    std::bitset<kTextEditMarkLimit + 1> RowMarks; // rows 1..1000
    int32_t MarkColumn = 0;
    int32_t MarkGrid = 0;
    int32_t AnchorRow = 0;
    int32_t LastAllowedPage = 0;

    // The controls beside the grids.
    QString IdealWidth;     // percent
    int CondensingMode = 0; // 1 all equal, 2 size equal, 0 individual
    bool UseEasyLayout = false;
    int EasyLayoutButton = 1;   // 1 proportional, 2 constant, 3 typographic
    QString EasyLayoutFactor;   // percent
    bool TrueTypeFonts = false; // the TrueType font button is pressed
    QStringList EngravingFonts; // "*.EF2" names of the object-properties roll-up

    // Lays out a text block by group id, and condenses the job; the program's own by default.
    std::function<void(int32_t)> layoutBlock;
    std::function<void()> condense;

    QString& cell(int grid, int column, int row);
    QString cellText(int grid, int column, int row) const;
    int rowCount(int grid) const { return int(Cells[size_t(grid)].size()); }
    // The object of row r (1-based); null outside 1..TextRowCount.
    TQVObject* rowObject(int r) const;
    bool isEngravingFont(const QString& name) const;

    // --- Loading and writing back ---
    void FormShow();
    // Checks every number first: the first cell without one is returned and
    // nothing is written. Otherwise writes every row into its object.
    std::optional<TextEditCell> StoreTexts();
    void SetTextBlockLines(const QString& text);
    void SetVariableValue(const QString& text);
    void SelectRow(int row, int column);

    enum class ApplyResult { Done, Locked, BadCell };
    // Stores, lays out and condenses. Locked: only deselects; BadCell: names
    // the cell (badCell) and stores nothing.
    ApplyResult Apply(TextEditCell* badCell = nullptr);
    // Loads the job back from that file (normally "plate.tmp"); the job keeps
    // its own file name. False, the job unchanged, when the file cannot be read.
    bool Cancel(const QString& savedJob);

    // --- Marking ---
    void MarkCells(int column, int row, int grid);
    void ClearMarks();
    bool isMarked(int grid, int column, int row) const;
    void keyPressed(bool shift, bool ctrl);
    void keyReleased();

    // --- Editing ---
    // Selection of a cell by the user; returns false when nothing happens.
    bool selectCell(int grid, int column, int row);
    // The grid reports the new text of a cell; returns the cell that failed
    // when the store that follows found a bad number.
    std::optional<TextEditCell> cellEdited(int grid, int column, int row, const QString& text);
    // Enter in the texts grid: the separator goes after the current row's text.
    std::optional<TextEditCell> appendSeparator();

    // --- Choices ---
    void chooseFont(const QString& name);
    std::optional<TextEditCell> chooseReference(int point);
    std::optional<TextEditCell> chooseAlignment(int code); // 1 left, 2 centre, 3 right, 4 block
    void toggleFitting(uint32_t bit, bool down);
    void chooseCleaning(bool yes);
    void choosePause(int mode); // 0 none, 1 always, 2 before cleaning
    void chooseMirror(uint8_t mirror);
    void choosePlacement(bool inside);

    // --- Layout commands ---
    // 1 left, 2 centre, 3 right. A bad number stops at that row.
    std::optional<TextEditCell> alignAll(int mode);
    std::optional<TextEditCell> arrangeVertically();
    std::optional<TextEditCell> ApplyEasyLayout();

    // --- Row commands ---
    void addRow();
    void deleteRow();
    void changeToVariable();
    void changeToFixed();
    void cleanAllSeparators();

    // --- Page rights ---
    static bool pageAllowed(int page);
    // The page to show on entry: the wanted one when allowed, else the first allowed; -1 when none.
    static int entryPage(int wanted);
    // The toolbar commands of the texts page need its right.
    static bool toolbarAllowed() { return pageAllowed(0); }

  private:
    void fillRow(int r, const TQVObject& o, bool added);
    void resizeGrids(int rows);
    std::optional<TextEditCell> checkNumbers() const;
    void copyToMarked(int grid, int column, int row);
    void storeRow(int r);
    int32_t heightCell(int r, bool& ok) const;
};

} // namespace ui
