#pragma once
// Dialogs open centred over their window, placed by their inner rectangle.
// The frame a window manager adds is known to Qt only after a window has shown,
// and a place given by the frame's corner then lands a title bar lower at one
// opening and not at the next; a place given by the inner rectangle does not
// depend on the frame.
#include <QObject>
#include <QRect>

namespace ui {

// The inner rectangle of a dialog of that size centred over the window's inner
// rectangle (over), moved to lie within the screen's available area.
QRect centredDialogRect(const QRect& over, const QSize& size, const QRect& available);

// Places each dialog of the application as it shows, with the size it takes
// while showing, unless its own code placed it.
class DialogPlacement : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Lasts as long as owner.
void installDialogPlacement(QObject* owner);

} // namespace ui
