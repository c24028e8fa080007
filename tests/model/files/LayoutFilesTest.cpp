/*
 * Exercises layout files, symbol files and the selection preview through the global CurrentJob and
 * CurrentSelection. Tests build objects with addBox, save them, then clear the job or damage the
 * file and load again, checking the job in memory as well as the file. A layout save strips the
 * job's texts, whereas a symbol save writes the selection with its preview and a symbol load adds
 * objects to the job. Messages are collected in prompts_, so a test can count them and read the
 * last one.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/resource.h>

#include "PlateFileFixture.h"
#include "core/BinaryStream.h"
#include "language/LanguageText.h"
#include "language/SystemErrorText.h"
#include "model/MarkObj.h"
#include "model/RecordingPlateFileEnvironment.h"
#include "model/VersionTags.h"
#include "model/files/LayoutFiles.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "texttable/Globals.h"
#include "support/PlateChange.h"

namespace {

// The file is closed, and so flushed, when f goes out of scope, which lets callers load it right
// after the call.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives the same empty array as an empty file, so compare against
// content that is not empty.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Ownership moves to the job. The returned pointer is for further setup and must not be used after
// CurrentJob->Clear().
TQVObject* addBox(uint8_t kind, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    auto o = std::make_unique<TQVObject>();
    o->Kind = kind;
    o->BoxLeft = o->OuterLeft = left;
    o->BoxTop = o->OuterTop = top;
    o->BoxRight = o->OuterRight = right;
    o->BoxBottom = o->OuterBottom = bottom;
    return CurrentJob->AddObject(std::move(o));
}

// Starts at 1 because item 0 is the plate.
int countKind(uint8_t kind) {
    int n = 0;
    for (int i = 1; i < CurrentJob->Count(); ++i)
        if (CurrentJob->Items(i)->Kind == kind) ++n;
    return n;
}

// The mask drops the alpha byte, so opaque and transparent black count alike.
bool isBlack(const QImage& image, int x, int y) {
    return (image.pixel(x, y) & 0xFFFFFF) == 0;
}

class LayoutFilesTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        texttable::createTextTableGlobals();
        folder_ = testsupport::makeTempFolder(QStringLiteral("layoutfiles"));
        // A recognisable value: objects read from a symbol must take their engraving parameters
        // from DefaultObject, not from the file.
        DefaultObject->EngravingParameters.edit().Speed = 777;
    }
    QString path(const QString& name) const { return folder_ + u'/' + name; }

    // A text block of three lines with its letters, an arc and a polyline.
    void buildTextJob() {
        // With the plate at 0, the block becomes item 1, its letters 2 to 4, the arc 5 and the
        // polyline 6. Tests rely on the block being Items(1); the shared group id 1 ties the
        // letters to it.
        TQVObject* block = addBox(qokTextBlock, 100, 100, 900, 400);
        block->FlagSet = TextFlag;
        block->GroupId = 1;
        block->Part.edit().Lines = {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};
        block->Part.edit().LineCopies = {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")};
        block->AddPoint(100, 100, 1);
        for (int i = 0; i < 3; ++i) {
            TQVObject* letter = addBox(qokCharacter, 100 + 50 * i, 100, 150 + 50 * i, 200);
            letter->GroupId = 1;
            letter->AddLine(QStringLiteral("O"));
        }
        addBox(qokArc, 0, 0, 10, 10);
        TQVObject* line = addBox(qokPolyline, 0, 0, 500, 500);
        line->Points = {TPolyPoint(0, 0, 0), TPolyPoint(500, 500, 1)};
        CurrentJob->PlateObject()->AddLine(QStringLiteral("plate text"));
        CurrentJob->PlateObject()->Width = 4000;
    }

    testsupport::PlateFileEnvironmentScope env_;
    testsupport::ScriptedPrompts prompts_;
    QString folder_;
};

TEST_F(LayoutFilesTest, ALayoutHoldsNoTextsAndTheJobLosesThem) {
    buildTextJob();
    // SaveLayout and LoadJob take no path; they work on FileName.
    CurrentJob->FileName = path(QStringLiteral("plate.blf"));
    testsupport::changePlate(*CurrentJob);
    ASSERT_TRUE(CurrentJob->SaveLayout()) << prompts_->lastMessage().toStdString();

    // The job in memory: the block is empty, its letters are gone, the rest stays.
    EXPECT_TRUE(CurrentJob->Saved());
    // The flag belongs to the file: it is 0 in memory after the save and 1 once the layout has
    // been loaded.
    EXPECT_EQ(CurrentJob->LayoutFlag, 0);
    EXPECT_EQ(CurrentJob->SavedPlateWidth, 4000);
    EXPECT_TRUE(CurrentJob->Items(1)->Part->Lines.isEmpty());
    EXPECT_TRUE(CurrentJob->Items(1)->Part->LineCopies.isEmpty());
    EXPECT_TRUE(CurrentJob->Items(1)->Points.empty());
    EXPECT_TRUE(CurrentJob->PlateObject()->Part->Lines.isEmpty());
    EXPECT_EQ(countKind(qokCharacter), 0);
    EXPECT_EQ(countKind(qokArc), 1);
    EXPECT_EQ(countKind(qokPolyline), 1);

    // The file: a plate file with the layout flag, the plate, the empty block and the polyline.
    CurrentJob->Clear();
    CurrentJob->FileName = path(QStringLiteral("plate.blf"));
    ASSERT_TRUE(CurrentJob->LoadJob()) << prompts_->lastMessage().toStdString();
    EXPECT_EQ(CurrentJob->LayoutFlag, 1);
    // Plate, block and polyline. The arc, still in memory after the save, is not in the file.
    ASSERT_EQ(CurrentJob->Count(), 3);
    EXPECT_EQ(CurrentJob->Items(1)->Kind, qokTextBlock);
    EXPECT_TRUE(CurrentJob->Items(1)->Part->Lines.isEmpty());
    EXPECT_EQ(CurrentJob->Items(2)->Kind, qokPolyline);
    EXPECT_EQ(CurrentJob->Items(2)->Points.size(), 2u);
    EXPECT_EQ(CurrentJob->PlateObject()->Width, 4000);
}

// A save must be all or nothing. It fails partway through writing, after which the old file, the
// object count, the block's three lines and the unsaved state must all be as before.
TEST_F(LayoutFilesTest, SavesThatFailKeepTheOldFileAndTheJob) {
    buildTextJob();
    // The symbol case writes the selection, so something has to be selected.
    CurrentSelection->SelectAll();
    const int count = CurrentJob->Count();
    struct Case {
        const char* name;
        std::function<bool(const QString&)> save;
    };
    const Case cases[] = {
        {"layout",
         [](const QString& file) {
             CurrentJob->FileName = file;
             return CurrentJob->SaveLayout();
         }},
        {"symbol", [](const QString& file) { return CurrentJob->SaveSymbolFile(file); }},
    };
    for (const Case& c : cases) {
        const QString file = path(QStringLiteral("old.file"));
        writeAll(file, "old file");
        prompts_->clear();
        testsupport::changePlate(*CurrentJob);
        // The file system refuses more than a few bytes (this works for root as well).
        struct rlimit previous {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG, which
        // the code under test can report.
        auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = previous;
        // Lowers the soft limit alone; with the hard limit untouched, the process may raise it
        // again without privileges. A symbol's preview takes 70 * 70 * 4 = 19600 bytes and so
        // cannot fit in 4096.
        small.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool saved = c.save(file);
        const QString reason = language::systemErrorText(EFBIG); // said with the limit in force
        // Undone before any check, because an ASSERT that returned early would leave the limit and
        // the ignored signal in place for the tests that follow.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);

        EXPECT_FALSE(saved) << c.name;
        EXPECT_EQ(readAll(file), QByteArray("old file")) << c.name;
        EXPECT_FALSE(CurrentJob->Saved()) << c.name;
        EXPECT_EQ(CurrentJob->Count(), count) << c.name;
        EXPECT_EQ(CurrentJob->Items(1)->Part->Lines.size(), 3) << c.name;
        EXPECT_EQ(CurrentJob->LayoutFlag, 0) << c.name;
        ASSERT_EQ(prompts_->messageCount(), 1) << c.name;
        // The reason that holds, not a guess at the drive.
        EXPECT_TRUE(prompts_->lastMessage().contains(reason)) << c.name;
        EXPECT_FALSE(prompts_->lastMessage().contains(GetLanguageText(10))) << c.name;
    }
}

// Covers what a symbol load keeps and what it replaces: kinds, points and boxes come from the
// file, while engraving parameters come from DefaultObject and the group id is a fresh one.
TEST_F(LayoutFilesTest, ASymbolReadsBackAsOneNewGroupAtItsPositions) {
    TQVObject* line = addBox(qokPolyline, 1000, 1000, 2000, 1500);
    line->Points = {TPolyPoint(1000, 1000, 0), TPolyPoint(2000, 1000, 1), TPolyPoint(2000, 1500, 0)};
    line->EngravingParameters.edit().Speed = 5;
    addBox(qokRectangle, 1200, 1100, 1800, 1400);
    CurrentSelection->SelectAll();
    // The preview is scaled from the selection box, so the box has to be up to date before
    // drawing.
    CurrentSelection->RecalcBoxQuiet();
    const QImage drawn = DrawSelectionPreview();
    const QString file = path(QStringLiteral("two.qvs"));
    ASSERT_TRUE(CurrentJob->SaveSymbolFile(file)) << prompts_->lastMessage().toStdString();

    // Into a job whose text block already uses group id 1 with its letter.
    CurrentJob->Clear();
    TQVObject* block = addBox(qokTextBlock, 0, 0, 100, 100);
    block->FlagSet = TextFlag;
    block->GroupId = 1;
    addBox(qokCharacter, 0, 0, 50, 50)->GroupId = 1;
    const QString tag = CurrentJob->VersionTag;
    QImage preview;
    ASSERT_TRUE(CurrentJob->LoadSymbolFile(file, false, &preview)) << prompts_->lastMessage().toStdString();

    // Both images are brought to one format so that the comparison is about pixels, not about how
    // they are stored.
    EXPECT_EQ(preview.convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32));
    // Plate, block and letter were there; the load appends the two objects and then, as item 5,
    // the group object that holds them together.
    ASSERT_EQ(CurrentJob->Count(), 6);
    const TQVObject& a = *CurrentJob->Items(3);
    const TQVObject& b = *CurrentJob->Items(4);
    const TQVObject& group = *CurrentJob->Items(5);
    EXPECT_EQ(a.Kind, qokPolyline);
    EXPECT_EQ(a.Points, (std::vector<TPolyPoint>{{1000, 1000, 0}, {2000, 1000, 1}, {2000, 1500, 0}}));
    EXPECT_EQ(QRect(QPoint(b.BoxLeft, b.BoxTop), QPoint(b.BoxRight, b.BoxBottom)),
              QRect(QPoint(1200, 1100), QPoint(1800, 1400)));
    EXPECT_EQ(b.Kind, qokRectangle);
    EXPECT_EQ(a.EngravingParameters, DefaultObject->EngravingParameters);
    EXPECT_EQ(group.Kind, qokTextBlock);
    EXPECT_EQ(group.UserGroup, 1);
    EXPECT_NE(group.GroupId, 1);
    EXPECT_EQ(a.GroupId, group.GroupId);
    EXPECT_EQ(b.GroupId, group.GroupId);
    EXPECT_EQ(CurrentJob->Items(2)->GroupId, 1); // the job's own letter stays with its block
    EXPECT_EQ(CurrentSelection->SelectedObjectCount(), 0);
    EXPECT_EQ(CurrentJob->VersionTag, tag);
}

// Builds an old symbol file by hand: a 256-byte header field, 70 x 70 pixels of four bytes, an
// object count and the record.
TEST_F(LayoutFilesTest, ASymbolWithTheOldHeaderReadsRecordsOfTheOldLayout) {
    TQVObject source = fixture::polylineObject();
    source.GroupId = 0;
    core::BinaryWriter w;
    w.writeShortString(QStringLiteral("QUORVEL98|SYMBOL|VERSION1.0"), 256);
    // The first pixel is black and the rest white, so the preview can be checked at (0, 0) and
    // beside it.
    for (int i = 0; i < 70 * 70; ++i)
        w.writeInt32(i == 0 ? 0 : 0xFFFFFF);
    w.writeInt32(1);
    w.writeBytes(fixture::objectRecord(source, 9));
    const QString file = path(QStringLiteral("old.qvs"));
    writeAll(file, w.data());

    QImage preview;
    // With true as the second argument, the load stops at the preview and leaves the job alone.
    ASSERT_TRUE(CurrentJob->LoadSymbolFile(file, true, &preview));
    EXPECT_EQ(CurrentJob->Count(), 1); // a preview alone adds nothing
    EXPECT_TRUE(isBlack(preview, 0, 0));
    EXPECT_FALSE(isBlack(preview, 1, 0));

    ASSERT_TRUE(CurrentJob->LoadSymbolFile(file, false)) << prompts_->lastMessage().toStdString();
    // The plate, the polyline and the group object, which a symbol gets even for a single object.
    ASSERT_EQ(CurrentJob->Count(), 3);
    const TQVObject& read = *CurrentJob->Items(1);
    EXPECT_EQ(read.Kind, qokPolyline);
    EXPECT_EQ(read.Points, source.Points);
    EXPECT_EQ(read.BoxLeft, source.BoxLeft);
    EXPECT_EQ(read.BoxBottom, source.BoxBottom);
    EXPECT_EQ(read.Part->FontHeight, source.Part->FontHeight);
    EXPECT_EQ(read.GroupId, CurrentJob->Items(2)->GroupId);
}

TEST_F(LayoutFilesTest, AWrongOrDamagedSymbolFileIsShownAndChangesNothing) {
    addBox(qokPolyline, 0, 0, 100, 100)->AddPoint(0, 0, 1);
    CurrentSelection->SelectAll();
    const QString good = path(QStringLiteral("good.qvs"));
    ASSERT_TRUE(CurrentJob->SaveSymbolFile(good));
    const QByteArray bytes = readAll(good);
    // Offset of the object count: 256 + 19600 = 19856, right behind the header field and the
    // preview.
    const qsizetype countAt = 256 + 70 * 70 * 4;
    QByteArray hugeCount = bytes;
    // Little-endian 2147483647, far more records than the file holds. The explicit length keeps
    // the array at four bytes.
    hugeCount.replace(countAt, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));
    QByteArray wrongHeader = bytes;
    wrongHeader[1] = 'X';
    struct Case {
        const char* name;
        QByteArray bytes;
        uint32_t message;
    };
    const Case cases[] = {
        {"wrong header", wrongHeader, 41110},
        {"cut in a record", bytes.left(bytes.size() - 10), 36700},
        {"cut in the preview", bytes.left(1000), 36700},
        {"count beyond the data", hugeCount, 36700},
        {"bytes after the last record", bytes + QByteArray(300, '\0'), 36700},
    };
    for (const Case& c : cases) {
        const QString file = path(QStringLiteral("bad.qvs"));
        writeAll(file, c.bytes);
        prompts_->clear();
        // Taken anew each round, since the job is not rebuilt between cases; one failed load must
        // leave it fit for the next.
        const int count = CurrentJob->Count();
        EXPECT_FALSE(CurrentJob->LoadSymbolFile(file, false)) << c.name;
        EXPECT_EQ(CurrentJob->Count(), count) << c.name;
        EXPECT_EQ(CurrentSelection->SelectedObjectCount(), 1) << c.name;
        ASSERT_EQ(prompts_->messageCount(), 1) << c.name;
        EXPECT_TRUE(prompts_->lastMessage().startsWith(GetLanguageText(c.message))) << c.name;
        // The open dialog's preview fails quietly.
        QImage preview;
        // A preview load fails just for the wrong header and for the file cut at 1000 bytes. The
        // other cases are intact up to byte 19856, and their damage lies beyond what a preview
        // needs.
        if (c.message == 41110 || c.bytes.size() < countAt) {
            EXPECT_FALSE(CurrentJob->LoadSymbolFile(file, true, &preview)) << c.name;
            EXPECT_EQ(prompts_->messageCount(), 1) << c.name;
        }
    }
}

// A point's last value is 1 to draw a line to it and 0 to move there. At 70 / 1000 the drawn edges
// of the first case fall on rows 0 and 500 * 0.07 = 35, so (35, 20) between them stays white.
TEST_F(LayoutFilesTest, ThePreviewScalesTheSelectionBoxIntoTheImage) {
    struct Case {
        const char* name;
        std::vector<TPolyPoint> points;
        QPoint black;
        QPoint white;
    };
    // Box 1000 x 500 from (1000, 1000): scale 70 / 1000. A flat box scales its flat axis by 1.
    const Case cases[] = {
        {"drawn and moved",
         {{1000, 1000, 0}, {2000, 1000, 1}, {2000, 1500, 0}, {1000, 1500, 1}},
         {35, 0},
         {35, 20}},
        {"flat", {{1000, 1000, 0}, {2000, 1000, 1}}, {69, 0}, {35, 1}},
    };
    for (const Case& c : cases) {
        CurrentJob->Clear();
        // The last point lies on the lower edge: 1500 in the first case, and 1000 in the flat one,
        // whose box then has no height to divide by.
        const int32_t bottom = c.points.back().Y;
        TQVObject* line = addBox(qokPolyline, 1000, 1000, 2000, bottom);
        line->Points = c.points;
        CurrentSelection->SelectAll();
        CurrentSelection->RecalcBoxQuiet();
        const QImage image = DrawSelectionPreview();
        ASSERT_EQ(image.size(), QSize(70, 70)) << c.name;
        EXPECT_TRUE(isBlack(image, c.black.x(), c.black.y())) << c.name;
        EXPECT_FALSE(isBlack(image, c.white.x(), c.white.y())) << c.name;
    }
}

} // namespace
