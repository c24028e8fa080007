#include "machine/OutputUi.h"

namespace machine {

namespace {
std::unique_ptr<OutputUi>& installed() {
    static std::unique_ptr<OutputUi> ui = std::make_unique<OutputUi>();
    return ui;
}
} // namespace

OutputUi& outputUi() {
    return *installed();
}

std::unique_ptr<OutputUi> setOutputUi(std::unique_ptr<OutputUi> ui) {
    std::unique_ptr<OutputUi> previous = std::move(installed());
    installed() = ui ? std::move(ui) : std::make_unique<OutputUi>();
    return previous;
}

} // namespace machine
