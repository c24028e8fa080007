/*
 * Saves plate files, backups, symbols and texts to a temporary folder and checks the bytes
 * written, what a load brings back and what a failed save leaves behind. The fixture replaces the
 * plate-file environment and the prompts with recording ones, and a shared builder fills the
 * global current job with values away from their defaults. The layout tests compare a saved file
 * with records composed independently, load it into fresh globals and save it again. The failure
 * tests write a known old file first, provoke a fault, then compare the file and the message
 * shown. Since the job, default object and text tables are globals, a loop that needs a clean
 * state recreates the model globals before building the job.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include "PlateFileFixture.h"
#include "model/RecordingPlateFileEnvironment.h"
#include "core/BinaryStream.h"
#include "core/Real48.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "language/SystemErrorText.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/files/PlateFileHeader.h"
#include "platform/DurableFiles.h"
#include "model/VersionTags.h"
#include "support/ModelFixture.h"
#include "support/OtherUser.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "texttable/Globals.h"

namespace {

using fixture::lacks;
namespace gate = fixture::gate;

// Packs a pixel with red in the lowest byte and blue in the third, unlike QRgb. The colour (10,
// 20, 30) becomes 0x1E140A.
uint32_t colorAt(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return uint32_t(qRed(p)) | (uint32_t(qGreen(p)) << 8) | (uint32_t(qBlue(p)) << 16);
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same to
// the caller.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The order matters to the tests: the plate is object 0, so the entry at position i becomes object
// i + 1. The bitmap, at position 5, is the Items(6) whose pixel the round trip checks.
const uint8_t kKinds[] = {qokTextBlock, qokPolyline, qokEllipse,   qokCharacter, qokRectangle,
                          qokBitmap,    qokArc,      qokDrillHole, qokDrillPoint};

// Holds the recording environment, the scripted prompts and a temporary folder. The options set
// here are what the environment hands to a save, and they differ from one another so that two
// swapped fields show up in a comparison.
class PlateFileSaveTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        texttable::createTextTableGlobals();
        folder_ = testsupport::makeTempFolder(QStringLiteral("platesave"));
        model::PlateFileOptions& o = env_->stored().Options;
        o.DefaultIndex = 2;
        o.XOrigin = 12;
        o.YOrigin = 34;
        o.SXPos = 560;
        o.SYPos = 780;
        o.UseSt = 1;
        o.UseAutoZ = 0;
        o.RotaryRadius = 999;
        o.Kerning = 1;
        o.MSystem = 3;
        env_->stored().Grid = {125, 135, 1};
        PlateMatrix->MaterialWidth = 4321;
    }
    QString path(const QString& name) const { return folder_ + u'/' + name; }

    // The current job with one object of every kind and its fields away from their defaults.
    void buildJob() {
        *DefaultObject = fixture::defaultsObject();
        *CurrentJob->PlateObject() = fixture::plateObject();
        CurrentJob->PlateObject()->PictureChanged = 1;
        DefaultObject->PictureChanged = 1;
        int seed = 10;
        for (uint8_t kind : kKinds)
            CurrentJob->AddObject(std::make_unique<TQVObject>(fixture::sampleObject(kind, seed++)));
        TQVJob& j = *CurrentJob;
        j.FileName = path(QStringLiteral("Round.bxf"));
        j.PlateCount = 8;
        j.Columns = 2;
        j.Rows = 4;
        j.NoFillMode = 1;
        j.FlagD = 1;
        j.MaterialType = 3;
        j.MaterialColor = 7;
        j.SurfaceColor = 0xABCDEF;
        j.LayoutRows = 9;
        j.LayoutTextShare = 0.3;
        j.LayoutMargins = {1, 2, 3, 4};
        j.IdealWidthFlag = 1;
        j.IdealWidth = 0.9;
        j.JobInformation = {QStringLiteral(u"Kunde ä"), QString(), QStringLiteral("x")};
        j.PageOffsetsOn = 1;
        j.PageOffsetsX = {QStringLiteral("5"), QStringLiteral("6")};
        j.LayoutOptionH = 3;
        j.PrintedCounter = 17;
        j.ValueJ = -1;
        j.ValueByteQ = 1;
        // These 156 bytes and the three of "xyz" make the 159 that the round trip counts, so a
        // reader that drops the extra tail is noticed.
        QByteArray devMode(156, '\x05');
        devMode[38] = 3;
        devMode[39] = 0;
        j.PrinterSettings = devMode + QByteArray("xyz");
        j.Locked = 1;
        j.LockPassword = QStringLiteral("pw");
        j.PrintLayout.PageWidth = 21000;
        j.PrintLayout.PrinterBorderTop = 7;
        j.PrintLayout.MarginBottom = 8;
        j.PrintLayout.MultiMatrix = 1;
        j.PrintLayout.MaterialsDown = 2;
        j.PrintLayout.PrinterOffsetX = -3;
        j.PositionListY = {QStringLiteral("11")};
        j.BackgroundPicture = QImage(2, 3, QImage::Format_RGB32);
        j.BackgroundPicture.fill(qRgb(1, 2, 3));
        j.UseBackgroundPicture = 1;
        j.BackgroundPictureName = QStringLiteral("Bild");
        j.OutputDevice = 3;
        j.PrinterName = QStringLiteral("Etiketten");
        j.ShowCommentHint = 1;
        j.BorderLineColor = 0x0000FF;
        j.BorderLineWidth = 300;
        // Nine characters long, which is the length the round trip expects in front of the blob.
        JobDevModeBlob = QByteArray("devmode-w");
        env_->setMarkerBlock(QByteArray(28, 'k'));
        TextList->setCell(1, 0, QStringLiteral("Spalte"));
        TextList->setColumnWidth(1, 90);
        TextList->setCell(1, 1, QStringLiteral(u"Wert ä"));
    }

    // What the records of a saved file must be, written from the format tables.
    QByteArray expectedRecords(int tag, bool withMarker) {
        const model::PlateFileOptions& o = env_->settings().Options;
        fixture::RecordOptions r;
        r.Machine = o.DefaultIndex;
        r.OriginX = o.XOrigin;
        r.OriginY = o.YOrigin;
        r.StartX = o.SXPos;
        r.StartY = o.SYPos;
        r.UseStart = o.UseSt;
        r.AutoZ = o.UseAutoZ;
        r.Vice = o.ViceCorrection;
        r.Rotary = o.RotaryUnit;
        r.InsideRing = o.InsideRingMode;
        r.Buffered = o.MachineBufferedMultiple;
        r.VertCondensing = o.VertCondensing;
        r.RotaryRadius = o.RotaryRadius;
        // The default object's record comes first and is not part of the count. The optional
        // marker block sits between it and the count, so its presence moves everything that
        // follows.
        QByteArray bytes = fixture::objectRecord(*DefaultObject, tag, r, true);
        if (withMarker) bytes += env_->markerBlock();
        core::BinaryWriter count;
        // The count includes the plate, just as the loop below starts at object 0. After buildJob
        // it is 10: the plate and nine kinds.
        count.writeInt32(CurrentJob->Count());
        bytes += count.data();
        for (int i = 0; i < CurrentJob->Count(); ++i) {
            // A save stores the objects without the editor's selection (the plate, object 0, as it is).
            TQVObject stored = *CurrentJob->Items(i);
            if (i > 0) stored.Selected = 0;
            bytes += fixture::objectRecord(stored, tag, r, true);
        }
        return bytes;
    }

    // Loads the file into fresh globals (the environment stays).
    void reload(const QString& file) {
        // New globals drop the job that was just saved, so a field the load forgets shows its
        // default and not the old value. Pointers to earlier objects must not be used after this.
        // A failed assertion here leaves just this helper, and the calling test goes on.
        model::createModelGlobals();
        CurrentJob->FileName = file;
        ASSERT_TRUE(CurrentJob->LoadJob()) << prompts_->lastMessage().toStdString();
    }

    testsupport::PlateFileEnvironmentScope env_;
    testsupport::ScriptedPrompts prompts_;
    QString folder_;
};

// One row of the layout test: the two global settings a save starts from, and the layout number
// and tag the file must then carry. The tag can be empty.
struct Layout {
    const char* name;
    QString versionTag; // JobVersionTag
    const char* level;  // JobFormatLevel
    int tag;            // the layout expected in the file
    QString stamped;    // the tag stamped into the file
};

class PlateFileLayoutTest : public PlateFileSaveTest, public ::testing::WithParamInterface<Layout> {};

// Save, check the records against the tables, load, compare, save again byte for byte.
TEST_P(PlateFileLayoutTest, RoundTrip) {
    const Layout layout = GetParam();
    JobVersionTag = layout.versionTag;
    JobFormatLevel = QString::fromLatin1(layout.level);
    buildJob();
    // Copies are taken before the save because reload replaces the globals. Entry 0 is the default
    // object, so object i of the job is entry i + 1.
    std::vector<TQVObject> sources{*DefaultObject};
    for (int i = 0; i < CurrentJob->Count(); ++i)
        sources.push_back(*CurrentJob->Items(i));
    const QString file = CurrentJob->FileName;

    ASSERT_TRUE(CurrentJob->SaveJob());
    EXPECT_TRUE(CurrentJob->Saved());
    EXPECT_EQ(CurrentJob->VersionTag, layout.stamped);
    const QByteArray first = readAll(file);
    core::BinaryReader r(first);
    r.skip(4);
    EXPECT_EQ(r.readShortString(), layout.stamped);
    const bool marker = !lacks(gate::Marker, layout.tag);
    const QByteArray records = expectedRecords(layout.tag, marker);
    // Stops the test here if the file is no longer than its records, since the header is cut out
    // below by subtracting the two sizes.
    ASSERT_GT(first.size(), records.size());
    EXPECT_TRUE(first.endsWith(records));
    // The header ends with the border line (where the tag has it) and the device blob.
    const QByteArray beforeRecords = first.left(first.size() - records.size());
    // Builds the optional end of the header in file order: colour and width of the border line,
    // then a two-byte length and the blob. With both present that is 8 + 11 bytes, and the 8 bytes
    // of the plate's size stand directly before them.
    core::BinaryWriter tail;
    if (!lacks(gate::BorderLine, layout.tag)) {
        tail.writeUInt32(0x0000FF);
        tail.writeInt32(300);
    }
    if (!lacks(gate::DevModeBlob, layout.tag)) {
        tail.writeUInt16(9);
        tail.writeBytes("devmode-w");
    }
    core::BinaryWriter plateSize;
    plateSize.writeInt32(10000);
    plateSize.writeInt32(5000);
    EXPECT_TRUE(beforeRecords.endsWith(plateSize.data() + tail.data()));

    // Resets the global format settings before loading, so the layout has to be recognised from
    // the tag in the file and not from what the save was told.
    JobVersionTag.clear();
    JobFormatLevel = QStringLiteral("17");
    reload(file);
    // An empty tag counts as the current layout: the first row stamps nothing and still expects
    // the current number here.
    const int tag = model::versionTagNumber(CurrentJob->VersionTag);
    EXPECT_EQ(tag, layout.tag);
    const TQVJob& j = *CurrentJob;
    EXPECT_EQ(j.PlateCount, 8);
    EXPECT_EQ(j.Rows, 4);
    EXPECT_EQ(j.MaterialColor, 7);
    // Reals are stored in six bytes, and 0.3 has no exact binary form, so the loaded value equals
    // the rounded one and not the double assigned in buildJob.
    EXPECT_EQ(j.LayoutTextShare, core::roundToReal48(0.3));
    EXPECT_EQ(j.JobInformation, (QStringList{u"Kunde ä"_qs, QString(), "x"}));
    EXPECT_EQ(j.PageOffsetsX, (QStringList{"5", "6"}));
    EXPECT_EQ(j.PrintedCounter, 17);
    EXPECT_EQ(j.ValueJ, -1);
    EXPECT_EQ(j.PrinterSettings.size(), 159);
    EXPECT_TRUE(j.PrinterSettings.endsWith("xyz"));
    EXPECT_EQ(j.LockPassword, "pw");
    EXPECT_EQ(j.PrintLayout.PrinterBorderTop, 7);
    EXPECT_EQ(j.PrintLayout.MarginBottom, 8);
    EXPECT_EQ(j.PrintLayout.PrinterOffsetX, -3);
    EXPECT_EQ(j.PositionListY, QStringList{"11"});
    EXPECT_EQ(j.BackgroundPicture.size(), QSize(2, 3));
    EXPECT_EQ(j.BackgroundPictureName, "Bild");
    EXPECT_EQ(j.PrinterName, "Etiketten");
    EXPECT_EQ(j.SavedPlateWidth, 10000);
    EXPECT_EQ(j.Kerning, 1);
    // A layout without the border line loads the default width of 100, and one without the device
    // blob leaves the blob empty.
    EXPECT_EQ(j.BorderLineWidth, lacks(gate::BorderLine, tag) ? 100 : 300);
    EXPECT_EQ(JobDevModeBlob, lacks(gate::DevModeBlob, tag) ? QByteArray() : QByteArray("devmode-w"));
    EXPECT_EQ(env_->markerBlock(), QByteArray(28, 'k')); // kept when the file has none
    // A save takes its texts from TextList, but a load puts them into TLSaveList, so the
    // comparison looks there.
    EXPECT_EQ(TLSaveList->cell(1, 0), "Spalte");
    EXPECT_EQ(TLSaveList->columnWidth(1), 90);
    EXPECT_EQ(TLSaveList->cell(1, 1), u"Wert ä"_qs);
    const model::PlateFileSettings s = env_->settings();
    EXPECT_EQ(s.Options.XOrigin, 12);
    EXPECT_EQ(s.Options.SXPos, 560);
    EXPECT_EQ(s.Options.RotaryRadius, 999);
    EXPECT_EQ(s.Options.MSystem, 3);
    EXPECT_EQ(s.Grid.StepY, 135);
    EXPECT_EQ(s.Matrix.MaterialWidth, 4321);

    // The sources also hold the default object, which the job does not count: 11 entries against
    // 10 objects.
    ASSERT_EQ(j.Count(), int(sources.size()) - 1);
    for (size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(i);
        const TQVObject& got = i == 0 ? *DefaultObject : *j.Items(int(i) - 1);
        const TQVObject& src = sources[i];
        EXPECT_EQ(got.Kind, src.Kind);
        EXPECT_EQ(got.Part->Lines, src.Part->Lines);
        EXPECT_EQ(got.Part->LineCopies, src.Part->LineCopies);
        // Points are stored for polylines and drill points alone. Other kinds must come back with
        // an empty list even if the source had points.
        EXPECT_EQ(got.Points, (src.Kind == qokPolyline || src.Kind == qokDrillPoint)
                                  ? src.Points
                                  : std::vector<TPolyPoint>());
        EXPECT_EQ(got.Part->Picture.size(), src.Part->Picture.size());
        EXPECT_EQ(got.GroupHistory, src.GroupHistory);
        // The file keeps the low 24 bits of the set, so higher bits of the source are masked off
        // before comparing.
        EXPECT_EQ(got.FlagSet, src.FlagSet & 0xFFFFFF);
        EXPECT_EQ(got.ScaleY, core::roundToReal48(src.ScaleY));
        EXPECT_EQ(got.EngravingParameters, src.EngravingParameters);
        EXPECT_EQ(got.Part->FieldText, src.Part->FieldText);
        // When the layout has no place for a field, the loaded object must show the value of a
        // newly constructed one, not the source's. The barcode subtype and the Zint data below
        // follow the same rule.
        EXPECT_EQ(got.Part->SeparatorString, lacks(gate::Separators, tag) ? TQVObject().Part->SeparatorString
                                                                          : src.Part->SeparatorString);
        EXPECT_EQ(got.Barcode->GS1Subtype, lacks(gate::BarcodeExtras, tag) ? 0 : src.Barcode->GS1Subtype);
        EXPECT_EQ(got.Barcode->Data, src.Barcode->Data);
        EXPECT_EQ(got.Zint, lacks(gate::Zint, tag) ? TQVObject().Zint : src.Zint);
    }
    if (layout.tag == model::kCurrentTagNumber) {
        // With red in the low byte, 0xFF0000 is pure blue. A reader that swaps red and blue would
        // give 0x0000FF.
        EXPECT_EQ(colorAt(j.Items(6)->Part->Picture, 2, 0), 0xFF0000u);
    }

    // A second save of what was read writes the same bytes.
    JobVersionTag = layout.versionTag;
    JobFormatLevel = QString::fromLatin1(layout.level);
    ASSERT_TRUE(CurrentJob->SaveJob());
    EXPECT_EQ(readAll(file), first);
}

// The rows show how the layout is chosen. No tag writes the current layout without a stamp, and
// the 403 tag is honoured. A request for build 401 is raised to the current layout and stamped so,
// while level 16 selects the export layout although no tag was set.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PlateFileLayoutTest,
    ::testing::Values(Layout{"current", QString(), "17", model::kCurrentTagNumber, QString()},
                      Layout{"current named", model::kCurrentVersionTagText, "17", model::kCurrentTagNumber,
                             model::kCurrentVersionTagText},
                      Layout{"compatible", model::kTag403Text, "17", model::kTag403Number,
                             model::kTag403Text},
                      Layout{"older tag asked", QStringLiteral("VANOR/QV3.0/BUILD-401"), "17",
                             model::kCurrentTagNumber, model::kCurrentVersionTagText},
                      Layout{"export", QString(), "16", model::kExportTagNumber, model::kExportTagText}),
    [](const auto& info) {
        // GoogleTest accepts letters, digits and underscores in a parameter name, so "older tag
        // asked" becomes "older_tag_asked". The names must also stay unique within the suite.
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

// A backup carries a fixed table of two by two cells in place of the job's own texts. The flag
// that requests this must be off again afterwards, and TextList must be untouched, or the next
// ordinary save would lose the user's texts.
TEST_F(PlateFileSaveTest, BackupHoldsTheFixedTextTable) {
    buildJob();
    CurrentJob->FileName = path(QStringLiteral("Job.bxf"));
    ASSERT_TRUE(CurrentJob->SaveBackup());
    EXPECT_EQ(CurrentJob->FileName, path(QStringLiteral("Job.bxf")));
    EXPECT_FALSE(WriteEmptyTextTable);
    EXPECT_EQ(TextList->cell(1, 0), "Spalte");
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Job.bxf"))));

    reload(path(QStringLiteral("Job.bak")));
    EXPECT_EQ(CurrentJob->FileName, path(QStringLiteral("Job.bak")));
    ASSERT_EQ(TLSaveList->rowCount(), 2);
    ASSERT_EQ(TLSaveList->columnCount(), 2);
    EXPECT_EQ(TLSaveList->cell(0, 0), "");
    EXPECT_EQ(TLSaveList->cell(0, 1), "1");
    EXPECT_EQ(TLSaveList->cell(1, 0), "1/A");
    EXPECT_EQ(TLSaveList->cell(1, 1), "");
    // Loading the backup fills TLSaveList and leaves the live table as it was.
    EXPECT_EQ(TextList->cell(1, 0), "Spalte");
}

// A backup goes next to the job's file; the job keeps its name, whatever its extension.
TEST_F(PlateFileSaveTest, BackupKeepsTheJobsName) {
    struct Case {
        const char* name;
        const char* backup;
    };
    int n = 0;
    // Whatever follows the last dot is treated as the extension: "Schild 1.5" loses its ".5" and
    // becomes "Schild 1.bak". A name without a dot gets ".bak" appended.
    for (const Case c :
         {Case{"Job.BXF", "Job.bak"}, Case{"Schild 1.5", "Schild 1.bak"}, Case{"job", "job.bak"}}) {
        SCOPED_TRACE(c.name);
        // A folder each: "Job.bak" and "job.bak" are one backup name.
        const QString folder = QString::number(++n) + u'/';
        ASSERT_TRUE(QDir().mkpath(path(folder)));
        model::createModelGlobals();
        buildJob();
        CurrentJob->FileName = path(folder + QString::fromLatin1(c.name));
        ASSERT_TRUE(CurrentJob->SaveBackup());
        EXPECT_EQ(CurrentJob->FileName, path(folder + QString::fromLatin1(c.name)));
        EXPECT_TRUE(QFile::exists(path(folder + QString::fromLatin1(c.backup))));
        EXPECT_FALSE(QFile::exists(path(folder + QString::fromLatin1(c.name))));
    }
}

// A backup name in another letter case is the same backup; a backup that
// another plate of the name in another case may own is never written over.
TEST_F(PlateFileSaveTest, ABackupIsWrittenOnlyOverTheBackupOfTheSamePlate) {
    // In rows where no backup is written, the order of the present files counts: the other plate
    // comes first and the backup last, because the expected message is built from the front and
    // the back of this list.
    struct Case {
        const char* plate;
        std::vector<const char*> present; // files there before, holding "other"
        QStringList after;                // the folder afterwards
        const char* written;              // the backup written; nullptr: none
    };
    // A lone backup in another case is reused under its existing spelling. With JOB.BXF present
    // but no backup, job.bak is created. Once both another plate and a backup are there, the
    // backup may belong to that plate and nothing is written; a .vtp file counts as such a plate
    // too.
    const Case cases[] = {
        {"Job.bxf", {"JOB.BAK"}, {"JOB.BAK"}, "JOB.BAK"},
        {"JOB.BXF", {"job.bak"}, {"job.bak"}, "job.bak"},
        {"job.bxf", {"JOB.BXF"}, {"JOB.BXF", "job.bak"}, "job.bak"},
        {"Job.BXF", {"Job.bxf", "Job.bak"}, {"Job.bak", "Job.bxf"}, nullptr},
        {"job.bxf", {"JOB.vtp", "JOB.BAK"}, {"JOB.BAK", "JOB.vtp"}, nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plate);
        const QString sub = path(QString::number(++n));
        ASSERT_TRUE(QDir().mkpath(sub));
        for (const char* name : c.present) {
            QFile f(sub + u'/' + QString::fromLatin1(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("other");
        }
        model::createModelGlobals();
        buildJob();
        CurrentJob->FileName = sub + u'/' + QString::fromLatin1(c.plate);
        prompts_->clear();
        // Declining to overwrite is not a failure: SaveBackup still returns true, and the message
        // checked below tells the user.
        ASSERT_TRUE(CurrentJob->SaveBackup());
        // The listing is sorted with regard to case, capitals first, so the expected lists must be
        // in that order too: "JOB.BXF" before "job.bak".
        EXPECT_EQ(QDir(sub).entryList(QDir::Files, QDir::Name), c.after);
        for (const char* name : c.present) {
            QFile f(sub + u'/' + QString::fromLatin1(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // Both sides are truth values: a file must still read "other" exactly when it is not
            // the backup written. In the first row JOB.BAK must have changed; in the third,
            // JOB.BXF must not have, as the written job.bak was not there before.
            EXPECT_EQ(f.readAll() == "other", !c.written || qstrcmp(name, c.written) != 0) << name;
        }
        if (c.written) {
            EXPECT_EQ(prompts_->messageCount(), 0);
        } else {
            ASSERT_EQ(prompts_->messageCount(), 1);
            EXPECT_EQ(prompts_->lastMessage(),
                      GetLanguageText(56691).arg(sub + u'/' + QString::fromLatin1(c.present.back()),
                                                 sub + u'/' + QString::fromLatin1(c.present.front())));
        }
    }
}

// Every name the program saves under opens again: the preview's size follows
// the stored name, which a long path has lost its extension from.
TEST_F(PlateFileSaveTest, EverySavedNameOpensAgain) {
    // The three folders and their separators add 262 characters, enough for the stored name to
    // lose its extension. Splitting them keeps each single name well below the 255 bytes that file
    // systems commonly allow.
    const QString deep = path(QString(100, u'd') + u'/' + QString(100, u'e') + u'/' + QString(60, u'f'));
    ASSERT_TRUE(QDir().mkpath(deep));
    struct Case {
        QString name;
        int previewSize;
    };
    // The preview is 70 pixels wide for .bxf and .vtp in any letter case and 86 for other names.
    // The deep path ends in .bxf but expects 86, because the size follows the name as stored.
    const Case cases[] = {
        {path(QStringLiteral("Schild")), 86},    {path(QStringLiteral("Schild 1.5")), 86},
        {path(QStringLiteral("job.plt")), 86},   {path(QStringLiteral("job.BXF")), 70},
        {path(QStringLiteral("job.vtp")), 70},   {path(QStringLiteral(u"Табличка.bxf")), 70},
        {deep + QStringLiteral("/job.bxf"), 86},
    };
    QImage drawn(70, 70, QImage::Format_RGB32);
    drawn.fill(qRgb(10, 20, 30));
    env_->Preview = drawn;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        model::createModelGlobals();
        buildJob();
        CurrentJob->FileName = c.name;
        ASSERT_TRUE(CurrentJob->SaveJob());
        const int count = CurrentJob->Count();

        TQVJob header;
        QImage preview;
        ASSERT_TRUE(model::readPlateFilePreview(c.name, header, preview));
        EXPECT_EQ(preview.size(), QSize(c.previewSize, c.previewSize));
        // The drawing is 70 by 70, so in the 86 case the last pixel, at 85, has the colour only if
        // the picture was scaled to fill the preview.
        EXPECT_EQ(colorAt(preview, c.previewSize - 1, c.previewSize - 1), 0x1E140Au);
        reload(c.name);
        EXPECT_EQ(CurrentJob->Count(), count);
        EXPECT_EQ(CurrentJob->FileName, c.name);
    }
}

TEST_F(PlateFileSaveTest, FailedSaveKeepsTheOldFile) {
    buildJob();
    const QString file = CurrentJob->FileName;
    ASSERT_TRUE(CurrentJob->SaveJob());
    const QByteArray old = readAll(file);
    // The added object makes the job differ from its file, so Saved() turns false and a failed
    // save has something it must not mark as stored.
    CurrentJob->AddObject(std::make_unique<TQVObject>(fixture::sampleObject(qokPolyline, 99)));
    ASSERT_FALSE(CurrentJob->Saved());

    // The file system refuses more than a few bytes (this works for root as well).
    struct rlimit previous {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, the write
    // fails with EFBIG instead, and the save can report it.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    // Lowering just the soft limit leaves the hard one alone, so the process may raise it again
    // afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit and the signal handler are restored. An
    // assertion that left the test in between would pass the small limit on to later tests.
    const bool saved = CurrentJob->SaveJob();
    const QString reason = language::systemErrorText(EFBIG); // said with the limit in force
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    EXPECT_FALSE(CurrentJob->Saved());
    EXPECT_EQ(readAll(file), old);
    ASSERT_EQ(prompts_->messageCount(), 1);
    // The reason that holds, not a guess at the drive.
    EXPECT_TRUE(prompts_->lastMessage().contains(reason));
    EXPECT_FALSE(prompts_->lastMessage().contains(GetLanguageText(10)));
    EXPECT_EQ(prompts_->asked().back().caption, GetLanguageText(51));
    EXPECT_FALSE(env_->Busy);
}

// Every file a plate saves (the plate, its layout, a symbol, its texts) is whole
// on the disk under its name or the old file stays, with the reason said: on a
// full disk, and when a clean-up tool removes the hidden file while written.
TEST_F(PlateFileSaveTest, ASaveThatIsNotWholeKeepsTheOldFile) {
    buildJob();
    const QString plate = CurrentJob->FileName;
    // One way of saving: the file it writes and the call that does it. The plate route ignores its
    // argument because the job already carries that name. SaveTexts takes no name, so its route
    // lends the job the other name and puts the old one back.
    struct Route {
        const char* name;
        QString file;
        std::function<bool(const QString& file)> save;
    } routes[] = {
        {"plate", plate, [](const QString&) { return CurrentJob->SaveJob(); }},
        {"symbol", path(QStringLiteral("sign.sym")),
         [](const QString& file) { return CurrentJob->SaveSymbolFile(file); }},
        {"texts", path(QStringLiteral("texts.txt")),
         [](const QString& file) {
             const QString name = CurrentJob->FileName;
             CurrentJob->FileName = file;
             const bool saved = CurrentJob->SaveTexts();
             CurrentJob->FileName = name;
             return saved;
         }},
    };
    // Starts at 1 to leave the plate unselected.
    for (int i = 1; i < CurrentJob->Count(); ++i)
        CurrentJob->Items(i)->Selected = 1; // the symbol's objects
    for (const Route& route : routes) {
        enum Fault { FullDisk, HiddenRemoved };
        for (const Fault fault : {FullDisk, HiddenRemoved}) {
            SCOPED_TRACE(std::string(route.name) +
                         (fault == FullDisk ? ", full disk" : ", hidden file removed"));
            // Writes the old file anew for each of the six combinations, so a fault in one run
            // cannot hide behind the result of the run before.
            QFile old(route.file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
            old.close();
            prompts_->clear();
            bool saved = true;
            QString limitReason;
            {
                // The hook receives the path of the hidden file after it is written and before it
                // takes its final name. It is installed for both faults but removes the file for
                // one, and it is cleared below so that later saves are not affected.
                platform::setBeforeNamingHook([fault](const QString& hidden) {
                    if (fault == HiddenRemoved) QFile::remove(hidden);
                });
                // Filled for the full disk alone. It lives in this inner block, so the limit ends
                // before the checks read files and before the next run writes its old file.
                std::optional<testsupport::FileSizeLimit> full;
                if (fault == FullDisk) full.emplace(2);
                saved = route.save(route.file);
                limitReason = language::systemErrorText(EFBIG); // with the limit in force
                platform::setBeforeNamingHook({});
            }
            EXPECT_FALSE(saved);
            EXPECT_EQ(readAll(route.file), QByteArray("old"));
            // Names beginning with a dot are listed only with the Hidden filter. An empty list
            // shows that a failed save leaves no partial file behind.
            EXPECT_EQ(QDir(folder_).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden),
                      QStringList());
            ASSERT_EQ(prompts_->messageCount(), 1);
            // Taking the text up to its first placeholder and adding the path checks how the
            // message begins without fixing how the reason is worded; that is compared separately
            // below.
            EXPECT_TRUE(prompts_->lastMessage().startsWith(
                GetLanguageText(language::kTextFileNotWritten).section(u'%', 0, 0) + route.file))
                << prompts_->lastMessage().toStdString();
            EXPECT_TRUE(prompts_->lastMessage().contains(
                fault == FullDisk ? limitReason
                                  : GetLanguageText(language::kTextRemovedWhileWritten)))
                << prompts_->lastMessage().toStdString();
        }
    }
}

// A plate file made read-only is refused with that reason, not with a guess at the drive.
TEST_F(PlateFileSaveTest, AReadOnlyPlateIsRefusedWithItsReason) {
    buildJob();
    const QString plate = CurrentJob->FileName;
    ASSERT_TRUE(CurrentJob->SaveJob());
    const QByteArray old = readAll(plate);
    // The save runs as another user because root may write to a file whatever its permission bits
    // say, and the refusal would then not occur.
    const std::optional<QByteArray> said = testsupport::runAsOtherUser({folder_, plate}, [&] {
        ::chmod(QFile::encodeName(plate).constData(), 0444);
        prompts_->clear();
        const bool saved = CurrentJob->SaveJob();
        // A save that succeeds returns empty bytes, which cannot match the expected message. A
        // missing result is different: the save never ran as that user.
        return saved ? QByteArray() : prompts_->lastMessage().toUtf8();
    });
    ASSERT_TRUE(said.has_value()) << "the save did not run as another user";
    const QString message = QString::fromUtf8(*said);
    // The expected text is composed by the program's own message function from a hand-made result:
    // the open step, EACCES and the plate's path. The test thus fixes the reason and not the
    // wording.
    EXPECT_EQ(message, language::fileWriteMessage([&] {
                  platform::FileWriteResult refused;
                  refused.failed = platform::FileWriteResult::Step::Open;
                  refused.error = EACCES;
                  refused.path = plate;
                  return refused;
              }()));
    EXPECT_FALSE(message.contains(GetLanguageText(10)));
    EXPECT_EQ(readAll(plate), old);
}

TEST_F(PlateFileSaveTest, CountsAboveTheFieldRefuseTheSave) {
    buildJob();
    const QString file = CurrentJob->FileName;
    ASSERT_TRUE(CurrentJob->SaveJob());
    const QByteArray old = readAll(file);

    // One list that is made too long, and the number of the text that names it in the message.
    struct Case {
        const char* name;
        std::function<void(TQVObject&)> grow;
        uint32_t list;
    };
    const std::vector<Case> cases = {
        {"points", [](TQVObject& o) { o.Points.resize(32768); }, 36704},
        {"lines", [](TQVObject& o) { o.Part.edit().Lines = QStringList(32768, QStringLiteral("x")); }, 36702},
        {"history", [](TQVObject& o) { o.GroupHistory.resize(40000); }, 36705},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts_->clear();
        // A polyline is used because its points are stored and therefore counted. The job owns the
        // object; the returned pointer is valid until the object is deleted at the end of the
        // round.
        TQVObject* o =
            CurrentJob->AddObject(std::make_unique<TQVObject>(fixture::sampleObject(qokPolyline, 1)));
        c.grow(*o);
        const int index = CurrentJob->IndexOf(o);
        EXPECT_FALSE(CurrentJob->SaveJob());
        EXPECT_FALSE(CurrentJob->Saved());
        EXPECT_EQ(readAll(file), old);
        ASSERT_EQ(prompts_->messageCount(), 1);
        // The message is nested: the object's index goes into one text, and that result and the
        // list's name go into the outer one. The index is therefore taken while the object is
        // still in the job.
        EXPECT_EQ(prompts_->lastMessage(),
                  GetLanguageText(36701).arg(GetLanguageText(36712).arg(index), GetLanguageText(c.list)));
        // Removing the oversized object lets the next case fail for its own list, and lets the
        // final save succeed.
        CurrentJob->DeleteObject(index);
    }
    // Generated points of other kinds are not stored and do not count.
    CurrentJob->Items(1)->Points.resize(40000);
    EXPECT_TRUE(CurrentJob->SaveJob());
}

// The three values are the reverse of, or differ from, what SetUp and buildJob set: kerning 0
// against 1, automatic Z 1 against 0, width 777 against 10000. Finding them in the job proves that
// this save copied them.
TEST_F(PlateFileSaveTest, SaveCopiesPlateSizeKerningAndAutoZ) {
    buildJob();
    env_->stored().Options.Kerning = 0;
    env_->stored().Options.UseAutoZ = 1;
    CurrentJob->PlateObject()->Width = 777;
    ASSERT_TRUE(CurrentJob->SaveJob());
    EXPECT_EQ(CurrentJob->SavedPlateWidth, 777);
    EXPECT_EQ(CurrentJob->Kerning, 0);
    EXPECT_EQ(CurrentJob->AutoZCopy, 1);
    // The busy state is entered once per save and must be left again when it ends.
    EXPECT_EQ(env_->BusyCount, 1);
    EXPECT_FALSE(env_->Busy);
}

} // namespace
