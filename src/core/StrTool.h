#pragma once
// Small string tools.
#include <QString>

// The UTF-16 code units of text in reverse order.
QString ReverseWideString(const QString& text);
