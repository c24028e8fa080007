/*
 * Turns the text typed for a printer shift or the cab correction into stored numbers and back, and
 * paints a small picture of the shift. Shifts travel as whole 1/100 mm: limited on the way in,
 * divided by 100 for the edit and by 50 for the picture. Nothing is kept here between calls;
 * results go back to the caller or into the sheet and options passed in.
 */
#include "printing/PrinterCorrections.h"

#include <QPainter>
#include <algorithm>

#include "core/FormatFloat.h"
#include "core/Rounding.h"
#include "settings/dialogs/DialogNumbers.h"
#include "settings/ProgramOption.h"

namespace printing {

std::optional<int> typedOffset(const QString& text) {
    const std::optional<double> mm = settings::typedNumber(text);
    // Typing 1.234 gives 123.4 and is stored as 123; typing 7 gives 700 and comes back as 500.
    if (!mm) return std::nullopt;
    // Limited in floating point first, so a huge number cannot overflow.
    return clampOffset(int(core::roundHalfEven64(std::clamp(*mm * 100.0, -1e6, 1e6))));
}

int clampOffset(int offset) {
    return std::clamp(offset, -kMaxPrinterOffset, kMaxPrinterOffset);
}

QString shownOffset(int offset, const QString& format) {
    return core::formatFloat(format, offset / 100.0);
}

int previewShift(int offset) {
    // Integer division drops towards zero, so -49 to 49 move nothing and the limit of 500 moves 10
    // pixels, exactly one band.
    return offset / 50;
}

void drawOffsetPreview(QPainter& painter, const QRect& box, int offsetX, int offsetY) {
    painter.save();
    painter.fillRect(box, QColor(128, 128, 128));
    const QRect area = box.adjusted(kOffsetBand, kOffsetBand, -kOffsetBand, -kOffsetBand)
                           .translated(previewShift(offsetX), previewShift(offsetY));
    painter.fillRect(area, Qt::white);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(QColor(192, 192, 192), Qt::BDiagPattern));
    const int w = box.width(), h = box.height();
    painter.drawRect(QRect(box.left(), box.top(), kOffsetBand, h));
    painter.drawRect(QRect(box.left(), box.top(), w, kOffsetBand));
    // QRect::right() is one less than left plus width, hence the + 1 that puts the band flush with
    // the edge.
    painter.drawRect(QRect(box.right() + 1 - kOffsetBand, box.top(), kOffsetBand, h));
    painter.drawRect(QRect(box.left(), box.bottom() + 1 - kOffsetBand, w, kOffsetBand));
    painter.restore();
}

QString shownCabCorrection(const TSheetLayout& sheet, double unitFactor, const QString& format) {
    return settings::shownLength(sheet.CabXCorrection, unitFactor, format);
}

bool storeCabCorrection(TSheetLayout& sheet, bool use, const QString& text, double unitFactor) {
    if (!settings::typedNumber(text)) return false;
    sheet.CabBorderCorrection = use ? 1 : 0;
    sheet.CabXCorrection = settings::typedLength(text, unitFactor);
    return true;
}

SpecialPrinterSwitches readSpecialSwitches(const TProgramOption& options) {
    return {options.SetPaperSize, options.UseCABPrintSpec};
}

void storeSpecialSwitches(TProgramOption& options, const SpecialPrinterSwitches& switches) {
    options.SetPaperSize = switches.sendPaperSize;
    options.UseCABPrintSpec = switches.cabSpecial;
}

} // namespace printing
