// Programs of the engraver language written ordered by pass and tool
// (protocol 5), each pass of a path written out.
#include <gtest/gtest.h>

#include "MachineFixture.h"
#include "machine/OutputState.h"
#include "model/QVJob.h"

using machinetest::expectProgram;

namespace {

// Runs the vector writer with protocol 5 over the objects a test has added to the current job and
// hands back the bytes of the command file for comparison.
class OrderedWriterTest : public machinetest::MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        setup_.protocol = 5;
    }
    QByteArray writeWith(machine::WriterHooks hooks) {
        machine::CommandWriter out;
        EXPECT_TRUE(out.openForAppend(CommandFile));
        machine::VectorWriter writer(out, setup_, machinetest::testTexts(), std::move(hooks));
        // Machine output mode is set to 1 before the vectors are written and stays so until the
        // guard leaves scope.
        const render::FlagGuard outputOn(MachineOutputMode, uint8_t(1));
        writer.OutputJobVectors(*CurrentJob, 1);
        // Closing comes before reading, so that bytes still held in the writer's buffer are in the
        // file.
        EXPECT_TRUE(out.close());
        return machinetest::readFile(CommandFile);
    }
};

// The change to a 100 wide tool for normal work, shown as 01.00 mm. Most tests expect it once,
// after the move to the first point.
const QByteArray kEngraving100 = "W0,S0,DChange tool Engraving/01.00 mm,t4,S1,";

// The cut-out is added first but written second. Its depth grows by 40 a pass up to the material
// thickness of 150, so the passes go to 40, 80, 120 and 150: the fourth is held at 150 instead of
// 160. Progress stands at 50 % because one of two objects is done, and it is written once for the
// four passes.
TEST_F(OrderedWriterTest, CutOutInSeveralPassesAfterTheNormalWork) {
    TQVObject* cut = addPath({{3000, 1000, 0}, {4000, 1000, 1}, {4000, 2000, 1}, {3000, 1000, 1}}, 3);
    cut->EngravingParameters.edit().CutOutDepth = 40;
    cut->EngravingParameters.edit().MaterialThickness = 150;
    addPath({{1000, 1000, 0}, {2000, 1000, 1}, {2000, 2000, 1}, {1000, 1000, 1}});
    // Coordinates are relative to the last point: right, up, then back to the start. The path ends
    // where it began, so the later move of 2000,0 leads from 1000,1000 to 3000,1000.
    const QByteArray path = "1000,0,0,1000,-1000,-1000,";
    // The move to the first point comes before the tool change; each pass then
    // starts there (a zero move, dropped; after a closed path a zero draw).
    expectProgram(writeWith({}),
                  {"M1000,1000,", kEngraving100, "DProgress 000%Pass 01/01,", "P200,50,1500,0,1500,",
                   path,                                                     // normal
                   "M2000,0,", "W0,S0,DChange tool Cut-out/01.00 mm,t4,S1,", // cut-out
                   "DProgress 050%Pass 01/04,", "P300,40,1500,0,800,", path, //
                   "P300,80,1500,0,800,", "0,0,", path,                      //
                   "P300,120,1500,0,800,", "0,0,", path,                     //
                   "P300,150,1500,0,800,", "0,0,", path});
}

TEST_F(OrderedWriterTest, MultiPassWithPausesAndCleaningDepth) {
    TQVObject* o = addPath({{0, 100, 0}, {100, 100, 1}});
    o->MultiPass = 1;
    // Mode 1 pauses before each pass, and the pause ahead of the cleaning pass carries no pass
    // number. The line is open and ends at 100,100, so passes two and three first go back with the
    // pen up by -100,0. The progress text is written again after each pause.
    o->PauseMode = 1;
    o->CleaningPass = 1;
    o->CleaningDepth = 5;
    o->EngravingParameters.edit().CutOutDepth = 20;         // depth 50: 20, 40 and 55 with the cleaning depth
    expectProgram(writeWith({}), {"M0,100,", kEngraving100, //
                                  "W0,S0,DPause           Pass 01/03,t4,S1,", "DProgress 000%Pass 01/03,", //
                                  "P200,20,1500,0,1500,", "100,0,",                                        //
                                  "W0,S0,DPause           Pass 02/03,t4,S1,", "DProgress 000%Pass 02/03,", //
                                  "P200,40,1500,0,1500,", "M-100,0,", "100,0,",                            //
                                  "W0,S0,DPause,t4,S1,", "DProgress 000%Pass 03/03,",                      //
                                  "P200,55,1500,0,1500,", "M-100,0,", "100,0,"});
}

