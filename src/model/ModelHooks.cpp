#include "model/ModelHooks.h"

namespace model {
namespace {
ModelHooks installed;
} // namespace

void installModelHooks(ModelHooks hooks) {
    installed = std::move(hooks);
}
const ModelHooks& modelHooks() {
    return installed;
}

// Factory values of the options.
QString optionDivString() {
    return installed.divString ? installed.divString() : QStringLiteral(" | ");
}
uint32_t optionNoEngraveColor() {
    return installed.noEngraveColor ? installed.noEngraveColor() : 0xC0C0C0u;
}
uint32_t optionBreachColor() {
    return installed.breachColor ? installed.breachColor() : 0x800000u;
}
bool zoomStackInUse() {
    return installed.zoomStackInUse ? installed.zoomStackInUse() : false;
}

} // namespace model
