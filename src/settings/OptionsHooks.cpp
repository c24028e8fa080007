/*
 * Keeps one process-wide OptionsHooks object, created on first use; setOptionsHooks swaps it and
 * puts a new default in place of null, so optionsHooks() has an object to return.
 */
#include "settings/OptionsHooks.h"

namespace settings {

namespace {
std::unique_ptr<OptionsHooks>& current() {
    static std::unique_ptr<OptionsHooks> h = std::make_unique<OptionsHooks>();
    return h;
}
} // namespace

OptionsHooks& optionsHooks() {
    return *current();
}

std::unique_ptr<OptionsHooks> setOptionsHooks(std::unique_ptr<OptionsHooks> hooks) {
    std::unique_ptr<OptionsHooks> previous = std::move(current());
    current() = hooks ? std::move(hooks) : std::make_unique<OptionsHooks>();
    return previous;
}

} // namespace settings
