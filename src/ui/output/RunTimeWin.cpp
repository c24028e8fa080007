/*
 * Estimates the running time of the current job and prices it in a modal window. Each showing
 * loads the prices from the program options. The calculate button checks every edit, runs the
 * estimate with the travel speed, keeps the hours in hours_ and the tool changes in Label7, and
 * then lets UpdatePrice form the total from these and the price edits. UpdatePrice therefore
 * depends on an estimate having been made before it. Prices typed here are not written back to the
 * options.
 */
#include "ui/output/RunTimeWin.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Numbers.h"
#include "language/LanguageText.h"
#include "machine/RunTimeEstimate.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "platform/GroupLabel.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace {

constexpr uint32_t kTextCannotEstimate = 42055;
constexpr uint32_t kTextNotANumber = 42059;

// Shows an error under the window's common message title, language text 51, with an OK button.
void error(const QString& text) {
    platform::prompts().message(text, GetLanguageText(51), platform::PromptIcon::Error,
                                platform::PromptButtons::Ok);
}

} // namespace

// The German captions set here are replaced by ApplyLanguageTexts at the end. The edits and the
// result labels Label4, Label7 and Label12 keep their initial texts.
TRunTimeWin::TRunTimeWin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RunTimeWin"));
    setWindowTitle(QStringLiteral("Laufzeit / Preis"));
    setModal(true);
    GroupLabel1 = new TGroupLabel(this);
    GroupLabel1->SetCaption(QStringLiteral("Laufzeit"));
    GroupLabel2 = new TGroupLabel(this);
    GroupLabel2->SetCaption(QStringLiteral("Preis"));
    Label1 = new QLabel(QStringLiteral("Leerfahrt"), this);
    Edit4 = new QLineEdit(QStringLiteral("25"), this);
    Label2 = new QLabel(QStringLiteral("mm/s"), this);
    CalculateButton = new QPushButton(QStringLiteral("Berechnen"), this);
    Label3 = new QLabel(QStringLiteral("Laufzeit:"), this);
    Label4 = new QLabel(QStringLiteral("xx:xx:xx"), this);
    Label5 = new QLabel(QStringLiteral("Werkzeugwechsel:"), this);
    Label7 = new QLabel(QStringLiteral("x"), this);
    Edit1 = new QLineEdit(QStringLiteral("0"), this);
    Label8 = new QLabel(QStringLiteral("DM/Std. x Laufzeit"), this);
    Edit2 = new QLineEdit(QStringLiteral("0"), this);
    Label9 = new QLabel(QStringLiteral("DM/Wechsel x Anzahl"), this);
    Edit3 = new QLineEdit(QStringLiteral("0"), this);
    Label10 = new QLabel(QStringLiteral("Material"), this);
    Label11 = new QLabel(QStringLiteral("Gesamt:"), this);
    Label12 = new QLabel(QStringLiteral("xx"), this);
    Label12->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CloseButton = new QPushButton(QStringLiteral("&Schließen"), this);

    auto* grid = new QGridLayout;
    // The row number advances only with the last widget of a line. GroupLabel1 takes row 0,
    // Label1, Edit4 and Label2 share row 1, and Label3 starts row 2. A widget added to a line must
    // come before the one that carries the increment.
    int row = 0;
    grid->addWidget(GroupLabel1, row++, 0, 1, 3);
    grid->addWidget(Label1, row, 0);
    grid->addWidget(Edit4, row, 1);
    grid->addWidget(Label2, row++, 2);
    grid->addWidget(Label3, row, 0);
    grid->addWidget(Label4, row, 1);
    grid->addWidget(CalculateButton, row++, 2);
    grid->addWidget(Label5, row, 0);
    grid->addWidget(Label7, row++, 1);
    grid->addWidget(GroupLabel2, row++, 0, 1, 3);
    grid->addWidget(Edit1, row, 1);
    grid->addWidget(Label8, row++, 2);
    grid->addWidget(Edit2, row, 1);
    grid->addWidget(Label9, row++, 2);
    grid->addWidget(Edit3, row, 1);
    grid->addWidget(Label10, row++, 2);
    grid->addWidget(Label11, row, 0);
    grid->addWidget(Label12, row++, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(CalculateButton, &QPushButton::clicked, this, [this] { CalculateButtonClick(); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageTexts();
}

// Leaves the edits and the texts of Label4, Label7 and Label12 alone, as they hold input and
// results. A change of language thus keeps a finished calculation on show.
void TRunTimeWin::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(21500));
    GroupLabel1->SetCaption(GetLanguageText(21501));
    GroupLabel2->SetCaption(GetLanguageText(21502));
    const std::pair<QLabel*, uint32_t> labels[] = {{Label1, 21503},  {Label2, 21504}, {Label3, 21506},
                                                   {Label5, 21507},  {Label8, 21508}, {Label9, 21509},
                                                   {Label10, 21510}, {Label11, 21511}};
    for (const auto& [label, id] : labels)
        label->setText(GetLanguageText(id));
    CalculateButton->setText(GetLanguageText(21505));
    CloseButton->setText(GetLanguageText(21512));
    Label4->setToolTip(GetLanguageText(21513));
}

