#include "devices/MarkerConvert.h"

#include <QDir>
#include <QFile>
#include <memory>

#include "core/Real48.h"
#include "devices/Marker.h"
#include "model/MatrixObj.h"
#include "platform/PromptService.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

namespace {

QByteArray rep(const QByteArray& s, int n) {
    return s.repeated(n);
}

// A small marker whose numbers can be followed by hand: 8 dots over 8 mm
// (one dot per mm, scale 0.01), 0.5 feed steps per dot, a head of 4 dots.
std::unique_ptr<TMarker> smallMarker(const QByteArray& extraKeys = QByteArray()) {
    const QString user = testsupport::makeTempFolder(QStringLiteral("user"));
    const QString program = testsupport::makeTempFolder(QStringLiteral("program"));
    testsupport::writeTestFile(program, QStringLiteral("Marker.ini"),
                               "[M0]\r\nPRINTERWIDTH=800\r\nPRINTERPIXELWIDTH=8\r\nHEADSIZEPIXEL=4\r\n"
                               "PRINTERUNITS=0.5\r\nPRINTEROFFSET=200\r\n" +
                                   extraKeys);
    auto m = std::make_unique<TMarker>();
    m->LoadConfig(user, program);
    m->LabelWidth = 400;  // 4 dots
    m->LabelLength = 700; // 7 dots
    return m;
}

// Paints the plate's first two dot columns: black and red in row 0, black
// and black in row 1; records what it was given.
struct FakeRenderer {
    double scale = 0;
    int32_t originX = -1;
    int calls = 0;
    labels::MarkerPageRenderer fn() {
        return [this](QImage& b, double s, int32_t x) {
            scale = s;
            originX = x;
            ++calls;
            b.setPixel(x, 0, 0xFF000000u);
            b.setPixel(x + 1, 0, 0xFFFF0000u);
            b.setPixel(x, 1, 0xFF000000u);
            b.setPixel(x + 1, 1, 0xFF000000u);
        };
    }
};

// One label's worked-out header: diameter 3 mm, cover round(942.48 x 0.01) = 9,
// overlap 1, label 7, offset 2, total 19 dots.
QByteArray smallHeader(int labels) {
    return ":N" + QByteArray::number(labels) +
           ",V7500,T1,22,T2,22,T3,18,T4,18,H4,W8,"
           "L10," // round(19 x 0.5) = 9.5 -> 10, halves to even
           "w4,"
           "l4," // round(7 x 0.5) = 3.5 -> 4
           "O2,d113,c175,s67,S0,"
           "u" +
           rep("5,", 28) + // 500 / 100 per dot, no comma after "u"
           "o150,X1300,G0,x1,e1000,F50,D5,"
           "U500," // entry 10 as stored
           "150,150,1100,0,-20,1000,f0,"
           "1,1,1,0,0,0,0,0,0,0,0,"
           "P8,800,"; // at scale 1.0
}

// The label as drawn by FakeRenderer at dot column 3 of the 8-dot head, 4 rows.
QByteArray smallLabel(int n) {
    const QByteArray num = QByteArray::number(n);
    QByteArray out =
        "m" + num + ",300,11,4,2,1,0,"; // 1.1 x 10 total rows; 4 rows; 2 wide; 1 offset; length 0
    // Preview "v": f = min(460 / 4, 280 / 7) = 40, 160 x 280 from the label's
    // dots 2..5 and rows -1..5 (top (4 - 7) / 2 = -1): white outside the picture.
    out += "v" + num + ",160,280," + rep("160,0,", 40) + rep("40,0,40,1,40,1,40,0,", 40) +
           rep("40,0,80,1,40,0,", 40) + rep("160,0,", 160);
    // Preview "a": f = min(115 / 4, 70 / 7) = 10, 40 x 70.
    out += "a" + num + ",40,70," + rep("40,0,", 10) + rep("10,0,10,1,10,1,10,0,", 10) +
           rep("10,0,20,1,10,0,", 10) + rep("40,0,", 40);
    // The picture over the whole head: black and red are two runs of 1.
    out += "p" + num + ",1,3,0,1,1,1,1,3,0,1,3,0,2,1,3,0,1,8,0,1,8,0,";
    out += "b" + num + ",0,0,0,0,";
    return out;
}

class MarkerConvertTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        prompts_ = new platform::ScriptedPromptService;
        previous_ = platform::setPromptService(std::unique_ptr<platform::PromptService>(prompts_));
    }
    void TearDown() override {
        platform::setPromptService(std::move(previous_));
        ModelFixture::TearDown();
    }
    platform::ScriptedPromptService* prompts_ = nullptr;
    std::unique_ptr<platform::PromptService> previous_;
};

