#pragma once
// The style's standard icons, each read once and only when it is first drawn
// or measured: the style decodes its picture files at every call, each
// toolbar and the menu bar ask for an overflow icon as they are made, and the
// start asks for the same few again and again.
#include <QIcon>
#include <QStyle>

class QWidget;

namespace platform {

// The icon the widget's style gives.
QIcon standardIcon(const QWidget& widget, QStyle::StandardPixmap which);

// Puts the application's style behind one that hands out its standard icons
// unread and keeps each one it read for every later asker, and that draws a
// toolbar's background in pieces small enough to stay on the painting thread.
// It draws exactly as the style it wraps, whose icons differ only by layout
// direction. A second call changes nothing. Needs the QApplication.
void deferStandardIcons();

} // namespace platform
