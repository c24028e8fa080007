// The depth and passes window's rules: common values and mixed fields of a
// selection, what OK writes, and the refusals that leave every object as it was.
#include <gtest/gtest.h>

#include <QLocale>

#include "machine/DepthWindowLogic.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "support/ModelFixture.h"

using machine::DepthApplyResult;
using machine::DepthFields;

namespace {

// The tests call the load and apply functions directly, without a window. The locale is fixed so
// that texts such as "0.50" read and show with a point on every machine, and a UnitFactor of 100
// relates them to the stored numbers: 50 shows as "0.50".
class DepthWindowLogicTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        previous_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        CurrentJob->UnitFactor = 100.0;
    }
    void TearDown() override {
        QLocale::setDefault(previous_);
        ModelFixture::TearDown();
    }
    // Adds a rectangle that is already selected. The depth of one pass is kept in CutOutDepth for
    // a normal engraving too, not just for a cut-out of type 3.
    static TQVObject* selected(uint8_t type = 1, int32_t depth = 50, int32_t pass = 20, uint8_t pause = 0) {
        TQVObject* o = addObject(qokRectangle);
        o->Selected = 1;
        o->EngravingType = type;
        o->EngravingParameters = TEngraveParameters();
        o->EngravingParameters.edit().Depth = depth;
        o->EngravingParameters.edit().CutOutDepth = pass;
        o->PauseMode = pause;
        return o;
    }
    QLocale previous_;
};

TEST_F(DepthWindowLogicTest, MixedValuesShowEmpty) {
    TQVObject* a = selected(1, 50, 20, 1);
    TQVObject* b = selected(1, 50, 20, 2);
    TQVObject* letter = selected(1, 999, 999, 0);
    letter->Kind = qokCharacter; // characters do not count for the shown values
    DepthFields f = machine::LoadDepthFields(*CurrentJob);
    // Both rectangles agree on 50 and 20, so these values show. Their pause modes 1 and 2 differ,
    // which gives -1, and that value handed back to the apply call leaves both modes alone.
    EXPECT_EQ(f.total, QStringLiteral("0.50"));
    EXPECT_EQ(f.pass, QStringLiteral("0.20"));
    EXPECT_EQ(f.pauseMode, -1);

    // OK without touching the pause buttons keeps each object's mode.
    ASSERT_EQ(machine::ApplyDepthFields(*CurrentJob, f), DepthApplyResult::Applied);
    EXPECT_EQ(a->PauseMode, 1);
    EXPECT_EQ(b->PauseMode, 2);
    EXPECT_EQ(letter->EngravingParameters->Depth, 50) << "characters take the values";

    // A cut-out shows its thickness as the total.
    b->EngravingType = 3;
    b->EngravingParameters.edit().MaterialThickness = 300;
    f = machine::LoadDepthFields(*CurrentJob);
    // Now a's depth of 50 stands against b's thickness of 300, so the total is mixed and shows
    // empty, while the pass depth of 20 is still common to both.
    EXPECT_TRUE(f.total.isEmpty());
    EXPECT_EQ(f.pass, QStringLiteral("0.20"));
}

TEST_F(DepthWindowLogicTest, PassCountAndMultiPassFlag) {
    struct Case {
        const char* total;
        const char* pass;
        bool cleaning;
        int32_t passes;
        uint8_t multiPass;
    } cases[] = {
        {"0.30", "0.50", false, 1, 1}, {"0.20", "0.50", false, 0, 0}, {"0.60", "0.50", false, 1, 0},
        {"1.00", "0.50", false, 2, 1}, {"0.50", "0.50", true, 1, 1},
    };
    // One object goes through all cases, so each apply must also clear what the last one set: the
    // flag goes from 1 to 0 in the second case.
    TQVObject* o = selected();
    for (const Case& c : cases) {
        DepthFields f;
        f.total = QString::fromLatin1(c.total);
        f.pass = QString::fromLatin1(c.pass);
        f.cleaning = c.cleaning;
        ASSERT_EQ(machine::ApplyDepthFields(*CurrentJob, f), DepthApplyResult::Applied);
        EXPECT_EQ(o->EngravingParameters->CutOutPasses, c.passes) << c.total << " / " << c.pass;
        EXPECT_EQ(o->MultiPass, c.multiPass) << c.total << " / " << c.pass;
    }
}

