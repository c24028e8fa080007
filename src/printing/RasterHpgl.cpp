/*
 * Renders a matrix page into a bitmap and writes that bitmap to a chosen file as pen moves.
 * RasterHpglOutput asks for the path first, then switches the shared preview, scale and protocol
 * settings for the job, and passes the finished bitmap to RasterHpglText. There RasterWriter walks
 * the rows and appends one pen step per run of equal pixels.
 */
#include "printing/RasterHpgl.h"

#include <QPainter>
#include <cmath>

#include "core/Real48.h"
#include "core/Rounding.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/ScreenFactors.h"
#include "platform/PromptService.h"
#include "texttable/MatrixPreview.h"
#include "printing/OnScreenPreview.h"
#include "printing/OutputDispatch.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/MachineConfigBlock.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"

namespace printing {

namespace {

constexpr uint32_t kTextRasterCaption = 42203;

class RasterWriter {
  public:
    RasterWriter(const QImage& bitmap, QSize sheet)
        : image_(bitmap.convertToFormat(QImage::Format_RGB32)),
          xStep_(core::roundToReal48(double(sheet.width()) / image_.width())),
          yStep_(core::roundToReal48(double(sheet.height()) / image_.height())) {}

    QByteArray write() {
        out_ = "IN,";
        bool forward = true;
        for (int r = 0; r < image_.height(); ++r) {
            scanRow(r, forward);
            step(0, 1, true);
            forward = !forward;
        }
        return out_;
    }

  private:
    // Masks out the alpha byte. Only pure white counts as empty, so even a nearly white pixel such
    // as 0xFFFFFE is drawn.
    bool set(int x, int y) const { return (image_.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF; }

    // Emits a step whenever the colour changes and one for the last run. Five pixels white, white,
    // black, black, white give pen up 2, pen down 2, pen up 1. The runs add up to the row's width,
    // so the pen ends at the far edge, where the next row, scanned the other way, begins.
    void scanRow(int r, bool forward) {
        const int w = image_.width();
        const int sign = forward ? 1 : -1;
        bool colour = set(forward ? 0 : w - 1, r);
        int run = 0;
        for (int k = 0; k < w; ++k) {
            const bool here = set(forward ? k : w - 1 - k, r);
            if (here == colour) {
                ++run;
                continue;
            }
            step(sign * run, 0, !colour);
            colour = here;
            run = 1;
        }
        step(sign * run, 0, !colour);
    }

    // The position is carried on in sheet units and only the written number is rounded to a whole
    // one, so that rounding does not add up along a row. Y is negated because pixel rows count
    // downwards.
    void step(int dx, int dy, bool penUp) {
        const double nx = core::roundToReal48(x_ + xStep_ * dx);
        const double ny = core::roundToReal48(y_ + yStep_ * dy);
        out_ += penUp ? "PU" : "PD";
        out_ += QByteArray::number(core::roundHalfEven(nx / 2.54));
        out_ += ',';
        out_ += QByteArray::number(-core::roundHalfEven(ny / 2.54));
        out_ += ',';
        x_ = nx;
        y_ = ny;
    }

    // Must stay declared before the two step widths, whose initialisers read its size.
    QImage image_;
    double xStep_;
    double yStep_;
    double x_ = 0;
    double y_ = 0;
    QByteArray out_;
};

} // namespace

QByteArray RasterHpglText(const QImage& bitmap, QSize sheet) {
    // Also keeps the writer's constructor from dividing by a zero width or height.
    if (bitmap.isNull() || bitmap.width() < 1 || bitmap.height() < 1) return QByteArrayLiteral("IN,");
    return RasterWriter(bitmap, sheet).write();
}

std::optional<QSize> RasterBitmapSize(double scale, QSize sheet) {
    if (!std::isfinite(scale) || scale <= 0) return std::nullopt;
    const double w = std::nearbyint(scale * sheet.width());
    const double h = std::nearbyint(scale * sheet.height());
    // Checked as doubles, before the casts to int could overflow. A sheet of 21000 x 29700 at
    // scale 0.1 gives 2100 x 2970 pixels and passes; at 0.5 it gives 10500 x 14850, where each
    // side fits but the pixel count is too high.
    if (w < 1 || h < 1 || w > kMaxRasterSide || h > kMaxRasterSide || w * h > double(kMaxRasterPixels))
        return std::nullopt;
    return QSize(int(w), int(h));
}

bool RasterHpglOutput(double scale) {
    if (!CurrentJob || !PlateMatrix || !ProgramOptions || !ScreenFactors) return false;
    platform::FileChoice choice;
    choice.mode = platform::FileChoice::Save;
    choice.caption = GetLanguageText(kTextRasterCaption);
    choice.folder = ProgramOptions->DirGraphic;
    choice.filters = platform::fileFilterList(QStringLiteral("HPGL |*.plt"));
    choice.defaultSuffix = QStringLiteral("plt");
    const QString path = platform::prompts().chooseFile(choice).path;
    if (path.isEmpty()) return false;

    bool written = false;
    {
        // Set before PreviewPageSetup is built, so that both the setup and the rendering run in
        // preview mode.
        const render::FlagGuard preview(MatrixPreviewMode, true);
        const PreviewPageSetup setup;
        if (setup.ready()) {
            const QSize sheet(PlateMatrix->MaterialWidth, PlateMatrix->MaterialHeight);
            const std::optional<QSize> size = RasterBitmapSize(scale, sheet);
            if (!size) {
                platform::showMessage(GetLanguageText(kTextRasterScaleOutOfRange),
                                      GetLanguageText(kTextRasterCaption), platform::PromptIcon::Warning);
            } else {
                QImage bitmap(*size, QImage::Format_RGB32);
                // A new QImage holds undefined pixels, and whatever is not white would be plotted
                // as a stroke.
                bitmap.fill(Qt::white);
                {
                    // The inner block ends the painter before the bitmap is read for the plot.
                    const TScreenFactors saved = *ScreenFactors;
                    ScreenFactors->Scale = scale;
                    ScreenFactors->OffsetX = ScreenFactors->OffsetY = 0;
                    const render::FlagGuard machine(MachineOutputMode, uint8_t(0));
                    QPainter painter(&bitmap);
                    renderMatrixPage(painter, MatrixPageTarget::Screen);
                    *ScreenFactors = saved;
                }
                // The plot is written for a plotter; the machine's own protocol comes back afterwards.
                const render::FlagGuard protocol(ProgramOptions->Protocol, uint8_t(TMachineProtocol::HPGL));
                const platform::FileWriteResult file =
                    platform::writeFileDurably(path, RasterHpglText(bitmap, sheet));
                written = bool(file);
                if (!written)
                    platform::showMessage(language::withFileWriteReason(
                                              GetLanguageText(kTextRasterFileNotWritten).arg(path), file),
                                          GetLanguageText(kTextRasterCaption), platform::PromptIcon::Error);
            }
        }
    }
    // The surface shows the single plate again afterwards.
    MatrixPreviewMode = false;
    // Reached after a refusal or a failed write too, but not after a cancel, which returns before
    // any setting is changed.
    if (const auto& f = outputHooks().invalidateSurface) f();
    return written;
}

} // namespace printing
