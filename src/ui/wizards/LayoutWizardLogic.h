#pragma once
// The layout wizard's rules without a widget: the values it opens with, the
// checks and recomputations of every field, its page navigation, and the
// text blocks Finish builds or rearranges in the current job. The dialog
// copies its fields in before and out after each handler.
//
// Lengths are 1/100 mm; the fields show them in the job's unit.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/NumericChecks.h"

class TQVObject;

namespace ui {

class LayoutWizardHost {
  public:
    virtual ~LayoutWizardHost() = default;
    virtual void repaint() {}
    // Fits the view to a plate of that size and repaints with the rulers.
    virtual void fitView(int32_t /*width*/, int32_t /*height*/) {}
    // The main window's material-layout command.
    virtual void materialLayout() {}
};

// The main window's material-layout command, installed by the print-layout
// dialog's owner; none: the option that asks for it after Finish does nothing.
void setMaterialLayoutHook(std::function<void()> hook);
void runMaterialLayoutHook();

class LayoutWizardLogic {
  public:
    explicit LayoutWizardLogic(LayoutWizardHost& host) : host_(host) {}

    // --- Fields as typed (texts in the job's unit, percent or counts) ---
    model::PlainNumberEdit BreiteEdit, HoeheEdit;
    model::PlainNumberEdit LeftMarginEdit, RightMarginEdit, TopMarginEdit, BottomMarginEdit;
    model::PlainNumberEdit BegrenzungXEdit, TBOffsetEdit, TBMultiplierEdit; // percent page
    model::PlainNumberEdit AnzRowEdit, Schwaerzungedit;
    model::PlainNumberEdit AnzColEdit, FirstRowEdit, LastRowEdit, ColSpaceEdit;
    // The size column of the row grid (one text per row) and the column grid.
    QStringList RowSizeCells;
    struct ColumnCells {
        QString width;
        QString position;
    };
    std::vector<ColumnCells> ColumnRows;
    bool PercentMode = true;    // "Prozent" checked, else "Absolute Angaben"
    bool VariableFields = true; // "Textfelder variabel"

    // --- State ---
    int32_t RowCount = 0;
    int32_t RowHeight = 0;
    int32_t ColumnCount = 0;
    int32_t FirstColumnRow = 0;
    int32_t LastColumnRow = 0;
    int32_t PlateWidth = 0;
    int32_t PlateHeight = 0;
    int32_t LeftMargin = 0, RightMargin = 0, TopMargin = 0, BottomMargin = 0;
    int32_t MinLeft = 0, MinRight = 0, MinTop = 0, MinBottom = 0;
    double TextShare = 0.0;
    double SideShare = 0.0;
    double InitialSideShare = 0.0;
    double TopBottomMultiplier = 0.0;
    double TopBottomOffset = 0.0;
    double GapWeightSum = 0.0;
    int32_t FreeHeight = 0;
    QStringList RowWeights;
    bool AbsoluteRowSizes = true;
    bool NewPlateMode = true;
    bool Updating = false;
    bool SizeEditsLive = true;

    // --- Pages: 1 to 4 ---
    int Page = 1;
    bool PreviousEnabled = false;
    bool NextEnabled = true;
    bool FinishEnabled = false;
    void NextButtonClick();
    void PreviousButtonClick();

    // Opening values from the job (when the wizard made it) or the options.
    void FormShow();
    void BreiteEditExit();
    void HoeheEditExit();
    void CalcRows(bool percent);
    // The row table for the row field's count (nothing while the field is empty).
    void AnzRowEditChange();
    void AnzRowEditExit();
    void SchwaerzungeditChange();
    void SchwaerzungeditExit();
    void AbsRadioButtonClick();
    void RelRadioButtonClick();
    void LineSizeGridSetEditText(int row, const QString& text);
    void AnzColEditExit();
    void ColSpaceEditChange();
    void FirstRowEditExit();
    void LastRowEditExit();
    // column 1 width, 2 position; row from 1.
    void ColPropertyGridSetEditText(int row, int column, const QString& text);
    // side 0 left, 1 right, 2 top, 3 bottom; leaving raises the lower limit to the side's minimum.
    void MarginEditChange(int side, bool leaving);
    // The percent page's fields, bound as values / 100 (offset, side share) and the multiplier.
    void BegrenzungXEditChange();
    void TBOffsetEditChange();
    void TBMultiplierEditChange();
    void PercentRadioButtonClick(bool percent);

    // Finish: builds or rearranges the layout; the job becomes a wizard job and the view fits.
    void CreateButtonClick();

    // --- Blocks ---
    void BuildNewLayout();
    void UpdateLayout();
    int CountRowBlocks(int32_t row) const;

    // The length in the field's display form, and a typed length in 1/100 mm.
    QString display(double internal) const;
    int32_t internalOf(const QString& text) const;

  private:
    double unitFactor() const;
    QString unitFormat() const;
    double fieldValue(const model::NumberEdit& edit) const;
    void rebuildRowTable();
    void fillColumnGrid();
    void showMargins();
    bool isColumnRow(int32_t row, int32_t columns, int32_t first, int32_t last) const;
    double weight(int row) const;
    int32_t rowTextHeight(int row) const;
    void computeGaps();
    void storeJobFields(bool withColumnRange);
    void applyPlateSize();
    void applyOptionEffects();
    TQVObject* newBlock(int32_t row, int32_t column);
    void place(bool moveCharacters);
    void removeCell(int32_t row, int32_t column);

    LayoutWizardHost& host_;
};

} // namespace ui