TEST_F(DepthWindowLogicTest, EmptyFieldsAndCutOuts) {
    TQVObject* normal = selected(1, 50, 20);
    TQVObject* cut = selected(3, 60, 20);
    cut->EngravingParameters.edit().MaterialThickness = 100;
    DepthFields f;
    f.pass = QStringLiteral("0.30");
    f.last = QStringLiteral("0.05");
    f.pauseMode = 2;
    ASSERT_EQ(machine::ApplyDepthFields(*CurrentJob, f), DepthApplyResult::Applied);
    EXPECT_EQ(normal->EngravingParameters->Depth, 50) << "an empty total leaves the total";
    EXPECT_EQ(cut->EngravingParameters->MaterialThickness, 100);
    EXPECT_EQ(normal->EngravingParameters->CutOutDepth, 30);
    EXPECT_EQ(normal->CleaningDepth, 5);
    EXPECT_EQ(normal->PauseMode, 2);

    // The other fields stay filled from the first apply. The total now goes to a different member
    // by type: the depth of the normal object, the thickness of the cut-out.
    f.total = QStringLiteral("1.50");
    ASSERT_EQ(machine::ApplyDepthFields(*CurrentJob, f), DepthApplyResult::Applied);
    EXPECT_EQ(cut->EngravingParameters->MaterialThickness, 150);
    EXPECT_EQ(cut->EngravingParameters->Depth, 60) << "the cut-out's depth stays";
    EXPECT_EQ(cut->EngravingParameters->CutOutPasses, 2) << "passes from the depth: 60 / 30";
    EXPECT_EQ(normal->EngravingParameters->Depth, 150);
}

TEST_F(DepthWindowLogicTest, RefusalsChangeNothing) {
    TQVObject* a = selected(1, 50, 20);
    TQVObject* b = selected(1, 70, 0);
    DepthFields f;
    f.total = QStringLiteral("0.40");
    // An empty pass field leaves b's pass depth at 0, which cannot divide the new total of 40.
    // Object a would be accepted alone, but one refused object refuses the whole selection.
    EXPECT_EQ(machine::ApplyDepthFields(*CurrentJob, f), DepthApplyResult::ZeroPassDepth) << "b keeps pass 0";
    EXPECT_EQ(a->EngravingParameters->Depth, 50);

    f.pass = QStringLiteral("0");
    EXPECT_EQ(machine::ApplyDepthFields(*CurrentJob, f), DepthApplyResult::ZeroPassDepth);

    // The pass depth is valid now, so the unreadable last pass is the one reason left to refuse.
    // The optional third argument receives the offending text.
    f.pass = QStringLiteral("0.10");
    f.last = QStringLiteral("abc");
    QString bad;
    EXPECT_EQ(machine::ApplyDepthFields(*CurrentJob, f, &bad), DepthApplyResult::NotANumber);
    EXPECT_EQ(bad, QStringLiteral("abc"));
    EXPECT_EQ(a->EngravingParameters->Depth, 50);
    EXPECT_EQ(b->EngravingParameters->CutOutDepth, 0) << "nothing half-applied";

    // These are digits throughout, but the value exceeds 2147483647 even before it is multiplied
    // by 100, and it is reported like a text that is no number.
    f.last = QStringLiteral("99999999999");
    EXPECT_EQ(machine::ApplyDepthFields(*CurrentJob, f), DepthApplyResult::NotANumber) << "does not fit";
}

} // namespace
