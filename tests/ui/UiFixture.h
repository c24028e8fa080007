/*
 * Gives tests of the drawing surface a ready model and a tool state machine that runs without a
 * window. Mouse input goes straight into the machine, which changes the objects in CurrentJob and
 * reports to a RecordingHost. The selection in turn asks for the tool in use through
 * MachineServices, which closes the circle back to the machine. The free helpers add objects to
 * the same global job, so they need a fixture's SetUp to have run.
 */
#pragma once
// Model globals with a plate of 100 x 80 mm shown at 0.1 pixel per 1/100 mm
// from (100, 50), and a tool state machine whose window records what it is asked.
#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "model/SelectionServices.h"
#include "ui/surface/ToolStateMachine.h"

namespace uitest {

// Counts or stores the requests and draws nothing; busy is the one field a test sets to steer the
// machine. The values add up over a test, so compare with an earlier reading if other steps ran
// before.
struct RecordingHost : ui::SurfaceHost {
    bool busy = false;
    int repaints = 0;
    int feedbackUpdates = 0;
    int selectionRefreshes = 0;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    // Indexed directly by the panel number, so only panels 0 and 1 have a place.
    QString status[2];
    QStringList columnMarks;

    bool outputBusy() const override { return busy; }
    void repaintSurface() override { ++repaints; }
    void updateDragFeedback() override { ++feedbackUpdates; }
    void setSurfaceCursor(Qt::CursorShape shape) override { cursor = shape; }
    void showStatus(int panel, const QString& text) override { status[panel] = text; }
    void updateFromSelection() override { ++selectionRefreshes; }
    void markAssignedColumns(const QString& field) override { columnMarks << field; }
    QList<QRect> textFrames;
    void enterText(const QRect& frame) override { textFrames << frame; }
};

// The selection asks the window which tool is in use (grip scaling).
class MachineServices : public model::SelectionServices {
  public:
    // Refers to the fixture's pointer, not to the machine, because the service is installed before
    // the machine is made.
    explicit MachineServices(ui::ToolStateMachine*& machine) : machine_(machine) {}
    // Answers 0 while no machine exists, as during SetUp and after TearDown has cleared the
    // pointer.
    uint8_t toolInUse() override { return machine_ ? machine_->GetToolInUse() : 0; }

  private:
    ui::ToolStateMachine*& machine_;
};

class ToolFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        model::installModelHooks({});
        model::createModelGlobals();
        model::installSelectionServices(std::make_unique<MachineServices>(current_));
        TQVObject& plate = *CurrentJob->PlateObject();
        plate.Width = 10000;
        plate.Height = 8000;
        // With these factors world point (1000, 1000) lies at pixel (1000 * 0.1 + 100, 1000 * 0.1
        // + 50) = (200, 150).
        ScreenFactors->Scale = 0.1;
        ScreenFactors->OffsetX = 100;
        ScreenFactors->OffsetY = 50;
        machine = std::make_unique<ui::ToolStateMachine>(host);
        current_ = machine.get();
    }
    void TearDown() override {
        // Cleared before the machine is destroyed, so a query for the tool meanwhile gets 0 and
        // does not reach a dying object.
        current_ = nullptr;
        machine.reset();
        model::destroyModelGlobals();
        model::resetSelectionServices();
    }

    // A rectangle in world units, its drawn extent equal to its box.
    static TQVObject* rectangle(int32_t l, int32_t t, int32_t r, int32_t b) {
        // The job takes the object over, and the returned pointer does not own it. Unlike the copy
        // made by addDefaultRectangle, this one starts from a new object's values.
        auto o = std::make_unique<TQVObject>();
        o->Kind = qokRectangle;
        o->BoxLeft = o->OuterLeft = l;
        o->BoxTop = o->OuterTop = t;
        o->BoxRight = o->OuterRight = r;
        o->BoxBottom = o->OuterBottom = b;
        o->Width = r - l;
        o->Height = b - t;
        o->ReferenceKind = 1;
        o->UpdateAnchor();
        return CurrentJob->AddObject(std::move(o));
    }
    // World to surface pixels.
    static int px(int32_t x) { return WorldToScreen(x) + ScreenFactors->OffsetX; }
    static int py(int32_t y) { return WorldToScreen(y) + ScreenFactors->OffsetY; }

    // Points are surface pixels; use px and py to get them from world units. The first move stops
    // halfway, so the machine sees a drag in progress before the end point: from (200, 150) to
    // (300, 250) it passes (250, 200).
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        machine->MouseDown(Qt::LeftButton, modifiers, from.x(), from.y());
        machine->MouseMove(Qt::LeftButton, modifiers, (from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
        machine->MouseMove(Qt::LeftButton, modifiers, to.x(), to.y());
        machine->MouseUp(Qt::LeftButton, modifiers, to.x(), to.y());
    }

    // Declared before the machine, which works on it, so it is destroyed after the machine.
    RecordingHost host;
    std::unique_ptr<ui::ToolStateMachine> machine;

  private:
    ui::ToolStateMachine* current_ = nullptr;
};

// A rectangle made from the defaults object, its drawn extent equal to its box;
// an anchor of 0 keeps the defaults' anchor.
inline TQVObject* addDefaultRectangle(int32_t l, int32_t t, int32_t r, int32_t b, uint8_t anchor = 0) {
    auto o = std::make_unique<TQVObject>();
    // Copies first, because the copy would otherwise overwrite the kind, box and size set below.
    TQVJob::CopyObject(DefaultObject, o.get());
    o->Kind = qokRectangle;
    o->BoxLeft = o->OuterLeft = l;
    o->BoxTop = o->OuterTop = t;
    o->BoxRight = o->OuterRight = r;
    o->BoxBottom = o->OuterBottom = b;
    o->Width = r - l;
    o->Height = b - t;
    if (anchor) o->ReferenceKind = anchor;
    // Comes last, when the box and a possible new anchor are in place.
    o->UpdateAnchor();
    return CurrentJob->AddObject(std::move(o));
}

// A text block of the two letters "AB" with the given flags.
inline TQVObject* addTwoLetterBlock(uint32_t flags) {
    const int32_t id = CurrentJob->NewGroupId();
    TQVObject* block = addDefaultRectangle(1000, 1000, 3000, 1500);
    block->Kind = qokTextBlock;
    block->GroupId = id;
    block->FlagSet = flags;
    block->AddLine(QStringLiteral("AB"));
    for (int i = 1; i <= 2; ++i) {
        // The letters share the block's width: the first spans 1000 to 2000, the second 2000 to
        // 3000. GroupIndex counts from 1 while mid() counts from 0, hence i - 1.
        TQVObject* letter = addDefaultRectangle(1000 * i, 1000, 1000 * i + 1000, 1500);
        letter->Kind = qokCharacter;
        letter->GroupId = id;
        letter->GroupIndex = i;
        letter->AddLine(QStringLiteral("AB").mid(i - 1, 1));
    }
    // The group ids were written after AddObject had already taken the objects in, so the job has
    // to be told once they are complete.
    CurrentJob->GroupKeysChanged();
    return block;
}

} // namespace uitest
