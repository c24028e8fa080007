/*
 * Checks how a job's printer settings are built, kept and brought back. A narrow record names the
 * device and its paper, while the wide record of a label printer lies in the global JobDevModeBlob
 * and passes through a registry file that both the writing and the reading functions use. The
 * tests put their input into shared globals, chiefly CurrentJob, JobDevModeBlob, ProgramOptions
 * and the printer object, call one function and look at the globals and the file afterwards.
 * Writing takes the blob as it stands and reading replaces it, so the order in which a test sets,
 * writes, clears and reads it matters.
 */
#include "printing/JobPrinter.h"

#include <QPrinter>

#include "PrintingFixture.h"
#include "core/IniFile.h"
#include "printing/DeviceSettings.h"

namespace {

using namespace printingtest;
using printing::readInt16;

class JobPrinterTest : public PrintingFixture {
  protected:
    static QString label() { return QString::fromUtf8(kLabelPrinter); }
    // Opens the file anew on each call, so a test sees what was really saved and not a copy held
    // in memory.
    static core::IniFile registry() {
        return core::IniFile(printing::registryFilePath(), core::IniEncoding::Utf8);
    }
};

// The name has to contain KT2 or KT3 in capitals with a hyphen after it, at any place: "Etiketten
// KT3-200" counts, "KT3" alone and "kt3-200" do not.
TEST_F(JobPrinterTest, LabelPrintersAreToldByTheirName) {
    struct Case {
        const char* name;
        bool kt;
    } cases[] = {{"Etiketten KT3-200", true}, {"KT2-300", true}, {"kt3-200", false},
                 {"KT4-100", false},          {"KT3", false},    {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsKTLabelPrinter(QString::fromUtf8(c.name)), c.kt) << c.name;
}

TEST_F(JobPrinterTest, BuiltRecordsCarryThePaperAndTurnWithTheSheet) {
    struct Case {
        uint8_t orientation;
        // The sizes go in as hundredths of a millimetre and stand in the record as tenths, so
        // 21000 becomes 2100. Orientations 3 and 5 swap width and length; 0, 1 and 4 leave them.
        int width, length;
    } cases[] = {{0, 2100, 2970}, {1, 2100, 2970}, {3, 2970, 2100}, {4, 2100, 2970}, {5, 2970, 2100}};
    for (const Case& c : cases) {
        CurrentJob->PrintLayout.Orientation = c.orientation;
        const QByteArray r = BuildPrinterDevMode(QStringLiteral("buero"), 21000, 29700);
        ASSERT_EQ(r.size(), printing::kSettingsRecordSize);
        // The printer was asked for as "buero": the search ignores case, and the record carries
        // the name as installed.
        EXPECT_EQ(printing::recordDeviceName(r), QStringLiteral("Buero"));
        EXPECT_EQ(readInt16(r, printing::narrow::PaperWidth), c.width) << int(c.orientation);
        EXPECT_EQ(readInt16(r, printing::narrow::PaperLength), c.length) << int(c.orientation);
    }
    EXPECT_TRUE(BuildPrinterDevMode(QStringLiteral("Gone"), 21000, 29700).isEmpty());
}

// The two records turn the same height into tenths differently. The narrow one cuts, the wide one
// rounds with halves going to the even number: 5015 gives 501 and 502, 5005 gives 500 in both,
// 5026 gives 502 and 503. Both length fields of the wide record must agree.
TEST_F(JobPrinterTest, LabelPrinterPaperIsCutInTheRecordAndRoundedInTheWideRecord) {
    CurrentJob->PrinterName = label();
    struct Case {
        int height, record, wide;
    } cases[] = {{5015, 501, 502}, {5005, 500, 500}, {5025, 502, 502}, {5026, 502, 503}};
    for (const Case& c : cases) {
        // A new wide record for each case, so a length left by the case before cannot pass for the
        // result.
        JobDevModeBlob = wideRecord();
        const QByteArray r = BuildPrinterDevMode(label(), 3000, c.height);
        EXPECT_EQ(readInt16(r, printing::narrow::PaperLength), c.record) << c.height;
        EXPECT_EQ(readInt16(JobDevModeBlob, printing::wide::PaperLength), c.wide) << c.height;
        EXPECT_EQ(readInt16(JobDevModeBlob, printing::wide::DriverPaperLength), c.wide) << c.height;
    }
    // Handed to the per-user settings on the way.
    EXPECT_TRUE(ReadKTSettingsFromRegistry());
    // 503 is the length of the last case, 5026, so each build replaced what the one before had
    // stored.
    EXPECT_EQ(readInt16(JobDevModeBlob, printing::wide::PaperLength), 503);
}

TEST_F(JobPrinterTest, LabelPrinterSettingsGoToTheRegistryFileAndComeBack) {
    CurrentJob->PrinterName = label();
    QByteArray blob = wideRecord(3000);
    for (int i = 0; i < blob.size(); ++i)
        blob[i] = char(i * 7);
    // These four bytes hold two 16-bit sizes, low byte first: 220 at 68 and 3000 - 220 = 2780 at
    // 70. Together they must give the length of the record, so they are set after the pattern,
    // which would otherwise overwrite them.
    blob[68] = char(220);
    blob[69] = 0;
    blob[70] = char((3000 - 220) & 0xFF);
    blob[71] = char((3000 - 220) >> 8);
    JobDevModeBlob = blob;
    ASSERT_TRUE(WriteKTSettingsToRegistry());
    const core::IniFile ini = registry();
    for (const char* section : {printing::kDevModePerUserKey, printing::kDevModes2Key})
        EXPECT_EQ(ini.readString(QString::fromLatin1(section), QStringLiteral("Etiketten%20KT3-200")),
                  "3000");
    // Emptied first, so that the comparison below can only succeed with bytes from the file.
    JobDevModeBlob.clear();
    ASSERT_TRUE(ReadKTSettingsFromRegistry());
    EXPECT_EQ(JobDevModeBlob, blob);
}

TEST_F(JobPrinterTest, OnlyAnInstalledLabelPrintersWholeRecordIsWritten) {
    struct Case {
        const char* printer;
        bool installed;
        QByteArray blob;
        bool option;
    } cases[] = {
        {"Etiketten KT3-200", true, wideRecord(), false},          // switch off
        {"Buero", true, wideRecord(), true},                       // no label printer
        {"Lager KT2-300", false, wideRecord(), true},              // not installed
        {"Etiketten KT3-200", true, QByteArray(), true},           // nothing to write
        {"Etiketten KT3-200", true, wideRecord().left(900), true}, // claims more than it holds
    };
    for (const Case& c : cases) {
        CurrentJob->PrinterName = QString::fromUtf8(c.printer);
        JobDevModeBlob = c.blob;
        ProgramOptions->UseKT2PrinterSettings = c.option;
        EXPECT_FALSE(WriteKTSettingsToRegistry()) << c.printer;
        // A refused write must not even leave an empty file behind.
        EXPECT_FALSE(QFile::exists(printing::registryFilePath())) << c.printer;
    }
}

TEST_F(JobPrinterTest, PrinterNamesFromFilesCannotChangeTheRegistryFile) {
    // The line breaks, brackets and equals sign would open a section and a key of their own if the
    // name were written as it is. They have to stay within one key name.
    const QString name = QStringLiteral("x]\r\n[Printers\\DevModes2]\r\nKT3-y=1;z");
    platform::printerObject().setPrinters({name}, 0);
    CurrentJob->PrinterName = name;
    JobDevModeBlob = wideRecord(300);
    ASSERT_TRUE(WriteKTSettingsToRegistry());
    const core::IniFile ini = registry();
    EXPECT_EQ(ini.sections().size(), 2);
    EXPECT_EQ(ini.keys(QString::fromLatin1(printing::kDevModes2Key)).size(), 2); // the size and one piece
    JobDevModeBlob.clear();
    EXPECT_TRUE(ReadKTSettingsFromRegistry());
    // The same name leads back to the same bytes, so the writing and the reading side must encode
    // it alike.
    EXPECT_EQ(JobDevModeBlob, wideRecord(300));
}

TEST_F(JobPrinterTest, DamagedRegistryValuesAreNotRead) {
    CurrentJob->PrinterName = label();
    const QString key = QStringLiteral("Etiketten%20KT3-200");
    const QString section = QString::fromLatin1(printing::kDevModePerUserKey);
    struct Case {
        const char* size;
        const char* piece;
    } cases[] = {{"4", "0102"}, {"2", "01zz"}, {"70000", "0102"}, {"-1", ""}, {"x", "01"}, {"2", "010"}};
    for (const Case& c : cases) {
        core::IniFile ini(printing::registryFilePath(), core::IniEncoding::Utf8);
        ini.writeString(section, key, QString::fromLatin1(c.size));
        ini.writeString(section, key + QStringLiteral(".0"), QString::fromLatin1(c.piece));
        ASSERT_TRUE(ini.save());
        // A marker value: a failed read must leave the job's record untouched, so nothing may be
        // assigned before the whole value has been checked.
        JobDevModeBlob = "old";
        EXPECT_FALSE(ReadKTSettingsFromRegistry()) << c.size << " " << c.piece;
        EXPECT_EQ(JobDevModeBlob, "old");
    }
}

TEST_F(JobPrinterTest, CapturedSettingsNameTheSelectedPrinterAndItsPage) {
    platform::PrinterPage page;
    // A page of 100 by 50 mm has to appear as 1000 by 500 tenths in the record, and the resolution
    // of 203 in its own field.
    page.layout =
        QPageLayout(QPageSize(QSizeF(100, 50), QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF());
    page.resolution = 203;
    platform::printerObject().setPage(page);
    QByteArray target;
    ASSERT_TRUE(CaptureJobPrinterSettings(target));
    EXPECT_EQ(CurrentJob->PrinterName, QStringLiteral("Buero"));
    EXPECT_EQ(printing::recordDeviceName(target), QStringLiteral("Buero"));
    EXPECT_EQ(readInt16(target, printing::narrow::PaperWidth), 1000);
    EXPECT_EQ(readInt16(target, printing::narrow::PaperLength), 500);
    EXPECT_EQ(readInt16(target, printing::narrow::YResolution), 203);
}

TEST_F(JobPrinterTest, CapturingALabelPrinterTakesItsSettingsFromTheRegistryFileWhenItHoldsThem) {
    platform::printerObject().setPrinterIndex(1);
    CurrentJob->PrinterName = label();
    JobDevModeBlob = wideRecord(1500);
    QByteArray target;
    ASSERT_TRUE(CaptureJobPrinterSettings(target));
    EXPECT_EQ(JobDevModeBlob, wideRecord(1500)); // no value yet: the job's record stays
    // Writing stores whatever the blob holds, so 1600 is put there for the write and 1500 again
    // afterwards. The two sizes tell which source the capture used.
    JobDevModeBlob = wideRecord(1600);
    ASSERT_TRUE(WriteKTSettingsToRegistry());
    JobDevModeBlob = wideRecord(1500);
    ASSERT_TRUE(CaptureJobPrinterSettings(target));
    EXPECT_EQ(JobDevModeBlob, wideRecord(1600));
}

TEST_F(JobPrinterTest, TheJobsPrinterIsFoundByDeviceNameOrByItsFullName) {
    // With 41 characters the name is longer than the 32 a Windows DEVMODE has for a device name,
    // which is why the job keeps the full name as well.
    const QString longName = QStringLiteral("Etiketten KT3-200 im Lager, Halle 2 links");
    platform::printerObject().setPrinters({QStringLiteral("Buero"), longName}, 0);
    CurrentJob->PrinterSettings = printing::makeDeviceSettings(longName, platform::printerObject().page());
    // In capitals, so a match by the full name has to ignore case.
    CurrentJob->PrinterName = longName.toUpper();
    ASSERT_TRUE(SelectJobPrinter());
    EXPECT_EQ(platform::printerObject().printerName(), longName);

    platform::printerObject().setPrinterIndex(0);
    CurrentJob->PrinterSettings =
        printing::makeDeviceSettings(QStringLiteral("buero"), platform::printerObject().page());
    // Now the two names point to different printers. Had the full name been preferred, index 1
    // would be selected.
    CurrentJob->PrinterName = longName;
    ASSERT_TRUE(SelectJobPrinter());
    EXPECT_EQ(platform::printerObject().printerIndex(), 0); // the device name comes first
}

TEST_F(JobPrinterTest, AMissingPrinterIsReportedOnceAndChangesNothing) {
    int restored = 0;
    printing::setJobPrinterRestoredHook([&] { ++restored; });
    // A job that never named a printer keeps the current one without a message.
    platform::printerObject().setPrinterIndex(1);
    RestoreJobPrinter();
    EXPECT_EQ(prompts_->messageCount(), 0);
    CurrentJob->PrinterName = QStringLiteral("Gone KT3-1");
    CurrentJob->PrinterSettings = QByteArray(20, 'x'); // too short to name a device
    platform::printerObject().setPrinterIndex(1);
    RestoreJobPrinter();
    ASSERT_EQ(prompts_->messageCount(), 1);
    EXPECT_EQ(prompts_->asked()[0].text,
              QStringLiteral("Der Drucker ist nicht installiert! Bitte Einstellungen prüfen."));
    EXPECT_EQ(prompts_->asked()[0].caption, QStringLiteral("Druckerfehler ..."));
    EXPECT_EQ(platform::printerObject().printerIndex(), 1);
    // The hook belongs to a completed restore: neither the job without a printer name nor the
    // missing printer calls it.
    EXPECT_EQ(restored, 0);
    EXPECT_FALSE(QFile::exists(printing::registryFilePath()));
}

TEST_F(JobPrinterTest, RestoringALabelPrinterJobHandsItsSettingsOver) {
    int restored = 0;
    printing::setJobPrinterRestoredHook([&] { ++restored; });
    CurrentJob->PrinterName = label();
    JobDevModeBlob = wideRecord();
    // The option is off first, because the file written in the second pass would stay and spoil
    // the check that none exists.
    for (const bool option : {false, true}) {
        ProgramOptions->UseKT2PrinterSettings = option;
        platform::printerObject().setPrinterIndex(0);
        // An empty page, so a valid layout afterwards proves that the restore filled it in.
        platform::printerObject().setPage({});
        RestoreJobPrinter();
        EXPECT_EQ(platform::printerObject().printerName(), label());
        // The printer's defaults are taken again either way.
        EXPECT_TRUE(platform::printerObject().page().layout.isValid());
        EXPECT_EQ(QFile::exists(printing::registryFilePath()), option);
    }
    EXPECT_EQ(restored, 2);
    EXPECT_EQ(prompts_->messageCount(), 0);
}

TEST_F(JobPrinterTest, LightBarrierIsWrittenOnlyInsideTheRecord) {
    // With 1308 bytes the last index is 1307, so the value's place at 1308 lies just past the end:
    // the call must refuse and not enlarge the record.
    JobDevModeBlob = QByteArray(1308, '\0');
    EXPECT_FALSE(printing::SetLightBarrierValue(77));
    EXPECT_EQ(JobDevModeBlob, QByteArray(1308, '\0'));
    JobDevModeBlob = wideRecord();
    EXPECT_TRUE(printing::SetLightBarrierValue(77));
    EXPECT_EQ(JobDevModeBlob[1308], char(77));
}

TEST_F(JobPrinterTest, ThePaperOfARecordReachesThePrintAsItsOwnPageSize) {
    QByteArray r = printing::makeDeviceSettings(QStringLiteral("Buero"), platform::printerObject().page());
    printing::setRecordPaper(r, 500, 300);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Set to landscape on purpose: Qt would turn the sheet to 30 by 50 mm if this stayed in force.
    // The record's 500 by 300 tenths must arrive as 50 by 30.
    printer.setPageOrientation(QPageLayout::Landscape);
    ASSERT_TRUE(printing::applyRecordPaper(printer, r));
    const QSizeF mm = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    EXPECT_NEAR(mm.width(), 50.0, 0.01);
    EXPECT_NEAR(mm.height(), 30.0, 0.01);
    EXPECT_FALSE(printing::applyRecordPaper(printer, QByteArray(10, '\0')));
}

} // namespace
