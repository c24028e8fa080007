#pragma once
// Language text ids of the counters, the users and their dialogs.
#include <cstdint>

namespace settings {

inline constexpr uint32_t kTextCaptionError = 51;      // caption of error and question boxes
inline constexpr uint32_t kTextNoRight = 225;          // the logged-in user lacks the right
inline constexpr uint32_t kTextNoManager = 263;        // management needs a user with ManageRights
inline constexpr uint32_t kTextNoManagerCaption = 264; //
inline constexpr uint32_t kTextOk = 178;
inline constexpr uint32_t kTextCancel = 179;

// Global counters (%1: the counter's name or file).
inline constexpr uint32_t kTextCounterInUse = 37600;
inline constexpr uint32_t kTextCounterInUseCaption = 37601;
inline constexpr uint32_t kTextCounterBadName = 37602;
inline constexpr uint32_t kTextCounterNotRead = 37603;
inline constexpr uint32_t kTextCounterNotWritten = 37604;
inline constexpr uint32_t kTextCounterNoFolder = 37606;
inline constexpr uint32_t kTextCounterExists = 42280;
// A counter at the largest number it holds (%1 name, %2 value); a counter file
// asking for more digits than a counter has (%1 file, %2 digits).
inline constexpr uint32_t kTextCounterAtLimit = 41022;
inline constexpr uint32_t kTextCounterTooManyDigits = 41023;
// The user file could not be written (%1: the file).
inline constexpr uint32_t kTextUserFileNotWritten = 37605;

// The log-in window: caption, then its controls.
inline constexpr uint32_t kTextSelectUserCaption = 22000;
inline constexpr uint32_t kTextSelectUserName = 22001;
inline constexpr uint32_t kTextSelectUserPassword = 22002;
inline constexpr uint32_t kTextSelectUserSavePassword = 22003;
inline constexpr uint32_t kTextSelectUserSaveDefault = 22004;

// The user manager: caption, tab pages, the 31 rights in their order, then the other controls.
inline constexpr uint32_t kTextUsrManCaption = 23500;
inline constexpr uint32_t kTextUsrManToolsPage = 23501;
inline constexpr uint32_t kTextUsrManSettingsPage = 23502;
inline constexpr uint32_t kTextUsrManFirstRight = 23503; // to 23533
inline constexpr uint32_t kTextUsrManActive = 23534;
inline constexpr uint32_t kTextUsrManPassword = 23535;
inline constexpr uint32_t kTextUsrManConfirm = 23536;
inline constexpr uint32_t kTextUsrManName = 23537;
inline constexpr uint32_t kTextUsrManUser = 23538;
inline constexpr uint32_t kTextUsrManSave = 23539;
inline constexpr uint32_t kTextUsrManDelete = 23540;

} // namespace settings
