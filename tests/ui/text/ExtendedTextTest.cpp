/*
 * Checks the path of a text block's letters from the job into an editable model and back.
 * TTextObject copies the letters of one block out of the job and sorts them into lines, the editor
 * window changes such a model for the selected letters, and only applying it or pressing OK writes
 * to the job. Two further tests cover the reading of typed lengths and the drawing of a letter
 * cell. The block with group id 5 and its five letters serve all the job tests.
 */
#include "ui/text/ExtendedText.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTableWidget>
#include <QToolButton>

#include "language/LanguageText.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "ui/text/ExtendedTextEditWin.h"

namespace {

class ExtendedTextTest : public testsupport::ModelFixture {
  protected:
    // Builds a block with the lines "AB" and "CDE". Its letters are numbered 1 to 5 across both
    // lines, so number 3 is the first letter of the second line.
    void SetUp() override {
        ModelFixture::SetUp();
        block = addObject(qokTextBlock, 5);
        block->FlagSet = TextFlag;
        block->Part.edit().Lines = QStringList{"AB", "CDE"};
        block->Part.edit().FontHeight = 500;
        block->Part.edit().CharacterSpacing = block->Part.edit().LineSpacing =
            block->Part.edit().CondensingFactor = 1.0;
        // The letters lie in the job out of their order.
        const int order[] = {3, 1, 5, 2, 4};
        for (int n : order) {
            TQVObject* ch = addObject(qokCharacter, 5);
            ch->GroupIndex = n;
            ch->AddLine(QString(QChar(u'A' + n - 1)));
            ch->Part.edit().FontName = QStringLiteral("Arial");
            ch->TrueType = 1;
            // Height and tool width depend on the letter's number, for example 503 and 30 for the
            // third, so a mix-up of letters shows in the values.
            ch->Part.edit().FontHeight = 500 + n;
            ch->EngravingParameters.edit().ToolWidth = 10 * n;
            ch->Part.edit().CharacterSpacing = 1.0;
        }
        TQVObject* c = letterObject(3);
        c->FontStyle = fsBold | fsUnderline;
        c->FlagSet = SuperscriptFlag;
        // It has the same number as the first letter, so a search that ignores the group id could
        // pick the wrong object.
        addObject(qokCharacter, 6)->GroupIndex = 1; // another block's letter
    }
    // Finds a letter by group, kind and number, independent of the model under test. It gives null
    // if there is no such letter.
    static TQVObject* letterObject(int32_t n) {
        for (int i = 1; i < CurrentJob->Count(); ++i) {
            TQVObject* o = CurrentJob->Items(i);
            if (o->GroupId == 5 && o->Kind == qokCharacter && o->GroupIndex == n) return o;
        }
        return nullptr;
    }

    testsupport::ScriptedPrompts prompts;
    testsupport::LocaleScope locale{QLocale(QLocale::German)};
    TQVObject* block = nullptr;
};

TEST_F(ExtendedTextTest, LettersAreFoundByNumberAcrossTheLines) {
    TTextObject text;
    text.LoadFromTextBlock(*CurrentJob, *block, nullptr);
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text.groupId, 5);
    EXPECT_EQ(text[0].GetText(), QStringLiteral("AB"));
    EXPECT_EQ(text[1].GetText(), QStringLiteral("CDE"));
    for (int n = 1; n <= 5; ++n) {
        // Numbers 1 and 2 fall into the first line and 3 to 5 into the second, so number 4 is at
        // index 1 there.
        const TCharacter& c = n <= 2 ? text[0][size_t(n - 1)] : text[1][size_t(n - 3)];
        // The index has to lead to the letter's real place in the job, where letter 3 comes before
        // letter 1.
        EXPECT_EQ(CurrentJob->Items(c.objectIndex), letterObject(n)) << n;
        EXPECT_EQ(c.fontHeight, 500 + n);
        EXPECT_EQ(c.toolWidth, 10 * n);
        EXPECT_FALSE(c.engravingFont);
    }
    const TCharacter& c = text[1][0];
    EXPECT_TRUE(c.bold);
    EXPECT_TRUE(c.underline);
    EXPECT_FALSE(c.italic);
    EXPECT_TRUE(c.superscript);
    EXPECT_FALSE(c.subscript);
}

