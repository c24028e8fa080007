#pragma once
// How the printer-script editor turns a catalogue command and its parameter
// panel into one script line: the command kinds that pick the panel, the
// option keys with their pop-up lists and conversions, and the builders.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "devices/ScriptCatalogue.h"

namespace labels {

// The parameter panel a template asks for.
enum class ScriptPanel { None, FontLayout, Chain, Counter, TextBlockValue, TwoFields, Device };
ScriptPanel scriptPanelFor(const QString& templ);

// The builder a template asks for: the first of "AM", "AC", "BM", "BV", "BF",
// "FMB", "FMAO", "F" it holds.
enum class ScriptBuilder { None, AM, AC, BM, BV, BF, FMB, FMAO, F };
ScriptBuilder scriptBuilderFor(const QString& templ);

// A device command's template cut at its first "-": head before, tail from it.
struct DeviceTemplate {
    QString head;
    QString tail;
    int runN = 0; // length of the first run of "N" in the tail
    bool hasN = false, hasn = false, hasS = false, hasP = false;
};
DeviceTemplate splitDeviceTemplate(const QString& templ);
// A port template used as it stands.
inline constexpr const char* kPortTemplateAsIs = "FCMDF-rP-------";

// The pop-up list of an option cell: what it shows and what it writes into the cell.
struct OptionChoices {
    QStringList items;
    QStringList cellValues;       // the same as items where the cell takes the item text
    bool referencePoints = false; // "dp": nine buttons, cells "1" to "9"
};
// Keys of the text-field layout; nullopt for a key whose cell is typed.
std::optional<OptionChoices> fontOptionChoices(const QString& key);
// Keys of a counter type ("t", "m", "v").
std::optional<OptionChoices> counterOptionChoices(const QString& key);
// The item a pop-up list shows as chosen for a cell's text; -1 for none.
int choiceIndexForCell(const QString& key, const OptionChoices& choices, const QString& cell);

// What a text-field layout key puts into the command for its cell.
QString fontOptionCommandValue(const QString& key, const QString& cell);

// The value of the first row with that key; empty when no row has it.
QString optionValue(const std::vector<ScriptOption>& rows, const QString& key);

// The message for a number longer than its field; run is the field ("NNN").
QString tooWideMessage(const QString& run);
inline constexpr uint32_t kTextScriptErrorCaption = 42402; // "Fehler"
inline constexpr uint32_t kTextValueTooWide = 56475;
inline constexpr uint32_t kTextScriptNotANumber = 56476;
// Digits only, at least one.
bool isPlainNumber(const QString& text);

// Everything the panels hold when "<<< Befehl übernehmen" is pressed.
struct ScriptPanelState {
    QString templ; // the selected command's template; empty: none selected
    // Two fields of data and assignment commands.
    QString field1, field2;
    // Text-block value: the value field and the chosen S item.
    QString valueField;
    // Device commands.
    QString number;        // "N" and "n"
    int sIndex = -1;       // chosen S item
    QStringList sCodes;    // the S code list
    int portNumber = 1;    // 1 to 8
    int portFunction = -1; // chosen P item
    QStringList pCodes;    // the P code list
    // Text-field layout.
    QString fontSetName, fontTypeName, index;
    QString setTemplate; // of the chosen font set or counter type
    std::vector<ScriptOption> fontOptions;
    // Chain.
    QString chainIndex;
    QString chain;
    // Counter.
    QString counterIndex;
    std::vector<ScriptOption> counterOptions;
};

// The built line, or the message that refused it (empty line and empty message:
// nothing to insert).
struct ScriptBuild {
    QString line;
    QString error;
};
// May change the counter's "c" cell, as the counter builder sets it.
ScriptBuild buildScriptLine(ScriptPanelState& state);

// The chain panel's elements: an element index, or a fixed text in quotes.
QString chainVariableElement(const QString& elementIndex);
QString chainFixedElement(const QString& text);

} // namespace labels
