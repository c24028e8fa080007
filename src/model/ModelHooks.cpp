/*
 * Keeps two program-wide sets of callbacks through which the model asks for values it does not
 * own. An install call replaces a whole set, and each option function tests its callback at every
 * call and returns a built-in value when it is empty. The getters hand out references to the live
 * sets, so a later install shows through them.
 */
#include "model/ModelHooks.h"

#include "model/Globals.h"
#include "model/QVJob.h"

namespace model {
namespace {
ModelHooks installed;
// Built at the first call, so a static initializer elsewhere can already install into it.
UpperRoomHooks& upperInstalled() {
    static UpperRoomHooks hooks;
    return hooks;
}
} // namespace

void installUpperRoomHooks(UpperRoomHooks hooks) {
    upperInstalled() = std::move(hooks);
}
const UpperRoomHooks& upperRoomHooks() {
    return upperInstalled();
}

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
uint32_t optionSubstrateColor() {
    return installed.substrateColor ? installed.substrateColor() : 0u;
}
QString unitNumberFormat() {
    if (installed.unitFormat) return installed.unitFormat();
    const bool inches = CurrentJob && CurrentJob->UnitFactor == 2540.0;
    return inches ? QStringLiteral("0.000") : QStringLiteral("0.00");
}
bool zoomStackInUse() {
    return installed.zoomStackInUse ? installed.zoomStackInUse() : false;
}

} // namespace model
