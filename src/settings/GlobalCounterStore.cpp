#include "settings/GlobalCounterStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>
#include <cerrno>

#include "core/CodePage.h"
#include "core/IniFile.h"
#include "language/LanguageText.h"
#include "language/NamedFileText.h"
#include "language/SystemErrorText.h"
#include "platform/Folders.h"
#include "platform/PromptService.h"
#include "settings/PasswordHash.h"
#include "settings/SettingsTextIds.h"
#include "platform/NamedFiles.h"

namespace settings {

namespace {

const QString kCounter = QStringLiteral("COUNTER");
const QString kOptions = QStringLiteral("OPTIONS");
const QString kInUse = QStringLiteral("INUSE");
const QString kDigits = QStringLiteral("NOOFDIGITS");
const QString kPassword = QStringLiteral("PASSWORD");
const QString kCountCopies = QStringLiteral("COUNTCOPIES");

// Digits of the old reversible password form; kept only to read such values once.
constexpr char kScrambleKey[] = "4719356028174639205813947260518392746";
static_assert(sizeof(kScrambleKey) - 1 == 37);

// The widest value a plate file's short string holds.
constexpr int32_t kMaxDigits = 255;

// The arithmetic is on the 8-bit codes of the text, wrapping around at 256.
QString scramble(const QString& text, int sign) {
    QByteArray bytes = core::toCp1252(text);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int digit = kScrambleKey[i % 37] - '0';
        bytes[i] = static_cast<char>((static_cast<uint8_t>(bytes[i]) + sign * digit) & 0xFF);
    }
    return core::fromCp1252(bytes);
}

void showError(const QString& text) {
    platform::prompts().message(text, GetLanguageText(kTextCaptionError), platform::PromptIcon::Error,
                                platform::PromptButtons::Ok);
}

// The counter file under path was not written, and why.
QString notWritten(const QString& path, const QString& why) {
    const QString text = GetLanguageText(kTextCounterNotWritten).arg(path);
    return why.isEmpty() ? text : text + u'\n' + why;
}

// A key that is present but no number the counter holds (text, or more
// digits than fit): the file is damaged. Reading the COUNTER as the default 1
// would issue numbers again.
bool numberDamaged(const core::IniFile& ini, const QString& section, const QString& key) {
    if (!ini.valueExists(section, key)) return false;
    return ini.readInteger(section, key, 0) == 0 && ini.readInteger(section, key, 1) == 1;
}

// QLockFile's own wait sleeps 100 ms and more between tries; a counter is
// usually held for a few milliseconds only.
bool tryLockFor(QLockFile& lock, int waitMs) {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (lock.tryLock(0)) return true;
        if (lock.error() != QLockFile::LockFailedError || timer.elapsed() >= waitMs) return false;
        QThread::msleep(5);
    }
}

} // namespace

GlobalCounterStore::GlobalCounterStore(TGlobalCounterArray& counters, uint8_t& selected)
    : slots_(counters), selected_(selected) {}

GlobalCounterStore::~GlobalCounterStore() = default;

QString GlobalCounterStore::counterFilePath(int slot) const {
    const TGlobalCounterValues& s = slots_[slot];
    return platform::findFileNoCase(platform::nativePath(s.Folder), s.Name + QStringLiteral(".ini"));
}

QString GlobalCounterStore::lockFilePath(int slot) const {
    // Lower case, so that workstations naming the counter in another case meet at one lock.
    const TGlobalCounterValues& s = slots_[slot];
    return platform::nativePath(s.Folder) + u'/' + s.Name.toLower() + QStringLiteral(".lock");
}

bool GlobalCounterStore::HoldsClaim(int slot) const {
    return slot >= 0 && slot < kGlobalCounterCount && locks_[slot] != nullptr;
}

bool GlobalCounterStore::AnyClaimHeld() const {
    for (int i = 0; i < kGlobalCounterCount; ++i)
        if (locks_[i]) return true;
    return false;
}

bool GlobalCounterStore::askRetry(int slot) {
    const QString text = GetLanguageText(kTextCounterInUse).arg(slots_[slot].Name);
    return platform::prompts().message(text, GetLanguageText(kTextCounterInUseCaption),
                                       platform::PromptIcon::Warning,
                                       platform::PromptButtons::RetryCancel) == platform::PromptResult::Retry;
}