TEST_F(ExtendedTextTest, OnlyApplyWritesTheLettersBack) {
    TTextObject text;
    text.LoadFromTextBlock(*CurrentJob, *block, nullptr);
    TCharacter& d = text[1][1];
    d.italic = true;
    d.subscript = true;
    d.engravingFont = true;
    d.fontName = QStringLiteral("VUtility.ef2");
    d.fontHeight = 900;
    d.toolWidth = 25;
    TCharacter& c = text[1][0];
    c.bold = false;
    c.superscript = false;
    // The model holds copies, so the job still has the old height until the changes are applied.
    EXPECT_EQ(letterObject(4)->Part->FontHeight, 504);

    letterObject(4)->AddPoint(1, 2, 1);
    text.ApplyToJob(*CurrentJob);
    const TQVObject* o = letterObject(4);
    EXPECT_EQ(o->FontStyle, fsItalic);
    // Only the two position flags are compared; other flags of the letter do not matter here.
    EXPECT_EQ(o->FlagSet & (SuperscriptFlag | SubscriptFlag), SubscriptFlag);
    // An engraving font in the model is stored in the job as TrueType 0.
    EXPECT_EQ(o->TrueType, 0);
    EXPECT_EQ(o->Part->FontName, QStringLiteral("VUtility.ef2"));
    EXPECT_EQ(o->Part->FontHeight, 900);
    EXPECT_EQ(o->EngravingParameters->ToolWidth, 25);
    // The letter started bold and underlined. Clearing bold must leave the underline alone.
    EXPECT_EQ(letterObject(3)->FontStyle, fsUnderline);
    EXPECT_EQ(letterObject(3)->FlagSet & SuperscriptFlag, 0u);
    EXPECT_EQ(letterObject(1)->Part->FontHeight, 501);
}

TEST_F(ExtendedTextTest, TheEditorChangesTheSelectedLettersAndCancelKeepsTheJob) {
    block->Selected = 1;
    TExtendedTextEditWin window;
    ASSERT_TRUE(window.load());
    window.selectLine(1);
    EXPECT_EQ(window.LetterDrawGrid->columnCount(), 3);
    // The letters C and E are chosen and D between them is left out, which shows that the changes
    // follow the selection and not a range.
    window.selectLetters({0, 2});
    EXPECT_TRUE(window.BoldButton->isChecked() == false); // the last selected letter's state
    window.TextHeightEdit->setText(QStringLiteral("12,5"));
    // Setting the text by program moves no focus, so the exit handler that takes over the value is
    // called directly. "12,5" becomes 1250, and the cutter width below accepts a point as well.
    window.TextHeightEditExit();
    window.CutterWidthEdit->setText(QStringLiteral("0.3"));
    window.CutterWidthEditExit();
    window.ItalicButton->click();
    window.SubScriptButton->click();
    const TTextLine& line = window.model()[1];
    for (int i : {0, 2}) {
        EXPECT_EQ(line[size_t(i)].fontHeight, 1250) << i;
        EXPECT_EQ(line[size_t(i)].toolWidth, 30) << i;
        EXPECT_TRUE(line[size_t(i)].italic) << i;
        EXPECT_TRUE(line[size_t(i)].subscript) << i;
    }
    EXPECT_EQ(line[1].fontHeight, 504);
    window.TextHeightEdit->setText(QStringLiteral("zwölf"));
    window.TextHeightEditExit();
    // A text that is no number brings up a message, and the height set before stays.
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(1));
    EXPECT_EQ(line[0].fontHeight, 1250);

    window.CancelButtonClick();
    // All the edits so far were made in the window's model, so cancelling leaves the job with its
    // first values.
    EXPECT_EQ(letterObject(3)->Part->FontHeight, 503);
    EXPECT_EQ(letterObject(5)->FontStyle, 0);

    // Loading again starts from the job, without the cancelled changes.
    ASSERT_TRUE(window.load());
    window.selectLine(1);
    window.SelectAllButtonClick();
    EXPECT_EQ(window.selectedLetters(), (std::vector<int>{0, 1, 2}));
    window.ItalicButton->setChecked(true);
    // setChecked does not emit the clicked signal, so the handler is called by hand.
    window.ItalicButtonClick();
    window.OKButtonClick();
    for (int n : {3, 4, 5})
        EXPECT_TRUE(letterObject(n)->FontStyle & fsItalic) << n;
    EXPECT_FALSE(letterObject(1)->FontStyle & fsItalic);
}

