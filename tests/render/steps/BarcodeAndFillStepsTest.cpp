/*
 * Runs the barcode and fill steps as hooks of a full drawing pass and checks what they leave in
 * the objects and in the image.
 */
#include <gtest/gtest.h>

#include "model/QVJob.h"
#include "render/steps/BarcodeAndFillSteps.h"
#include "render/steps/ZintBarcode.h"
#include "support/RenderFixture.h"
#include "support/ZbarReader.h"

namespace {

class BarcodeAndFillSteps : public testsupport::RenderFixture {
  protected:
    void SetUp() override {
        // The base fixture is set up first, and the hooks have to be installed before a test
        // draws.
        RenderFixture::SetUp();
        render::RenderHooks hooks;
        render::addBarcodeAndFillSteps(hooks);
        render::installRenderHooks(hooks);
    }
};

TEST_F(BarcodeAndFillSteps, WalkCorrectsAndFillsOnce) {
    TQVObject* square = addShape(qokRectangle, 0, 0, 1000, 1000);
    square->EngravingParameters.edit().ToolWidth = 30;
    square->Part.edit().ToolPathCorrection = 1;
    square->Part.edit().FillMode = 1;
    QImage image = blankImage();
    ASSERT_TRUE(draw(image));
    EXPECT_EQ(square->CorrectionMark, 4);
    EXPECT_GT(square->FillMark, square->CorrectionMark);
    // Half the tool width of 30 puts the corrected path 15 units inside the corner at (0,0).
    EXPECT_EQ(square->Points[5], TPolyPoint(15, 15, 0));
    const int count = square->PointCount();
    // A second pass must not add the corrected path and the filling again.
    ASSERT_TRUE(draw(image));
    EXPECT_EQ(square->PointCount(), count);
}

TEST_F(BarcodeAndFillSteps, WalkDrawsBarcodeBlocks) {
    // At this scale the block of 8000 by 4000 units takes 480 by 240 pixels, which fits the image
    // of 600 by 400.
    ScreenFactors->Scale = 0.06;
    TQVObject* block = addShape(qokTextBlock, 1000, 1000, 9000, 5000);
    block->FlagSet = TextFlag | TWHORSTRETCH | TWVERSTRETCH;
    block->Part.edit().FontKind = 2;
    block->GroupId = CurrentJob->NewGroupId();
    block->Zint.edit().BarcodeType = tBARCODE_CODE128;
    block->AddLine(QStringLiteral("Walk 128"));
    QImage image = blankImage(600, 400);
    ASSERT_TRUE(draw(image));
    // The space in the text does not reach the barcode.
    EXPECT_EQ(testsupport::zbarDecode(image), QStringList{QStringLiteral("Walk128")});
    EXPECT_EQ(block->OuterLeft, 1000);
    EXPECT_EQ(block->OuterBottom, 5000);
}

} // namespace
