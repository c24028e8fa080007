#pragma once
// The eleven global counter slots. Each counter lives in an INI file of its
// own ("<folder>/<name>.ini"), possibly on a share used by several
// workstations. A claim is a lock file "<name>.lock" beside the counter file,
// created exclusively, plus [COUNTER] INUSE=1 for the other workstations; it
// lasts from the load with claim until the slot is saved or released.
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class QLockFile;

namespace core {
class IniFile;
}

struct TGlobalCounterValues {
    bool Loaded = false;      // read since the flags were last reset
    bool CountCopies = false; // COUNTCOPIES
    int32_t Digits = 0;       // NOOFDIGITS: the value is padded with "0" to this width
    int32_t StoredValue = 0;  // as read from or written to the file
    int32_t CurrentValue = 0; // while an output runs
    QString Name;             // also the file name without ".ini"
    QString Folder;           // as stored: may hold "\" and a drive
    // The stored form of the password: empty, or a salted hash. The clear
    // password is never kept; see CounterPasswordMatches/SetCounterPassword.
    QString Password;
};

class TGlobalCounterArray {
  public:
    static constexpr int kSlotCount = 11;

    TGlobalCounterArray();
    ~TGlobalCounterArray(); // releases the lock files still held (INUSE stays set)
    TGlobalCounterArray(const TGlobalCounterArray&) = delete;
    TGlobalCounterArray& operator=(const TGlobalCounterArray&) = delete;

    std::array<TGlobalCounterValues, kSlotCount> Slots;
    uint8_t Selected = 0; // every file operation works on this slot

    // Reads the selected slot's file; with claim the file is claimed first.
    // A counter held elsewhere asks Retry/Cancel. False (nothing claimed,
    // slot unchanged) on Cancel, a name that is no bare file name, or a file
    // that cannot be read. With sortedPrintOutput and copyCount > 1 the
    // current value starts one above the stored value.
    bool LoadGlobalCounter(bool claim, bool sortedPrintOutput = false, int copyCount = 1);
    // Writes the selected slot and releases its claim. Without a claim of
    // ours the file is claimed for the write (Retry/Cancel when held
    // elsewhere). False when cancelled or not written; a claim is then kept.
    bool SaveGlobalCounter();
    // Erases the selected slot's file when it exists (not while held elsewhere).
    bool DeleteGlobalCounterFile();
    // Names and folders from [GLOBALCOUNTERS] of the main INI; empty names
    // become "GLOBAL" / "Counter <i>", empty folders defaultFolder (GLOBALCOUNTER).
    void LoadGlobalCounterNames(const core::IniFile& mainIni, const QString& defaultFolder);
    void SaveGlobalCounterNames(core::IniFile& mainIni) const;

    void SetGlobalCountersLoaded(bool value);
    void StepGlobalCounters();
    void RewindGlobalCounters();
    void CommitGlobalCounters();
    // Saves every slot that was loaded with a claim of ours; restores the
    // selected slot. Slots loaded without a claim are not written: their
    // values were never reserved. False when any save failed.
    bool SaveAllGlobalCounters();
    // First slot whose name equals name exactly (case-sensitive); -1 when none.
    int FindGlobalCounter(const QString& name) const;

    // Gives up every claim of ours without storing values (an output that was
    // abandoned after some counters were claimed): INUSE=0, lock removed.
    void ReleaseGlobalCounterClaims();
    bool HoldsClaim(int slot) const;
    bool AnyClaimHeld() const;

    // The counter file of a slot ("<native folder>/<name>.ini", found without
    // regard to case) and its lock file.
    QString counterFilePath(int slot) const;
    QString lockFilePath(int slot) const;

    // How long a lock held elsewhere is waited for before the question is asked.
    void setLockWaitMs(int ms) { lockWaitMs_ = ms; }

  private:
    enum class Claim { Taken, Cancelled, Failed };
    Claim claimFile(int slot);
    bool writeSlot(int slot, bool keepInUse);
    void releaseLock(int slot);
    bool askRetry(int slot);

    std::array<std::unique_ptr<QLockFile>, kSlotCount> locks_;
    int lockWaitMs_ = 2000;
};

// Counter passwords: only ever compared, so they are stored as salted hashes.
bool CounterPasswordMatches(const TGlobalCounterValues& slot, const QString& typed);
void SetCounterPassword(TGlobalCounterValues& slot, const QString& password);

// The reversible form counter files held before hashing; read only to accept
// such a value once, after which it is replaced by its hash.
QString ScrambleCounterPassword(const QString& text);
QString UnscrambleCounterPassword(const QString& text);
