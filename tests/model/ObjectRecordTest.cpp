/*
 * Writes object records with fixture helpers, reads them back and compares the objects, for
 * several record tags. The read context carries what a record depends on: the tag, the job, the
 * options to fill, the machine list and the font repair. Damaged records are made by overwriting
 * counts at computed byte offsets, so those tests depend on the exact field order of the layout.
 * The font tests add a replacement file and check which names are exchanged and which are listed
 * as missing.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "model/files/PlateFileFixture.h"
#include "RecordingPlateFileEnvironment.h"
#include "core/BinaryStream.h"
#include "model/FontRepair.h"
#include "model/Globals.h"
#include "model/ObjectRecord.h"
#include "model/VersionTags.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"

namespace {

class ObjectRecordTest : public testsupport::ModelFixture {
  protected:
    // Reads one fixture record of that tag into a new object.
    TQVObject read(const QByteArray& bytes, int tag, model::PlateFileOptions* options = nullptr,
                   model::FontRepair* fonts = nullptr) {
        TQVObject o;
        model::RecordReadContext c;
        c.TagNumber = tag;
        c.Job = CurrentJob;
        c.Options = options;
        c.Machines = &machines_;
        c.Fonts = fonts;
        core::BinaryReader r(bytes);
        o.ReadObjectRecord(r, c);
        // Bytes left over would mean that the reader and the layout of this tag disagree, so every
        // read through this helper also checks that the record is used up.
        EXPECT_TRUE(r.atEnd());
        return o;
    }

    // Records number machines from 1 while this vector counts from 0, so the inactive entry at
    // index 1 is machine 2.
    std::vector<model::MachineLimits> machines_ = {{true, 25000, 20000},
                                                   {false, 30000, 30000},
                                                   {true, 26000, 21000},
                                                   {true, 25000, 20000},
                                                   {true, 25000, 20000}};
    testsupport::PlateFileEnvironmentScope env_;
};

// With tag 35, a further line containing "@#" is dropped once the first one has it, while "three"
// stays because it has no such mark. With tag 5 all three lines come back.
TEST_F(ObjectRecordTest, VariableLinesAfterTheFirstAreDropped) {
    TQVObject text = fixture::textBlockObject();
    text.Part.edit().Lines = {QStringLiteral("@#first#@"), QStringLiteral("two @# x"),
                              QStringLiteral("three")};
    const QStringList current = read(fixture::objectRecord(text, 35), 35).Part->Lines;
    EXPECT_EQ(current, (QStringList{"@#first#@", "three"}));
    EXPECT_EQ(read(fixture::objectRecord(text, 5), 5).Part->Lines, text.Part->Lines);
}

// Both records come from the same object with only the kind and points changed, so the two bytes
// of difference are the point count alone. The polyline writes its count even when it has no
// points.
TEST_F(ObjectRecordTest, PointCountOnlyForPolylinesAndDrillPoints) {
    TQVObject o = fixture::sampleObject(qokPolyline, 1);
    o.Points.clear();
    model::RecordWriteContext c;
    core::BinaryWriter polyline;
    ASSERT_TRUE(o.WriteObjectRecord(polyline, c));
    o.Kind = qokEllipse;
    o.Points = {TPolyPoint(1, 2, 1)}; // generated points are not stored
    core::BinaryWriter ellipse;
    ASSERT_TRUE(o.WriteObjectRecord(ellipse, c));
    EXPECT_EQ(polyline.size(), ellipse.size() + 2);
    o.Kind = qokPolyline;
    EXPECT_TRUE(read(polyline.data(), 35).Points.empty());
}

TEST_F(ObjectRecordTest, OptionValuesFollowTheMachineList) {
    struct Case {
        int32_t machine;
        int32_t startX;
        int32_t expectedMachine;
        int32_t expectedStartX;
    };
    // Machine 2 is inactive; machine 3 is 26000 wide; the others 25000.
    const Case cases[] = {
        {7, 100, 1, 100},     // beyond the list: machine 1
        {0, 100, 1, 100},     // below the list: machine 1
        {2, 100, 4, 100},     // inactive: stays as it was
        {3, 26000, 3, 26000}, // on the edge of the work area
        {1, 30000, 1, 0},     // beyond the work area
        {3, 25500, 3, 25500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        model::PlateFileOptions options;
        // Starting at 4 tells the two outcomes apart: an inactive machine 2 leaves the 4, while
        // the numbers 7 and 0, which are not in the list, give 1.
        options.DefaultIndex = 4;
        fixture::RecordOptions values;
        values.Machine = c.machine;
        values.StartX = c.startX;
        values.AutoZ = 1;
        read(fixture::objectRecord(fixture::plateObject(), 35, values), 35, &options);
        EXPECT_EQ(options.DefaultIndex, c.expectedMachine);
        // A start position is kept up to and including the machine's width. 26000 fits machine 3,
        // but 30000 on machine 1 exceeds 25000 and becomes 0.
        EXPECT_EQ(options.SXPos, c.expectedStartX);
        EXPECT_EQ(options.XOrigin, values.OriginX);
        EXPECT_EQ(options.RotaryRadius, values.RotaryRadius);
        // This value goes to the job given in the context, not to the options.
        EXPECT_EQ(CurrentJob->AutoZCopy, 1);
    }
}

TEST_F(ObjectRecordTest, DamagedCountsAreRefusedBeforeAllocating) {
    const QByteArray good = fixture::objectRecord(fixture::polylineObject(), 35);
    // The line count follows kind, box, sizes, font name, style and height.
    const qsizetype lineCountAt = 1 + 1 + 6 * 4 + 256 + 1 + 4;
    QByteArray lines = good;
    // Low byte first, FF 7F is 32767, far more lines than the record has bytes for.
    lines[lineCountAt] = char(0xFF);
    lines[lineCountAt + 1] = char(0x7F);
    QByteArray points = good;
    // The point count follows directly only while both lists are empty and take just their two
    // count bytes each, which puts it at 287 + 4 = 291. These assertions stop the test if the
    // fixture gains lines.
    ASSERT_TRUE(fixture::polylineObject().Part->Lines.isEmpty());
    ASSERT_TRUE(fixture::polylineObject().Part->LineCopies.isEmpty());
    const qsizetype pointsAt = lineCountAt + 2 + 2; // after the empty line and copy lists
    points[pointsAt] = char(0xFF);
    points[pointsAt + 1] = char(0x7F);
    // The third record lacks only its last byte, so the data runs out at the very end of reading.
    for (const QByteArray& bytes : {lines, points, good.left(good.size() - 1)}) {
        TQVObject o;
        model::RecordReadContext c;
        core::BinaryReader r(bytes);
        EXPECT_THROW(o.ReadObjectRecord(r, c), core::BinaryReadError);
    }
}

TEST_F(ObjectRecordTest, NegativeStringCountsReadEmpty) {
    TQVObject text = fixture::textBlockObject();
    text.Part.edit().Lines = {QStringLiteral("one")};
    QByteArray bytes = fixture::objectRecord(text, 35);
    const qsizetype firstLineAt = 1 + 1 + 6 * 4 + 256 + 1 + 4 + 2;
    core::BinaryWriter negative;
    negative.writeInt32(-1);
    // The line "one" takes a four-byte count and three two-byte characters, ten bytes in all. Only
    // the four bytes of -1 replace them, so a reader that took characters for a negative count
    // would run into the next field. The line itself remains, as an empty one.
    bytes.replace(firstLineAt, 4 + 3 * 2, negative.data());
    EXPECT_EQ(read(bytes, 35).Part->Lines, QStringList{QString()});
}

TEST_F(ObjectRecordTest, ReadingReplacesListsInsteadOfAppending) {
    // The object starts with the same points as the record, so a reader that appended would end
    // with six instead of three.
    TQVObject o = fixture::polylineObject();
    o.AddLine(QStringLiteral("old"));
    o.GroupHistory.emplace_back(99, 9);
    const QByteArray bytes = fixture::objectRecord(fixture::polylineObject(), 35);
    model::RecordReadContext c;
    core::BinaryReader r(bytes);
    o.ReadObjectRecord(r, c);
    EXPECT_TRUE(o.Part->Lines.isEmpty());
    EXPECT_EQ(o.GroupHistory, fixture::polylineObject().GroupHistory);
    EXPECT_EQ(o.Points.size(), 3u);
}

// Without a context, the tag comes from the current job's version text and the options from the
// environment. Tag 11 has no option values, so the stored XOrigin of 3 survives the read.
TEST_F(ObjectRecordTest, PlainReadUsesTheCurrentJobsTagAndTheEnvironment) {
    CurrentJob->VersionTag = QStringLiteral("SE/BUILD224"); // tag 11: short-string lines, no option values
    env_->stored().Options.XOrigin = 3;
    const TQVObject text = fixture::textBlockObject();
    TQVObject o;
    const QByteArray bytes = fixture::objectRecord(text, 11);
    core::BinaryReader r(bytes);
    o.ReadObjectRecord(r);
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(o.Part->Lines, text.Part->Lines);
    EXPECT_EQ(env_->settings().Options.XOrigin, 3);

    // An empty version text is read with the layout of tag 35, whose option values then replace
    // the stored 3.
    CurrentJob->VersionTag.clear();
    const QByteArray current = fixture::objectRecord(text, 35);
    core::BinaryReader r2(current);
    o.ReadObjectRecord(r2);
    EXPECT_EQ(env_->settings().Options.XOrigin, fixture::RecordOptions().OriginX);
}

// Adds a replacement file with one entry: the key names the absent engraving font and the value
// names its substitute. Engraving fonts without an entry take the general fallback instead.
class FontRepairTest : public ObjectRecordTest {
  protected:
    void SetUp() override {
        ObjectRecordTest::SetUp();
        const QString folder = testsupport::makeTempFolder(QStringLiteral("fntrep"));
        env_->ReplacementFile = folder + QStringLiteral("/fntrep.ini");
        QFile f(env_->ReplacementFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[EF2]\r\nOld Script.EF2=Helvet1.ef2\r\n");
    }

    // A trueType of 0 makes the name an engraving font file, and 1 makes it a TrueType face. The
    // two are repaired by different rules and listed separately.
    static TQVObject text(uint8_t trueType, const QString& font, int32_t fontKind = 0) {
        TQVObject o = fixture::textBlockObject();
        o.TrueType = trueType;
        o.Part.edit().FontName = font;
        o.Part.edit().FontKind = fontKind;
        return o;
    }
};

TEST_F(FontRepairTest, ReplacesWhatIsMissingAndListsItOnce) {
    model::FontRepair fonts(*env_);
    // All reads share one FontRepair, so its lists collect over the objects. Old Script.EF2 is
    // read twice on purpose and must still be listed once.
    auto repaired = [&](const TQVObject& o) {
        return read(fixture::objectRecord(o, 35), 35, nullptr, &fonts);
    };

    EXPECT_EQ(repaired(text(0, QStringLiteral("Old Script.EF2"))).Part->FontName, "Helvet1.ef2");
    EXPECT_EQ(repaired(text(0, QStringLiteral("Old Script.EF2"))).Part->FontName, "Helvet1.ef2");
    EXPECT_EQ(repaired(text(0, QStringLiteral("Unknown.EF2"))).Part->FontName, "Norm West 1L (1451-3).EF2");
    EXPECT_EQ(repaired(text(0, QStringLiteral("HELVET1.EF2"))).Part->FontName,
              "HELVET1.EF2"); // files: any case
    EXPECT_EQ(repaired(text(1, QStringLiteral("Wingdings"))).Part->FontName, "Arial");
    EXPECT_EQ(repaired(text(1, QStringLiteral("Arial"))).Part->FontName, "Arial");
    EXPECT_EQ(repaired(text(1, QStringLiteral("Wingdings"), 2)).Part->FontName, "Wingdings"); // barcode font
    const TQVObject empty = repaired(text(1, QString()));
    EXPECT_EQ(empty.Part->FontName, "Arial"); // an empty TrueType name is a missing face first

    TQVObject engraving = text(0, QString());
    const TQVObject emptyEngraving = repaired(engraving);
    EXPECT_EQ(emptyEngraving.Part->FontName, "Norm West 1L (1451-3).EF2");
    EXPECT_EQ(emptyEngraving.TrueType, 0);

    TQVObject ellipse = fixture::sampleObject(qokEllipse, 1);
    ellipse.Part.edit().FontName = QStringLiteral("Wingdings");
    EXPECT_EQ(repaired(ellipse).Part->FontName, "Wingdings"); // not a text

    // The empty engraving name was replaced too, but it is not listed here, whereas the empty
    // TrueType name appears below as " => Arial".
    EXPECT_EQ(fonts.missing().Engraving,
              (QStringList{"Old Script.EF2 => Helvet1.ef2", "Unknown.EF2 => Norm West 1L (1451-3).EF2"}));
    EXPECT_EQ(fonts.missing().TrueType, (QStringList{"Wingdings => Arial", " => Arial"}));
}

TEST_F(FontRepairTest, LoadShowsTheWindowOnlyWhenAsked) {
    fixture::Header h;
    const QString folder = testsupport::makeTempFolder(QStringLiteral("fonts"));
    // The general fallback font is itself absent from this list, so the only listed font takes its
    // place.
    env_->EngravingFonts = {QStringLiteral("Helvet1.ef2")}; // the fixture's engraving font is missing
    QFile f(folder + QStringLiteral("/job.bxf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fixture::plateFile(35, h));
    // Closing writes out buffered bytes before LoadJob opens the same file.
    f.close();
    for (bool show : {true, false}) {
        SCOPED_TRACE(show);
        ShowMissingFontsOnLoad = show;
        env_->ShowMissingCount = 0;
        CurrentJob->FileName = folder + QStringLiteral("/job.bxf");
        ASSERT_TRUE(CurrentJob->LoadJob());
        // The list is filled in both rounds; the flag decides only whether the window is shown.
        EXPECT_EQ(env_->missingFonts().Engraving, QStringList{"Norm West 1L (1451-3).EF2 => Helvet1.ef2"});
        EXPECT_EQ(env_->ShowMissingCount, show ? 1 : 0);
    }
}

} // namespace
