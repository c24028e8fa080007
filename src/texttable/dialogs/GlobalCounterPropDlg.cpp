/*
 * Builds the global counter dialog and moves values between its widgets and a logic object that
 * does the real work. Button clicks and counter choices run through step, which copies the widgets
 * into the logic's fields, runs one logic action and copies the fields back. The logic therefore
 * sees what was typed, and the widgets show whatever it changed or cleared. A non-spontaneous show
 * event starts a fresh session through FormShow. showGlobalCounterDialog keeps a single instance
 * and ties it to the current program options.
 */
#include "texttable/dialogs/GlobalCounterPropDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace {
// Ids for the language table. Most are bound to a widget through texts_, so a language change
// reaches them; kTextFolderCaption is looked up at the click instead.
enum : uint32_t {
    kTextCaption = 52200,
    kTextReadAll = 52201,
    kTextCountCopies = 52202,
    kTextTakeAll = 52203,
    kTextPasswordHint = 52204,
    kTextChangePassword = 52205,
    kTextNewValue = 52206,
    kTextDigits = 52207,
    kTextName = 52208,
    kTextPasswordGroup = 52209,
    kTextPassword = 52210,
    kTextNewPassword = 52211,
    kTextCurrentPage = 52212,
    kTextChangePage = 52213,
    kTextCounter = 52214,
    kTextFolderCaption = 52215,
    kTextOk = 178,
};
} // namespace

// Takes ownership of the logic, which must not be null: ApplyLanguageTexts at the end already uses
// it. No counter is loaded here, as the fields are first filled when the dialog is shown.
TGlobalCounterPropDlg::TGlobalCounterPropDlg(std::unique_ptr<texttable::GlobalCounterPropLogic> logic,
                                             QWidget* parent)
    : QDialog(parent), logic_(std::move(logic)) {
    texts_.add(language::caption(kTextCaption, this));
    GlobalCounterListBox = new QComboBox(this);
    GlobalCounterListBox->setObjectName(QStringLiteral("GlobalCounterListBox"));
    CounterLabel = new QLabel(this);
    NoOfDigitsLabel = new QLabel(this);
    FormatedCounterLabel = new QLabel(this);
    RefreshButton = texts_.text(kTextReadAll, new QPushButton(this));
    // The zeros are placeholders, replaced by the push in FormShow.
    NewCounterEdit = new QLineEdit(QStringLiteral("0"), this);
    NewDigitsEdit = new QLineEdit(QStringLiteral("0"), this);
    CountCopyCheckBox = texts_.text(kTextCountCopies, new QCheckBox(this));
    CounterNameEdit = new QLineEdit(this);
    CounterDirLabel = new QLabel(this);
    ChangeCounterDirButton = new QPushButton(QStringLiteral(">>>"), this);
    ChangeCounterButton = texts_.text(kTextTakeAll, new QPushButton(this));
    PasswordEdit = new QLineEdit(this);
    NewPasswordEdit = new QLineEdit(this);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    NewPasswordEdit->setEchoMode(QLineEdit::Password);
    // Keeps mistakes out; the files may be shared, so it is no protection against people.
    texts_.hint(kTextPasswordHint, PasswordEdit);
    ChangePasswordButton = texts_.text(kTextChangePassword, new QPushButton(this));
    OkButton = texts_.text(kTextOk, new QPushButton(this));

    // The two pages start without a parent and become owned by the tab widget through addTab.
    // Controls created with the dialog as parent move to their page once its layout takes them in.
    auto* current = new QWidget;
    auto* currentLayout = new QVBoxLayout(current);
    currentLayout->addWidget(CounterLabel);
    currentLayout->addWidget(NoOfDigitsLabel);
    currentLayout->addWidget(FormatedCounterLabel);
    currentLayout->addStretch(1);
    currentLayout->addWidget(RefreshButton);

    auto* change = new QWidget;
    auto* form = new QFormLayout;
    form->addRow(texts_.text(kTextNewValue, new QLabel(this)), NewCounterEdit);
    form->addRow(texts_.text(kTextDigits, new QLabel(this)), NewDigitsEdit);
    form->addRow(QString(), CountCopyCheckBox);
    form->addRow(texts_.text(kTextName, new QLabel(this)), CounterNameEdit);
    auto* dir = new QHBoxLayout;
    dir->addWidget(CounterDirLabel, 1);
    dir->addWidget(ChangeCounterDirButton);
    form->addRow(QString(), dir);
    auto* passwordGroup = texts_.title(kTextPasswordGroup, new QGroupBox);
    auto* passwordForm = new QFormLayout(passwordGroup);
    passwordForm->addRow(texts_.text(kTextPassword, new QLabel(this)), PasswordEdit);
    passwordForm->addRow(texts_.text(kTextNewPassword, new QLabel(this)), NewPasswordEdit);
    passwordForm->addRow(QString(), ChangePasswordButton);
    auto* changeLayout = new QVBoxLayout(change);
    changeLayout->addLayout(form);
    changeLayout->addWidget(ChangeCounterButton);
    changeLayout->addWidget(passwordGroup);

    auto* tabs = new QTabWidget(this);
    // The tabs start without a title; the page bindings below supply it by position, so 0 and 1
    // must follow the order of these addTab calls.
    tabs->addTab(current, QString());
    tabs->addTab(change, QString());
    texts_.add(language::page(kTextCurrentPage, tabs, 0));
    texts_.add(language::page(kTextChangePage, tabs, 1));
    auto* list = new QHBoxLayout;
    list->addWidget(texts_.text(kTextCounter, new QLabel(this)));
    list->addWidget(GlobalCounterListBox, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(list);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    // The activated signal comes only from a user's choice, so setting the index in push does not
    // start another load.
    connect(GlobalCounterListBox, &QComboBox::activated, this, [this](int index) {
        // The pull in step first copies the previous counter's entries into the logic;
        // ShowSelectedCounter then overwrites them with the new counter's values, so edits not
        // taken over are dropped. Text in the password fields stays.
        step([&] {
            logic_->index = index;
            logic_->ShowSelectedCounter();
        });
    });
    connect(ChangeCounterButton, &QPushButton::clicked, this,
            [this] { step([&] { logic_->ChangeProperties(); }); });
    connect(ChangePasswordButton, &QPushButton::clicked, this,
            [this] { step([&] { logic_->ChangePassword(); }); });
    connect(ChangeCounterDirButton, &QPushButton::clicked, this, [this] {
        step([&] {
            // An empty folder, as from a cancelled choice, leaves counterDir as it was. The new
            // folder is only shown for now; the file moves when ChangeProperties runs.
            logic_->ChooseFolder(
                platform::prompts().existingFolder(GetLanguageText(kTextFolderCaption), logic_->counterDir));
        });
    });
    connect(RefreshButton, &QPushButton::clicked, this, [this] { step([&] { logic_->Refresh(); }); });
    connect(OkButton, &QPushButton::clicked, this, [this] {
        step([&] { logic_->Ok(); });
        accept();
    });
    // Has to come last: it needs the complete text list and the three labels.
    ApplyLanguageTexts();
}

// Can be called again after a language change. The number labels are rebuilt from the values the
// logic last showed, without reading the counter file or touching entries still being edited.
void TGlobalCounterPropDlg::ApplyLanguageTexts() {
    texts_.apply();
    // The labels that carry the shown counter's numbers.
    logic_->CaptionLabels();
    CounterLabel->setText(logic_->counterLabel);
    NoOfDigitsLabel->setText(logic_->digitsLabel);
    FormatedCounterLabel->setText(logic_->formattedLabel);
}

TGlobalCounterPropDlg::~TGlobalCounterPropDlg() = default;

void TGlobalCounterPropDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Reloading then would wipe what the user had typed.
    if (!event->spontaneous()) FormShow();
}

