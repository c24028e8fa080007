#pragma once
// The style's standard icons, read once: the style decodes its picture files
// at every call, and the program's start asks for the same few again and again.
#include <QIcon>
#include <QStyle>

class QWidget;

namespace platform {

// The icon the widget's style gives; kept until the style changes.
QIcon standardIcon(const QWidget& widget, QStyle::StandardPixmap which);

} // namespace platform
