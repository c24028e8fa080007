/*
 * Exercises the object settings roll-up against a real job, real options and a temporary font
 * folder, with only the timer, the active tool, prompts and dialogs replaced. A test fills the
 * font folder if it needs to, calls make() to build the window and publish it as the global
 * ObjektSettings, then adds selected objects and refreshes. After that it types into fields or
 * calls handlers and reads back the fields, the model object or the count of messages. The window,
 * the job and several flags are globals, so a test that changes one outside the fixture's reach
 * puts it back itself.
 */
#include "ui/rollup/ObjektSettings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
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
#include "render/letters/EngravingFontServices.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/LanguageScope.h"
#include "support/TestEnvironment.h"
#include "ui/common/FontPreviews.h"
#include "ui/common/Globals.h"
#include "ui/text/TextEntryDialog.h"
#include "ui/rollup/ZintModuleSettings.h"

namespace {

class FakeTimer : public ui::RollUpTimer {
  public:
    // Writes the address of its own flag into the caller's pointer. The roll-up owns the timer, so
    // this is how a test can still read and set the flag after handing the timer over.
    explicit FakeTimer(bool*& active) { active = &active_; }
    void start(int32_t) override { active_ = true; }
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }

  private:
    bool active_ = false;
};

class ToolServices : public model::SelectionServices {
  public:
    // Keeps a reference to the fixture's tool, so assigning tool in a test changes the next answer
    // without installing the services again.
    explicit ToolServices(uint8_t& tool) : tool_(tool) {}
    uint8_t toolInUse() override { return tool_; }

  private:
    uint8_t& tool_;
};