TEST_F(OrderedWriterTest, OffsetPathAndFillEachStartWithThePenUp) {
    TQVObject* o = addPath(
        {{0, 100, 0}, {1000, 100, 1}, {10, 10, 1}, {990, 10, 1}, {990, 20, 1}, {500, 500, 1}, {600, 500, 1}});
    // Each mark is the zero-based index of the last point before its part: 1 puts the start of the
    // offset path at index 2, and 4 puts the start of the fill at index 5. With an offset path
    // present the original line from 0,100 to 1000,100 is not drawn. The pen goes from 0,100
    // straight to 10,10, hence M10,-90, and from 990,20 to 500,500, hence M-490,480.
    o->CorrectionMark = 1; // points 3 to 5: the offset path
    o->FillMark = 4;       // points 6 and 7: the fill
    expectProgram(writeWith({}),
                  {"M0,100,", kEngraving100, "DProgress 000%Pass 01/01,", "P200,50,1500,0,1500,", "M10,-90,",
                   "980,0,", "0,10,", "M-490,480,", "100,0,"});
}

TEST_F(OrderedWriterTest, PauseBeforeTheLastPassOnly) {
    TQVObject* o = addPath({{0, 100, 0}, {100, 100, 1}});
    o->MultiPass = 1;
    // Mode 2 leaves out the pause before the first pass. With 25 a pass and a depth of 50, the
    // second pass is the last one, so a single pause is expected.
    o->PauseMode = 2;
    o->EngravingParameters.edit().CutOutDepth = 25; // depth 50: two passes
    expectProgram(writeWith({}), {"M0,100,", kEngraving100, "DProgress 000%Pass 01/02,",
                                  "P200,25,1500,0,1500,", "100,0,", "W0,S0,DPause,t4,S1,",
                                  "DProgress 000%Pass 02/02,", "P200,50,1500,0,1500,", "M-100,0,", "100,0,"});
}

TEST_F(OrderedWriterTest, SortedByToolWidthWithOneChangePerWidth) {
    // The 100 wide object, added second, is written first. The two 300 wide ones follow in the
    // order they were added and share one tool change, so the third object starts with just a move
    // and its own P record.
    setup_.sortCutterWidth = true;
    addPath({{0, 100, 0}, {100, 100, 1}})->EngravingParameters.edit().ToolWidth = 300;
    addPath({{0, 200, 0}, {100, 200, 1}});
    addPath({{0, 300, 0}, {100, 300, 1}})->EngravingParameters.edit().ToolWidth = 300;
    expectProgram(writeWith({}),
                  {"M0,200,", kEngraving100, "DProgress 000%Pass 01/01,", "P200,50,1500,0,1500,",
                   "100,0,", //
                   "M-100,-100,", "W0,S0,DChange tool Engraving/03.00 mm,t4,S1,", "DProgress 033%Pass 01/01,",
                   "P200,50,1500,0,1500,", "100,0,",                 //
                   "M-100,200,", "P200,50,1500,0,1500,", "100,0,"}); // 66.7 %: none
}

// The letters differ in depth and tool width. Equal bytes alone would also hold if those
// differences were lost in both outputs, so the counts below show that they reached the file.
TEST_F(OrderedWriterTest, LettersOfATextAreWrittenAsEachAloneWouldBe) {
    const auto [together, alone] = writeVariedLetters();
    EXPECT_EQ(together, alone);
    // Every letter's pass sends its record: the deeper one its own depth; the
    // wider tool is changed to once.
    EXPECT_EQ(together.count("P200,80,1500,0,1500,"), 1);
    EXPECT_EQ(together.count("W0,S0,DChange tool Engraving/02.50 mm,t4,S1,"), 1);
}

