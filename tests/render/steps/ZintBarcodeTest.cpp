/*
 * Tests the wrapper around a libzint symbol, from its property setters to the raster it hands back
 * as a QImage. Setters write into the library's structure and report each change to a handler;
 * encoding and drawing then work from that structure. Further tests cover the translation between
 * the program's own type ordinals and the library's numbers, with one sample encoded for each
 * ordinal. The last ones cover the size query for a model object and the row copy from the
 * library's bitmap.
 */
#include <gtest/gtest.h>
#include <zint.h>

#include <stdexcept>

#include "model/QVObject.h"
#include "render/steps/ZintBarcode.h"

namespace {

// Other tests rely on these defaults: the failing change handler below expects the initial data to
// be back in place.
TEST(ZintBarcodeTest, NewBarcodeDefaults) {
    TZintBarcode b;
    EXPECT_EQ(b.Data(), QStringLiteral("123456789"));
    EXPECT_EQ(b.Rotation(), r0);
    EXPECT_EQ(b.Scale(), 1.0f);
    EXPECT_TRUE(b.ShowHumanReadableText());
    EXPECT_FALSE(b.Stacked());
    EXPECT_EQ(b.Symbol()->input_mode, UNICODE_MODE);
}

TEST(ZintBarcodeTest, ColourIsStoredAsHexAndDrawn) {
    TZintBarcode b;
    b.SetBarcodeType(tBARCODE_CODE128);
    b.SetData(QStringLiteral("A"));
    b.SetShowHumanReadableText(false);
    b.SetFGColor(0x0000FF); // red
    // The hex text keeps the byte order of the number, with red in the low byte, although libzint
    // itself takes such a text as RRGGBB. The pixel check below makes sure that the drawn colour
    // is red all the same.
    EXPECT_STREQ(b.Symbol()->fgcolour, "0000ff");
    EXPECT_EQ(b.FGColor(), 0x0000FFu);
    QImage picture;
    ASSERT_TRUE(b.DrawToBitmap(picture));
    // Code 128 "A": 46 modules of two pixels each, 100 rows.
    EXPECT_EQ(picture.size(), QSize(92, 100));
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(255, 0, 0)); // the start character's first bar
    // The first bar is two modules or 4 pixels wide, so x = 4 is the first pixel of the space
    // after it.
    EXPECT_EQ(picture.pixelColor(4, 0), QColor(255, 255, 255));
}

// The wrapper has option bits of its own, so both directions are checked: what arrives in the
// library's field and what is read back from it.
TEST(ZintBarcodeTest, OutputOptionsMapToLibraryFlags) {
    TZintBarcode b;
    b.SetOutputOptions(zbOption(tREADER_INIT) | zbOption(tSMALL_TEXT));
    // The library's two flags are 16 and 32, which together make 48.
    EXPECT_EQ(b.Symbol()->output_options, 48);
    EXPECT_EQ(b.OutputOptions(), zbOption(tREADER_INIT) | zbOption(tSMALL_TEXT));
    b.SetOutputOptions(zbOption(tBARCODE_BIND) | zbOption(tBARCODE_BOX));
    // A new set replaces the old one; the two flags from before must be gone.
    EXPECT_EQ(b.Symbol()->output_options, BARCODE_BIND | BARCODE_BOX);
}

// The factor applies to both directions: 92 x 1.5 = 138 and 100 x 1.5 = 150.
TEST(ZintBarcodeTest, ScaleStretchesTheBitmap) {
    TZintBarcode b;
    b.SetBarcodeType(tBARCODE_CODE128);
    b.SetData(QStringLiteral("A"));
    b.SetShowHumanReadableText(false);
    b.SetScale(1.5f);
    QImage picture;
    ASSERT_TRUE(b.DrawToBitmap(picture));
    EXPECT_EQ(picture.size(), QSize(138, 150));
}

