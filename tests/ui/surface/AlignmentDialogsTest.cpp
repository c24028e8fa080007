/*
 * Checks two dialogs by setting their widgets directly and calling their handlers as methods. The
 * alignment dialog composes an AlignmentChoice from its buttons and, on OK, moves the selected
 * object. The frame dialog loads its buttons from a flag word in FormShow, so FrameFlags must be
 * set before that call, and OK builds the word again from the buttons.
 */
#include <QCheckBox>
#include <QRadioButton>
#include <QToolButton>

#include "model/MarkObj.h"
#include "support/ModelFixture.h"
#include "ui/surface/AlignmentDlg.h"
#include "ui/surface/AusrichtungDialog.h"

namespace {

using ui::FrameButtons;

class AlignmentDialogsTest : public testsupport::ModelFixture {};

TEST_F(AlignmentDialogsTest, TheAlignmentDialogComposesItsCodes) {
    TAlignmentDlg dialog;
    EXPECT_EQ(dialog.choice(), (ui::AlignmentChoice{1, 1, false}));
    struct Case {
        QRadioButton* horizontal;
        QRadioButton* vertical;
        ui::AlignmentChoice expected;
    } cases[] = {
        {dialog.HDCenter, dialog.VDBottom, {2, 3, false}},
        {dialog.HDRight, dialog.VDMiddle, {3, 2, false}},
        {dialog.HDNone, dialog.VDNone, {0, 0, false}},
    };
    for (const Case& c : cases) {
        c.horizontal->setChecked(true);
        c.vertical->setChecked(true);
        EXPECT_EQ(dialog.choice(), c.expected);
    }
    // The page centre overrides the directions: HDLeft is checked just before, yet both codes come
    // back as 0.
    dialog.HDLeft->setChecked(true);
    dialog.PageCenter->click();
    EXPECT_EQ(dialog.choice(), (ui::AlignmentChoice{0, 0, true}));
}

// The object is centred on the plate by its box: (10000 - 2000) / 2 = 4000 from the left and (8000
// - 1000) / 2 = 3500 from the top.
TEST_F(AlignmentDialogsTest, OkAlignsTheSelectionToThePlateMiddle) {
    TQVObject& plate = *CurrentJob->PlateObject();
    plate.Width = 10000;
    plate.Height = 8000;
    TQVObject* o = addObject(qokRectangle);
    o->BoxLeft = 0;
    o->BoxTop = 0;
    o->BoxRight = 2000;
    o->BoxBottom = 1000;
    o->GroupIndex = 1;
    o->Selected = 1;
    TAlignmentDlg dialog;
    dialog.PageCenter->click();
    dialog.OKButtonClick();
    EXPECT_EQ(o->BoxLeft, 4000);
    EXPECT_EQ(o->BoxTop, 3500);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Where a word carries both 0x1 and 0x2, the third case shows that 0x2 wins and 0x1 is lost on the
// way back.
TEST_F(AlignmentDialogsTest, FrameWordsComeBackAsTheButtonsShowThem) {
    struct Case {
        uint32_t word;
        uint32_t afterOk;
    } cases[] = {
        {0x2 | 0x100 | 0x2000, 0x2 | 0x100 | 0x2000},
        {0x1 | 0x400 | 0x4000 | 0x4 | 0x20 | 0x40, 0x1 | 0x400 | 0x4000 | 0x4 | 0x20 | 0x40},
        {0x3 | 0x200 | 0x1000 | 0x8 | 0x10, 0x2 | 0x200 | 0x1000 | 0x8 | 0x10},
        {0x800, 0x800},
        {0x200 | 0xFF0000, 0x200}, // bits above 0x4000 are dropped
    };
    for (const Case& c : cases) {
        const FrameButtons shown = ui::frameButtonsFromFlags(c.word, FrameButtons{});
        EXPECT_EQ(ui::frameFlagsFromButtons(c.word, shown), c.afterOk) << std::hex << c.word;
    }
    // A word without alignment keeps the buttons as they were; no vertical button gives no bit.
    FrameButtons previous;
    previous.horizontal = FrameButtons::Right;
    EXPECT_EQ(ui::frameButtonsFromFlags(0, previous).horizontal, FrameButtons::Right);
    EXPECT_EQ(ui::frameFlagsFromButtons(0, FrameButtons{}), 0x200u);
}

// Bit 0x100000 has no button, so it tells the two exits apart: Cancel leaves the word untouched,
// while OK rebuilds it and loses the bit.
TEST_F(AlignmentDialogsTest, TheFrameDialogShowsTheWordAndKeepsItOnCancel) {
    TAusrichtungDialog dialog;
    dialog.FrameFlags = 0x2 | 0x100 | 0x2000 | 0x100000;
    dialog.FormShow();
    EXPECT_TRUE(dialog.XCenterButton->isChecked());
    EXPECT_TRUE(dialog.TopButton->isChecked());
    EXPECT_FALSE(dialog.XStretchButton->isChecked() || dialog.XLimitButton->isChecked() ||
                 dialog.YStretchButton->isChecked() || dialog.YLimitButton->isChecked());
    dialog.CancelButtonClick();
    EXPECT_EQ(dialog.FrameFlags, 0x2u | 0x100 | 0x2000 | 0x100000);
    dialog.OKButtonClick();
    EXPECT_EQ(dialog.FrameFlags, 0x2u | 0x100 | 0x2000);
}

TEST_F(AlignmentDialogsTest, OneLimitStaysDownOnceClicked) {
    TAusrichtungDialog dialog;
    dialog.FrameFlags = 0x8;
    dialog.FormShow();
    // This click would leave both limits up, so the dialog presses the other one instead.
    dialog.XLimitButton->click(); // up, with the Y limit up too
    EXPECT_FALSE(dialog.XLimitButton->isChecked());
    EXPECT_TRUE(dialog.YLimitButton->isChecked());
    dialog.YLimitButton->click();
    EXPECT_TRUE(dialog.XLimitButton->isChecked());
}

} // namespace
