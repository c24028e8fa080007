/*
 * Tests the hooks through which the model and the renderer reach the options, the engine flags and
 * the text table. The fixture connects them as the program does; a test then changes a global and
 * reads the effect through the hook, or sends a value back the other way. The last test does
 * without the fixture and installs empty hooks, to pin down the answers the model gives by itself.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "model/MatrixHost.h"
#include "model/MatrixObj.h"
#include "model/ModelHooks.h"
#include "model/PlateFileEnvironment.h"
#include "model/files/PlotFileReader.h"
#include "platform/Folders.h"
#include "render/EngineState.h"
#include "render/RenderHooks.h"
#include "render/RoomLinks.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/TestEnvironment.h"
#include "texttable/Globals.h"
#include "texttable/LowerRoomLinks.h"

namespace {

// The lower rooms as the program links them at start, each test with fresh
// options, engine and table; the links are put back as they were found.
class LowerRoomLinks : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both links are saved before connectLowerRooms replaces them; saved afterwards, they
        // would hold the new links and TearDown would restore nothing.
        saved_ = model::upperRoomHooks();
        savedLink_ = render::textTableLink();
        texttable::connectLowerRooms();
        render::createEngineState();
        texttable::createTextTableGlobals();
        // The setters hand back the previous object, which the fixture owns until TearDown moves
        // it in again. With null set, plateFileEnvironment() and matrixHost() still answer, and
        // the tests below rely on that.
        previousEnv_ = model::setPlateFileEnvironment(nullptr);
        previousHost_ = model::setMatrixHost(nullptr);
    }
    void TearDown() override {
        model::setMatrixHost(std::move(previousHost_));
        model::setPlateFileEnvironment(std::move(previousEnv_));
        // Also runs after a test that destroyed the options itself, so a second call has to be
        // harmless.
        settings::destroyProgramOptions();
        render::destroyEngineState();
        texttable::createTextTableGlobals();
        render::installTextTableLink(savedLink_);
        model::installUpperRoomHooks(saved_);
    }

  private:
    model::UpperRoomHooks saved_;
    render::TextTableLink savedLink_;
    std::unique_ptr<model::PlateFileEnvironment> previousEnv_;
    std::unique_ptr<model::MatrixHost> previousHost_;
};

TEST_F(LowerRoomLinks, TheModelReadsTheOptionsWhileThereAreAny) {
    // No options exist yet, so these are the fallback values.
    EXPECT_TRUE(model::currentPlotFitOptions().scale);
    EXPECT_EQ(model::MatrixOptions::current().programFolder, platform::programFolder());

    TProgramOption& options = settings::createProgramOptions();
    // Scale and separator are set away from their fallbacks, true and " | ", so a hook that
    // ignored the options would be noticed.
    options.ScaleVarGrafikImport = false;
    options.ScaleVarGrafikMax = true;
    options.DivString = QStringLiteral(" ; ");
    options.DirProgram = testsupport::makeTempFolder("program");
    const model::PlotFitOptions fit = model::currentPlotFitOptions();
    EXPECT_FALSE(fit.scale);
    EXPECT_TRUE(fit.stretch);
    const model::MatrixOptions matrix = model::MatrixOptions::current();
    EXPECT_EQ(matrix.divString, " ; ");
    EXPECT_EQ(matrix.programFolder, options.DirProgram);

    // A plate file's load writes its values back into the options.
    model::PlateFileSettings s = model::plateFileEnvironment().settings();
    EXPECT_EQ(s.Options.GridXSize, options.GridXSize);
    // Adding to the current value makes sure the old one cannot satisfy the comparison after
    // applySettings.
    s.Options.GridXSize = options.GridXSize + 125;
    model::plateFileEnvironment().applySettings(s);
    EXPECT_EQ(options.GridXSize, s.Options.GridXSize);

    settings::destroyProgramOptions();
    // The fallbacks are back at once, so the hooks have to look for the options at each call and
    // not keep a pointer to them.
    EXPECT_TRUE(model::currentPlotFitOptions().scale);
    EXPECT_EQ(model::MatrixOptions::current().divString, " | ");
}

TEST_F(LowerRoomLinks, TheDefaultMatrixHostFollowsTheEngineFlags) {
    // The flag addresses are taken once, before the loop creates the engine state again, so that
    // call has to reset the flags in place.
    const struct {
        uint8_t* flag;
        model::MatrixTarget target;
    } cases[] = {
        {nullptr, model::MatrixTarget::DrawingSurface},
        {&RenderToMetafile, model::MatrixTarget::Metafile},
        {&RenderToValentinBitmap, model::MatrixTarget::ValentinBitmap},
        {&RenderToMarkerBitmap, model::MatrixTarget::MarkerBitmap},
        {&LaserJobActive, model::MatrixTarget::LaserImage},
    };
    for (const auto& c : cases) {
        // A new state takes back the flag of the previous round, so each target is tested with a
        // single flag set.
        render::createEngineState();
        if (c.flag) *c.flag = 1;
        EXPECT_EQ(model::matrixHost().target(), c.target) << int(c.target);
    }
    render::createEngineState();
    EXPECT_FALSE(model::matrixHost().machineOutputMode());
    MachineOutputMode = 1;
    MatrixPreviewOnScreen = 1;
    EXPECT_TRUE(model::matrixHost().machineOutputMode());
    EXPECT_TRUE(model::matrixHost().matrixPreviewOnScreen());
}

TEST_F(LowerRoomLinks, APlateFileCarriesTheTableIntoTheSavedCopy) {
    TextList->setSize(3, 3);
    TextList->setCell(1, 1, QStringLiteral("Pump 1"));
    TextList->setCell(2, 2, QStringLiteral("Valve"));
    const QByteArray block = model::plateFileEnvironment().textTableBlock();

    // New, empty tables: whatever TLSaveList holds afterwards can only come from the block.
    texttable::createTextTableGlobals();
    model::plateFileEnvironment().setSavedTextTable(block);
    EXPECT_EQ(TLSaveList->columnCount(), 3);
    EXPECT_EQ(TLSaveList->cell(1, 1), "Pump 1");
    EXPECT_EQ(TLSaveList->cell(2, 2), "Valve");
    EXPECT_EQ(TextList->cell(1, 1), QString()); // only the hidden copy takes the load
}

TEST_F(LowerRoomLinks, TheEngineExpandsWithTheSwitchOnAndPutsItBack) {
    TextList->setSize(2, 5);
    // Column 1, row 4: the token names the column and the label number picks the row, so label 4
    // finds this cell.
    TextList->setCell(1, 4, QStringLiteral("Valve"));
    // Off beforehand, so "Valve" proves that the hook turned the switch on, and the check
    // afterwards that it restored it.
    VarExpansionOn = false;
    QString text = QStringLiteral("@#TLC1#@");
    EXPECT_EQ(render::defaultRenderHooks().expandTextVariables(text, 4), "Valve");
    EXPECT_FALSE(VarExpansionOn);
    // Comparing addresses shows that the link hands out the global switch itself and not a second
    // one that could drift from it.
    EXPECT_EQ(&render::textTableLink().expansionSwitch(), &VarExpansionOn);
}

// Without the rooms above, the model answers as the program does without options, engine or table.
TEST(UpperRoomHooksUnset, TheModelFallsBackToItsFactoryValues) {
    const model::UpperRoomHooks saved = model::upperRoomHooks();
    model::installUpperRoomHooks({});
    render::createEngineState();
    // The flags and the option are set against the expected answers: metafile output is on, yet
    // the target is the drawing surface, and scaling is off, yet the model reports it as on.
    RenderToMetafile = 1;
    MachineOutputMode = 1;
    TProgramOption& options = settings::createProgramOptions();
    options.ScaleVarGrafikImport = false;
    EXPECT_TRUE(model::currentPlotFitOptions().scale);
    EXPECT_EQ(model::MatrixOptions::current().programFolder, platform::programFolder());
    // The base classes are used directly here, so no installed host or environment can answer in
    // their place.
    EXPECT_EQ(model::MatrixHost().target(), model::MatrixTarget::DrawingSurface);
    EXPECT_FALSE(model::MatrixHost().machineOutputMode());
    EXPECT_FALSE(model::PlateFileEnvironment().textTableBlock().isEmpty()); // an empty table's block
    settings::destroyProgramOptions();
    render::destroyEngineState();
    // Reached even when a check fails, because EXPECT does not end the test; an ASSERT above could
    // leave the empty hooks to later tests.
    model::installUpperRoomHooks(saved);
}

} // namespace
