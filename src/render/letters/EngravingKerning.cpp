/*
 * Closes up the characters of each text line by moving their boxes along x. applyAutoKerning walks
 * neighbouring pairs, asks pairKerning how much closer the second should stand, and carries the
 * sum along the line, then shifts the line back to keep its alignment. pairKerning takes the
 * amount from a version 4 font's pairs, or else from two kerningProfile tables compared band by
 * band. Those read groupPoints and the outer box, not the left and right box edges being moved, so
 * earlier moves do not disturb later measurements.
 */
#include "render/letters/EngravingKerning.h"

#include <algorithm>

#include "core/CodePage.h"
#include "core/Rounding.h"
#include "platform/ByProductFiles.h"
#include "platform/Folders.h"
#include "platform/NamedFiles.h"
#include "render/letters/EngravingFontServices.h"

namespace render {

namespace {

// Needs y1 and y2 to differ; kerningProfile calls it only for segments whose ends lie in or beyond
// different bands, so a horizontal one never gets here.
int32_t interpolateXAtY(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t y) {
    return core::truncToInt(double(y - y1) / double(y2 - y1) * double(x2 - x1) + double(x1));
}

bool skipsKerning(char c) {
    return c == ' ' || c == '-' || c == '<' || c == '>' || c == '|';
}

KerningCharacter* findByIndex(std::vector<KerningCharacter>& chars, size_t from, int32_t index, size_t* at) {
    for (size_t k = from; k < chars.size(); ++k)
        if (chars[k].groupIndex == index) {
            *at = k;
            return &chars[k];
        }
    return nullptr;
}

// Change of the line's shift between F and G; 0 when the pair is not kerned.
int32_t pairKerning(KerningTextBlock& block, const KerningCharacter& f, const KerningCharacter& g,
                    char16_t c1, char16_t c2, bool firstLine, EngravingFontCache& fonts) {
    // TrueType faces have no engraving-font file to take pairs from.
    if (f.trueType) return 0;
    const TEngravingFontV2& font = fonts.font(f.fontName);
    if (!font.IsValid()) return 0;
    if (font.MajorVersion >= 4) {
        block.flags |= kFlagKerningDone;
        // Scales font units to plate units. With spacing and scale 1, height 1000 and 1000 units,
        // k is 1: a pair value of -80 and two tool widths of 20 give -60, returned as 60, which
        // the caller subtracts to move g left.
        const double k = block.characterSpacing * f.scaleX * f.fontHeight / font.effectiveUnits();
        // Version 4.0 pairs hold 8-bit codes; later versions the characters' own 16-bit codes.
        uint16_t a = c1, b = c2;
        if (font.V40) {
            a = uint8_t(core::encode8BitChar(c1));
            b = uint8_t(core::encode8BitChar(c2));
        }
        return -core::roundHalfEven(k * (font.GetKerning(a, b) + (f.toolWidth + g.toolWidth) / 2.0));
    }
    std::vector<int32_t> right, left;
    kerningProfile(f, right, 90, true);
    kerningProfile(g, left, 90, false);
    // Only bands where both characters have ink say how close they stand.
    int64_t gap = 0;
    bool any = false;
    for (size_t j = 0; j < right.size(); ++j) {
        if (right[j] == kProfileEmptyRight || left[j] == kProfileEmptyLeft) continue;
        const int64_t d = int64_t(left[j]) - right[j];
        // The narrowest band decides, since that is where the characters would touch first.
        gap = any ? std::min(gap, d) : d;
        any = true;
    }
    if (!any) return 0;
    double h = f.boxBottom - f.boxTop;
    if ((!firstLine || f.trueType) && f.lineSpacing != 0) h /= f.lineSpacing;
    // A fifth of the line height stays as clearance. With height 1000 and spacing 1, m is 200, so
    // a gap of 260 closes by 60, while a gap of 200 or less is left alone; this route never pushes
    // characters apart.
    const double m = f.characterSpacing * h / 10 * 2;
    return gap > m ? core::truncToInt(double(gap) - std::trunc(m)) : 0;
}

} // namespace

void applyAutoKerning(KerningTextBlock& block, std::vector<KerningCharacter>& chars,
                      EngravingFontCache& fonts, bool selfKern) {
    // Tested only on entry, so the flag pairKerning sets at the first pair does not stop the run
    // in progress.
    if ((block.flags & kFlagKerningDone) && selfKern) return;
    // Group indexes are 1-based and run on through the block: after a line of 5 characters, the
    // next line starts at index 6.
    int32_t base = 0;
    for (int line = 0; line < block.lines.size(); ++line) {
        const QString& text = block.lines[line];
        const int32_t len = int32_t(text.size());
        int32_t shift = 0;
        for (int32_t p = 1; p <= len - 1; ++p) {
            size_t fAt = 0, gAt = 0;
            KerningCharacter* f = findByIndex(chars, 0, base + p, &fAt);
            if (!f) continue;
            KerningCharacter* g = findByIndex(chars, fAt + 1, base + p + 1, &gAt);
            if (!g) continue;
            const char16_t c1 = text.at(p - 1).unicode(), c2 = text.at(p).unicode();
            if (core::truncToInt(f->scaleY * f->fontHeight) == core::truncToInt(g->scaleY * g->fontHeight) &&
                !skipsKerning(core::encode8BitChar(c1)) && !skipsKerning(core::encode8BitChar(c2)) &&
                f->hasDrawnPoint && g->hasDrawnPoint)
                shift += pairKerning(block, *f, *g, c1, c2, line == 0, fonts);
            // The whole sum is applied even when this pair added nothing, so characters after a
            // space follow the ones before it. Pair amounts 60, 0 and 40 move the four characters
            // left by 0, 60, 60 and 100.
            g->boxLeft -= shift;
            g->boxRight -= shift;
        }
        // The line's end has moved left by shift while its start stood still. Moving everything
        // right by half keeps the centre, by all of it the right edge: with shift 100, a centred
        // line ends up with its first character at +50 and its last at -50.
        int32_t move = 0;
        if (block.flags & kFlagCentred)
            move = shift / 2;
        else if (block.flags & kFlagRightAligned)
            move = shift;
        if (move != 0)
            for (KerningCharacter& c : chars)
                if (c.groupIndex >= base + 1 && c.groupIndex <= base + len) {
                    c.boxLeft += move;
                    c.boxRight += move;
                }
        base += len;
    }
}

void kerningProfile(const KerningCharacter& ch, std::vector<int32_t>& table, int n, bool rightSide) {
    table.assign(size_t(std::max(n, 0)), rightSide ? kProfileEmptyRight : kProfileEmptyLeft);
    if (n <= 0) return;
    const int64_t top = int64_t(ch.outerTop) - 150;
    // Whole-number division leaves up to n - 1 units at the bottom outside the bands. For an outer
    // height of 1000 and n = 90, 1300 / 90 gives 14, covering 1260; the missing 40 fall within the
    // 150 margin.
    const int64_t h = (int64_t(ch.outerBottom) + 150 - top) / n;
    auto update = [&](size_t j, int32_t x) {
        table[j] = rightSide ? std::max(table[j], x) : std::min(table[j], x);
    };
    const auto& pts = ch.groupPoints;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const GlyphPoint& P = pts[i];
        const GlyphPoint& Q = pts[i + 1];
        const int64_t px = int64_t(P.x) - ch.outerLeft, py = int64_t(P.y) - top;
        const int64_t qx = int64_t(Q.x) - ch.outerLeft, qy = int64_t(Q.y) - top;
        auto crossing = [&](int64_t y) { return interpolateXAtY(px, py, qx, qy, y) + ch.outerLeft; };
        for (int j = 0; j < n; ++j) {
            const int64_t s = j * h, e = j * h + h - 1;
            const bool pIn = py >= s && py <= e, qIn = qy >= s && qy <= e;
            const size_t jj = size_t(j);
            if (pIn && qIn) {
                if (Q.pen == 1) {
                    update(jj, P.x);
                    update(jj, Q.x);
                }
            } else if (pIn || qIn) {
                const int64_t outY = pIn ? qy : py;
                const GlyphPoint& inside = pIn ? P : Q;
                // A straight segment has its extreme x at the ends of its part inside the band, so
                // the inner point and the edge crossing suffice. In band 14 to 27, a segment from
                // y 20 to y 40 is cut at 27.
                update(jj, crossing(outY < s ? s : e));
                update(jj, inside.x);
            } else if ((py < s && qy > e) || (qy < s && py > e)) {
                update(jj, crossing(s));
                update(jj, crossing(e));
            }
        }
    }
    if (engravingTextOptions().kerningDump) appendKerningDump(ch.groupIndex, table);
}

