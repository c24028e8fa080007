// The laser spool file: header and power table, raster rows in both colour
// modes with the serpentine direction, continuation files, and the entry in
// the spool list. The pixels are set by hand, so every byte is known.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <vector>

#include "machine/lasers/LaserSpooler.h"
#include "machine/lasers/Lasercontrol.h"
#include "support/TestEnvironment.h"

using machine::LaserRasterSetup;
using machine::TLasercontrol;
using machine::TLaserSpooler;

namespace {

// Sends hand-set pixels through TLasercontrol and compares the spool file byte by byte.
// OpenSpoolFile writes the header, GenerateLaserRaster has a painter fill each band and encodes
// its rows, and CloseSpoolFile enters the file in the list. A row is a flag byte, 0 for empty or 1
// followed by its pixels, and the direction turns after a row with data but not after an empty
// one. section() runs this whole path and cuts off the header, so tests put their expectation
// together from head(), the rows and kTail.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Black pixels at the given (x, y) of the raster, whatever band they fall in.
machine::LaserBandPainter pixels(std::vector<QPoint> points, QRgb colour = qRgb(0, 0, 0)) {
    // The points are captured by value because the painter is called after this function has
    // returned.
    return [points, colour](QImage& band, int32_t offset) {
        for (const QPoint& p : points) {
            // Raster row y lies at row y + offset of the band. Points outside the band are
            // skipped, as the painter gets all points whichever band is asked for.
            const int y = p.y() + offset;
            if (y >= 0 && y < band.height() && p.x() < band.width()) band.setPixel(p.x(), y, colour);
        }
        return true;
    };
}

std::vector<QPoint> square() { // x 2..5, rows 1 and 2 of a 10 x 4 raster
    std::vector<QPoint> v;
    for (int y = 1; y <= 2; ++y)
        for (int x = 2; x <= 5; ++x)
            v.push_back({x, y});
    return v;
}

class LasercontrolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = testsupport::makeTempFolder(QStringLiteral("laser"));
        set_.RasterFreq = 8;
        set_.RasterPower = 20;
        set_.DoFocus = false;
        set_.RasterFocusCorr = 0;
    }
    // Raster and vector settings get different numbers, 8 and 80 against 9 and 40, so a mix-up
    // shows in the bytes: q8,80 opens the section and q9,40 closes it.
    LaserRasterSetup setup(int32_t w, int32_t h, uint8_t mode) const {
        LaserRasterSetup s;
        s.width = w;
        s.height = h;
        s.resolution = 40;
        s.colourMode = mode;
        s.rasterFrequency = 8;
        s.rasterSpeed = 80;
        s.vectorFrequency = 9;
        s.vectorSpeed = 40;
        s.vectorFocusCorrection = 5;
        return s;
    }
    // The raster section alone: the spool file after its header.
    QByteArray section(const LaserRasterSetup& s, const machine::LaserBandPainter& paint) {
        // Uses EXPECT throughout, as ASSERT cannot be used in a function that returns a value.
        TLaserSpooler list(folder_);
        TLasercontrol control;
        EXPECT_TRUE(control.OpenSpoolFile(list, set_));
        EXPECT_TRUE(control.GenerateLaserRaster(s, paint));
        const QString path = control.spoolFilePath();
        EXPECT_TRUE(
            control.CloseSpoolFile(list, QStringLiteral("/jobs/plate.qv"), QDateTime::currentDateTime()));
        // The header is cut by its length alone; its content is checked in HeaderAndPowerTable.
        return readAll(path).mid(machine::LaserSpoolHeader(set_).size());
    }
    static QByteArray head(int w, int h, int mode) {
        return "q8,80,P0,0,0,0,800,r" + QByteArray::number(w) + ',' + QByteArray::number(h) + ",1," +
               QByteArray::number(mode) + ",400,";
    }
    // The vector frequency, speed and focus correction from setup(), which follow the return move.
    static constexpr const char* kTail = "q9,40,a0,5,";

    QString folder_;
    TLaserParamSet set_;
};

