#pragma once
// The qpdf part of the order sheet. qpdf's headers do not compile as C++20 with
// every compiler (clang 14 rejects JSON.hh), so this unit is built as C++17 and
// its interface holds nothing but the standard library.
#include <string>

namespace pdfmodule {

// The one-page PDF "page" stamped onto the first page of the PDF file at
// backgroundPath, which becomes pageWidth x pageHeight points with its
// lower-left corner kept; empty when either cannot be read.
std::string stampOnto(const std::string& backgroundPath, const std::string& page, double pageWidth,
                      double pageHeight);

} // namespace pdfmodule
