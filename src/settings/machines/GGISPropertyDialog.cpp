/*
 * Lets the user pick handshake and parity for the GGIS protocol with two groups of radio buttons.
 * Execute() loads the options into the buttons and runs the dialog modally; OKButtonClick writes
 * the choice back before it accepts. When Execute() returns true, the options therefore already
 * hold the new values, while Cancel leaves them as they were.
 */
#include "settings/machines/GGISPropertyDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "language/LanguageText.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/SettingsTextIds.h"

namespace {
enum : uint32_t {
    kCaption = 41560,
    kHandshake = 41561,
    kParity = 41562,
    kParityNone = 41563,
    kParityEven = 51329,
    kParityOdd = 51330,
};
} // namespace

TGGISPropertyDialog::TGGISPropertyDialog(QWidget* parent)
    : QDialog(parent), handshakeGroup_(new QGroupBox(this)), parityGroup_(new QGroupBox(this)),
      okButton_(new QPushButton(this)), cancelButton_(new QPushButton(this)) {
    setObjectName(QStringLiteral("GGISPropertyDialog"));
    auto* h = new QVBoxLayout(handshakeGroup_);
    // The parent matters: radio buttons exclude each other among those with the same parent. Each
    // group box thus keeps one choice of its own, independent of the other group.
    for (auto& b : handshake_) {
        b = new QRadioButton(handshakeGroup_);
        h->addWidget(b);
    }
    // Both names are fixed protocol terms and do not come from the language table.
    handshake_[0]->setText(QStringLiteral("RTS/CTS"));
    handshake_[1]->setText(QStringLiteral("XON/XOFF"));
    auto* p = new QVBoxLayout(parityGroup_);
    for (auto& b : parity_) {
        b = new QRadioButton(parityGroup_);
        p->addWidget(b);
    }
    auto* groups = new QHBoxLayout;
    groups->addWidget(handshakeGroup_);
    groups->addWidget(parityGroup_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &TGGISPropertyDialog::OKButtonClick);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageTexts();
}

void TGGISPropertyDialog::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(kCaption));
    handshakeGroup_->setTitle(GetLanguageText(kHandshake));
    parityGroup_->setTitle(GetLanguageText(kParity));
    // Set one by one because the three text ids are not consecutive.
    parity_[0]->setText(GetLanguageText(kParityNone));
    parity_[1]->setText(GetLanguageText(kParityEven));
    parity_[2]->setText(GetLanguageText(kParityOdd));
    okButton_->setText(GetLanguageText(settings::kTextOk));
    cancelButton_->setText(GetLanguageText(settings::kTextCancel));
}

// A stored value outside the range picks the nearest button instead of reading past the array:
// handshake 7 checks button 1, parity -1 checks button 0.
void TGGISPropertyDialog::showValues(int handshake, int parity) {
    handshake_[size_t(std::clamp(handshake, 0, 1))]->setChecked(true);
    parity_[size_t(std::clamp(parity, 0, 2))]->setChecked(true);
}

bool TGGISPropertyDialog::Execute() {
    // Without options there is nothing to edit, so the dialog does not open and the result equals
    // that of Cancel.
    if (!ProgramOptions) return false;
    showValues(ProgramOptions->GgisHandshake, ProgramOptions->GgisParity);
    return exec() == QDialog::Accepted;
}

void TGGISPropertyDialog::OKButtonClick() {
    if (ProgramOptions) {
        ProgramOptions->GgisHandshake = handshake_[1]->isChecked() ? 1 : 0;
        // The stored number is the index of the checked button; 0 also results when none is
        // checked.
        ProgramOptions->GgisParity = parity_[2]->isChecked() ? 2 : parity_[1]->isChecked() ? 1 : 0;
    }
    accept();
}