void TGlobalCounterPropDlg::FormShow() {
    logic_->FormShow();
    push();
}

// Copies text as typed; numbers are parsed and names checked in the logic. The folder is read back
// from its label, which is why push has to write it there.
void TGlobalCounterPropDlg::pull() {
    logic_->index = GlobalCounterListBox->currentIndex();
    logic_->newCounter = NewCounterEdit->text();
    logic_->newDigits = NewDigitsEdit->text();
    logic_->countCopies = CountCopyCheckBox->isChecked();
    logic_->counterName = CounterNameEdit->text();
    logic_->counterDir = CounterDirLabel->text();
    logic_->password = PasswordEdit->text();
    logic_->newPassword = NewPasswordEdit->text();
}

// Counterpart of pull: a field added to one belongs in the other too, or step would lose its
// value.
void TGlobalCounterPropDlg::push() {
    // Clearing and refilling the list changes its current index several times; blocked signals
    // keep those interim values from listeners.
    const QSignalBlocker block(GlobalCounterListBox);
    GlobalCounterListBox->clear();
    GlobalCounterListBox->addItems(logic_->names);
    // Has to follow addItems, because clear resets the index and the first item added becomes
    // current.
    GlobalCounterListBox->setCurrentIndex(logic_->index);
    CounterLabel->setText(logic_->counterLabel);
    NoOfDigitsLabel->setText(logic_->digitsLabel);
    FormatedCounterLabel->setText(logic_->formattedLabel);
    NewCounterEdit->setText(logic_->newCounter);
    NewDigitsEdit->setText(logic_->newDigits);
    CountCopyCheckBox->setChecked(logic_->countCopies);
    CounterNameEdit->setText(logic_->counterName);
    CounterDirLabel->setText(logic_->counterDir);
    // Passwords are written back as well, so the edits empty when the logic clears them after a
    // successful password change or a new show.
    PasswordEdit->setText(logic_->password);
    NewPasswordEdit->setText(logic_->newPassword);
    // Name and folder are locked together for the first counter, where nameEnabled is false.
    CounterNameEdit->setEnabled(logic_->nameEnabled);
    CounterDirLabel->setEnabled(logic_->nameEnabled);
    ChangeCounterDirButton->setEnabled(logic_->nameEnabled);
}

namespace texttable {
void showGlobalCounterDialog(QWidget* parent) {
    // QPointer turns null when the parent deletes the dialog, so the next call builds a new one
    // instead of using a dead pointer.
    static QPointer<TGlobalCounterPropDlg> dialog;
    static TProgramOption* boundTo = nullptr;
    if (!ProgramOptions) return;
    // The logic holds references into the options object it was made for, so a dialog bound to a
    // different one is discarded and rebuilt.
    if (dialog && boundTo != ProgramOptions) delete dialog;
    if (!dialog) {
        boundTo = ProgramOptions;
        // The save callback captures this copy of the pointer, so it keeps saving to the options
        // whose counters it edits even if the global changes.
        TProgramOption* options = ProgramOptions;
        auto logic = std::make_unique<GlobalCounterPropLogic>(
            options->GlobalCounters, options->GlobalCounterIndex, options->GlobalCounterFiles(),
            [options] { return options->SaveGlobalCounterNames(); });
        dialog = new TGlobalCounterPropDlg(std::move(logic), parent);
    }
    // Showing a dialog that is already visible sends no new show event, so pending entries
    // survive; the next two calls just bring it to the front.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
} // namespace texttable
