/*
 * Runs the text variables against a job from the model fixture and the program's global table and
 * options. Each test puts text objects or counts into the job, then clears the table or expands
 * counter tokens for given label numbers. Some expansions also write back: a counter's new value
 * lands in the lines of the job's objects, where the next expansion finds it.
 */
#include <gtest/gtest.h>

#include "QStringPrinter.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/ModelFixture.h"
#include "texttable/Globals.h"
#include "texttable/JobVariableSources.h"
#include "model/ScopedFlag.h"
#include "texttable/TextTable.h"

namespace {

class JobVariableSourcesTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        texttable::createTextTableGlobals();
        // A fixed clock keeps the date in the counter tokens from giving other results on another
        // day.
        texttable::installClock(texttable::fixedClock(QDateTime(QDate(2024, 3, 1), QTime(12, 0))));
    }
    void TearDown() override {
        // Options and table are global, so what a test set in them is dropped before the next one
        // runs.
        settings::destroyProgramOptions();
        texttable::createTextTableGlobals();
        ModelFixture::TearDown();
    }
    static TQVObject* text(uint8_t kind, uint32_t flags, const QString& assignment,
                           const QStringList& lines) {
        TQVObject* o = addObject(kind);
        o->FlagSet = flags;
        o->Part.edit().FieldText = assignment;
        for (const QString& l : lines) {
            // Each line gets its own copies entry, so the two lists have equal length; clearing
            // has to empty both.
            o->AddLine(l);
            o->AddLineCopies(1);
        }
        return o;
    }
};

TEST_F(JobVariableSourcesTest, ClearingTheTableEmptiesOnlyObjectsBoundToColumns) {
    // Only the first two are emptied: a text block with one of the two flags and an assignment
    // starting with a column number. The others each miss one condition: "Keine" is no number,
    // plain has no flag, and line is a polyline.
    TQVObject* bound = text(qokTextBlock, VariableTextFlag, QStringLiteral("1,3"), {"a", "b"});
    TQVObject* withTexts = text(qokTextBlock, TextFlag, QStringLiteral("2}No. {mm"), {"c"});
    TQVObject* keyword = text(qokTextBlock, VariableTextFlag, QStringLiteral("Keine"), {"d"});
    TQVObject* plain = text(qokTextBlock, 0, QStringLiteral("1"), {"e"});
    TQVObject* line = text(qokPolyline, VariableTextFlag, QStringLiteral("1"), {"f"});

    // With false the call leaves the objects' lines alone.
    ClearTextTable(false);
    EXPECT_EQ(bound->LineCount(), 2);
    ClearTextTable(true);
    EXPECT_EQ(bound->LineCount(), 0);
    EXPECT_TRUE(bound->GetLineCopiesList().isEmpty());
    EXPECT_EQ(withTexts->LineCount(), 0);
    EXPECT_EQ(keyword->LineCount(), 1);
    EXPECT_EQ(plain->LineCount(), 1);
    EXPECT_EQ(line->LineCount(), 1);
}

TEST_F(JobVariableSourcesTest, ResetCountersAdvanceInTheJobsTemplateObjects) {
    const QString token = QStringLiteral("@#CNT4_41_:#1#d100:00#05.03.24#1_1#@");
    TQVObject* whole = text(qokTextBlock, TextFlag, QString(), {token});
    TQVObject* inside = text(qokTextBlock, TextFlag, QString(), {QStringLiteral("@#TEXT0_No. #@") + token});
    TQVObject* copy = text(qokTextBlock, TextFlag, QString(), {token});
    // Marked as a generated copy, this object must keep its token while the two templates advance.
    copy->GeneratedCopy = 1;

    texttable::ScopedFlag real(RealOutputRunning, true);
    texttable::ScopedFlag on(VarExpansionOn, true);
    for (int label = 1; label <= 2; ++label) {
        // Read afresh in each pass: the first expansion gives 42 and rewrites the line, and the
        // second starts from that line and gives 43.
        QString value = whole->GetLine(1);
        EXPECT_EQ(ExpandTextVariables(value, label), QString::number(41 + label));
    }
    EXPECT_EQ(whole->GetLine(1), QStringLiteral("@#CNT4_43_:#1#d100:00#05.03.24#1_1#@"));
    // Only the counter's part of the line is rewritten; the text token before it stays as it was.
    EXPECT_EQ(inside->GetLine(1), QStringLiteral("@#TEXT0_No. #@@#CNT4_43_:#1#d100:00#05.03.24#1_1#@"));
    EXPECT_EQ(copy->GetLine(1), token);
}

TEST_F(JobVariableSourcesTest, CountersContinueFromTheJobsPrintedLabels) {
    CurrentJob->PrintedCounter = 100;
    CurrentJob->LabelCount = 12;
    settings::createProgramOptions().Copies = 3;
    ProgramOptions->SortedPrintOutput = true;
    texttable::ScopedFlag on(VarExpansionOn, true);
    QString t = QStringLiteral("@#CNT3_1_0_1#@");
    // 100 labels are already printed, so label 2 counts as 102.
    EXPECT_EQ(ExpandTextVariables(t, 2), QStringLiteral("102"));
    QString c = QStringLiteral("@#CNT5_1_0_0#@");
    // Three copies share one number: labels 1 to 3 are 101, and label 4 is 101 + (4 - 1) / 3 =
    // 102.
    EXPECT_EQ(ExpandTextVariables(c, 4), QStringLiteral("102"));
    EXPECT_EQ(texttable::variableSources().matrixLabelCount(), 12);
    EXPECT_TRUE(texttable::variableSources().sortedCopies());
    // This source takes precedence over the 3 copies in the options. Label 4 gives 102 either way;
    // label 5 tells them apart, with 101 + (5 - 1) / 2 = 103 instead of 102.
    texttable::jobVariableSources().copiesSource = [] { return 2; };
    EXPECT_EQ(ExpandTextVariables(c, 4), QStringLiteral("102"));
    EXPECT_EQ(ExpandTextVariables(c, 5), QStringLiteral("103"));
}

} // namespace
