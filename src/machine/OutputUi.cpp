/*
 * Shows the output's progress through the platform's display and keeps the one installed OutputUi,
 * which setOutputUi swaps.
 */
#include "machine/OutputUi.h"

#include <QCoreApplication>
#include <algorithm>

#include "platform/ProgressService.h"

namespace machine {

namespace {
// Made on first use and never left null, so outputUi() can dereference it unchecked.
std::unique_ptr<OutputUi>& installed() {
    static std::unique_ptr<OutputUi> ui = std::make_unique<OutputUi>();
    return ui;
}
} // namespace

// Sizes beyond int are capped: 3000000000 becomes 2147483647, in setProgress as well.
void OutputUi::beginProgress(const QString& caption, const QString& action, int64_t maximum) {
    platform::progress().start(caption, action, 0, int(std::min<int64_t>(maximum, INT32_MAX)), true);
}

void OutputUi::setProgress(int64_t position) {
    platform::progress().setPosition(int(std::min<int64_t>(position, INT32_MAX)));
}

bool OutputUi::aborted() const {
    return platform::progress().cancelled();
}

void OutputUi::endProgress() {
    platform::progress().finish();
}

void OutputUi::processEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

OutputUi& outputUi() {
    return *installed();
}

// The caller owns the result; references taken from outputUi() earlier point into it.
std::unique_ptr<OutputUi> setOutputUi(std::unique_ptr<OutputUi> ui) {
    std::unique_ptr<OutputUi> previous = std::move(installed());
    installed() = ui ? std::move(ui) : std::make_unique<OutputUi>();
    return previous;
}

} // namespace machine
