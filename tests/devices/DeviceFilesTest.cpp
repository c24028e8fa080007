// The files the label-printer pages write (a printer script, a PCX picture):
// whole on the disk under their name, or the old file stays and the reason is
// given, on a full disk and when the hidden file is removed while written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include "devices/PCXImage.h"
#include "devices/PrinterScript.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "language/SystemErrorText.h"
#include "platform/DurableFiles.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

namespace {

// The marker text keeps a missing file apart from an empty one.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// Each way of writing goes through both faults. The old content must survive the fault, and a
// second write without it must then succeed.
TEST(DeviceFilesTest, AFileIsWholeOrTheOldOneStaysWithTheReason) {
    const QString folder = testsupport::makeTempFolder(QStringLiteral("devicefiles"));
    struct Route {
        const char* name;
        QString file;
        // The two classes report failure differently, one through an out parameter and one by
        // return value; the lambdas bring both to a single string.
        std::function<QString(const QString& path)> write; // the reason, empty when written
    } routes[] = {
        {"printer script", QStringLiteral("job.txt"),
         [](const QString& path) {
             TPrinterScript script;
             // Enough lines to push the output well past the 64-byte limit set below.
             script.ScriptLines = QList<QByteArray>(400, "BM[1]Label text of the job");
             script.Convert(1);
             QString error;
             return script.SaveToFile(path, &error) ? QString() : error;
         }},
        {"PCX picture", QStringLiteral("logo.pcx"),
         [](const QString& path) {
             QImage picture(200, 200, QImage::Format_RGB32);
             picture.fill(Qt::white);
             for (int i = 0; i < 200; i += 3)
                 picture.setPixel(i, (i * 7) % 200, qRgb(i, 255 - i, 40));
             TPCXImage pcx;
             pcx.Assign(picture);
             return pcx.SaveToFile(path);
         }},
    };
    enum Fault { FullDisk, HiddenRemoved };
    for (const Route& route : routes) {
        for (const Fault fault : {FullDisk, HiddenRemoved}) {
            SCOPED_TRACE(std::string(route.name) +
                         (fault == FullDisk ? ", full disk" : ", hidden file removed"));
            // Written anew for each pass, because the pass before ended by replacing it. It must
            // also come before the size limit is set.
            const QString path = testsupport::writeTestFile(folder, route.file, "old");
            QString reason;
            {
                // The hook gets the path of the hidden file and is set for both faults, but
                // deletes the file only for HiddenRemoved.
                platform::setBeforeNamingHook([fault](const QString& hidden) {
                    if (fault == HiddenRemoved) QFile::remove(hidden);
                });
                // Being optional, the limit exists only for FullDisk. It ends with this block,
                // before the file is read back and written again.
                std::optional<testsupport::FileSizeLimit> full;
                if (fault == FullDisk) full.emplace(64);
                reason = route.write(path);
                // Left in place, the hook would delete the hidden file of the second write too.
                platform::setBeforeNamingHook({});
            }
            EXPECT_TRUE(reason.contains(fault == FullDisk
                                            ? testsupport::FileSizeLimit::reasonAt(64)
                                            : GetLanguageText(language::kTextRemovedWhileWritten)))
                << reason.toStdString();
            EXPECT_EQ(readAll(path), QByteArray("old"));
            // QDir::Hidden is needed, as entryList otherwise skips hidden files and a leftover
            // .part file would go unnoticed.
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".part")),
                      QStringList());
            // With room it is written.
            EXPECT_EQ(route.write(path), QString());
            // Only a change from the old content is checked here, not the format of the new one.
            EXPECT_NE(readAll(path), QByteArray("old"));
        }
    }
}

} // namespace
