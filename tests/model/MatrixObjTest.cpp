/*
 * Checks how a matrix page is built: the objects of CurrentJob are copied to the places of a grid
 * of plates, drawn through a host and removed again. A recording host stands in for the program.
 * At a draw it takes a snapshot of the generated copies, and the tests compare these snapshots,
 * the order of the host calls and the state the job is left in. The fixture installs host, options
 * and a simple letter width before a test and takes them out afterwards, because matrix, job and
 * host are reached through globals. With the fixture's numbers a plate in column c and row r
 * stands at 200 + 1100 * c and 300 + 550 * r, which most expected coordinates rest on.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Rounding.h"
#include "language/LanguageText.h"
#include "model/MatrixHost.h"
#include "model/MatrixObj.h"
#include "model/ScreenFactors.h"
#include "model/TextBlockLayout.h"
#include "platform/Folders.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "texttable/Globals.h"
#include "texttable/JobVariableSources.h"
#include "texttable/LowerRoomLinks.h"
#include "model/ScopedFlag.h"
#include "texttable/VariableSources.h"

namespace {

using testsupport::ModelFixture;

// Records what a page build asks of the program around it, and what the job
// holds each time it is drawn.
struct RecordingHost : model::MatrixHost {
    bool machine = false;
    model::MatrixTarget drawTarget = model::MatrixTarget::DrawingSurface;
    bool previewOnScreen = false;
    int32_t start = 1;
    model::ModulePrintState module;
    int stopAfterSteps = 0; // 0: never
    // The answer of importPltFile while realPlots is off. False makes the build fall back to the
    // error picture, true makes it ask for no picture.
    bool plotReads = false;
    // While this is off, loadVariableGraphic notes the name and reports failure without touching
    // the picture, so names can be checked without files on disk.
    bool realPictures = false;
    bool realPlots = false;
    // Runs after the snapshot of the same draw, so what it changes in the job can show up in a
    // later snapshot but not in its own.
    std::function<void()> onDraw;

    // One word per call in the order received. Names of pictures and plots go to their own lists
    // below, and the queries leave no entry.
    std::vector<std::string> events;
    std::vector<std::vector<TQVObject>> drawn; // the generated copies at each drawing
    QStringList pictures;
    QStringList plots;
    int steps = 0;

    bool machineOutputMode() const override { return machine; }
    model::MatrixTarget target() const override { return drawTarget; }
    bool matrixPreviewOnScreen() const override { return previewOnScreen; }
    void drawJob() override {
        events.push_back("draw");
        std::vector<TQVObject> copies;
        // Index 0 is left out: a job without objects of its own still counts 1. The copies are
        // taken by value, because the build deletes or refills the job's objects after the draw.
        for (int i = 1; i < CurrentJob->Count(); ++i)
            if (CurrentJob->Items(i)->GeneratedCopy) copies.push_back(*CurrentJob->Items(i));
        // Pushed even when no copy was found, so the size of the list is the number of draws and
        // index 1 is the second draw.
        drawn.push_back(copies);
        if (onDraw) onDraw();
    }
    void redrawOnSheet(const QRect&, uint32_t) override { events.push_back("sheet"); }
    void renderAndWriteVectors() override { events.push_back("vectors"); }
    void processMessages() override { events.push_back("messages"); }
    void showProgress(const QString& caption, int32_t, int32_t, int32_t) override {
        events.push_back("progress " + caption.toStdString());
    }
    void stepProgress() override {
        ++steps;
        events.push_back("step");
    }
    void closeProgress() override { events.push_back("close"); }
    void clearStopRequest() override { events.push_back("clear stop"); }
    // Counts steps over the life of the host, not per build, so a limit of 2 also holds for a
    // later build in the same test.
    bool stopRequested() const override { return stopAfterSteps != 0 && steps >= stopAfterSteps; }
    int32_t startLabel() const override { return start; }
    model::ModulePrintState modulePrinting() const override { return module; }
    bool loadVariableGraphic(const QString& name, QImage& picture) override {
        pictures << name;
        // The base class is asked only with realPictures on, as it really looks for the file.
        return realPictures && MatrixHost::loadVariableGraphic(name, picture);
    }
    bool importPltFile(TQVObject& copy, const QString& name) override {
        plots << name;
        return realPlots ? MatrixHost::importPltFile(copy, name) : plotReads;
    }
};

class MatrixTest : public ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        texttable::createTextTableGlobals();
        TOptionPaths paths;
        paths.ProgramFolder = testsupport::makeTempFolder(QStringLiteral("matrix"));
        paths.UserDataRoot = paths.ProgramFolder + QStringLiteral("/local");
        // The returned options are kept as a plain pointer. They stay valid until TearDown
        // destroys them.
        options = &settings::createProgramOptions(paths);
        options->DirProgram = paths.ProgramFolder;
        auto h = std::make_unique<RecordingHost>();
        // The pointer is taken before the move, since setMatrixHost takes over ownership. It may
        // be used until TearDown puts the former host back, which releases this one.
        host = h.get();
        previousHost_ = model::setMatrixHost(std::move(h));
        model::TextLayoutHooks hooks;
        // A letter is half as wide as it is high, whatever its code: at font height 100 it takes
        // 50 units, so "BB" is 100 wide.
        hooks.engravingCharWidth = [](uint16_t, const QString&, int32_t height, double) {
            return height / 2;
        };
        previousLayout_ = model::installTextLayoutHooks(hooks);

        // A plate of 1000 by 500 with gaps of 100 and 50 gives steps of 1100 across and 550 down.
        TQVObject* plate = CurrentJob->PlateObject();
        plate->Width = 1000;
        plate->Height = 500;
        m = PlateMatrix;
        m->Columns = 3;
        m->Rows = 2;
        m->GapX = 100;
        m->GapY = 50;
        m->MarginLeft = 200;
        m->MarginTop = 300;
    }
    // Hooks and host go back before the options are destroyed, and the text table globals are
    // created anew so that sources installed by a test do not reach the next one. The base class
    // is torn down last.
    void TearDown() override {
        model::installTextLayoutHooks(previousLayout_);
        model::setMatrixHost(std::move(previousHost_));
        settings::destroyProgramOptions();
        texttable::createTextTableGlobals();
        ModelFixture::TearDown();
    }

    // Builds plates first to last, both included and counted from 1. The numbers choose the texts
    // and group ids, while the place on the page counts from the first plate.
    void buildPage(int32_t first, int32_t last) {
        m->FirstPlate = first;
        m->LastPlate = last;
        m->BuildMatrixPage();
    }

    static TQVObject* addPolyline(int32_t left, int32_t top) {
        // The points carry the same absolute coordinates as the box corners, so a copy is right
        // only if both are moved by the same amount.
        TQVObject* o = addObject(qokPolyline);
        o->BoxLeft = left;
        o->BoxTop = top;
        o->BoxRight = left + 100;
        o->BoxBottom = top + 50;
        o->AddPoint(left, top, 0);
        o->AddPoint(left + 100, top + 50, 1);
        return o;
    }

    // A variable text block with its lines and their copy counts.
    static TQVObject* addVariableText(int32_t id, const QStringList& lines, const QList<int32_t>& copies) {
        TQVObject* b = addObject(qokTextBlock, id);
        b->FlagSet = VariableTextFlag | TWXLEFT | TWYTOP;
        // Height 100 together with the fixture's width hook gives letters of 50 units, the step
        // the layout checks count in.
        b->Part.edit().FontHeight = 100;
        b->TrueType = 0;
        b->Part.edit().LineSpacing = 1.0;
        b->Part.edit().CharacterSpacing = 1.0;
        b->Part.edit().CondensingFactor = 1.0;
        b->ReferenceKind = apTopLeft;
        for (int i = 0; i < lines.size(); ++i) {
            b->AddLine(lines[i]);
            // A line without an entry in the list gets one copy. The counts are added along with
            // the lines so that both lists keep the same length.
            b->AddLineCopies(copies.value(i, 1));
        }
        return b;
    }

    // The result points into the given vector. It must not be used after host->drawn has been
    // cleared or has grown.
    static std::vector<const TQVObject*> ofKind(const std::vector<TQVObject>& objects, uint8_t kind) {
        std::vector<const TQVObject*> out;
        for (const TQVObject& o : objects)
            if (o.Kind == kind) out.push_back(&o);
        return out;
    }

    TProgramOption* options = nullptr;
    RecordingHost* host = nullptr;
    TMatrixObj* m = nullptr;
    std::unique_ptr<model::MatrixHost> previousHost_;
    model::TextLayoutHooks previousLayout_;
};

TEST_F(MatrixTest, PlateTextsFollowTheCopyCounts) {
    TQVObject* b = addVariableText(1, {QStringLiteral("A"), QStringLiteral("B")}, {2, 3});
    EXPECT_EQ(TMatrixObj::TextLinePlateCount(*b), 5);
    const char* expected[] = {"A", "A", "B", "B", "B", "A"}; // plate 6: no line 6, so line 1
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(m->GetPlateText(*b, n).toStdString(), expected[n - 1]) << n;

    // Lines are counted from 1 here. A counter never runs out of texts, so its line makes the
    // plate count the fixed large number instead of a sum of copies.
    b->SetLine(1, QStringLiteral("No @#CNT#@"));
    EXPECT_EQ(TMatrixObj::TextLinePlateCount(*b), 1000000);
    EXPECT_EQ(m->GetPlateText(*b, 2), QStringLiteral("No @#CNT#@")); // expansion is off

    // A reset counter advances in real output: the stored line takes its new state.
    texttable::installClock(texttable::fixedClock(QDateTime(QDate(2024, 2, 5), QTime(9, 0))));
    texttable::SimpleVariableSources sources;
    texttable::installVariableSources(&sources);
    // Both flags have to be on for the counter to move: the first turns the expansion on, the
    // second marks the output as real.
    const texttable::ScopedFlag on(VarExpansionOn, true);
    const texttable::ScopedFlag real(RealOutputRunning, true);
    const QString token = QStringLiteral("@#CNT4_9_:#1#d100:00#06.02.24#1_1#@");
    b->SetLine(1, token);
    EXPECT_EQ(m->GetPlateText(*b, 2), QStringLiteral("10"));
    // The call writes the advanced counter back into the block, so GetPlateText changes its
    // argument in real output.
    EXPECT_NE(b->GetLine(1), token);
    // The same plate asked again gives the next value. The number comes from the state kept in the
    // line and not from the plate number, so a text must be fetched once per plate.
    EXPECT_EQ(m->GetPlateText(*b, 2), QStringLiteral("11"));
    TQVObject* empty = addVariableText(2, {}, {});
    EXPECT_EQ(m->GetPlateText(*empty, 1), QString());
}

TEST_F(MatrixTest, PlateTextsOfCopyCountsOfZeroAndBelow) {
    // A line of count 0 is never printed; one below 0 takes back plates of the lines before it.
    struct Case {
        QList<int32_t> copies;
        int32_t plates;
        const char* texts; // plate by plate
    };
    // The expected texts follow from running totals: a plate takes the first line whose total
    // reaches its number. Counts 3, -1, 2 give totals 3, 2, 4, so plate 3 still finds A and plate
    // 4 finds C. Counts -2, 1, 3 give -2, -1, 2, so both plates find C.
    const Case cases[] = {
        {{2, 0, 1}, 3, "AAC"},
        {{0, 0, 2}, 2, "CC"},
        {{3, -1, 2}, 4, "AAAC"},
        {{-2, 1, 3}, 2, "CC"},
    };
    for (const Case& c : cases) {
        TQVObject* b =
            addVariableText(1, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, c.copies);
        EXPECT_EQ(TMatrixObj::TextLinePlateCount(*b), c.plates);
        QString texts;
        for (int n = 1; n <= c.plates; ++n)
            texts += m->GetPlateText(*b, n);
        EXPECT_EQ(texts, QLatin1String(c.texts));
        // The block just added is the last object. It goes before the next case adds its own.
        CurrentJob->DeleteObject(CurrentJob->Count() - 1);
    }
}

TEST_F(MatrixTest, ThreeByTwoMatrixOverTwoPagesWithPlateTexts) {
    TQVObject* line = addPolyline(10, 20);
    addVariableText(5, {QStringLiteral("A"), QStringLiteral("BB"), QStringLiteral("C")}, {2, 3, 1});
    TQVObject* fixed = addObject(qokTextBlock, 3);
    fixed->FlagSet = TextFlag;
    fixed->AddLine(QStringLiteral("X"));
    TQVObject* x = addObject(qokCharacter, 3);
    x->AddLine(QStringLiteral("X"));
    // Taken with the plate object included, and compared later to see that no copy stays behind
    // and that the sources are counted before copying starts.
    const int sources = CurrentJob->Count();

    struct Plate {
        int32_t n;
        const char* text;
    };
    // Beyond the six plates the lines cover, a block stays variable and gets no letters.
    const std::vector<Plate> pages[] = {
        {{1, "A"}, {2, "A"}, {3, "BB"}, {4, "BB"}, {5, "BB"}, {6, "C"}},
        {{7, nullptr}, {8, nullptr}, {9, nullptr}, {10, nullptr}, {11, nullptr}, {12, nullptr}}};
    for (const auto& page : pages) {
        host->drawn.clear();
        buildPage(page.front().n, page.back().n);
        EXPECT_EQ(m->SourceObjectCount, sources);
        EXPECT_EQ(CurrentJob->Count(), sources); // the copies are gone again
        // On the screen a page is drawn twice: first with the copies, then without them but with
        // the borders. No border is asked for here, so the second snapshot is empty.
        ASSERT_EQ(host->drawn.size(), 2u);
        EXPECT_TRUE(host->drawn[1].empty());
        const std::vector<TQVObject>& copies = host->drawn[0];
        const auto polylines = ofKind(copies, qokPolyline);
        const auto letters = ofKind(copies, qokCharacter);
        ASSERT_EQ(polylines.size(), 6u);
        std::vector<const TQVObject*> blocks;
        // The largest source id is 5, so ids grow by 5 per plate and the remainder tells the
        // sources apart: 0 is the variable block, 3 the fixed one. On plate 2 they are 15 and 13.
        for (const TQVObject& o : copies)
            if (o.Kind == qokTextBlock && o.GroupId % 5 == 0) blocks.push_back(&o);
        ASSERT_EQ(blocks.size(), 6u);
        for (size_t i = 0; i < 6; ++i) {
            const int32_t p = page[i].n;
            // The place comes from the index on the page, not from the plate number: plate 7
            // stands where plate 1 stood on the first page.
            const int32_t dx = 200 + 1100 * int32_t(i % 3);
            const int32_t dy = 300 + 550 * int32_t(i / 3);
            EXPECT_EQ(polylines[i]->BoxLeft, 10 + dx) << p;
            EXPECT_EQ(polylines[i]->BoxTop, 20 + dy) << p;
            EXPECT_EQ(polylines[i]->GetPoint(2), TPolyPoint(110 + dx, 70 + dy, 1)) << p;
            const TQVObject& b = *blocks[i];
            EXPECT_EQ(b.GroupId, 5 + 5 * p); // ids stay apart from plate to plate
            const bool expanded = page[i].text != nullptr;
            // Expanding a text swaps the variable flag for the plain text flag. A block past its
            // last plate keeps the variable flag and its whole list of lines.
            EXPECT_EQ(b.FlagSet & (VariableTextFlag | TextFlag), expanded ? TextFlag : VariableTextFlag);
            EXPECT_EQ(b.Part->Lines.join(u'|').toStdString(), expanded ? page[i].text : "A|BB|C") << p;
            EXPECT_EQ(b.BoxLeft, dx);
            EXPECT_EQ(b.BoxTop, dy);
            // Plate 3 has "BB" in column 2: it starts at 200 + 2200 = 2400 and ends at 2400 + 2 *
            // 50 = 2500. Without a text the frame keeps the width 0 of its source.
            EXPECT_EQ(b.BoxRight,
                      expanded ? dx + 50 * int32_t(strlen(page[i].text)) : dx); // the frame follows the text
            int count = 0;
            for (const TQVObject* ch : letters) {
                // Letters of a block share its group id, so this also passes over the X letters of
                // the fixed block.
                if (ch->GroupId != b.GroupId) continue;
                ++count;
                EXPECT_EQ(ch->GroupIndex, count);
                EXPECT_EQ(ch->BoxLeft, dx + 50 * (count - 1));
                EXPECT_EQ(ch->BoxBottom, dy + 100);
            }
            EXPECT_EQ(count, expanded ? int(strlen(page[i].text)) : 0) << p;
        }
        // The fixed block and its letter are copied with their group.
        int fixedCopies = 0;
        for (const TQVObject& o : copies)
            if (o.GroupId % 5 == 3) ++fixedCopies;
        // Two objects, block and letter, on six plates.
        EXPECT_EQ(fixedCopies, 12);
    }
    EXPECT_EQ(line->BoxLeft, 10); // sources untouched
}

// What a page build gives a copy: its text, group, place, frame and scales.
std::string describe(const TQVObject& o) {
    std::string s = std::to_string(o.Kind) + " " + o.Part->Lines.join(u'|').toStdString();
    for (const int64_t v :
         {int64_t(o.GroupId), int64_t(o.GroupIndex), int64_t(o.BoxLeft), int64_t(o.BoxTop),
          int64_t(o.BoxRight), int64_t(o.BoxBottom), int64_t(o.ReferenceX), int64_t(o.ReferenceY),
          int64_t(o.CircleCenterX), int64_t(o.CircleCenterY), int64_t(o.Width), int64_t(o.Height),
          int64_t(o.Part->FontHeight), int64_t(o.FlagSet), int64_t(o.Part->FixedFrame), int64_t(o.PointCount())})
        s += " " + std::to_string(v);
    // std::to_string writes six decimals, so scales that differ by less count as equal.
    for (const double v : {o.ScaleX, o.ScaleY, o.Part->CharacterSpacing})
        s += " " + std::to_string(v);
    return s;
}

TEST_F(MatrixTest, EveryPlateOfAPageIsLaidOutAsIfItStoodAlone) {
    // Letters of different widths, so that a text that differs by one letter lays out differently.
    model::TextLayoutHooks widths;
    widths.engravingCharWidth = [](uint16_t code, const QString&, int32_t height, double) {
        // At height 100, A (code 65) is 50 wide, B (66) and G (71) are 57 and C (67) is 64. "AB"
        // and "AG" are thus equally wide with different letters, while "AC" is wider, so a layout
        // carried over from the wrong plate shows.
        return height / 2 + (code % 5) * 7;
    };
    const model::TextLayoutHooks before = model::installTextLayoutHooks(widths);
    struct Case {
        int32_t gapX, gapY; // odd gaps move plates by odd amounts
        uint32_t alignment;
        uint8_t anchor;
        int32_t width; // 0: the frame follows the text
        bool machine;
        bool condensed = false; // vertical condensing sets the copies' font height
    };
    const Case cases[] = {
        {100, 50, TWXLEFT | TWYTOP, apTopLeft, 0, false},
        {101, 51, TWXLEFT | TWYTOP, apTopLeft, 0, false},
        {100, 50, TWXCENTER | TWYCENTER | TWHORLIMIT, apCenter, 601, false},
        {101, 50, TWXRIGHT | TWYBOTTOM | TWHORLIMIT, apCenter, 333, true},
        {100, 51, TWXCENTER | TWYTOP, 0, 0, true},
        {100, 50, TWXCENTER | TWYCENTER | TWHORLIMIT, apCenter, 601, true, true},
    };
    for (const Case& c : cases) {
        CurrentJob->Clear();
        // Set for each case anew, as the options outlive the loop turn and the last case turns
        // condensing on.
        options->VertCondensing = c.condensed;
        m->GapX = c.gapX;
        m->GapY = c.gapY;
        host->machine = c.machine;
        // Plates 1-2 and 5 repeat a text, plate 3 differs from them by a wider letter, plate 4 has two
        // lines, plate 6 differs from plate 5 by a letter as wide, plates 7 and 8 by a letter outside
        // the basic plane, and plate 10 from plate 9 by such a letter in as many code units.
        TQVObject* b = addVariableText(4,
                                       {QStringLiteral("AB"), QStringLiteral("AC"), QStringLiteral("A\tBC"),
                                        QStringLiteral("AB"), QStringLiteral("AG"),
                                        QString::fromUtf8("A\U0001D11E"), QString::fromUtf8("A\U0001D11F"),
                                        QStringLiteral("ADB"), QString::fromUtf8("A\U0001D11E")},
                                       {2, 1, 1, 1, 1, 1, 1, 1, 1});
        // Replaces the left and top alignment that addVariableText has set.
        b->FlagSet = VariableTextFlag | c.alignment;
        b->ReferenceKind = c.anchor;
        b->ReferenceX = 17; // where no anchor kind puts it
        b->ReferenceY = 23;
        b->BoxLeft = 30;
        b->BoxTop = 40;
        b->Width = c.width;
        b->Height = c.width != 0 ? 250 : 0;
        b->BoxRight = b->BoxLeft + b->Width;
        b->BoxBottom = b->BoxTop + b->Height;
        b->CircleCenterX = 5;
        b->CircleCenterY = 7;
        b->AddPoint(1, 2, 0);
        // A second block with one text on ten plates stands beside the changing one, so a mix-up
        // between two blocks of a plate would show as well. Its id 9 is the largest and sets the
        // step of the group ids.
        addVariableText(9, {QStringLiteral("Z")}, {10});

        std::vector<std::string> alone;
        // Builds the plates one at a time with the margins moved to where the plate falls on the
        // joint page. For plate 5 and gaps of 100 and 50, column 4 % 3 = 1 and row 4 / 3 = 1 give
        // margins of 1300 and 850. Group ids agree without further care, since they follow the
        // plate number.
        for (int32_t p = 1; p <= 10; ++p) {
            host->drawn.clear();
            m->MarginLeft = 200 + (m->GapX + 1000) * ((p - 1) % 3); // the place plate p has on the page
            m->MarginTop = 300 + (m->GapY + 500) * ((p - 1) / 3);
            // A machine output clears every point after the first plate, the source's too.
            b->ClearPoints();
            if (p == 1 || !c.machine) b->AddPoint(1, 2, 0);
            buildPage(p, p);
            // The first draw holds the copies in both modes; at() throws if nothing was drawn,
            // which fails the test instead of reading past the end.
            for (const TQVObject& o : host->drawn.at(0))
                alone.push_back(describe(o));
        }
        m->MarginLeft = 200;
        m->MarginTop = 300;
        host->drawn.clear();
        b->ClearPoints();
        b->AddPoint(1, 2, 0);
        // Ten plates are built although the matrix has only 3 by 2 places. The range of plates
        // decides what is built, and the rows simply go on downwards.
        buildPage(1, 10);
        std::vector<std::string> together;
        // Machine output draws once per plate, so the page is put together from ten snapshots. On
        // the screen the first snapshot holds all plates.
        for (size_t d = 0; d < (c.machine ? 10u : 1u); ++d)
            for (const TQVObject& o : host->drawn.at(d))
                together.push_back(describe(o));
        EXPECT_EQ(together, alone) << c.gapX << " " << c.gapY << " " << c.alignment;
    }
    model::installTextLayoutHooks(before);
}

TEST_F(MatrixTest, APageBuiltInTheRoomOfAnEarlierPageIsThePageBuiltAfresh) {
    // The earlier page's copies differ in kind, texts, points and fields from the next page's.
    TQVObject* wide = addVariableText(7, {QStringLiteral("WIDE TEXT"), QStringLiteral("W")}, {4, 4});
    // Rotation, pass count and output page differ from the defaults here, so a value left in a
    // reused copy is seen when the next page is described.
    wide->Rotation = 450;
    wide->MultiPass = 3;
    TQVObject* line = addPolyline(0, 0);
    line->AddPoint(70, 80, 1);
    line->OutputPage = 2;
    // Leaves the copies of this page behind as room that the matrix fills again on its next build.
    buildPage(1, 6);
    CurrentJob->Clear();
    addPolyline(10, 20);
    addVariableText(5, {QStringLiteral("AB"), QStringLiteral("AC"), QStringLiteral("A\tBC")}, {2, 2, 2});

    const auto page = [this](TMatrixObj& matrix) {
        host->drawn.clear();
        matrix.FirstPlate = 1;
        matrix.LastPlate = 6;
        matrix.BuildMatrixPage();
        std::vector<std::string> copies;
        for (const TQVObject& o : host->drawn.at(0)) {
            std::string s = describe(o);
            for (const int64_t v : {int64_t(o.Rotation), int64_t(o.MultiPass), int64_t(o.OutputPage),
                                    int64_t(o.GeneratedCopy), int64_t(o.Temporary), int64_t(o.GroupHistory.size())})
                s += " " + std::to_string(v);
            // The coordinates and pen of each point are compared too, because the earlier lines
            // had three points and the later ones have two.
            for (const TPolyPoint& p : o.Points)
                s += " (" + std::to_string(p.X) + "," + std::to_string(p.Y) + "," + std::to_string(p.Pen) + ")";
            copies.push_back(s);
        }
        return copies;
    };
    // Taken after the first build, so both matrices have the same settings and differ only in
    // having room to reuse.
    TMatrixObj afresh = *m; // a copy of the matrix holds no room
    const std::vector<std::string> inRoom = page(*m);
    // The tab gives no letter, so the third text counts three. Six plates give 12 objects and the
    // texts 2 * 7 = 14 letters, 26 copies in total.
    EXPECT_EQ(inRoom.size(), 6u * 2 + 2 * (2 + 2 + 3)); // a polyline and a block a plate, and the letters
    EXPECT_EQ(inRoom, page(afresh));
}

TEST_F(MatrixTest, CopiesTheOutputChangedComeBackAsTheNextPlatesCopiesUnchanged) {
    // Written plate by plate, a plate's copies are the room of the next plate's; the output
    // gives them points and a group history and edits each of their shared parts in turn.
    const auto page = [this](bool change, uint8_t anchor) {
        CurrentJob->Clear();
        host->drawn.clear();
        host->machine = true;
        TQVObject* b =
            addVariableText(4, {QStringLiteral("AB"), QStringLiteral("AC"), QStringLiteral("AB")}, {2, 2, 2});
        b->ReferenceKind = anchor;
        b->ReferenceX = 17;
        b->ReferenceY = 23;
        // The changes are made after a plate's snapshot, so they can be seen only if the next
        // plate takes over a copy without resetting it. The first plate is the same in both runs.
        host->onDraw = [change] {
            if (!change) return;
            for (int i = 1; i < CurrentJob->Count(); ++i) {
                TQVObject& o = *CurrentJob->Items(i);
                // The source block must stay as it is. Editing it would change the following
                // plates by right and hide what is tested.
                if (!o.GeneratedCopy) continue;
                o.AddPoint(i, i, 1);
                o.GroupHistory.push_back(TGroupData(90 + i, 1));
                o.OuterLeft = -i;
                switch (i % 4) {
                case 0:
                    o.EngravingParameters.edit().ToolWidth = 7;
                    break;
                case 1:
                    o.Barcode.edit().HeightSize = 7;
                    break;
                case 2:
                    o.Zint.edit().ShowText = 7;
                    break;
                default:
                    o.Part.edit().FontName = QStringLiteral("Other");
                    break;
                }
            }
        };
        // A new copy of the matrix starts without room, so nothing from the run before gets into
        // this one.
        TMatrixObj matrix = *m;
        matrix.FirstPlate = 1;
        matrix.LastPlate = 6;
        matrix.BuildMatrixPage();
        // Cleared before the lambda ends, so that later builds in the test do not run it.
        host->onDraw = nullptr;
        std::vector<std::string> copies;
        for (const std::vector<TQVObject>& plate : host->drawn)
            for (const TQVObject& o : plate) {
                std::string s = describe(o) + " " + o.Part->FontName.toStdString();
                for (const int64_t v : {int64_t(o.GroupHistory.size()), int64_t(o.OuterLeft),
                                        int64_t(o.EngravingParameters->ToolWidth),
                                        int64_t(o.Barcode->HeightSize), int64_t(o.Zint->ShowText)})
                    s += " " + std::to_string(v);
                copies.push_back(s);
            }
        return copies;
    };
    for (const uint8_t anchor : {uint8_t(0), uint8_t(apTopLeft), uint8_t(apCenter)}) {
        const std::vector<std::string> untouched = page(false, anchor);
        // Six plates with a block and two letters each, taken from six snapshots of one plate.
        EXPECT_EQ(untouched.size(), 6u * 3);
        EXPECT_EQ(page(true, anchor), untouched) << int(anchor);
    }
}

TEST_F(MatrixTest, PlatesBeforeTheStartLabelStayEmpty) {
    addPolyline(0, 0);
    m->Columns = 4;
    // The first two plates are left out, not moved up: plates 3 to 8 remain, which makes six
    // polylines.
    host->start = 3;
    buildPage(1, 8);
    const auto polylines = ofKind(host->drawn[0], qokPolyline);
    ASSERT_EQ(polylines.size(), 6u);
    EXPECT_EQ(polylines[0]->BoxLeft, 200 + 2 * 1100); // plate 3 in its own column
    EXPECT_EQ(polylines[0]->BoxTop, 300);
}

TEST_F(MatrixTest, GroupIdsGrowByTheLargestIdPerPlate) {
    addObject(qokRectangle, 7);
    addObject(qokRectangle, 2);
    buildPage(4, 4);
    const auto copies = ofKind(host->drawn[0], qokRectangle);
    ASSERT_EQ(copies.size(), 2u);
    // Plate 4 adds 4 * 7 = 28. The ids of plate 4 are then 35 and 30, plate 5 would have 42 and
    // 37, so the groups of two plates cannot meet.
    EXPECT_EQ(copies[0]->GroupId, 7 + 28);
    EXPECT_EQ(copies[1]->GroupId, 2 + 28);
}

TEST_F(MatrixTest, PictureListsTakeOneLinePerPlateFromTheStartLabel) {
    TQVObject* list = addObject(qokTextBlock, 1);
    list->FlagSet = VariableTextFlag;
    list->Part.edit().PictureList = 1;
    // The ending decides the way: "d.plt" goes to the plot import, while "e.PLT" in capitals is
    // asked for as a picture. The empty last line asks for neither and leaves its plate without an
    // object.
    list->Part.edit().Lines = {QStringLiteral("a.bmp"), QStringLiteral("b.bmp"), QStringLiteral("c.bmp"),
                               QStringLiteral("d.plt"), QStringLiteral("e.PLT"), QString()};
    const QString fallback = options->DirProgram + QStringLiteral("/Fehler.jpg");
    struct Case {
        int32_t start;
        QStringList pictures;
        QStringList plots;
    };
    // With start label 3 the list is read from index 1 on.
    const Case cases[] = {
        {1, {"a.bmp", "b.bmp", "c.bmp", fallback, "e.PLT"}, {"d.plt"}},
        {3, {"b.bmp", "c.bmp", fallback, "e.PLT"}, {"d.plt"}},
    };
    // With start label 1 the six plates read all six lines. With start label 3 only plates 3 to 6
    // are built, and they take the second to the fifth line, so "a.bmp" is not asked for.
    for (const Case& c : cases) {
        host->pictures.clear();
        host->plots.clear();
        host->drawn.clear();
        host->start = c.start;
        buildPage(1, 6);
        EXPECT_EQ(host->pictures, c.pictures) << c.start;
        EXPECT_EQ(host->plots, c.plots) << c.start;
        const auto bitmaps = ofKind(host->drawn[0], qokBitmap);
        // A bitmap is made for every name asked for, even though the host reports each load as
        // failed here.
        EXPECT_EQ(bitmaps.size(), size_t(c.pictures.size()));
        for (const TQVObject* b : bitmaps)
            EXPECT_TRUE(b->Temporary && b->GeneratedCopy);
    }
    host->start = 1;
    host->plotReads = true;
    host->pictures.clear();
    // Plate 4 alone reads the fourth line, the plot file.
    buildPage(4, 4);
    EXPECT_TRUE(host->pictures.isEmpty()); // a plot file that reads needs no picture
}

TEST_F(MatrixTest, APlotFileThatCannotBeReadShowsTheErrorPicture) {
    options->DirProgram = platform::programFolder(); // ships "Fehler.jpg"
    host->realPictures = true;
    ScreenFactors->Scale = 1.0;
    TQVObject* list = addObject(qokTextBlock, 1);
    list->FlagSet = VariableTextFlag;
    list->Part.edit().PictureList = 1;
    // The box is far larger than the picture and has no zero side, so the width checked below
    // comes from the loaded picture.
    list->Width = list->Height = 100000;
    list->AddLine(QStringLiteral("missing.plt"));
    buildPage(1, 1);
    const auto bitmaps = ofKind(host->drawn[0], qokBitmap);
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_FALSE(bitmaps[0]->Part->Picture.isNull());
    EXPECT_GT(bitmaps[0]->Width, 0);
}

TEST_F(MatrixTest, PlotFilesOfPictureListsAreDrawnInTheirPlatesBox) {
    options->DirProgram = platform::programFolder(); // ships "Fehler.jpg"
    host->realPlots = true;
    host->realPictures = true;
    const QString folder = testsupport::makeTempFolder(QStringLiteral("plots"));
    // The first file draws along the lower edge and then up the right side of a square of 100. The
    // second starts properly but has a coordinate that is not a number.
    const std::pair<const char*, const char*> files[] = {{"good.plt", "IN;PU0,0;PD100,0,100,100;"},
                                                         {"bad.plt", "IN;PD1.2.3;"}};
    for (const auto& [name, data] : files) {
        QFile file(folder + u'/' + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    TQVObject* list = addObject(qokTextBlock, 1);
    list->FlagSet = VariableTextFlag;
    list->Part.edit().PictureList = 1;
    list->BoxRight = list->Width = 1000;
    list->BoxBottom = list->Height = 500;
    list->Part.edit().Lines = {folder + QStringLiteral("/good.plt"), folder + QStringLiteral("/bad.plt")};
    buildPage(1, 2);
    // The square fits the box of 1000 by 500 by its height, at a factor of 5, so x runs from 200
    // to 700. Plot y points up and plate y points down: plot 0 lands at 800 and plot 100 at 300.
    const auto polylines = ofKind(host->drawn[0], qokPolyline);
    ASSERT_EQ(polylines.size(), 1u);
    // The drawing fitted into the list's box at the first plate's place (200, 300).
    EXPECT_EQ(polylines[0]->Points,
              (std::vector<TPolyPoint>{{200, 800, 1}, {700, 800, 1}, {700, 800, 1}, {700, 300, 1}}));
    const auto bitmaps = ofKind(host->drawn[0], qokBitmap);
    ASSERT_EQ(bitmaps.size(), 1u); // the damaged file shows the error picture
    EXPECT_FALSE(bitmaps[0]->Part->Picture.isNull());
}

TEST_F(MatrixTest, ListPicturesAreScaledIntoTheListBox) {
    host->realPictures = true;
    const QString folder = testsupport::makeTempFolder(QStringLiteral("pictures"));
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(folder + QStringLiteral("/logo.bmp")));
    ScreenFactors->Scale = 0.1; // 20 x 10 pixels are 200 x 100 plate units
    TQVObject source;
    source.Width = 400;
    source.Height = 400;
    source.Rotation = 150;
    source.Slant = 100;
    struct Case {
        bool scale;
        bool max;
        int32_t w;
        int32_t h;
    };
    const Case cases[] = {{true, false, 400, 200}, {true, true, 400, 400}, {false, false, 200, 100}};
    // At 200 x 100 units in a box of 400 x 400, plain scaling uses the smaller factor 2 and keeps
    // the shape, giving 400 x 200. The maximum setting fills both sides, and without scaling the
    // natural size stays.
    for (const Case& c : cases) {
        model::MatrixOptions o;
        o.scaleVarGrafikImport = c.scale;
        o.scaleVarGrafikMax = c.max;
        TQVObject copy;
        // Without an extension the name is tried with ".bmp", ".jpg" and ".wmf".
        model::loadMatrixListPicture(copy, source, folder + QStringLiteral("/logo"), o);
        EXPECT_EQ(copy.Kind, qokBitmap);
        EXPECT_EQ(copy.Part->Picture.size(), QSize(20, 10));
        EXPECT_EQ(copy.Width, c.w);
        EXPECT_EQ(copy.Height, c.h);
        EXPECT_EQ(copy.Rotation, 150);
        // The rotation goes over to the picture, the slant of the list does not.
        EXPECT_EQ(copy.Slant, 0);
    }
}

TEST_F(MatrixTest, GridPolylineCutsGaplessPlates) {
    TQVObject* plate = CurrentJob->PlateObject();
    plate->EngraveBorder = 1;
    // Without gaps neighbouring plates share their edges, so one grid is cut in place of a border
    // per plate.
    m->GapX = m->GapY = 0;
    // Five plates leave the sixth place empty, yet the grid covers the full 3 by 2 places: 200 + 3
    // * 1000 = 3200 and 300 + 2 * 500 = 1300.
    buildPage(1, 5);
    ASSERT_EQ(host->drawn.size(), 2u);
    ASSERT_EQ(host->drawn[1].size(), 1u);
    const TQVObject& grid = host->drawn[1][0];
    // Neighbouring lines run in opposite directions, so the move with pen 0 between them is just
    // one row or one column long.
    EXPECT_EQ(grid.Kind, qokPolyline);
    // Three columns, two rows: three horizontal lines, the move back, then four vertical ones.
    const std::vector<TPolyPoint> expected = {
        {3200, 300, 0}, {200, 300, 1},   {200, 800, 0},   {3200, 800, 1},  {3200, 1300, 0},
        {200, 1300, 1}, {3200, 300, 0},  {3200, 1300, 1}, {2200, 1300, 0}, {2200, 300, 1},
        {1200, 300, 0}, {1200, 1300, 1}, {200, 1300, 0},  {200, 300, 1}};
    EXPECT_EQ(grid.Points, expected);
    // No sweep ends with a move that leads off the grid.
    EXPECT_EQ(grid.Points.back(), (TPolyPoint{200, 300, 1}));
    EXPECT_EQ(grid.BoxLeft, 200);
    EXPECT_EQ(grid.BoxBottom, 1300);
    EXPECT_EQ(grid.EngravingType, 3);
    EXPECT_EQ(grid.BorderColor, uint32_t(options->BreachColor));
    EXPECT_EQ(grid.Part->UseBorderColor, 1);
    EXPECT_EQ(grid.ReferenceKind, apCenter);
    // Only the plate object is left, so the grid is removed after drawing like the copies.
    EXPECT_EQ(CurrentJob->Count(), 1);
}

TEST_F(MatrixTest, BorderPerPlateFollowsTheBorderType) {
    TQVObject* plate = CurrentJob->PlateObject();
    plate->EngraveBorder = 1;
    plate->Part.edit().Radius = 80;
    options->BorAllowance = 20;
    CurrentJob->BorderLineColor = 0x123456;
    CurrentJob->BorderLineWidth = 33;
    struct Case {
        uint8_t borderType;
        uint8_t protocol;
        bool preview;
        size_t count;
        uint8_t kind;
        int32_t radius;
        uint8_t engravingType;
    };
    // Type 2 draws no outline; BXF2 and GCODE engrave the border as a frame.
    const Case cases[] = {{0, 0, false, 4, qokRectangle, 0, 3},
                          {1, 5, false, 4, qokEllipse, 80, 2},
                          {3, 7, true, 4, qokRectangle, 80, 2},
                          {2, 0, false, 0, 0, 0, 0}};
    // Borders belong to the second draw, after the copies are gone. The plate has a radius of 80
    // throughout, and type 0 must leave it out.
    for (const Case& c : cases) {
        host->drawn.clear();
        plate->BorderType = c.borderType;
        options->Protocol = c.protocol;
        host->previewOnScreen = c.preview;
        buildPage(1, 4);
        const std::vector<TQVObject>& borders = host->drawn[1];
        ASSERT_EQ(borders.size(), c.count) << int(c.borderType);
        // Without borders there is no second one to look at, and the index below would be out of
        // range.
        if (c.count == 0) continue;
        const TQVObject& second = borders[1]; // column 1, row 0
        EXPECT_EQ(second.Kind, c.kind);
        EXPECT_EQ(second.Part->Radius, c.radius);
        EXPECT_EQ(second.EngravingType, c.engravingType);
        // Column 1 starts at 200 + 1100 = 1300. The allowance of 20 is taken off on all four
        // sides: 1300 to 2300 becomes 1320 to 2280, and 300 to 800 becomes 320 to 780.
        EXPECT_EQ(QRect(QPoint(second.BoxLeft, second.BoxTop), QPoint(second.BoxRight, second.BoxBottom)),
                  QRect(QPoint(1320, 320), QPoint(2280, 780)));
        EXPECT_EQ(borders[3].BoxTop, 300 + 550 + 20); // plate 4 starts the second row
        // The screen preview takes colour and line width from the job; otherwise the cutting
        // colour from the options is used with tool width 0.
        EXPECT_EQ(second.BorderColor, c.preview ? 0x123456u : uint32_t(options->BreachColor));
        EXPECT_EQ(second.EngravingParameters->ToolWidth, c.preview ? 33 : 0);
    }
}

TEST_F(MatrixTest, PageOffsetsShiftMachinePages) {
    addPolyline(0, 0);
    struct Case {
        bool machine;
        uint8_t on;
        QStringList x;
        QStringList y;
        int32_t left;
        int32_t top;
    };
    // Plates 11..20 on a page of ten: entry 11 div 10 = 1 of each list, modulo its own length.
    const Case cases[] = {
        {true, 1, {"0", "40"}, {"0", "70"}, 240, 370},
        {true, 1, {}, {"5", "6", "7"}, 200, 306},
        {true, 1, {"9"}, {"x"}, 209, 300},
        {true, 0, {"0", "40"}, {"0", "70"}, 200, 300},
        {false, 1, {"0", "40"}, {"0", "70"}, 200, 300},
        {true, 1, {}, {}, 200, 300},
    };
    // Two entries give index 1 % 2 = 1, so 40 and 70 are added to the margins. Three entries give
    // 6, a single entry gives index 0 and so 9. Text that is no number and an empty list add
    // nothing.
    for (const Case& c : cases) {
        host->drawn.clear();
        host->machine = c.machine;
        CurrentJob->PageOffsetsOn = c.on;
        CurrentJob->PageOffsetsX = c.x;
        CurrentJob->PageOffsetsY = c.y;
        m->Columns = 10;
        buildPage(11, 20);
        ASSERT_FALSE(host->drawn.empty());
        const auto first = ofKind(host->drawn[0], qokPolyline);
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first[0]->BoxLeft, c.left)
            << c.x.join(',').toStdString() << "/" << c.y.join(',').toStdString();
        EXPECT_EQ(first[0]->BoxTop, c.top)
            << c.x.join(',').toStdString() << "/" << c.y.join(',').toStdString();
        // The shift lasts for one build. If it stayed in the margins, the offsets of successive
        // pages would add up.
        EXPECT_EQ(m->MarginLeft, 200);
        EXPECT_EQ(m->MarginTop, 300);
    }
}

TEST_F(MatrixTest, MachineOutputWritesPlateByPlateOrLeavesCopiesToTheDriver) {
    addPolyline(0, 0);
    host->machine = true;
    const std::string progress = "progress " + GetLanguageText(261).toStdString();
    buildPage(1, 2);
    // A plate is stepped, drawn and written before the next one is made. One more write follows
    // the last plate, before the progress window closes.
    const std::vector<std::string> plateByPlate = {"clear stop", progress, "step",    "draw",    "vectors",
                                                   "step",       "draw",   "vectors", "vectors", "close"};
    EXPECT_EQ(host->events, plateByPlate);
    EXPECT_EQ(CurrentJob->Count(), 2);
    EXPECT_EQ(host->drawn[0].size(), 1u); // one plate's copies at a time

    host->events.clear();
    // With this protocol nothing is drawn, written or closed by the build; it only makes the
    // copies and leaves them in the job.
    options->Protocol = 5;
    buildPage(1, 2);
    const std::vector<std::string> driver = {"clear stop", progress, "step", "step"};
    EXPECT_EQ(host->events, driver);
    EXPECT_EQ(CurrentJob->Count(), 4); // the driver writes and removes them
    // Must be called after such a build, or the copies stay among the sources: plate object,
    // polyline and two copies make 4, and 2 remain.
    m->RemoveMatrixCopies();
    EXPECT_EQ(CurrentJob->Count(), 2);
}

TEST_F(MatrixTest, ScreenPagesDrawOnceWithCopiesAndAgainOnTheKernedSheet) {
    addPolyline(0, 0);
    options->Kerning = true;
    // The build has to hand this flag back unchanged, whatever it does with it while drawing.
    CurrentJob->LayoutFlag = 1;
    buildPage(1, 2);
    // The sheet is redrawn between the two draws because kerning is on. There are no progress
    // calls as in machine output.
    const std::vector<std::string> expected = {"clear stop", "draw", "sheet", "messages", "draw", "messages"};
    EXPECT_EQ(host->events, expected);
    EXPECT_EQ(CurrentJob->LayoutFlag, 1);
}

TEST_F(MatrixTest, AStopEndsTheBuildAndRestoresTheJob) {
    addPolyline(0, 0);
    CurrentJob->LayoutFlag = 1;
    CurrentJob->PageOffsetsOn = 1;
    CurrentJob->PageOffsetsX = {"50"};
    host->machine = true;
    options->Protocol = 6;
    // The stop is seen after the second step, when the copies of plate 2 are already made. The job
    // then holds the plate object, the source and two copies.
    host->stopAfterSteps = 2;
    buildPage(1, 6);
    EXPECT_EQ(host->steps, 2);
    EXPECT_EQ(host->events.back(), "close");
    EXPECT_EQ(CurrentJob->Count(), 4); // the caller removes what was made
    EXPECT_EQ(CurrentJob->LayoutFlag, 1);
    // The page offset of 50 was in force when the build stopped, so the margin must be restored on
    // this way out too.
    EXPECT_EQ(m->MarginLeft, 200);
}

TEST_F(MatrixTest, GlobalCounterRequestsAreCarriedOutAtTheNextPlate) {
    TGlobalCounterValues& slot = options->GlobalCounters[0];
    slot.StoredValue = 2;
    // Different from the stored value, so a leftover rewind request that was still obeyed would
    // show in the result.
    slot.CurrentValue = 5;
    // Requests left from before the build are dropped.
    GlobalCounterRewindRequest = true;
    GlobalCounterStepRequest = true;
    host->machine = true;
    bool first = true;
    host->onDraw = [&] {
        // Asks once, at the draw of plate 1. The step is made when plate 2 begins and takes the
        // counter from 5 to 6.
        if (first) GlobalCounterStepRequest = true; // as the expansion of plate 1 would ask
        first = false;
    };
    buildPage(1, 2);
    EXPECT_EQ(slot.CurrentValue, 6);
    EXPECT_FALSE(GlobalCounterStepRequest);
    EXPECT_TRUE(GlobalCounterAdvance); // no expansion took the mark

    host->onDraw = [&] { GlobalCounterRewindRequest = GlobalCounterStepRequest = true; };
    buildPage(1, 2);
    // The order matters: stepping first and rewinding afterwards would leave 2.
    EXPECT_EQ(slot.CurrentValue, 3); // rewound to 2, then one step
}

TEST_F(MatrixTest, VerticalCondensingFitsTheDividedLines) {
    options->VertCondensing = true;
    TQVObject* b = addObject(qokTextBlock, 0);
    // The bars split the first line into three, which need two line steps of 1.5 font heights and
    // one last height, 4 in total: 1000 / 4 = 250. The line "d" adds nothing, or the height would
    // come out smaller.
    b->Part.edit().Lines = {QStringLiteral("a | b | c"), QStringLiteral("d")};
    b->Height = 1000;
    b->Part.edit().LineSpacing = 1.5;
    b->Part.edit().FontHeight = 400;
    buildPage(1, 1);
    ASSERT_EQ(host->drawn[0].size(), 1u);
    EXPECT_EQ(host->drawn[0][0].Part->FontHeight, 250); // 1000 / (1.5 * 2 + 1)
}

TEST_F(MatrixTest, ModulePrintingAddsSeparatorLinesAndTheSheetBorder) {
    TQVObject* plate = CurrentJob->PlateObject();
    plate->EngraveBorder = 1;
    options->ModuleLineAtStart = true;
    options->ModuleLineAtEnd = true;
    options->ModuleLineHeight = 50;
    options->BorAllowance = 10;
    CurrentJob->PrintLayout.PageWidth = 4000;
    CurrentJob->PrintLayout.PageHeight = 600;
    host->module.running = true;
    host->module.lastModule = true;
    buildPage(1, 3);
    const std::vector<TQVObject>& parts = host->drawn[1];
    ASSERT_EQ(parts.size(), 5u);
    // The boxes are 100 wide and centred on 0 and on the right plate edges 1200, 2300 and 3400:
    // the start line, two lines between plates and the end line.
    const int32_t lefts[] = {-50, 1150, 2250, 3350};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(parts[size_t(i)].Kind, qokRectangle);
        EXPECT_EQ(parts[size_t(i)].BoxLeft, lefts[i]);
        EXPECT_EQ(parts[size_t(i)].BoxRight, lefts[i] + 100);
        // The line height of 50 works as a percentage: half of the plate height 500 is 250, which
        // centred on the plate leaves 125 above and below. The top margin does not enter.
        EXPECT_EQ(parts[size_t(i)].BoxTop, 125);
        EXPECT_EQ(parts[size_t(i)].BoxBottom, 375);
        EXPECT_EQ(parts[size_t(i)].EngravingType, 1);
        EXPECT_EQ(parts[size_t(i)].EngravingParameters->ToolWidth, 1);
    }
    // The sheet border comes after the lines. It is the page of 4000 by 600 drawn in by the
    // allowance of 10, and it is made only for the last module.
    const TQVObject& border = parts[4];
    EXPECT_EQ(QRect(QPoint(border.BoxLeft, border.BoxTop), QPoint(border.BoxRight, border.BoxBottom)),
              QRect(QPoint(10, 10), QPoint(3990, 590)));
    EXPECT_EQ(border.EngravingType, 3);

    host->drawn.clear();
    host->module.lastModule = false;
    options->ModuleCenterLine = false;
    buildPage(1, 3);
    EXPECT_EQ(host->drawn[1].size(), 2u); // the start and end lines, no border
}

TEST_F(MatrixTest, PrintLayoutIsTakenWithCopiedOffsetLists) {
    TSheetLayout& l = CurrentJob->PrintLayout;
    l.PageWidth = 10000;
    l.PageHeight = 5000;
    l.MarginLeft = 100;
    l.MarginRight = 200;
    l.MarginTop = 300;
    l.MarginBottom = 400;
    l.ColumnGap = 50;
    l.RowGap = 60;
    l.PrinterOffsetX = 7;
    l.PrinterOffsetY = 8;
    l.MaterialsAcross = 2;
    l.MaterialsDown = 3;
    l.MultiMatrix = 1;
    // Short lists of unequal length: they become the page offsets of the job unchanged.
    CurrentJob->PositionListX = {"10", "20"};
    CurrentJob->PositionListY = {"30"};
    m->PlateCount = 42;
    struct Case {
        uint8_t orientation;
        int32_t materialW, materialH, columns, rows, offsetX, offsetY;
    };
    // 9 plates of 1000 with gaps of 50 fit across 9700, 7 of 500 with gaps of 60 down 4300.
    const Case cases[] = {{0, 10000, 5000, 9, 7, 7, 8},
                          {4, 10000, 5000, 9, 7, 7, 8},
                          {3, 5000, 10000, 9, 7, 8, 7},
                          {6, -1, -1, -1, -1, -1, -1}};
    for (const Case& c : cases) {
        // The value -1 marks fields the call has not written, as orientation 6 must leave the
        // matrix alone.
        m->MaterialWidth = m->MaterialHeight = m->Columns = m->Rows = m->PrintOffsetX = m->PrintOffsetY = -1;
        m->GapX = m->MarginLeft = -1;
        l.Orientation = c.orientation;
        // The width left is 10000 - 100 - 200 = 9700, and (9700 + 50) / 1050 gives 9 columns; the
        // height left is 4300, and (4300 + 60) / 560 gives 7 rows. Orientation 3 swaps the
        // material sides and printer offsets but not these counts.
        m->ApplyPrintLayout();
        EXPECT_EQ(CurrentJob->LayoutType, c.orientation);
        EXPECT_EQ(m->MaterialWidth, c.materialW) << int(c.orientation);
        EXPECT_EQ(m->MaterialHeight, c.materialH) << int(c.orientation);
        EXPECT_EQ(m->Columns, c.columns) << int(c.orientation);
        EXPECT_EQ(m->Rows, c.rows) << int(c.orientation);
        EXPECT_EQ(m->PrintOffsetX, c.offsetX) << int(c.orientation);
        EXPECT_EQ(m->PrintOffsetY, c.offsetY) << int(c.orientation);
        EXPECT_EQ(m->GapX, c.orientation <= 5 ? 50 : -1);
        EXPECT_EQ(m->MarginLeft, c.orientation <= 5 ? 100 : -1);
        EXPECT_EQ(CurrentJob->PageOffsetsOn, 1);
        EXPECT_EQ(CurrentJob->ValueN, 2);
        EXPECT_EQ(CurrentJob->ValueO, 3);
        // The job takes over whatever the matrix holds, so with orientation 6 both sides are -1.
        // The offset switch and the material counts are set for that orientation too.
        EXPECT_EQ(CurrentJob->Columns, m->Columns);
        EXPECT_EQ(CurrentJob->Rows, m->Rows);
        EXPECT_EQ(CurrentJob->PlateCount, 42);
    }
    // Changing the source list afterwards must not reach the offsets already taken.
    CurrentJob->PositionListX[0] = QStringLiteral("99");
    EXPECT_EQ(CurrentJob->PageOffsetsX, QStringList({"10", "20"}));
    EXPECT_EQ(CurrentJob->PageOffsetsY, QStringList({"30"}));
}

TEST_F(MatrixTest, ModuleLayoutIsOneLineOfModules) {
    TSheetLayout& l = CurrentJob->PrintLayout;
    l.PageWidth = 8000;
    l.PageHeight = 900;
    l.MaterialsAcross = 4;
    host->module = {true, false, 2, 6};
    struct Case {
        uint8_t orientation;
        int32_t materialW, columns, rows;
    };
    const Case cases[] = {{0, 8000, 4, 1}, {2, 8000, 4, 1}, {3, 900, 4, 1}, {5, 900, 1, 4}, {7, -1, -1, -1}};
    for (const Case& c : cases) {
        m->MaterialWidth = m->Columns = m->Rows = -1;
        l.Orientation = c.orientation;
        // The number of modules comes from MaterialsAcross and not from the page size.
        // Orientations 3 and 5 take the page height as material width, and 5 also stacks the four
        // modules in one column. Orientation 7 leaves the matrix unwritten, while ValueN is still
        // set.
        m->ApplyModuleLayout();
        EXPECT_EQ(m->MaterialWidth, c.materialW) << int(c.orientation);
        EXPECT_EQ(m->Columns, c.columns) << int(c.orientation);
        EXPECT_EQ(m->Rows, c.rows) << int(c.orientation);
        EXPECT_EQ(CurrentJob->ValueN, 4);
    }
}

TEST_F(MatrixTest, TheDefaultHostReadsTheEngineFlags) {
    // Made before the flags are changed and asked again afterwards: the host reads the flags at
    // each call and keeps no state of them.
    const model::MatrixHost defaults;
    EXPECT_FALSE(defaults.machineOutputMode());
    EXPECT_EQ(defaults.target(), model::MatrixTarget::DrawingSurface);
    const render::FlagGuard machine(MachineOutputMode, uint8_t(1));
    const render::FlagGuard laser(LaserJobActive, uint8_t(1));
    const render::FlagGuard preview(MatrixPreviewOnScreen, uint8_t(1));
    EXPECT_TRUE(defaults.machineOutputMode());
    EXPECT_TRUE(defaults.matrixPreviewOnScreen());
    EXPECT_EQ(defaults.target(), model::MatrixTarget::LaserImage);
    // The laser flag is still on, so this shows which of the two targets wins when both are set.
    const render::FlagGuard valentin(RenderToValentinBitmap, uint8_t(1));
    EXPECT_EQ(defaults.target(), model::MatrixTarget::ValentinBitmap);
}

TEST_F(MatrixTest, TheExpansionCountsTheMatrixLabels) {
    texttable::connectPlateMatrix();
    // Set after connecting, so the source has to read the matrix when asked and may not keep the
    // count from the time of connecting.
    m->PlateCount = 17;
    EXPECT_EQ(texttable::jobVariableSources().matrixLabelCount(), 17);
}

TEST_F(MatrixTest, LabelCountsLeaveRoomForTheGaps) {
    const int32_t cases[][4] = {{9700, 1000, 50, 9}, {4300, 500, 60, 7}, {999, 1000, 0, 0},
                                {3000, 0, 0, 0},     {3000, 1000, 0, 3}, {3000, 1000, 1, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(model::labelCount(c[0], c[1], c[2]), c[3]) << c[0] << " " << c[1] << " " << c[2];
}

} // namespace
