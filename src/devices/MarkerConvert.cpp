/*
 * Turns the current job into one byte stream for the cable marker. ConvertJob switches the marker
 * to dot scale, writes the header and all label texts, then each label with its previews, dot rows
 * and background rows. Texts and labels walk the same plate pages, but only the label pass moves
 * the matrix's FirstPlate, so the texts have to be written first. Each label also sets the
 * marker's diameter, from which the label geometry is recalculated. The picture helpers read
 * pixels as 32-bit words, so images handed to them must be in a 32-bit format.
 */
#include "devices/MarkerConvert.h"

#include <QDir>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "core/CodePage.h"
#include "core/Rounding.h"
#include "devices/Marker.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/ByProductFiles.h"
#include "platform/PromptService.h"

namespace labels {

namespace {

// Masks off the top byte of a pixel, so that only the colour bits decide whether it counts as
// white.
constexpr uint32_t kWhite = 0xFFFFFF;

// A decimal number, as the stream writes every number.
void number(QByteArray& out, int64_t v) {
    // The longest int64_t has 20 characters with its sign, so 24 bytes also hold the terminator.
    char buf[24];
    const int len = std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    out.append(buf, len);
}

// letter(s), value, comma.
void field(QByteArray& out, const char* mark, int64_t v) {
    // The mark is written as it stands: "N" with 5 gives "N5,", "T1," with 20 gives "T1,20,", and
    // an empty mark gives a bare value.
    out.append(mark);
    number(out, v);
    out.append(',');
}

int32_t round32(double v) {
    return int32_t(core::roundHalfEven(v));
}

// A whole number as the device lists hold them; nothing for a text that is none.
std::optional<int32_t> wholeNumber(const QString& text) {
    bool ok = false;
    // toInt also fails for an empty text, for "12.5" and for a number beyond the int range, so all
    // of these count as bad entries.
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int32_t>(v) : std::nullopt;
}

// The first entry (from 1) that is no whole number; 0 when all are.
int firstBadEntry(const QStringList& list) {
    for (int i = 0; i < list.size(); ++i)
        if (!wholeNumber(list[i])) return i + 1;
    return 0;
}

// True means a bad entry was found and the user has been told. The position counts from 1 and so
// is the label number put into the message.
bool reportBad(const QStringList& list, uint32_t textId) {
    const int bad = firstBadEntry(list);
    if (bad == 0) return false;
    platform::showMessage(GetLanguageText(textId).arg(bad), GetLanguageText(kTextErrorCaption),
                          platform::PromptIcon::Error);
    return true;
}

QImage whiteImage(int w, int h) {
    // A negative size becomes 0, which gives a null image; callers then see width and height 0 and
    // their row loops do nothing.
    QImage image(std::max(w, 0), std::max(h, 0), QImage::Format_RGB32);
    image.fill(QColor(Qt::white));
    return image;
}

QImage turned180(const QImage& image) {
    // Mirroring along both axes equals a turn by 180 degrees.
    return image.mirrored(true, true);
}

// Restores the marker's unit scale on every way out.
class PixelScale {
  public:
    explicit PixelScale(TMarker& m) : m_(m) { m_.UsePixelScale(); }
    // Sets the scale to 1.0 rather than to the value found at construction, so these guards must
    // not be nested.
    ~PixelScale() { m_.UseUnitScale(); }

