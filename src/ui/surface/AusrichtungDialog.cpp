/*
 * Edits the alignment, stretch and limit bits of a frame through toggle buttons. FrameFlags is the
 * value shared with the caller: a showing of the dialog decodes it with frameButtonsFromFlags and
 * sets the buttons, and OK encodes their state back with frameFlagsFromButtons. While the dialog
 * is open the buttons alone hold the choice, and buttons() and setButtons() carry it to and from a
 * plain FrameButtons value. FrameFlags therefore has to be set before the dialog is shown, because
 * later alignment bits would not reach the buttons and OK would replace them.
 */
#include "ui/surface/AusrichtungDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "model/QVObject.h"
#include "settings/SettingsTextIds.h"

namespace ui {

// Each axis takes the first bit that matches in the order tested: a word with both TWXLEFT and
// TWXRIGHT gives Left, and the block bit counts only when left, center and right are all absent.
// The stretch, limit and proportional values have no such fallback to previous and follow the word
// alone.
FrameButtons frameButtonsFromFlags(uint32_t flags, FrameButtons previous) {
    FrameButtons b = previous;
    if (flags & TWXLEFT)
        b.horizontal = FrameButtons::Left;
    else if (flags & TWXCENTER)
        b.horizontal = FrameButtons::Center;
    else if (flags & TWXRIGHT)
        b.horizontal = FrameButtons::Right;
    else if (flags & kFrameBlockFlag)
        b.horizontal = FrameButtons::Block;
    if (flags & TWYTOP)
        b.vertical = FrameButtons::Top;
    else if (flags & TWYCENTER)
        b.vertical = FrameButtons::Middle;
    else if (flags & TWYBOTTOM)
        b.vertical = FrameButtons::Bottom;
    b.xStretch = flags & TWHORSTRETCH;
    b.xLimit = flags & TWHORLIMIT;
    b.yStretch = flags & TWVERSTRETCH;
    b.yLimit = flags & TWVERLIMIT;
    b.proportional = flags & TWPROPHORLIMIT;
    return b;
}

// Builds the word up from the text-kind mark instead of editing oldFlags, so bits of buttons that
// are now off disappear without being cleared one by one.
uint32_t frameFlagsFromButtons(uint32_t oldFlags, const FrameButtons& b) {
    // TextFlag wins if both marks are set; with neither, the word starts at 0.
    uint32_t word = (oldFlags & TextFlag) ? TextFlag : (oldFlags & VariableTextFlag) ? VariableTextFlag : 0;
    switch (b.horizontal) {
    case FrameButtons::Left:
        word |= TWXLEFT;
        break;
    case FrameButtons::Center:
        word |= TWXCENTER;
        break;
    case FrameButtons::Right:
        word |= TWXRIGHT;
        break;
    // Block and NoHorizontal both end here, so the result always carries a horizontal alignment.
    // With oldFlags 0, Block and nothing else chosen, the word is 0x800.
    default:
        word |= kFrameBlockFlag;
        break;
    }
    if (b.xStretch) word |= TWHORSTRETCH;
    if (b.xLimit) word |= TWHORLIMIT;
    // NoVertical passes all three tests without a match. The word then has no vertical bit, and
    // decoding it again keeps whatever vertical button was on.
    if (b.vertical == FrameButtons::Top) word |= TWYTOP;
    if (b.vertical == FrameButtons::Middle) word |= TWYCENTER;
    if (b.vertical == FrameButtons::Bottom) word |= TWYBOTTOM;
    if (b.yStretch) word |= TWVERSTRETCH;
    if (b.yLimit) word |= TWVERLIMIT;
    if (b.proportional) word |= TWPROPHORLIMIT;
    return word;
}

} // namespace ui

namespace {

// Three text lines placed as the button aligns them; rows turns the picture for the vertical buttons.
QIcon alignmentIcon(int place, bool vertical, bool stretch = false, bool limit = false) {
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 2));
    // The turn maps a point (x, y) to (20 - y, x), so the left end of a line becomes its top and
    // place 0 means top, 2 bottom. Without the shift by 20 the turned lines would fall outside the
    // pixmap.
    if (vertical) p.translate(20, 0), p.rotate(90);
    const int lengths[] = {14, 9, 12};
    for (int i = 0; i < 3; ++i) {
        const int length = stretch ? 16 : lengths[i];
        // Keeps a margin of 2 at the aligned side. For the 14 long line the start is 2, 3 or 4 for
        // place 0, 1 or 2; for the 9 long one it is 2, 5 or 9. A stretched line of 16 starts at 2
        // whatever the place.
        const int left = place == 0 ? 2 : place == 1 ? (20 - length) / 2 : 18 - length;
        p.drawLine(left, 5 + 5 * i, left + length, 5 + 5 * i);
    }
    // The two thin lines mark the bounds at the sides, or at top and bottom when the picture is
    // turned, since the painter's rotation still applies.
    if (limit) {
        p.setPen(QPen(Qt::darkRed, 1));
        p.drawLine(1, 1, 1, 19);
        p.drawLine(19, 1, 19, 19);
    }
    return QIcon(pixmap);
}

