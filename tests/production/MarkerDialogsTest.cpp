// The marker dialogs' widgets: what they show, their captions, and the way out.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest/QTest>
#include <functional>

#include "devices/Marker.h"
#include "production/MarkerHardwareDialog.h"
#include "production/MarkerSetupDialog.h"
#include "language/LanguageText.h"
#include "platform/Folders.h"
#include "printing/OutputDispatch.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

namespace {

// A marker with default settings, the German locale and scripted message boxes, built before the
// dialogs that use them. Labels are 30 x 10 mm.
struct Dialogs {
    testsupport::LocaleScope german{QLocale(QLocale::German, QLocale::Germany)};
    testsupport::ScriptedPrompts prompts;
    TMarker m;
    Dialogs() {
        m.LoadConfig(testsupport::makeTempFolder(QStringLiteral("user")),
                     testsupport::makeTempFolder(QStringLiteral("program")));
        m.LabelWidth = 3000;
        m.LabelLength = 1000;
    }
};

TEST(MarkerDialogs, TheSetupDialogShowsAndStoresThroughItsRules) {
    Dialogs d;
    d.m.SetDiameter(800);
    TMarkerSetupDialog dialog(d.m);
    // Called directly, so the dialog's fields are filled without a window appearing on the screen.
    dialog.FormShow();
    EXPECT_EQ(dialog.DiameterComboBox->currentText(), QStringLiteral("8 mm"));
    EXPECT_EQ(dialog.PrinterOffSetEdit->text(), QStringLiteral("1,00"));
    EXPECT_FALSE(dialog.TemperatureComboBox[1]->isEnabled()); // linked
    dialog.SpendDelayEdit->setText(QStringLiteral("x"));
    // Changed together with the bad delay, so a partial store would show up as 12500.
    dialog.SpeedComboBox->setCurrentIndex(2);
    dialog.OKButtonClick();
    // The refused OK reports the bad number once. After the correction the same click stores both
    // values and closes the dialog as accepted.
    EXPECT_EQ(d.prompts->messageCount(), 1);
    EXPECT_EQ(d.m.Config(0).Speed, 7500); // nothing stored
    dialog.SpendDelayEdit->setText(QStringLiteral("7"));
    dialog.OKButtonClick();
    EXPECT_EQ(d.m.Config(0).Speed, 12500);
    EXPECT_EQ(d.m.Config(0).SpendDelay, 7);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(PrintAbort);
}

TEST(MarkerDialogs, CaptionsComeFromTheFormsTextsWithoutDesignTexts) {
    Dialogs d;
    // The program folder and the language service are global, so both are put back at the end for
    // the tests that follow.
    const QString saved = platform::programFolder();
    const QString folder = testsupport::makeTempFolder(QStringLiteral("lang"));
    testsupport::writeTestFile(folder, QStringLiteral("ENGLISH.INI"), "[GEN]\r\n");
    // Only these five texts exist; any other caption must come out blank.
    testsupport::writeTestFile(folder, QStringLiteral("GERMAN.INI"),
                               "[GEN]\r\n31003=Parameter X\r\n31504=Markierer Z\r\n32500=Hardware Y\r\n"
                               "32505=Update W\r\n32523=Pos V\r\n");
    platform::setProgramFolder(folder);
    // Has to follow the change of folder, so that texts already loaded are not used again.
    language::resetLanguageService();
    {
        // The captions are in place after construction, before FormShow(). The block ends the
        // dialogs' lives before the folder is put back.
        TMarkerSetupDialog setup(d.m);
        TMarkerHardwareDialog hardware(d.m);
        EXPECT_EQ(setup.Pages->tabText(3), QStringLiteral("Parameter X"));
        EXPECT_EQ(setup.windowTitle(), QStringLiteral("Markierer Z"));
        EXPECT_EQ(setup.CutLabelCheck->text(), QString()); // no text: blank, not "Schneiden"
        EXPECT_EQ(hardware.windowTitle(), QStringLiteral("Hardware Y"));
        EXPECT_EQ(hardware.UpdateFirmwareButton->text(), QStringLiteral("Update W"));
        EXPECT_EQ(hardware.OKButton->text(), QString());
        hardware.FormShow();
        EXPECT_EQ(hardware.DiameterGrid2->horizontalHeaderItem(1)->text(), QStringLiteral("Pos V"));
        // Row 13, counted from 0, carries the number 28, so this grid continues a numbering rather
        // than starting at 1.
        EXPECT_EQ(hardware.DiameterGrid2->item(13, 0)->text(), QStringLiteral("28"));
    }
    platform::setProgramFolder(saved);
    language::resetLanguageService();
}

// However the hardware dialog closes, its edits go back as with Cancel.
TEST(MarkerDialogs, EveryCloseOfTheHardwareDialogTakesItsEditsBack) {
    struct Close {
        const char* how;
        std::function<void(TMarkerHardwareDialog&)> close;
    };
    const Close closes[] = {
        {"its own button", [](TMarkerHardwareDialog& w) { w.CancelButton->click(); }},
        {"close(), as the window manager", [](TMarkerHardwareDialog& w) { w.close(); }},
        {"Escape", [](TMarkerHardwareDialog& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    for (const Close& c : closes) {
        SCOPED_TRACE(c.how);
        Dialogs d;
        TMarkerHardwareDialog dialog(d.m);
        // Really shown, since the check that it has closed relies on isVisible() having been true.
        dialog.show();
        dialog.FormShow();
        const int before = d.m.Data().TapeFix;
        dialog.TapeFixEdit->setText(QString::number(before + 11));
        // setText() does not send editingFinished, so the signal is sent by hand.
        Q_EMIT dialog.TapeFixEdit->editingFinished();
        // Proves that the edit reached the marker; without that, finding the old value afterwards
        // would mean nothing.
        ASSERT_EQ(d.m.Data().TapeFix, before + 11);
        c.close(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(d.m.Data().TapeFix, before);
    }
    // Also while the field typed into still holds the focus: it sends nothing after the take-back.
    for (const Close& c : closes) {
        SCOPED_TRACE(c.how);
        Dialogs d;
        TMarkerHardwareDialog dialog(d.m);
        dialog.show();
        dialog.FormShow();
        dialog.activateWindow();
        // A field can hold the keyboard focus only in an active window, and activation arrives
        // with a delay.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        const QString shown = dialog.BackwardsCorrEdit->text();
        dialog.BackwardsCorrEdit->setFocus();
        ASSERT_TRUE(dialog.BackwardsCorrEdit->hasFocus());
        dialog.BackwardsCorrEdit->selectAll();
        // The typed text is not yet finished: editingFinished would come when closing takes the
        // focus away, which is just when it must no longer write.
        QTest::keyClicks(dialog.BackwardsCorrEdit, QStringLiteral("9,99"));
        c.close(dialog);
        // Lets late focus events arrive before the result is checked.
        QApplication::processEvents();
        EXPECT_FALSE(dialog.isVisible());
        dialog.show();
        dialog.FormShow();
        // Showing again fills the field from the marker, so a late 9,99 would appear here.
        EXPECT_EQ(dialog.BackwardsCorrEdit->text(), shown);
        EXPECT_EQ(d.prompts->messageCount(), 0);
    }
}

TEST(MarkerDialogs, TheHardwareDialogSwitchesDevicesAndCancels) {
    Dialogs d;
    TMarkerHardwareDialog dialog(d.m);
    dialog.FormShow();
    EXPECT_EQ(dialog.MarkerNameComboBox->count(), 3);
    dialog.TapeFixEdit->setText(QStringLiteral("61"));
    Q_EMIT dialog.TapeFixEdit->editingFinished();
    dialog.MarkerNameComboBox->setCurrentIndex(2);
    // setCurrentIndex() does not send activated(), which stands for a choice by the user.
    Q_EMIT dialog.MarkerNameComboBox->activated(2);
    EXPECT_EQ(dialog.TapeFixEdit->text(), QStringLiteral("50"));
    dialog.CancelButtonClick();
    EXPECT_EQ(d.m.CurrentIndex(), 2);
    // The switch committed device 0's 61, so Cancel on device 2 leaves it alone.
    EXPECT_EQ(d.m.Config(0).TapeFix, 61);
}

} // namespace
