/*
 * Turns the chosen sections of a job into a flat list of styled lines, then prints that list.
 * Sheet walks the job's data and sends every output line through line(), which also attaches a
 * pending section mark. The print function measures each line in its own font on the printer,
 * breaks pages as it goes, and ends the painter before the printout is kept. The columns line up
 * only because padField fixes their widths and the font has a fixed pitch.
 */
#include "printing/JobInfoSheet.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include "core/FormatFloat.h"
#include "language/LanguageText.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/FontResolver.h"
#include "platform/PrinterObject.h"
#include "platform/Printers.h"
#include "platform/PromptService.h"
#include "printing/OutputDispatch.h"
#include "printing/PrinterOutput.h"

namespace printing {

namespace {

constexpr uint32_t kTextCustomer = 172, kTextDate = 173, kTextMaterial = 174, kTextPrice = 175;
constexpr uint32_t kTextHeading = 176;
constexpr uint32_t kTextXPos = 188, kTextYPos = 189, kTextHeight = 68, kTextAnchor = 193, kTextText = 79;
constexpr uint32_t kTextObjectType = 187, kTextWidth = 67, kTextRotation = 190, kTextSlant = 191,
                   kTextEngraving = 192;
constexpr uint32_t kTextAnchorFirst = 195; // anchor points 1 to 9: 195 to 203

// Where the text column starts and how wide it is.
constexpr int kTextColumn = 65;
constexpr int kTextWidthChars = 45;

QString text(uint32_t id) {
    return GetLanguageText(id);
}

// Kind 5 gives text 195 + 5 - 1 = 199. A kind outside 1 to 9 gives an empty string, so its column
// prints as blanks.
QString anchorName(uint8_t kind) {
    return kind >= 1 && kind <= 9 ? text(kTextAnchorFirst + kind - 1) : QString();
}

QString typeName(uint8_t kind) {
    switch (kind) {
    case qokPolyline:
        return text(77);
    case qokEllipse:
        return text(76);
    case qokRectangle:
        return text(75);
    case qokBitmap:
        return text(194);
    default:
        return QString();
    }
}

// Type 2 needs no case, since graphics() skips such objects before asking for the name. An
// unlisted type leaves the column blank but keeps the row.
QString engravingName(uint8_t type) {
    switch (type) {
    case 0:
        return text(142);
    case 1:
        return text(150);
    case 3:
        return text(151);
    default:
        return QString();
    }
}

class Sheet {
  public:
    explicit Sheet(const TQVJob& job) : job_(job), format_(model::unitNumberFormat()) {}

    void comments() {
        const QStringList& info = job_.JobInformation;
        // The blanks added by padField are part of the underlined text, so the rule runs on to 61
        // characters instead of stopping after the words.
        line(padField(text(kTextHeading), 60), 12, true, false, true);
        // value() gives an empty string past the end of the list, so a job with fewer than four
        // information lines still prints all four labels.
        line(text(kTextCustomer) + info.value(0), 12, true);
        line(text(kTextDate) + info.value(1), 12, true);
        line(text(kTextMaterial) + info.value(2), 12, true);
        line(padField(text(kTextPrice) + info.value(3), 60), 12, true, false, true);
        // Entries from the fifth on have no label and follow in small italics. A list of six adds
        // two such lines, a list of four or fewer none.
        for (qsizetype i = 4; i < info.size(); ++i)
            line(info[i], 8, false, true);
    }

    void texts() {
        line(padField(text(kTextXPos), 10) + padField(text(kTextYPos), 10) +
                 padField(text(kTextJobInfoFontHeading), 15) + padField(text(kTextHeight), 10) +
                 padField(text(kTextAnchor), 15) + padField(text(kTextText), 45),
             8, true, false, true);
        // An empty line that leaves a gap under the column titles. It counts as one of the three
        // lines kept together at a page break.
        line(QString(), 8, true, false, true);
        // Both object walks begin at item 1, so item 0 gets no row, and a job holding only that
        // item prints just the titles.
        for (int i = 1; i < job_.Count(); ++i) {
            const TQVObject& o = *job_.Items(i);
            // A text block needs at least one of the two flags to be listed; other kinds are left
            // to graphics().
            if (o.Kind != qokTextBlock || !(o.FlagSet & (VariableTextFlag | TextFlag))) continue;
            // Five fields of 10, 10, 15, 10 and 15 characters, each with its closing blank, make
            // 65. That is kTextColumn, so a change to one of these widths must also change the
            // constant and the titles above.
            const QString row = padField(length(o.ReferenceX), 10) + padField(length(o.ReferenceY), 10) +
                                padField(o.Part->FontName, 15) + padField(length(o.Part->FontHeight), 10) +
                                padField(anchorName(o.ReferenceKind), 15);
            textRow(row, o.Part->Lines);
        }
    }

