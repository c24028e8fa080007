/*
 * Builds the modal printer settings dialog for the current job and runs it until the user accepts
 * or cancels. FormShow copies the job's settings through a ValentinPropertyLogic into the
 * controls, and OkayButtonClick carries the controls' contents into a fresh one, whose ok()
 * decides whether the dialog may close. Each rules object lives for one call, so between the two
 * calls the widgets alone hold what the user typed. The printer buttons bypass this path and call
 * the global converter at once, so cancelling does not take their work back.
 */
#include "labels/ValentinPropertyDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "labels/ValentinConvert.h"
#include "labels/ValentinPropertyLogic.h"
#include "model/Globals.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"

namespace labels {

namespace {

// The dialog's field texts to the rules and back, the refused field focused.
struct FieldLink {
    // Both pointers are borrowed. The second points into a ValentinPropertyLogic local to
    // OkayButtonClick, so a link must not outlive that call.
    QLineEdit* edit;
    model::PlainNumberEdit* field;
};

} // namespace

// Only builds the controls and reads no job, so FormShow has to run before the dialog is shown.
// Every control has a parent, and Qt deletes it together with the dialog.
TValentinPropertyDlg::TValentinPropertyDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ValentinPropertyDlg"));
    setWindowTitle(QStringLiteral("Druckereinstellungen"));
    setModal(true);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto edit = [](QWidget* page, const char* name) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };

    auto* print = new QWidget(PageControl1);
    auto* printGrid = new QGridLayout(print);
    ContrastEdit = edit(print, "ContrastEdit");
    SpeedEdit = edit(print, "SpeedEdit");
    XOffSetEdit = edit(print, "XOffSetEdit");
    YOffsetEdit = edit(print, "YOffsetEdit");
    // The order here is the order on the page: the contrast field lands in grid row 0, the Y
    // offset in row 3.
    const std::tuple<const char*, QLineEdit*, const char*> rows[] = {
        {"Kontrast:", ContrastEdit, "%"},
        {"Geschwindigkeit:", SpeedEdit, "mm/sec"},
        {"X-Offset:", XOffSetEdit, "mm"},
        {"Y-Offset:", YOffsetEdit, "mm"},
    };
    int row = 0;
    for (const auto& [caption, field, unit] : rows) {
        printGrid->addWidget(new QLabel(QString::fromUtf8(caption), print), row, 0);
        printGrid->addWidget(field, row, 1);
        printGrid->addWidget(new QLabel(QString::fromUtf8(unit), print), row, 2);
        ++row;
    }
    // After the loop row is 4, the empty row below the fields. It takes all spare height, which
    // keeps the four fields together at the top.
    printGrid->setRowStretch(row, 1);
    PageControl1->addTab(print, QStringLiteral("Druck"));

    auto* label = new QWidget(PageControl1);
    auto* labelGrid = new QGridLayout(label);
    LabelAlignComboBox = new QComboBox(label);
    LabelAlignComboBox->setObjectName(QStringLiteral("LabelAlignComboBox"));
    // The position of an entry is its value: FormShow and OkayButtonClick exchange the bare index
    // with logic.alignment, 0 for the first entry to 2 for the last. Reordering the entries would
    // change what a stored setting shows.
    LabelAlignComboBox->addItems(
        {QStringLiteral("Links"), QStringLiteral("Zentriert"), QStringLiteral("Rechts")});
    LabelTypeComboBox = new QComboBox(label);
    LabelTypeComboBox->setObjectName(QStringLiteral("LabelTypeComboBox"));
    // Here too the index is the value, passed as logic.labelType.
    LabelTypeComboBox->addItems({QStringLiteral("Haftetiketten"), QStringLiteral("Endlos")});
    labelGrid->addWidget(new QLabel(QStringLiteral("Etikettausrichtung:"), label), 0, 0);
    labelGrid->addWidget(LabelAlignComboBox, 0, 1);
    labelGrid->addWidget(new QLabel(QStringLiteral("Etikettentyp"), label), 1, 0);
    labelGrid->addWidget(LabelTypeComboBox, 1, 1);
    labelGrid->setRowStretch(2, 1);
    PageControl1->addTab(label, QStringLiteral("Etikett"));

    // Knife and dispense offsets: shown as the printer's panel has them, read by nothing.
    auto* knife = new QWidget(PageControl1);
    auto* knifeGrid = new QGridLayout(knife);
    knifeGrid->addWidget(new QLabel(QStringLiteral("Messeroffset:"), knife), 0, 0);
    knifeGrid->addWidget(new QLineEdit(knife), 0, 1);
    knifeGrid->addWidget(new QLabel(QStringLiteral("Spendeoffset:"), knife), 1, 0);
    knifeGrid->addWidget(new QLineEdit(knife), 1, 1);
    knifeGrid->addWidget(new QCheckBox(QStringLiteral("Automatisches Messen"), knife), 2, 0, 1, 2);
    knifeGrid->setRowStretch(3, 1);
    PageControl1->addTab(knife, QStringLiteral("TabSheet3"));

    auto* functions = new QWidget(PageControl1);
    auto* functionsLayout = new QVBoxLayout(functions);
    auto button = [this](QWidget* page, const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, page);
        b->setObjectName(QString::fromLatin1(name));
        // Inside a QDialog a push button is auto-default and would take over the Enter key while
        // focused. Switched off, Enter in an input field stays with OkayButton, the one set as
        // default below.
        b->setAutoDefault(false);
        return b;
    };
    PrintTestLabelButton = button(functions, "PrintTestLabelButton", QStringLiteral("Testseite drucken"));
    FeedButton = button(functions, "FeedButton", QStringLiteral("Vorschub"));
    LabelMeasureButton = button(functions, "LabelMeasureButton", QStringLiteral("Etikett einmessen"));
    functionsLayout->addWidget(PrintTestLabelButton);
    functionsLayout->addWidget(FeedButton);
    functionsLayout->addWidget(LabelMeasureButton);
    functionsLayout->addStretch();
    PageControl1->addTab(functions, QStringLiteral("Funktionen"));
    // The printer reports nothing back, so neither do these.
    connect(PrintTestLabelButton, &QPushButton::clicked, this, [] {
        // The global is read at the click, not when the dialog is built, so a converter set or
        // cleared in between is respected. With none, the click does nothing.
        if (ValentinConverter) ValentinConverter->PrintTestPage();
    });
    connect(FeedButton, &QPushButton::clicked, this, [] {
        if (ValentinConverter) ValentinConverter->FormFeed();
    });
    connect(LabelMeasureButton, &QPushButton::clicked, this, [] {
        if (ValentinConverter) ValentinConverter->MeasureLabel();
    });

    OkayButton = button(this, "OkayButton", QStringLiteral("OK"));
    OkayButton->setDefault(true);
    CancelButton = button(this, "CancelButton", QStringLiteral("Abbrechen"));
    // OK goes to its own handler instead of accept(), because refused input must keep the dialog
    // open. Cancel can go straight to reject(), as the typed values have not left the widgets.
    connect(OkayButton, &QPushButton::clicked, this, &TValentinPropertyDlg::OkayButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkayButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
}

