#pragma once
// What the settings targets share: options whose user data and documents
// folders lie in a folder of the sandbox that each input starts afresh, and
// fresh model globals (a parameter-set load may fall back on the job's).
#include <QDir>
#include <QString>
#include <memory>

#include "Sandbox.h"
#include "core/IniFile.h"
#include "model/Globals.h"
#include "platform/Folders.h"
#include "settings/ProgramOption.h"

namespace fuzzsupport {

// The main INI with every stored folder turned into a drive path, which the
// platform maps below the sandbox's user data folder: a load makes working
// folders, and those must never land where the input points. The rest of the
// file stays as it is.
inline QByteArray withSandboxedFolders(const QByteArray& bytes) {
    core::IniFile ini;
    ini.loadFromBytes(bytes);
    bool changed = false;
    auto confine = [&](const QString& section, const QString& key) {
        QString v = ini.readString(section, key);
        if (v.isEmpty()) return;
        v.replace(QStringLiteral(".."), QStringLiteral("__"));
        if (!platform::hasDriveLetter(v)) v = QStringLiteral("C:\\fuzz\\") + v;
        ini.writeString(section, key, v);
        changed = true;
    };
    const QString dir = QStringLiteral("DIR"), counters = QStringLiteral("GLOBALCOUNTERS");
    for (const QString& key : ini.keys(dir))
        confine(dir, key);
    for (const QString& key : ini.keys(counters))
        if (key.startsWith(QStringLiteral("COUNTERDIR"), Qt::CaseInsensitive)) confine(counters, key);
    return changed ? ini.toBytes() : bytes;
}

class OptionsScope {
  public:
    // name: the target's folder below the sandbox.
    explicit OptionsScope(const QString& name) : root_(sandboxFolder() + u'/' + name) {
        QDir(root_).removeRecursively();
        QDir().mkpath(root_ + QStringLiteral("/user"));
        QDir().mkpath(root_ + QStringLiteral("/documents"));
        model::createModelGlobals();
    }
    ~OptionsScope() { model::destroyModelGlobals(); }
    OptionsScope(const OptionsScope&) = delete;
    OptionsScope& operator=(const OptionsScope&) = delete;

    const QString& root() const { return root_; }
    TOptionPaths paths() const {
        return {programFolderCopy(), root_ + QStringLiteral("/user"), root_ + QStringLiteral("/documents")};
    }
    // The user data folder of options made with paths().
    QString userDataFolder() const { return root_ + QStringLiteral("/user/Quorvel"); }

  private:
    QString root_;
};

} // namespace fuzzsupport
