/*
 * Checks how the marker's configurations are loaded, edited, saved and stored in a job, and the
 * lengths computed from them. Loading fills every configuration from the user's INI file, which is
 * first copied from the program folder if the user has none. Edits go to a working copy, read with
 * Data(), and reach the stored configuration only through CommitCurrent. Saving writes the stored
 * configurations, while the job block holds just the selected index and the label settings. The
 * length tests work on the same object and depend on its current diameter and scale.
 */
#include "devices/Marker.h"

#include <QDir>
#include <QFile>
#include <functional>

#include "core/BinaryStream.h"
#include "core/IniFile.h"
#include "core/Real48.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

namespace {

// Gives an empty array for a file that cannot be opened as well as for an empty one.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A user data folder that does not exist yet and an empty program folder.
struct Folders {
    // Only the parent folder is created, so code that writes there has to make the last level
    // itself.
    QString user = testsupport::makeTempFolder(QStringLiteral("user")) + QStringLiteral("/Quorvel");
    QString program = testsupport::makeTempFolder(QStringLiteral("program"));
    QString userFile() const { return user + QStringLiteral("/Marker.ini"); }
};

// Two sets of values are compared: those of a new object and those after loading without a file.
// They differ for some fields, such as 300 against 200 for the resolution, so neither set can
// replace the other.
TEST(Marker, StartValuesAndIniDefaultsDifferWhereTheyShould) {
    struct Case {
        const char* field;
        // Returning double lets one table hold whole numbers, flags and reals; the values used
        // here convert exactly.
        std::function<double(const TMarkerData&)> get;
        double start, iniDefault;
    } cases[] = {
        {"TemperatureBase1", [](const TMarkerData& d) { return d.TemperatureBase1; }, 20, 22},
        {"TemperatureBase2", [](const TMarkerData& d) { return d.TemperatureBase2; }, 18, 18},
        {"PrinterWidth", [](const TMarkerData& d) { return d.PrinterWidth; }, 5420, 5421},
        {"PrinterPixelWidth", [](const TMarkerData& d) { return d.PrinterPixelWidth; }, 640, 640},
        {"PrinterResolution", [](const TMarkerData& d) { return d.PrinterResolution; }, 300, 200},
        {"Speed", [](const TMarkerData& d) { return d.Speed; }, 7500, 7500},
        {"CutterPosition", [](const TMarkerData& d) { return d.CutterPosition; }, 175, 175},
        {"AirInterval", [](const TMarkerData& d) { return d.AirInterval; }, 1000, 1000},
        // Without a key the start value stays.
        {"AirTransportPosition", [](const TMarkerData& d) { return d.AirTransportPosition; }, -20, -20},
        {"DiameterCorr", [](const TMarkerData& d) { return d.DiameterCorr; }, core::roundToReal48(0.05),
         core::roundToReal48(1.1)},
        {"BackwardCorr", [](const TMarkerData& d) { return d.BackwardCorr; }, core::roundToReal48(1.14),
         core::roundToReal48(1.14)},
        {"PrinterUnits", [](const TMarkerData& d) { return d.PrinterUnits; }, 0.75, 0.75},
        {"UseCutter", [](const TMarkerData& d) { return d.UseCutter; }, 1, 1},
        {"UseSpendStop", [](const TMarkerData& d) { return d.UseSpendStop; }, 1, 1},
        {"UseWrapUnit", [](const TMarkerData& d) { return d.UseWrapUnit; }, 0, 0},
        {"Port", [](const TMarkerData& d) { return d.Port; }, 0, 0},
        {"WrapUnitPosition 1", [](const TMarkerData& d) { return d.WrapUnitPositions[0]; }, 0, 500},
        {"WrapUnitPosition 28", [](const TMarkerData& d) { return d.WrapUnitPositions[27]; }, 0, 500},
    };
    TMarker fresh;
    Folders folders;
    TMarker loaded;
    loaded.LoadConfig(folders.user, folders.program); // no file anywhere
    // Loading must not leave a file behind when there was no factory file to copy.
    EXPECT_FALSE(QFile::exists(folders.userFile()));
    // The defaults apply to each configuration, not just to the selected one.
    for (int i = 0; i < TMarker::kConfigCount; ++i) {
        for (const Case& c : cases) {
            EXPECT_EQ(c.get(fresh.Config(i)), c.start) << c.field;
            EXPECT_EQ(c.get(loaded.Config(i)), c.iniDefault) << c.field;
        }
        EXPECT_EQ(fresh.Config(i).Name, QStringLiteral("Quorvel Marker (300 DPI) %1").arg(i));
        EXPECT_EQ(loaded.Config(i).Name, QStringLiteral("QUORVEL MARKER %1").arg(i));
        EXPECT_EQ(loaded.Config(i).PortSet, QStringLiteral("9600"));
    }
    EXPECT_EQ(fresh.CurrentIndex(), 0);
    EXPECT_EQ(fresh.Scale, 1.0);
    EXPECT_EQ(fresh.TextCopies, 1);
    EXPECT_EQ(fresh.DiameterColumn, -1);
    EXPECT_TRUE(fresh.VariableLengthGate);
    EXPECT_EQ(loaded.DiameterColumn, -1);
}

TEST(Marker, TheFactoryFileIsCopiedOnlyWhenTheUserHasNone) {
    Folders folders;
    // The name is in capitals here and mixed case in the user folder, so the factory file has to
    // be found whatever its case.
    testsupport::writeTestFile(folders.program, QStringLiteral("MARKER.INI"), "[M1]\r\nNAME=Werk\r\n");
    TMarker m;
    m.LoadConfig(folders.user, folders.program);
    EXPECT_EQ(m.Config(1).Name, QStringLiteral("Werk"));
    // The file has no section M0, so this configuration gets the INI default rather than the start
    // value.
    EXPECT_EQ(m.Config(0).Name, QStringLiteral("QUORVEL MARKER 0"));
    ASSERT_TRUE(QFile::exists(folders.userFile()));

    // From here both folders hold a file with different names for M1. The user's must win and keep
    // its bytes.
    testsupport::writeTestFile(folders.user, QStringLiteral("Marker.ini"), "[M1]\r\nNAME=Eigener\r\n");
    m.LoadConfig(folders.user, folders.program);
    EXPECT_EQ(m.Config(1).Name, QStringLiteral("Eigener"));
    EXPECT_EQ(readFile(folders.userFile()), QByteArray("[M1]\r\nNAME=Eigener\r\n"));
}

TEST(Marker, KeysAreReadWithTheirRulesAndTheLastColumnWins) {
    Folders folders;
    // The user folder does not exist yet, and the file is to be put in place before the first
    // load.
    QDir().mkpath(folders.user);
    testsupport::writeTestFile(folders.user, QStringLiteral("Marker.ini"),
                               "[M0]\r\nPORT=NETWORK\r\nPORTSET=19200\r\nDIAMETERCORR=1,25\r\n"
                               "SPEED=schnell\r\nUSEWRAPUNIT=5\r\nUSECUTTER=nein\r\nPRINTMODE=2\r\n"
                               "WRAPUNITPOSITION3=-40\r\nCOLASDIAMETER=4\r\n"
                               "[M1]\r\nPORT=com2\r\nTRANSPORTSENSORCORR=2.5\r\nPRINTMODE=7\r\n"
                               "BACKWARDCORR=viel\r\nAIRTRANSPORTPOSITION=33\r\n"
                               "[M2]\r\nPORT=COM4\r\nCOLASDIAMETER=7\r\n");
    TMarker m;
    m.LoadConfig(folders.user, folders.program);
    const TMarkerData& a = m.Config(0);
    // NETWORK is 4 and COM4 is 3, so COM ports count from zero and the network follows them.
    EXPECT_EQ(a.Port, 4);
    EXPECT_EQ(a.PortSet, QStringLiteral("19200"));
    // The comma is accepted here and the point in M1, independent of the file's other keys.
    EXPECT_EQ(a.DiameterCorr, core::roundToReal48(1.25));
    // Text that is no number gives the INI default, as for USECUTTER below.
    EXPECT_EQ(a.Speed, 7500);
    // Any flag value other than zero counts as set: here it is 5.
    EXPECT_TRUE(a.UseWrapUnit);
    EXPECT_TRUE(a.UseCutter);
    EXPECT_EQ(a.PrintMode, 2);
    // Keys count from 1 and the array from 0, so WRAPUNITPOSITION3 lands in entry 2. Negative
    // positions are allowed.
    EXPECT_EQ(a.WrapUnitPositions[2], -40);
    EXPECT_EQ(a.WrapUnitPositions[3], 500);
    const TMarkerData& b = m.Config(1);
    EXPECT_EQ(b.Port, 0); // unknown text: the value stays
    EXPECT_EQ(b.TransportSensorCorr, core::roundToReal48(2.5));
    // 7 is not a valid mode and gives 0, while the 2 in M0 was kept.
    EXPECT_EQ(b.PrintMode, 0);
    EXPECT_EQ(b.BackwardCorr, core::roundToReal48(1.14));
    // The 33 in the file has no effect, since this key is not read.
    EXPECT_EQ(b.AirTransportPosition, -20);
    EXPECT_EQ(m.Config(2).Port, 3);
    // There is one column for the whole object: M0 says 4, M1 nothing and M2 7, and the sections
    // are read in order.
    EXPECT_EQ(m.DiameterColumn, 7);
    EXPECT_EQ(m.CurrentIndex(), 0);
    // Loading also refreshes the working copy, which must match the selected configuration.
    EXPECT_EQ(m.Data(), a);
}

TEST(Marker, SaveWritesTheCommittedConfigurationsAndReadsBackTheSame) {
    // The German locale has a decimal comma, which the saved DIAMETERCORR below has to show
    // although the factory file used a point.
    testsupport::LocaleScope german{QLocale(QLocale::German, QLocale::Germany)};
    Folders folders;
    testsupport::writeTestFile(folders.program, QStringLiteral("Marker.ini"),
                               "[M1]\r\nPORT=COM3\r\nDIAMETERCORR=1.05\r\n[M2]\r\nCOLASDIAMETER=7\r\n");
    TMarker m;
    m.LoadConfig(folders.user, folders.program);
    m.SelectMarker(2);
    m.SetDiameter(1200);
    // Copies 1200 into configuration 2. The 2500 set afterwards stays in the working copy alone.
    m.CommitCurrent();
    m.SetDiameter(2500); // not committed: not saved
    m.DiameterColumn = 3;
    ASSERT_TRUE(m.SaveConfig(folders.user, folders.program));

    core::IniFile ini(folders.userFile());
    // The column is written to every section, so whichever is read last gives the same value back.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ini.readString(QStringLiteral("M%1").arg(i), QStringLiteral("COLASDIAMETER")), "3");
    EXPECT_EQ(ini.readString(QStringLiteral("M1"), QStringLiteral("PORT")), "COM3");
    EXPECT_EQ(ini.readString(QStringLiteral("M1"), QStringLiteral("DIAMETERCORR")), "1,05");
    EXPECT_EQ(ini.readString(QStringLiteral("M0"), QStringLiteral("USESDISPENSESTOP")), "1");
    EXPECT_FALSE(ini.valueExists(QStringLiteral("M0"), QStringLiteral("AIRTRANSPORTPOSITION")));
    // 78 keys in all. A key added to or dropped from the saved set changes this sum.
    EXPECT_EQ(ini.keys(QStringLiteral("M0")).size(), 4 + 44 + 1 + 28 + 1);

    TMarker again;
    again.LoadConfig(folders.user, folders.program);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(again.Config(i), m.Config(i)) << i;
    // 1200 and not 2500: only the committed edit survived.
    EXPECT_EQ(again.Config(2).Diameter, 1200);
    EXPECT_EQ(again.DiameterColumn, 3);

    // A file that cannot be written is kept and the save says so.
    QFile::remove(folders.userFile());
    // A folder now has the file's name, and its child keeps it from being empty, so it can neither
    // be opened for writing nor replaced by a file.
    QDir().mkpath(folders.userFile() + QStringLiteral("/x"));
    EXPECT_FALSE(m.SaveConfig(folders.user, folders.program));
}

TEST(Marker, JobBlockBytesAndReadingSelectsTheStoredConfiguration) {
    TMarker m;
    m.SelectMarker(2);
    // Four different bytes make the byte order visible: the low byte comes first, 04 03 02 01.
    m.LabelWidth = 0x01020304;
    m.LabelLength = -2;
    m.UseDiameterColumn = true;
    m.TextCopies = 3;
    core::BinaryWriter w;
    m.WriteToStream(w);
    // One byte for the index, five 32-bit numbers beginning with LabelWidth and LabelLength, three
    // flag bytes and TextCopies: 1 + 20 + 3 + 4 = 28 bytes. Stored jobs depend on this order.
    const QByteArray expected = QByteArray::fromHex("02"
                                                    "04030201"
                                                    "feffffff"
                                                    "00000000"
                                                    "00000000"
                                                    "ffffffff"
                                                    "01"
                                                    "00"
                                                    "00"
                                                    "03000000");
    EXPECT_EQ(w.data(), expected);

    TMarker other;
    other.SetDiameter(999); // an uncommitted edit of configuration 0
    core::BinaryReader r(expected);
    EXPECT_TRUE(other.ReadFromStream(r));
    EXPECT_EQ(r.pos(), 28);
    EXPECT_EQ(other.CurrentIndex(), 2);
    EXPECT_EQ(other.Data(), other.Config(2));
    // Selecting the stored index drops the edit of 999 instead of committing it.
    EXPECT_EQ(other.Config(0).Diameter, 300);
    core::BinaryWriter again;
    other.WriteToStream(again);
    EXPECT_EQ(again.data(), expected);

    // An index that names no configuration takes the first; a short block is a read error.
    QByteArray bad = expected;
    bad[0] = char(7);
    core::BinaryReader badReader(bad);
    // A wrong index is reported by the return value and not by an exception, and the object stays
    // usable with configuration 0.
    EXPECT_FALSE(other.ReadFromStream(badReader));
    EXPECT_EQ(other.CurrentIndex(), 0);
    EXPECT_EQ(other.TextCopies, 3);
    // 20 bytes end inside the fifth 32-bit number.
    core::BinaryReader shortReader(expected.left(20));
    EXPECT_THROW(other.ReadFromStream(shortReader), core::BinaryReadError);
}

// The label length is taken as a circumference: 6284 / pi gives 2000. Results are held between 300
// and 3000, so 700 (about 223) gives 300 and 12000 (about 3820) gives 3000. The 1500 (about 477)
// gives 500, so the quotient is also rounded to a coarser step.
TEST(Marker, DiameterFromLabelLength) {
    struct Case {
        int32_t labelLength, diameter;
    } cases[] = {{1571, 500}, {1500, 500}, {700, 300}, {12000, 3000}, {0, 300}, {-5000, 300}, {6284, 2000}};
    TMarker m;
    for (const Case& c : cases) {
        m.LabelLength = c.labelLength;
        EXPECT_EQ(m.DiameterFromLabelLength(), c.diameter) << c.labelLength;
    }
}

// The gap is (circumference - copies x label length) / (copies + 1), and copy n starts after n
// gaps and n - 1 labels. For diameter 2000 that is (6283 - 4000) / 3 = 761, so copy 2 starts at
// 761 + 2000 + 761 = 3522. For diameter 1000 the gap is (3142 - 4000) / 3 = -286.
TEST(Marker, TextCopiesStandWithEqualGapsAlongAVariableLabel) {
    struct Case {
        int32_t diameter, copies, n;
        TMarkerRect rect;
    } cases[] = {
        // 3142 long: two copies of 2000 overlap, and that stands.
        {1000, 2, 1, {0, -286, 900, 1714}},
        {2000, 2, 1, {0, 761, 900, 2761}},
        {2000, 2, 2, {0, 3522, 900, 5522}},
        {2000, 1, 1, {0, 2141, 900, 4141}},
    };
    TMarker m;
    m.LabelWidth = 900;
    m.LabelLength = 2000;
    m.VariableLabelLength = true;
    for (const Case& c : cases) {
        m.SetDiameter(c.diameter);
        m.TextCopies = c.copies;
        EXPECT_EQ(m.GetTextCopyRect(c.n), c.rect) << c.diameter << " " << c.copies << " " << c.n;
        EXPECT_TRUE(m.VariableLengthGate);
    }
    m.SetDiameter(1000);
    EXPECT_EQ(m.GetLabelLength(), 3142);
    // Only one whole label of 2000 fits into 3142, yet the two copies asked for above were still
    // placed.
    EXPECT_EQ(m.GetMaxTextCopies(), 1);
    m.VariableLabelLength = false;
    m.TextCopies = 2;
    // With a fixed length the copy count is ignored and the copy fills the label.
    EXPECT_EQ(m.GetTextCopyRect(1), (TMarkerRect{0, 0, 900, 2000}));
    EXPECT_EQ(m.GetLabelLength(), 2000);
    m.LabelLength = 0;
    // Even a label length of zero leaves one copy.
    EXPECT_EQ(m.GetMaxTextCopies(), 1);
}

TEST(Marker, LengthsFollowTheScale) {
    TMarker m; // start values: printer width 5420 over 640 dots, overlap 100, offset 100
    m.LabelWidth = 1000;
    m.LabelLength = 2000;
    m.SetDiameter(500);
    // Cover 1571, overlap 100, label 2000, offset 100.
    EXPECT_EQ(m.GetCoverTotal(), 1671);
    // 1671 + 2000 + 100.
    EXPECT_EQ(m.GetTotalLength(), 3771);
    EXPECT_EQ(m.GetPrinterWidth(), 5420);
    EXPECT_EQ(m.GetPrinterWidthOrPixels(), 5420);
    // 320 dots of the head at 5420 / 640 units each.
    EXPECT_EQ(m.GetHeadSize(), 2710);
    m.UsePixelScale();
    // Held as Real48.
    EXPECT_EQ(m.Scale, core::roundToReal48(640.0 / 5420.0));
    EXPECT_EQ(m.GetPrinterWidth(), 640);
    // 1000 x 640 / 5420 = 118.08. The getters apply Scale, so the same call now answers in dots.
    EXPECT_EQ(m.GetLabelWidth(), 118);
    EXPECT_EQ(m.GetPrinterWidthOrPixels(), 640);
    EXPECT_EQ(m.GetHeadSize(), 320);
    m.UseUnitScale();
    // Back to the unit scale: switching must not change the stored sizes.
    EXPECT_EQ(m.GetHeadSize(), 2710);
    EXPECT_NEAR(m.UnitsPerPixel(), 8.47, 0.01);
}

} // namespace