class ObjektSettingsTest : public ::testing::Test {
  protected:
    // Builds a fresh model, options and an empty font folder, but no window. Tests call make()
    // themselves, because some need font files or options in place before the window is built.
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
    // The window goes first, while the options and the model globals it was working with still
    // exist.
    void TearDown() override {
        window.reset();
        render::setEngravingFontFolder(QString());
        settings::destroyProgramOptions();
        model::destroyModelGlobals();
        model::resetSelectionServices();
    }
    // Sets the global as well as the fixture's pointer, because free functions such as
    // ui::rollUpEngravingFonts() look at ObjektSettings and not at this fixture.
    void make() {
        window = std::make_unique<TObjektSettings>(nullptr, std::make_unique<FakeTimer>(timerActive));
        ObjektSettings = window.get();
    }
    // The file stays empty; the tests only need its name to appear in the font list. A failed
    // ASSERT_TRUE leaves just this helper, and the calling test goes on.
    void addFont(const char* name) {
        QFile f(fonts + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Puts a selected object into the current job, which owns it from then on; the reference is
    // good only as long as the job keeps the object. Coordinates are in hundredths of a
    // millimetre: a box from 1000 to 4000 has Width 3000 and shows as 30,00.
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
        // Comes after the box and ReferenceKind are filled in, so that the anchor belongs to this
        // box and not to the defaults of a new object.
        o->UpdateAnchor();
        o->Selected = 1;
        return *CurrentJob->AddObject(std::move(o));
    }
    QPoint buttonCentre() const {
        const TNCButton& b = *window->CaptionButton;
        return QPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    }
    // QRect::bottom() is the last row inside the rectangle, so one more gives the first row below
    // the panel.
    int textPanelBottom() const { return window->TextPanel->geometry().bottom() + 1; }
    // Enter pressed and released on a field of the roll-up.
    static void pressEnter(QWidget* field) {
        // Both halves are needed: the roll-up applies its fields on the release, but only if it
        // saw the press too. sendEvent delivers at once and does not take ownership, so events on
        // the stack are fine.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &up);
    }

    // Gives the fields a decimal comma, which expected texts such as 30,00 and typed ones such as
    // 12,5 depend on.
    testsupport::LocaleScope locale_{QLocale(QLocale::German)};
    uint8_t tool = 0;
    // Points into the timer owned by the window: set by make() and no longer valid once the window
    // is reset.
    bool* timerActive = nullptr;
    TProgramOption* options = nullptr;
    QString fonts;
    std::unique_ptr<TObjektSettings> window;
};

TEST_F(ObjektSettingsTest, ShowPanelOnARolledUpWindowOpensItToThatPanel) {
    make();
    window->RollUp();
    EXPECT_TRUE(window->rolledUp());
    EXPECT_EQ(window->height(), window->captionHeight());
    window->ShowPanel(4);
    EXPECT_EQ(window->clientHeight(), textPanelBottom() + 49);
    EXPECT_EQ(window->height(), window->captionHeight() + window->clientHeight());
    // isVisibleTo asks whether the panel would show if the window did. The window is never shown
    // here, so isVisible would be false for both panels.
    EXPECT_TRUE(window->TextPanel->isVisibleTo(window.get()));
    EXPECT_FALSE(window->PosSizePanel->isVisibleTo(window.get()));
    // The window keeps its height: the user cannot resize it.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
}

TEST_F(ObjektSettingsTest, ThePlusButtonOpensTheReferencePanelBelowThePanel) {
    make();
    window->PosSizeButtonClick();
    const int closed = window->clientHeight();
    window->ExtendButton1Click();
    EXPECT_TRUE(window->RefPanelShown);
    // The click went to ExtendButton1, yet the sign is read from ExtendButton2: both buttons carry
    // the state of the one reference panel. The second click below is checked on the other button
    // for the same reason.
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
    // Leaving the button with the mouse down lifts it at once, before the release, and so shows
    // the user that letting go here does nothing.
    window->captionMouseMove(QPoint(5, 5));
    EXPECT_FALSE(window->CaptionButton->pressed);
    window->captionMouseUp(QPoint(5, 5));
    EXPECT_EQ(window->clientHeight(), open);

    window->captionMouseDown(buttonCentre());
    window->captionMouseUp(buttonCentre());
    EXPECT_TRUE(window->rolledUp());
    EXPECT_FALSE(window->CaptionButton->pressed);
    // The same press and release opens the window again, to the height it had before it was rolled
    // up.
    window->captionMouseDown(buttonCentre());
    window->captionMouseUp(buttonCentre());
    EXPECT_EQ(window->clientHeight(), open);
    // A double click on the button goes no further.
    EXPECT_TRUE(window->captionDoubleClick(buttonCentre()));
    EXPECT_FALSE(window->captionDoubleClick(QPoint(5, 5)));
}

TEST_F(ObjektSettingsTest, AutomaticRollUpWaitsForThePointerToLeave) {
    options->UseDynamicRollup = true;
    make();
    QPoint pointer = window->frameGeometry().center();
    // The lambda holds pointer by reference, so assigning the variable later moves the mouse as
    // far as the window can tell.
    window->pointerPosition = [&] { return pointer; };
    window->RollUp();
    *timerActive = false;
    // With the option on, moving over the caption is enough to open the window. It also starts the
    // timer, whose flag was cleared just before so that this start can be seen.
    window->captionMouseMove(QPoint(5, 5));
    EXPECT_FALSE(window->rolledUp());
    EXPECT_TRUE(*timerActive);
    // Called by hand in place of a timer tick. With the pointer inside, the window stays open and
    // the timer has to keep running, or nothing would notice the pointer leaving later.
    window->DynamicTimerTimer();
    EXPECT_FALSE(window->rolledUp()) << "the pointer is inside";
    pointer = window->frameGeometry().bottomRight() + QPoint(40, 40);
    window->DynamicTimerTimer();
    EXPECT_TRUE(window->rolledUp());
    EXPECT_FALSE(*timerActive);

    // With the option off, the same move over the caption leaves the window rolled up.
    options->UseDynamicRollup = false;
    window->captionMouseMove(QPoint(5, 5));
    EXPECT_TRUE(window->rolledUp());
}

TEST_F(ObjektSettingsTest, TheToolPanelTitlesACreatingToolAndDisablesForOthers) {
    LoadLanguageFiles();
    make();
    // Tool 0 creates nothing, so with no selection there is nothing to name or to edit: the title
    // is a dash line and the fields are disabled.
    tool = 0;
    window->ShowToolPanel();
    EXPECT_EQ(window->ObjektLabel->text(), QStringLiteral("---"));
    EXPECT_FALSE(window->BreiteEdit->isEnabled());
    EXPECT_FALSE(window->GenerateButton->isEnabled());
    EXPECT_FALSE(window->FontTypeComboBox->isEnabled());
    EXPECT_FALSE(window->RelativeCheckBox->isEnabled());
    EXPECT_TRUE(window->TextButton->isEnabled()) << "panel buttons stay usable";

    window->RollUp();
    tool = 4;
    window->ShowToolPanel();
    // Choosing a creating tool opens a rolled-up window. ShowToolPanel alone is not what this
    // relies on; the tool command is sent as well.
    ui::RollUpToolCommand(4);
    // Titles are cut to 30 characters, so the expected text is cut the same way; a longer
    // translation would otherwise fail the comparison.
    EXPECT_EQ(window->ObjektLabel->text(), GetLanguageText(93).left(30));
    EXPECT_FALSE(window->rolledUp());
    EXPECT_TRUE(window->BreiteEdit->isEnabled());
    EXPECT_TRUE(window->GenerateButton->isEnabled());

    // With a selection the title names what is selected, whatever the tool.
    add(qokRectangle, 0, 0, 100, 100);
    tool = 17;
    window->ShowToolPanel();
    EXPECT_EQ(window->ObjektLabel->text(), GetLanguageText(98).left(30));

    // A new language titles the same selection in its words at once.
    const testsupport::LanguageScope english(language::kEnglish);
    window->ApplyLanguageTexts();
    // Taken while English is active, so that the last check proves the title really changed and
    // did not just keep its German words from before.
    const QString before = window->ObjektLabel->text();
    const testsupport::LanguageScope german(language::kGerman);
    window->ApplyLanguageTexts();
    EXPECT_EQ(window->ObjektLabel->text(), GetLanguageText(98).left(30));
    EXPECT_NE(window->ObjektLabel->text(), before);
}

// The font toolbar's height box, as the main window's link fills it.
class HeightRecordingLink : public ui::FontToolbarLink {
  public:
    // The link is handed over to the ui code, while the list stays with the test and is only
    // referred to here.
    explicit HeightRecordingLink(QStringList& texts) : texts_(texts) {}
    void setFontHeightText(const QString& text) override { texts_ << text; }

