/*
 * Lets a test draw with an ordinary QPainter and then read back what was drawn as plain lists. The
 * device hands its engine to the painter; the engine keeps the latest pen and transform from
 * updateState and applies them to the drawing calls that follow. Each kind of shape has its own
 * list, so drawing order is kept within a list but not between lists. Lines and texts carry a
 * colour, while rectangles, ellipses and paths are kept as bounds only.
 */
#pragma once
// A paint device that keeps what is drawn on it: lines, rectangles, ellipses
// and texts with their pen colour, in device pixels, in drawing order.
#include <QColor>
#include <QLine>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QTextItem>
#include <memory>
#include <vector>

namespace testsupport {

struct RecordedText {
    QString text;
    QPointF baseline; // left end of the base line
    QColor colour;
};

struct RecordedLine {
    QLine line;
    QColor colour;
};

class RecordingPaintEngine : public QPaintEngine {
  public:
    // Claiming all features makes QPainter pass transforms on to the engine instead of emulating
    // them, which is why the drawing methods map the coordinates themselves.
    RecordingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // Nothing is cleared here, so a second painter on the same device adds to what the first one
    // left.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override {
        // The state is read only for what is flagged as changed; otherwise the value kept from an
        // earlier call still holds.
        if (state.state() & QPaintEngine::DirtyPen) pen_ = state.pen();
        if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawLines(const QLine* lines, int count) override {
        // The parameter hides the member of the same name, hence this-> below.
        for (int i = 0; i < count; ++i)
            this->lines.push_back({transform_.map(lines[i]), pen_.color()});
    }
    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i)
            this->lines.push_back({transform_.map(lines[i]).toLine(), pen_.color()});
    }
    void drawRects(const QRect* rects, int count) override {
        for (int i = 0; i < count; ++i)
            this->rects.push_back(transform_.mapRect(rects[i]));
    }
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i)
            this->rects.push_back(transform_.mapRect(rects[i]).toRect());
    }
    void drawEllipse(const QRectF& r) override { ellipses.push_back(transform_.mapRect(r).toRect()); }
    void drawEllipse(const QRect& r) override { ellipses.push_back(transform_.mapRect(r)); }
    void drawPath(const QPainterPath& path) override {
        // Only the bounding box of the mapped path is kept, rounded to whole pixels.
        paths.push_back(transform_.map(path).boundingRect().toRect());
    }
    // Polygons are dropped, as pixmaps and images are, so empty lists do not prove that nothing
    // was drawn.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        texts.push_back({item.text(), transform_.map(p), pen_.color()});
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<RecordedLine> lines;
    std::vector<QRect> rects;
    std::vector<QRect> ellipses;
    std::vector<QRect> paths;
    std::vector<RecordedText> texts;

  private:
    QPen pen_;
    QTransform transform_;
};

class RecordingPaintDevice : public QPaintDevice {
  public:
    explicit RecordingPaintDevice(int dpi = 96, QSize size = QSize(20000, 20000)) : dpi_(dpi), size_(size) {}
    ~RecordingPaintDevice() override = default;
    QPaintEngine* paintEngine() const override { return engine_.get(); }
    RecordingPaintEngine& recorded() const { return *engine_; }

  protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            // Pixels to millimetres in whole numbers, multiplying first to lose less: 20000 pixels
            // at 96 dpi give 5080000 / 96 = 52916, then 5291 mm.
            return size_.width() * 254 / dpi_ / 10;
        case PdmHeightMM:
            return size_.height() * 254 / dpi_ / 10;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi_;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt expects this ratio multiplied by its fixed scale, so the bare scale stands for a
            // ratio of 1, in step with the case above.
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(m);
        }
    }

  private:
    int dpi_;
    QSize size_;
    std::unique_ptr<RecordingPaintEngine> engine_ = std::make_unique<RecordingPaintEngine>();
};

} // namespace testsupport
