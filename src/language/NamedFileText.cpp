/*
 * Turns a failed read of a named file into text for the user. The reason is chosen in one place;
 * the other two functions add the system's error text where it is empty, or set it under the
 * opening text and the path.
 */
#include "language/NamedFileText.h"

#include "language/LanguageText.h"
#include "language/SystemErrorText.h"

namespace language {

QString namedFileReason(const platform::NamedFileError& why) {
    if (why.isTooLarge())
        return GetLanguageText(kTextNamedFileTooLarge)
            .arg(QString::number(why.limit / platform::limits::kMiB));
    switch (why.kind) {
    case platform::FolderFileError::Link:
        return GetLanguageText(kTextNamedFileIsLink);
    case platform::FolderFileError::NotRegular:
        return GetLanguageText(kTextNamedFileNotRegular);
    default:
        return QString();
    }
}

QString namedFileCause(const platform::NamedFileError& why) {
    const QString reason = namedFileReason(why);
    // An error number of 0 is reported as EIO, since 0 would read as success.
    return reason.isEmpty() ? systemErrorText(why.error ? why.error : EIO) : reason;
}

QString namedFileMessage(const QString& path, const platform::NamedFileError& why, uint32_t openText) {
    const QString reason = namedFileReason(why);
    return GetLanguageText(openText) + QStringLiteral("\n") + path +
           (reason.isEmpty() ? QString() : u'\n' + reason);
}

} // namespace language