    void graphics() {
        line(padField(text(kTextObjectType), 20) + padField(text(kTextXPos), 10) +
                 padField(text(kTextYPos), 10) + padField(text(kTextWidth), 10) +
                 padField(text(kTextHeight), 10) + padField(text(kTextRotation), 8) +
                 padField(text(kTextSlant), 8) + padField(text(kTextEngraving), 15) + text(kTextAnchor),
             8, true, false, true);
        line(QString(), 8, true, false, true);
        for (int i = 1; i < job_.Count(); ++i) {
            const TQVObject& o = *job_.Items(i);
            if (o.EngravingType == 2 || o.Kind == qokTextBlock || o.Kind == qokCharacter) continue;
            line(padField(typeName(o.Kind), 20) + padField(length(o.ReferenceX), 10) +
                     padField(length(o.ReferenceY), 10) + padField(length(o.Width), 10) +
                     padField(length(o.Height), 10) + padField(angle(o.Rotation), 8) +
                     padField(angle(o.Slant), 8) + padField(engravingName(o.EngravingType), 15) +
                     anchorName(o.ReferenceKind),
                 8);
        }
    }

    // The next line heads a section of its own.
    void nextSection() { sectionPending_ = true; }

    std::vector<JobInfoLine> lines;

  private:
    // The text lines of one block in the text column, 45 characters to an
    // output line, each but the last ending in "|". A block without lines
    // still ends its row.
    void textRow(const QString& fields, const QStringList& textLines) {
        QString current = fields;
        const QString indent(kTextColumn, u' ');
        for (qsizetype j = 0; j < textLines.size(); ++j) {
            const QString& t = textLines[j];
            // The test for k == 0 gives an empty text line one round, so it still gets its "|" or
            // ends the row. A line of 100 characters is cut at 0, 45 and 90 into pieces of 45, 45
            // and 10; one of exactly 45 makes no empty follow-up line.
            for (qsizetype k = 0; k == 0 || k < t.size(); k += kTextWidthChars) {
                if (k > 0) {
                    // The full line goes out before the next piece is added. Only the first output
                    // line carries the object's fields; those after it start with 65 blanks.
                    line(current, 8);
                    current = indent;
                }
                current += t.mid(k, kTextWidthChars);
            }
            if (j + 1 < textLines.size()) {
                line(current + u'|', 8);
                current = indent;
            }
        }
        line(current, 8);
    }

    void line(const QString& s, int size, bool bold = false, bool italic = false, bool underline = false) {
        // The exchange clears the mark as it is used, so only the first line after nextSection()
        // starts a section.
        lines.push_back({s, size, bold, italic, underline, std::exchange(sectionPending_, false)});
    }
    QString length(int32_t value) const { return core::formatFloat(format_, value / job_.UnitFactor); }
    // Angles are held in tenths, so 450 reaches the formatter as 45.0.
    QString angle(int32_t tenths) const { return core::formatFloat(format_, tenths / 10.0); }

