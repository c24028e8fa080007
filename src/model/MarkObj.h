#pragma once
// The selection of the current job. Which objects are selected lives in the
// objects themselves (their Selected flag); the selection keeps the box around
// them in world units, the nine grips in screen pixels, the numbering of
// selected items and the last click's pick. Every scan runs over objects 1 to
// n of CurrentJob in list order; the plate is never selected.
//
// Terms: a top-level item is an ungrouped object (group id 0) or a group
// object (kind 2); a group is nested when its id occurs in some object's group
// history. The model (selection, box, grips, hit tests) is in MarkObj.cpp, the
// edits in MarkObjEditing.cpp, the property setters and common-value getters
// in MarkObjProperties.cpp.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "model/Selection.h"
#include "model/EngraveParameters.h"

class QPainter;
class TQVObject;

// Kind 2 with the variable-text or the text flag.
bool IsTextBlock(const TQVObject* object);

class TMarkObj {
  public:
    TMarkObj();

    int32_t MinX = 0; // the box, world units; the main window writes it while a rubber band is dragged
    int32_t MaxX = 0;
    int32_t MinY = 0;
    int32_t MaxY = 0;
    std::array<TSelection, 9> Grips; // kinds 3..11
    int32_t NumberCounter = 0;       // last selection number given out
    // The object (or group object) that won the last click selection. Valid
    // only until objects are deleted; the selection's own deletions clear it.
    TQVObject* CurrentPick = nullptr;

    // --- Selecting ---
    void SelectAll();
    void DeselectAll();
    void SelectObject(TQVObject* object);
    // Click selection at the box the caller collapsed to the point; true when something was hit.
    bool SelectAtPoint(bool add);
    // Rubber-band selection of every object whose outer box lies inside the box.
    void SelectInRect(bool add);
    void SelectGroup(int32_t groupId);
    void SelectGroupWithBox(int32_t groupId);
    void DeselectGroup(int32_t groupId);

    // --- Questions ---
    int SelectedCount() const;       // selected top-level items
    int SelectedObjectCount() const; // selected objects of any kind
    bool IsSingleTextBlockSelected() const;
    // The n-th selected object (1-based) and its list position + 1; with fewer
    // than n selected, null and the job's object count.
    TQVObject* SelectedObjectByNumber(int n, int& position) const;
    // The n-th text block (1-based); each block passed on the way, the n-th
    // included, becomes the text entry dialogs' edited block. Null when there
    // are fewer than n.
    TQVObject* TextBlockByNumber(int n) const;
    // The first group object (kind 2) carrying the id; null when none.
    TQVObject* GroupObjectByKey(int32_t groupId) const;
    // The field text of the last selected object; name stays as it was when nothing is selected.
    void GetFieldName(QString& name) const;
    // The last selected object is a character, an arc or a text block.
    bool SelectionIsText() const;
    // The reference point 1..9 most selected objects use (ties to the lower row, then the higher point).
    int MostCommonAnchor() const;

    // --- The box and the grips ---
    void RecalcBox();
    void RecalcBoxQuiet();
    void FitBoxToSelection();
    void FitBoxToSelectionInner();
    void PlaceHandles();
    // Paints the grips and, through the renderer, the selected objects: the
    // overlay of the drawing surface's paint, in surface pixels.
    void DrawSelection(QPainter& painter) const;
    // A point in surface pixels inside the box; a box narrower than 100 units
    // is widened for good first. A hit marks the job as changed.
    bool PointInSelection(int32_t x, int32_t y);
    // Surface pixels: a grip kind 3..11, or a TSelectionHit value.
    uint8_t HitTest(int32_t x, int32_t y);
    int32_t BoxWidth() const { return MaxX - MinX; }
    int32_t BoxHeight() const { return MaxY - MinY; }

    // --- Editing ---
    // onlyIndex: the job index of the one selected object to take; 0 takes every selected object.
    void MoveSelection(int32_t dx, int32_t dy, bool refresh, int onlyIndex = 0);
    void OffsetSelection(int32_t dx, int32_t dy);
    // Scales about anchor 1..9 of the box; factors are held as Real48.
    void ScaleSelection(int anchor, bool refresh, double sx, double sy, int onlyIndex = 0);
    // Ends a grip drag: the dragged frame in surface pixels.
    void DragHandle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void DeleteSelected();
    // Modes 0 none (or plate-centred with the plate flag), 1 left/top, 2 centre, 3 right/bottom.
    void AlignSelection(int horizontal, int vertical, bool toPlate);
    // Id 0 ungroups.
    void GroupSelection(int32_t groupId, uint8_t userGroup);
    void UngroupSelection();
    void RecalcGroupBox(int32_t groupId);
    void DeleteGroupCharacters(int32_t groupId);
    void ClearSelectedTexts();
    void RelayoutSelected();
    void RelayoutSelectedTextBlocks();
    // Codes 1 left, 2 centre, 3 right, 4 top, 5 middle, 6 bottom.
    void SetTextAlignment(int code);

