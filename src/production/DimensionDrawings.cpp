/*
 * Prints two dimensioned drawings: the material sheet with its grid of labels, and a single label
 * with its dimension lines. Both let the user choose a printer, apply the paper, load frame and
 * legend, compute a fit and then paint; a cancelled choice or an unreadable frame returns false
 * before painting starts. The material drawing is painted directly. The label drawing sets the
 * global plate matrix and screen factors to one plate, records the page through the usual renderer
 * and plays it on the printer, and scope objects put those globals back. Lengths are in 1/100 mm,
 * hence the factor dpi / 2540 to pixels.
 */
#include "production/DimensionDrawings.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <QPrinter>

#include <algorithm>
#include <cmath>

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "core/Rounding.h"
#include "import/WmfReader.h"
#include "production/DimensioningDlg.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/MatrixObj.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "model/ScreenFactors.h"
#include "platform/FontResolver.h"
#include "platform/PdfModule.h"
#include "platform/PrinterObject.h"
#include "platform/Printers.h"
#include "platform/PromptService.h"
#include "texttable/MatrixPreview.h"
#include "printing/PageMetrics.h"
#include "printing/dialogs/PrintingDialog.h"
#include "printing/SheetLayoutRules.h"
#include "render/Dimensioning.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/ColumnAssignment.h"
#include "texttable/Globals.h"
#include "model/TextGrid.h"
#include "platform/NamedFiles.h"

namespace labels {

namespace {

constexpr QRgb kCream = qRgb(255, 251, 240);

int roundi(double v) {
    return core::roundHalfEven(v);
}

QString unitFormat() {
    // Without the hook, numbers are shown with two decimals.
    const auto& format = model::modelHooks().unitFormat;
    return format ? format() : QStringLiteral("0.00");
}

QString drawingCaption() {
    return GetLanguageText(54100); // the dialog's caption
}

void showError(const QString& text) {
    platform::showMessage(text, drawingCaption(), platform::PromptIcon::Error);
}

// The paper and orientation of the dialog on the printer; other indexes
// leave the printer's own.
void applyPaperToPrinter(QPrinter& printer, int paperIndex, int orientationIndex) {
    if (paperIndex == 0) printer.setPageSize(QPageSize(QPageSize::A4));
    if (paperIndex == 1) printer.setPageSize(QPageSize(QPageSize::A3));
    if (orientationIndex == 0) printer.setPageOrientation(QPageLayout::Portrait);
    if (orientationIndex == 1) printer.setPageOrientation(QPageLayout::Landscape);
}

// The material drawing's chains: each segment runs from the pen's place to
// the point given, with its end mark and its value as text.
class ChainPen {
  public:
    // The metrics are taken once from the painter's font, so the font must be set before the pen
    // is made; otherwise the texts are placed by the wrong sizes.
    ChainPen(QPainter& painter, const MaterialJob& job)
        : p_(painter), job_(job), metrics_(painter.font(), painter.device()) {}

    void moveTo(int x, int y) { at_ = {x, y}; }
    // Centres the text over the segment: from 100 to 500 with a text 60 wide, left is 500 - 200 -
    // 30 = 270. A negative value draws the line and mark without a text, which the chains use for
    // a bare start mark; 0 is written out.
    void horizontal(int x, int y, int64_t value) {
        const int x0 = at_.x();
        p_.drawLine(at_, QPoint(x, y));
        p_.drawLine(x, y + 50, x, y - 50);
        at_ = {x, y};
        if (value >= 0) {
            const QString s = text(value);
            const int tw = metrics_.horizontalAdvance(s), th = metrics_.height();
            const int left = x - (x - x0) / 2 - tw / 2;
            // Every second call lifts its text by one more line, so that the texts of narrow
            // neighbouring segments do not run into each other. Calls without a text switch too:
            // after a start mark with -1 on a new pen, the first value stands in the upper line.
            const int top = y - 50 - (stagger_ ? 2 * th : th);
            drawText(s, left, top);
        }
        stagger_ = !stagger_;
    }
    void vertical(int x, int y, int64_t value) {
        const int y0 = at_.y();
        p_.drawLine(at_, QPoint(x, y));
        p_.drawLine(x + 50, y, x - 50, y);
        at_ = {x, y};
        if (value >= 0) {
            const QString s = text(value);
            const int tw = metrics_.horizontalAdvance(s), th = metrics_.height();
            // The text ends 80 pixels left of the line and is centred on the segment: from 100
            // down to 300 with a text 40 high, top is 300 - 100 - 20 = 180.
            drawText(s, x - tw - 80, y + (y0 - y) / 2 - th / 2);
        }
        stagger_ = !stagger_;
    }
    int textHeight(const QString& s) const { return metrics_.boundingRect(s).height(); }

