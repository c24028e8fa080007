/*
 * Supplies the template dialog with its file list, label counts, size texts and preview, all
 * without widgets. Lengths are whole hundredths of a millimetre. templatePicture draws one sheet
 * with its labels at a scale that fits the box, turns it by the orientation code and then places
 * it once or, for a multi-matrix, several times on a larger cream area. The counts come from
 * CountAcross and CountDown, which both pass the page less its margins to labelCount.
 */
#include "ui/plate/OpenTemplateLogic.h"

#include <QDir>
#include <QPainter>
#include <algorithm>

#include "core/FormatFloat.h"
#include "core/Real48.h"
#include "core/Rounding.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/Folders.h"
#include "render/Engrave.h"
#include "render/ScreenBitmap.h"
#include "ui/common/Globals.h"
#include "ui/common/MaterialCatalogue.h"

namespace ui {

namespace {

const QColor kGrey(128, 128, 128);
const QColor kCream(255, 251, 240);

// Divides by 100 for display: 12345 is shown as 123.45 with the fallback format, used while
// UnitFormat is empty.
QString millimetres(int32_t value) {
    const QString format = UnitFormat.isEmpty() ? QStringLiteral("0.00") : UnitFormat;
    return core::formatFloat(format, value / 100.0);
}

// An index past the list, or an entry that is no whole number, gives 0, so callers need no range
// check.
int32_t offsetAt(const QStringList& list, int k) {
    return list.value(k).trimmed().toInt();
}

} // namespace

QStringList templateFileNames(const QString& folder) {
    // Qt takes an empty path as the current directory, so an unset folder is answered here.
    if (folder.isEmpty()) return {};
    QDir dir(platform::nativePath(folder));
    QStringList names;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort))
        if (name.endsWith(QLatin1String(".vtp"), Qt::CaseInsensitive)) names << name;
    // Case is ignored first and decides only between names otherwise equal, which keeps the order
    // fixed: b.vtp, a.vtp and A.vtp become A.vtp, a.vtp, b.vtp.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

// Starts from the count without gaps and goes down until the gaps fit too. For 10000 available,
// labels of 3000 and gaps of 600 it tries 3 (9000 + 1200 = 10200, too long), then 2 (6000 + 600 =
// 6600) and returns 2. The sums are 64-bit so that a large gap cannot overflow.
int32_t labelCount(int32_t available, int32_t label, int32_t gap) {
    if (label <= 0 || available < label) return 0;
    for (int64_t n = available / label; n > 0; --n)
        if (n * label + (n - 1) * int64_t(gap) <= available) return int32_t(n);
    return 0;
}

int32_t CountAcross(const TQVJob& job) {
    const TQVObject* plate = job.PlateObject();
    if (!plate) return 0;
    const TSheetLayout& l = job.PrintLayout;
    // Margins wider than the page leave a negative length, for which labelCount returns 0.
    return labelCount(l.PageWidth - l.MarginLeft - l.MarginRight, plate->Width, l.ColumnGap);
}

int32_t CountDown(const TQVJob& job) {
    const TQVObject* plate = job.PlateObject();
    if (!plate) return 0;
    const TSheetLayout& l = job.PrintLayout;
    return labelCount(l.PageHeight - l.MarginTop - l.MarginBottom, plate->Height, l.RowGap);
}

TemplateInfo templateInfo(const TQVJob& job, const QString& materialFolder) {
    TemplateInfo info;
    const TSheetLayout& l = job.PrintLayout;
    // The page is given height first, the label below width first. Without a plate labelSize stays
    // empty.
    info.pageSize = millimetres(l.PageHeight) + QStringLiteral(" mm x ") + millimetres(l.PageWidth) +
                    QStringLiteral(" mm");
    if (const TQVObject* plate = job.PlateObject())
        info.labelSize = millimetres(plate->Width) + QStringLiteral(" mm x ") + millimetres(plate->Height) +
                         QStringLiteral(" mm");
    const MaterialCatalogue catalogue(materialFolder);
    info.material = catalogue.materialName(job.MaterialType);
    info.colour = catalogue.colour(job.MaterialType, job.MaterialColor).name;
    return info;
}

