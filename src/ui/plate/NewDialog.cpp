/*
 * Builds the start page as a column of command rows and passes clicks and keys to logic_, which
 * holds the rules. The logic calls back through the private host methods, which close the page,
 * open dialogs or reach the main window through its hooks. The check box and logic_.ShowStart hold
 * the same flag, and run copies it across before a command so that the command can store it. The
 * constructor registers texts in texts_ and must fill rows_ before updateCommands touches them.
 */
#include "ui/plate/NewDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/common/Edition.h"
#include "ui/common/Globals.h"
#include "ui/wizards/LayoutWizard.h"
#include "ui/plate/OpenTemplateDlg.h"

// The constructor does not set this pointer; the destructor clears it. While it is null,
// showStartPage does nothing.
TNewDialog* NewDialog = nullptr;

namespace {

enum : uint32_t {
    kTextCaption = 10001,
    kTextEmpty = 10002,
    kTextEmptyNote = 10003,
    kTextWizard = 10004,
    kTextWizardNote = 10005,
    kTextOpen = 10006,
    kTextOpenNote = 10007,
    kTextLayout = 10008,
    kTextLayoutNote = 10009,
    kTextTemplate = 10010,
    kTextTemplateNote = 10011,
    kTextTransfer = 10012,
    kTextTransferNote = 10013,
    kTextQuickLayout = 51327,
    kTextQuickLayoutNote = 51328,
    kTextShowStart = 10014,
    kTextWelcome = 10050,
    kTextClose = 179,
};

// A plain picture of a sheet for each command: our own, drawn here.
QIcon commandIcon(int kind) {
    // The 40 x 40 canvas matches the icon size the constructor sets on the buttons, so the drawing
    // coordinates are final pixels.
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 60, 110), 1.5));
    p.setBrush(QColor(250, 250, 245));
    p.drawRoundedRect(6, 4, 26, 32, 3, 3);
    p.setPen(QPen(QColor(40, 60, 110), 1.2));
    // Kind 0, the empty plate, has no case and keeps the bare sheet.
    switch (kind) {
    case 1: // layout: rows of text
        // y runs 11, 17, 23, 29: four rows inside the sheet, which spans 4 to 36.
        for (int y = 11; y <= 29; y += 6)
            p.drawLine(11, y, 27, y);
        break;
    case 2: // open: an arrow out of the sheet
        p.drawLine(19, 28, 19, 12);
        p.drawLine(19, 12, 14, 17);
        p.drawLine(19, 12, 24, 17);
        break;
    case 3: // layout file: framed rows
        p.drawRect(10, 9, 18, 22);
        p.drawLine(13, 16, 25, 16);
        p.drawLine(13, 23, 25, 23);
        break;
    case 4: // template: a sheet of labels
        // x takes 10 and 21, y takes 8, 17 and 26, which makes six labels in two columns.
        for (int x = 10; x <= 21; x += 11)
            for (int y = 8; y <= 26; y += 9)
                p.drawRect(x, y, 8, 6);
        break;
    case 5: // job transfer: a lightning bolt
        p.drawPolyline(QPolygon({QPoint(23, 9), QPoint(15, 21), QPoint(22, 21), QPoint(15, 32)}));
        break;
    default:
        break;
    }
    return QIcon(pixmap);
}

// A command's caption and description: a click on them is a click on its button.
class CommandLabel : public QLabel {
  public:
    CommandLabel(const QString& text, QAbstractButton* button, QWidget* parent)
        : QLabel(text, parent), button_(button) {
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The release must still lie inside the label, so dragging off it cancels the click, as on
        // a real button. click() emits the button's own signal, so label and button share one
        // connection.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            button_->isEnabled())
            button_->click();
        else
            QLabel::mouseReleaseEvent(event);
    }

  private:
    // Not owned: button and label are children of the same row widget and go with it.
    QAbstractButton* button_;
};

} // namespace