// Each table entry is a number split into high and low byte. Entry 0 is the full RasterFreq, entry
// 255 what is left after RasterPower percent is taken off: 8 at 20 percent gives 6.4, written as
// 0,6, and 1000 at 100 percent gives 0.
TEST_F(LasercontrolTest, HeaderAndPowerTable) {
    struct Case {
        bool focus;
        int32_t corr, freq, power;
        QByteArray start, first, last;
    } cases[] = {
        {false, 0, 8, 20, ":a0,0,p", "0,8,", "0,6,"},          // 8/100 x 80 = 6.4 at full level
        {true, -15, 1000, 100, ":a1,-15,p", "3,232,", "0,0,"}, // 1000 = 3 x 256 + 232
    };
    for (const Case& c : cases) {
        TLaserParamSet set;
        set.DoFocus = c.focus;
        set.RasterFocusCorr = c.corr;
        set.RasterFreq = c.freq;
        set.RasterPower = c.power;
        const QByteArray header = machine::LaserSpoolHeader(set);
        ASSERT_TRUE(header.startsWith(c.start)) << header.left(20).toStdString();
        const QList<QByteArray> fields = header.mid(c.start.size()).split(',');
        // The comma after the last number adds one empty field to the 512.
        ASSERT_EQ(fields.size(), 2 * 256 + 1) << "256 entries of two numbers";
        EXPECT_EQ(fields[0] + ',' + fields[1] + ',', c.first);
        // Entry 255 sits at fields 2 x 255 and the one after.
        EXPECT_EQ(fields[510] + ',' + fields[511] + ',', c.last);
    }
}

TEST_F(LasercontrolTest, RowsOfSmallRastersInBothModes) {
    // An empty row, just its flag. It is built by count because a literal "\0" would convert to an
    // empty array; for the same reason the rows below state their lengths.
    const QByteArray z1(1, '\0');
    struct Case {
        const char* what;
        int w, h, mode;
        std::vector<QPoint> points;
        // In the filled square row 1 runs forward, so x 2..5 are bits 00111100, or 3C. Row 2 runs
        // backward from x 9, which puts the same pixels last in the first byte: 0F. After two rows
        // with data the direction is forward again and the return has no x part. The diagonal has
        // three such rows, so it also returns by 10 pixels, 1000 / 40 = 25.
        QByteArray rows;
    } cases[] = {
        {"filled square, black and white", 10, 4, 0, square(),
         z1 + QByteArray("\x01\x3C\x00", 3) + QByteArray("\x01\x0F\x00", 3) + z1 + ":M0,-10,"},
        {"filled square, grey", 10, 4, 1, square(),
         z1 + QByteArray("\x01\0\0\xFF\xFF\xFF\xFF\0\0\0\0", 11) +
             QByteArray("\x01\0\0\0\0\xFF\xFF\xFF\xFF\0\0", 11) + z1 + ":M0,-10,"},
        {"diagonal, black and white",
         10,
         3,
         0,
         {{0, 0}, {1, 1}, {2, 2}},
         QByteArray("\x01\x80\x00", 3) + QByteArray("\x01\x00\x80", 3) + QByteArray("\x01\x20\x00", 3) +
             ":M-25,-8,"},
        {"diagonal, grey",
         10,
         3,
         1,
         {{0, 0}, {1, 1}, {2, 2}},
         QByteArray("\x01\xFF\0\0\0\0\0\0\0\0\0", 11) + QByteArray("\x01\0\0\0\0\0\0\0\0\xFF\0", 11) +
             QByteArray("\x01\0\0\xFF\0\0\0\0\0\0\0", 11) + ":M-25,-8,"},
        {"empty row between two rows, black and white",
         8,
         3,
         0,
         {{0, 0}, {0, 2}},
         QByteArray("\x01\x80", 2) + z1 + QByteArray("\x01\x01", 2) + ":M0,-8,"},
        {"empty row between two rows, grey",
         3,
         3,
         1,
         {{0, 0}, {0, 2}},
         QByteArray("\x01\xFF\0\0", 4) + z1 + QByteArray("\x01\0\0\xFF", 4) + ":M0,-8,"},
        {"no sheet: one band without rows", 0, 0, 0, {}, ":M0,-0,"},
    };
    for (const Case& c : cases) {
        const QByteArray expected = head(c.w, c.h, c.mode) + c.rows + kTail;
        // Compared as hex text, so that a failure shows readable bytes in spite of the zeros.
        EXPECT_EQ(section(setup(c.w, c.h, c.mode), pixels(c.points)).toHex(' ').toStdString(),
                  expected.toHex(' ').toStdString())
            << c.what;
    }
}

