/*
 * Turns a run of Arabic letters into the contextual forms it is drawn with, and back to base
 * letters. Shaping joins the lam-alef pairs, reverses the run and then picks each letter's form
 * from its two neighbours; the way back reverses, maps each letter to its base and splits the
 * ligatures last. Both ways look letters up in ArabicFormTable, and a code unit that no row holds
 * passes unchanged. No state is kept between calls.
 */
#include "render/letters/ArabicTextSupport.h"

#include <vector>

#include "core/StrTool.h"

// The repeats within a row carry meaning, because hasForm takes a cell equal to the letter as a
// missing form. Alef repeats 0x0627 as initial and medial, so it never joins to the letter on its
// left.
const std::array<std::array<char16_t, 5>, 35> ArabicFormTable{{
    {0x0627, 0xFE8D, 0x0627, 0x0627, 0xFE8E}, // alef
    {0x0628, 0xFE8F, 0xFE91, 0xFE92, 0xFE90}, // beh
    {0x0629, 0xFE93, 0x0629, 0x0629, 0xFE94}, // teh marbuta
    {0x062A, 0xFE95, 0xFE97, 0xFE98, 0xFE96}, // teh
    {0x062B, 0xFE99, 0xFE9B, 0xFE9C, 0xFE9A}, // theh
    {0x062C, 0xFE9D, 0xFE9F, 0xFEA0, 0xFE9E}, // jeem
    {0x062D, 0xFEA1, 0xFEA3, 0xFEA4, 0xFEA2}, // hah
    {0x062E, 0xFEA5, 0xFEA7, 0xFEA8, 0xFEA6}, // khah
    {0x062F, 0xFEA9, 0x062F, 0x062F, 0xFEAA}, // dal
    {0x0630, 0xFEAB, 0x0630, 0x0630, 0xFEAC}, // thal
    {0x0631, 0xFEAD, 0x0631, 0x0631, 0xFEAE}, // reh
    {0x0632, 0xFEAF, 0x0632, 0x0632, 0xFEB0}, // zain
    {0x0633, 0xFEB1, 0xFEB3, 0xFEB4, 0xFEB2}, // seen
    {0x0634, 0xFEB5, 0xFEB7, 0xFEB8, 0xFEB6}, // sheen
    {0x0635, 0xFEB9, 0xFEBB, 0xFEBC, 0xFEBA}, // sad
    {0x0636, 0xFEBD, 0xFEBF, 0xFEC0, 0xFEBE}, // dad
    {0x0637, 0xFEC1, 0xFEC3, 0xFEC4, 0xFEC2}, // tah
    {0x0638, 0xFEC5, 0xFEC7, 0xFEC8, 0xFEC6}, // zah
    {0x0639, 0xFEC9, 0xFECB, 0xFECC, 0xFECA}, // ain
    {0x063A, 0xFECD, 0xFECF, 0xFED0, 0xFECE}, // ghain
    {0x0640, 0x0640, 0x0640, 0x0640, 0x0640}, // tatweel
    {0x0641, 0xFED1, 0xFED3, 0xFED4, 0xFED2}, // feh
    {0x0642, 0xFED5, 0xFED7, 0xFED8, 0xFED6}, // qaf
    {0x0643, 0xFED9, 0xFEDB, 0xFEDC, 0xFEDA}, // kaf
    {0x0644, 0xFEDD, 0xFEDF, 0xFEE0, 0xFEDE}, // lam
    {0x0645, 0xFEE1, 0xFEE3, 0xFEE4, 0xFEE2}, // meem
    {0x0646, 0xFEE5, 0xFEE7, 0xFEE8, 0xFEE6}, // noon
    {0x0647, 0xFEE9, 0xFEEB, 0xFEEC, 0xFEEA}, // heh
    {0x0648, 0xFEED, 0x0648, 0x0648, 0xFEEE}, // waw
    {0x0649, 0xFEEF, 0x0649, 0x0649, 0xFEF0}, // alef maksura
    {0x064A, 0xFEF1, 0xFEF3, 0xFEF4, 0xFEF2}, // yeh
    {0xFEF5, 0xFEF5, 0xFEF5, 0xFEF5, 0xFEF6}, // lam with alef with madda above
    {0xFEF7, 0xFEF7, 0xFEF7, 0xFEF7, 0xFEF8}, // lam with alef with hamza above
    {0xFEF9, 0xFEF9, 0xFEF9, 0xFEF9, 0xFEFA}, // lam with alef with hamza below
    {0xFEFB, 0xFEFB, 0xFEFB, 0xFEFB, 0xFEFC}, // lam with alef
}};

