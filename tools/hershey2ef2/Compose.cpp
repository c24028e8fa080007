// Windows-1252 letters and signs composed from a face's ASCII glyphs and drawn
// accents. Sizes are fractions of the face's cap height, so every face gets
// accents in its own proportions.
#include <cmath>
#include <numbers>

#include "HersheyFont.h"

namespace hershey {

namespace {

// The marks that accent() can draw. Cedilla is the one that hangs below the letter, and accented()
// places it differently for that reason.
enum class Accent { Acute, Grave, Circumflex, Tilde, Diaeresis, Ring, Caron, Cedilla };

// Builds the composed glyphs for one face. It reads letters with g(), shapes them with the helpers
// below, and stores the results in the same face with put(). It holds a reference, so the face
// must outlive it.
struct Composer {
    Face& face;
    // The cap height, copied once at construction, so the face must have its final value by then.
    // Nearly all sizes here are multiples of it; with C = 20, 0.05 * C is one unit.
    double C;

    explicit Composer(Face& f) : face(f), C(f.capHeight) {}

    // A character the face lacks yields a shared empty glyph, so callers need no null check. run()
    // keeps such references while put() adds glyphs, so adding one must not move those already
    // stored.
    const Glyph& g(char16_t c) const {
        static const Glyph none;
        const Glyph* p = face.find(c);
        return p ? *p : none;
    }