  private:
    TMarker& m_;
};

} // namespace

// Works from one colour change to the next. A row of three white and two black pixels gives
// "3,0,2,1,". The run lengths of a row add up to the image width; y must be a valid row.
void appendRuns(QByteArray& out, const QImage& image, int y) {
    const int w = image.width();
    const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    int x = 0;
    while (x < w) {
        const uint32_t c = row[x];
        int end = x + 1;
        while (end < w && row[end] == c)
            ++end;
        number(out, end - x);
        out.append((c & kWhite) == kWhite ? ",0," : ",1,");
        x = end;
    }
}

void stretchNearest(const QImage& src, int left, int top, int width, int height, QImage& dst, int dx, int dy,
                    int dw, int dh) {
    if (width <= 0 || height <= 0 || dw <= 0 || dh <= 0) return;
    const uint32_t white = 0xFFFFFFFFu;
    // The source column of each target column is worked out once and reused for every row; -1
    // marks a column outside the source, which is painted white.
    std::vector<int> columns(size_t(dw), -1);
    for (int x = 0; x < dw; ++x) {
        // The 64-bit product cannot overflow, and the division rounds down: 4 source columns on 2
        // target columns take columns 0 and 2.
        const int sx = left + int(int64_t(x) * width / dw);
        columns[size_t(x)] = sx >= 0 && sx < src.width() ? sx : -1;
    }
    for (int y = 0; y < dh; ++y) {
        const int ty = dy + y;
        // Target rows and columns outside dst are skipped, so a rectangle may overhang dst on any
        // side.
        if (ty < 0 || ty >= dst.height()) continue;
        const int sy = top + int(int64_t(y) * height / dh);
        const bool inside = sy >= 0 && sy < src.height();
        const auto* in = inside ? reinterpret_cast<const uint32_t*>(src.constScanLine(sy)) : nullptr;
        auto* to = reinterpret_cast<uint32_t*>(dst.scanLine(ty));
        for (int x = 0; x < dw; ++x) {
            const int tx = dx + x;
            if (tx < 0 || tx >= dst.width()) continue;
            const int sx = columns[size_t(x)];
            to[tx] = inside && sx >= 0 ? in[sx] : white;
        }
    }
}

} // namespace labels

using namespace labels;

void TMarkerConvert::ClearLabelValues() {
    Diameters.clear();
    CableLengths.clear();
}

bool TMarkerConvert::CheckDiameters() const {
    return reportBad(Diameters, kTextBadDiameter);
}

bool TMarkerConvert::CheckCableLengths() const {
    return reportBad(CableLengths, kTextBadCableLength);
}

// Entries are whole millimetres and the result is 1/100 mm, so "12" gives 1200. The product is
// formed in 64 bits and clamped, because a large entry would overflow int32_t.
int32_t TMarkerConvert::LabelDiameter(int32_t n) const {
    const int i = n - 1;
    if (i >= 0 && i < Diameters.size())
        if (const auto v = wholeNumber(Diameters[i]))
            return int32_t(std::clamp<int64_t>(int64_t(*v) * 100, INT32_MIN, INT32_MAX));
    // During a conversion the marker's own diameter is that of the label written last, so the
    // value saved by ConvertJob is used instead. Outside a conversion nothing is saved and the
    // marker's value applies.
    return configDiameter_.value_or(marker->Data().Diameter);
}

// An entry is multiplied by 10, so "25" gives 250. The fallback can be read straight from the
// marker because the conversion does not change its CableLength.
int32_t TMarkerConvert::LabelCableLength(int32_t n) const {
    const int i = n - 1;
    if (i >= 0 && i < CableLengths.size())
        if (const auto v = wholeNumber(CableLengths[i]))
            return int32_t(std::clamp<int64_t>(int64_t(*v) * 10, INT32_MIN, INT32_MAX));
    return marker->Data().CableLength;
}

// The getters multiply by the marker's current scale, so the results are feed steps only while the
// scale is in dots; PrinterUnits then turns dots into steps, 400 dots at 0.75 giving 300.
MarkerLabelGeometry TMarkerConvert::LabelGeometry() const {
    TMarker& m = *marker;
    const double u = m.Data().PrinterUnits;
    MarkerLabelGeometry g;
    g.width = round32(m.GetLabelWidth() * u);
    g.rows = round32(m.GetLabelLength() * u);
    const bool gate = m.VariableLengthGate;
    // With the gate closed the getter yields the fixed length even for a variable-length label.
    // The gate is put back at once because the total length below must be read with the caller's
    // setting.
    m.VariableLengthGate = false;
    g.fixedRows = round32(m.GetLabelLength() * u);
    m.VariableLengthGate = gate;
    g.totalRows = round32(m.GetTotalLength() * u);
    g.headDots = m.GetPrinterWidthOrPixels();
    g.offsetRows = round32(m.GetPrinterOffset() * u);
    return g;
}

