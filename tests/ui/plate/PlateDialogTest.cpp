/*
 * Drives the real plate dialog and its neighbours through the main window's menu actions, with
 * modal windows answered by code. The fixture creates the options dialogs once the program window
 * stands; runModal() then triggers an action and runs a step inside the dialog, and answerModals()
 * does the same for a chain of windows. Results are read from the shared CurrentJob,
 * ProgramOptions and MarkerDevice, and messages from scripted prompts. A step has to close its
 * dialog, because the trigger does not return before that. Typed numbers use the German decimal
 * comma.
 */
#include "ui/plate/PlateDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>

#include "devices/Globals.h"
#include "devices/Marker.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextBlockLayout.h"
#include "printing/PrinterOutput.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/UserData.h"
#include "support/EngravingTextBlock.h"
#include "support/TestEnvironment.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/text/ExtendedTextEditWin.h"
#include "ui/common/Globals.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/plate/NewDialog.h"
#include "ui/output/PlateDefErrorList.h"
#include "ui/output/PrinterLayoutDef.h"
#include "ui/mainwindow/ProgramStart.h"
#include "ui/ProgramWindowFixture.h"
#include "ui/options/OptionsDialogs.h"
#include "ui/text/TextAnKreis.h"
#include "ui/UiFixture.h"

namespace {

using settings::UserRight;

class PlateDialogTest : public uitest::ProgramWindowFixture {
  protected:
    void SetUp() override {
        ProgramWindowFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is asked for
        // here before anything relies on the window.
        if (HasFatalFailure()) return;
        ui::ensureOptionsDialogs(); // as at the first opening of any options dialog
        ASSERT_TRUE(PlateDialog);
        // OK opens the material layout only where a test asks for it.
        factoryShowsMaterialLayout = ProgramOptions->ShowMaterialLayoutSetup;
        // Switched off only after the value was saved: one test turns the setting on again and
        // first checks what the factory value was.
        ProgramOptions->ShowMaterialLayoutSetup = false;
    }
    // Runs the menu action; the modal dialog gets `step` once it runs.
    static void runModal(QAction* action, const std::function<void()>& step) {
        bool ran = false;
        // trigger() blocks while the dialog runs its own event loop. The timer is set before it
        // and fires inside that loop, so step() finds the dialog open. ran stays false when no
        // event loop ran, as when the action was refused.
        QTimer::singleShot(0, [&] {
            ran = true;
            step();
        });
        action->trigger();
        EXPECT_TRUE(ran);
    }
    // A one-line text block of engraving-font letters.
    TQVObject* textBlock(const QString& text) { return testsupport::addEngravingTextBlock(text, 1000); }

    // Runs each step on the next modal window that comes up, in order; true
    // when every step ran.
    static bool answerModals(std::vector<std::function<void(QWidget*)>> steps,
                             const std::function<void()>& start) {
        // next counts the steps handed out; last is the window answered most recently. Being a
        // QPointer, it turns null when that window is deleted.
        size_t next = 0;
        QPointer<QWidget> last;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // A tick does nothing while no modal window is visible, while it is still the one
            // already answered, or once the steps are used up.
            if (!modal || modal == last || !modal->isVisible() || next >= steps.size()) return;
            last = modal;
            // Queued: a step that opens the next window must not hold this timer up.
            QMetaObject::invokeMethod(
                modal, [&steps, step = next, modal] { steps[step](modal); }, Qt::QueuedConnection);
            ++next;
        });
        timer.start();
        start();
        // True once each step was handed to a window; a window that did not come up leaves next
        // smaller.
        return next == steps.size();
    }
    bool factoryShowsMaterialLayout = false;
    // Machine i (from 1) of the list by its name.
    static int machineNamed(const QString& name) {
        // Counts from 1 to match DefaultIndex; 0 means no machine of that name.
        for (size_t i = 0; i < ProgramOptions->Machines.size(); ++i)
            if (ProgramOptions->Machines[i].Name == name) return int(i) + 1;
        return 0;
    }

    testsupport::LocaleScope locale{QLocale(QLocale::German)};
};