TEST_F(LasercontrolTest, OriginMoveAndReturn) {
    LaserRasterSetup s = setup(8, 1, 0);
    // The move is written ahead of the raster and has to be undone by the return, which is why the
    // origin enters both sums below. A half is rounded to the even number: one row of 2.5 becomes
    // 2 here, while the three rows of 7.5 in the test above become 8.
    s.originMove = true;
    s.originX = 300;
    s.originY = -40;
    // One row with data leaves the direction backward, so the return goes to the left edge too:
    // dx = round(800 / 40) + 300 = 320, dy = round(100 / 40) - 40 = -38, both written negated.
    const QByteArray expected =
        "q8,80,M300,-40,P0,0,0,0,800,r8,1,1,0,400," + QByteArray("\x01\x80", 2) + ":M-320,38," + kTail;
    EXPECT_EQ(section(s, pixels({{0, 0}})), expected);
}

TEST_F(LasercontrolTest, PixelsBeyondTheBandAndTheRowReadWhite) {
    // A row one pixel wider than the band image: its last pixel is white in both directions.
    const int w = machine::kLaserBandWidth + 1;
    // Paints the band full and ignores the offset, so a white pixel can come only from outside the
    // image.
    const auto black = [](QImage& band, int32_t) {
        band.fill(Qt::black);
        return true;
    };
    const QByteArray got = section(setup(w, 2, 0), black);
    // The byte checks below need kLaserBandWidth to be a multiple of 8. Then the extra pixel
    // stands alone in the last byte going forward, and going backward it pushes the others along
    // by one bit.
    const qsizetype bytes = (w + 7) / 8;
    const QByteArray rows = got.mid(head(w, 2, 0).size(), 2 * (1 + bytes));
    ASSERT_EQ(rows.size(), 2 * (1 + bytes));
    EXPECT_EQ(rows[0], '\x01');
    EXPECT_EQ(rows.mid(1, bytes - 1), QByteArray(bytes - 1, '\xFF'));
    EXPECT_EQ(uint8_t(rows[bytes]), 0x00) << "forward: the last byte holds only the white pixel";
    // The first row takes 1 + bytes and the second flag one more, so the second row's pixels start
    // at bytes + 2.
    EXPECT_EQ(uint8_t(rows[bytes + 2]), 0x7F) << "backward: the first byte starts with the white pixel";
    EXPECT_EQ(rows.mid(bytes + 3, bytes - 2), QByteArray(bytes - 2, '\xFF'));
    EXPECT_EQ(uint8_t(rows.back()), 0x80) << "backward: the last byte holds pixel 0 alone";

    // Grey rows of a width that is no multiple of 8 have no padding.
    QByteArray row;
    QImage band(3, 1, QImage::Format_RGB32);
    band.fill(Qt::black);
    // Asks for 5 pixels from a band 3 wide. Called directly, the encoder returns the pixels
    // without the flag byte.
    EXPECT_TRUE(machine::EncodeRasterRow(band, 0, 5, 1, true, 0.0, row));
    EXPECT_EQ(row, QByteArray("\xFF\xFF\xFF\0\0", 5));
}

TEST_F(LasercontrolTest, PowerCorrectionNeverWrapsToFullPower) {
    // A light pixel far along the row: the correction would take it below 0.
    QImage band(1000, 1, QImage::Format_RGB32);
    band.fill(Qt::white);
    band.setPixel(999, 0, qRgb(245, 245, 245)); // darkness 10
    band.setPixel(10, 0, qRgb(0, 0, 0));        // darkness 255
    QByteArray row;
    // The correction grows along the row. At pixel 999 it is 15.9, rounded to 16, and 10 - 16 = -6
    // would turn into 250 as a byte, almost full power.
    const double k = 255 / 16000.0;
    EXPECT_TRUE(machine::EncodeRasterRow(band, 0, 1000, 1, true, k, row));
    EXPECT_EQ(uint8_t(row[999]), 0) << "10 - round(0.0159 x 998) is below 0";
    EXPECT_EQ(uint8_t(row[10]), 255 - 0) << "round(0.0159 x 9) is 0";
}