GlobalCounterStore::Claim GlobalCounterStore::claimFile(int slot, bool forWrite) {
    if (locks_[slot]) return Claim::Taken;
    const TGlobalCounterValues& s = slots_[slot];
    if (!platform::isBareFileName(s.Name)) {
        showError(GetLanguageText(kTextCounterBadName).arg(s.Name));
        return Claim::Failed;
    }
    if (s.Folder.trimmed().isEmpty()) {
        showError(GetLanguageText(kTextCounterNoFolder).arg(s.Name));
        return Claim::Failed;
    }
    const QString folder = platform::nativePath(s.Folder);
    if (!QFileInfo::exists(folder)) {
        if (!forWrite) return Claim::Unlocked; // nothing to read
        QDir().mkdir(folder);                  // last level only, as the save does
    }
    for (;;) {
        auto lock = std::make_unique<QLockFile>(lockFilePath(slot));
        // Only a lock of a dead process on this host is stale; age proves nothing
        // while an output may run for an hour.
        lock->setStaleLockTime(0);
        errno = 0;
        const bool locked = tryLockFor(*lock, lockWaitMs_);
        // QLockFile keeps no reason: the call that failed left it (a full disk, a size limit).
        const int lockErrno = errno;
        if (!locked && lock->error() == QLockFile::LockFailedError) {
            if (!askRetry(slot)) return Claim::Cancelled;
            continue;
        }
        if (!locked && forWrite) {
            const int denied = lock->error() == QLockFile::PermissionError ? EACCES : EIO;
            const int reason = lockErrno ? lockErrno : denied;
            showError(notWritten(lockFilePath(slot), language::systemErrorText(reason)));
            return Claim::Failed;
        }
        // INUSE set without our lock: a workstation that claims by the flag
        // alone, or a claim left behind by a crash. Only a person can tell
        // whether the numbers of that run were stored.
        const QString path = counterFilePath(slot);
        core::IniFile ini;
        if (QFileInfo::exists(path) && platform::loadNamedIni(ini, path) &&
            ini.readBool(kCounter, kInUse, false)) {
            if (locked) lock->unlock();
            if (!askRetry(slot)) return Claim::Cancelled;
            continue;
        }
        // A read from a folder that takes no lock file (read-only share) goes on without one.
        if (!locked) return Claim::Unlocked;
        locks_[slot] = std::move(lock);
        return Claim::Taken;
    }
}

void GlobalCounterStore::releaseLock(int slot) {
    if (locks_[slot]) {
        locks_[slot]->unlock();
        locks_[slot].reset();
    }
}

bool GlobalCounterStore::LoadGlobalCounter(bool claim, bool sortedPrintOutput, int copyCount) {
    const int slot = selected_;
    const bool heldBefore = locks_[slot] != nullptr;
    const Claim c = claimFile(slot, claim);
    if (c == Claim::Cancelled || c == Claim::Failed) return false;
    // Without a claim the lock only keeps the read consistent.
    auto dropTransient = [&] {
        if (!heldBefore) releaseLock(slot);
    };

    const QString path = counterFilePath(slot);
    const bool startsAbove = sortedPrintOutput && copyCount > 1;
    TGlobalCounterValues v = slots_[slot];
    if (!QFileInfo::exists(path)) {
        v.StoredValue = 1;
        v.Digits = 1;
        v.Password.clear();
        v.CountCopies = false;
    } else {
        core::IniFile ini;
        platform::NamedFileError why;
        if (!platform::loadNamedIni(ini, path, &why)) {
            dropTransient();
            showError(GetLanguageText(kTextCounterNotRead).arg(path) + u'\n' + language::namedFileCause(why));
            return false;
        }
        if (numberDamaged(ini, kCounter, kCounter)) {
            dropTransient();
            showError(GetLanguageText(kTextCounterNotRead).arg(path));
            return false;
        }
        v.StoredValue = ini.readInteger(kCounter, kCounter, 1);
        v.Digits = ini.readInteger(kOptions, kDigits, 1);
        if (numberDamaged(ini, kOptions, kDigits)) {
            dropTransient();
            showError(GetLanguageText(kTextCounterNotRead).arg(path));
            return false;
        }
        if (v.Digits > kMaxDigits) {
            // Refused before anything that wide is made.
            dropTransient();
            showError(GetLanguageText(kTextCounterTooManyDigits).arg(path).arg(v.Digits));
            return false;
        }
        if (startsAbove && v.StoredValue == INT32_MAX) {
            dropTransient();
            showError(GetLanguageText(kTextCounterAtLimit).arg(v.Name).arg(v.StoredValue));
            return false;
        }
        v.CountCopies = ini.readBool(kOptions, kCountCopies, false);
        const QString stored = ini.readString(kOptions, kPassword);
        bool migrated = false;
        if (stored.isEmpty() || isPasswordHash(stored)) {
            v.Password = stored;
        } else {
            v.Password = hashPassword(UnscrambleCounterPassword(stored));
            migrated = true;
        }
        if (claim && !heldBefore) {
            ini.writeBool(kCounter, kInUse, true);
            if (migrated) ini.writeString(kOptions, kPassword, v.Password);
            if (!ini.save()) {
                releaseLock(slot);
                showError(notWritten(path, ini.errorString()));
                return false;
            }
        }
    }
    if (!claim) dropTransient();

    v.CurrentValue = v.StoredValue;
    if (startsAbove) v.CurrentValue = v.StoredValue + 1;
    v.Loaded = true;
    slots_[slot] = std::move(v);
    return true;
}