TEST_F(PlateDialogTest, OptionsPlateNeedsItsRightAndAppliesOnOk) {
    UserData.Rights[int(UserRight::PlateOptions)] = false;
    // Without the right the action shows message 225 and opens nothing, which is why no step is
    // needed to close a dialog.
    window->PlateSettingsMenuItem->trigger();
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(225));
    EXPECT_FALSE(PlateDialog->isVisible());

    UserData.Rights[int(UserRight::PlateOptions)] = true;
    // Left on page 2, the dialog must come back at page 0 when it is opened.
    PlateDialog->pages()->setCurrentIndex(2);
    runModal(window->PlateSettingsMenuItem, [] {
        EXPECT_TRUE(PlateDialog->isVisible());
        EXPECT_EQ(PlateDialog->pages()->currentIndex(), 0);
        PlateDialog->BreiteEdit->setText(QStringLiteral("150"));
        PlateDialog->HoeheEdit->setText(QStringLiteral("60,5"));
        PlateDialog->OKButtonClick();
    });
    EXPECT_FALSE(PlateDialog->isVisible());
    EXPECT_EQ(CurrentJob->PlateObject()->Width, 15000);
    EXPECT_EQ(CurrentJob->PlateObject()->Height, 6050);
    EXPECT_EQ(ProgramOptions->PlateWidth, 15000);
    // The cable-marker label takes the plate, and the cable fits its length: 6050 / pi -> 2000.
    EXPECT_EQ(MarkerDevice->LabelWidth, 15000);
    EXPECT_EQ(MarkerDevice->LabelLength, 6050);
    EXPECT_EQ(MarkerDevice->Data().Diameter, 2000);
}

TEST_F(PlateDialogTest, EnterPressesOkFromTheFirstPageAndItsFields) {
    runModal(window->PlateSettingsMenuItem, [] {
        EXPECT_EQ(PlateDialog->pages()->currentIndex(), 0);
        PlateDialog->BreiteEdit->setText(QStringLiteral("120"));
        PlateDialog->BreiteEdit->setFocus();
        // The key goes to the field, not to the button: Return there has to act like OK, which
        // closes the dialog and stores 120 mm as 12000.
        QTest::keyClick(PlateDialog->BreiteEdit, Qt::Key_Return);
    });
    EXPECT_FALSE(PlateDialog->isVisible());
    EXPECT_EQ(CurrentJob->PlateObject()->Width, 12000);
    // The material-code search takes its own Enter.
    runModal(window->PlateSettingsMenuItem, [] {
        PlateDialog->pages()->setCurrentIndex(2);
        PlateDialog->SearchForMaterialCodeEdit->setFocus();
        // Enter is used up by the search field; had it reached the OK button, the dialog would be
        // closed at the next check.
        QTest::keyClick(PlateDialog->SearchForMaterialCodeEdit, Qt::Key_Enter);
        EXPECT_TRUE(PlateDialog->isVisible());
        QTest::keyClick(PlateDialog->pages(), Qt::Key_Escape);
    });
    EXPECT_FALSE(PlateDialog->isVisible());
}

