#include "ui/text/VTextEingabe.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/SelectionServices.h"
#include "support/GridTyping.h"
#include "support/TestEnvironment.h"
#include "texttable/Globals.h"
#include "texttable/dialogs/SysVarConfigDlg.h"

namespace {

class VTextEingabeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        model::installModelHooks({});
        model::resetSelectionServices();
        model::createModelGlobals();
        texttable::createTextTableGlobals();
        DefaultObject->FlagSet = 0;
    }
    void TearDown() override {
        model::destroyModelGlobals();
        model::resetSelectionServices();
    }

    // The first variable text of the job, null when there is none.
    static TQVObject* variableText() {
        for (int i = 1; i < CurrentJob->Count(); ++i)
            if (CurrentJob->Items(i)->FlagSet & VariableTextFlag) return CurrentJob->Items(i);
        return nullptr;
    }

    testsupport::ScriptedPrompts prompts;
};

TEST_F(VTextEingabeTest, EnterInAnEditedCellCommitsItAndMeansOk) {
    TVTextEingabe& dialog = ui::VTextEingabe();
    QTimer::singleShot(0, &dialog, [&dialog] {
        const testsupport::FailOnQtWarnings failOnWarnings;
        dialog.AddRowButton->click();
        QTableWidget* grid = dialog.VarTextGrid;
        grid->setCurrentCell(0, 1);
        // Every trigger opens the cell, the move to it among them.
        if (!grid->indexWidget(grid->currentIndex())) grid->editItem(grid->item(0, 1));
        // The current cell's own editor: an earlier use of the dialog may have left another one hidden.
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
        if (!editor) {
            ADD_FAILURE() << "no cell editor";
            dialog.CancelButton->click();
            return;
        }
        QTest::keyClicks(editor, QStringLiteral("Typed"));
        QTest::keyClick(editor, Qt::Key_Return);
        if (dialog.isVisible()) dialog.CancelButton->click(); // only when Enter failed
    });
    EXPECT_TRUE(ui::enterNewVariableText(QRect(0, 0, 3000, 1000)));
    TQVObject* made = variableText();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Part->Lines, QStringList{QStringLiteral("Typed")});
    EXPECT_EQ(made->Part->LineCopies, QStringList{QStringLiteral("1")});
}

TEST_F(VTextEingabeTest, ASmallFrameOpensNothing) {
    EXPECT_FALSE(ui::enterNewVariableText(QRect(0, 0, 100, 3000)));
    EXPECT_FALSE(ui::enterNewVariableText(QRect(0, 0, 3000, 0)));
    EXPECT_EQ(variableText(), nullptr);
}

TEST_F(VTextEingabeTest, VarThenCancelKeepsTheValues) {
    TVTextEingabe& dialog = ui::VTextEingabe();
    dialog.logic().PrepareNew(0, 0, 3000, 3000);
    dialog.FormShow();
    dialog.logic().AppendValues({QStringLiteral("a"), QStringLiteral("b")});
    dialog.push();
    QTimer::singleShot(0, [] { SysVarConfigDlg().CancelButton->click(); });
    dialog.SysVarButtonClick();
    EXPECT_EQ(dialog.logic().values(), (QStringList{"a", "b"}));
    // OK in the editor replaces them with its variable.
    QTimer::singleShot(0, [] {
        TSysVarConfigDlg& editor = SysVarConfigDlg();
        editor.SystemVarListBox->setCurrentRow(texttable::svTableColumn);
        editor.TlColNoEdit->setText(QStringLiteral("4"));
        editor.AddToSystemVarButtonClick();
        editor.OkButton->click();
    });
    dialog.SysVarButtonClick();
    EXPECT_EQ(dialog.logic().values(), QStringList{QStringLiteral("@#TLC4#@")});
    dialog.CancelButtonClick();
}

TEST_F(VTextEingabeTest, ACopyCountThatIsNoNumberIsNamedAndOkRefused) {
    auto o = std::make_unique<TQVObject>();
    o->Kind = qokTextBlock;
    o->FlagSet = VariableTextFlag;
    o->GroupId = CurrentJob->NewGroupId();
    o->Part.edit().Lines = QStringList{"x", "y"};
    o->Part.edit().LineCopies = QStringList{"1", "1"};
    TQVObject* text = CurrentJob->AddObject(std::move(o));
    TVTextEingabe& dialog = ui::VTextEingabe();
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.VarTextGrid->item(1, 2)->setText(QStringLiteral("zwei"));
        dialog.VarTextGrid->item(0, 1)->setText(QStringLiteral("changed"));
        dialog.OkButton->click();
        dialog.CancelButton->click();
    });
    EXPECT_FALSE(ui::editVariableText(*text));
    EXPECT_EQ(text->Part->Lines, (QStringList{"x", "y"}));
    ASSERT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(42241).arg(2));
}

} // namespace
