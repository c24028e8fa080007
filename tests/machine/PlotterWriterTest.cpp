// Programs of the industry languages: HPGL written object by object, G-code
// written ordered by pass and tool. Every G-code program of these tests is
// read back line by line by a small parser.
#include <gtest/gtest.h>

#include "MachineFixture.h"
#include "machine/EngraveJob.h"
#include "machine/HpglGCode.h"
#include "machine/OutputState.h"
#include "model/Globals.h"
#include "model/QVJob.h"

using machinetest::expectProgram;

namespace {

TEST(HpglGCodeTexts, NumbersAndPositions) {
    QByteArray point;
    machine::appendHpglPoint(point, true, 2540, 1270);
    EXPECT_EQ(point, "PD1000 -500;");
    EXPECT_EQ(machine::hpglUnits(-2539), -999) << "truncated toward zero";

    machine::GCodeSetup setup;
    setup.coordinates = 3;
    setup.tableWidth = 30000;
    setup.tableHeight = 20000;
    EXPECT_EQ(machine::gcodePosition(setup, 1000, 2500), "X325.00 Y210.00");
    setup.coordinates = 0;
    EXPECT_EQ(machine::gcodePosition(setup, -5, 1234), "X12.34 Y-0.05");
    EXPECT_EQ(machine::gcodeFeed(1500), "900.00");

    // Hundredths at the edges: no whole part, the sign, and more than 32 bits of whole part.
    struct Case {
        int64_t hundredths;
        const char* text;
    };
    for (const Case& c :
         {Case{0, "0.00"}, Case{5, "0.05"}, Case{-5, "-0.05"}, Case{99, "0.99"}, Case{-100, "-1.00"},
          Case{999, "9.99"}, Case{1000, "10.00"}, Case{1007, "10.07"}, Case{99999, "999.99"},
          Case{100000, "1000.00"}, Case{123456, "1234.56"}, Case{999999, "9999.99"}, Case{1000000, "10000.00"},
          Case{2147483647, "21474836.47"}, Case{-2147483648, "-21474836.48"},
          Case{int64_t(2147483647) * 60, "1288490188.20"}, Case{429496729599, "4294967295.99"},
          Case{429496729600, "4294967296.00"}, Case{INT64_MIN, "-92233720368547758.08"}})
        EXPECT_EQ(machine::gcodeNumber(c.hundredths), c.text);
    QByteArray extremes;
    machine::appendHpglPoint(extremes, false, INT32_MAX, INT32_MIN);
    EXPECT_EQ(extremes, "PU845466002 845466003;") << "the largest positions keep their digits and sign";

    setup.cooling = true;
    int32_t line = 0;
    EXPECT_EQ(machine::gcodeHeader(setup, line), "N1 G21\r\nN2 G90\r\nN3 M03\r\nN4 S20000\r\nN5 M08\r\n");
    EXPECT_EQ(line, 6);
}

TEST(HpglGCodeTexts, HpglPointsAtTheEdgesOfTheirDigitsAndSigns) {
    struct Case {
        int32_t x, y;
        const char* text;
    };
    // Units truncate toward zero: no sign on a unit of 0; lengths change at 10, 1000 and a million units.
    for (const Case& c :
         {Case{0, 0, "PD0 0;"}, Case{-2, 2, "PD0 0;"}, Case{-3, 3, "PD-1 -1;"}, Case{3, -3, "PD1 1;"},
          Case{25, -26, "PD9 10;"}, Case{2539, 2540, "PD999 -1000;"},
          Case{253999, -254000, "PD99999 100000;"}, Case{2539999, -2540000, "PD999999 1000000;"},
          Case{-67108864, 67108863, "PD-26420812 -26420812;"}}) {
        QByteArray point;
        machine::appendHpglPoint(point, true, c.x, c.y);
        EXPECT_EQ(point, c.text) << c.x << ", " << c.y;
    }
    // Every position of a plate a metre and a half wide, as the rule in whole numbers has it.
    int wrong = 0;
    for (int32_t v = -150000; v <= 150000; ++v) {
        QByteArray point;
        machine::appendHpglPoint(point, false, v, v);
        const QByteArray expected = "PU" + QByteArray::number(machine::hpglUnits(v)) + ' ' +
                                    QByteArray::number(-machine::hpglUnits(v)) + ';';
        if (point != expected && ++wrong <= 5) ADD_FAILURE() << v << " written as " << point.toStdString();
    }
    EXPECT_EQ(wrong, 0);
}

TEST(HpglGCodeTexts, LineNumbersCountOnAcrossEveryEdge) {
    // Each start runs through a carry, a new digit or a change of how the number is held.
    for (const int32_t start : {-3, 0, 1, 7, 95, 995, 9999995, 99999995, 123456789, INT32_MAX - 7}) {
        machine::GCodeLineText line = machine::GCodeLineText::of(start);
        for (int32_t n = start; n < start + 7; ++n) {
            char text[16];
            EXPECT_EQ(QByteArray(text, line.put(text) - text), "N" + QByteArray::number(n));
        }
        EXPECT_EQ(line.number, start + 7);
        line.follow(98); // numbered elsewhere in between
        char text[16];
        EXPECT_EQ(QByteArray(text, line.put(text) - text), "N98");
        EXPECT_EQ(QByteArray(text, line.put(text) - text), "N99");
        EXPECT_EQ(QByteArray(text, line.put(text) - text), "N100");
    }
}

class PlotterWriterTest : public machinetest::MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        CurrentToolColour = 0;
        DefaultObject->EngravingParameters = TEngraveParameters();
    }

    // The program of the letters add makes, written as they stand and with
    // every object handed to the object writer on its own (a second writer,
    // which sees one object at a time).
    std::pair<QByteArray, QByteArray> writeTogetherAndObjectByObject(void (*add)(bool separated)) {
        CurrentJob->Clear();
        add(false);
        std::pair<QByteArray, QByteArray> programs;
        for (bool byObject : {false, true}) {
            machine::createOutputState(folder_);
            QFile::remove(CommandFile);
            machine::CommandWriter out;
            EXPECT_TRUE(out.openForAppend(CommandFile));
            machine::VectorWriter single(out, setup_, machinetest::testTexts());
            machine::WriterHooks hooks;
            if (byObject)
                hooks.objectVectors = [&](TQVJob& job, TQVObject& o) { single.OutputObjectVectors(job, o); };
            machine::VectorWriter writer(out, setup_, machinetest::testTexts(), hooks);
            const render::FlagGuard outputOn(MachineOutputMode, uint8_t(1));
            writer.OutputJobVectors(*CurrentJob, 1);
            EXPECT_TRUE(out.close());
            (byObject ? programs.second : programs.first) = machinetest::readFile(CommandFile);
        }
        return programs;
    }
};

