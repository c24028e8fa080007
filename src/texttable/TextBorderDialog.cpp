/*
 * Lets the user choose which sides of a text frame get a line and how strong it is, and applies
 * that to the current selection. The constructor builds the check boxes and radio buttons, Choice
 * reads their state, and Button2Click turns it into flags for CurrentSelection before it accepts
 * the dialog. showTextBorderDialog runs one kept dialog modally and reports whether it was
 * accepted.
 */
#include "texttable/TextBorderDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/Globals.h"
#include "model/MarkObj.h"

TTextBorderDialog::TTextBorderDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("TextBorderDialog"));
    BorderLeftCheck = new QCheckBox(QStringLiteral("Links"));
    BorderTopCheck = new QCheckBox(QStringLiteral("Oben"));
    BorderRightCheck = new QCheckBox(QStringLiteral("Rechts"));
    BorderBottomCheck = new QCheckBox(QStringLiteral("Unten"));
    ThineLineCheck = new QRadioButton(QStringLiteral("Dünn"));
    MiddleLineCheck = new QRadioButton(QStringLiteral("Mittel"));
    ThickLineCheck = new QRadioButton(QStringLiteral("Dick"));
    // One button has to start checked; the exclusive radio buttons then keep one strength chosen.
    ThineLineCheck->setChecked(true);

    auto* sides = new QGroupBox(QStringLiteral("Textrahmen"), this);
    auto* sidesLayout = new QVBoxLayout(sides);
    // The boxes were made without a parent; adding them to the layout gives them to the group box,
    // which then deletes them.
    for (QCheckBox* b : {BorderLeftCheck, BorderTopCheck, BorderRightCheck, BorderBottomCheck})
        sidesLayout->addWidget(b);
    auto* strength = new QGroupBox(QStringLiteral("Linienstärke"), this);
    auto* strengthLayout = new QVBoxLayout(strength);
    for (QRadioButton* b : {ThineLineCheck, MiddleLineCheck, ThickLineCheck})
        strengthLayout->addWidget(b);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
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
}

texttable::TextBorderChoice TTextBorderDialog::Choice() const {
    texttable::TextBorderChoice c;
    c.left = BorderLeftCheck->isChecked();
    c.top = BorderTopCheck->isChecked();
    c.right = BorderRightCheck->isChecked();
    c.bottom = BorderBottomCheck->isChecked();
    // Thin is the fallback, so the strength is defined whatever the buttons say.
    c.strength = MiddleLineCheck->isChecked()  ? texttable::FrameStrength::Medium
                 : ThickLineCheck->isChecked() ? texttable::FrameStrength::Thick
                                               : texttable::FrameStrength::Thin;
    return c;
}

void TTextBorderDialog::Button2Click() {
    // Without a selection nothing is applied, yet the dialog still closes as accepted.
    if (CurrentSelection) CurrentSelection->SetTextFrameFlags(texttable::textFrameFlags(Choice()));
    accept();
}

namespace texttable {
bool showTextBorderDialog(QWidget* parent) {
    // The QPointer turns null when the dialog is destroyed along with its parent, so the next call
    // builds a new one. While the dialog lives, its ticks carry over, also after a cancel, and a
    // later parent argument has no effect.
    static QPointer<TTextBorderDialog> dialog;
    if (!dialog) dialog = new TTextBorderDialog(parent);
    return dialog->exec() == QDialog::Accepted;
}
} // namespace texttable
