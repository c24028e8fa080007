/*
 * Checks what loading the options does to the data folders at a first and at a later start, and
 * how a factory reset leads back to a first start. A test lays out files under the program, user
 * and documents folders, calls loadOptions or the reset, and then compares the options object with
 * what is on disk. The main ini carries the state from one start to the next. Template copies can
 * outlast loadOptions, so a test waits for them before it reads or replaces a template. The reset
 * tests add saved options and differing Material folders.
 */
#include "settings/DataFolders.h"

#include <cerrno>
#include <functional>
#include <sys/stat.h>

#include "settings/SettingsFixture.h"
#include "settings/SettingsTexts.h"
#include "support/HangGuard.h"

using namespace settingstest;

namespace {

class DataFoldersTest : public SettingsTest {
  protected:
    // The two templates must be in place before loadOptions runs, because the first start is what
    // copies them. They lie in different source folders and end up in different target folders.
    void SetUp() override {
        SettingsTest::SetUp();
        writeFile(program() + QStringLiteral("/Formular.ini"), "[Form]\r\nA=1\r\n");
        writeFile(program() + QStringLiteral("/system/DrawingTextValE.xlsx"), "xlsx");
    }
    static bool isDir(const QString& p) { return QFileInfo(p).isDir(); }
};

TEST_F(DataFoldersTest, FirstStartBuildsTheFolderTree) {
    auto o = loadOptions();
    // The factory files were copied into the empty user data folder.
    EXPECT_TRUE(QFileInfo::exists(mainIniPath()));
    EXPECT_TRUE(QFileInfo::exists(userFolder() + QStringLiteral("/machines.ini")));

    EXPECT_EQ(o->DataFolderName, "Quorvel");
    EXPECT_EQ(o->DirProgram, program());
    EXPECT_EQ(o->DirGlyphs, program() + QStringLiteral("/GLYPHS"));
    EXPECT_EQ(o->DirJobs, documents() + QStringLiteral("/JOBS"));
    EXPECT_EQ(o->DirGraphic, program() + QStringLiteral("/GRAPHICS"));
    EXPECT_EQ(o->DirSend, userFolder() + QStringLiteral("/Temp"));
    // Temporary pictures stay in the program's own folder, private to the user.
    EXPECT_EQ(o->DirTemp, userFolder() + QStringLiteral("/Temp"));
    // The mask is 0 only if neither read bit is set: mode 0700 passes, 0750 fails on the group's
    // read bit.
    EXPECT_EQ(QFileInfo(o->DirTemp).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_FALSE(QFileInfo::exists(paths_.UserDataRoot + QStringLiteral("/Temp")));
    EXPECT_EQ(o->DirGlobalCounter, documents() + QStringLiteral("/GLOBALCOUNTER"));
    EXPECT_TRUE(o->DirCommon.isEmpty());
    for (const QString& dir :
         {o->DirJobs, o->DirLayouts, o->DirText, o->DirGraphic, o->DirSend, o->DirSymbol, o->DirTemplate,
          o->DirAutoJob, o->DirGlobalCounter, o->DirTemp, o->DirGlobalCounter + QStringLiteral("/Printed"),
          program() + QStringLiteral("/MARKER"), documents() + QStringLiteral("/Projekte/Template")})
        EXPECT_TRUE(isDir(dir)) << qPrintable(dir);
    EXPECT_FALSE(QFileInfo::exists(o->DirGlyphs)); // not made: the fonts ship there
    // Templates that ship are copied, found without regard to case.
    settings::waitForFactoryCopies();
    EXPECT_EQ(readFile(documents() + QStringLiteral("/Projekte/Template/Formular.ini")), "[Form]\r\nA=1\r\n");
    EXPECT_EQ(readFile(o->DirTemplate + QStringLiteral("/DrawingTextValE.xlsx")), "xlsx");

    const core::IniFile f = mainIni();
    EXPECT_EQ(f.readString("PROGRAM", "FINI.OBJ"), "1");
    EXPECT_EQ(f.readString("PROGRAM", "WHTRAB.OBJ"), "0");
    EXPECT_EQ(f.readString("DIR", "JOBS"), o->DirJobs);
    EXPECT_TRUE(f.valueExists("DIR", "COMMON"));
    // DirSymbol is set and its folder made, yet the first start leaves the key out of the ini.
    // SaveOptions adds it, as LaterStartReadsTheFolders checks.
    EXPECT_FALSE(f.valueExists("DIR", "SYMBOL"));
    EXPECT_EQ(f.readString("TOOLBAR973", "FloatRight"), "140");
    EXPECT_EQ(f.readString("TOOLBAR973", "DockedTo"), "+");
    // The factory laser set.
    EXPECT_EQ(o->LaserParams.Name, "Standard");
    EXPECT_EQ(hooks_->loaded, 1);
}

TEST_F(DataFoldersTest, FirstStartReplacesTemplatesLeftInTheDocumentsFolder) {
    writeFile(documents() + QStringLiteral("/Projekte/Template/Formular.ini"), "left from before");
    // The shipped file is DrawingTextValE.xlsx. Where file names are case-sensitive, copying under
    // that name would leave this old file beside the new one, so the copy has to find the existing
    // name first.
    writeFile(documents() + QStringLiteral("/TEMPLATE/drawingtextvale.xlsx"), "left from before");
    auto o = loadOptions();
    settings::waitForFactoryCopies();
    EXPECT_EQ(readFile(documents() + QStringLiteral("/Projekte/Template/Formular.ini")), "[Form]\r\nA=1\r\n");
    // The copy keeps the name found there, whatever its case.
    EXPECT_EQ(readFile(documents() + QStringLiteral("/TEMPLATE/drawingtextvale.xlsx")), "xlsx");
    EXPECT_FALSE(QFileInfo::exists(documents() + QStringLiteral("/TEMPLATE/DrawingTextValE.xlsx")));
}

TEST_F(DataFoldersTest, LaterStartReadsTheFolders) {
    QString jobs;
    {
        // The first options object lives only in this block, so it is gone before the ini is
        // edited and cannot write over the edits.
        auto first = loadOptions();
        jobs = first->DirJobs;
        ASSERT_TRUE(first->SaveOptions());
        EXPECT_TRUE(mainIni().valueExists("DIR", "SYMBOL"));
        settings::waitForFactoryCopies(); // as the window does before the user can touch a template
    }
    // Changes made since the first start survive: nothing is built or copied again.
    writeFile(documents() + QStringLiteral("/Projekte/Template/Formular.ini"), "mine");
    QDir(jobs).removeRecursively();
    core::IniFile ini = mainIni();
    // Three kinds of entry are tried: an empty TEMP falls back to the private Temp folder, TEXT
    // holds a Windows path, and a missing COMMON has to stay missing through the next save.
    ini.writeString("DIR", "TEMP", QString());
    ini.writeString("DIR", "TEXT", QStringLiteral("D:\\Texte\\"));
    ini.deleteKey("DIR", "COMMON");
    ASSERT_TRUE(ini.save());

    auto o = loadOptions();
    EXPECT_EQ(readFile(documents() + QStringLiteral("/Projekte/Template/Formular.ini")), "mine");
    EXPECT_EQ(o->DirJobs, jobs);
    EXPECT_TRUE(isDir(jobs)); // working folders are made at every start
    EXPECT_EQ(o->DirTemp, userFolder() + QStringLiteral("/Temp"));
    EXPECT_TRUE(o->DirText.endsWith("/drive_d/Texte")); // a stored Windows path, made native
    ASSERT_TRUE(o->SaveOptions());
    EXPECT_FALSE(mainIni().valueExists("DIR", "COMMON"));
}

TEST_F(DataFoldersTest, TheSharedTempFolderOfEarlierVersionsGivesWayToThePrivateOne) {
    ASSERT_TRUE(loadOptions()->SaveOptions());
    const QString own = paths_.UserDataRoot + QStringLiteral("/Own temp");
    // Only the old shared default is replaced. The second pair lies under the same root but has
    // another name, so it counts as the user's choice and is kept.
    for (const auto& [stored, expected] : {std::pair{paths_.UserDataRoot + QStringLiteral("/Temp"),
                                                     userFolder() + QStringLiteral("/Temp")},
                                           std::pair{own, own}}) {
        core::IniFile ini = mainIni();
        ini.writeString("DIR", "TEMP", stored);
        ASSERT_TRUE(ini.save());
        EXPECT_EQ(loadOptions()->DirTemp, expected);
    }
}

TEST_F(DataFoldersTest, WithoutAUserDataRootTheProgramFolderStandsIn) {
    // Has to exist before loadOptions, or the message about the missing user folder would not be
    // recorded here.
    testsupport::ScriptedPrompts prompts;
    paths_.UserDataRoot.clear();
    auto o = loadOptions();
    ASSERT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(prompts->lastMessage(), settings::text(settings::TextNoUserFolder));
    // The program folder now serves as the user folder, so Temp and the main ini land in it. The
    // job folder hangs on the documents folder and does not move.
    EXPECT_EQ(o->UserDataFolder(), program());
    EXPECT_EQ(o->DirSend, program() + QStringLiteral("/Temp"));
    EXPECT_EQ(o->DirJobs, documents() + QStringLiteral("/JOBS"));
    EXPECT_EQ(core::IniFile(program() + QStringLiteral("/QUORVEL.INI")).readString("PROGRAM", "FINI.OBJ"),
              "1");
}

// What the settings' name is at the first start. A link counts by what it leads to: the factory
// settings are written where nothing is, through a link to nothing yet too, as every later save
// writes; what lies there is read and kept; what cannot be written is named with why.
TEST_F(DataFoldersTest, TheFirstStartTakesTheSettingsNameAsItFindsIt) {
    // FINI.OBJ=0 leaves the first start still to be done, so its steps run on the user's own file
    // and must end with 1. NEWDLG=0 differs from the factory's 1 and so shows afterwards which
    // file was kept.
    const QByteArray own = "[PROGRAM]\r\nFINI.OBJ=0\r\nWHTRAB.OBJ=0\r\nNEWDLG=0\r\nLANGUAGE=1\r\n";
    // Started means the settings were read and the folders set. NotRead means that something other
    // than a plain file lies there, so nothing is copied and the options stay empty. NotWritten
    // means that the factory copy was tried and failed.
    enum class End { Started, NotRead, NotWritten };
    struct Case {
        const char* what;
        std::function<void(const QString& ini, const QString& dotfiles)> plant;
        End end;
        const char* newDialog; // NEWDLG afterwards: the factory's "1" or the user's own "0"
    };
    // The loop has removed the user folder, so it is made again before the link can go into it.
    // The target need not exist. A failed ASSERT_TRUE leaves only this lambda, not the test.
    const auto link = [](const QString& ini, const QString& to) {
        QDir().mkpath(QFileInfo(ini).path());
        ASSERT_TRUE(QFile::link(to, ini));
    };
    const Case cases[] = {
        {"nothing", [](const QString&, const QString&) {}, End::Started, "1"},
        {"a file", [&](const QString& ini, const QString&) { writeFile(ini, own); }, End::Started, "0"},
        {"a link to a file",
         [&](const QString& ini, const QString& dotfiles) {
             writeFile(dotfiles + QStringLiteral("/QUORVEL.INI"), own);
             link(ini, dotfiles + QStringLiteral("/QUORVEL.INI"));
         },
         End::Started, "0"},
        {"a link to nothing yet",
         [&](const QString& ini, const QString& dotfiles) {
             link(ini, dotfiles + QStringLiteral("/QUORVEL.INI"));
         },
         End::Started, "1"},
        {"a link to a FIFO",
         [&](const QString& ini, const QString& dotfiles) {
             // Opening a FIFO for reading normally blocks until someone opens it for writing,
             // which nobody does here. A start that simply opened the name would hang, hence the
             // HangGuard in the loop.
             ASSERT_EQ(::mkfifo(QFile::encodeName(dotfiles + QStringLiteral("/QUORVEL.INI")).constData(), 0644),
                       0);
             link(ini, dotfiles + QStringLiteral("/QUORVEL.INI"));
         },
         End::NotRead, nullptr},
        {"a link to a folder",
         [&](const QString& ini, const QString& dotfiles) {
             ASSERT_TRUE(QDir().mkpath(dotfiles + QStringLiteral("/QUORVEL.INI")));
             link(ini, dotfiles + QStringLiteral("/QUORVEL.INI"));
         },
         End::NotRead, nullptr},
        {"a link into a folder that is not there",
         [&](const QString& ini, const QString& dotfiles) {
             // The folder "gone" is never made, so creating the file through the link fails with
             // ENOENT, the error expected below.
             link(ini, dotfiles + QStringLiteral("/gone/QUORVEL.INI"));
         },
         End::NotWritten, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both folders are cleared for each case. An ini left from the case before, in the user
        // folder or behind its link, would turn this into a later start.
        QDir(userFolder()).removeRecursively();
        const QString dotfiles = base_ + QStringLiteral("/dotfiles");
        QDir(dotfiles).removeRecursively();
        QDir().mkpath(dotfiles);
        c.plant(mainIniPath(), dotfiles);
        // Noted before the start, because a save that replaced the name instead of writing through
        // it would leave a plain file in the link's place.
        const bool wasLink = QFileInfo(mainIniPath()).isSymLink();
        std::unique_ptr<TProgramOption> o;
        {
            // The block limits the guard to the load; the checks that follow are not timed.
            const testsupport::HangGuard watchdog(c.what);
            o = loadOptions();
        }
        EXPECT_EQ(QFileInfo(mainIniPath()).isSymLink(), wasLink) << "a link stays a link";
        switch (c.end) {
        case End::Started:
            EXPECT_FALSE(settings::firstStartCopyFailure());
            EXPECT_EQ(o->DirProgram, program());
            // isFile follows links, so the link to nothing must lead to a real file by now.
            EXPECT_TRUE(QFileInfo(mainIniPath()).isFile());
            EXPECT_EQ(mainIni().readString("PROGRAM", "FINI.OBJ"), "1");
            EXPECT_EQ(mainIni().readString("PROGRAM", "NEWDLG"), QLatin1String(c.newDialog));
            break;
        case End::NotRead:
            // Nothing to copy over: the start ends on the file that was not read.
            EXPECT_FALSE(settings::firstStartCopyFailure());
            EXPECT_TRUE(o->DirProgram.isEmpty());
            // exists follows the link too: the FIFO or folder is still there and no file has taken
            // its place.
            EXPECT_TRUE(QFileInfo::exists(mainIniPath()) && !QFileInfo(mainIniPath()).isFile());
            break;
        case End::NotWritten:
            // ASSERT rather than EXPECT, since the next lines dereference the result.
            ASSERT_TRUE(settings::firstStartCopyFailure());
            EXPECT_EQ(settings::firstStartCopyFailure()->path, mainIniPath());
            EXPECT_EQ(settings::firstStartCopyFailure()->error, ENOENT);
            EXPECT_TRUE(o->DirProgram.isEmpty());
            break;
        }
        // The options go and the copies finish before the next case clears the folders, so that
        // nothing from this round writes into them.
        o.reset();
        settings::waitForFactoryCopies();
    }
}

class FactoryResetTest : public DataFoldersTest {
  protected:
    void SetUp() override {
        DataFoldersTest::SetUp();
        options_ = loadOptions();
        // Differs from the factory's 500, so the next start shows whether the reset took hold.
        options_->GridXSize = 250;
        ASSERT_TRUE(options_->SaveOptions());
        const QString material = program() + QStringLiteral("/Material");
        // Material holds A and B, the factory folder B and C. A full restore therefore leaves B
        // and C with the new B, while a refused or failed one leaves A and B.
        QDir(material).removeRecursively();
        writeFile(material + QStringLiteral("/A.ini"), "old A");
        writeFile(material + QStringLiteral("/B.ini"), "old B");
        const QString factory = program() + QStringLiteral("/Default/Material");
        QDir(factory).removeRecursively();
        writeFile(factory + QStringLiteral("/B.ini"), "new B");
        writeFile(factory + QStringLiteral("/C.ini"), "new C");
    }
    QStringList materialFiles() const {
        return QDir(program() + QStringLiteral("/Material")).entryList(QDir::Files, QDir::Name);
    }
    std::unique_ptr<TProgramOption> options_;
};

TEST_F(FactoryResetTest, RestoresMainIniAndMaterial) {
    testsupport::ScriptedPrompts prompts;
    bool saved = false;
    // The first callback reports that the job has unsaved changes, which brings up the extra
    // question; the second does the saving.
    settings::ResetJobAccess job{[] { return true; }, [&] { saved = true; }};
    // The four answers go to the reset itself, the changed job and the two restores. The fifth
    // message is the restart notice, for which no answer is queued.
    for (int i = 0; i < 4; ++i)
        prompts->answer(platform::PromptResult::Yes);
    EXPECT_TRUE(settings::ResetToFactoryDefaults(*options_, job));
    EXPECT_TRUE(saved);
    ASSERT_EQ(prompts->messageCount(), 5);
    EXPECT_EQ(prompts->asked()[1].text, settings::text(settings::TextSaveChangedJob));
    EXPECT_EQ(prompts->lastMessage(), settings::text(settings::TextResetRestart));

    EXPECT_EQ(readFile(mainIniPath()), readFile(program() + QStringLiteral("/default_QUORVEL.INI")));
    EXPECT_EQ(materialFiles(), (QStringList{"B.ini", "C.ini"}));
    EXPECT_EQ(readFile(program() + QStringLiteral("/Material/B.ini")), "new B");

    // The next start is a first start again.
    auto next = loadOptions();
    EXPECT_EQ(next->GridXSize, 500);
    EXPECT_EQ(mainIni().readString("PROGRAM", "FINI.OBJ"), "1");
}

TEST_F(FactoryResetTest, EachStepCanBeDeclined) {
    testsupport::ScriptedPrompts prompts;
    const QByteArray before = readFile(mainIniPath());
    prompts->answer(platform::PromptResult::No);
    // Declined at the first question, so the empty callbacks are not needed.
    EXPECT_FALSE(settings::ResetToFactoryDefaults(*options_, {}));
    EXPECT_EQ(prompts->messageCount(), 1);

    // Agreed, then both resets declined: nothing changes, the program still closes.
    prompts->clear();
    // Yes to the reset, No to the ini, No to Material. With the restart notice that makes four
    // messages; an unchanged job adds no question.
    for (auto r : {platform::PromptResult::Yes, platform::PromptResult::No, platform::PromptResult::No})
        prompts->answer(r);
    EXPECT_TRUE(settings::ResetToFactoryDefaults(*options_, {[] { return false; }, {}}));
    EXPECT_EQ(prompts->messageCount(), 4);
    EXPECT_EQ(readFile(mainIniPath()), before);
    EXPECT_EQ(materialFiles(), (QStringList{"A.ini", "B.ini"}));
}

TEST_F(FactoryResetTest, MissingFactoryFilesKeepTheUsersFiles) {
    QFile::remove(program() + QStringLiteral("/default_QUORVEL.INI"));
    QDir(program() + QStringLiteral("/Default")).removeRecursively();
    const QByteArray before = readFile(mainIniPath());
    testsupport::ScriptedPrompts prompts;
    // Three answers are enough: with no callbacks given there is no question about a changed job.
    for (int i = 0; i < 3; ++i)
        prompts->answer(platform::PromptResult::Yes);
    EXPECT_TRUE(settings::ResetToFactoryDefaults(*options_, {}));
    EXPECT_EQ(readFile(mainIniPath()), before);
    EXPECT_EQ(materialFiles(), (QStringList{"A.ini", "B.ini"}));
    int errors = 0;
    // Counted by icon, since questions and the restart notice are in the same list. The missing
    // ini and the missing Material folder give one error each, and the reset still returns true.
    for (const auto& a : prompts->asked())
        errors += a.icon == platform::PromptIcon::Error;
    EXPECT_EQ(errors, 2);
}

} // namespace
