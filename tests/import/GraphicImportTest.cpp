/*
 * Checks the HPGL and WMF importers, the WMF player and the import filter on top of them by
 * feeding in small plots and metafiles built in memory. Data runs from a byte string through an
 * import call into the global CurrentJob, whose new objects are then picked out by kind and
 * compared with coordinates worked out beforehand. Item 0 of the job stays throughout, so loops
 * start at 1 and an empty job counts 1. Tests that import repeatedly call clearJob() in between,
 * or compare against a count taken earlier. Plate units are hundredths of a millimetre, 2540 to
 * the inch, with y growing downward.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <tuple>

#include "import/HpglImport.h"
#include "import/ImportFilter.h"
#include "import/WmfReader.h"
#include "language/LanguageText.h"
#include "model/MarkObj.h"
#include "model/TextBlockLayout.h"
#include "platform/ProgressService.h"
#include "support/RenderFixture.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

namespace {

using import::HpglOutcome;

// Returns a copy, so the points can be compared on their own, without a hold on the object's list.
std::vector<TPolyPoint> pointsOf(const TQVObject& o) {
    return o.Points;
}

// Fixture that pins down what the expected numbers depend on: the letter widths, the default font
// kind and the plate size. The text layout hooks are global, so they are swapped in SetUp() and
// must be put back in TearDown(), or later tests would measure text with the stub.
class GraphicImportTest : public testsupport::RenderFixture {
  protected:
    // The base set-up runs first because the lines after it already write to DefaultObject and
    // CurrentJob.
    void SetUp() override {
        RenderFixture::SetUp();
        model::TextLayoutHooks hooks;
        // Makes a letter half as wide as it is high, whatever the font or letter, so that label
        // layout does not depend on real font data.
        hooks.engravingCharWidth = [](uint16_t, const QString&, int32_t height, double) {
            return height / 2;
        };
        // Installing hands back the hooks that were active; they are kept for TearDown().
        previous_ = model::installTextLayoutHooks(hooks);
        DefaultObject->TrueType = 0;
        // 20000 by 10000 units, that is 200 by 100 mm.
        CurrentJob->PlateObject()->Width = 20000;
        CurrentJob->PlateObject()->Height = 10000;
    }
    // Undoes SetUp() in reverse: the hooks go back before the base fixture is torn down.
    void TearDown() override {
        model::installTextLayoutHooks(previous_);
        RenderFixture::TearDown();
    }

    // Imports a plot into CurrentJob without emptying it first, so objects of earlier runs stay
    // unless the test clears them.
    static import::HpglImportResult run(const QByteArray& data,
                                        platform::ProgressService* progress = nullptr) {
        import::HpglImportOptions options;
        // An easily recognised colour: a line carrying it took its colour from the options, not
        // from a command in the plot such as ZM.
        options.lineColor = 0x123456;
        return import::ImportHPGL(data, options, progress);
    }
    static void clearJob() {
        // Counts down, so that a deletion does not shift the indexes still to be visited, and
        // stops before item 0.
        for (int i = CurrentJob->Count() - 1; i >= 1; --i)
            CurrentJob->DeleteObject(i);
    }
    // Collects objects in job order, so back() is the latest one made. The pointers are borrowed
    // from the job; ask again after clearJob() instead of keeping an old list.
    static std::vector<TQVObject*> ofKind(uint8_t kind) {
        std::vector<TQVObject*> found;
        for (int i = 1; i < CurrentJob->Count(); ++i)
            if (CurrentJob->Items(i)->Kind == kind) found.push_back(CurrentJob->Items(i));
        return found;
    }

    // Records the messages shown to the user; the filter tests read their count and the last text.
    testsupport::ScriptedPrompts prompts_;

  private:
    model::TextLayoutHooks previous_;
};

TEST_F(GraphicImportTest, PenMovesBecomePolylinesOfPointPairs) {
    using P = std::vector<TPolyPoint>;
    // One plot and the points of its single polyline. A plot unit is 2.54 plate units and y
    // changes sign: 1000 becomes 2540, 10 becomes 25.4 and rounds to 25, 1.5 becomes 3.81 and
    // rounds to 4. The third number of a point is the pen, 1 for down.
    struct Case {
        const char* data;
        P points;
    } cases[] = {
        // Every drawn segment brings both its ends, so joints come twice.
        {"IN;PU0,0;PD1000,0,1000,1000;PU;", P{{0, 0, 1}, {2540, 0, 1}, {2540, 0, 1}, {2540, -2540, 1}}},
        // Relative moves add to the pen; the first pen-up move only places the pen.
        {"IN;PA100,100;PD;PR100,0,0,100;", P{{254, -254, 1}, {508, -254, 1}, {508, -254, 1}, {508, -508, 1}}},
        // A pen-down first move draws nothing; unknown commands and lower case are skipped with their
        // numbers.
        {"IN;SP2;XY1,2,3;pd7,7;PD0,0,10,0;", P{{0, 0, 1}, {25, 0, 1}}},
        // A point is a decimal point; a comma separates.
        {"IN;PA0,0;PD1.5,0;", P{{0, 0, 1}, {4, 0, 1}}},
        // An arc draws nothing; the next drawn segment starts at its end.
        {"IN;PA1000,0;AA0,0,90;PD;PA0,0;", P{{0, -2540, 1}, {0, 0, 1}}},
        // A line feed after a label is no part of the next command.
        {"IN;LBX;\nPA0,0;PD10,0;", P{{0, 0, 1}, {25, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        // Without this the polyline of the previous case would still be there and the count of one
        // would fail.
        clearJob();
        const import::HpglImportResult result = run(c.data);
        EXPECT_EQ(result.outcome, HpglOutcome::Done);
        const std::vector<TQVObject*> lines = ofKind(qokPolyline);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(pointsOf(*lines[0]), c.points);
        EXPECT_EQ(lines[0]->BorderColor, 0x123456u);
        // Even a single polyline is grouped here, so the result's key is not 0 and the line bears
        // the same key.
        EXPECT_EQ(lines[0]->GroupId, result.groupId);
        EXPECT_NE(result.groupId, 0);
    }
}

TEST_F(GraphicImportTest, PenUpRunsLeaveNoEmptyPolylines) {
    // Pen-up moves surround one drawn segment, from 100,100 to 200,200. The bare PD before the
    // second PU draws nothing, so one polyline with two points must remain.
    const import::HpglImportResult result = run("IN;PU0,0,500,500;PD;PU100,100;PD200,200;PU;PU300,300;");
    EXPECT_EQ(result.outcome, HpglOutcome::Done);
    const std::vector<TQVObject*> lines = ofKind(qokPolyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->Points.size(), 2u);
    // Only pen-up moves: nothing at all is made.
    clearJob();
    // Group key 0 says that no group was made, and a count of 1 that not even an empty object was
    // left behind.
    EXPECT_EQ(run("IN;PU0,0,500,500;").groupId, 0);
    EXPECT_EQ(CurrentJob->Count(), 1);
}

TEST_F(GraphicImportTest, PolylinesKeepNoRoomBeyondTheirPoints) {
    // Three segments (six points) and one (two): neither list is left at a doubled size.
    run("IN;PA0,0;PD10,0,20,0,30,0;PU0,50;PD10,50;");
    const std::vector<TQVObject*> lines = ofKind(qokPolyline);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->Points.size(), 6u);
    EXPECT_EQ(lines[1]->Points.size(), 2u);
    for (const TQVObject* line : lines)
        EXPECT_EQ(line->Points.capacity(), line->Points.size());
}

TEST_F(GraphicImportTest, CircleLabelAndGroupAngle) {
    import::HpglImportOptions options;
    options.rotation = 450;
    // In plate units the centre is at x 254 and the radius is 1270, which gives a width of 2540
    // and a left edge of -1016. SI takes centimetres, so the 0.3 is a letter height of 300 units,
    // for which a font height of 210 is expected.
    const import::HpglImportResult result = import::ImportHPGL("IN;PA100,0;CI500;SI0.2,0.3;LBABC;", options);
    ASSERT_EQ(result.outcome, HpglOutcome::Done);
    const std::vector<TQVObject*> ellipses = ofKind(qokEllipse);
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(ellipses[0]->Width, 2540);
    EXPECT_EQ(ellipses[0]->BoxLeft, 254 - 1270);
    EXPECT_EQ(ellipses[0]->BoxTop, -1270);
    EXPECT_EQ(ellipses[0]->Rotation, 0);

    TQVObject* block = nullptr;
    TQVObject* group = nullptr;
    // The group object and the label's block are both of kind qokTextBlock. The one whose GroupId
    // is the result's key is the group; the other holds the label.
    for (TQVObject* o : ofKind(qokTextBlock))
        (o->GroupId == result.groupId ? group : block) = o;
    ASSERT_NE(block, nullptr);
    ASSERT_NE(group, nullptr);
    // The semicolon ends the label and is not part of its text.
    EXPECT_EQ(block->Part->Lines, QStringList{QStringLiteral("ABC")});
    EXPECT_EQ(block->Part->FontHeight, 210);
    // The label stands on the pen's height, which is y 0 here: the circle before it did not move
    // the pen up or down.
    EXPECT_EQ(block->BoxBottom, 0);
    EXPECT_TRUE(block->FlagSet & TextFlag);
    const std::vector<TQVObject*> letters = ofKind(qokCharacter);
    ASSERT_EQ(letters.size(), 3u);
    // The label also comes as one object per letter, in reading order. The last entry of a
    // letter's group history is the key of its block, not the key of the whole import.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(letters[size_t(i)]->Part->Lines, QStringList{QString(QChar(u'A' + i))});
        EXPECT_EQ(letters[size_t(i)]->GroupHistory.back().GroupId, block->GroupId);
    }
    // The group alone carries the dialog's angle.
    EXPECT_EQ(group->Rotation, 450);
}

TEST_F(GraphicImportTest, DamagedNumberTakesBackWhatThisImportMade) {
    // An object from before the import; rolling back must not take it along.
    auto kept = std::make_unique<TQVObject>();
    kept->Kind = qokRectangle;
    CurrentJob->AddObject(std::move(kept));
    // A line and a circle are complete before the bad number turns up, so there is something to
    // take back. Counted from 0, the plus sign of "PA+" is byte 27: a sign without digits is no
    // number.
    const import::HpglImportResult result = run("IN;PA0,0;PD10,0,20,0;CI5;PA+;PD1,1;");
    EXPECT_EQ(result.outcome, HpglOutcome::Damaged);
    EXPECT_EQ(result.errorAt, 27);
    // Item 0 and the rectangle; the line and the circle are gone, and nothing may stay selected,
    // since a selection could refer to removed objects.
    ASSERT_EQ(CurrentJob->Count(), 2);
    EXPECT_EQ(CurrentJob->Items(1)->Kind, qokRectangle);
    EXPECT_EQ(CurrentSelection->SelectedObjectCount(), 0);
    // Text without an IN command is reported as NoStart, which is a different outcome from a
    // damaged plot.
    EXPECT_EQ(run("no start here").outcome, HpglOutcome::NoStart);
}

// Numbers that a plate's coordinates cannot hold are refused, never saturated:
// a box built on a saturated position wrapped round.
TEST_F(GraphicImportTest, PlotReachingBeyondThePlateCoordinatesIsRefused) {
    // Some plots hold a number that is too large by itself, others pass the limit only in
    // combination. 845450000 becomes 2147443000, which still fits 32 bits with 40647 units to
    // spare, so it is the label begun there that goes too far. A centre at 800000000 becomes
    // 2032000000 and a radius of 400000000 becomes 1016000000: each fits, but their sum does not.
    // Pen-up moves count as well, as the PR case shows.
    const QByteArray plots[] = {
        "IN;PD99999999999,0;LBAB\x03",
        "IN;PA0,0;PD845450000,0;SI10,1;LBABCDEFGH;",
        "IN;PA0,0;SI9999999,1;LBAB;",
        "IN;PA0,0;SI0,99999;LBABCDEFGHIJKLMNOPQRSTUVWXYZ;",
        "IN;PA800000000,0;CI400000000;",
        "IN;PA0,0;CI99999999999;",
        "IN;PA0,0;PU10,10;PR900000000,0,900000000,0;",
        "IN;PA0,0;ZM99999999999,0,1;",
        "IN;PA0,0;AA99999999999,0,90;",
    };
    // As in the damaged case, the object that was there before has to survive each refusal.
    auto kept = std::make_unique<TQVObject>();
    kept->Kind = qokRectangle;
    CurrentJob->AddObject(std::move(kept));
    // The job is not cleared between plots: each refusal must leave it as it was, so a leftover
    // would show in the next count too.
    for (const QByteArray& plot : plots) {
        SCOPED_TRACE(plot.toStdString());
        const import::HpglImportResult result = run(plot);
        EXPECT_EQ(result.outcome, HpglOutcome::OutOfRange);
        EXPECT_GT(result.errorAt, 0);
        ASSERT_EQ(CurrentJob->Count(), 2) << "what the import made is gone again";
        EXPECT_EQ(CurrentSelection->SelectedObjectCount(), 0);
    }
    // The counterpart: 80000000 becomes 203200000, far off the plate but within the range of the
    // coordinates, and is accepted. Range is the limit, not the plate's size.
    EXPECT_EQ(run("IN;PA0,0;PD80000000,0;LBAB;CI1000;").outcome, HpglOutcome::Done);
}

TEST_F(GraphicImportTest, CommandsCutByTheEndOfAReadBlockReadWhole) {
    // Blanks between commands push each byte of the body in turn to the start of the second block.
    const QByteArray head = "IN;PA0,0;";
    const QByteArray body = "PD1234,-5678;LBAB;PA12,34.5.6;";
    // The number with two decimal points starts at byte 23 of the body. The shorter plot further
    // down stops before its PA command and is therefore sound.
    const qsizetype badNumber = body.indexOf("34.5.6");
    for (qsizetype cut = 0; cut < body.size(); ++cut) {
        SCOPED_TRACE(cut);
        clearJob();
        // Puts the body at offset kHpglReadBlock - cut, so that body[cut] is the first byte of the
        // second block. With cut 3 the first block ends in "PD1" and the second starts with "234".
        // The block must be longer than the head and the largest cut together, or the blanks could
        // not fill the gap.
        const QByteArray blanks(import::kHpglReadBlock - head.size() - cut, ' ');
        const import::HpglImportResult result = run(head + blanks + body);
        EXPECT_EQ(result.outcome, HpglOutcome::Damaged);
        // The file's offset, not the block's.
        EXPECT_EQ(result.errorAt, import::kHpglReadBlock - cut + badNumber);
        clearJob();
        // The same cut with a sound plot: 1234 becomes 3134.36 and rounds to 3134; -5678 becomes
        // 14422.12, positive after the change of sign, and rounds to 14422.
        ASSERT_EQ(run(head + blanks + body.left(body.indexOf("PA12"))).outcome, HpglOutcome::Done);
        const std::vector<TQVObject*> lines = ofKind(qokPolyline);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(pointsOf(*lines[0]), (std::vector<TPolyPoint>{{0, 0, 1}, {3134, 14422, 1}}));
        const std::vector<TQVObject*> blocks = ofKind(qokTextBlock);
        // Asks for at least one block rather than exactly one, because the import's group is a
        // text block as well.
        ASSERT_FALSE(blocks.empty());
        EXPECT_EQ(blocks[0]->Part->Lines, QStringList{QStringLiteral("AB")});
    }
}

// The terminator before the file's end is optional: the last number counts.
TEST_F(GraphicImportTest, FileEndingInANumberReadsAsWithItsTerminator) {
    // What an import made, to compare two imports by.
    const auto made = [] {
        // Kind, box corner, width and points are enough to tell two imports apart. Group keys are
        // left out, so the comparison does not rest on both runs getting the same ones.
        std::vector<std::tuple<uint8_t, int32_t, int32_t, int32_t, std::vector<TPolyPoint>>> objects;
        for (int i = 1; i < CurrentJob->Count(); ++i) {
            const TQVObject* o = CurrentJob->Items(i);
            objects.emplace_back(o->Kind, o->BoxLeft, o->BoxTop, o->Width, o->Points);
        }
        return objects;
    };
    // Plots that break off right after a number. Kind 0 marks those where no object is looked for:
    // a first pen-down move merely places the pen, and SP draws nothing.
    struct Case {
        QByteArray data;
        uint8_t kind; // of the object the last number shapes; 0: none
    } cases[] = {
        {"IN;PD100,100", 0},
        {"IN;CI590", qokEllipse},
        {"IN;SP1", 0},
        {"IN;PA0,0;PD100,100", qokPolyline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        clearJob();
        // The run with the semicolon supplies the expected objects, so the table needs no
        // coordinates.
        const import::HpglImportResult ended = run(c.data + ';');
        ASSERT_EQ(ended.outcome, HpglOutcome::Done);
        const auto expected = made();
        clearJob();
        const import::HpglImportResult result = run(c.data);
        EXPECT_EQ(result.outcome, HpglOutcome::Done);
        // -1 means no error position. An offset here would mean the end of the data was taken for
        // a broken number.
        EXPECT_EQ(result.errorAt, -1);
        EXPECT_EQ(made(), expected);
        if (c.kind) EXPECT_EQ(ofKind(c.kind).size(), 1u);
    }
    // The last number ends the first read block exactly, or runs across into the second.
    const QByteArray head = "IN;PA0,0;";
    const QByteArray body = "PD1234,5678";
    // The plot is kHpglReadBlock + cut bytes long, so the last cut digits of "5678" fall into the
    // second block. With 0 the number ends together with the block; with 2 it is split into "56"
    // and "78"; with 4 the comma is the last byte of the first block.
    for (qsizetype cut = 0; cut <= 4; ++cut) {
        SCOPED_TRACE(cut);
        clearJob();
        const QByteArray blanks(import::kHpglReadBlock - head.size() - body.size() + cut, ' ');
        const import::HpglImportResult result = run(head + blanks + body);
        EXPECT_EQ(result.outcome, HpglOutcome::Done);
        const std::vector<TQVObject*> lines = ofKind(qokPolyline);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(pointsOf(*lines[0]), (std::vector<TPolyPoint>{{0, 0, 1}, {3134, -14422, 1}}));
    }
}

TEST_F(GraphicImportTest, ZoomColourDoesNotCarryIntoTheNextImport) {
    // A pen-up zoom move starts the polyline that the next one draws into.
    run("IN;PA0,0;ZM10,0,0;ZM20,0,1;");
    EXPECT_EQ(ofKind(qokPolyline).back()->BorderColor, 255u);
    // The first import's line stays in the job. Without the check that the count grew, back()
    // could return that old line and the colour check would say nothing about the second import.
    const int before = CurrentJob->Count();
    run("IN;PA0,0;PD10,0;");
    EXPECT_GT(CurrentJob->Count(), before);
    EXPECT_EQ(ofKind(qokPolyline).back()->BorderColor, 0x123456u);
}

// Stops after the given number of commands.
class StoppingProgress : public platform::ProgressService {
  public:
    explicit StoppingProgress(int commands) : left_(commands) {}
    // The position itself is ignored; the number of calls is what counts, so this relies on the
    // importer reporting once per command.
    void setPosition(int) override { --left_; }
    // Stays true once the count is used up, however often it is asked.
    bool cancelled() const override { return left_ <= 0; }

  private:
    int left_;
};

TEST_F(GraphicImportTest, CancelKeepsWhatWasReadGrouped) {
    // IN, PA and the first PD use up the three. The segment of that PD is kept, two points, and
    // the later ones are not read. Unlike damage, a cancel keeps and groups what is there.
    StoppingProgress progress(3);
    const import::HpglImportResult result = run("IN;PA0,0;PD10,0;PD20,0;PD30,0;", &progress);
    EXPECT_EQ(result.outcome, HpglOutcome::Cancelled);
    const std::vector<TQVObject*> lines = ofKind(qokPolyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->Points.size(), 2u);
    EXPECT_EQ(lines[0]->GroupId, result.groupId);
}

// --- The filter ---

class ImportFilterTest : public GraphicImportTest {
  protected:
    // Adds a temporary folder to the base set-up, because the filter reads files by name, not
    // bytes.
    void SetUp() override {
        GraphicImportTest::SetUp();
        folder_ = testsupport::makeTempFolder();
    }
    // Writes the bytes into the test's folder and returns the path to give to the filter.
    QString file(const QString& name, const QByteArray& bytes) const {
        return testsupport::writeTestFile(folder_, name, bytes);
    }
    QString folder_;
    // German number format: the dialog's fields show and take a decimal comma, as in "20,00", and
    // the texts in these tests depend on it.
    testsupport::LocaleScope locale_{QLocale(QLocale::German)};
};

TEST_F(ImportFilterTest, KindIsTheLastThreeLetters) {
    // Case does not matter. "a.jpeg" is judged by "peg" and "abc" by its own three letters, and
    // neither is a known kind.
    const std::pair<const char*, import::ImportKind> cases[] = {
        {"a.PLT", import::ImportKind::Plt},   {"a.plt", import::ImportKind::Plt},
        {"a.jpeg", import::ImportKind::None}, {"a.Jpg", import::ImportKind::Jpg},
        {"a.bmp", import::ImportKind::Bmp},   {"a.ft9", import::ImportKind::Dahlgren},
        {"a.wmf", import::ImportKind::Wmf},   {"abc", import::ImportKind::None}};
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(import::importKindOf(QString::fromLatin1(name)), kind) << name;

    import::ImportFilter filter;
    // Refused by its name, with exactly one message that names the file.
    filter.FileName = file(QStringLiteral("photo.jpeg"), "x");
    EXPECT_FALSE(filter.open());
    EXPECT_EQ(prompts_->messageCount(), 1);
    EXPECT_TRUE(prompts_->lastMessage().contains(QStringLiteral("photo.jpeg")));
}

TEST_F(ImportFilterTest, PictureIsMeasuredInPixelsAndPlacedAtTwentyUnitsEach) {
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The ending is upper case on purpose, so the image format has to be passed to save() and the
    // filter has to recognise the kind regardless of case.
    const QString path = folder_ + QStringLiteral("/logo.BMP");
    ASSERT_TRUE(picture.save(path, "BMP"));
    const int before = CurrentJob->Count();

    import::ImportFilter filter;
    filter.FileName = path;
    ASSERT_TRUE(filter.open());
    // The label gives the measured size in pixels while the fields give millimetres: 100 pixels at
    // 20 units are 2000 units, shown as 20,00, and 50 pixels are 10,00.
    EXPECT_TRUE(filter.widthLabel.endsWith(QStringLiteral("100,00 ") + GetLanguageText(69)));
    EXPECT_EQ(filter.widthEdit.text(), QStringLiteral("20,00"));
    EXPECT_EQ(filter.heightEdit.text(), QStringLiteral("10,00"));
    EXPECT_EQ(CurrentJob->Count(), before); // measuring makes nothing

    // Proportional: the height follows a typed width percentage.
    filter.proportional = true;
    filter.widthPercentEdit.setText(QStringLiteral("50"));
    // The test calls the field's handler itself after setting the text. 50 per cent turns 20,00 by
    // 10,00 into 10,00 by 5,00.
    filter.widthPercentChange(false);
    EXPECT_EQ(filter.heightPercentEdit.text(), QStringLiteral("50"));
    EXPECT_EQ(filter.widthEdit.text(), QStringLiteral("10,00"));
    EXPECT_EQ(filter.heightEdit.text(), QStringLiteral("5,00"));

    filter.positionXEdit.setText(QStringLiteral("5"));
    filter.inverted = true;
    ASSERT_TRUE(filter.ok());
    ASSERT_EQ(CurrentJob->Count(), before + 1);
    // The count from before the import is the index of the first new object.
    const TQVObject* o = CurrentJob->Items(before);
    EXPECT_EQ(o->Kind, qokBitmap);
    // The 10,00 and 5,00 mm of the fields, in plate units; the typed position of 5 mm becomes 500
    // in the same way.
    EXPECT_EQ(o->Width, 1000);
    EXPECT_EQ(o->Height, 500);
    EXPECT_EQ(o->BoxLeft, 500);
    EXPECT_EQ(o->BoxTop, 0);
    EXPECT_EQ(o->Part->PictureInvert, 1);
    // Scaling changes the object's box, while the stored picture keeps its 100 by 50 pixels.
    EXPECT_EQ(o->Part->Picture.size(), QSize(100, 50));
    EXPECT_EQ(o->Selected, 1);
}

TEST_F(ImportFilterTest, PlotFileIsScaledAndMovedOnOkAndGoneOnCancel) {
    const QString path = file(QStringLiteral("drawing.plt"), "IN;PU0,0;PD1000,0,1000,1000;PU;");
    const int before = CurrentJob->Count();
    import::ImportFilter filter;
    filter.FileName = path;
    ASSERT_TRUE(filter.open());
    // 1000 plot units are 2540 plate units, shown as 25,40 mm.
    EXPECT_EQ(filter.MeasuredWidth, 2540);
    EXPECT_EQ(filter.widthEdit.text(), QStringLiteral("25,40"));
    filter.cancel();
    EXPECT_EQ(CurrentJob->Count(), before);

    // The same filter can be opened again after a cancel and measures the file anew.
    ASSERT_TRUE(filter.open());
    // Twice the measured width. The height field is not touched and proportional is not switched
    // on, so x is scaled by 2 and y by 1.
    filter.widthEdit.setText(QStringLiteral("50,8"));
    filter.positionXEdit.setText(QStringLiteral("10"));
    filter.positionYEdit.setText(QStringLiteral("20"));
    ASSERT_TRUE(filter.ok());
    const std::vector<TQVObject*> lines = ofKind(qokPolyline);
    ASSERT_EQ(lines.size(), 1u);
    // Starting from the opposite extremes lets the first point set all four bounds.
    int32_t left = INT32_MAX, right = INT32_MIN, top = INT32_MAX, bottom = INT32_MIN;
    for (const TPolyPoint& p : lines[0]->Points) {
        left = std::min(left, p.X);
        right = std::max(right, p.X);
        top = std::min(top, p.Y);
        bottom = std::max(bottom, p.Y);
    }
    // The position fields place the top left corner of the scaled drawing: 10 and 20 mm give 1000
    // and 2000, and the width doubles to 5080 while the height stays 2540.
    EXPECT_EQ(left, 1000);
    EXPECT_EQ(right, 1000 + 5080);
    EXPECT_EQ(top, 2000);
    EXPECT_EQ(bottom, 2000 + 2540);
}

TEST_F(ImportFilterTest, FlatDrawingAndBadFieldsAreRefusedWithoutDivision) {
    // A vertical line has no width: the width stays as it is.
    import::ImportFilter filter;
    filter.FileName = file(QStringLiteral("line.plt"), "IN;PA0,0;PD0,1000;");
    ASSERT_TRUE(filter.open());
    // The x factor relates the typed width to the measured one, which is 0 here. Leaving the field
    // must keep the factor at 1 instead of dividing by zero.
    filter.widthExit();
    EXPECT_DOUBLE_EQ(filter.ImportFactorX, 1.0);
    filter.rotationEdit.setText(QStringLiteral("400"));
    // An angle of 400 is refused and the field falls back to 0. The filter stays open, so the next
    // ok() goes through with the corrected value.
    EXPECT_FALSE(filter.ok());
    EXPECT_EQ(filter.rotationEdit.text(), QStringLiteral("0"));
    ASSERT_TRUE(filter.ok());

    import::ImportFilter damaged;
    damaged.FileName = file(QStringLiteral("bad.plt"), "IN;PA0,0;PD10,0;PA1.2.3,4;");
    // Taken after the first filter's ok(), so the line kept by that import is part of the count.
    const int before = CurrentJob->Count();
    EXPECT_FALSE(damaged.open());
    EXPECT_EQ(CurrentJob->Count(), before);
    EXPECT_TRUE(prompts_->lastMessage().contains(QStringLiteral("bad.plt")));
}

} // namespace

namespace {

// A placeable metafile written word by word.
class WmfBytes {
  public:
    // Writes the 22-byte placeable header and the 18-byte standard header. The 32-bit key goes in
    // low word first, then a handle, the box from 0,0 to right,bottom and the units per inch. With
    // the defaults the picture is 1440 by 720 units at 1440 to the inch, that is 2540 by 1270
    // plate units. The closing checksum word stays 0, so these tests need a reader that does not
    // insist on it.
    explicit WmfBytes(uint16_t inch = 1440, int16_t right = 1440, int16_t bottom = 720) {
        words({0xCDD7, 0x9AC6, 0, 0, 0, uint16_t(right), uint16_t(bottom), inch, 0, 0, 0});
        words({1, 9, 0x300, 0, 0, 0, 0, 0, 0}); // the standard header
    }
    // Appends one record. Its size is counted in 16-bit words and includes the three words of size
    // and function: a LineTo with two parameters has size 5. Metafile parameters are stored in
    // reverse order, so y comes before x.
    WmfBytes& record(uint16_t function, std::initializer_list<uint16_t> params) {
        const uint32_t size = uint32_t(3 + params.size());
        words({uint16_t(size & 0xFFFF), uint16_t(size >> 16), function});
        words(params);
        return *this;
    }
    // For data that does not suit a list of words, such as text or a bitmap. The caller has to
    // write the record's size itself.
    WmfBytes& raw(const QByteArray& bytes) {
        data_ += bytes;
        return *this;
    }
    // Adds the closing record, function 0 with size 3, and returns the whole file. It changes the
    // object, so call it once and last.
    QByteArray end() {
        record(0, {});
        return data_;
    }
    // The bytes so far without a closing record, for building a file that breaks off.
    const QByteArray& bytes() const { return data_; }
    void words(std::initializer_list<uint16_t> ws) {
        for (uint16_t w : ws) {
            // Low byte first, as metafiles store their words.
            data_ += char(w & 0xFF);
            data_ += char(w >> 8);
        }
    }

  private:
    QByteArray data_;
};

} // namespace

TEST_F(GraphicImportTest, MetafileRecordsBecomeObjectsAtThePosition) {
    struct Case {
        double factor;
        int32_t endX;
    } cases[] = {{1.0, 2540}, {0.5, 1270}};
    // The window origin of 100,100 is subtracted first, so x runs from 0 to 1440, one inch or 2540
    // units, and half of that with factor 0.5. The position is added after scaling and is not
    // scaled itself.
    for (const Case& c : cases) {
        clearJob();
        const QByteArray wmf = WmfBytes()
                                   .record(0x1E, {})               // SaveDC
                                   .record(0x20B, {100, 100})      // SetWindowOrg
                                   .record(0x214, {100, 100})      // MoveTo
                                   .record(0x213, {100, 1540})     // LineTo
                                   .record(0x2FA, {0, 1, 0, 0, 0}) // CreatePenIndirect: skipped
                                   .end();
        import::WmfImportOptions options;
        options.factorX = options.factorY = c.factor;
        options.posX = 500;
        options.posY = 700;
        const import::WmfImportResult result = import::ImportWMF(wmf, options);
        EXPECT_EQ(result.outcome, import::WmfOutcome::Done);
        const std::vector<TQVObject*> lines = ofKind(qokPolyline);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]->Points, (std::vector<TPolyPoint>{{500, 700, 1}, {500 + c.endX, 700, 1}}));
        EXPECT_EQ(lines[0]->GroupId, 0); // one object is neither grouped nor moved
    }
}

TEST_F(GraphicImportTest, MetafileOriginTextPolygonAndPicture) {
    // 100 x 50 pixels at 3937 pixels per metre, one bit each, rows of 4 bytes.
    WmfBytes dib;
    QByteArray bits(50 * 16, char(0xFF));
    WmfBytes wmf;
    // The saved state holds origin 0, and restoring it must cancel the 50,50 set in between. The
    // font name is packed two letters to a word, the first in the low byte; "Hello" is padded to
    // six bytes and followed by y and x.
    wmf.record(0x1E, {})
        .record(0x20B, {50, 50})
        .record(0x127, {0xFFFF}) // back to origin 0
        .record(0x324, {3, 0, 0, 1440, 0, 1440, 720})
        .record(0x2FB, {uint16_t(-240), 0, 0, 0, 700, 0, 0, 0, 0, 'A' | ('r' << 8), 'i' | ('a' << 8), 'l'})
        .record(0x521, {5, 'H' | ('e' << 8), 'l' | ('l' << 8), 'o', 0, 0});
    QByteArray record;
    // Appends the low 16 bits of the value, low byte first; put32 builds on it and writes the low
    // half first.
    auto put16 = [&](uint32_t v) {
        record += char(v & 0xFF);
        record += char((v >> 8) & 0xFF);
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    // The bitmap record's size in words: 3 for size and function, 11 parameters, 20 for the
    // 40-byte bitmap header, 4 for two palette entries and 8 for each of 50 rows. A row of 100
    // one-bit pixels takes 13 bytes and is padded to 16.
    const uint32_t words = 3 + 11 + 20 + 4 + 50 * 8;
    put32(words);
    put16(0xF43);
    // The copy operation, low word first, then the source height and width with their origin, then
    // the target height and width with theirs. The 100 by 50 pixels are stretched over 1440 by 720
    // units.
    for (uint16_t w : {0x20, 0xCC, 0, 50, 100, 0, 0, 720, 1440, 0, 0})
        put16(w);
    for (uint32_t v : {40u, 100u, 50u})
        put32(v);
    put16(1);
    put16(1);
    for (uint32_t v : {0u, 0u, 3937u, 3937u, 0u, 0u})
        put32(v);
    // The two palette entries: a 0 bit is black, a 1 bit is white.
    put32(0);
    put32(0xFFFFFF);
    // Four 32-bit values make a row, so each second row starts with eight white pixels and the
    // rest of the bitmap is black.
    for (int i = 0; i < 50 * 4; ++i)
        put32(i % 8 == 0 ? 0x000000FFu : 0u);
    const QByteArray data = wmf.raw(record).end();

    import::WmfImportOptions options;
    options.posX = 1000;
    const import::WmfImportResult result = import::ImportWMF(data, options);
    ASSERT_EQ(result.outcome, import::WmfOutcome::Done);

    const std::vector<TQVObject*> lines = ofKind(qokPolyline);
    ASSERT_EQ(lines.size(), 1u);
    // The move to the start, the corners, and the closing edge back.
    ASSERT_EQ(lines[0]->Points.size(), 5u);
    EXPECT_EQ(lines[0]->Points.front().Pen, 0);
    EXPECT_EQ(lines[0]->Points.back().X, lines[0]->Points.front().X);
    EXPECT_EQ(lines[0]->Points.back().Pen, 1);

    TQVObject* block = nullptr;
    // The import's group object is a text block too, but one without lines; skipping empty blocks
    // leaves the one with the text.
    for (TQVObject* o : ofKind(qokTextBlock))
        if (!o->Part->Lines.isEmpty()) block = o;
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->Part->FontHeight, 330);
    EXPECT_EQ(block->Part->FontName, QStringLiteral("Arial"));
    // The weight of 700 in the font record arrives as font style 1.
    EXPECT_EQ(block->FontStyle, 1);
    EXPECT_EQ(ofKind(qokCharacter).size(), 5u);

    const std::vector<TQVObject*> pictures = ofKind(qokBitmap);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->Width, 2540);
    EXPECT_EQ(pictures[0]->Height, 1270);
    // The picture is stored at one pixel per plate unit of its target size, not at the 100 by 50
    // pixels of the source.
    EXPECT_EQ(pictures[0]->Part->Picture.size(), QSize(2540, 1270));

    // Several objects are grouped with their top-left corner at the position.
    EXPECT_EQ(lines[0]->GroupId, pictures[0]->GroupId);
    const TQVObject* group = CurrentSelection->GroupObjectByKey(lines[0]->GroupId);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->BoxLeft, 1000);
    EXPECT_EQ(group->BoxTop, 0);
}

TEST_F(GraphicImportTest, DamagedOrForeignMetafilesMakeNothing) {
    WmfBytes short_;
    // A sound LineTo comes first, so the count also shows that nothing read before the damage is
    // left in the job.
    short_.record(0x213, {10, 10});
    short_.words({100, 0, 0x325, 4, 1, 1}); // a record longer than the file
    const QByteArray cut = short_.bytes();
    const int before = CurrentJob->Count();
    EXPECT_EQ(import::ImportWMF(cut, {}).outcome, import::WmfOutcome::Damaged);
    EXPECT_EQ(CurrentJob->Count(), before);
    EXPECT_EQ(import::ImportWMF("GIF89a", {}).outcome, import::WmfOutcome::NotPlaceable);
    // A polyline announcing more points than its record holds is damaged too.
    EXPECT_EQ(import::ImportWMF(WmfBytes().record(0x325, {9, 0, 0}).end(), {}).outcome,
              import::WmfOutcome::Damaged);
}

TEST_F(GraphicImportTest, ThePlayerDrawsTheSameRecords) {
    // y comes first, so this is a horizontal line at half height. 1440 units across 96 pixels are
    // 15 units to a pixel, which puts y 720 on pixel row 48.
    const QByteArray wmf =
        WmfBytes(1440, 1440, 1440).record(0x214, {720, 0}).record(0x213, {720, 1440}).end();
    QImage image(96, 96, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    ASSERT_TRUE(import::playWmf(wmf, painter, QRectF(0, 0, 96, 96)));
    // The painter has to finish before the image is read.
    painter.end();
    EXPECT_EQ(image.pixelColor(48, 48), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(48, 10), QColor(Qt::white));
    // One inch at 96 pixels to the inch.
    EXPECT_EQ(import::wmfScreenSize(wmf), QSize(96, 96));
}

// Text goes to the painter as outlines of one size, scaled; a text whose size
// on the device or whose length passes reason is left out and the play fails.
TEST_F(GraphicImportTest, ThePlayerDrawsTextAsOutlinesAndRefusesTextBeyondReason) {
    // The first text is 48 pixels high: 720 of 1440 units on 96 pixels. The second fails by size,
    // since a box of 10 units makes each unit 9.6 pixels and the letter 288000 pixels high. The
    // third has the size of the first and fails by its length alone.
    struct Case {
        int16_t box;
        uint16_t height;
        int letters;
        bool drawn;
    } cases[] = {{1440, 720, 2, true}, {10, 30000, 1, false}, {1440, 720, 5000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters);
        QByteArray text;
        // An odd count gets one more byte, because records are made of whole words; the count
        // written into the record stays the odd one.
        for (int i = 0; i < c.letters + c.letters % 2; ++i)
            text += 'W';
        WmfBytes wmf(1440, c.box, c.box);
        wmf.record(0x2FB, {c.height, 0, 0, 0, 400, 0, 0, 0, 0, 'A' | ('r' << 8), 'i' | ('a' << 8), 'l'});
        // Size and function, the letter count, two letters to a word, then y and x. For 5000
        // letters that is 3 + 1 + 2500 + 2 = 2506 words.
        const uint32_t size = uint32_t(3 + 1 + text.size() / 2 + 2);
        wmf.words({uint16_t(size & 0xFFFF), uint16_t(size >> 16), 0x521, uint16_t(c.letters)});
        wmf.raw(text);
        wmf.words({0, 0});
        const QByteArray data = wmf.end();
        QImage image(96, 96, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        EXPECT_EQ(import::playWmf(data, painter, QRectF(0, 0, 96, 96)), c.drawn);
        painter.end();
        int dark = 0;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        // A refused text must leave no mark at all. The threshold of 128 passes over faint edge
        // pixels, so a drawn text has to show really dark ones.
        EXPECT_EQ(dark > 0, c.drawn);
    }
}

TEST_F(ImportFilterTest, MetafileIsMeasuredByItsHeaderAndComesInAsOnePicture) {
    // A horizontal line at y 360 of 720, half the height. Through the filter it arrives as part of
    // a bitmap, whereas ImportWMF turns such a line into a polyline.
    const QByteArray wmf = WmfBytes().record(0x214, {360, 0}).record(0x213, {360, 1440}).end();
    import::ImportFilter filter;
    filter.FileName = file(QStringLiteral("sign.WMF"), wmf);
    ASSERT_TRUE(filter.open());
    EXPECT_EQ(filter.MeasuredWidth, 2540);
    EXPECT_EQ(filter.MeasuredHeight, 1270);
    // Taken after open(), so the difference of one is what ok() adds.
    const int before = CurrentJob->Count();
    ASSERT_TRUE(filter.ok());
    ASSERT_EQ(CurrentJob->Count(), before + 1);
    const TQVObject* o = CurrentJob->Items(before);
    EXPECT_EQ(o->Kind, qokBitmap);
    EXPECT_EQ(o->Width, 2540);
    // 96 x 48 screen pixels at the factory resolution of 10.
    EXPECT_EQ(o->Part->Picture.size(), QSize(960, 480));
    // The middle of the 960 by 480 picture, where the line at half height passes.
    EXPECT_EQ(o->Part->Picture.pixelColor(480, 240), QColor(Qt::black));

    import::ImportFilter foreign;
    // The name has a known ending, but the content lacks the placeable key, so the file is refused
    // when it is opened.
    foreign.FileName = file(QStringLiteral("plain.wmf"), QByteArray(64, '\1'));
    EXPECT_FALSE(foreign.open());
}