TEST_F(MarkerConvertTest, OneLabelIsWrittenByteForByte) {
    auto m = smallMarker();
    FakeRenderer fake;
    TMarkerConvert c;
    c.marker = m.get();
    c.renderPage = fake.fn();
    c.LabelCount = 1;
    QByteArray out;
    c.ConvertJob(out);
    EXPECT_EQ(out, smallHeader(1) + "v\t,#," + smallLabel(1) + "#");
    EXPECT_EQ(fake.calls, 1);
    EXPECT_EQ(fake.scale, core::roundToReal48(0.01));
    EXPECT_EQ(fake.originX, 3); // round((8 - 2 feed steps) / 2), centred by the step width
    EXPECT_EQ(m->Scale, 1.0);
}

TEST_F(MarkerConvertTest, HeaderFieldsFollowTheConfiguration) {
    struct Case {
        const char* keys;
        QByteArray expected;
    } cases[] = {
        {"USECUTTER=0\r\n", ",f0,f0,1,1,"}, // mode 0, then the clear cutter flag
        {"USEEXTENDEDSPENDPOSITION=1\r\nEXTENDEDSPENDPOSITION=40\r\n", ",s107,S40,"},
        {"EXTENDEDSPENDPOSITION=40\r\n", ",s67,S40,"},
        {"TEMPERATURE1A=3\r\nTEMPERATURE2B=-4\r\n", "T1,25,T2,22,T3,18,T4,14,"},
        {"WRAPUNITPOSITION10=777\r\nWRAPUNITPOSITION1=250\r\n",
         "u2,5,5,5,5,5,5,5,5,8,"}, // 2.5 -> 2, 7.77 -> 8
        {"WRAPUNITPOSITION10=777\r\n", ",U777,"},
    };
    for (const Case& k : cases) {
        auto m = smallMarker(k.keys);
        TMarkerConvert c;
        c.marker = m.get();
        c.LabelCount = 0;
        QByteArray out;
        c.ConvertJob(out);
        EXPECT_TRUE(out.contains(k.expected)) << k.keys << out.left(200).toStdString();
    }
}

TEST_F(MarkerConvertTest, EachLabelTakesItsDiameterAndLength) {
    auto m = smallMarker("CABLELENGTH=12\r\n");
    TMarkerConvert c;
    c.marker = m.get();
    c.LabelCount = 3;
    c.AddDiameter(QStringLiteral("5"));
    c.AddDiameter(QStringLiteral("10"));
    c.AddCableLength(QStringLiteral("7"));
    QByteArray out;
    c.ConvertJob(out);
    // The header takes the configured diameter; a label without an entry the configuration's values.
    EXPECT_TRUE(out.contains(",G12,x1,")) << out.left(200).toStdString();
    // Label 1: 500 (circumference 15.7 dots); total round((16 + 1 + 7 + 2) x 0.5) = 13 rows.
    EXPECT_TRUE(out.contains("m1,500,14,4,2,1,70,"));
    // Label 2: 1000 (31.4 -> 31 dots), total 41 -> 20.5 -> 20 rows; no length entry: 12.
    EXPECT_TRUE(out.contains("m2,1000,22,4,2,1,12,"));
    EXPECT_TRUE(out.contains("m3,300,11,4,2,1,12,"));
    EXPECT_EQ(m->Data().Diameter, 300);
    EXPECT_EQ(m->Scale, 1.0);
}

TEST_F(MarkerConvertTest, TextsOfEveryLabelWithTheirDiameter) {
    auto m = smallMarker("DIAMETER=250\r\n");
    TQVObject* var = addObject(qokTextBlock);
    var->FlagSet = VariableTextFlag | TextFlag;
    var->Part.edit().Lines = QStringList{QStringLiteral("A|B"), QStringLiteral("Ä,C")};
    TQVObject* pictures = addObject(qokTextBlock);
    pictures->FlagSet = VariableTextFlag;
    pictures->Part.edit().PictureList = 1;
    pictures->Part.edit().Lines = QStringList{QStringLiteral("x.bmp")};
    PlateMatrix->Columns = 1;
    PlateMatrix->Rows = 1;
    PlateMatrix->FirstPlate = 1;
    PlateMatrix->LastPlate = 1;

    struct Case {
        const char* divider;
        QByteArray texts;
    } cases[] = {
        // 250 gives 2 mm (halves to even); 350 would give 4.
        {"|", "v\t,t1,A\tB,2 mm,t1,A|B,2 mm,t2,\xC4,C,3 mm,t2,A|B,3 mm,#,"},
        {" | ", "v\t,t1,A|B,2 mm,t1,A|B,2 mm,t2,\xC4,C,3 mm,t2,A|B,3 mm,#,"},
    };
    for (const Case& k : cases) {
        PlateMatrix->FirstPlate = 1;
        m->SetDiameter(250); // a conversion leaves the last label's
        TMarkerConvert c;
        c.marker = m.get();
        c.LabelCount = 2;
        c.AddDiameter(QStringLiteral("x")); // not a number: the configuration's diameter
        c.AddDiameter(QStringLiteral("3"));
        c.divString = QString::fromLatin1(k.divider);
        QByteArray out;
        c.ConvertJob(out);
        const int start = out.indexOf("v\t,");
        EXPECT_EQ(out.mid(start, k.texts.size()), k.texts) << k.divider;
        // One page per label.
        EXPECT_EQ(PlateMatrix->FirstPlate, 3);
    }
}

