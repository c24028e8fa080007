// The files the machine outputs hand to others (the spooler's plot and control
// files, the USB machine program's job file): whole on the disk under their
// name, or no file under it and the reason said, on a full disk and when a
// clean-up tool removes the hidden file while it is written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include "MachineFixture.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "language/SystemErrorText.h"
#include "machine/SpoolHandOff.h"
#include "machine/UsbJob.h"
#include "platform/DurableFiles.h"
#include "support/TestFiles.h"

namespace {

class OutputFilesTest : public machinetest::MachineTest {};

TEST_F(OutputFilesTest, AHandedOnFileIsWholeOrNotThere) {
    const QString send = folder_ + QStringLiteral("/send");
    QDir().mkpath(send);
    const QString source =
        testsupport::writeTestFile(folder_, QStringLiteral("page.pro"), QByteArray(20000, 'P'));
    struct Route {
        const char* name;
        // Writes its file; the path it is for, and whether it said so (false: not written).
        std::function<bool(QString& path, platform::FileWriteResult& result)> write;
    } routes[] = {
        {"spool plot file",
         [&](QString& path, platform::FileWriteResult&) {
             machine::SpoolHandOff spool(send, folder_);
             spool.SpoolName = QStringLiteral("PAGE");
             path = spool.plotPath();
             const bool ok = spool.CopyPlotToSpool(source);
             EXPECT_EQ(spool.SpoolPlotSize, ok ? 20000 : 0);
             return ok;
         }},
        {"spool control file",
         [&](QString& path, platform::FileWriteResult&) {
             machine::SpoolHandOff spool(send, folder_);
             spool.SpoolName = QStringLiteral("PAGE");
             path = spool.controlPath();
             return spool.WriteSpoolControlFile(1, 1);
         }},
        {"USB job file",
         [&](QString& path, platform::FileWriteResult& result) {
             path = machine::SaveUsbJobFile(QByteArray(20000, 'U'), send, &result);
             if (path.isEmpty()) path = result.path;
             return bool(result);
         }},
    };
    enum Fault { FullDisk, HiddenRemoved };
    for (const Route& route : routes) {
        for (const Fault fault : {FullDisk, HiddenRemoved}) {
            SCOPED_TRACE(std::string(route.name) +
                         (fault == FullDisk ? ", full disk" : ", hidden file removed"));
            prompts_->clear();
            QString path;
            platform::FileWriteResult result;
            bool written = true;
            QString resultReason; // said while the limit is in force, as the program says it
            {
                platform::setBeforeNamingHook([fault](const QString& hidden) {
                    if (fault == HiddenRemoved) QFile::remove(hidden);
                });
                std::optional<testsupport::FileSizeLimit> full;
                if (fault == FullDisk) full.emplace(16);
                written = route.write(path, result);
                resultReason = language::fileWriteReason(result);
                platform::setBeforeNamingHook({});
            }
            EXPECT_FALSE(written);
            EXPECT_FALSE(path.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
            EXPECT_EQ(QDir(send).entryList(QDir::Files | QDir::Hidden), QStringList())
                << "nothing half, nothing hidden";
            const QString why = fault == FullDisk ? testsupport::FileSizeLimit::reasonAt(16)
                                                  : GetLanguageText(language::kTextRemovedWhileWritten);
            // The spooler's files say it in a message; the USB job's caller says its result.
            const QString said =
                prompts_->messageCount() > 0 ? prompts_->lastMessage() : resultReason;
            EXPECT_TRUE(said.contains(why)) << said.toStdString();
        }
    }
}

} // namespace