TEST_F(OrderedWriterTest, LongLinesOfLargeLettersAreWrittenAsEachLetterAlone) {
    const auto [together, alone] = writeLettersAloneAndTogether(addLargeLetters);
    // Makes sure the output is longer than two buffers, so the comparison also covers text that
    // runs across the end of a buffer.
    EXPECT_GT(together.size(), 2 * machine::CommandWriter::kBufferSize);
    EXPECT_EQ(together, alone);
}

TEST_F(OrderedWriterTest, WordsMetAgainAreWrittenAsEachLetterAlone) {
    const auto [together, alone] = writeLettersAloneAndTogether(addRepeatedWords);
    EXPECT_EQ(together, alone);
    EXPECT_EQ(together.count("DProgress "), alone.count("DProgress ")); // one pass, letter by letter
}

TEST_F(OrderedWriterTest, LettersMetAgainAreWrittenAsEachLetterAlone) {
    // Each entry is a function that fills the job with words whose letters or groups of letters
    // come back, and each is put through the same comparison of whole text against single letters.
    const struct {
        const char* what;
        void (*add)(bool separated);
    } cases[] = {{"letters met again after new ones", addSwappedWords},
                 {"words met again near a tie", addWordsNearATie},
                 {"words joined from words met before", addJoinedWords},
                 {"words of long letters met again", addLongLetterWords},
                 {"words of many letters of their own met again", addManyLetterWords}};
    for (const auto& c : cases) {
        // A failed comparison does not stop the loop, so the trace names the case it belongs to.
        SCOPED_TRACE(c.what);
        const auto [together, alone] = writeLettersAloneAndTogether(c.add);
        EXPECT_EQ(together, alone);
    }
}

// Progress is the share of objects finished before the current one: 0, 1, 2 and 3 of 4 give 000,
// 025, 050 and 075 %. No 100 % is written at the end. Each M-100,100 leads from the end of one
// line to the start of the next, 100 higher.
TEST_F(OrderedWriterTest, ProgressAtEveryQuarter) {
    for (int i = 1; i <= 4; ++i)
        addPath({{0, 100 * i, 0}, {100, 100 * i, 1}});
    expectProgram(writeWith({}),
                  {"M0,100,", kEngraving100, "DProgress 000%Pass 01/01,", "P200,50,1500,0,1500,", "100,0,",
                   "M-100,100,", "DProgress 025%Pass 01/01,", "P200,50,1500,0,1500,", "100,0,", "M-100,100,",
                   "DProgress 050%Pass 01/01,", "P200,50,1500,0,1500,", "100,0,", "M-100,100,",
                   "DProgress 075%Pass 01/01,", "P200,50,1500,0,1500,", "100,0,"});
}

TEST_F(OrderedWriterTest, ToolChangerSelectsTheSlotByUsage) {
    // With a tool changer the slot command replaces the pause with the change text. Slots are
    // numbered from one, so tools[2] is c3 and tools[4] is c5. Both tools[0] and tools[2] fit the
    // normal object, and the later one is taken.
    setup_.toolChanger = true;
    setup_.tools[0] = {100, ToolUsageNormal, 0};
    setup_.tools[2] = {100, ToolUsageNormal, 0};
    setup_.tools[4] = {100, ToolUsageCutOut, 0};
    addPath({{0, 100, 0}, {100, 100, 1}});
    TQVObject* cut = addPath({{0, 200, 0}, {100, 200, 1}}, 3);
    cut->EngravingParameters.edit().CutOutDepth = 100; // thickness 100: one pass
    expectProgram(writeWith({}),
                  {"M0,100,", "c3,", "DProgress 000%Pass 01/01,", "P200,50,1500,0,1500,", "100,0,",
                   "M-100,100,", "c5,", "DProgress 050%Pass 01/01,", "P300,100,1500,0,800,", "100,0,"});
}

