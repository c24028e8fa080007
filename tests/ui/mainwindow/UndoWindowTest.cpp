// Undo in the real main window: every command that changes the job, then
// Edit > Undo, gives back the plate file the job was before.
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>

#include "core/BinaryStream.h"
#include "model/Globals.h"
#include "model/ObjectRecord.h"
#include "model/JobUndo.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextBlockLayout.h"
#include "model/TextLetters.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/TestEnvironment.h"
#include "ui/common/CommandBracket.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/mainwindow/EditCommands.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/rollup/ObjektSettings.h"
#include "ui/ProgramWindowFixture.h"
#include "ui/UiFixture.h"
#include "ui/rollup/ZintModuleSettings.h"

namespace {

class UndoWindowTest : public uitest::ProgramWindowFixture {
  protected:
    void SetUp() override {
        ProgramWindowFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so the failure has to be
        // asked for before window is used.
        if (HasFatalFailure()) return;
        window->activateWindow();
        // Key presses and focus in the tests need the window to be active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        surface = window->Zeichenflaeche;
        // No meta-object of its own: found by its name.
        bracket = static_cast<ui::CommandBracket*>(window->findChild<QObject*>(QStringLiteral("CommandBracket")));
        // The cast passes a null on unchanged, so a bracket that was not found stops the test
        // here.
        ASSERT_NE(bracket, nullptr);
        folder = testsupport::makeTempFolder(QStringLiteral("undo"));
        surface->repaint();
    }

    // Lets the command the input began come to its end.
    void settle() {
        // Polls up to 300 times, about three seconds in all. The wait runs the event loop, so
        // timers and queued events of the command can finish; a bracket that has already settled
        // costs no wait.
        for (int i = 0; i < 300 && !bracket->settle(); ++i)
            QTest::qWait(10);
        ASSERT_FALSE(model::jobCommandOpen());
    }
    // The job as its plate file holds it.
    QByteArray plateBytes() {
        // SaveJob writes to the job's own FileName, so the name is swapped for the save and put
        // back afterwards. The job then goes on under its old name, and each call overwrites the
        // same file.
        const QString name = CurrentJob->FileName;
        CurrentJob->FileName = folder + QStringLiteral("/undo.bxf");
        EXPECT_TRUE(CurrentJob->SaveJob());
        QFile f(CurrentJob->FileName);
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        CurrentJob->FileName = name;
        return bytes;
    }
    // Every object as the plate file stores it, the plate first.
    static QList<QByteArray> records() {
        QList<QByteArray> all;
        // Written into memory one by one, these hold the objects alone, without the rest of the
        // plate file such as its preview picture. Index 0 is the plate.
        for (int i = 0; i < CurrentJob->Count(); ++i) {
            core::BinaryWriter w;
            CurrentJob->Items(i)->WriteObjectRecord(w, model::RecordWriteContext{});
            all << w.take();
        }
        return all;
    }
    // A laid-out TrueType text block with its letters.
    static int32_t addText(const QString& text, int32_t top) {
        // Block and letters belong together through this id. The block is added first, then one
        // object for each letter, and the layout runs last, when the whole group is in the job.
        const int32_t id = CurrentJob->NewGroupId();
        auto block = std::make_unique<TQVObject>();
        // Has to come before the assignments below, which would otherwise be overwritten by the
        // defaults.
        TQVJob::CopyObject(DefaultObject, block.get());
        block->Kind = qokTextBlock;
        block->GroupId = id;
        block->FlagSet = TextFlag | TWXCENTER | TWYCENTER | TWHORLIMIT;
        block->Part.edit().Lines = QStringList{text};
        block->Part.edit().FontHeight = 1000;
        block->TrueType = 1;
        block->Part.edit().LineSpacing = block->Part.edit().CondensingFactor = 1.0;
        // The box is 8000 wide and 1000 high, matching Width and Height. With a top of 1500 it
        // reaches from 1500 to 2500.
        block->BoxLeft = 1000;
        block->BoxTop = top;
        block->BoxRight = 9000;
        block->BoxBottom = top + 1000;
        block->Width = 8000;
        block->Height = 1000;
        block->ReferenceKind = apTopLeft;
        // Read now, since block is null once it has been moved into the job.
        const QString font = block->Part->FontName;
        CurrentJob->AddObject(std::move(block));
        int32_t index = 0;
        for (const QString& letter : model::letterTexts(text)) {
            auto ch = std::make_unique<TQVObject>();
            ch->Kind = qokCharacter;
            ch->GroupId = id;
            // Letters count from 1 in reading order.
            ch->GroupIndex = ++index;
            ch->Part.edit().FontName = font;
            ch->Part.edit().FontHeight = 1000;
            ch->TrueType = 1;
            ch->AddLine(letter);
            CurrentJob->AddObject(std::move(ch));
        }
        // The letters have no positions so far; the layout gives them theirs, after the job has
        // been told of the new group members.
        CurrentJob->GroupKeysChanged();
        LayoutTextBlock(id);
        return id;
    }
    // A rectangle and a text, nothing selected, nothing to undo.
    void scene() {
        // The selection is emptied before the objects in it are deleted.
        CurrentSelection->DeselectAll();
        // Goes from the back so that a deletion does not shift the indexes still to come, and
        // stops at 1 to keep the plate.
        for (int i = CurrentJob->Count() - 1; i >= 1; --i)
            CurrentJob->DeleteObject(i);
        rectangle = uitest::addDefaultRectangle(2000, 5000, 4000, 7000, 1);
        textId = addText(QStringLiteral("Raum A-12"), 1500);
        // Building the scene must not count as a step, or Undo would be enabled before the tested
        // command.
        model::forgetUndoStep();
        // The mark tool makes later clicks select instead of draw.
        window->MarkTBXItem->trigger();
        surface->repaint();
    }