TNewDialog::TNewDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("NewDialog"));
    texts_.add(language::caption(kTextCaption, this));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto* root = new QVBoxLayout(this);
    WelcomeLabel = new QLabel(this);
    QFont big = WelcomeLabel->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    WelcomeLabel->setFont(big);
    // The other editions greet with their product title, whatever the language.
    if (EditionIndex == 0)
        texts_.text(kTextWelcome, WelcomeLabel);
    else
        WelcomeLabel->setText(ui::editionApplicationTitle(EditionIndex));
    root->addWidget(WelcomeLabel);

    auto* grid = new QGridLayout;
    int row = 0;
    // Makes one row and returns its widget, so that a whole command can be hidden at once. The
    // button comes back through the reference. A text number of 0 registers no translation, and a
    // null handler leaves the button unconnected.
    auto command = [&](QToolButton*& button, const char* name, int icon, uint32_t caption,
                       const char16_t* captionDefault, uint32_t note, const char16_t* noteDefault,
                       void (ui::NewDialogLogic::*handler)()) {
        auto* line = new QWidget(this);
        auto* lineLayout = new QGridLayout(line);
        lineLayout->setContentsMargins(0, 2, 0, 2);
        button = new QToolButton(line);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(commandIcon(icon));
        button->setIconSize(QSize(40, 40));
        button->setAutoRaise(true);
        // A label without a buddy would show the ampersand, so "Leeres &Formular" becomes "Leeres
        // Formular". The Alt keys do not depend on it; FormKeyUp handles them.
        auto* title = new CommandLabel(QString::fromUtf16(captionDefault).remove(u'&'), button, line);
        if (caption)
            texts_.add({caption, [title](const QString& s) { title->setText(QString(s).remove(u'&')); }});
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        auto* description = new CommandLabel(QString::fromUtf16(noteDefault), button, line);
        if (note) texts_.text(note, static_cast<QLabel*>(description));
        lineLayout->addWidget(button, 0, 0, 2, 1);
        lineLayout->addWidget(title, 0, 1);
        lineLayout->addWidget(description, 1, 1);
        lineLayout->setColumnStretch(1, 1);
        grid->addWidget(line, row++, 0);
        // handler is captured by value because the parameter is gone when the click comes. Going
        // through run brings the check box state along.
        if (handler) connect(button, &QToolButton::clicked, this, [this, handler] { run(handler); });
        return line;
    };
    // The index in rows_ matters: updateCommands addresses the wizard as 1 and the layout command
    // as 3. Keep both in step when adding or moving a row.
    rows_[0] = command(SpeedButton1, "SpeedButton1", 0, kTextEmpty, u"Leeres &Formular", kTextEmptyNote,
                       u"Erzeugt ein neues leeres Schild.", &ui::NewDialogLogic::SpeedButton1Click);
    rows_[1] = command(SpeedButton2, "SpeedButton2", 1, kTextWizard, u"&Layout-Assistent", kTextWizardNote,
                       u"Erzeugt ein neues Schild  mit Layout.", &ui::NewDialogLogic::SpeedButton2Click);
    rows_[2] = command(SpeedButton3, "SpeedButton3", 2, kTextOpen, u"&Datei \u00F6ffnen", kTextOpenNote,
                       u"Bietet die M\u00F6glichkeit ein Schild zu \u00F6ffnen.",
                       &ui::NewDialogLogic::SpeedButton3Click);
    rows_[3] =
        command(SpeedButton4, "SpeedButton4", 3, kTextLayout, u"L&ayout \u00F6ffnen", kTextLayoutNote,
                u"\u00D6ffnet eine bestehende Layout - Datei.", &ui::NewDialogLogic::SpeedButton4Click);
    rows_[4] = command(SpeedButton7, "SpeedButton7", 4, kTextTemplate, u"Matrixvorlage \u00F6ffnen",
                       kTextTemplateNote, u"\u00D6ffnet eine Materialdefinition",
                       &ui::NewDialogLogic::SpeedButton7Click);
    rows_[5] = command(SpeedButton6, "SpeedButton6", 5, kTextTransfer, u"Auto-Gravur", kTextTransferNote,
                       u"Pr\u00FCft automatisch Verf\u00FCgbarkeit zur Verf\u00FCgung stehender Daten.",
                       &ui::NewDialogLogic::SpeedButton6Click);
    // "Quick-Layout" has no command: made, never shown.
    QWidget* quick =
        command(SpeedButton5, "SpeedButton5", 1, kTextQuickLayout, u"Quick-Layout", kTextQuickLayoutNote,
                u"Erzeugt ein neues Schild  mit einfachem Layout", nullptr);
    // The row stays out of rows_, so updateCommands cannot bring it back.
    quick->hide();
    SpeedButton5->setEnabled(false);
    root->addLayout(grid);

    auto* bottom = new QHBoxLayout;
    ShowStart = texts_.text(kTextShowStart, new QCheckBox(this));
    ShowStart->setObjectName(QStringLiteral("ShowStart"));
    bottom->addWidget(ShowStart);
    bottom->addStretch();
    CloseButton = texts_.text(kTextClose, new QPushButton(this));
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    // Without an auto-default button, Enter does not close the page by accident.
    CloseButton->setAutoDefault(false);
    bottom->addWidget(CloseButton);
    root->addLayout(bottom);
    connect(ShowStart, &QCheckBox::toggled, this, [this](bool on) { logic_.ShowStart = on; });
    connect(CloseButton, &QPushButton::clicked, this, [this] { run(&ui::NewDialogLogic::CloseButtonClick); });
    updateCommands();
    ApplyLanguageTexts();
}

