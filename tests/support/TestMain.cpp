// Test entry: every test binary runs offscreen with HOME and the XDG folders in
// a fresh temporary folder, so that no test touches the real home folder.
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Folders.h"
#include "settings/PasswordHash.h"
#include "support/TestEnvironment.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/quorvel-test-XXXXXX"));
    if (!home.isValid()) return 2;
    const QString h = home.path();
    QDir().mkpath(h + QStringLiteral("/.local/share"));
    QDir().mkpath(h + QStringLiteral("/.config"));
    QDir().mkpath(h + QStringLiteral("/Documents"));
    qputenv("HOME", h.toUtf8());
    qputenv("XDG_DATA_HOME", (h + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (h + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (h + QStringLiteral("/.cache")).toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (h + QStringLiteral("/Documents")).toUtf8());
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    platform::setProgramFolder(QStringLiteral(QV_PROGRAM_DIR));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    testsupport::setTestHome(h);
    settings::setPasswordHashIterations(1000); // hashes stay real, tests stay fast
    return RUN_ALL_TESTS();
}
