#pragma once
// The rules of "Text an Kreis": put a text block on a circular arc given by
// its radius or by the height of the arc, at the top, right, bottom or left of
// the circle, mirrored or not, keeping the block's anchor point where it was.
#include <QString>
#include <cstdint>
#include <functional>

class TQVObject;

namespace ui {

enum CirclePlacement { CircleTop = 0, CircleRight = 1, CircleBottom = 2, CircleLeft = 3 };

class TextAnKreisLogic {
  public:
    double unitFactor = 100.0; // 1/100 mm per display unit
    QString unitFormat = QStringLiteral("0.00");
    int placement = CircleTop;
    bool mirror = false;
    QString radius = QStringLiteral("0");
    QString arcHeight;

    // The fields for the block: its placement and radius, no arc height.
    void show(const TQVObject& block);
    // The user gives either a radius or an arc height: typing in one sets the other to 0.
    void radiusEdited();
    void arcHeightEdited();

    // What OK asks of the program besides the block.
    struct Host {
        std::function<void(int32_t groupId, int32_t height)> setFontSize;
        std::function<void(int32_t groupId)> layout;
        // Draws the job once, which rebuilds the geometry and the block's anchor.
        std::function<void()> rebuildGeometry;
        std::function<void(int32_t dx, int32_t dy)> moveSelection;
    };
    // Checks both fields first: a text that is no number, or an arc height that
    // rounds to no length, gets a message and changes nothing (false).
    bool ok(TQVObject& block, const Host& host);

  private:
    bool linked_ = true;
};

} // namespace ui
