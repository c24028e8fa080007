/*
 * Keeps status lines as text ids plus values, so that a line can be worded again after the
 * language changes. Lasting states sit in a keyed vector in the order they began, while job lines
 * sit in a map under the exact string remember() returned. Both are worded through
 * StatusLine::stored(), and shown() can reword a job line only while its map entry remains.
 */
#include "production/autojobs/AutoJobStatusList.h"

#include <algorithm>
#include <utility>

#include "language/LanguageText.h"
#include "production/autojobs/AutoJobStatusTexts.h"

namespace labels {

QString StatusLine::stored() const {
    // What was said in another language before a switch follows the choice with the line.
    const auto shown = [this](const QString& value, int at) {
        // Places count from 0, so place 0 is the value for %1. A name wins over a spoken mark and
        // is never matched against language texts.
        if (names.contains(at)) return value;
        return spoken.contains(at) ? shownSpoken(value, language) : shownStatusLine(value);
    };
    QString text = id || !spoken.contains(0) ? said : shownSpoken(said, language);
    // The protocol keeps its fixed leads as they stand; the window says them in the chosen language.
    if (const QString lead = protocolLead(id); !lead.isNull()) {
        // Values are joined untranslated: id 55156 with value "A" gives "Jobname: A" in whichever
        // language is chosen.
        text = lead + values.join(QString());
    } else if (id) {
        QStringList shownValues;
        for (qsizetype i = 0; i < values.size(); ++i)
            shownValues << shown(values[i], int(i));
        text = filledText(GetLanguageText(id), shownValues);
    }
    return error ? QStringLiteral("FEHLER! ") + text : text;
}

namespace {
// Pins the language while it is still the chosen one; left at -1, shownSpoken() would return the
// words unchanged after a switch.
StatusLine saidNow(StatusLine line) {
    if (line.language < 0) line.language = language::languageIndex();
    return line;
}
} // namespace

AutoJobStatusList::Lasting::const_iterator AutoJobStatusList::find(const QString& key) const {
    return std::find_if(lasting_.begin(), lasting_.end(), [&key](const auto& s) { return s.first == key; });
}

bool AutoJobStatusList::stand(const QString& key, StatusLine said) {
    const StatusLine line = saidNow(std::move(said));
    const auto at = find(key);
    if (at == lasting_.end()) {
        lasting_.emplace_back(key, line);
        return true;
    }
    if (at->second == line) return false;
    // Replacing in place keeps the state's position in the list.
    lasting_[at - lasting_.cbegin()].second = line;
    return true;
}

bool AutoJobStatusList::end(const QString& key) {
    // An empty rest means the whole key matched: "ab" ends "ab" but not "abc".
    return endWhere(key, [&key](const QString& rest) { return rest.isEmpty(); });
}

bool AutoJobStatusList::endWhere(const QString& prefix, const std::function<bool(const QString& rest)>& ends) {
    const auto before = lasting_.size();
    std::erase_if(lasting_, [&](const auto& s) { return s.first.startsWith(prefix) && ends(s.first.mid(prefix.size())); });
    return lasting_.size() != before;
}

bool AutoJobStatusList::stands(const QString& key) const {
    return find(key) != lasting_.end();
}

QString AutoJobStatusList::lineOf(const QString& key) const {
    const auto at = find(key);
    return at == lasting_.end() ? QString() : at->second.stored();
}

QStringList AutoJobStatusList::lasting() const {
    QStringList lines;
    for (const auto& s : lasting_)
        lines << s.second.stored();
    return lines;
}

QString AutoJobStatusList::remember(StatusLine said) {
    const StatusLine line = saidNow(std::move(said));
    const QString stored = line.stored();
    // An equal stored string replaces the earlier entry.
    said_[stored] = line;
    return stored;
}

QStringList AutoJobStatusList::shown(const QStringList& stored) const {
    QStringList lines;
    lines.reserve(stored.size());
    for (const QString& line : stored) {
        const auto said = said_.find(line);
        // Lines without an entry pass through unchanged.
        lines << (said == said_.end() ? line : said->second.stored());
    }
    return lines;
}

void AutoJobStatusList::forgetAllBut(const QStringList& stored) {
    std::erase_if(said_, [&stored](const auto& s) { return !stored.contains(s.first); });
}

} // namespace labels
