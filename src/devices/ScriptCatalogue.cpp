/*
 * Reads the printer-command catalogue from an INI file in code page 1252 and hands out its
 * entries. Loading or clearing rebuilds a small tree of section, command, font-set and counter
 * titles; the details of a command or option set are read from ini_ only when asked for. find()
 * turns two titles into a Position, which command() uses to form the INI keys. File numbering
 * starts at 1, and list values end each item with a separator.
 */
#include "devices/ScriptCatalogue.h"

#include <algorithm>

#include "core/IniFile.h"

namespace labels {

namespace {

// Commands share their section's keys by a number in front: 3 and "_CMD" make "3_CMD".
QString jKey(int j, const char* suffix) {
    return QString::number(j) + QLatin1String(suffix);
}

} // namespace

// "A#B#" gives A and B, while "A#B" gives only A. An empty value still splits into one piece, so
// removeLast() has something to remove and the list comes back empty.
QStringList catalogueList(const QString& value) {
    QStringList items = value.split(QLatin1Char('#'));
    items.removeLast(); // the text after the last "#" has no "#" of its own
    return items;
}

// Expects title, value, dimension and key, each closed by ";". Without the last ";" the key is
// lost; fields that are missing come back empty through value().
ScriptOption catalogueOption(const QString& value) {
    QStringList fields = value.split(QLatin1Char(';'));
    fields.removeLast();
    ScriptOption o;
    o.title = fields.value(0);
    o.value = fields.value(1);
    o.dim = fields.value(2);
    o.key = fields.value(3);
    return o;
}

// The number is the second word of the name: "Set 12 Arial" gives 12. A name without a blank, two
// blanks in a row, or a word that does not fit an int gives 0.
int catalogueSetNumber(const QString& name) {
    const int first = name.indexOf(QLatin1Char(' '));
    if (first < 0) return 0;
    const int second = name.indexOf(QLatin1Char(' '), first + 1);
    const QString number = second < 0 ? name.mid(first + 1) : name.mid(first + 1, second - first - 1);
    bool ok = false;
    const int n = number.toInt(&ok);
    return ok ? n : 0;
}

// The special members are defined here, where core::IniFile is a complete type, as destroying a
// unique_ptr to it requires. Moving leaves the source with a null ini_, so it must be assigned to
// before its next use.
ScriptCatalogue::ScriptCatalogue() : ini_(std::make_unique<core::IniFile>()) {}
ScriptCatalogue::~ScriptCatalogue() = default;
ScriptCatalogue::ScriptCatalogue(ScriptCatalogue&&) noexcept = default;
ScriptCatalogue& ScriptCatalogue::operator=(ScriptCatalogue&&) noexcept = default;

bool ScriptCatalogue::load(const QString& path) {
    const bool ok = ini_->load(path, core::IniEncoding::Cp1252, true);
    // The tree is rebuilt even when loading failed, so that the titles match what ini_ now holds
    // and not the previous file.
    readTree();
    return ok;
}

void ScriptCatalogue::loadFromBytes(const QByteArray& bytes) {
    ini_->loadFromBytes(bytes, core::IniEncoding::Cp1252, true);
    readTree();
}

void ScriptCatalogue::clear() {
    ini_->clear();
    readTree();
}

// A missing count is 0 and a negative one becomes 0. The upper limit keeps a damaged file from
// driving the loops through huge numbers.
int ScriptCatalogue::count(const QString& section, const QString& key) const {
    return std::clamp(ini_->readInteger(section, key, 0), 0, kMaxCount);
}

void ScriptCatalogue::readTree() {
    sections_.clear();
    fontSets_.clear();
    counterTypes_.clear();
    const int s = count(QStringLiteral("GENERAL"), QStringLiteral("NoOfSections"));
    for (int i = 1; i <= s; ++i) {
        const QString name = QString::number(i);
        Section section;
        section.title = ini_->readString(name, QStringLiteral("Section"), QStringLiteral("---"));
        const int c = count(name, QStringLiteral("NoOfCMD"));
        // A command without a title is still added, because its place in the list is what find()
        // turns into the command number.
        for (int j = 1; j <= c; ++j)
            section.commands << ini_->readString(name, jKey(j, "_CMD_Title"));
        sections_.push_back(std::move(section));
    }
    const QString fonts = QStringLiteral("Fonttypes");
    for (int i = 1, n = count(fonts, QStringLiteral("No_Of_Fonttypes")); i <= n; ++i)
        fontSets_ << ini_->readString(fonts, QString::number(i));
    const QString counters = QStringLiteral("Countertypes");
    for (int i = 1, n = count(counters, QStringLiteral("No_Of_CounterTypes")); i <= n; ++i)
        counterTypes_ << ini_->readString(counters, QString::number(i));
}

std::optional<ScriptCatalogue::Position> ScriptCatalogue::find(const QString& sectionTitle,
                                                               const QString& commandTitle) const {
    for (size_t i = 0; i < sections_.size(); ++i) {
        // The first section with the title decides: if the command is not in it, the search ends,
        // even if a later section bears the same title.
        if (sections_[i].title != sectionTitle) continue;
        const int j = int(sections_[i].commands.indexOf(commandTitle));
        if (j < 0) return std::nullopt;
        // Vector indexes start at 0 and catalogue numbers at 1, so the first command of the second
        // section is {2, 1}.
        return Position{int(i) + 1, j + 1};
    }
    return std::nullopt;
}

// The position is not checked against the tree; it only shapes the keys, so it should come from
// find() on the same loaded catalogue.
ScriptCommand ScriptCatalogue::command(Position at) const {
    const QString s = QString::number(at.section);
    const int j = at.command;
    const auto read = [&](const char* suffix, const QString& def = QString()) {
        return ini_->readString(s, jKey(j, suffix), def);
    };
    const QString hundred = QStringLiteral("100");
    ScriptCommand c;
    c.title = read("_CMD_Title");
    c.templ = read("_CMD");
    c.comment = read("_CMD_Comment");
    c.dimN = read("_CMD_Dim");
    // The keys for N and n differ only in letter case here, so the two defaults stay separate only
    // if the lookup respects case.
    c.defaultN = read("_CMD_N_Default", hundred);
    c.commentn = read("_CMD_Comment_n");
    c.defaultn = read("_CMD_n_Default", hundred);
    c.commentS = read("_CMD_Comment_S");
    c.optionsS = catalogueList(read("_CMD_S_Options"));
    c.parametersS = catalogueList(read("_CMD_S_Parameter"));
    c.commentP = read("_CMD_Comment_P");
    c.optionsP = catalogueList(read("_CMD_P_Options"));
    c.parametersP = catalogueList(read("_CMD_P_Parameter"));
    c.option1Title = read("_Option_1_Title");
    c.option2Title = read("_Option_2_Title");
    c.option1Dim = read("_Option_1_Dim");
    c.option2Dim = read("_Option_2_Dim");
    c.valueTitle = read("_V_Title");
    c.valueText = read("_V_Text");
    c.valueDim = read("_V_Dim");
    c.valueStr = read("_Value_Str");
    return c;
}

ScriptOptionSet ScriptCatalogue::optionSet(const QString& section) const {
    ScriptOptionSet set;
    for (int k = 1, n = count(section, QStringLiteral("No_Of_Options")); k <= n; ++k)
        set.options.push_back(
            catalogueOption(ini_->readString(section, QStringLiteral("Option_") + QString::number(k))));
    // The set's own initial values serve as defaults, so a section without these keys keeps them.
    set.indexDefault = ini_->readString(section, QStringLiteral("Index_Default"), set.indexDefault);
    set.indexDim = ini_->readString(section, QStringLiteral("Index_Dim"), set.indexDim);
    set.templ = ini_->readString(section, QStringLiteral("CMD"));
    return set;
}

ScriptOptionSet ScriptCatalogue::fontSet(int setNumber) const {
    const QString section = QStringLiteral("FontSet_") + QString::number(setNumber);
    ScriptOptionSet set = optionSet(section);
    // The font types use bare numbers as keys in the same section, next to the "Option_" keys that
    // optionSet() reads.
    for (int i = 1, n = count(section, QStringLiteral("No_Of_Fonts")); i <= n; ++i)
        set.fontTypes << ini_->readString(section, QString::number(i));
    return set;
}

ScriptOptionSet ScriptCatalogue::counterSet(int position) const {
    return optionSet(QStringLiteral("CounterSet_") + QString::number(position));
}

} // namespace labels