// Walks the whole way from a new plate to output: its size and material, the layout windows, a
// G-code file and a printout. The rectangle gives both outputs something to draw.
TEST_F(PlateDialogTest, ANewPlateOfAnySizeGetsItsMaterialAndIsEngravedAndPrinted) {
    UserData.Rights[int(UserRight::PlateOptions)] = true;
    ASSERT_TRUE(factoryShowsMaterialLayout) << "the factory setting";
    ProgramOptions->ShowMaterialLayoutSetup = true;
    NewDialog = nullptr; // "New" without the start page
    window->Neu2->trigger();
    uitest::addDefaultRectangle(1000, 1000, 11000, 4000);

    QString materialShown, warnings;
    const auto plateDialog = [](QWidget* w) {
        ASSERT_EQ(w, PlateDialog);
        PlateDialog->BreiteEdit->setText(QStringLiteral("120"));
        PlateDialog->HoeheEdit->setText(QStringLiteral("50"));
        // The material and colour come from the shipped catalogue.
        PlateDialog->pages()->setCurrentIndex(2);
        ASSERT_GE(PlateDialog->MaterialTypeComboBox->count(), 2);
        // Emits the combo box's signal as a user's pick would; position 1 becomes MaterialType 2,
        // since the job counts from 1.
        PlateDialog->MaterialTypeComboBox->activated(1);
        ASSERT_GE(PlateDialog->MaterialColorComboBox->count(), 1);
        PlateDialog->OKButtonClick();
    };
    const auto materialLayout = [&](QWidget* w) {
        auto* layout = qobject_cast<ui::TPrinterLayoutDef*>(w);
        ASSERT_TRUE(layout);
        // Taken before OK closes the window: the material size that goes with the plate just
        // typed, 120,00 x 50,00.
        materialShown = layout->MaterialWidthEdit->text() + u'x' + layout->MaterialLengthEdit->text();
        layout->OkButton->click();
    };
    const auto layoutWarnings = [&](QWidget* w) {
        auto* list = qobject_cast<ui::TPlateDefErrorList*>(w);
        ASSERT_TRUE(list);
        warnings = list->ErrorListMemo->toPlainText();
        list->OKButton->click();
    };
    const bool answered = answerModals({plateDialog, materialLayout, layoutWarnings},
                                       [this] { window->PlateSettingsMenuItem->trigger(); });
    EXPECT_TRUE(answered);
    EXPECT_EQ(CurrentJob->PlateObject()->Width, 12000);
    EXPECT_EQ(CurrentJob->PlateObject()->Height, 5000);
    EXPECT_EQ(CurrentJob->MaterialType, 2);
    EXPECT_EQ(materialShown, QStringLiteral("120,00x50,00"));
    EXPECT_EQ(warnings, GetLanguageText(27710)) << "nothing to warn of";

    // "Senden" (F9) engraves on the default machine: a G-code file with the extension offered.
    const int cnc = machineNamed(QStringLiteral("CNC-3020"));
    ASSERT_GT(cnc, 0);
    ProgramOptions->DefaultIndex = cnc;
    ProgramOptions->DirSend = testsupport::makeTempFolder(QStringLiteral("send"));
    CurrentJob->OutputDevice = 0;
    const QString program = ProgramOptions->DirSend + QStringLiteral("/sign");
    // Cleared so that messageCount() below counts this output alone.
    prompts->clear();
    // The file name is answered without an extension; the file checked below carries .nc.
    prompts->answerFile(program);
    window->Senden1->trigger();
    // One word afterwards: the file written.
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_TRUE(prompts->lastMessage().contains(program + QStringLiteral(".nc")))
        << prompts->lastMessage().toStdString();
    QFile gcode(program + QStringLiteral(".nc"));
    ASSERT_TRUE(gcode.open(QIODevice::ReadOnly));
    // G01 is the G-code word for a straight move at feed rate, so the file holds motion and not
    // just a header.
    EXPECT_TRUE(gcode.readAll().contains("G01"));

    // "Drucken" prints the plate: without a printer, into a PDF file.
    prompts->clear();
    window->PrintMenuButton->trigger();
    const QString pdf = printing::lastPrintoutFile();
    ASSERT_FALSE(pdf.isEmpty());
    // One word afterwards: the file the stand-in printer wrote.
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_TRUE(prompts->lastMessage().contains(pdf)) << prompts->lastMessage().toStdString();
    QFile printout(pdf);
    ASSERT_TRUE(printout.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printout.read(5).startsWith("%PDF"));
}

