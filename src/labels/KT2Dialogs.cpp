/*
 * Builds two printer dialogs in code and hands them out through two show functions. The test
 * dialog's buttons each run one job on the shared ValentinConverter, while its OK button closes
 * the dialog. The settings dialog offers entry fields for power and speed. Each show function
 * creates its dialog on the first call and reuses it afterwards, so the dialog keeps its contents
 * between showings.
 */
#include "labels/KT2Dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "labels/ValentinConvert.h"

namespace labels {

namespace {

// The object name makes the button findable among the parent's children, and the parent owns it. A
// push button inside a QDialog is auto-default unless told otherwise, so Enter could press
// whichever one has the focus; switching that off keeps Enter from starting a printer job.
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// A converter job from a button; the printer reports nothing back.
template <typename Job> void onClick(QPushButton* b, Job job) {
    // The converter is looked up at each click, not when the dialog is built, so it may be created
    // or replaced while the dialog exists. Without one the click does nothing. The button is also
    // the context object, so the connection ends with it.
    QObject::connect(b, &QPushButton::clicked, b, [job] {
        if (ValentinConverter) job(*ValentinConverter);
    });
}

} // namespace

TKT2TestDlg::TKT2TestDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("KT2TestDlg"));
    setWindowTitle(QStringLiteral("Testfunktionen KT Drucker"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    auto* test = new QGroupBox(QStringLiteral("Testdruck"), this);
    auto* testLayout = new QVBoxLayout(test);
    PrintTestDefaultPageButton =
        button(test, "PrintTestDefaultPageButton", QStringLiteral("Testseite drucken (Default)"));
    testLayout->addWidget(PrintTestDefaultPageButton);
    layout->addWidget(test);

    auto* knife = new QGroupBox(QStringLiteral("Messer"), this);
    auto* knifeLayout = new QVBoxLayout(knife);
    CutLabelButton = button(knife, "CutLabelButton", QStringLiteral(u"Messer ausl\u00F6sen"));
    knifeLayout->addWidget(CutLabelButton);
    layout->addWidget(knife);

    auto* position = new QGroupBox(QStringLiteral("Position"), this);
    auto* positionLayout = new QVBoxLayout(position);
    FormFeedButton = button(position, "FormFeedButton", QStringLiteral(u"Vorschub ausl\u00F6sen"));
    SingleFeedCutButton =
        button(position, "SingleFeedCutButton", QStringLiteral(u"Vorschub und Messer ausl\u00F6sen (1x)"));
    MultipleFeedCutButton =
        button(position, "MultipleFeedCutButton", QStringLiteral(u"Vorschub und Messer ausl\u00F6sen (5x)"));
    MeasureLabelButton = button(position, "MeasureLabelButton", QStringLiteral("Etikett einmessen"));
    // The order in this list is the order on screen, from top to bottom.
    for (QPushButton* b : {FormFeedButton, SingleFeedCutButton, MultipleFeedCutButton, MeasureLabelButton})
        positionLayout->addWidget(b);
    layout->addWidget(position);

    WarmStartButton = button(this, "WarmStartButton", QStringLiteral("Warmstart Drucker"));
    layout->addWidget(WarmStartButton);
    OkButton = button(this, "OkButton", QStringLiteral("OK"));
    // Makes OK the one button that Enter presses, as auto-default is off for all of them.
    OkButton->setDefault(true);
    layout->addWidget(OkButton);

    onClick(PrintTestDefaultPageButton, [](TValentinConvert& c) { c.PrintTestPage(); });
    onClick(CutLabelButton, [](TValentinConvert& c) { c.CutLabel(); });
    onClick(WarmStartButton, [](TValentinConvert& c) { c.WarmStart(); });
    onClick(FormFeedButton, [](TValentinConvert& c) { c.FormFeed(); });
    // The argument has to agree with the count in the button's caption, here 1x and below 5x.
    onClick(SingleFeedCutButton, [](TValentinConvert& c) { c.FeedAndCut(1); });
    onClick(MultipleFeedCutButton, [](TValentinConvert& c) { c.FeedAndCut(5); });
    onClick(MeasureLabelButton, [](TValentinConvert& c) { c.MeasureLabel(); });
    // Accepting only hides the dialog; it is not deleted, and the next showKT2TestDialog uses it
    // again.
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Unlike the test dialog this one is not modal, so the rest of the program stays usable while it
// is open.
TKT2ConfigDlg::TKT2ConfigDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("KT2ConfigDlg"));
    setWindowTitle(QStringLiteral("Druckerinstellungen"));
    auto* pages = new QTabWidget(this);
    auto* print = new QWidget(pages);
    auto* grid = new QGridLayout(print);
    // Both fields start with the text 80, in the units named by the labels beside them.
    KTPowerEdit = new QLineEdit(QStringLiteral("80"), print);
    KTPowerEdit->setObjectName(QStringLiteral("KTPowerEdit"));
    KTSpeedEdit = new QLineEdit(QStringLiteral("80"), print);
    KTSpeedEdit->setObjectName(QStringLiteral("KTSpeedEdit"));
    grid->addWidget(new QLabel(QStringLiteral(u"Brennst\u00E4rke:"), print), 0, 0);
    grid->addWidget(KTPowerEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), print), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Geschwindigkeit:"), print), 1, 0);
    grid->addWidget(KTSpeedEdit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("mm/sec"), print), 1, 2);
    grid->addWidget(new QGroupBox(print), 2, 0, 1, 3);
    pages->addTab(print, QStringLiteral("Drucken"));
    pages->addTab(new QWidget(pages), QString());
    pages->addTab(new QWidget(pages), QString());
    // The buttons are the form's; they do nothing and the window closes only by its frame.
    OKButton = button(this, "OKButton", QStringLiteral("OK"));
    CancelButton = button(this, "CancelButton", QStringLiteral("Abbrechen"));
    // Has no parent yet; addLayout below hands it to the window's layout, which then owns it.
    auto* buttons = new QHBoxLayout;
    // The stretch takes up the free width and so pushes both buttons to the right edge.
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(buttons);
}

void showKT2TestDialog(QWidget* parent) {
    // QPointer turns null when the dialog is destroyed along with its parent, so the next call
    // builds a new one instead of using a dead pointer. The parent argument counts only on a call
    // that creates the dialog.
    static QPointer<TKT2TestDlg> dialog;
    if (!dialog) dialog = new TKT2TestDlg(parent);
    // Blocks until the dialog is closed.
    dialog->exec();
}

TKT2ConfigDlg* showKT2ConfigDialog(QWidget* parent) {
    static QPointer<TKT2ConfigDlg> dialog;
    if (!dialog) dialog = new TKT2ConfigDlg(parent);
    dialog->show();
    // A window that is already open may lie behind others, and show alone would not bring it
    // forward. The caller gets the pointer but must not keep it beyond the life of the parent.
    dialog->raise();
    return dialog;
}

} // namespace labels