QToolButton* toolButton(QWidget* parent, const QString& name, const QIcon& icon) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setCheckable(true);
    b->setIcon(icon);
    b->setAutoRaise(false);
    return b;
}

} // namespace

namespace {
constexpr uint32_t kTextProportional = 52900;
} // namespace

TAusrichtungDialog::TAusrichtungDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AusrichtungDialog"));
    setWindowTitle(QStringLiteral("Ausrichtung"));
    setModal(true);

    auto* horizontalGroup = new QGroupBox(QStringLiteral("Horizontal"), this);
    horizontalGroup->setObjectName(QStringLiteral("HorizontalGroup"));
    LeftButton = toolButton(horizontalGroup, QStringLiteral("LeftButton"), alignmentIcon(0, false));
    XCenterButton = toolButton(horizontalGroup, QStringLiteral("XCenterButton"), alignmentIcon(1, false));
    RightButton = toolButton(horizontalGroup, QStringLiteral("RightButton"), alignmentIcon(2, false));
    BlockButton = toolButton(horizontalGroup, QStringLiteral("BlockButton"), alignmentIcon(0, false, true));
    BlockButton->hide();
    XStretchButton =
        toolButton(horizontalGroup, QStringLiteral("XStretchButton"), alignmentIcon(1, false, true));
    XLimitButton =
        toolButton(horizontalGroup, QStringLiteral("XLimitButton"), alignmentIcon(1, false, false, true));
    auto* horizontalButtons = new QButtonGroup(this);
    // Stretch and limit stay out of this exclusive group, so they combine freely with an
    // alignment. The hidden BlockButton belongs to it: a block frame can then be held as a checked
    // button and comes back from OK unchanged.
    for (QToolButton* b : {LeftButton, XCenterButton, RightButton, BlockButton})
        horizontalButtons->addButton(b);
    // An exclusive group keeps one button on once one is checked, so from here on buttons() finds
    // a horizontal alignment.
    LeftButton->setChecked(true);
    auto* h = new QHBoxLayout(horizontalGroup);
    for (QToolButton* b : {LeftButton, XCenterButton, RightButton, BlockButton, XStretchButton, XLimitButton})
        h->addWidget(b);

    auto* verticalGroup = new QGroupBox(QStringLiteral("Vertikal"), this);
    verticalGroup->setObjectName(QStringLiteral("VerticalGroup"));
    TopButton = toolButton(verticalGroup, QStringLiteral("TopButton"), alignmentIcon(0, true));
    YCenterButton = toolButton(verticalGroup, QStringLiteral("YCenterButton"), alignmentIcon(1, true));
    BottomButton = toolButton(verticalGroup, QStringLiteral("BottomButton"), alignmentIcon(2, true));
    YStretchButton =
        toolButton(verticalGroup, QStringLiteral("YStretchButton"), alignmentIcon(1, true, true));
    YLimitButton =
        toolButton(verticalGroup, QStringLiteral("YLimitButton"), alignmentIcon(1, true, false, true));
    auto* verticalButtons = new QButtonGroup(this);
    // No vertical button is checked at the start, and buttons() gives NoVertical until a word or a
    // click sets one.
    for (QToolButton* b : {TopButton, YCenterButton, BottomButton})
        verticalButtons->addButton(b);
    auto* v = new QHBoxLayout(verticalGroup);
    for (QToolButton* b : {TopButton, YCenterButton, BottomButton, YStretchButton, YLimitButton})
        v->addWidget(b);

    ProportionalButtonCheckBox = new QCheckBox(QStringLiteral("Proportional"), this);
    // clicked comes from the user's clicks and not from setChecked, so loading a word through
    // setButtons does not trigger the limit rule, nor do the two handlers set each other off.
    connect(XLimitButton, &QToolButton::clicked, this, &TAusrichtungDialog::XLimitButtonClick);
    connect(YLimitButton, &QToolButton::clicked, this, &TAusrichtungDialog::YLimitButtonClick);

    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Abbrechen"), this);
    connect(OKButton, &QPushButton::clicked, this, &TAusrichtungDialog::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TAusrichtungDialog::CancelButtonClick);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(OKButton);
    buttonRow->addWidget(CancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(horizontalGroup);
    layout->addWidget(verticalGroup);
    layout->addWidget(ProportionalButtonCheckBox);
    layout->addLayout(buttonRow);
    // Has to come after the widgets are made, since it writes to them; it replaces the German
    // captions given above.
    ApplyLanguageTexts();
}

