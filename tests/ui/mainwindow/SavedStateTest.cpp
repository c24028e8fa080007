// The saved state as File > Open, File > Exit and an unattended job's keeping
// aside see it: every edit of the plate, by whatever route, is a change; a look
// at it or a new empty form is none.
#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryFile>
#include <QtTest/QTest>
#include <array>
#include <cstring>
#include <functional>
#include <tuple>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/files/KeptPlate.h"
#include "model/files/PlateFileHeader.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/dialogs/EditOptWin.h"
#include "support/HangGuard.h"
#include "support/TestEnvironment.h"
#include "ui/ModalScript.h"
#include "ui/ProgramWindowFixture.h"
#include "ui/UiFixture.h"
#include "ui/common/Globals.h"
#include "ui/output/PlateDefErrorList.h"
#include "ui/output/PrinterLayoutDef.h"
#include "ui/plate/NewDialog.h"
#include "ui/plate/PlateDialog.h"
#include "ui/rollup/ObjektSettings.h"
#include "ui/text/TextTablePanel.h"
#include "ui/wizards/ScaleWizard.h"

namespace {

class SavedStateTest : public uitest::ProgramWindowFixture {
  protected:
    void SetUp() override {
        ProgramWindowFixture::SetUp();
        folder = testsupport::makeTempFolder(QStringLiteral("saved"));
    }
    // A plate with one box, written by File > Save under its own name.
    void savedPlate() {
        if (CurrentSelection) CurrentSelection->DeselectAll();
        while (CurrentJob->Count() > 1)
            CurrentJob->DeleteObject(1);
        box = uitest::addDefaultRectangle(2000, 2000, 4000, 4000);
        CurrentJob->FileName = folder + QStringLiteral("/plate.bxf");
        ASSERT_TRUE(window->Speichern2Click());
        ASSERT_TRUE(CurrentJob->Saved());
        window->Zeichenflaeche->repaint();
    }
    void clickBox() {
        QTest::mouseClick(window->Zeichenflaeche, Qt::LeftButton, Qt::NoModifier, onSurface(3000, 3000));
    }
    // The modal dialog open shows, answered by act; the material layout a new plate size
    // offers after it, and its list of warnings, are taken as offered. No answer waits long.
    template <class Dialog>
    void answer(const std::function<void()>& open, const std::function<void(Dialog*)>& act) {
        uitest::ModalScript script(3000), layout(3000), warnings(3000);
        script.on<Dialog>(act);
        layout.on<ui::TPrinterLayoutDef>([](ui::TPrinterLayoutDef* d) { d->OkButton->click(); });
        warnings.on<ui::TPlateDefErrorList>([](ui::TPlateDefErrorList* d) { d->OKButton->click(); });
        open();
        EXPECT_TRUE(script.answered());
        EXPECT_FALSE(script.timedOut() || layout.timedOut() || warnings.timedOut());
    }
    void plateDialog(const std::function<void()>& open, const std::function<void(TPlateDialog*)>& act) {
        answer<TPlateDialog>(open, act);
    }
    // The scale wizard from its menu, run to its last page and finished, or cancelled.
    void scaleWizard(bool finish) {
        answer<TScalWizWin>([this] { window->ScaleWizTBXItem->trigger(); }, [finish](TScalWizWin* w) {
            if (!finish) return w->CancelButtonClick();
            while (w->NextButton->isEnabled())
                w->NextButtonClick();
            w->CancelButtonClick();
        });
    }
    // Whether File > Open asks to save first (cancelled either way).
    bool openAsks() {
        prompts->clear();
        prompts->answer(platform::PromptResult::Cancel);
        prompts->answerFile(QString());
        window->OpenTBXItem->trigger();
        const bool asked = prompts->messageCount() > 0;
        prompts->clear();
        return asked;
    }
    // Whether File > Exit asks (cancelled); a window that closed is shown again.
    bool exitAsks() {
        prompts->clear();
        prompts->answer(platform::PromptResult::Cancel);
        window->close();
        const bool asked = prompts->messageCount() > 0;
        if (!window->isVisible()) {
            ProgramClosing = false;
            window->show();
        }
        prompts->clear();
        return asked;
    }
    // Whether an unattended job would keep the plate aside before replacing it.
    bool keptAside() {
        const model::KeptPlate kept = model::keepUnsavedPlate(*CurrentJob, folder + QStringLiteral("/aside"));
        EXPECT_TRUE(kept.ok);
        return !kept.path.isEmpty();
    }

