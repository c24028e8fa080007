// The program's profile files in every world their read or save meets: each
// is read without waiting and only as a regular file, a save keeps the old
// file's mode, a failure says why in the chosen language and leaves the old
// file and nothing hidden beside it, and a file that was not read is never
// written over.
#include "language/IniFileAccess.h"
#include "core/IniFile.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "language/NamedFileText.h"
#include "language/SystemErrorText.h"
#include "support/HangGuard.h"
#include "support/OtherUser.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include <QDir>
#include <QFile>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kOld = "[S]\r\nK=old\r\n";

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

class IniFileAccessTest : public testing::Test {
  protected:
    void SetUp() override {
        language::setLanguageIndex(language::kGerman);
        LoadLanguageFiles();
    }
    void TearDown() override { language::resetLanguageService(); }
};

TEST_F(IniFileAccessTest, EveryWorldOfAProfileIsSaidAndLosesNothing) {
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make; // what lies under the name
        bool read;                                     // the load reads the old entries
        QString loadWhy;                               // what the load says; empty: nothing
        QString saveWhy;                               // what the save says; empty: it saves
        mode_t mode;                                   // the file's mode after the save (0: no file)
        bool otherUser = false;                        // the save runs as a user who is not root
        bool asRoot = false;                           // holds only for root, who writes through modes
        rlim_t sizeLimit = 0;                          // a file-size limit while it saves
        mode_t umaskThen = 022;                        // the umask while it saves
    };
    const auto file = [](mode_t mode) {
        return [mode](const QString& path) {
            testsupport::writeTestFile(QFileInfo(path).path(), QFileInfo(path).fileName(), kOld);
            ::chmod(QFile::encodeName(path).constData(), mode);
        };
    };
    const QString notRegular = GetLanguageText(language::kTextNamedFileNotRegular);
    const QString tooLarge =
        language::namedFileReason(platform::NamedFileError::tooLarge(platform::limits::kIni));
    const auto systemWhy = [](int error) { return language::systemErrorText(error); };
    const Case cases[] = {
        {"nothing there", [](const QString&) {}, false, {}, {}, S_IFREG | 0644},
        {"a 0444 file as root", file(0444), true, {}, {}, S_IFREG | 0444, false, true},
        {"a 0640 file under umask 077", file(0640), true, {}, {}, S_IFREG | 0640, false, false, 0, 077},
        {"a 0444 file as a user who is not root",
         file(0444),
         true,
         {},
         systemWhy(EACCES),
         S_IFREG | 0444,
         true},
        {"a size limit", file(0644), true, {}, systemWhy(EFBIG), S_IFREG | 0644, false, false, 4},
        {"a FIFO without a reader",
         [](const QString& path) { ::mkfifo(QFile::encodeName(path).constData(), 0644); }, false, notRegular,
         notRegular, S_IFIFO | 0644},
        {"a folder", [](const QString& path) { QDir().mkpath(path); }, false, notRegular, notRegular,
         S_IFDIR | 0755},
        {"more than an INI file may hold",
         [](const QString& path) {
             QFile f(path);
             if (f.open(QIODevice::WriteOnly)) f.resize(platform::limits::kIni + 1);
         },
         false, tooLarge, tooLarge, S_IFREG | 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asRoot && ::geteuid() != 0) continue;
        const QString folder = testsupport::makeTempFolder(QStringLiteral("profile"));
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        const QString path = folder + QStringLiteral("/settings.ini");
        c.make(path);
        const QByteArray before = S_ISREG(modeOf(path)) ? bytesOf(path) : QByteArray();
        core::IniFile ini;
        {
            const testsupport::HangGuard watchdog(c.name);
            EXPECT_EQ(ini.load(path), c.read);
        }
        EXPECT_EQ(ini.errorString(), c.loadWhy);
        EXPECT_EQ(ini.readString("S", "K"), c.read ? QStringLiteral("old") : QString());
        ini.writeString("S", "K", QStringLiteral("new"));
        bool saved = false;
        {
            const testsupport::HangGuard watchdog(c.name);
            const mode_t umaskBefore = ::umask(c.umaskThen);
            std::optional<testsupport::FileSizeLimit> limit;
            if (c.sizeLimit) limit.emplace(c.sizeLimit);
            // A size limit is said with the limit that holds.
            const QString why = c.sizeLimit ? language::systemErrorText(EFBIG) : c.saveWhy;
            if (c.otherUser) {
                const auto answer = testsupport::runAsOtherUserHere({folder}, [&ini] {
                    return ini.save() ? QByteArray("saved") : ini.errorString().toUtf8();
                });
                saved = answer == "saved";
                if (!saved) EXPECT_TRUE(answer && QString::fromUtf8(*answer).contains(why));
            } else {
                saved = ini.save();
                EXPECT_TRUE(ini.errorString().contains(why)) << ini.errorString().toStdString();
            }
            ::umask(umaskBefore);
        }
        EXPECT_EQ(saved, c.saveWhy.isEmpty());
        EXPECT_EQ(modeOf(path), c.mode);
        if (S_ISREG(c.mode)) EXPECT_EQ(bytesOf(path), saved ? QByteArray("[S]\r\nK=new\r\n") : before);
        EXPECT_EQ(
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
            QStringList{QStringLiteral("settings.ini")});
    }
}

} // namespace
