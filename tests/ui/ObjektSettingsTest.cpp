/*
 * Drives the roll-up settings window through its own methods and widgets, with a fake timer and a
 * fake source for the tool in use. The fixture sets up the model, the options and an empty font
 * folder; a test then changes options or adds font files before it calls make(), so the window
 * starts with them. Objects from add() go into CurrentJob already selected, and ui::RefreshRollUp
 * brings them into the panels. The tests write model fields directly, so a changed value needs
 * such a refresh before it can be expected in an edit field.
 */
#include "ui/ObjektSettings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/SelectionServices.h"
#include "render/EngravingFontServices.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/TestEnvironment.h"
#include "ui/Globals.h"

namespace {

// Never fires by itself: start() ignores the interval and only sets the flag, and a test calls
// DynamicTimerTimer when the time is to have passed.
class FakeTimer : public ui::RollUpTimer {
  public:
    // The window takes ownership of the timer, so the constructor hands out the address of its
    // flag for the test to read and reset. That pointer is good only as long as the window lives.
    explicit FakeTimer(bool*& active) { active = &active_; }
    void start(int32_t) override { active_ = true; }
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }

  private:
    bool active_ = false;
};

// Keeps a reference to the fixture's tool, so a test that assigns a new value changes the answer
// of the next query without installing the service again.
class ToolServices : public model::SelectionServices {
  public:
    explicit ToolServices(uint8_t& tool) : tool_(tool) {}
    uint8_t toolInUse() override { return tool_; }

  private:
    uint8_t& tool_;
};

