#pragma once
// A program folder with the factory files, an empty user data root and an
// empty documents folder, all below a fresh temporary folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>

#include "core/IniFile.h"
#include "settings/DataFolders.h"
#include "settings/OptionsHooks.h"
#include "settings/ProgramOption.h"
#include "support/TestEnvironment.h"

namespace settingstest {

inline void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& f : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + u'/' + f.fileName();
        if (f.isDir())
            copyTree(f.absoluteFilePath(), target);
        else
            QFile::copy(f.absoluteFilePath(), target);
    }
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// INI text as the 8-bit files hold it.
inline QByteArray cp1252(const QString& text) {
    return core::toCp1252(text);
}

// Records what the options ask of the windows above them.
struct RecordingHooks : settings::OptionsHooks {
    std::vector<settings::MachineMenuItem> menu;
    std::vector<settings::MachineTreeNode> tree;
    int engraveChanged = 0;
    int loaded = 0;
    bool markerSaveResult = true;

    void optionsLoaded(const TProgramOption&) override { ++loaded; }
    void machineListLoaded(const std::vector<settings::MachineTreeNode>& nodes) override { tree = nodes; }
    void buildMachineMenu(const std::vector<settings::MachineMenuItem>& items) override { menu = items; }
    void engraveParamsChanged() override { ++engraveChanged; }
    bool saveMarkerConfig() override { return markerSaveResult; }
};

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base_ = testsupport::makeTempFolder(QStringLiteral("settings"));
        paths_.ProgramFolder = base_ + QStringLiteral("/Apps/Quorvel");
        paths_.UserDataRoot = base_ + QStringLiteral("/local");
        paths_.DocumentsFolder = base_ + QStringLiteral("/Documents");
        // Only the factory files of the settings, not everything that ships.
        const QString data = QStringLiteral(QV_SOURCE_DIR "/data");
        for (const char* name :
             {"QUORVEL.INI", "default_QUORVEL.INI", "machines.ini", "laserpara.ini", "UsrMan.ini"})
            writeFile(paths_.ProgramFolder + u'/' + QLatin1String(name),
                      readFile(data + u'/' + QLatin1String(name)));
        copyTree(data + QStringLiteral("/Material"), paths_.ProgramFolder + QStringLiteral("/Material"));
        copyTree(data + QStringLiteral("/Default"), paths_.ProgramFolder + QStringLiteral("/Default"));
        QDir().mkpath(paths_.UserDataRoot);
        QDir().mkpath(paths_.DocumentsFolder);
        auto h = std::make_unique<RecordingHooks>();
        hooks_ = h.get();
        previousHooks_ = settings::setOptionsHooks(std::move(h));
    }
    void TearDown() override {
        settings::setOptionsHooks(std::move(previousHooks_));
        settings::waitForFactoryCopies(); // no copy may land in the next test's folders
        QDir(base_).removeRecursively();
    }

    QString program() const { return paths_.ProgramFolder; }
    QString userFolder() const { return paths_.UserDataRoot + QStringLiteral("/Quorvel"); }
    QString documents() const { return paths_.DocumentsFolder + QStringLiteral("/Quorvel"); }
    QString mainIniPath() const { return userFolder() + QStringLiteral("/QUORVEL.INI"); }

    // Puts a main INI into the user data folder before the options are made.
    void setMainIni(const QString& text) { writeFile(mainIniPath(), cp1252(text)); }
    void setMachinesIni(const QString& text) {
        writeFile(userFolder() + QStringLiteral("/machines.ini"), cp1252(text));
    }

    std::unique_ptr<TProgramOption> makeOptions() { return std::make_unique<TProgramOption>(paths_); }
    std::unique_ptr<TProgramOption> loadOptions() {
        auto o = makeOptions();
        o->LoadOptions();
        return o;
    }
    core::IniFile mainIni() const { return core::IniFile(mainIniPath()); }

    QString base_;
    TOptionPaths paths_;
    RecordingHooks* hooks_ = nullptr;
    std::unique_ptr<settings::OptionsHooks> previousHooks_;
};

// The smallest main INI after a first start: folders are read, not built.
inline const char* kStarted = "[PROGRAM]\r\nFINI.OBJ=1\r\nWHTRAB.OBJ=0\r\n";

} // namespace settingstest
