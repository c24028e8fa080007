/*
 * Holds the one set of hooks and the one RenderUi that the drawing side shares, each made with its
 * defaults when first needed and replaceable later.
 */
#include "render/RenderHooks.h"

#include <QtGlobal>

namespace render {
namespace {
RenderHooks& installed() {
    static RenderHooks hooks = defaultRenderHooks();
    return hooks;
}
std::unique_ptr<RenderUi> installedUi;
} // namespace

void installRenderHooks(RenderHooks hooks) {
    installed() = std::move(hooks);
}

RenderHooks& renderHooks() {
    return installed();
}

void RenderUi::reportProblem(const QString& text, const QString& caption) {
    qWarning("%s: %s", qUtf8Printable(caption), qUtf8Printable(text));
}

RenderUi& renderUi() {
    // Also fills the gap after setRenderUi(nullptr), so callers get an object to call in either
    // case.
    if (!installedUi) installedUi = std::make_unique<RenderUi>();
    return *installedUi;
}

std::unique_ptr<RenderUi> setRenderUi(std::unique_ptr<RenderUi> ui) {
    std::unique_ptr<RenderUi> previous = std::move(installedUi);
    installedUi = std::move(ui);
    return previous;
}

} // namespace render