    const TQVJob& job_;
    const QString format_;
    bool sectionPending_ = false;
};

} // namespace

// Cutting before filling guarantees at least one closing blank, so neighbouring columns never
// touch. With width 5, "ABC" becomes six characters with three blanks, and "ABCDEFG" becomes
// "ABCDE" and one blank.
QString padField(const QString& text, int width) {
    return text.left(width).leftJustified(width + 1, u' ');
}

std::vector<JobInfoLine> jobInfoLines(const TQVJob& job, const JobInfoSections& sections) {
    // The sections follow each other on the page: a short one on a page of its
    // own would leave a first or last page all but empty.
    Sheet sheet(job);
    // The mark is set after a section rather than before one, so the first section printed never
    // has it, whichever sections are chosen. A mark left over at the end has no effect.
    if (sections.comments) {
        sheet.comments();
        sheet.nextSection();
    }
    if (sections.texts) {
        sheet.texts();
        sheet.nextSection();
    }
    if (sections.graphics) sheet.graphics();
    // A member of a local object is not moved on return by itself; without std::move the whole
    // list would be copied.
    return std::move(sheet.lines);
}

bool printJobInfoSheet(const TQVJob& job, const JobInfoSections& sections) {
    const std::vector<JobInfoLine> lines = jobInfoLines(job, sections);
    const platform::PrinterObject& printers = platform::printerObject();
    QPrinter printer(QPrinter::HighResolution);
    QString path = platform::setUpPrinter(printer, printers.printerName(), QStringLiteral("Quorvel98"));
    platform::TemporaryPrintout pdf(printer);
    // The paper and its orientation come from the printer's settings; the
    // sheet is a document and keeps at least the printer's own margins, also
    // where those settings have none (the full paper a label sheet uses).
    const QMarginsF own = printer.pageLayout().margins(QPageLayout::Millimeter);
    const QPageLayout& page = printers.page().layout;
    const QMarginsF set = page.margins(QPageLayout::Millimeter);
    // Each side takes the larger margin: 4 mm from the printer and 0 from the settings give 4,
    // while 10 from the settings gives 10.
    printer.setPageLayout(
        QPageLayout(page.pageSize(), page.orientation(),
                    QMarginsF(std::max(own.left(), set.left()), std::max(own.top(), set.top()),
                              std::max(own.right(), set.right()), std::max(own.bottom(), set.bottom())),
                    QPageLayout::Millimeter));
    // Layout and resolution have to be settled before the painter begins, because the printer's
    // resolution cannot change during printing and all measurements below depend on it.
    if (!path.isEmpty())
        printer.setResolution(platform::defaultPrinterPage(platform::pdfPrinterName()).resolution);
    QPainter painter;
    if (!painter.begin(&printer)) {
        platform::showMessage(GetLanguageText(kTextPrinterNotOpened).arg(printers.printerName()),
                              GetLanguageText(kTextOutputCaption), platform::PromptIcon::Warning);
        return false;
    }
    // The pitch and style hints steer Qt to another typewriter face if the family is not found; a
    // proportional font would break the columns.
    QFont base(platform::resolvedFontFamily(QStringLiteral("Courier New")));
    base.setFixedPitch(true);
    base.setStyleHint(QFont::TypeWriter);
    const auto fontOf = [&base](const JobInfoLine& l) {
        QFont font = base;
        font.setPointSize(l.pointSize);
        font.setBold(l.bold);
        font.setItalic(l.italic);
        font.setUnderline(l.underline);
        return font;
    };
    // Measuring against the printer gives device dots, the same unit as y and printer.height().
    const auto spacing = [&](const JobInfoLine& l) {
        return QFontMetrics(fontOf(l), &printer).lineSpacing();
    };
    // A section heading keeps its column line and first row with it.
    constexpr size_t kKeptWithHeading = 3;
    int y = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const JobInfoLine& l = lines[i];
        const QFont font = fontOf(l);
        const QFontMetrics metrics(font, &printer);
        int needed = metrics.height();
        // At the top of a page, y is 0 and a heading needs neither the blank line nor the
        // look-ahead.
        if (l.startsSection && y > 0) {
            y += metrics.lineSpacing(); // the blank line between sections
            needed = 0;
            // The three lines are the titles, the empty line and the first row, or fewer at the
            // end of the list. On a page 1000 dots high with 40 per line, a heading at y = 840
            // moves to 880 and needs 120, which just fits. From 850 it would reach 1010 and goes
            // to a new page, where y = 0 drops the blank line again.
            for (size_t k = i; k < std::min(lines.size(), i + kKeptWithHeading); ++k)
                needed += spacing(lines[k]);
        }
        // Without y > 0, a line taller than the page would leave an empty page before it.
        if (y > 0 && y + needed > printer.height()) {
            printer.newPage();
            y = 0;
        }
        painter.setFont(font);
        // drawText places the baseline, so the ascent is added to keep the top of the letters at
        // y.
        painter.drawText(0, y + metrics.ascent(), l.text);
        y += metrics.lineSpacing();
    }
    // The document is complete only once the painter has ended, so this must come before the
    // printout is kept.
    painter.end();
    const bool kept = keepPrintout(pdf, path);
    setLastPrintoutFile(path);
    return kept;
}

} // namespace printing