void TNewDialog::ApplyLanguageTexts() {
    texts_.apply();
}

// The layout row follows the same hook test as SpeedButton4Click and Alt+A. The hook may be
// installed after the page was made, so ShowModal asks again each time.
void TNewDialog::updateCommands() {
    rows_[1]->setVisible(layoutWizardAvailable());
    rows_[3]->setVisible(ui::hasLayoutRecordHook());
}

void TNewDialog::ShowModal() {
    updateCommands();
    exec();
}

// Takes the flag afresh from the options on showing, so a change made elsewhere since the last
// time appears in the check box.
void TNewDialog::showEvent(QShowEvent* event) {
    logic_.FormShow();
    ShowStart->setChecked(logic_.ShowStart);
    QDialog::showEvent(event);
}

void TNewDialog::run(void (ui::NewDialogLogic::*command)()) {
    logic_.ShowStart = ShowStart->isChecked();
    (logic_.*command)();
}

void TNewDialog::keyPressEvent(QKeyEvent* event) {
    // Escape acts when the key comes up, as the other keys of the page.
    if (event->key() == Qt::Key_Escape) {
        // QDialog would call reject on this press. Accepting it here leaves the closing to
        // keyReleaseEvent, so it runs once.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TNewDialog::keyReleaseEvent(QKeyEvent* event) {
    logic_.ShowStart = ShowStart->isChecked();
    // Auto-repeat releases are skipped, or a held key would run its command repeatedly. Alt must
    // still be down when the letter comes up: Alt+F makes an empty plate, but letting go of Alt
    // first runs nothing.
    if (!event->isAutoRepeat() && logic_.FormKeyUp(event->key(), event->modifiers() & Qt::AltModifier)) {
        event->accept();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

TNewDialog::~TNewDialog() {
    // Another page may have taken the global meanwhile; its pointer must stay.
    if (NewDialog == this) NewDialog = nullptr;
}

void TNewDialog::reject() {
    // Closing by the window frame thus stores the ShowStart flag too. CloseButtonClick ends in
    // closePage, which normally has hidden the page by the next line.
    run(&ui::NewDialogLogic::CloseButtonClick);
    // Closed already when the page was hidden meanwhile.
    if (isVisible()) QDialog::reject();
}

void TNewDialog::closePage() {
    // Uses done, not reject: reject would run CloseButtonClick, which calls closePage again
    // without end. Commands call this first, yet exec returns only once the running command has
    // finished, with the dialogs it opened.
    if (isVisible()) done(QDialog::Rejected);
}

bool TNewDialog::saveJob() {
    // The result counts: askToSave lets the job go only when this is true and the job also reports
    // itself saved.
    return ui::callHook(ui::mainWindowHooks().saveJob);
}

void TNewDialog::openJob() {
    ui::callHook(ui::mainWindowHooks().openJob);
}

void TNewDialog::repaint() {
    ui::callHook(ui::mainWindowHooks().repaintSurface);
}

void TNewDialog::updatePlateInfo() {
    ui::callHook(ui::mainWindowHooks().updatePlateInfo);
}

void TNewDialog::setWaitCursor(bool on) {
    // Qt stacks override cursors, so each call with true needs one with false, on failure paths as
    // well.
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TNewDialog::plateSettings() {
    ui::callHook(ui::mainWindowHooks().plateSettings);
}

bool TNewDialog::layoutWizardAvailable() const {
    return true;
}

void TNewDialog::layoutWizard(bool newPlate) {
    // The page is already hidden when the wizard opens, so its parent serves as the wizard's
    // parent.
    ui::showLayoutWizard(parentWidget(), newPlate);
}

void TNewDialog::templateDialog() {
    // Made at first use and kept in the global for later calls.
    if (!OpenTemplateDlg) OpenTemplateDlg = new TOpenTemplateDlg(parentWidget());
    OpenTemplateDlg->Execute();
}

void TNewDialog::jobTransferWindow() {
    ui::callHook(ui::mainWindowHooks().jobTransfer);
}

namespace ui {

namespace {
// A function-local static exists from the first call on, whatever the order of static
// initialisation.
StartPageRunner& runner() {
    static StartPageRunner r;
    return r;
}
} // namespace

// An installed runner replaces ShowModal entirely, including its updateCommands call.
void showStartPage() {
    if (!NewDialog) return;
    if (runner())
        runner()(*NewDialog);
    else
        NewDialog->ShowModal();
}

StartPageRunner setStartPageRunner(StartPageRunner r) {
    // After the swap r holds the former runner, so the caller can put it back. An empty runner
    // restores ShowModal.
    std::swap(runner(), r);
    return r;
}

} // namespace ui
