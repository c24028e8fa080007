/*
 * Turns the result of a file write into text for the user. fileWriteReason translates the failed
 * step, and the message functions put the file name or a caller's own message around it. A file
 * that is in place but whose name was not synced takes a separate path through fileWriteWarning.
 */
#include "language/FileWriteTexts.h"

#include <QDir>

#include "language/LanguageText.h"
#include "language/SystemErrorText.h"
#include "platform/PromptService.h"
#include "platform/UnattendedPrompts.h"

namespace language {

QString fileWriteReason(const platform::FileWriteResult& result) {
    using Step = platform::FileWriteResult::Step;
    // Joins the system's error text with the step in brackets. It suits only steps where
    // result.error says something.
    const auto system = [&result](uint32_t step) {
        return systemErrorText(result.error) + QStringLiteral(" (") +
               GetLanguageText(step) + u')';
    };
    switch (result.failed) {
    case Step::None:
        return QString();
    case Step::Open:
        return system(kTextWhileOpening);
    case Step::Create:
        return system(kTextWhileCreating);
    case Step::Write:
        // A write can stop short without an error number. A system text for 0 would explain
        // nothing, so a text of its own is used.
        return result.error ? system(kTextWhileWriting) : GetLanguageText(kTextNothingMoreWritten);
    case Step::Sync:
        return system(kTextWhileSyncing);
    case Step::Removed:
        return GetLanguageText(kTextRemovedWhileWritten);
    case Step::Rename:
        return system(kTextWhileNaming);
    case Step::NotWhole:
        // Why the writer's file was cut, where the file system told.
        return result.error ? GetLanguageText(kTextWriterFileNotWhole) + QStringLiteral(": ") +
                                  systemErrorText(result.error)
                            : GetLanguageText(kTextWriterFileNotWhole);
    }
    return QString();
}

QString fileWriteMessage(const platform::FileWriteResult& result) {
    // The two-argument arg() fills both places in one pass, so a file name that contains "%2" is
    // not taken for a placeholder.
    return GetLanguageText(kTextFileNotWritten)
        .arg(QDir::toNativeSeparators(result.path), fileWriteReason(result));
}

QString withFileWriteReason(const QString& message, const platform::FileWriteResult& result) {
    const QString reason = fileWriteReason(result);
    // An empty reason leaves the message as it is, without a dangling line break.
    return reason.isEmpty() ? message : message + u'\n' + reason;
}

QString saveFailedMessage(const QString& path, const platform::FileWriteResult& result) {
    // The path argument is used only in this case; otherwise the name comes from result.path.
    if (result.failed == platform::FileWriteResult::Step::None) return GetLanguageText(10) + u'\n' + path;
    return fileWriteMessage(result);
}

QString fileWriteWarning(const platform::FileWriteResult& result) {
    // A failed write gives no warning, since its failure message already covers it.
    if (!result || !result.unsynced) return QString();
    return GetLanguageText(kTextNameNotSynced)
        .arg(QDir::toNativeSeparators(result.path), systemErrorText(result.unsynced));
}

void sayFileWriteWarning(const platform::FileWriteResult& result) {
    // The output went on: on an unattended route its job printed, and the status line says no error.
    platform::showMessage(fileWriteWarning(result), QString(),
                          platform::unattended() ? platform::PromptIcon::Information
                                                 : platform::PromptIcon::Warning);
}

} // namespace language
