/*
 * Builds a tabbed modal dialog in code and links it to the label-printer settings of the current
 * job. A ValentinPropertyLogic object, made anew for each filling and each OK, carries the values
 * between job and widgets, so between calls the entries live in the widgets alone.
 * showValentinProperties keeps one dialog, refills it through FormShow and runs it; OK closes it
 * only when the logic accepts the entries. The three function buttons bypass the job and call the
 * global converter directly.
 */
#include "production/ValentinPropertyDlg.h"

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

#include "devices/ValentinConvert.h"
#include "devices/ValentinPropertyLogic.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"

namespace labels {

namespace {

enum : uint32_t {
    kTextCaption = 54011,
    kTextSpeed = 54014,
    kTextPrintPage = 54020,
    kTextContrast = 54021,
    kTextOffsetX = 54022,
    kTextOffsetY = 54023,
    kTextLabelPage = 54024,
    kTextAlignment = 54025,
    kTextLeft = 54026,
    kTextCentred = 54027,
    kTextRight = 54028,
    kTextLabelType = 54029,
    kTextAdhesive = 54030,
    kTextContinuous = 54031,
    kTextKnifePage = 54032,
    kTextKnifeOffset = 54033,
    kTextDispenseOffset = 54034,
    kTextAutoMeasure = 54035,
    kTextFunctionsPage = 54036,
    kTextTestPage = 54037,
    kTextFeed = 54038,
    kTextMeasureLabel = 54009,
    kTextOk = 54241,
    kTextCancel = 179,
};

// The dialog's field texts to the rules and back, the refused field focused.
struct FieldLink {
    // Both pointers are borrowed: the edit belongs to the dialog, the field to a logic object
    // local to one OK click, so a link must not outlive that click.
    QLineEdit* edit;
    model::PlainNumberEdit* field;
};

} // namespace

// Builds the four pages, then the button row, and applies the language texts last, when every
// caption has been registered. Tabs are added with empty names and get their captions by index, so
// a new page must also be entered in the pages array at the same position.
TValentinPropertyDlg::TValentinPropertyDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ValentinPropertyDlg"));
    texts_.add(language::caption(kTextCaption, this));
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
    const std::tuple<uint32_t, QLineEdit*, const char*> rows[] = {
        {kTextContrast, ContrastEdit, "%"},
        {kTextSpeed, SpeedEdit, "mm/sec"},
        {kTextOffsetX, XOffSetEdit, "mm"},
        {kTextOffsetY, YOffsetEdit, "mm"},
    };
    int row = 0;
    for (const auto& [caption, field, unit] : rows) {
        printGrid->addWidget(texts_.text(caption, new QLabel(print)), row, 0);
        printGrid->addWidget(field, row, 1);
        printGrid->addWidget(new QLabel(QString::fromUtf8(unit), print), row, 2);
        ++row;
    }
    // After the loop row is 4, the first row without a field; giving it the stretch keeps the four
    // fields together at the top.
    printGrid->setRowStretch(row, 1);
    PageControl1->addTab(print, QString());

    auto* label = new QWidget(PageControl1);
    auto* labelGrid = new QGridLayout(label);
    LabelAlignComboBox = new QComboBox(label);
    LabelAlignComboBox->setObjectName(QStringLiteral("LabelAlignComboBox"));
    // The item order is part of the data: FormShow and OkayButtonClick exchange the bare index
    // with the logic, so 0 is left, 1 centred and 2 right. Sorting the items differently would
    // change what a stored number means.
    texts_.add(language::rebuild(LabelAlignComboBox, {kTextLeft, kTextCentred, kTextRight}));
    LabelTypeComboBox = new QComboBox(label);
    LabelTypeComboBox->setObjectName(QStringLiteral("LabelTypeComboBox"));
    // Here too the index is the value: 0 is adhesive, 1 continuous.
    texts_.add(language::rebuild(LabelTypeComboBox, {kTextAdhesive, kTextContinuous}));
    labelGrid->addWidget(texts_.text(kTextAlignment, new QLabel(label)), 0, 0);
    labelGrid->addWidget(LabelAlignComboBox, 0, 1);
    labelGrid->addWidget(texts_.text(kTextLabelType, new QLabel(label)), 1, 0);
    labelGrid->addWidget(LabelTypeComboBox, 1, 1);
    labelGrid->setRowStretch(2, 1);
    PageControl1->addTab(label, QString());

    // Knife and dispense offsets: shown as the printer's panel has them, read by nothing.
    auto* knife = new QWidget(PageControl1);
    auto* knifeGrid = new QGridLayout(knife);
    knifeGrid->addWidget(texts_.text(kTextKnifeOffset, new QLabel(knife)), 0, 0);
    knifeGrid->addWidget(new QLineEdit(knife), 0, 1);
    knifeGrid->addWidget(texts_.text(kTextDispenseOffset, new QLabel(knife)), 1, 0);
    knifeGrid->addWidget(new QLineEdit(knife), 1, 1);
    knifeGrid->addWidget(texts_.text(kTextAutoMeasure, new QCheckBox(knife)), 2, 0, 1, 2);
    knifeGrid->setRowStretch(3, 1);
    // The page is named for what it holds, not by its placeholder name.
    PageControl1->addTab(knife, QString());

