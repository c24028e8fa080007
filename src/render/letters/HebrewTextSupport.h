#pragma once
// Hebrew runs are stored reversed: the letters in the order they stand on the plate.
#include <QString>

// The run in reverse order (its own inverse).
QString ConvertHebrewRun(const QString& run);
