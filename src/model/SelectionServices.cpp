/*
 * Holds the installed selection services and the engine hooks; the services pointer is kept
 * non-null.
 */
#include "model/SelectionServices.h"

namespace model {
namespace {
std::unique_ptr<SelectionServices> installed = std::make_unique<SelectionServices>();
SelectionEngineHooks engineHooks;
} // namespace

// The previous services are destroyed here, so a reference from selectionServices() must not
// outlive this call.
void installSelectionServices(std::unique_ptr<SelectionServices> services) {
    installed = services ? std::move(services) : std::make_unique<SelectionServices>();
}

SelectionServices& selectionServices() {
    return *installed;
}

SelectionEngineHooks& selectionEngineHooks() {
    return engineHooks;
}

void resetSelectionServices() {
    installSelectionServices(nullptr);
    engineHooks = SelectionEngineHooks();
}

} // namespace model
