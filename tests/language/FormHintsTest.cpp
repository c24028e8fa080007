// The hints (tool tips) of the forms come from the language files: in INDEX
// mode, after a switch with the forms made, each form of the table shows its
// hints with their ids, so that a form that lost its hint look-ups fails.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <map>

#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "support/FormCatalogue.h"
#include "ui/options/LanguagePropertyDialog.h"
#include "ui/options/OptionsDialogs.h"
#include "ui/ProgramWindowFixture.h"

namespace {

// A hint carrying its id; a tool tip that only repeats its action's caption (Qt's default) is none.
bool languageHint(const QString& tip, const QString& caption) {
    static const QRegularExpression id(QStringLiteral(R"(^\(\d+\) )"));
    return id.match(tip).hasMatch() && tip != language::withoutMnemonic(caption);
}

// The hints on the form and its controls, menus included, not those of the other windows it owns.
void formHints(QWidget* w, QSet<QString>& hints) {
    QString caption;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) caption = b->text();
    if (languageHint(w->toolTip(), caption)) hints.insert(w->toolTip());
    for (QAction* a : w->actions())
        if (languageHint(a->toolTip(), a->text())) hints.insert(a->toolTip());
    for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() || qobject_cast<QMenu*>(child)) formHints(child, hints);
}

class FormHintsTest : public uitest::ProgramWindowFixture {
  protected:
    void TearDown() override {
        language::setCommandLineArguments({});
        uitest::ProgramWindowFixture::TearDown();
    }
};

TEST_F(FormHintsTest, EveryFormWithHintsShowsThemFromTheLanguageFile) {
    // The forms with hints, and how many different hints each shows at least.
    const std::map<std::string, int> kHints = {
        {"TForm1", 47},          {"TTexteingabe", 4},     {"TTextEdit", 20},       {"TStandardWin", 9},
        {"TSelAsciiPanel", 2},   {"TPlateDialog", 3},     {"TObjektSettings", 1},  {"TGravPropWin", 2},
        {"TGravParaWin", 2},     {"TVTextEingabe", 10},   {"TAutoNoDialog", 5},    {"TExtendedTextEditWin", 6},
        {"TPrinterLayoutDef", 22}, {"TSysVarConfigDlg", 8}, {"TMarkerSetupDialog", 4}, {"TLaserparameter", 2},
        {"TLumetraMultiText", 2}, {"TGlobalCounterPropDlg", 1}, {"TOptimizeCurveDlg", 1}, {"TOutputDlg", 2},
        {"TPlateDefErrorList", 1}, {"TPrintPanel", 2},    {"TPrinterScriptEditorDlg", 1}, {"TRunTimeWin", 1},
        {"TSelectLayoutOrder", 1}, {"TextTablePanel", 6},
    };
    const std::map<std::string, QWidget*> forms = uitest::makeEveryFormInIndexMode(window.get());

    for (const auto& [name, form] : forms) {
        ASSERT_TRUE(form) << name;
        QSet<QString> hints;
        formHints(form, hints);
        const auto expected = kHints.find(name);
        if (expected == kHints.end()) {
            EXPECT_TRUE(hints.isEmpty()) << name << " shows hints: it belongs in the table";
            continue;
        }
        EXPECT_GE(int(hints.size()), expected->second) << name;
    }
}

} // namespace
