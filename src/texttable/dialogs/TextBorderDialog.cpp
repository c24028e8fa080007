/*
 * Builds a modal dialog with four side boxes and three strength buttons, and writes the choice to
 * the current selection on OK. Choice() reads the controls into a plain struct, textFrameFlags()
 * packs that into bits, and Button2Click() hands the bits to the selection. The dialog object
 * outlives a showing, so its check states carry over to the next one.
 */
#include "texttable/dialogs/TextBorderDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "language/FormTexts.h"
#include "model/Globals.h"
#include "model/MarkObj.h"

namespace {
enum : uint32_t {
    kTextCaption = 52300,
    kTextLeft = 52301,
    kTextTop = 52302,
    kTextRight = 52303,
    kTextBottom = 52304,
    kTextThin = 52305,
    kTextMedium = 52306,
    kTextThick = 52307,
    kTextSides = 52308,
    kTextStrength = 52309,
    kTextOk = 178,
    kTextCancel = 179,
};
} // namespace

TTextBorderDialog::TTextBorderDialog(QWidget* parent) : QDialog(parent) {
    texts_.add(language::caption(kTextCaption, this));
    BorderLeftCheck = texts_.text(kTextLeft, new QCheckBox);
    BorderTopCheck = texts_.text(kTextTop, new QCheckBox);
    BorderRightCheck = texts_.text(kTextRight, new QCheckBox);
    BorderBottomCheck = texts_.text(kTextBottom, new QCheckBox);
    ThineLineCheck = texts_.text(kTextThin, new QRadioButton);
    MiddleLineCheck = texts_.text(kTextMedium, new QRadioButton);
    ThickLineCheck = texts_.text(kTextThick, new QRadioButton);
    // One strength is set from the start; the buttons exclude each other once they share the group
    // box as parent.
    ThineLineCheck->setChecked(true);

    auto* sides = texts_.title(kTextSides, new QGroupBox(this));
    auto* sidesLayout = new QVBoxLayout(sides);
    // The boxes were created without a parent; adding them to the group's layout makes the group
    // box their owner.
    for (QCheckBox* b : {BorderLeftCheck, BorderTopCheck, BorderRightCheck, BorderBottomCheck})
        sidesLayout->addWidget(b);
    auto* strength = texts_.title(kTextStrength, new QGroupBox(this));
    auto* strengthLayout = new QVBoxLayout(strength);
    for (QRadioButton* b : {ThineLineCheck, MiddleLineCheck, ThickLineCheck})
        strengthLayout->addWidget(b);

    auto* ok = texts_.text(kTextOk, new QPushButton(this));
    auto* cancel = texts_.text(kTextCancel, new QPushButton(this));
    auto* groups = new QHBoxLayout;
    groups->addWidget(sides);
    groups->addWidget(strength);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TTextBorderDialog::Button2Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Has to come after the last control is registered in texts_, since apply() works on that
    // list.
    ApplyLanguageTexts();
}

void TTextBorderDialog::ApplyLanguageTexts() {
    texts_.apply();
}

texttable::TextBorderChoice TTextBorderDialog::Choice() const {
    texttable::TextBorderChoice c;
    c.left = BorderLeftCheck->isChecked();
    c.top = BorderTopCheck->isChecked();
    c.right = BorderRightCheck->isChecked();
    c.bottom = BorderBottomCheck->isChecked();
    // Thin is what remains when neither of the other two buttons is checked.
    c.strength = MiddleLineCheck->isChecked()  ? texttable::FrameStrength::Medium
                 : ThickLineCheck->isChecked() ? texttable::FrameStrength::Thick
                                               : texttable::FrameStrength::Thin;
    return c;
}

void TTextBorderDialog::Button2Click() {
    // Without a selection nothing is written, but the dialog still closes as accepted.
    if (CurrentSelection) CurrentSelection->SetTextFrameFlags(texttable::textFrameFlags(Choice()));
    accept();
}

namespace texttable {
bool showTextBorderDialog(QWidget* parent) {
    // The dialog belongs to the parent of the call that created it. When that parent is destroyed,
    // QPointer turns null and the next call builds a new dialog instead of using a dangling
    // pointer.
    static QPointer<TTextBorderDialog> dialog;
    if (!dialog) dialog = new TTextBorderDialog(parent);
    return dialog->exec() == QDialog::Accepted;
}
} // namespace texttable