void TMarkerConvert::ConvertJob(QByteArray& out) {
    if (!marker) return;
    // Must come before any output, since the header and the label geometry both read lengths
    // through the scale.
    const PixelScale dots(*marker);
    // Saved before writeLabel overwrites the diameter; otherwise a label without an entry would
    // inherit the previous label's diameter.
    configDiameter_ = marker->Data().Diameter;
    writeHeader(out);
    writeTexts(out);
    out.append("#,");
    for (int32_t n = 1; n <= LabelCount; ++n)
        writeLabel(out, n);
    out.append('#');
    configDiameter_.reset();
}

void TMarkerConvert::writeHeader(QByteArray& out) {
    TMarker& m = *marker;
    const TMarkerData& d = m.Data();
    const double u = d.PrinterUnits;
    out.append(':');
    field(out, "N", LabelCount);
    field(out, "V", d.Speed);
    // Each temperature is a base plus its own correction, added in 64 bits so that the sum cannot
    // overflow. The first base serves T1 and T2, the second T3 and T4.
    field(out, "T1,", int64_t(d.TemperatureBase1) + d.Temperature1A);
    field(out, "T2,", int64_t(d.TemperatureBase1) + d.Temperature1B);
    field(out, "T3,", int64_t(d.TemperatureBase2) + d.Temperature2A);
    field(out, "T4,", int64_t(d.TemperatureBase2) + d.Temperature2B);
    field(out, "H", m.GetHeadSize());
    field(out, "W", m.GetPrinterWidthOrPixels());
    field(out, "L", round32(m.GetTotalLength() * u));
    field(out, "w", m.GetLabelWidth());
    field(out, "l", round32(m.GetLabelLength() * u));
    field(out, "O", m.GetPrinterOffset());
    field(out, "d", d.HeadDifference);
    field(out, "c", d.CutterPosition);
    field(out, "s",
          d.UseExtendedSpendPosition ? int64_t(d.SpendPosition) + d.ExtendedSpendPosition : d.SpendPosition);
    field(out, "S", d.ExtendedSpendPosition);
    out.append('u');
    // Wrap positions are kept in 1/100 mm and sent in dots, hence the division. The 28 values
    // follow the single letter u without marks of their own.
    const double unitsPerDot = m.UnitsPerPixel();
    for (int32_t p : d.WrapUnitPositions)
        field(out, "", round32(p / unitsPerDot));
    field(out, "o", d.WrapCloseSteps);
    // Fractional factors are sent as whole thousandths: 1.3 becomes 1300.
    field(out, "X", round32(d.TransportSensorCorr * 1000));
    field(out, "G", d.CableLength);
    field(out, "x", m.GetExtraCoverLength());
    field(out, "e", round32(d.CoverLengthFactor * 1000));
    field(out, "F", d.TapeFix);
    field(out, "D", d.SpendDelay);
    field(out, "U", d.WrapUnitPositions[9]);
    for (int64_t v :
         {int64_t(d.WrapOpenSteps), int64_t(d.WrapCloseSteps), int64_t(round32(d.DiameterCorr * 1000)),
          int64_t(d.AirTransportLength), int64_t(d.AirTransportPosition), int64_t(d.AirInterval)})
        field(out, "", v);
    field(out, "f", d.PrintMode);
    out.append(d.UseCutter ? "1," : "f0,");
    for (bool flag : {d.UseCutterStop, d.UseSpendStop, d.UseFeedControl, d.UseCableLengthControl,
                      d.UseWrapUnit, d.UseReturnMaterial, d.UseDiameterControl, d.UseQuickStart,
                      d.UseLabelPreview, d.UseDelayStopAtSpend})
        out.append(flag ? "1," : "0,");
    // The second number after P is the printer width at unit scale. The dot scale has to be
    // restored afterwards, because the labels are still to be written.
    const double scale = m.Scale;
    m.UseUnitScale();
    field(out, "P", d.PrinterPixelWidth);
    number(out, m.GetPrinterWidth());
    out.append(',');
    m.Scale = scale;
}

