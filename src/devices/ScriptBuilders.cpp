/*
 * Turns a command template and the values in ScriptPanelState into one script line, or into a
 * message saying why the input was refused. scriptPanelFor() and scriptBuilderFor() choose panel
 * and builder by looking for pieces of text inside the template, so the order of their tests
 * decides. buildScriptLine() is the entry: it hands over to a builder, which reads cells through
 * optionValue() and converts pop-up texts into command values. Lists and conversions belong
 * together, because several values sent are simply an item's position in its list. Only the
 * counter builder writes back into the caller's state.
 */
#include "devices/ScriptBuilders.h"

#include "language/LanguageText.h"

namespace labels {

namespace {

// The search is case-sensitive and finds the text anywhere, so "F" also matches inside "BF" and
// "FMB". Callers therefore have to test the longer texts first.
bool has(const QString& templ, const char* text) {
    return templ.contains(QLatin1String(text));
}

QStringList list(std::initializer_list<const char16_t*> items) {
    QStringList l;
    for (const char16_t* s : items)
        l << QString::fromUtf16(s);
    return l;
}

// fontOptionCommandValue() compares a cell with the exact word "automatisch" and cuts the other
// items at ":", so both are part of the conversion. The list is static because a reference to it
// is returned.
const QStringList& awahItems() {
    static const QStringList l =
        list({u"automatisch", u"10:10", u"12:12", u"14:14",   u"16:16",   u"18:18",   u"20:20",  u"22:22",
              u"24:24",       u"26:26", u"32:32", u"36:36",   u"40:40",   u"44:44",   u"48:48",  u"52:52",
              u"64:64",       u"72:72", u"80:80", u"88:88",   u"96:96",   u"8:18",    u"8:32",   u"12:26",
              u"12:36",       u"16:36", u"16:48", u"104:104", u"120:120", u"132:132", u"144:144"});
    return l;
}

// The position in this list is what the command gets: "6 / 80 / 33 %" goes out as 3. Inserting or
// reordering items changes the generated lines.
const QStringList& ecItems() {
    static const QStringList l = list({u"0 / 0 / 0 %", u"2* / 40 / 33 %", u"3 / 50 / 25 %", u"6 / 80 / 33 %",
                                       u"8 / 100 / 50 %", u"9* / 110 / 75 %", u"10* / 120 / 50 %",
                                       u"11* / 130 / 67 %", u"12 / 140 / 75 %", u" 26 / 200 / 0 %"});
    return l;
}

// Here too the position counts, not the number the text starts with: "12 (alphabetisch, 2000
// Zeichen)" is the ninth item and goes out as 8.
const QStringList& formatItems() {
    static const QStringList l = list(
        {u"11 (numerisch, 2000 Zeichen)*", u"1 (numerisch, 500 Zeichen)", u"2 (alphabetisch, 500 Zeichen)",
         u"3 (alphabetisch + Punktierungen, 500 Zeichen)", u"4 (alphanumerisch, 500 Zeichen)",
         u"5 (sieben Bit, 500 Zeichen)", u"6 (acht Bit, 500 Zeichen)", u"7 (vorprogrammiert, 500 Zeichen)*",
         u"12 (alphabetisch, 2000 Zeichen)", u"14 (alphanumerisch, 2000 Zeichen)"});
    return l;
}

// arg() fills both %1 marks, giving "0=Mask 0" to "7=Mask 7". The command takes the part before
// "=", so each item has to keep its value in front.
const QStringList& maskingItems() {
    static const QStringList l = [] {
        QStringList items{QStringLiteral("-1=Auto")};
        for (int i = 0; i <= 7; ++i)
            items << QStringLiteral("%1=Mask %1").arg(i);
        items << QStringLiteral("8=Kein Masking");
        return items;
    }();
    return l;
}

// positionOrCell() sends the position, which for these three items equals the number their text
// starts with. A typed radix such as "16" is not in the list and passes through as it is.
const QStringList& counterTypeItems() {
    static const QStringList l =
        list({u"0 = numerisch", u"1 = nur Buchstaben", u"2-36 = Radix, Basis des Numerators"});
    return l;
}

// Each position equals the number at the start of its text, 0 to 7. Cells are matched against the
// whole text, so changing even a blank in an item makes cells that hold the old wording go out as
// text instead of a number.
const QStringList& counterModeItems() {
    static const QStringList l =
        list({u"0 = Standard", u"1 = Startwert wieder herstellen",
              u"2 = Startwert bei Druckstart eingeben (Default = bisheriger Startwert)",
              u"3 = Startwert bei Druckstart eingeben (Default = letzter Endwert)",
              u"4 = Startwert am Zyklusende wieder herstellen (nur für DPM IIIi)",
              u"5 = Startwert über I/O Signal wieder herstellen", u"6 = Zeitgesteuert rücksetzen",
              u"7 =Zeitgesteuert rücksetzen mit Startwerteingabe (Default = letzter Endwert)"});
    return l;
}

OptionChoices sameAsItems(const QStringList& items) {
    return {items, items, false};
}

// The text before "="; a cell without one is taken whole.
QString beforeEquals(const QString& cell) {
    // The first "=" cuts: "M=15%" gives "M" and "-1=Auto" gives "-1".
    const int at = cell.indexOf(QLatin1Char('='));
    return at < 0 ? cell : cell.left(at);
}

// The keys of a set template's part: cut at ";", an empty last piece is none.
QStringList templateKeys(const QString& part) {
    // split() returns one empty piece for an empty part; the next line drops it, so an empty part
    // yields no keys. Empty pieces in the middle, as in "a;;z", stay in the list as empty keys.
    QStringList keys = part.split(QLatin1Char(';'));
    if (!keys.isEmpty() && keys.last().isEmpty()) keys.removeLast();
    return keys;
}

// The head of a set template up to and including its first "]", each "n" the index.
QString setHead(const QString& setTemplate, const QString& index) {
    // The replacement works on the head alone, so an "n" in the option keys behind the bracket is
    // left as it is. "AM[n]d;p;" with index "2" gives "AM[2]".
    const int close = setTemplate.indexOf(QLatin1Char(']'));
    QString head = close < 0 ? setTemplate : setTemplate.left(close + 1);
    return head.replace(QLatin1Char('n'), index);
}

// Each key behind the bracket is replaced by its value, in template order. With "AM[n]d;p;", index
// "2" and the cells "90" and "ja" the line becomes "AM[2]1;0".
ScriptBuild buildAM(const ScriptPanelState& s) {
    QString line = setHead(s.setTemplate, s.index);
    // The bracket is looked up in the template again, not in line, because the index put in for
    // "n" may have changed the length. Without a bracket setHead() has already taken the whole
    // template, so no keys are left.
    const int close = s.setTemplate.indexOf(QLatin1Char(']'));
    const QString keys = close < 0 ? QString() : s.setTemplate.mid(close + 1);
    for (const QString& key : templateKeys(keys)) {
        // "a" and "z" do not read an option row: their numbers are cut out of the chosen set and
        // type names, and are 0 when the name holds none.
        if (key == QLatin1String("a"))
            line += QString::number(catalogueSetNumber(s.fontSetName));
        else if (key == QLatin1String("z"))
            line += QString::number(catalogueSetNumber(s.fontTypeName));
        else
            line += fontOptionCommandValue(key, optionValue(s.fontOptions, key));
        line += QLatin1Char(';');
    }
    // Every field was closed with ";", and only that last separator goes. An empty last value
    // therefore still leaves the separator before it.
    if (line.endsWith(QLatin1Char(';'))) line.chop(1);
    return {line, {}};
}

// Changes the first row with the key, the same one optionValue() reads. A key without a row is
// ignored, not added.
void setOption(std::vector<ScriptOption>& rows, const QString& key, const QString& value) {
    for (ScriptOption& row : rows)
        if (row.key == key) {
            row.value = value;
            return;
        }
}

// A cell picked from the pop-up list becomes its position; any other text was typed and is taken
// literally.
QString positionOrCell(const QStringList& items, const QString& cell) {
    const int at = int(items.indexOf(cell));
    return at < 0 ? cell : QString::number(at);
}

// Takes the state by reference because it rewrites the "c" cell. With "BM[n]=CN(t;c)", index "1",
// type "0 = numerisch", "p" set to "AB" and "l" to "5", the line becomes "BM[1]=CN(0;2)AB;5",
// provided the rows include "c".
ScriptBuild buildCounter(ScriptPanelState& s) {
    auto& rows = s.counterOptions;
    const QString prefix = optionValue(rows, QStringLiteral("p"));
    // This has to come before the loop over the keys, which reads the "c" cell again when the
    // template asks for it. "c" follows from whether "p" is filled, so a value typed there is
    // overwritten.
    setOption(rows, QStringLiteral("c"), prefix.isEmpty() ? QStringLiteral("1") : QStringLiteral("2"));
    QString line = setHead(s.setTemplate, s.counterIndex) + QLatin1String("=CN(");
    // The keys are what stands between the parentheses. A missing ")" takes the rest of the
    // template, a missing "(" means no keys.
    const int open = s.setTemplate.indexOf(QLatin1Char('('));
    const int close = open < 0 ? -1 : s.setTemplate.indexOf(QLatin1Char(')'), open + 1);
    const QString keys =
        open < 0 ? QString()
                 : (close < 0 ? s.setTemplate.mid(open + 1) : s.setTemplate.mid(open + 1, close - open - 1));
    for (const QString& key : templateKeys(keys)) {
        const QString cell = optionValue(rows, key);
        if (key == QLatin1String("t"))
            line += positionOrCell(counterTypeItems(), cell);
        else if (key == QLatin1String("m"))
            line += positionOrCell(counterModeItems(), cell);
        else
            line += cell;
        line += QLatin1Char(';');
    }
    if (line.endsWith(QLatin1Char(';'))) line.chop(1);
    line += QLatin1Char(')');
    // "p", "l" and "b" follow the closing parenthesis, and each is left out when empty. The ";"
    // belongs to "p" as its end and to "b" as its start.
    if (!prefix.isEmpty()) line += prefix + QLatin1Char(';');
    const QString l = optionValue(rows, QStringLiteral("l"));
    if (!l.isEmpty()) line += l;
    const QString b = optionValue(rows, QStringLiteral("b"));
    if (!b.isEmpty()) line += QLatin1Char(';') + b;
    return {line, {}};
}

ScriptBuild buildAC(const ScriptPanelState& s) {
    const QString& t = s.templ;
    const bool bt = has(t, "BT");
    // The index in brackets names a column; anything but a plain number would
    // give the printer a line it cannot take.
    const QString index = bt ? s.valueField : s.field1;
    const bool anyForm = has(t, "name") || has(t, "fn") || bt || has(t, "QZ");
    if (anyForm && !isPlainNumber(index)) return {{}, GetLanguageText(kTextScriptNotANumber)};
    QString line;
    const QString open = QStringLiteral("AC[") + s.field1 + QLatin1Char(']');
    // These tests are not exclusive: a later match replaces the line of an earlier one, so BT wins
    // over QZ, QZ over FN and FN over NAME. If none matches, line and error both stay empty and
    // nothing is inserted.
    if (has(t, "name")) line = open + QLatin1String("NAME=\"") + s.field2 + QLatin1Char('"');
    if (has(t, "fn")) line = open + QLatin1String("FN=") + s.field2;
    if (has(t, "QZ")) line = open + QLatin1String("QZ=") + s.field2;
    if (bt) line = QStringLiteral("AC[") + s.valueField + QLatin1String("]BT=") + QString::number(s.sIndex);
    return {line, {}};
}

// name serves only the plain form, for instance "BV[3]text" from the fields "3" and "text". Chains
// take their index and content from their own panel fields, and counters use the set template.
ScriptBuild buildData(ScriptPanelState& s, const char* name) {
    if (has(s.templ, "=SC"))
        return {QStringLiteral("BM[") + s.chainIndex + QLatin1String("]=SC(") + s.chain + QLatin1Char(')'),
                {}};
    if (has(s.templ, "=CN")) return buildCounter(s);
    return {QLatin1String(name) + QLatin1Char('[') + s.field1 + QLatin1Char(']') + s.field2, {}};
}

// Fills the placeholder letters behind the template's first "-". A template "FX--VNNN" with the
// number "-5" gives "FX---005": V takes the sign and the digits are padded to the width of the N
// run.
ScriptBuild buildDevice(const ScriptPanelState& s) {
    if (s.templ == QLatin1String(kPortTemplateAsIs)) return {s.templ, {}};
    const DeviceTemplate d = splitDeviceTemplate(s.templ);
    QString tail = d.tail;
    if (d.hasN) {
        QString number = s.number;
        // The sign moves into V and is removed from the number before its length is checked, so it
        // does not use up a digit. One "-" and one "+" are removed; a further sign is refused by
        // the digit check below. Without V a sign stays in the number and is refused as well.
        if (tail.contains(QLatin1Char('V'))) {
            const bool negative = number.contains(QLatin1Char('-'));
            tail.replace(QLatin1Char('V'), negative ? QLatin1Char('-') : QLatin1Char('+'));
            const int minus = number.indexOf(QLatin1Char('-'));
            if (minus >= 0) number.remove(minus, 1);
            const int plus = number.indexOf(QLatin1Char('+'));
            if (plus >= 0) number.remove(plus, 1);
        }
        const QString run(d.runN, QLatin1Char('N'));
        if (number.size() > d.runN) return {{}, tooWideMessage(run)};
        // A sign where none belongs, or letters, would shift the printer's fields.
        if (!isPlainNumber(number)) return {{}, GetLanguageText(kTextScriptNotANumber)};
        // The length check above keeps the padded number exactly as long as the run, so the
        // characters behind it keep their columns. An empty number never gets here, since
        // isPlainNumber() refuses it.
        tail.replace(tail.indexOf(run), d.runN, number.rightJustified(d.runN, QLatin1Char('0')));
    }
    // Unlike N, this placeholder takes the number as typed, without padding, and the tail may
    // change its length.
    if (d.hasn) tail.replace(QLatin1Char('n'), s.number);
    if (d.hasS) tail.replace(QLatin1Char('S'), s.sCodes.value(s.sIndex));
    if (d.hasP) {
        // The single P grows into eight places, one per port, with the code's first character at
        // the chosen port. Port 3 with the code "1" gives "--1-----". Without a chosen function,
        // or with a port outside 1 to 8, all eight stay "-".
        QString ports(8, QLatin1Char('-'));
        const QString code = s.pCodes.value(s.portFunction);
        if (!code.isEmpty() && s.portNumber >= 1 && s.portNumber <= 8) ports[s.portNumber - 1] = code.at(0);
        tail.replace(QLatin1Char('P'), ports);
    }
    return {d.head + tail, {}};
}

} // namespace

// AM is tested first and "F" last, because "BF" holds an "F" too and belongs to the data panels.
// Within these, "=SC" and "=CN" go before the plain forms.
ScriptPanel scriptPanelFor(const QString& t) {
    const auto dataPanel = [&] {
        if (has(t, "=SC")) return ScriptPanel::Chain;
        if (has(t, "=CN")) return ScriptPanel::Counter;
        if (has(t, "BT")) return ScriptPanel::TextBlockValue;
        return ScriptPanel::TwoFields;
    };
    if (has(t, "AM")) return ScriptPanel::FontLayout;
    if (has(t, "BV") || has(t, "BM") || has(t, "BF") || has(t, "text")) return dataPanel();
    if (has(t, "AC")) return dataPanel();
    if (has(t, "F")) return ScriptPanel::Device;
    return ScriptPanel::None;
}

// The table is searched from the top, so its order is the rule: "F" occurs in "BF", "FMB" and
// "FMAO" and has to stay last.
ScriptBuilder scriptBuilderFor(const QString& t) {
    static const std::pair<const char*, ScriptBuilder> order[] = {
        {"AM", ScriptBuilder::AM},     {"AC", ScriptBuilder::AC}, {"BM", ScriptBuilder::BM},
        {"BV", ScriptBuilder::BV},     {"BF", ScriptBuilder::BF}, {"FMB", ScriptBuilder::FMB},
        {"FMAO", ScriptBuilder::FMAO}, {"F", ScriptBuilder::F}};
    for (const auto& [text, builder] : order)
        if (has(t, text)) return builder;
    return ScriptBuilder::None;
}

// The placeholder letters count only in the tail, so capitals in the command name are never taken
// for fields. "FX--VNNN" splits into "FX" and "--VNNN" with a run of 3.
DeviceTemplate splitDeviceTemplate(const QString& templ) {
    DeviceTemplate d;
    const int dash = templ.indexOf(QLatin1Char('-'));
    d.head = dash < 0 ? templ : templ.left(dash);
    d.tail = dash < 0 ? QString() : templ.mid(dash);
    const int n = d.tail.indexOf(QLatin1Char('N'));
    d.hasN = n >= 0;
    // Measures the first run only; a second group of N further on is not counted and stays as it
    // is.
    if (d.hasN)
        while (n + d.runN < d.tail.size() && d.tail.at(n + d.runN) == QLatin1Char('N'))
            ++d.runN;
    d.hasn = d.tail.contains(QLatin1Char('n'));
    d.hasS = d.tail.contains(QLatin1Char('S'));
    d.hasP = d.tail.contains(QLatin1Char('P')) && templ != QLatin1String(kPortTemplateAsIs);
    return d;
}

std::optional<OptionChoices> fontOptionChoices(const QString& key) {
    const QString jaNein[] = {QStringLiteral("ja"), QStringLiteral("nein")};
    if (key == QLatin1String("dp")) {
        OptionChoices c;
        for (int i = 1; i <= 9; ++i)
            c.items << QString::number(i);
        c.cellValues = c.items;
        c.referencePoints = true;
        return c;
    }
    // The list shows degrees with a sign, but the cell gets the bare number that
    // fontOptionCommandValue() compares with.
    if (key == QLatin1String("d"))
        return OptionChoices{list({u"0°", u"90°", u"180°", u"270°"}), list({u"0", u"90", u"180", u"270"}),
                             false};
    if (key == QLatin1String("p") || key == QLatin1String("kz")) return sameAsItems({jaNein[0], jaNein[1]});
    if (key == QLatin1String("awah")) return sameAsItems(awahItems());
    if (key == QLatin1String("ec")) return sameAsItems(ecItems());
    if (key == QLatin1String("f")) return sameAsItems(formatItems());
    if (key == QLatin1String("mo")) return sameAsItems({QStringLiteral("1"), QStringLiteral("2")});
    if (key == QLatin1String("cs"))
        return sameAsItems(list({u"N=Numerisch", u"A=Alphanumerisch", u"B=8-bit Byte", u"K=Kanji"}));
    if (key == QLatin1String("ms")) return sameAsItems(maskingItems());
    if (key == QLatin1String("ec2")) return sameAsItems(list({u"L=7%", u"M=15%", u"Q=25%", u"H=30%"}));
    // The cell gets the code itself, so this key needs no conversion later. The codes have a gap,
    // which is why they cannot be taken from the position.
    if (key == QLatin1String("pz"))
        return OptionChoices{list({u"keine Prüfzifferberechnung", u"Prüfzifferberechnung",
                                   u"invers - keine Prüfzifferberechnung", u"invers - Prüfzifferberechnung"}),
                             list({u"0", u"1", u"4", u"5"}), false};
    return std::nullopt;
}

std::optional<OptionChoices> counterOptionChoices(const QString& key) {
    if (key == QLatin1String("t")) return sameAsItems(counterTypeItems());
    if (key == QLatin1String("m")) return sameAsItems(counterModeItems());
    if (key == QLatin1String("v"))
        return sameAsItems({QStringLiteral("addierend"), QStringLiteral("subtrahierend")});
    return std::nullopt;
}

int choiceIndexForCell(const QString& key, const OptionChoices& choices, const QString& cell) {
    // An empty or unknown "pz" cell selects the last item instead of none. "4" gives 2, while "5"
    // and anything unlisted give 3.
    if (key == QLatin1String("pz")) {
        const int at = int(choices.cellValues.indexOf(cell));
        return at >= 0 && at < 3 ? at : 3;
    }
    return int(choices.cellValues.indexOf(cell));
}

QString fontOptionCommandValue(const QString& key, const QString& cell) {
    if (key == QLatin1String("d")) {
        // 0, 90 and 180 become 0, 1 and 2; every other cell, "270" included, becomes 3.
        const int at =
            int(QStringList{QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("180")}.indexOf(cell));
        return QString::number(at < 0 ? 3 : at);
    }
    // The two yes/no keys run in opposite directions: "ja" is 0 for "p" but 1 for "kz". Any text
    // that is neither word becomes 1 for both.
    if (key == QLatin1String("p"))
        return cell == QLatin1String("ja") ? QStringLiteral("0") : QStringLiteral("1");
    if (key == QLatin1String("kz"))
        return cell == QLatin1String("nein") ? QStringLiteral("0") : QStringLiteral("1");
    // One key fills two fields of the command here: "16:48" becomes "16;48", and the automatic
    // size needs two zeros to keep the fields behind it in place.
    if (key == QLatin1String("awah")) {
        if (cell == QLatin1String("automatisch")) return QStringLiteral("0;0");
        return QString(cell).replace(QLatin1Char(':'), QLatin1Char(';'));
    }
    if (key == QLatin1String("ec")) return QString::number(ecItems().indexOf(cell));
    if (key == QLatin1String("f")) return QString::number(formatItems().indexOf(cell));
    if (key == QLatin1String("cs") || key == QLatin1String("ms") || key == QLatin1String("ec2"))
        return beforeEquals(cell);
    return cell;
}

// A missing row and an empty cell look the same to the caller; buildCounter() treats both as no
// "p".
QString optionValue(const std::vector<ScriptOption>& rows, const QString& key) {
    for (const ScriptOption& row : rows)
        if (row.key == key) return row.value;
    return {};
}

QString tooWideMessage(const QString& run) {
    return GetLanguageText(kTextValueTooWide).arg(run);
}

// Compares with ASCII digits because QChar::isDigit() would also accept digits of other scripts.
// Signs, blanks and empty text fail; leading zeros pass and no range is checked.
bool isPlainNumber(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// An empty template or one without a known command returns an empty line and no error, which is
// different from a refusal.
ScriptBuild buildScriptLine(ScriptPanelState& s) {
    if (s.templ.isEmpty()) return {};
    switch (scriptBuilderFor(s.templ)) {
    case ScriptBuilder::AM:
        return buildAM(s);
    case ScriptBuilder::AC:
        return buildAC(s);
    case ScriptBuilder::BM:
        return buildData(s, "BM");
    case ScriptBuilder::BV:
        return buildData(s, "BV");
    case ScriptBuilder::BF:
        return buildData(s, "BF");
    case ScriptBuilder::FMB:
        return {QStringLiteral("FMB---r") + s.field1, {}};
    case ScriptBuilder::FMAO:
        return {QStringLiteral("FMAO--r") + s.field1, {}};
    case ScriptBuilder::F:
        return buildDevice(s);
    case ScriptBuilder::None:
        break;
    }
    return {};
}

// Elements end with their own ";", so they can be joined without a separator: "3" and the fixed
// text "kg" make 3;"kg"; as the chain.
QString chainVariableElement(const QString& elementIndex) {
    return elementIndex + QLatin1Char(';');
}
QString chainFixedElement(const QString& text) {
    return QLatin1Char('"') + text + QLatin1String("\";");
}

} // namespace labels
