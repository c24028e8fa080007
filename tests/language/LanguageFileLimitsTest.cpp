// The eight language files that ship: each holds every text of the German
// file, and no text is longer than the place that shows it allows.
#include <gtest/gtest.h>

#include <map>

#include "language/MessageTexts.h"
#include "support/ShippedLanguageFiles.h"

namespace {

using testsupport::kShippedLanguageFiles;
using testsupport::readShippedLanguageFile;
using testsupport::ShippedLanguageFile;

// A lookup gives at most this many characters.
constexpr int kLongestText = 2047;

// Texts stored into places of a fixed size, besides the message texts:
// the global column titles of the text grid and the drilling wizard.
const std::map<uint32_t, int> kFixedPlaces = {
    {22512, 20}, {22513, 20}, {23026, 20}, {23027, 20}, {23028, 20},
};

struct Limit {
    std::vector<uint32_t> ids; // joined into one place, one separator between two
    int maxLength;
};

std::vector<Limit> limits() {
    std::vector<Limit> all;
    for (const language::MessageTextSlot& slot : language::messageTextSlots()) {
        if (slot.maxLength < 0) continue;
        Limit l{{}, slot.maxLength};
        for (uint32_t id : slot.ids)
            if (id) l.ids.push_back(id);
        all.push_back(l);
    }
    for (const auto& [id, length] : kFixedPlaces)
        all.push_back({{id}, length});
    return all;
}

int joinedLength(const ShippedLanguageFile& file, const Limit& limit) {
    int length = -1;
    for (uint32_t id : limit.ids) {
        const auto it = file.texts.find(id);
        length += 1 + int(it == file.texts.end() ? 0 : it->second.size());
    }
    return length;
}

TEST(LanguageFileLimits, ATextOneCharacterOverItsPlaceIsFound) {
    const std::vector<Limit> all = limits();
    EXPECT_GT(all.size(), 150u);
    const ShippedLanguageFile german = readShippedLanguageFile("GERMAN.INI");
    ASSERT_TRUE(german.found);
    for (const auto& [id, length] : kFixedPlaces)
        ASSERT_TRUE(german.texts.count(id)) << id;
    // A text one character over its place is found.
    ShippedLanguageFile over = german;
    over.texts[22512] = QString(21, u'x');
    bool found = false;
    for (const Limit& l : all)
        if (l.ids == std::vector<uint32_t>{22512}) found = joinedLength(over, l) > l.maxLength;
    EXPECT_TRUE(found);
}

TEST(LanguageFileLimits, EveryFileHoldsEveryGermanTextWithinItsPlace) {
    const ShippedLanguageFile german = readShippedLanguageFile("GERMAN.INI");
    ASSERT_TRUE(german.found);
    ASSERT_GT(german.texts.size(), 1500u);
    const std::vector<Limit> all = limits();
    for (const char* name : kShippedLanguageFiles) {
        SCOPED_TRACE(name);
        const ShippedLanguageFile file = readShippedLanguageFile(name);
        ASSERT_TRUE(file.found);
        EXPECT_TRUE(file.twice.isEmpty()) << "keys twice: " << file.twice.join(u' ').toStdString();
        QStringList missing, empty, extra, tooLong;
        for (const auto& [id, text] : german.texts) {
            const auto it = file.texts.find(id);
            if (it == file.texts.end())
                missing << QString::number(id);
            else if (!text.trimmed().isEmpty() && it->second.trimmed().isEmpty())
                empty << QString::number(id);
        }
        for (const auto& [id, text] : file.texts) {
            if (!german.texts.count(id)) extra << QString::number(id);
            if (text.size() > kLongestText) tooLong << QString::number(id);
        }
        for (const Limit& l : all)
            if (joinedLength(file, l) > l.maxLength)
                tooLong << QString::number(l.ids.front()) + u'/' + QString::number(l.maxLength);
        EXPECT_TRUE(missing.isEmpty()) << "missing: " << missing.join(u' ').toStdString();
        EXPECT_TRUE(empty.isEmpty()) << "empty: " << empty.join(u' ').toStdString();
        EXPECT_TRUE(extra.isEmpty()) << "not in GERMAN.INI: " << extra.join(u' ').toStdString();
        EXPECT_TRUE(tooLong.isEmpty()) << "too long: " << tooLong.join(u' ').toStdString();
    }
}

} // namespace
