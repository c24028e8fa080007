/*
 * Checks layout templates, the ini files that carry a job's material, border and sheet layout,
 * guarded by two codes in their CHECKSUM section. Tests write a template from known values, change
 * the job with scramble() or the file with edit(), and read it back. Comparing Snapshot values
 * then shows whether a read restored everything or, when refused, touched nothing.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "core/IniFile.h"
#include "language/LanguageText.h"
#include "model/files/TemplateCodeTable.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"

namespace {

// What a template sets, to compare a job before and after a read.
struct Snapshot {
    int16_t MaterialType, MaterialColor;
    uint32_t SurfaceColor;
    int32_t Radius;
    uint8_t BorderType;
    int32_t Outer[4];
    int32_t Width, Height, BoxRight, BoxBottom;
    TSheetLayout Layout;
    // Compares member by member, including the array and the sheet layout, so a field added to
    // Snapshot is checked without further code.
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot() {
    const TQVJob& j = *CurrentJob;
    const TQVObject& p = *j.PlateObject();
    // The order must follow the declaration of Snapshot; Outer is left, right, top, bottom.
    return {j.MaterialType, j.MaterialColor, j.SurfaceColor,
            p.Part->Radius, p.BorderType,    {p.OuterLeft, p.OuterRight, p.OuterTop, p.OuterBottom},
            p.Width,        p.Height,        p.BoxRight,
            p.BoxBottom,    j.PrintLayout};
}

class LayoutTemplateTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        file_ = testsupport::makeTempFolder(QStringLiteral("templates")) + QStringLiteral("/sign.vtp");
        setValues();
    }
    // Neighbouring values differ, so two keys swapped in writing or reading would show up. Tests
    // also call this to restore the job after scramble().
    static void setValues() {
        TQVJob& j = *CurrentJob;
        j.MaterialType = 3;
        j.MaterialColor = 12;
        j.SurfaceColor = 0x336699;
        TQVObject& p = *j.PlateObject();
        p.Part.edit().Radius = 250;
        p.BorderType = 3;
        p.OuterLeft = 11;
        p.OuterRight = 12;
        p.OuterTop = 13;
        p.OuterBottom = 14;
        p.Width = 8000;
        p.Height = 3000;
        TSheetLayout& l = j.PrintLayout;
        l.PageWidth = 21000;
        l.PageHeight = 29700;
        l.MultiPageWidth = 42000;
        l.MultiPageHeight = 59400;
        l.PositionCount = 4;
        l.MaterialsAcross = 2;
        l.MaterialsDown = 3;
        l.RowGap = 150;
        l.ColumnGap = 160;
        l.PrinterOffsetX = -20;
        l.PrinterOffsetY = 30;
        l.CabBorderCorrection = 1;
        l.CabXCorrection = 7;
        l.MarginLeft = 500;
        l.MarginRight = 600;
        l.MarginTop = 700;
        l.MarginBottom = 800;
    }
    // The job with every template value changed.
    static void scramble() {
        TQVJob& j = *CurrentJob;
        j.MaterialType = j.MaterialColor = 0;
        j.SurfaceColor = 0;
        TQVObject& p = *j.PlateObject();
        p.Part.edit().Radius = p.OuterLeft = p.OuterRight = p.OuterTop = p.OuterBottom = 0;
        p.BorderType = 1;
        p.Width = p.Height = 1;
        j.PrintLayout = TSheetLayout();
    }
    // Changes one key and leaves the stored codes as they are, which is what makes a guarded value
    // stop matching them.
    void edit(const QString& section, const QString& key, const QString& value) {
        core::IniFile ini(file_);
        ini.writeString(section, key, value);
        ASSERT_TRUE(ini.save());
    }

    testsupport::ScriptedPrompts prompts_;
    QString file_;
};

TEST_F(LayoutTemplateTest, ATemplateReadsBackWhatWasWritten) {
    ASSERT_TRUE(CurrentJob->WriteLayoutIni(file_));
    Snapshot written = snapshot();
    // Reading derives the right and bottom box edges from the plate's left and top plus width and
    // height, so the expected snapshot is adjusted to that. scramble() does not move the box.
    written.BoxRight = CurrentJob->PlateObject()->BoxLeft + written.Width;
    written.BoxBottom = CurrentJob->PlateObject()->BoxTop + written.Height;
    scramble();
    ASSERT_TRUE(CurrentJob->ReadLayoutIni(file_));
    EXPECT_EQ(snapshot(), written);

    const core::IniFile ini(file_);
    EXPECT_EQ(ini.sections(), (QStringList{"CHECKSUM", "MATERIAL", "BORDER", "PRINTERLAYOUT"}));
    EXPECT_EQ(ini.keys(QStringLiteral("BORDER")),
              (QStringList{"RADIUS", "BORDERTYPE", "LEFT", "RIGHT", "TOP", "BOTTOM"}));
    // The file counts border types from 1: the plate's 3 is stored as 4.
    EXPECT_EQ(ini.readInteger(QStringLiteral("BORDER"), QStringLiteral("BORDERTYPE"), 0), 4);
    EXPECT_EQ(ini.keys(QStringLiteral("PRINTERLAYOUT")).first(), "LABELWIDTH");
    EXPECT_EQ(ini.keys(QStringLiteral("PRINTERLAYOUT")).last(), "BORDERBOTTOM");
    // The codes are letters only.
    const QString code = ini.readString(QStringLiteral("CHECKSUM"), QStringLiteral("CODE1"));
    EXPECT_EQ(code.size(), 30);
    for (QChar c : code)
        EXPECT_TRUE(QByteArray(model::kTemplateCodeLetters).contains(c.toLatin1())) << code.toStdString();
}

TEST_F(LayoutTemplateTest, ATemplateWhoseCodesDoNotMatchChangesNothing) {
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* value; // null: the stored value plus one
    };
    const Case cases[] = {
        {"label width", "PRINTERLAYOUT", "LABELWIDTH", nullptr},
        {"material length", "PRINTERLAYOUT", "MATERIALLENGTH", nullptr},
        {"outer bottom", "BORDER", "BOTTOM", nullptr},
        {"code 1", "CHECKSUM", "CODE1", "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKK"},
        {"code 2 cut short", "CHECKSUM", "CODE2", "KKK"},
    };
    for (const Case& c : cases) {
        // Each round needs a fresh template, as the previous one spoiled the file. setValues() at
        // the end of the loop gives the job its values back first.
        ASSERT_TRUE(CurrentJob->WriteLayoutIni(file_));
        const QString section = QString::fromLatin1(c.section), key = QString::fromLatin1(c.key);
        const int stored = core::IniFile(file_).readInteger(section, key, 0);
        edit(section, key, c.value ? QString::fromLatin1(c.value) : QString::number(stored + 1));
        scramble();
        // Taken after scramble(), so the job differs from the template and even a partly applied
        // read would be noticed.
        const Snapshot before = snapshot();
        EXPECT_FALSE(CurrentJob->ReadLayoutIni(file_)) << c.name;
        EXPECT_EQ(snapshot(), before) << c.name;
        setValues();
    }
    EXPECT_FALSE(CurrentJob->ReadLayoutIni(file_ + QStringLiteral(".missing")));
    EXPECT_EQ(prompts_->messageCount(), 0); // the caller reports it
}

TEST_F(LayoutTemplateTest, BorderTypesOutsideOneToFourLeaveThePlatesType) {
    struct Case {
        const char* stored; // null: no key
        uint8_t expected;
    };
    // Stored 1 to 4 become 0 to 3. With 5 or 0 the plate keeps its 2, but a missing key gives 0,
    // not the plate's own type. The reads succeed although the codes are not renewed, so these do
    // not cover the border type.
    const Case cases[] = {{"1", 0}, {"4", 3}, {"5", 2}, {"0", 2}, {nullptr, 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(CurrentJob->WriteLayoutIni(file_));
        if (c.stored) {
            edit(QStringLiteral("BORDER"), QStringLiteral("BORDERTYPE"), QString::fromLatin1(c.stored));
        } else {
            core::IniFile ini(file_);
            ini.deleteKey(QStringLiteral("BORDER"), QStringLiteral("BORDERTYPE"));
            ASSERT_TRUE(ini.save());
        }
        // Set after the write and different from 0 and 3, so a type left alone can be told from
        // one that was read.
        CurrentJob->PlateObject()->BorderType = 2;
        ASSERT_TRUE(CurrentJob->ReadLayoutIni(file_)) << (c.stored ? c.stored : "none");
        EXPECT_EQ(CurrentJob->PlateObject()->BorderType, c.expected) << (c.stored ? c.stored : "none");
    }
    // Border types above 3 are not written.
    CurrentJob->PlateObject()->BorderType = 7;
    ASSERT_TRUE(CurrentJob->WriteLayoutIni(file_));
    EXPECT_FALSE(core::IniFile(file_).valueExists(QStringLiteral("BORDER"), QStringLiteral("BORDERTYPE")));
}

TEST_F(LayoutTemplateTest, AbsentKeysTakeTheirDefaults) {
    // Codes for plate 1000 x 1000, no margins and material 1000 x 200.
    core::IniFile ini;
    // Taken five digits at a time, this is 0, 0, 1000, 0, 0, 1000; CODE2 ends in 200 instead. The
    // file has no other section, so the defaults themselves must agree with both codes or the read
    // would be refused.
    ini.writeString(QStringLiteral("CHECKSUM"), QStringLiteral("CODE1"),
                    TQVJob::EncodeChecksum(QStringLiteral("000000000001000000000000001000")));
    ini.writeString(QStringLiteral("CHECKSUM"), QStringLiteral("CODE2"),
                    TQVJob::EncodeChecksum(QStringLiteral("000000000001000000000000000200")));
    ASSERT_TRUE(ini.saveAs(file_));
    ASSERT_TRUE(CurrentJob->ReadLayoutIni(file_));
    const TQVObject& p = *CurrentJob->PlateObject();
    EXPECT_EQ(p.Width, 1000);
    EXPECT_EQ(p.Height, 1000);
    EXPECT_EQ(p.BorderType, 0);
    EXPECT_EQ(p.OuterLeft, 0);
    EXPECT_EQ(CurrentJob->MaterialType, 0);
    const TSheetLayout& l = CurrentJob->PrintLayout;
    EXPECT_EQ(QList<int32_t>({l.PageWidth, l.PageHeight, l.MultiPageWidth, l.MultiPageHeight, l.PositionCount,
                              l.MaterialsAcross, l.MaterialsDown, l.MarginLeft, l.CabBorderCorrection}),
              QList<int32_t>({1000, 200, 10000, 10000, 1, 1, 1, 0, 0}));
}

// Two digits sharing a letter would let different values produce the same code.
TEST_F(LayoutTemplateTest, EveryDigitHasItsOwnLetter) {
    const QString letters = TQVJob::EncodeChecksum(QStringLiteral("0123456789"));
    EXPECT_EQ(QSet<QChar>(letters.begin(), letters.end()).size(), 10);
    for (QChar c : letters)
        EXPECT_TRUE(c >= u'A' && c <= u'Z');
    // A minus sign passes through unchanged, and a digit gets the same letter wherever it stands:
    // letters[1] is the one for '1'.
    EXPECT_EQ(TQVJob::EncodeChecksum(QStringLiteral("-10")), QStringLiteral("-") + letters[1] + letters[0]);
}

} // namespace
