#pragma once
// The counter files of the eleven global counter slots. Each counter lives in
// an INI file of its own ("<folder>/<name>.ini"), possibly on a share used by
// several workstations. A claim is a lock file "<name>.lock" (lower case)
// beside the counter file, created exclusively, plus [COUNTER] INUSE=1 for
// the other workstations; it lasts from the load with claim until the slot is
// saved or released. Every file operation works on the selected slot.
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

#include "settings/GlobalCounterValues.h"

class QLockFile;

namespace settings {

class GlobalCounterStore {
  public:
    // Works on the slots and the selected index of their owner (the options).
    GlobalCounterStore(TGlobalCounterArray& counters, uint8_t& selected);
    ~GlobalCounterStore(); // removes the lock files still held; INUSE stays set
    GlobalCounterStore(const GlobalCounterStore&) = delete;
    GlobalCounterStore& operator=(const GlobalCounterStore&) = delete;

    // Reads the selected slot's file; with claim the file is claimed first.
    // A counter held elsewhere asks Retry/Cancel. False (nothing claimed,
    // slot unchanged) on Cancel, a name that is no bare file name, or a file
    // that cannot be read, asks for more than 255 digits or cannot start
    // above its stored value. With sortedPrintOutput and copyCount > 1 the
    // current value starts one above the stored value.
    bool LoadGlobalCounter(bool claim, bool sortedPrintOutput = false, int copyCount = 1);
    // Writes the selected slot and releases its claim. Without a claim of
    // ours the file is claimed for the write (Retry/Cancel when held
    // elsewhere). False when cancelled or not written; an output's claim is
    // then kept, so that the values it issued are not issued again.
    bool SaveGlobalCounter();
    // Erases the selected slot's file when it exists (not while held elsewhere).
    bool DeleteGlobalCounterFile();

    void SetGlobalCountersLoaded(bool value);
    // Every loaded counter one up. False, with a message and nothing
    // changed, when a loaded counter stands at the largest number it holds.
    bool StepGlobalCounters();
    void RewindGlobalCounters();
    void CommitGlobalCounters();
    // Saves every slot that was loaded with a claim of ours; restores the
    // selected slot. Slots loaded without a claim are not written: their
    // values were never reserved. False when any save failed.
    bool SaveAllGlobalCounters();
    // First slot whose name equals name exactly (case-sensitive); -1 when none.
    int FindGlobalCounter(const QString& name) const;

    // Moves the selected slot's counter to the file of name in folder: the
    // slot's values are written there and the old file is removed only after
    // that write succeeded. The slot must hold a claim of ours, which is
    // given up either way. False, with a message and the slot unchanged,
    // when name is no bare file name, another counter file already has that
    // name in folder, or the new file cannot be written.
    bool MoveGlobalCounter(const QString& name, const QString& folder);
    // Gives up the claim of ours on slot without storing values.
    void ReleaseGlobalCounterClaim(int slot);

    // Gives up every claim of ours without storing values (an output that was
    // abandoned after some counters were claimed): INUSE=0, lock removed.
    void ReleaseGlobalCounterClaims();
    bool HoldsClaim(int slot) const;
    bool AnyClaimHeld() const;

    // The counter file of a slot ("<folder>/<name>.ini", found without regard
    // to case) and its lock file.
    QString counterFilePath(int slot) const;
    QString lockFilePath(int slot) const;

    // How long a lock held elsewhere is waited for before the question is asked.
    void setLockWaitMs(int ms) { lockWaitMs_ = ms; }

  private:
    // Unlocked: a read may go on without a lock (no folder, or one that takes no lock file).
    enum class Claim { Taken, Unlocked, Cancelled, Failed };
    Claim claimFile(int slot, bool forWrite);
    // False with why (in the user's words) when the file was not written.
    bool writeSlot(int slot, QString* why);
    bool writeSlotTo(int slot, const QString& from, const QString& path, QString* why);
    void releaseLock(int slot);
    bool askRetry(int slot);

    TGlobalCounterArray& slots_;
    uint8_t& selected_;
    std::array<std::unique_ptr<QLockFile>, kGlobalCounterCount> locks_;
    int lockWaitMs_ = 2000;
};

} // namespace settings

// Counter passwords are only ever compared, so the slot's Password holds the
// stored form: empty, or a salted hash. The clear password is never kept.
bool CounterPasswordMatches(const TGlobalCounterValues& slot, const QString& typed);
void SetCounterPassword(TGlobalCounterValues& slot, const QString& password);

// The reversible form counter files held before hashing; read only to accept
// such a value once, after which it is replaced by its hash.
QString ScrambleCounterPassword(const QString& text);
QString UnscrambleCounterPassword(const QString& text);
