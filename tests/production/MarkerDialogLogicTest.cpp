/*
 * Checks the rules behind the marker dialogs without any widgets: plain field structures take the
 * place of the controls, and the logic objects carry values between them and a TMarker. Showing
 * fills the fields from the marker's working values, Data(); the edit handlers write most changes
 * back there at once. OK commits to the stored configurations, Config(n), while Cancel takes the
 * working values back. Lengths are kept in hundredths of a millimetre and shown in millimetres
 * with a German comma. The global PrintAbort is shared by all tests, so a test that leaves it set
 * has to clear it.
 */
#include <QLocale>

#include "core/Real48.h"
#include "devices/Marker.h"
#include "devices/MarkerHardwareLogic.h"
#include "production/MarkerSetupLogic.h"
#include "printing/OutputDispatch.h"
#include "support/TestEnvironment.h"

namespace {

using labels::MarkerSetupField;
using labels::MarkerSetupFields;
using labels::MarkerSetupLogic;

// The configurations a fresh installation reads (no "Marker.ini" anywhere).
void loadDefaults(TMarker& m) {
    m.LoadConfig(testsupport::makeTempFolder(QStringLiteral("user")),
                 testsupport::makeTempFolder(QStringLiteral("program")));
}

// The order of the members matters: the German locale is in force before anything formats or reads
// a number, and the marker exists before the logic that works on it. The label is 30 mm wide and
// 10 mm long, set after loading the defaults.
struct SetupCase {
    testsupport::LocaleScope german{QLocale(QLocale::German, QLocale::Germany)};
    TMarker m;
    MarkerSetupLogic logic{m};
    MarkerSetupFields f;
    SetupCase() {
        loadDefaults(m);
        m.LabelWidth = 3000;
        m.LabelLength = 1000;
    }
};

TEST(MarkerSetupLogic, ShowingPicksTheEntriesOfTheStoredValues) {
    SetupCase s;
    s.m.SetDiameter(450); // 4.5 -> 4 mm, halves to even
    s.m.SetCoverLengthFactor(1.5);
    s.m.SetPrinterOffset(250);
    s.m.SetSpeed(12500);
    s.m.SetTemperature1A(3);
    s.m.SetTemperature1B(3);
    s.m.SetTemperature2A(-2);
    s.m.SetTemperature2B(4);
    // Mode 1 chosen by hand would tick the cutter, as ModeRules shows. Merely showing a stored
    // mode sets which controls are enabled but must not alter the stored tick.
    s.m.SetPrintMode(1);
    s.m.SetUseCutter(false); // the stored value wins over the mode rule
    s.logic.show(s.f);
    EXPECT_EQ(s.f.diameterIndex, 1);
    // Entry 1 is 4 mm; entry 2, chosen at the end, is 5 mm.
    EXPECT_EQ(s.f.coverIndex, 2);
    EXPECT_EQ(s.f.offsetTrack, 250);
    EXPECT_EQ(s.f.offsetEdit, QStringLiteral("2,50"));
    EXPECT_EQ(s.f.speedIndex, 2);
    // The heat lists run from -10 to +10, so the position is the value plus 10: 3 is at 13, -2 at
    // 8 and 4 at 14.
    EXPECT_EQ(s.f.heat, (std::array<int, 4>{13, 13, 8, 14}));
    // Whether a pair is linked is derived when showing: 3 and 3 are equal and count as linked, -2
    // and 4 do not.
    EXPECT_EQ(s.f.linked, (std::array<bool, 2>{true, false}));
    EXPECT_FALSE(s.f.cut.checked);
    EXPECT_FALSE(s.f.cut.enabled);
    EXPECT_TRUE(s.f.extended.enabled);
    // The placeholder shown while no column supplies the diameter.
    EXPECT_EQ(s.f.columnEdit, QStringLiteral("---"));
    s.logic.diameterChosen(s.f, 2);
    // The choice reaches the working values at once, without OK.
    EXPECT_EQ(s.m.Data().Diameter, 500);
}

TEST(MarkerSetupLogic, AnUnknownSpeedLeavesTheEntryAndOkWritesIt) {
    SetupCase s;
    // Not one of the listed speeds, so show() finds no entry and leaves the index the fresh fields
    // had, 0. OK then stores what the list displays, 7500, and the 8000 is lost.
    s.m.SetSpeed(8000);
    s.logic.show(s.f);
    EXPECT_EQ(s.f.speedIndex, 0);
    EXPECT_EQ(s.logic.ok(s.f), MarkerSetupField::None);
    EXPECT_EQ(s.m.Config(0).Speed, 7500);
}

TEST(MarkerSetupLogic, ModeRules) {
    // One row for each print mode. Fields that switch together share a column: the diameter
    // control and quick start, the delay tick and its edit.
    struct Case {
        int mode;
        bool cut, cutEnabled, extendedEnabled, diameterEnabled, delayEnabled, resultEnabled;
    } cases[] = {
        {0, false, true, false, false, false, false},
        {1, true, false, true, false, true, false},
        {2, true, false, false, true, false, true},
    };
    for (const Case& c : cases) {
        // Built anew for each row, so no tick or enabled state carries over from the mode before.
        SetupCase s;
        s.logic.show(s.f);
        s.logic.modeChosen(s.f, c.mode);
        EXPECT_EQ(s.f.cut.checked, c.cut) << c.mode;
        EXPECT_EQ(s.f.cut.enabled, c.cutEnabled) << c.mode;
        EXPECT_EQ(s.f.extended.enabled, c.extendedEnabled) << c.mode;
        EXPECT_EQ(s.f.extendedEditEnabled, c.extendedEnabled) << c.mode;
        EXPECT_EQ(s.f.diameterControl.enabled, c.diameterEnabled) << c.mode;
        EXPECT_EQ(s.f.quickStart.enabled, c.diameterEnabled) << c.mode;
        EXPECT_EQ(s.f.delayStop.enabled, c.delayEnabled) << c.mode;
        EXPECT_EQ(s.f.spendDelayEditEnabled, c.delayEnabled) << c.mode;
        EXPECT_EQ(s.f.diameterResultEnabled, c.resultEnabled) << c.mode;
        // Choosing a mode never ticks one of these options itself; it decides just whether they
        // can be ticked.
        EXPECT_FALSE(s.f.extended.checked || s.f.diameterControl.checked || s.f.quickStart.checked ||
                     s.f.delayStop.checked);
    }
    SetupCase s;
    // The counterpart to showing: here the mode is chosen by hand, so its rule overrides the
    // stored "no cutter", and OK stores the result.
    s.m.SetUseCutter(false);
    s.logic.show(s.f);
    s.logic.modeChosen(s.f, 1);
    EXPECT_EQ(s.logic.ok(s.f), MarkerSetupField::None);
    EXPECT_TRUE(s.m.Config(0).UseCutter);
    EXPECT_EQ(s.m.Config(0).PrintMode, 1);
}

TEST(MarkerSetupLogic, LinkedHeatListsMoveTogetherWithinTheirRange) {
    struct Case {
        int side;
        int left, right; // positions before
        int to;          // the left list's new position
        int rightAfter;
    } cases[] = {
        {0, 10, 1, 13, 4},   // "weiß" 0 -> +3 moves right from -9 to -6
        {0, 18, 19, 20, 20}, // +8 -> +10 with right at 9: right stops at 10
        {1, 10, 10, 2, 2},
        {1, 3, 0, 0, 0}, // never below -10
    };
    for (const Case& c : cases) {
        SetupCase s;
        // Side 0 uses heat entries 0 and 1, side 1 entries 2 and 3; the left list is the even one.
        const int a = c.side * 2;
        s.m.SetTemperature1A(0);
        s.m.SetTemperature1B(0);
        s.m.SetTemperature2A(0);
        s.m.SetTemperature2B(0);
        s.logic.show(s.f);
        // Start from the case's positions, remembered as the dialog remembers a change.
        s.f.linked[size_t(c.side)] = false;
        // With the link off this records the left position without moving the right one. The later
        // move is measured from that record, so skipping this call would measure it from 10, the
        // position shown for 0.
        s.logic.heatLeftChanged(s.f, c.side, c.left);
        s.f.heat[size_t(a + 1)] = c.right;
        s.f.linked[size_t(c.side)] = true;
        // The right list moves by the same distance as the left: from 10 to 13 is +3, so 1 becomes
        // 4. The result is held within 0 to 20: 19 + 2 stops at 20 and 0 - 3 at 0.
        s.logic.heatLeftChanged(s.f, c.side, c.to);
        EXPECT_EQ(s.f.heat[size_t(a)], c.to);
        EXPECT_EQ(s.f.heat[size_t(a + 1)], c.rightAfter) << c.side << " " << c.left << " " << c.to;
    }
    // Only side 2 copies the left position before linking.
    SetupCase s;
    s.logic.show(s.f);
    s.f.heat = {5, 7, 5, 7};
    s.logic.linkChanged(s.f, 0, true);
    s.logic.linkChanged(s.f, 1, true);
    // Linking side 0 leaves its right list at 7, while side 1 has its right list set to the left
    // one's 5.
    EXPECT_EQ(s.f.heat, (std::array<int, 4>{5, 7, 5, 5}));
}

TEST(MarkerSetupLogic, TextCopiesAreCappedByTheLabel) {
    SetupCase s;
    // With a variable length the room is the circumference, 1000 x 3.1416 = 3142, instead of the
    // fixed label length.
    s.m.VariableLabelLength = true;
    s.m.SetDiameter(1000); // 3142 long: room for 3 copies of 1000
    s.logic.show(s.f);
    s.f.copiesEdit = QStringLiteral("9");
    EXPECT_TRUE(s.logic.copiesEdited(s.f));
    EXPECT_EQ(s.m.TextCopies, 3);
    // The capped number is written back to the edit, so the user sees what was really taken.
    EXPECT_EQ(s.f.copiesEdit, QStringLiteral("3"));
    s.f.copiesEdit = QStringLiteral("zwei");
    // Text that is no number is refused and the last good value stays.
    EXPECT_FALSE(s.logic.copiesEdited(s.f));
    EXPECT_EQ(s.m.TextCopies, 3);
}

TEST(MarkerSetupLogic, OffsetAndOverlapEditsAreMillimetres) {
    SetupCase s;
    s.logic.show(s.f);
    s.f.offsetEdit = QStringLiteral("1,5");
    EXPECT_TRUE(s.logic.offsetEdited(s.f));
    EXPECT_EQ(s.m.Data().PrinterOffset, 150);
    // The edit and the slider follow each other: typing 1,5 moves the slider to 150, and moving
    // the slider to 320 rewrites the edit as 3,20.
    EXPECT_EQ(s.f.offsetTrack, 150);
    s.f.extraEdit = QStringLiteral("2");
    EXPECT_TRUE(s.logic.extraEdited(s.f));
    EXPECT_EQ(s.m.Data().ExtraCoverLength, 200);
    s.logic.offsetTrackMoved(s.f, 320);
    EXPECT_EQ(s.f.offsetEdit, QStringLiteral("3,20"));
    EXPECT_EQ(s.f.offsetLength, QStringLiteral("3,20 mm"));
}

TEST(MarkerSetupLogic, OkChecksEveryNumberBeforeStoringAny) {
    struct Case {
        // A pointer to the one edit to be spoiled; the others keep the valid texts that show()
        // gave them.
        QString MarkerSetupFields::*edit;
        MarkerSetupField field;
    } cases[] = {
        {&MarkerSetupFields::copiesEdit, MarkerSetupField::Copies},
        {&MarkerSetupFields::spendDelayEdit, MarkerSetupField::SpendDelay},
        {&MarkerSetupFields::extendedEdit, MarkerSetupField::Extended},
        {&MarkerSetupFields::offsetEdit, MarkerSetupField::Offset},
        {&MarkerSetupFields::extraEdit, MarkerSetupField::Extra},
    };
    for (const Case& c : cases) {
        SetupCase s;
        s.logic.show(s.f);
        // A valid change made beside the bad edit. If OK stored values as it went along, the speed
        // would become 15000.
        s.f.speedIndex = 3;
        s.f.*c.edit = QStringLiteral("x");
        // Set beforehand to see that a refused OK leaves it alone. The successful OK at the end
        // must clear it.
        PrintAbort = true;
        EXPECT_EQ(s.logic.ok(s.f), c.field);
        EXPECT_EQ(s.m.Data().Speed, 7500);
        EXPECT_EQ(s.m.Config(0).Speed, 7500);
        EXPECT_TRUE(PrintAbort);
    }
    SetupCase s;
    s.logic.show(s.f);
    // Switching the column on replaces the "---" by 1. Put back by hand, the "---" is no number,
    // and OK now refuses it because the column is in use.
    s.logic.useColumnChanged(s.f, true);
    EXPECT_EQ(s.f.columnEdit, QStringLiteral("1"));
    s.f.columnEdit = QStringLiteral("---");
    EXPECT_EQ(s.logic.ok(s.f), MarkerSetupField::Column);
    s.f.columnEdit = QStringLiteral("4");
    s.f.speedIndex = 3;
    s.f.heat = {0, 20, 12, 9};
    s.f.extendedEdit = QStringLiteral("5,68"); // 568 / 8.47 per dot = 67 dots
    EXPECT_EQ(s.logic.ok(s.f), MarkerSetupField::None);
    // The heat positions come back less 10: 0, 20, 12 and 9 are stored as -10, 10, 2 and -1. The
    // column is held by the marker itself and not in its configuration.
    const TMarkerData& d = s.m.Config(0);
    EXPECT_EQ(d.Speed, 15000);
    EXPECT_EQ(s.m.DiameterColumn, 4);
    EXPECT_TRUE(s.m.UseDiameterColumn);
    EXPECT_EQ(d.ExtendedSpendPosition, 67);
    EXPECT_EQ(d.Temperature1A, -10);
    EXPECT_EQ(d.Temperature1B, 10);
    EXPECT_EQ(d.Temperature2A, 2);
    EXPECT_EQ(d.Temperature2B, -1);
    EXPECT_FALSE(PrintAbort);
}

TEST(MarkerSetupLogic, CancelRestoresTheConfigurationAndKeepsTheLabelFields) {
    SetupCase s;
    s.logic.show(s.f);
    s.logic.diameterChosen(s.f, 5);
    s.logic.variableLengthChanged(s.f, true);
    // Makes room for the copies: a circumference of 9425 holds nine labels of 1000, so the 2 is
    // not capped.
    s.m.SetDiameter(3000);
    s.f.copiesEdit = QStringLiteral("2");
    s.logic.copiesEdited(s.f);
    s.logic.cancel();
    // Back to the loaded diameter, although it was changed twice. The copies and the variable
    // length belong to the label, not the configuration, and survive.
    EXPECT_EQ(s.m.Data().Diameter, 300);
    EXPECT_EQ(s.m.TextCopies, 2);
    EXPECT_TRUE(s.m.VariableLabelLength);
    EXPECT_TRUE(PrintAbort);
    // Cancel has set the global flag; cleared so that later tests do not start with it.
    PrintAbort = false;
}

using labels::MarkerHardwareEdit;
using labels::MarkerHardwareFields;
using labels::MarkerHardwareLogic;

// Like SetupCase but without a label size, which these tests do not need.
struct Hardware {
    testsupport::LocaleScope german{QLocale(QLocale::German, QLocale::Germany)};
    TMarker m;
    MarkerHardwareLogic logic{m};
    MarkerHardwareFields f;
    Hardware() { loadDefaults(m); }
};

TEST(MarkerHardwareLogic, DotsShowAsMillimetresAndReadBack) {
    Hardware h;
    h.logic.show(h.f);
    // One dot is 5421 / 640 = 8.47 hundredths of a millimetre, so 67 dots are 567.5 and show as
    // 5,68. Typed back, 568 / 8.47 = 67.06 gives 67 again, so showing and leaving a field does not
    // shift it.
    EXPECT_EQ(h.f.spendPosition, QStringLiteral("5,68")); // 67 x 5421 / 640 / 100
    // Kept as a factor but shown in percent, so typing 95 stores 0.95.
    EXPECT_EQ(h.f.diameterCorr, QStringLiteral("110,00"));
    EXPECT_EQ(h.f.baudIndex, 0);
    EXPECT_EQ(h.f.wrapPositions[27], QStringLiteral("5,00"));
    struct Case {
        QString MarkerHardwareFields::*field;
        MarkerHardwareEdit which;
        const char* typed;
        // Reads the stored value as a double, so whole dots and real factors fit in one table.
        std::function<double(const TMarkerData&)> stored;
        double expected;
    } cases[] = {
        {&MarkerHardwareFields::spendPosition, MarkerHardwareEdit::SpendPosition, "5,68",
         [](const TMarkerData& d) { return d.SpendPosition; }, 67},
        {&MarkerHardwareFields::headDifference, MarkerHardwareEdit::HeadDifference, "10",
         [](const TMarkerData& d) { return d.HeadDifference; }, 118}, // 1000 / 8.4703 = 118.06
        {&MarkerHardwareFields::airPosition, MarkerHardwareEdit::AirPosition, "-1,7",
         [](const TMarkerData& d) { return d.AirTransportPosition; }, -20},
        {&MarkerHardwareFields::diameterCorr, MarkerHardwareEdit::DiameterCorr, "95",
         [](const TMarkerData& d) { return d.DiameterCorr; }, core::roundToReal48(0.95)},
        {&MarkerHardwareFields::transportCorr, MarkerHardwareEdit::TransportCorr, "1,25",
         [](const TMarkerData& d) { return d.TransportSensorCorr; }, 1.25},
        {&MarkerHardwareFields::tapeFix, MarkerHardwareEdit::TapeFix, "60",
         [](const TMarkerData& d) { return d.TapeFix; }, 60},
    };
    for (const Case& c : cases) {
        h.f.*c.field = QString::fromUtf8(c.typed);
        EXPECT_TRUE(h.logic.edited(h.f, c.which)) << c.typed;
        // An exact comparison works since the expected 0.95 is rounded to the 6-byte real as the
        // stored one is; 1.25 and the whole numbers are exact anyway.
        EXPECT_EQ(c.stored(h.m.Data()), c.expected) << c.typed;
    }
    // This field takes whole numbers only. The 60 left by the table's last row must remain.
    h.f.tapeFix = QStringLiteral("6,5");
    EXPECT_FALSE(h.logic.edited(h.f, MarkerHardwareEdit::TapeFix));
    EXPECT_EQ(h.m.Data().TapeFix, 60);
}

TEST(MarkerHardwareLogic, NetworkAddressInFourFields) {
    Hardware h;
    h.m.SetNetworkIPAdr(QStringLiteral("10.20.30.40"));
    // Entry 4 is the network port: it reveals the address fields and splits the stored address
    // among them.
    h.logic.portChosen(h.f, 4);
    EXPECT_TRUE(h.f.networkShown);
    EXPECT_EQ(h.f.ip, (std::array<QString, 4>{"10", "20", "30", "40"}));
    h.f.ip[2] = QStringLiteral("7");
    h.logic.ipEdited(h.f);
    // Editing one part joins all four again with dots.
    EXPECT_EQ(h.m.Data().NetworkIPAdr, QStringLiteral("10.20.7.40"));
    h.logic.portChosen(h.f, 1);
    EXPECT_FALSE(h.f.networkShown);
    h.logic.baudChosen(4);
    EXPECT_EQ(h.m.Data().PortSet, QStringLiteral("115200"));
}

TEST(MarkerHardwareLogic, SwitchingDevicesKeepsTheEditsOfBoth) {
    Hardware h;
    h.m.SetTapeFix(77); // uncommitted: showing commits it
    h.logic.show(h.f);
    EXPECT_EQ(h.m.Config(0).TapeFix, 77);
    h.m.SetTapeFix(88);
    // Leaving device 0 commits its pending 88, so the Cancel further down can no longer take it
    // back.
    h.logic.deviceChosen(h.f, 2);
    EXPECT_EQ(h.f.device, 2);
    h.m.SetTapeFix(99);
    // Takes back the 99 of the device now shown, to its 50. The choice of device itself is kept.
    h.logic.cancel();
    EXPECT_EQ(h.m.CurrentIndex(), 2);
    EXPECT_EQ(h.m.Data().TapeFix, 50);
    EXPECT_EQ(h.m.Config(0).TapeFix, 88);
}

TEST(MarkerHardwareLogic, OkStoresThePositionsOnlyWhenAllAreNumbers) {
    Hardware h;
    h.logic.show(h.f);
    h.f.wrapPositions[0] = QStringLiteral("1,234");
    h.f.wrapPositions[27] = QStringLiteral("30");
    h.f.wrapPositions[15] = QStringLiteral("x");
    // Returns the index of the position that is no number.
    EXPECT_EQ(h.logic.ok(h.f), 15);
    // Position 0 was valid and comes before the bad one, yet is still unstored: all are read
    // before any is written.
    EXPECT_EQ(h.m.Data().WrapUnitPositions[0], 500);
    h.f.wrapPositions[15] = QStringLiteral("4");
    // -1 means that all 28 positions were numbers. "1,234" is 123.4 hundredths and is kept as 123.
    EXPECT_EQ(h.logic.ok(h.f), -1);
    EXPECT_EQ(h.m.Config(0).WrapUnitPositions[0], 123); // 123.4
    EXPECT_EQ(h.m.Config(0).WrapUnitPositions[15], 400);
    EXPECT_EQ(h.m.Config(0).WrapUnitPositions[27], 3000);
}

TEST(MarkerCalibrateLogic, StepsWithoutLimitsAndStoresOnOk) {
    TMarker m;
    labels::MarkerCalibrateLogic c(m);
    c.show();
    for (int i = 0; i < 5; ++i)
        c.plus();
    EXPECT_EQ(c.current(), 118);
    // The starting value stays beside the stepped one until OK: 113 + 5 = 118.
    EXPECT_EQ(c.start(), 113);
    c.testPrint();
    // A test print does not commit the stepped value; the marker still holds 113 afterwards.
    EXPECT_EQ(m.Data().HeadDifference, 113);
    c.ok();
    EXPECT_EQ(m.Data().HeadDifference, 118);
    c.choose(labels::MarkerCalibrateLogic::CutterPosition);
    // Goes well below zero, 175 - 300 = -125, to show that nothing stops the stepping.
    for (int i = 0; i < 300; ++i)
        c.minus();
    c.ok();
    EXPECT_EQ(m.Data().CutterPosition, 175 - 300);
    // Calibrating the second value leaves the first as stored.
    EXPECT_EQ(m.Data().HeadDifference, 118);
}

} // namespace