TEST_F(ExtendedTextTest, ATrueTypeFaceForAnEngravingLetterDropsItsOutline) {
    TQVObject* b = letterObject(2);
    // The letter has to become an engraving letter before the window loads, as the model takes its
    // font kind from the object.
    b->TrueType = 0;
    b->Part.edit().FontName = QStringLiteral("missing.ef2");
    block->Selected = 1;
    TExtendedTextEditWin window;
    ASSERT_TRUE(window.load());
    TCharacter& c = window.model()[0][1];
    ASSERT_TRUE(c.engravingFont);
    // An outline is put in by hand, so that there is something to drop when the face changes.
    c.outline = {TPolyPoint(0, 0, 0), TPolyPoint(0, 1000, 1)};
    window.selectLetters({1});
    EXPECT_TRUE(window.EFSpeedButton->isChecked());
    window.TrueTypeSpeedButton->click();
    EXPECT_TRUE(c.engravingFont); // the letter changes with the next choice of a face
    // The choice below needs at least one face in the list.
    ASSERT_GT(window.FontComboBox->count(), 0);
    window.FontComboBox->setCurrentIndex(0);
    window.FontComboBoxChange();
    EXPECT_FALSE(c.engravingFont);
    EXPECT_EQ(c.fontName, window.FontComboBox->itemText(0));
    EXPECT_TRUE(c.outline.empty());
}

TEST_F(ExtendedTextTest, DecimalCommaLengths) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    };
    // With a factor of 100, "12,5" and "12.5" both give 1250 and blanks around the number are
    // ignored. A second separator or an empty text is refused.
    const Case cases[] = {
        {"12,5", true, 1250}, {"12.5", true, 1250}, {" 3 ", true, 300}, {"1,2,3", false, 0}, {"", false, 0}};
    for (const Case& c : cases) {
        int32_t v = 0;
        EXPECT_EQ(ui::parseCommaLength(c.text, 100.0, v), c.ok) << c.text;
        // The value counts only if the text was accepted.
        if (c.ok) EXPECT_EQ(v, c.value) << c.text;
    }
}

// The rows a letter cell inks: a stroke from the top to the foot of the letter.
std::pair<int, int> inkedRows(const TCharacter& c) {
    QImage image(60, 70, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    ui::drawLetterCell(p, QRect(0, 0, 60, 70), c, false);
    p.end();
    // Both stay at -1 if nothing dark is drawn, so an empty cell cannot pass for a stroke in row
    // 0.
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0) first = y;
                last = y;
                // One dark pixel is enough for a row, so the scan goes on with the next one.
                break;
            }
    return {first, last};
}

TEST_F(ExtendedTextTest, SuperscriptAndSubscriptCellsDrawHalfHeightInTheirPlace) {
    TCharacter c;
    c.engravingFont = true;
    // The stroke is 1000 units long, which gives 60 pixels at a scale of 0.06 and 30 when halved.
    // Subscript ends at row 60 like a full letter, while superscript begins five rows below the
    // top.
    c.outline = {TPolyPoint(0, 0, 0), TPolyPoint(0, 1000, 1)};
    struct Case {
        bool super, sub;
        std::pair<int, int> rows;
    };
    // Cell height 70: scale 0.06, halved for either; subscript wins when both are on.
    const Case cases[] = {
        {false, false, {0, 60}}, {true, false, {5, 35}}, {false, true, {30, 60}}, {true, true, {30, 60}}};
    for (const Case& k : cases) {
        c.superscript = k.super;
        c.subscript = k.sub;
        EXPECT_EQ(inkedRows(c), k.rows) << k.super << k.sub;
    }
}

} // namespace