  private:
    QStringList& texts_;
};

TEST_F(ObjektSettingsTest, ApplyShowsTheChangedSelectionInTheFieldsTitleAndFontToolbar) {
    LoadLanguageFiles();
    make();
    QStringList heights;
    ui::setFontToolbarLink(std::make_unique<HeightRecordingLink>(heights));
    TQVObject& r = add(qokRectangle, 1000, 2000, 4000, 3000);
    tool = 4; // the rectangle tool made it
    ui::RefreshRollUp();
    // The first refresh has already written to the toolbar. Counting from here isolates what
    // GenerateButtonClick adds, which must be exactly one entry.
    const qsizetype before = heights.size();
    window->BreiteEdit->setText(QStringLiteral("50"));
    window->GenerateButtonClick();
    // The typed 50 is in millimetres and becomes 5000 in model units.
    EXPECT_EQ(r.Width, 5000);
    EXPECT_EQ(heights.size(), before + 1) << "the toolbar takes the selection's values again";
    EXPECT_TRUE(window->PanelsCurrent);
    EXPECT_EQ(window->ObjektLabel->text(), GetLanguageText(98).left(30));
    // The selection frame stands around the changed object.
    EXPECT_EQ(CurrentSelection->MinX, r.BoxLeft);
    EXPECT_EQ(CurrentSelection->MaxX, r.BoxRight);
    // Takes the link out before heights goes out of scope, since the link still refers to that
    // list.
    ui::setFontToolbarLink(nullptr);
}

TEST_F(ObjektSettingsTest, RefreshShowsTheSelectionOnceUntilCleared) {
    make();
    TQVObject& r = add(qokRectangle, 1000, 2000, 4000, 3000);
    ui::RefreshRollUp();
    EXPECT_EQ(window->BreiteEdit->text(), QStringLiteral("30,00"));
    EXPECT_EQ(window->CBreiteEdit->text(), QStringLiteral("30,00"));
    EXPECT_EQ(window->PosXEdit->text(), QStringLiteral("10,00"));
    EXPECT_TRUE(window->RadioButtons[0]->isChecked());
    // Changes the model behind the window's back. UpdateFromSelection trusts PanelsCurrent and
    // keeps showing 30,00; RefreshRollUp fills the fields again regardless and brings 50,00. Code
    // that changes a selected object therefore has to ask for the refresh.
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
    // In a relative move this is a distance of 5 and not a position. Had the radio button written
    // the coordinate of the new reference point here, the typed shift would be lost.
    window->PosXEdit->setText(QStringLiteral("5"));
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
    // Needed because this test asks isVisible, which is true only for children of a window that is
    // itself shown.
    window->show();
    TQVObject& o = add(qokTextBlock, 0, 0, 3000, 1000);
    o.FlagSet = TextFlag;
    o.Part.edit().FontKind = ui::FontKindBarcode;
    o.TrueType = 0;
    o.Part.edit().FontName = QStringLiteral("Norm.EF2");
    ui::RefreshRollUp();
    EXPECT_EQ(window->FontTypeComboBox->currentIndex(), ui::FontKindBarcode);
    EXPECT_FALSE(window->FontComboBox->isVisible());
    EXPECT_TRUE(window->SpeedButton1->isVisible());
    EXPECT_EQ(window->toolbarState().checkedKind, ui::FontKindBarcode);

    // The same object changes its kind, which shows that the two controls swap back and that the
    // font name is found in the list again.
    o.Part.edit().FontKind = ui::FontKindEngraving;
    ui::RefreshRollUp();
    EXPECT_EQ(window->FontTypeComboBox->currentIndex(), ui::FontKindEngraving);
    EXPECT_TRUE(window->FontComboBox->isVisible());
    EXPECT_FALSE(window->SpeedButton1->isVisible());
    EXPECT_EQ(window->chosenFontName(), QStringLiteral("Norm.EF2"));
}

TEST_F(ObjektSettingsTest, OtherWindowsListTheRollUpsFontsOnlyWhileItIsTheProgramsOne) {
    addFont("Norm.EF2");
    make();
    const QStringList* listed = ui::rollUpEngravingFonts();
    ASSERT_TRUE(listed);
    // Compares addresses: callers get the window's own list and not a copy, so they must not hold
    // on to it longer than the window lives.
    EXPECT_EQ(listed, &window->EngravingFontList);
    EXPECT_EQ(*listed, QStringList{QStringLiteral("Norm.EF2")});
    // A roll-up that is not the program's one lends nothing; a gone one neither.
    ObjektSettings = nullptr;
    EXPECT_EQ(ui::rollUpEngravingFonts(), nullptr);
    ObjektSettings = window.get();
    // The global points at the window again when it is destroyed, and the next call must still
    // answer null instead of reaching into the gone window.
    window.reset();
    EXPECT_EQ(ui::rollUpEngravingFonts(), nullptr);
}

TEST_F(ObjektSettingsTest, WithoutEngravingFontsThePlaceholderIsNoFont) {
    make();
    // The list is never empty: without font files it holds one placeholder entry. That text is for
    // display only, so chosenFontName() has to turn it into an empty name before it can reach an
    // object.
    EXPECT_EQ(window->EngravingFontList, QStringList{ui::noFontsPlaceholder()});
    window->FontTypeComboBox->setCurrentIndex(ui::FontKindEngraving);
    window->FontTypeComboBoxChange();
    EXPECT_EQ(window->FontComboBox->currentText(), ui::noFontsPlaceholder());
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
    // Two selected text blocks with different fonts have no common name to show. The list shrinks
    // to a single blank entry, so neither font looks chosen although both files exist.
    for (const char* font : {"A.EF2", "B.EF2"}) {
        TQVObject& o = add(qokTextBlock, 0, 0, 3000, 1000);
        o.FlagSet = TextFlag;
        o.TrueType = 0;
        o.Part.edit().FontName = QLatin1String(font);
    }
    ui::RefreshRollUp();
    ASSERT_EQ(window->FontComboBox->count(), 1);
    EXPECT_EQ(window->FontComboBox->itemText(0), QString());
}

// Sends a focus-out to one field at a time and checks three things: whether a message came, what
// the field holds afterwards, and which of the other size fields took over its text. Width and
// height each appear on two panels, and these pairs have to agree.
TEST_F(ObjektSettingsTest, LeavingAFieldChecksItAndMirrorsItsPartner) {
    struct Case {
        const char* name;
        QLineEdit* TObjektSettings::*field;
        const char* typed;
        bool fitted;
        std::vector<QLineEdit * TObjektSettings::*> mirrors; // fields that take the text
        bool refused;
    };
    // A height reaches the font height, and the font height reaches the heights, only where the
    // text is fitted vertically. Without fitting, the height goes to its partner alone. A text
    // that is no number reaches no other field.
    const Case cases[] = {
        {"width", &TObjektSettings::BreiteEdit, "12,5", false, {&TObjektSettings::CBreiteEdit}, false},
        {"scale width", &TObjektSettings::CBreiteEdit, "7", false, {&TObjektSettings::BreiteEdit}, false},
        {"height, fitted",
         &TObjektSettings::HoeheEdit,
         "10",
         true,
         {&TObjektSettings::CHoeheEdit, &TObjektSettings::FontHeightEdit},
         false},
        {"height, not fitted",
         &TObjektSettings::CHoeheEdit,
         "10",
         false,
         {&TObjektSettings::HoeheEdit},
         false},
        {"font height, fitted",
         &TObjektSettings::FontHeightEdit,
         "8",
         true,
         {&TObjektSettings::HoeheEdit, &TObjektSettings::CHoeheEdit},
         false},
        {"letters", &TObjektSettings::BreiteEdit, "abc", false, {}, true},
        {"rotation letters", &TObjektSettings::DrehwinkelEdit, "x", false, {}, true},
    };
    make();
    testsupport::ScriptedPrompts prompts;
    const std::vector<QLineEdit * TObjektSettings::*> all{
        &TObjektSettings::BreiteEdit, &TObjektSettings::CBreiteEdit, &TObjektSettings::HoeheEdit,
        &TObjektSettings::CHoeheEdit, &TObjektSettings::FontHeightEdit};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A common start value in all five fields makes an unwanted copy visible: a field that
        // should not be touched must still read 1 afterwards.
        for (auto f : all)
            (window.get()->*f)->setText(QStringLiteral("1"));
        // Fitting is set directly on the window, as this test has no selected text block to take
        // the flags from.
        window->TextFlags = c.fitted ? TWVERSTRETCH | TWVERLIMIT : 0;
        QLineEdit* edit = window.get()->*c.field;
        edit->setText(QLatin1String(c.typed));
        prompts->clear();
        QFocusEvent leave(QEvent::FocusOut);
        QCoreApplication::sendEvent(edit, &leave);
        EXPECT_EQ(prompts->messageCount(), c.refused ? 1 : 0);
        // A refused entry is emptied, while an accepted one keeps the text as typed and is not
        // reformatted: 12,5 stays 12,5.
        EXPECT_EQ(edit->text(), c.refused ? QString() : QLatin1String(c.typed));
        for (auto f : all) {
            if (f == c.field) continue;
            const bool mirrored = std::find(c.mirrors.begin(), c.mirrors.end(), f) != c.mirrors.end();
            EXPECT_EQ((window.get()->*f)->text(), mirrored ? QLatin1String(c.typed) : QStringLiteral("1"));
        }
    }
}

