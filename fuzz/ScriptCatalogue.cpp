// The printer-script command catalogue: every section, command, font set and
// counter type reads, and every command builds its line from the panel the
// catalogue describes, without a fault and within the bounded counts.
#include "devices/ScriptCatalogue.h"
#include "Sandbox.h"
#include "devices/ScriptBuilders.h"

// Loads the input as a catalogue, then walks its sections and commands, copying what the catalogue
// says of a command into a panel state and building a line from that state. One font set and one
// counter set, fetched before the walk, serve all commands. Along the way it checks the counts,
// that looking up titles agrees with the order of the sections, and the form of the built line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    labels::ScriptCatalogue cat;
    cat.load(fuzzsupport::writeInput(QStringLiteral("KT2_Script.ini"), fuzzsupport::bytesOf(data, size)));
    fuzzsupport::check(cat.sections().size() <= size_t(labels::ScriptCatalogue::kMaxCount),
                       "too many sections");
    fuzzsupport::check(cat.fontSets().size() <= labels::ScriptCatalogue::kMaxCount, "too many font sets");

    // With no font sets, value(0) gives an empty name, and the lookup still runs on it.
    const labels::ScriptOptionSet font = cat.fontSet(labels::catalogueSetNumber(cat.fontSets().value(0)));
    const labels::ScriptOptionSet counter = cat.counterSet(1);
    for (int s = 0; s < int(cat.sections().size()); ++s) {
        const auto& section = cat.sections()[size_t(s)];
        for (int j = 0; j < section.commands.size(); ++j) {
            // Titles find the first section of that title, then its first command of that title.
            const auto at = cat.find(section.title, section.commands.at(j));
            // The search needs no bound, since section s itself matches at the latest.
            int first = 0;
            while (cat.sections()[size_t(first)].title != section.title)
                ++first;
            // Results count from 1. With commands X, Y, X the third (j = 2) may be found as
            // command 1, hence <= rather than ==.
            if (first == s)
                fuzzsupport::check(at && at->section == s + 1 && at->command <= j + 1,
                                   "a command's titles do not find it");
            else
                fuzzsupport::check(!at || at->section == first + 1, "titles find a later section");
            const labels::ScriptCommand c = cat.command({s + 1, j + 1});
            labels::ScriptPanelState state;
            state.templ = c.templ;
            state.field1 = QStringLiteral("1");
            state.valueField = c.valueText;
            state.number = c.defaultN;
            // The last option is chosen; an empty list gives -1, so the builder also meets an
            // index outside the list.
            state.sIndex = int(c.optionsS.size()) - 1;
            state.sCodes = c.parametersS;
            state.portNumber = 8;
            state.portFunction = int(c.optionsP.size()) - 1;
            state.pCodes = c.parametersP;
            state.fontSetName = cat.fontSets().value(0);
            state.fontTypeName = font.fontTypes.value(0);
            state.index = font.indexDefault;
            state.counterIndex = counter.indexDefault;
            const bool counts = labels::scriptPanelFor(c.templ) == labels::ScriptPanel::Counter;
            state.setTemplate = counts ? counter.templ : font.templ;
            state.fontOptions = font.options;
            state.counterOptions = counter.options;
            const labels::ScriptBuild built = labels::buildScriptLine(state);
            // Both may be empty; only both filled fails.
            fuzzsupport::check(built.line.isEmpty() || built.error.isEmpty(), "a line and a refusal at once");
            fuzzsupport::check(!built.line.contains(QLatin1Char('\n')), "a built command spans two lines");
        }
    }
    return 0;
}
