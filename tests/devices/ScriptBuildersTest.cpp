// The printer-script builders: which panel and builder a template asks for,
// the option conversions, and the lines built from a panel, each as a table
// of the cases that are easy to get wrong.
#include <gtest/gtest.h>

#include "devices/ScriptBuilders.h"
#include "language/LanguageText.h"

namespace {

using namespace labels;

// The panel and the builder come from two independent lookups on the same template. "text" has a
// panel but no builder, and the BT templates share one panel while BM and AC build their lines
// differently. FMB and FMAO have builders of their own; the FCCHA template goes to the general F
// builder.
TEST(ScriptBuildersTest, TemplatesPickPanelAndBuilderSeparately) {
    const struct {
        const char* templ;
        ScriptPanel panel;
        ScriptBuilder builder;
    } cases[] = {
        {"AM[n]", ScriptPanel::FontLayout, ScriptBuilder::AM},
        {"BM[n]text", ScriptPanel::TwoFields, ScriptBuilder::BM},
        {"text", ScriptPanel::TwoFields, ScriptBuilder::None},
        {"BV[n]=SC", ScriptPanel::Chain, ScriptBuilder::BV},
        {"BF[n]=CN", ScriptPanel::Counter, ScriptBuilder::BF},
        {"BM[n]BT", ScriptPanel::TextBlockValue, ScriptBuilder::BM},
        {"AC[n]BT", ScriptPanel::TextBlockValue, ScriptBuilder::AC},
        {"AC[n]name", ScriptPanel::TwoFields, ScriptBuilder::AC},
        {"AC BM", ScriptPanel::TwoFields, ScriptBuilder::AC}, // "AC" comes first for the builder
        {"FMB---rN", ScriptPanel::Device, ScriptBuilder::FMB},
        {"FMAO--rN", ScriptPanel::Device, ScriptBuilder::FMAO},
        {"FCCHA-rN-------", ScriptPanel::Device, ScriptBuilder::F},
        {"xyz", ScriptPanel::None, ScriptBuilder::None},
    };
    for (const auto& c : cases) {
        const QString t = QString::fromLatin1(c.templ);
        EXPECT_EQ(scriptPanelFor(t), c.panel) << c.templ;
        EXPECT_EQ(scriptBuilderFor(t), c.builder) << c.templ;
    }
}

// Only the template and the number are set. Everything else keeps its default, so the callers add
// just the fields their case depends on.
ScriptPanelState device(const char* templ, const char* number) {
    ScriptPanelState s;
    s.templ = QString::fromLatin1(templ);
    s.number = QString::fromLatin1(number);
    return s;
}

// A run of N is a fixed width: the number is filled with leading zeros, so 5 in NNN becomes 005. A
// V before the run takes the sign, with + when none was entered. The sign does not count towards
// the width, so -12 fits three places and -1234 is refused for its four digits. A small n has no
// width and takes the number as it is, which makes the FBC line one character longer than its
// template.
TEST(ScriptBuildersTest, NumberRunsArePaddedSignedOrRefused) {
    // The message names the width by repeating the run from the template, so the one-place FCCHA
    // case further down expects a single N.
    const QString tooWide = QStringLiteral("Der eingegebene Wert ist zu groß (max. NNN Stellen erlaubt)!");
    const QString notANumber = GetLanguageText(labels::kTextScriptNotANumber);
    const struct {
        const char* templ;
        const char* number;
        const char* line;
        QString error;
    } cases[] = {
        {"FF----rNNN-----", "5", "FF----r005-----", {}},
        {"FF----rNNN-----", "123", "FF----r123-----", {}},
        {"FF----rNNN-----", "1234", "", tooWide},
        {"FCCD--rVNNN---", "-12", "FCCD--r-012---", {}},
        {"FCCD--rVNNN---", "+7", "FCCD--r+007---", {}},
        {"FCCD--rVNNN---", "7", "FCCD--r+007---", {}},
        {"FCCD--rVNNN---", "-1234", "", tooWide},
        {"FF----rNNN-----", "-5", "", notANumber}, // no "V": the sign has no place
        {"FF----rNNN-----", "", "", notANumber},
        {"FCCHA-rN-------", "10", "",
         QStringLiteral("Der eingegebene Wert ist zu groß (max. N Stellen erlaubt)!")},
        {"FBC---rn-------", "12", "FBC---r12-------", {}},
    };
    for (const auto& c : cases) {
        ScriptPanelState s = device(c.templ, c.number);
        // A refused number leaves the line empty and sets the error; an accepted one leaves the
        // error empty. Both are compared so that neither can slip through alone.
        const ScriptBuild b = buildScriptLine(s);
        EXPECT_EQ(b.line, QString::fromLatin1(c.line)) << c.templ << " " << c.number;
        EXPECT_EQ(b.error, c.error) << c.templ << " " << c.number;
    }
}

// S is replaced by the code at the chosen position. P stands for eight places, one per port,
// filled with dashes except at the port's own place: port 3 gives "--1-----". Of the code "1x"
// only the 1 is written. A function index past the end of the codes, such as 5 with two codes,
// leaves all eight dashes.
TEST(ScriptBuildersTest, ChoicesAndPorts) {
    const struct {
        const char* templ;
        int sIndex;
        QStringList sCodes;
        int port;
        int function;
        QStringList pCodes;
        const char* line;
    } cases[] = {
        {"FE----rS-------", 1, {"0", "1"}, 1, -1, {}, "FE----r1-------"},
        // A code list whose last code had no "#": the last item has no code.
        {"FE----rS-------", 2, {"0", "1"}, 1, -1, {}, "FE----r-------"},
        {"FCMDC-rP", -1, {}, 3, 0, {"1x", "2"}, "FCMDC-r--1-----"},
        {"FCMDC-rP", -1, {}, 8, 1, {"1x", "2"}, "FCMDC-r-------2"},
        {"FCMDC-rP", -1, {}, 1, 5, {"1x", "2"}, "FCMDC-r--------"},
        {"FCMDF-rP-------", -1, {}, 3, 0, {"1"}, "FCMDF-rP-------"}, // used as it stands
    };
    for (const auto& c : cases) {
        // No number is needed, since these templates hold no run of N.
        ScriptPanelState s = device(c.templ, "");
        // An index of 2 with two codes lies past the end. Nothing is put in place of the S, so
        // that line comes out one character shorter.
        s.sIndex = c.sIndex;
        s.sCodes = c.sCodes;
        s.portNumber = c.port;
        s.portFunction = c.function;
        s.pCodes = c.pCodes;
        EXPECT_EQ(buildScriptLine(s).line, QString::fromLatin1(c.line)) << c.templ;
    }
}

TEST(ScriptBuildersTest, TextFieldLayoutLines) {
    ScriptPanelState s;
    s.templ = QStringLiteral("AM[n]");
    // The set template lists the keys in the order their values are written. Here a comes from the
    // number in the font set name, z from the number in the font type name, and d from the option
    // row with that key.
    s.setTemplate = QStringLiteral("AM[n]a;z;d");
    s.fontSetName = QStringLiteral("Schriftsatz 2 Vektor");
    s.fontTypeName = QStringLiteral("Schrift 7 Fett");
    s.index = QStringLiteral("3");
    // In a row the second entry is the cell text and the last one the key that the set template
    // refers to. The cell is converted on the way: 90 degrees becomes 1.
    s.fontOptions = {{QStringLiteral("Drehung"), QStringLiteral("90"), {}, QStringLiteral("d")}};
    EXPECT_EQ(buildScriptLine(s).line, QStringLiteral("AM[3]2;7;1"));

    // A key no row names gives an empty value, however many rows the set has.
    s.setTemplate = QStringLiteral("AM[n]y;q;awah;ec;");
    for (int i = 0; i < 30; ++i)
        s.fontOptions.push_back({{}, QString::number(i), {}, QStringLiteral("o%1").arg(i)});
    s.fontOptions.push_back({{}, QStringLiteral("1200"), {}, QStringLiteral("y")});
    // One cell can fill two places: "12:26" is written as 12;26.
    s.fontOptions.push_back({{}, QStringLiteral("12:26"), {}, QStringLiteral("awah")});
    s.fontOptions.push_back({{}, QStringLiteral(" 26 / 200 / 0 %"), {}, QStringLiteral("ec")});
    // The rows are found by key, not by position, since y, awah and ec stand behind the rotation
    // row and thirty rows that the template does not name.
    EXPECT_EQ(buildScriptLine(s).line, QStringLiteral("AM[3]1200;;12;26;9"));
}

// The key decides how a cell is read. Yes and no are opposite for p and kz: "ja" is 0 for p and 1
// for kz. For d, 45 is no listed turn and gives 3, the same as 270. Cells such as "K=Kanji" yield
// the part before the equals sign, and plain numbers under pz, dp, mo and h pass unchanged.
TEST(ScriptBuildersTest, OptionCellsBecomeCommandValues) {
    const struct {
        const char* key;
        const char16_t* cell;
        const char* value;
    } cases[] = {
        {"d", u"0", "0"},
        {"d", u"270", "3"},
        {"d", u"45", "3"},
        {"p", u"ja", "0"},
        {"p", u"nein", "1"},
        {"kz", u"nein", "0"},
        {"kz", u"ja", "1"},
        {"awah", u"automatisch", "0;0"},
        {"awah", u"8:32", "8;32"},
        {"ec", u"0 / 0 / 0 %", "0"},
        {"ec", u" 26 / 200 / 0 %", "9"},
        {"ec", u"26 / 200 / 0 %", "-1"},
        {"f", u"14 (alphanumerisch, 2000 Zeichen)", "9"},
        {"cs", u"K=Kanji", "K"},
        {"ms", u"-1=Auto", "-1"},
        {"ec2", u"Q=25%", "Q"},
        {"pz", u"4", "4"},
        {"dp", u"7", "7"},
        {"mo", u"2", "2"},
        {"h", u"300", "300"},
    };
    // The ec cells are matched as exact text. " 26 / 200 / 0 %" gives 9, while the same cell
    // without its leading space matches nothing and gives -1.
    for (const auto& c : cases)
        EXPECT_EQ(fontOptionCommandValue(QString::fromLatin1(c.key), QString::fromUtf16(c.cell)),
                  QString::fromLatin1(c.value))
            << c.key << " " << QString::fromUtf16(c.cell).toStdString();
}

TEST(ScriptBuildersTest, PopUpListsShowTheCellAndWriteTheirValue) {
    const auto pz = fontOptionChoices(QStringLiteral("pz"));
    // The result is dereferenced below, so the test has to stop here if there is no list.
    ASSERT_TRUE(pz);
    const struct {
        const char* cell;
        int shown;
    } cells[] = {{"0", 0}, {"1", 1}, {"4", 2}, {"5", 3}, {"x", 3}};
    for (const auto& c : cells)
        EXPECT_EQ(choiceIndexForCell(QStringLiteral("pz"), *pz, QString::fromLatin1(c.cell)), c.shown)
            << c.cell;
    // The way back goes through cellValues: the item at position 3 writes 5, not 3.
    EXPECT_EQ(pz->items.at(2), QStringLiteral("invers - keine Prüfzifferberechnung"));
    EXPECT_EQ(pz->cellValues.at(int(pz->items.indexOf(QStringLiteral("invers - Prüfzifferberechnung")))),
              QStringLiteral("5"));

    const auto d = fontOptionChoices(QStringLiteral("d"));
    ASSERT_TRUE(d);
    // The cell holds 180 without the degree sign, while the list shows it with one. The position
    // is therefore looked up from the value and not from the displayed text.
    EXPECT_EQ(choiceIndexForCell(QStringLiteral("d"), *d, QStringLiteral("180")), 2);
    EXPECT_EQ(d->items.at(2), QStringLiteral("180°"));
    const auto ec = fontOptionChoices(QStringLiteral("ec"));
    ASSERT_TRUE(ec);
    EXPECT_EQ(ec->items.size(), 10);
    // The leading space belongs to the item. It is the tenth entry, position 9, which agrees with
    // the command value expected for this cell above.
    EXPECT_EQ(ec->items.last(), QStringLiteral(" 26 / 200 / 0 %"));
    EXPECT_EQ(fontOptionChoices(QStringLiteral("awah"))->items.size(), 31);
    EXPECT_EQ(fontOptionChoices(QStringLiteral("ms"))->items.size(), 10);
    EXPECT_TRUE(fontOptionChoices(QStringLiteral("dp"))->referencePoints);
    // A key without a fixed set of values has no list, so the result is empty. The answer also
    // depends on the kind of option: d has a list among the font options but none among the
    // counter options.
    EXPECT_FALSE(fontOptionChoices(QStringLiteral("h")));
    EXPECT_EQ(counterOptionChoices(QStringLiteral("m"))->items.size(), 8);
    EXPECT_FALSE(counterOptionChoices(QStringLiteral("d")));
}

// The three arguments are the rows that vary between the cases. None of p, l and b is named in the
// set template, so whatever they add to the line comes after the closing parenthesis.
ScriptPanelState counter(QString p, QString l, QString b) {
    ScriptPanelState s;
    s.templ = QStringLiteral("BM[n]=CN(...)");
    s.setTemplate = QStringLiteral("BM[n]=CN(t;m;s;c)");
    s.counterIndex = QStringLiteral("4");
    // Cells with an explanation count only up to the equals sign, so these rows give 1 and 6. The
    // 9 under c is a deliberate mismatch: it must not turn up in any line.
    s.counterOptions = {{{}, QStringLiteral("1 = nur Buchstaben"), {}, QStringLiteral("t")},
                        {{}, QStringLiteral("6 = Zeitgesteuert rücksetzen"), {}, QStringLiteral("m")},
                        {{}, QStringLiteral("100"), {}, QStringLiteral("s")},
                        {{}, QStringLiteral("9"), {}, QStringLiteral("c")},
                        {{}, p, {}, QStringLiteral("p")},
                        {{}, l, {}, QStringLiteral("l")},
                        {{}, b, {}, QStringLiteral("b")}};
    return s;
}

// The value for c is worked out from p: 1 when p is empty and 2 for "AB". A filled p is followed
// by a semicolon even if nothing comes after it, and l and b are joined by another one. With p
// empty, l follows the parenthesis directly.
TEST(ScriptBuildersTest, CounterLines) {
    const struct {
        const char* p;
        const char* l;
        const char* b;
        const char* line;
        const char* c;
    } cases[] = {
        {"", "", "", "BM[4]=CN(1;6;100;1)", "1"},
        {"AB", "", "", "BM[4]=CN(1;6;100;2)AB;", "2"},
        {"AB", "5", "9", "BM[4]=CN(1;6;100;2)AB;5;9", "2"},
        {"", "5", "", "BM[4]=CN(1;6;100;1)5", "1"},
    };
    for (const auto& c : cases) {
        // The state is built anew for each case because building the line changes it.
        ScriptPanelState s =
            counter(QString::fromLatin1(c.p), QString::fromLatin1(c.l), QString::fromLatin1(c.b));
        EXPECT_EQ(buildScriptLine(s).line, QString::fromLatin1(c.line));
        // The computed value is also written back into the row c, replacing the 9, so this check
        // has to come after the build.
        EXPECT_EQ(optionValue(s.counterOptions, QStringLiteral("c")), QString::fromLatin1(c.c));
    }
    // A counter type without the rows "p", "l", "b", "c" gives them no value.
    ScriptPanelState bare;
    // The set template asks for c and z, but there are no rows at all. Both places stay empty, c
    // is not computed, and only the separator remains.
    bare.templ = QStringLiteral("BV=CN");
    bare.setTemplate = QStringLiteral("BV[n]=CN(c;z)");
    bare.counterIndex = QStringLiteral("2");
    EXPECT_EQ(buildScriptLine(bare).line, QStringLiteral("BV[2]=CN(;)"));
}

// As a rule field1 is the index and field2 the content, which AC name puts in quotes and AC fn
// does not. The BT template differs: its index comes from valueField and its content from sIndex,
// so the 9 and x entered in the first BT case are ignored.
TEST(ScriptBuildersTest, DataChainAndAssignmentLines) {
    const struct {
        const char* templ;
        const char* field1;
        const char* field2;
        const char* value;
        int sIndex;
        const char* line;
        // Kept apart from the line, because an empty line is not always an error: "AC[n]" names no
        // known assignment and gives no line and no message, while the index "3a" and an empty BT
        // index are refused.
        bool refused;
    } cases[] = {
        {"BM[n]text", "2", "Hallo", "", -1, "BM[2]Hallo", false},
        {"BF[n]", "1", "x", "", -1, "BF[1]x", false},
        {"AC[n]name", "3", "Preis", "", -1, "AC[3]NAME=\"Preis\"", false},
        {"AC[n]fn", "3", "7", "", -1, "AC[3]FN=7", false},
        {"AC[n]QZ", "3", "1", "", -1, "AC[3]QZ=1", false},
        {"AC name QZ", "3", "1", "", -1, "AC[3]QZ=1", false}, // a later match replaces an earlier one
        {"AC[n]BT", "9", "x", "4", 2, "AC[4]BT=2", false},
        {"AC[n]name", "3a", "x", "", -1, "", true},
        {"AC[n]BT", "1", "", "", 0, "", true},
        {"AC[n]", "1", "x", "", -1, "", false},
        {"FMB", "12", "", "", -1, "FMB---r12", false},
        {"FMAO", "12", "", "", -1, "FMAO--r12", false},
    };
    for (const auto& c : cases) {
        ScriptPanelState s;
        s.templ = QString::fromLatin1(c.templ);
        s.field1 = QString::fromLatin1(c.field1);
        s.field2 = QString::fromLatin1(c.field2);
        s.valueField = QString::fromLatin1(c.value);
        s.sIndex = c.sIndex;
        const ScriptBuild b = buildScriptLine(s);
        EXPECT_EQ(b.line, QString::fromLatin1(c.line)) << c.templ;
        // Only the presence of a message is compared, not its wording.
        EXPECT_EQ(!b.error.isEmpty(), c.refused) << c.templ;
    }
    ScriptPanelState chain;
    // The part after the equals sign makes this a chain although the template starts with BM. Its
    // index is then read from chainIndex and not from field1.
    chain.templ = QStringLiteral("BM[n]=SC(...)");
    chain.chainIndex = QStringLiteral("5");
    // Each element brings its own closing semicolon, so joining them needs no separator and the
    // last semicolon stays in front of the parenthesis. Fixed text is quoted, which sets it apart
    // from a variable number.
    chain.chain = chainVariableElement(QStringLiteral("1")) + chainFixedElement(QStringLiteral("-")) +
                  chainVariableElement(QStringLiteral("2"));
    EXPECT_EQ(buildScriptLine(chain).line, QStringLiteral("BM[5]=SC(1;\"-\";2;)"));
    ScriptPanelState none;
    EXPECT_TRUE(buildScriptLine(none).line.isEmpty()) << "no command selected";
}

} // namespace