// The normal object leaves no trace: the first move goes straight to 0,200, and progress starts at
// 0 % instead of the 50 % it would show if the left-out object counted as done. The frame reaches
// its full depth of 100 in one pass.
TEST_F(OrderedWriterTest, LaserJobWritesOnlyCutOutsAndFrames) {
    addPath({{0, 100, 0}, {100, 100, 1}});
    TQVObject* frame = addPath({{0, 200, 0}, {100, 200, 1}}, 2);
    frame->EngravingParameters.edit().CutOutDepth = 100;
    const render::FlagGuard laser(LaserJobActive, uint8_t(1));
    expectProgram(writeWith({}), {"M0,200,", "W0,S0,DChange tool Frame/01.00 mm,t4,S1,",
                                  "DProgress 000%Pass 01/01,", "P300,100,1500,0,800,", "100,0,"});
}

TEST_F(OrderedWriterTest, ToolSlots) {
    setup_.tools[0] = {100, ToolUsageNormal, 0x0000FF};
    setup_.tools[2] = {100, ToolUsageNormal, 0x00FF00};
    // The command writer is never opened, because looking up a slot needs no file.
    machine::CommandWriter out;
    machine::VectorWriter writer(out, setup_, machinetest::testTexts());
    // The lookup by usage takes the later of two fitting slots, while the one by width and colour
    // takes the first when colour is not in use.
    EXPECT_EQ(writer.ToolSlotForUsage(100, 1), 3);
    EXPECT_EQ(writer.ToolSlotFor(100, 0), 1);
    EXPECT_EQ(writer.ToolSlotForUsage(100, 3), 1); // no cut-out tool of that width
    // No tool is 250 wide, so the lookup falls back to slot 1.
    EXPECT_EQ(writer.ToolSlotFor(250, 0), 1);

    setup_.useColorForToolChanger = true;
    // A second writer is built after the option changes, so the test holds whether a writer copies
    // the setup or refers to it.
    machine::VectorWriter byColour(out, setup_, machinetest::testTexts());
    EXPECT_EQ(byColour.ToolSlotFor(100, 0x00FF00), 3);
    // Choosing by colour also leaves the chosen colour in the global CurrentToolColour, a side
    // effect callers must expect.
    EXPECT_EQ(CurrentToolColour, 0x00FF00u);
}

// Each object has a single point at the origin, so only kind and width can decide the order. The
// plate stays first, normal objects follow by rising width, then the cut-out, the frame and last
// the object of kind 0. The frame was added before the cut-out of the same width, so their order
// comes from the kind and not from the order of adding.
TEST_F(OrderedWriterTest, SortByCutterWidthGroupsNormalThenCutOut) {
    TQVObject* frame = addPath({{0, 0, 0}}, 2);
    TQVObject* normal200 = addPath({{0, 0, 0}});
    normal200->EngravingParameters.edit().ToolWidth = 200;
    TQVObject* cut100 = addPath({{0, 0, 0}}, 3);
    TQVObject* normal100 = addPath({{0, 0, 0}});
    TQVObject* none = addPath({{0, 0, 0}}, 0);
    TQVObject* plate = CurrentJob->PlateObject();
    // The result, 3, equals the index of the first object after the plate and the two normal ones,
    // here cut100.
    EXPECT_EQ(machine::SortByCutterWidth(*CurrentJob), 3);
    const std::vector<TQVObject*> expected{plate, normal100, normal200, cut100, frame, none};
    // Stops the test on a wrong count, since the loop runs to the job's count and would otherwise
    // index past the end of expected.
    ASSERT_EQ(CurrentJob->Count(), int(expected.size()));
    for (int i = 0; i < CurrentJob->Count(); ++i)
        EXPECT_EQ(CurrentJob->Items(i), expected[size_t(i)]) << "object " << i;
}

} // namespace
