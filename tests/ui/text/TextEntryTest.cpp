/*
 * Checks how typed text becomes a text block with one character object per letter, first on
 * TTextEntry alone and then through the TTexteingabe dialog around it. PrepareNewText() or
 * PrepareEdit() comes before Show() and Accept(), since it settles whether Accept() creates a
 * block or only fills a template, which WriteBack() later copies into the edited block. The
 * fixture installs fixed letter widths and known defaults, so the results do not depend on fonts.
 * New objects land in the global CurrentJob, where the tests count and read them.
 */
#include "ui/text/TextEntry.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "core/Numbers.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/SelectionServices.h"
#include "model/TextBlockLayout.h"
#include "support/TestEnvironment.h"
#include "ui/text/TextEntryDialog.h"

namespace {

using ui::TTextEntry;

class TextEntryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Hooks and selection services are cleared before the globals are made, so that none left
        // by another test takes part.
        model::installModelHooks({});
        model::resetSelectionServices();
        model::createModelGlobals();
        model::TextLayoutHooks hooks;
        // Both kinds of font get letters half as wide as they are high, 300 at height 600, so no
        // font has to be loaded.
        hooks.engravingCharWidth = [](uint16_t, const QString&, int32_t height, double) {
            return height / 2;
        };
        hooks.trueTypeCharWidth = [](const QString&, int32_t size, uint8_t, uint16_t) { return size / 2; };
        // The hooks are global; the former ones are kept for TearDown() to put back.
        previous_ = model::installTextLayoutHooks(hooks);
        // The defaults are written after createModelGlobals(). Later expectations count on them:
        // the height 600 is what Show() gives as 6.00 when the selected texts disagree.
        DefaultObject->Part.edit().FontName = QStringLiteral("Norm.EF2");
        DefaultObject->TrueType = 0;
        DefaultObject->Part.edit().FontHeight = 600;
        DefaultObject->Part.edit().FixedFrame = 1;
        DefaultObject->FlagSet = 0;
        DefaultObject->Part.edit().LineSpacing = 1.0;
        DefaultObject->Part.edit().CharacterSpacing = 1.0;
        DefaultObject->Part.edit().CondensingFactor = 1.0;
    }
    void TearDown() override {
        model::installTextLayoutHooks(previous_);
        model::destroyModelGlobals();
        model::resetSelectionServices();
    }

    static std::vector<TQVObject*> characters(int32_t groupId) {
        std::vector<TQVObject*> result;
        // Entry 0 is skipped, as a job without texts already counts one object. The result keeps
        // the job's order, which the tests compare with the order of typing.
        for (int i = 1; i < CurrentJob->Count(); ++i) {
            TQVObject* o = CurrentJob->Items(i);
            if (o->Kind == qokCharacter && o->GroupId == groupId) result.push_back(o);
        }
        return result;
    }
    static TTextEntry::Typed typed(const QStringList& lines, int32_t height = 0) {
        TTextEntry::Typed t;
        t.lines = lines;
        t.fontName = QStringLiteral("Norm.EF2");
        t.fieldText = QStringLiteral("Name");
        t.fontHeight = height;
        return t;
    }

    // Constructed before SetUp() creates the model globals, so it may need them only from the
    // Prepare calls on.
    TTextEntry entry;
    model::TextLayoutHooks previous_;
};

