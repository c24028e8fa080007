/*
 * Shows the progress of a running output in a small non-modal window and lets the user cancel it.
 * ProgressWindowService drives the one global window through start, setAction, setPosition and
 * finish, and its calls leave the display alone when that window does not exist. The output runs
 * in the same thread as the window, so the service processes events itself to get it painted and
 * to receive a click on Cancel. Cancelling only sets the Aborted flag, which the running operation
 * has to ask for through cancelled().
 */
#include "ui/output/SendProgressWin.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "model/PlateHold.h"

namespace {
constexpr uint32_t kTextCaption = 51304;
} // namespace

TSendProgressWin::TSendProgressWin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SendProgressWin"));
    // Its Cancel serves whichever output runs, a job's too.
    setProperty(model::kRouteWindowProperty, true);
    setWindowTitle(GetLanguageText(kTextCaption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(false);

    Label1 = new QLabel(QStringLiteral("Handlung"), this);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFixedWidth(255);
    Label2 = new QLabel(QStringLiteral("Fortschritt"), this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    CancelButton = new QPushButton(QStringLiteral("&Abbrechen"), this);
    CancelButton->setDefault(true);
    connect(CancelButton, &QPushButton::clicked, this, &TSendProgressWin::CancelButtonClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1, 0, Qt::AlignHCenter);
    layout->addWidget(Label2);
    layout->addWidget(ProgressBar);
    layout->addWidget(CancelButton, 0, Qt::AlignHCenter);
    setFixedSize(279, 127);
}

// Stops nothing by itself: the window disappears at once, while the operation runs on until it
// next checks the flag.
void TSendProgressWin::CancelButtonClick() {
    Aborted = 1;
    hide();
}

// Escape and the close button of the title bar arrive here, so they count as a cancel too.
void TSendProgressWin::reject() {
    CancelButtonClick();
}

void TSendProgressWin::showEvent(QShowEvent* event) {
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. They must neither clear a cancel nor move the window.
    if (!event->spontaneous()) {
        Aborted = 0;
        // Centres the window on the free screen area. With 1920 by 1040 from the origin, the
        // centres are (959, 519) and (139, 63), which puts the corner at (820, 456).
        if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void TSendProgressWin::ApplyLanguageTexts() {
    // A running operation keeps the caption it gave the window.
    if (!isVisible()) setWindowTitle(GetLanguageText(kTextCaption));
    Label1->setText(GetLanguageText(2501));
    Label2->setText(GetLanguageText(2502));
    CancelButton->setText(GetLanguageText(2503));
}

namespace ui {

ProgressWindowService::ProgressWindowService(std::function<int64_t()> clock) : clock_(std::move(clock)) {
    if (!clock_) {
        // std::function needs a copyable callable, so the timer is shared by all copies of the
        // clock and lives as long as they do.
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        clock_ = [timer] { return int64_t(timer->elapsed()); };
    }
}

void ProgressWindowService::start(const QString& caption, const QString& action, int minimum, int maximum,
                                  bool cancelVisible) {
    cancelOffered_ = cancelVisible;
    if (!SendProgressWin) return;
    SendProgressWin->setWindowTitle(caption);
    SendProgressWin->Label1->setText(action);
    SendProgressWin->ProgressBar->setRange(minimum, maximum);
    SendProgressWin->ProgressBar->setValue(minimum);
    SendProgressWin->CancelButton->setVisible(cancelVisible);
    SendProgressWin->show();
    QCoreApplication::processEvents();
    // Lets the first setPosition through without waiting for the interval.
    stepShown_ = false;
    shownAt_ = clock_();
}

void ProgressWindowService::setAction(const QString& action) {
    if (!SendProgressWin) return;
    SendProgressWin->Label1->setText(action);
    QCoreApplication::processEvents();
    shownAt_ = clock_();
}

void ProgressWindowService::setPosition(int position) {
    if (!SendProgressWin) return;
    const int64_t now = clock_();
    // Steps that come too soon are dropped, not queued. The end is the exception: with a maximum
    // of 100, position 100 still reaches the bar, but events are processed only if the interval
    // has passed.
    const bool last = position >= SendProgressWin->ProgressBar->maximum();
    const bool due = !stepShown_ || now - shownAt_ >= kStepInterval;
    if (!due && !last) return;
    stepShown_ = true;
    SendProgressWin->ProgressBar->setValue(position);
    if (!due) return;
    QCoreApplication::processEvents();
    shownAt_ = clock_();
}

bool ProgressWindowService::cancelled() const {
    // Closing the window sets Aborted even when the button is hidden, so an operation that offered
    // no cancel must not see it.
    return cancelOffered_ && SendProgressWin && SendProgressWin->Aborted;
}

void ProgressWindowService::finish() {
    // From here on cancelled() is false, so a caller has to ask before finishing.
    cancelOffered_ = false;
    if (!SendProgressWin) return;
    SendProgressWin->hide();
    // Undoes the hiding by a start without cancel, so that the window is left with its button.
    SendProgressWin->CancelButton->show();
}

} // namespace ui
