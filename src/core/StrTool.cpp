/*
 * Reverses a copy of the text, leaving the caller's string unchanged.
 */
#include "core/StrTool.h"

#include <algorithm>

QString ReverseWideString(const QString& text) {
    QString reversed = text;
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}