TEST_F(TextEntryTest, NewBlockHasOneCharacterPerLetterLaidOutAtOnce) {
    struct Case {
        const char* name;
        QRect frame;
        QStringList typed;
        // Differs from the typed lines in two cases: an empty line is stored as one blank, and
        // right-to-left text is stored in visual order.
        QStringList stored;
        // One entry per character object, over all lines: "AB" and the blank line give three.
        QStringList letters;
        bool autoSized;
        uint32_t defaultFlags = 0; // the fitting bits keep a drawn frame
    };
    // The same four letters in both strings, once in the order they are typed and once in the
    // order they stand from left to right.
    const QString hebrew = QString::fromUtf8("שלום");
    const QString hebrewVisual = QString::fromUtf8("םולש");
    // The four bytes are one letter, which QString holds as two UTF-16 units. It must become one
    // object, so the expected second letter is emoji.mid(1) with both units.
    const QString emoji = QString::fromUtf8("a\xF0\x9F\x98\x80");
    const Case cases[] = {
        {"narrow frame, empty second line",
         QRect(QPoint(1000, 1000), QPoint(1080, 1500)),
         {"AB", ""},
         {"AB", " "},
         {"A", "B", " "},
         true},
        {"large frame",
         QRect(QPoint(1000, 1000), QPoint(5000, 3000)),
         {"Hi"},
         {"Hi"},
         {"H", "i"},
         false,
         TWHORLIMIT | TWVERLIMIT},
        {"right-to-left",
         QRect(QPoint(0, 0), QPoint(50, 50)),
         {hebrew},
         {hebrewVisual},
         {hebrewVisual.mid(0, 1), hebrewVisual.mid(1, 1), hebrewVisual.mid(2, 1), hebrewVisual.mid(3, 1)},
         true},
        {"letter outside the basic plane",
         QRect(QPoint(0, 0), QPoint(50, 50)),
         {emoji},
         {emoji},
         {"a", emoji.mid(1)},
         true},
        {"empty memo", QRect(QPoint(0, 0), QPoint(50, 50)), {}, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that characters() cannot pick up letters of an earlier block.
        CurrentJob->Clear();
        // Set before PrepareNewText(), so that the new block starts from these flags.
        DefaultObject->FlagSet = c.defaultFlags;
        entry.PrepareNewText(c.frame);
        TQVObject* block = entry.Accept(typed(c.typed));
        // Even an empty memo gives a block, only one without letters.
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->Kind, qokTextBlock);
        EXPECT_EQ(block->Part->Lines, c.stored);
        EXPECT_EQ(block->Part->FieldText, QStringLiteral("Name"));
        EXPECT_TRUE(block->FlagSet & TextFlag);
        EXPECT_EQ(block->BoxLeft, c.frame.left());
        EXPECT_EQ(block->Part->FixedFrame, 1);
        EXPECT_EQ(bool(block->FlagSet & TWHORSTRETCH), c.autoSized);
        if (!c.autoSized) {
            // A QRect made from two corner points includes both: 1000 to 5000 has the width 4001,
            // while the block is 4000 wide.
            EXPECT_EQ(block->Width, c.frame.width() - 1);
            EXPECT_EQ(block->Height, c.frame.height() - 1);
        }
        const std::vector<TQVObject*> chars = characters(block->GroupId);
        ASSERT_EQ(chars.size(), size_t(c.letters.size()));
        for (size_t i = 0; i < chars.size(); ++i) {
            EXPECT_EQ(chars[i]->Part->Lines, QStringList{c.letters[int(i)]});
            // Counts from 1 and runs on across the lines of the block.
            EXPECT_EQ(chars[i]->GroupIndex, int32_t(i + 1));
            EXPECT_TRUE(chars[i]->Selected);
            EXPECT_EQ(chars[i]->TrueType, 0);
        }
        // Laid out: the letters stand one after the other.
        if (chars.size() >= 2 && c.stored.size() == 1) {
            EXPECT_GT(chars[1]->BoxLeft, chars[0]->BoxLeft);
        }
        EXPECT_TRUE(block->Selected);
        // The letters carry the Selected mark too, but the selection counts the block as one.
        EXPECT_EQ(CurrentSelection->SelectedCount(), 1);
    }
}

TEST_F(TextEntryTest, TypedFontHeightAndFontGoToTheBlockAndItsLetters) {
    entry.PrepareNewText(QRect(0, 0, 10, 10));
    TTextEntry::Typed t = typed({"XY"}, 1250);
    // Switching this off is what makes TrueType 1 on the block and its letters, and FontKind 1 on
    // the template.
    t.engravingFont = false;
    t.fontName = QStringLiteral("DejaVu Sans");
    TQVObject* block = entry.Accept(t);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->Part->FontHeight, 1250);
    EXPECT_EQ(block->TrueType, 1);
    EXPECT_EQ(entry.TemplateObject().Part->FontKind, 1);
    for (TQVObject* ch : characters(block->GroupId)) {
        EXPECT_EQ(ch->Part->FontHeight, 1250);
        EXPECT_EQ(ch->Part->FontName, QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(ch->TrueType, 1);
    }
    // The defaults object keeps its height.
    EXPECT_EQ(DefaultObject->Part->FontHeight, 600);
}