namespace {

constexpr char16_t kLam = 0x0644;
constexpr char16_t kTatweel = 0x0640;

struct LamAlef {
    char16_t alef;
    char16_t ligature;
};
// Holds the isolated ligatures only; the final ones come from column 4 of ArabicFormTable. The
// alefs 0x0622, 0x0623 and 0x0625 have no row there and change only as part of a pair.
constexpr std::array<LamAlef, 4> kLamAlef{
    {{0x0622, 0xFEF5}, {0x0623, 0xFEF7}, {0x0625, 0xFEF9}, {0x0627, 0xFEFB}}};

// Searches all five columns, so c may be a base letter or already shaped: 0x0628 and 0xFE92 give
// the same row.
const std::array<char16_t, 5>* rowOf(char16_t c) {
    for (const auto& row : ArabicFormTable)
        for (char16_t unit : row)
            if (unit == c) return &row;
    return nullptr;
}

// Whether c has the form of a column: its row holds another code unit there.
bool hasForm(char16_t c, int column) {
    // The tatweel row repeats one code unit, so the comparison below would deny it every form; it
    // counts as medial only.
    if (c == kTatweel) return column == 3;
    const auto* row = rowOf(c);
    return row && (*row)[size_t(column)] != c;
}

} // namespace

char16_t ArabicLetterForm(char16_t c, uint8_t formCode, int columnForFormNone) {
    int column = columnForFormNone;
    // Codes 1 to 3 select columns 2 to 4: 0x0628 with the medial code 2 reads column 3 and gives
    // 0xFE92.
    if (formCode >= render::kArabicFormInitial && formCode <= render::kArabicFormFinal) column = formCode + 1;
    if (column < 0 || column > 4) return c;
    const auto* row = rowOf(c);
    return row ? (*row)[size_t(column)] : c;
}

QString JoinLamAlef(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == kLam && i + 1 < text.size()) {
            const char16_t next = text[i + 1].unicode();
            bool joined = false;
            for (const LamAlef& la : kLamAlef) {
                if (la.alef == next) {
                    out += QChar(la.ligature);
                    // Steps over the alef, which the ligature has already taken in.
                    ++i;
                    joined = true;
                    break;
                }
            }
            if (joined) continue;
        }
        out += QChar(c);
    }
    return out;
}

QString SplitLamAlef(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        bool split = false;
        for (const LamAlef& la : kLamAlef) {
            if (ch.unicode() == la.ligature) {
                out += QChar(kLam);
                out += QChar(la.alef);
                split = true;
                break;
            }
        }
        if (!split) out += ch;
    }
    return out;
}

QString ConvertArabicRun(const QString& run, bool shaping) {
    if (!shaping) {
        QString t = ReverseWideString(run);
        for (QChar& ch : t)
            ch = QChar(ArabicLetterForm(ch.unicode(), render::kArabicFormNone, 0));
        // Splitting comes last: a final ligature such as 0xFEFC must first become the isolated
        // 0xFEFB, the only kind SplitLamAlef knows, and lam before alef is right only once the run
        // is in logical order.
        return SplitLamAlef(t);
    }
    // Pairs are joined before the reversal, since JoinLamAlef looks for the lam ahead of the alef.
    const QString t = ReverseWideString(JoinLamAlef(run));
    const qsizetype n = t.size();
    // Left to right in visual order; form[0] stands for the place left of the run.
    std::vector<uint8_t> form(size_t(n) + 1, render::kArabicFormNone);
    QString out;
    out.reserve(n);
    // Beh, alef (0x0628, 0x0627) is reversed to alef, beh. Alef has nothing on its left and a
    // joining beh on its right, so it becomes final, 0xFE8E; beh then sees a final form on its
    // left and becomes initial, 0xFE91.
    for (qsizetype i = 1; i <= n; ++i) {
        const char16_t c = t[i - 1].unicode();
        bool rightJoins = false;
        if (i < n) {
            const char16_t right = t[i].unicode();
            rightJoins = hasForm(right, 2) || hasForm(right, 3) || right == kTatweel;
        }
        const uint8_t left = form[size_t(i - 1)];
        uint8_t f = render::kArabicFormNone;
        // A left neighbour that is isolated or initial does not reach to its right, so c can join
        // on its right side only.
        if (left == render::kArabicFormNone || left == render::kArabicFormInitial) {
            if (rightJoins && hasForm(c, 4)) f = render::kArabicFormFinal;
        } else if (rightJoins && hasForm(c, 3)) {
            f = render::kArabicFormMedial;
        } else if (hasForm(c, 2)) {
            f = render::kArabicFormInitial;
        }
        form[size_t(i)] = f;
        out += QChar(ArabicLetterForm(c, f, 1));
    }
    return out;
}
