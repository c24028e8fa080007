#include "machine/OutputChecks.h"

namespace machine {

namespace {
std::unique_ptr<OutputChecks>& installed() {
    static std::unique_ptr<OutputChecks> checks = std::make_unique<OutputChecks>();
    return checks;
}
} // namespace

OutputChecks& outputChecks() {
    return *installed();
}

std::unique_ptr<OutputChecks> setOutputChecks(std::unique_ptr<OutputChecks> checks) {
    std::unique_ptr<OutputChecks> previous = std::move(installed());
    installed() = checks ? std::move(checks) : std::make_unique<OutputChecks>();
    return previous;
}

} // namespace machine
