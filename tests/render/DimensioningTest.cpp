// Dimension lines around the plate, recorded on a paint device that keeps
// every line and text: a 100 x 50 mm plate with two rectangles, one pixel per
// millimetre, the plate's corner at pixel (200, 100).
#include <gtest/gtest.h>

#include <QLocale>
#include <QPainter>

#include "model/QVJob.h"
#include "render/Dimensioning.h"
#include "render/RenderHooks.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/RecordingPaintDevice.h"
#include "support/RenderFixture.h"
#include "support/TestEnvironment.h"

namespace {

using testsupport::RecordedText;

class Dimensioning : public testsupport::RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        TQVObject* plate = CurrentJob->PlateObject();
        plate->Width = plate->BoxRight = 10000;
        plate->Height = plate->BoxBottom = 5000;
        ScreenFactors->OffsetX = 200;
        ScreenFactors->OffsetY = 100;
        a_ = rectangle(1000, 1000, 3000, 2000);
        b_ = rectangle(5000, 2000, 8000, 4000);
    }
    static TQVObject* rectangle(int32_t l, int32_t t, int32_t r, int32_t b, int32_t group = 0) {
        TQVObject* o = addShape(qokRectangle, l, t, r, b);
        o->GroupId = group;
        o->Width = r - l;
        o->Height = b - t;
        o->ReferenceX = (l + r) / 2;
        o->ReferenceY = (t + b) / 2;
        return o;
    }
    // Draws with options on a fresh recording device; its texts in drawing order.
    std::vector<RecordedText> draw(const render::DimensioningOptions& options, bool printing = false) {
        device_ = std::make_unique<testsupport::RecordingPaintDevice>();
        QPainter painter(device_.get());
        render::drawDimensioning(painter, *CurrentJob, options, QStringLiteral("0.00"), printing);
        return device_->recorded().texts;
    }
    // The texts, all black.
    static QStringList textsOf(const std::vector<RecordedText>& texts) {
        QStringList out;
        for (const RecordedText& t : texts) {
            EXPECT_EQ(t.colour, QColor(Qt::black)) << t.text.toStdString();
            out << t.text;
        }
        return out;
    }
    std::vector<QLine> redLines() const {
        std::vector<QLine> out;
        for (const testsupport::RecordedLine& l : device_->recorded().lines)
            if (l.colour == QColor(Qt::red)) out.push_back(l.line);
        return out;
    }
    static render::DimensioningOptions mode(int m) {
        render::DimensioningOptions o;
        o.mode = m;
        return o;
    }
    static const RecordedText* find(const std::vector<RecordedText>& texts, const QString& s, int nth = 0) {
        for (const RecordedText& t : texts)
            if (t.text == s && nth-- == 0) return &t;
        return nullptr;
    }

    testsupport::LocaleScope locale_{QLocale::c()};
    TQVObject* a_ = nullptr;
    TQVObject* b_ = nullptr;
    std::unique_ptr<testsupport::RecordingPaintDevice> device_;
};