    // Whether a save now would write the bytes the file holds, the picture (a save draws it anew)
    // and the print arrangement (the plate count, columns and rows an output copies in) aside. It
    // writes into a file of its own, so the plate counts as saved afterwards.
    bool saveWritesWhatTheFileHolds() {
        QFile file(CurrentJob->FileName);
        if (!file.open(QIODevice::ReadOnly)) return false;
        QByteArray held = file.readAll();
        // After the magic and the version tag (a short string of 256 bytes): the picture's pixels,
        // then four sizes of the material and the arrangement.
        const qsizetype picture = 4 + 256;
        const qsizetype pixels = qsizetype(model::kPreviewSize) * model::kPreviewSize * 4;
        const qsizetype arrangement = picture + pixels + 16;
        if (held.size() < arrangement + 12) return false;
        const auto storedInt = [&held](qsizetype at) {
            int32_t v = 0;
            std::memcpy(&v, held.constData() + at, sizeof v);
            return v;
        };
        const std::array<int32_t, 3> kept{CurrentJob->PlateCount, CurrentJob->Columns, CurrentJob->Rows};
        CurrentJob->PlateCount = storedInt(arrangement);
        CurrentJob->Columns = storedInt(arrangement + 4);
        CurrentJob->Rows = storedInt(arrangement + 8);
        QTemporaryFile now;
        const bool written = now.open() && CurrentJob->SaveJob(now.handle());
        std::tie(CurrentJob->PlateCount, CurrentJob->Columns, CurrentJob->Rows) =
            std::tie(kept[0], kept[1], kept[2]);
        if (!written) return false;
        QFile again(now.fileName());
        if (!again.open(QIODevice::ReadOnly)) return false;
        QByteArray bytes = again.readAll();
        for (QByteArray* b : {&held, &bytes})
            if (b->size() >= picture + pixels) b->replace(picture, pixels, QByteArray(pixels, '\0'));
        return held == bytes;
    }
    QAction* materialLayout() const { return window->findChild<QAction*>(QStringLiteral("EditMaterialLayoutItem")); }
    void materialLayoutOk(const QString& margin) {
        answer<ui::TPrinterLayoutDef>([this] { materialLayout()->trigger(); }, [margin](ui::TPrinterLayoutDef* d) {
            if (!margin.isEmpty()) d->BorderLeftEdit->setText(margin);
            d->OkButton->click();
        });
    }
    // The plate saved with a piece position the material layout derives from its fields (a stored 0
    // that its OK writes as the page width) and the page offsets an earlier print copied in, then
    // opened from its file as a user opens it.
    void derivedPositionOpened() {
        TSheetLayout& s = CurrentJob->PrintLayout;
        s.AutoRaster = 1;
        s.PositionCount = 1;
        CurrentJob->PositionListX = CurrentJob->PositionListY = QStringList{QStringLiteral("0")};
        CurrentJob->PageOffsetsX = CurrentJob->PageOffsetsY = QStringList{QStringLiteral("10000")};
        ASSERT_TRUE(window->Speichern2Click());
        prompts->clear();
        prompts->answerFile(CurrentJob->FileName);
        window->OpenTBXItem->trigger();
        prompts->clear();
        ASSERT_TRUE(CurrentJob->Saved());
        ASSERT_EQ(CurrentJob->PositionListX, QStringList{QStringLiteral("0")});
    }
    void gridOk(const QString& step) {
        answer<TEditOptWin>([this] { window->GridTBXItem->trigger(); }, [step](TEditOptWin* d) {
            if (!step.isEmpty()) d->horEdit()->setText(step);
            d->okButton()->click();
        });
    }

