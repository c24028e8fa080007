/*
 * Draws one label sheet as an image and places it in a preview box, either alone and centred or
 * repeated on a larger page. Two scales are at work: s2 fits the sheet into the box, s1 fits the
 * multi-matrix page. The sheet is filled with labels unturned, then rotated by the orientation,
 * and the hatched borders go on last without being turned. paintJobLayoutPreview takes the input
 * from the current job and stores the returned sheet image on disk, remembering the last one
 * written to spare repeated writes.
 */
#include "printing/PrintLayoutPreview.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "core/Numbers.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/Folders.h"
#include "platform/PictureFormats.h"
#include "printing/SheetLayoutRules.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace printing {

namespace {

const QColor kBox(128, 128, 128);
const QColor kCream(255, 251, 240);
// A sheet of tiny labels is drawn up to this many; the rest would be specks.
constexpr int64_t kMaxLabels = 20000;

int rnd(double v) {
    return int(std::lround(v));
}

// The caller has taken 10 pixels off the box, and the 5 added here are the left and top margin.
// With W 390 and a drawn width of 290 the picture starts at 55.
QPoint origin(double s, double w, double h, int W, int H) {
    return {rnd((W - s * w) / 2) + 5, rnd((H - s * h) / 2) + 5};
}

// An index past the end gives an empty text, and text that does not parse counts as 0 instead of
// stopping the preview.
int32_t entry(const QStringList& list, int i) {
    return int32_t(std::lround(core::parseLocaleDouble(list.value(i)).value_or(0.0)));
}

// Scaled on its own, so that no other colour bleeds into its edges; null when too small or huge.
QImage scaledTo(const QImage& picture, int width, int height) {
    if (width < 1 || height < 1 || int64_t(width) * height > (int64_t(1) << 26)) return {};
    return picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void hatch(QPainter& p, const QRect& r) {
    if (r.width() > 0 && r.height() > 0) p.fillRect(r, QBrush(kBox, Qt::BDiagPattern));
}

// The four unprintable bands along the edges of a picture at o of size w x h.
void drawBorders(QPainter& p, QPoint o, int w, int h, double s, const TSheetLayout& l) {
    const int bl = rnd(s * l.PrinterBorderLeft), bt = rnd(s * l.PrinterBorderTop);
    const int br = rnd(s * l.PrinterBorderRight), bb = rnd(s * l.PrinterBorderBottom);
    // The top and bottom bands run only between the side bands, so no corner is hatched twice.
    // QRect counts both corner points as inside, hence the -1; a border of 0 then has no extent
    // and hatch skips it.
    hatch(p, QRect(QPoint(o.x() + bl, o.y()), QPoint(o.x() + w - br, o.y() + bt)).adjusted(0, 0, -1, -1));
    hatch(
        p,
        QRect(QPoint(o.x() + bl, o.y() + h - bb), QPoint(o.x() + w - br, o.y() + h)).adjusted(0, 0, -1, -1));
    hatch(p, QRect(QPoint(o.x(), o.y()), QPoint(o.x() + bl, o.y() + h)).adjusted(0, 0, -1, -1));
    hatch(p, QRect(QPoint(o.x() + w - br, o.y()), QPoint(o.x() + w, o.y() + h)).adjusted(0, 0, -1, -1));
}

void drawLabels(QImage& material, const PreviewInput& in, double s2) {
    const TSheetLayout& l = in.sheet;
    const PreviewPlate& plate = in.plate;
    const bool turned = l.Orientation == 3 || l.Orientation == 5;
    const int32_t across = LabelsAcross(l, plate.width, plate.height);
    const int32_t down = LabelsDown(l, plate.width, plate.height);
    // The labels are laid on the unturned sheet, which the caller rotates later, so for 3 and 5
    // the two counts change places.
    const int32_t columns = turned ? down : across;
    const int32_t rows = turned ? across : down;
    if (columns <= 0 || rows <= 0) return;

    QImage symbol;
    const QString symbolPath = platform::findFileNoCase(in.symbolFolder, previewSymbolName(l.Orientation));
    // The symbol takes 90% of the label, leaving 5% on each side: a label 100 pixels wide gets a
    // 90 pixel symbol moved in by 5. Without a symbol file, or below one pixel, the labels are
    // drawn bare.
    if (!symbolPath.isEmpty() && symbol.load(symbolPath))
        symbol = scaledTo(symbol, rnd(s2 * 0.9 * plate.width), rnd(s2 * 0.9 * plate.height));
    const int dx = rnd(s2 * 0.1 * plate.width / 2);
    const int dy = rnd(s2 * 0.1 * plate.height / 2);

    QPainter p(&material);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    int64_t drawn = 0;
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows && drawn < kMaxLabels; ++r, ++drawn) {
            const double x = double(l.PrinterOffsetX) + l.MarginLeft + double(l.ColumnGap) * c;
            const double y = double(l.PrinterOffsetY) + l.MarginTop + double(l.RowGap) * r;
            // Each edge is rounded from its absolute position, not added up from rounded widths,
            // so errors do not grow across the sheet. With no gap, one label ends on the pixel
            // before the next begins.
            const QRect box(
                QPoint(rnd(s2 * (double(plate.width) * c + x)), rnd(s2 * (double(plate.height) * r + y))),
                QPoint(rnd(s2 * (double(plate.width) * (c + 1) + x)) - 1,
                       rnd(s2 * (double(plate.height) * (r + 1) + y)) - 1));
            const QPoint at(box.left() + dx, box.top() + dy);
            const QRect inner = box.adjusted(dx, dy, -dx, -dy);
            switch (plate.shape) {
            case 0:
                p.drawRect(box);
                if (!symbol.isNull()) p.drawImage(at, symbol);
                break;
            case 1: {
                p.drawEllipse(box);
                // The symbol is a rectangle whose corners would stick out of the ellipse. Clipping
                // must go off again afterwards, or it would cut the next label's outline.
                QPainterPath clip;
                clip.addEllipse(inner);
                p.setClipPath(clip);
                if (!symbol.isNull()) p.drawImage(at, symbol);
                p.setClipping(false);
                break;
            }
            case 3: {
                // Rounding the diameter lets the radius fall on half pixels: radius 50 at scale
                // 0.05 gives 5 / 2 = 2.5.
                const double corner = rnd(s2 * 2 * plate.radius) / 2.0;
                p.drawRoundedRect(box, corner, corner);
                QPainterPath clip;
                clip.addRoundedRect(inner, corner, corner);
                p.setClipPath(clip);
                if (!symbol.isNull()) p.drawImage(at, symbol);
                p.setClipping(false);
                break;
            }
            default:
                break;
            }
        }
}

} // namespace

