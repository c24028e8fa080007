/*
 * Gathers the texts of widgets into one flat list by trying each widget against the kinds it
 * knows. The window overload collects the widgets and passes them to the list overload, which does
 * the reading.
 */
#include "ShownTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>

#include "platform/GroupLabel.h"

namespace testsupport {

QStringList shownTexts(const QWidgetList& widgets) {
    QStringList all;
    for (QWidget* w : widgets) {
        // Empty texts and repeats are kept, so the size of the list says nothing about how many
        // texts a user sees.
        all << w->windowTitle() << w->toolTip();
        if (auto* l = qobject_cast<QLabel*>(w)) all << l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) all << b->text();
        if (auto* g = qobject_cast<QGroupBox*>(w)) all << g->title();
        if (auto* e = qobject_cast<QLineEdit*>(w)) all << e->text();
        if (auto* m = qobject_cast<QMenu*>(w)) all << m->title();
        if (auto* g = qobject_cast<TGroupLabel*>(w)) all << g->Caption();
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i)
                all << t->tabText(i);
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                all << c->itemText(i);
        if (auto* l = qobject_cast<QListWidget*>(w))
            for (int i = 0; i < l->count(); ++i)
                all << l->item(i)->text();
        // Only column headers are read, not the cells; a column without a header item gives null
        // and is passed over.
        if (auto* t = qobject_cast<QTableWidget*>(w))
            for (int i = 0; i < t->columnCount(); ++i)
                if (const QTableWidgetItem* h = t->horizontalHeaderItem(i)) all << h->text();
        // An action added to several of the widgets is listed once for each of them.
        for (const QAction* a : w->actions())
            all << a->text() << a->toolTip();
    }
    return all;
}

QStringList shownTexts(QWidget* window) {
    QWidgetList widgets = window->findChildren<QWidget*>();
    // findChildren searches all levels below the window but leaves out the window itself, whose
    // title would otherwise be missing.
    widgets.prepend(window);
    return shownTexts(widgets);
}

} // namespace testsupport
