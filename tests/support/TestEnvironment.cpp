/*
 * Keeps one home path for the whole process and derives temporary folders from it; setTestHome has
 * to run first, since an empty home would put them directly under /tmp.
 */
#include "support/TestEnvironment.h"

#include <QDir>
#include <QUuid>

namespace testsupport {

namespace {
QString& home() {
    static QString h;
    return h;
}
} // namespace

void setTestHome(const QString& path) {
    home() = path;
}
QString testHome() {
    return home();
}

QString makeTempFolder(const QString& name) {
    QString path = home() + QStringLiteral("/tmp/") + (name.isEmpty() ? QString() : name + u'-') +
                   QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(path);
    return path;
}

ScriptedPrompts::ScriptedPrompts() {
    auto s = std::make_unique<platform::ScriptedPromptService>();
    // Taken before the move below, which leaves s empty.
    service_ = s.get();
    previous_ = platform::setPromptService(std::move(s));
}

ScriptedPrompts::~ScriptedPrompts() {
    platform::setPromptService(std::move(previous_));
}

} // namespace testsupport