// Orientations 3 to 5 share the plain symbol because the whole sheet picture is rotated for them;
// 1 and 2 are not rotated and have symbols of their own instead.
QString previewSymbolName(uint8_t orientation) {
    switch (orientation) {
    case 1:
        return QStringLiteral("quibXM.bmp");
    case 2:
        return QStringLiteral("quibYM.bmp");
    default:
        return QStringLiteral("quib.bmp");
    }
}

QImage drawPrintLayoutPreview(QPainter& painter, QSize box, const PreviewInput& in) {
    painter.save();
    painter.setPen(Qt::black);
    painter.fillRect(QRect(QPoint(0, 0), box), kBox);
    const TSheetLayout& l = in.sheet;
    if (l.PageWidth <= 0 || l.PageHeight <= 0) {
        painter.restore();
        return {};
    }
    const int W = box.width() - 10;
    const int H = box.height() - 10;
    const bool pageSized = l.MultiPageWidth > 0 && l.MultiPageHeight > 0;
    const double s1 = pageSized ? std::min(double(W) / l.MultiPageWidth, double(H) / l.MultiPageHeight) : 0.0;
    const QPoint o1 = origin(s1, l.MultiPageWidth, l.MultiPageHeight, W, H);
    double s2 = std::min(double(W) / l.PageWidth, double(H) / l.PageHeight);
    QPoint o2 = origin(s2, l.PageWidth, l.PageHeight, W, H);
    // A box of 10 pixels or less in either direction leaves no room, so only the background is
    // painted.
    if (s2 <= 0) {
        painter.restore();
        return {};
    }

    QImage material(std::max(1, rnd(s2 * l.PageWidth)), std::max(1, rnd(s2 * l.PageHeight)),
                    QImage::Format_RGB32);
    material.fill(kCream);
    drawLabels(material, in, s2);

    if (l.Orientation == 3 || l.Orientation == 5) {
        // Turned on the screen the way the sheet is turned: 3 to the left, 5 to the right.
        material = material.transformed(QTransform().rotate(l.Orientation == 3 ? -90 : 90));
        // Turned, the sheet fits at another scale. A 2000 x 1000 sheet in a 400 x 300 area has s2
        // 0.2 and is 400 x 200; turned, s2 is 0.15 and the picture 150 x 300. Borders and pieces
        // below rely on the new s2.
        s2 = std::min(double(W) / l.PageHeight, double(H) / l.PageWidth);
        material =
            scaledTo(material, std::max(1, rnd(s2 * l.PageHeight)), std::max(1, rnd(s2 * l.PageWidth)));
        o2 = origin(s2, l.PageHeight, l.PageWidth, W, H);
    } else if (l.Orientation == 4) {
        material = material.transformed(QTransform().rotate(180));
    }

    if (l.MultiMatrix == 0) {
        painter.drawImage(o2, material);
        drawBorders(painter, o2, material.width(), material.height(), s2, l);
    } else if (pageSized) {
        const QImage piece = scaledTo(material, std::max(1, rnd(material.width() * s1 / s2)),
                                      std::max(1, rnd(material.height() * s1 / s2)));
        const QRect page(o1, QSize(rnd(s1 * l.MultiPageWidth), rnd(s1 * l.MultiPageHeight)));
        painter.fillRect(page, kCream);
        // Without AutoRaster each piece has its own list entry, and the smallest of the count and
        // the two list lengths sets the limit. With it, the first entries are the steps of a
        // regular grid: a stepX of 1000 at s1 0.1 puts column 2 at 200 pixels.
        if (l.AutoRaster == 0) {
            const int n =
                std::min<int>({l.PositionCount, int(in.positionsX.size()), int(in.positionsY.size())});
            for (int i = 0; i < n; ++i)
                painter.drawImage(
                    o1 + QPoint(rnd(s1 * entry(in.positionsX, i)), rnd(s1 * entry(in.positionsY, i))), piece);
        } else if (!in.positionsX.isEmpty() && !in.positionsY.isEmpty()) {
            const int32_t stepX = entry(in.positionsX, 0), stepY = entry(in.positionsY, 0);
            const int32_t across = std::min<int32_t>(l.MaterialsAcross, kMaxLabels);
            const int32_t down = std::min<int32_t>(l.MaterialsDown, kMaxLabels);
            for (int32_t c = 0; c < across; ++c)
                for (int32_t r = 0; r < down; ++r)
                    painter.drawImage(o1 + QPoint(rnd(s1 * c * stepX), rnd(s1 * r * stepY)), piece);
        }
        // The printer's borders belong to the edges of its page.
        drawBorders(painter, o1, page.width(), page.height(), s1, l);
    }
    painter.restore();
    return material;
}

