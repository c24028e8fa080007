/*
 * Asks how the selected objects are to be lined up and applies the answer to the current
 * selection. The constructor builds two independent radio groups and a check box, then has
 * ApplyLanguageTexts replace the built-in captions. The buttons themselves hold the state:
 * choice() reads them into codes when asked. OK passes these codes to CurrentSelection, requests a
 * repaint and accepts, so the objects have already changed when the dialog closes; Cancel only
 * rejects.
 */
#include "ui/surface/AlignmentDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/SelectionServices.h"
#include "settings/SettingsTextIds.h"

namespace {


} // namespace

TAlignmentDlg::TAlignmentDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AlignmentDlg"));
    setWindowTitle(QStringLiteral("Ausrichten"));
    setModal(true);

    VerticalGroup = new QGroupBox(QStringLiteral("Vertikal"), this);
    VDTop = new QRadioButton(QStringLiteral("O&ben"), VerticalGroup);
    VDMiddle = new QRadioButton(QStringLiteral("&Mitte"), VerticalGroup);
    VDBottom = new QRadioButton(QStringLiteral("&Unten"), VerticalGroup);
    VDNone = new QRadioButton(QStringLiteral("&keine"), VerticalGroup);
    // With HDLeft below this makes choice() start at 1 and 1, the defaults of AlignmentChoice.
    // Radio buttons exclude each other only within one parent, so each group box keeps its own
    // selection.
    VDTop->setChecked(true);
    auto* vertical = new QVBoxLayout(VerticalGroup);
    for (QRadioButton* b : {VDTop, VDMiddle, VDBottom, VDNone})
        vertical->addWidget(b);

    HorizontalGroup = new QGroupBox(QStringLiteral("Horizontal"), this);
    HDLeft = new QRadioButton(QStringLiteral("&Links"), HorizontalGroup);
    HDCenter = new QRadioButton(QStringLiteral("&Zentriert"), HorizontalGroup);
    HDRight = new QRadioButton(QStringLiteral("&Rechts"), HorizontalGroup);
    HDNone = new QRadioButton(QStringLiteral("k&eine"), HorizontalGroup);
    HDLeft->setChecked(true);
    auto* horizontal = new QVBoxLayout(HorizontalGroup);
    for (QRadioButton* b : {HDLeft, HDCenter, HDRight, HDNone})
        horizontal->addWidget(b);

    PageCenter = new QCheckBox(QStringLiteral("Au&f Mitte der Zeichenfläche ausrichten"), this);
    // clicked comes from the user's action only; a setChecked() from code would leave the radio
    // buttons alone.
    connect(PageCenter, &QCheckBox::clicked, this, &TAlignmentDlg::PageCenterClick);

    OKButton = new QPushButton(QStringLiteral("&Ok"), this);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Abbrechen"), this);
    connect(OKButton, &QPushButton::clicked, this, &TAlignmentDlg::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TAlignmentDlg::CancelButtonClick);

    auto* groups = new QHBoxLayout;
    groups->addWidget(VerticalGroup);
    groups->addWidget(HorizontalGroup);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(PageCenter);
    layout->addLayout(buttons);
    // Has to come last, as it writes to the widgets created above.
    ApplyLanguageTexts();
}

void TAlignmentDlg::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(6001));
    const std::pair<QWidget*, uint32_t> items[] = {
        {VDTop, 6003},    {VDMiddle, 6004}, {VDBottom, 6005}, {VDNone, 6006},     {HDLeft, 6008},
        {HDCenter, 6009}, {HDRight, 6010},  {HDNone, 6011},   {PageCenter, 6012},
    };
    for (const auto& [widget, id] : items) {
        // The cast holds because the table lists only radio buttons and a check box, which derive
        // from QAbstractButton. A group box does not, so the two titles are set separately below.
        auto* button = static_cast<QAbstractButton*>(widget);
        button->setText(GetLanguageText(id));
    }
    VerticalGroup->setTitle(GetLanguageText(6002));
    HorizontalGroup->setTitle(GetLanguageText(6007));
    OKButton->setText(GetLanguageText(settings::kTextOk));
    CancelButton->setText(GetLanguageText(settings::kTextCancel));
}

ui::AlignmentChoice TAlignmentDlg::choice() const {
    ui::AlignmentChoice c;
    // The first checked button decides, and "none" falls through to 0: centre and bottom checked
    // give horizontal 2 and vertical 3.
    c.horizontal = HDLeft->isChecked() ? 1 : HDCenter->isChecked() ? 2 : HDRight->isChecked() ? 3 : 0;
    c.vertical = VDTop->isChecked() ? 1 : VDMiddle->isChecked() ? 2 : VDBottom->isChecked() ? 3 : 0;
    c.toPlate = PageCenter->isChecked();
    return c;
}

// Runs when the box is ticked and when it is cleared; both groups go to "none" either way, and the
// earlier choice is not restored. Right after ticking, choice() gives 0, 0 and true.
void TAlignmentDlg::PageCenterClick() {
    VDNone->setChecked(true);
    HDNone->setChecked(true);
}

void TAlignmentDlg::OKButtonClick() {
    const ui::AlignmentChoice c = choice();
    // Without a selection nothing is aligned, but the repaint and the closing still follow.
    if (CurrentSelection) CurrentSelection->AlignSelection(c.horizontal, c.vertical, c.toPlate);
    model::selectionServices().invalidateSurface();
    accept();
}

void TAlignmentDlg::CancelButtonClick() {
    reject();
}
