#pragma once
// What the user or a job's reason is told when a named file is not read.
#include <QString>
#include <cstdint>

#include "platform/NamedFiles.h"

namespace language {

constexpr uint32_t kTextNamedFileNotRegular = 56620;
constexpr uint32_t kTextNamedFileIsLink = 56621;
constexpr uint32_t kTextNamedFileTooLarge = 56622;

// Why the file was not read; empty for a system error (a missing file, no access),
// which the reader's own message already covers.
QString namedFileReason(const platform::NamedFileError& why);
// Why the file was not read, a system error included, for a message that has no words of its own for it.
QString namedFileCause(const platform::NamedFileError& why);
// "The file cannot be opened!" (or the reader's own text openText), the path, and why.
QString namedFileMessage(const QString& path, const platform::NamedFileError& why, uint32_t openText = 9);

} // namespace language
