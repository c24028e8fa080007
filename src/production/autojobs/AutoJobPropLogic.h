#pragma once
// The rules of the auto-job options window: what it shows, what OK keeps in
// memory (only the two archive switches) and what "Optionen speichern" writes.
#include <QString>
#include <cstdint>

namespace labels {

class AutoJobPropLogic {
  public:
    static constexpr const char* kNoStandardJob = "---";

    bool AutoStart = false;
    int32_t JobMode = 1; // 1, 2 or 3: the checked start-mode button
    QString StandardJobName = QLatin1String(kNoStandardJob);
    bool SaveProtocolFile = false;
    bool SaveJob = false;

    // From the program options.
    void load();
    // OK: only the two archive switches, into memory.
    void ok() const;
    // Every value into the options and the options into the main INI; the
    // message tells whether the file was written. False when it was not.
    bool saveOptions() const;
    // The standard job chosen in the watched folder; a cancelled choice empties it.
    void chooseStandardJob();
};

} // namespace labels
