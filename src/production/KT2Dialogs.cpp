/*
 * Builds two windows for a label printer: one whose command buttons each send a single job to the
 * shared ValentinConverter, and a settings form whose edits and buttons are connected to nothing.
 * Both constructors register their translatable widgets in texts_ while creating them and finish
 * with ApplyLanguageTexts, which fills in the wording and can run again after a language switch.
 * The two show functions at the end create their window on first use and reuse it for as long as
 * it exists.
 */
#include "production/KT2Dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "devices/ValentinConvert.h"
#include "language/LanguageText.h"

namespace labels {

namespace {

enum : uint32_t {
    kTextTestCaption = 54000,
    kTextTestPrint = 54001,
    kTextTestPage = 54002,
    kTextKnife = 54003,
    kTextCut = 54004,
    kTextPosition = 54005,
    kTextFeed = 54006,
    kTextFeedCutOnce = 54007,
    kTextFeedCutFive = 54008,
    kTextMeasureLabel = 54009,
    kTextWarmStart = 54010,
    kTextSettingsCaption = 54011,
    kTextPrintPage = 54012,
    kTextPower = 54013,
    kTextSpeed = 54014,
    kTextOk = 54241,
    kTextCancel = 179,
};

QPushButton* button(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // whichever has the focus. Switching this off keeps Enter from sending a printer command by
    // accident.
    b->setAutoDefault(false);
    return b;
}

// A converter job from a button; the printer reports nothing back.
template <typename Job> void onClick(QPushButton* b, Job job) {
    // The button is also the context object, so the connection ends with it. ValentinConverter is
    // read at each click and not when connecting: a converter set up later is used, and without
    // one the click does nothing.
    QObject::connect(b, &QPushButton::clicked, b, [job] {
        if (ValentinConverter) job(*ValentinConverter);
    });
}

} // namespace

TKT2TestDlg::TKT2TestDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("KT2TestDlg"));
    texts_.add(language::caption(kTextTestCaption, this));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    // The call hands back the widget it registers, so creating, registering and keeping the
    // pointer fit into one expression.
    auto* test = texts_.title(kTextTestPrint, new QGroupBox(this));
    auto* testLayout = new QVBoxLayout(test);
    PrintTestDefaultPageButton = texts_.text(kTextTestPage, button(test, "PrintTestDefaultPageButton"));
    testLayout->addWidget(PrintTestDefaultPageButton);
    layout->addWidget(test);

    auto* knife = texts_.title(kTextKnife, new QGroupBox(this));
    auto* knifeLayout = new QVBoxLayout(knife);
    CutLabelButton = texts_.text(kTextCut, button(knife, "CutLabelButton"));
    knifeLayout->addWidget(CutLabelButton);
    layout->addWidget(knife);

    auto* position = texts_.title(kTextPosition, new QGroupBox(this));
    auto* positionLayout = new QVBoxLayout(position);
    FormFeedButton = texts_.text(kTextFeed, button(position, "FormFeedButton"));
    SingleFeedCutButton = texts_.text(kTextFeedCutOnce, button(position, "SingleFeedCutButton"));
    MultipleFeedCutButton = texts_.text(kTextFeedCutFive, button(position, "MultipleFeedCutButton"));
    MeasureLabelButton = texts_.text(kTextMeasureLabel, button(position, "MeasureLabelButton"));
    for (QPushButton* b : {FormFeedButton, SingleFeedCutButton, MultipleFeedCutButton, MeasureLabelButton})
        positionLayout->addWidget(b);
    layout->addWidget(position);

    WarmStartButton = texts_.text(kTextWarmStart, button(this, "WarmStartButton"));
    layout->addWidget(WarmStartButton);
    OkButton = texts_.text(kTextOk, button(this, "OkButton"));
    // With auto-default off on the other buttons, Enter in this window means OK.
    OkButton->setDefault(true);
    layout->addWidget(OkButton);

    onClick(PrintTestDefaultPageButton, [](TValentinConvert& c) { c.PrintTestPage(); });
    onClick(CutLabelButton, [](TValentinConvert& c) { c.CutLabel(); });
    onClick(WarmStartButton, [](TValentinConvert& c) { c.WarmStart(); });
    onClick(FormFeedButton, [](TValentinConvert& c) { c.FormFeed(); });
    // This button and the next share one job and differ only in the number passed, 1 or 5.
    onClick(SingleFeedCutButton, [](TValentinConvert& c) { c.FeedAndCut(1); });
    onClick(MultipleFeedCutButton, [](TValentinConvert& c) { c.FeedAndCut(5); });
    onClick(MeasureLabelButton, [](TValentinConvert& c) { c.MeasureLabel(); });
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    // Has to come after the last registration, because the buttons are created without a text.
    ApplyLanguageTexts();
}

void TKT2TestDlg::ApplyLanguageTexts() {
    texts_.apply();
}

TKT2ConfigDlg::TKT2ConfigDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("KT2ConfigDlg"));
    texts_.add(language::caption(kTextSettingsCaption, this));
    auto* pages = new QTabWidget(this);
    auto* print = new QWidget(pages);
    auto* grid = new QGridLayout(print);
    // Just a starting text; the form neither loads a value into this edit nor reads one from it.
    KTPowerEdit = new QLineEdit(QStringLiteral("80"), print);
    KTPowerEdit->setObjectName(QStringLiteral("KTPowerEdit"));
    KTSpeedEdit = new QLineEdit(QStringLiteral("80"), print);
    KTSpeedEdit->setObjectName(QStringLiteral("KTSpeedEdit"));
    grid->addWidget(texts_.text(kTextPower, new QLabel(print)), 0, 0);
    grid->addWidget(KTPowerEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), print), 0, 2);
    grid->addWidget(texts_.text(kTextSpeed, new QLabel(print)), 1, 0);
    grid->addWidget(KTSpeedEdit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("mm/sec"), print), 1, 2);
    grid->addWidget(new QGroupBox(print), 2, 0, 1, 3);
    // The tab is added without a title, and the entry registered next supplies it by tab index 0.
    // Putting another tab in front would need that index changed. The two tabs added below stay
    // empty and untitled.
    pages->addTab(print, QString());
    texts_.add(language::page(kTextPrintPage, pages, 0));
    pages->addTab(new QWidget(pages), QString());
    pages->addTab(new QWidget(pages), QString());
    // The buttons are the form's; they do nothing and the window closes only by its frame.
    OKButton = texts_.text(kTextOk, button(this, "OKButton"));
    CancelButton = texts_.text(kTextCancel, button(this, "CancelButton"));
    // Created without a parent; addLayout below hands it to the window's layout, which then owns
    // it.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(buttons);
    ApplyLanguageTexts();
}

void TKT2ConfigDlg::ApplyLanguageTexts() {
    texts_.apply();
}

void showKT2TestDialog(QWidget* parent) {
    // The QPointer turns null when the dialog is destroyed, for example together with its parent,
    // and the next call then builds a new one. While the dialog exists, the parent passed in is
    // ignored.
    static QPointer<TKT2TestDlg> dialog;
    if (!dialog) dialog = new TKT2TestDlg(parent);
    // Blocks until the window is closed. Closing only hides it, so the same object is shown next
    // time.
    dialog->exec();
}

TKT2ConfigDlg* showKT2ConfigDialog(QWidget* parent) {
    static QPointer<TKT2ConfigDlg> dialog;
    if (!dialog) dialog = new TKT2ConfigDlg(parent);
    dialog->show();
    // Brings the form to the front when it was already open behind other windows.
    dialog->raise();
    return dialog;
}

} // namespace labels
