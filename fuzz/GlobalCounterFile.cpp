// A global counter file as a share may hold it: it loads plain and with a
// claim, and the value saved is the value read back.
#include <QDir>
#include <QFile>

#include "Sandbox.h"
#include "settings/GlobalCounterStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    const QString folder = fuzzsupport::sandboxFolder() + QStringLiteral("/counters");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    TGlobalCounterArray values;
    uint8_t selected = 0;
    values[0].Name = QStringLiteral("Fuzz");
    values[0].Folder = folder;
    {
        settings::GlobalCounterStore store(values, selected);
        store.setLockWaitMs(0);
        QFile f(folder + QStringLiteral("/Fuzz.ini"));
        const QByteArray bytes = fuzzsupport::bytesOf(data, size);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            fuzzsupport::fail("cannot write the counter");
        f.close();

        if (!store.LoadGlobalCounter(false)) return 0;
        (void)CounterPasswordMatches(values[0], QStringLiteral("fuzz"));
        // A counter marked in use elsewhere is cancelled; nothing is claimed then.
        if (!store.LoadGlobalCounter(true, true, 3)) {
            fuzzsupport::check(!store.AnyClaimHeld(), "a cancelled load kept its claim");
            return 0;
        }
        store.StepGlobalCounters();
        store.CommitGlobalCounters();
        if (!store.SaveGlobalCounter()) return 0;
    }
    const int32_t saved = values[0].StoredValue;
    settings::GlobalCounterStore store(values, selected);
    store.setLockWaitMs(0);
    fuzzsupport::check(store.LoadGlobalCounter(false), "a saved counter does not load");
    fuzzsupport::check(values[0].StoredValue == saved, "a saved counter reads back another value");
    return 0;
}
