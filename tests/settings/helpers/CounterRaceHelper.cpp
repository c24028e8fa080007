// One workstation of the counter race: claims the counter again and again,
// issues a few values per claim (one per line on stdout), stores the next
// one and releases the claim.
// Arguments: counter folder, counter name, number of claims, values per claim.
#include <QCoreApplication>
#include <QTextStream>
#include <QThread>
#include <memory>

#include "platform/PromptService.h"
#include "settings/GlobalCounterStore.h"
#include "texttable/LowerRoomLinks.h"

namespace {
// "In use" is answered with Retry, as a patient operator would.
class RetryingPrompts : public platform::ScriptedPromptService {
  public:
    platform::PromptResult message(const QString&, const QString&, platform::PromptIcon,
                                   platform::PromptButtons) override {
        QThread::msleep(1);
        return platform::PromptResult::Retry;
    }
};
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) return 2;
    texttable::connectLowerRooms(); // as the program does at start
    platform::setPromptService(std::make_unique<RetryingPrompts>());
    TGlobalCounterArray counterSlots;
    uint8_t selected = 0;
    settings::GlobalCounterStore counters(counterSlots, selected);
    counterSlots[0].Folder = args[1];
    counterSlots[0].Name = args[2];
    const int claims = args[3].toInt();
    const int perClaim = args[4].toInt();
    QTextStream out(stdout);
    for (int i = 0; i < claims; ++i) {
        counters.SetGlobalCountersLoaded(false);
        if (!counters.LoadGlobalCounter(true)) return 1;
        for (int k = 0; k < perClaim; ++k) {
            out << counterSlots[0].CurrentValue << '\n';
            counters.StepGlobalCounters();
        }
        counters.CommitGlobalCounters();
        if (!counters.SaveAllGlobalCounters()) return 1;
    }
    out.flush();
    return 0;
}
