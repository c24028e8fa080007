/*
 * Asks whether a plate that can only be engraved in several steps should go ahead, and which
 * elements may be cut apart. showSplitPlateWin() builds the dialog, runs it modally and hands the
 * two check box states to the caller only after OK. The constructor creates the controls with
 * German texts, which ApplyLanguageTexts() then replaces with those of the chosen language.
 */
#include "ui/plate/SplitPlateWin.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "language/LanguageText.h"

namespace {


} // namespace

TSplitPlateWin::TSplitPlateWin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SplitPlateWin"));
    setWindowTitle(QStringLiteral("Gravur in mehreren Schritten"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    setModal(true);

    Label1 = new QLabel(QStringLiteral("Das Schild kann nur in mehreren Schritten graviert werden!"), this);
    Label2 = new QLabel(
        QStringLiteral(
            "Hinweis: Elemente die größer sind als das Gravurfeld werden automatisch durchtrennt."),
        this);
    Label2->setWordWrap(true);
    GroupLabel1 = new QGroupBox(QStringLiteral("Optionen"), this);
    SplitGraphicCheckBox = new QCheckBox(QStringLiteral("Graphische Elemente durchtrennen"), GroupLabel1);
    SplitCharCheckBox = new QCheckBox(QStringLiteral("Buchstaben durchtrennen"), GroupLabel1);
    // Greyed out, so the user cannot tick it; unless code sets it, the second value of choice()
    // stays false.
    SplitCharCheckBox->setEnabled(false);
    auto* options = new QVBoxLayout(GroupLabel1);
    options->addWidget(SplitGraphicCheckBox);
    options->addWidget(SplitCharCheckBox);

    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Abbrechen"), this);
    connect(OKButton, &QPushButton::clicked, this, [this] {
        Cancelled = false;
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        Cancelled = true;
        reject();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(GroupLabel1);
    layout->addLayout(buttons);
    // Must come after all controls exist, because it writes to each of them through its pointer.
    ApplyLanguageTexts();
}

void TSplitPlateWin::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(14501));
    Label1->setText(GetLanguageText(14502));
    Label2->setText(GetLanguageText(14503));
    GroupLabel1->setTitle(GetLanguageText(14504));
    SplitGraphicCheckBox->setText(GetLanguageText(14505));
    SplitCharCheckBox->setText(GetLanguageText(14506));
    OKButton->setText(GetLanguageText(178));
    CancelButton->setText(GetLanguageText(179));
}

machine::SplitPlateChoice TSplitPlateWin::choice() const {
    return {SplitGraphicCheckBox->isChecked(), SplitCharCheckBox->isChecked()};
}

namespace ui {

bool showSplitPlateWin(QWidget* parent, machine::SplitPlateChoice& choice) {
    TSplitPlateWin win(parent);
    // Escape or the window's close button rejects the dialog without running the Cancel handler,
    // so the result of exec() is needed besides the flag.
    const bool ok = win.exec() == QDialog::Accepted && !win.Cancelled;
    // On any other ending the caller's choice keeps its previous values.
    if (ok) choice = win.choice();
    return ok;
}

} // namespace ui