// Each setter calls the handler once. A handler can refuse a change by throwing: the setter then
// puts the old value back and lets the exception through to the caller.
TEST(ZintBarcodeTest, ChangeHandlerAndItsFailure) {
    TZintBarcode b;
    int calls = 0;
    b.OnChange = [&](TZintBarcode&) { ++calls; };
    b.SetHeight(20);
    b.SetOption2(3);
    EXPECT_EQ(calls, 2);
    b.OnChange = [](TZintBarcode&) { throw std::runtime_error("refused"); };
    EXPECT_THROW(b.SetData(QStringLiteral("new")), std::runtime_error);
    // The handler runs after the new value is set, so without the restoring step "new" would
    // remain here.
    EXPECT_EQ(b.Data(), QStringLiteral("123456789"));
    EXPECT_THROW(b.SetBarcodeType(tBARCODE_QRCODE), std::runtime_error);
    // The type was never set in this test, so Code 128 is the value a new barcode starts with.
    EXPECT_EQ(b.BarcodeType(), tBARCODE_CODE128);
}

// Assign copies everything but calls the target's handler a single time, so a listener does not
// react to a half-copied state. A property added to the class needs a line in both halves of this
// test.
TEST(ZintBarcodeTest, AssignCopiesEveryPropertyAndNotifiesOnce) {
    TZintBarcode source;
    source.SetBarcodeType(tBARCODE_QRCODE);
    source.SetData(QStringLiteral("Grüße"));
    // The values differ from the defaults wherever those are known from the first test, such as
    // scale 1, rotation r0 and visible text. A property left out of the copy would therefore be
    // noticed.
    source.SetScale(2.0f);
    source.SetHeight(30);
    source.SetBorderWidth(2);
    source.SetOutputOptions(zbOption(tBARCODE_BOX));
    source.SetFGColor(0x112233);
    source.SetBGColor(0x445566);
    source.SetOption1(2);
    source.SetOption2(5);
    source.SetOption3(928);
    source.SetRotation(r270);
    source.SetPrimary("PRIMARY");
    source.SetShowHumanReadableText(false);
    source.SetStacked(true);
    TZintBarcode target;
    int calls = 0;
    // The handler is attached just before Assign, so the count holds nothing but that call.
    target.OnChange = [&](TZintBarcode&) { ++calls; };
    target.Assign(source);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(target.BarcodeType(), tBARCODE_QRCODE);
    EXPECT_EQ(target.Data(), QStringLiteral("Grüße"));
    EXPECT_EQ(target.Scale(), 2.0f);
    EXPECT_EQ(target.Height(), 30);
    EXPECT_EQ(target.BorderWidth(), 2);
    EXPECT_EQ(target.OutputOptions(), zbOption(tBARCODE_BOX));
    EXPECT_EQ(target.FGColor(), 0x112233u);
    EXPECT_EQ(target.BGColor(), 0x445566u);
    EXPECT_EQ(target.Option1(), 2);
    EXPECT_EQ(target.Option2(), 5);
    EXPECT_EQ(target.Option3(), 928);
    EXPECT_EQ(target.Rotation(), r270);
    EXPECT_EQ(target.Primary(), QByteArray("PRIMARY"));
    EXPECT_FALSE(target.ShowHumanReadableText());
    EXPECT_TRUE(target.Stacked());
}

// The library's field has room for 128 bytes including the closing zero. Longer input is cut, not
// refused.
TEST(ZintBarcodeTest, PrimaryKeepsAtMost127Bytes) {
    TZintBarcode b;
    b.SetPrimary(QByteArray(200, '7'));
    EXPECT_EQ(b.Primary().size(), 127);
}

// An EAN symbol takes no letters. The failure shows as a false result with a message and not as an
// exception, and drawing the same data fails too.
TEST(ZintBarcodeTest, RejectedDataGivesTheLibrarysMessage) {
    TZintBarcode b;
    b.SetBarcodeType(tBARCODE_EANX);
    b.SetData(QStringLiteral("ABC"));
    EXPECT_FALSE(b.Encode());
    EXPECT_FALSE(b.ErrorText().isEmpty());
    QImage picture;
    EXPECT_FALSE(b.DrawToBitmap(picture));
}

// A quarter turn exchanges the sides of the 92 x 100 raster.
TEST(ZintBarcodeTest, RotationTurnsTheRaster) {
    TZintBarcode b;
    b.SetBarcodeType(tBARCODE_CODE128);
    b.SetData(QStringLiteral("A"));
    b.SetShowHumanReadableText(false);
    b.SetRotation(r90);
    QImage picture;
    ASSERT_TRUE(b.DrawToBitmap(picture));
    EXPECT_EQ(picture.size(), QSize(100, 92));
}