    // Selects the text as a click on it does.
    void clickText() {
        // The middle of the text box, which spans 1000 to 9000 across and 1500 to 2500 down.
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, onSurface(5000, 2000));
        settle();
        ASSERT_TRUE(CurrentJob->GroupBlock(textId)->Selected);
    }

    ui::DrawingSurface* surface = nullptr;
    ui::CommandBracket* bracket = nullptr;
    QString folder;
    // Replaced by each scene(), which deletes the previous objects; a pointer kept from an earlier
    // scene must not be used.
    TQVObject* rectangle = nullptr;
    int32_t textId = 0;
};

// Each case runs on a new scene: prepare, record the job, run the command, undo it, and compare
// with the record. A new command that changes the job needs only another row in the table.
TEST_F(UndoWindowTest, EveryCommandOnTheJobIsUndone) {
    const QString dxf = folder + QStringLiteral("/line.DXF");
    {
        QFile f(dxf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A minimal drawing of group codes and values: one LINE from (0, 0), codes 10 and 20, to
        // (10, 5), codes 11 and 21.
        f.write("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n10\n21\n5\n0\nENDSEC\n0\nEOF\n");
    }
    // Takes a pointer to member, so one helper serves every drawing tool: it chooses the tool and
    // drags out a shape from (5000, 5000) to (8000, 7000).
    auto tool = [this](QAction* TForm1::*item) {
        return [this, item] {
            (window.get()->*item)->trigger();
            drag(onSurface(5000, 5000), onSurface(8000, 7000));
        };
    };
    // Captures this and not the pointer, so it selects the rectangle of the current scene.
    auto selectRectangle = [this] { CurrentSelection->SelectObject(rectangle); };
    auto selectText = [this] { clickText(); };
    struct Case {
        const char* name;
        // An empty function here means no preparation; it is tested before the call because
        // calling an empty std::function throws.
        std::function<void()> prepare; // before the job is taken as it was
        std::function<void()> command;
    };
    const Case cases[] = {
        {"rectangle tool", {}, tool(&TForm1::RectangleTBXItem)},
        {"ellipse tool", {}, tool(&TForm1::CircleTBXItem)},
        {"freehand tool", {}, tool(&TForm1::PaintbrushTBXItem)},
        {"drill",
         {},
         [this] {
             window->DrillTBXItem->trigger();
             window->DrillTypeComboBox->setCurrentIndex(1);
             QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, onSurface(7000, 3000));
         }},
        {"delete", selectRectangle, [this] { window->Lschen1->trigger(); }},
        {"move with a key", selectRectangle,
         [this] {
             // The key is meant for the drawing surface, so that gets the focus first.
             surface->setFocus();
             QTest::keyClick(surface, Qt::Key_Right);
         }},
        {"move with the mouse", selectRectangle,
         [this] { drag(onSurface(3000, 6000), onSurface(5000, 6500)); }},
        {"roll-up apply", selectRectangle,
         [] {
             ObjektSettings->BreiteEdit->setText(QStringLiteral("50"));
             ObjektSettings->GenerateButton->click();
         }},
        {"barcode conversion", selectText,
         [this] {
             // Stands in for showing the dialog: it presses OK in the barcode dialog and tells
             // whether that was accepted. Any other dialog counts as not accepted.
             ObjektSettings->runDialog = [](QDialog& d) {
                 auto* zint = dynamic_cast<TZintModuleSettings*>(&d);
                 if (!zint) return false;
                 zint->OKButton->click();
                 return zint->result() == QDialog::Accepted;
             };
             window->SM_BarCodeFontButton->trigger();
         }},
        {"import",
         {},
         [this, dxf] {
             // The answer must be ready before the trigger, since the import asks for its file
             // while it runs.
             prompts->answerFile(dxf);
             window->ImportTBXItem->trigger();
         }},
        {"paste", selectRectangle,
         [this] {
             // Two triggers, but a single Undo has to give back the job from before both.
             window->CopyTBXItem->trigger();
             window->PasteTBXItem->trigger();
         }},
        {"quick align", selectRectangle, [this] { window->AlignRightTBXItem->trigger(); }},
        {"weld", selectText, [this] { window->WeldTBXItem->trigger(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene();
        if (c.prepare) c.prepare();
        // Taken after prepare, so the selection made there belongs to the state Undo must restore.
        const QByteArray before = plateBytes();
        const QList<QByteArray> objects = records();
        const int count = CurrentJob->Count();
        {
            // What the user's press or key opens; commands triggered here have none.
            model::JobCommand command;
            // The command object ends with this block, before settle() checks that no job command
            // is open.
            c.command();
        }
        settle();
        // Only the import may show a message; from any other command it means that something was
        // refused.
        EXPECT_FALSE(prompts->messageCount() > 0 && std::string(c.name) != "import")
            << prompts->lastMessage().toStdString();
        prompts->clear();
        // Without a change the comparison after Undo would pass for a command that did nothing.
        ASSERT_NE(plateBytes(), before) << "the command changed nothing (" << count << " objects)";
        ASSERT_TRUE(window->UndoMenuItem->isEnabled());
        window->UndoMenuItem->trigger();
        EXPECT_EQ(CurrentJob->Count(), count);
        // Compares the stored content and order of all objects, which holds for every case, the
        // weld included.
        EXPECT_EQ(records(), objects);
        // The file's preview picture is the screen's. After a weld, Undo repaints the whole
        // plate, so the still-selected letters show in the selection colour where the click
        // had only framed the block; every object is back as it was.
        if (std::string(c.name) != "weld") EXPECT_EQ(plateBytes(), before);
    }
}

TEST_F(UndoWindowTest, ADrilledHoleGoesWithUndoAfterAClickElsewhere) {
    scene();
    const QByteArray before = plateBytes();
    const int count = CurrentJob->Count();
    // The scene has forgotten its own steps, so the step undone below can only come from the
    // drill.
    EXPECT_FALSE(window->UndoMenuItem->isEnabled());
    window->DrillTBXItem->trigger();
    window->DrillTypeComboBox->setCurrentIndex(1);
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, onSurface(7000, 3000));
    settle();
    ASSERT_EQ(CurrentJob->Count(), count + 1);
    // Selecting with the mouse changes nothing Undo gives back.
    window->MarkTBXItem->trigger();
    // An empty spot: the rectangle ends at 4000 across, the text at 9000, and the hole is at
    // (7000, 3000).
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, onSurface(9500, 9500));
    settle();
    EXPECT_TRUE(window->UndoMenuItem->isEnabled());
    // Has to remove the hole, so the click in between may neither replace the drill's step nor add
    // one of its own.
    window->UndoMenuItem->trigger();
    EXPECT_EQ(CurrentJob->Count(), count);
    EXPECT_EQ(plateBytes(), before);
}

TEST_F(UndoWindowTest, ABarcodeTheTextCannotBeLeavesTheTextAsItWas) {
    scene();
    clickText();
    const QByteArray before = plateBytes();
    QString shown;
    // Acts as a user who picks another barcode type, presses OK, and cancels when the dialog does
    // not accept it.
    ObjektSettings->runDialog = [&shown](QDialog& d) {
        auto* zint = dynamic_cast<TZintModuleSettings*>(&d);
        if (!zint) return false;
        shown = zint->BarcodeTypeComboBox->currentText();
        // Code 11 encodes only digits and the hyphen, so the letters and the space of "Raum A-12"
        // cannot be converted.
        zint->BarcodeTypeComboBox->setCurrentIndex(ui::itemOfSymbology(tBARCODE_CODE11));
        zint->BarcodeTypeComboBoxChange();
        zint->OKButton->click();
        // A refused OK leaves the result other than Accepted, and the dialog then has to be closed
        // through Cancel.
        if (zint->result() == QDialog::Accepted) return true;
        zint->CancelButton->click();
        return false;
    };
    window->SM_BarCodeFontButton->trigger();
    EXPECT_EQ(shown, QStringLiteral("Code 128 (ISO 15471)"));
    ASSERT_EQ(prompts->messageCount(), 1);
    EXPECT_TRUE(prompts->lastMessage().contains(QStringLiteral("Code 11")));
    // The button must not stay pressed, because the text has kept its font kind 0.
    EXPECT_FALSE(window->SM_BarCodeFontButton->isChecked());
    EXPECT_EQ(CurrentJob->GroupBlock(textId)->Part->FontKind, 0);
    EXPECT_EQ(plateBytes(), before);
}

TEST_F(UndoWindowTest, TheRollUpTurnsATextIntoABarcodeOnlyWhenTheSymbologyEncodesIt) {
    scene();
    clickText();
    TQVObject* text = CurrentJob->GroupBlock(textId);
    // Set before the bytes are taken, so this edit is part of the state the refused conversion
    // must leave alone.
    text->Zint.edit().BarcodeType = tBARCODE_CODE11;
    const QByteArray before = plateBytes();
    ObjektSettings->FontTypeComboBox->setCurrentIndex(ui::FontKindBarcode);
    ObjektSettings->GenerateButton->click();
    ASSERT_EQ(prompts->messageCount(), 1);
    EXPECT_TRUE(prompts->lastMessage().contains(QStringLiteral("Code 11")));
    EXPECT_EQ(text->Part->FontKind, 0);
    EXPECT_EQ(plateBytes(), before);

    // Clears the first refusal, so the count below belongs to the second attempt alone.
    prompts->clear();
    // Only the symbology changes; the roll-up keeps its barcode choice from above. Code 128 can
    // encode letters, digits, space and hyphen, so the same text now passes.
    text->Zint.edit().BarcodeType = tBARCODE_CODE128;
    ObjektSettings->GenerateButton->click();
    EXPECT_EQ(prompts->messageCount(), 0) << prompts->lastMessage().toStdString();
    EXPECT_EQ(CurrentJob->GroupBlock(textId)->Part->FontKind, ui::FontKindBarcode);
}

} // namespace
