/*
 * Compares the engraver-language functions byte for byte with hand-written command strings:
 * blocks, operator stops, pass commands and progress messages. Except in the last test the texts
 * come from testTexts(), so rewording the shipped language files cannot upset these expectations.
 * The last test goes the other way and checks that the shipped texts have the form the programs
 * need.
 */
#include <gtest/gtest.h>

#include "MachineFixture.h"
#include "machine/EngraverLanguage.h"

using namespace machine;
using machinetest::testTexts;

namespace {

// Appears in the expected strings as "P200,50,1500,0,1500,": height, depth, down speed, delay,
// speed.
TEngraveParameters plateRecord() {
    TEngraveParameters p;
    p.Height = 200;
    p.Depth = 50;
    p.DownSpeed = 1500;
    p.Delay = 0;
    p.Speed = 1500;
    return p;
}

// The first flag gates all that stands before the P record: in the last row it is false, so the
// other flags and the 1500 leave no trace.
TEST(EngraverLanguage, PageHeaderFollowsTheMachineSetUp) {
    struct Case {
        EngraverSetup setup;
        const char* header;
    } cases[] = {
        {{true, true, false, true, 1500}, "z1,k0,k0,a1,r1500,P200,50,1500,0,1500,"},
        {{true, false, false, false, 0}, "z0,k0,a0,P200,50,1500,0,1500,"},
        {{true, false, true, false, 0}, "z0,k1,a0,P200,50,1500,0,1500,"},
        {{false, true, true, true, 1500}, "P200,50,1500,0,1500,"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pageHeader(plateRecord(), c.setup), QByteArray(c.header));
}

TEST(EngraverLanguage, ParameterCommandWritesTheDelayTimesTen) {
    EXPECT_EQ(parameterCommand(300, 120, 1000, 7, 800), QByteArray("P300,120,1000,70,800,"));
    EXPECT_EQ(parameterCommand(-5, 0, 0, 0, 0), QByteArray("P-5,0,0,0,0,"));
}

TEST(EngraverLanguage, EndBlockCarriesPlateRecordAndSize) {
    // The literal is split after \x03 because the D and 1 that follow are hex digits and would be
    // read as part of the escape.
    EXPECT_EQ(endBlock(plateRecord(), 10000, 5000),
              QByteArray("\x03"
                         "D1,1,0,P200,50,1500,0,1500,B0,300,50,1500,0,800,100,O1,F0,0,X0,1,0,0,0,0,0,"
                         "S10000,5000,;;;;;;;;;;;;;"));
}

TEST(EngraverLanguage, OperatorStopsCutTheirTextsToTheDisplay) {
    EngraverTexts t = testTexts();
    EXPECT_EQ(pageStop(2, 3, t), QByteArray("W0,S0,DPage 2/3 new material,t4,DPress start,S1,"));
    EXPECT_EQ(toolPrompt(150, 2, t), QByteArray("W0,S0,DChange tool(1.50 mm) !,t4,DPress start,S1,"));
    // Widths are in hundredths of a millimetre and the second argument is the number of decimals:
    // 2540 with 3 gives 25.400.
    EXPECT_EQ(toolPrompt(2540, 3, t), QByteArray("W0,S0,DChange tool(25.400 mm) !,t4,DPress start,S1,"));
    EXPECT_EQ(passPauseText(t), QByteArray(",W0,S0,DPause,t4,DPress start,S1"));

    // Long texts: the first message is cut at 23 characters with "W0,S0,D", the "(" at 24.
    t.changeTool = "Werkzeugwechsel jetzt bitte";
    t.page = "Seitenwechsel bitte jetzt";
    // "W0,S0,D" takes 7 of the 23 characters, which leaves 16 for the text: "Werkzeugwechsel" and
    // its space. The width in brackets is added after the cut.
    EXPECT_EQ(toolPrompt(100, 2, t), QByteArray("W0,S0,DWerkzeugwechsel (1.00 mm) !,t4,DPress start,S1,"));
    EXPECT_EQ(pageStop(12, 300, t),
              QByteArray("W0,S0,DSeitenwechsel bi 12/300 new material,t4,DPress start,S1,"));
    t.pause = "A very long pause message text";
    t.pressStart = "and an even longer press start text";
    // 24, 29, 45 and 48 characters in turn.
    EXPECT_EQ(passPauseText(t), QByteArray(",W0,S0,DA very long paus,t4,Dand an even long,S1"));
}

TEST(EngraverLanguage, MillimetresAlwaysTakeAPoint) {
    // German writes decimals with a comma, which also separates commands here, so "1,25" would
    // split the message in two.
    const testsupport::LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    const EngraverTexts t = testTexts();
    EXPECT_EQ(toolPrompt(125, 2, t), QByteArray("W0,S0,DChange tool(1.25 mm) !,t4,DPress start,S1,"));
    EXPECT_EQ(toolChangeStop(1, 1005, t), QByteArray("W0,S0,DChange tool Engraving/10.05 mm,t4,S1,"));
}

TEST(EngraverLanguage, PassCommandsOfTheMachineRunPasses) {
    const EngraverTexts t = testTexts();
    TEngraveParameters p = plateRecord();
    EXPECT_EQ(multiPassCommand(2, 20, 40, p, false, t), QByteArray("B2,Z20,0,P200,40,1500,0,1500,b,"));
    // The pause text brings its own leading comma but no closing one, so it fits straight behind
    // "B3".
    EXPECT_EQ(multiPassCommand(3, 10, 50, p, true, t),
              QByteArray("B3,W0,S0,DPause,t4,DPress start,S1,Z10,0,P200,50,1500,0,1500,b,"));
    p.CutOutHeight = 300;
    p.CutOutDownSpeed = 1200;
    p.CutOutDelay = 2;
    p.CutOutSpeed = 800;
    // The P record takes the CutOut fields, with the depth 120 equal to pass 3 times 40 and the
    // delay 2 written as 20.
    EXPECT_EQ(cutOutPassCommand(3, 40, p, t), QByteArray("B3,DPass 3,Z40,0,WO,P300,120,1200,20,800,b,W1,"));
}

TEST(EngraverLanguage, OrderedWriterStops) {
    const EngraverTexts t = testTexts();
    // The whole millimetres are padded to two digits here (01.50), unlike in toolPrompt (1.50).
    EXPECT_EQ(toolChangeStop(1, 150, t), QByteArray("W0,S0,DChange tool Engraving/01.50 mm,t4,S1,"));
    EXPECT_EQ(toolChangeStop(3, 1200, t), QByteArray("W0,S0,DChange tool Cut-out/12.00 mm,t4,S1,"));
    EXPECT_EQ(toolChangeStop(2, 50, t), QByteArray("W0,S0,DChange tool Frame/00.50 mm,t4,S1,"));
    EXPECT_EQ(orderedPassPause(1, 3, false, t), QByteArray("W0,S0,DPause           Pass 01/03,t4,S1,"));
    EXPECT_EQ(orderedPassPause(3, 3, true, t), QByteArray("W0,S0,DPause,t4,S1,"));
    EXPECT_EQ(progressMessage(25, 2, 12, t), QByteArray("DProgress 025%Pass 02/12,"));
}

TEST(EngraverLanguage, ShippedTextsAreCommandsOfTheLanguage) {
    // Texts 49 and 50 go into programs as they stand: each must be one operator stop.
    for (int index : {language::kEnglish, language::kGerman}) {
        language::setLanguageIndex(index);
        LoadLanguageFiles();
        const EngraverTexts t = EngraverTexts::fromLanguage();
        for (const QByteArray& command : {t.frameCommand, t.cutOutCommand}) {
            EXPECT_TRUE(command.startsWith("W0,S0,D")) << command.toStdString();
            EXPECT_TRUE(command.endsWith(",S1,")) << command.toStdString();
            EXPECT_EQ(command.count(",t4,D"), 1) << command.toStdString();
            EXPECT_LE(command.indexOf(",t4,D"), 23) << "first message longer than the display";
            EXPECT_FALSE(command.contains(';')) << "a ';' would end the program";
        }
        // toolChangeStop puts the slash behind the engraving text itself, while the cut-out and
        // frame texts must bring their own.
        EXPECT_FALSE(t.engraving.endsWith('/'));
        EXPECT_TRUE(t.cutOut.endsWith('/'));
        EXPECT_TRUE(t.frame.endsWith('/'));
    }
    // The loop ends with German selected, which must not carry over into later tests.
    language::resetLanguageService();
}

} // namespace