    // A ring of n straight pieces starting at its right-hand side. The loop runs to n inclusive,
    // so the last point falls on the first and closes the ring: n = 8 gives 9 points, 45 degrees
    // apart.
    Polyline circle(double cx, double cy, double r, int n = 16) const {
        Polyline l;
        for (int k = 0; k <= n; ++k) {
            const double a = 2 * std::numbers::pi * k / n;
            l.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
        return l;
    }

    // The accent with its bottom centre at (0, 0); the cedilla hangs below it.
    Glyph accent(Accent a) const {
        Glyph r;
        // w is half the width of the circumflex and the caron, h the height of the line accents.
        // With a cap height of 20 they are 3.2 and 3.6.
        const double w = 0.16 * C, h = 0.18 * C;
        switch (a) {
        case Accent::Acute:
            r.addLine({{-0.35 * w, 0}, {0.45 * w, h}});
            break;
        case Accent::Grave:
            r.addLine({{0.35 * w, 0}, {-0.45 * w, h}});
            break;
        case Accent::Circumflex:
            r.addLine({{-w, 0}, {0, h}, {w, 0}});
            break;
        case Accent::Caron:
            r.addLine({{-w, h}, {0, 0}, {w, h}});
            break;
        case Accent::Tilde:
            r.addLine({{-1.1 * w, 0.15 * h},
                       {-0.8 * w, 0.6 * h},
                       {-0.45 * w, 0.75 * h},
                       {0.45 * w, 0.25 * h},
                       {0.8 * w, 0.4 * h},
                       {1.1 * w, 0.85 * h}});
            break;
        case Accent::Diaeresis:
            // The two dots sit at 0.112 * C on either side of the middle. Their lower edge is at
            // 0.063 * C - 0.05 * C, just above the zero line.
            r.lines.push_back(circle(-0.7 * w, 0.35 * h, 0.05 * C, 8));
            r.lines.push_back(circle(0.7 * w, 0.35 * h, 0.05 * C, 8));
            break;
        case Accent::Ring:
            // The centre is at 0.099 * C and the radius is 0.1 * C, so the ring's foot practically
            // touches the zero line, like that of the other accents.
            r.lines.push_back(circle(0, 0.55 * h, 0.1 * C, 16));
            break;
        case Accent::Cedilla:
            // Starts on the baseline, drops, and hooks round to the left, reaching 0.25 * C below
            // the letter.
            r.addLine({{0, 0},
                       {0, -0.1 * C},
                       {0.1 * C, -0.13 * C},
                       {0.12 * C, -0.2 * C},
                       {0.05 * C, -0.25 * C},
                       {-0.08 * C, -0.24 * C}});
            break;
        }
        return r;
    }

    // The middle of the ink, not of the advance, so that an accent stands over the drawn shape
    // even when the side margins differ. A glyph without ink falls back to half its advance.
    static double centreX(const Glyph& gl) {
        double x0, y0, x1, y1;
        return gl.bounds(x0, y0, x1, y1) ? (x0 + x1) / 2 : gl.advance / 2;
    }
    // The upper edge of the ink; a glyph without ink counts as ending on the baseline.
    static double top(const Glyph& gl) {
        double x0, y0, x1, y1;
        return gl.bounds(x0, y0, x1, y1) ? y1 : 0;
    }

    // Adds the accent to a copy of the base, centred on its ink, with a gap of 0.12 * C above it.
    // For a cap height of 20 and an "A" 20 high, the accent starts at 22.4 and an acute ends at
    // 26. The cedilla is attached at the baseline, whatever the height of the letter.
    Glyph accented(const Glyph& base, Accent a) const {
        Glyph r = base;
        if (a == Accent::Cedilla)
            r.add(accent(a), centreX(base), 0);
        else
            r.add(accent(a), centreX(base), top(base) + 0.12 * C);
        return r;
    }

    // "i" without its dot: only the lines that reach below the x-height.
    Glyph dotless(const Glyph& base) const {
        Glyph r;
        r.advance = base.advance;
        for (const Polyline& l : base.lines) {
            // Starts above any real coordinate so that the first point replaces it; a line without
            // points keeps it and is dropped.
            double lowest = 1e9;
            for (const Point& p : l)
                lowest = std::min(lowest, p.y);
            // With an x-height of 13 and a cap height of 20 the limit is 12: a stem reaching down
            // to 0 stays, while a dot at 18 goes. The margin of 0.05 * C also drops a dot that
            // dips slightly under the x-height.
            if (lowest < face.xHeight - 0.05 * C) r.lines.push_back(l);
        }
        return r;
    }

    // Two letters joined where the first one's ink ends.
    Glyph joined(const Glyph& a, const Glyph& b) const {
        double ax0, ay0, ax1, ay1, bx0, by0, bx1, by1;
        // Without ink in both letters there is no edge to join at, so the first one is returned
        // unchanged.
        if (!a.bounds(ax0, ay0, ax1, ay1) || !b.bounds(bx0, by0, bx1, by1)) return a;
        Glyph r = a;
        // Moves the second letter so that its left ink edge meets the right ink edge of the first,
        // leaving out the margins between them. If the first ends at 18 and the second starts at
        // 3, the shift is 15, and a second advance of 19 becomes 34.
        const double dx = ax1 - bx0;
        r.add(b, dx, 0);
        r.advance = b.advance + dx;
        return r;
    }

    // Copies a glyph at scale s, moved by dx and dy. The advance is scaled but dx isn't added to
    // it, so a caller that indents the copy has to set the advance itself.
    Glyph scaled(const Glyph& src, double s, double dx, double dy) const {
        Glyph r;
        r.add(src, dx, dy, s);
        r.advance = src.advance * s;
        return r;
    }

    // Turns the glyph by half a turn round the point at half its advance and height cy. Mirroring
    // x within the advance swaps the left and right margins and keeps the width.
    Glyph rotated180(const Glyph& src, double cy) const {
        Glyph r;
        r.advance = src.advance;
        for (const Polyline& l : src.lines) {
            Polyline m;
            for (const Point& p : l)
                m.push_back({src.advance - p.x, 2 * cy - p.y});
            r.lines.push_back(std::move(m));
        }
        return r;
    }

    // Stores a glyph under its code and replaces one that is already there.
    void put(char16_t c, Glyph gl) { face.glyphs[c] = std::move(gl); }

    // A glyph drawn in fractions of the cap height.
    Glyph drawn(double advance, std::initializer_list<std::initializer_list<Point>> lines) const {
        // Both the advance and the points are multiplied by the cap height, so callers write
        // shapes for a capital of height 1. An advance of 0.95 is 19 units for a cap height of 20.
        Glyph r;
        r.advance = advance * C;
        for (const auto& l : lines) {
            Polyline pl;
            for (const Point& p : l)
                pl.push_back({p.x * C, p.y * C});
            r.lines.push_back(std::move(pl));
        }
        return r;
    }

    void run();
};

// Creates the glyphs group by group. The bases it reads are ASCII characters and the codes it
// writes begin at 0xA0, so no composed glyph serves as the base of another, and the groups can
// change places. Where a base is missing, a glyph is still stored, with whatever strokes don't
// depend on the base's ink.
void Composer::run() {
    struct Letter {
        char16_t code;
        char16_t base;
        Accent accent;
    };
    // Letters that need nothing but a base and one accent. The small "i" is left out because its
    // dot has to go first.
    static const Letter kLetters[] = {
        {0xC0, 'A', Accent::Grave},      {0xC1, 'A', Accent::Acute},      {0xC2, 'A', Accent::Circumflex},
        {0xC3, 'A', Accent::Tilde},      {0xC4, 'A', Accent::Diaeresis},  {0xC5, 'A', Accent::Ring},
        {0xC7, 'C', Accent::Cedilla},    {0xC8, 'E', Accent::Grave},      {0xC9, 'E', Accent::Acute},
        {0xCA, 'E', Accent::Circumflex}, {0xCB, 'E', Accent::Diaeresis},  {0xCC, 'I', Accent::Grave},
        {0xCD, 'I', Accent::Acute},      {0xCE, 'I', Accent::Circumflex}, {0xCF, 'I', Accent::Diaeresis},
        {0xD1, 'N', Accent::Tilde},      {0xD2, 'O', Accent::Grave},      {0xD3, 'O', Accent::Acute},
        {0xD4, 'O', Accent::Circumflex}, {0xD5, 'O', Accent::Tilde},      {0xD6, 'O', Accent::Diaeresis},
        {0xD9, 'U', Accent::Grave},      {0xDA, 'U', Accent::Acute},      {0xDB, 'U', Accent::Circumflex},
        {0xDC, 'U', Accent::Diaeresis},  {0xDD, 'Y', Accent::Acute},      {0xE0, 'a', Accent::Grave},
        {0xE1, 'a', Accent::Acute},      {0xE2, 'a', Accent::Circumflex}, {0xE3, 'a', Accent::Tilde},
        {0xE4, 'a', Accent::Diaeresis},  {0xE5, 'a', Accent::Ring},       {0xE7, 'c', Accent::Cedilla},
        {0xE8, 'e', Accent::Grave},      {0xE9, 'e', Accent::Acute},      {0xEA, 'e', Accent::Circumflex},
        {0xEB, 'e', Accent::Diaeresis},  {0xF1, 'n', Accent::Tilde},      {0xF2, 'o', Accent::Grave},
        {0xF3, 'o', Accent::Acute},      {0xF4, 'o', Accent::Circumflex}, {0xF5, 'o', Accent::Tilde},
        {0xF6, 'o', Accent::Diaeresis},  {0xF9, 'u', Accent::Grave},      {0xFA, 'u', Accent::Acute},
        {0xFB, 'u', Accent::Circumflex}, {0xFC, 'u', Accent::Diaeresis},  {0xFD, 'y', Accent::Acute},
        {0xFF, 'y', Accent::Diaeresis},  {0x160, 'S', Accent::Caron},     {0x161, 's', Accent::Caron},
        {0x17D, 'Z', Accent::Caron},     {0x17E, 'z', Accent::Caron},     {0x178, 'Y', Accent::Diaeresis},
    };
    for (const Letter& l : kLetters)
        put(l.code, accented(g(l.base), l.accent));

    // The accent takes the place of the dot, so it is set on the height of the bare stem.
    const Glyph i = dotless(g('i'));
    put(0xEC, accented(i, Accent::Grave));
    put(0xED, accented(i, Accent::Acute));
    put(0xEE, accented(i, Accent::Circumflex));
    put(0xEF, accented(i, Accent::Diaeresis));

    put(0xC6, joined(g('A'), g('E')));
    put(0xE6, joined(g('a'), g('e')));
    put(0x152, joined(g('O'), g('E')));
    put(0x153, joined(g('o'), g('e')));

    {
        // Slashed O: a stroke from below left to above right through the bowl.
        for (auto [code, base] : {std::pair<char16_t, char16_t>{0xD8, 'O'}, {0xF8, 'o'}}) {
            const Glyph& b = g(base);
            double x0, y0, x1, y1;
            Glyph r = b;
            if (b.bounds(x0, y0, x1, y1))
                r.addLine({{x0 - 0.05 * C, y0 - 0.08 * C}, {x1 + 0.05 * C, y1 + 0.08 * C}});
            put(code, r);
        }
    }
    {
        // Eth: a D with a bar across its stem.
        const Glyph& d = g('D');
        double x0, y0, x1, y1;
        Glyph r = d;
        // The left ink edge stands for the stem. The bar starts 0.12 * C outside it and ends 0.3 *
        // C inside, at half the cap height.
        if (d.bounds(x0, y0, x1, y1)) r.addLine({{x0 - 0.12 * C, 0.5 * C}, {x0 + 0.3 * C, 0.5 * C}});
        put(0xD0, r);
        // Small eth: an o with a bent ascender and a bar.
        const Glyph& o = g('o');
        Glyph e = o;
        if (o.bounds(x0, y0, x1, y1)) {
            const double cx = (x0 + x1) / 2;
            // The ascender rises from the right side of the bowl to the x-height and then bends
            // back to end over the middle.
            e.addLine({{x1, 0.5 * face.xHeight}, {x1, face.xHeight}, {cx, face.ascender}});
            // The bar climbs a little, from 0.85 to 0.95 of the ascender height, and crosses the
            // bent part.
            e.addLine({{cx - 0.1 * C, 0.85 * face.ascender}, {x1 + 0.05 * C, 0.95 * face.ascender}});
        }
        put(0xF0, e);
    }
    {
        // Thorn: a stem with a bowl between cap height and baseline.
        put(0xDE, drawn(0.95, {{{0.2, 1.0}, {0.2, 0.0}},
                               {{0.2, 0.78},
                                {0.55, 0.78},
                                {0.7, 0.73},
                                {0.77, 0.62},
                                {0.77, 0.45},
                                {0.7, 0.34},
                                {0.55, 0.29},
                                {0.2, 0.29}}}));
        const Glyph& p = g('p');
        double x0, y0, x1, y1;
        Glyph r = p;
        // The small thorn is a "p" whose left edge, taken as its stem, is carried on from the
        // x-height to the ascender.
        if (p.bounds(x0, y0, x1, y1)) r.addLine({{x0, face.xHeight}, {x0, face.ascender}});
        put(0xFE, r);
    }
    {
        // Sharp s.
        put(0xDF, drawn(0.95, {{{0.2, 0.0},
                                {0.2, 0.75},
                                {0.25, 0.9},
                                {0.35, 0.98},
                                {0.5, 1.0},
                                {0.62, 0.96},
                                {0.7, 0.86},
                                {0.7, 0.74},
                                {0.62, 0.63},
                                {0.45, 0.58},
                                {0.65, 0.5},
                                {0.76, 0.38},
                                {0.78, 0.22},
                                {0.72, 0.08},
                                {0.6, 0.0},
                                {0.4, 0.0}}}));
    }
    {
        // Micro: u with its left stem carried down.
        const Glyph& u = g('u');
        double x0, y0, x1, y1;
        Glyph r = u;
        // y grows upwards here and the descender lies below zero, so this line runs down past the
        // baseline.
        if (u.bounds(x0, y0, x1, y1)) r.addLine({{x0, face.xHeight}, {x0, face.descender}});
        put(0xB5, r);
        // Florin: f with a tail below the baseline.
        const Glyph& f = g('f');
        Glyph fl = f;
        if (f.bounds(x0, y0, x1, y1)) {
            // The tail starts slightly left of the middle of the ink, at its lowest point, and
            // swings 0.2 * C to the left on its way down to the descender.
            const double sx = (x0 + x1) / 2 - 0.05 * C;
            fl.addLine({{sx, y0}, {sx - 0.05 * C, face.descender * 0.8}, {sx - 0.2 * C, face.descender}});
        }
        put(0x192, fl);
    }
    // Ordinal indicators: small a and o raised and underlined.
    for (auto [code, base] : {std::pair<char16_t, char16_t>{0xAA, 'a'}, {0xBA, 'o'}}) {
        const Glyph& b = g(base);
        // The shift brings the top of the small letter to the cap height. With C = 20 and an
        // x-height of 13, the letter is 7.15 high and raised by 12.85.
        Glyph r = scaled(b, 0.55, 0, C - 0.55 * face.xHeight);
        // The underline is 0.1 * C below the raised letter and covers the middle 80 percent of its
        // reduced advance.
        r.addLine({{0.1 * r.advance, C - 0.55 * face.xHeight - 0.1 * C},
                   {0.9 * r.advance, C - 0.55 * face.xHeight - 0.1 * C}});
        put(code, r);
    }

    // Signs.
    put(0xA0, g(' '));
    put(0xAD, g('-'));
    // Turning round 0.35 * C sends a mark from 0 to C to the range from -0.3 * C to 0.7 * C, so
    // the turned signs hang below the baseline.
    put(0xA1, rotated180(g('!'), 0.5 * C - 0.15 * C));
    put(0xBF, rotated180(g('?'), 0.5 * C - 0.15 * C));
    {
        const Glyph& c = g('c');
        Glyph r = c;
        const double cx = centreX(c);
        // The stroke goes through the middle of the ink and passes the baseline and the x-height
        // by 0.15 * C each.
        r.addLine({{cx, -0.15 * C}, {cx, face.xHeight + 0.15 * C}});
        put(0xA2, r);
        const Glyph& y = g('Y');
        Glyph yen = y;
        const double yx = centreX(y);
        yen.addLine({{yx - 0.3 * C, 0.35 * C}, {yx + 0.3 * C, 0.35 * C}});
        yen.addLine({{yx - 0.3 * C, 0.2 * C}, {yx + 0.3 * C, 0.2 * C}});
        put(0xA5, yen);
        const Glyph& bigC = g('C');
        Glyph euro = bigC;
        // Widens the euro sign beyond the "C" it is made of. Its bars are placed from the glyph's
        // origin, not from the ink, and begin 0.05 * C to the left of it.
        euro.advance += 0.1 * C;
        euro.addLine({{-0.05 * C, 0.58 * C}, {0.55 * C, 0.58 * C}});
        euro.addLine({{-0.05 * C, 0.42 * C}, {0.5 * C, 0.42 * C}});
        put(0x20AC, euro);
    }
    put(0xA3, drawn(0.85, {{{0.65, 0.85},
                            {0.58, 0.97},
                            {0.45, 1.0},
                            {0.33, 0.96},
                            {0.27, 0.85},
                            {0.27, 0.1},
                            {0.18, 0.0},
                            {0.1, 0.0},
                            {0.72, 0.0}},
                           {{0.1, 0.5}, {0.5, 0.5}}}));
    {
        Glyph cur;
        cur.advance = 0.9 * C;
        cur.lines.push_back(circle(0.45 * C, 0.45 * C, 0.22 * C));
        // Each arm ends 0.16 * C from the centre in both directions, a distance of about 0.226 *
        // C, and so just meets the ring of radius 0.22 * C.
        cur.addLine({{0.2 * C, 0.2 * C}, {0.29 * C, 0.29 * C}});
        cur.addLine({{0.7 * C, 0.2 * C}, {0.61 * C, 0.29 * C}});
        cur.addLine({{0.2 * C, 0.7 * C}, {0.29 * C, 0.61 * C}});
        cur.addLine({{0.7 * C, 0.7 * C}, {0.61 * C, 0.61 * C}});
        put(0xA4, cur);
    }
    put(0xA6, drawn(0.5, {{{0.25, 1.05}, {0.25, 0.6}}, {{0.25, 0.35}, {0.25, -0.1}}}));
    {
        const Glyph& s = g('S');
        // Two "S" shapes at 0.6 size overlap: for a capital of height C the upper one runs from
        // 0.42 to 1.02 of the cap height and the lower one from -0.02 to 0.58.
        Glyph sect = scaled(s, 0.6, 0.2 * C, 0.42 * C);
        sect.add(s, 0.2 * C, -0.02 * C, 0.6);
        // scaled() left 0.6 of the advance here, too narrow for the indented shapes, so the full
        // width of the "S" is restored.
        sect.advance = s.advance;
        put(0xA7, sect);
    }
    // Accents on their own, above the x-height.
    {
        const double w = 0.6 * C;
        // Centres an accent in an advance of 0.6 * C. y is the height of its zero line: C for the
        // marks above, 0 for the cedilla.
        auto alone = [&](Accent a, double y) {
            Glyph r;
            r.advance = w;
            r.add(accent(a), w / 2, y);
            return r;
        };
        put(0xA8, alone(Accent::Diaeresis, C));
        put(0xB4, alone(Accent::Acute, C));
        put(0x2C6, alone(Accent::Circumflex, C));
        put(0x2DC, alone(Accent::Tilde, C));
        put(0xB8, alone(Accent::Cedilla, 0));
        put(0xAF, drawn(0.6, {{{0.1, 1.1}, {0.5, 1.1}}}));
    }
    {
        Glyph copy, reg;
        copy.advance = reg.advance = 1.4 * C;
        // The ring runs from 0.1 * C to 1.3 * C within an advance of 1.4 * C. Its 32 pieces, twice
        // the default, keep the large circle looking round.
        copy.lines.push_back(circle(0.7 * C, 0.5 * C, 0.6 * C, 32));
        reg.lines.push_back(circle(0.7 * C, 0.5 * C, 0.6 * C, 32));
        // Half the scaled advance is taken off the ring's centre to put the letter in the middle.
        // With C = 20 and an advance of 20, it starts at 14 - 5 = 9 and its cell ends at 19.
        // Raised by 0.25 * C, a half-size capital is centred vertically as well.
        copy.add(g('C'), 0.7 * C - 0.5 * 0.5 * g('C').advance, 0.25 * C, 0.5);
        reg.add(g('R'), 0.7 * C - 0.5 * 0.5 * g('R').advance, 0.25 * C, 0.5);
        put(0xA9, copy);
        put(0xAE, reg);
    }
    {
        // Draws count angle marks next to each other, pointing right or left, centred at 0.6 of
        // the x-height. They start 0.25 * C apart and are 0.2 * C wide. Two of them cover 0.2 * C
        // to 0.65 * C in an advance of 0.85 * C, which leaves the same margin on both sides.
        auto chevrons = [&](bool right, int count) {
            Glyph r;
            r.advance = (0.35 + 0.25 * count) * C;
            for (int k = 0; k < count; ++k) {
                const double x = (0.2 + 0.25 * k) * C;
                if (right)
                    r.addLine({{x, 0.6 * face.xHeight + 0.2 * C},
                               {x + 0.2 * C, 0.6 * face.xHeight},
                               {x, 0.6 * face.xHeight - 0.2 * C}});
                else
                    r.addLine({{x + 0.2 * C, 0.6 * face.xHeight + 0.2 * C},
                               {x, 0.6 * face.xHeight},
                               {x + 0.2 * C, 0.6 * face.xHeight - 0.2 * C}});
            }
            return r;
        };
        put(0xAB, chevrons(false, 2));
        put(0xBB, chevrons(true, 2));
        put(0x2039, chevrons(false, 1));
        put(0x203A, chevrons(true, 1));
    }
    put(0xAC, drawn(0.9, {{{0.15, 0.5}, {0.75, 0.5}, {0.75, 0.3}}}));
    {
        Glyph deg;
        deg.advance = 0.5 * C;
        // Centre 0.85 * C and radius 0.13 * C keep the ring just under the cap height.
        deg.lines.push_back(circle(0.25 * C, 0.85 * C, 0.13 * C));
        put(0xB0, deg);
        Glyph pm = g('+');
        double x0, y0, x1, y1;
        // The lower bar is as wide as the ink of the plus and 0.12 * C below it.
        if (pm.bounds(x0, y0, x1, y1)) pm.addLine({{x0, y0 - 0.12 * C}, {x1, y0 - 0.12 * C}});
        put(0xB1, pm);
        Glyph times;
        // Taking the advance of the plus keeps the two signs equally wide when figures are set in
        // columns.
        times.advance = g('+').advance;
        const double cx = times.advance / 2, cy = 0.45 * C, r = 0.25 * C;
        times.addLine({{cx - r, cy - r}, {cx + r, cy + r}});
        times.addLine({{cx - r, cy + r}, {cx + r, cy - r}});
        put(0xD7, times);
        Glyph div = g('-');
        double mx0, my0, mx1, my1;
        if (div.bounds(mx0, my0, mx1, my1)) {
            const double dx = (mx0 + mx1) / 2;
            // The dots are measured from the lower ink edge of the hyphen, 0.25 * C above and
            // below it, so they follow the height of the face's own stroke.
            div.lines.push_back(circle(dx, my0 + 0.25 * C, 0.05 * C, 8));
            div.lines.push_back(circle(dx, my0 - 0.25 * C, 0.05 * C, 8));
        }
        put(0xF7, div);
    }
    // Superior figures and fractions.
    {
        const double s = 0.55;
        // At 0.55 size a figure of cap height is raised by 0.45 * C, which brings its top level
        // with the capitals.
        auto superior = [&](char16_t digit) { return scaled(g(digit), s, 0, C - s * C); };
        put(0xB9, superior('1'));
        put(0xB2, superior('2'));
        put(0xB3, superior('3'));
        // Sets a raised figure, a slash and a figure on the baseline, each placed by w, the
        // reduced advance of the first. With C = 20 and advances of 20, w is 9: the slash leans
        // from 8.1 to 13.5, the lower figure starts at 11.7 and the advance is 20.7. The parts
        // overlap sideways on purpose, as they stand at different heights.
        auto fraction = [&](char16_t a, char16_t b) {
            const double f = 0.45;
            Glyph r;
            r.add(g(a), 0, C - f * C, f);
            const double w = g(a).advance * f;
            r.addLine({{w * 0.9, -0.02 * C}, {w * 1.5, C}});
            r.add(g(b), w * 1.3, 0, f);
            r.advance = w * 1.3 + g(b).advance * f;
            return r;
        };
        put(0xBC, fraction('1', '4'));
        put(0xBD, fraction('1', '2'));
        put(0xBE, fraction('3', '4'));
    }
    {
        Glyph mid;
        mid.advance = 0.4 * C;
        mid.lines.push_back(circle(0.2 * C, 0.45 * C, 0.05 * C, 8));
        put(0xB7, mid);
        Glyph bullet;
        bullet.advance = 0.6 * C;
        bullet.lines.push_back(circle(0.3 * C, 0.45 * C, 0.12 * C, 12));
        // A second ring inside the first thickens the dot, which is made of lines.
        bullet.lines.push_back(circle(0.3 * C, 0.45 * C, 0.06 * C, 8));
        put(0x2022, bullet);
    }
    // The bowl is drawn as one line with the right stem: up the stem, left along the top, round,
    // and back to the left stem.
    put(0xB6, drawn(0.85, {{{0.45, 0.0}, {0.45, 1.0}},
                           {{0.65, 0.0},
                            {0.65, 1.0},
                            {0.3, 1.0},
                            {0.15, 0.92},
                            {0.1, 0.8},
                            {0.15, 0.68},
                            {0.3, 0.6},
                            {0.45, 0.6}}}));
    // Both dashes lie at 0.42 of the cap height; the long one has twice the ink of the short one,
    // 1.0 against 0.5.
    put(0x2013, drawn(0.7, {{{0.1, 0.42}, {0.6, 0.42}}}));
    put(0x2014, drawn(1.2, {{{0.1, 0.42}, {1.1, 0.42}}}));
    // The double dagger that follows repeats this stem and bar and adds a second bar at 0.2.
    put(0x2020, drawn(0.6, {{{0.3, 1.0}, {0.3, -0.15}}, {{0.1, 0.72}, {0.5, 0.72}}}));
    put(0x2021,
        drawn(0.6, {{{0.3, 1.0}, {0.3, -0.15}}, {{0.1, 0.72}, {0.5, 0.72}}, {{0.1, 0.2}, {0.5, 0.2}}}));
    {
        // Quotes from the face's comma: low ones as they stand, high ones raised
        // (closing) or turned (opening).
        const Glyph& comma = g(',');
        double x0, y0, x1, y1;
        comma.bounds(x0, y0, x1, y1);
        // Lifts the top of the comma to the cap height: with C = 20 and a comma ending at 2, the
        // shift is 18.
        const double raise = C - y1;
        // Puts count marks side by side, 0.25 * C apart, and widens the advance by the same step
        // for each extra mark.
        auto quotes = [&](int count, double dy, bool turned) {
            Glyph one = turned ? rotated180(comma, 0) : comma;
            // After a half turn round the baseline, the comma's lowest point is its highest, at
            // -y0. A comma from -4 to 2 then runs from -2 to 4, and with C = 20 the shift of 16
            // brings its top to 20. This replaces the dy passed in, so the turned calls give 0.
            if (turned) dy = C + y0;
            Glyph r;
            const double step = 0.25 * C;
            for (int k = 0; k < count; ++k)
                r.add(one, k * step, dy);
            r.advance = comma.advance + (count - 1) * step;
            return r;
        };
        put(0x201A, quotes(1, 0, false));
        put(0x201E, quotes(2, 0, false));
        put(0x2019, quotes(1, raise, false));
        put(0x201D, quotes(2, raise, false));
        put(0x2018, quotes(1, 0, true));
        put(0x201C, quotes(2, 0, true));
        const Glyph& dot = g('.');
        Glyph ell;
        // Three full stops, one advance apart, so the ellipsis is as wide as three typed ones.
        for (int k = 0; k < 3; ++k)
            ell.add(dot, k * dot.advance, 0);
        ell.advance = 3 * dot.advance;
        put(0x2026, ell);
        Glyph permille = g('%');
        double px0, py0, px1, py1;
        if (permille.bounds(px0, py0, px1, py1)) {
            // The extra ring stands on the baseline with a gap of 0.08 * C to the percent sign. It
            // ends 0.32 * C beyond the old ink, which the 0.35 * C added to the advance makes room
            // for.
            permille.lines.push_back(circle(px1 + 0.2 * C, 0.12 * C, 0.12 * C));
            permille.advance += 0.35 * C;
        }
        put(0x2030, permille);
        Glyph tm;
        // Letters at 0.4 size raised by 0.6 * C end at the cap height. The "M" begins where the
        // reduced advance of the "T" ends.
        tm.add(g('T'), 0, 0.6 * C, 0.4);
        tm.add(g('M'), g('T').advance * 0.4, 0.6 * C, 0.4);
        tm.advance = (g('T').advance + g('M').advance) * 0.4;
        put(0x2122, tm);
    }
}

} // namespace

// Adds the composed characters to the face in place. Its ASCII glyphs must already be loaded and
// its cap height, x-height, ascender and descender set, because the shapes are worked out from
// them here and don't follow later changes.
void composeLatin(Face& face) {
    Composer(face).run();
}

} // namespace hershey
