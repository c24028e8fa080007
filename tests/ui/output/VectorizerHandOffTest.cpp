/*
 * Hands a drawing over to a shell script installed where ui::Vektorisieren looks for its program,
 * then checks the result, the messages and the calls made on the host. SetUp lays out a temporary
 * program folder and passes the exchange path to the script through the environment. Each test
 * chooses what the script does, or leaves it out, before the hand-off runs.
 */
#include "ui/output/VectorizerHandOff.h"

#include <QDir>
#include <QFile>

#include "language/LanguageText.h"
#include "platform/Folders.h"
#include "platform/ProgressService.h"
#include "render/EngineState.h"
#include "support/TestEnvironment.h"

namespace {

// Wait cursor changes are not recorded, so whole lists can be compared for the window state and
// the import alone.
struct RecordingHost : ui::VectorizerHost {
    QStringList calls;
    QString imported;
    bool importResult = true;
    void setWindowEnabled(bool on) override { calls << (on ? QStringLiteral("on") : QStringLiteral("off")); }
    void setWaitCursor(bool) override {}
    bool importPlotFile(const QString& path) override {
        imported = path;
        calls << QStringLiteral("import");
        return importResult;
    }
};

// The user presses Cancel as soon as the wait shows.
class CancellingProgress : public platform::ProgressService {
  public:
    // The press counts only if the wait was opened with its Cancel button visible.
    void start(const QString&, const QString&, int, int, bool cancelVisible) override {
        cancel_ = cancelVisible;
    }
    bool cancelled() const override { return cancel_; }

  private:
    bool cancel_ = false;
};

class VectorizerHandOffTest : public ::testing::Test {
  protected:
    void SetUp() override {
        programFolder = testsupport::makeTempFolder(QStringLiteral("vectorprogram"));
        QDir().mkpath(programFolder + QStringLiteral("/VECTOR"));
        QFile ini(programFolder + QStringLiteral("/VECTOR/GRTWIN.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // \xfc is the single Latin-1 byte for ü, so this file is not valid UTF-8. The D: of
        // LastDir matches the drive of the expected exchange path, d:\TMP\QUORVEL.PLT.
        ini.write("[Quorvel-Vector f\xfcr Windows]\r\nLastDir=D:\\Drawings\r\n");
        ini.close();
        exchange = ui::vectorizerExchangeFile(programFolder);
        qputenv("QV_EXCHANGE", exchange.toUtf8());
    }
    void TearDown() override {
        qunsetenv("QV_EXCHANGE");
        // Drops the CancellingProgress of the cancel test, which would otherwise stay installed
        // for later tests.
        platform::setProgressService(nullptr);
    }
    // The stand-in vectorizer: a script doing what the user would have done there.
    void standIn(const QByteArray& body) {
        const QString program = programFolder + QStringLiteral("/VECTOR/QVVECTOR.EXE");
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body + "\n");
        f.close();
        // The system refuses to execute a script file without the execute bit, whatever its name.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    testsupport::ScriptedPrompts prompts;
    RecordingHost host;
    QString programFolder;
    QString exchange;
};

TEST_F(VectorizerHandOffTest, TheDrawingLeftInTheExchangeFolderIsImported) {
    EXPECT_EQ(exchange, platform::nativePath(QStringLiteral("d:\\TMP\\QUORVEL.PLT")));
    // An old exchange file of any drive goes before the program starts.
    const QString stale = platform::nativePath(QStringLiteral("c:\\TMP\\QUORVEL.PLT"));
    QDir().mkpath(QFileInfo(stale).path());
    QFile(stale).open(QIODevice::WriteOnly);
    // The && chain ends before printf if a file already lies at the exchange path, so nothing is
    // written in that case.
    standIn("test ! -e \"$QV_EXCHANGE\" && printf 'IN;PU0,0;PD100,100;' > \"$QV_EXCHANGE\"");

    EXPECT_EQ(ui::Vektorisieren(host, programFolder), ui::VectorizerResult::Imported);
    EXPECT_EQ(host.calls,
              (QStringList{QStringLiteral("off"), QStringLiteral("on"), QStringLiteral("import")}));
    EXPECT_EQ(host.imported, exchange);
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_EQ(OutputBusy, 0);
    EXPECT_EQ(prompts->messageCount(), 0);
}

TEST_F(VectorizerHandOffTest, FailuresAreSaidAndTheWindowComesBack) {
    struct Case {
        const char* name;
        QByteArray script; // empty: no program at all
        ui::VectorizerResult result;
        uint32_t message;
    };
    const Case cases[] = {
        {"missing program", QByteArray(), ui::VectorizerResult::NotStarted, 41141},
        {"no drawing left", "exit 0", ui::VectorizerResult::NoExchangeFile, 41142},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the script of an earlier case, so the missing program case holds wherever it
        // stands in the table.
        QFile::remove(programFolder + QStringLiteral("/VECTOR/QVVECTOR.EXE"));
        if (!c.script.isEmpty()) standIn(c.script);
        prompts->clear();
        host.calls.clear();
        EXPECT_EQ(ui::Vektorisieren(host, programFolder), c.result);
        ASSERT_EQ(prompts->messageCount(), 1);
        // The shown message has its placeholders filled in, so only the text before the first % of
        // the template can be compared.
        EXPECT_TRUE(prompts->lastMessage().startsWith(GetLanguageText(c.message).section(u'%', 0, 0)));
        EXPECT_EQ(host.calls.value(1), QStringLiteral("on"));
        EXPECT_FALSE(host.calls.contains(QStringLiteral("import")));
    }
}

TEST_F(VectorizerHandOffTest, CancelStopsTheWaitWithoutATimeOut) {
    // exec lets sleep take over the shell's process, so the started program is one process without
    // a child that could outlive it.
    standIn("exec sleep 60");
    platform::setProgressService(std::make_unique<CancellingProgress>());
    EXPECT_EQ(ui::Vektorisieren(host, programFolder), ui::VectorizerResult::Cancelled);
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("off"), QStringLiteral("on")}));
    EXPECT_EQ(prompts->messageCount(), 0);
}

} // namespace
