/*
 * Checks printer settings kept as flat byte records, whose fields are read and written by offset.
 * There is a narrow form with 8-bit text, built from a printer's page, and a wide form with 16-bit
 * text, in which only the paper is changed. Records may be shorter than their layout, so each
 * access has to be checked against the real length.
 */
#include "printing/DeviceSettings.h"

#include "PrintingFixture.h"

namespace {

using namespace printing;

platform::PrinterPage a4(int dpi) {
    return {QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                        QPageLayout::Millimeter),
            dpi};
}

TEST(DeviceSettingsTest, RecordHoldsThePrintersPageInTheDeviceLayout) {
    const QByteArray r = makeDeviceSettings(QStringLiteral("Büro-Drucker"), a4(600));
    ASSERT_EQ(r.size(), 156);
    // The name is stored with one byte per character, so "ü" becomes FC. Twelve characters and the
    // closing zero make 13 bytes.
    EXPECT_EQ(r.left(13), QByteArray("B\xFCro-Drucker\0", 13));
    // Paper sizes are in tenths of a millimetre: 2970 stands for 297 mm. The resolution of 600 is
    // stored in two fields.
    struct Field {
        int offset;
        int value;
    } fields[] = {
        {narrow::SpecVersion, 0x0401}, {narrow::Size, 156},        {narrow::DriverExtra, 0},
        {narrow::Fields, 0x240F},      {narrow::Orientation, 1},   {narrow::PaperSize, 256},
        {narrow::PaperLength, 2970},   {narrow::PaperWidth, 2100}, {narrow::Copies, 1},
        {narrow::PrintQuality, 600},   {narrow::YResolution, 600},
    };
    for (const Field& f : fields)
        EXPECT_EQ(readInt16(r, f.offset), f.value) << f.offset;
    EXPECT_EQ(recordDeviceName(r), QStringLiteral("Büro-Drucker"));
    const QSizeF size = recordPageSize(r).size(QPageSize::Millimeter);
    EXPECT_DOUBLE_EQ(size.width(), 210.0);
    EXPECT_DOUBLE_EQ(size.height(), 297.0);
}

TEST(DeviceSettingsTest, LongDeviceNamesAreCutAndEndInAZero) {
    const QString name(40, u'x');
    const QByteArray r = makeDeviceSettings(name, a4(300));
    // 31 characters fit, and the byte after them is kept for the zero.
    EXPECT_EQ(r[31], '\0');
    EXPECT_EQ(recordDeviceName(r), QString(31, u'x'));
}

TEST(DeviceSettingsTest, ShortRecordsAreNeverReadOrWrittenPastTheirEnd) {
    // The record ends before its paper length is complete. Reading gives no value, and writing
    // leaves all bytes alone instead of storing half a field.
    QByteArray shortRecord(49, '\x7F');
    EXPECT_FALSE(readInt16(shortRecord, narrow::PaperLength));
    EXPECT_FALSE(readInt16(shortRecord, -1));
    EXPECT_FALSE(recordPageSize(shortRecord).isValid());
    setRecordPaper(shortRecord, 100, 100);
    EXPECT_EQ(shortRecord, QByteArray(49, '\x7F'));
    // Ten bytes with no closing zero give an empty name rather than a read that runs on.
    EXPECT_TRUE(recordDeviceName(QByteArray(10, 'a')).isEmpty());

    // Long enough for the paper length and width, which are written; the record must not grow to
    // make room for anything further on.
    QByteArray wideShort(90, '\0');
    setWidePaper(wideShort, 500, 300);
    EXPECT_EQ(wideShort.size(), 90);
    EXPECT_EQ(readInt16(wideShort, wide::PaperLength), 300);
    EXPECT_EQ(readInt16(wideShort, wide::PaperWidth), 500);
}

TEST(DeviceSettingsTest, WidePaperSetsEveryFieldOfTheLabelPrinterRecord) {
    QByteArray r = printingtest::wideRecord();
    // The width comes first and the length second, the reverse of their order in the checks below.
    setWidePaper(r, 1000, 502);
    EXPECT_EQ(readUInt16(r, wide::Fields), 14);
    EXPECT_EQ(readUInt16(r, wide::PaperSize), 256);
    EXPECT_EQ(readUInt16(r, wide::PaperLength), 502);
    EXPECT_EQ(readUInt16(r, wide::PaperWidth), 1000);
    // Read without a length, so the name must end in a 16-bit zero within the record.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(r.constData() + wide::FormName)),
              QStringLiteral("User defined"));
    // The driver's own part repeats the paper, and both places must agree.
    EXPECT_EQ(readUInt16(r, wide::DriverPaperSize), 256);
    EXPECT_EQ(readUInt16(r, wide::DriverPaperFlag), 0);
    EXPECT_EQ(readUInt16(r, wide::DriverPaperLength), 502);
    EXPECT_EQ(readUInt16(r, wide::DriverPaperWidth), 1000);
}

TEST(DeviceSettingsTest, AWideRecordIsWholeOnlyWhenItHoldsWhatItsSizesClaim) {
    EXPECT_TRUE(wideRecordIsWhole(printingtest::wideRecord()));
    QByteArray cut = printingtest::wideRecord();
    // One byte less than the sizes in the record claim is enough to refuse it.
    cut.chop(1);
    EXPECT_FALSE(wideRecordIsWhole(cut));
    EXPECT_FALSE(wideRecordIsWhole(QByteArray(71, '\0')));
    // One byte above the cap, so a record is refused for being too long as well.
    EXPECT_FALSE(wideRecordIsWhole(QByteArray(kWideRecordCap + 1, '\0')));
}

} // namespace
