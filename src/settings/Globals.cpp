/*
 * Owns the single options object of the run and publishes it through the plain pointer
 * ProgramOptions, which is null before createProgramOptions and after destroyProgramOptions.
 * Creation also gives the platform layer a callback that names the watched folder, and
 * connectModelToOptions gives the model callbacks for its option values. They look the pointer up
 * when called and hold no copy of it, so they stay valid when the options are replaced.
 */
#include "settings/Globals.h"

#include <memory>

#include "model/ModelHooks.h"
#include "platform/NamedFiles.h"
#include "settings/ModelOptionSources.h"
#include "settings/ProgramOption.h"
#include "settings/UserData.h"

TProgramOption* ProgramOptions = nullptr;
TUserData UserData;
bool SetupCancelled = false;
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
    // The old object is destroyed before the new one is built, so references returned by an
    // earlier call dangle from here on.
    owner().reset();
    ProgramOptions = nullptr;
    owner() = std::make_unique<TProgramOption>(paths);
    ProgramOptions = owner().get();
    // Whoever names a file in the watched folder, a link there is not followed.
    platform::setFolderOthersWrite([] { return ProgramOptions ? ProgramOptions->DirAutoJob : QString(); });
    return *ProgramOptions;
}

void destroyProgramOptions() {
    owner().reset();
    ProgramOptions = nullptr;
}

void createUserData() {
    UserData = TUserData();
}

void connectModelToOptions() {
    // Starts from the installed hooks and replaces four of them, because installModelHooks takes
    // the whole set.
    model::ModelHooks hooks = model::modelHooks();
    // Read at each call, so that options made afresh are seen; without options the model's defaults answer.
    hooks.divString = [] { return ProgramOptions ? ProgramOptions->DivString : QStringLiteral(" | "); };
    hooks.noEngraveColor = [] {
        return ProgramOptions ? uint32_t(ProgramOptions->NoEngraveColor) : 0xC0C0C0u;
    };
    hooks.breachColor = [] { return ProgramOptions ? uint32_t(ProgramOptions->BreachColor) : 0x800000u; };
    hooks.substrateColor = [] { return ProgramOptions ? uint32_t(ProgramOptions->SubstrateColor) : 0u; };
    model::installModelHooks(std::move(hooks));
    connectModelToOptionValues();
}

} // namespace settings