void TRunTimeWin::Prepare() {
    const TProgramOption* o = ProgramOptions;
    // Prices are stored as whole hundredths: 1250 is divided to 12.5 and shown with two decimals.
    const auto price = [](int32_t hundredths) { return core::formatFixed(hundredths / 100.0, 2); };
    // Without options the edits keep what they hold, which is "0" in a new window.
    if (o) {
        Edit1->setText(price(o->MachinePrice));
        Edit2->setText(price(o->CutterPrice));
        Edit3->setText(price(o->MaterialPrice));
    }
    // Prices are shown when there are no options to say otherwise. Hiding does not clear the
    // edits: a hidden price is still checked and still goes into the total.
    const bool show = !o || o->ShowPrice;
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit2, Edit3, Label8, Label9})
        w->setVisible(show);
    Label4->setText(QStringLiteral("xx:xx:xx"));
    Label7->setText(QStringLiteral("x"));
    Label12->setText(QStringLiteral("xx"));
}

// The result is false however the window was closed, so it tells the caller nothing about a
// calculation.
bool TRunTimeWin::Execute() {
    Prepare();
    exec();
    return false;
}

// Reports unreadable text itself, quoting it in the message. Callers only have to stop on an empty
// result and must not show a second message.
std::optional<double> TRunTimeWin::number(QLineEdit* edit) {
    const std::optional<double> v = core::parseLocaleDouble(edit->text());
    if (!v) error(GetLanguageText(kTextNotANumber).arg(edit->text()));
    return v;
}

bool TRunTimeWin::CalculateButtonClick() {
    if (!CurrentJob) return false;
    // The travel speed is read as an integer, unlike the prices, so it does not go through
    // number().
    const std::optional<int> travel = core::parseInteger(Edit4->text());
    if (!travel) {
        error(GetLanguageText(kTextNotANumber).arg(Edit4->text()));
        return false;
    }
    // The price edits are checked before the job is touched.
    for (QLineEdit* e : {Edit1, Edit2, Edit3})
        if (!number(e)) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor covers just this call and is restored before a message can appear.
    const std::optional<machine::RunTimeEstimate> e = machine::EstimateJobRunTime(*CurrentJob, *travel);
    QApplication::restoreOverrideCursor();
    if (!e) {
        error(GetLanguageText(kTextCannotEstimate));
        return false;
    }
    // The results are touched only after a successful estimate, so a failed one leaves the earlier
    // labels and hours_ in place. Label7 must be filled before UpdatePrice, which reads the number
    // of tool changes back from it.
    Label7->setText(QString::number(e->toolChanges));
    Label4->setText(e->text);
    hours_ = e->hours;
    return UpdatePrice();
}

// Stops at the first unreadable price, so at most one message appears and Label12 keeps its former
// total.
bool TRunTimeWin::UpdatePrice() {
    const std::optional<double> perHour = number(Edit1);
    if (!perHour) return false;
    const std::optional<double> perChange = number(Edit2);
    if (!perChange) return false;
    const std::optional<double> material = number(Edit3);
    if (!material) return false;
    const double total =
        machine::RunTimePrice(*perHour, hours_, Label7->text().toInt(), *perChange, *material);
    Label12->setText(core::formatFixed(total, 2));
    return true;
}

namespace ui {

// The window lives on the stack for one showing, so typed prices and results are gone when it
// returns.
void showRunTimeWin(QWidget* parent) {
    TRunTimeWin window(parent);
    window.Execute();
}

} // namespace ui
