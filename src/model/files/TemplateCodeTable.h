#pragma once
// The letters of matrix-template integrity codes: letter i stands for digit i.
// Our own table, the only place it is written down; the writer and the
// checker both use it, so changing it makes every written template invalid.
namespace model {

inline constexpr char kTemplateCodeLetters[] = "KQZMTRBWHX";

} // namespace model
