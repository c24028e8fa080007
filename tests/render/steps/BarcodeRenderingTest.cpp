/*
 * Draws barcodes from model objects and checks the pixels, the placement and the text that a real
 * scanner library reads back. Most tests follow one path: barcodeObject builds an object with a
 * large box, a render call turns object, data and target into a drawing, and the image is decoded
 * or measured. Rendering also writes to the object, filling its outer rectangle and its picture,
 * so tests that compare two drawings use a new object for each. Sizes rest on the fixture's screen
 * scale of 0.06, by which 50 units become 3 pixels. Other tests call the data selection, the fit
 * rules, the EAN text and the list picture loader directly.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>
#include <tuple>

#include "model/Globals.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "render/steps/BarcodeRendering.h"
#include "render/steps/BarcodeText.h"
#include "render/steps/ZintBarcode.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "support/ZbarReader.h"

namespace {

using render::BarcodeTarget;

class BarcodeRenderingTest : public testsupport::ModelFixture {
  protected:
    // The scale is set after the base SetUp, so this value stands whatever the base class does.
    // The expected pixel sizes in the tests below depend on it.
    void SetUp() override {
        ModelFixture::SetUp();
        ScreenFactors->Scale = 0.06; // a symbol pixel of 50 units is 3 screen pixels
    }

    // Builds an unrotated object whose box measures 100000 x 100000 units, far larger than the
    // test symbols, so that fitting and alignment matter only where a test narrows the box. Width
    // and Height are derived from the edges and must be set after them, and the anchor is updated
    // last because it belongs to the finished box.
    static TQVObject barcodeObject(uint8_t type) {
        TQVObject o;
        o.Kind = qokTextBlock;
        o.Part.edit().FontKind = 2;
        o.FlagSet = TextFlag;
        o.BoxLeft = 1000;
        o.BoxTop = 2000;
        o.BoxRight = 101000;
        o.BoxBottom = 102000;
        o.Width = o.BoxRight - o.BoxLeft;
        o.Height = o.BoxBottom - o.BoxTop;
        o.ReferenceKind = apCenter;
        o.UpdateAnchor();
        o.Zint.edit().BarcodeType = type;
        // Each pixel of the library's raster becomes 50 x 50 units. Code 128 "A" with 92 x 100
        // pixels is therefore 4600 x 5000 units, or 276 x 300 screen pixels.
        o.Zint.edit().ModuleWidth = 50;
        o.Zint.edit().DotHeight = 50;
        return o;
    }

    // Returns all texts the scanner finds, so comparing with a list of one also rules out a second
    // reading. The object is not const because rendering stores its results in it.
    static QStringList drawAndRead(TQVObject& o, const QString& data, const BarcodeTarget& target = {}) {
        const std::optional<render::BarcodeDrawing> d = RenderZintBarcode(o, data, target);
        // The marker keeps "nothing was drawn" apart from an empty list, which means that a
        // picture was drawn but could not be read.
        if (!d) return {QStringLiteral("<nothing drawn>")};
        return testsupport::zbarDecode(d->image);
    }
};

TEST_F(BarcodeRenderingTest, ScannersReadWhatIsDrawn) {
    struct Case {
        TZBType type;
        const char* data;
        const char* read;
    };
    // The read text can differ from the data, because check digits and prefixes are added. UPC-A
    // 72527273070 gets the check digit 6 and is reported as EAN-13 with a leading 0. UPC-E 0123456
    // is expanded to 012345000065 and reported in the same way. The RSS symbols come back with the
    // application identifier 01 in front. HIBC adds "+" and a modulo 43 character: the values sum
    // to 145, 145 % 43 = 16, which is G.
    const Case cases[] = {
        {tBARCODE_C25INTER, "123456", "123456"},
        {tBARCODE_CODE39, "CODE39", "CODE39"},
        {tBARCODE_EANX, "400638133393", "4006381333931"},
        {tBARCODE_EAN128, "[01]04006381333931", "0104006381333931"},
        {tBARCODE_CODABAR, "A123456B", "A123456B"},
        {tBARCODE_CODE128, "Code128", "Code128"},
        {tBARCODE_CODE93, "CODE93", "CODE93"},
        {tBARCODE_RSS14, "0400638133393", "0104006381333931"},
        {tBARCODE_RSS_EXP, "[01]04006381333931", "0104006381333931"},
        {tBARCODE_UPCA, "72527273070", "0725272730706"},
        {tBARCODE_UPCE, "0123456", "0012345000065"},
        {tBARCODE_QRCODE, "QR-Code", "QR-Code"},
        {tBARCODE_CODE128B, "Code128B", "Code128B"},
        {tBARCODE_ISBNX, "9780306406157", "9780306406157"},
        {tBARCODE_RSS14STACK, "0400638133393", "0104006381333931"},
        {tBARCODE_ITF14, "1540014128876", "15400141288763"},
        {tBARCODE_HIBC_QR, "A123BJC5D6E71", "+A123BJC5D6E71G"},
    };
    for (const Case& c : cases) {
        // A new object for each symbology keeps the results of one rendering out of the next.
        TQVObject o = barcodeObject(c.type);
        EXPECT_EQ(drawAndRead(o, QString::fromLatin1(c.data)), QStringList{QString::fromLatin1(c.read)})
            << int(c.type);
    }
}

// Interleaved 2 of 5 encodes digits in pairs, so data and check digit together must have an even
// length. Seven digits plus one make eight; six plus one make seven and need the leading 0.
TEST_F(BarcodeRenderingTest, InterleavedTwoOfFiveCheckDigit) {
    TQVObject o = barcodeObject(tBARCODE_C25INTER);
    o.Barcode.edit().Checksum = -1;
    // Seven digits and their check digit; six digits get a leading 0.
    EXPECT_EQ(drawAndRead(o, QStringLiteral("1234567")), QStringList{QStringLiteral("12345670")});
    // The check digit is 5 with or without the leading 0, since the weights are counted from the
    // right.
    EXPECT_EQ(drawAndRead(o, QStringLiteral("123456")), QStringList{QStringLiteral("01234565")});
}

// The check value must not get into the encoded data, or scanners would read more than "AB". The
// two drawings differ in viewChecksum alone, so any difference between the images comes from the
// text row.
TEST_F(BarcodeRenderingTest, Code128CheckValueShowsOnlyInTheText) {
    TQVObject o = barcodeObject(tBARCODE_CODE128);
    o.Barcode.edit().Checksum = -1;
    o.Zint.edit().ShowText = 1;
    o.Zint.edit().TextSize = 300;
    BarcodeTarget shown;
    shown.viewChecksum = true;
    const std::optional<render::BarcodeDrawing> with = RenderZintBarcode(o, QStringLiteral("AB"), shown);
    const std::optional<render::BarcodeDrawing> without =
        RenderZintBarcode(o, QStringLiteral("AB"), BarcodeTarget{});
    ASSERT_TRUE(with && without);
    EXPECT_EQ(testsupport::zbarDecode(with->image), QStringList{QStringLiteral("AB")});
    // Equal sizes are required first, because the parts compared below would otherwise not cover
    // the same area.
    ASSERT_EQ(with->image.size(), without->image.size());
    // The bars are the same; the text row differs by the check value "101".
    const int barRows = WorldToScreen(100 * 50);
    // The bars take 100 raster rows of 50 units, which is 300 screen rows from the top. Only this
    // part is compared for equality, as the text stands below it.
    EXPECT_EQ(with->image.copy(0, 0, with->image.width(), barRows),
              without->image.copy(0, 0, with->image.width(), barRows));
    EXPECT_NE(with->image, without->image);
}

// Data that cannot get a check digit still gives a drawing, not nullopt, so the user sees a
// picture in place of the symbol. It is scaled like a symbol: each pixel of the error picture
// becomes 50 units, or 3 screen pixels.
TEST_F(BarcodeRenderingTest, LettersInInterleavedDataDrawTheErrorPicture) {
    TQVObject o = barcodeObject(tBARCODE_C25INTER);
    o.Barcode.edit().Checksum = -1;
    const std::optional<render::BarcodeDrawing> d =
        RenderZintBarcode(o, QStringLiteral("12A4"), BarcodeTarget{});
    ASSERT_TRUE(d.has_value());
    const QImage error = render::barcodeErrorPicture();
    EXPECT_EQ(d->image.size(), QSize(WorldToScreen(error.width() * 50), WorldToScreen(error.height() * 50)));
    EXPECT_EQ(d->image.pixelColor(d->image.width() / 2, d->image.height() / 2), QColor(255, 0, 0));
}

// By default all blanks and the divider are dropped. With clearSpaces off, the divider still goes,
// together with the blank on either side of it, while the blank between "12" and "34" stays.
TEST_F(BarcodeRenderingTest, BlanksAndDividerAreRemovedFromTheData) {
    TQVObject o = barcodeObject(tBARCODE_CODE128);
    EXPECT_EQ(drawAndRead(o, QStringLiteral("12 34 | 56")), QStringList{QStringLiteral("123456")});
    BarcodeTarget keep;
    keep.clearSpaces = false;
    EXPECT_EQ(drawAndRead(o, QStringLiteral("12 34 | 56"), keep), QStringList{QStringLiteral("12 3456")});
}

// Blank removal must work on characters, not on bytes of a narrow encoding, or the Cyrillic and
// Chinese text would not come back intact.
TEST_F(BarcodeRenderingTest, NonLatinDataSurvivesTheBlankRemoval) {
    TQVObject o = barcodeObject(tBARCODE_QRCODE);
    EXPECT_EQ(drawAndRead(o, QStringLiteral("Привет мир 你好")),
              QStringList{QStringLiteral("Приветмир你好")});
}

// The order of precedence: with the flag off, a working text wins, and an empty one falls back to
// the first line, whatever line number is passed. With the flag on, the line of that number wins,
// and the working text is used when there is no such line. An object without lines or working text
// gives the fixed error text.
TEST_F(BarcodeRenderingTest, DataOfTheObject) {
    TQVObject o = barcodeObject(tBARCODE_CODE128);
    EXPECT_EQ(BarcodeData(o, QString(), false, 1, nullptr), QStringLiteral("Unzulässige Eingabe!"));
    o.AddLine(QStringLiteral("first"));
    o.AddLine(QStringLiteral("second"));
    EXPECT_EQ(BarcodeData(o, QString(), false, 2, nullptr), QStringLiteral("first"));
    EXPECT_EQ(BarcodeData(o, QStringLiteral("working"), false, 2, nullptr), QStringLiteral("working"));
    EXPECT_EQ(BarcodeData(o, QStringLiteral("working"), true, 2, nullptr), QStringLiteral("second"));
    EXPECT_EQ(BarcodeData(o, QStringLiteral("working"), true, 3, nullptr), QStringLiteral("working"));
    int expansions = 0;
    auto expand = [&](const QString& text) {
        ++expansions;
        // The copy is needed because replace changes the string in place and the argument is
        // const.
        return QString(text).replace(QStringLiteral("@#CNT1#@"), QStringLiteral("0042"));
    };
    o.SetLine(1, QStringLiteral("No @#CNT1#@"));
    EXPECT_EQ(BarcodeData(o, QString(), false, 1, expand), QStringLiteral("No 0042"));
    EXPECT_EQ(BarcodeData(o, QStringLiteral("@#TEXT1#@"), false, 1, expand), QStringLiteral("@#TEXT1#@"));
    // The callback ran once per call, for the line text as well as for the working text, even
    // though the latter held nothing it could replace.
    EXPECT_EQ(expansions, 2);
}

// The box allows the factors 2300 / 4600 = 0.5 across and 10000 / 5000 = 2.0 down. A limit flag
// can only shrink, a stretch flag takes the factor as it is, and the proportional flag uses the
// smaller factor for both directions.
TEST(BarcodeFitTest, FitRulesOfBothEngines) {
    struct Case {
        uint32_t flags;
        bool zint;
        double sx, sy;
    };
    // Natural 4600 x 5000 in a box 2300 x 10000.
    const Case cases[] = {
        {0, true, 1.0, 1.0},
        {TWHORLIMIT, true, 0.5, 0.5},  // shrinking keeps the proportions
        {TWHORLIMIT, false, 0.5, 1.0}, // the control shrinks the width only
        {TWHORSTRETCH, true, 0.5, 1.0},
        {TWHORSTRETCH | TWVERSTRETCH, true, 0.5, 2.0},
        {TWHORSTRETCH | TWVERSTRETCH | TWPROPHORLIMIT, false, 0.5, 0.5},
        {TWVERLIMIT, true, 1.0, 1.0}, // the box is higher than the symbol
    };
    for (const Case& c : cases) {
        // Both factors start without a value, so the function has to set them even when no flag
        // asks for a change.
        double sx, sy;
        render::barcodeFitFactors(c.flags, 4600, 5000, 2300, 10000, c.zint, sx, sy);
        EXPECT_DOUBLE_EQ(sx, c.sx) << c.flags << c.zint;
        EXPECT_DOUBLE_EQ(sy, c.sy) << c.flags << c.zint;
    }
}

TEST_F(BarcodeRenderingTest, FittedAndAlignedInTheBox) {
    TQVObject o = barcodeObject(tBARCODE_CODE128);
    // Only the right edge moves. Width still holds 100000, so the expected halving depends on the
    // fit going by the box edges.
    o.BoxRight = o.BoxLeft + 2300;
    o.FlagSet |= TWHORLIMIT | TWXRIGHT | TWYCENTER;
    std::optional<render::BarcodeDrawing> d = RenderZintBarcode(o, QStringLiteral("A"), BarcodeTarget{});
    ASSERT_TRUE(d);
    // 92 x 100 symbol pixels of 50 units, halved both ways.
    EXPECT_EQ(d->image.size(), QSize(WorldToScreen(2300), WorldToScreen(2500)));
    // The halved symbol is exactly as wide as the box, so right alignment has no room to move it
    // and x stays at the left edge.
    EXPECT_EQ(d->x, o.BoxLeft);
    // Centring leaves (100000 - 2500) / 2 = 48750 units above the symbol, so y is 50750.
    EXPECT_EQ(d->y, o.BoxTop + (100000 - 2500) / 2);
    EXPECT_EQ(o.OuterRight, o.BoxRight);
    // The object keeps a picture of the same size as the one returned.
    EXPECT_EQ(o.Part->Picture.size(), d->image.size());
    o.Barcode.edit().Klartext = 0; // the control's own text off
    d = RenderControlBarcode(o, QStringLiteral("A"), BarcodeTarget{});
    ASSERT_TRUE(d);
    EXPECT_EQ(d->image.height(), WorldToScreen(5000)); // the control engine keeps the height
}

// Bars in the colour of the surface would be invisible on it, so they come out white here while
// the background keeps its own colour. Colour values hold red in the low byte and blue in the high
// byte.
TEST_F(BarcodeRenderingTest, ColourOfTheSurfacePrintsWhite) {
    TQVObject o = barcodeObject(tBARCODE_CODE128);
    o.Barcode.edit().ForeColor = 0x000000;
    o.Barcode.edit().BackColor = 0xFF0000; // blue
    BarcodeTarget target;
    target.printingToPrinter = true;
    target.surfaceColour = 0x000000;
    const std::optional<render::BarcodeDrawing> d = RenderZintBarcode(o, QStringLiteral("A"), target);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->image.pixelColor(0, 0), QColor(255, 255, 255));
    // 200 units are 4 raster pixels, exactly the width of the first bar, so this is the first
    // pixel of the gap behind it.
    EXPECT_EQ(d->image.pixelColor(WorldToScreen(200), 0), QColor(0, 0, 255));
}

TEST_F(BarcodeRenderingTest, EanTextUnderTheSymbol) {
    TQVObject o = barcodeObject(tBARCODE_EANX);
    o.Zint.edit().ShowText = 1;
    o.Zint.edit().TextSize = 400;
    const std::optional<render::BarcodeDrawing> d =
        RenderZintBarcode(o, QStringLiteral("400638133393"), BarcodeTarget{});
    ASSERT_TRUE(d);
    EXPECT_EQ(testsupport::zbarDecode(d->image), QStringList{QStringLiteral("4006381333931")});
    // The first digit stands in the quiet zone left of the guard bars, below the data bars.
    int dark = 0;
    // Only the lower half of the leftmost 22 raster pixels is searched. This strip is 66 screen
    // pixels wide and ends where the first guard bar begins, so dark pixels in it can come only
    // from the text.
    for (int y = d->image.height() / 2; y < d->image.height(); ++y)
        for (int x = 0; x < WorldToScreen(22 * 50); ++x)
            dark += qGray(d->image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 0);
    // Other lengths get the plain text.
    TQVObject ean8 = barcodeObject(tBARCODE_EANX);
    ean8.Zint.edit().ShowText = 1;
    ean8.Zint.edit().TextSize = 400;
    const std::optional<render::BarcodeDrawing> short8 =
        RenderZintBarcode(ean8, QStringLiteral("1234567"), BarcodeTarget{});
    ASSERT_TRUE(short8);
    // Seven digits make an EAN-8 symbol; the weighted sum of 1234567 is 60, hence the check digit
    // 0.
    EXPECT_EQ(testsupport::zbarDecode(short8->image), QStringList{QStringLiteral("12345670")});
}

TEST_F(BarcodeRenderingTest, EanMarksOfTheLibrarysRaster) {
    // The pixel scan relies on this layout of the library's EAN-13 raster.
    TZintBarcode b;
    b.SetBarcodeType(tBARCODE_EANX);
    b.SetData(QStringLiteral("400638133393"));
    // The library's own text must be off, or its pixels would add colour changes to the rows that
    // are scanned.
    b.SetShowHumanReadableText(false);
    QImage symbol;
    ASSERT_TRUE(b.DrawToBitmap(symbol));
    EXPECT_EQ(NextColourChange(symbol, 0, 0), 22); // left quiet zone
    EXPECT_EQ(NextColourChange(symbol, 0, 22), 24);
    // The left guard ends at 28 and the 42 modules of the left half take 84 pixels, up to 112. The
    // centre guard starts with a light module of 2 pixels, so its first bar is at 114. The scan
    // uses the bottom row because the data bars do not reach it.
    EXPECT_EQ(NextColourChange(symbol, symbol.height() - 1, 28), 114); // the centre guard below the data bars
    QImage picture = symbol.convertToFormat(QImage::Format_RGB32);
    render::BarcodeTextStyle style{QStringLiteral("DejaVu Sans"), 12, Qt::black, Qt::white};
    // The scan reads the untouched raster while the text goes into a separate copy, so drawn
    // digits cannot disturb the search for the guards.
    EXPECT_TRUE(render::DrawEanText(picture, symbol, QStringLiteral("400638133393"), style));
    EXPECT_NE(picture, symbol.convertToFormat(QImage::Format_RGB32));
}

// Rotation is given in tenths of a degree, so 900 is a quarter turn and exchanges width and
// height.
TEST_F(BarcodeRenderingTest, TurnedSymbolStillReads) {
    TQVObject o = barcodeObject(tBARCODE_CODE128);
    o.Rotation = 900;
    const std::optional<render::BarcodeDrawing> d =
        RenderZintBarcode(o, QStringLiteral("Turned"), BarcodeTarget{});
    ASSERT_TRUE(d);
    TQVObject upright = barcodeObject(tBARCODE_CODE128);
    const std::optional<render::BarcodeDrawing> u =
        RenderZintBarcode(upright, QStringLiteral("Turned"), BarcodeTarget{});
    EXPECT_EQ(d->image.size(), u->image.size().transposed());
    EXPECT_EQ(testsupport::zbarDecode(d->image), QStringList{QStringLiteral("Turned")});
    EXPECT_EQ(d->x, o.OuterLeft);
    // The outer rectangle has to follow the turned picture, not the upright symbol.
    EXPECT_EQ(o.OuterRight - o.OuterLeft, ScreenToWorld(d->image.width()));
}

// The mirroring applies to the returned image only; the picture stored in the object stays
// upright. The position is mirrored too.
TEST_F(BarcodeRenderingTest, MirroredPageLayout) {
    TQVObject o = barcodeObject(tBARCODE_CODE128);
    BarcodeTarget target;
    target.pageTurn = true;
    target.layoutType = 1;
    target.pageWidth = 200000;
    target.pageHeight = 150000;
    const std::optional<render::BarcodeDrawing> d = RenderZintBarcode(o, QStringLiteral("A"), target);
    ASSERT_TRUE(d);
    const QImage upright = o.Part->Picture;
    EXPECT_EQ(d->image, upright.mirrored(true, false));
    const int32_t halfWidth = ScreenToWorld(upright.width() / 2);
    const int32_t cx = ScreenToWorld(upright.width()) / 2 + o.BoxLeft;
    // The symbol is 4600 units wide, so its centre is at 2300 + 1000 = 3300 and x becomes 200000 -
    // 2300 - 3300 = 194400. Its right edge is then 1000 units from the right page edge, as far as
    // BoxLeft was from the left.
    EXPECT_EQ(d->x, target.pageWidth - halfWidth - cx);
}

// Printer canvases take the bars as rectangles: drawn out they give the
// picture the screen shows, at the same place, in every page layout.
TEST_F(BarcodeRenderingTest, PrintedBarsMatchThePicture) {
    // Paints the rectangles as a printer canvas would. The pen is off because an outline would
    // make each bar wider than its rectangle.
    auto barsDrawn = [](const render::BarcodeDrawing& d) {
        QImage image(d.pixelSize, QImage::Format_RGB32);
        image.fill(d.background);
        QPainter p(&image);
        p.setPen(Qt::NoPen);
        p.setBrush(d.barColour);
        p.drawRects(d.bars.data(), int(d.bars.size()));
        return image;
    };
    struct Case {
        TZBType type;
        uint8_t layoutType;
        const char* data;
        const char* read; // what a scanner reads upright; null for symbols it does not know
    };
    const Case cases[] = {
        {tBARCODE_CODE128, 0, "Bars42", "Bars42"},
        {tBARCODE_CODE128, 1, "Bars42", nullptr},
        {tBARCODE_CODE128, 2, "Bars42", nullptr},
        {tBARCODE_CODE128, 3, "Bars42", nullptr},
        {tBARCODE_CODE128, 4, "Bars42", nullptr},
        {tBARCODE_CODE128, 5, "Bars42", nullptr},
        {tBARCODE_QRCODE, 0, "Bars42", "Bars42"},
        {tBARCODE_DATAMATRIX, 3, "Bars42", nullptr},
        {tBARCODE_AZTEC, 5, "Bars42", nullptr},
        {tBARCODE_EANX, 0, "400638133393", "4006381333931"},
        {tBARCODE_UPCA, 0, "72527273070", "0725272730706"},
        {tBARCODE_C25INTER, 0, "123456", "123456"},
        {tBARCODE_CODE39, 0, "CODE39", "CODE39"},
        {tBARCODE_CODE16K, 0, "Bars42", nullptr},
        {tBARCODE_RSS14STACK, 0, "0400638133393", nullptr},
    };
    for (const Case& c : cases) {
        BarcodeTarget target;
        target.pageTurn = true;
        target.layoutType = c.layoutType;
        target.pageWidth = 200000;
        target.pageHeight = 150000;
        // Picture and bars each get an object of their own, since the first rendering would leave
        // its results behind for the second.
        TQVObject screen = barcodeObject(c.type);
        screen.Barcode.edit().ForeColor = 0x800000;
        const std::optional<render::BarcodeDrawing> picture =
            RenderZintBarcode(screen, QString::fromLatin1(c.data), target);
        // This is the only setting that changes between the two renderings, so any difference
        // comes from the way the bars are delivered.
        target.vectorBars = true;
        TQVObject printed = barcodeObject(c.type);
        printed.Barcode.edit().ForeColor = 0x800000;
        const std::optional<render::BarcodeDrawing> bars =
            RenderZintBarcode(printed, QString::fromLatin1(c.data), target);
        ASSERT_TRUE(picture && bars);
        ASSERT_FALSE(bars->bars.empty()) << int(c.type);
        // A drawing carries either bars or an image, so a caller can tell by the empty one how to
        // print it.
        EXPECT_TRUE(bars->image.isNull());
        EXPECT_EQ(std::tie(bars->x, bars->y), std::tie(picture->x, picture->y)) << int(c.type);
        // The pixel comparison below uses the same coordinates in both images and needs equal
        // sizes.
        ASSERT_EQ(bars->pixelSize, picture->image.size()) << int(c.type) << " " << int(c.layoutType);
        const QImage drawn = barsDrawn(*bars);
        const QImage expected = picture->image.convertToFormat(QImage::Format_RGB32);
        // A turned picture may lie a pixel aside: a pixel counts when no neighbour of it matches.
        auto matches = [&](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (expected.valid(x + dx, y + dy) && expected.pixel(x + dx, y + dy) == drawn.pixel(x, y))
                        return true;
            return false;
        };
        qsizetype differing = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                differing += !matches(x, y);
        // Fewer than one pixel in 200 may lack a match. For an image of 300 x 300 pixels that
        // means fewer than 90000 / 200 = 450.
        EXPECT_LT(differing, drawn.width() * drawn.height() / 200) << int(c.type) << " " << int(c.layoutType);
        if (c.read)
            EXPECT_EQ(testsupport::zbarDecode(drawn), QStringList{QString::fromLatin1(c.read)})
                << int(c.type);
    }
    // Shapes other than rectangles, human-readable text and turned symbols stay pictures.
    BarcodeTarget target;
    target.vectorBars = true;
    TQVObject maxi = barcodeObject(tBARCODE_MAXICODE);
    TQVObject text = barcodeObject(tBARCODE_CODE128);
    text.Zint.edit().ShowText = 1;
    TQVObject turnedObject = barcodeObject(tBARCODE_CODE128);
    turnedObject.Rotation = 450;
    // Pointers are used because rendering changes the object, while a braced list of objects would
    // hold const copies.
    for (TQVObject* o : {&maxi, &text, &turnedObject}) {
        const std::optional<render::BarcodeDrawing> d = RenderZintBarcode(*o, QStringLiteral("A1"), target);
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->bars.empty());
        EXPECT_FALSE(d->image.isNull());
    }
}

// The picture replaces the content of a text object: the kind changes, the rotation stays, and
// width and height shrink to the scaled picture with the upper left corner kept in place.
TEST_F(BarcodeRenderingTest, ListPictureScaledIntoTheBox) {
    const QString folder = testsupport::makeTempFolder();
    QImage picture(60, 30, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/logo.bmp")));
    TQVObject copy;
    copy.Kind = qokTextBlock;
    copy.BoxLeft = 500;
    copy.BoxTop = 700;
    copy.Width = 2000;
    copy.Height = 2000;
    copy.Rotation = 450;
    LoadListPicture(copy, folder + QStringLiteral("/logo.bmp"), nullptr);
    EXPECT_EQ(copy.Kind, qokBitmap);
    EXPECT_EQ(copy.Temporary, 1);
    // 60 x 30 pixels are 1000 x 500 units; the smaller factor 2 keeps the proportions.
    EXPECT_EQ(copy.Width, 2000);
    // The factors are 2000 / 1000 = 2 and 2000 / 500 = 4. Taking 4 would make the picture 4000
    // units wide, beyond the box.
    EXPECT_EQ(copy.Height, 1000);
    EXPECT_EQ(copy.BoxRight, 2500);
    EXPECT_EQ(copy.BoxBottom, 1700);
    EXPECT_EQ(copy.Rotation, 450);
    // The loaded picture keeps its own pixels; only the box carries the scaling.
    EXPECT_EQ(copy.Part->SecondPicture.size(), QSize(60, 30));
}

} // namespace
