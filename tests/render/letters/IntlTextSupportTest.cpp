/*
 * Checks the conversion of Hebrew and Arabic text between the order it is typed in and the order
 * it is drawn in. Text is cut into runs of one script, with the divider between lines as a run of
 * its own; right-to-left runs are reversed, and Arabic letters are also replaced by the form that
 * fits their neighbours. The first tests compare whole strings in both directions, the later ones
 * the steps beneath: runs, script classes, letter forms and ligatures. The divider comes from the
 * caller or from the installed model hooks, which are global.
 */
#include "render/letters/IntlTextSupport.h"

#include <gtest/gtest.h>

#include "model/ModelHooks.h"
#include "render/letters/ArabicTextSupport.h"

namespace {

// Writing right-to-left text as code numbers keeps its stored order visible, where an editor would
// show the letters reordered.
QString u16(std::initializer_list<char16_t> units) {
    QString s;
    for (char16_t u : units)
        s += QChar(u);
    return s;
}

const QString kDivider = QStringLiteral(" | ");
const QString alefBetGimel = u16({0x05D0, 0x05D1, 0x05D2});
const QString gimelBetAlef = u16({0x05D2, 0x05D1, 0x05D0});

struct OrderCase {
    const char* what;
    QString logical;
    QString visual;
    bool roundTrip; // TextFromVisualOrder gives the logical text back
};

TEST(TextDirection, LogicalToVisualAndBack) {
    // In the Arabic word, lam and alef first join to one ligature, which takes its final form
    // 0xFEFC after seen. Alef does not join onwards, so meem stays isolated (0xFEE1) and seen is
    // initial (0xFEB3). Reversing the three gives the visual text.
    const OrderCase cases[] = {
        {"empty", QString(), QString(), true},
        {"Latin only", QStringLiteral("Plate 12, line: A-B"), QStringLiteral("Plate 12, line: A-B"), true},
        {"Arabic word", u16({0x0633, 0x0644, 0x0627, 0x0645}), u16({0xFEE1, 0xFEFC, 0xFEB3}), true},
        {"single zain", u16({0x0632}), u16({0xFEAF}), true},
        {"zain after beh", u16({0x0628, 0x0632}), u16({0xFEB0, 0xFE91}), true},
        {"lam without alef", u16({0x0644, 0x0628}), u16({0xFE90, 0xFEDF}), true},
        {"lam alone", u16({0x0644}), u16({0xFEDD}), true},
        {"lam with alef madda", u16({0x0644, 0x0622}), u16({0xFEF5}), true},
        {"lam alef madda after beh", u16({0x0628, 0x0644, 0x0622}), u16({0xFEF6, 0xFE91}), true},
        {"tatweel joins both sides", u16({0x0628, 0x0640, 0x0628}), u16({0xFE90, 0x0640, 0xFE91}), true},
        {"hamza breaks joining", u16({0x0628, 0x0621, 0x0628}), u16({0xFE8F, 0x0621, 0xFE8F}), true},
        {"alef hamza not after lam", u16({0x0628, 0x0623, 0x0628}), u16({0xFE8F, 0x0623, 0xFE8F}), true},
        {"three joined letters", u16({0x0628, 0x0628, 0x0628}), u16({0xFE90, 0xFE92, 0xFE91}), true},
        {"Hebrew word", alefBetGimel, gimelBetAlef, true},
        // Digits written onto a Hebrew letter are reversed with it, and shown
        // in front of it when edited again.
        {"digits on a Hebrew letter", u16({0x05D0}) + QStringLiteral("12"),
         QStringLiteral("21") + u16({0x05D0}), false},
        {"Hebrew, space, Latin", alefBetGimel + QStringLiteral(" abc"), gimelBetAlef + QStringLiteral(" abc"),
         true},
        // The space goes with the Hebrew run and ends up behind it.
        {"Latin, space, Hebrew", QStringLiteral("abc ") + alefBetGimel,
         QStringLiteral("abc") + gimelBetAlef + u' ', false},
        {"Hebrew words, one blank", u16({0x05D0, 0x05D1, 0x20, 0x05D2, 0x05D3}),
         u16({0x05D3, 0x05D2, 0x20, 0x05D1, 0x05D0}), true},
        {"Hebrew words, two blanks", u16({0x05D0, 0x05D1, 0x20, 0x20, 0x05D2, 0x05D3}),
         u16({0x05D3, 0x05D2, 0x20, 0x20, 0x05D1, 0x05D0}), true},
        {"Arabic words, two blanks", u16({0x0628, 0x0628, 0x20, 0x20, 0x0632}),
         u16({0xFEAF, 0x20, 0x20, 0xFE90, 0xFE91}), true},
        {"Hebrew, two blanks, Latin", alefBetGimel + QStringLiteral("  ab"),
         gimelBetAlef + QStringLiteral("  ab"), true},
        {"three Hebrew lines", alefBetGimel + kDivider + u16({0x05D3, 0x05D4}) + kDivider + u16({0x05D5}),
         gimelBetAlef + kDivider + u16({0x05D4, 0x05D3}) + kDivider + u16({0x05D5}), true},
        {"starts with the divider", kDivider + alefBetGimel, kDivider + gimelBetAlef, true},
        {"character without a row", u16({0x06A9, 0x0628}), u16({0xFE8F, 0x06A9}), true},
    };
    for (const OrderCase& c : cases) {
        EXPECT_EQ(TextToVisualOrder(c.logical, kDivider), c.visual) << c.what;
        // Where roundTrip is false the visual text does not lead back to the logical one, so only
        // the first direction is compared.
        if (c.roundTrip) EXPECT_EQ(TextFromVisualOrder(c.visual, kDivider), c.logical) << c.what;
    }
}

TEST(TextDirection, EditingTwiceChangesNothing) {
    // Stored, shown for editing and accepted again: the text stays as it was.
    const QString texts[] = {
        u16({0x05D0, 0x05D1, 0x20, 0x20, 0x05D2, 0x05D3, 0x20, 0x20, 0x20, 0x05D4}),
        u16({0x0633, 0x0644, 0x0627, 0x0645, 0x20, 0x20, 0x0628, 0x0640, 0x0628}),
    };
    // Runs of two and three blanks, a ligature and a tatweel are included because each must
    // survive the way back with the same count and order.
    for (const QString& logical : texts) {
        const QString stored = TextToVisualOrder(logical, kDivider);
        const QString shown = TextFromVisualOrder(stored, kDivider);
        EXPECT_EQ(shown, logical);
        EXPECT_EQ(TextToVisualOrder(shown, kDivider), stored);
    }
}

TEST(TextDirection, ATextNoLongerThanTheDividerIgnoresIt) {
    const QString divider = u16({0x05D0, 0x05D1});
    // A text equal to the divider is not taken for one and is reversed like other Hebrew. With one
    // letter more, the first two count as the divider and keep their order.
    EXPECT_EQ(TextToVisualOrder(divider, divider), u16({0x05D1, 0x05D0}));
    EXPECT_EQ(TextToVisualOrder(alefBetGimel, divider), alefBetGimel); // divider, then one letter
    EXPECT_EQ(TextToVisualOrder(alefBetGimel, QString()), gimelBetAlef);
}

TEST(TextDirection, TheDividerComesFromTheProgramOptions) {
    model::installModelHooks({});
    EXPECT_EQ(render::currentTextDivider(), kDivider);
    EXPECT_EQ(TextToVisualOrder(alefBetGimel + kDivider + alefBetGimel),
              gimelBetAlef + kDivider + gimelBetAlef);
    EXPECT_EQ(TextFromVisualOrder(gimelBetAlef + kDivider), alefBetGimel + kDivider);

    model::ModelHooks hooks;
    hooks.divString = [] { return QStringLiteral("\t\t"); };
    model::installModelHooks(hooks);
    EXPECT_EQ(TextToVisualOrder(alefBetGimel + QStringLiteral("\t\t") + alefBetGimel),
              gimelBetAlef + QStringLiteral("\t\t") + gimelBetAlef);
    // The hooks outlive the test, so the default divider is put back for the tests that follow.
    model::installModelHooks({});
}

// Here next is the position where the following run starts, so it equals the position of the next
// row.
struct RunCase {
    int position;
    QString run;
    int scriptClass;
    int next;
};

TEST(TextDirection, RunsCoverTheTextWithoutGap) {
    const QString text = QStringLiteral("ab ") + alefBetGimel + kDivider + QStringLiteral("  ");
    // The blank at 2 belongs to the Hebrew run after it, not to the Latin one before, which is why
    // that run has four characters and ends at 6. The divider and the blanks at the end have class
    // 0, although a single blank has class 1 in ScriptClassOf.
    const RunCase runs[] = {
        {0, QStringLiteral("ab"), 1, 2},
        {2, QStringLiteral(" ") + alefBetGimel, 3, 6},
        {6, kDivider, 0, 9},
        {9, QStringLiteral("  "), 0, 11},
    };
    for (const RunCase& r : runs) {
        const TScriptRun run = NextScriptRun(text, r.position, kDivider);
        EXPECT_EQ(run.Run, r.run) << r.position;
        EXPECT_EQ(run.ScriptClass, r.scriptClass) << r.position;
        EXPECT_EQ(run.Position, r.next) << r.position;
    }
}

TEST(TextDirection, ScriptClasses) {
    // Most codes stand at the edges of the ranges: 0x05FF is still Hebrew (3) and 0x0600 already
    // Arabic (2), while 0xFB4F and 0xFB50 part the two again among the presentation forms.
    const std::pair<char16_t, int> cases[] = {
        {u'A', 1},   {u' ', 1},   {0x058F, 1}, {0x0590, 3}, {0x05FF, 3}, {0xFB1D, 3},
        {0xFB4F, 3}, {0xFB50, 2}, {0x0600, 2}, {0x06FF, 2}, {0x0700, 1}, {0xFDFF, 2},
        {0xFE00, 1}, {0xFE70, 2}, {0xFEFF, 2}, {0xFF00, 1},
    };
    for (const auto& [c, k] : cases)
        EXPECT_EQ(ScriptClassOf(c), k) << std::hex << int(c);
}

// With 1 as the last argument a base letter is turned into the wanted form, with 0 a form is
// turned back into its base. A letter without a row, or without the wanted form, comes back
// unchanged.
TEST(ArabicText, LetterFormsFromTheTable) {
    EXPECT_EQ(ArabicLetterForm(0x0628, render::kArabicFormNone, 1), 0xFE8F);
    EXPECT_EQ(ArabicLetterForm(0x0628, render::kArabicFormInitial, 1), 0xFE91);
    EXPECT_EQ(ArabicLetterForm(0x0628, render::kArabicFormMedial, 1), 0xFE92);
    EXPECT_EQ(ArabicLetterForm(0x0628, render::kArabicFormFinal, 1), 0xFE90);
    EXPECT_EQ(ArabicLetterForm(0xFE92, render::kArabicFormNone, 0), 0x0628); // any form to its base
    EXPECT_EQ(ArabicLetterForm(0xFEFC, render::kArabicFormNone, 0), 0xFEFB); // final ligature to isolated
    EXPECT_EQ(ArabicLetterForm(0x0627, render::kArabicFormInitial, 1),
              0x0627);                                                        // alef joins only to the right
    EXPECT_EQ(ArabicLetterForm(0x0621, render::kArabicFormFinal, 1), 0x0621); // no row
    EXPECT_EQ(ArabicLetterForm(u'x', render::kArabicFormNone, 1), u'x');
}

// The way back from a form to its base searches by code unit, so a unit in two rows would have two
// possible bases. Repeats within one row are allowed; a filler value shared by two rows would
// fail.
TEST(ArabicText, EveryCodeUnitStandsInOneRowOnly) {
    for (size_t r = 0; r < ArabicFormTable.size(); ++r)
        for (char16_t unit : ArabicFormTable[r])
            for (size_t other = 0; other < ArabicFormTable.size(); ++other)
                if (other != r)
                    for (char16_t u : ArabicFormTable[other])
                        EXPECT_NE(u, unit) << r << " " << other;
}

TEST(ArabicText, LamAlefLigatures) {
    // Four lam and alef pairs shrink to one unit each, always the isolated ligature, while the lam
    // before beh stays: ten units become six. Splitting must restore all ten.
    const QString logical =
        u16({0x0644, 0x0622, 0x0644, 0x0623, 0x0644, 0x0625, 0x0644, 0x0627, 0x0644, 0x0628});
    const QString joined = u16({0xFEF5, 0xFEF7, 0xFEF9, 0xFEFB, 0x0644, 0x0628});
    EXPECT_EQ(JoinLamAlef(logical), joined);
    EXPECT_EQ(SplitLamAlef(joined), logical);
    EXPECT_EQ(JoinLamAlef(u16({0x0627, 0x0644})), u16({0x0627, 0x0644})); // alef before lam, lam at the end
}

} // namespace
