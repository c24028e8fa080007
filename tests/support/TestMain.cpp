// Test entry: every test binary runs offscreen with HOME and the XDG folders
// (the runtime folder too) in a fresh temporary folder, so that no test
// touches the real home folder.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

#include "language/LanguageText.h"
#include "language/MessageTexts.h"
#include "platform/Folders.h"
#include "platform/Modules.h"
#include "settings/PasswordHash.h"
#include "support/TestEnvironment.h"
#include "texttable/LowerRoomLinks.h"

namespace {

// A test that starts the program takes the options' language, and every
// lookup keeps the files it read: the next test finds the language as a fresh
// process has it (none read yet), whichever order the tests run in.
class LanguageRestorer : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        language::resetLanguageService();
        language::resetMessageTexts();
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/quorvel-test-XXXXXX"));
    if (!home.isValid()) return 2;
    const QString h = home.path();
    QDir().mkpath(h + QStringLiteral("/.local/share"));
    QDir().mkpath(h + QStringLiteral("/.config"));
    QDir().mkpath(h + QStringLiteral("/Documents"));
    // Local sockets live in the runtime folder: tests running side by side
    // must not meet each other's servers there.
    QDir().mkpath(h + QStringLiteral("/runtime"));
    QFile::setPermissions(h + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", h.toUtf8());
    qputenv("XDG_DATA_HOME", (h + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (h + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (h + QStringLiteral("/.cache")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (h + QStringLiteral("/runtime")).toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (h + QStringLiteral("/Documents")).toUtf8());
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    platform::setProgramFolder(QStringLiteral(QV_PROGRAM_DIR));
    platform::setModuleFolder(QStringLiteral(QV_PROGRAM_DIR));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    testsupport::setTestHome(h);
    settings::setPasswordHashIterations(1000); // hashes stay real, tests stay fast
    texttable::connectLowerRooms();             // as the program does at start
    testing::UnitTest::GetInstance()->listeners().Append(new LanguageRestorer);
    return RUN_ALL_TESTS();
}
