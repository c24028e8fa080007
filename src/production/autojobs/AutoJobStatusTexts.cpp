#include "production/autojobs/AutoJobStatusTexts.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringView>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "language/LanguageText.h"
#include "language/LanguageTextIn.h"

namespace labels {

namespace {

struct StatusText {
    uint32_t id;
    const char16_t* stored;
};

// Longer leads before the shorter ones they begin with.
constexpr std::array kStatusTexts{
    StatusText{55150, u"Warte auf Jobdateien ...."},
    StatusText{55151, u"Status: Verarbeitung läuft ... (Datenquelle: Überwachtes Verzeichnis)"},
    StatusText{55152, u"Status: Verarbeitung läuft ... (Datenquelle: Serielle Schnittstelle)"},
    StatusText{55153, u"Status: Verarbeitung läuft ..."},
    StatusText{55154, u"Status: Verarbeitung gestoppt!"},
    StatusText{55155, u"Druckjob wird gestartet ..."},
    StatusText{55156, u"Jobname: "},
    StatusText{55157, u"FEHLER! Datei nicht gefunden"},
    StatusText{55158, u"FEHLER! Datei kann nicht geschrieben werden: "},
    StatusText{55167, u"FEHLER! Layout kann nicht geladen werden: "},
    StatusText{55169, u"FEHLER! "},
    StatusText{55159, u"Datenquelle: Serielle Schnittstelle "},
    StatusText{55160, u"Warnung: Dateiende ohne \":#eof;\" erreicht"},
    StatusText{55161, u"Verwendetes Layout: "},
    StatusText{55162, u"Anzahl Kopien: "},
    StatusText{55163, u"Druck nicht ausgeführt! Die Datei bleibt im Verzeichnis."},
    StatusText{55164, u"Anzahl gedruckter Etiketten: "},
    StatusText{55165, u"Druck beendet!"},
    StatusText{55166, u"Layout liegt nicht im Jobverzeichnis und wird nicht gespeichert: "},
    StatusText{55168, u"Datei konnte nicht archiviert werden und wird nicht erneut ausgeführt: "},
};

// The blocks of texts the status lists are made of, with values (counts, names, reasons) or as reasons:
// the loaders' messages, the processor's, the folder's, the named reader's and the file writer's texts,
// the system's reasons, the waits.
constexpr std::array<std::pair<uint32_t, uint32_t>, 13> kValueTextBlocks{{{1, 260},
                                                                          {42820, 42826},
                                                                          {50600, 50620},
                                                                          {50800, 50804},
                                                                          {56400, 56404},
                                                                          {56540, 56543},
                                                                          {56560, 56585},
                                                                          {56600, 56622},
                                                                          {56640, 56699},
                                                                          {56860, 56870},
                                                                          {56885, 56899},
                                                                          {56940, 56949},
                                                                          {57480, 57519}}};

// A text of another language as a pattern that takes its values back.
struct ValueText {
    uint32_t id;
    QString literal; // its longest piece without values, to pass over most lines at once
    QRegularExpression pattern;
    QList<int> values; // the value number of each capture
};

std::optional<ValueText> valueText(uint32_t id, const QString& text) {
    static const QRegularExpression marker(QStringLiteral("%([1-9])"));
    ValueText v{id, QString(), QRegularExpression(), {}};
    QString pattern = QStringLiteral("^");
    qsizetype at = 0;
    for (const QRegularExpressionMatch& m : marker.globalMatch(text)) {
        const QString piece = text.mid(at, m.capturedStart() - at);
        // Two values side by side have no bound between them; a text that takes a value twice is left out.
        if ((at > 0 && piece.isEmpty()) || v.values.contains(m.captured(1).toInt())) return std::nullopt;
        if (piece.size() > v.literal.size()) v.literal = piece;
        pattern += QRegularExpression::escape(piece) + QStringLiteral("(.*?)");
        v.values << m.captured(1).toInt();
        at = m.capturedEnd();
    }
    const QString tail = text.mid(at);
    if (tail.size() > v.literal.size()) v.literal = tail;
    if (v.literal.trimmed().size() < 4) return std::nullopt; // too little of its own to be told apart
    v.pattern.setPattern(pattern + QRegularExpression::escape(tail) + u'$');
    v.pattern.setPatternOptions(QRegularExpression::DotMatchesEverythingOption);
    return v;
}

// The value texts of every language but the chosen one, as their files hold them: made once for
// each choice, since the window shows its lines anew at every line added.
const std::vector<ValueText>& otherLanguagesValueTexts() {
    static std::vector<ValueText> texts;
    static std::optional<std::pair<int, uint64_t>> madeFor;
    const std::pair choice{language::languageIndex(), language::languageTextsGeneration()};
    if (madeFor == choice) return texts;
    texts.clear();
    for (int language = 0; language < language::kLanguageCount; ++language) {
        if (language == choice.first) continue;
        for (const auto& [first, last] : kValueTextBlocks)
            for (uint32_t id = first; id <= last; ++id)
                if (std::optional<ValueText> v = valueText(id, language::languageTextIn(language, id)))
                    texts.push_back(std::move(*v));
    }
    madeFor = choice;
    return texts;
}

QString withValues(const QString& text, const std::map<int, QString>& values) {
    static const QRegularExpression marker(QStringLiteral("%([1-9])"));
    QString out;
    qsizetype at = 0;
    for (const QRegularExpressionMatch& m : marker.globalMatch(text)) {
        const auto value = values.find(m.captured(1).toInt());
        out += text.mid(at, m.capturedStart() - at) + (value == values.end() ? m.captured() : value->second);
        at = m.capturedEnd();
    }
    return out + text.mid(at);
}

// A text said in another language shows in the chosen one with the same values, each shown alike.
// The value texts of the other languages, and what each piece showed as (a line is cut many ways).
struct Others {
    const std::vector<ValueText>& texts = otherLanguagesValueTexts();
    std::map<QString, QString> shown;
};

QString showPiece(const QString& said, Others& others, int depth);

// A writer's reason: the system's words, then in brackets the step they stopped ("… (while writing)").
std::optional<std::pair<QString, QString>> stepInBrackets(const QString& said) {
    const qsizetype at = said.lastIndexOf(QStringLiteral(" ("));
    if (at <= 0 || !said.endsWith(u')')) return std::nullopt;
    return std::pair{said.left(at), said.mid(at + 2, said.size() - at - 3)};
}

QString shownWithValues(const QString& said, Others& others, int depth = 0) {
    if (depth > 6 || said.isEmpty()) return said;
    const auto known = others.shown.find(said);
    if (known != others.shown.end()) return known->second;
    const QString shown = showPiece(said, others, depth);
    others.shown[said] = shown;
    return shown;
}

QString showPiece(const QString& said, Others& others, int depth) {
    for (const ValueText& v : others.texts) {
        if (!said.contains(v.literal)) continue;
        const QRegularExpressionMatch m = v.pattern.match(said);
        if (!m.hasMatch()) continue;
        const QString text = GetLanguageText(v.id);
        if (text.isEmpty()) return said;
        std::map<int, QString> values;
        for (int i = 0; i < v.values.size(); ++i)
            values[v.values[i]] = shownWithValues(m.captured(i + 1), others, depth + 1);
        return withValues(text, values);
    }
    // Pieces the processor joins: a reason's file on the next line, a reason after a name or another.
    for (const QString& joint : {QStringLiteral("\n"), QStringLiteral(" \u2013 "), QStringLiteral(": ")}) {
        for (qsizetype at = said.indexOf(joint); at > 0; at = said.indexOf(joint, at + joint.size())) {
            const QString left = said.left(at), right = said.mid(at + joint.size());
            const QString shownLeft = shownWithValues(left, others, depth + 1);
            const QString shownRight = shownWithValues(right, others, depth + 1);
            if (shownLeft != left || shownRight != right) return shownLeft + joint + shownRight;
        }
    }
    if (const std::optional<std::pair<QString, QString>> step = stepInBrackets(said)) {
        const QString shownLeft = shownWithValues(step->first, others, depth + 1);
        const QString shownStep = shownWithValues(step->second, others, depth + 1);
        if (shownLeft != step->first || shownStep != step->second)
            return shownLeft + QStringLiteral(" (") + shownStep + u')';
    }
    return said;
}

QString shownLine(const QString& stored, Others& others) {
    for (const StatusText& t : kStatusTexts) {
        const QString lead = QString::fromUtf16(t.stored);
        if (stored.startsWith(lead))
            return GetLanguageText(t.id) + shownWithValues(stored.mid(lead.size()), others);
    }
    return shownWithValues(stored, others);
}

// Every text of one language's file, found by any four characters of its longest piece without values.
struct LanguageTexts {
    std::vector<ValueText> texts;
    QHash<QString, std::vector<size_t>> byPiece;
};

const LanguageTexts& textsOf(int language) {
    static std::map<int, std::pair<uint64_t, LanguageTexts>> made;
    auto& [generation, texts] = made[language];
    if (generation == language::languageTextsGeneration() + 1) return texts;
    texts = LanguageTexts();
    for (const uint32_t id : language::languageTextIds(language))
        if (std::optional<ValueText> v = valueText(id, language::languageTextIn(language, id))) {
            texts.byPiece[v->literal.left(4)].push_back(texts.texts.size());
            texts.texts.push_back(std::move(*v));
        }
    generation = language::languageTextsGeneration() + 1;
    return texts;
}

// The text of language that said is whole, in the chosen language; nothing for none. Of two, the first in the file.
std::optional<QString> spokenText(const QString& said, int language) {
    const LanguageTexts& all = textsOf(language);
    std::set<size_t> candidates;
    for (qsizetype at = 0; at + 4 <= said.size(); ++at) {
        const auto found = all.byPiece.constFind(said.mid(at, 4));
        if (found == all.byPiece.cend()) continue;
        for (const size_t i : *found)
            if (QStringView(said).mid(at).startsWith(all.texts[i].literal)) candidates.insert(i);
    }
    for (const size_t i : candidates) {
        const ValueText& v = all.texts[i];
        const QRegularExpressionMatch m = v.pattern.match(said);
        const QString text = GetLanguageText(v.id);
        if (!m.hasMatch() || text.isEmpty()) continue;
        std::map<int, QString> values;
        for (int k = 0; k < v.values.size(); ++k)
            values[v.values[k]] = shownStatusLine(m.captured(k + 1));
        return withValues(text, values);
    }
    return std::nullopt;
}

QString spokenPiece(const QString& said, int language, int depth) {
    if (depth > 6 || said.isEmpty()) return said;
    if (std::optional<QString> text = spokenText(said, language)) return *text;
    for (const QString& joint : {QStringLiteral("\n"), QStringLiteral(" \u2013 "), QStringLiteral(": ")}) {
        const qsizetype at = said.indexOf(joint);
        if (at > 0)
            return spokenPiece(said.left(at), language, depth + 1) + joint +
                   spokenPiece(said.mid(at + joint.size()), language, depth + 1);
    }
    if (const std::optional<std::pair<QString, QString>> step = stepInBrackets(said))
        return spokenPiece(step->first, language, depth + 1) + QStringLiteral(" (") +
               spokenPiece(step->second, language, depth + 1) + u')';
    return shownStatusLine(said);
}

} // namespace

QString shownSpoken(const QString& said, int language) {
    if (language < 0 || language >= language::kLanguageCount || language == language::languageIndex())
        return said;
    return spokenPiece(said, language, 0);
}

QString filledText(const QString& text, const QStringList& values) {
    std::map<int, QString> numbered;
    for (qsizetype i = 0; i < values.size() && i < 9; ++i)
        numbered[int(i) + 1] = values[i];
    return withValues(text, numbered);
}

QString protocolLead(uint32_t id) {
    for (const StatusText& t : kStatusTexts)
        if (t.id == id) return QString::fromUtf16(t.stored);
    return QString();
}

QString shownStatusLine(const QString& stored) {
    Others others;
    return shownLine(stored, others);
}

QStringList shownStatusLines(const QStringList& stored) {
    Others others;
    QStringList shown;
    shown.reserve(stored.size());
    for (const QString& line : stored)
        shown << shownLine(line, others);
    return shown;
}

} // namespace labels
