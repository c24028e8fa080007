// The parts of a matrix page besides the plate copies: picture-list pictures,
// the separator lines of module printing and the plate borders.
#include <algorithm>
#include <memory>

#include "core/Rounding.h"
#include "model/Globals.h"
#include "model/MatrixHost.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "platform/Folders.h"

namespace {

// Checked before importPltFile is called, so a longer name goes straight to the fallback picture.
constexpr int kPlotFileNameLimit = 255;

// A generated copy of the plate object, without the plate's points.
std::unique_ptr<TQVObject> plateCopy(const TQVJob& job) {
    // The copy is taken whole first and then adjusted, so each caller starts from the plate's own
    // settings and must replace the kind and box it does not want. The caller owns the object
    // until it is handed to AddObject.
    auto o = std::make_unique<TQVObject>();
    TQVJob::CopyObject(job.PlateObject(), o.get());
    o->GeneratedCopy = 1;
    o->ClearPoints();
    o->ReferenceKind = apCenter;
    return o;
}

// Width and height follow from the edges, and the anchor is refreshed last, once the new box is in
// place. The circle centre is not touched here.
void setBox(TQVObject& o, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    o.BoxLeft = left;
    o.BoxTop = top;
    o.BoxRight = right;
    o.BoxBottom = bottom;
    o.Width = right - left;
    o.Height = bottom - top;
    o.UpdateAnchor();
}

// The kind a border takes by the plate's border type: rectangle, ellipse or
// rounded rectangle; false for a plate drawn without an outline (type 2), whose
// own kind no drawing accepts.
bool borderKind(const TQVObject& plate, TQVObject& border) {
    // The border is itself a plate copy, so type 0 clears the radius to get square corners, while
    // type 3 sets the plate's radius explicitly.
    switch (plate.BorderType) {
    case 0:
        border.Kind = qokRectangle;
        border.Part.edit().Radius = 0;
        return true;
    case 1:
        border.Kind = qokEllipse;
        return true;
    case 3:
        border.Kind = qokRectangle;
        border.Part.edit().Radius = plate.Part->Radius;
        return true;
    default:
        return false;
    }
}

} // namespace

namespace model {

void loadMatrixListPicture(TQVObject& copy, const TQVObject& source, const QString& fileName,
                           const MatrixOptions& options) {
    QImage picture;
    matrixHost().loadVariableGraphic(fileName, picture); // a picture that cannot be loaded stays empty
    copy.Part.edit().Picture = picture;
    copy.Temporary = 1;
    copy.Kind = qokBitmap;
    const int32_t naturalW = ScreenToWorld(picture.width());
    const int32_t naturalH = ScreenToWorld(picture.height());
    double fx = 1.0, fy = 1.0;
    // The source's box gives one factor per axis; by default the smaller serves both, keeping the
    // proportions. A picture of 2000 x 1000 in a box of 3000 x 3000 gets 1.5 and 3, so it becomes
    // 3000 x 1500; with scaleVarGrafikMax it fills 3000 x 3000. An empty picture has a natural
    // size of 0, where the factor stays 1 to avoid a division by zero.
    if (options.scaleVarGrafikImport) {
        fx = naturalW != 0 ? double(source.Width) / naturalW : 1.0;
        fy = naturalH != 0 ? double(source.Height) / naturalH : 1.0;
        if (!options.scaleVarGrafikMax) fx = fy = std::min(fx, fy);
    }
    copy.Width = core::roundHalfEven(naturalW * fx);
    copy.Height = core::roundHalfEven(naturalH * fy);
    copy.Rotation = source.Rotation;
    copy.Slant = 0;
    copy.Part.edit().DisplayPicture = picture;
    copy.PictureChanged = 1;
}

} // namespace model

