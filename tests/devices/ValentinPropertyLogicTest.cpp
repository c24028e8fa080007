/*
 * Drives a property dialog's logic without a window: show() fills the fields from the current job,
 * the test overwrites them as a user would, and ok() either writes the record back to the job or
 * refuses it. The first test pins what a new job displays. The second runs a table of inputs, each
 * on fresh model globals, and checks both the job and the fields afterwards. Typed and displayed
 * offsets use the German decimal comma.
 */
#include "devices/ValentinPropertyLogic.h"

#include "language/MessageTexts.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"

namespace {

class ValentinPropertyLogicTest : public testsupport::ModelFixture {
  protected:
    testsupport::ScriptedPrompts prompts_;
    // Held as a member so that the locale covers the whole test body; the expected "0,00" and the
    // typed "1,25" depend on it.
    testsupport::LocaleScope german_{QLocale(QLocale::German, QLocale::Germany)};
};

TEST_F(ValentinPropertyLogicTest, ANewJobShowsTheFactoryRecord) {
    labels::ValentinPropertyLogic logic(*CurrentJob, QStringLiteral("0.00"));
    logic.show();
    EXPECT_EQ(logic.contrast.text(), QStringLiteral("50"));
    EXPECT_EQ(logic.speed.text(), QStringLiteral("10"));
    EXPECT_EQ(logic.offsetX.text(), QStringLiteral("0,00"));
    EXPECT_EQ(logic.offsetY.text(), QStringLiteral("0,00"));
    EXPECT_EQ(logic.alignment, 0); // "Links"
    EXPECT_EQ(logic.labelType, 1); // "Endlos"
}

TEST_F(ValentinPropertyLogicTest, OkStoresTheWholeRecordOnlyWhenEveryFieldIsValid) {
    struct Case {
        const char* name;
        // Stored units per displayed unit: 1,25 at 2540 is stored as 3175. At 1000, 0,0625 gives
        // 62.5 and 0,1875 gives 187.5, and these ties go to the even neighbours 62 and 188.
        double unitFactor;
        QString contrast, speed, offsetX, offsetY;
        bool stored;
        int32_t x, y;
        int refusedField; // 0..3 contrast, speed, x, y; -1 none
    } cases[] = {
        {"millimetres", 100, "75", "200", "1,25", "-0,5", true, 125, -50, -1},
        {"inches", 2540, "0", "1", "1,25", "0", true, 3175, 0, -1},
        {"centimetres, half to even", 1000, "100", "255", "0,0625", "0,1875", true, 62, 188, -1},
        {"contrast above 100", 100, "300", "10", "0", "0", false, 0, 0, 0},
        {"contrast below 0", 100, "-1", "10", "0", "0", false, 0, 0, 0},
        {"contrast with decimals", 100, "50,5", "10", "0", "0", false, 0, 0, 0},
        {"speed 0", 100, "50", "0", "0", "0", false, 0, 0, 1},
        {"speed 256", 100, "50", "256", "0", "0", false, 0, 0, 1},
        {"offset no number", 100, "50", "10", "abc", "0", false, 0, 0, 2},
        {"offset beyond 32 bits", 100, "50", "10", "0", "30000000", false, 0, 0, 3},
    };
    for (const Case& c : cases) {
        // The refused rows expect contrast 50 and speed 10, so values stored by an earlier row
        // must not carry over.
        model::createModelGlobals();
        prompts_->clear();
        TQVJob& job = *CurrentJob;
        job.UnitFactor = c.unitFactor;
        // Distinct non-zero offsets show whether ok() wrote: a stored 0 differs from an untouched
        // 7 or 9.
        job.LabelOffsetX = 7;
        job.LabelOffsetY = 9;
        labels::ValentinPropertyLogic logic(job, QStringLiteral("0.00"));
        logic.show();
        logic.contrast.setText(c.contrast);
        logic.speed.setText(c.speed);
        logic.offsetX.setText(c.offsetX);
        logic.offsetY.setText(c.offsetY);
        // Both choices differ from the factory 0 and 1, so a refused row also proves that a valid
        // alignment is not stored on its own.
        logic.alignment = 2;
        logic.labelType = 0;
        EXPECT_EQ(logic.ok(), c.stored) << c.name;
        if (c.stored) {
            EXPECT_EQ(job.LabelContrast, c.contrast.toInt()) << c.name;
            EXPECT_EQ(job.LabelSpeed, c.speed.toInt()) << c.name;
            EXPECT_EQ(job.LabelOffsetX, c.x) << c.name;
            EXPECT_EQ(job.LabelOffsetY, c.y) << c.name;
            EXPECT_EQ(job.LabelAlignment, 2) << c.name;
            EXPECT_EQ(job.LabelFlag, 0) << c.name;
            EXPECT_EQ(job.LabelValue1, 150) << c.name;
            EXPECT_EQ(job.LabelValue2, 220) << c.name;
            EXPECT_EQ(prompts_->messageCount(), 0) << c.name;
            continue;
        }
        // Nothing stored; the refused field has its message, its stored value back and the focus.
        EXPECT_EQ(job.LabelContrast, 50) << c.name;
        EXPECT_EQ(job.LabelSpeed, 10) << c.name;
        EXPECT_EQ(job.LabelOffsetX, 7) << c.name;
        EXPECT_EQ(job.LabelOffsetY, 9) << c.name;
        EXPECT_EQ(job.LabelAlignment, 0) << c.name;
        EXPECT_EQ(prompts_->messageCount(), 1) << c.name;
        // The order must match the numbering of refusedField.
        const model::PlainNumberEdit* fields[] = {&logic.contrast, &logic.speed, &logic.offsetX,
                                                  &logic.offsetY};
        for (int f = 0; f < 4; ++f)
            EXPECT_EQ(fields[f]->focusRequests(), f == c.refusedField ? 1 : 0) << c.name << " field " << f;
        // Offsets 7 and 9 divided by 100, the factor of every refused row.
        const QString back[] = {"50", "10", "0,07", "0,09"};
        EXPECT_EQ(fields[c.refusedField]->text(), back[c.refusedField]) << c.name;
    }
}

} // namespace
