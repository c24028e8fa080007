/*
 * Builds text table entries as closures over raw target pointers and applies them in order. The
 * targets must therefore outlive the table, and an entry that addresses a list item by index has
 * to come after the entries that fill the list. The rebuild functions spread one refill over
 * several neighbouring entries that share the remembered selection, so these must stay together
 * and in sequence.
 */
#include "language/FormTexts.h"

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
#include <QToolBar>
#include <memory>

#include "language/LanguageText.h"
#include "language/MessageTexts.h"

namespace language {

// An id of 0 calls store with an empty string. The rebuild steps use this to run code at their
// place in the table and ignore the argument.
void applyFormTexts(const FormTextTable& table) {
    for (const FormText& t : table)
        t.store(t.id ? GetLanguageText(t.id) : QString());
}

// The two tables must be different objects, because a vector cannot insert a range of itself.
FormTextTable& operator+=(FormTextTable& table, const FormTextTable& more) {
    table.insert(table.end(), more.begin(), more.end());
    return table;
}

FormText caption(uint32_t id, QWidget* window) {
    return {id, [window](const QString& s) { window->setWindowTitle(s); }};
}
FormText text(uint32_t id, QLabel* label) {
    return {id, [label](const QString& s) { label->setText(s); }};
}
FormText text(uint32_t id, QAbstractButton* button) {
    return {id, [button](const QString& s) { button->setText(s); }};
}
FormText text(uint32_t id, QAction* action) {
    return {id, [action](const QString& s) { action->setText(s); }};
}
// Applying this replaces whatever the user has typed in the edit.
FormText text(uint32_t id, QLineEdit* edit) {
    return {id, [edit](const QString& s) { edit->setText(s); }};
}
FormText title(uint32_t id, QGroupBox* group) {
    return {id, [group](const QString& s) { group->setTitle(s); }};
}
FormText title(uint32_t id, QMenu* menu) {
    return {id, [menu](const QString& s) { menu->setTitle(s); }};
}
// A tool bar has no title property of its own; Qt shows its window title when it floats and in the
// menu that lists the bars.
FormText title(uint32_t id, QToolBar* bar) {
    return {id, [bar](const QString& s) { bar->setWindowTitle(s); }};
}
QString withoutMnemonic(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the mark and takes the next character as it is: "&Open" becomes "Open" and "A &&
        // B" becomes "A & B". A single "&" at the very end has nothing to mark and is kept.
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        plain += text[i];
    }
    return plain;
}

FormText hint(uint32_t id, QWidget* widget) {
    return {id, [widget](const QString& s) { widget->setToolTip(withoutMnemonic(s)); }};
}
FormText hint(uint32_t id, QAction* action) {
    return {id, [action](const QString& s) { action->setToolTip(withoutMnemonic(s)); }};
}
FormText entry(uint32_t id, QComboBox* list, int index) {
    return {id, [list, index](const QString& s) {
                // The count is checked when the text is applied, as the list may have been
                // refilled since the entry was made.
                if (index < list->count()) list->setItemText(index, s);
            }};
}
FormText entry(uint32_t id, QListWidget* list, int index) {
    return {id, [list, index](const QString& s) {
                if (QListWidgetItem* item = list->item(index)) item->setText(s);
            }};
}
FormText page(uint32_t id, QTabWidget* pages, int index) {
    return {id, [pages, index](const QString& s) { pages->setTabText(index, s); }};
}
FormText header(uint32_t id, QTableWidget* grid, int column) {
    return {id, [grid, column](const QString& s) {
                QTableWidgetItem* item = grid->horizontalHeaderItem(column);
                // A column has no header item until one is set. The grid takes ownership of the
                // new item, and later language changes reuse it.
                if (!item) grid->setHorizontalHeaderItem(column, item = new QTableWidgetItem);
                item->setText(s);
            }};
}
FormText field(uint32_t id, QString* field) {
    return {id, [field](const QString& s) { *field = s; }};
}
FormText field(uint32_t id, QString* field, int maxLength) {
    return {id, [field, maxLength](const QString& s) { *field = cutText(s, maxLength); }};
}

// Two ids and one fixed text give five entries: save and clear, three additions, restore. The
// saved index is in shared memory because the closures run after this function has returned and
// may be copied with the table.
FormTextTable rebuild(QComboBox* list, const std::vector<uint32_t>& ids, const QStringList& fixedAfter) {
    auto chosen = std::make_shared<int>(-1);
    FormTextTable table;
    table.push_back({0, [list, chosen](const QString&) {
                         *chosen = list->currentIndex();
                         // Signals stay blocked up to the last entry, so slots connected to the
                         // box do not react to the half-filled list.
                         list->blockSignals(true);
                         list->clear();
                     }});
    for (uint32_t id : ids)
        table.push_back({id, [list](const QString& s) { list->addItem(s); }});
    // Each closure holds its own copy of the text, since fixedAfter may be a temporary.
    for (const QString& fixed : fixedAfter)
        table.push_back({0, [list, fixed](const QString&) { list->addItem(fixed); }});
    table.push_back({0, [list, chosen](const QString&) {
                         // The new list can be shorter: index 3 does not fit three entries and is
                         // skipped, leaving the selection the refill produced.
                         if (*chosen >= 0 && *chosen < list->count()) list->setCurrentIndex(*chosen);
                         // Unblocked only after the index is set, so the restored choice is not
                         // announced either.
                         list->blockSignals(false);
                     }});
    return table;
}

FormTextTable rebuild(QListWidget* list, const std::vector<uint32_t>& ids, const QStringList& fixedAfter) {
    auto chosen = std::make_shared<int>(-1);
    FormTextTable table;
    // The row is read before clear(), which would lose it.
    table.push_back({0, [list, chosen](const QString&) {
                         *chosen = list->currentRow();
                         list->blockSignals(true);
                         list->clear();
                     }});
    for (uint32_t id : ids)
        table.push_back({id, [list](const QString& s) { list->addItem(s); }});
    for (const QString& fixed : fixedAfter)
        table.push_back({0, [list, fixed](const QString&) { list->addItem(fixed); }});
    table.push_back({0, [list, chosen](const QString&) {
                         // Row -1, meaning nothing was chosen, is not restored.
                         if (*chosen >= 0 && *chosen < list->count()) list->setCurrentRow(*chosen);
                         list->blockSignals(false);
                     }});
    return table;
}

// Both ends are included: 5 and 7 give 5, 6, 7, and a first above last gives an empty list. last
// must stay below the largest uint32_t, or id would wrap to 0 and the loop would not end.
std::vector<uint32_t> idRange(uint32_t first, uint32_t last) {
    std::vector<uint32_t> ids;
    for (uint32_t id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

} // namespace language
