#include "ui/text/VTextEingabeLogic.h"

#include <gtest/gtest.h>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/SelectionServices.h"
#include "render/letters/IntlTextSupport.h"

namespace {

using ui::ValueRow;
using ui::VTextEingabeLogic;

class VTextEingabeLogicTest : public ::testing::Test {
  protected:
    void SetUp() override {
        model::installModelHooks({});
        model::resetSelectionServices();
        model::createModelGlobals();
        DefaultObject->FlagSet = 0;
        DefaultObject->Part.edit().UseSeparator = 1;
        DefaultObject->Part.edit().SeparatorString = QStringLiteral(";");
    }
    void TearDown() override {
        model::destroyModelGlobals();
        model::resetSelectionServices();
    }

    // A variable text on the plate with these values and copies.
    TQVObject* variableText(const QStringList& values, const QStringList& copies) {
        auto o = std::make_unique<TQVObject>();
        o->Kind = qokTextBlock;
        o->FlagSet = VariableTextFlag;
        o->GroupId = CurrentJob->NewGroupId();
        o->Part.edit().Lines = values;
        o->Part.edit().LineCopies = copies;
        o->Part.edit().FieldText = QStringLiteral("2");
        return CurrentJob->AddObject(std::move(o));
    }

    static QStringList texts(const VTextEingabeLogic& l) { return l.values(); }