QImage templatePicture(const TQVJob& job, int width, int height) {
    QImage box(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    box.fill(kGrey);
    const TQVObject* plate = job.PlateObject();
    const TSheetLayout& l = job.PrintLayout;
    if (!plate || l.PageWidth <= 0 || l.PageHeight <= 0) return box;
    const bool multi = l.MultiMatrix != 0;
    const double extentW = multi ? l.MultiPageWidth : l.PageWidth;
    const double extentH = multi ? l.MultiPageHeight : l.PageHeight;
    // A sheet without extent cannot be scaled: grey only.
    if (extentW <= 0 || extentH <= 0) return box;

    // Five pixels stay free on each side. A box of ten pixels or less makes the scale zero or
    // negative, and the sheetW and sheetH test then returns plain grey.
    const int pw = width - 10, ph = height - 10;
    // The smaller ratio makes both directions fit. In a 240 x 200 box a single page of 30000 x
    // 20000 gives min(230 / 30000, 190 / 20000) = 0.00767, so the sheet is 230 x 153 pixels and
    // starts at 5, 23.
    double r = core::roundToReal48(std::min(pw / extentW, ph / extentH));
    int originX = core::roundHalfEven((pw - r * extentW) / 2) + 5;
    int originY = core::roundHalfEven((ph - r * extentH) * 0.5) + 5;

    const int sheetW = core::roundHalfEven(r * l.PageWidth);
    const int sheetH = core::roundHalfEven(r * l.PageHeight);
    if (sheetW < 1 || sheetH < 1) return box;
    QImage sheet(sheetW, sheetH, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(kCream);
    {
        // This painter lives only in the block, so painting on the sheet has ended before the
        // bitmap takes it.
        QPainter p(&sheet);
        p.setPen(Qt::black);
        p.setBrush(render::windowsColor(job.SurfaceColor));
        // More labels than a picture has pixels cannot be told apart; a damaged size must not stall the
        // dialog.
        const int32_t across = std::min(CountAcross(job), 4 * sheetW),
                      down = std::min(CountDown(job), 4 * sheetH);
        const double w = plate->Width, h = plate->Height;
        for (int32_t i = 0; i < across; ++i)
            for (int32_t j = 0; j < down; ++j) {
                const int left = core::roundHalfEven(
                    r * (w * i + l.PrinterOffsetX + l.MarginLeft + double(l.ColumnGap) * i));
                const int top =
                    core::roundHalfEven(r * (h * j + l.PrinterOffsetY + l.MarginTop + double(l.RowGap) * j));
                // The far edges are scaled from the full position and not added to a rounded
                // width, so rounding errors do not build up from label to label.
                const int right = core::roundHalfEven(
                    r * (w * (i + 1) + l.PrinterOffsetX + l.MarginLeft + double(l.ColumnGap) * i));
                const int bottom = core::roundHalfEven(
                    r * (h * (j + 1) + l.PrinterOffsetY + l.MarginTop + double(l.RowGap) * j));
                // A rectangle from left, top up to but not including right, bottom.
                if (right > left && bottom > top) p.drawRect(left, top, right - left - 1, bottom - top - 1);
            }
    }

    TScreenBitmap bitmap(sheet);
    if (l.Orientation == 3 || l.Orientation == 5) {
        bitmap.Rotate(l.Orientation == 3 ? 90.0 : 270.0);
        // A quarter turn swaps the page sides, so scale and origin are worked out anew. The 30000
        // x 20000 page now gets min(230 / 20000, 190 / 30000) = 0.00633, is resized to 127 x 190
        // and starts at 57, 5.
        r = core::roundToReal48(std::min(pw / double(l.PageHeight), ph / double(l.PageWidth)));
        const int turnedW = core::roundHalfEven(r * l.PageHeight);
        const int turnedH = core::roundHalfEven(r * l.PageWidth);
        bitmap.Resize(turnedW, turnedH);
        originX = core::roundHalfEven((pw - r * l.PageHeight) / 2) + 5;
        originY = core::roundHalfEven((ph - r * l.PageWidth) * 0.5) + 5;
    } else if (l.Orientation == 4) {
        bitmap.Rotate(180.0);
    }

    QPainter p(&box);
    if (!multi) {
        p.drawImage(originX, originY, bitmap.Picture);
        return box;
    }
    p.fillRect(originX, originY, core::roundHalfEven(r * l.MultiPageWidth),
               core::roundHalfEven(r * l.MultiPageHeight), kCream);
    if (l.AutoRaster == 0) {
        // Positions past the lists would all land on the origin: drawn once is enough.
        const int listed = int(std::max(job.PositionListX.size(), job.PositionListY.size()));
        // With X and Y lists of 2 and 3 entries and a PositionCount of 500, three sheets are
        // drawn, the third with X offset 0. Empty lists still allow one sheet at the origin.
        const int count = std::min(l.PositionCount, std::max(listed, 1));
        for (int k = 0; k < count; ++k)
            p.drawImage(originX + core::roundHalfEven(r * offsetAt(job.PositionListX, k)),
                        originY + core::roundHalfEven(r * offsetAt(job.PositionListY, k)), bitmap.Picture);
    } else {
        // Here the first entry of each list is the step between sheets: with x0 = 10000 the third
        // column starts at r * 20000.
        const int32_t x0 = offsetAt(job.PositionListX, 0), y0 = offsetAt(job.PositionListY, 0);
        // A damaged count must not keep the dialog drawing: past the box nothing shows.
        const int32_t across = std::min(l.MaterialsAcross, width), down = std::min(l.MaterialsDown, height);
        for (int32_t i = 0; i < across; ++i)
            for (int32_t j = 0; j < down; ++j)
                p.drawImage(originX + core::roundHalfEven(r * i * double(x0)),
                            originY + core::roundHalfEven(r * j * double(y0)), bitmap.Picture);
    }
    return box;
}

} // namespace ui
