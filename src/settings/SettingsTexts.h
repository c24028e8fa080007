#pragma once
// Language texts shown by the settings, with the German texts of the forms
// as the fallback while a language file lacks them.
#include <QString>
#include <cstdint>

namespace settings {

enum SettingsTextId : uint32_t {
    TextSaveChangedJob = 41,
    TextMessageCaption = 51,
    TextStandard = 52,
    TextFree = 53,
    TextOptionsSaved = 224,
    TextOptionsNotSaved = 36600,
    TextNoUserFolder = 36601,
    TextFolderCaption = 36602,
    TextResetQuestion = 36603,
    TextResetCaption = 36604,
    TextResetProgramSettings = 36605,
    TextResetMaterial = 36606,
    TextResetRestart = 36607,
    TextMachineMenuItem = 36608,
    TextMachineToFile = 36609,
    TextMachineToNetwork = 36610,
    TextFactoryFileMissing = 36611,
    TextCountCapped = 41070,
};

QString text(uint32_t id);

} // namespace settings