TEST_F(PlotterWriterTest, HpglObjectsWithParametersAndPen) {
    setup_.protocol = 1;
    setup_.tools[2].Size = 200;
    TQVObject* a = addPath({{1000, 1000, 0}, {3540, 1000, 1}, {3540, 2270, 1}});
    a->EngravingParameters.edit().Speed = 1000;
    a->EngravingParameters.edit().ToolWidth = 200;
    TQVObject* b = addPath({{0, 0, 1}, {254, 0, 1}}); // its first point's pen is ignored
    b->EngravingParameters = a->EngravingParameters;
    expectProgram(write(), {"AS1000;VS1500;ZO50;", "PU393 -393;", "SP3;", "PD1393 -393;", "PD1393 -893;",
                            "PU0 0;", "PD100 0;"});
}

TEST_F(PlotterWriterTest, HpglRunsThatLeaveThePlateAndComeBack) {
    setup_.protocol = 1;
    std::vector<std::vector<TPolyPoint>> paths = {
        {{1000, 1000, 1}, {1254, 1000, 1}, {1254, 1508, 0}, {2540, 2540, 1}},
        {{1000, 1000, 0}, {-300, 1000, 1}, {1254, 1508, 1}, {2540, 2540, 1}}, // off the plate and back
        {{1000, 1000, 0}, {1254, 1000, 1}, {1254, 2, 1}, {2540, 2540, 1}},    // Y of 0 units
        {{2539999, 1000, 0}, {2540000, 1000, 1}, {2000, -5, 1}, {1000, 2539999, 1}, {1000, 2540000, 1}},
        {{0, 3, 1}}};
    // And a path through every position near both ends of the numbers' lengths, X one way, Y the other.
    std::vector<TPolyPoint>& sweep = paths.emplace_back();
    for (int32_t v = 0; v <= 2540010; v = v == 40000 ? 2520000 : v + 1)
        sweep.push_back({v, 2540003 - v, uint8_t(v % 3 != 0)});
    QByteArray expected;
    for (const std::vector<TPolyPoint>& path : paths) {
        TQVObject* o = addObject(qokPolyline);
        o->EngravingType = 1;
        o->EngravingParameters = TEngraveParameters();
        for (size_t k = 0; k < path.size(); ++k) {
            o->AddPoint(path[k].X, path[k].Y, path[k].Pen);
            machine::appendHpglPoint(expected, k > 0 && path[k].Pen != 0, path[k].X, path[k].Y);
        }
    }
    // Letters scaled across about their box's left side: by half, and by two
    // far beyond what a position holds (the largest position is written).
    const auto addLetter = [&](std::initializer_list<TPolyPoint> points, double scale) {
        TQVObject* letter = addPath(points);
        letter->Kind = qokCharacter;
        letter->TrueType = 0;
        letter->ScaleX = scale;
        letter->BoxLeft = 1000;
    };
    addLetter({{1000, 1270, 0}, {1508, 1270, 1}, {3540, 2540, 1}}, 0.5);
    expected += "PU393 -500;PD493 -500;PD893 -1000;";
    addLetter({{1000, 1270, 0}, {2000000000, 1270, 1}, {1508, 1270, 1}}, 2.0);
    expected += "PU393 -500;PD845466002 -500;PD793 -500;";
    EXPECT_EQ(write().toStdString(), expected.toStdString());
}