// Writes one entry per label and text object: label number, text and diameter. Without a job or a
// matrix only the opening mark is written.
void TMarkerConvert::writeTexts(QByteArray& out) {
    out.append("v\t,");
    if (!CurrentJob || !PlateMatrix) return;
    TQVJob& job = *CurrentJob;
    // A divider of more than one character never matches a single character.
    const bool divides = divString.size() == 1;
    // A label uses one matrix page, so its first plate lies a whole page after the previous one:
    // with 3 columns and 2 rows, label 2 starts 6 plates after label 1. The local counter leaves
    // the matrix where it was for the drawing pass.
    const int64_t perPage = int64_t(PlateMatrix->Columns) * PlateMatrix->Rows;
    int64_t plate = PlateMatrix->FirstPlate;
    for (int32_t n = 1; n <= LabelCount; ++n) {
        QByteArray diameter;
        number(diameter, core::roundHalfEven(LabelDiameter(n) / 100.0));
        diameter.append(" mm,");
        for (int i = 1; i < job.Count(); ++i) {
            TQVObject& o = *job.Items(i);
            if (o.Kind != qokTextBlock || o.Part->PictureList) continue;
            if (o.FlagSet & VariableTextFlag) {
                QString text =
                    PlateMatrix->GetPlateText(o, int32_t(std::clamp<int64_t>(plate, INT32_MIN, INT32_MAX)));
                if (divides) text.replace(divString.at(0), u'\t');
                field(out, "t", n);
                out.append(core::toCp1252(text));
                out.append(',');
                out.append(diameter);
            }
            if (o.FlagSet & TextFlag) {
                field(out, "t", n);
                out.append(core::toCp1252(o.LineCount() > 0 ? o.Part->Lines[0] : QString()));
                out.append(',');
                out.append(diameter);
            }
        }
        plate += perPage;
    }
}

// Draws the fixed-length mark once, then places it on the full label as often as needed. It moves
// the matrix on by one page, so it must run exactly once per label and in label order.
void TMarkerConvert::renderLabel(const MarkerLabelGeometry& g, QImage& picture) {
    TMarker& m = *marker;
    MarkBitmap = whiteImage(g.headDots, g.fixedRows);
    if (renderPage && !MarkBitmap.isNull())
        renderPage(MarkBitmap, m.Scale, round32((g.headDots - g.width) / 2.0));
    if (PlateMatrix) {
        // The advance comes after drawing, so the first label shows the page the caller set. The
        // last plate stops at lastPlate, which can leave the final page partly filled.
        const int64_t cr = int64_t(PlateMatrix->Columns) * PlateMatrix->Rows;
        PlateMatrix->FirstPlate = int32_t(std::min<int64_t>(PlateMatrix->FirstPlate + cr, INT32_MAX));
        PlateMatrix->LastPlate = int32_t(std::min<int64_t>(PlateMatrix->LastPlate + cr, lastPlate));
    }
    picture = whiteImage(g.headDots, g.rows);
    // Each copy is turned on its own, so the order and spacing of the copies stay the same;
    // MarkBitmap itself remains unturned.
    const QImage mark = m.Data().UseRotateMarker ? turned180(MarkBitmap) : MarkBitmap;
    int64_t copies = 1;
    int64_t gap = 0;
    if (m.VariableLabelLength) {
        copies = std::max(m.TextCopies, 0); // 0 copies: a blank label, as the set-up preview shows it
        // The free length is split evenly before, between and after the copies: 1000 rows with
        // three copies of 200 leave gaps of 100, so the copies start at 100, 400 and 700. If the
        // copies do not fit, the gap is negative and they overlap.
        gap = (int64_t(g.rows) - int64_t(g.fixedRows) * copies) / (copies + 1);
    }
    for (int64_t k = 1; k <= copies; ++k) {
        const int64_t y = (k - 1) * g.fixedRows + k * gap;
        // Skipping copies that lie wholly outside the picture also keeps y small enough for the
        // cast to int.
        if (y >= picture.height() || y + g.fixedRows <= 0) continue;
        stretchNearest(mark, 0, 0, mark.width(), g.fixedRows, picture, 0, int(y), g.headDots, g.fixedRows);
    }
    saveBitmap(picture, "lab.bmp");
    saveBitmap(MarkBitmap, "mark.bmp");
}