TEST_F(ObjektSettingsTest, PercentagesReferToTheSelectionsSize) {
    make();
    testsupport::ScriptedPrompts prompts;
    add(qokRectangle, 0, 0, 4000, 2000);
    ui::RefreshRollUp();
    window->ScaleButtonClick();
    window->BreiteEdit->setText(QStringLiteral("99")); // typed before: not the base
    // The base is the selected object's width of 40,00, so 150 percent gives 60,00. Taken from the
    // 99 typed above it would be 148,50. The height stays at 20,00, because proportional scaling
    // is still off.
    window->BreiteProzentEdit->setText(QStringLiteral("150"));
    window->BreiteProzentEditChange();
    EXPECT_EQ(window->BreiteEdit->text(), QStringLiteral("60,00"));
    EXPECT_EQ(window->CBreiteEdit->text(), QStringLiteral("60,00"));
    EXPECT_EQ(window->HoeheEdit->text(), QStringLiteral("20,00"));

    window->ProportionalCheck->click();
    EXPECT_TRUE(RememberedProportional);
    // With proportional scaling on, the percentage is copied to the width. Both sizes start from
    // the object again: half of 20,00 is 10,00 and half of 40,00 is 20,00, not half of the 60,00
    // shown before.
    window->HoeheProzentEdit->setText(QStringLiteral("50"));
    window->HoeheProzentEditChange();
    EXPECT_EQ(window->BreiteProzentEdit->text(), QStringLiteral("50"));
    EXPECT_EQ(window->HoeheEdit->text(), QStringLiteral("10,00"));
    EXPECT_EQ(window->BreiteEdit->text(), QStringLiteral("20,00"));

    // Too large a percentage brings one message and puts the percentage back to 100,00. The size
    // field keeps its last good value of 20,00 and is not recomputed.
    window->BreiteProzentEdit->setText(QStringLiteral("1200"));
    window->BreiteProzentEditChange();
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(window->BreiteProzentEdit->text(), QStringLiteral("100,00"));
    EXPECT_EQ(window->BreiteEdit->text(), QStringLiteral("20,00"));
    // The choice is remembered in a global that the fixture does not reset, so it is cleared here
    // for the tests that follow.
    RememberedProportional = false;
}

