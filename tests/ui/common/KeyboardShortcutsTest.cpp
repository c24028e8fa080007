/*
 * Sends key presses to KeyboardShortcuts and checks what they do to the selection, the job, the
 * options and the host window. A press first depends on the host's state, such as typing focus or
 * an active roll-up, then on global state such as OutputBusy, the job's lock and the text table
 * option. The return value says whether the key was consumed, which is a separate matter from
 * whether it had an effect. Repaint, zoom and editor commands go back through the host, where they
 * are counted.
 */
#include "ui/common/KeyboardShortcuts.h"

#include "ui/UiFixture.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/TestEnvironment.h"

namespace {

// Plays the main window: the tests set the flags that answer the shortcuts' questions, and read
// the counters to see which commands came back.
struct KeyHost : ui::KeyboardHost {
    bool active = true;
    bool typing = false;
    bool tableFocus = false;
    bool rollUp = false;
    int repaints = 0;
    int zoomBacks = 0;
    int allObjects = 0;
    // Keeps the pages in the order of the calls, so both the page and the sequence can be checked.
    std::vector<int> editorPages;
    bool mainWindowActive() const override { return active; }
    bool focusTakesText() const override { return typing; }
    bool textTableHasFocus() const override { return tableFocus; }
    bool rollUpActive() const override { return rollUp; }
    void repaintSurface() override { ++repaints; }
    void zoomBack() override { ++zoomBacks; }
    void allObjectsMax() override { ++allObjects; }
    void openTextEditor(int page) override { editorPages.push_back(page); }
};

// Sets up three rectangles, a, b and c, in that order in the job and starts with a selected. The
// order matters to the Tab tests, and the distance between the rectangles' corners makes moves
// easy to tell apart.
class KeyboardShortcutsTest : public uitest::ToolFixture {
  protected:
    void SetUp() override {
        ToolFixture::SetUp();
        settings::createProgramOptions();
        a = rectangle(1000, 1000, 2000, 2000);
        b = rectangle(3000, 3000, 4000, 4000);
        c = rectangle(5000, 5000, 6000, 6000);
        keys = std::make_unique<ui::KeyboardShortcuts>(keyHost, *machine);
        CurrentSelection->SelectObject(a);
    }
    void TearDown() override {
        // The shortcuts were built on the machine of the base fixture, so they go before the base
        // is torn down.
        keys.reset();
        settings::destroyProgramOptions();
        // A global that a test may have set; left at 1 it would block moves in the tests that
        // follow.
        OutputBusy = 0;
        ToolFixture::TearDown();
    }
    bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return keys->KeyPress(key, modifiers);
    }

    KeyHost keyHost;
    std::unique_ptr<ui::KeyboardShortcuts> keys;
    TQVObject *a = nullptr, *b = nullptr, *c = nullptr;
    testsupport::ScriptedPrompts prompts;
};

TEST_F(KeyboardShortcutsTest, ArrowsAndKeypadMoveTheSelectionByTheOptionSteps) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int dx, dy;
    };
    // Arrows move by 100, or by 500 with Alt. The keypad works the other way round: 500 alone and
    // 100 with Ctrl. Positive dy is downwards.
    const Case cases[] = {
        {Qt::Key_Left, Qt::NoModifier, -100, 0},
        {Qt::Key_Down, Qt::NoModifier, 0, 100},
        {Qt::Key_Up, Qt::AltModifier, 0, -500},
        {Qt::Key_Right, Qt::AltModifier, 500, 0},
        {Qt::Key_Right, Qt::ControlModifier, 100, 0},
        {Qt::Key_6, Qt::KeypadModifier | Qt::ControlModifier, 100, 0},
        {Qt::Key_6, Qt::KeypadModifier, 500, 0},
        {Qt::Key_8, Qt::KeypadModifier, 0, -500},
        {Qt::Key_2, Qt::KeypadModifier | Qt::ControlModifier, 0, 100},
        {Qt::Key_4, Qt::KeypadModifier, -500, 0},
        {Qt::Key_6, Qt::NoModifier, 0, 0}, // the 6 of the main keys moves nothing
    };
    for (const Case& k : cases) {
        // Moves add up over the cases, so the position is read afresh before each press and the
        // difference is compared.
        const int32_t x = a->BoxLeft, y = a->BoxTop;
        const bool consumed = press(k.key, k.modifiers);
        // Qt numbers the arrows Left, Up, Right, Down without a gap, so this range covers exactly
        // those four. Keypad digits move the selection as well but are reported as not consumed.
        EXPECT_EQ(consumed, k.key >= Qt::Key_Left && k.key <= Qt::Key_Down) << k.key;
        EXPECT_EQ(a->BoxLeft - x, k.dx) << k.key << ' ' << int(k.modifiers);
        EXPECT_EQ(a->BoxTop - y, k.dy) << k.key << ' ' << int(k.modifiers);
    }
    EXPECT_EQ(b->BoxLeft, 3000);
}

