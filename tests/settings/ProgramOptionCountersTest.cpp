/*
 * Runs one global counter through its whole life in the program options: load, step, commit and
 * save. The slot gets its name and folder from the main INI, and its value lives in a file named
 * after the counter.
 */
#include <QFileInfo>

#include "SettingsFixture.h"

namespace settingstest {
namespace {

class ProgramOptionCountersTest : public SettingsTest {};

// The options' slots meet their files: names and folders from the main INI,
// the first value from the output panel's fields.
TEST_F(ProgramOptionCountersTest, SlotsOfTheOptionsUseTheirCounterFiles) {
    const QString counters = base_ + QStringLiteral("/counters");
    setMainIni(QString::fromLatin1(kStarted) + "[DIR]\r\nGLOBALCOUNTER=" + counters +
               "\r\n[GLOBALCOUNTERS]\r\nCOUNTERNAME3=Serial\r\n");
    writeFile(counters + QStringLiteral("/Serial.ini"), "[COUNTER]\r\nCOUNTER=10\r\nINUSE=0\r\n");
    testsupport::ScriptedPrompts prompts;
    auto o = loadOptions();
    EXPECT_EQ(o->FindGlobalCounter(QStringLiteral("Serial")), 3);
    o->GlobalCounterIndex = 3;
    o->SortedPrintOutput = true;
    o->Copies = 2;
    o->SetGlobalCountersLoaded(false);
    ASSERT_TRUE(o->LoadGlobalCounter(true));
    // The file holds 10 and memory gets 11; after the step and commit the file holds 12.
    EXPECT_EQ(o->GlobalCounters[3].CurrentValue, 11);
    o->StepGlobalCounters();
    o->CommitGlobalCounters();
    // With slot 0 current, saving must still reach slot 3, and must not create a file for slot 0,
    // whose name is GLOBAL.
    o->GlobalCounterIndex = 0;
    ASSERT_TRUE(o->SaveAllGlobalCounters());
    EXPECT_EQ(o->GlobalCounterIndex, 0);
    const core::IniFile file(counters + QStringLiteral("/Serial.ini"));
    EXPECT_EQ(file.readInteger(QStringLiteral("COUNTER"), QStringLiteral("COUNTER"), 0), 12);
    EXPECT_FALSE(file.readBool(QStringLiteral("COUNTER"), QStringLiteral("INUSE"), true));
    EXPECT_FALSE(QFileInfo::exists(counters + QStringLiteral("/GLOBAL.ini")));
    EXPECT_EQ(prompts->messageCount(), 0);
}

} // namespace
} // namespace settingstest