TEST_F(PlateDialogTest, APlateTooLargeForTheUsersSheetIsRefusedNamingBothSizes) {
    UserData.Rights[int(UserRight::PlateOptions)] = true;
    // A label sheet of the user's own: 210 x 297 mm with 5 mm margins.
    TSheetLayout& sheet = CurrentJob->PrintLayout;
    sheet.PageWidth = 21000;
    sheet.PageHeight = 29700;
    // The margins leave 200 mm of the 210 mm width, so a plate of 205 mm is narrower than the page
    // and still does not fit.
    sheet.MarginLeft = sheet.MarginRight = sheet.MarginTop = sheet.MarginBottom = 500;
    ProgramOptions->XSize = ProgramOptions->YSize = 100000;
    uitest::addDefaultRectangle(1000, 1000, 11000, 4000);
    runModal(window->PlateSettingsMenuItem, [] {
        PlateDialog->BreiteEdit->setText(QStringLiteral("205"));
        PlateDialog->HoeheEdit->setText(QStringLiteral("100"));
        PlateDialog->OKButtonClick();
    });
    EXPECT_EQ(sheet.PageWidth, 21000) << "the user's sheet stays";
    const QString refusal = GetLanguageText(42710).arg(QStringLiteral("205,00 x 100,00 mm"),
                                                       QStringLiteral("210,00 x 297,00 mm"));
    prompts->clear();
    window->PrintMenuButton->trigger();
    EXPECT_EQ(prompts->lastMessage(), refusal);
}

TEST_F(PlateDialogTest, CancelKeepsANewPictureAndAPickedColourOutOfTheJob) {
    UserData.Rights[int(UserRight::PlateOptions)] = true;
    const QString picture = testsupport::makeTempFolder(QStringLiteral("pic")) + QStringLiteral("/back.bmp");
    QImage image(5, 5, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture, "BMP"));
    const uint32_t colour = CurrentJob->BorderLineColor;
    // chooseColor is a replaceable function: a returned colour is a confirmed pick, nullopt a
    // cancelled one, and the test needs no colour dialog.
    PlateDialog->chooseColor = [](const QColor&) -> std::optional<QColor> { return QColor(Qt::red); };
    runModal(window->PlateSettingsMenuItem, [&] {
        // The answer is given first because the button asks for the file at once.
        prompts->answerFile(picture);
        PlateDialog->LoadBackgroundPicButtonClick();
        // Inside the dialog the picture's name is already shown, though the job has nothing of it
        // until OK.
        EXPECT_TRUE(PlateDialog->UseBackgroundPicCheck->text().contains(QStringLiteral("back.bmp")));
        PlateDialog->ChangeBorderLineColorButtonClick();
        PlateDialog->CancelButtonClick();
    });
    EXPECT_TRUE(CurrentJob->BackgroundPicture.isNull());
    EXPECT_EQ(CurrentJob->BorderLineColor, colour);

    // A cancelled pick keeps the colour; a confirmed one reaches the job on OK.
    PlateDialog->chooseColor = [](const QColor&) -> std::optional<QColor> { return std::nullopt; };
    runModal(window->PlateSettingsMenuItem, [] {
        PlateDialog->ChangeBorderLineColorButtonClick();
        PlateDialog->OKButtonClick();
    });
    EXPECT_EQ(CurrentJob->BorderLineColor, colour);
    PlateDialog->chooseColor = [](const QColor&) -> std::optional<QColor> { return QColor(Qt::red); };
    runModal(window->PlateSettingsMenuItem, [] {
        PlateDialog->ChangeBorderLineColorButtonClick();
        PlateDialog->OKButtonClick();
    });
    // Red is in the low byte, so QColor's red arrives as 0x0000FF and not 0xFF0000.
    EXPECT_EQ(CurrentJob->BorderLineColor, 0x0000FFu);
}

