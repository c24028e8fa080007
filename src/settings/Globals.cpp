#include "settings/Globals.h"

#include <memory>

#include "settings/ProgramOption.h"

TProgramOption* ProgramOptions = nullptr;
const QString MainIniName = QStringLiteral("QUORVEL.INI");

namespace settings {

namespace {
std::unique_ptr<TProgramOption>& owner() {
    static std::unique_ptr<TProgramOption> p;
    return p;
}
} // namespace

TProgramOption& createProgramOptions() {
    return createProgramOptions(TOptionPaths::fromPlatform());
}

TProgramOption& createProgramOptions(const TOptionPaths& paths) {
    owner().reset();
    ProgramOptions = nullptr;
    owner() = std::make_unique<TProgramOption>(paths);
    ProgramOptions = owner().get();
    return *ProgramOptions;
}

void destroyProgramOptions() {
    owner().reset();
    ProgramOptions = nullptr;
}

} // namespace settings
