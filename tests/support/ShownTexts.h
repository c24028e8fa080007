#pragma once
// What a user can read on widgets, for tests of the language texts.
#include <QStringList>
#include <QWidgetList>

namespace testsupport {

// Captions, hints, entries, pages and header cells of the widgets given.
QStringList shownTexts(const QWidgetList& widgets);
// The same for a window and every widget inside it.
QStringList shownTexts(QWidget* window);

} // namespace testsupport
