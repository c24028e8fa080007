#pragma once
// What a machine output leaves of the job the screen shows. The output clears
// every object's built points and builds its own for the machine; the points
// the screen built last are set aside at its start and given back at its end
// to every object still in its place, so that the drawing surface's last
// picture stays valid and its next paint builds nothing again.
#include <array>
#include <cstdint>
#include <vector>

#include "model/PolyPoint.h"

class TQVJob;
class TQVObject;

namespace machine {

class ShownJobKeeper {
  public:
    explicit ShownJobKeeper(TQVJob& job);
    ShownJobKeeper(const ShownJobKeeper&) = delete;
    ShownJobKeeper& operator=(const ShownJobKeeper&) = delete;

    // Gives the set-aside points back to each object found as it was; true
    // when the whole job is as found: the same objects in the same order and
    // places, their own points and marks as they were, and the global
    // counters (which the screen shows) unchanged.
    bool giveBack();

  private:
    struct Kept {
        TQVObject* object = nullptr;
        uint8_t kind = 0;
        std::array<int32_t, 4> box{};
        std::array<int32_t, 4> outer{};
        int32_t correctionMark = -1;
        int32_t fillMark = -1;
        bool setAside = false;      // built points, taken out until the end
        size_t ownPointCount = 0;   // a polyline's or drill point's, which stay
        std::vector<TPolyPoint> points;
    };
    struct Counter {
        bool loaded = false;
        int32_t stored = 0;
        int32_t current = 0;
        bool operator==(const Counter&) const = default;
    };
    static std::vector<Counter> counters();

    TQVJob& job_;
    std::vector<Kept> kept_;
    std::vector<Counter> counters_;
};

// Whether the last engraving output left the shown job as it found it, so
// that the drawing surface need not be drawn again; reading it clears it.
bool takeShownJobUnchanged();
void setShownJobUnchanged(bool unchanged);

} // namespace machine
