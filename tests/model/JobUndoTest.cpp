/*
 * Covers the single undo step that a model::JobCommand leaves behind when its scope ends. The
 * tests change the job inside such a scope, let it close, call restoreUndoStep and compare the job
 * with what it was when the scope opened. After a restore they fetch objects again through
 * CurrentJob->Items instead of using pointers taken before it. The braces around the commands
 * matter, since the step is only there once the outermost command has been destroyed.
 */
#include "model/JobUndo.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>

#include "SelectionFixture.h"
#include "core/BinaryStream.h"
#include "model/ObjectRecord.h"
#include "model/QVJob.h"

namespace {

using testsupport::SelectionFixture;

class JobUndoTest : public SelectionFixture {
  protected:
    // Every object of the job as the plate file stores it, the plate first.
    static QList<QByteArray> records() {
        // Comparing whole records as bytes checks the number of objects, their order and their
        // stored fields in one equality.
        QList<QByteArray> all;
        for (int i = 0; i < CurrentJob->Count(); ++i) {
            core::BinaryWriter w;
            CurrentJob->Items(i)->WriteObjectRecord(w, model::RecordWriteContext{});
            all << w.take();
        }
        return all;
    }
    // Starts at 1 to leave out the plate.
    static QList<int32_t> outerLefts() {
        QList<int32_t> all;
        for (int i = 1; i < CurrentJob->Count(); ++i)
            all << CurrentJob->Items(i)->OuterLeft;
        return all;
    }
};

TEST_F(JobUndoTest, UndoGivesBackTheJobAsTheCommandFoundIt) {
    TQVObject* line = addBoxed(qokPolyline, 0, 0, 40, 40);
    line->AddPoint(0, 0, 0);
    line->AddPoint(40, 40, 1);
    TQVObject* middle = addBoxed(qokRectangle, 100, 0, 200, 100, 7);
    middle->GroupHistory.emplace_back(3, 1);
    addBoxed(qokEllipse, 300, 0, 400, 100);
    CurrentJob->PlateObject()->Width = 12000;
    const QList<QByteArray> before = records();
    const QList<int32_t> outer = outerLefts();

    {
        // Opened before the first change, so the selecting, the move, the deletion and the plate's
        // new width all go back in one undo.
        model::JobCommand command;
        selection().SelectObject(middle);
        selection().MoveSelection(500, 0, false);
        selection().DeleteSelected();
        CurrentJob->PlateObject()->Width = 9000;
    }
    ASSERT_TRUE(model::hasUndoStep());
    EXPECT_EQ(services->calls.last(), "setUndoEnabled(1)");
    ASSERT_TRUE(model::restoreUndoStep());
    EXPECT_EQ(records(), before); // order, plate, points and marks
    EXPECT_EQ(outerLefts(), outer);
    // The deleted rectangle is back at index 2, after the plate and the polyline, with its group
    // history.
    ASSERT_EQ(CurrentJob->Items(2)->GroupHistory.size(), 1u);
    EXPECT_EQ(CurrentJob->Items(2)->GroupHistory.back().GroupId, 3);
    EXPECT_FALSE(CurrentJob->Items(2)->Selected); // as the command found it
    // The step stays: a second Undo gives the same job again.
    ASSERT_TRUE(model::restoreUndoStep());
    EXPECT_EQ(records(), before);
}

TEST_F(JobUndoTest, SelectingAloneKeepsTheStepBefore) {
    TQVObject* a = addBoxed(qokRectangle, 0, 0, 100, 100);
    {
        model::JobCommand command;
        a->BoxLeft = 10;
    }
    const QList<QByteArray> afterMove = records();
    ASSERT_TRUE(model::hasUndoStep());
    {
        // Only the selection changes in this command, so it must not replace the step kept by the
        // first one.
        model::JobCommand command;
        selection().SelectObject(a);
        selection().DeselectAll();
        selection().SelectAll();
    }
    ASSERT_TRUE(model::restoreUndoStep());
    // 0 is the value before the first command; a step taken at the second one would give 10.
    EXPECT_EQ(CurrentJob->Items(1)->BoxLeft, 0);
    EXPECT_NE(records(), afterMove);
}

TEST_F(JobUndoTest, OnlyTheOutermostCommandKeepsAStep) {
    TQVObject* a = addBoxed(qokRectangle, 0, 0, 100, 100);
    {
        model::JobCommand outer;
        a->BoxLeft = 10;
        {
            model::JobCommand inner;
            a->BoxLeft = 20;
        }
        // The inner command has ended but the outer one is still open, so nothing can be undone
        // yet.
        EXPECT_FALSE(model::hasUndoStep());
        EXPECT_TRUE(model::jobCommandOpen());
    }
    EXPECT_FALSE(model::jobCommandOpen());
    ASSERT_TRUE(model::restoreUndoStep());
    // Back to 0, from before the outer command, not to the 10 that the inner one found.
    EXPECT_EQ(CurrentJob->Items(1)->BoxLeft, 0);
}

TEST_F(JobUndoTest, UndoInsideACommandIsNoNewStep) {
    TQVObject* a = addBoxed(qokRectangle, 0, 0, 100, 100);
    {
        model::JobCommand command;
        a->BoxLeft = 10;
    }
    {
        model::JobCommand command;
        // The job differs between the opening (10) and the end (0) of this command, yet that
        // difference must not be kept as a step.
        model::restoreUndoStep();
    }
    // Still the step before the move, not the moved job.
    CurrentJob->Items(1)->BoxLeft = 55;
    // The 55 was written outside a command and left no step. A step kept by the second command
    // would bring back 10 instead of 0.
    ASSERT_TRUE(model::restoreUndoStep());
    EXPECT_EQ(CurrentJob->Items(1)->BoxLeft, 0);
}

TEST_F(JobUndoTest, AnotherJobLeavesNothingToUndo) {
    addBoxed(qokRectangle, 0, 0, 100, 100);
    {
        model::JobCommand command;
        CurrentJob->Items(1)->BoxLeft = 10;
    }
    ASSERT_TRUE(model::hasUndoStep());
    {
        model::JobCommand command;
        // Clearing the job and renaming its file inside a command puts another job in place of the
        // old one; the earlier step belongs to the old job and must go.
        CurrentJob->Clear();
        CurrentJob->FileName = QStringLiteral("other.bxf");
        addBoxed(qokEllipse, 0, 0, 50, 50);
    }
    EXPECT_FALSE(model::hasUndoStep());
    EXPECT_EQ(services->calls.last(), "setUndoEnabled(0)");
    // A restore without a step returns false and leaves the new job's ellipse alone.
    EXPECT_FALSE(model::restoreUndoStep());
    EXPECT_EQ(CurrentJob->Items(1)->Kind, qokEllipse);
}

} // namespace