bool GlobalCounterStore::writeSlot(int slot, QString* why) {
    const QString path = counterFilePath(slot);
    return writeSlotTo(slot, path, path, why);
}

bool GlobalCounterStore::writeSlotTo(int slot, const QString& from, const QString& path, QString* why) {
    const TGlobalCounterValues& s = slots_[slot];
    const QString folder = platform::nativePath(s.Folder);
    if (!QFileInfo::exists(folder)) QDir().mkdir(folder);
    core::IniFile ini;
    platform::loadNamedIni(ini,
                           from); // a missing file starts empty; the keys below are written in their order
    ini.writeInteger(kCounter, kCounter, s.StoredValue);
    ini.writeBool(kCounter, kInUse, false);
    ini.writeInteger(kOptions, kDigits, s.Digits);
    ini.writeString(kOptions, kPassword, s.Password);
    ini.writeBool(kOptions, kCountCopies, s.CountCopies);
    const bool saved = ini.saveAs(path);
    if (why) *why = ini.errorString();
    return saved;
}

bool GlobalCounterStore::SaveGlobalCounter() {
    const int slot = selected_;
    const bool heldBefore = locks_[slot] != nullptr;
    if (claimFile(slot, true) != Claim::Taken) return false;
    if (QString why; !writeSlot(slot, &why)) {
        // The values issued are not stored: a claim of an output stays, so
        // that no other workstation issues them again.
        if (!heldBefore) releaseLock(slot);
        showError(notWritten(counterFilePath(slot), why));
        return false;
    }
    releaseLock(slot);
    return true;
}

bool GlobalCounterStore::DeleteGlobalCounterFile() {
    const int slot = selected_;
    const QString path = counterFilePath(slot);
    if (!platform::isBareFileName(slots_[slot].Name)) {
        showError(GetLanguageText(kTextCounterBadName).arg(slots_[slot].Name));
        return false;
    }
    if (!QFileInfo::exists(path)) return true;
    if (claimFile(slot, true) != Claim::Taken) return false;
    const bool removed = QFile::remove(path);
    releaseLock(slot);
    if (!removed) showError(GetLanguageText(kTextCounterNotWritten).arg(path));
    return removed;
}

void GlobalCounterStore::SetGlobalCountersLoaded(bool value) {
    for (auto& s : slots_)
        s.Loaded = value;
}

bool GlobalCounterStore::StepGlobalCounters() {
    for (const auto& s : slots_) {
        if (s.Loaded && s.CurrentValue == INT32_MAX) {
            showError(GetLanguageText(kTextCounterAtLimit).arg(s.Name).arg(s.CurrentValue));
            return false;
        }
    }
    // A counter not loaded is read again before it is used; it only must not wrap.
    for (auto& s : slots_)
        if (s.CurrentValue < INT32_MAX) ++s.CurrentValue;
    return true;
}

