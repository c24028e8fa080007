/*
 * Tests how labels are split into preview pages and how one sheet is drawn for each output target.
 * Paging is plain arithmetic; the drawing tests use a sheet of 2 x 2 plates and a host that notes
 * the engine flags whenever the build asks for its target. Drawing borrows global state such as
 * the flags, ScreenFactors and the job, so many checks compare that state before and after. Two
 * tests queue a zero timer to act in the middle of a build, which works only because the build
 * handles events on its way.
 */
#include "texttable/MatrixPreview.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QTimer>

#include "model/MatrixHost.h"
#include "model/MatrixObj.h"
#include "support/RenderFixture.h"

namespace {

TEST(PreviewPaging, PagesThroughTheLabels) {
    printing::PreviewPaging paging;
    // First label, number of labels, labels per page: 12 labels at 4 a page make 3 pages.
    paging.start(1, 12, 4);
    EXPECT_EQ(paging.pageCount(), 3);
    struct Step {
        void (printing::PreviewPaging::*move)();
        int page, first, last;
        bool back, forward;
    } steps[] = {
        {&printing::PreviewPaging::next, 2, 5, 8, true, true},
        {&printing::PreviewPaging::next, 3, 9, 12, true, false},
        {&printing::PreviewPaging::next, 3, 9, 12, true, false}, // no page past the last
        {&printing::PreviewPaging::previous, 2, 5, 8, true, true},
        {&printing::PreviewPaging::firstPage, 1, 1, 4, false, true},
        {&printing::PreviewPaging::previous, 1, 1, 4, false, true},
        {&printing::PreviewPaging::lastPage, 3, 9, 12, true, false},
    };
    // All steps move the same object, so each row starts on the page where the one before it ended
    // and their order matters.
    for (const Step& s : steps) {
        (paging.*s.move)();
        EXPECT_EQ(paging.page(), s.page);
        EXPECT_EQ(paging.firstPlate(), s.first);
        EXPECT_EQ(paging.lastPlate(), s.last);
        EXPECT_EQ(paging.canGoBack(), s.back);
        EXPECT_EQ(paging.canGoForward(), s.forward);
    }
    // A short last page ends at the last label.
    paging.start(3, 10, 4);
    // Labels 3 to 12 make three pages. The last starts at 3 + 2 * 4 = 11 and would run to 14, but
    // ends at 3 + 10 - 1 = 12.
    paging.lastPage();
    EXPECT_EQ(paging.firstPlate(), 11);
    EXPECT_EQ(paging.lastPlate(), 12);
}

TEST(PreviewPaging, NoLabelsOrNoPlacesGiveNoPageAndNoPaging) {
    // No labels, no places on the page (a division by zero if it were not caught) and a negative
    // count.
    for (auto [labels, perPage] : {std::pair{0, 4}, std::pair{12, 0}, std::pair{-3, 4}}) {
        printing::PreviewPaging paging;
        paging.start(1, labels, perPage);
        // Both moves have to leave the page at 0 when there are no pages.
        paging.next();
        paging.lastPage();
        EXPECT_EQ(paging.pageCount(), 0);
        EXPECT_EQ(paging.page(), 0);
        EXPECT_FALSE(paging.canGoForward());
        EXPECT_FALSE(paging.canGoBack());
        // With the last plate below the first, a loop from first to last does not run.
        EXPECT_LT(paging.lastPlate(), paging.firstPlate());
    }
}

// Records the target flags a build sees.
class FlagRecordingHost : public model::MatrixHost {
  public:
    // Borrowed from the fixture: it must be set before the first call of target() and outlive the
    // host.
    std::vector<std::array<int, 4>>* seen = nullptr;
    model::MatrixTarget target() const override {
        // The flags are copied during the build, as they are back at 0 once it has returned.
        seen->push_back({RenderToMetafile, PrintingToPrinter, RenderToValentinBitmap, RenderToMarkerBitmap});
        return model::MatrixHost::target();
    }
};

class MatrixRenderTest : public testsupport::RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        auto host = std::make_unique<FlagRecordingHost>();
        // Set while the pointer still has the recorder's own type; the next line gives the host
        // away.
        host->seen = &seen_;
        previousHost_ = model::setMatrixHost(std::move(host));
        PlateMatrix->ApplyPrintLayout();
        // Plates 1 to 4 fill the 2 x 2 places, so one page holds them all. The sheet measures
        // 20000 hundredths of a millimetre, 200 mm, each way.
        PlateMatrix->Columns = PlateMatrix->Rows = 2;
        PlateMatrix->MaterialWidth = PlateMatrix->MaterialHeight = 20000;
        PlateMatrix->FirstPlate = 1;
        PlateMatrix->LastPlate = 4;
        CurrentJob->PlateObject()->EngraveBorder = 1;
        CurrentJob->SurfaceColor = 0x0000FF; // red
    }
    void TearDown() override {
        // Replacing the recorder destroys it, so nothing is left pointing at seen_ when the
        // fixture goes.
        model::setMatrixHost(std::move(previousHost_));
        RenderFixture::TearDown();
    }
    std::vector<std::array<int, 4>> seen_;
    std::unique_ptr<model::MatrixHost> previousHost_;
};

