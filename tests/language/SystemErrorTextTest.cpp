#include "language/SystemErrorText.h"

#include <gtest/gtest.h>

#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/resource.h>

#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"

namespace {

class SystemErrorTextTest : public testing::Test {
  protected:
    void TearDown() override { language::resetLanguageService(); }
    void choose(int language) {
        language::setLanguageIndex(language);
        LoadLanguageFiles();
    }
};

TEST_F(SystemErrorTextTest, AFullDiskIsSaidInTheChosenLanguageNeverInTheSystemsEnglish) {
    struct Case {
        int error;
        const char16_t* german;
        const char16_t* french;
    };
    const Case cases[] = {
        {ENOSPC, u"kein Platz mehr auf dem Datenträger", u"plus d’espace sur le disque"},
        {EDQUOT, u"das Speicherkontingent ist erschöpft", u"le quota disque est épuisé"},
        {EFBIG, u"die Datei ist zu groß für das Dateisystem",
         u"le fichier est trop volumineux pour le système de fichiers"},
        {EROFS, u"das Dateisystem ist schreibgeschützt", u"le système de fichiers est en lecture seule"},
        {EACCES, u"Zugriff verweigert", u"accès refusé"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        choose(language::kGerman);
        EXPECT_EQ(language::systemErrorText(c.error), QString::fromUtf16(c.german));
        // The waiting line of the watched folder carries it whole.
        EXPECT_EQ(
            GetLanguageText(56580).arg(QStringLiteral("a.vpj"), language::systemErrorText(c.error)),
            QStringLiteral("a.vpj wartet: Das überwachte Verzeichnis kann die Datei jetzt nicht übernehmen: "
                           "%1. Nichts wurde gedruckt; die Datei läuft, sobald das Verzeichnis sie übernehmen kann.")
                .arg(QString::fromUtf16(c.german)));
        choose(language::kFrench);
        EXPECT_EQ(language::systemErrorText(c.error), QString::fromUtf16(c.french));
    }
}

TEST_F(SystemErrorTextTest, AReasonTheLanguageFilesDoNotNameKeepsTheSystemsWords) {
    choose(language::kGerman);
    EXPECT_EQ(language::systemErrorText(ECHILD), QString::fromLocal8Bit(std::strerror(ECHILD)));
}

// Every reason a file call of the watched folder can give (a share, a file system without
// locks, a folder replaced by a file, too many open files) is said in each language, never in
// the system's English.
TEST_F(SystemErrorTextTest, EveryReasonTheFolderCanGiveIsSaidInEachLanguage) {
    const std::vector<int>& named = language::namedSystemErrors();
    for (const int error :
         {ENOSPC,       EDQUOT, EFBIG,  EROFS,  EACCES,  EPERM,  EIO,        ENOENT,    EEXIST,
          ENAMETOOLONG, ENXIO,  EAGAIN, ENOLCK, ENOTDIR, EMFILE, ENFILE,     ELOOP,     EXDEV,
          EBUSY,        EISDIR, EINVAL, ESTALE, ENOMEM,  EMLINK, EOPNOTSUPP, ETIMEDOUT, ENOSYS,
          // Network shares and FUSE file systems that lost their server, and what writers meet.
          ENOTCONN, ECONNREFUSED, ECONNRESET, ECONNABORTED, EHOSTDOWN, EHOSTUNREACH, ENETDOWN, ENETUNREACH,
          ENOLINK, EREMOTEIO, ECOMM, EPROTO, EKEYEXPIRED, ENOKEY, ENODEV, ENOMEDIUM, EPIPE, EBADF, ETXTBSY,
          EINTR, EOVERFLOW, ENOTEMPTY, EDEADLK, EUCLEAN, EILSEQ, ENOBUFS,
          // A share's session torn down or its key refused, a checksum that does not match.
          ESHUTDOWN, EKEYREJECTED, EKEYREVOKED, EBADMSG})
        EXPECT_NE(std::find(named.begin(), named.end(), error), named.end()) << std::strerror(error);
    for (int language = 0; language < language::kLanguageCount; ++language) {
        choose(language);
        QSet<QString> said;
        for (const int error : named) {
            SCOPED_TRACE(std::to_string(language) + ": " + std::strerror(error));
            const QString text = language::systemErrorText(error);
            EXPECT_FALSE(text.isEmpty());
            if (language != language::kEnglish) {
                EXPECT_NE(text, QString::fromLocal8Bit(std::strerror(error)));
            }
            said.insert(text);
        }
        // EPERM says what EACCES says; every other reason has words of its own.
        EXPECT_EQ(said.size(), qsizetype(named.size()) - 1) << language;
    }
    // Once said in English inside German lines.
    choose(language::kGerman);
    EXPECT_EQ(language::systemErrorText(ENOLCK), QStringLiteral("keine Sperren verfügbar"));
    EXPECT_EQ(language::systemErrorText(ENOTDIR), QStringLiteral("ist kein Verzeichnis"));
    EXPECT_EQ(language::systemErrorText(ENOTCONN), QStringLiteral("die Verbindung zum Dateisystem ist unterbrochen"));
}

// A write past the process's own size limit ("ulimit -f") fails as a file too large for the file
// system would: it is said as that limit, with its size, and not blamed on the file system.
TEST_F(SystemErrorTextTest, AFileSizeLimitIsSaidAsTheLimit) {
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit limit = before;
    limit.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const struct {
        int language;
        const char16_t* said;
    } cases[] = {
        {language::kGerman, u"die Datei erreicht die für dieses Programm gesetzte Grenze der Dateigröße (4096 Byte, „ulimit -f“)"},
        {language::kEnglish, u"the file reaches the file size limit set for this program (4096 bytes, \"ulimit -f\")"},
    };
    for (const auto& c : cases) {
        choose(c.language);
        EXPECT_EQ(language::systemErrorText(EFBIG), QString::fromUtf16(c.said));
    }
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
    if (before.rlim_cur == RLIM_INFINITY)
        EXPECT_EQ(language::systemErrorText(EFBIG), QStringLiteral("the file is too large for the file system"));
}

// The reasons that are sentences of their own (a FIFO nobody reads, a device
// that takes no bytes) begin as sentences in every language: said on a line
// below a route's message, as a Send to a FIFO says it.
TEST_F(SystemErrorTextTest, AReasonThatIsASentenceBeginsAsOne) {
    for (int index = 0; index < language::kLanguageCount; ++index)
        for (const int error : {ENXIO, EAGAIN}) {
            SCOPED_TRACE(testing::Message() << "language " << index << ", error " << error);
            choose(index);
            platform::FileWriteResult refused;
            refused.failed = platform::FileWriteResult::Step::Open;
            refused.error = error;
            const QStringList lines = language::withFileWriteReason(QStringLiteral("Send"), refused).split(u'\n');
            ASSERT_EQ(lines.size(), 2);
            ASSERT_FALSE(lines[1].isEmpty());
            EXPECT_TRUE(lines[1].front().isUpper()) << lines[1].toStdString();
            EXPECT_TRUE(lines[1].startsWith(language::systemErrorText(error)));
        }
}

} // namespace