class ObjektSettingsTest : public ::testing::Test {
  protected:
    // Leaves the window unmade, as options and font files have to be in place before make().
    void SetUp() override {
        ui::resetUiFlags();
        model::installModelHooks({});
        model::createModelGlobals();
        model::installSelectionServices(std::make_unique<ToolServices>(tool));
        const QString base = testsupport::makeTempFolder(QStringLiteral("rollup"));
        options =
            &settings::createProgramOptions(TOptionPaths{base + "/program", base + "/data", base + "/docs"});
        fonts = base + QStringLiteral("/glyphs");
        QDir().mkpath(fonts);
        render::setEngravingFontFolder(fonts);
    }
    // The window goes first, while the options and model globals it works on still exist; the
    // service goes last, after the model.
    void TearDown() override {
        window.reset();
        render::setEngravingFontFolder(QString());
        settings::destroyProgramOptions();
        model::destroyModelGlobals();
        model::resetSelectionServices();
    }
    // Also sets the global ObjektSettings, since functions such as ui::RefreshRollUp take no
    // window argument. The timer's constructor fills timerActive here, so it is null before this
    // call.
    void make() {
        window = std::make_unique<TObjektSettings>(nullptr, std::make_unique<FakeTimer>(timerActive));
        ObjektSettings = window.get();
    }
    // The file stays empty; the tests need only its name in the folder. A failed assertion leaves
    // this helper alone: the test is marked as failed but runs on.
    void addFont(const char* name) {
        QFile f(fonts + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Outer box and box are the same, and the width and height follow from the edges. The job
    // becomes the owner, so the returned reference holds only while the object stays in the job.
    static TQVObject& add(uint8_t kind, int32_t l, int32_t t, int32_t r, int32_t b) {
        auto o = std::make_unique<TQVObject>();
        o->Kind = kind;
        o->BoxLeft = o->OuterLeft = l;
        o->BoxTop = o->OuterTop = t;
        o->BoxRight = o->OuterRight = r;
        o->BoxBottom = o->OuterBottom = b;
        o->Width = r - l;
        o->Height = b - t;
        o->ReferenceKind = 1;
        // Takes no arguments, so it comes after the box and the reference kind have been set on
        // the object.
        o->UpdateAnchor();
        // Selected from the start, so two calls in one test give a selection of two objects unless
        // the first is deselected.
        o->Selected = 1;
        return *CurrentJob->AddObject(std::move(o));
    }
    // Reads the button's rectangle at the time of the call, in the same coordinates the caption
    // mouse methods take.
    QPoint buttonCentre() const {
        const TNCButton& b = *window->CaptionButton;
        return QPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    }
    // QRect::bottom() is the last row inside the rectangle, so one is added to get the first row
    // below it: a panel at 0 with height 100 has bottom 99 and gives 100 here.
    int textPanelBottom() const { return window->TextPanel->geometry().bottom() + 1; }

    // Fixes the decimal comma that the expected texts such as "30,00" contain. As the first member
    // it is destroyed after the others.
    testsupport::LocaleScope locale_{QLocale(QLocale::German)};
    uint8_t tool = 0;
    bool* timerActive = nullptr;
    TProgramOption* options = nullptr;
    QString fonts;
    std::unique_ptr<TObjektSettings> window;
};

TEST_F(ObjektSettingsTest, ShowPanelOnARolledUpWindowOpensItToThatPanel) {
    make();
    // The height shrinks to the caption alone, so ShowPanel has to restore the client area as well
    // as switch panels.
    window->RollUp();
    EXPECT_TRUE(window->rolledUp());
    EXPECT_EQ(window->height(), window->captionHeight());
    window->ShowPanel(4);
    EXPECT_EQ(window->clientHeight(), textPanelBottom() + 49);
    EXPECT_EQ(window->height(), window->captionHeight() + window->clientHeight());
    EXPECT_TRUE(window->TextPanel->isVisibleTo(window.get()));
    EXPECT_FALSE(window->PosSizePanel->isVisibleTo(window.get()));
    // The window keeps its height: the user cannot resize it.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
}

TEST_F(ObjektSettingsTest, ThePlusButtonOpensTheReferencePanelBelowThePanel) {
    make();
    window->PosSizeButtonClick();
    // Taken before the reference panel opens, so the test can prove that the window grows by
    // exactly that panel's height and shrinks back to the same value.
    const int closed = window->clientHeight();
    window->ExtendButton1Click();
    EXPECT_TRUE(window->RefPanelShown);
    // Both extend buttons show one shared state: a click handled for the first must turn the
    // second to a minus too.
    EXPECT_EQ(window->ExtendButton2->text(), QStringLiteral("-"));
    EXPECT_EQ(window->RefPointPanel->y(), window->PosSizePanel->geometry().bottom() + 1);
    EXPECT_EQ(window->clientHeight(), closed + window->RefPointPanel->height());
    window->ExtendButton1Click();
    EXPECT_FALSE(window->RefPanelShown);
    EXPECT_EQ(window->clientHeight(), closed);
    EXPECT_EQ(window->ExtendButton1->text(), QStringLiteral("+"));
}

TEST_F(ObjektSettingsTest, TheCaptionButtonTogglesOnlyWhenReleasedOnIt) {
    make();
    const int open = window->clientHeight();
    // Pressed, dragged off, released elsewhere: nothing changes.
    window->captionMouseDown(buttonCentre());
    EXPECT_TRUE(window->CaptionButton->pressed);
    // Leaving the button clears the pressed look while the mouse is still down, and the release at
    // (5, 5) then must not toggle.
    window->captionMouseMove(QPoint(5, 5));
    EXPECT_FALSE(window->CaptionButton->pressed);
    window->captionMouseUp(QPoint(5, 5));
    EXPECT_EQ(window->clientHeight(), open);

    window->captionMouseDown(buttonCentre());
    window->captionMouseUp(buttonCentre());
    EXPECT_TRUE(window->rolledUp());
    EXPECT_FALSE(window->CaptionButton->pressed);
    // The second full click opens the window again, to the client height noted at the start.
    window->captionMouseDown(buttonCentre());
    window->captionMouseUp(buttonCentre());
    EXPECT_EQ(window->clientHeight(), open);
    // A double click on the button goes no further.
    EXPECT_TRUE(window->captionDoubleClick(buttonCentre()));
    // The return value tells whether the double click was used up: true on the button, false on
    // the rest of the caption.
    EXPECT_FALSE(window->captionDoubleClick(QPoint(5, 5)));
}

TEST_F(ObjektSettingsTest, AutomaticRollUpWaitsForThePointerToLeave) {
    options->UseDynamicRollup = true;
    make();
    QPoint pointer = window->frameGeometry().center();
    // Takes the place of the real cursor. The capture is by reference, so assigning to pointer
    // later moves it for the window too.
    window->pointerPosition = [&] { return pointer; };
    window->RollUp();
    *timerActive = false;
    // The flag was cleared just before, so a true value afterwards can only come from this move,
    // which has to open the window and start the timer.
    window->captionMouseMove(QPoint(5, 5));
    EXPECT_FALSE(window->rolledUp());
    EXPECT_TRUE(*timerActive);
    window->DynamicTimerTimer();
    EXPECT_FALSE(window->rolledUp()) << "the pointer is inside";
    // Lies 40 pixels beyond both the right and the bottom edge, so the next tick finds the pointer
    // outside, rolls the window up and stops the timer.
    pointer = window->frameGeometry().bottomRight() + QPoint(40, 40);
    window->DynamicTimerTimer();
    EXPECT_TRUE(window->rolledUp());
    EXPECT_FALSE(*timerActive);

    // With the option off the same move over the caption must leave the window rolled up.
    options->UseDynamicRollup = false;
    window->captionMouseMove(QPoint(5, 5));
    EXPECT_TRUE(window->rolledUp());
}

TEST_F(ObjektSettingsTest, TheToolPanelTitlesACreatingToolAndDisablesForOthers) {
    LoadLanguageFiles();
    make();
    tool = 0;
    window->ShowToolPanel();
    EXPECT_EQ(window->ObjektLabel->text(), QStringLiteral("---"));
    EXPECT_FALSE(window->BreiteEdit->isEnabled());
    EXPECT_FALSE(window->GenerateButton->isEnabled());
    EXPECT_FALSE(window->FontTypeComboBox->isEnabled());
    EXPECT_FALSE(window->RelativeCheckBox->isEnabled());
    EXPECT_TRUE(window->TextButton->isEnabled()) << "panel buttons stay usable";

    // Rolled up first, so that the calls for tool 4 have to open the window again and not just
    // enable its fields.
    window->RollUp();
    tool = 4;
    window->ShowToolPanel();
    ui::RollUpToolCommand(4);
    // The title holds at most the first 30 characters of the language text; left(30) returns a
    // shorter text whole.
    EXPECT_EQ(window->ObjektLabel->text(), GetLanguageText(93).left(30));
    EXPECT_FALSE(window->rolledUp());
    EXPECT_TRUE(window->BreiteEdit->isEnabled());
    EXPECT_TRUE(window->GenerateButton->isEnabled());

    // With a selection the title stays.
    add(qokRectangle, 0, 0, 100, 100);
    tool = 0;
    window->ShowToolPanel();
    EXPECT_EQ(window->ObjektLabel->text(), GetLanguageText(93).left(30));
}

TEST_F(ObjektSettingsTest, RefreshShowsTheSelectionOnceUntilCleared) {
    make();
    // The edges give a width of 4000 - 1000 = 3000, shown as 30,00, and a left edge of 1000, shown
    // as 10,00. Reference kind 1 matches the first radio button.
    TQVObject& r = add(qokRectangle, 1000, 2000, 4000, 3000);
    ui::RefreshRollUp();
    EXPECT_EQ(window->BreiteEdit->text(), QStringLiteral("30,00"));
    EXPECT_EQ(window->CBreiteEdit->text(), QStringLiteral("30,00"));
    EXPECT_EQ(window->PosXEdit->text(), QStringLiteral("10,00"));
    EXPECT_TRUE(window->RadioButtons[0]->isChecked());
    // Changed behind the window's back: UpdateFromSelection alone keeps the old 30,00, and only
    // RefreshRollUp makes the panels read the selection again.
    r.Width = 5000;
    window->UpdateFromSelection();
    EXPECT_EQ(window->BreiteEdit->text(), QStringLiteral("30,00")) << "panels are current";
    ui::RefreshRollUp();
    EXPECT_EQ(window->BreiteEdit->text(), QStringLiteral("50,00"));
}

TEST_F(ObjektSettingsTest, ReferenceRadioButtonsLeaveARelativeMoveAlone) {
    make();
    add(qokRectangle, 1000, 2000, 4000, 3000);
    ui::RefreshRollUp();
    window->RelativeCheckBox->setChecked(true);
    window->PosXEdit->setText(QStringLiteral("5"));
    // In relative mode the 5 is a distance, not a place, so choosing another reference point must
    // not overwrite it with a coordinate.
    window->RadioButtons[8]->click();
    EXPECT_EQ(window->PosXEdit->text(), QStringLiteral("5"));
    // Leaving for the angle panel ends the relative move and shows the position again.
    window->WinkelButtonClick();
    EXPECT_FALSE(window->RelativeCheckBox->isChecked());
    EXPECT_EQ(window->PosXEdit->text(), QStringLiteral("10,00"));
}

TEST_F(ObjektSettingsTest, ABarcodeShowsItsSettingsButtonInsteadOfTheFontList) {
    addFont("Norm.EF2");
    make();
    // isVisible() is true only when the window itself is shown; tests that leave it hidden ask
    // isVisibleTo() instead.
    window->show();
    TQVObject& o = add(qokTextBlock, 0, 0, 3000, 1000);
    o.FlagSet = TextFlag;
    o.FontKind = ui::FontKindBarcode;
    o.TrueType = 0;
    o.FontName = QStringLiteral("Norm.EF2");
    ui::RefreshRollUp();
    EXPECT_EQ(window->FontTypeComboBox->currentIndex(), ui::FontKindBarcode);
    EXPECT_FALSE(window->FontComboBox->isVisible());
    EXPECT_TRUE(window->SpeedButton1->isVisible());
    EXPECT_EQ(window->toolbarState().checkedKind, ui::FontKindBarcode);

    // The same object changes its font kind, so the refresh must undo the barcode layout: the list
    // comes back and the button goes.
    o.FontKind = ui::FontKindEngraving;
    ui::RefreshRollUp();
    EXPECT_EQ(window->FontTypeComboBox->currentIndex(), ui::FontKindEngraving);
    EXPECT_TRUE(window->FontComboBox->isVisible());
    EXPECT_FALSE(window->SpeedButton1->isVisible());
    EXPECT_EQ(window->chosenFontName(), QStringLiteral("Norm.EF2"));
}

TEST_F(ObjektSettingsTest, WithoutEngravingFontsThePlaceholderIsNoFont) {
    make();
    EXPECT_EQ(window->EngravingFontList, QStringList{ui::noFontsPlaceholder()});
    window->FontTypeComboBox->setCurrentIndex(ui::FontKindEngraving);
    // The handler has no parameter, so the index is set first and the handler called directly
    // after it.
    window->FontTypeComboBoxChange();
    EXPECT_EQ(window->FontComboBox->currentText(), ui::noFontsPlaceholder());
    // An empty name keeps the placeholder's text from being taken for a font.
    EXPECT_EQ(window->chosenFontName(), QString());
    // Browsing the list shows an empty preview and raises nothing.
    window->FontComboBoxDropDown();
    window->FontComboBoxHighlight(0);
    EXPECT_TRUE(window->FontPreviewPanel->isVisibleTo(window.get()));
    window->HideFontPreview();
    EXPECT_FALSE(window->FontPreviewPanel->isVisibleTo(window.get()));
}

TEST_F(ObjektSettingsTest, MixedFontsEmptyTheFontList) {
    addFont("A.EF2");
    addFont("B.EF2");
    make();
    // Both blocks are selected and differ only in their font name, so no single name fits the
    // selection and the list shrinks to one empty entry.
    for (const char* font : {"A.EF2", "B.EF2"}) {
        TQVObject& o = add(qokTextBlock, 0, 0, 3000, 1000);
        o.FlagSet = TextFlag;
        o.TrueType = 0;
        o.FontName = QLatin1String(font);
    }
    ui::RefreshRollUp();
    ASSERT_EQ(window->FontComboBox->count(), 1);
    EXPECT_EQ(window->FontComboBox->itemText(0), QString());
}

// Run by hand with --gtest_also_run_disabled_tests; writes the window's picture to look at.
TEST_F(ObjektSettingsTest, DISABLED_Screenshot) {
    LoadLanguageFiles();
    addFont("Norm West 1L (1451-3).EF2");
    make();
    window->show();
    TQVObject& t = add(qokTextBlock, 1000, 1000, 6000, 2000);
    t.FlagSet = TextFlag;
    t.FontKind = ui::FontKindTrueType;
    t.TrueType = 1;
    t.FontName = QStringLiteral("Arial");
    t.FontHeight = 500;
    t.FontStyle = fsBold;
    t.LineSpacing = 1.5;
    t.CharacterSpacing = 1.0;
    t.CondensingFactor = 1.0;
    ui::RefreshRollUp();
    window->grab().save(QDir::tempPath() + QStringLiteral("/rollup-text.png"));
    // Takes the text block out of the selection, so the next refresh shows the barcode alone.
    t.Selected = 0;
    TQVObject& b = add(qokTextBlock, 1000, 3000, 6000, 5000);
    b.FlagSet = TextFlag;
    b.FontKind = ui::FontKindBarcode;
    b.FontName = QStringLiteral("Code 128");
    ui::RefreshRollUp();
    window->grab().save(QDir::tempPath() + QStringLiteral("/rollup-barcode.png"));
    // The barcode stays selected from here on, so the position, scale and angle pictures show its
    // values.
    window->PosSizeButtonClick();
    window->ExtendButton1Click();
    window->grab().save(QDir::tempPath() + QStringLiteral("/rollup-position.png"));
    window->ScaleButtonClick();
    window->grab().save(QDir::tempPath() + QStringLiteral("/rollup-scale.png"));
    window->WinkelButtonClick();
    window->grab().save(QDir::tempPath() + QStringLiteral("/rollup-angle.png"));
}

} // namespace