TEST_F(MatrixRenderTest, EachTargetSetsOnlyItsFlagAndEverythingIsRestored) {
    struct Case {
        printing::MatrixPageTarget target;
        // In the order in which the host records them: metafile, printer, Valentin bitmap, marker
        // bitmap. The printer target sets the first two together.
        std::array<int, 4> flags;
        bool toolSimulation;
    } cases[] = {
        {printing::MatrixPageTarget::Printer, {1, 1, 0, 0}, true},
        {printing::MatrixPageTarget::LabelPrinterBitmap, {0, 0, 1, 0}, true},
        {printing::MatrixPageTarget::MarkerBitmap, {0, 0, 0, 1}, true},
        {printing::MatrixPageTarget::Screen, {0, 0, 0, 0}, false},
    };
    // Unusual offsets, so that a reset to 0 would not pass for a restore.
    ScreenFactors->OffsetX = 17;
    ScreenFactors->OffsetY = -4;
    const int objects = CurrentJob->Count();
    for (const Case& c : cases) {
        seen_.clear();
        // Set anew for each target, so every round checks that the build puts the option back.
        render::fallbackRenderOptions().showTextFrames = true;
        QPicture picture;
        QPainter painter(&picture);
        printing::renderMatrixPage(painter, c.target);
        painter.end();
        // Without a recorded call the loop below would check nothing and pass.
        ASSERT_FALSE(seen_.empty());
        for (const auto& flags : seen_)
            EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(RenderToMetafile + PrintingToPrinter + RenderToValentinBitmap + RenderToMarkerBitmap, 0);
        EXPECT_EQ(ScreenFactors->Scale, 0.01);
        EXPECT_EQ(ScreenFactors->OffsetX, 17);
        EXPECT_EQ(ScreenFactors->OffsetY, -4);
        EXPECT_TRUE(render::fallbackRenderOptions().showTextFrames);
        EXPECT_EQ(CurrentJob->ToolSimulation, 0);
        // Whatever the build adds to the job for the single plates has to be gone again.
        EXPECT_EQ(CurrentJob->Count(), objects);
    }
}

TEST_F(MatrixRenderTest, ThePreviewFitsTheSheetIntoTheBox) {
    QImage image(600, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    printing::showMatrixPage(painter, image.size());
    painter.end();
    // 300 / (20000 + 100) per 1/100 mm: the 200 mm sheet is 298 pixels, centred.
    EXPECT_EQ(image.pixelColor(225, 75), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(440, 225), QColor(Qt::red));
    // 140 and 460 lie just outside the sheet, where the box keeps its white fill.
    EXPECT_EQ(image.pixelColor(140, 75), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(460, 75), QColor(Qt::white));
    EXPECT_EQ(ScreenFactors->Scale, 0.01);
}

TEST_F(MatrixRenderTest, TheEditorRepaintingDuringTheBuildLeavesThePageAtItsOwnScale) {
    const auto page = [] {
        QImage image(600, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        printing::showMatrixPage(painter, image.size());
        return image;
    };
    ScreenFactors->OffsetX = 17;
    // The reference page, drawn with nothing interfering.
    const QImage alone = page();
    // The editor behind refits the shared transform to its own window between two plates.
    TScreenFactors seen;
    // The timer fires when the build first handles events, so it runs inside the next page() call.
    // It notes the shared transform as it stands there and then spoils it.
    QTimer::singleShot(0, [&seen] {
        seen = *ScreenFactors;
        ScreenFactors->Scale = 0.02;
        ScreenFactors->OffsetX = ScreenFactors->OffsetY = 40;
    });
    EXPECT_EQ(page(), alone);
    EXPECT_EQ(seen.Scale, 0.01); // the editor's own transform, not the page's
    EXPECT_EQ(seen.OffsetX, 17);
    // The values from before the build return, not the 0.02 and 40 that the timer wrote meanwhile.
    EXPECT_EQ(ScreenFactors->Scale, 0.01);
    EXPECT_EQ(ScreenFactors->OffsetX, 17);
}

TEST_F(MatrixRenderTest, ClosingThePreviewStopsTheBuildBetweenPlates) {
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    // A close from before the build is forgotten: the page is drawn.
    printing::PreviewClosed = true;
    {
        QPainter painter(&image);
        printing::showMatrixPage(painter, image.size());
    }
    EXPECT_FALSE(printing::PreviewClosed);
    // Taken between the two builds: above 0 it proves that the first one drew, and unchanged after
    // the second that this one drew nothing.
    const int walks = ui->walks;
    EXPECT_GT(walks, 0);
    // Escape pressed while the first plate is built: nothing more is drawn.
    QTimer::singleShot(0, [] { printing::PreviewClosed = true; });
    {
        QPainter painter(&image);
        printing::showMatrixPage(painter, image.size());
    }
    // A stopped build leaves the flag set, so the caller can still see that the preview was
    // closed.
    EXPECT_TRUE(printing::PreviewClosed);
    EXPECT_EQ(ui->walks, walks);
    // The stopped build has to clean up as well: the job is back to its one object.
    EXPECT_EQ(CurrentJob->Count(), 1);
    // The flag is global, so it is cleared for the tests that follow.
    printing::PreviewClosed = false;
}

} // namespace