    VTextEingabeLogic logic;
};

TEST_F(VTextEingabeLogicTest, InsertIntoTheEmptyStateFillsItsRow) {
    logic.ResetGrid();
    logic.InsertValue(0, QStringLiteral("A"), QStringLiteral("1"));
    EXPECT_EQ(logic.rows, QList<ValueRow>{(ValueRow{"1", "A", "1"})});
    EXPECT_TRUE(logic.editable);
    logic.InsertValue(0, QStringLiteral("B"), QStringLiteral("2"));
    logic.InsertValue(2, QStringLiteral("C"), QStringLiteral("3"));
    EXPECT_EQ(texts(logic), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(logic.rows.last().number, QStringLiteral("3"));
    EXPECT_EQ(logic.countLabel, QStringLiteral("3"));
    logic.DeleteValue(0);
    EXPECT_EQ(texts(logic), (QStringList{"A", "C"}));
    EXPECT_EQ(logic.rows.first().number, QStringLiteral("1"));
    logic.DeleteValue(1);
    logic.DeleteValue(0);
    EXPECT_EQ(logic.ValueCount, 0);
    EXPECT_EQ(logic.rows, QList<ValueRow>{ValueRow{}});
    EXPECT_FALSE(logic.editable);
    EXPECT_EQ(logic.countLabel, VTextEingabeLogic::noTextMessage());
}

TEST_F(VTextEingabeLogicTest, SeparatorCleanUp) {
    const QString d = QStringLiteral(" | ");
    struct Case {
        QString value;
        QString cleaned;
    } const cases[] = {
        {d + d + "A" + d + "B" + d, "A" + d + "B"},
        {"A" + d + "B", "A" + d + "B"},
        {d, ""},
        {d + d, ""},
        {"plain", "plain"},
        {" |A", " |A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VTextEingabeLogic::cleanSeparators(c.value, d), c.cleaned) << c.value.toStdString();
    EXPECT_EQ(VTextEingabeLogic::cleanSeparators(d + "A", QString()), d + "A");
}

TEST_F(VTextEingabeLogicTest, OkOnANewTextWithoutValues) {
    logic.PrepareNew(1000, 2000, 6000, 2050);
    logic.FormShow();
    TQVObject* made = logic.Ok();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Kind, qokTextBlock);
    EXPECT_TRUE(made->FlagSet & VariableTextFlag);
    EXPECT_TRUE(made->Part->Lines.isEmpty());
    EXPECT_TRUE(made->Part->LineCopies.isEmpty());
    EXPECT_EQ(made->Part->FieldText, GetLanguageText(990));
    EXPECT_EQ(made->Part->UseLineBreak, 1);
    EXPECT_EQ(made->Part->LineBreakString, QStringLiteral("\t"));
    EXPECT_EQ(made->Width, 5000);
    EXPECT_EQ(made->Height, 0); // 50 is not more than 1 mm
    EXPECT_TRUE(made->Selected);
    EXPECT_EQ(made->Part->UseSeparator, 1);
    EXPECT_EQ(made->Part->SeparatorString, QStringLiteral(";"));
}

TEST_F(VTextEingabeLogicTest, OkOnANewTextWritesValuesInEngravingOrder) {
    logic.PrepareNew(0, 0, 5000, 1000);
    logic.FormShow();
    const QString hebrew = QStringLiteral("\u05e9\u05dc\u05d5\u05dd 12");
    logic.AppendValues({QStringLiteral("A"), hebrew});
    logic.rows[1].copies = QStringLiteral("4");
    TQVObject* made = logic.Ok();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Part->Lines, (QStringList{QStringLiteral("A"), TextToVisualOrder(hebrew)}));
    EXPECT_EQ(made->Part->LineCopies, (QStringList{"1", "4"}));
    EXPECT_EQ(logic.ValueCount, 0);
    // Opened again, the values read as typed.
    logic.PrepareEdit(*made);
    EXPECT_EQ(texts(logic), (QStringList{QStringLiteral("A"), hebrew}));
    EXPECT_EQ(logic.rows[1].copies, QStringLiteral("4"));
}

TEST_F(VTextEingabeLogicTest, OkRewritesAnExistingText) {
    TQVObject* text = variableText({"one", "two"}, {"1", "2"});
    logic.PrepareEdit(*text);
    logic.FormShow();
    EXPECT_EQ(texts(logic), (QStringList{"one", "two"}));
    logic.InsertValue(2, QStringLiteral("three"), QStringLiteral("3"));
    logic.GraphicVariable = true;
    EXPECT_EQ(logic.Ok(), text);
    EXPECT_EQ(text->Part->Lines, (QStringList{"one", "two", "three"}));
    EXPECT_EQ(text->Part->LineCopies, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(text->Part->GraphicVariable, 1);
    EXPECT_EQ(text->Part->FieldText, QStringLiteral("2")); // the assignment stays
    logic.PrepareEdit(*text);
    logic.ResetGrid(); // "Alle Zeilen löschen"
    EXPECT_EQ(logic.Ok(), text);
    EXPECT_TRUE(text->Part->Lines.isEmpty());
    EXPECT_TRUE(text->Part->LineCopies.isEmpty());
}

TEST_F(VTextEingabeLogicTest, ACopyCountThatIsNoNumberWritesNothing) {
    TQVObject* text = variableText({"one", "two", "three"}, {"1", "1", "1"});
    logic.PrepareEdit(*text);
    logic.rows[0].text = QStringLiteral("changed");
    logic.rows[1].copies = QStringLiteral("2x");
    EXPECT_EQ(logic.invalidCopiesRow(), 2);
    EXPECT_EQ(logic.Ok(), nullptr);
    EXPECT_EQ(text->Part->Lines, (QStringList{"one", "two", "three"}));
    EXPECT_EQ(logic.ValueCount, 3); // the dialog keeps what was typed
}

TEST_F(VTextEingabeLogicTest, AFixedTextLoadsWithOneCopyPerLine) {
    TQVObject* text = variableText({"a", "b"}, {});
    logic.PrepareEdit(*text);
    EXPECT_EQ(logic.rows, (QList<ValueRow>{{"1", "a", "1"}, {"2", "b", "1"}}));
}

TEST_F(VTextEingabeLogicTest, SystemVariableSeedAndReplacement) {
    logic.ResetGrid();
    logic.AppendValues({QStringLiteral("@#CNT0_1_5_1#@"), QStringLiteral("x")});
    EXPECT_EQ(logic.systemVariableSeed(), QStringLiteral("@#CNT0_1_5_1#@"));
    logic.ReplaceWithSystemVariable(QStringLiteral("@#DATE0_1#@"));
    EXPECT_EQ(logic.rows, QList<ValueRow>{(ValueRow{"1", "@#DATE0_1#@", "1"})});
    logic.rows[0].text = QStringLiteral("plain");
    EXPECT_EQ(logic.systemVariableSeed(), QString());
}

} // namespace
