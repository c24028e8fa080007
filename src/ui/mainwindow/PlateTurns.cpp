/*
 * Tells whether the user is busy with the plate, and holds back input across the application while
 * a job has it. Windows of a route are spared in both halves through inRouteWindow. For each event
 * the guard's filter first asks model::jobHasPlate(); a refused mouse press is remembered in
 * refused_, so that the moves and the release belonging to it are swallowed as well.
 */
#include "ui/mainwindow/PlateTurns.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QShortcut>
#include <QStatusBar>

#include "language/LanguageText.h"
#include "model/PlateHold.h"
#include "platform/PromptService.h"
#include "ui/surface/ToolStateMachine.h"

namespace ui {

namespace {

// The cell editor of a table view holds the focus: it is a child of the view's viewport.
bool cellEditorOpen() {
    // Climbs from the focus widget, since the focus may sit in a child of the editor. The
    // grandparent may be null, which qobject_cast passes on as null.
    for (QWidget* w = QApplication::focusWidget(); w && w->parentWidget(); w = w->parentWidget()) {
        auto* view = qobject_cast<QAbstractItemView*>(w->parentWidget()->parentWidget());
        if (view && view->viewport() == w->parentWidget()) return !inRouteWindow(view);
    }
    return false;
}

QWidget* widgetOf(QObject* object) {
    // Shortcuts and other plain objects receive events too; the nearest widget above stands for
    // them. With none above, null makes refuse() let the event pass.
    for (; object; object = object->parent())
        if (object->isWidgetType()) return static_cast<QWidget*>(object);
    return nullptr;
}

} // namespace

bool inRouteWindow(const QWidget* widget) {
    // Goes on past window borders, so a chooser whose parent lies in a route window counts as
    // well.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->window()->property(model::kRouteWindowProperty).toBool()) return true;
    return false;
}

bool userWorksOnPlate(const ToolStateMachine& tools) {
    // A question asked through the program's prompts, whatever answers it.
    if (platform::promptStanding()) return true;
    if (QApplication::activePopupWidget()) return true;
    // The modal stack, whatever opened it: every dialog, message box, chooser and wizard.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowModality() != Qt::NonModal && !inRouteWindow(top)) return true;
    if (tools.MouseButtonDown || tools.PolylineActive) return true;
    return cellEditorOpen();
}

JobPlateInputGuard::JobPlateInputGuard(QMainWindow& window) : QObject(&window), window_(window) {
    qApp->installEventFilter(this);
}

JobPlateInputGuard::~JobPlateInputGuard() {
    qApp->removeEventFilter(this);
}

bool JobPlateInputGuard::refuse(QObject* watched) {
    const QWidget* target = widgetOf(watched);
    if (!target || inRouteWindow(target)) return false;
    const QString word = GetLanguageText(kTextJobHasPlate);
    // A message already standing is left alone, so repeated refusals don't restart its 8 seconds.
    if (QStatusBar* bar = window_.statusBar(); bar->currentMessage() != word) bar->showMessage(word, 8000);
    return true;
}

bool JobPlateInputGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!model::jobHasPlate()) {
        refused_ = {};
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (!refuse(watched)) return false;
        refused_ |= static_cast<QMouseEvent*>(event)->button();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        // A button pressed before the job took the plate still gets its release, or its widget
        // would believe it held.
        if (!(refused_ & button)) return false;
        refused_ &= ~Qt::MouseButtons(button);
        return true;
    }
    case QEvent::MouseMove:
        // Moves with no refused button down pass.
        return (refused_ & static_cast<QMouseEvent*>(event)->buttons()).toInt() != 0;
    case QEvent::ShortcutOverride:
        // Taken as the widget's own key, so that no shortcut fires; the key press itself is refused below.
        if (!refuse(watched)) return false;
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Drop:
        return refuse(watched);
    default:
        return false;
    }
}

} // namespace ui
