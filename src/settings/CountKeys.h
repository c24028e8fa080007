#pragma once
// Count keys of the settings files ("MACHINES", "NOOFSETS", ...) drive loops over
// numbered sections, with defaults for the sections that are missing. A damaged
// file must not make those loops run for billions of rounds.
#include <QString>

#include "core/IniFile.h"

namespace settings {

// Far above any real installation.
inline constexpr int kMostMachines = 1000;
inline constexpr int kMostMakers = 1000;
inline constexpr int kMostModelsPerMaker = 1000;
inline constexpr int kMostParameterSets = 10000;

// The count under key, at most `most` and, beyond 64, at most the length of
// the file's text (no file describes more entries than it has characters). A
// count cut down is reported through the prompt service.
int readCount(const core::IniFile& ini, const QString& section, const QString& key, int def, int most);

} // namespace settings