void TMarkerConvert::writeLabel(QByteArray& out, int32_t n) {
    TMarker& m = *marker;
    // Has to precede LabelGeometry and the previews, since the label length can depend on the
    // diameter.
    m.SetDiameter(LabelDiameter(n));
    const MarkerLabelGeometry g = LabelGeometry();
    field(out, "m", n);
    field(out, "", m.Data().Diameter);
    field(out, "", round32(m.Data().DiameterCorr * g.totalRows));
    field(out, "", g.rows);
    field(out, "", g.width);
    field(out, "", g.offsetRows);
    field(out, "", LabelCableLength(n));

    QImage picture;
    renderLabel(g, picture);

    // The two previews, in the device's label dots.
    struct Box {
        char letter;
        int w, h;
    };
    for (const Box box : {Box{'v', 460, 280}, Box{'a', 115, 70}}) {
        const int32_t lw = m.GetLabelWidth();
        const int32_t ll = m.GetLabelLength();
        // The smaller ratio keeps the proportions inside the box: 920 by 280 dots in the 460 by
        // 280 box gives 0.5 and a preview of 460 by 140. An empty label gives 0, so the preview
        // has no rows.
        const double f = lw > 0 && ll > 0 ? std::min(double(box.w) / lw, double(box.h) / ll) : 0.0;
        QImage preview = whiteImage(round32(f * lw), round32(f * ll));
        stretchNearest(picture, (picture.width() - lw) / 2, (picture.height() - ll) / 2, lw, ll, preview, 0,
                       0, preview.width(), preview.height());
        if (m.Data().UseRotatePreview) preview = turned180(preview);
        saveBitmap(preview, "prv.bmp");
        const char mark[2] = {box.letter, 0};
        field(out, mark, n);
        field(out, "", preview.width());
        field(out, "", preview.height());
        for (int y = 0; y < preview.height(); ++y)
            appendRuns(out, preview, y);
    }

    field(out, "p", n);
    for (int y = 0; y < g.rows && y < picture.height(); ++y) {
        // The leading "1," announces a row with runs; a background row without a picture is a bare
        // "0,".
        out.append("1,");
        appendRuns(out, picture, y);
    }

    const TQVJob* job = CurrentJob;
    const bool background = job && job->UseBackgroundPicture && !job->BackgroundPicture.isNull();
    field(out, "b", n);
    if (!background) {
        for (int y = 0; y < g.rows; ++y)
            out.append("0,");
        return;
    }
    QImage placed = whiteImage(g.headDots, g.rows);
    // The job's picture may have any pixel format, while stretchNearest reads 32-bit pixels.
    const QImage source = job->BackgroundPicture.convertToFormat(QImage::Format_RGB32);
    const double f =
        std::min(double(placed.width()) / source.width(), double(placed.height()) / source.height());
    // The picture is fitted whole and centred: 800 by 400 on 320 by 300 is scaled by 0.4 to 320 by
    // 160 and starts at row 70. The rest stays white.
    stretchNearest(source, 0, 0, source.width(), source.height(), placed,
                   round32((placed.width() - f * source.width()) / 2),
                   round32((placed.height() - f * source.height()) / 2), round32(f * source.width()),
                   round32(f * source.height()));
    // Turned after centring, so that the background faces the same way as the turned mark.
    if (m.Data().UseRotateMarker) placed = turned180(placed);
    saveBitmap(placed, "test2.bmp");
    for (int y = 0; y < placed.height(); ++y) {
        out.append("1,");
        appendRuns(out, placed, y);
    }
}

void TMarkerConvert::saveBitmap(const QImage& image, const char* name) const {
    if (bitmapFolder.isEmpty() || image.isNull()) return;
    platform::writeByProductPicture(QDir(bitmapFolder).filePath(QLatin1String(name)), image, "BMP");
}