void appendKerningDump(int32_t groupIndex, const std::vector<int32_t>& table, int maxLines) {
    const QString path = platform::userDataFolder() + QStringLiteral("/Kerning.dbg");
    QStringList lines;
    if (const std::optional<QByteArray> old = platform::readNamedFile(path, platform::limits::kIni)) {
        lines = QString::fromLocal8Bit(*old).remove(u'\r').split(u'\n');
        // The file ends in a newline, which splits off an empty last entry; kept, it would add a
        // blank line at each dump.
        if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    }
    lines.append(QStringLiteral("Zeichen : %1").arg(groupIndex));
    lines.append(QString(36, u'='));
    lines.append(QString());
    lines.append(QStringLiteral(" "));
    lines.append(QStringLiteral(" "));
    lines.append(QStringLiteral("Gesamte Tabelle"));
    for (int32_t v : table)
        lines.append(QString::number(v));
    // Drops the oldest lines first. A 90-band profile takes 96 lines, so 20000 lines hold the
    // latest 208 dumps and part of one more.
    if (lines.size() > maxLines) lines.erase(lines.begin(), lines.end() - maxLines);
    // A dump that cannot be written is not worth stopping the drawing for.
    QByteArray bytes;
    for (const QString& l : lines)
        bytes += l.toLocal8Bit() + '\n';
    platform::writeByProduct(path, bytes);
}

} // namespace render
