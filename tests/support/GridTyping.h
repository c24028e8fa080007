#pragma once
// Typing into a grid's cell as a user does: a double click opens the cell's
// editor, the text goes into the editor and a key (Enter) ends it. And a guard
// that fails the test on any warning Qt gives meanwhile (an editor stored or
// closed after it left its grid, among others).
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

// Fails the running test on each warning Qt gives while it lives; the earlier
// handler comes back after.
class FailOnQtWarnings {
  public:
    FailOnQtWarnings() {
        current() = this;
        previous_ = qInstallMessageHandler(&FailOnQtWarnings::handle);
    }
    ~FailOnQtWarnings() {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    FailOnQtWarnings(const FailOnQtWarnings&) = delete;
    FailOnQtWarnings& operator=(const FailOnQtWarnings&) = delete;

  private:
    static FailOnQtWarnings*& current() {
        static FailOnQtWarnings* instance = nullptr;
        return instance;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
            ADD_FAILURE() << "Qt warning: " << text.toStdString();
        if (FailOnQtWarnings* self = current(); self && self->previous_) self->previous_(type, context, text);
    }
    QtMessageHandler previous_ = nullptr;
};

// Shows the window of the view and waits until it has the focus.
inline bool showForTyping(QAbstractItemView* view) {
    QWidget* window = view->window();
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Double-clicks cell (row, column) of the view, types text into the editor
// that opens (over the cell's text, which the editor has selected) and presses
// the key on the editor; with Qt::Key_unknown the cell stays open. False when
// no editor opened.
inline bool typeIntoCell(QAbstractItemView* view, int row, int column, const QString& text,
                         Qt::Key end = Qt::Key_Return) {
    const QModelIndex index = view->model()->index(row, column);
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QWidget* editor = view->indexWidget(index);
    if (!editor || !editor->isVisible()) return false;
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
    QTest::keyClicks(editor, text);
    if (end != Qt::Key_unknown) QTest::keyClick(editor, end);
    // What Qt posts on the way (its own store of the editor, the editor's deletion).
    QApplication::processEvents();
    QApplication::processEvents();
    return true;
}

} // namespace testsupport
