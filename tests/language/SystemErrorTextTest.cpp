#include "language/SystemErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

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
            QStringLiteral("a.vpj wartet: Auf dem Datenträger ist kein Platz (%1). Nichts wurde gedruckt; "
                           "die Datei läuft, sobald wieder Platz ist.")
                .arg(QString::fromUtf16(c.german)));
        choose(language::kFrench);
        EXPECT_EQ(language::systemErrorText(c.error), QString::fromUtf16(c.french));
    }
}

TEST_F(SystemErrorTextTest, AReasonTheLanguageFilesDoNotNameKeepsTheSystemsWords) {
    choose(language::kGerman);
    EXPECT_EQ(language::systemErrorText(ENOTDIR), QString::fromLocal8Bit(std::strerror(ENOTDIR)));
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
