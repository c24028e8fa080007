#include "platform/GridEditing.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QChildEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QVariant>

namespace platform {

namespace {

// The editor open on the current cell (the grids hold no widgets of their own in cells).
QWidget* openEditor(const QAbstractItemView* view) {
    return view ? view->indexWidget(view->currentIndex()) : nullptr;
}

bool isEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Eats one key event on its way up from the grid to the window around it.
class KeyStop : public QObject {
  public:
    KeyStop(const QEvent* key, QWidget* at) : key_(key), at_(at) {
        if (at_) at_->installEventFilter(this);
    }
    ~KeyStop() override {
        if (at_) at_->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event != key_) return false;
        event->accept();
        return true;
    }

  private:
    const QEvent* key_;
    QPointer<QWidget> at_;
};

// Watches every editor the view opens, ahead of the delegate's own filter.
class EnterStore : public QObject {
  public:
    explicit EnterStore(QAbstractItemView* view) : QObject(view), view_(view) {
        view->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_->viewport()) {
            if (event->type() == QEvent::ChildAdded) {
                QObject* child = static_cast<QChildEvent*>(event)->child();
                if (child->isWidgetType()) child->installEventFilter(this);
            }
            return false;
        }
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::FocusIn:
            // The delegate filters the editor after it was made; installing
            // again puts this filter first.
            watched->installEventFilter(this);
            return false;
        case QEvent::KeyPress:
            return isEnter(event) && enter(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
        default:
            return false;
        }
    }

  private:
    bool enter(QWidget* editor, const QKeyEvent* key) {
        if (editor != openEditor(view_)) return false;
        if (editor->inherits("QTextEdit") || editor->inherits("QPlainTextEdit")) return false;
        // A text its validator refuses stays open, as the delegate keeps it.
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && !line->hasAcceptableInput()) return false;
        commitOpenEdit(view_);
        QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                        ushort(key->count()));
        const KeyStop stop(&again, view_->parentWidget());
        QCoreApplication::sendEvent(view_->viewport(), &again);
        return true;
    }

    QAbstractItemView* view_;
};

} // namespace

bool commitOpenEdit(QAbstractItemView* view) {
    QWidget* editor = openEditor(view);
    if (!editor) return false;
    const QPersistentModelIndex cell(view->currentIndex());
    QAbstractItemDelegate* delegate = view->itemDelegateForIndex(cell);
    if (!delegate) return false;
    Q_EMIT delegate->commitData(editor);
    // A grid that reloads its cells on the stored text has let the editor go
    // already; closing it again would be closing a stranger's.
    if (view->indexWidget(cell) == editor) Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void storeEditsOnEnter(QAbstractItemView* view) {
    static const char* const kWatched = "platformStoresEditsOnEnter";
    if (!view || view->property(kWatched).toBool()) return;
    view->setProperty(kWatched, true);
    new EnterStore(view);
}

} // namespace platform