TEST_F(TextEntryTest, ShowTakesTheCommonHeightOfTheSelectionElseTheDefaults) {
    struct Case {
        int32_t first, second;
        QString shown;
    };
    const QString sep = core::decimalSeparator();
    // 500 and 700 have no common height, so the default 600 is shown; twice 700 is shown as it is.
    // Two decimals are always expected here.
    const Case cases[] = {{500, 700, "6" + sep + "00"}, {700, 700, "7" + sep + "00"}};
    for (const Case& c : cases) {
        CurrentJob->Clear();
        // Each height makes a block of its own, and both stay in the job.
        for (int32_t h : {c.first, c.second}) {
            entry.PrepareNewText(QRect(0, 0, 10, 10));
            TTextEntry::Typed t = typed({"A"}, h);
            entry.Accept(t);
        }
        // Blocks and letters are all selected by hand, so that both heights take part whatever
        // Accept() left selected.
        for (int i = 1; i < CurrentJob->Count(); ++i)
            CurrentJob->Items(i)->Selected = 1;
        EXPECT_EQ(entry.Show({}, {}).fontSize, c.shown) << c.first << " " << c.second;
    }
}

TEST_F(TextEntryTest, ShowChoosesTheTemplateFontInTheListOfItsKind) {
    // The block is not part of the job; PrepareEdit() works from the object it is handed.
    TQVObject block;
    block.Part.edit().Lines = QStringList{QString::fromUtf8("םולש"), QStringLiteral("B")};
    // Written in lower case on purpose: it still has to match "DejaVu Sans" in the list.
    block.Part.edit().FontName = QStringLiteral("dejavu sans");
    block.Part.edit().FontKind = 1;
    block.Part.edit().FieldText = QStringLiteral("F1");
    entry.PrepareEdit(block);
    // The font kind decides which of the two lists is offered, and that list comes back sorted, so
    // the chosen index counts in the sorted order: "DejaVu Sans" moves from the middle of the
    // given list to 1 behind "Arial".
    const TTextEntry::Shown s = entry.Show({"b.EF2", "a.EF2"}, {"Liberation", "DejaVu Sans", "Arial"});
    EXPECT_TRUE(s.trueType);
    EXPECT_EQ(s.fonts, (QStringList{"Arial", "DejaVu Sans", "Liberation"}));
    EXPECT_EQ(s.chosen, 1);
    EXPECT_EQ(s.fieldText, QStringLiteral("F1"));
    // The stored visual order is turned back for typing; the Latin line stays as it is.
    EXPECT_EQ(s.memoLines, (QStringList{QString::fromUtf8("שלום"), QStringLiteral("B")}));

    block.Part.edit().FontKind = 0;
    block.Part.edit().FontName = QStringLiteral("missing.EF2");
    // Called again because the block has changed since the template was filled.
    entry.PrepareEdit(block);
    const TTextEntry::Shown e = entry.Show({"b.EF2", "a.EF2"}, {"Arial"});
    EXPECT_FALSE(e.trueType);
    EXPECT_EQ(e.fonts, (QStringList{"a.EF2", "b.EF2"}));
    // A font that is not in the list leaves nothing chosen, rather than the first entry.
    EXPECT_EQ(e.chosen, -1);
}

TEST_F(TextEntryTest, EditGoesThroughTheTemplateAndChangesOnlyTheFontOfTheSelection) {
    entry.PrepareNewText(QRect(0, 0, 10, 10));
    TQVObject* block = entry.Accept(typed({"Old"}));
    const int count = CurrentJob->Count();

    entry.PrepareEdit(*block);
    EXPECT_EQ(entry.EditKey, 1);
    TTextEntry::Typed t = typed({"New", ""});
    t.fieldText = QStringLiteral("Renamed");
    t.fontName = QStringLiteral("Other.EF2");
    // A null result means that no block was made; the unchanged object count confirms it.
    EXPECT_EQ(entry.Accept(t), nullptr);
    EXPECT_EQ(CurrentJob->Count(), count);
    EXPECT_EQ(entry.TemplateObject().Part->Lines, (QStringList{"New", " "}));
    // Accept() sends the two parts different ways: the lines wait in the template, while the font
    // goes straight to the block, still selected from its creation.
    EXPECT_EQ(block->Part->Lines, QStringList{"Old"});
    EXPECT_EQ(block->Part->FontName, QStringLiteral("Other.EF2"));
    EXPECT_EQ(block->Part->FontKind, 0);

    // Only this call brings the lines and the field name into the block.
    entry.WriteBack(*block);
    EXPECT_EQ(block->Part->Lines, (QStringList{"New", " "}));
    EXPECT_EQ(block->Part->FieldText, QStringLiteral("Renamed"));
}

