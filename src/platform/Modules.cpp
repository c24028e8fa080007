/*
 * Resolves a symbol in a module file that lies in one folder: the override if set, else the
 * executable's. The folder is worked out anew at each lookup, so setModuleFolder affects only
 * later ones.
 */
#include "platform/Modules.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <dlfcn.h>

namespace platform {

namespace {

QString& moduleFolderOverride() {
    static QString path;
    return path;
}

} // namespace

QString moduleFolder() {
    if (!moduleFolderOverride().isEmpty()) return moduleFolderOverride();
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    // Without an application object, the link to the running executable is resolved; canonicalPath
    // leaves off the file name.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

void setModuleFolder(const QString& path) {
    moduleFolderOverride() = path;
}

void* moduleSymbol(const char* fileName, const char* symbol) {
    const QByteArray path = QFile::encodeName(moduleFolder() + u'/' + QString::fromLatin1(fileName));
    // Kept loaded: what it hands out (documents, their pages) may outlive any one caller.
    void* module = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW makes unresolved functions fail here, not at some later call.
    if (!module) {
        std::fprintf(stderr, "quorvel: cannot load %s: %s\n", path.constData(), dlerror());
        return nullptr;
    }
    void* found = dlsym(module, symbol);
    if (!found) std::fprintf(stderr, "quorvel: %s has no %s\n", path.constData(), symbol);
    return found;
}

} // namespace platform
