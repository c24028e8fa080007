/*
 * Holds the rules for viewing and changing the global counters, working on public fields that a
 * dialog fills and reads back. The counter array and the selected index are references shared with
 * the caller. Store calls such as load and save take no slot, so each action sets the selected
 * index first. A change checks the input, claims and re-reads the counter's file, checks the
 * password again, and only then writes. Each failure after the claim releases it.
 */
#include "texttable/dialogs/GlobalCounterPropLogic.h"

#include <QFileInfo>

#include "core/Numbers.h"
#include "language/LanguageText.h"
#include "platform/Folders.h"
#include "platform/PromptService.h"
#include "settings/GlobalCounterStore.h"
#include "settings/SettingsTextIds.h"

namespace texttable {

namespace {

constexpr uint32_t kTextNotANumber = 42059;
enum : uint32_t {
    kTextCurrentCounter = 52220,
    kTextDigits = 52221,
    kTextFormatted = 52222,
    kTextWrongPassword = 52223,
    kTextPassword = 52224,
    kTextValuesTaken = 52225,
    kTextSettings = 52226,
    kTextChanges = 52227,
    kTextTakeChangesFirst = 52228,
    kTextTakeAllChanges = 52229,
};
// The limit itself is accepted: 255 digits pass, 256 are refused.
constexpr int32_t kMaxDigits = 255; // what the counter files accept

void showError(const QString& text) {
    platform::prompts().message(text, GetLanguageText(settings::kTextCaptionError),
                                platform::PromptIcon::Error, platform::PromptButtons::Ok);
}

} // namespace

// Keeps references to the counters, the selection and the store, so all three must outlive this
// object. saveNames may be empty; it is tested before the call.
GlobalCounterPropLogic::GlobalCounterPropLogic(TGlobalCounterArray& counters, uint8_t& selected,
                                               settings::GlobalCounterStore& store,
                                               std::function<bool()> saveNames)
    : slots_(counters), selected_(selected), store_(store), saveNames_(std::move(saveNames)) {}

// Pads with zeros to the digit count, leaving the sign out of the width: -42 with 5 digits gives
// -00042. Longer numbers are not cut, so 1234 with 2 digits stays 1234.
QString GlobalCounterPropLogic::formatCounter(int32_t value, int32_t digits) {
    // Widened to 64 bits first, because the absolute value of the smallest 32-bit integer does not
    // fit in 32 bits.
    const QString number = QString::number(qAbs(qint64(value)));
    return (value < 0 ? QStringLiteral("-") : QString()) + number.rightJustified(std::max(digits, 0), u'0');
}

// The name becomes a file name with .ini appended. Spaces at either end, a trailing dot, control
// characters and the characters Windows reserves are refused on every platform.
bool GlobalCounterPropLogic::validCounterName(const QString& name) {
    if (!platform::isBareFileName(name) || name.trimmed() != name || name.endsWith(u'.')) return false;
    for (const QChar ch : name)
        if (ch.unicode() < 32 || QStringView(u"<>:\"/\\|?*").contains(ch)) return false;
    return true;
}

void GlobalCounterPropLogic::fillNames() {
    names.clear();
    for (const TGlobalCounterValues& s : slots_)
        names << s.Name;
}

void GlobalCounterPropLogic::FormShow() {
    password.clear();
    newPassword.clear();
    fillNames();
    // A stored selection beyond the last counter falls back to the first.
    index = selected_ < kGlobalCounterCount ? selected_ : 0;
    ShowSelectedCounter();
}

// Makes index the selected counter, reads its file without claiming it and refills the edit
// fields, replacing anything typed there. The password fields are left alone.
void GlobalCounterPropLogic::ShowSelectedCounter() {
    if (index < 0 || index >= kGlobalCounterCount) index = 0;
    selected_ = uint8_t(index);
    store_.LoadGlobalCounter(false);
    const TGlobalCounterValues& s = slots_[index];
    // Remembered so that CaptionLabels can rebuild the labels later without another load.
    shownValue_ = s.StoredValue;
    shownDigits_ = s.Digits;
    CaptionLabels();
    newCounter = QString::number(s.StoredValue);
    newDigits = QString::number(s.Digits);
    countCopies = s.CountCopies;
    counterName = s.Name;
    counterDir = s.Folder;
    // The first counter keeps its name and folder; ChangeProperties applies the same rule when it
    // works out moved.
    nameEnabled = index != 0;
}

void GlobalCounterPropLogic::CaptionLabels() {
    counterLabel = GetLanguageText(kTextCurrentCounter) + u' ' + QString::number(shownValue_);
    digitsLabel = GetLanguageText(kTextDigits) + u' ' + QString::number(shownDigits_);
    formattedLabel = GetLanguageText(kTextFormatted) + u' ' + formatCounter(shownValue_, shownDigits_);
}

// Applies the edited fields to the selected counter and returns the reason when it refuses. Input
// checks come before the claim, so bad input never touches the file.
GlobalCounterPropLogic::Change GlobalCounterPropLogic::ChangeProperties() {
    const int slot = index;
    selected_ = uint8_t(slot);
    auto wrongPassword = [] {
        platform::prompts().message(GetLanguageText(kTextWrongPassword), GetLanguageText(kTextPassword),
                                    platform::PromptIcon::Warning, platform::PromptButtons::Ok);
        return Change::WrongPassword;
    };
    // An early check on the values in memory, which spares claiming the file for a wrong password.
    // It is repeated after the claim.
    if (!CounterPasswordMatches(slots_[slot], password)) return wrongPassword();
    // Both numbers are checked before anything changes.
    const std::optional<int> value = core::parseInteger(newCounter);
    const std::optional<int> digits = core::parseInteger(newDigits);
    if (!value || !digits || *digits < 0 || *digits > kMaxDigits) {
        // Names the entry at fault, value first: abc and 5 reports abc, while 12 and 300 reports
        // 300.
        showError(GetLanguageText(kTextNotANumber).arg(value ? newDigits : newCounter));
        return Change::BadNumber;
    }
    const TGlobalCounterValues& current = slots_[slot];
    const bool moved = slot != 0 && (counterName != current.Name || counterDir != current.Folder);
    if (moved) {
        if (!validCounterName(counterName)) {
            showError(GetLanguageText(settings::kTextCounterBadName).arg(counterName));
            return Change::BadName;
        }
        for (int i = 0; i < kGlobalCounterCount; ++i) {
            // Skips its own slot, so changing only the case of a name, Box to box, is no clash.
            // Case is ignored because the names become file names.
            if (i != slot && slots_[i].Name.compare(counterName, Qt::CaseInsensitive) == 0) {
                showError(GetLanguageText(settings::kTextCounterExists).arg(counterName));
                return Change::BadName;
            }
        }
        const QString target =
            platform::findFileNoCase(platform::nativePath(counterDir), counterName + QStringLiteral(".ini"));
        // An existing file blocks the move unless it is the counter's own, which a case-only
        // rename finds in the same folder.
        if (QFileInfo::exists(target) && QFileInfo(target) != QFileInfo(store_.counterFilePath(slot))) {
            showError(GetLanguageText(settings::kTextCounterExists).arg(counterName));
            return Change::BadName;
        }
    }
    // A counter claimed by an output of this program is left to that output.
    if (store_.HoldsClaim(slot)) {
        showError(GetLanguageText(settings::kTextCounterInUse).arg(current.Name));
        return Change::NotClaimed;
    }
    // Loading overwrites the slot, so this copy is what a failed claim or write puts back.
    const TGlobalCounterValues before = slots_[slot];
    // The claim reads the file again: another station may have changed it.
    if (!store_.LoadGlobalCounter(true)) {
        slots_[slot] = before;
        return Change::NotClaimed;
    }
    // The file just read may carry a different password from the one checked above. On a mismatch
    // the slot keeps the freshly read values.
    if (!CounterPasswordMatches(slots_[slot], password)) {
        store_.ReleaseGlobalCounterClaim(slot);
        return wrongPassword();
    }
    TGlobalCounterValues& s = slots_[slot];
    s.StoredValue = *value;
    // Set together with the stored value, so counting goes on from the new number.
    s.CurrentValue = *value;
    s.Digits = *digits;
    s.CountCopies = countCopies;
    const bool written =
        moved ? store_.MoveGlobalCounter(counterName, counterDir) : store_.SaveGlobalCounter();
    if (!written) {
        // Gives the claim back and undoes the edits in memory, so the program does not go on with
        // values that never reached the file.
        store_.ReleaseGlobalCounterClaim(slot);
        slots_[slot] = before;
        return Change::NotWritten;
    }
    // Only a move changes the names and folders, so other changes skip this save.
    if (moved && saveNames_) saveNames_();
    // The name list is rebuilt before the dialog copies it back, so a renamed counter shows at
    // once.
    fillNames();
    ShowSelectedCounter();
    platform::prompts().message(GetLanguageText(kTextValuesTaken), GetLanguageText(kTextSettings),
                                platform::PromptIcon::Information, platform::PromptButtons::Ok);
    return Change::Done;
}

// Follows the same claim, re-read and second check as ChangeProperties, but changes only the
// password. Pending edits to the other fields are neither used nor lost.
bool GlobalCounterPropLogic::ChangePassword() {
    const int slot = index;
    selected_ = uint8_t(slot);
    if (!CounterPasswordMatches(slots_[slot], password) || store_.HoldsClaim(slot)) return false;
    const TGlobalCounterValues before = slots_[slot];
    if (!store_.LoadGlobalCounter(true)) {
        slots_[slot] = before;
        return false;
    }
    if (!CounterPasswordMatches(slots_[slot], password)) {
        store_.ReleaseGlobalCounterClaim(slot);
        return false;
    }
    // Taken after the load, unlike the copy above: if the write fails, only the password change is
    // undone and the newer file values stay.
    const TGlobalCounterValues read = slots_[slot];
    SetCounterPassword(slots_[slot], newPassword);
    if (!store_.SaveGlobalCounter()) {
        store_.ReleaseGlobalCounterClaim(slot);
        slots_[slot] = read;
        return false;
    }
    // Cleared on success only; after a failure the entries remain for another try.
    password.clear();
    newPassword.clear();
    return true;
}

void GlobalCounterPropLogic::ChooseFolder(const QString& folder) {
    if (!folder.isEmpty()) counterDir = folder;
}

bool GlobalCounterPropLogic::askChangesFirst(const QString& question) {
    return platform::prompts().message(question, GetLanguageText(kTextChanges),
                                       platform::PromptIcon::Question,
                                       platform::PromptButtons::YesNo) == platform::PromptResult::Yes;
}

// On Yes the edits are applied first. Either way the fields are then reloaded from the counter, so
// refused or declined edits disappear.
void GlobalCounterPropLogic::Refresh() {
    if (askChangesFirst(GetLanguageText(kTextTakeChangesFirst))) ChangeProperties();
    ShowSelectedCounter();
}

void GlobalCounterPropLogic::Ok() {
    if (askChangesFirst(GetLanguageText(kTextTakeAllChanges))) ChangeProperties();
    // Set again because declining skips ChangeProperties. The load without a claim then brings the
    // counter in memory in line with its file.
    selected_ = uint8_t(index);
    store_.LoadGlobalCounter(false);
}

} // namespace texttable