TEST_F(ObjektSettingsTest, ProportionalSizesFollowEachOther) {
    make();
    // One inch is 2540 model units, so the object below is 4 by 2 inches and the fields count in
    // inches.
    CurrentJob->UnitFactor = 2540.0; // inches
    add(qokRectangle, 0, 0, 4 * 2540, 2 * 2540);
    ui::RefreshRollUp();
    window->ScaleButtonClick();
    window->ProportionalCheck->setChecked(true);
    // The height follows the object's own ratio: 6 * 2 / 4 = 3. The partner field takes the typed
    // 6 as it stands, while calculated values get two decimals.
    window->CBreiteEdit->setText(QStringLiteral("6"));
    window->CBreiteEditChange();
    EXPECT_EQ(window->BreiteEdit->text(), QStringLiteral("6"));
    EXPECT_EQ(window->CHoeheEdit->text(), QStringLiteral("3,00"));
    EXPECT_EQ(window->HoeheEdit->text(), QStringLiteral("3,00"));
    // The guard is a global too and has to be down once the handler has returned.
    EXPECT_FALSE(ProportionalGuard);
    // Mixed heights: the width alone changes.
    add(qokRectangle, 0, 0, 4 * 2540, 2540);
    ui::RefreshRollUp();
    window->CHoeheEdit->setText(QStringLiteral("7"));
    window->CBreiteEdit->setText(QStringLiteral("8"));
    window->CBreiteEditChange();
    EXPECT_EQ(window->CHoeheEdit->text(), QStringLiteral("7"));
}

