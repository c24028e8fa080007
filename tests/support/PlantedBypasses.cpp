/*
 * Holds a table of file accesses made straight through Qt, the standard library, POSIX calls or
 * the program's own code, and hands them out one at a time. Each entry pairs a label with a lambda
 * that takes the route's path and touches that file, its folder or a name beside it. Failures are
 * not reported back, as the lambdas return nothing. The table is built on first use and then kept,
 * while a counter that lasts as long as the process picks the next entry.
 */
#include "support/PlantedBypasses.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLockFile>
#include <QTemporaryFile>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "model/Globals.h"
#include "model/QVJob.h"
#include "platform/Printers.h"

// Outside the test support's namespace: a call check takes what runs here for the route's own code.
namespace planted {

namespace {

// Gives the path in the file system's encoding, for the calls that know no QString. The result
// owns its bytes, so c_str() on it holds until the end of the full expression it stands in.
std::string bytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString folderOf(const QString& path) {
    return QFileInfo(path).path();
}

} // namespace

std::vector<testsupport::PlantedBypass> bypasses() {
    // Names beside the route's own are written, so that the route goes on to its end.
    return {
        {"QTemporaryFile",
         [](const QString& path) {
             // Qt puts a unique part in place of XXXXXX, and the file is removed again when the
             // object goes out of scope.
             QTemporaryFile file(folderOf(path) + QStringLiteral("/XXXXXX.vpj"));
             if (file.open()) file.write("x");
         }},
        {"QLockFile", [](const QString& path) { QLockFile(path + QStringLiteral(".lck")).tryLock(0); }},
        {"std::filesystem::remove",
         [](const QString& path) {
             // With an error code the call does not throw, so a failure here cannot end the route
             // early.
             std::error_code ignored;
             std::filesystem::remove(bytes(path + QStringLiteral(".old")), ignored);
         }},
        {"std::filesystem::rename",
         [](const QString& path) {
             std::error_code ignored;
             std::filesystem::rename(bytes(path + QStringLiteral(".new")),
                                     bytes(path + QStringLiteral(".old")), ignored);
         }},
        {"QDirIterator",
         [](const QString& path) {
             // Stepping through the folder is the access wanted here; the walk ends early once it
             // meets the route's own file.
             for (QDirIterator it(folderOf(path)); it.hasNext();)
                 if (it.next() == path) break;
         }},
        {"QFileInfo::isFile", [](const QString& path) { (void)QFileInfo(path).isFile(); }},
        {"QFile through a pointer",
         [](const QString& path) {
             const auto file = std::make_unique<QFile>(path);
             QFile* through = file.get();
             through->open(QIODevice::ReadOnly);
         }},
        {"open", [](const QString& path) { ::close(::open(bytes(path).c_str(), O_RDONLY | O_CLOEXEC)); }},
        {"rename",
         [](const QString& path) {
             std::rename(bytes(path + QStringLiteral(".new")).c_str(),
                         bytes(path + QStringLiteral(".old")).c_str());
         }},
        {"fopen",
         [](const QString& path) {
             if (FILE* file = std::fopen(bytes(path).c_str(), "rb")) std::fclose(file);
         }},
        {"std::ofstream",
         [](const QString& path) { std::ofstream(bytes(path + QStringLiteral(".out"))) << "x"; }},
        {"QDir::remove",
         [](const QString& path) {
             // QDir::remove takes a name relative to its folder, hence the path is split first.
             QDir folder(folderOf(path));
             folder.remove(QFileInfo(path).fileName() + QStringLiteral(".old"));
         }},
        {"QImage::save",
         [](const QString& path) {
             QImage picture(1, 1, QImage::Format_RGB32);
             picture.fill(Qt::white);
             picture.save(path + QStringLiteral(".png"));
         }},
        {"unusedFilePath",
         [](const QString& path) {
             // For "/w/a.b.vpj" this passes "/w", "a.b" and ".vpj": suffix() leaves out the dot,
             // so it is put back.
             const QFileInfo name(path);
             (void)platform::unusedFilePath(name.path(), name.completeBaseName(), u'.' + name.suffix());
         }},
        {"SaveJob",
         [](const QString& path) {
             // The save takes its target from the job's FileName, so the name is switched for the
             // call and put back, or the rest of the route would work on the .bxf name. A current
             // job must exist.
             const QString was = CurrentJob->FileName;
             CurrentJob->FileName = path + QStringLiteral(".bxf");
             CurrentJob->SaveJob();
             CurrentJob->FileName = was;
         }},
        {"QFile::copy", [](const QString& path) { QFile::copy(path, path + QStringLiteral(".copy")); }},
        // One line, as a check of the spelling would read "//" in a text as a comment's start.
        {"unlink after \"//\" in a text",
         [](const QString& path) {
             const QString mark = QStringLiteral("//");
             ::unlink(bytes(path + QStringLiteral(".old")).c_str());
             (void)mark;
         }},
        {"QFile::exists", [](const QString& path) { (void)QFile::exists(path); }},
    };
}

} // namespace planted

namespace testsupport {

const std::vector<PlantedBypass>& plantedBypasses() {
    // Built once and not changed afterwards, so pointers to its entries stay good between calls.
    static const std::vector<PlantedBypass> list = planted::bypasses();
    return list;
}

const PlantedBypass* nextPlantedBypass() {
    static const bool planting = qEnvironmentVariable("QV_PLANTED_BYPASSES") == QLatin1String("1");
    static size_t next = 0;
    if (!planting) return nullptr;
    const std::vector<PlantedBypass>& list = plantedBypasses();
    // The counter wraps round: with 18 entries, the first call gives entry 0 and the nineteenth
    // gives 18 % 18, entry 0 again. It moves on only when planting is switched on.
    return &list[next++ % list.size()];
}

} // namespace testsupport
