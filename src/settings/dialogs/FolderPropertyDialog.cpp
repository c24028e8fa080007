/*
 * Shows the working folders as a list and lets the user replace one at a time through the folder
 * browser. Execute copies the folders from the global ProgramOptions into logic_, fills the list
 * and runs the dialog. Each choice changes only logic_, and the options are written after OK. The
 * rows of the list and the entries of logic_.folders share one index.
 */
#include "settings/dialogs/FolderPropertyDialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/SettingsTextIds.h"

namespace {

// The form's texts.
enum : uint32_t {
    kCaption = 10501,
    kSearch = 10502,
    kAutoJob = 10505,
    kCounter = 10506,
    kTemp = 10513,
};
// Names of the first nine folders: PROGRAM, GLYPHS, JOBS, LAYOUTS, TEXT, GRAPHIC, SEND, SYMBOL, TEMPLATE.
constexpr uint32_t kFolderNames[settings::kLabelledFolders] = {10503, 10504, 10507, 10508, 10509,
                                                               10511, 10510, 10512, 10515};

} // namespace

QString TBrowseFolderDialog::Execute(const QString& caption, const QString& start) {
    return platform::prompts().existingFolder(caption, start);
}

// ApplyLanguageTexts runs last since it writes to the buttons, and it also fills the labels that
// ShowFolders needs.
TFolderPropertyDialog::TFolderPropertyDialog(QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)), searchButton_(new QPushButton(this)),
      okButton_(new QPushButton(this)), cancelButton_(new QPushButton(this)) {
    setObjectName(QStringLiteral("FolderPropertyDialog"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(searchButton_);
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    okButton_->setDefault(true);
    resize(560, 340);
    connect(searchButton_, &QPushButton::clicked, this, &TFolderPropertyDialog::SearchButtonClick);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { SearchButtonClick(); });
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageTexts();
}

// The folder labels go into logic_ only; a list already on screen keeps its old captions until
// ShowFolders runs again.
void TFolderPropertyDialog::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(kCaption));
    searchButton_->setText(GetLanguageText(kSearch));
    okButton_->setText(GetLanguageText(settings::kTextOk));
    cancelButton_->setText(GetLanguageText(settings::kTextCancel));
    for (int i = 0; i < settings::kLabelledFolders; ++i)
        logic_.labels[size_t(i)] = GetLanguageText(kFolderNames[i]);
    logic_.autoJobLabel = GetLanguageText(kAutoJob);
    logic_.counterLabel = GetLanguageText(kCounter);
    logic_.tempLabel = GetLanguageText(kTemp);
}

bool TFolderPropertyDialog::Execute() {
    LoadFolders();
    ShowFolders();
    list_->setCurrentRow(0);
    // Cancel leaves the options as they were; the edited copy in logic_ is overwritten by the next
    // LoadFolders.
    if (exec() != QDialog::Accepted) return false;
    ApplyFolders();
    return true;
}

void TFolderPropertyDialog::LoadFolders() {
    if (ProgramOptions) logic_.LoadFolders(*ProgramOptions);
}

void TFolderPropertyDialog::ShowFolders() {
    // Clearing the list loses the selection, so the row is read first and set again afterwards.
    // With no selection it is -1, which selects nothing.
    const int row = list_->currentRow();
    // Items are not edited in place: a caption always shows its folder.
    list_->clear();
    list_->addItems(logic_.ShowFolders());
    list_->setCurrentRow(row);
}

void TFolderPropertyDialog::ApplyFolders() {
    if (ProgramOptions) logic_.ApplyFolders(*ProgramOptions);
}

void TFolderPropertyDialog::SearchButtonClick() {
    const int row = list_->currentRow();
    // currentRow() is -1 when no item is selected, and the row is used as an array index below.
    if (row < 0 || row >= settings::kFolderCount) return;
    const QString chosen =
        TBrowseFolderDialog::Execute(list_->item(row)->text(), logic_.folders[size_t(row)]);
    if (chosen.isEmpty()) return;
    logic_.folders[size_t(row)] = chosen;
    ShowFolders();
}
