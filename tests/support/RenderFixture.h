/*
 * Prepares a small, known plate to draw on and gives tests the means to place shapes, draw the job
 * into an image and look for colours in it. SetUp builds the engine state on top of the base
 * fixture's model, and TearDown takes things down again with the model last. What the drawing
 * reports to the window side lands in a log that the fixture shares with the installed recorder.
 */
#pragma once
// A fresh model, engine and drawing state for every test, with no steps of
// later parts installed, the factory options and a recording window side.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <memory>
#include <vector>

#include "model/ScreenFactors.h"
#include "render/EngineState.h"
#include "render/Engrave.h"
#include "render/RenderHooks.h"
#include "render/RenderOptions.h"
#include "support/ModelFixture.h"

namespace testsupport {

// Records what a walk hands to the windows.
class RecordingRenderUi : public render::RenderUi {
  public:
    struct Log {
        std::vector<QString> statuses;
        std::vector<QString> problems;
        int markToolRequests = 0;
        int repaintRequests = 0;
        int walks = 0;
    };
    // The log is shared because the recorder itself is handed over to setRenderUi; the test reads
    // the same log through the fixture's ui.
    explicit RecordingRenderUi(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    void showOverrunStatus(const QString& text) override { log_->statuses.push_back(text); }
    void selectMarkTool() override { ++log_->markToolRequests; }
    void scheduleRepaint() override { ++log_->repaintRequests; }
    void walkFinished() override { ++log_->walks; }
    void reportProblem(const QString& text, const QString&) override { log_->problems.push_back(text); }

  private:
    std::shared_ptr<Log> log_;
};

class RenderFixture : public ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        render::createEngineState();
        render::installRenderHooks({});
        render::fallbackRenderOptions() = render::RenderOptionValues();
        // The window side installed before is kept here, so that TearDown can put it back.
        previousUi_ = render::setRenderUi(std::make_unique<RecordingRenderUi>(ui));
        // One pixel per millimetre.
        ScreenFactors->Scale = 0.01;
        // At a scale of 0.01 the plate's 10000 units come to 100 pixels, the default size of
        // blankImage.
        TQVObject* plate = CurrentJob->PlateObject();
        plate->Width = plate->BoxRight = 10000;
        plate->Height = plate->BoxBottom = 10000;
    }
    void TearDown() override {
        render::setRenderUi(std::move(previousUi_));
        // The default hooks are put back here, not the empty set that SetUp installs for the
        // tests.
        render::installRenderHooks(render::defaultRenderHooks());
        render::fallbackRenderOptions() = render::RenderOptionValues();
        render::destroyEngineState();
        ModelFixture::TearDown();
    }

    // A white image of w x h pixels.
    static QImage blankImage(int w = 100, int h = 100) {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(Qt::white);
        return image;
    }

    // Draws the current job on image.
    static bool draw(QImage& image, TCanvasRole role = TCanvasRole::Other) {
        // The painter ends when this function returns, so the caller can read the image straight
        // away.
        QPainter painter(&image);
        return Engrave->DrawJobOnCanvas(&painter, role);
    }

    // An object with a visible outline in colour (0x00BBGGRR).
    static TQVObject* addShape(uint8_t kind, int32_t l, int32_t t, int32_t r, int32_t b,
                               uint32_t colour = 0x0000FF) {
        // Coordinates are in plate units: with l = 1000 and r = 3000 the width is 2000, drawn from
        // pixel 10 to pixel 30. The default colour is red.
        TQVObject* o = addObject(kind);
        o->BoxLeft = l;
        o->BoxTop = t;
        o->BoxRight = r;
        o->BoxBottom = b;
        o->Width = r - l;
        o->Height = b - t;
        o->ReferenceKind = apTopLeft;
        // Comes after the box, size and reference kind, so that it works with the new values.
        o->UpdateAnchor();
        o->BorderColor = colour;
        o->Part.edit().UseBorderColor = 1;
        o->EngravingType = 1;
        return o;
    }

    // Whether a pixel within one of (x, y) has the colour.
    static bool colourNear(const QImage& image, int x, int y, uint32_t bgr) {
        const QColor want = render::windowsColor(bgr);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int px = x + dx, py = y + dy;
                // Neighbours outside the image are skipped, so at (0, 0) four pixels are looked at
                // instead of nine. Alpha plays no part in the comparison.
                if (px >= 0 && py >= 0 && px < image.width() && py < image.height() &&
                    image.pixelColor(px, py).rgb() == want.rgb())
                    return true;
            }
        return false;
    }

    // Counts exact matches over the whole image. Here alpha does count: the wanted value is fully
    // opaque, so a half-transparent pixel of the same colour is left out.
    static int countColour(const QImage& image, uint32_t bgr) {
        const QRgb want = render::windowsColor(bgr).rgb();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == want) ++n;
        return n;
    }

    std::shared_ptr<RecordingRenderUi::Log> ui = std::make_shared<RecordingRenderUi::Log>();

  private:
    std::unique_ptr<render::RenderUi> previousUi_;
};

} // namespace testsupport
