#pragma once
// The printout's PDF made smaller. The text of a printed plate reaches the
// page as outlines at the page's coordinates, so the same glyph on the next
// label is new numbers to the PDF's compression; drawn from its own first
// point it repeats and compresses to a fraction. Built with the qpdf unit
// (C++17); the interface holds nothing but the standard library.
#include <string>

namespace pdfmodule {

// A content stream with every stroked or filled path of whole-number
// coordinates drawn relative to its first point ("q 1 0 0 1 x y cm" ... "Q");
// clipping paths, rectangles and paths with fractions stay as they are.
std::string relativePaths(const std::string& content);

// Rewrites the PDF file at path: its pages' content streams as relativePaths
// gives them, compressed. False, and the file left as it was, when it cannot
// be read or written.
bool compactPrintout(const std::string& path);

} // namespace pdfmodule