// Called before each exec(), since the dialog object is reused and would otherwise show what was
// left in it last time. Without a job the controls keep their present contents.
void TValentinPropertyDlg::FormShow() {
    // Only the first showing picks the tab. Later ones open on the tab the user left.
    if (!shownBefore_) PageControl1->setCurrentIndex(1); // "Etikett"
    shownBefore_ = true;
    if (!CurrentJob) return;
    ValentinPropertyLogic logic(*CurrentJob, model::unitNumberFormat());
    // Must come before the reads below, which take the texts and indexes from the logic's own
    // fields.
    logic.show();
    ContrastEdit->setText(logic.contrast.text());
    SpeedEdit->setText(logic.speed.text());
    XOffSetEdit->setText(logic.offsetX.text());
    YOffsetEdit->setText(logic.offsetY.text());
    LabelAlignComboBox->setCurrentIndex(logic.alignment);
    LabelTypeComboBox->setCurrentIndex(logic.labelType);
}

// Without a job there is nothing to apply, so OK ends like Cancel and showValentinProperties
// returns false.
void TValentinPropertyDlg::OkayButtonClick() {
    if (!CurrentJob) return reject();
    ValentinPropertyLogic logic(*CurrentJob, model::unitNumberFormat());
    const FieldLink links[] = {{ContrastEdit, &logic.contrast},
                               {SpeedEdit, &logic.speed},
                               {XOffSetEdit, &logic.offsetX},
                               {YOffsetEdit, &logic.offsetY}};
    // All four texts and both indexes go in before ok() is asked, because it judges this fresh
    // object and not the widgets.
    for (const FieldLink& l : links)
        l.field->setText(l.edit->text());
    logic.alignment = LabelAlignComboBox->currentIndex();
    logic.labelType = LabelTypeComboBox->currentIndex();
    if (logic.ok()) return accept();
    // Reached only when ok() refused. Every text is copied back, so the edits show what the rules
    // left in the fields. If several fields ask for focus, the last in links order keeps it: with
    // contrast and X offset both asking, the cursor ends in the X offset.
    for (const FieldLink& l : links) {
        l.edit->setText(l.field->text());
        if (l.field->focusRequests() > 0) {
            // All linked edits sit on page 0. Switching there first makes the field visible before
            // it gets the focus.
            PageControl1->setCurrentIndex(0);
            l.edit->setFocus();
            l.edit->selectAll();
        }
    }
}

// Keeps one dialog for repeated calls, so the parent counts only when the dialog is made. If that
// parent is destroyed it deletes the dialog, the QPointer turns null and the next call builds a
// new one, which starts on its first-showing tab again. The result is true only when OK was
// accepted.
bool showValentinProperties(QWidget* parent) {
    static QPointer<TValentinPropertyDlg> dialog;
    if (!dialog) dialog = new TValentinPropertyDlg(parent);
    dialog->FormShow();
    return dialog->exec() == QDialog::Accepted;
}

} // namespace labels