TEST_F(Dimensioning, EachModeWritesItsPositionsAndSizes) {
    struct Case {
        int mode;
        QStringList texts;
        bool redLines;
    } cases[] = {
        // Centres along the bottom from x 0, then heights above the bottom edge.
        {1, {"0.00", "20.00", "65.00", "100.00", "0.00", "20.00", "35.00", "50.00"}, false},
        // Then each object's height and width, its lines red.
        {2,
         {"0.00", "20.00", "65.00", "100.00", "0.00", "20.00", "35.00", "50.00", "10.00", "20.00", "20.00",
          "30.00"},
         true},
        // Corners: left and right of each object, then the plate width; bottom
        // and top of each object by falling bottom, then the plate height.
        {3, {"10.00", "30.00", "50.00", "80.00", "100.00", "10.00", "30.00", "30.00", "40.00", "50.00"}, false},
        {4,
         {"10.00", "20.00", "30.00", "50.00", "30.00", "80.00", "100.00", "10.00", "20.00", "30.00", "30.00",
          "10.00", "40.00", "50.00"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::vector<RecordedText> texts = draw(mode(c.mode));
        EXPECT_EQ(textsOf(texts), c.texts);
        EXPECT_EQ(redLines().size(), c.redLines ? 12u : 0u); // a line and two serifs per size
    }
}

TEST_F(Dimensioning, TextsStandWhereTheirLinesAre) {
    // Corner chain: the first text is centred between x 0 and A's left (10 mm),
    // its top on the line 3 mm below the plate.
    std::vector<RecordedText> texts = draw(mode(3));
    const RecordedText* first = find(texts, "10.00");
    ASSERT_TRUE(first);
    EXPECT_GT(first->baseline.x(), 200);
    EXPECT_LT(first->baseline.x(), 205);      // centred on x 5 mm
    EXPECT_GT(first->baseline.y(), 100 + 53); // below the line at 53 mm
    // Vertical texts end at their line left of the plate.
    const RecordedText* height = find(texts, "50.00", 1);
    ASSERT_TRUE(height);
    EXPECT_LT(height->baseline.x(), 200 - 15);

    // Mode 2 with a negative distance: the heights stand right of their objects.
    render::DimensioningOptions right = mode(2);
    right.objLinePos = -300;
    texts = draw(right);
    const RecordedText* aHeight = find(texts, "10.00");
    ASSERT_TRUE(aHeight);
    EXPECT_GE(aHeight->baseline.x(), 200 + 30 + 3);
    // A's height line 3 mm right of it, from its top to its bottom.
    EXPECT_EQ(redLines().front(), QLine(233, 110, 233, 120));
    texts = draw(mode(2));
    aHeight = find(texts, "10.00");
    ASSERT_TRUE(aHeight);
    EXPECT_LT(aHeight->baseline.x(), 200 + 10 - 3);
}

TEST_F(Dimensioning, TheExtentCoversTheChains) {
    draw(mode(3));
    // Right edges at 56 and 62 mm below the top; width line at 65 mm; heights
    // at 3, 6, 9, 12 mm left and the plate height at 15 mm.
    EXPECT_EQ(DimensionExtent.MinY, 0);
    EXPECT_EQ(DimensionExtent.MaxY, 6200);
    EXPECT_EQ(DimensionExtent.MaxX, 10000);
    EXPECT_LT(DimensionExtent.MinX, -1200);
    EXPECT_EQ(DimensionExtent.DepthBelow, 1500);
    EXPECT_EQ(DimensionExtent.WidthLeft, 1500);

    draw(mode(1));
    EXPECT_EQ(DimensionExtent.MinY, 0);
    EXPECT_EQ(DimensionExtent.MaxY, 5500);
    EXPECT_EQ(DimensionExtent.MaxX, 10000);
    EXPECT_LT(DimensionExtent.MinX, -500);
    EXPECT_EQ(DimensionExtent.DepthBelow, 300);
    EXPECT_EQ(DimensionExtent.WidthLeft, 300);
}

TEST_F(Dimensioning, EqualKeysAppearOnce) {
    rectangle(1000, 3000, 2000, 4500); // the same left as A, after it
    const QStringList texts = textsOf(draw(mode(3)));
    // The horizontal chain ends with the plate width: A's edges, never the second's right.
    EXPECT_EQ(texts.mid(0, texts.indexOf("100.00") + 1),
              QStringList({"10.00", "30.00", "50.00", "80.00", "100.00"}));
}

TEST_F(Dimensioning, AnElementOnThePlateEdgeIsLeftOutOfTheCentreChains) {
    rectangle(9000, 1000, 10000, 2000); // touches the right edge
    EXPECT_TRUE(textsOf(draw(mode(3))).contains("90.00"));
    EXPECT_FALSE(textsOf(draw(mode(1))).contains("95.00"));
    draw(mode(2));
    EXPECT_EQ(redLines().size(), 12u); // only A and B get sizes
}

TEST_F(Dimensioning, TheSwitchesChooseTheObjects) {
    TQVObject* character = rectangle(4000, 3000, 4500, 3500, 7);
    character->Kind = qokCharacter;
    TQVObject* frame = rectangle(6000, 500, 9000, 1500, 7);
    frame->Kind = qokTextBlock;
    render::DimensioningOptions none = mode(3);
    none.graphObjects = false;
    EXPECT_EQ(textsOf(draw(none)), QStringList({"100.00", "50.00"}));
    render::DimensioningOptions texts = none;
    texts.texts = true;
    EXPECT_EQ(textsOf(draw(texts)), QStringList({"40.00", "45.00", "100.00", "15.00", "20.00", "50.00"}));
    render::DimensioningOptions frames = none;
    frames.textFrames = true;
    EXPECT_EQ(textsOf(draw(frames)), QStringList({"60.00", "90.00", "100.00", "35.00", "45.00", "50.00"}));
    // Bare chains from edge to edge in the centre modes.
    render::DimensioningOptions centres = mode(1);
    centres.graphObjects = false;
    EXPECT_EQ(textsOf(draw(centres)), QStringList({"0.00", "100.00", "0.00", "50.00"}));
}

TEST_F(Dimensioning, CloseCentresWriteTheNextTextLower) {
    rectangle(2050, 1000, 2250, 2000); // reference x 21.5 mm, next to A's 20 mm
    const std::vector<RecordedText> texts = draw(mode(1));
    const RecordedText* a = find(texts, "20.00");
    const RecordedText* close = find(texts, "21.50");
    const RecordedText* b = find(texts, "65.00");
    ASSERT_TRUE(a && close && b);
    EXPECT_EQ(close->baseline.y() - a->baseline.y(), 2); // one text size (2 mm) lower
    EXPECT_EQ(b->baseline.y(), a->baseline.y());         // measured from the line again
}

TEST_F(Dimensioning, TheCornerRadiusIsWrittenAfterTheChains) {
    CurrentJob->PlateObject()->Part.edit().Radius = 500;
    render::DimensioningOptions o = mode(1);
    o.plateRadius = true;
    const QStringList texts = textsOf(draw(o));
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last(), "R5.00");
    o.plateRadius = false;
    EXPECT_FALSE(textsOf(draw(o)).contains("R5.00"));
}

TEST_F(Dimensioning, SizesOfNoneOrLessDrawWithoutFault) {
    render::DimensioningOptions o = mode(2);
    o.linePos = 0;
    o.textSize = -50;
    o.arrowSize = 0;
    o.objLinePos = 0;
    EXPECT_FALSE(draw(o).empty());
    o.mode = 4;
    o.linePos = -300;
    EXPECT_FALSE(draw(o).empty());
}

TEST_F(Dimensioning, TheRenderStepDrawsOnlyWhileShown) {
    settings::createProgramOptions();
    render::installRenderHooks(render::defaultRenderHooks());
    ProgramOptions->DimMode = 3;
    testsupport::RecordingPaintDevice device;
    {
        QPainter painter(&device);
        Engrave->DrawJobOnCanvas(&painter, TCanvasRole::Other);
    }
    EXPECT_TRUE(device.recorded().texts.empty());
    ProgramOptions->ShowDimensioning = true;
    {
        QPainter painter(&device);
        Engrave->DrawJobOnCanvas(&painter, TCanvasRole::Other);
    }
    EXPECT_EQ(textsOf(device.recorded().texts).first(), "10.00");
    settings::destroyProgramOptions();
}

} // namespace