  private:
    QString text(int64_t value) const {
        // With a unit factor of 100, a length of 2100 is written as 21.
        return core::formatFloat(job_.numberFormat, double(value) / job_.unitFactor);
    }
    void drawText(const QString& s, int left, int top) {
        // drawText takes the baseline, so the ascent is added to make top the upper edge of the
        // text.
        p_.drawText(QPoint(left, top + metrics_.ascent()), s);
    }

    QPainter& p_;
    const MaterialJob& job_;
    QFontMetrics metrics_;
    QPoint at_;
    bool stagger_ = false;
};

// Every way out of a printout: the print job ended (or aborted) and the flags
// put back.
struct PrintScope {
    render::FlagGuard<uint8_t> busy{OutputBusy, uint8_t(1)};
    render::FlagGuard<uint8_t> printing{PrintingToPrinter, uint8_t(1)};
    render::FlagGuard<uint8_t> dimension{DimensionPrintActive, uint8_t(1)};
};

bool choosePrinter(QPrinter& printer, const QString& title, QWidget* parent) {
    // The printer selected in the program is set before the dialog opens, so the choice starts
    // from it. A cancelled dialog gives false.
    platform::setUpPrinter(printer, platform::printerObject().printerName(), title);
    printer.setDocName(title);
    return TPrintingDialog::printDialog()(printer, parent);
}

QString jobTitle() {
    return CurrentJob ? QFileInfo(CurrentJob->FileName).fileName() : QString();
}

} // namespace

// --- Fits ---

MaterialFit fitMaterialDrawing(int32_t sheetWidth, int32_t sheetHeight, int32_t linePos, double dpi,
                               int pageWidth, int pageHeight, bool maximize, int scaleIndex) {
    MaterialFit f;
    // The drawing is larger than the sheet: the dimension chains need 8.5 line distances on the
    // left and 3 above. A sheet of 2000 by 1000 with linePos 100 counts as 2850 by 1300.
    const double wt = roundi(8.5 * linePos) + double(sheetWidth);
    const double ht = double(sheetHeight) + 3.0 * linePos;
    const double p0 = dpi / 2540.0;
    if (maximize && p0 > 0 && wt > 0 && ht > 0) {
        const double share = pageShare(scaleIndex);
        // The tighter direction decides. At 254 dpi (p0 = 0.1), on a page of 1000 by 1000 pixels
        // with a share of 1, the sheet of 2000 by 1000 gives 7.69 for the height and 3.51 for the
        // width, so fit is 3.51.
        f.fit = std::min(pageHeight * share / (p0 * ht), pageWidth * share / (p0 * wt));
    }
    f.scale = p0 * f.fit;
    // Sheet and chains are centred together, then the origin moves past the room for the chains to
    // the sheet's own corner. In the same example the centring adds 0 and the chains 298 pixels,
    // so the sheet starts at x = 298.
    f.originX = roundi((pageWidth - f.scale * wt) / 2) + roundi(f.scale * linePos * 8.5);
    f.originY = roundi((pageHeight - f.scale * ht) / 2) + roundi(f.scale * 3 * linePos);
    return f;
}

LabelFit fitLabelDrawing(int32_t extentWidth, int32_t extentHeight, int32_t plateWidth, int32_t plateHeight,
                         double dpiX, double dpiY, double pageWidthMm, double pageHeightMm, bool maximize,
                         int scaleIndex) {
    LabelFit f;
    const double scale = std::max(dpiX, dpiY) / 2540.0;
    // An empty extent keeps the default fit, which also avoids a division by zero.
    if (maximize && extentWidth > 0 && extentHeight > 0) {
        const double share = pageShare(scaleIndex);
        // Page millimetres times 100 match the unit of the extent. A page of 200 by 280 mm and an
        // extent of 10000 by 7000 give 4 for the height and 2 for the width at a share of 1, so
        // fit is 2.
        f.fit = std::min(share * pageHeightMm * 100 / extentHeight, share * pageWidthMm * 100 / extentWidth);
    }
    const auto toScreen = [scale](double length) { return roundi(scale * length); };
    // Two parts: the room the dimension lines take beyond the plate, and the margin that centres
    // the fitted plate. With the extent of 10000, a plate of 8000, fit 2 and 254 dpi, that is 200
    // + 200 = 400 pixels.
    f.offsetX = toScreen(double(extentWidth) - plateWidth) +
                toScreen(roundi((pageWidthMm * 100 - f.fit * plateWidth) / 2));
    f.offsetY = toScreen(double(extentHeight) - plateHeight) +
                toScreen(roundi((pageHeightMm * 100 - f.fit * plateHeight) / 2));
    f.scale = scale * f.fit;
    return f;
}

// --- Frame and legend ---

QImage renderFramePdf(const QString& fileName, int dpi) {
    const std::unique_ptr<platform::PdfDocument> document = platform::openNamedPdf(fileName);
    // Only the first page is used. A document that does not open gives a null image, which
    // prepareDrawing reports as a file error.
    return document ? document->render(0, dpi, dpi) : QImage();
}

bool prepareDrawing(const DrawingSettings& settings, DrawingFrame& frame, std::vector<LegendEntry>& legend,
                    QString& error) {
    // Both outputs are emptied first, so nothing from an earlier call survives. Without a
    // background they stay empty, and that counts as success.
    frame = {};
    legend.clear();
    const DimensioningFields& f = settings.fields;
    if (!f.useBackground) return true;
    QString bad;
    legend = legendEntries(settings.legend, &bad);
    // An empty legend is accepted from a table of at most one row. With more rows it means that a
    // text could not be converted, and bad carries that text into the message.
    if (legend.empty() && settings.legend.rows.size() > 1) {
        error = conversionErrorText(bad);
        return false;
    }
    frame.kind = frameKindOf(f.frameCaption);
    if (frame.kind == FrameKind::Pdf) {
        const std::optional<int> dpi = core::parseInteger(f.pdfDpi);
        // Zero and negative resolutions are refused along with text that is no whole number, since
        // the page could not be rendered with them.
        if (!dpi || *dpi <= 0) {
            error = conversionErrorText(f.pdfDpi);
            return false;
        }
        frame.picture = renderFramePdf(f.frameCaption, *dpi);
        if (frame.picture.isNull()) {
            error = fileErrorText(f.frameCaption);
            return false;
        }
    } else if (frame.kind == FrameKind::Wmf) {
        std::optional<QByteArray> bytes = platform::readNamedFile(f.frameCaption, platform::limits::kDrawing);
        if (!bytes) {
            error = fileErrorText(f.frameCaption);
            return false;
        }
        // The bytes stay in the frame, so drawing does not read the file again. A metafile without
        // a usable size is reported here, before a print job starts.
        frame.metafile = std::move(*bytes);
        if (import::wmfScreenSize(frame.metafile).isEmpty()) {
            error = fileErrorText(f.frameCaption);
            return false;
        }
    }
    return true;
}

void drawFrame(QPainter& painter, const DrawingFrame& frame, const QRect& target) {
    // The picture is stretched to the target without keeping its proportions. A frame of neither
    // kind draws nothing.
    if (frame.kind == FrameKind::Pdf && !frame.picture.isNull())
        painter.drawImage(target, frame.picture);
    else if (frame.kind == FrameKind::Wmf) {
        painter.save();
        import::playWmf(frame.metafile, painter, QRectF(target));
        painter.restore();
    }
}

void drawLegend(QPainter& painter, const std::vector<LegendEntry>& legend, double dpi) {
    const double p = dpi / 2540.0;
    painter.save();
    painter.setPen(Qt::black);
    for (const LegendEntry& e : legend) {
        // A point is about 35.27 hundredths of a millimetre. A height of 5 mm gives 500 / 35.27,
        // rounded to 14 points, and at 600 dpi 117 pixels. The lower limit of 1 is needed because
        // QFont does not accept a pixel size of 0.
        const int points = std::max(1, roundi(e.height * 100 / 35.27));
        QFont font(platform::resolvedFontFamily(QStringLiteral("Arial")));
        font.setPixelSize(std::max(1, roundi(points * dpi / 72.0)));
        painter.setFont(font);
        const QFontMetrics metrics(font, painter.device());
        // Legend places are in millimetres, so they are multiplied by 100 before the pixel factor.
        // They mark the upper left corner of the text.
        painter.drawText(QPoint(roundi(e.x * 100 * p), roundi(e.y * 100 * p) + metrics.ascent()), e.text);
    }
    painter.restore();
}

// --- Material drawing ---

MaterialJob materialJobOf(const TQVJob& job, const QString& numberFormat) {
    MaterialJob m;
    m.sheet = job.PrintLayout;
    // Without a plate, the label size and the counts keep their defaults.
    if (const TQVObject* plate = job.PlateObject()) {
        m.labelWidth = plate->Width;
        m.labelHeight = plate->Height;
        m.shape = plate->BorderType;
        m.radius = plate->Part->Radius;
        m.across = printing::LabelsAcross(job.PrintLayout, plate->Width, plate->Height);
        m.down = printing::LabelsDown(job.PrintLayout, plate->Width, plate->Height);
    }
    // The chains divide by this factor, so zero or less is replaced by 100.
    m.unitFactor = job.UnitFactor > 0 ? job.UnitFactor : 100.0;
    m.numberFormat = numberFormat;
    return m;
}

// Paints the sheet, its labels and four dimension chains: above the sheet the parts and then the
// full width, to its left the parts and then the full height. The painter's pen, brush and font
// are put back at the end.
void drawMaterialDrawing(QPainter& painter, QSize pageSize, double dpi, const MaterialJob& job,
                         const DimensioningFields& fields, int32_t linePos, int32_t textSize) {
    const TSheetLayout& sheet = job.sheet;
    const int32_t W = sheet.PageWidth, H = sheet.PageHeight;
    const MaterialFit fit = fitMaterialDrawing(W, H, linePos, dpi, pageSize.width(), pageSize.height(),
                                               fields.maximize, fields.scaleIndex);
    if (ScreenFactors) ScreenFactors->PrintFitFactor = fit.fit;
    const double s = fit.scale;
    const int ox = fit.originX, oy = fit.originY;
    painter.save();
    // Width 0 is a cosmetic pen: one pixel wide at any scale.
    painter.setPen(QPen(Qt::black, 0));
    painter.fillRect(QRect(QPoint(ox, oy), QPoint(ox + roundi(s * W), oy + roundi(s * H))), QColor(kCream));

    int across = job.across, down = job.down;
    const uint8_t o = sheet.Orientation;
    // In orientations 3 and 5 the counts change places, so 4 across and 2 down become 2 across and
    // 4 down. Above 5 no labels are drawn, and the chains show the margins and the full size only.
    if (o == 3 || o == 5) std::swap(across, down);
    if (o > 5) across = down = 0;
    const int32_t w = job.labelWidth, h = job.labelHeight;
    const int32_t L = sheet.MarginLeft, T = sheet.MarginTop, R = sheet.MarginRight, B = sheet.MarginBottom;
    const int32_t gapX = sheet.ColumnGap, gapY = sheet.RowGap;
    const double offX = sheet.PrinterOffsetX, offY = sheet.PrinterOffsetY;
    painter.setBrush(Qt::white);
    for (int r = 0; r < down; ++r)
        for (int c = 0; c < across; ++c) {
            // Each corner is computed from the sheet's origin and rounded once, so rounding does
            // not add up over the columns. With s = 0.35, w = 1000, L = 100, a gap of 50 and no
            // offset, column 2 starts 0.35 * 2200 = 770 pixels from ox.
            const QRect label(QPoint(ox + roundi(s * (double(w) * c + offX + L + double(gapX) * c)),
                                     oy + roundi(s * (double(h) * r + offY + T + double(gapY) * r))),
                              QPoint(ox + roundi(s * (double(w) * (c + 1) + offX + L + double(gapX) * c)),
                                     oy + roundi(s * (double(h) * (r + 1) + offY + T + double(gapY) * r))));
            // 0 is a rectangle, 1 an ellipse and 3 a rectangle with rounded corners. A label of
            // another shape is left undrawn, though the chains still measure it.
            if (job.shape == 0) {
                painter.fillRect(label, Qt::white);
                painter.drawRect(label);
            } else if (job.shape == 1) {
                painter.drawEllipse(label);
            } else if (job.shape == 3) {
                const int corner = roundi(s * 2 * job.radius);
                painter.drawRoundedRect(label, corner / 2.0, corner / 2.0);
            }
        }

    painter.setBrush(Qt::NoBrush);
    QFont font(platform::resolvedFontFamily(QStringLiteral("Arial")));
    // The text size is in 1/100 mm: 353 gives 10 points, which is 83 pixels at 600 dpi.
    const int points = std::max(1, roundi(textSize / 35.27));
    font.setPixelSize(std::max(1, roundi(points * dpi / 72.0)));
    painter.setFont(font);
    ChainPen pen(painter, job);
    const int h0 = pen.textHeight(QStringLiteral("0"));

    const int y1 = oy - roundi(s * linePos * 2.5);
    int x = ox;
    pen.moveTo(x, y1);
    // A bare start mark; the value -1 keeps it without a text.
    pen.horizontal(x, y1, -1);
    x += roundi(s * L);
    pen.horizontal(x, y1, L);
    for (int i = 1; i <= across; ++i) {
        x += roundi(s * w);
        pen.horizontal(x, y1, w);
        // Gaps lie between labels only, so three labels have two. A gap of 0 gets no segment,
        // which would only put a second mark on the same place.
        if (gapX > 0 && i < across) {
            x += roundi(s * gapX);
            pen.horizontal(x, y1, gapX);
        }
    }
    // A right margin of 0 is left out, while the left margin is drawn even when it is 0.
    if (R > 0) {
        x += roundi(s * R);
        pen.horizontal(x, y1, R);
    }

    // The distance follows the height of a digit, so the two chains move apart as the text grows.
    const int y2 = y1 - roundi(4.5 * h0);
    x = ox;
    pen.moveTo(x, y2);
    // Unlike the parts chain, this one begins with a written zero.
    pen.horizontal(x, y2, 0);
    x += roundi(s * W);
    pen.horizontal(x, y2, W);

    // This chain at 1.5 line distances and the full height at 6.5 both fit in the 8.5 that
    // fitMaterialDrawing keeps free on the left.
    const int x1 = ox - roundi(s * linePos * 1.5);
    int y = oy;
    pen.moveTo(x1, y);
    pen.vertical(x1, y, -1);
    y += roundi(s * T);
    pen.vertical(x1, y, T);
    for (int i = 1; i <= down; ++i) {
        y += roundi(s * h);
        pen.vertical(x1, y, h);
        if (gapY > 0 && i < down) {
            y += roundi(s * gapY);
            pen.vertical(x1, y, gapY);
        }
    }
    if (B > 0) {
        y += roundi(s * B);
        pen.vertical(x1, y, B);
    }

    const int x2 = ox - roundi(s * linePos * 6.5);
    y = oy;
    pen.moveTo(x2, y);
    pen.vertical(x2, y, 0);
    y += roundi(s * H);
    pen.vertical(x2, y, H);
    painter.restore();
}

bool PrintMaterialLayout(const DrawingSettings& settings, QWidget* parent) {
    if (!CurrentJob || !ProgramOptions) return false;
    repaintForDimensioning();
    QPrinter printer(QPrinter::HighResolution);
    if (!choosePrinter(printer, jobTitle(), parent)) return false;
    // Applied after the print dialog, so that paper and orientation from the drawing's settings
    // win over a choice made there.
    applyPaperToPrinter(printer, settings.fields.paperIndex, settings.fields.orientationIndex);
    DrawingFrame frame;
    std::vector<LegendEntry> legend;
    QString error;
    if (!prepareDrawing(settings, frame, legend, error)) {
        showError(error);
        return false;
    }
    UpdatePageMetricsFromDC(printer);
    const MaterialJob job = materialJobOf(*CurrentJob, unitFormat());
    const TSheetLayout& sheet = CurrentJob->PrintLayout;
    // The larger of the layout's two resolutions serves both directions: 600 by 300 counts as 600.
    // The printer's logical resolution steps in when neither is above 0.
    const double dpi = std::max(sheet.PrinterResolutionX, sheet.PrinterResolutionY) > 0
                           ? std::max(sheet.PrinterResolutionX, sheet.PrinterResolutionY)
                           : double(std::max(printer.logicalDpiX(), printer.logicalDpiY()));

    const render::FlagGuard<uint8_t> busy(OutputBusy, uint8_t(1));
    const render::FlagGuard<uint8_t> printing(PrintingToPrinter, uint8_t(1));
    // Declared after the flag guards, so on every way out the painter ends before the flags go
    // back.
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QSize page(printer.width(), printer.height());
    painter.fillRect(QRect(QPoint(0, 0), page), Qt::white);
    drawFrame(painter, frame, QRect(QPoint(0, 0), page));
    drawLegend(painter, legend, dpi);
    drawMaterialDrawing(painter, page, dpi, job, settings.fields, ProgramOptions->DimLinePos,
                        ProgramOptions->DimTextSize);
    return painter.end();
}

// --- Label drawing ---

namespace {

// The plate's cell on the page, counted from the side the orientation gives.
QPoint backgroundCellOrigin(const TMatrixObj& m, uint8_t orientation, int32_t cellWidth, int32_t cellHeight) {
    // The left margin is kept from whichever side the cell is counted. With lengths already in
    // pixels, a material of 1000, a margin of 50, a cell of 300 and an offset of 20 put the cell
    // at 70 from the left, or at 1000 + 20 - 50 - 300 = 670 from the right.
    const int ox = ScreenFactors->OffsetX, oy = ScreenFactors->OffsetY;
    const int mx = WorldToScreen(m.MarginLeft), my = WorldToScreen(m.MarginTop);
    const int left = mx + ox, top = my + oy;
    const int right = WorldToScreen(m.MaterialWidth) + ox - mx - WorldToScreen(cellWidth);
    const int bottom = WorldToScreen(m.MaterialHeight) + oy - my - WorldToScreen(cellHeight);
    switch (orientation) {
    case 1:
    case 5:
        return {right, top};
    case 2:
    case 3:
        return {left, bottom};
    case 4:
        return {right, bottom};
    default:
        return {left, top};
    }
}

void drawPlateBackground(QPainter& painter, const TQVJob& job, const TMatrixObj& matrix) {
    const TQVObject* plate = job.PlateObject();
    if (!plate) return;
    const uint8_t orientation = job.PrintLayout.Orientation;
    int32_t cw = plate->Width, ch = plate->Height;
    // In these orientations the plate lies on its side, so the cell takes its height as width.
    if (orientation == 3 || orientation == 5) std::swap(cw, ch);
    const uint32_t c = job.SurfaceColor;
    // Red sits in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
    const QColor surface(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    painter.save();
    painter.setPen(QPen(surface, 0));
    painter.setBrush(surface);
    const QPoint cell = backgroundCellOrigin(matrix, orientation, cw, ch);
    const int ox = ScreenFactors->OffsetX, oy = ScreenFactors->OffsetY;
    const QRect plateRect(QPoint(ox, oy),
                          QPoint(ox + WorldToScreen(plate->Width), oy + WorldToScreen(plate->Height)));
    if (plate->BorderType == 1)
        painter.drawEllipse(plateRect);
    else
        painter.drawRect(plateRect);
    const QRect cellRect(cell, QPoint(cell.x() + WorldToScreen(cw), cell.y() + WorldToScreen(ch)));
    if (!job.SurfacePictureFile.isEmpty()) {
        const QImage tile(job.SurfacePictureFile);
        // An unreadable picture file leaves the plain surface colour. Otherwise the tile is used
        // without its first row and column, so 64 by 64 pixels repeat as 63 by 63.
        if (!tile.isNull()) {
            painter.save();
            painter.setClipRect(cellRect);
            painter.drawTiledPixmap(cellRect,
                                    QPixmap::fromImage(tile.copy(1, 1, tile.width() - 1, tile.height() - 1)));
            painter.restore();
        }
    }
    if (job.UseBackgroundPicture && !job.BackgroundPicture.isNull())
        painter.drawImage(cellRect, job.BackgroundPicture);
    // The outline comes last, so that neither the tiles nor the background picture cover it.
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(cellRect);
    painter.restore();
}

// The plate matrix's page fields.
struct MatrixFields {
    // This value list and the address list in restore() match by position. A new field needs the
    // same place in both and a longer array; one placed differently would be written back into its
    // neighbour.
    explicit MatrixFields(const TMatrixObj& m)
        : v{m.GapY,       m.GapX,        m.MaterialWidth, m.MaterialHeight,
            m.PlateCount, m.Columns,     m.Rows,          m.SourceObjectCount,
            m.MarginLeft, m.MarginRight, m.MarginTop,     m.MarginBottom,
            m.FirstPlate, m.LastPlate,   m.PrintOffsetX,  m.PrintOffsetY} {}
    void restore(TMatrixObj& m) const {
        int32_t* fields[] = {&m.GapY,       &m.GapX,        &m.MaterialWidth, &m.MaterialHeight,
                             &m.PlateCount, &m.Columns,     &m.Rows,          &m.SourceObjectCount,
                             &m.MarginLeft, &m.MarginRight, &m.MarginTop,     &m.MarginBottom,
                             &m.FirstPlate, &m.LastPlate,   &m.PrintOffsetX,  &m.PrintOffsetY};
        for (size_t i = 0; i < std::size(fields); ++i)
            *fields[i] = v[i];
    }
    int32_t v[16];
};

// The whole plate matrix, the screen transform and the plate's border flag
// come back on every way out.
class LabelDrawingScope {
  public:
    // Must be made before the first change, since it copies what it finds. It covers the plate
    // matrix's page fields, the screen factors and the border flag, and nothing else the drawing
    // sets, such as the layout's printer resolutions.
    LabelDrawingScope()
        : matrix_(PlateMatrix ? std::optional<MatrixFields>(MatrixFields(*PlateMatrix)) : std::nullopt),
          factors_(ScreenFactors ? std::optional<TScreenFactors>(*ScreenFactors) : std::nullopt) {
        if (CurrentJob && CurrentJob->PlateObject()) border_ = CurrentJob->PlateObject()->EngraveBorder;
    }
    ~LabelDrawingScope() {
        // Written back through the globals instead of kept pointers, so the same job has to be
        // current until the scope ends.
        if (matrix_ && PlateMatrix) matrix_->restore(*PlateMatrix);
        if (factors_ && ScreenFactors) *ScreenFactors = *factors_;
        if (CurrentJob && CurrentJob->PlateObject()) CurrentJob->PlateObject()->EngraveBorder = border_;
    }

  private:
    std::optional<MatrixFields> matrix_;
    std::optional<TScreenFactors> factors_;
    uint8_t border_ = 0;
};

void applyTextTable() {
    if (TextList) ApplyTextTableToLayout(1, TextList->rowCount() - 1, 0);
}

} // namespace

bool PrintLabelDrawing(const DrawingSettings& settings, QWidget* parent) {
    // The dimensioning must be showing, because the fit below relies on the extent of its lines.
    if (!render::dimensioningShown() || !CurrentJob || !CurrentJob->PlateObject() || !PlateMatrix ||
        !ScreenFactors)
        return false;
    repaintForDimensioning();
    QPrinter printer(QPrinter::HighResolution);
    if (!choosePrinter(printer, jobTitle(), parent)) return false;
    applyPaperToPrinter(printer, settings.fields.paperIndex, settings.fields.orientationIndex);
    DrawingFrame frame;
    std::vector<LegendEntry> legend;
    QString error;
    if (!prepareDrawing(settings, frame, legend, error)) {
        showError(error);
        return false;
    }
    const int dpiX = std::max(1, printer.logicalDpiX()), dpiY = std::max(1, printer.logicalDpiY());
    // Page sizes in 1/10 mm: 4800 pixels at 600 dpi are 8 inches, giving 2032. The record's page
    // rectangle turns this back into 4800 pixels.
    const int pageWidth = roundi(double(printer.width()) / dpiX * 254);
    const int pageHeight = roundi(double(printer.height()) / dpiY * 254);
    UpdatePageMetricsFromDC(printer);

    // Declared before the restoring scope and therefore released after it: the globals are back
    // before the output flags drop.
    const PrintScope flags;
    const LabelDrawingScope restore;
    if (CurrentSelection) CurrentSelection->DeselectAll();
    TQVJob& job = *CurrentJob;
    const TQVObject& plate = *job.PlateObject();
    TMatrixObj& matrix = *PlateMatrix;
    // The sheet shrinks to the plate itself, one column and one row without gaps, so the renderer
    // draws a single label.
    matrix.MaterialWidth = plate.Width;
    matrix.MaterialHeight = plate.Height;
    matrix.Columns = matrix.Rows = 1;
    matrix.GapX = matrix.GapY = 0;
    matrix.MarginLeft = matrix.MarginTop = matrix.MarginRight = matrix.MarginBottom = 0;
    matrix.PrintOffsetX = matrix.PrintOffsetY = 0;
    // The printer offset enters as the margin alone, as the print offsets were just set to 0. An
    // offset of 150 moves the plate by 1.5 mm.
    matrix.MarginLeft += job.PrintLayout.PrinterOffsetX;
    matrix.MarginTop += job.PrintLayout.PrinterOffsetY;

    const TDimensionExtent extent = DimensionExtent;
    // The extent spans the plate with its dimension lines: from -1500 to 8500 the width is 10000.
    const int32_t wd = extent.MaxX - extent.MinX, hd = extent.MaxY - extent.MinY;
    job.PrintLayout.PrinterResolutionX = dpiX;
    job.PrintLayout.PrinterResolutionY = dpiY;
    const QPageLayout layout = printer.pageLayout();
    const QRectF paintMm = layout.paintRect(QPageLayout::Millimeter);
    const LabelFit fit =
        fitLabelDrawing(wd, hd, plate.Width, plate.Height, dpiX, dpiY, paintMm.width(), paintMm.height(),
                        settings.fields.maximize, settings.fields.scaleIndex);
    // From here on, world lengths convert to printer pixels, so this has to precede the background
    // and the matrix page, which both use these factors.
    ScreenFactors->OffsetX = fit.offsetX;
    ScreenFactors->OffsetY = fit.offsetY;
    ScreenFactors->Scale = fit.scale;
    ScreenFactors->PrintFitFactor = fit.fit;

    matrix.PlateCount = 1;
    matrix.FirstPlate = matrix.LastPlate = 1;
    VarExpansionOn = true;
    applyTextTable();

    // The page recorded in printer pixels, then played one to one.
    QPicture picture;
    {
        // The block ends this painter before the picture is played, because a QPicture is complete
        // only once its painter has finished.
        QPainter record(&picture);
        const QRect page(0, 0, roundi(pageWidth * dpiX / 254.0), roundi(pageHeight * dpiY / 254.0));
        // The order is the stacking: frame at the bottom, then the plate's background, the label
        // with its dimensions, and the legend on top.
        drawFrame(record, frame, page);
        if (ProgramOptions && ProgramOptions->UseBackgroundPrint) drawPlateBackground(record, job, matrix);
        // Switched on for this drawing whatever the job says; the scope puts the job's own value
        // back.
        job.PlateObject()->EngraveBorder = 1;
        printing::renderMatrixPage(record, printing::MatrixPageTarget::Printer);
        drawLegend(record, legend, std::max(dpiX, dpiY));
    }
    applyTextTable();

    QPainter painter;
    // The print job begins only now, with the page fully recorded. If it cannot start, the scopes
    // still restore the globals.
    if (!painter.begin(&printer)) return false;
    painter.setBackgroundMode(Qt::TransparentMode);
    // A picture plays scaled by the resolutions of its device and the
    // printer; undone, one recorded unit is one printer pixel.
    painter.scale(double(picture.logicalDpiX()) / dpiX, double(picture.logicalDpiY()) / dpiY);
    painter.drawPicture(0, 0, picture);
    return painter.end();
}

} // namespace labels