TEST_F(PlateDialogTest, LoadingAPlateFileAppliesItsMaterialFromTheShippedCatalogue) {
    CurrentJob->MaterialType = 1;
    CurrentJob->MaterialColor = 3; // laminate, blue on white
    CurrentJob->FileName = testsupport::makeTempFolder(QStringLiteral("jobs")) + QStringLiteral("/m.bxf");
    ASSERT_TRUE(CurrentJob->SaveJob());
    // 5 and 6 are set after saving, so finding other colours afterwards shows that loading put
    // them there.
    CurrentJob->SurfaceColor = 5;
    CurrentJob->CoreColor = 6;
    ASSERT_TRUE(CurrentJob->LoadJob());
    EXPECT_EQ(CurrentJob->MaterialColor, 3);
    // This is 0x800000, blue in the high byte; the core colour below is 0xFFFFFF, white, and is
    // also taken as the fill colour.
    EXPECT_EQ(CurrentJob->SurfaceColor, 8388608u);
    EXPECT_EQ(CurrentJob->CoreColor, 16777215u);
    EXPECT_EQ(ProgramOptions->FillCol, 16777215);

    // The wood of the catalogue is drawn from its picture.
    PlateDialog->MaterialIndex = 4;
    PlateDialog->ColorIndex = 1;
    PlateDialog->ApplyMaterial(0);
    EXPECT_EQ(CurrentJob->SurfacePictureMode, 1);
    // A QImage is null when its file cannot be read, so this checks that the picture exists and
    // can be decoded.
    EXPECT_FALSE(QImage(CurrentJob->SurfacePictureFile).isNull())
        << CurrentJob->SurfacePictureFile.toStdString();
}

TEST_F(PlateDialogTest, TextOnACircleKeepsTheAnchorOfTheBlock) {
    UserData.Rights[int(UserRight::EasyArc)] = true;
    // With nothing selected the action answers with message 6; with two blocks, further down, with
    // 223. One selected block opens the dialog.
    window->TexttoCircleTBXItem->trigger();
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(6));

    TQVObject* block = textBlock(QStringLiteral("QUORVEL"));
    TQVObject* other = textBlock(QStringLiteral("AB"));
    CurrentJob->ClearAllPoints();
    window->repaint();
    CurrentSelection->SelectAll();
    window->TexttoCircleTBXItem->trigger();
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(223));

    CurrentSelection->DeselectAll();
    (void)other;
    block->ReferenceKind = apCenter;
    block->ReferenceX = block->ReferenceY = 5000;
    block->BoxLeft = block->BoxRight = block->BoxTop = block->BoxBottom = 5000;
    LayoutTextBlock(block->GroupId);
    CurrentSelection->SelectGroup(block->GroupId);
    ASSERT_EQ(CurrentSelection->SelectedCount(), 1);
    const int32_t x0 = block->ReferenceX, y0 = block->ReferenceY;
    runModal(window->TexttoCircleTBXItem, [] {
        TextAnKreis->TempEdit->setText(QStringLiteral("40"));
        TextAnKreis->OkButtonClick();
    });
    // The typed 40 is a radius in millimetres, stored as 4000.
    EXPECT_EQ(block->Part->Radius, 4000);
    // A sum of 1800 means that start and end lie equally far from 900, so the text is centred
    // there.
    EXPECT_EQ(block->Part->StartAngle + block->Part->EndAngle, 1800);
    EXPECT_EQ(block->ReferenceX, x0);
    EXPECT_EQ(block->ReferenceY, y0);
    // Drawn again, the block's anchor is where it was before.
    block->ReferenceX = block->ReferenceY = 0;
    // The reference was zeroed, so the repaint has to bring the anchor back; one unit of rounding
    // is allowed.
    window->Zeichenflaeche->repaint();
    EXPECT_NEAR(block->ReferenceX, x0, 1);
    EXPECT_NEAR(block->ReferenceY, y0, 1);
    EXPECT_NE(block->CircleCenterY, y0); // the circle moved with the block
}

TEST_F(PlateDialogTest, TheLetterEditorNeedsASelectedTextBlock) {
    window->ExtTextEditObjPMenuItem->trigger();
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(6));
    TQVObject* block = textBlock(QStringLiteral("AB"));
    CurrentSelection->SelectObject(block);
    runModal(window->ExtTextEditObjPMenuItem, [] {
        ASSERT_TRUE(ExtendedTextEditWin);
        // One entry for the whole block, not one for each of its two letters.
        EXPECT_EQ(ExtendedTextEditWin->model().size(), 1u);
        ExtendedTextEditWin->CancelButtonClick();
    });
}

} // namespace
