/*
 * Reverses a Hebrew run whole, digits and Latin letters within it included.
 */
#include "render/letters/HebrewTextSupport.h"

#include "core/StrTool.h"

QString ConvertHebrewRun(const QString& run) {
    return ReverseWideString(run);
}
