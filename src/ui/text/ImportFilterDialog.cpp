/*
 * Edits an ImportFilter through a dialog whose widgets only show values, while the filter holds
 * them and supplies the rules. Leaving a field, typing a percentage or toggling the proportional
 * box goes through apply(): store() copies the widgets into the filter, one rule runs on it, and
 * load() writes the outcome back. The loading_ flag is set while load() runs, so that its own
 * widget updates don't start another rule. OK stores once more and closes only if the filter
 * agrees; every other way out goes through reject().
 */
#include "ui/text/ImportFilterDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "import/ImportFilter.h"
#include "language/LanguageText.h"
#include "platform/WindowClose.h"

namespace ui {
namespace {

// Captions of the dialog; German where a language file lacks them.

QGroupBox* group(uint32_t id, const char* fallback) {
    // The box has no parent yet; it gets one when it is added to a layout of the dialog.
    return new QGroupBox(GetLanguageText(id));
}

} // namespace

// The filter is kept by reference, so it must outlive the dialog. load() comes last because it
// needs every widget to exist.
TImportFilterDialog::TImportFilterDialog(import::ImportFilter& filter, QWidget* parent)
    : QDialog(parent), filter_(filter) {
    setWindowTitle(GetLanguageText(17501));
    auto* layout = new QVBoxLayout(this);

    QGroupBox* original = group(17504, "Orginal");
    auto* originalLayout = new QVBoxLayout(original);
    fileLabel_ = new QLabel;
    widthLabel_ = new QLabel;
    heightLabel_ = new QLabel;
    for (QLabel* l : {fileLabel_, widthLabel_, heightLabel_})
        originalLayout->addWidget(l);
    layout->addWidget(original);

    auto* middle = new QHBoxLayout;
    QGroupBox* size = group(17502, "Größe");
    auto* sizeLayout = new QGridLayout(size);
    width_ = new QLineEdit;
    height_ = new QLineEdit;
    sizeLayout->addWidget(new QLabel(GetLanguageText(17509)), 0, 0);
    sizeLayout->addWidget(width_, 0, 1);
    sizeLayout->addWidget(new QLabel(GetLanguageText(17510)), 1, 0);
    sizeLayout->addWidget(height_, 1, 1);
    middle->addWidget(size);

    QGroupBox* scale = group(17505, "Skalieren");
    auto* scaleLayout = new QGridLayout(scale);
    widthPercent_ = new QLineEdit;
    heightPercent_ = new QLineEdit;
    proportional_ = new QCheckBox(GetLanguageText(17508));
    scaleLayout->addWidget(widthPercent_, 0, 0);
    scaleLayout->addWidget(new QLabel(QStringLiteral("%")), 0, 1);
    scaleLayout->addWidget(heightPercent_, 1, 0);
    scaleLayout->addWidget(new QLabel(QStringLiteral("%")), 1, 1);
    scaleLayout->addWidget(proportional_, 2, 0, 1, 2);
    middle->addWidget(scale);
    layout->addLayout(middle);

    auto* lower = new QHBoxLayout;
    QGroupBox* position = group(17503, "Position");
    auto* positionLayout = new QGridLayout(position);
    positionX_ = new QLineEdit;
    positionY_ = new QLineEdit;
    positionLayout->addWidget(new QLabel(QStringLiteral("X")), 0, 0);
    positionLayout->addWidget(positionX_, 0, 1);
    positionLayout->addWidget(new QLabel(QStringLiteral("Y")), 1, 0);
    positionLayout->addWidget(positionY_, 1, 1);
    lower->addWidget(position);
    // The unit labels are shared out by index: 0 and 1 stand behind width and height, 2 and 3
    // behind X and Y. Their text is set in load(), as the unit comes from the filter.
    for (int i = 0; i < 4; ++i)
        unitLabels_[i] = new QLabel;
    sizeLayout->addWidget(unitLabels_[0], 0, 2);
    sizeLayout->addWidget(unitLabels_[1], 1, 2);
    positionLayout->addWidget(unitLabels_[2], 0, 2);
    positionLayout->addWidget(unitLabels_[3], 1, 2);

    QGroupBox* other = group(17506, "Sonstiges");
    auto* otherLayout = new QGridLayout(other);
    rotation_ = new QLineEdit;
    inverted_ = new QCheckBox(GetLanguageText(17507));
    otherLayout->addWidget(new QLabel(GetLanguageText(17511)), 0, 0);
    otherLayout->addWidget(rotation_, 0, 1);
    otherLayout->addWidget(new QLabel(QStringLiteral("°")), 0, 2);
    otherLayout->addWidget(inverted_, 1, 0, 1, 3);
    lower->addWidget(other);
    layout->addLayout(lower);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(GetLanguageText(178));
    cancel_ = buttons->button(QDialogButtonBox::Cancel);
    cancel_->setText(GetLanguageText(179));
    // A click on Cancel leaves the field typed in as Escape does: no exit rule of it runs on the way out.
    cancel_->setFocusPolicy(Qt::TabFocus);
    connect(buttons, &QDialogButtonBox::accepted, this, &TImportFilterDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TImportFilterDialog::reject);
    layout->addWidget(buttons);

    // editingFinished comes on Enter as well as on loss of focus, so a rule can run twice for the
    // same text. The rule is captured by value because the connection outlives this constructor.
    auto onLeave = [this](QLineEdit* edit, auto rule) {
        connect(edit, &QLineEdit::editingFinished, this, [this, rule] { apply(rule); });
    };
    onLeave(width_, [](import::ImportFilter& f) { f.widthExit(); });
    onLeave(height_, [](import::ImportFilter& f) { f.heightExit(); });
    onLeave(widthPercent_, [](import::ImportFilter& f) { f.widthPercentChange(true); });
    onLeave(heightPercent_, [](import::ImportFilter& f) { f.heightPercentChange(true); });
    onLeave(rotation_, [](import::ImportFilter& f) { f.rotationExit(); });
    onLeave(positionX_, [](import::ImportFilter& f) { f.positionXExit(); });
    onLeave(positionY_, [](import::ImportFilter& f) { f.positionYExit(); });
    // The percent fields also run their rule on each keystroke, passing false where leaving the
    // field passes true. textEdited reports only user input, so the setText() calls in load()
    // don't come back here.
    connect(widthPercent_, &QLineEdit::textEdited, this,
            [this] { apply([](import::ImportFilter& f) { f.widthPercentChange(false); }); });
    connect(heightPercent_, &QLineEdit::textEdited, this,
            [this] { apply([](import::ImportFilter& f) { f.heightPercentChange(false); }); });
    // Unlike textEdited, toggled also fires on setChecked(), hence the test of loading_. When the
    // rule runs, store() has already put the new state into filter_.proportional.
    connect(proportional_, &QCheckBox::toggled, this, [this](bool on) {
        if (!loading_) apply([on](import::ImportFilter& f) { f.proportionalClick(on); });
    });
    load();
}

// Shows the filter's state in the widgets, including what a rule has just recalculated. Runs after
// each rule, so it must cope with a field that is being typed in.
void TImportFilterDialog::load() {
    loading_ = true;
    fileLabel_->setText(filter_.fileLabel);
    widthLabel_->setText(filter_.widthLabel);
    heightLabel_->setText(filter_.heightLabel);
    // Each field keeps the cursor where the user is typing when its own text stays.
    const std::pair<QLineEdit*, const model::PlainNumberEdit*> fields[] = {
        {width_, &filter_.widthEdit},
        {height_, &filter_.heightEdit},
        {widthPercent_, &filter_.widthPercentEdit},
        {heightPercent_, &filter_.heightPercentEdit},
        {positionX_, &filter_.positionXEdit},
        {positionY_, &filter_.positionYEdit},
        {rotation_, &filter_.rotationEdit}};
    // setText() would move the cursor to the end, so a field whose text already matches is left
    // alone. If "12" is typed and the rule leaves "12" in the filter, typing goes on undisturbed.
    for (const auto& [edit, field] : fields)
        if (edit->text() != field->text()) edit->setText(field->text());
    proportional_->setChecked(filter_.proportional);
    inverted_->setChecked(filter_.inverted);
    for (QLabel* l : unitLabels_)
        l->setText(filter_.unitName);
    loading_ = false;
}

// Copies texts as they stand, without checking them; judging them is left to the filter's rules
// and to ok(). The inversion box has no rule of its own, so its state reaches the filter only
// here.
void TImportFilterDialog::store() {
    filter_.widthEdit.setText(width_->text());
    filter_.heightEdit.setText(height_->text());
    filter_.widthPercentEdit.setText(widthPercent_->text());
    filter_.heightPercentEdit.setText(heightPercent_->text());
    filter_.positionXEdit.setText(positionX_->text());
    filter_.positionYEdit.setText(positionY_->text());
    filter_.rotationEdit.setText(rotation_->text());
    filter_.proportional = proportional_->isChecked();
    filter_.inverted = inverted_->isChecked();
}

// All fields are stored before the rule runs, not just the changed one, so a rule that reads
// several fields sees what is on the screen. Calls made during load() are dropped, since store()
// would then overwrite filter values not yet shown.
template <typename Rule> void TImportFilterDialog::apply(Rule rule) {
    if (loading_) return;
    store();
    rule(filter_);
    load();
}

void TImportFilterDialog::accept() {
    store();
    // After a refusal the filter's fields are loaded again, so that the user goes on from the
    // values the filter now holds.
    if (!filter_.ok()) {
        load();
        return;
    }
    QDialog::accept();
}

void TImportFilterDialog::reject() {
    platform::dropFocusedEdit(this);
    // Angle and inversion are read from the widgets because store() isn't called on this path: an
    // angle still being typed is passed on as it stands, and the filter's other fields don't take
    // over the screen's values.
    filter_.keepForNextShowing(rotation_->text(), inverted_->isChecked());
    filter_.cancel();
    QDialog::reject();
}

} // namespace ui