TEST_F(LasercontrolTest, ContinuationFilesAtTheSpoolSize) {
    LaserRasterSetup s = setup(16, 4, 0);
    s.spoolSize = 3; // two rows of two bytes pass it
    TLaserSpooler list(folder_);
    TLasercontrol control;
    ASSERT_TRUE(control.OpenSpoolFile(list, set_));
    ASSERT_TRUE(control.GenerateLaserRaster(s, pixels({{0, 0}, {0, 1}, {0, 2}, {0, 3}})));
    const QString base = control.baseName();
    ASSERT_TRUE(control.CloseSpoolFile(list, QStringLiteral("plate.qv"), QDateTime::currentDateTime()));

    const QByteArray first = readAll(QDir(folder_).filePath(base + ".plt"));
    const QByteArray second = readAll(QDir(folder_).filePath(base + ".2"));
    const QByteArray third = readAll(QDir(folder_).filePath(base + ".3"));
    // Where the next row's flag would stand, FF announces the name of the file that goes on. Only
    // the end is compared, since the first file also has the header.
    EXPECT_TRUE(first.endsWith(QByteArray("\x01\x80\x00\x01\x00\x01\xFF", 7) + base.toLatin1() + ".2,"));
    // A continuation file has no header and starts directly with a row.
    EXPECT_EQ(second, QByteArray("\x01\x80\x00\x01\x00\x01\xFF", 7) + base.toLatin1() + ".3,");
    // The limit is passed again after the last row, so the third file holds only the return and
    // the closing settings.
    EXPECT_EQ(third, QByteArray(":M0,-10,") + kTail);
    ASSERT_EQ(list.EntryCount(), 1);
    EXPECT_EQ(list.Entry(1).name, QStringLiteral("plate.qv"));
    EXPECT_EQ(list.Entry(1).fileName, base + QStringLiteral(".plt"));
    // All three parts are found from the one listed name, which is what deleting an entry relies
    // on.
    EXPECT_EQ(list.SpoolFilesOf(list.Entry(1).fileName).size(), 3);
}

TEST_F(LasercontrolTest, ProtocolFileRuns) {
    const QString protocol = folder_ + QStringLiteral("/drive_c/Laser.plt");
    TLaserSpooler list(folder_);
    TLasercontrol control;
    // The spool file has to be open even though this test looks only at the protocol file.
    ASSERT_TRUE(control.OpenSpoolFile(list, set_));
    // Row 0 forward: bytes 00 FF 00 -> from the last: 1 zero, 1 non-zero, 1 zero, negated.
    // Row 1 empty. Row 2 backward: bytes 83 00 00 -> 2 zero, 1 non-zero.
    ASSERT_TRUE(control.GenerateLaserRaster(setup(24, 3, 0),
                                            pixels({{8, 0}, {9, 0}, {16, 2}, {17, 2}, {23, 2}}), protocol));
    control.DiscardSpoolFile();
    // Lengths count bytes of 8 pixels, not pixels. PU passes over zero bytes and PD over the
    // others, and PU0,-1 steps to the next row, so the empty row 1 is that step alone. The
    // protocol file is read after the spool file was discarded and has to be there still.
    EXPECT_EQ(readAll(protocol).toStdString(),
              QByteArray("IN;PR;PU-1,0;PD-1,0;PU-1,0;PU0,-1;PU0,-1;PU2,0;PD1,0;PU0,-1;").toStdString());
}

TEST_F(LasercontrolTest, FailedAppendLeavesNoEntryAndNoFiles) {
    TLaserSpooler list(folder_);
    TLasercontrol control;
    ASSERT_TRUE(control.OpenSpoolFile(list, set_));
    // Fetched while the file is open, to check later that it is gone.
    const QString path = control.spoolFilePath();
    EXPECT_FALSE(control.AppendFileToSpool(folder_ + QStringLiteral("/missing.pro")));
    // The close has nothing wrong of its own: the failed append is remembered, so the job is
    // dropped instead of being listed with a part missing.
    EXPECT_FALSE(control.CloseSpoolFile(list, QStringLiteral("plate.qv"), QDateTime::currentDateTime()));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(TLaserSpooler(folder_).EntryCount(), 0);
}

} // namespace
