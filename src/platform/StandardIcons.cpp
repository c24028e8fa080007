#include "platform/StandardIcons.h"

#include <QPointer>
#include <QWidget>
#include <map>

namespace platform {

QIcon standardIcon(const QWidget& widget, QStyle::StandardPixmap which) {
    static QPointer<QStyle> style;
    static std::map<QStyle::StandardPixmap, QIcon> icons;
    if (style != widget.style()) {
        icons.clear();
        style = widget.style();
    }
    auto found = icons.find(which);
    if (found == icons.end()) found = icons.emplace(which, style->standardIcon(which)).first;
    return found->second;
}

} // namespace platform
