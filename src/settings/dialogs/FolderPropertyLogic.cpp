/*
 * Moves the twelve folders between the options and the dialog's copy through one table of member
 * pointers, and builds the list captions. Applying them also moves the global counters along and
 * reloads them.
 */
#include "settings/dialogs/FolderPropertyLogic.h"

#include "settings/ProgramOption.h"

namespace settings {

namespace {
// The order is the contract: entry i belongs to folders[i] and to list row i, so kCounterFolder
// and the fixed indexes 9 to 11 below depend on it.
constexpr QString TProgramOption::*kFolders[kFolderCount] = {
    &TProgramOption::DirProgram, &TProgramOption::DirGlyphs,        &TProgramOption::DirJobs,
    &TProgramOption::DirLayouts, &TProgramOption::DirText,          &TProgramOption::DirGraphic,
    &TProgramOption::DirSend,    &TProgramOption::DirSymbol,        &TProgramOption::DirTemplate,
    &TProgramOption::DirAutoJob, &TProgramOption::DirGlobalCounter, &TProgramOption::DirTemp,
};
constexpr int kCounterFolder = 10;
} // namespace

void FolderPropertyLogic::LoadFolders(const TProgramOption& o) {
    for (int i = 0; i < kFolderCount; ++i)
        folders[size_t(i)] = o.*kFolders[i];
}

QStringList FolderPropertyLogic::ShowFolders() const {
    QStringList items;
    auto item = [](const QString& label, const QString& folder) {
        return label + QStringLiteral(" [") + folder + u']';
    };
    for (int i = 0; i < kLabelledFolders; ++i)
        items << item(labels[size_t(i)], folders[size_t(i)]);
    items << item(autoJobLabel, folders[9]) << item(counterLabel, folders[10])
          << item(tempLabel, folders[11]);
    return items;
}

void FolderPropertyLogic::ApplyFolders(TProgramOption& o) const {
    // Taken before the loop overwrites it, as the counters are compared with the old folder. A
    // counter with some other folder of its own keeps it.
    const QString oldCounterFolder = o.DirGlobalCounter;
    for (int i = 0; i < kFolderCount; ++i)
        o.*kFolders[i] = folders[size_t(i)];
    for (TGlobalCounterValues& counter : o.GlobalCounters)
        if (counter.Folder.isEmpty() || counter.Folder == oldCounterFolder)
            counter.Folder = folders[kCounterFolder];
    for (int slot = 0; slot < kGlobalCounterCount; ++slot) {
        // A slot without a name has no file to read.
        if (o.GlobalCounters[size_t(slot)].Name.isEmpty()) continue;
        // The load call gets no slot, so the index is set first.
        o.GlobalCounterIndex = uint8_t(slot);
        o.LoadGlobalCounter(false);
    }
    o.GlobalCounterIndex = 0;
}

} // namespace settings