TEST_F(MarkerConvertTest, ChecksNameTheFirstBadLabel) {
    TMarkerConvert c;
    c.AddDiameter(QStringLiteral("x"));
    c.AddDiameter(QStringLiteral("4"));
    EXPECT_TRUE(c.CheckDiameters());
    ASSERT_EQ(prompts_->messageCount(), 1);
    EXPECT_TRUE(prompts_->lastMessage().contains(u'1'));
    c.ClearLabelValues();
    c.AddCableLength(QStringLiteral("12"));
    c.AddCableLength(QStringLiteral("1,5"));
    EXPECT_TRUE(c.CheckCableLengths());
    EXPECT_TRUE(prompts_->lastMessage().contains(u'2'));
    c.ClearLabelValues();
    c.AddDiameter(QStringLiteral(" 12 "));
    EXPECT_FALSE(c.CheckDiameters());
    EXPECT_FALSE(c.CheckCableLengths());
}

TEST_F(MarkerConvertTest, CopiesStandWithEqualGapsAndTheBackgroundIsPlaced) {
    // Variable length, 2 copies, diameter 10 mm: 31 dots, 16 rows (15.5 -> 16), fixed 4 rows,
    // gap (16 - 8) / 3 = 2: copies at rows 2 and 8.
    auto m = smallMarker("DIAMETER=1000\r\n");
    m->VariableLabelLength = true;
    m->TextCopies = 2;
    CurrentJob->UseBackgroundPicture = 1;
    QImage bg(2, 1, QImage::Format_RGB32);
    bg.setPixel(0, 0, 0xFF000000u);
    bg.setPixel(1, 0, 0xFFFFFFFFu);
    CurrentJob->BackgroundPicture = bg;
    FakeRenderer fake;
    TMarkerConvert c;
    c.marker = m.get();
    c.renderPage = fake.fn();
    c.LabelCount = 1;
    const QString folder = testsupport::makeTempFolder(QStringLiteral("bitmaps"));
    c.bitmapFolder = folder;
    QByteArray out;
    c.ConvertJob(out);
    const QByteArray r0 = "1,3,0,1,1,1,1,3,0,";
    const QByteArray r1 = "1,3,0,2,1,3,0,";
    const QByteArray w = "1,8,0,";
    const QByteArray picture =
        "p1," + w + w + r0 + r1 + w + w + w + w + r0 + r1 + w + w + w + w + w + w + "b1,";
    EXPECT_TRUE(out.contains(picture)) << out.toStdString();
    // The 2 x 1 picture fills 8 x 16 at f = 4: 8 x 4 rows from row 6, its black half left.
    const int b = out.indexOf("b1,");
    EXPECT_EQ(out.mid(b), "b1," + rep(w, 6) + rep("1,4,1,4,0,", 4) + rep(w, 6) + "#");
    for (const char* name : {"lab.bmp", "mark.bmp", "prv.bmp", "test2.bmp"})
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QLatin1String(name)))) << name;
}

TEST_F(MarkerConvertTest, NoCopiesMakeABlankLabelAsThePreviewShows) {
    auto m = smallMarker("DIAMETER=1000\r\n");
    m->VariableLabelLength = true;
    m->TextCopies = 0;
    m->VariableLengthGate = true;
    FakeRenderer fake;
    TMarkerConvert c;
    c.marker = m.get();
    c.renderPage = fake.fn();
    c.LabelCount = 1;
    c.bitmapFolder = testsupport::makeTempFolder(QStringLiteral("bitmaps"));
    QByteArray out;
    c.ConvertJob(out);
    const int p = out.indexOf("p1,");
    ASSERT_GE(p, 0) << out.toStdString();
    EXPECT_EQ(out.mid(p, out.indexOf("b1,") - p), "p1," + rep("1,8,0,", 16)) << out.toStdString();
}

TEST(MarkerRuns, WholeColoursMakeRunsAndOnlyWhiteIsZero) {
    QImage row(640, 1, QImage::Format_RGB32);
    row.fill(QColor(Qt::white));
    QByteArray out;
    labels::appendRuns(out, row, 0);
    EXPECT_EQ(out, "640,0,");
    row.setPixel(0, 0, 0xFF000001u);
    row.setPixel(1, 0, 0xFF000002u);
    row.setPixel(639, 0, 0xFFFFFFFEu);
    out.clear();
    labels::appendRuns(out, row, 0);
    EXPECT_EQ(out, "1,1,1,1,637,0,1,1,");
}

} // namespace