// The ordinals are what model objects hold as their barcode type, so their order must not change.
// The library's numbers have gaps, so the two cannot be converted by an offset: ordinal 3 is
// number 4, but ordinal 4 is number 6.
TEST(ZBTypeTest, OrdinalsMapToLibraryNumbers) {
    // The libzint number of every ordinal, in stored order.
    const int expected[kZBTypeCount] = {1,   2,   3,   4,   6,   7,   8,   9,   13,  16,  18,  20,  21,  22,
                                        23,  24,  25,  28,  29,  30,  31,  32,  34,  37,  40,  47,  49,  50,
                                        51,  52,  53,  55,  56,  57,  58,  60,  63,  66,  67,  68,  69,  70,
                                        71,  72,  74,  75,  76,  77,  79,  80,  81,  82,  84,  85,  86,  87,
                                        89,  90,  92,  93,  97,  98,  99,  102, 104, 106, 108, 110, 112, 128,
                                        129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142};
    // Checking both directions for each ordinal also proves that no two ordinals share a number.
    for (int i = 0; i < kZBTypeCount; ++i) {
        EXPECT_EQ(ZBTypeToZint(i), expected[i]) << i;
        EXPECT_EQ(ZintToZBType(expected[i]), TZBType(i)) << i;
    }
    // A library type without an ordinal falls back to Code 11, and so does an ordinal beyond the
    // table, such as 200.
    EXPECT_EQ(ZintToZBType(BARCODE_ULTRA), tBARCODE_CODE11);
    EXPECT_EQ(ZBTypeToZint(200), BARCODE_CODE11);
    TZintBarcode b;
    b.SetBarcodeType(tBARCODE_GRIDMATRIX);
    // The symbol holds the library's number, while the getter translates it back to the ordinal.
    EXPECT_EQ(b.Symbol()->symbology, BARCODE_GRIDMATRIX);
    EXPECT_EQ(b.BarcodeType(), tBARCODE_GRIDMATRIX);
}

// Proves that the linked library can encode each type the program offers. The samples are found by
// ordinal, so their order must match the type list; an inserted or moved row would feed data to
// the wrong symbology.
TEST(ZBTypeTest, EveryOrdinalEncodesASample) {
    struct Sample {
        const char* data;
        // Only composite symbols need this second text. It holds the linear part, while data holds
        // the two-dimensional part above it.
        const char* primary = "";
    };
    // The samples keep bare pointers into this array, so it has to live unchanged until the loop
    // is done.
    const QByteArray gs1 = "[01]04006381333931";
    const Sample samples[kZBTypeCount] = {{"123-45"},
                                          {"123456"},
                                          {"123456"},
                                          {"123456"},
                                          {"123456"},
                                          {"123456"},
                                          {"CODE39"},
                                          {"Code39ext"},
                                          {"400638133393"},
                                          {gs1.constData()},
                                          {"A123456B"},
                                          {"Code128"},
                                          {"1234567890123"},
                                          {"12345678901"},
                                          {"CODE16K"},
                                          {"CODE49"},
                                          {"CODE93"},
                                          {"123456"},
                                          {"0400638133393"},
                                          {"0400638133393"},
                                          {gs1.constData()},
                                          {"Telepen"},
                                          {"72527273070"},
                                          {"0123456"},
                                          {"12345"},
                                          {"123456"},
                                          {"A"},
                                          {"LOGMARS"},
                                          {"123456"},
                                          {"123456"},
                                          {"12345"},
                                          {"PDF417"},
                                          {"PDF417"},
                                          {"MaxiCode"},
                                          {"QR Code"},
                                          {"Code128B"},
                                          {"12345678"},
                                          {"12345678"},
                                          {"12345678"},
                                          {"12345678"},
                                          {"9780306406157"},
                                          {"W1J0TR01"},
                                          {"DataMatrix"},
                                          {"0400638133393"},
                                          {"CodablockF"},
                                          {"12345678901234567"},
                                          {"15400233-16-4-205"},
                                          {"123456"},
                                          {"0400638133393"},
                                          {"0400638133393"},
                                          {gs1.constData()},
                                          {"12345678901"},
                                          {"MicroPDF"},
                                          {"01234567094987654321"},
                                          {"12345ABCDEF"},
                                          {"123456"},
                                          {"1540014128876"},
                                          {"1231FZ13XHS"},
                                          {"Aztec"},
                                          {"DAFTDTF"},
                                          {"12345"},
                                          {"A123BJC5D6E71"},
                                          {"A123BJC5D6E71"},
                                          {"A123BJC5D6E71"},
                                          {"A123BJC5D6E71"},
                                          {"A123BJC5D6E71"},
                                          {"A123BJC5D6E71"},
                                          {"A123BJC5D6E71"},
                                          {"A123BJC5D6E71"},
                                          {"125"},
                                          {"14352312"},
                                          {"[99]1234-abcd", "331234567890"},
                                          {"[10]1234-abcd", "[01]03312345678903"},
                                          {"[99]1234-abcd", "0361234567890"},
                                          {"[99]1234-abcd", "1311234567890"},
                                          {"[99]1234-abcd", "[01]03612345678901"},
                                          {"[99]1234-abcd", "72527270270"},
                                          {"[99]1234-abcd", "0654321"},
                                          {"[99]1234-abcd", "0361234567890"},
                                          {"[99]1234-abcd", "0361234567890"},
                                          {"[99]1234-abcd", "[01]03612345678901"},
                                          {"1234"},
                                          {"Code One"},
                                          {"Grid Matrix"}};
    for (int i = 0; i < kZBTypeCount; ++i) {
        TZintBarcode b;
        b.SetBarcodeType(TZBType(i));
        b.SetData(QString::fromUtf8(samples[i].data));
        b.SetPrimary(samples[i].primary);
        QImage picture;
        // The loop goes on after a failure, so one run reports each ordinal that cannot be drawn,
        // with the library's message.
        EXPECT_TRUE(b.DrawToBitmap(picture)) << i << ": " << b.ErrorText().toStdString();
        EXPECT_FALSE(picture.isNull()) << i;
    }
}

