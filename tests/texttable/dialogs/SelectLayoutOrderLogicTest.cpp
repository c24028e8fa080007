/*
 * Follows a variable text's column list and joining string on their way between text objects, the
 * dialog logic and the dialog's controls. show fills the working fields from the logic's own
 * settings when SelectionMode is 0, or else from a selected variable text. ok then checks the
 * typed list, reduces the joining to at most one string and writes the result back to the same
 * side. Most tests set the working fields directly, while the later ones click through the real
 * dialog or run the command. The objects live in the shared CurrentJob, so the tests add them
 * before calling show.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "texttable/QStringPrinter.h"
#include "model/MarkObj.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "texttable/ColumnAssignment.h"
#include "texttable/dialogs/SelectLayoutOrder.h"
#include "texttable/dialogs/SelectLayoutOrderLogic.h"

namespace {

using texttable::SelectLayoutOrderLogic;

class SelectLayoutOrderLogicTest : public testsupport::ModelFixture {
  protected:
    // Returns a block that already counts as a selected variable text, since both the flag and
    // Selected are set here. A test that needs a text to be left alone takes one of the two away
    // again afterwards.
    static TQVObject* variableText(const QString& list, uint8_t lineBreak, const QString& lineBreakString,
                                   uint8_t separator, const QString& separatorString) {
        TQVObject* o = addObject(qokTextBlock);
        o->FlagSet = VariableTextFlag;
        o->Part.edit().FieldText = list;
        o->Part.edit().UseLineBreak = lineBreak;
        o->Part.edit().LineBreakString = lineBreakString;
        o->Part.edit().UseSeparator = separator;
        o->Part.edit().SeparatorString = separatorString;
        o->Selected = 1;
        return o;
    }
};

TEST_F(SelectLayoutOrderLogicTest, ShowPresetsTheJoiningFromTheFieldsOrTheDivider) {
    // choice 0 means line break, 1 separator and 2 neither; combo 1 stands for one tab, 2 for two
    // tabs and 0 for free text in the edit. With "; " as the line break the string matches no tab
    // entry, so combo is 0 and the edit receives "; ". With both flags off the divider passed to
    // show is used instead: " | " lands in the edit, while "\t" selects combo 1.
    const struct {
        uint8_t lineBreak;
        const char* lineBreakString;
        uint8_t separator;
        const char* divString;
        int choice;
        int combo;
        const char* edit;
    } cases[] = {
        {1, "\t", 0, " | ", 0, 1, "before"}, {1, "\t\t", 0, " | ", 0, 2, "before"},
        {1, "; ", 0, " | ", 0, 0, "; "},     {1, "\t", 1, " | ", 1, 1, "before"}, // the separator wins
        {0, "", 0, " | ", 2, 0, " | "},      {0, "", 0, "\t", 2, 1, "before"},
        {0, "", 0, "\t\t", 2, 2, "before"},
    };
    for (const auto& c : cases) {
        SelectLayoutOrderLogic logic;
        logic.SelectionMode = 0;
        logic.UseLineBreak = c.lineBreak;
        logic.LineBreakString = QString::fromUtf8(c.lineBreakString);
        logic.UseSeparator = c.separator;
        // The marker tells whether show wrote to the edit. It survives where a tab entry was
        // chosen, because then the edit's text is not needed.
        logic.lineBreakEdit = QStringLiteral("before");
        // No selection is needed here, as SelectionMode 0 makes show read the logic's own fields.
        logic.show(nullptr, QString::fromUtf8(c.divString));
        EXPECT_EQ(logic.separatorChoice, c.choice) << c.lineBreakString << c.divString;
        EXPECT_EQ(logic.lineBreakCombo, c.combo) << c.lineBreakString << c.divString;
        EXPECT_EQ(logic.lineBreakEdit, QString::fromUtf8(c.edit)) << c.lineBreakString << c.divString;
        EXPECT_EQ(logic.lineBreakEditEnabled(), c.combo == 0);
    }
}

TEST_F(SelectLayoutOrderLogicTest, OkStoresValidListsAndOneJoiningString) {
    // A number may be followed by literal text between } and {, so "1,3}No. {mm" is stored as
    // typed. An empty list, a letter in place of a number ("1,A") and text before the first number
    // ("x}1") are all stored as "Keine", without any exception or error result. For the joining,
    // {"2", 1, 2} takes the separator side with combo 2 and stores "\t\t" there, while the line
    // break flag and string are cleared.
    const struct {
        const char* typed;
        int choice;
        int combo;
        const char* list;
        uint8_t lineBreak;
        const char* lineBreakString;
        uint8_t separator;
        const char* separatorString;
    } cases[] = {
        {"1,3}No. {mm", 0, 0, "1,3}No. {mm", 1, "custom", 0, ""},
        {"2", 0, 1, "2", 1, "\t", 0, ""},
        {"2", 1, 2, "2", 0, "", 1, "\t\t"},
        {"2", 1, 0, "2", 0, "", 1, "custom"},
        {"", 2, 0, "Keine", 0, "", 0, ""},
        {"1,A", 2, 0, "Keine", 0, "", 0, ""},
        {"x}1", 2, 0, "Keine", 0, "", 0, ""},
        {"Keine", 2, 0, "Keine", 0, "", 0, ""},
    };
    for (const auto& c : cases) {
        SelectLayoutOrderLogic logic;
        logic.SelectionMode = 0;
        logic.useColsText = QString::fromUtf8(c.typed);
        logic.separatorChoice = c.choice;
        logic.lineBreakCombo = c.combo;
        // Both combos and both edits get the same values, so the expected strings show that
        // separatorChoice alone decides which side is stored.
        logic.separatorCombo = c.combo;
        logic.lineBreakEdit = logic.separatorEdit = QStringLiteral("custom");
        logic.ok(CurrentJob);
        EXPECT_EQ(logic.ColumnList, QString::fromUtf8(c.list)) << c.typed;
        EXPECT_EQ(logic.UseLineBreak, c.lineBreak) << c.typed;
        EXPECT_EQ(logic.LineBreakString, QString::fromUtf8(c.lineBreakString)) << c.typed;
        EXPECT_EQ(logic.UseSeparator, c.separator) << c.typed;
        EXPECT_EQ(logic.SeparatorString, QString::fromUtf8(c.separatorString)) << c.typed;
    }
}

// Two texts qualify and two do not: one is unselected, the other is selected but lacks
// VariableTextFlag. The text added later supplies what is shown, and ok then makes both qualifying
// texts alike.
TEST_F(SelectLayoutOrderLogicTest, SelectionModeShowsTheLaterTextAndWritesAllSelected) {
    TQVObject* first = variableText(QStringLiteral("1"), 1, QStringLiteral("\t"), 0, QString());
    TQVObject* later = variableText(QStringLiteral("2,3"), 0, QString(), 1, QStringLiteral(" - "));
    TQVObject* unselected = variableText(QStringLiteral("4"), 1, QStringLiteral("\t"), 0, QString());
    unselected->Selected = 0;
    TQVObject* fixed = variableText(QStringLiteral("5"), 1, QStringLiteral("\t"), 0, QString());
    // The assignment replaces the whole flag set, so the object stays a selected text block but is
    // no variable text any more.
    fixed->FlagSet = TextFlag;

    SelectLayoutOrderLogic logic;
    logic.show(CurrentSelection, QStringLiteral(" | "));
    EXPECT_EQ(logic.useColsText, QStringLiteral("2,3"));
    EXPECT_EQ(logic.separatorChoice, 1);
    // The separator string comes from the object; the divider " | " given to show does not replace
    // it.
    EXPECT_EQ(logic.separatorEdit, QStringLiteral(" - "));

    // OK without a change keeps the shown settings.
    logic.ok(CurrentJob);
    // Even an unchanged OK alters first: its list "1" and its tab line break give way to the later
    // text's "2,3" and " - ". Opening and confirming the dialog is therefore not neutral for a
    // mixed selection.
    for (const TQVObject* o : {first, later}) {
        EXPECT_EQ(o->Part->FieldText, QStringLiteral("2,3"));
        EXPECT_EQ(o->Part->UseLineBreak, 0);
        EXPECT_EQ(o->Part->LineBreakString, QString());
        EXPECT_EQ(o->Part->UseSeparator, 1);
        EXPECT_EQ(o->Part->SeparatorString, QStringLiteral(" - "));
    }
    EXPECT_EQ(unselected->Part->FieldText, QStringLiteral("4"));
    EXPECT_EQ(fixed->Part->FieldText, QStringLiteral("5"));

    // Detached mode touches no object.
    logic.SelectionMode = 0;
    // Only the logic's ColumnList may take the 7, although the objects are still selected and the
    // same job is passed.
    logic.useColsText = QStringLiteral("7");
    logic.ok(CurrentJob);
    EXPECT_EQ(first->Part->FieldText, QStringLiteral("2,3"));
    EXPECT_EQ(logic.ColumnList, QStringLiteral("7"));
}

// Runs the same path through the widgets. Cancel must leave both the object and the logic's stored
// list alone, so the typed 9 may not reach ColumnList before OK.
TEST_F(SelectLayoutOrderLogicTest, TheDialogCancelsWithoutChangesAndCopiesItsControls) {
    TQVObject* o = variableText(QStringLiteral("2"), 1, QStringLiteral("\t"), 0, QString());
    TSelectLayoutOrder dialog;
    dialog.show();
    EXPECT_EQ(dialog.UseColsEdit->text(), QStringLiteral("2"));
    // A tab is a combo entry, so the free text edit for the line break is disabled.
    EXPECT_FALSE(dialog.ZeilenTrennEdit->isEnabled());
    dialog.UseColsEdit->setText(QStringLiteral("9"));
    dialog.CancelButton->click();
    EXPECT_EQ(o->Part->FieldText, QStringLiteral("2"));
    EXPECT_EQ(dialog.logic().ColumnList, QStringLiteral("2"));

    // The second show loads the controls again from the object, which replaces the abandoned 9.
    dialog.show();
    dialog.UseColsEdit->setText(QStringLiteral("3,1"));
    // Button 1 is the separator choice and combo index 0 the free text, so "/" is what gets
    // stored. The object's earlier tab line break must disappear with it.
    dialog.SeparatorItems[1]->setChecked(true);
    dialog.SeparationComboBox->setCurrentIndex(0);
    dialog.SeparationStrEdit->setText(QStringLiteral("/"));
    dialog.OKButton->click();
    EXPECT_EQ(o->Part->FieldText, QStringLiteral("3,1"));
    EXPECT_EQ(o->Part->UseSeparator, 1);
    EXPECT_EQ(o->Part->SeparatorString, QStringLiteral("/"));
    EXPECT_EQ(o->Part->UseLineBreak, 0);
}

TEST_F(SelectLayoutOrderLogicTest, TheCommandWithoutAVariableTextSaysSo) {
    testsupport::ScriptedPrompts prompts;
    // A selected text block is not enough: it does not get VariableTextFlag here, so the command
    // returns false and reports it with one message.
    addObject(qokTextBlock)->Selected = 1;
    EXPECT_FALSE(texttable::runColumnAssignmentCommand());
    EXPECT_EQ(prompts->messageCount(), 1);
}

} // namespace
