/*
 * Runs pdfinfo, pdftotext, pdftoppm and zbarimg on a finished PDF and turns their output into
 * values a test can compare. All of them are started through one runner, which gives an empty
 * string if the program cannot start or takes too long. The callers turn that into a fallback such
 * as -1 pages, an invalid size or a null image, so a missing tool appears as a failed comparison.
 * Rendered pages go through a temporary folder that is removed when the function returns.
 */
#pragma once
// Reading printed PDF files back with the poppler tools.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace pdftools {

// Neither the exit code nor the error output is looked at, so a tool that fails quickly gives
// whatever it had printed. After 60 seconds the result is empty, and the QProcess destructor kills
// the program.
inline QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pages(const QString& pdf) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Width and height of page 1 in millimetres.
inline QSizeF pageSize(const QString& pdf) {
    // There are 72 points to the inch, so 595 points become 595 * 25.4 / 72 = 209.9 mm. Without a
    // match the size is invalid.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))
            .match(run(QStringLiteral("pdfinfo"), {pdf}));
    if (!m.hasMatch()) return {};
    return {m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72};
}

inline QString layoutText(const QString& pdf) {
    // The final dash makes pdftotext write to standard output, where run collects it.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// Page 1 rendered at that resolution.
inline QImage pageImage(const QString& pdf, int dpi) {
    // The image is loaded before the folder goes out of scope. With -singlefile the name has no
    // page number, so it is known beforehand.
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-singlefile"),
         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, stem});
    return QImage(stem + QStringLiteral(".png"));
}

// The box of everything not white on page 1, in millimetres.
inline QRectF inkBox(const QString& pdf) {
    constexpr int dpi = 100;
    const QImage page = pageImage(pdf, dpi).convertToFormat(QImage::Format_Grayscale8);
    // The limits start crossed over, so the first dark pixel sets all four; right stays -1 on a
    // blank page.
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        const uchar* row = page.constScanLine(y);
        for (int x = 0; x < page.width(); ++x) {
            // Grey above 160 counts as paper, which drops the pale fringe of smoothed edges.
            if (row[x] > 160) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {};
    const double mm = 25.4 / dpi;
    // Both end pixels belong to the box, hence the + 1: columns 10 to 19 are 10 * 0.254 = 2.54 mm
    // wide.
    return QRectF(left * mm, top * mm, (right - left + 1) * mm, (bottom - top + 1) * mm);
}

// The symbols zbarimg decodes on each page ("" for none), rendered at 200 dpi.
inline QStringList pageSymbols(const QString& pdf) {
    QTemporaryDir dir;
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"), pdf,
                                     dir.filePath(QStringLiteral("page"))});
    QStringList symbols;
    // pdftoppm pads page numbers with zeros, so the order by name is the page order, and entry i
    // belongs to page i + 1.
    const QStringList files =
        QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    for (const QString& f : files)
        symbols << run(QStringLiteral("zbarimg"),
                       {QStringLiteral("-q"), QStringLiteral("--raw"), dir.filePath(f)})
                       .trimmed();
    return symbols;
}

} // namespace pdftools