void TMatrixObj::addPictureListCopy(TQVJob& job, const TQVObject& source, int32_t plate, int32_t dx,
                                    int32_t dy, int32_t startLabel, const model::MatrixOptions& options) {
    // With a start label other than 1 the list is read from index p - s + 1, as the print panel always has.
    const int64_t index = startLabel == 1 ? int64_t(plate) - 1 : int64_t(plate) - startLabel + 1;
    // Start label 1 and plate 3 give index 2, the third line; start label 4 and plate 4 give index
    // 1. A plate whose index falls outside the list gets no object at all, and neither does one
    // whose line is empty.
    if (index < 0 || index >= source.LineCount()) return;
    const QString name = source.Part->Lines.at(qsizetype(index));
    if (name.isEmpty()) return;

    auto copy = std::make_unique<TQVObject>();
    TQVJob::CopyObject(&source, copy.get());
    copy->GeneratedCopy = 1;
    // Opposite edges move by the same amount, so the box keeps the source's size at the plate's
    // place.
    copy->BoxLeft += dx;
    copy->BoxRight += dx;
    copy->BoxTop += dy;
    copy->BoxBottom += dy;
    copy->UpdateAnchor();
    model::MatrixHost& host = model::matrixHost();
    // Only the lower-case extension names a plot file.
    if (name.contains(QLatin1String(".plt"))) {
        // A longer name would open another file than the one named.
        const bool read = name.size() <= kPlotFileNameLimit && host.importPltFile(*copy, name);
        // A plot that is over-long or fails to import is replaced by the error picture, so the
        // plate still gets an object.
        if (!read)
            model::loadMatrixListPicture(
                *copy, source, platform::findFileNoCase(options.programFolder, QStringLiteral("Fehler.jpg")),
                options);
    } else {
        model::loadMatrixListPicture(*copy, source, name, options);
    }
    job.AddObject(std::move(copy));
}

void TMatrixObj::addSeparatorLines(TQVJob& job, const model::MatrixOptions& options) {
    const int32_t w = job.PlateObject()->Width;
    const int32_t h = job.PlateObject()->Height;
    const int32_t t = options.lineThickness;
    // The line is centred on the plate's height: with h = 5000 and 80 percent, hh is 4000 and the
    // line runs from 500 to 4500.
    const int32_t hh = core::roundHalfEven(double(options.lineHeight) * h / 100.0);
    const int32_t top = (h - hh) / 2;
    const int32_t bottom = top + hh;
    const auto addLine = [&](int32_t x, int32_t centerDx, int32_t centerDy) {
        std::unique_ptr<TQVObject> line = plateCopy(job);
        line->Kind = qokRectangle;
        line->Part.edit().Radius = 0;
        line->EngravingType = 1;
        line->Part.edit().UseBorderColor = 1;
        line->Part.edit().UseFillColor = 1;
        line->EngravingParameters.edit().ToolWidth = 1;
        // setBox leaves the circle centre alone, so it has to be shifted separately.
        line->CircleCenterX += centerDx;
        line->CircleCenterY += centerDy;
        // Half the thickness goes to either side of x in whole units, so 100 gives x - 50 to x +
        // 50 and 25 gives a width of 24.
        setBox(*line, x - t / 2, top, x + t / 2, bottom);
        job.AddObject(std::move(line));
    };
    if (options.lineAtStart) addLine(0, 0, 0);
    const int32_t n = LastPlate - FirstPlate + 1;
    for (int32_t i = 1; i <= n; ++i) {
        if (!((i < n && options.centerLine) || (i == n && options.lineAtEnd))) continue;
        // The line sits on the right edge of plate i, not in the middle of the gap: with w = 1000,
        // GapX = 200 and no margin, plate 2 gives x = 2200. Columns plays no part, as modules
        // stand in one row.
        const int32_t dx = MarginLeft + (w + GapX) * (i - 1);
        addLine(w + dx, dx, MarginTop);
    }
}

