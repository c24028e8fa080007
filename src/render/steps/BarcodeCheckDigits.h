#pragma once
// Check digits that the program computes itself: Interleaved 2 of 5, the
// Code 128 check value shown under the bars, and EAN-13.
#include <QString>
#include <optional>

// GS1 modulo 10 over the digits, weighted 3, 1, 3, … from the rightmost one;
// none when a character is not a digit.
std::optional<int> Mod10CheckDigit(const QString& digits);
// The Code 128 value a character stands for in "CS_Code128.txt" (0..105);
// 0 for a character the table does not list.
int Code128Value(const QString& character);
// Sum of position x value over the characters, mod 103; the start character
// of code set B (value 104) restarts the sum at 104 and takes no position.
int Code128Checksum(const QString& text);
// The EAN-13 check digit of the first twelve characters, weighted 1, 3, 1, … from the left.
int EanCheckDigit(const QString& data);

namespace render {
// The table file in the program folder.
QString code128TablePath();
} // namespace render