TEST_F(ObjektSettingsTest, RelativeMoveTurnsThePositionIntoAShift) {
    make();
    add(qokRectangle, 1000, 2000, 4000, 3000);
    ui::RefreshRollUp();
    // Switching to a relative move starts at a shift of 0, so applying straight away would move
    // nothing. Switching back shows the true position again and drops the shift.
    window->RelativeCheckBox->click();
    EXPECT_EQ(window->PosXEdit->text(), QStringLiteral("0"));
    EXPECT_EQ(window->PosYEdit->text(), QStringLiteral("0"));
    window->RelativeCheckBox->click();
    EXPECT_EQ(window->PosXEdit->text(), QStringLiteral("10,00"));
    EXPECT_EQ(window->PosYEdit->text(), QStringLiteral("20,00"));
}

TEST_F(ObjektSettingsTest, EnterAppliesOnlyWhenEveryFilledFieldIsANumber) {
    make();
    testsupport::ScriptedPrompts prompts;
    TQVObject& r = add(qokRectangle, 1000, 2000, 4000, 3000);
    ui::RefreshRollUp();
    window->BreiteEdit->setText(QStringLiteral("50"));
    window->DrehwinkelEdit->setText(QStringLiteral("zehn"));
    // All fields are checked before any is applied. The width of 50 is valid, but the letters in
    // the rotation field hold back the whole change, so the object is left neither resized nor
    // turned.
    pressEnter(window->FontHeightEdit);
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(r.Width, 3000);
    EXPECT_EQ(r.Rotation, 0);
    EXPECT_EQ(window->DrehwinkelEdit->text(), QString());

    // Now both fields are numbers. The message count stays at 1 from the first attempt, so no new
    // complaint came.
    window->BreiteEdit->setText(QStringLiteral("50"));
    window->DrehwinkelEdit->setText(QStringLiteral("10"));
    pressEnter(window->FontHeightEdit);
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(r.Width, 5000);
    // Rotation is kept in tenths of a degree: 10 degrees are stored as 100. The reference point
    // below stays at 1000, so the object grows and turns around its anchor.
    EXPECT_EQ(r.Rotation, 100);
    EXPECT_EQ(r.ReferenceX, 1000);
}