void TAusrichtungDialog::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(18001));
    // The group boxes are not kept as members and are found by the object names set in the
    // constructor. Renaming one there without changing it here would leave its title untranslated.
    if (auto* g = findChild<QGroupBox*>(QStringLiteral("HorizontalGroup")))
        g->setTitle(GetLanguageText(18002));
    if (auto* g = findChild<QGroupBox*>(QStringLiteral("VerticalGroup"))) g->setTitle(GetLanguageText(18003));
    OKButton->setText(GetLanguageText(settings::kTextOk));
    CancelButton->setText(GetLanguageText(settings::kTextCancel));
    ProportionalButtonCheckBox->setText(GetLanguageText(kTextProportional));
}

ui::FrameButtons TAusrichtungDialog::buttons() const {
    ui::FrameButtons b;
    b.horizontal = LeftButton->isChecked()      ? ui::FrameButtons::Left
                   : XCenterButton->isChecked() ? ui::FrameButtons::Center
                   : RightButton->isChecked()   ? ui::FrameButtons::Right
                   : BlockButton->isChecked()   ? ui::FrameButtons::Block
                                                : ui::FrameButtons::NoHorizontal;
    b.vertical = TopButton->isChecked()       ? ui::FrameButtons::Top
                 : YCenterButton->isChecked() ? ui::FrameButtons::Middle
                 : BottomButton->isChecked()  ? ui::FrameButtons::Bottom
                                              : ui::FrameButtons::NoVertical;
    b.xStretch = XStretchButton->isChecked();
    b.xLimit = XLimitButton->isChecked();
    b.yStretch = YStretchButton->isChecked();
    b.yLimit = YLimitButton->isChecked();
    b.proportional = ProportionalButtonCheckBox->isChecked();
    return b;
}

void TAusrichtungDialog::setButtons(const ui::FrameButtons& b) {
    // A checked button in an exclusive group refuses setChecked(false) and goes off only when
    // another one is set. From Left to Right, the first call changes nothing and the third turns
    // Right on and Left off.
    LeftButton->setChecked(b.horizontal == ui::FrameButtons::Left);
    XCenterButton->setChecked(b.horizontal == ui::FrameButtons::Center);
    RightButton->setChecked(b.horizontal == ui::FrameButtons::Right);
    BlockButton->setChecked(b.horizontal == ui::FrameButtons::Block);
    TopButton->setChecked(b.vertical == ui::FrameButtons::Top);
    YCenterButton->setChecked(b.vertical == ui::FrameButtons::Middle);
    BottomButton->setChecked(b.vertical == ui::FrameButtons::Bottom);
    XStretchButton->setChecked(b.xStretch);
    XLimitButton->setChecked(b.xLimit);
    YStretchButton->setChecked(b.yStretch);
    YLimitButton->setChecked(b.yLimit);
    ProportionalButtonCheckBox->setChecked(b.proportional);
}

void TAusrichtungDialog::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Loading FrameFlags again then would throw away what the user has toggled so far.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void TAusrichtungDialog::FormShow() {
    // The present buttons go in as the fallback, so an alignment missing from FrameFlags stays as
    // the last showing left it.
    setButtons(ui::frameButtonsFromFlags(FrameFlags, buttons()));
}

void TAusrichtungDialog::OKButtonClick() {
    // Written before accept(), so the new word is in place when the caller gets control back.
    FrameFlags = ui::frameFlagsFromButtons(FrameFlags, buttons());
    accept();
}

void TAusrichtungDialog::CancelButtonClick() {
    reject();
}

void TAusrichtungDialog::XLimitButtonClick() {
    // Keeps one limit on after a click: switching off the last one switches on the other. With
    // only X on, a click on X leaves only Y on. A loaded word with both limits off is shown as it
    // is until a click.
    if (!XLimitButton->isChecked() && !YLimitButton->isChecked()) YLimitButton->setChecked(true);
}

void TAusrichtungDialog::YLimitButtonClick() {
    if (!YLimitButton->isChecked() && !XLimitButton->isChecked()) XLimitButton->setChecked(true);
}
