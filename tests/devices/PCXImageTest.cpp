/*
 * Checks the PCX reader and writer against files built byte by byte in the helpers. Each golden
 * entry pairs a picture with its exact file, and the tests use it in both directions: writing must
 * give these bytes, and reading them must give these pixels. Further tests cover the run coding of
 * single lines, damaged files, one-bit output, the clipboard and the registration by extension.
 * Loading and saving report failure through a returned text, so an empty string means success.
 */
#include "devices/PCXImage.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMimeData>

#include "language/LanguageText.h"
#include "platform/PictureFormats.h"
#include "support/TestEnvironment.h"

namespace {

// Takes int because values above 127 would be a narrowing error in a list of char where char is
// signed.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

// The header as a PCX file of that size and depth must carry it, built from the format table.
QByteArray header(int width, int height, int bits, int planes, int lineBytes) {
    QByteArray h(128, '\0');
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = char(bits);
    // The header holds the last column and row, not the size, low byte first: a width of 4096 is
    // stored as 0x0FFF. The first column and row at offsets 4 to 7 stay zero.
    h[8] = char((width - 1) & 0xFF);
    h[9] = char((width - 1) >> 8);
    h[10] = char((height - 1) & 0xFF);
    h[11] = char((height - 1) >> 8);
    h[12] = h[14] = 72;
    h[65] = char(planes);
    h[66] = char(lineBytes & 0xFF);
    h[67] = char(lineBytes >> 8);
    h[68] = 1;
    return h;
}

QByteArray paletteBlock(std::initializer_list<int> rgb) {
    QByteArray p = bytes({12}) + bytes(rgb);
    // 769 = 1 marker byte + 256 x 3 colour bytes. Entries not given are black.
    return p + QByteArray(769 - p.size(), '\0');
}

// Ten pixels do not fill two bytes, so this picture also tests the padding bits.
QImage monoRows() {
    // Row 0 black, row 1 white, 10 pixels wide.
    QImage m(10, 2, QImage::Format_Mono);
    // Index 1 is white, which matches the set bits in the file.
    m.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    m.fill(0);
    for (int x = 0; x < 10; ++x)
        m.setPixel(x, 1, 1);
    return m;
}

QImage indexedRow() {
    // The two equal pixels make a run. The last index, 0xC5, looks like a run count in the file
    // and therefore needs a count of its own.
    QImage m(3, 1, QImage::Format_Indexed8);
    QList<QRgb> table(256, qRgb(0, 0, 0));
    table[5] = qRgb(255, 0, 0);
    table[0xC5] = qRgb(0, 0, 255);
    m.setColorTable(table);
    m.setPixel(0, 0, 5);
    m.setPixel(1, 0, 5);
    m.setPixel(2, 0, 0xC5);
    return m;
}

QImage rgbRow() {
    QImage m(2, 1, QImage::Format_RGB32);
    // Red and blue are equal in both pixels and green is not, so each plane is coded differently
    // and swapped planes would show.
    m.setPixel(0, 0, qRgb(10, 20, 30));
    m.setPixel(1, 0, qRgb(10, 200, 30));
    return m;
}

QByteArray indexedPalette() {
    QByteArray p(769, '\0');
    p[0] = 12;
    // Entry n starts at 1 + 3n, after the marker byte.
    p[1 + 15] = char(255);           // entry 5: red
    p[1 + 3 * 0xC5 + 2] = char(255); // entry 0xC5: blue
    return p;
}

struct Golden {
    const char* name;
    QImage picture;
    QByteArray file;
};

// Other tests pick entries by position, so the order is fixed: 1 bit, 8 bit, 24 bit. In the first
// file the black row is 0x00 0x3F, two black pixels and six white padding bits, and the white row
// is a run of two 0xFF.
std::vector<Golden> goldenFiles() {
    return {
        {"1 bit, padded with white", monoRows(),
         header(10, 2, 1, 1, 2) + bytes({0x00, 0x3F, 0xC2, 0xFF}) + paletteBlock({0, 0, 0, 255, 255, 255})},
        {"8 bit", indexedRow(), header(3, 1, 8, 1, 3) + bytes({0xC2, 0x05, 0xC1, 0xC5}) + indexedPalette()},
        {"24 bit, planes red green blue", rgbRow(),
         header(2, 1, 8, 3, 2) + bytes({0xC2, 10, 20, 0xC1, 200, 0xC2, 30})},
    };
}

TEST(PCXImageTest, TinyPicturesAreWrittenByteForByte) {
    const QString folder = testsupport::makeTempFolder();
    for (const Golden& g : goldenFiles()) {
        SCOPED_TRACE(g.name);
        TPCXImage pcx;
        pcx.Assign(g.picture);
        const QString path = QDir(folder).filePath(QStringLiteral("tiny.pcx"));
        ASSERT_EQ(pcx.SaveToFile(path), QString());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Hex text makes a difference readable in the test output.
        EXPECT_EQ(f.readAll().toHex(' '), g.file.toHex(' '));
    }
}

TEST(PCXImageTest, TinyFilesReadBackTheirPixels) {
    for (const Golden& g : goldenFiles()) {
        SCOPED_TRACE(g.name);
        TPCXImage pcx;
        ASSERT_EQ(pcx.LoadFromBytes(g.file), QString());
        EXPECT_EQ(pcx.GetWidth(), g.picture.width());
        EXPECT_EQ(pcx.GetHeight(), g.picture.height());
        // A 32-bit picture in memory counts as 24 bits, the depth of the file.
        EXPECT_EQ(pcx.pixelFormatBits(), g.picture.depth() == 32 ? 24 : g.picture.depth());
        for (int y = 0; y < g.picture.height(); ++y)
            for (int x = 0; x < g.picture.width(); ++x)
                EXPECT_EQ(pcx.Bitmap.pixel(x, y), g.picture.pixel(x, y)) << x << "," << y;
        QBuffer again;
        again.open(QIODevice::WriteOnly);
        // Saving what was loaded must give the same file, also for the one-bit picture, whose
        // bitmap is wider than its stated width.
        ASSERT_EQ(pcx.SaveToStream(again), QString());
        EXPECT_EQ(again.data(), g.file);
    }
}

// The bitmap keeps whole bytes, two for ten pixels, while GetWidth gives the width from the
// header. Code that draws or measures has to know which of the two it uses.
TEST(PCXImageTest, TenPixelWideMonochromeReadsBackSixteenWide) {
    TPCXImage pcx;
    ASSERT_EQ(pcx.LoadFromBytes(goldenFiles()[0].file), QString());
    EXPECT_EQ(pcx.GetWidth(), 10);
    ASSERT_EQ(pcx.Bitmap.width(), 16);
    EXPECT_EQ(pcx.Bitmap.format(), QImage::Format_Mono);
    // The padding of the black row is white.
    EXPECT_EQ(pcx.Bitmap.pixel(9, 0), qRgb(0, 0, 0));
    EXPECT_EQ(pcx.Bitmap.pixel(10, 0), qRgb(255, 255, 255));
    EXPECT_EQ(pcx.Bitmap.pixel(15, 0), qRgb(255, 255, 255));
}

// A count byte is 0xC0 plus the length, so a run ends at 63 (0xFF). 130 equal bytes become 63 + 63
// + 4, the last with count 0xC4. A single byte stands alone below 0xC0 and needs the count 0xC1
// from there on, or it would be read as a count itself.
TEST(PCXImageTest, RunsStopAtSixtyThreeAndMarkHighSingleBytes) {
    struct Case {
        const char* name;
        QByteArray line;
        QByteArray coded;
    } cases[] = {
        {"63 equal then another", QByteArray(63, 0x20) + bytes({0x21}), bytes({0xFF, 0x20, 0x21})},
        {"64 equal low bytes", QByteArray(64, 0x20), bytes({0xFF, 0x20, 0x20})},
        {"64 equal high bytes", QByteArray(64, char(0xD0)), bytes({0xFF, 0xD0, 0xC1, 0xD0})},
        {"single high byte", bytes({0xC5}), bytes({0xC1, 0xC5})},
        {"single 0xC0", bytes({0xC0}), bytes({0xC1, 0xC0})},
        {"single low byte", bytes({0x7F}), bytes({0x7F})},
        {"130 equal", QByteArray(130, 0x01), bytes({0xFF, 0x01, 0xFF, 0x01, 0xC4, 0x01})},
    };
    for (const Case& c : cases) {
        QByteArray out;
        printing::encodePcxLine(reinterpret_cast<const uint8_t*>(c.line.constData()), int(c.line.size()),
                                out);
        EXPECT_EQ(out.toHex(' '), c.coded.toHex(' ')) << c.name;
    }
}

TEST(PCXImageTest, DamagedFilesAreRefusedAndChangeNothing) {
    const QByteArray good = goldenFiles()[1].file;
    // Changes one byte of the 8-bit file. A first column of 9 with the last column at 2, for
    // example, makes the width negative.
    auto patched = [&](int at, int value) {
        QByteArray b = good;
        b[at] = char(value);
        return b;
    };
    QByteArray wide = header(4096, 1, 8, 1, 4096) + bytes({0}) + indexedPalette();
    // 4095 x 65535 is about 268 million pixels and is refused by size. The next picture, about 65
    // million, passes that check but has only 2000 data bytes, less than one line.
    QByteArray huge = header(4095, 65535, 8, 1, 4095) + QByteArray(2000, 0x7F) + indexedPalette();
    QByteArray tall = header(4095, 16000, 8, 1, 4095) + QByteArray(2000, 0x7F) + indexedPalette();
    QByteArray badMarker = good;
    // The palette block is found from the end of the file, so its marker is 769 bytes before it.
    badMarker[good.size() - 769] = 11;
    const QString truncated = GetLanguageText(printing::kTextPcxTruncated);
    struct Case {
        const char* name;
        QByteArray file;
        QString error;
    } cases[] = {
        {"short header", good.left(100), truncated},
        {"identification", patched(0, 11), QStringLiteral("Illegal identification byte in PCX file header")},
        {"version 3", patched(1, 3),
         QStringLiteral("Only PC Paintbrush (plus) V3.0 and higher are supported")},
        {"negative width", patched(4, 9), QStringLiteral("Illegal width entry in PCX file header")},
        {"negative height", patched(6, 9), QStringLiteral("Illegal height entry in PCX file header")},
        {"4096 wide", wide, QStringLiteral("Width of PCX image is too large to handle")},
        {"4 bits", patched(3, 4), QStringLiteral("Unsupported PCX format")},
        {"no palette block", good.left(132), QStringLiteral("Invalid palette signature found")},
        {"palette marker", badMarker, QStringLiteral("Invalid palette signature found")},
        {"data cut short", header(3, 2, 8, 1, 3) + bytes({0xC2, 0x05, 0xC1, 0xC5, 0xC3}) + indexedPalette(),
         truncated},
        {"run count without its byte", header(2, 1, 8, 3, 2) + bytes({0xC2, 10, 20, 0xC1}), truncated},
        {"huge height", huge, GetLanguageText(printing::kTextPcxTooLarge)},
        {"tall with little data", tall, truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPCXImage pcx;
        // A good 24-bit picture is loaded first. It differs from the damaged files in width and
        // depth, so a partly applied load would be noticed.
        ASSERT_EQ(pcx.LoadFromBytes(goldenFiles()[2].file), QString());
        const QImage before = pcx.Bitmap;
        EXPECT_EQ(pcx.LoadFromBytes(c.file), c.error);
        EXPECT_EQ(pcx.Bitmap, before);
        EXPECT_EQ(pcx.GetWidth(), 2);
        EXPECT_EQ(pcx.pixelFormatBits(), 24);
    }
    // An empty text would mean success and make the comparisons above worthless.
    EXPECT_FALSE(truncated.isEmpty());
}

TEST(PCXImageTest, RunsReachingPastTheLineEndAreDropped) {
    // A run of 5 in a line of 3, then the next line.
    const QByteArray file = header(3, 2, 8, 1, 3) + bytes({0xC5, 0x05, 0x01, 0x02, 0x03}) + indexedPalette();
    TPCXImage pcx;
    ASSERT_EQ(pcx.LoadFromBytes(file), QString());
    EXPECT_EQ(pcx.Bitmap.pixelIndex(2, 0), 5);
    EXPECT_EQ(pcx.Bitmap.pixelIndex(0, 1), 1);
    EXPECT_EQ(pcx.Bitmap.pixelIndex(2, 1), 3);
}

TEST(PCXImageTest, MonochromeWriterMakesOneBitFilesFromAnyPicture) {
    QImage colour(9, 1, QImage::Format_RGB32);
    colour.fill(Qt::white);
    colour.setPixel(0, 0, qRgb(0, 0, 0));
    TPCXImage pcx;
    pcx.Assign(colour);
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    // Leaves old content in the stream and the position at 2000; the picture is still expected at
    // the very start.
    stream.write(QByteArray(2000, 'x'));
    ASSERT_EQ(pcx.SaveMonochromeToStream(stream), QString());
    const QByteArray expected =
        header(9, 1, 1, 1, 2) + bytes({0x7F, 0xC1, 0xFF}) + paletteBlock({0, 0, 0, 255, 255, 255});
    EXPECT_EQ(stream.data().left(expected.size()).toHex(' ').toStdString(), expected.toHex(' ').toStdString());
    // The conversion to one bit works on a copy.
    EXPECT_EQ(pcx.Bitmap, colour);

    TPCXImage empty;
    QBuffer none;
    none.open(QIODevice::WriteOnly);
    EXPECT_EQ(empty.SaveMonochromeToStream(none), QStringLiteral("The bitmap is empty"));
    EXPECT_TRUE(none.data().isEmpty());
}

TEST(PCXImageTest, OneBitPicturesWithAnInvertedTableStillWriteWhiteAsSetBits) {
    QImage m(8, 1, QImage::Format_Mono);
    // Index 0 is white here, so copying the bits unchanged would give a negative. The expected
    // 0xFE has seven white pixels and a black one at the end.
    m.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    m.fill(0); // all white
    m.setPixel(7, 0, 1);
    TPCXImage pcx;
    pcx.Assign(m);
    ASSERT_EQ(pcx.Encode(), QString());
    // File.Data holds the coded lines alone, without header or palette.
    EXPECT_EQ(pcx.File.Data, bytes({0xC1, 0xFE}));
}

TEST(PCXImageTest, ClipboardCarriesThePictureAndItsPcxBytes) {
    TPCXImage pcx;
    pcx.Assign(indexedRow());
    QMimeData data;
    pcx.SaveToClipboardFormat(data);
    // The clipboard format carries a complete file, the same bytes as saving.
    EXPECT_EQ(data.data(printing::kPcxClipboardFormat), goldenFiles()[1].file);
    EXPECT_TRUE(data.hasImage());

    TPCXImage back;
    ASSERT_EQ(back.LoadFromClipboardFormat(data), QString());
    EXPECT_EQ(back.Bitmap.pixel(2, 0), qRgb(0, 0, 255));

    // Without PCX bytes the plain image is taken instead.
    QMimeData imageOnly;
    imageOnly.setImageData(rgbRow());
    ASSERT_EQ(back.LoadFromClipboardFormat(imageOnly), QString());
    EXPECT_EQ(back.Bitmap, rgbRow());

    QMimeData text;
    text.setText(QStringLiteral("no picture"));
    EXPECT_EQ(back.LoadFromClipboardFormat(text), QStringLiteral("Loading from clipboard failed"));

    QMimeData untouched;
    // An empty picture adds nothing.
    TPCXImage().SaveToClipboardFormat(untouched);
    EXPECT_TRUE(untouched.formats().isEmpty());
}

TEST(PCXImageTest, PictureFormatsLoadAndSavePcxByExtension) {
    printing::registerPcxFormat();
    // The capital extension must match the registered lower-case one.
    const QString path = QDir(testsupport::makeTempFolder()).filePath(QStringLiteral("Schild.PCX"));
    ASSERT_EQ(platform::savePicture(path, rgbRow()), QString());
    QImage read;
    ASSERT_EQ(platform::loadPicture(path, read), QString());
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), rgbRow());
    EXPECT_EQ(platform::registeredPictureFilter(), QStringLiteral("PCX V3.0+ image (*.pcx)|*.pcx"));

    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // 60 bytes do not even complete the 128-byte header.
    damaged.write(goldenFiles()[1].file.left(60));
    damaged.close();
    EXPECT_EQ(platform::loadPicture(path, read), GetLanguageText(printing::kTextPcxTruncated));
    // A failed load leaves the caller's image as it was.
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), rgbRow());

    // The registration is shared by the whole program, so it is taken back for the tests that
    // follow.
    printing::unregisterPcxFormat();
    EXPECT_TRUE(platform::registeredPictureFilter().isEmpty());
}

} // namespace