TEST_F(KeyboardShortcutsTest, KeysInEditFieldsAndTheTextTableAreNeverTaken) {
    keyHost.typing = true;
    EXPECT_FALSE(press(Qt::Key_Left));
    EXPECT_FALSE(press(Qt::Key_Delete));
    EXPECT_FALSE(press(Qt::Key_Tab));
    // The three rectangles and the object at index 0 ahead of them; Delete has removed nothing.
    EXPECT_EQ(CurrentJob->Count(), 4);
    EXPECT_EQ(a->BoxLeft, 1000);
    keyHost.typing = false;
    // With the text table shown, keys reach the selection only after a click on the surface.
    ProgramOptions->UseTextList = true;
    EXPECT_FALSE(press(Qt::Key_Left));
    EXPECT_EQ(a->BoxLeft, 1000);
    machine->SurfaceClicked = true;
    EXPECT_TRUE(press(Qt::Key_Left));
    // One step of 100 from 1000; the presses refused before left no trace.
    EXPECT_EQ(a->BoxLeft, 900);
    keyHost.active = false;
    EXPECT_FALSE(press(Qt::Key_Left));
}

TEST_F(KeyboardShortcutsTest, WhileOutputRunsArrowsAreSwallowedAndNothingMoves) {
    OutputBusy = 1;
    // The arrow is consumed although nothing moves, while the keypad digit is passed on.
    EXPECT_TRUE(press(Qt::Key_Left));
    EXPECT_FALSE(press(Qt::Key_6, Qt::KeypadModifier));
    EXPECT_EQ(a->BoxLeft, 1000);
}

TEST_F(KeyboardShortcutsTest, TheRollUpStopsTheKeypadMoves) {
    keyHost.rollUp = true;
    press(Qt::Key_6, Qt::KeypadModifier);
    EXPECT_EQ(a->BoxLeft, 1000);
}

TEST_F(KeyboardShortcutsTest, TabAndKeypadPlusCycleThroughTheObjects) {
    CurrentSelection->SelectObject(b);
    EXPECT_TRUE(press(Qt::Key_Tab));
    EXPECT_TRUE(c->Selected);
    EXPECT_FALSE(b->Selected);
    EXPECT_TRUE(press(Qt::Key_Tab)); // after the last comes object 1
    EXPECT_TRUE(a->Selected);
    CurrentSelection->DeselectAll();
    // With nothing selected, the cycle starts at object 1.
    press(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(a->Selected);
    EXPECT_EQ(CurrentSelection->SelectedCount(), 1);
    // Text table shown and focused: Tab stays with the table.
    ProgramOptions->UseTextList = true;
    keyHost.tableFocus = true;
    EXPECT_FALSE(press(Qt::Key_Tab));
    // The selection stays as it was, since the focused table keeps the key.
    EXPECT_TRUE(a->Selected);
}

// A text stands in the job as its block followed by its letters, all in the block's group.
TQVObject* textWithLetters(int32_t groupId, int letters) {
    auto block = std::make_unique<TQVObject>();
    block->Kind = qokTextBlock;
    block->GroupId = groupId;
    block->FlagSet = TextFlag;
    // The job takes ownership. The returned pointer is a plain view of the object and holds for as
    // long as the job keeps it.
    TQVObject* head = CurrentJob->AddObject(std::move(block));
    for (int i = 1; i <= letters; ++i) {
        auto letter = std::make_unique<TQVObject>();
        letter->Kind = qokCharacter;
        letter->GroupId = groupId;
        // Letters count from 1, and the block keeps its default index.
        letter->GroupIndex = i;
        CurrentJob->AddObject(std::move(letter));
    }
    return head;
}

TEST_F(KeyboardShortcutsTest, TabStepsOverLettersAndWrapsFromATextAtTheEnd) {
    TQVObject* text = textWithLetters(7, 3);
    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        TQVObject* expected;
    };
    // The walk starts at the last rectangle, so the first step already has to pass from the
    // rectangles to the text.
    CurrentSelection->SelectObject(c);
    const Step steps[] = {
        {Qt::Key_Tab, Qt::NoModifier, text}, // after the last rectangle comes the text
        {Qt::Key_Tab, Qt::NoModifier, a},    // the text's letters are no steps: back to object 1
        {Qt::Key_Tab, Qt::NoModifier, b},         {Qt::Key_Tab, Qt::NoModifier, c},
        {Qt::Key_Plus, Qt::KeypadModifier, text}, {Qt::Key_Plus, Qt::KeypadModifier, a},
    };
    for (const Step& s : steps) {
        press(s.key, s.modifiers);
        EXPECT_TRUE(s.expected->Selected) << CurrentJob->IndexOf(s.expected);
        EXPECT_EQ(CurrentSelection->SelectedCount(), 1);
    }
    // With a text selected, its letters go with it.
    press(Qt::Key_Tab);
    // The loop ended on a, so these presses lead over b and c to the text.
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    ASSERT_TRUE(text->Selected);
    // The block and its three letters make four objects, whereas SelectedCount counted the same
    // selection as one.
    EXPECT_EQ(CurrentSelection->SelectedObjectCount(), 4);
}