TEST_F(PlotterWriterTest, HpglHeightsMetAgainAfterOthersAreWrittenAsTheyStand) {
    setup_.protocol = 1;
    // Heights 256, 65,536 and 2^24 apart and back, alone and in letters of a text.
    const int32_t heights[] = {3000, 3256, 3000, 68536, 3256, 16780216, 3000, 2539999, 3, 3256};
    std::vector<TPolyPoint> path;
    for (size_t k = 0; k < std::size(heights); ++k)
        path.push_back({int32_t(1000 + 254 * k), heights[k], uint8_t(k % 4 != 0)});
    QByteArray expected;
    TQVObject* o = addPath({});
    for (size_t k = 0; k < path.size(); ++k) {
        o->AddPoint(path[k].X, path[k].Y, path[k].Pen);
        machine::appendHpglPoint(expected, k > 0 && path[k].Pen != 0, path[k].X, path[k].Y);
    }
    addObject(qokTextBlock, 7)->FlagSet = TextFlag;
    for (int letter = 0; letter < 2; ++letter) {
        TQVObject* c = addObject(qokCharacter, 7);
        c->TrueType = 0;
        c->EngravingType = 1;
        c->EngravingParameters = TEngraveParameters();
        for (size_t k = 0; k < path.size(); ++k) {
            const TPolyPoint& pt = path[(k + 3 * letter) % path.size()];
            c->AddPoint(pt.X, pt.Y, pt.Pen);
            machine::appendHpglPoint(expected, k > 0 && pt.Pen != 0, pt.X, pt.Y);
        }
    }
    EXPECT_EQ(write().toStdString(), expected.toStdString());
}

TEST_F(PlotterWriterTest, HpglScaledPositionBeyondTheUnitShiftedBackOntoThePlate) {
    setup_.protocol = 1;
    // An origin so far out that a position the scale takes beyond what a
    // position holds (written as the largest) comes back onto the plate.
    const render::FlagGuard origin(OutputOriginX, INT32_MIN + 2540);
    TQVObject* letter = addPath({{1000, 1270, 0}, {2000000000, 1270, 1}});
    letter->Kind = qokCharacter;
    letter->TrueType = 0;
    letter->ScaleX = 2.0;
    letter->BoxLeft = 1000;
    QByteArray expected;
    machine::appendHpglPoint(expected, false, INT32_MIN + 3540, 1270);
    machine::appendHpglPoint(expected, true, 2539, 1270); // INT32_MAX + INT32_MIN + 2540
    EXPECT_EQ(write().toStdString(), expected.toStdString());
}