// The empty text makes the function use the data stored in the object. Rejected data gives 0 x 0
// instead of an error.
TEST(GetBarcodeBitmapSizeTest, SizeOfTheSymbolOrZero) {
    TQVObject o;
    o.Zint.edit().BarcodeType = tBARCODE_CODE128;
    o.Barcode.edit().Data = QStringLiteral("A");
    // Starting at -1 shows that both results are really written.
    int w = -1, h = -1;
    GetBarcodeBitmapSize(o, QString(), w, h);
    EXPECT_EQ(w, 92);
    EXPECT_EQ(h, 100);
    o.Zint.edit().BarcodeType = tBARCODE_EANX;
    o.Barcode.edit().Data = QStringLiteral("letters");
    GetBarcodeBitmapSize(o, QString(), w, h);
    // The variables still hold 92 and 100 from the first call, so the zeros prove that a failure
    // overwrites old sizes.
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST(CopySymbolBitmapTest, RowsAreCopiedUnchanged) {
    TZintBarcode b;
    b.SetBarcodeType(tBARCODE_QRCODE);
    b.SetData(QStringLiteral("x"));
    // Encoding alone has to fill the library's bitmap, since the copy reads it without drawing
    // first.
    ASSERT_TRUE(b.Encode());
    QImage picture;
    CopySymbolBitmap(b.Symbol(), picture);
    // The sizes must agree before the rows are compared, or the comparison could read past the end
    // of either buffer.
    ASSERT_EQ(picture.width(), b.Symbol()->bitmap_width);
    ASSERT_EQ(picture.height(), b.Symbol()->bitmap_height);
    const int w = b.Symbol()->bitmap_width;
    // The library packs its rows without gaps at 3 bytes per pixel, while QImage pads each line to
    // a multiple of 4 bytes. One block comparison would drift apart, so single rows are compared,
    // every seventh as a sample.
    for (int y = 0; y < picture.height(); y += 7)
        EXPECT_EQ(0, memcmp(picture.constScanLine(y), b.Symbol()->bitmap + size_t(y) * w * 3, size_t(w) * 3))
            << y;
    // A null symbol clears the picture, so nothing is left over from the copy before.
    CopySymbolBitmap(nullptr, picture);
    EXPECT_TRUE(picture.isNull());
}

} // namespace