TEST_F(KeyboardShortcutsTest, DeleteRemovesTheSelectionOrOnlyRepaints) {
    CurrentSelection->DeselectAll();
    // The change is compared and not the total, because setting up may have caused repaints
    // already.
    const int repaints = keyHost.repaints;
    press(Qt::Key_Delete);
    EXPECT_EQ(CurrentJob->Count(), 4);
    EXPECT_EQ(keyHost.repaints, repaints + 1);
    CurrentSelection->SelectObject(b);
    press(Qt::Key_Delete);
    EXPECT_EQ(CurrentJob->Count(), 3);
}

TEST_F(KeyboardShortcutsTest, ALockedJobRefusesEveryKeyChangeWithAMessage) {
    CurrentJob->Locked = 1;
    press(Qt::Key_Left);
    press(Qt::Key_6, Qt::KeypadModifier);
    press(Qt::Key_Delete);
    EXPECT_EQ(a->BoxLeft, 1000);
    EXPECT_EQ(CurrentJob->Count(), 4);
    // One message for each of the three refused changes.
    EXPECT_EQ(prompts->messageCount(), 3);
    press(Qt::Key_Tab); // selecting is refused quietly
    EXPECT_TRUE(a->Selected);
    EXPECT_FALSE(b->Selected);
    EXPECT_EQ(prompts->messageCount(), 3);
}

TEST_F(KeyboardShortcutsTest, FunctionKeysToggleOptionsAndRouteTheZoomCommands) {
    // The options are compared with their values before the press, so the test does not rest on
    // their defaults.
    const bool frames = ProgramOptions->ShowTextFrames, grid = ProgramOptions->ShowGrid;
    const bool sim = ProgramOptions->ToolSim;
    press(Qt::Key_F2);
    EXPECT_EQ(ProgramOptions->ShowTextFrames, !frames);
    // The toggle must reach the job as well as the options, since the two hold the setting
    // separately.
    EXPECT_EQ(CurrentJob->LayoutFlag, ProgramOptions->ShowTextFrames ? 1 : 0);
    press(Qt::Key_F3);
    EXPECT_EQ(ProgramOptions->ToolSim, !sim);
    EXPECT_EQ(CurrentJob->ToolSimulation, ProgramOptions->ToolSim ? 1 : 0);
    press(Qt::Key_F2, Qt::AltModifier);
    EXPECT_EQ(ProgramOptions->ShowGrid, !grid);
    EXPECT_EQ(ProgramOptions->ShowTextFrames, !frames); // Alt+F2 is the grid only
    press(Qt::Key_F3, Qt::ControlModifier);
    press(Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(keyHost.zoomBacks, 1);
    EXPECT_EQ(keyHost.allObjects, 1);
}

} // namespace

TEST_F(KeyboardShortcutsTest, F4ToF6OpenTheTextGridEditorOnTheirPage) {
    press(Qt::Key_F4);
    press(Qt::Key_F5);
    press(Qt::Key_F6);
    press(Qt::Key_F4, Qt::ControlModifier); // whole drawing, not the editor
    // In the order of the presses, F4 opens page 1, F5 page 3 and F6 page 0. Ctrl+F4 adds no page
    // and shows up in the other counter.
    EXPECT_EQ(keyHost.editorPages, (std::vector<int>{1, 3, 0}));
    EXPECT_EQ(keyHost.allObjects, 1);
}
