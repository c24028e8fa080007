#pragma once
// Stroke glyphs of a Hershey ".jhf" font, in design units with y up and the
// baseline at 0, and the composition of further glyphs from them.
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace hershey {

struct Point {
    double x = 0;
    double y = 0;
};
using Polyline = std::vector<Point>;

struct Glyph {
    double advance = 0;
    std::vector<Polyline> lines;

    bool empty() const { return lines.empty(); }
    // Ink extent; false when there is no ink.
    bool bounds(double& minX, double& minY, double& maxX, double& maxY) const;
    void add(const Glyph& other, double dx = 0, double dy = 0, double scale = 1.0);
    void addLine(std::initializer_list<Point> pts);
};

struct Face {
    std::map<char16_t, Glyph> glyphs;
    double capHeight = 21; // top of "H"
    double xHeight = 14;   // top of "x"
    double ascender = 21;  // top of "d"
    double descender = -7; // bottom of "p"

    const Glyph* find(char16_t c) const {
        auto it = glyphs.find(c);
        return it == glyphs.end() ? nullptr : &it->second;
    }
};

// Reads the 95 printable ASCII glyphs of a ".jhf" file (in file order from the
// space on). Returns an error text, empty on success.
QString readJhf(const QString& path, Face& face);

// Adds the Windows-1252 letters and signs that ASCII lacks, composed from the
// face's own glyphs and drawn accents.
void composeLatin(Face& face);

} // namespace hershey