    // --- Property getters: true when every object concerned shares the value ---
    bool GetCommonEngraveType(uint8_t& value) const;
    bool GetCommonFillMode(uint8_t& value) const;
    bool GetCommonFillColor(uint32_t& value) const;
    bool GetCommonUseFillColor(uint8_t& value) const;
    bool GetCommonUseBorderColor(uint8_t& value) const;
    bool GetCommonBorderColor(uint32_t& value) const;
    bool GetCommonFontKind(int32_t& value) const;
    bool GetCommonToolPathCorrection(uint8_t& value) const;
    bool GetCommonMillingDirection(uint8_t& value) const;
    bool GetCommonCornerRadius(int32_t& value) const;
    bool GetCommonRotation(int32_t& value) const;
    bool GetCommonSlant(int32_t& value) const;
    bool GetCommonWidth(int32_t& value) const;
    bool GetCommonHeight(int32_t& value) const;
    bool GetCommonRefPointX(int32_t& value) const;
    bool GetCommonRefPointY(int32_t& value) const;
    bool GetCommonIdealWidth(double& value) const;
    bool GetCommonLineSpacing(double& value) const;
    bool GetCommonCharSpacing(double& value) const;
    bool GetCommonFontSize(int32_t& value) const;
    bool GetCommonLineCount(int32_t& value) const;
    bool GetCommonFillLines(int32_t& value) const;
    bool GetCommonRadius(int32_t& value) const;
    bool GetCommonAnchor(uint8_t& value) const;
    bool GetCommonFont(QString& name, uint8_t& trueType) const;
    bool GetCommonFontStyle(uint8_t& value) const;
    bool GetCommonTextFlags(uint32_t& value) const;
    bool GetCommonKind(uint8_t& value) const;
    // The data source of the last selected variable text block; false when there is none.
    bool GetVariableTextSource(QString& fieldText, uint8_t& separatorMode1, QString& separator,
                               uint8_t& separatorMode2, QString& divider) const;
    // The first selected object's record; bit i of the mask (0x7FFF at start)
    // is cleared when some object's field i differs. Untouched with nothing selected.
    void GetCommonEngraveParams(TEngraveParameters& params, uint16_t& mask) const;

    // --- Property setters ---
    void SetEngraveType(uint8_t type);
    void SetUseFillColor(uint8_t flag);
    void SetUseBorderColor(uint8_t flag);
    void SetBorderColor(uint32_t color);
    void SetFillColor(uint32_t color);
    void SetBarcodeBackColor(uint32_t color);
    void SetBarcodeForeColor(uint32_t color);
    void SwapColors();
    void SetAnchor(uint8_t anchor);
    void SetFillMode(uint8_t mode);
    void SetFontKind(int32_t kind);
    // Key 0: the selected objects; otherwise every object carrying that group id.
    void SetFont(int32_t key, uint8_t trueType, const QString& name);
    void SetFontSize(int32_t key, int32_t height);
    void SetFontStyle(int32_t key, uint8_t style);
    // Mode 0: only grouped non-group objects; 1: only top-level items; other modes nothing.
    void SetRotation(int32_t key, int32_t value, int mode);
    void SetSlant(int32_t key, int32_t value, int mode);
    void SetTextFrameFlags(uint32_t flags);
    void SetToolPathCorrection(uint8_t value);
    void SetMillingDirection(uint8_t value);
    void SetFieldName(const QString& name);
    // Field i takes the record's field i where bit i of the mask is set.
    void SetEngraveParams(const TEngraveParameters& params, uint16_t mask);

  private:
    void selectGroup(int32_t groupId, bool withBox, std::vector<int32_t>& visited);
    // Selects the group of a grouped candidate of a click or rubber band.
    void selectCandidateGroup(const TQVObject& candidate);
    void widenBox(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The box around the selected objects' outer (or inner) boxes, characters left out.
    void fitBox(bool outer);
    void numberItem(TQVObject& object);
};