    auto* functions = new QWidget(PageControl1);
    auto* functionsLayout = new QVBoxLayout(functions);
    auto button = [this](QWidget* page, const char* name, uint32_t caption) {
        auto* b = texts_.text(caption, new QPushButton(page));
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default, so a focused one would take the Enter key.
        // With this off, Enter in an edit field goes to OkayButton, which is made the default
        // below.
        b->setAutoDefault(false);
        return b;
    };
    PrintTestLabelButton = button(functions, "PrintTestLabelButton", kTextTestPage);
    FeedButton = button(functions, "FeedButton", kTextFeed);
    LabelMeasureButton = button(functions, "LabelMeasureButton", kTextMeasureLabel);
    functionsLayout->addWidget(PrintTestLabelButton);
    functionsLayout->addWidget(FeedButton);
    functionsLayout->addWidget(LabelMeasureButton);
    functionsLayout->addStretch();
    PageControl1->addTab(functions, QString());
    // Same order as the addTab calls above; the position in this array is the tab index that gets
    // the caption.
    const uint32_t pages[] = {kTextPrintPage, kTextLabelPage, kTextKnifePage, kTextFunctionsPage};
    for (int i = 0; i < 4; ++i)
        texts_.add(language::page(pages[i], PageControl1, i));
    // The printer reports nothing back, so neither do these.
    connect(PrintTestLabelButton, &QPushButton::clicked, this, [] {
        // The converter is looked up at the click, not when the dialog is built, so it may appear
        // or vanish while the dialog exists. Without one the click does nothing.
        if (ValentinConverter) ValentinConverter->PrintTestPage();
    });
    connect(FeedButton, &QPushButton::clicked, this, [] {
        if (ValentinConverter) ValentinConverter->FormFeed();
    });
    connect(LabelMeasureButton, &QPushButton::clicked, this, [] {
        if (ValentinConverter) ValentinConverter->MeasureLabel();
    });

    OkayButton = button(this, "OkayButton", kTextOk);
    OkayButton->setDefault(true);
    CancelButton = button(this, "CancelButton", kTextCancel);
    // OK goes through its own handler instead of accept, since a refused entry has to keep the
    // dialog open.
    connect(OkayButton, &QPushButton::clicked, this, &TValentinPropertyDlg::OkayButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkayButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    ApplyLanguageTexts();
}

void TValentinPropertyDlg::ApplyLanguageTexts() {
    texts_.apply();
}

// Has to run before each showing: the dialog is reused, and after a cancel its widgets still hold
// the dropped entries. Without a current job the fields stay as they are.
void TValentinPropertyDlg::FormShow() {
    // Only the first showing picks this page; later ones open on the page that was last in front.
    if (!shownBefore_) PageControl1->setCurrentIndex(1); // "Etikett"
    shownBefore_ = true;
    if (!CurrentJob) return;
    ValentinPropertyLogic logic(*CurrentJob, model::unitNumberFormat());
    logic.show();
    ContrastEdit->setText(logic.contrast.text());
    SpeedEdit->setText(logic.speed.text());
    XOffSetEdit->setText(logic.offsetX.text());
    YOffsetEdit->setText(logic.offsetY.text());
    LabelAlignComboBox->setCurrentIndex(logic.alignment);
    LabelTypeComboBox->setCurrentIndex(logic.labelType);
}

// Copies all widget values into a fresh logic object and lets ok() decide. Accepted entries close
// the dialog; refused ones leave it open with the field in question selected. Without a job there
// is nothing to store, so the dialog closes as cancelled.
void TValentinPropertyDlg::OkayButtonClick() {
    if (!CurrentJob) return reject();
    ValentinPropertyLogic logic(*CurrentJob, model::unitNumberFormat());
    const FieldLink links[] = {{ContrastEdit, &logic.contrast},
                               {SpeedEdit, &logic.speed},
                               {XOffSetEdit, &logic.offsetX},
                               {YOffsetEdit, &logic.offsetY}};
    // ok() sees the logic's fields and not the widgets, so all six values must be handed over
    // before it is called.
    for (const FieldLink& l : links)
        l.field->setText(l.edit->text());
    logic.alignment = LabelAlignComboBox->currentIndex();
    logic.labelType = LabelTypeComboBox->currentIndex();
    if (logic.ok()) return accept();
    for (const FieldLink& l : links) {
        // The text goes back for each field, not just a refused one, so the edits show what ok()
        // left in the logic.
        l.edit->setText(l.field->text());
        // The logic object is new for this click, so a count above zero comes from this ok(). If
        // several fields ask, the last in the links order keeps the focus: with contrast and
        // offset X both asking, it ends in offset X.
        if (l.field->focusRequests() > 0) {
            // All four linked edits are on page 0. It must come to the front first, as an edit on
            // a hidden page cannot show the focus.
            PageControl1->setCurrentIndex(0);
            l.edit->setFocus();
            l.edit->selectAll();
        }
    }
}

bool showValentinProperties(QWidget* parent) {
    // The QPointer becomes null when the parent deletes the dialog, so the next call builds a new
    // one; a plain static pointer would dangle. While the dialog lives, it keeps the parent of the
    // call that created it.
    static QPointer<TValentinPropertyDlg> dialog;
    if (!dialog) dialog = new TValentinPropertyDlg(parent);
    dialog->FormShow();
    return dialog->exec() == QDialog::Accepted;
}

} // namespace labels
