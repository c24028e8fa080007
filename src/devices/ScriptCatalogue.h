#pragma once
// The printer-script command catalogue ("SYSTEM\KT2_Script.ini"): sections of
// commands with their templates and panel texts, the font sets of the
// text-field layout and the counter types. Lists inside values are items each
// followed by "#"; option entries are four fields each followed by ";".
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace core {
class IniFile;
}

namespace labels {

// Items each followed by "#"; a trailing item without its "#" is not read.
QStringList catalogueList(const QString& value);

// One row of an option grid: title, value, unit text and the key the
// templates name it by.
struct ScriptOption {
    QString title;
    QString value;
    QString dim;
    QString key;
    bool operator==(const ScriptOption&) const = default;
};

// "title;default;unit;key;": each field counts only with its ";" after it.
ScriptOption catalogueOption(const QString& value);

// The set number of a font set or font type name ("word 2 rest"): the text
// between the first and the second blank; 0 when that is no number.
int catalogueSetNumber(const QString& name);

// Everything the catalogue says about one command.
struct ScriptCommand {
    QString title;
    QString templ; // "_CMD"
    QString comment;
    QString dimN, defaultN;
    QString commentn, defaultn;
    QString commentS;
    QStringList optionsS, parametersS;
    QString commentP;
    QStringList optionsP, parametersP;
    QString option1Title, option2Title, option1Dim, option2Dim;
    QString valueTitle, valueText, valueDim;
    QString valueStr;
};

// A font set of the text-field layout, or a counter type.
struct ScriptOptionSet {
    QStringList fontTypes; // empty for counter types
    std::vector<ScriptOption> options;
    QString indexDefault = QStringLiteral("1");
    QString indexDim = QStringLiteral("1,2,3, ...");
    QString templ; // "CMD"
};

class ScriptCatalogue {
  public:
    // Counts above this are taken as this: a damaged count must not stall the window.
    static constexpr int kMaxCount = 999;

    ScriptCatalogue();
    ~ScriptCatalogue();
    ScriptCatalogue(ScriptCatalogue&&) noexcept;
    ScriptCatalogue& operator=(ScriptCatalogue&&) noexcept;

    // Reads the catalogue; a missing or unreadable file gives an empty one (false).
    bool load(const QString& path);
    void loadFromBytes(const QByteArray& bytes);
    void clear();

    struct Section {
        QString title;
        QStringList commands; // command titles, 1 to C
    };
    const std::vector<Section>& sections() const { return sections_; }
    QStringList fontSets() const { return fontSets_; }
    QStringList counterTypes() const { return counterTypes_; }

    // The first section with that title, then the first of its commands with
    // that title (both from 1); nullopt when either is missing.
    struct Position {
        int section = 0;
        int command = 0;
    };
    std::optional<Position> find(const QString& sectionTitle, const QString& commandTitle) const;

    ScriptCommand command(Position at) const;
    // "FontSet_" + n, n read from the font set's name.
    ScriptOptionSet fontSet(int setNumber) const;
    // "CounterSet_" + n, n the counter type's place in its list from 1.
    ScriptOptionSet counterSet(int position) const;

  private:
    void readTree();
    int count(const QString& section, const QString& key) const;
    ScriptOptionSet optionSet(const QString& section) const;

    std::unique_ptr<core::IniFile> ini_;
    std::vector<Section> sections_;
    QStringList fontSets_;
    QStringList counterTypes_;
};

} // namespace labels
