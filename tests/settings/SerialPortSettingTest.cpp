/*
 * Checks how the port section of the main INI turns COM names into device paths: loading the
 * options fills a lookup that lives outside the options object.
 */
#include <gtest/gtest.h>

#include "SettingsFixture.h"
#include "platform/SerialLine.h"

namespace {

class SerialPortSettingTest : public settingstest::SettingsTest {
  protected:
    void TearDown() override {
        // The lookup outlives the options, so without this reset /dev/ttyUSB0 would still answer
        // for COM2 in later tests.
        platform::resetSerialDevicePaths();
        SettingsTest::TearDown();
    }
};

TEST_F(SerialPortSettingTest, ComPortsMapToTheDevicesOfTheSetting) {
    setMainIni(QString::fromLatin1(settingstest::kStarted) + "[SERIALPORTS]\r\nCOM2=/dev/ttyUSB0\r\n");
    auto options = loadOptions();
    EXPECT_EQ(options->SerialDevices[1], QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(platform::serialDevicePath(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(platform::serialDevicePath(QStringLiteral("com2")), QStringLiteral("/dev/ttyUSB0"));
    // Numbers count from 0, so 3 is COM4 and 4 lies past the last port, which gives an empty path.
    EXPECT_EQ(platform::serialDevicePath(3), QStringLiteral("/dev/ttyS3"));
    EXPECT_EQ(platform::serialDevicePath(4), QString());
    EXPECT_EQ(platform::serialDevicePath(QStringLiteral("/dev/ttyACM0")), QStringLiteral("/dev/ttyACM0"));
    // Read only: saving the options does not write the section.
    ASSERT_TRUE(options->SaveOptions());
    EXPECT_EQ(
        mainIni().readString(QStringLiteral("SERIALPORTS"), QStringLiteral("COM1"), QStringLiteral("-")),
        QStringLiteral("-"));
}

} // namespace
