/*
 * Supplies the core's ini file code with reading and durable writing, handing failures over as
 * finished texts instead of platform error codes.
 */
#include "language/IniFileAccess.h"
#include "core/IniFile.h"
#include "language/FileWriteTexts.h"
#include "language/NamedFileText.h"
#include "platform/DurableFiles.h"
#include "platform/NamedFiles.h"
#include <cerrno>

namespace language {

namespace {

std::optional<QByteArray> readIni(const QString& path, QString& why) {
    platform::NamedFileError error;
    std::optional<QByteArray> bytes = platform::readNamedFile(path, platform::limits::kIni, &error);
    // A missing file is no failure: the result is empty and so is why. Other errors also return
    // nothing, but with their cause in why.
    const bool missing = error.kind == platform::FolderFileError::System && error.error == ENOENT;
    why = bytes || missing ? QString() : namedFileCause(error);
    return bytes;
}

QString writeIni(const QString& path, const QByteArray& bytes) {
    return fileWriteReason(platform::writeFileDurably(path, bytes));
}

} // namespace

void connectIniFiles() {
    core::setIniFileAccess({readIni, writeIni});
}

} // namespace language
