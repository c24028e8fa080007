/*
 * Runs the renderer's walk over a job and checks the pixels it draws, the points and extents it
 * stores in the objects, and the global state it leaves. Steps of the walk are replaced through
 * the render hooks, so a test can count them, look at the job while temporary objects exist, or
 * make a step fail. Points stored by one walk are drawn again by the next, so a test that wants a
 * fresh build clears them first. Machine output is chosen by a global mode that the tests set
 * before RenderJob, which draws on no canvas.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/Real48.h"
#include "language/MessageTexts.h"
#include "model/QVJob.h"
#include "platform/Folders.h"
#include "render/letters/EngravingCharacters.h"
#include "render/letters/EngravingFontServices.h"
#include "render/letters/EngravingGlyph.h"
#include "render/RenderHooks.h"
#include "support/RenderFixture.h"
#include "support/TestEnvironment.h"
#include "texttable/Globals.h"
#include "texttable/TextTable.h"

namespace {

// Colours hold red in the low byte and blue in the third: 0x0000FF is red and 0xFF0000 blue.
// Distinct colours let a pixel tell which object drew it.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kCyan = 0xFFFF00;
constexpr uint32_t kMagenta = 0xFF00FF;
constexpr uint32_t kOlive = 0x008080;
constexpr uint32_t kNavy = 0x800000;
constexpr uint32_t kTeal = 0x808000;
constexpr uint32_t kMaroon = 0x000080;

class JobRenderer : public testsupport::RenderFixture {
  protected:
    // A text block of group `group`, its frame a square of `size`, turned by
    // `rotation` about (5000, 5000) where that is not 0.
    static TQVObject* textBlockOf(int32_t group, int32_t size, int rotation = 0) {
        TQVObject* o = addShape(qokTextBlock, 0, 0, size, size);
        o->FlagSet = TextFlag;
        o->GroupId = group;
        if (rotation != 0) {
            o->ReferenceX = 5000;
            o->ReferenceY = 5000;
            // Angles are in tenths of a degree, so 900 is a quarter turn.
            o->Rotation = rotation;
        }
        return o;
    }

    // A text block of group 7, turned, slanted and mirrored about (4000, 3000).
    static TQVObject* posedTextBlock(int32_t rotation, int32_t slant, uint8_t mirror) {
        TQVObject* block = addShape(qokTextBlock, 1000, 1000, 9000, 6000);
        block->FlagSet = TextFlag;
        block->GroupId = 7;
        // The reference point lies off the box's centre, which is (5000, 3500). Mirroring about
        // the centre would give the same box again, and a missing turn would go unnoticed; about
        // (4000, 3000) the extent moves.
        block->ReferenceX = 4000;
        block->ReferenceY = 3000;
        block->Rotation = rotation;
        block->Slant = slant;
        block->MirrorBits = mirror;
        return block;
    }
    // A variable text block whose plate text is `text` for every plate.
    TQVObject* variableText(const QString& text, int32_t plates = 1) {
        TQVObject* o = addShape(qokTextBlock, 1000, 1000, 9000, 3000);
        o->FlagSet = VariableTextFlag;
        o->GroupId = CurrentJob->NewGroupId();
        o->TrueType = 1;
        render::RenderHooks& h = render::renderHooks();
        // Both hooks ignore the block they are given, so with several variable blocks the last
        // call's text and plate count serve them all.
        h.plateText = [text](const TQVObject&, int32_t) { return text; };
        h.plateTextCount = [plates](const TQVObject&) { return plates; };
        return o;
    }
    int temporaryCount() const {
        int n = 0;
        // Starts at the plate, so a flag set there would be counted as well.
        for (int i = 0; i < CurrentJob->Count(); ++i)
            n += CurrentJob->Items(i)->Temporary;
        return n;
    }
};

TEST_F(JobRenderer, OneObjectOfEachKindIsDrawn) {
    render::installRenderHooks(render::defaultRenderHooks());
    render::setEngravingFontFolder(QString());
    render::resetEngravingFontCache();

    TQVObject* block = addShape(qokTextBlock, 500, 500, 3500, 1500, kNavy);
    block->FlagSet = TextFlag | (1u << 19); // top side of the frame engraved
    block->GroupId = 1;
    TQVObject* line = addShape(qokPolyline, 0, 0, 0, 0, kRed);
    line->AddPoint(4000, 1000, 0);
    line->AddPoint(9000, 1000, 1);
    TQVObject* ellipse = addShape(qokEllipse, 1000, 2000, 3000, 4000, kGreen);
    TQVObject* rectangle = addShape(qokRectangle, 4000, 2000, 9000, 4000, kBlue);
    // The radius is half the height of 2000, so the left end is a half circle and the corner at
    // pixel (40, 20) stays white.
    rectangle->Part.edit().Radius = 1000;
    TQVObject* engraved = addShape(qokCharacter, 1000, 4500, 2000, 6000, kYellow);
    engraved->TrueType = 0;
    engraved->Part.edit().FontName = QStringLiteral("Norm West 1L (1451-3).EF2");
    engraved->Part.edit().FontHeight = 1500;
    engraved->AddLine(QStringLiteral("H"));
    TQVObject* trueType = addShape(qokCharacter, 3000, 4500, 4000, 6000, kCyan);
    trueType->TrueType = 1;
    trueType->Part.edit().FontName = QStringLiteral("Arial");
    trueType->Part.edit().FontHeight = 1500;
    trueType->AddLine(QStringLiteral("H"));
    TQVObject* bitmap = addShape(qokBitmap, 5000, 4500, 7000, 6500, 0);
    // The 8 x 8 picture is stretched over a box of 20 x 20 pixels; the sample at (60, 55) is its
    // middle.
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(QColor(0, 128, 0));
    bitmap->Part.edit().Picture = picture;
    TQVObject* arc = addShape(qokArc, 7500, 4500, 9500, 6000, kMagenta);
    TQVObject* hole = addShape(qokDrillHole, 1000, 7000, 3000, 9000, kOlive);
    TQVObject* drillPoint = addShape(qokDrillPoint, 0, 0, 0, 0, kTeal);
    drillPoint->AddPoint(6000, 8000, 0);
    drillPoint->AddPoint(8000, 8000, 1);

    QImage image = blankImage();
    ASSERT_TRUE(draw(image, TCanvasRole::DrawingSurface));

    EXPECT_TRUE(colourNear(image, 20, 5, kNavy));           // the frame's top side
    EXPECT_TRUE(colourNear(image, 65, 10, kRed));           // polyline
    EXPECT_TRUE(colourNear(image, 10, 30, kGreen));         // ellipse, left edge
    EXPECT_TRUE(colourNear(image, 20, 20, kGreen));         // ellipse, top
    EXPECT_TRUE(colourNear(image, 65, 20, kBlue));          // rectangle, top edge
    EXPECT_FALSE(colourNear(image, 40, 20, kBlue));         // its rounded corner leaves the box corner free
    EXPECT_EQ(image.pixelColor(60, 55), QColor(0, 128, 0)); // bitmap
    EXPECT_TRUE(colourNear(image, 10, 80, kOlive));         // drill hole
    EXPECT_TRUE(colourNear(image, 70, 80, kTeal));          // drill point
    // Where the strokes of a letter run depends on the font, so the pixels of its colour are
    // counted in its box with a margin of one pixel: x 10 to 20 and y 45 to 60, widened to 9 to 21
    // and 44 to 61.
    int yellow = 0;
    for (int y = 44; y <= 61; ++y)
        for (int x = 9; x <= 21; ++x)
            yellow += image.pixelColor(x, y) == render::windowsColor(kYellow);
    EXPECT_GT(yellow, 10); // engraving-font character
    int cyan = 0;
    for (int y = 44; y <= 61; ++y)
        for (int x = 29; x <= 41; ++x)
            cyan += image.pixelColor(x, y) == render::windowsColor(kCyan);
    EXPECT_GT(cyan, 10);                        // TrueType character
    EXPECT_EQ(countColour(image, kMagenta), 0); // an arc object builds its box and draws nothing
    EXPECT_EQ(arc->PointCount(), 5);
    EXPECT_EQ(ellipse->OuterLeft, 1000);
    EXPECT_GT(engraved->PointCount(), 2);
    EXPECT_NEAR(hole->OuterRight, 3000, 1);
    // Ten objects of different kinds are handled in a single walk, and none of them is reported as
    // a problem.
    EXPECT_EQ(ui->walks, 1);
    EXPECT_TRUE(ui->problems.empty());
}

TEST_F(JobRenderer, OutlinesShowWithOrWithoutTheBorderColour) {
    // The byte chooses the border colour over black; with the factory options it is off.
    struct Case {
        uint8_t useBorderColour;
        bool printing;
        uint32_t expected;
    };
    const Case cases[] = {{0, false, 0x000000}, {1, false, kRed}, {0, true, 0x000000}, {1, true, kRed}};
    // One inch is 2540 units, so 254 dpi gives 254 / 2540 = 0.1 pixel per unit, ten pixels per
    // millimetre.
    CurrentJob->PrintLayout.PrinterResolutionX = CurrentJob->PrintLayout.PrinterResolutionY = 254;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.useBorderColour) << " printing " << c.printing);
        TQVObject* rectangle = addShape(qokRectangle, 1000, 1000, 5000, 5000, kRed);
        rectangle->Part.edit().UseBorderColor = c.useBorderColour;
        const int pixelsPerMm = c.printing ? 10 : 1; // 254 dpi on the printed page
        QImage image = blankImage(60 * pixelsPerMm, 60 * pixelsPerMm);
        {
            // The guard puts the printing flag back at the end of the block, even when the
            // assertion leaves the test early.
            render::FlagGuard<uint8_t> printing(PrintingToPrinter, c.printing ? 1 : 0);
            // A printing walk sets the scale from the printer's resolution. Without this line the
            // screen case after it would draw at 0.1 instead of 0.01.
            ScreenFactors->Scale = 0.01;
            ASSERT_TRUE(draw(image));
        }
        EXPECT_TRUE(colourNear(image, 30 * pixelsPerMm, 10 * pixelsPerMm, c.expected)); // top edge
        EXPECT_TRUE(colourNear(image, 10 * pixelsPerMm, 30 * pixelsPerMm, c.expected)); // left edge
        // The next case draws at the same place, so this rectangle must be gone or its colour
        // would count there too.
        CurrentJob->DeleteObject(CurrentJob->Count() - 1);
    }
}

TEST_F(JobRenderer, SecondWalkDrawsTheStoredPoints) {
    int builds = 0;
    // The hook stands in for the TrueType step and counts its calls. It has to add points, because
    // a character without any would be built again by the next walk and spoil the count.
    render::renderHooks().buildTrueTypeText = [&builds](TQVObject& ch) {
        ++builds;
        ch.AddPoint(ch.BoxLeft, ch.BoxBottom, 0);
        ch.AddPoint(ch.BoxLeft, ch.BoxTop, 1);
    };
    TQVObject* ch = addShape(qokCharacter, 5000, 1000, 6000, 9000);
    ch->TrueType = 1;
    TQVObject* rectangle = addShape(qokRectangle, 1000, 1000, 3000, 3000, kBlue);
    QImage first = blankImage();
    draw(first);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(rectangle->PointCount(), 5);

    // Stored points are drawn as they are; nothing is built again.
    rectangle->Points = {{1000, 8000, 0}, {3000, 8000, 1}};
    QImage second = blankImage();
    draw(second);
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(colourNear(second, 20, 80, kBlue));
    EXPECT_FALSE(colourNear(second, 20, 10, kBlue));

    // A cleared object is built afresh.
    ch->ClearPoints();
    // Clearing the character's points is enough to have it built again. The rectangle keeps its
    // stored line.
    draw(second);
    EXPECT_EQ(builds, 2);
}

TEST_F(JobRenderer, VariableTextBecomesTemporaryCharactersForOneWalk) {
    TQVObject* source = variableText(QStringLiteral("A\tB"));
    // Counted after the source block was added, so the same number after the walk means that no
    // copy is left.
    const int before = CurrentJob->Count();
    QStringList linesSeen;
    std::vector<std::pair<int32_t, int32_t>> charactersSeen; // group id, index
    // The temporary copy and its characters exist only during the walk, so they are examined from
    // within the layout step. Its block is the copy, which has become a fixed text with a group of
    // its own.
    render::renderHooks().layoutTextBlock = [&](TQVObject& block) {
        linesSeen = block.Part->Lines;
        EXPECT_TRUE(block.Temporary);
        EXPECT_EQ(block.FlagSet & (VariableTextFlag | TextFlag), TextFlag);
        EXPECT_NE(block.GroupId, source->GroupId);
        for (int i = 1; i < CurrentJob->Count(); ++i) {
            const TQVObject* o = CurrentJob->Items(i);
            if (o->Kind == qokCharacter) {
                EXPECT_TRUE(o->Temporary);
                EXPECT_EQ(o->GroupId, block.GroupId);
                EXPECT_EQ(o->FlagSet & 0x32u, 0x32u);
                charactersSeen.emplace_back(o->GroupId, o->GroupIndex);
            }
        }
    };
    // Adding objects may have marked the job as changed. It is marked as saved here so that the
    // check at the end speaks of the drawing alone.
    CurrentJob->MarkSaved();
    QImage image = blankImage();
    EXPECT_TRUE(draw(image, TCanvasRole::DrawingSurface));
    // The tab parts the text into two lines. It makes no character itself: the letters A and B are
    // the two seen, with indexes 1 and 2.
    EXPECT_EQ(linesSeen, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    ASSERT_EQ(charactersSeen.size(), 2u);
    EXPECT_EQ(charactersSeen[0].first, charactersSeen[1].first);
    EXPECT_EQ(charactersSeen[0].second, 1);
    EXPECT_EQ(charactersSeen[1].second, 2);
    EXPECT_EQ(CurrentJob->Count(), before);
    EXPECT_EQ(temporaryCount(), 0);
    EXPECT_TRUE(CurrentJob->Saved()); // drawing is no change to save
}

TEST_F(JobRenderer, TheEndOfAWalkDeletesExactlyTheTemporaryObjects) {
    // Which of the objects after the plate are temporary: none, all, at either
    // end, in runs and alone.
    const std::array<std::string, 7> patterns = {"....", "TTTT", "T...", "...T", "TT.T..TTT", ".T.T.T", "T"};
    for (const std::string& pattern : patterns) {
        SCOPED_TRACE(pattern);
        while (CurrentJob->Count() > 1)
            CurrentJob->DeleteObject(CurrentJob->Count() - 1);
        CurrentJob->PlateObject()->Temporary = 1; // a plate read with the flag set stays
        // The plate heads the list of objects to keep, although its flag is set just above.
        // Deleting by the flag alone would take the plate away from the job.
        std::vector<const TQVObject*> kept{CurrentJob->PlateObject()};
        for (const char c : pattern) {
            TQVObject* o = addShape(qokRectangle, 0, 0, 100, 100);
            o->Temporary = c == 'T';
            if (c != 'T') kept.push_back(o);
        }
        Engrave->DeleteTemporaryObjects();
        std::vector<const TQVObject*> left;
        for (int i = 0; i < CurrentJob->Count(); ++i)
            left.push_back(CurrentJob->Items(i));
        // Pointers are compared in job order, so the check covers both which objects are left and
        // that they have not changed places.
        EXPECT_EQ(left, kept);
    }
    CurrentJob->PlateObject()->Temporary = 0;
}

// A machine output's walk in runs of letters deletes exactly the temporary
// objects at its end: a letter inside a run or at either end of one, as well
// as any other object.
TEST_F(JobRenderer, MachineOutputWalkInRunsDeletesExactlyTheTemporaryObjects) {
    render::installRenderHooks(render::defaultRenderHooks());
    render::setEngravingFontFolder(QString());
    // The letters' block stands at index 1. The loop below therefore empties the job down to two
    // objects, keeping the plate and this block for each pattern.
    textBlockOf(1, 20000);
    render::GlyphReuseScope kept;
    // The six letters of a line and a rectangle after them; the first output keeps the glyphs.
    const std::array<std::string, 6> patterns = {"......",  ".......", "..T....",
                                                 "T......", ".....T.", "T.T.TTT"};
    for (const std::string& pattern : patterns) {
        SCOPED_TRACE(pattern);
        while (CurrentJob->Count() > 2)
            CurrentJob->DeleteObject(CurrentJob->Count() - 1);
        std::vector<const TQVObject*> keptObjects{CurrentJob->Items(0), CurrentJob->Items(1)};
        for (size_t i = 0; i < pattern.size(); ++i) {
            const int32_t left = 3700 + 370 * int32_t(i);
            TQVObject* o = i < 6 ? addShape(qokCharacter, left, 1000, left + 400, 1500)
                                 : addShape(qokRectangle, 0, 0, 100, 100);
            if (i < 6) {
                o->TrueType = 0;
                o->GroupId = 1;
                o->Part.edit().FontName = QStringLiteral("Norm West 1L (1451-3).EF2");
                o->Part.edit().FontHeight = 500;
                o->Part.edit().Lines = QStringList{QStringLiteral("A")};
                o->ScaleX = 0.9;
            }
            o->Temporary = pattern[i] == 'T';
            if (!o->Temporary) keptObjects.push_back(o);
        }
        MachineOutputMode = 1;
        const int64_t reusedBefore = kept.reused();
        EXPECT_TRUE(Engrave->RenderJob());
        MachineOutputMode = 0;
        // The first output has no kept glyphs to draw on, so reuse is demanded from the second
        // pattern onwards. A rising count shows that the letters did go through the runs;
        // otherwise the test would check only the plain walk.
        if (&pattern != &patterns[0]) EXPECT_GT(kept.reused(), reusedBefore); // in runs
        std::vector<const TQVObject*> left;
        for (int i = 0; i < CurrentJob->Count(); ++i)
            left.push_back(CurrentJob->Items(i));
        EXPECT_EQ(left, keptObjects);
    }
}

TEST_F(JobRenderer, VariableTextBeyondItsPlatesIsAnEmptyBlock) {
    variableText(QStringLiteral("XYZ"), 2);
    // The text has plates 1 and 2, and plate 3 is drawn. The copy is still made and laid out, with
    // one empty line and no characters.
    CurrentPlateNo = 3;
    // The value -1 can't come from counting, so a 0 at the end shows that the layout step ran.
    int characters = -1;
    QStringList lines;
    render::renderHooks().layoutTextBlock = [&](TQVObject& block) {
        lines = block.Part->Lines;
        characters = 0;
        for (int i = 1; i < CurrentJob->Count(); ++i)
            characters += CurrentJob->Items(i)->Kind == qokCharacter;
    };
    QImage image = blankImage();
    draw(image);
    EXPECT_EQ(characters, 0);
    EXPECT_EQ(lines, QStringList{QString()});
}

TEST_F(JobRenderer, VariableTokensAreExpandedForThePlate) {
    variableText(QStringLiteral("No @#CNT1#@"), 4);
    CurrentPlateNo = 4;
    std::vector<int32_t> plates;
    QStringList lines;
    // The expansion records the plate it is asked for. The text's own argument is left as it was;
    // the walk takes the returned string.
    render::renderHooks().expandTextVariables = [&](QString& text, int32_t plate) {
        plates.push_back(plate);
        return QString(text).replace(QStringLiteral("@#CNT1#@"), QString::number(plate));
    };
    render::renderHooks().layoutTextBlock = [&](TQVObject& block) { lines = block.Part->Lines; };
    QImage image = blankImage();
    draw(image, TCanvasRole::DrawingSurface); // the editor shows the first plate
    draw(image, TCanvasRole::PreviewMetafile);
    // One expansion for each of the two walks: the drawing surface asks for plate 1 although the
    // current plate is 4, while the preview asks for 4.
    EXPECT_EQ(plates, (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(lines, QStringList{QStringLiteral("No 4")});
    // Machine output and page renders take the texts the page build made.
    MachineOutputMode = 1;
    Engrave->RenderJob();
    // Still two expansions after the machine output, so it did not expand the text by itself.
    EXPECT_EQ(plates.size(), 2u);
}

TEST_F(JobRenderer, PictureListsLoadTheLineOfThePlate) {
    TQVObject* list = addShape(qokTextBlock, 1000, 1000, 3000, 3000);
    list->FlagSet = VariableTextFlag;
    list->Part.edit().PictureList = 1;
    // Four lines for five plates: a picture, an empty line, a plot file whose ending is in
    // capitals, and a plot name of 252 + 4 = 256 characters. Plate 5 lies beyond the list.
    list->Part.edit().Lines = {QStringLiteral("a.jpg"), QString(), QStringLiteral("drawing.PLT"),
                               QStringLiteral("x").repeated(252) + QStringLiteral(".plt")};
    QStringList loaded, imported;
    int countDuringWalk = 0;
    render::RenderHooks& h = render::renderHooks();
    h.loadListPicture = [&](TQVObject& copy, const QString& name) {
        loaded << name;
        copy.Kind = qokBitmap;
    };
    // Returning false tells the walk that the import failed. The name is recorded first, so the
    // test still sees which files were handed over.
    h.importPltFile = [&](TQVObject&, const QString& name) {
        imported << name;
        return false;
    };
    // The count is taken while the copy exists. The step runs for the polyline, which stands after
    // the list and is met when the copy has been made.
    h.correctAndFill = [&](TQVObject&) { countDuringWalk = std::max(countDuringWalk, CurrentJob->Count()); };
    addShape(qokPolyline, 0, 0, 0, 0)->AddPoint(0, 0, 0); // something that runs the step after the copy
    const QString error = platform::findFileNoCase(platform::programFolder(), QStringLiteral("Fehler.jpg"));
    QImage image = blankImage();
    for (int plate : {1, 2, 3, 4, 5}) {
        CurrentPlateNo = plate;
        draw(image);
    }
    EXPECT_EQ(loaded, QStringList({QStringLiteral("a.jpg"), error, error}));
    EXPECT_EQ(imported, QStringList{QStringLiteral("drawing.PLT")}); // the over-long name is not opened
    // Plate, list, polyline and one copy. A copy left behind by an earlier plate would push the
    // maximum above four.
    EXPECT_EQ(countDuringWalk, 4);
    EXPECT_EQ(temporaryCount(), 0);
}

TEST_F(JobRenderer, TargetsChooseTheObjectsByEngravingType) {
    // One rectangle per engraving type 0..3, side by side.
    const uint32_t colours[4] = {kRed, kGreen, kBlue, kOlive};
    // Rectangles are 20 pixels wide and 25 apart, so the top edge of type t has its middle at x =
    // 15 + 25 t; type 2 is sampled at pixel 65.
    for (int type = 0; type < 4; ++type)
        addShape(qokRectangle, 500 + type * 2500, 1000, 2500 + type * 2500, 3000, colours[type])
            ->EngravingType = uint8_t(type);
    struct Case {
        const char* name;
        uint8_t* flag;
        uint8_t* pass;
        bool drawn[4];
    };
    // The flags are globals, kept in the table as pointers so that one loop can set those of a
    // case and clear them at its end. Laser output is split between two passes: the raster pass
    // draws type 1 and the vector pass types 2 and 3.
    for (Case c : {Case{"screen", nullptr, nullptr, {true, true, true, true}},
                   Case{"metafile", &RenderToMetafile, nullptr, {false, true, true, true}},
                   Case{"marker", &RenderToMarkerBitmap, nullptr, {false, true, true, true}},
                   Case{"label printer", &RenderToValentinBitmap, nullptr, {true, true, true, true}},
                   Case{"laser raster", &LaserJobActive, &LaserRenderMode, {false, true, false, false}},
                   Case{"laser vector", &LaserJobActive, &LaserVectorPass, {false, false, true, true}}}) {
        SCOPED_TRACE(c.name);
        if (c.flag) *c.flag = 1;
        if (c.pass) *c.pass = 1;
        // Objects that were built for the target before would otherwise bring their stored points
        // into this case.
        CurrentJob->ClearAllPoints();
        QImage image = blankImage();
        draw(image);
        for (int type = 0; type < 4; ++type)
            EXPECT_EQ(colourNear(image, 15 + type * 25, 10, colours[type]), c.drawn[type]) << type;
        if (c.flag) *c.flag = 0;
        if (c.pass) *c.pass = 0;
    }
}

TEST_F(JobRenderer, UnknownKindsAreSkippedAndReportedOncePerJob) {
    addObject(0);
    addObject(42);
    TQVObject* after = addShape(qokRectangle, 1000, 1000, 3000, 3000, kBlue);
    QImage image = blankImage();
    draw(image);
    draw(image);
    // Two unknown objects met in two walks give a single message.
    ASSERT_EQ(ui->problems.size(), 1u);
    EXPECT_EQ(ui->problems[0], MessageText238);
    EXPECT_EQ(after->PointCount(), 5); // the walk went on
    // A new file name alone makes the job count as another one, and the message may appear once
    // more.
    CurrentJob->FileName = QStringLiteral("other.bxf");
    draw(image);
    EXPECT_EQ(ui->problems.size(), 2u);
}

TEST_F(JobRenderer, ExpansionMessagesAreShownOnceAfterTheWalks) {
    testsupport::ScriptedPrompts prompts;
    // The counter's start value has 300 zeros and a 1, so 301 digits; that number is looked for in
    // the message.
    const QString tooWide = QStringLiteral("@#CNT0_") + QString(300, u'0') + QStringLiteral("1_0_1#@");
    variableText(tooWide);
    variableText(tooWide);
    render::renderHooks().expandTextVariables = [](QString& text, int32_t plate) {
        // The expansion is switched on just for this call and back to its former state afterwards,
        // so the walk finds the switch as it left it.
        const bool before = VarExpansionOn;
        VarExpansionOn = true;
        const QString value = ExpandTextVariables(text, plate);
        VarExpansionOn = before;
        return value;
    };
    QImage image = blankImage();
    draw(image);
    draw(image);
    EXPECT_EQ(prompts->messageCount(), 0) << "nothing is shown during a walk";
    // Two blocks with the same text, drawn twice, would give four messages without a check for
    // repeats.
    ASSERT_EQ(ui->problems.size(), 1u);
    EXPECT_TRUE(ui->problems[0].contains(QStringLiteral("301")));
}

TEST_F(JobRenderer, AFailingStepEndsTheWalkCleanly) {
    variableText(QStringLiteral("A@#CNT#@B"));
    render::fallbackRenderOptions().kerning = true;
    // Kerning is switched on with a step that does nothing, so that the walk has a kerning state
    // to give back after the failure.
    render::renderHooks().applyAutoKerning = [](TQVObject&) {};
    render::renderHooks().layoutTextBlock = [](TQVObject&) { throw std::runtime_error("layout failed"); };
    render::renderHooks().expandTextVariables = [](QString& text, int32_t) {
        VarExpansionOn = true; // an expansion that fails before it switches back
        return text;
    };
    // State is set to values that differ from what the walk uses inside: the expansion hook leaves
    // its switch on, and the drawing clears the busy flag. Each value has to be back after the
    // exception.
    OutputBusy = 1;
    VarExpansionOn = false;
    const int before = CurrentJob->Count();
    QImage image = blankImage();
    EXPECT_FALSE(draw(image));
    // The second call fails in the layout step again, which shows that the first one did not leave
    // the renderer marked as busy. Its message is the same and is not reported twice.
    EXPECT_FALSE(draw(image));
    EXPECT_EQ(CurrentJob->Count(), before);
    EXPECT_EQ(OutputBusy, 1);
    EXPECT_FALSE(VarExpansionOn);
    EXPECT_TRUE(render::kerningOn());
    EXPECT_FALSE(Engrave->WalkRunning());
    ASSERT_EQ(ui->problems.size(), 1u);
    EXPECT_TRUE(ui->problems[0].endsWith(QStringLiteral("layout failed")));
    EXPECT_EQ(CurrentCanvas, nullptr);
}

TEST_F(JobRenderer, ADrawingAskedForDuringAWalkBecomesALaterRepaint) {
    TQVObject* line = addShape(qokPolyline, 0, 0, 0, 0);
    line->AddPoint(1000, 1000, 0);
    line->AddPoint(2000, 1000, 1);
    int inner = 0;
    bool innerResult = true;
    // This step is called for the polyline in the middle of the walk. Its own drawing must be
    // refused: a nested walk would call this step again and so on without end.
    render::renderHooks().correctAndFill = [&](TQVObject&) {
        ++inner;
        QImage other = blankImage();
        QPainter p(&other);
        innerResult = Engrave->DrawJobOnCanvas(&p);
    };
    QImage image = blankImage();
    EXPECT_TRUE(draw(image));
    EXPECT_EQ(inner, 1); // the nested request ran no walk of its own
    EXPECT_FALSE(innerResult);
    EXPECT_EQ(ui->walks, 1);
    // The refused request is not lost; it is counted as one repaint to be done later.
    EXPECT_EQ(ui->repaintRequests, 1);
}

TEST_F(JobRenderer, AutomaticKerningDrawsTheKernedJobOnce) {
    render::fallbackRenderOptions().kerning = true;
    TQVObject* block = addShape(qokTextBlock, 1000, 1000, 9000, 3000);
    block->FlagSet = TextFlag;
    block->GroupId = 5;
    TQVObject* ch = addShape(qokCharacter, 2000, 1000, 3000, 3000, kBlue);
    ch->GroupId = 5;
    ch->TrueType = 0;
    ch->AddLine(QStringLiteral("I"));
    int builds = 0, kerned = 0, drawnPasses = 0;
    // A start value that is neither 0 nor 1, so the 0 found at the end must have been read during
    // drawing.
    uint8_t busyWhileDrawing = 9;
    render::RenderHooks& h = render::renderHooks();
    h.buildEngravingCharacter = [&](TQVObject& c) -> std::optional<render::PointBox> {
        ++builds;
        c.AddPoint(c.BoxLeft, c.BoxBottom, 0);
        c.AddPoint(c.BoxLeft, c.BoxTop, 1);
        return std::nullopt;
    };
    h.applyAutoKerning = [&](TQVObject&) {
        ++kerned;
        ch->BoxLeft += 4000; // kerning moves the character
    };
    // The step is also reached while no canvas is set. Counting with a canvas alone gives the
    // number of passes that draw.
    h.drawDimensioning = [&] {
        if (CurrentCanvas) {
            ++drawnPasses;
            busyWhileDrawing = OutputBusy;
        }
    };
    OutputBusy = 1;
    QImage image = blankImage();
    EXPECT_TRUE(draw(image));
    EXPECT_EQ(kerned, 1);
    // Points built to measure by are of no use once kerning has moved the character, so the letter
    // has to be built a second time.
    EXPECT_EQ(builds, 2); // once to kern by, once at the kerned place
    EXPECT_EQ(drawnPasses, 1);
    EXPECT_EQ(busyWhileDrawing, 0);
    EXPECT_EQ(OutputBusy, 1);
    EXPECT_TRUE(render::kerningOn());
    // The box moved from 2000 to 6000, so the line stands at pixel 60. Nothing may be left at
    // pixel 20, where the first build had it.
    EXPECT_TRUE(colourNear(image, 60, 20, kBlue));
    EXPECT_FALSE(colourNear(image, 20, 20, kBlue));
}

TEST_F(JobRenderer, TheCanvasPenIsBlackInItsFormerWidthForWhatDrawsAfterTheOutlines) {
    // Dimensioning, and the painter's owner after the walk, find the pen as
    // the last outline left it, however many outlines of one colour came before.
    struct Case {
        double width;
        uint8_t toolSimulation;
    };
    for (const Case c : {Case{1.0, 0}, Case{2.5, 0}, Case{2.5, 1}}) {
        // Adding 10 for tool simulation keeps the labels apart: 1, 2.5 and 12.5.
        SCOPED_TRACE(c.width + c.toolSimulation * 10);
        CurrentJob->ToolSimulation = c.toolSimulation;
        // Two outlines of one colour and then another, so both keeping and changing the pen's
        // colour are covered. The colour also gives the row: 255 % 7 = 3 puts red at y 1300 and
        // 16711680 % 7 = 6 puts blue at 1600, three pixels below.
        for (const uint32_t colour : {kRed, kRed, kBlue}) {
            TQVObject* o = addShape(qokPolyline, 0, 0, 0, 0, colour);
            o->AddPoint(1000, 1000 + int32_t(colour % 7) * 100, 0);
            o->AddPoint(9000, 1000 + int32_t(colour % 7) * 100, 1);
            o->EngravingParameters.edit().ToolWidth = 300;
        }
        QPen seenByDimensioning(Qt::NoPen);
        render::renderHooks().drawDimensioning = [&] {
            if (CurrentCanvas) seenByDimensioning = CurrentCanvas->pen();
        };
        QImage image = blankImage();
        QPainter painter(&image);
        // Colour and style are ones the walk must replace. Only the width should survive, whatever
        // the tool simulation made of the outlines' widths.
        painter.setPen(QPen(QColor(Qt::green), c.width, Qt::DotLine));
        EXPECT_TRUE(Engrave->DrawJobOnCanvas(&painter));
        const QPen black(QColor(Qt::black), c.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        EXPECT_EQ(seenByDimensioning, black);
        EXPECT_EQ(painter.pen(), black);
        // Painting is finished before the pixels are read.
        painter.end();
        EXPECT_TRUE(colourNear(image, 50, 10 + int(kRed % 7), kRed));
        EXPECT_TRUE(colourNear(image, 50, 10 + int(kBlue % 7), kBlue));
    }
}

TEST_F(JobRenderer, CharacterExtentCoversTheDrawnCharacters) {
    // Values that no character here can give. They stay when a walk meets no character, but the
    // first character starts the extent afresh; if it were merely widened, Left would remain 1
    // instead of 2000.
    CharacterExtent = {1, 2, 3, 4};
    QImage image = blankImage();
    draw(image); // only the plate: the extent stays
    EXPECT_EQ(CharacterExtent.Left, 1);
    EXPECT_EQ(CharacterExtent.Bottom, 4);

    TQVObject* a = addShape(qokCharacter, 2000, 1000, 3000, 3000);
    a->Part.edit().FontKind = 2; // a barcode's character only reports its box
    draw(image);
    EXPECT_EQ(CharacterExtent.Left, 2000);
    EXPECT_EQ(CharacterExtent.Right, 3000);
    TQVObject* b = addShape(qokCharacter, 6000, 500, 7000, 2000);
    b->Part.edit().FontKind = 2;
    draw(image);
    // The union of both boxes: left and bottom come from the first character, top and right from
    // the second.
    EXPECT_EQ(CharacterExtent.Left, 2000);
    EXPECT_EQ(CharacterExtent.Top, 500);
    EXPECT_EQ(CharacterExtent.Right, 7000);
    EXPECT_EQ(CharacterExtent.Bottom, 3000);
}

TEST_F(JobRenderer, PrintingMapsToPrinterPixels) {
    CurrentJob->PrintLayout.PrinterResolutionX = 600;
    CurrentJob->PrintLayout.PrinterResolutionY = 300;
    ScreenFactors->OffsetX = 40;
    PrintingToPrinter = 1;
    Engrave->DrawJobOnCanvas(nullptr);
    // The horizontal resolution gives the scale for a job with unequal resolutions: 600 / 2540 and
    // not 300 / 2540. The expected value is rounded in the same way as the stored one, since a
    // plain double would differ in its last digits.
    EXPECT_EQ(ScreenFactors->Scale, core::roundToReal48(600.0 / 2540.0));
    EXPECT_EQ(ScreenFactors->OffsetX, 0);
    // While the dimension print is active the walk must leave a scale that was set beforehand
    // alone.
    ScreenFactors->Scale = 0.5;
    DimensionPrintActive = 1;
    Engrave->DrawJobOnCanvas(nullptr);
    EXPECT_EQ(ScreenFactors->Scale, 0.5);
}

TEST_F(JobRenderer, RotatedBitmapHasTheBoxOfTheTurnedPicture) {
    ScreenFactors->Scale = 0.1;
    TQVObject* bitmap = addShape(qokBitmap, 1000, 1000, 3000, 2000, 0);
    bitmap->ReferenceKind = apCenter;
    bitmap->UpdateAnchor(); // (2000, 1500)
    // A quarter turn about (2000, 1500) swaps the half sizes 1000 and 500: x runs from 1500 to
    // 2500 and y from 500 to 2500.
    bitmap->Rotation = 900;
    QImage picture(200, 100, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    bitmap->Part.edit().Picture = picture;
    QImage image = blankImage(1000, 1000);
    draw(image);
    EXPECT_EQ(bitmap->OuterLeft, 1500);
    EXPECT_EQ(bitmap->OuterTop, 500);
    EXPECT_EQ(bitmap->OuterRight, 2500);
    EXPECT_EQ(bitmap->OuterBottom, 2500);
    // At 0.1 pixel per unit the first sample is (2000, 1000), inside the turned picture. The
    // second is (1200, 1500), inside the box before the turn but left of 1500 after it.
    EXPECT_EQ(image.pixelColor(200, 100), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(120, 150), QColor(Qt::white));
}

TEST_F(JobRenderer, RenderJobDrawsAnyJobAndPutsTheCurrentOneBack) {
    TQVJob other;
    // A job made by hand needs its plate first, since the objects to be drawn start at index 1.
    auto plate = std::make_unique<TQVObject>();
    plate->Kind = qokPlate;
    other.AddObject(std::move(plate));
    auto rect = std::make_unique<TQVObject>();
    rect->Kind = qokRectangle;
    rect->BoxLeft = 1000;
    rect->BoxTop = 1000;
    rect->BoxRight = 3000;
    rect->BoxBottom = 3000;
    rect->BorderColor = kRed;
    // Set by hand, as this object does not come from the fixture; without it the outline would be
    // drawn in black.
    rect->Part.edit().UseBorderColor = 1;
    TQVObject* drawn = other.AddObject(std::move(rect));
    TQVJob* current = CurrentJob;
    TScreenFactors* factors = ScreenFactors;
    QImage image = blankImage(200, 200);
    QPainter painter(&image);
    render::RenderTarget target;
    target.painter = &painter;
    target.scale = 0.02;
    target.originX = 10;
    EXPECT_TRUE(render::renderJob(other, target));
    painter.end();
    // At scale 0.02 the top edge at y 1000 falls on pixel row 20.
    EXPECT_TRUE(colourNear(image, 50, 20, kRed));
    EXPECT_EQ(drawn->PointCount(), 5);
    // The job is drawn by making it the current one for a while. Both pointers and the scale must
    // be as before, or the editor would go on with the wrong job.
    EXPECT_EQ(CurrentJob, current);
    EXPECT_EQ(ScreenFactors, factors);
    EXPECT_EQ(ScreenFactors->Scale, 0.01);
}

} // namespace

namespace {

TEST_F(JobRenderer, BarcodeStepDrawsItsPictureAndGivesTheRotationBack) {
    TQVObject* fixed = addShape(qokTextBlock, 1000, 1000, 4000, 3000);
    fixed->FlagSet = TextFlag;
    fixed->Part.edit().FontKind = 2;
    fixed->Rotation = 450;
    TQVObject* variable = variableText(QStringLiteral("4711"));
    variable->Part.edit().FontKind = 2;
    std::vector<QString> texts;
    render::renderHooks().drawBarcode = [&](TQVObject& block, const QString& working) {
        texts.push_back(working);
        const int32_t saved = block.Rotation;
        // The rotation is cleared in the block itself and passed back in the picture. The walk has
        // to write it back, which the check for 450 below proves.
        block.Rotation = 0; // the step may turn the block while it works
        render::BarcodePicture picture;
        picture.image = QImage(4, 4, QImage::Format_ARGB32);
        picture.image.fill(QColor(0, 0, 128));
        picture.x = block.BoxLeft;
        // The picture is placed 5000 below the block's top, so its pixels run from (10, 60) to
        // (20, 70). The sample at (15, 65) is inside, clear of the block's own frame.
        picture.y = block.BoxTop + 5000;
        picture.pixelSize = QSize(10, 10);
        picture.savedRotation = saved;
        return std::optional<render::BarcodePicture>(picture);
    };
    QImage image = blankImage();
    draw(image);
    EXPECT_EQ(texts, (std::vector<QString>{QString(), QStringLiteral("4711")}));
    EXPECT_EQ(fixed->Rotation, 450);
    EXPECT_EQ(image.pixelColor(15, 65), QColor(0, 0, 128));
    EXPECT_EQ(temporaryCount(), 0); // a variable barcode makes no characters
}

TEST_F(JobRenderer, AGroupTakesItsMembersBoxUnlessItIsNested) {
    render::installRenderHooks(render::defaultRenderHooks());
    struct Case {
        int32_t group;
        bool nested;
        int32_t left, right; // the group's box after the walk
    };
    // Both groups start with the same small box and have a line from x 2000 to 6000. The plain
    // group grows to its line; the nested one keeps 100 to 200.
    const Case cases[] = {{5, false, 2000, 6000}, {6, true, 100, 200}};
    std::vector<TQVObject*> groups;
    for (const Case& c : cases) {
        TQVObject* g = addShape(qokTextBlock, 100, 100, 200, 200);
        g->GroupId = c.group;
        groups.push_back(g);
        TQVObject* line = addShape(qokPolyline, 0, 0, 0, 0);
        line->GroupId = c.group;
        line->AddPoint(2000, 3000, 0);
        line->AddPoint(6000, 4000, 1);
        if (c.nested) { // the line's history records the group inside another
            // An entry for the group in a member's history is what marks it as nested; the
            // member's current group id is the same in both cases.
            line->GroupHistory.push_back({});
            line->GroupHistory.back().GroupId = c.group;
        }
    }
    QImage image = blankImage();
    ASSERT_TRUE(draw(image, TCanvasRole::DrawingSurface));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(groups[i]->BoxLeft, cases[i].left) << cases[i].group;
        EXPECT_EQ(groups[i]->BoxRight, cases[i].right) << cases[i].group;
    }
}

TEST_F(JobRenderer, TextOnACircleShowsItsGuides) {
    TQVObject* block = addShape(qokTextBlock, 2000, 2000, 8000, 8000, kBlue);
    block->FlagSet = TextFlag;
    block->GroupId = 4;
    // Radius 2000 about (5000, 5000) with letters 1000 high puts the circle at 2000 and the outer
    // guide at 3000 from the centre. Their tops are at y 3000 and 2000, pixel rows 30 and 20.
    block->Part.edit().Radius = 2000;
    block->CircleCenterX = 5000;
    block->CircleCenterY = 5000;
    block->Part.edit().StartAngle = 0;
    // Half a circle, from the left over the top to the right.
    block->Part.edit().EndAngle = 1800;
    block->Part.edit().FontHeight = 1000;
    block->Part.edit().FixedFrame = 1;
    std::vector<int32_t> boxesUpdated;
    render::renderHooks().updateGroupBox = [&](int32_t id) { boxesUpdated.push_back(id); };
    QImage image = blankImage();
    draw(image, TCanvasRole::DrawingSurface);
    // Angle 0 lies left of the centre; the outer guide runs 1000 beyond the circle.
    EXPECT_EQ(block->GetPoint(1), TPolyPoint(3000, 5000, 0));
    EXPECT_EQ(block->GetPoint(2), TPolyPoint(2000, 5000, 0));
    const uint32_t program = render::renderOptions().programColor;
    // The guides take the program's colour, and the blue given to the block is overwritten.
    EXPECT_EQ(block->BorderColor, program);
    EXPECT_TRUE(colourNear(image, 50, 20, program));  // top of the outer guide
    EXPECT_TRUE(colourNear(image, 50, 30, program));  // top of the circle
    EXPECT_FALSE(colourNear(image, 50, 70, program)); // the half below is no part of the arc
    EXPECT_EQ(boxesUpdated, std::vector<int32_t>{4});

    // Without the fixed frame a fixed text shows no guides.
    block->Part.edit().FixedFrame = 0;
    // Stored guide points would be drawn again whatever the frame setting says, so they have to go
    // first.
    block->ClearPoints();
    draw(image);
    EXPECT_EQ(block->PointCount(), 0);
}

TEST_F(JobRenderer, PicturesTurnWithThePageOfAPrintedLayout) {
    TQVObject* bitmap = addShape(qokBitmap, 1000, 2000, 3000, 3000, 0);
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    for (int y = 0; y < 10; ++y)
        picture.setPixelColor(0, y, Qt::red); // the left edge is red
    bitmap->Part.edit().Picture = picture;
    // The box from 1000 to 3000 becomes 7000 to 9000 on the mirrored page. The picture is mirrored
    // with it: its red left column is then the rightmost one, at pixel 89.
    CurrentJob->LayoutType = 1; // mirrored left to right on a plate 10000 wide
    QImage page = blankImage();
    draw(page, TCanvasRole::PreviewMetafile);
    EXPECT_EQ(bitmap->OuterLeft, 10000 - 2000 - 1000);
    EXPECT_EQ(bitmap->OuterRight, 9000);
    EXPECT_EQ(page.pixelColor(89, 25), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(71, 25), QColor(Qt::black));
    // The editor shows the plate as laid out.
    QImage editor = blankImage();
    // The same object is drawn for the editor right after the page, so its extent has to be worked
    // out again from the box and not taken over from the page.
    draw(editor, TCanvasRole::DrawingSurface);
    EXPECT_EQ(bitmap->OuterLeft, 1000);
    EXPECT_EQ(editor.pixelColor(10, 25), QColor(Qt::red));
}

TEST_F(JobRenderer, ExtremeBitmapBoxesStopAtTheEndsOfTheRange) {
    constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN;
    struct Case {
        const char* name;
        int32_t left, top, width, height, rotation;
        uint8_t layout;
        TCanvasRole role;
    } cases[] = {
        {"far right", kMax - 5, 0, kMax, 100, 0, 0, TCanvasRole::Other},
        {"far left, huge", kMin, kMin, kMax, kMax, 0, 0, TCanvasRole::Other},
        {"turned", kMax, kMax, kMax, kMax, 900, 0, TCanvasRole::Other},
        {"mirrored page", kMin, 0, kMax, 100, 0, 1, TCanvasRole::PreviewMetafile},
        {"page turned twice", kMin, kMin, kMax, kMax, 0, 4, TCanvasRole::PreviewMetafile},
        {"page turned once", kMax, kMin, kMax, kMax, 0, 3, TCanvasRole::PreviewMetafile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQVObject* bitmap = addShape(qokBitmap, 0, 0, 10, 10, 0);
        // In the first case left + width is 2147483642 + 2147483647. Wrapped to 32 bits that would
        // be -7, a right edge left of the left one; the order checks below catch such a result.
        bitmap->BoxLeft = c.left;
        bitmap->BoxTop = c.top;
        bitmap->Width = c.width;
        bitmap->Height = c.height;
        bitmap->Rotation = c.rotation;
        QImage picture(20, 10, QImage::Format_ARGB32);
        picture.fill(Qt::black);
        bitmap->Part.edit().Picture = picture;
        CurrentJob->LayoutType = c.layout;
        QImage image = blankImage();
        draw(image, c.role);
        EXPECT_LE(bitmap->OuterLeft, bitmap->OuterRight);
        EXPECT_LE(bitmap->OuterTop, bitmap->OuterBottom);
        // A wrapped coordinate could also bring the black picture back into view, so the canvas
        // must stay blank.
        EXPECT_EQ(image, blankImage()); // nowhere near the canvas
        CurrentJob->DeleteObject(CurrentJob->Count() - 1);
    }
}

} // namespace

// A machine output turns each letter with its own text block, however the
// letters of several blocks follow one another, and a later output sees the
// blocks as they are then.
TEST_F(JobRenderer, MachineOutputTurnsEachLetterWithItsOwnBlock) {
    TQVObject* turned = textBlockOf(1, 10000, 900);
    TQVObject* upright = textBlockOf(2, 10000);
    // The block changes from letter to letter as well as staying the same, so a turn remembered
    // from the letter before would show up.
    const int32_t groups[] = {1, 1, 2, 1, 2, 2};
    std::vector<TQVObject*> letters;
    for (int i = 0; i < 6; ++i) {
        TQVObject* ch = addShape(qokCharacter, 6000, 4000, 9000, 5000);
        ch->TrueType = 0;
        ch->GroupId = groups[i];
        // The letters bring their own points, which keeps fonts out of the test. Each starts 100
        // further right than the last, so its extent identifies it.
        ch->AddPoint(6000 + 100 * i, 5000, 0);
        ch->AddPoint(9000, 5000, 1);
        letters.push_back(ch);
    }
    MachineOutputMode = 1;
    for (int output = 0; output < 2; ++output) {
        ASSERT_TRUE(Engrave->RenderJob());
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(testing::Message() << "output " << output << ", letter " << i);
            const TQVObject& ch = *letters[size_t(i)];
            if (groups[i] == 1 && output == 0) {
                // Right of the block's anchor, the line now points up from it.
                EXPECT_EQ(ch.OuterLeft, 5000);
                EXPECT_EQ(ch.OuterRight, 5000);
                EXPECT_EQ(ch.OuterTop, 1000);
                EXPECT_EQ(ch.OuterBottom, 4000 - 100 * i);
            } else {
                EXPECT_EQ(ch.OuterLeft, 6000 + 100 * i);
                EXPECT_EQ(ch.OuterRight, 9000);
                EXPECT_EQ(ch.OuterTop, 5000);
                EXPECT_EQ(ch.OuterBottom, 5000);
            }
        }
        // Changed between the outputs. A turn kept from the first output would still be applied in
        // the second, where all six letters have to lie as their points do.
        turned->Rotation = 0; // the next output finds the block upright
    }
    MachineOutputMode = 0;
}

// A group's block is the first text block of its id, wherever the walk meets
// it: before or after the letters, and before a later block of the same id.
TEST_F(JobRenderer, MachineOutputTurnsLettersWithTheFirstBlockOfTheirId) {
    render::installRenderHooks(render::defaultRenderHooks()); // the walk in runs of letters
    std::vector<TQVObject*> letters;
    const auto letter = [&](int32_t group) {
        TQVObject* ch = addShape(qokCharacter, 6000, 4000, 9000, 5000);
        ch->TrueType = 0;
        ch->GroupId = group;
        // The start moves by 100 for each letter made so far, which gives the four turned letters
        // the bottoms 4000, 3900, 3800 and 3700.
        ch->AddPoint(6000 + 100 * int32_t(letters.size()), 5000, 0);
        ch->AddPoint(9000, 5000, 1);
        letters.push_back(ch);
    };
    // One letter stands before its block and the others after both blocks. The second block of
    // each id is upright, so a letter that took the latest block would stay unturned.
    letter(1);
    textBlockOf(1, 10000, 900);
    textBlockOf(1, 10000);
    textBlockOf(2, 10000, 900);
    textBlockOf(2, 10000);
    letter(1);
    letter(2);
    letter(2);
    MachineOutputMode = 1;
    // The second output starts from the same points and must reach the same extents; a turn
    // written into the points would add up.
    for (int output = 0; output < 2; ++output) {
        ASSERT_TRUE(Engrave->RenderJob());
        for (size_t i = 0; i < letters.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "output " << output << ", letter " << i);
            const TQVObject& ch = *letters[i];
            EXPECT_EQ(ch.OuterLeft, 5000);
            EXPECT_EQ(ch.OuterRight, 5000);
            EXPECT_EQ(ch.OuterTop, 1000);
            EXPECT_EQ(ch.OuterBottom, 4000 - 100 * int32_t(i));
        }
    }
    MachineOutputMode = 0;
}

// Where nothing is drawn a letter's extent is worked out without its points
// being turned; whatever turns it, the machine output must find the extent
// that drawing the turned points gives.
TEST_F(JobRenderer, MachineOutputLetterExtentIsTheDrawnOne) {
    struct Case {
        const char* what;
        int32_t blockRotation, blockSlant;
        uint8_t blockMirror;
        int32_t letterRotation, letterSlant;
        uint8_t fontStyle;
    };
    for (const Case& c : {Case{"upright", 0, 0, 0, 0, 0, 0}, Case{"block turned", 450, 0, 0, 0, 0, 0},
                          Case{"block slanted", 0, 150, 0, 0, 0, 0}, Case{"block mirrored", 0, 0, 1, 0, 0, 0},
                          Case{"block upside down", 0, 0, 2, 0, 0, 0}, Case{"letter turned", 0, 0, 0, 300, 0, 0},
                          Case{"letter slanted", 0, 0, 0, 0, 100, 0},
                          Case{"italic", 0, 0, 0, 0, 0, uint8_t(fsItalic)}}) {
        SCOPED_TRACE(c.what);
        CurrentJob->Clear();
        posedTextBlock(c.blockRotation, c.blockSlant, c.blockMirror);
        TQVObject* ch = addShape(qokCharacter, 5000, 2000, 6000, 5000);
        ch->TrueType = 0;
        ch->GroupId = 7;
        ch->ScaleX = 0.9;
        ch->Rotation = c.letterRotation;
        ch->Slant = c.letterSlant;
        ch->FontStyle = c.fontStyle;
        ch->ReferenceX = 5500;
        ch->ReferenceY = 3500;
        ch->AddPoint(5003, 5000, 0);
        ch->AddPoint(5500, 2001, 1);
        ch->AddPoint(6000, 5000, 1);

        MachineOutputMode = 1;
        ASSERT_TRUE(Engrave->RenderJob());
        MachineOutputMode = 0;
        // The walk on the canvas writes the same four fields, so the machine's values are copied
        // before it runs.
        const std::array<int32_t, 4> machine{ch->OuterLeft, ch->OuterTop, ch->OuterRight, ch->OuterBottom};
        QImage image = blankImage();
        ASSERT_TRUE(draw(image));
        const std::array<int32_t, 4> drawn{ch->OuterLeft, ch->OuterTop, ch->OuterRight, ch->OuterBottom};
        EXPECT_EQ(machine, drawn);
        // 0.9 about the box's left edge: 5003 -> 5003 (5002.7), 6000 -> 5900.
        const std::array<int32_t, 4> unturned{5003, 2001, 5900, 5000};
        // Guards the table itself: a case whose setting has no effect on the extent would pass the
        // comparison above without testing anything.
        EXPECT_EQ(machine == unturned, std::string(c.what) == "upright");
    }
}

// A machine output takes the letters of a line in runs that share their
// glyphs' font, size and scales and their block: every letter gets the points
// and extent the letter-by-letter walk gives it, whatever ends a run (a space,
// another size, scale or tool, a raised, underlined or italic letter, a turned
// block, a letter that has points), across powers of two, odd and even, and
// mirrored by a scale below 0.
TEST_F(JobRenderer, MachineOutputLetterRunsEqualTheLetterByLetterWalk) {
    render::installRenderHooks(render::defaultRenderHooks());
    render::setEngravingFontFolder(QString());
    const QString font = QStringLiteral("Norm West 1L (1451-3).EF2");
    TQVObject* upright = textBlockOf(1, 20000);
    TQVObject* turned = textBlockOf(2, 20000, 300);
    struct Letter {
        // The defaults describe the plain letter of a run. An entry of the table names just what
        // sets it apart, and plain letters around it show that a run starts properly again
        // afterwards.
        const char* text;
        int32_t group = 1;
        int32_t height = 500;
        double scaleX = 0.9, scaleY = 1.0;
        int32_t toolWidth = 0;
        uint32_t flags = 0;
        uint8_t style = 0;
        bool drawn = false; // with points of its own
    };
    // Neighbours with the same text, such as the two "e" or the two "Q", differ in size or scale,
    // so a glyph kept under its text alone would be taken wrongly. Group 0 has no block, and group
    // 2 has the turned one.
    const Letter line[] = {{"A"},
                           {"g"},
                           {" "},
                           {"8"},
                           {"@"},
                           {"e", 1, 400},
                           {"e"},
                           {"Q", 1, 500, 1.0},
                           {"Q"},
                           {"O", 1, 500, 0.9, 0.8},
                           {"%", 1, 500, 0.9, 1.0, 30},
                           {"x", 1, 500, 0.9, 1.0, 0, SuperscriptFlag},
                           {"x", 1, 500, 0.9, 1.0, 0, SubscriptFlag},
                           {"u", 1, 500, 0.9, 1.0, 0, 0, uint8_t(fsUnderline)},
                           {"i", 1, 500, 0.9, 1.0, 0, 0, uint8_t(fsItalic)},
                           {"n", 2},
                           {"n", 2},
                           {"n"},
                           {">"},
                           {""},
                           {"m"},
                           {"m", 1, 500, 0.9, 1.0, 0, 0, 0, true},
                           {"m"},
                           {"0", 0},
                           {"0", 0},
                           {"0"},
                           {"w", 1, 500, -0.9},
                           {"v", 1, 500, -0.9}};
    std::vector<TQVObject*> letters;
    for (int row = 0; row < 3; ++row)
        for (size_t i = 0; i < std::size(line); ++i) {
            const Letter& l = line[i];
            // Steps of 37 make the left edges alternate between even and odd, where rounding of
            // scaled points may fall differently. The first row runs from 3700 to 4699 and so
            // passes 4096.
            const int32_t left = 3700 + 37 * int32_t(i) + 2713 * row; // across 4096 and 8192
            const int32_t bottom = 1500 + 1901 * row;
            // Letters of different heights share the bottom line of their row; the top follows
            // from the height.
            TQVObject* ch = addShape(qokCharacter, left, bottom - l.height, left + 400, bottom);
            ch->TrueType = 0;
            ch->GroupId = l.group;
            ch->Part.edit().FontName = font;
            ch->Part.edit().FontHeight = l.height;
            ch->Part.edit().Lines = QStringList{QString::fromUtf8(l.text)};
            ch->ScaleX = l.scaleX;
            ch->ScaleY = l.scaleY;
            ch->EngravingParameters.edit().ToolWidth = l.toolWidth;
            ch->FlagSet = l.flags;
            ch->FontStyle = l.style;
            letters.push_back(ch);
        }
    struct Drawn {
        std::vector<TPolyPoint> points;
        std::array<int32_t, 4> outer;
        bool operator==(const Drawn&) const = default;
    };
    const auto output = [&] {
        for (size_t i = 0; i < letters.size(); ++i) {
            TQVObject* ch = letters[i];
            // Without this the second output would find the points of the first and build nothing.
            // Letters with points of their own get them back right away.
            ch->ClearPoints();
            if (line[i % std::size(line)].drawn) {
                ch->AddPoint(ch->BoxLeft, ch->BoxBottom, 0);
                ch->AddPoint(ch->BoxRight, ch->BoxTop, 1);
            }
        }
        MachineOutputMode = 1;
        const bool ok = Engrave->RenderJob();
        MachineOutputMode = 0;
        EXPECT_TRUE(ok);
        std::vector<Drawn> drawn;
        for (const TQVObject* ch : letters)
            drawn.push_back({ch->Points, {ch->OuterLeft, ch->OuterTop, ch->OuterRight, ch->OuterBottom}});
        const TCharacterExtent& e = CharacterExtent;
        // The overall extent goes in as one more entry behind the letters. With three rows of 28
        // letters, a failure reported for letter 84 means this extent.
        drawn.push_back({{}, {e.Left, e.Top, e.Right, e.Bottom}});
        return drawn;
    };
    // Letter by letter: a glyph step the walk does not know as its own.
    render::renderHooks().buildEngravingCharacter = [](TQVObject& o) {
        return render::buildEngravingCharacterFor(o, render::glyphContextFor(*CurrentJob, true, false));
    };
    const std::vector<Drawn> letterByLetter = output();
    render::installRenderHooks(render::defaultRenderHooks());
    render::GlyphReuseScope kept;
    output(); // keeps the glyphs
    const int64_t reusedBefore = kept.reused();
    // The output that counts is the second in runs, since it takes its glyphs from the kept ones.
    // The reuse count at the end shows that it did.
    const std::vector<Drawn> inRuns = output();
    ASSERT_EQ(inRuns.size(), letterByLetter.size());
    for (size_t i = 0; i < inRuns.size(); ++i)
        EXPECT_TRUE(inRuns[i] == letterByLetter[i]) << "letter " << i;
    EXPECT_GT(kept.reused(), reusedBefore);
}

// A text block's frame in a machine output keeps the extent that drawing its
// turned corners gives, whatever turns it.
TEST_F(JobRenderer, MachineOutputFrameExtentIsTheDrawnOne) {
    struct Case {
        const char* what;
        int32_t rotation, slant;
        uint8_t mirror, fontStyle;
    };
    for (const Case& c : {Case{"upright", 0, 0, 0, 0}, Case{"turned", 450, 0, 0, 0},
                          Case{"slanted", 0, 150, 0, 0}, Case{"mirrored", 0, 0, 1, 0},
                          Case{"upside down", 0, 0, 2, 0}, Case{"italic", 0, 0, 0, uint8_t(fsItalic)}}) {
        SCOPED_TRACE(c.what);
        CurrentJob->Clear();
        TQVObject* block = posedTextBlock(c.rotation, c.slant, c.mirror);
        // The letters play no part here: the block is the only object besides the plate, and its
        // frame alone gives the extent.
        block->FlagSet |= 1u << 19; // the top side engraved
        block->FontStyle = c.fontStyle;

        MachineOutputMode = 1;
        ASSERT_TRUE(Engrave->RenderJob());
        MachineOutputMode = 0;
        // Taken before the drawing below, which stores its own result in the same fields.
        const std::array<int32_t, 4> machine{block->OuterLeft, block->OuterTop, block->OuterRight,
                                             block->OuterBottom};
        QImage image = blankImage();
        ASSERT_TRUE(draw(image));
        const std::array<int32_t, 4> drawn{block->OuterLeft, block->OuterTop, block->OuterRight,
                                           block->OuterBottom};
        EXPECT_EQ(machine, drawn);
        const std::array<int32_t, 4> box{1000, 1000, 9000, 6000};
        // Just the upright block may keep its plain box. The other settings have to move it, or
        // they would prove nothing.
        EXPECT_EQ(machine == box, std::string(c.what) == "upright");
    }
}

// A run of letters finds its glyphs by the text of its font's name while the
// name stands for the font it stood for: a font file loaded again after
// another one gives its own glyphs, the same text of the name or not.
TEST_F(JobRenderer, MachineOutputLettersTakeTheFontTheirNameStandsFor) {
    render::installRenderHooks(render::defaultRenderHooks());
    render::setEngravingFontFolder(QString());
    // Read before the folder is changed, because the test's own folder starts with copies from
    // here.
    const QString shipped = render::engravingFontFolder();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString name = QStringLiteral("Letters.EF2"), path = folder.filePath(name);
    const auto useFont = [&](const char* file) {
        // QFile::copy does not overwrite a file, so the old one has to be removed first.
        QFile::remove(path);
        // An assertion in a lambda leaves the lambda and not the test; the failure is still
        // recorded.
        ASSERT_TRUE(QFile::copy(shipped + u'/' + QString::fromLatin1(file), path));
    };
    useFont("Norm West 1L (1451-3).EF2");
    ASSERT_TRUE(QFile::copy(shipped + QStringLiteral("/Hershey Sans.EF2"), folder.filePath("Other.EF2")));
    render::setEngravingFontFolder(folder.path());
    textBlockOf(1, 20000);
    std::vector<TQVObject*> letters;
    for (int i = 0; i < 3; ++i) {
        TQVObject* ch = addShape(qokCharacter, 3000 + 400 * i, 1000, 3400 + 400 * i, 1500);
        ch->TrueType = 0;
        ch->GroupId = 1;
        ch->Part.edit().FontName = name;
        ch->Part.edit().FontHeight = 500;
        // The letters B, C and D.
        ch->Part.edit().Lines = QStringList{QString(QChar(u'B' + i))};
        letters.push_back(ch);
    }
    const auto output = [&] {
        for (TQVObject* ch : letters)
            ch->ClearPoints();
        MachineOutputMode = 1;
        EXPECT_TRUE(Engrave->RenderJob());
        MachineOutputMode = 0;
        std::vector<std::vector<TPolyPoint>> points;
        for (const TQVObject* ch : letters)
            points.push_back(ch->Points);
        return points;
    };
    // One scope covers both fonts. Glyphs kept from the first file are thus still at hand when the
    // same name stands for the second, which is the mix-up the test looks for.
    render::GlyphReuseScope kept;
    output(); // keeps the glyphs
    const auto before = output();
    // Another font loaded in between, and the file changed.
    render::engravingFontCache().font(QStringLiteral("Other.EF2"));
    useFont("Hershey Serif.EF2");
    output(); // keeps the new glyphs
    const auto after = output();
    render::renderHooks().buildEngravingCharacter = [](TQVObject& o) {
        return render::buildEngravingCharacterFor(o, render::glyphContextFor(*CurrentJob, true, false));
    };
    // The glyph step was replaced just above, so this output goes letter by letter and serves as
    // the reference for the new font.
    EXPECT_EQ(after, output());
    // If the two files gave the same points, the equality above could not tell which font was
    // used.
    EXPECT_NE(after, before);
    // The temporary folder is deleted at the end of the test, so the font folder must not go on
    // pointing to it.
    render::setEngravingFontFolder(QString());
}

// A machine output in runs of letters takes the frames of the text blocks
// nothing turns together at the end of the walk: each block gets the points
// and extent the block-by-block walk gives it, and the walk ends in the same
// state, whichever blocks between them are drawn as before.
TEST_F(JobRenderer, MachineOutputFramesInRunsEqualTheBlockByBlockWalk) {
    struct Block {
        const char* what;
        std::function<void(TQVObject&)> pose;
    };
    // Blocks that something turns, scales or bends stand between plain ones, so the frames taken
    // together have to skip over them and still reach the right blocks.
    const Block blocks[] = {
        {"upright", [](TQVObject&) {}},
        {"variable text", [](TQVObject& b) { b.FlagSet = VariableTextFlag; }},
        {"turned", [](TQVObject& b) { b.Rotation = 300; }},
        {"sides engraved", [](TQVObject& b) { b.FlagSet |= 0xFu << 18; }},
        {"slanted", [](TQVObject& b) { b.Slant = 150; }},
        {"scaled", [](TQVObject& b) { b.ScaleX = 0.8; }},
        {"mirrored", [](TQVObject& b) { b.MirrorBits = 1; }},
        {"italic", [](TQVObject& b) { b.FontStyle = uint8_t(fsItalic); }},
        {"on a circle", [](TQVObject& b) { b.Part.edit().Radius = 3000; }},
        {"a barcode", [](TQVObject& b) { b.Part.edit().FontKind = 2; }},
        {"no group", [](TQVObject& b) { b.GroupId = 0; }},
        {"upright after", [](TQVObject& b) { b.ScaleY = 1.2; }},
    };
    struct Drawn {
        std::vector<TPolyPoint> points;
        std::array<int32_t, 4> outer;
        bool operator==(const Drawn&) const = default;
    };
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "a nested group" : "no nested group");
        CurrentJob->Clear();
        std::vector<TQVObject*> made;
        for (size_t i = 0; i < std::size(blocks); ++i) {
            TQVObject* b =
                addShape(qokTextBlock, 1000 + 100 * int32_t(i), 1000, 9000, 6000 - 50 * int32_t(i));
            b->FlagSet = TextFlag;
            b->GroupId = int32_t(i) + 1;
            b->ReferenceX = 4000;
            b->ReferenceY = 3000;
            blocks[i].pose(*b);
            made.push_back(b);
        }
        // A letter that belonged to the first block's group before.
        TQVObject* ch = addShape(qokCharacter, 5000, 2000, 6000, 5000);
        ch->TrueType = 0;
        ch->GroupId = 2;
        // The history entry names group 1, the id of the first block, and so makes that otherwise
        // plain block the head of a nested group.
        if (nested) ch->GroupHistory.push_back(TGroupData(1, 0));
        const auto output = [&] {
            MachineOutputMode = 1;
            const bool ok = Engrave->RenderJob();
            MachineOutputMode = 0;
            EXPECT_TRUE(ok);
            std::vector<Drawn> drawn;
            for (const TQVObject* b : made)
                drawn.push_back({b->Points, {b->OuterLeft, b->OuterTop, b->OuterRight, b->OuterBottom}});
            // These globals are left by the object handled last. Frames taken at the end of the
            // walk must not leave values of their own there, or what follows would be drawn
            // differently.
            const std::array<double, 4> state{ObjectScaleX, ObjectScaleY, ObjectRotation, ObjectSlant};
            return std::pair(drawn, state);
        };
        // Block by block: a glyph step the walk does not know as its own.
        render::installRenderHooks(render::defaultRenderHooks());
        render::renderHooks().buildEngravingCharacter = [](TQVObject& o) {
            return render::buildEngravingCharacterFor(o, render::glyphContextFor(*CurrentJob, true, false));
        };
        // The reference comes first, and the default hooks are installed again before the output
        // in runs.
        const auto blockByBlock = output();
        render::installRenderHooks(render::defaultRenderHooks());
        const auto inRuns = output();
        for (size_t i = 0; i < std::size(blocks); ++i)
            EXPECT_TRUE(inRuns.first[i] == blockByBlock.first[i]) << blocks[i].what;
        EXPECT_EQ(inRuns.second, blockByBlock.second);
    }
}

// A machine output that writes only a matrix page's copies leaves out the
// letters and text blocks before them, whose drawing gives the copies nothing;
// a copy still turns with the block left out that heads its group. Any other
// object before the copies keeps the whole walk.
TEST_F(JobRenderer, MachineOutputOfTheCopiesLeavesOutTheirSources) {
    render::installRenderHooks(render::defaultRenderHooks()); // the walk in runs of letters
    const auto letterOf = [](int32_t group) {
        TQVObject* ch = addShape(qokCharacter, 6000, 4000, 9000, 5000);
        ch->TrueType = 0;
        ch->GroupId = group;
        ch->AddPoint(6000, 5000, 0);
        ch->AddPoint(9000, 5000, 1);
        // No extent here can be -1, so the value shows afterwards whether the letter was passed
        // over.
        ch->OuterLeft = ch->OuterTop = ch->OuterRight = ch->OuterBottom = -1;
        return ch;
    };
    struct Case {
        const char* what;
        bool polyline, copiesWritten, sourcesLeftOut;
    };
    for (const Case& c :
         {Case{"copies written", false, true, true}, Case{"a polyline before them", true, true, false},
          Case{"everything written", false, false, false}}) {
        SCOPED_TRACE(c.what);
        CurrentJob->Clear();
        if (c.polyline) {
            TQVObject* line = addShape(qokPolyline, 0, 0, 100, 100);
            line->AddPoint(0, 0, 0);
            line->AddPoint(100, 100, 1);
        }
        textBlockOf(1, 10000, 900);
        const TQVObject* source = letterOf(1);
        // The index of the first object to be written: the second block, with its letter behind
        // it. The turned block and its letter before this index are the sources.
        const int firstCopy = CurrentJob->Count();
        // This block is upright, yet the copy has to be turned: the first block of group 1 heads
        // the group even when the walk leaves it out.
        textBlockOf(1, 10000);
        const TQVObject* copy = letterOf(1);

        MachineOutputMode = 1;
        // The polyline case also asks for the copies alone. It is the polyline before them that
        // brings the full walk back, and with it the source's extent.
        ASSERT_TRUE(c.copiesWritten ? Engrave->RenderWrittenObjects(firstCopy) : Engrave->RenderJob());
        MachineOutputMode = 0;
        const auto outer = [](const TQVObject* o) {
            return std::array<int32_t, 4>{o->OuterLeft, o->OuterTop, o->OuterRight, o->OuterBottom};
        };
        // The letter's line from (6000, 5000) to (9000, 5000), turned a quarter about (5000,
        // 5000), stands at x 5000 from y 4000 up to 1000.
        const std::array<int32_t, 4> turned{5000, 1000, 5000, 4000}, untouched{-1, -1, -1, -1};
        EXPECT_EQ(outer(copy), turned);
        EXPECT_EQ(outer(source), c.sourcesLeftOut ? untouched : turned);
    }
}