void GlobalCounterStore::RewindGlobalCounters() {
    for (auto& s : slots_)
        s.CurrentValue = s.StoredValue;
}

void GlobalCounterStore::CommitGlobalCounters() {
    for (auto& s : slots_)
        s.StoredValue = s.CurrentValue;
}

bool GlobalCounterStore::SaveAllGlobalCounters() {
    const uint8_t selected = selected_;
    bool ok = true;
    for (int i = 0; i < kGlobalCounterCount; ++i) {
        if (!slots_[i].Loaded || !locks_[i]) continue;
        selected_ = static_cast<uint8_t>(i);
        ok = SaveGlobalCounter() && ok;
    }
    selected_ = selected;
    return ok;
}

void GlobalCounterStore::ReleaseGlobalCounterClaim(int slot) {
    if (slot < 0 || slot >= kGlobalCounterCount || !locks_[slot]) return;
    const QString path = counterFilePath(slot);
    if (QFileInfo::exists(path)) {
        core::IniFile ini;
        if (platform::loadNamedIni(ini, path)) {
            ini.writeBool(kCounter, kInUse, false);
            if (!ini.save()) showError(notWritten(path, ini.errorString()));
        }
    }
    releaseLock(slot);
}

void GlobalCounterStore::ReleaseGlobalCounterClaims() {
    for (int i = 0; i < kGlobalCounterCount; ++i)
        ReleaseGlobalCounterClaim(i);
}

bool GlobalCounterStore::MoveGlobalCounter(const QString& name, const QString& folder) {
    const int slot = selected_;
    if (!locks_[slot]) return false;
    const TGlobalCounterValues before = slots_[slot];
    const QString oldPath = counterFilePath(slot);
    const QString oldLock = lockFilePath(slot);
    auto refuse = [&](const QString& text) {
        slots_[slot] = before;
        ReleaseGlobalCounterClaim(slot);
        showError(text);
        return false;
    };
    if (!platform::isBareFileName(name)) return refuse(GetLanguageText(kTextCounterBadName).arg(name));
    slots_[slot].Name = name;
    slots_[slot].Folder = folder;
    const QString found = counterFilePath(slot);
    // Another counter's file is never overwritten; only the counter's own
    // file may answer to the new name (a change of case).
    if (QFileInfo::exists(found) && QFileInfo(found) != QFileInfo(oldPath))
        return refuse(GetLanguageText(kTextCounterExists).arg(name));
    const QString newPath = platform::nativePath(folder) + u'/' + name + QStringLiteral(".ini");
    std::unique_ptr<QLockFile> newLock;
    if (lockFilePath(slot) != oldLock) {
        if (!QFileInfo::exists(platform::nativePath(folder))) QDir().mkdir(platform::nativePath(folder));
        newLock = std::make_unique<QLockFile>(lockFilePath(slot));
        newLock->setStaleLockTime(0);
        if (!tryLockFor(*newLock, lockWaitMs_))
            return refuse(GetLanguageText(kTextCounterNotWritten).arg(newPath));
    }
    if (QString why; !writeSlotTo(slot, QFileInfo::exists(oldPath) ? oldPath : newPath, newPath, &why))
        return refuse(notWritten(newPath, why));
    if (QFileInfo::exists(oldPath) && QFileInfo(oldPath) != QFileInfo(newPath) && !QFile::remove(oldPath))
        showError(GetLanguageText(kTextCounterNotWritten).arg(oldPath));
    releaseLock(slot);
    if (newLock) newLock->unlock();
    return true;
}

int GlobalCounterStore::FindGlobalCounter(const QString& name) const {
    for (int i = 0; i < kGlobalCounterCount; ++i)
        if (slots_[i].Name == name) return i;
    return -1;
}

} // namespace settings

bool CounterPasswordMatches(const TGlobalCounterValues& slot, const QString& typed) {
    if (slot.Password.isEmpty()) return typed.isEmpty();
    return settings::verifyPassword(typed, slot.Password);
}

void SetCounterPassword(TGlobalCounterValues& slot, const QString& password) {
    slot.Password = password.isEmpty() ? QString() : settings::hashPassword(password);
}

QString ScrambleCounterPassword(const QString& text) {
    return settings::scramble(text, +1);
}

QString UnscrambleCounterPassword(const QString& text) {
    return settings::scramble(text, -1);
}