    QString folder;
    TQVObject* box = nullptr;
};

TEST_F(SavedStateTest, AMoveByTheKeysIsAChangeAndALookIsNone) {
    struct Command {
        const char* what;
        bool changes;
        std::function<void()> run;
    };
    const Command commands[] = {
        {"three presses of Down", true,
         [this] {
             clickBox();
             window->Zeichenflaeche->setFocus();
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(window->Zeichenflaeche, Qt::Key_Down);
         }},
        {"a drag with the mouse", true,
         [this] {
             clickBox();
             drag(onSurface(3000, 3000), onSurface(3000, 3000) + QPoint(40, 20));
         }},
        {"Edit > Delete", true,
         [this] {
             window->SelectAllMenuItem->trigger();
             window->Lschen1->trigger();
         }},
        {"the roll-up's apply", true,
         [this] {
             clickBox();
             ObjektSettings->BreiteEdit->setText(QStringLiteral("50"));
             ObjektSettings->GenerateButton->click();
         }},
        {"the plate dialog's OK with a new width", true,
         [this] {
             plateDialog([this] { window->PlateSettingsMenuItem->trigger(); }, [](TPlateDialog* d) {
                 d->BreiteEdit->setText(QStringLiteral("150"));
                 d->OKButtonClick();
             });
         }},
        {"a cell of the text table", true,
         [this] {
             QAbstractItemModel* m = window->TabPanel->view()->model();
             ASSERT_TRUE(m->setData(m->index(0, 0), QStringLiteral("typed"), Qt::EditRole));
         }},
        {"the scale wizard", true, [this] { scaleWizard(true); }},
        {"the material layout's OK with a new left margin", true, [this] { materialLayoutOk(QStringLiteral("7")); }},
        {"the grid's OK with a new step", true, [this] { gridOk(QStringLiteral("10")); }},
        {"the zero point moved", true, [] { ProgramOptions->XOrigin += 500; }},
        {"another measure system", true, [] { ProgramOptions->MSystem = ProgramOptions->MSystem == 3 ? 1 : 3; }},
        {"a click that selects", false, [this] { clickBox(); }},
        {"a click inside the selection", false,
         [this] {
             clickBox();
             clickBox();
         }},
        {"zoom in", false, [this] { window->ZoomInTBXItem->trigger(); }},
        {"scrolling", false,
         [this] {
             window->ZoomInTBXItem->trigger();
             window->HorizontalScrollBarScroll(40);
             window->VerticalScrollBarScroll(40);
         }},
        {"the plate dialog's OK with nothing changed", false,
         [this] {
             plateDialog([this] { window->PlateSettingsMenuItem->trigger(); },
                           [](TPlateDialog* d) { d->OKButtonClick(); });
         }},
        {"the scale wizard cancelled", false, [this] { scaleWizard(false); }},
        {"the material layout's OK with nothing changed", false, [this] { materialLayoutOk(QString()); }},
        {"the material layout's OK as shown over a derived position", false,
         [this] {
             derivedPositionOpened();
             materialLayoutOk(QString());
         }},
        {"the grid's OK with nothing changed", false, [this] { gridOk(QString()); }},
        {"a new empty form", false,
         [this] {
             plateDialog([] { NewDialog->logic().SpeedButton1Click(); },
                           [](TPlateDialog* d) { d->OKButtonClick(); });
         }},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.what);
        const testsupport::HangGuard watchdog(c.what, std::chrono::seconds(30));
        savedPlate();
        c.run();
        window->Zeichenflaeche->repaint();
        EXPECT_EQ(keptAside(), c.changes);
        EXPECT_EQ(exitAsks(), c.changes);
        EXPECT_EQ(openAsks(), c.changes);
        // The one statement the check makes: saved exactly when a save would write what the file holds.
        // A new plate has no file yet: it counts as saved by its own rule.
        const bool saved = CurrentJob->Saved();
        if (QFile::exists(CurrentJob->FileName)) EXPECT_EQ(saved, saveWritesWhatTheFileHolds());
        EXPECT_EQ(saved, !c.changes);
        if (c.changes) {
            // Saved again, it is no change any more.
            ASSERT_TRUE(window->Speichern2Click());
            EXPECT_FALSE(exitAsks());
        }
    }
}

// A move by the keys shows the selection's new corners in the status bar, as a drag does.
TEST_F(SavedStateTest, TheStatusBarFollowsAMoveByTheKeys) {
    savedPlate();
    clickBox();
    const QString before = window->statusPanel(1)->text();
    window->Zeichenflaeche->setFocus();
    QTest::keyClick(window->Zeichenflaeche, Qt::Key_Down);
    const QString once = window->statusPanel(1)->text();
    QTest::keyClick(window->Zeichenflaeche, Qt::Key_Down);
    const QString twice = window->statusPanel(1)->text();
    EXPECT_TRUE(twice.startsWith(u'(')) << twice.toStdString();
    EXPECT_NE(before, once);
    EXPECT_NE(once, twice);
    EXPECT_EQ(box->BoxTop, 2000 + 2 * ProgramOptions->SStepY);
}

} // namespace