QString previewPictureFile() {
    // Never a fixed name in the shared system folder: the program's own folder stands in.
    const QString temp = ProgramOptions ? platform::nativePath(ProgramOptions->DirTemp) : QString();
    const QString folder = temp.isEmpty() ? platform::userDataFolder() + QStringLiteral("/Temp") : temp;
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("scrbmp.bmp"));
}

void paintJobLayoutPreview(QPainter& painter, QSize box) {
    PreviewInput in;
    if (CurrentJob) {
        in.sheet = CurrentJob->PrintLayout;
        in.positionsX = CurrentJob->PositionListX;
        in.positionsY = CurrentJob->PositionListY;
        if (const TQVObject* plate = CurrentJob->PlateObject())
            in.plate = {plate->Width, plate->Height, plate->BorderType, plate->Part->Radius};
    }
    in.symbolFolder = ProgramOptions && !ProgramOptions->DirProgram.isEmpty()
                          ? platform::nativePath(ProgramOptions->DirProgram)
                          : platform::programFolder();
    const QImage material = drawPrintLayoutPreview(painter, box, in);
    // The order sheet reads the picture back. Each write waits for the disk: a repaint that
    // draws the same picture again leaves the file as it is.
    static QImage written;
    static QString writtenTo;
    const QString path = previewPictureFile();
    // Null means the sheet had no size or the box no room. The path and the file's existence are
    // checked too, so a changed folder or a deleted file causes a new write.
    if (material.isNull() || (material == written && path == writtenTo && QFileInfo::exists(path))) return;
    if (platform::writePictureFile(path, material, "BMP")) {
        // Remembered only after a successful write, so a failed one is tried again at the next
        // repaint.
        written = material;
        writtenTo = path;
    }
}

} // namespace printing