TEST_F(PlotterWriterTest, HpglLettersOfATextAreWrittenAsTheObjectWriterWritesEach) {
    setup_.protocol = 1;
    // Letters that differ in one field each (also with the text of the
    // letter of another group turned half round), long lines of large letters
    // off the plate and back, words met again at other places.
    const auto variedWithTurnedGroup = [](bool separated) {
        addVariedLetters(separated);
        TQVObject* block = CurrentJob->GroupBlock(8);
        block->Rotation = 1800;
        block->ReferenceX = 1000;
        block->ReferenceY = 600;
    };
    for (void (*add)(bool) :
         {addVariedLetters, +variedWithTurnedGroup, addLargeLetters, addRepeatedWords}) {
        const auto [together, byObject] = writeTogetherAndObjectByObject(add);
        EXPECT_EQ(together, byObject);
        EXPECT_TRUE(together.startsWith("PU")) << together.left(40).toStdString();
    }
    const QByteArray varied = writeTogetherAndObjectByObject(addVariedLetters).first;
    // The deeper letter and the wider tool's letter send their record, and
    // those after them the text's again; the wider tool's letter, the one after
    // it and the letter of another colour choose their pen.
    EXPECT_EQ(varied.count("ZO80;"), 1);
    EXPECT_EQ(varied.count("ZO50;"), 3);
    EXPECT_EQ(varied.count("SP1;"), 3);
    EXPECT_GT(writeTogetherAndObjectByObject(addLargeLetters).first.size(),
              2 * machine::CommandWriter::kBufferSize);
}

TEST_F(PlotterWriterTest, GCodeNormalPathThenCutOutInPassesWithToolChange) {
    setup_.protocol = 7;
    setup_.gcode.toolChangeMode = 1;
    setup_.tools[1].Size = 100;
    addPath({{0, 100, 0}, {100, 100, 1}});
    TQVObject* cut = addPath({{0, 0, 0}, {1000, 0, 1}}, 3);
    cut->EngravingParameters.edit().CutOutDepth = 40; // thickness 100: 40, 80 and 100
    const QByteArray program = write();
    machinetest::checkGCode(program);
    const auto plunge = [](int n, const char* depth, const char* feed, const char* lift) {
        return "N" + QByteArray::number(n) + " G00 Z" + lift + "\r\nN" + QByteArray::number(n + 1) +
               " G01 Z-" + depth + " F900.00\r\nN" + QByteArray::number(n + 2) + " G04 H0.00\r\nN" +
               QByteArray::number(n + 3) + " F" + feed + "\r\n";
    };
    expectProgram(program, {"N5 G00 X1.00 Y0.00\r\n", plunge(6, "0.50", "900.00", "2.00"),
                            "N10 G01 X1.00 Y1.00\r\n", // normal path
                            "N11 G00 G40\r\nN12 G00 Z2.00\r\nN13 G00 X0.00 Y0.00\r\n",
                            "N14 T2 D1.00\r\nN15 G00 X0.00 Y0.00\r\n", // tool change by hand
                            plunge(16, "0.40", "480.00", "3.00"), "N20 G01 X0.00 Y10.00\r\n",
                            "N21 G00 G40\r\nN22 G00 Z3.00\r\nN23 G00 X0.00 Y0.00\r\n",
                            plunge(24, "0.80", "480.00", "3.00"), "N28 G01 X0.00 Y10.00\r\n",
                            "N29 G00 G40\r\nN30 G00 Z3.00\r\nN31 G00 X0.00 Y0.00\r\n",
                            plunge(32, "1.00", "480.00", "3.00"), "N36 G01 X0.00 Y10.00\r\n"});
}

TEST_F(PlotterWriterTest, GCodeToolDiameterTiesRoundAwayFromZero) {
    struct Case {
        double unitFactor; // mm, cm, inch
        int32_t width;
        const char* change;
    } cases[] = {{100.0, 305, " T2 D3.05\r\n"},
                 {1000.0, 305, " T2 D0.31\r\n"},
                 {1000.0, 325, " T2 D0.33\r\n"},
                 {1000.0, 324, " T2 D0.32\r\n"},
                 {2540.0, 381, " T2 D0.15\r\n"}};
    for (const Case& c : cases) {
        CurrentJob->Clear();
        QFile::remove(CommandFile);
        setup_.protocol = 7;
        setup_.gcode.toolChangeMode = 1;
        setup_.unitFactor = c.unitFactor;
        setup_.tools[1].Size = c.width;
        addPath({{0, 100, 0}, {100, 100, 1}})->EngravingParameters.edit().ToolWidth = c.width;
        const QByteArray program = write();
        EXPECT_TRUE(program.contains(c.change)) << c.unitFactor << ' ' << c.width << '\n' << program.toStdString();
    }
}

