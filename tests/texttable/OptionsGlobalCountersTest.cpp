/*
 * Expands one global counter token against a real counter file and follows the value to disk. The
 * expander reaches the counter through OptionsGlobalCounters, which works on the entries of
 * ProgramOptions. The expansion marks the file as in use; CommitGlobalCounters() and then
 * SaveAllGlobalCounters() write the new value and release the mark.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "core/IniFile.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/TestEnvironment.h"
#include "texttable/OptionsGlobalCounters.h"
#include "texttable/VariableExpander.h"
#include "texttable/VariableSources.h"

// The expansion's global-counter tokens on the real counter files of the options.
TEST(OptionsGlobalCounters, RealOutputClaimsStepsAndSavesTheCounterFile) {
    const QString folder = testsupport::makeTempFolder("globalcounters");
    {
        // The inner scope closes the file, so its contents are on disk before a counter reads
        // them.
        QFile f(folder + "/Serial.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[COUNTER]\r\nCOUNTER=7\r\nINUSE=0\r\n[OPTIONS]\r\nNOOFDIGITS=3\r\n");
    }
    settings::createProgramOptions();
    ProgramOptions->GlobalCounters[3].Name = "Serial";
    ProgramOptions->GlobalCounters[3].Folder = folder;
    testsupport::ScriptedPrompts prompts;

    texttable::OptionsGlobalCounters counters;
    texttable::VariableSwitches switches;
    switches.varExpansionOn = true;
    switches.realOutputRunning = true;
    switches.globalCounterAdvance = true;
    texttable::SimpleVariableSources sources;
    texttable::VariableExpander expander{switches, [] { return QDateTime(QDate(2024, 2, 5), QTime(12, 0)); },
                                         &sources, &counters, [](int32_t, int32_t) { return QString(); }};
    QString text = "@#GC_Serial#@";
    // The stored 7 steps to 8, and NOOFDIGITS=3 pads it to "008".
    EXPECT_EQ(expander.ExpandTextVariables(text, 1), "008");
    EXPECT_TRUE(core::IniFile(folder + "/Serial.ini").readBool("COUNTER", "INUSE", false));

    ProgramOptions->CommitGlobalCounters();
    ASSERT_TRUE(ProgramOptions->SaveAllGlobalCounters());
    const core::IniFile saved(folder + "/Serial.ini");
    EXPECT_EQ(saved.readInteger("COUNTER", "COUNTER", 0), 8);
    // The default is true, so a missing INUSE key would fail the test as well.
    EXPECT_FALSE(saved.readBool("COUNTER", "INUSE", true));
    EXPECT_EQ(prompts->messageCount(), 0);
    settings::destroyProgramOptions();
}
