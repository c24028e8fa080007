#pragma once
// The rules of the printer correction windows: the shift of the printed area
// (up to 5 mm each way, in 1/100 mm), the cab printers' border correction and
// the two label-printer switches.
#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>

#include "model/SheetLayout.h"

class QPainter;
class TProgramOption;

namespace printing {

constexpr int kMaxPrinterOffset = 500; // 1/100 mm
constexpr int kOffsetBand = 10;        // pixels the printer cannot reach, at every edge of the picture

// Millimetres typed into a shift field as a shift in 1/100 mm, limited to
// +-5 mm; nothing (after the conversion message) when the text is no number.
std::optional<int> typedOffset(const QString& text);
int clampOffset(int offset);
// A shift as the edit shows it: millimetres in the job's number format.
QString shownOffset(int offset, const QString& format);
// Pixels the printed area moves in the picture: one per 0.5 mm, remainder dropped.
int previewShift(int offset);
// Grey ground, the shifted white area and hatched unreachable bands.
void drawOffsetPreview(QPainter& painter, const QRect& box, int offsetX, int offsetY);

// The cab border correction as the edit shows it in the job's unit.
QString shownCabCorrection(const TSheetLayout& sheet, double unitFactor, const QString& format);
// Stores the switch and the typed correction; false (sheet unchanged) when the text is no number.
bool storeCabCorrection(TSheetLayout& sheet, bool use, const QString& text, double unitFactor);

struct SpecialPrinterSwitches {
    bool sendPaperSize = false; // "SetPaperSize"
    bool cabSpecial = false;    // "UseCABPrintSpec"
};
SpecialPrinterSwitches readSpecialSwitches(const TProgramOption& options);
void storeSpecialSwitches(TProgramOption& options, const SpecialPrinterSwitches& switches);

} // namespace printing