TEST_F(PlotterWriterTest, GCodePauseBeforeTheLastPassAndToolPathCorrection) {
    setup_.protocol = 7;
    TQVObject* o = addPath({{0, 0, 0}, {100, 0, 1}});
    o->MultiPass = 1;
    o->PauseMode = 2;
    o->Part.edit().ToolPathCorrection = 2;
    o->EngravingParameters.edit().CutOutDepth = 25; // depth 50: two passes
    const QByteArray program = write();
    machinetest::checkGCode(program);
    expectProgram(program,
                  {"N5 G00 Z2.00\r\nN6 G01 Z-0.25 F900.00\r\nN7 G04 H0.00\r\nN8 F900.00\r\nN9 G42\r\n",
                   "N10 G01 X0.00 Y1.00\r\n",
                   // The tool leaves the material for the stop, the correction cancelled as at every pen-up.
                   "N11 G00 G40\r\nN12 G00 Z2.00\r\nN13 M00\r\n", "N14 G00 X0.00 Y0.00\r\n",
                   "N15 G00 Z2.00\r\nN16 G01 Z-0.50 F900.00\r\nN17 G04 H0.00\r\n",
                   "N18 F900.00\r\nN19 G42\r\nN20 G01 X0.00 Y1.00\r\n"});
    EXPECT_EQ(program.count(" G40\r\n"), 1) << "the pen-up after the stop finds the tool lifted";
}

TEST_F(PlotterWriterTest, GCodeLineNumbersCountOnThroughEveryCarry) {
    setup_.protocol = 7;
    GCodeLineNumber = 97;
    GCodeToolUp = true;
    for (int32_t stroke = 0; stroke < 150; ++stroke) {
        const int32_t y = 100 * stroke;
        addPath({{0, y, 0}, {100, y, 1}, {200, y, 1}, {300, y, 1}, {400, y, 1}, {500, y, 1}});
    }
    const QByteArray program = write();
    machinetest::checkGCode(program); // one more on every line
    const qsizetype lines = program.count('\n');
    EXPECT_GT(lines, 1000);
    EXPECT_TRUE(program.startsWith("N97 "));
    EXPECT_TRUE(program.contains("\nN99 ") && program.contains("\nN100 ") && program.contains("\nN999 ") &&
                program.contains("\nN1000 "));
    EXPECT_TRUE(program.mid(program.lastIndexOf("\nN") + 1).startsWith("N" + QByteArray::number(96 + lines) + ' '));
    EXPECT_EQ(GCodeLineNumber, 97 + lines);
}

TEST_F(PlotterWriterTest, GCodeSortedByWidthChangesToolsOnce) {
    setup_.protocol = 7;
    setup_.gcode.toolChangeMode = 2; // the changer
    setup_.sortCutterWidth = true;
    setup_.tools[0].Size = 100;
    setup_.tools[1].Size = 300;
    for (const auto& [y, width] : {std::pair{0, 300}, {100, 100}, {200, 300}})
        addPath({{0, y, 0}, {100, y, 1}})->EngravingParameters.edit().ToolWidth = width;
    const QByteArray program = write();
    machinetest::checkGCode(program);
    EXPECT_EQ(program.count(" T"), 1);
    EXPECT_TRUE(program.startsWith("N5 G00 X1.00 Y0.00\r\n")) << "the 1 mm tool's path first";
    EXPECT_TRUE(program.contains("N13 G00 X0.00 Y0.00\r\nN14 T2 D3.00\r\nN15 G00 X0.00 Y0.00\r\n"));
    EXPECT_TRUE(program.endsWith("N28 G01 X2.00 Y1.00\r\n"));
}

TEST_F(PlotterWriterTest, ZeroPassDepthIsFoundByTheProtocolsRule) {
    TQVObject* cut = addPath({{0, 0, 0}, {100, 0, 1}}, 3);
    cut->EngravingParameters.edit().CutOutDepth = 0;
    EXPECT_EQ(machine::FindZeroPassDepth(*CurrentJob, 7), 1);
    EXPECT_EQ(machine::FindZeroPassDepth(*CurrentJob, 1), 0) << "HPGL machines run no passes";
    cut->EngravingParameters.edit().CutOutDepth = 30; // 100 does not divide by 30: still written
    EXPECT_EQ(machine::FindZeroPassDepth(*CurrentJob, 7), 0);
}

} // namespace