void TMatrixObj::addPlateBorders(TQVJob& job, bool modulePrinting, bool lastModule,
                                 const model::MatrixOptions& options) {
    const TQVObject& plate = *job.PlateObject();
    if (!plate.EngraveBorder) return;
    const model::MatrixHost& host = model::matrixHost();
    const int32_t w = plate.Width;
    const int32_t h = plate.Height;
    const int32_t a = options.borderAllowance;

    if (modulePrinting) {
        // Modules share one frame around the whole page, inset by the allowance, so it is added
        // only with the last of them.
        if (!lastModule) return;
        std::unique_ptr<TQVObject> border = plateCopy(job);
        if (!borderKind(plate, *border)) return;
        border->EngravingType = 3;
        border->Part.edit().UseBorderColor = 1;
        border->BorderColor = job.BorderLineColor;
        border->EngravingParameters.edit().ToolWidth = job.BorderLineWidth;
        setBox(*border, a, a, job.PrintLayout.PageWidth - a, job.PrintLayout.PageHeight - a);
        job.AddObject(std::move(border));
        return;
    }

    const bool ownLineColour = host.target() == model::MatrixTarget::Metafile ||
                               host.target() == model::MatrixTarget::ValentinBitmap ||
                               host.matrixPreviewOnScreen();
    // Applied after plateCopy, since it overrides the engraving type and colour taken from the
    // plate. The job's line colour and width replace breachColor for the targets chosen above.
    const auto finish = [&](TQVObject& border) {
        border.Part.edit().UseBorderColor = 1;
        border.EngravingType = (options.protocol == 5 || options.protocol == 7) ? 2 : 3;
        border.BorderColor = options.breachColor;
        if (ownLineColour) {
            border.BorderColor = job.BorderLineColor;
            border.EngravingParameters.edit().ToolWidth = job.BorderLineWidth;
        }
    };

    const int32_t n = LastPlate - FirstPlate + 1;
    if (n <= 0) return;
    // Only square-cornered plates that touch, with no allowance, have common edges; here each is
    // cut once instead of once per neighbour.
    if (GapX == 0 && GapY == 0 && plate.BorderType == 0 && a == 0) {
        // One polyline cuts the whole grid.
        const int32_t c = n < Columns ? n : Columns;
        // Rows are rounded up: 7 plates in 3 columns make r = 3, and the grid is drawn as a full 3
        // x 3 even though the last row holds one plate. The test on Columns guards the division.
        const int32_t r = n < Columns ? 1 : (Columns > 0 ? (n + Columns - 1) / Columns : 1);
        std::unique_ptr<TQVObject> grid = plateCopy(job);
        grid->Kind = qokPolyline;
        const int32_t x0 = MarginLeft;
        const int32_t y0 = MarginTop;
        const int32_t xr = x0 + c * w;
        // Each sweep ends on its last line: a further step would lead off the grid.
        grid->AddPoint(xr, y0, 0);
        int32_t x = xr, y = y0;
        // Draws r + 1 horizontal lines in alternating directions; flag 1 marks the end of a line,
        // flag 0 a start or a step to the next. For c = 2, r = 1, w = 100, h = 50 and no margins
        // the points are (200,0), (0,0), (0,50), (200,50).
        for (int32_t j = 0; j <= r; ++j) {
            x = x == xr ? x0 : xr;
            grid->AddPoint(x, y, 1);
            if (j == r) break;
            y += h;
            grid->AddPoint(x, y, 0);
        }
        grid->AddPoint(xr, y0, 0);
        const int32_t yb = y0 + r * h;
        x = xr;
        y = y0;
        // The c + 1 vertical lines work the same way, from the right edge leftwards.
        for (int32_t j = 0; j <= c; ++j) {
            y = y == y0 ? yb : y0;
            grid->AddPoint(x, y, 1);
            if (j == c) break;
            x -= w;
            grid->AddPoint(x, y, 0);
        }
        // The box copied from the plate covers one plate only, so it is taken anew from the
        // points.
        grid->UpdateBoxFromPoints();
        finish(*grid);
        if (host.target() == model::MatrixTarget::LaserImage) {
            TEngraveParameters& e = grid->EngravingParameters.edit();
            e.Speed = e.CutOutSpeed = job.LaserSettings.VectorSpeed;
            e.Depth = e.MaterialThickness = e.CutOutDepth = job.LaserSettings.VectorPower;
        }
        job.AddObject(std::move(grid));
        return;
    }

    int32_t col = 0, row = 0;
    for (int32_t i = 0; i < n; ++i) {
        std::unique_ptr<TQVObject> border = plateCopy(job);
        if (borderKind(plate, *border)) {
            // A positive allowance shrinks the border on all sides. With w = 1000, GapX = 100,
            // MarginLeft = 50 and a = 10, column 1 runs from 1160 to 2140.
            setBox(*border, (w + GapX) * col + MarginLeft + a, (h + GapY) * row + MarginTop + a,
                   w + MarginLeft + (w + GapX) * col - a, h + MarginTop + (h + GapY) * row - a);
            finish(*border);
            job.AddObject(std::move(border));
        }
        // Places count from the first plate of the page, not from plate 1, so every page starts
        // again at the top left.
        if (++col == Columns) {
            col = 0;
            ++row;
        }
    }
}
