// Programs of the engraver language written object by object (protocol 0):
// the expected commands are worked out by hand from the language rules.
#include <gtest/gtest.h>

#include "MachineFixture.h"
#include "machine/OutputState.h"
#include "model/QVJob.h"

using machinetest::expectProgram;

namespace {

class EngraverWriterTest : public machinetest::MachineTest {
  protected:
    // Letters of a text (group 7) condensed by scale about each letter's left
    // edge (its top edge in a job turned for output), after a path that takes
    // the tool prompt and leaves the pen at (100, 10).
    struct CondensedLetter {
        int32_t edge;
        TPolyPoint a, b, c;
    };
    void addCondensedLetters(double scale, std::initializer_list<CondensedLetter> letters, bool turned = false) {
        TQVObject* block = addObject(qokTextBlock, 7);
        block->FlagSet = TextFlag;
        block->EngravingType = 1;
        block->EngravingParameters = TEngraveParameters();
        TQVObject* path = addObject(qokPolyline);
        path->EngravingType = 1;
        path->EngravingParameters = TEngraveParameters();
        path->AddPoint(10, 10, 0);
        path->AddPoint(100, 10, 1);
        for (const CondensedLetter& l : letters) {
            TQVObject* c = addObject(qokCharacter, 7);
            c->TrueType = 0;
            c->EngravingType = 1;
            c->EngravingParameters = TEngraveParameters();
            (turned ? c->ScaleY : c->ScaleX) = scale;
            c->BoxLeft = turned ? 500 : l.edge;
            c->BoxTop = turned ? l.edge : 500;
            for (const TPolyPoint& p : {l.a, l.b, l.c})
                c->AddPoint(p.X, p.Y, p.Pen);
        }
    }
};

const QByteArray kToolPrompt100 = "W0,S0,DChange tool(1.00 mm) !,t4,DPress start,S1,";
const QByteArray kCutOut = "W0,S0,DCut-out,t4,DPress start,S1,";
const QByteArray kFrame = "W0,S0,DEngrave frame,t4,DPress start,S1,";

TEST_F(EngraverWriterTest, Rectangle) {
    addPath({{1000, 1000, 0}, {3000, 1000, 1}, {3000, 2000, 1}, {1000, 2000, 1}, {1000, 1000, 1}});
    // The defaults object's record is all zero: the first object sets its parameters and asks for its tool.
    expectProgram(write(), {"P200,50,1500,0,1500,", "M1000,1000,", kToolPrompt100, "2000,0,", "0,1000,",
                            "-2000,0,", "0,-1000,"});
    EXPECT_EQ(PenPosX, 1000);
    EXPECT_EQ(PenPosY, 1000);
}

TEST_F(EngraverWriterTest, ParametersAndToolPromptOnlyWhenTheyChange) {
    addPath({{0, 100, 0}, {100, 100, 1}});
    addPath({{0, 200, 0}, {100, 200, 1}}); // same record: nothing but the path
    addPath({{0, 300, 0}, {100, 300, 1}})->EngravingParameters.edit().Depth = 80; // new depth, same tool
    TQVObject* wide = addPath({{0, 400, 0}, {100, 400, 1}});
    wide->EngravingParameters.edit().Depth = 80;
    wide->EngravingParameters.edit().ToolWidth = 250;
    OutputOriginX = 500;
    OutputOriginY = 250;
    expectProgram(write(), {"P200,50,1500,0,1500,", "M500,350,", kToolPrompt100, "100,0,", // 1
                            "M-100,100,", "100,0,",                                        // 2
                            "P200,80,1500,0,1500,", "M-100,100,", "100,0,",                // 3
                            "P200,80,1500,0,1500,", "M-100,100,",                          // 4
                            "W0,S0,DChange tool(2.50 mm) !,t4,DPress start,S1,", "100,0,"});
}

TEST_F(EngraverWriterTest, TextOfEngravingFontCharacters) {
    TQVObject* block = addObject(qokTextBlock, 7);
    block->FlagSet = TextFlag;
    block->EngravingType = 1;
    block->EngravingParameters = TEngraveParameters();
    // Condensed to half width about the box's left edge.
    TQVObject* a = addObject(qokCharacter, 7);
    a->TrueType = 0;
    a->EngravingType = 1;
    a->EngravingParameters = TEngraveParameters();
    a->ScaleX = 0.5;
    a->BoxLeft = 1000;
    a->BoxTop = 500;
    a->AddPoint(1000, 500, 0);
    a->AddPoint(1400, 900, 1);
    a->AddPoint(1800, 500, 1);
    // Italic: slanted by 10 degrees about its reference point (2000, 1500).
    TQVObject* b = addObject(qokCharacter, 7);
    b->TrueType = 0;
    b->FontStyle = fsItalic;
    b->EngravingType = 1;
    b->EngravingParameters = TEngraveParameters();
    b->BoxLeft = 2000;
    b->BoxTop = 500;
    b->ReferenceX = 2000;
    b->ReferenceY = 1500;
    b->AddPoint(2000, 500, 0);  // 1000 above the reference: x + 174, y + 15
    b->AddPoint(2000, 1500, 1); // on the reference line: unchanged
    expectProgram(write(), {"P200,50,1500,0,1500,", "M1000,500,", kToolPrompt100, "200,400,", "200,-400,",
                            "M774,15,", "-174,985,"});
}

TEST_F(EngraverWriterTest, RepeatedLetterShapesAtNewPlaces) {
    // Half width: the steps depend on where the points lie against the edge,
    // not against the first point, and a tie rounds to even after the edge is added.
    addCondensedLetters(0.5, {
                                 {1000, {1000, 500, 0}, {1003, 900, 1}, {1007, 500, 1}},  // 0, 1.5, 3.5: 0, 2, 4
                                 {2000, {2000, 500, 0}, {2003, 900, 1}, {2007, 500, 1}},  // the same shape
                                 {3000, {3000, 500, 0}, {3003, 900, 1}, {3005, 500, 1}},  // last point 2.5: 2
                                 {4001, {4002, 600, 0}, {4005, 1000, 1}, {4007, 600, 1}}, // moved by one: 0.5, 2, 3
                                 {5000, {5000, 700, 0}, {5003, 1100, 1}, {5007, 700, 1}}, // the first shape, lower
                                 {6000, {6000, 500, 0}, {6003, 900, 0}, {6007, 500, 1}},  // one pen up
                                 {7001, {7001, 500, 0}, {7004, 900, 1}, {7008, 500, 1}},  // odd edge: ties go down
                             });
    expectProgram(write(), {"P200,50,1500,0,1500,", "M10,10,", kToolPrompt100, "90,0,", //
                            "M900,490,", "2,400,", "2,-400,",                          //
                            "M996,0,", "2,400,", "2,-400,",                            //
                            "M996,0,", "2,400,", "0,-400,",                            //
                            "M1000,100,", "1,400,", "1,-400,",                         //
                            "M996,100,", "2,400,", "2,-400,",                          //
                            "M996,-200,", "M2,400,", "2,-400,",                        //
                            "M997,0,", "1,400,", "2,-400,"});
    EXPECT_EQ(PenPosX, 7004);
    EXPECT_EQ(PenPosY, 500);
}

TEST_F(EngraverWriterTest, RepeatedLetterShapesOfATurnedJob) {
    // Turned for output, the letters are condensed along Y about their top edges.
    const render::FlagGuard turned(JobTurnedForSplit, uint8_t(1));
    addCondensedLetters(0.5,
                        {
                            {1000, {500, 1000, 0}, {900, 1003, 1}, {500, 1007, 1}}, // 0, 1.5, 3.5: 0, 2, 4
                            {2000, {500, 2000, 0}, {900, 2003, 1}, {500, 2007, 1}}, // the same shape
                            {3001, {500, 3001, 0}, {900, 3004, 1}, {500, 3008, 1}}, // odd edge: ties go down
                        },
                        true);
    expectProgram(write(), {"P200,50,1500,0,1500,", "M10,10,", kToolPrompt100, "90,0,", //
                            "M400,990,", "400,2,", "-400,2,",                          //
                            "M0,996,", "400,2,", "-400,2,",                            //
                            "M0,997,", "400,1,", "-400,2,"});
}

TEST_F(EngraverWriterTest, LetterStepsNearATieFarFromTheOrigin) {
    // A scale just below 0.9 puts 5 from the edge a hair below 4.5: near the
    // origin that rounds to 4, but beyond 2^25 the sum with the edge is a tie
    // and an odd edge rounds it up to 5.
    addCondensedLetters(0.8999999999996362,
                        {
                            {1000, {1000, 500, 0}, {1005, 900, 1}, {1010, 500, 1}},
                            {2000, {2000, 500, 0}, {2005, 900, 1}, {2010, 500, 1}},
                            {33554433, {33554433, 500, 0}, {33554438, 900, 1}, {33554443, 500, 1}},
                            {33554435, {33554435, 500, 0}, {33554440, 900, 1}, {33554445, 500, 1}},
                            {33554434, {33554434, 500, 0}, {33554439, 900, 1}, {33554444, 500, 1}},
                            {3001, {3001, 500, 0}, {3006, 900, 1}, {3011, 500, 1}},
                        });
    expectProgram(write(), {"P200,50,1500,0,1500,", "M10,10,", kToolPrompt100, "90,0,", //
                            "M900,490,", "4,400,", "5,-400,",                          //
                            "M991,0,", "4,400,", "5,-400,",                            //
                            "M33552424,0,", "5,400,", "4,-400,",                       //
                            "M-7,0,", "5,400,", "4,-400,",                             //
                            "M-10,0,", "4,400,", "5,-400,",                            //
                            "M-33551442,0,", "4,400,", "5,-400,"});
}

TEST_F(EngraverWriterTest, LettersOfATextAreWrittenAsEachAloneWouldBe) {
    const auto [together, alone] = writeVariedLetters();
    EXPECT_EQ(together, alone);
    // The letters that differ are written as they ask: a deeper record and
    // back, a wider tool and back (the record differs, its command does not),
    // the two letters of a text engraved in passes (each pass block sends the
    // record again).
    EXPECT_EQ(together.count("P200,80,1500,0,1500,"), 1);
    EXPECT_EQ(together.count("P200,50,1500,0,1500,"), 4 + 2);
    EXPECT_EQ(together.count("W0,S0,DChange tool(2.50 mm) !,t4,DPress start,S1,"), 1);
    EXPECT_EQ(together.count("W0,S0,DChange tool(1.00 mm) !,t4,DPress start,S1,"), 2);
    EXPECT_EQ(together.count("B0,f,"), 2);
}

TEST_F(EngraverWriterTest, LongLinesOfLargeLettersAreWrittenAsEachLetterAlone) {
    const auto [together, alone] = writeLettersAloneAndTogether(addLargeLetters);
    EXPECT_GT(together.size(), 2 * machine::CommandWriter::kBufferSize);
    EXPECT_EQ(together, alone);
}

TEST_F(EngraverWriterTest, WordsMetAgainAreWrittenAsEachLetterAlone) {
    const auto [together, alone] = writeLettersAloneAndTogether(addRepeatedWords);
    EXPECT_EQ(together, alone);
    // The word at its second place, from the end of the first (1254, 540): its
    // letters condensed about even, odd, odd and even edges (a tie of 0.9 * 5
    // goes to the even sum), with the moves between them.
    EXPECT_TRUE(together.contains("M746,-40,27,80,27,-80,M-40,40,26,0,"    // a at 2000
                                  "M36,-40,0,80,40,0,0,-80,-40,0,"         // b at 2071
                                  "M116,0,-44,0,0,80,44,0,"                // c at 2143
                                  "M22,-80,27,80,27,-80,M-40,40,26,0,M")); // a at 2214
}

TEST_F(EngraverWriterTest, WordsMetAgainNearATieAreWrittenAsEachLetterAlone) {
    const auto [together, alone] = writeLettersAloneAndTogether(addWordsNearATie);
    EXPECT_EQ(together, alone);
    // The far words' second letter rounds its middle point up, the near words' down.
    EXPECT_EQ(together.count("M14,0,5,80,4,-80,"), 30);
    EXPECT_EQ(together.count("M14,0,4,80,5,-80,"), 60);
}

TEST_F(EngraverWriterTest, WordsBuiltFromLettersMetBeforeAreWrittenAsEachLetterAlone) {
    const struct {
        const char* what;
        void (*add)(bool separated);
    } cases[] = {{"letters met again after new ones", addSwappedWords},
                 {"words joined from words met before", addJoinedWords},
                 {"words of long letters met again", addLongLetterWords},
                 {"words of many letters of their own met again", addManyLetterWords}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [together, alone] = writeLettersAloneAndTogether(c.add);
        EXPECT_EQ(together, alone);
    }
}

TEST_F(EngraverWriterTest, CutOutInSeveralPasses) {
    TQVObject* o = addPath({{500, 500, 0}, {1500, 500, 1}, {1500, 1500, 1}, {500, 500, 1}}, 3);
    o->EngravingParameters.edit().CutOutDepth = 40;
    o->EngravingParameters.edit().MaterialThickness = 160;
    // Announced when met in the first pass; no parameter command and no tool prompt for cut-outs.
    expectProgram(write(), {kCutOut, "M500,500,", "B1,DPass 1,Z40,0,WO,P300,40,1500,0,800,b,W1,",
                            "B2,DPass 2,Z40,0,WO,P300,80,1500,0,800,b,W1,",
                            "B3,DPass 3,Z40,0,WO,P300,120,1500,0,800,b,W1,",
                            "B4,DPass 4,Z40,0,WO,P300,160,1500,0,800,b,W1,", "B0,f,", "1000,0,", "0,1000,",
                            "-1000,-1000,", "l,"});
}

TEST_F(EngraverWriterTest, CutOutRemainderGetsNoPassOfItsOwn) {
    TQVObject* o = addPath({{500, 500, 0}, {1500, 500, 1}}, 3);
    o->EngravingParameters.edit().CutOutDepth = 40;
    o->EngravingParameters.edit().MaterialThickness = 150;
    expectProgram(write(), {kCutOut, "M500,500,", "B1,DPass 1,Z40,0,WO,P300,40,1500,0,800,b,W1,",
                            "B2,DPass 2,Z40,0,WO,P300,80,1500,0,800,b,W1,",
                            "B3,DPass 3,Z40,0,WO,P300,120,1500,0,800,b,W1,", "B0,f,", "1000,0,", "l,"});
}

TEST_F(EngraverWriterTest, MultiPassWithRemainderAndPauses) {
    TQVObject* o = addPath({{0, 100, 0}, {100, 100, 1}});
    o->MultiPass = 1;
    o->EngravingParameters.edit().Depth = 50;
    o->EngravingParameters.edit().CutOutDepth = 20;
    expectProgram(write(), {"P200,50,1500,0,1500,", "M0,100,", kToolPrompt100,
                            "B1,Z20,0,P200,20,1500,0,1500,b,", "B2,Z20,0,P200,40,1500,0,1500,b,",
                            "B3,Z10,0,P200,50,1500,0,1500,b,", "B0,f,", "100,0,", "l,"});

    CurrentJob->DeleteObject(1);
    TQVObject* paused = addPath({{0, 100, 0}, {100, 100, 1}});
    paused->MultiPass = 1;
    paused->PauseMode = 1;
    paused->EngravingParameters.edit().Depth = 50;
    paused->EngravingParameters.edit().CutOutDepth = 20;
    machine::createOutputState(folder_);
    QFile::remove(CommandFile);
    const QByteArray pause = ",W0,S0,DPause,t4,DPress start,S1";
    expectProgram(write(), {"P200,50,1500,0,1500,", "M0,100,", kToolPrompt100,
                            "B1,Z20,0,P200,20,1500,0,1500,b,", "B2" + pause + ",Z20,0,P200,40,1500,0,1500,b,",
                            "B3" + pause + ",Z10,0,P200,50,1500,0,1500,b,", "B0,f,", "100,0,", "l,"});
}

TEST_F(EngraverWriterTest, CharactersTakeTheMultiPassFlagOfTheirText) {
    TQVObject* block = addObject(qokTextBlock, 3);
    block->FlagSet = TextFlag;
    block->MultiPass = 1;
    block->EngravingType = 1;
    TQVObject* c = addObject(qokCharacter, 3);
    c->TrueType = 0;
    c->EngravingType = 1;
    c->EngravingParameters = TEngraveParameters();
    c->EngravingParameters.edit().CutOutDepth = 25; // depth 50: two passes
    c->AddPoint(0, 0, 0);
    c->AddPoint(0, 100, 1);
    OutputOriginX = 10;
    expectProgram(write(),
                  {"P200,50,1500,0,1500,", "M10,0,", kToolPrompt100, "B1,Z25,0,P200,25,1500,0,1500,b,",
                   "B2,Z25,0,P200,50,1500,0,1500,b,", "B0,f,", "0,100,", "l,"});
}

TEST_F(EngraverWriterTest, NormalThenFramesThenCutOuts) {
    addPath({{100, 100, 0}, {200, 100, 1}});    // A normal
    addPath({{100, 300, 0}, {200, 300, 1}}, 3); // B cut-out
    addPath({{100, 200, 0}, {200, 200, 1}});    // C normal
    addPath({{100, 400, 0}, {200, 400, 1}}, 2); // F frame
    addPath({{100, 500, 0}, {200, 500, 1}}, 2); // G frame
    // B is met in the first pass: the cut-out announcement stands before C, once.
    expectProgram(write(), {"P200,50,1500,0,1500,", "M100,100,", kToolPrompt100, "100,0,",            // A
                            kCutOut, "M-100,100,", "100,0,",                                          // C
                            "M-100,200,", kFrame, "100,0,",                                           // F
                            "M-100,100,", "100,0,",                                                   // G
                            "M-100,-200,", "B1,DPass 1,Z100,0,WO,P300,100,1500,0,800,b,W1,", "B0,f,", // B
                            "100,0,", "l,"});
}

TEST_F(EngraverWriterTest, PenUpStepsAndTheFirstWrittenPoint) {
    // A pen-up step of at most 1 after a drawn point is drawn; a longer one is a move.
    addPath({{0, 100, 0}, {100, 100, 1}, {101, 99, 0}, {103, 99, 0}, {103, 200, 1}});
    expectProgram(write(),
                  {"P200,50,1500,0,1500,", "M0,100,", kToolPrompt100, "100,0,", "1,-1,", "M2,0,", "0,101,"});
}

TEST_F(EngraverWriterTest, ToolPathOffsetReplacesTheContour) {
    TQVObject* o = addPath({{0, 0, 0}, {1000, 0, 1}, {10, 10, 1}, {990, 10, 1}, {990, 20, 1}});
    o->CorrectionMark = 1; // points 3 to 5 are the offset path
    expectProgram(write(), {"P200,50,1500,0,1500,", "M10,10,", kToolPrompt100, "980,0,", "0,10,"});
}

TEST_F(EngraverWriterTest, ObjectOfOnePoint) {
    addPath({{300, 300, 1}});
    TQVObject* c = addPath({{400, 400, 1}}, 3);
    c->EngravingParameters.edit().CutOutDepth = 40;
    expectProgram(write(), {"P200,50,1500,0,1500,", "M300,300,", kCutOut, "M100,100,", "l,"});
}

TEST_F(EngraverWriterTest, OutputOrientation) {
    struct Case {
        uint8_t layout;
        int32_t x, y;
    } cases[] = {{0, 1000, 2000}, {1, 9000, 2000}, {2, 1000, 3000},
                 {3, 2000, 4000}, {4, 9000, 3000}, {5, 8000, 1000}};
    addPath({{1000, 2000, 0}});
    for (const Case& c : cases) {
        machine::createOutputState(folder_);
        QFile::remove(CommandFile);
        setup_.layoutType = c.layout;
        expectProgram(write(), {"P200,50,1500,0,1500,",
                                "M" + QByteArray::number(c.x) + "," + QByteArray::number(c.y) + ","});
    }
}

TEST_F(EngraverWriterTest, RotationOfOwnAndGroupedObjects) {
    TQVObject* own = addPath({{1000, 1000, 0}, {2000, 1000, 1}});
    own->Rotation = 900; // a quarter turn about the reference point
    own->ReferenceX = 1000;
    own->ReferenceY = 1000;
    TQVObject* grouped = addPath({{3000, 1000, 0}, {4000, 1000, 1}});
    grouped->Rotation = 900; // carried by its group alone, which has no turn
    grouped->GroupId = 5;
    TQVObject* group = addObject(qokTextBlock, 5);
    group->ReferenceX = 3000;
    group->ReferenceY = 1000;
    expectProgram(write(), {"P200,50,1500,0,1500,", "M1000,1000,", kToolPrompt100, "0,-1000,", "M2000,1000,",
                            "1000,0,"});

    machine::createOutputState(folder_);
    QFile::remove(CommandFile);
    group->Rotation = 1800; // half a turn about the group's reference point
    expectProgram(write(), {"P200,50,1500,0,1500,", "M1000,1000,", kToolPrompt100, "0,-1000,", "M2000,1000,",
                            "-1000,0,"});
}

TEST_F(EngraverWriterTest, LettersTurnWithTheirTextBlockAlone) {
    // Letters of a text block turned half round (1000, 1000), then of one not
    // turned, then of the turned one again: each letter takes its own block's turn.
    const auto block = [&](int32_t group) {
        TQVObject* b = addObject(qokTextBlock, group);
        b->FlagSet = TextFlag;
        b->EngravingType = 1;
        b->EngravingParameters = TEngraveParameters();
        return b;
    };
    TQVObject* turned = block(7);
    turned->ReferenceX = 1000;
    turned->ReferenceY = 1000;
    turned->Rotation = 1800;
    block(8);
    const auto letter = [&](int32_t group, int32_t x) {
        TQVObject* c = addObject(qokCharacter, group);
        c->TrueType = 0;
        c->EngravingType = 1;
        c->EngravingParameters = TEngraveParameters();
        c->BoxLeft = x;
        c->BoxTop = 1000;
        c->AddPoint(x, 1000, 0);
        c->AddPoint(x + 100, 1000, 1);
    };
    letter(7, 1000); // to (1000, 1000), (900, 1000)
    letter(8, 2000); // as it stands
    letter(7, 1200); // to (800, 1000), (700, 1000)
    expectProgram(write(), {"P200,50,1500,0,1500,", "M1000,1000,", kToolPrompt100, "-100,0,", //
                            "M1100,0,", "100,0,",                                           //
                            "M-1300,0,", "-100,0,"});
}

TEST_F(EngraverWriterTest, UnknownKindIsReportedAndSkipped) {
    addPath({{100, 100, 0}, {200, 100, 1}})->Kind = 12;
    addPath({{100, 200, 0}, {200, 200, 1}});
    expectProgram(write(), {"P200,50,1500,0,1500,", "M100,200,", kToolPrompt100, "100,0,"});
    ASSERT_EQ(prompts_->messageCount(), 1);
    EXPECT_EQ(prompts_->lastMessage(), GetLanguageText(214));
}

TEST_F(EngraverWriterTest, ZeroMoveIsNeverWritten) {
    addPath({{0, 0, 0}, {100, 0, 1}});
    expectProgram(write(), {"P200,50,1500,0,1500,", kToolPrompt100, "100,0,"});
}

} // namespace
