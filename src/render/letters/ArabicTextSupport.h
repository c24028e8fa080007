#pragma once
// Arabic runs are stored shaped and reversed: each letter replaced by its
// contextual presentation form (Arabic Presentation Forms-B), lam-alef pairs
// by their ligatures, in the order the letters stand on the plate.
#include <QString>
#include <array>
#include <cstdint>

// Rows: base letter, isolated, initial, medial and final form. Right-joining
// letters hold the base letter as initial and medial form; the four lam-alef
// ligatures hold the isolated ligature in columns 0 to 3 and the final one in 4.
extern const std::array<std::array<char16_t, 5>, 35> ArabicFormTable;

// Form codes of a position in a run.
namespace render {
constexpr uint8_t kArabicFormNone = 0;
constexpr uint8_t kArabicFormInitial = 1;
constexpr uint8_t kArabicFormMedial = 2;
constexpr uint8_t kArabicFormFinal = 3;
} // namespace render

// The code unit in the column of formCode (1, 2, 3: columns 2, 3, 4; 0: the
// given column) of the first row that holds c; c itself when no row does.
char16_t ArabicLetterForm(char16_t c, uint8_t formCode, int columnForFormNone);

// Lam followed by alef with madda, hamza above, hamza below or plain alef
// becomes the isolated ligature; SplitLamAlef undoes it.
QString JoinLamAlef(const QString& text);
QString SplitLamAlef(const QString& text);

// shaping: a logical run to its visual form; otherwise a visual run back to
// logical base letters.
QString ConvertArabicRun(const QString& run, bool shaping);
