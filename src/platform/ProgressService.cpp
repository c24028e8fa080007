/*
 * Routes progress reports to one installed service, which is never null: a silent one stands in
 * from the start and whenever null is installed. ProgressScope pairs start with finish and looks
 * the service up at each call.
 */
#include "platform/ProgressService.h"

namespace platform {
namespace {

std::unique_ptr<ProgressService>& installed() {
    static std::unique_ptr<ProgressService> service = std::make_unique<ProgressService>();
    return service;
}

} // namespace

ProgressService& progress() {
    return *installed();
}

std::unique_ptr<ProgressService> setProgressService(std::unique_ptr<ProgressService> service) {
    if (!service) service = std::make_unique<ProgressService>();
    // After the swap, service holds the previous one, which goes to the caller.
    std::swap(service, installed());
    return service;
}

ProgressScope::ProgressScope(const QString& caption, const QString& action, int minimum, int maximum,
                             bool cancelVisible)
    : position_(minimum), maximum_(maximum) {
    progress().start(caption, action, minimum, maximum, cancelVisible);
}

ProgressScope::~ProgressScope() {
    progress().finish();
}

void ProgressScope::step() {
    if (position_ < maximum_) progress().setPosition(++position_);
}

} // namespace platform
