// The import dialog's ways out: each leaves it as its Cancel does.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>
#include <QtTest/QTest>
#include <functional>

#include "import/ImportFilter.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "ui/text/ImportFilterDialog.h"

namespace {

using ui::TImportFilterDialog;

class ImportFilterDialogTest : public testsupport::ModelFixture {
  protected:
    testsupport::ScriptedPrompts prompts;
};

// Every way out without OK keeps the angle typed into the field that still
// has the focus and the inversion ticked, as the next showing has them, and
// runs no rule of that field (no message); what is no angle is dropped alike.
TEST_F(ImportFilterDialogTest, EveryWayOutKeepsTheAngleAsCancelDoes) {
    struct Way {
        const char* how;
        std::function<void(TImportFilterDialog&)> leave;
    };
    const Way ways[] = {
        {"a mouse click on Cancel",
         [](TImportFilterDialog& d) { QTest::mouseClick(d.cancelButton(), Qt::LeftButton); }},
        {"Escape", [](TImportFilterDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"Alt+F4 or the title's close button (the window manager's close)",
         [](TImportFilterDialog& d) {
             QCloseEvent close;
             QApplication::sendEvent(d.windowHandle(), &close);
         }},
        {"close()", [](TImportFilterDialog& d) { d.close(); }},
    };
    const struct {
        const char* typed;
        const char* kept;
    } angles[] = {{"45", "45"}, {"999", "30"}, {"x", "30"}};
    for (const Way& way : ways)
        for (const auto& angle : angles) {
            SCOPED_TRACE(testing::Message() << way.how << ", typed " << angle.typed);
            import::ImportFilter filter;
            filter.rotationEdit.setText(QStringLiteral("30"));
            prompts->clear();
            {
                TImportFilterDialog dialog(filter);
                dialog.show();
                dialog.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
                dialog.invertedBox()->setChecked(true);
                QLineEdit* field = dialog.rotationField();
                field->setFocus();
                ASSERT_TRUE(field->hasFocus());
                field->selectAll();
                QTest::keyClicks(field, QString::fromLatin1(angle.typed));
                way.leave(dialog);
                QApplication::processEvents();
                EXPECT_FALSE(dialog.isVisible());
                EXPECT_EQ(dialog.result(), QDialog::Rejected);
            }
            EXPECT_EQ(prompts->messageCount(), 0);
            EXPECT_EQ(filter.rotationEdit.text(), QString::fromLatin1(angle.kept));
            TImportFilterDialog again(filter);
            EXPECT_EQ(again.rotationField()->text(), QString::fromLatin1(angle.kept));
            EXPECT_TRUE(again.invertedBox()->isChecked());
        }
}

} // namespace
