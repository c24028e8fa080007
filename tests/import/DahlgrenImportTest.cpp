/*
 * Checks the way of a Dahlgren logo from file bytes to polylines in the job. Helpers build font
 * files in both framings, the reader turns them into pattern and outline tables, the interpreter
 * runs the outlines as pen programs that emit lines, and the import gathers those lines into
 * objects. An import takes two calls that share one state: the first only measures and leaves the
 * extents there, the second creates objects and places them by those extents. The dialog tests go
 * through the same two steps with open and ok.
 */
#include <QFile>
#include <cmath>

#include "import/DahlgrenFont.h"
#include "import/DahlgrenLogo.h"
#include "import/ImportFilter.h"
#include "model/MarkObj.h"
#include "platform/ProgressService.h"
#include "support/RenderFixture.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

namespace {

using import::DahlgrenLine;
using Records = std::vector<std::pair<int, QByteArray>>;

// The bytes of a literal, NUL bytes included.
template <size_t N> QByteArray B(const char (&s)[N]) {
    // N - 1 drops the closing NUL but keeps those inside, where a plain conversion from const
    // char* would stop at the first.
    return QByteArray(s, N - 1);
}

void word(QByteArray& d, int v) {
    d.append(char(v & 0xFF));
    d.append(char(v >> 8 & 0xFF));
}

// A plain file as the machines write it: header, pattern chain, outline chain.
QByteArray fntFile(const Records& patterns, const Records& outlines) {
    QByteArray d(19, '\0');
    d[6] = 0x34; // the header word
    d[7] = 0x12;
    d[8] = 7;
    for (const auto& [index, bits] : patterns) {
        d.append(char(index));
        // The length counts its own two bytes, the bits, the NUL and the filler, but not the index
        // byte; one byte of bits gives 6.
        word(d, 2 + int(bits.size()) + 1 + 2); // two filler bytes after the NUL
        d.append(bits);
        d.append(QByteArray(3, '\0'));
    }
    d.append(char(255));
    // The stored offset is the start of the outline chain less 4; without patterns that is 20 - 4
    // = 16.
    const int s = int(d.size()) - 4;
    for (const auto& [index, program] : outlines) {
        d.append(char(index));
        word(d, int(program.size()) + 4);
        d.append("\x01\x02", 2);
        d.append(program);
    }
    d.append(char(255));
    const int t = int(d.size()) - 4;
    // The two offsets are stored in opposite byte orders, t high byte first and s low byte first.
    d[2] = char(t >> 8);
    d[3] = char(t & 0xFF);
    d[4] = char(s & 0xFF);
    d[5] = char(s >> 8);
    return d;
}

// The same data in blocks: a name block first, then blocks of both marker kinds.
QByteArray ft9File(const QByteArray& name, const QByteArray& data) {
    QByteArray d;
    // A long block has the marker 71 and a length byte; a short one carries its length in the
    // marker, 0x80 plus the size, so it must stay below 128 bytes.
    const auto block = [&d](const QByteArray& bytes, bool long_) {
        d.append('\x1E');
        if (long_) {
            d.append('\x71');
            d.append(char(bytes.size()));
        } else {
            d.append(char(0x80 + bytes.size()));
        }
        d.append(bytes);
    };
    block(name + '\0', false);
    // Offset 0 is even and gives a short block of 7 bytes; 7, 107 and 207 are odd and give long
    // blocks of up to 100. The 19-byte header is thus split, and the reader has to join blocks
    // before it parses.
    for (qsizetype at = 0, n = 0; at < data.size(); at += n) {
        n = std::min<qsizetype>(at % 2 ? 100 : 7, data.size() - at);
        block(data.mid(at, n), at % 2);
    }
    return d;
}

TEST(DahlgrenFontTest, BothFramingsGiveTheSameTables) {
    const Records patterns{{1, "\xA0"}, {5, "\x5F\x10"}};
    // 254 is the highest index a record can have, since 255 ends a chain.
    const Records outlines{{'A', "q\x18\x05"}, {'B', QByteArray("\x12\x00", 2)}, {255 - 1, "p"}};
    const QByteArray plain = fntFile(patterns, outlines);
    // The extension ft9 counts in either case, and the unknown xyz is read as a plain file, under
    // the fixed name.
    struct Case {
        QByteArray data;
        QString extension, name;
    } cases[] = {
        {plain, QStringLiteral("fnt"), QStringLiteral("Font File")},
        {plain, QStringLiteral("xyz"), QStringLiteral("Font File")},
        {ft9File("LOGO", plain), QStringLiteral("FT9"), QStringLiteral("LOGO")},
        {ft9File("", plain), QStringLiteral("ft9"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension.toStdString());
        TDahlgrenFont font;
        // A leftover entry proves that reading empties the tables first, even where the file has
        // no record.
        font.Outlines[3] = "old";
        ASSERT_TRUE(ReadDahlgrenFont(c.data, c.extension, font));
        EXPECT_EQ(font.name, c.name);
        EXPECT_EQ(font.HeaderWord, 0x1234);
        EXPECT_EQ(font.HeaderBytes[0], 7);
        // The literal's own NUL is the second byte: a pattern is kept with its terminator.
        EXPECT_EQ(font.Patterns[1], QByteArray("\xA0", 2));
        EXPECT_EQ(font.Patterns[5], QByteArray("\x5F\x10", 3));
        EXPECT_EQ(font.Outlines['A'], QByteArray("q\x18\x05"));
        EXPECT_EQ(font.Outlines['B'], QByteArray("\x12\x00", 2));
        EXPECT_EQ(font.Outlines[254], QByteArray("p"));
        EXPECT_TRUE(font.Outlines[3].isEmpty());
    }
}

TEST(DahlgrenFontTest, DamagedFilesNeverReadPastTheirEnd) {
    const QByteArray whole = fntFile({{1, "\xA0"}}, {{'A', "q\x18\x05"}, {'C', "q\x13\x07"}});
    // Every cut of the file is read without fault; records read whole stay.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        TDahlgrenFont font;
        const bool complete = ReadDahlgrenFont(whole.left(n), QStringLiteral("fnt"), font);
        EXPECT_FALSE(complete) << n;
        // The last byte is the end mark 255 and C's record stands right before it, so a cut of one
        // byte keeps the record but still counts as incomplete.
        EXPECT_EQ(font.Outlines['C'].isEmpty(), n < whole.size() - 1) << n;
    }
    // The blocks add fewer than 20 bytes of framing, so the longest cuts take in the whole file;
    // left() returns all of it when n is larger. The reading itself is what is exercised here.
    for (qsizetype n = 0; n < whole.size() + 20; ++n) {
        TDahlgrenFont font;
        ReadDahlgrenFont(ft9File("N", whole).left(n), QStringLiteral("ft9"), font);
    }
    struct Case {
        const char* what;
        QByteArray data;
        QString extension;
        bool outlineA;
    } cases[] = {
        // A length too short for its own record ends the chain.
        {"short outline length",
         fntFile({}, {{'A', "q"}}).replace(QByteArray("\x41\x05\x00", 3), QByteArray("\x41\x02\x00", 3)),
         QStringLiteral("fnt"), false},
        // Index 0 names no character; the chain goes on after it.
        {"index 0", fntFile({}, {{0, "q"}, {'A', "q\x18\x05"}}), QStringLiteral("fnt"), true},
        // A block marker below 0x80 other than 0x71 ends the data.
        {"bad marker", QByteArray("\x1E\x40xyz"), QStringLiteral("ft9"), false},
        // A pattern without its NUL byte runs to the end of the file.
        {"pattern without NUL", QByteArray(19, '\0') + "\x01\x10\x00\xFF\xFF", QStringLiteral("fnt"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDahlgrenFont font;
        ReadDahlgrenFont(c.data, c.extension, font);
        EXPECT_EQ(!font.Outlines['A'].isEmpty(), c.outlineA);
        EXPECT_TRUE(font.Outlines[0].isEmpty());
    }
}

TEST(DahlgrenFontTest, CharacterSetHasTheCircumflexTwice) {
    const QByteArray& set = DahlgrenCharacterSet();
    // The 94 characters from ! to ~, less the four missing ones, plus the second circumflex make
    // 91.
    ASSERT_EQ(set.size(), 91);
    EXPECT_EQ(set.front(), '!');
    EXPECT_EQ(set.back(), '~');
    EXPECT_EQ(set.count('^'), 2);
    for (char missing : {'*', '\'', '`', '{'})
        EXPECT_FALSE(set.contains(missing)) << missing;
    // The first circumflex sits where the asterisk, code 42, would be: 42 - 33 is 9, less one for
    // the apostrophe gives 8.
    EXPECT_EQ(set.indexOf('^'), 42 - 33 - 1); // after the missing apostrophe
}

// --- The pen ---

std::vector<DahlgrenLine> draw(const QByteArray& program, const Records& patterns = {}) {
    TDahlgrenFont font;
    for (const auto& [index, bits] : patterns)
        font.Patterns[index] = bits + '\0';
    std::vector<DahlgrenLine> lines;
    import::DahlgrenInterpreter pen(font, [&lines](const DahlgrenLine& l) { lines.push_back(l);
});
pen.run(program);
// Lifted moves are merged into one line and held until a stroke follows; this call brings out one
// still pending at the end.
pen.flushMove();
return lines;
} // namespace

TEST(DahlgrenInterpreterTest, MovesPatternsAndPackedMoves) {
    using L = std::vector<DahlgrenLine>;
    // In the packed moves, 20 03 02 B4 holds the bit pairs 10 11 01 00, with x and y sums of 2 and
    // 2 up to the pair 00. Three rounds give 6 and 6, the first two pairs once more add 2 and 1,
    // and code 20 turns y over: 8, -7. With a count of 0 nothing is added, and a count beyond the
    // pairs adds each pair once.
    struct Case {
        const char* what;
        // q lowers the pen and p lifts it; a program starts with the pen up. The long moves h, c,
        // l and b take a two-byte distance, low byte first.
        QByteArray program;
        // Patterns are read two bits at a time: A0 starts with 10 10, two steps in x. 84 80 is a
        // step 10, then the escape 00 with 01 00, which lifts the pen, then a lifted step 10.
        Records patterns;
        L lines;
    } cases[] = {
        {"straight moves",
         B("q\x18\x05\x13\x03\x1C\x02\x12\x01\x1B\x01"),
         {},
         L{{0, 0, 5, 0, true},
           {5, 0, 5, 3, true},
           {5, 3, 3, 3, true},
           {3, 3, 3, 2, true},
           {3, 2, 4, 2, true}}},
        {"long moves",
         B("qh\x01\x01"
           "c\x02\x00"
           "l\x01\x00"
           "b\x01\x00"),
         {},
         L{{0, 0, 257, 0, true}, {257, 0, 257, 2, true}, {257, 2, 256, 2, true}, {256, 2, 256, 1, true}}},
        {"lifted moves merge, then the stroke",
         "\x18\x05\x13\x05q\x18\x01",
         {},
         L{{0, 0, 5, 5, false}, {5, 5, 6, 5, true}}},
        {"a last lifted move is still emitted",
         "q\x18\x01p\x13\x04",
         {},
         L{{0, 0, 1, 0, true}, {1, 0, 1, 4, false}}},
        {"packed move with remainders", "q\x20\x03\x02\xB4", {}, L{{0, 0, 8, -7, true}}},
        {"packed move, count 0", B("q\x21\x03\x00\xB4"), {}, L{{0, 0, 6, 6, true}}},
        {"packed move, count beyond the pairs",
         "q\x24\x02\x09\xFF\x80",
         {},
         L{{0, 0, -(2 * 5 + 5), -(2 * 4 + 4), true}}},
        {"packed move, negated x", B("q\x25\x01\x00\x80"), {}, L{{0, 0, -1, 0, true}}},
        {"codes without effect and an unknown code",
         B("q\x02\x05\x23\x01@\x00\x18\x01"),
         {},
         L{{0, 0, 1, 0, true}}},
        {"pattern of one step pair", "q\x01\x01", {{1, "\xA0"}}, L{{0, 0, 2, 0, true}}},
        // 00 00 at the start: reading starts at the second pair (escape), then 01 01: pen down.
        {"pattern starting 00 00", "\x01\x02", {{2, "\x05\x80"}}, L{{0, 0, 1, 0, true}}},
        // Directions -x +y, then steps of both; the end of a byte flushes what was gathered.
        {"pattern turning", "q\x01\x03", {{3, "\x3F\xF0"}}, L{{0, 0, -1, 1, true}, {-1, 1, -3, 3, true}}},
        {"pattern lifting its pen",
         "q\x01\x04",
         {{4, "\x84\x80"}},
         L{{0, 0, 1, 0, true}, {1, 0, 2, 0, false}}},
        {"missing pattern", "q\x01\x09", {}, L{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(draw(c.program, c.patterns), c.lines);
    }
}

double farthest(const std::vector<DahlgrenLine>& lines, double cx, double cy, double rx, double ry) {
    double worst = 0;
    for (const DahlgrenLine& l : lines) {
        // Scaling by the radii turns the ellipse into a unit circle, so a point's distance from 1
        // is its relative error. Line ends alone are measured, as the middle of a chord lies
        // inside the curve.
        const double u = (l.x2 - cx) / rx, v = (l.y2 - cy) / ry;
        worst = std::max(worst, std::abs(std::hypot(u, v) - 1));
    }
    return worst;
}

TEST(DahlgrenInterpreterTest, ArcsRunTheirWayRoundTheCircle) {
    struct Case {
        const char* what;
        // The third byte after q scales the x radius, with 80 as full and 40 as half; the last
        // byte counts the turn in 56ths, so 0E (14) is a quarter and 38 (56) a full turn.
        QByteArray program;
        double endX, endY, radiusX;
        // At radius 10 a full turn takes about 80 lines and a quarter about 20, so the count tells
        // a quarter from the three quarters the other way.
        size_t fewest, most;
    } cases[] = {
        // Radius 10 from the top: clockwise a quarter to the right, centre below the pen.
        {"clockwise quarter", B("q0\x0A\x80\x00\x00\x0E"), 10, 10, 10, 20, 22},
        {"counter-clockwise quarter", B("q5\x0A\x80\x00\x00\x0E"), -10, 10, 10, 20, 22},
        {"half the x radius", B("q0\x0A\x40\x00\x00\x0E"), 5, 10, 5, 20, 42},
        {"end on the start, no turn", B("q0\x0A\x80\x00\x00\x00"), 0, 0, 10, 1, 1},
        {"end on the start, one turn", B("q0\x0A\x80\x00\x00\x38"), 0, 0, 10, 80, 82},
        {"radius 0", QByteArray("q0\x00\x80\x00\x00\x0E", 7), 0, 0, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<DahlgrenLine> lines = draw(c.program);
        EXPECT_GE(lines.size(), c.fewest);
        EXPECT_LE(lines.size(), c.most);
        if (lines.empty()) continue;
        EXPECT_EQ(lines.front().x1, 0);
        EXPECT_EQ(lines.front().y1, 0);
        EXPECT_NEAR(lines.back().x2, c.endX, 1e-9);
        EXPECT_NEAR(lines.back().y2, c.endY, 1e-9);
        EXPECT_LT(farthest(lines, 0, 10, c.radiusX, 10), 1e-9);
        for (size_t i = 1; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].x1 == lines[i - 1].x2 && lines[i].y1 == lines[i - 1].y2);
    }
}

// --- The import into the job ---

class DahlgrenImportTest : public testsupport::RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        CurrentJob->PlateObject()->Width = 20000;
        CurrentJob->PlateObject()->Height = 10000;
        // A lifted move, a stroke right and down; the next character goes on from its end.
        font_.Outlines['A'] = B("\x18\x0Aq\x18\x64\x13\x32");
        // No q here: the pen is still down from A, so B draws left from (110, 50) to (10, 50).
        font_.Outlines['B'] = B("\x1C\x64");
    }
    std::vector<TQVObject*> made(int from) const {
        std::vector<TQVObject*> found;
        for (int i = from; i < CurrentJob->Count(); ++i)
            if (CurrentJob->Items(i)->Kind == qokPolyline) found.push_back(CurrentJob->Items(i));
        return found;
    }
    TDahlgrenFont font_;
    testsupport::ScriptedPrompts prompts_;
};

TEST_F(DahlgrenImportTest, MeasuringMakesNothingAndCreatingPlacesTheDrawing) {
    import::DahlgrenImportState state;
    const int before = CurrentJob->Count();
    import::ImportDahlgrenLogo(0, 0, false, font_, DahlgrenCharacterSet(), state, 0);
    EXPECT_EQ(CurrentJob->Count(), before);
    // Drawn end points only: 110 and 10 thou across, 0 and 50 down.
    EXPECT_EQ(state.minX, 25);
    // Thou become hundredths of a millimetre: 110 * 2.54 = 279.4, rounded to 279, and 50 * 2.54 =
    // 127.
    EXPECT_EQ(state.maxX, 279);
    EXPECT_EQ(state.minY, 0);
    EXPECT_EQ(state.maxY, 127);

    const import::DahlgrenImportResult result =
        import::ImportDahlgrenLogo(1000, 2000, true, font_, DahlgrenCharacterSet(), state, 450);
    EXPECT_FALSE(result.cancelled);
    const std::vector<TQVObject*> lines = made(before);
    ASSERT_EQ(lines.size(), 1u);
    // The first segment of the import (the lifted move) brings both its ends.
    const std::vector<TPolyPoint> points{
        {975, 2000, 0}, {1000, 2000, 0}, {1254, 2000, 1}, {1254, 2127, 1}, {1000, 2127, 1}};
    // Each x is moved by the position less minX: the pen's start 0 goes to 0 - 25 + 1000 = 975 and
    // the right edge 279 to 1254.
    EXPECT_EQ(lines[0]->Points, points);
    // The turn of 45 degrees, in tenths, is kept by the group; the line itself stays unturned.
    EXPECT_EQ(lines[0]->Rotation, 0);
    ASSERT_NE(result.groupId, 0);
    EXPECT_EQ(lines[0]->GroupId, result.groupId);
    const TQVObject* group = model::groupObjectByKey(*CurrentJob, result.groupId);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Rotation, 450);
}

TEST_F(DahlgrenImportTest, ScaleInversionAndLiftedMovesOpenObjects) {
    // A stroke, a lifted move, a stroke, and a last lifted move.
    font_.Outlines['A'] = B("q\x18\x64p\x13\x0A\x13\x0Aq\x1C\x64p\x18\x05");
    font_.Outlines['B'].clear();
    import::DahlgrenImportState state;
    import::ImportDahlgrenLogo(0, 0, false, font_, DahlgrenCharacterSet(), state, 0);
    // The factors are set after measuring, so the extents in the state are those of the unscaled
    // drawing.
    state.factorX = 2.0;
    state.factorY = -1.0; // inverted
    const int before = CurrentJob->Count();
    import::ImportDahlgrenLogo(500, 600, true, font_, DahlgrenCharacterSet(), state, 0);
    const std::vector<TQVObject*> lines = made(before);
    ASSERT_EQ(lines.size(), 3u);
    // Turned over, the drawing's top (its lower stroke) still lands on the position.
    EXPECT_EQ(lines[0]->Points, (std::vector<TPolyPoint>{{500, 651, 1}, {1008, 651, 1}}));
    // The stroke from (100, 20) to (0, 20) was the lowest; turned over it is at y = 600. Its x
    // runs from 100 * 2.54 * 2 + 500 = 1008 back to 500.
    EXPECT_EQ(lines[1]->Points, (std::vector<TPolyPoint>{{1008, 600, 0}, {500, 600, 1}}));
    // The last lifted move opens an object of a single point: 5 * 2.54 * 2 = 25.4 gives 525.
    EXPECT_EQ(lines[2]->Points, (std::vector<TPolyPoint>{{525, 600, 0}}));
    for (const TQVObject* o : lines)
        EXPECT_LE(o->BoxTop, o->BoxBottom);
}

// Stops after the given number of interpreted bytes.
class StoppingProgress : public platform::ProgressService {
  public:
    explicit StoppingProgress(int bytes) : left_(bytes) {}
    void setPosition(int position) override {
        // Each interpreted byte reports once, so the budget runs out with the report of the last
        // allowed byte; it must start above 0, or cancelled() is true from the start.
        --left_;
        last_ = position;
    }
    bool cancelled() const override { return left_ <= 0; }
    int last_ = 0;

  private:
    int left_;
};

TEST_F(DahlgrenImportTest, CancelTakesBackOnlyTheObjectBeingFilled) {
    // The user's object stands directly before the imported ones, where taking back one object too
    // many would hit it.
    auto kept = std::make_unique<TQVObject>();
    kept->Kind = qokRectangle;
    CurrentJob->AddObject(std::move(kept));
    const int before = CurrentJob->Count();
    // Bytes: q 18 64 (first object) p 13 0A 13 0A (lifted) q 1C 64 (second object) p 18 05.
    font_.Outlines['A'] = B("q\x18\x64p\x13\x0A\x13\x0Aq\x1C\x64p\x18\x05");
    import::DahlgrenImportState state;
    import::ImportDahlgrenLogo(0, 0, false, font_, DahlgrenCharacterSet(), state, 0);
    struct Case {
        int bytes;
        int objectsLeft;
    } cases[] = {
        {2, 0},  // nothing drawn yet: nothing is taken, the user's rectangle stays
        {3, 0},  // the first object, being filled, is taken back
        {6, 1},  // the pending move opens the second object, which goes again
        {11, 1}, // the second object, being filled, is taken back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        StoppingProgress progress(c.bytes);
        EXPECT_TRUE(import::ImportDahlgrenLogo(0, 0, true, font_, DahlgrenCharacterSet(), state, 0, &progress)
                        .cancelled);
        EXPECT_EQ(made(before).size(), size_t(c.objectsLeft));
        EXPECT_EQ(CurrentJob->Items(before - 1)->Kind, qokRectangle);
        for (int i = CurrentJob->Count() - 1; i >= before; --i)
            CurrentJob->DeleteObject(i);
    }
    // Positions are the character's place in the set.
    StoppingProgress endless(1 << 30);
    import::ImportDahlgrenLogo(0, 0, false, font_, DahlgrenCharacterSet(), state, 0, &endless);
    // Positions count from 1, and B is the last character with an outline.
    EXPECT_EQ(endless.last_, int(DahlgrenCharacterSet().indexOf('B')) + 1);
}

class DahlgrenFilterTest : public DahlgrenImportTest {
  protected:
    QString file(const QString& name, const QByteArray& bytes) const {
        return testsupport::writeTestFile(folder_, name, bytes);
    }
    QString folder_ = testsupport::makeTempFolder();
    // German puts a comma into the dialog's numbers, both in the texts it shows and in those the
    // test types.
    testsupport::LocaleScope locale_{QLocale(QLocale::German)};
};

TEST_F(DahlgrenFilterTest, DialogMeasuresAndOkMakesTheLogo) {
    const QByteArray data = fntFile({}, {{'A', font_.Outlines['A']}, {'B', font_.Outlines['B']}});
    import::ImportFilter filter;
    filter.FileName = file(QStringLiteral("logo.ft9"), ft9File("LOGO", data));
    const int before = CurrentJob->Count();
    ASSERT_TRUE(filter.open());
    EXPECT_EQ(filter.MeasuredWidth, 254);
    EXPECT_EQ(filter.MeasuredHeight, 127);
    EXPECT_EQ(filter.widthEdit.text(), QStringLiteral("2,54"));
    EXPECT_EQ(CurrentJob->Count(), before);
    filter.cancel();
    EXPECT_EQ(CurrentJob->Count(), before);

    ASSERT_TRUE(filter.open());
    filter.widthEdit.setText(QStringLiteral("5,08"));
    // Twice the measured width gives a factor of 2 in x, taken up when the field is left.
    filter.widthExit();
    filter.positionXEdit.setText(QStringLiteral("10"));
    filter.rotationEdit.setText(QStringLiteral("90"));
    ASSERT_TRUE(filter.ok());
    const std::vector<TQVObject*> lines = made(before);
    ASSERT_EQ(lines.size(), 1u);
    // 110 thou at twice the size, less the measured left edge (25) twice.
    EXPECT_EQ(lines[0]->Points[2], (TPolyPoint{559 - 50 + 1000, 0, 1}));
    EXPECT_EQ(model::groupObjectByKey(*CurrentJob, lines[0]->GroupId)->Rotation, 900);
}

TEST_F(DahlgrenFilterTest, AFileWithoutDrawingIsRefusedWithAMessage) {
    // The first file parses, but its only move is lifted, so nothing is drawn that could be
    // measured.
    const QByteArray cases[] = {fntFile({}, {{'A', "\x18\x05"}}), QByteArray("\x00\x01", 2), QByteArray()};
    for (const QByteArray& data : cases) {
        prompts_->clear();
        import::ImportFilter filter;
        filter.FileName = file(QStringLiteral("empty.fnt"), data);
        const int before = CurrentJob->Count();
        EXPECT_FALSE(filter.open());
        EXPECT_EQ(prompts_->messageCount(), 1);
        EXPECT_TRUE(prompts_->lastMessage().contains(QStringLiteral("empty.fnt")));
        EXPECT_EQ(CurrentJob->Count(), before);
    }
}

} // namespace
