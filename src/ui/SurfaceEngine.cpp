/*
 * Paints the job through a replaceable hook, an empty one painting nothing, and shares one busy
 * byte by reference.
 */
#include "ui/SurfaceEngine.h"

namespace ui {

namespace {
uint8_t busy = 0;
}

std::function<void(QPainter&)>& jobDrawingHook() {
    static std::function<void(QPainter&)> hook;
    return hook;
}

void drawJobOnSurface(QPainter& painter) {
    if (jobDrawingHook()) jobDrawingHook()(painter);
}

bool machineOutputRunning() {
    return false;
}

uint8_t& outputBusyFlag() {
    return busy;
}

} // namespace ui
