/*
 * Turns a barcode object's text into a symbol, as a picture or as bars, with its position on the
 * plate. BarcodeData() picks the text, and renderBarcodeObject() hands it to one of two engines,
 * which both encode with TZintBarcode, size the result in fitSymbol() and finish in place().
 * Fitting and human-readable text come before any turning, because place() takes over the picture
 * and may change its size. The object is changed on the way: its outer box and, with the zint
 * engine, its picture. LoadListPicture() stands apart and makes a scaled bitmap object of a copy.
 */
#include "render/steps/BarcodeRendering.h"

#include <QImageReader>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Rounding.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "platform/Folders.h"
#include "render/steps/BarcodeCheckDigits.h"
#include "render/steps/BarcodeText.h"
#include "render/steps/ZintBarcode.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "platform/NamedFiles.h"

namespace {

// Object rotations are kept in tenths of a degree: 900 times this factor is pi/2.
constexpr double kTenthDegree = std::numbers::pi / 1800.0;

// The lowest byte is red, so 0x0000FF is pure red and 0xFF0000 pure blue.
QColor colourOf(uint32_t bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// A colour equal to the plate's surface prints white, so that it stays visible on paper.
uint32_t printedColour(uint32_t colour, const render::BarcodeTarget& target) {
    return target.printingToPrinter && colour == target.surfaceColour ? 0xFFFFFFu : colour;
}

// A size of zero or less gives a null image, which later steps test for with isNull().
QImage stretched(const QImage& image, int w, int h) {
    if (w <= 0 || h <= 0 || image.isNull()) return QImage();
    // Fast scaling picks existing pixels instead of blending them, so bar edges stay sharp and no
    // mixed colours appear.
    return image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

// Turned counter-clockwise on the screen by degrees, about its centre, enlarged to the turned bounds.
QImage turned(const QImage& image, double degrees, const QColor& fill) {
    if (image.isNull()) return image;
    const QTransform rotation = QTransform().rotate(-degrees);
    const QRectF bounds = rotation.mapRect(QRectF(0, 0, image.width(), image.height()));
    // The small deduction absorbs floating-point noise: a side of 50.0000000001 after a quarter
    // turn must give 50 pixels, not 51.
    const int w = std::max(1, int(std::ceil(bounds.width() - 1e-6)));
    const int h = std::max(1, int(std::ceil(bounds.height() - 1e-6)));
    QImage out(w, h, QImage::Format_RGB32);
    out.fill(fill);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Painter transforms apply to the picture in reverse order: its centre moves to the origin, is
    // turned there, and then moves to the middle of the larger image.
    p.translate(w / 2.0, h / 2.0);
    p.rotate(-degrees);
    p.translate(-image.width() / 2.0, -image.height() / 2.0);
    p.drawImage(0, 0, image);
    p.end();
    return out;
}

QString withoutBlanks(QString text) {
    text.remove(QLatin1Char(' '));
    return text;
}

// The placement shared by both engines: rotation, page layout and the hand-off.
// A symbol comes as a picture, or as bars on a background of size (printers).
struct Placement {
    QImage picture;
    std::vector<QRectF> bars;
    // Used only together with bars; a picture carries its own size.
    QSize size;
    // The final position is x0 + dx, y0 + dy: a base corner plus the alignment offset. A step that
    // works the offset into the corner must zero it, or it counts twice.
    int32_t x0 = 0, y0 = 0, dx = 0, dy = 0;

    bool isNull() const { return bars.empty() ? picture.isNull() : size.isEmpty(); }
    int width() const { return bars.empty() ? picture.width() : size.width(); }
    int height() const { return bars.empty() ? picture.height() : size.height(); }
    // Turned counter-clockwise on the screen by a multiple of 90 degrees.
    void turnBy(int degrees, const QColor& fill) {
        if (bars.empty()) {
            picture = turned(picture, degrees, fill);
            return;
        }
        // The old size is copied first, since every bar is turned against it and size itself is
        // transposed only at the end.
        const double w = size.width(), h = size.height();
        for (QRectF& r : bars) {
            // In a symbol 100 wide, a bar at x 10, y 0, 2 wide and 50 high becomes one at x 0, y
            // 88, 50 wide and 2 high: the left end goes to the bottom.
            if (degrees == 90)
                r = QRectF(r.y(), w - r.right(), r.height(), r.width());
            else if (degrees == 180)
                r = QRectF(w - r.right(), h - r.bottom(), r.width(), r.height());
            else
                r = QRectF(h - r.bottom(), r.x(), r.height(), r.width());
        }
        if (degrees != 180) size.transpose();
    }
    void mirror(bool horizontally) {
        if (bars.empty()) {
            picture = picture.mirrored(horizontally, !horizontally);
            return;
        }
        // Mirroring keeps each bar's size: in a width of 100, a bar from 10 to 12 moves to 88 to
        // 90.
        for (QRectF& r : bars)
            if (horizontally)
                r.moveLeft(size.width() - r.right());
            else
                r.moveTop(size.height() - r.bottom());
    }
};

// Applies the object's own rotation first and the page layout second, then adds up the position.
// It always returns a drawing, so callers may dereference the result.
std::optional<render::BarcodeDrawing> place(TQVObject& o, Placement pl, const render::BarcodeTarget& target,
                                            const QColor& fill) {
    // Bars never need this step, because RenderZintBarcode() makes them only for objects with
    // rotation 0.
    if (o.Rotation != 0 && !pl.picture.isNull()) {
        // The centre is taken before the picture is turned, since turning enlarges the picture.
        // The alignment offset is already part of it, which is why dx and dy are zeroed below.
        int32_t cx = int32_t(core::half(ScreenToWorld(pl.picture.width()))) + o.BoxLeft + pl.dx;
        int32_t cy = int32_t(core::half(ScreenToWorld(pl.picture.height()))) + o.BoxTop + pl.dy;
        pl.picture = turned(pl.picture, o.Rotation / 10.0, fill);
        // The object turns about its reference point, not about its own middle, so the centre has
        // to travel along with it.
        RotatePoint(cx, cy, o.ReferenceX, o.ReferenceY, o.Rotation * kTenthDegree, 0.0);
        const int32_t wr = ScreenToWorld(pl.picture.width()), hr = ScreenToWorld(pl.picture.height());
        // The outer box is rebuilt around the moved centre from the size of the turned picture.
        o.OuterLeft = cx - int32_t(core::half(wr));
        o.OuterTop = cy - int32_t(core::half(hr));
        o.OuterRight = o.OuterLeft + wr;
        o.OuterBottom = o.OuterTop + hr;
        pl.x0 = o.OuterLeft;
        pl.y0 = o.OuterTop;
        pl.dx = pl.dy = 0;
    }

    if (target.pageTurn && !pl.isNull()) {
        const int32_t mw = target.pageWidth, mh = target.pageHeight;
        auto centre = [&](int32_t& cx, int32_t& cy) {
            cx = int32_t(core::half(ScreenToWorld(pl.width()))) + o.BoxLeft + pl.dx;
            cy = int32_t(core::half(ScreenToWorld(pl.height()))) + o.BoxTop + pl.dy;
        };
        // Called after turnBy() in the cases that turn, because a quarter turn swaps width and
        // height; the centre above must be taken before it.
        auto halfSize = [&](int32_t& hw, int32_t& hh) {
            hw = ScreenToWorld(pl.width() / 2);
            hh = ScreenToWorld(pl.height() / 2);
        };
        int32_t cx, cy, hw, hh;
        centre(cx, cy);
        switch (target.layoutType) {
        // Mirrored left to right: on a page 1000 wide, a centre at 300 with half width 50 gives a
        // left edge of 1000 - 50 - 300 = 650, so the new centre is 700.
        case 1:
            halfSize(hw, hh);
            pl.x0 = mw - hw - cx;
            pl.dx = pl.dy = 0;
            break;
        // Mirrored top to bottom; the horizontal place and its offset stay as they are.
        case 2:
            halfSize(hw, hh);
            pl.y0 = mh - hh - cy;
            pl.dy = 0;
            break;
        // Quarter turn counter-clockwise: with a page height of 1000, a centre at (300, 100) goes
        // to (100, 700).
        case 3:
            pl.turnBy(90, fill);
            halfSize(hw, hh);
            std::swap(cx, cy);
            pl.x0 = cx - hw;
            pl.y0 = mh - cy - hh;
            pl.dx = pl.dy = 0;
            break;
        // Half turn: both coordinates of the centre are measured from the opposite page edge.
        case 4:
            pl.turnBy(180, fill);
            halfSize(hw, hh);
            pl.x0 = mw - hw - cx;
            pl.y0 = mh - hh - cy;
            pl.dx = pl.dy = 0;
            break;
        // Quarter turn the other way: with a page width of 800, a centre at (300, 100) goes to
        // (700, 300).
        case 5:
            pl.turnBy(270, fill);
            halfSize(hw, hh);
            std::swap(cx, cy);
            pl.x0 = mw - cx - hw;
            pl.y0 = cy - hh;
            pl.dx = pl.dy = 0;
            break;
        default:
            break;
        }
        // Flipping the content can wait until here, because it changes neither the size nor the
        // position worked out above.
        if (target.layoutType == 1 || target.layoutType == 2) pl.mirror(target.layoutType == 1);
    }

    render::BarcodeDrawing drawing;
    drawing.image = std::move(pl.picture);
    drawing.bars = std::move(pl.bars);
    drawing.x = pl.x0 + pl.dx;
    drawing.y = pl.y0 + pl.dy;
    drawing.pixelSize = drawing.bars.empty() ? drawing.image.size() : pl.size;
    return drawing;
}

// The outer box of an unturned object equals its box; place() replaces it when the picture is
// turned.
void copyBoxToOuter(TQVObject& o) {
    o.OuterLeft = o.BoxLeft;
    o.OuterTop = o.BoxTop;
    o.OuterRight = o.BoxRight;
    o.OuterBottom = o.BoxBottom;
}

// The symbol scaled into the object's box by its fit bits and aligned; w and h
// are the fitted size in plate units. Without picture only the place is worked out.
Placement fitSymbol(TQVObject& o, const QImage& symbol, bool zintRules, int32_t& w, int32_t& h,
                    QSize natural = QSize()) {
    copyBoxToOuter(o);
    // An empty natural size means that a picture was passed and supplies the size; otherwise the
    // symbol argument is not looked at.
    const bool picture = natural.isEmpty();
    if (picture) natural = symbol.size();
    // Symbol pixels become plate units through the object's module sizes: 95 columns at a
    // ModuleWidth of 3 are 285 units wide.
    const int32_t h0 = int32_t(natural.height()) * o.Zint->DotHeight;
    const int32_t w0 = int32_t(natural.width()) * o.Zint->ModuleWidth;
    double sx, sy;
    render::barcodeFitFactors(o.FlagSet, w0, h0, o.BoxRight - o.BoxLeft, o.BoxBottom - o.BoxTop, zintRules,
                              sx, sy);
    // The size is rounded in plate units first and only then turned into pixels, so the alignment
    // below works with the same w and h that the caller gets back.
    h = core::roundHalfEven(sy * h0);
    w = core::roundHalfEven(sx * w0);
    Placement pl;
    if (picture) pl.picture = stretched(symbol, WorldToScreen(w), WorldToScreen(h));
    render::barcodeAlignment(o, w, h, pl.dx, pl.dy);
    pl.x0 = o.BoxLeft;
    pl.y0 = o.BoxTop;
    return pl;
}

} // namespace

namespace render {

BarcodeTarget barcodeTargetFromOptions() {
    BarcodeTarget t;
    if (ProgramOptions) {
        t.divString = ProgramOptions->DivString;
        t.clearSpaces = ProgramOptions->BarcodeClearSpaces;
        t.viewChecksum = ProgramOptions->BarcodeViewChecksum;
    }
    return t;
}

std::optional<BarcodeDrawing> renderBarcodeObject(TQVObject& object, const QString& data,
                                                  const BarcodeTarget& target) {
    // Without loaded options the zint engine is used; any version other than 2 selects the
    // control's engine.
    const uint8_t version = ProgramOptions ? ProgramOptions->BarcodeVersion : 2;
    return version == 2 ? RenderZintBarcode(object, data, target)
                        : RenderControlBarcode(object, data, target);
}

QString invalidBarcodeInput() {
    return QStringLiteral("Unzulässige Eingabe!");
}

QImage barcodeErrorPicture() {
    const QString file =
        platform::findFileNoCase(platform::programFolder(), QStringLiteral("BarcodeError.bmp"));
    QImage picture;
    // A file that exists but cannot be loaded also leads to the drawn box, so the result is never
    // a null picture.
    if (!file.isEmpty() && picture.load(file)) return picture.convertToFormat(QImage::Format_RGB32);
    // The shipped file is missing: a crossed-out box of the same kind.
    picture = QImage(120, 60, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setPen(QPen(Qt::red, 3));
    p.drawRect(1, 1, 117, 57);
    p.drawLine(1, 1, 118, 58);
    p.drawLine(1, 58, 118, 1);
    return picture;
}

// The limit bits only ever shrink, while the stretch bits also enlarge. Take a 200 x 100 symbol in
// a 100 x 80 box with just TWHORLIMIT set: sx is 0.5 and sy stays 1, but under the zint rules both
// become 0.5.
void barcodeFitFactors(uint32_t flags, double w0, double h0, double wb, double hb, bool zintRules, double& sx,
                       double& sy) {
    sx = sy = 1.0;
    const bool shrinkX = (flags & TWHORLIMIT) && wb < w0;
    const bool shrinkY = (flags & TWVERLIMIT) && hb < h0;
    // The tests on w0 and h0 prevent a division by zero; an empty side keeps factor 1.
    if (w0 > 0 && ((flags & TWHORSTRETCH) || shrinkX)) sx = wb / w0;
    if (h0 > 0 && ((flags & TWVERSTRETCH) || shrinkY)) sy = hb / h0;
    // A stretch bit in either direction switches this proportional shrinking off, since it asks
    // for an axis to fill the box.
    if (zintRules && !(flags & TWVERSTRETCH) && !(flags & TWHORSTRETCH) && (shrinkX || shrinkY))
        sx = sy = std::min(sx, sy);
    if (flags & TWPROPHORLIMIT) sx = sy = std::min(sx, sy);
}

// When several bits are set the later test wins: right beats centre and bottom beats centre. A
// picture larger than the box gets a negative offset and sticks out.
void barcodeAlignment(const TQVObject& o, int32_t w, int32_t h, int32_t& dx, int32_t& dy) {
    dx = dy = 0;
    // Halving as a double keeps the half for the rounding: 300 - 201 leaves 99, and 49.5 rounds to
    // 50.
    if (o.FlagSet & TWXCENTER) dx = core::roundHalfEven((double(o.BoxRight) - o.BoxLeft - w) / 2.0);
    if (o.FlagSet & TWXRIGHT) dx = o.BoxRight - o.BoxLeft - w;
    if (o.FlagSet & TWYCENTER) dy = core::roundHalfEven((double(o.BoxBottom) - o.BoxTop - h) / 2.0);
    if (o.FlagSet & TWYBOTTOM) dy = o.BoxBottom - o.BoxTop - h;
}

} // namespace render

QString BarcodeData(const TQVObject& o, const QString& workingText, bool surfaceRepaint, int32_t plateNo,
                    const std::function<QString(const QString&)>& expand) {
    QString data;
    // Plate numbers count from 1. A line chosen here is kept even when it is empty and then ends
    // as the invalid-input text, without falling back to the working text.
    if (surfaceRepaint && plateNo >= 1 && o.LineCount() >= plateNo)
        data = o.GetLine(plateNo);
    else if (!workingText.isEmpty())
        data = workingText;
    else if (o.LineCount() >= 1 && !o.GetLine(1).isEmpty())
        data = o.GetLine(1);
    // The two groups are searched in different places: these in the chosen data, the others in the
    // working text. One hit in either sends the whole data through expand.
    static const QStringList dataTokens{QStringLiteral("@#CNT"), QStringLiteral("@#DATE")};
    static const QStringList textTokens{QStringLiteral("@#TEXT"), QStringLiteral("@#TIME"),
                                        QStringLiteral("@#TLC"), QStringLiteral("@#AN")};
    const bool tokens = std::any_of(dataTokens.begin(), dataTokens.end(),
                                    [&](const QString& t) { return data.contains(t); }) ||
                        std::any_of(textTokens.begin(), textTokens.end(),
                                    [&](const QString& t) { return workingText.contains(t); });
    if (tokens && expand) data = expand(data);
    // Tested after the expansion, because expand may itself return an empty text.
    if (data.isEmpty()) data = render::invalidBarcodeInput();
    return data;
}

// Runs the encoder without drawing. The check digit that RenderZintBarcode() may append is not
// part of this test.
QString render::barcodeRefusal(const model::ZintSettings& zint, const QString& data,
                               const BarcodeTarget& target) {
    QString cut = data;
    if (!target.divString.isEmpty()) cut.remove(target.divString);
    TZintBarcode barcode;
    barcode.SetData(target.clearSpaces ? withoutBlanks(cut) : cut);
    barcode.SetBarcodeType(TZBType(zint.BarcodeType));
    barcode.SetOption1(zint.Option1);
    barcode.SetOption2(zint.Option2);
    barcode.SetOption3(zint.Option3);
    if (barcode.Encode()) return QString();
    const QString why = barcode.ErrorText();
    // An empty result means success, so a refusal without a message still has to return something.
    return why.isEmpty() ? QStringLiteral("?") : why;
}

// Works in the order data, check digit, encoding, fitting, text, placing. Data that does not
// encode still yields a drawing, with the error picture as its symbol.
std::optional<render::BarcodeDrawing> RenderZintBarcode(TQVObject& o, const QString& objectData,
                                                        const render::BarcodeTarget& target) {
    QString data = objectData;
    if (!target.divString.isEmpty()) data.remove(target.divString);

    TZintBarcode barcode;
    barcode.SetHeight(0);
    barcode.Clear();
    // Only the encoder gets the text without blanks; data keeps them for the human-readable line.
    barcode.SetData(target.clearSpaces ? withoutBlanks(data) : data);

    // Check digits the program adds itself.
    bool encodable = true;
    QString prefix, checkText;
    // The invalid-input text gets no check digit.
    if (data != render::invalidBarcodeInput() && o.Barcode->Checksum != 0) {
        // If blanks were kept, the digit is skipped; Mod10CheckDigit() would refuse them and force
        // the error picture.
        if (o.Zint->BarcodeType == tBARCODE_C25INTER && !barcode.Data().contains(QLatin1Char(' '))) {
            const std::optional<int> digit = Mod10CheckDigit(barcode.Data());
            if (!digit) {
                encodable = false; // letters: the error picture, the walk goes on
            } else {
                // Interleaved 2 of 5 encodes digits in pairs, so the length must be even: "1234"
                // gets check digit 8, and the five digits become "012348". The leading zero does
                // not change the weighted sum.
                QString s = barcode.Data() + QString::number(*digit);
                if (s.size() % 2 == 1) {
                    s.prepend(QLatin1Char('0'));
                    prefix = QStringLiteral("0");
                }
                barcode.SetData(s);
            }
        } else if (o.Zint->BarcodeType == tBARCODE_CODE128) {
            // This value serves the text line only and is not added to the data, since the library
            // puts the Code 128 check character into the symbol itself. It shows at least two
            // digits: 7 becomes "07".
            const int v = Code128Checksum(barcode.Data());
            checkText = (v < 10 ? QStringLiteral("0") : QString()) + QString::number(v);
        }
    }

    const uint32_t fg = printedColour(o.Barcode->ForeColor, target);
    const uint32_t bg = printedColour(o.Barcode->BackColor, target);
    barcode.SetBarcodeType(TZBType(o.Zint->BarcodeType));
    barcode.SetFGColor(fg);
    barcode.SetBGColor(bg);
    barcode.SetOption1(o.Zint->Option1);
    barcode.SetOption2(o.Zint->Option2);
    barcode.SetOption3(o.Zint->Option3);
    // The text is drawn further down with the object's own font, so the library must not add a
    // second one.
    barcode.SetShowHumanReadableText(false);

    int32_t w = 0, h = 0;
    // A printed symbol as bars: a picture of it at printer resolution costs far more to make and to store.
    std::vector<QRectF> bars;
    QSizeF frame;
    QSize natural;
    // Text and free rotation are handled only on pictures, so either of them, like a failed
    // conversion to rectangles, leads to the picture path below.
    if (target.vectorBars && encodable && !o.Zint->ShowText && o.Rotation == 0 &&
        barcode.EncodeToRectangles(bars, frame, natural) && !natural.isEmpty()) {
        Placement pl = fitSymbol(o, QImage(), true, w, h, natural);
        pl.size = QSize(WorldToScreen(w), WorldToScreen(h));
        // A symbol that shrinks to no pixels at all is left to the picture path.
        if (!pl.size.isEmpty()) {
            // The bars come in the coordinates of frame and are stretched to the fitted pixel
            // size, each axis by its own factor.
            const double sx = pl.size.width() / frame.width(), sy = pl.size.height() / frame.height();
            for (QRectF& bar : bars)
                bar = QRectF(bar.x() * sx, bar.y() * sy, bar.width() * sx, bar.height() * sy);
            pl.bars = std::move(bars);
            // There is no picture on this path, so one left from an earlier drawing is dropped.
            o.Part.edit().Picture = QImage();
            std::optional<render::BarcodeDrawing> drawing =
                place(o, std::move(pl), target, colourOf(target.surfaceColour));
            drawing->barColour = colourOf(fg);
            drawing->background = colourOf(bg);
            return drawing;
        }
    }

    QImage symbol;
    const bool encoded = encodable && barcode.DrawToBitmap(symbol);
    if (!encoded) symbol = render::barcodeErrorPicture();
    if (symbol.width() == 0 && symbol.height() == 0) return std::nullopt;

    Placement pl = fitSymbol(o, symbol, true, w, h);

    // The error picture gets no text line, and neither does a symbol scaled to nothing.
    if (o.Zint->ShowText && encoded && !pl.picture.isNull()) {
        // The text size is stored in plate units and needs converting to pixels.
        render::BarcodeTextStyle style{o.Zint->FontName, WorldToScreen(o.Zint->TextSize), colourOf(fg),
                                       colourOf(bg)};
        const bool ean = o.Zint->BarcodeType == tBARCODE_EANX && (data.size() == 12 || data.size() == 13) &&
                         std::all_of(data.begin(), data.end(), [](QChar c) { return c.isDigit(); });
        // DrawEanText() returns false only before it has touched the picture, so the plain text
        // can still be drawn on it.
        if (!ean || !render::DrawEanText(pl.picture, symbol, data, style)) {
            const QString shown =
                !checkText.isEmpty() && target.viewChecksum ? prefix + data + checkText : data;
            // Centring goes by data alone, so an appended check value extends to the right without
            // shifting the rest.
            render::drawBarcodeText(pl.picture, shown, data, style);
        }
    }
    // Must come before place(), which takes the picture over. The object thus keeps the unturned
    // symbol, while the drawing holds the turned one.
    o.Part.edit().Picture = pl.picture;
    return place(o, std::move(pl), target, colourOf(target.surfaceColour));
}

// Passes the data on as it is: divider and blanks stay in, and no check digit is computed. The
// object's own picture is not replaced.
std::optional<render::BarcodeDrawing> RenderControlBarcode(TQVObject& o, const QString& objectData,
                                                           const render::BarcodeTarget& target) {
    const model::BarcodeControlSettings& c = o.Barcode;
    TZintBarcode barcode;
    barcode.SetHeight(0);
    barcode.Clear();
    barcode.SetData(objectData);
    barcode.SetBarcodeType(TZBType(o.Zint->BarcodeType));
    const uint32_t fg = printedColour(c.ForeColor, target);
    const uint32_t bg = printedColour(c.BackColor, target);
    barcode.SetFGColor(fg);
    barcode.SetBGColor(bg);
    barcode.SetOption1(o.Zint->Option1);
    barcode.SetOption2(o.Zint->Option2);
    barcode.SetOption3(o.Zint->Option3);
    barcode.SetShowHumanReadableText(c.Klartext != 0); // the control draws its own text

    QImage symbol;
    if (!barcode.DrawToBitmap(symbol)) symbol = render::barcodeErrorPicture();
    if (symbol.width() == 0 && symbol.height() == 0) return std::nullopt;

    int32_t w = 0, h = 0;
    // Without the zint rules a limit bit shrinks only its own axis, unless TWPROPHORLIMIT ties
    // both together.
    Placement pl = fitSymbol(o, symbol, false, w, h);
    return place(o, std::move(pl), target, colourOf(target.surfaceColour));
}

void LoadListPicture(TQVObject& p, const QString& fileName,
                     const std::function<bool(const QString&, QImage&)>& loadVariableGraphic) {
    QImage picture;
    // The callback's result is not used: if it leaves the picture null, width and height come out
    // as 0 and the box collapses onto its top-left corner.
    if (loadVariableGraphic)
        loadVariableGraphic(fileName, picture);
    else
        picture = platform::readNamedPicture(fileName);
    // The copy still carries the list object's box and rotation.
    const int32_t listWidth = p.Width, listHeight = p.Height;
    p.Part.edit().Picture = picture;
    p.Temporary = 1;
    p.Kind = qokBitmap;
    const int32_t w = ScreenToWorld(picture.width()), h = ScreenToWorld(picture.height());
    double sx = 1.0, sy = 1.0;
    const bool scale = ProgramOptions ? ProgramOptions->ScaleVarGrafikImport : true;
    const bool scaleMax = ProgramOptions ? ProgramOptions->ScaleVarGrafikMax : false;
    // For a list box of 400 x 300 and a picture of 800 x 300 units the factors are 0.5 and 1.
    // Normally the smaller one serves both, giving 400 x 150; with scaleMax each axis keeps its
    // own and the box is filled. Without scaling the picture keeps its natural size.
    if (scale) {
        sx = w != 0 ? double(listWidth) / w : 1.0;
        sy = h != 0 ? double(listHeight) / h : 1.0;
        if (!scaleMax) sx = sy = std::min(sx, sy);
    }
    p.Width = core::roundHalfEven(w * sx);
    p.Height = core::roundHalfEven(h * sy);
    // The top-left corner stays fixed; only the right and bottom edges follow the new size.
    p.BoxRight = p.BoxLeft + p.Width;
    p.BoxBottom = p.BoxTop + p.Height;
    p.Slant = 0;
    p.Part.edit().SecondPicture = p.Part->Picture;
}
