#pragma once
// Ways around the watched folder's layer, as code elsewhere would write them,
// each planted by a test into a route of the program that reaches the folder:
// the call check must catch each in a real run of that route.
#include <QString>
#include <functional>
#include <vector>

namespace testsupport {

struct PlantedBypass {
    const char* name;
    // Made on the name path of the watched folder that the route is at (or names beside it).
    std::function<void(const QString& path)> make;
};

const std::vector<PlantedBypass>& plantedBypasses();

// The bypass this run of a test program plants, one each time it is asked (QV_PLANTED_BYPASSES=1
// with as many repeats of the test as there are bypasses); null when the run plants none.
const PlantedBypass* nextPlantedBypass();

} // namespace testsupport