TEST_F(ObjektSettingsTest, AnEnterThatWentDownElsewhereAppliesNothing) {
    make();
    testsupport::ScriptedPrompts prompts;
    // Without such a tool a wrongly accepted Enter might pass unnoticed; here it would show up as
    // a message.
    tool = 3; // creates nothing: Enter without a selection would say so
    ui::RefreshRollUp();
    // The Enter that closed a file chooser comes up on the roll-up.
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(window->FontHeightEdit, &up);
    EXPECT_EQ(prompts->messageCount(), 0);

    tool = 0;
    TQVObject& r = add(qokRectangle, 1000, 2000, 4000, 3000);
    // Marks the fields as out of date, so that they are filled from the new object before the
    // width is typed over.
    window->PanelsCurrent = false;
    ui::RefreshRollUp();
    window->BreiteEdit->setText(QStringLiteral("50"));
    QCoreApplication::sendEvent(window->FontHeightEdit, &up);
    EXPECT_EQ(r.Width, 3000) << "nor applies the fields to a selection";

    // Held down, the key repeats as pairs of release and press: applied once, when it comes up.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(window->FontHeightEdit, &down);
    for (int n = 0; n < 2; ++n) {
        // The last argument marks the event as an automatic repeat. Such a release must not count
        // as the key coming up, or holding Enter would apply the fields again and again.
        QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(window->FontHeightEdit, &repeatUp);
        QKeyEvent repeatDown(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(window->FontHeightEdit, &repeatDown);
    }
    EXPECT_EQ(r.Width, 3000);
    // The first genuine release after the press applies the fields, and the earlier repeats have
    // not used up that press.
    QCoreApplication::sendEvent(window->FontHeightEdit, &up);
    EXPECT_EQ(r.Width, 5000);
    EXPECT_EQ(prompts->messageCount(), 0);
}

TEST_F(ObjektSettingsTest, GeneratingWithoutASelectionMakesTheToolsObject) {
    make();
    testsupport::ScriptedPrompts prompts;
    ui::RefreshRollUp();
    window->BreiteEdit->setText(QStringLiteral("30"));
    window->HoeheEdit->setText(QStringLiteral("20"));
    tool = 3; // the polyline tool
    // Calls the handler directly, as click() on a disabled button does nothing in Qt. The tool
    // cannot be made from a width and a height, so one message comes and the job stays as it was.
    window->GenerateButtonClick();
    // A new job already counts one entry before anything is drawn. The object made below is
    // therefore the second one, at index 1.
    EXPECT_EQ(CurrentJob->Count(), 1);
    ASSERT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(prompts->asked().back().text, GetLanguageText(14));
    tool = 4;
    ui::RollUpToolCommand(tool);
    window->GenerateButton->click();
    ASSERT_EQ(CurrentJob->Count(), 2);
    const TQVObject& made = *CurrentJob->Items(1);
    EXPECT_EQ(made.Kind, qokRectangle);
    EXPECT_EQ(made.Width, 3000);
    EXPECT_EQ(made.Height, 2000);
    // The new object is not selected, so the next Generate makes another object instead of
    // changing this one.
    EXPECT_EQ(made.Selected, 0);
}

TEST_F(ObjektSettingsTest, CancellingTheTextEditKeepsTheCharacters) {
    make();
    TTexteingabe dialog;
    // The edit button works through this global, which is set to a dialog on the stack and has to
    // be cleared before that dialog goes out of scope.
    Texteingabe = &dialog;
    TQVObject& block = add(qokTextBlock, 0, 0, 3000, 1000);
    block.FlagSet = TextFlag;
    block.GroupId = 9;
    block.AddLine(QStringLiteral("Hi"));
    // The shared GroupId ties the two characters to their block, and GroupIndex 1 and 2 stand for
    // the two letters of Hi.
    for (int k = 1; k <= 2; ++k) {
        TQVObject& ch = add(qokCharacter, 0, 0, 100, 100);
        ch.GroupId = 9;
        ch.GroupIndex = k;
        ch.FontStyle = fsItalic; // set letter by letter
    }
    int shown = 0;
    // Stands in for running the dialog, so no modal loop starts. Returning false means the user
    // cancelled.
    window->runDialog = [&](QDialog&) {
        ++shown;
        return false;
    };
    window->EditButtonClick();
    Texteingabe = nullptr;
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(CurrentJob->Count(), 4);
    // Index 0 is the job's own entry, 1 the block and 2 the first character. Had the characters
    // been built again from the block's text, the style set on the single letter would be gone.
    EXPECT_EQ(CurrentJob->Items(2)->FontStyle, fsItalic);
    EXPECT_EQ(block.Part->Lines, QStringList{QStringLiteral("Hi")});
    // The dialog's template must hold no lines from the cancelled edit, or they could turn up in
    // the next one.
    EXPECT_EQ(dialog.Entry.TemplateObject().LineCount(), 0);
}

TEST_F(ObjektSettingsTest, TheBarcodeButtonConfirmsThroughTheDialog) {
    make();
    int shown = 0;
    // The cast holds because the barcode settings are the only dialog this test opens. OK is
    // really clicked, so the dialog's own handling decides the result.
    window->runDialog = [&](QDialog& d) {
        ++shown;
        static_cast<TZintModuleSettings&>(d).OKButton->click();
        return d.result() == QDialog::Accepted;
    };
    window->SpeedButton1Click(); // nothing selected
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(window->BarcodeDialogConfirmed);

    TQVObject& code = add(qokTextBlock, 0, 0, 3000, 1000);
    code.FlagSet = TextFlag;
    code.Part.edit().FontKind = ui::FontKindBarcode;
    code.AddLine(QStringLiteral("4711"));
    // Both versions have to lead to the same dialog and the same flags. The flags and the
    // confirmation are reset in each round, so the second one cannot pass on what the first left
    // behind.
    for (uint8_t version : {1, 2}) {
        SCOPED_TRACE(int(version));
        options->BarcodeVersion = version;
        code.FlagSet = TextFlag;
        window->BarcodeDialogConfirmed = false;
        window->SpeedButton1Click();
        EXPECT_TRUE(window->BarcodeDialogConfirmed);
        // Confirming adds stretching in both directions to the text flag, and the window's own
        // copy of the flags follows the object.
        EXPECT_EQ(code.FlagSet, TextFlag | TWHORSTRETCH | TWVERSTRETCH);
        EXPECT_EQ(window->TextFlags, code.FlagSet);
    }
    EXPECT_EQ(shown, 2);
    // From the menu only a barcode opens it; anything else is told what the item needs.
    testsupport::ScriptedPrompts prompts;
    code.Part.edit().FontKind = ui::FontKindTrueType;
    window->EditSelectedBarcode();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(prompts->messageCount(), 1);
    code.Part.edit().FontKind = ui::FontKindBarcode;
    window->EditSelectedBarcode();
    EXPECT_EQ(shown, 3);
    // The dialog stays alive in a global after it closes. It is deleted here, and the pointer
    // cleared, so that later tests do not meet it.
    delete ZintModuleSettings;
    ZintModuleSettings = nullptr;
}

// Run by hand with --gtest_also_run_disabled_tests; writes the window's picture to look at.
TEST_F(ObjektSettingsTest, DISABLED_Screenshot) {
    LoadLanguageFiles();
    addFont("Norm West 1L (1451-3).EF2");
    make();
    window->show();
    TQVObject& t = add(qokTextBlock, 1000, 1000, 6000, 2000);
    t.FlagSet = TextFlag;
    t.Part.edit().FontKind = ui::FontKindTrueType;
    t.TrueType = 1;
    t.Part.edit().FontName = QStringLiteral("Arial");
    t.Part.edit().FontHeight = 500;
    t.FontStyle = fsBold;
    t.Part.edit().LineSpacing = 1.5;
    t.Part.edit().CharacterSpacing = 1.0;
    t.Part.edit().CondensingFactor = 1.0;
    ui::RefreshRollUp();
    window->grab().save(QDir::tempPath() + QStringLiteral("/rollup-text.png"));
    // Deselected so that the next pictures show the barcode alone and not a mixed selection.
    t.Selected = 0;
    TQVObject& b = add(qokTextBlock, 1000, 3000, 6000, 5000);
    b.FlagSet = TextFlag;
    b.Part.edit().FontKind = ui::FontKindBarcode;
    b.Part.edit().FontName = QStringLiteral("Code 128");
    ui::RefreshRollUp();
    window->grab().save(QDir::tempPath() + QStringLiteral("/rollup-barcode.png"));
    // The barcode is still selected, so the position, scale and angle pictures all show its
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