TEST(TextEntryRules, FontButtonsChooseAnEntryThatExists) {
    struct Case {
        int count, engraving, trueType;
    };
    // Engraving takes entry 0 and TrueType entry 1. With a single font both take 0, because there
    // is no entry 1, and with none both give -1.
    for (const Case& c : {Case{0, -1, -1}, Case{1, 0, 0}, Case{2, 0, 1}, Case{5, 0, 1}}) {
        EXPECT_EQ(TTextEntry::EngravingFontChoice(c.count), c.engraving) << c.count;
        EXPECT_EQ(TTextEntry::TrueTypeFontChoice(c.count), c.trueType) << c.count;
    }
}

TEST_F(TextEntryTest, FontHeightTextIsReadInDisplayUnits) {
    const QString sep = core::decimalSeparator();
    struct Case {
        QString text;
        bool ok;
        int32_t height;
    };
    // Heights are read in hundredths, with any number of decimals used here: 6.00 gives 600 and
    // 12.5 gives 1250. Zero and negative heights are refused like text that is no number.
    const Case cases[] = {{"6" + sep + "00", true, 600},
                          {"12" + sep + "5", true, 1250},
                          {"0", false, 0},
                          {"-3", false, 0},
                          {"abc", false, 0},
                          {"", false, 0}};
    for (const Case& c : cases) {
        int32_t h = 0;
        EXPECT_EQ(TTextEntry::ParseFontHeight(c.text, h), c.ok) << c.text.toStdString();
        // The height is compared only after a success; a refusal promises nothing about it.
        if (c.ok) EXPECT_EQ(h, c.height);
    }
}

// Adds nothing to the fixture; it only groups the dialog tests under their own name.
class TextEntryDialogTest : public TextEntryTest {};

TEST_F(TextEntryDialogTest, EscapeEmptiesTheMemoAndChangesNothing) {
    TTexteingabe dialog;
    dialog.Entry.PrepareNewText(QRect(0, 0, 10, 10));
    dialog.FormShow();
    // Set after FormShow(), which fills the fields itself.
    dialog.TextEingabeMemo->setPlainText(QStringLiteral("Typed"));
    const int count = CurrentJob->Count();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.TextEingabeMemo->toPlainText().isEmpty());
    EXPECT_EQ(CurrentJob->Count(), count);
    // No block was made, and the unchanged object count shows that no loose letters were left
    // either.
    EXPECT_EQ(dialog.CreatedBlock(), nullptr);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(TextEntryDialogTest, OkMakesTheBlockAndABadHeightAsksAgain) {
    testsupport::ScriptedPrompts prompts;
    TTexteingabe dialog;
    dialog.Entry.PrepareNewText(QRect(0, 0, 10, 10));
    dialog.FormShow();
    // The default object has TrueType 0, so the engraving font is preselected.
    EXPECT_TRUE(dialog.EFFontButton->isChecked());
    dialog.TextEingabeMemo->setPlainText(QStringLiteral("AB\nC"));
    dialog.FontSizeEdit->setText(QStringLiteral("x"));
    // The bad height stops OK before anything is created: one message, and the job still counts
    // its single object.
    dialog.OKButtonClick();
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(dialog.CreatedBlock(), nullptr);
    EXPECT_EQ(CurrentJob->Count(), 1);

    // The memo is not typed again, so the second OK also shows that the refusal kept the text. "8"
    // is stored as 800.
    dialog.FontSizeEdit->setText(QStringLiteral("8"));
    dialog.OKButtonClick();
    ASSERT_NE(dialog.CreatedBlock(), nullptr);
    EXPECT_EQ(dialog.CreatedBlock()->Part->Lines, (QStringList{"AB", "C"}));
    EXPECT_EQ(dialog.CreatedBlock()->Part->FontHeight, 800);
    // The field name was left untouched, and the block then holds "-".
    EXPECT_EQ(dialog.CreatedBlock()->Part->FieldText, QStringLiteral("-"));
    // The object that was there before, the block, and the letters A, B and C; the line break
    // makes no object.
    EXPECT_EQ(CurrentJob->Count(), 1 + 1 + 3);
    EXPECT_TRUE(dialog.TextEingabeMemo->toPlainText().isEmpty());
}

} // namespace
