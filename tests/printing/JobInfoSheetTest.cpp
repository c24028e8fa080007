// The job information sheet: its lines laid out, and printed through the PDF file printer.
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>

#include "PdfTools.h"
#include "PrintingFixture.h"
#include "language/LanguageText.h"
#include "platform/PrinterObject.h"
#include "platform/Printers.h"
#include "printing/JobInfoSheet.h"
#include "printing/PrinterOutput.h"

namespace {

using printing::JobInfoLine;
using printing::JobInfoSections;

// Fixture for the sheet tests: it adds a text block with fixed values and reduces laid-out lines
// to their text, so whole rows can be compared as strings.
class JobInfoSheetTest : public printingtest::PrintingFixture {
  protected:
    void SetUp() override {
        PrintingFixture::SetUp();
        // Lengths are divided by this factor before they are shown, so at 100 a stored 1234 reads
        // 12.34. The expected rows depend on it.
        CurrentJob->UnitFactor = 100.0;
    }
    // Each block gets the same position, font and reference kind, so its row starts with the same
    // five fields and only the text column differs between tests. Without TextFlag or
    // VariableTextFlag in the flags the block is not listed at all.
    TQVObject* addText(const QStringList& lines, uint32_t flags = TextFlag) {
        TQVObject* o = addObject(qokTextBlock);
        o->FlagSet = flags;
        o->ReferenceX = 1234;
        o->ReferenceY = 500;
        o->Part.edit().FontName = QStringLiteral("Arial");
        o->Part.edit().FontHeight = 350;
        o->ReferenceKind = apCenter;
        for (const QString& l : lines)
            o->AddLine(l);
        return o;
    }
    static QStringList texts(const std::vector<JobInfoLine>& lines) {
        QStringList out;
        for (const JobInfoLine& l : lines)
            out << l.text;
        return out;
    }
    // Held as a member so that the C locale covers the whole test: the expected numbers have a
    // decimal point, whatever the locale of the machine.
    testsupport::LocaleScope locale_{QLocale::c()};
};

// A field comes out as its width plus one blank: "X-Pos" in 10 gives 11 characters, the 22
// characters of the font name are cut to 15 and followed by a blank, and an empty text in 3 gives
// 4 blanks. The columns of the other tests are built with the same function.
TEST_F(JobInfoSheetTest, FieldsAreCutAndFilledToTheirWidthAndOneBlank) {
    EXPECT_EQ(printing::padField(QStringLiteral("X-Pos"), 10), QStringLiteral("X-Pos      "));
    EXPECT_EQ(printing::padField(QStringLiteral("Liberation Sans Narrow"), 15),
              QStringLiteral("Liberation Sans "));
    EXPECT_EQ(printing::padField(QString(), 3), QStringLiteral("    "));
}

TEST_F(JobInfoSheetTest, TextLinesWrapInTheTextColumn) {
    const QString fields =
        printing::padField(QStringLiteral("12.34"), 10) + printing::padField(QStringLiteral("5.00"), 10) +
        printing::padField(QStringLiteral("Arial"), 15) + printing::padField(QStringLiteral("3.50"), 10) +
        printing::padField(GetLanguageText(199), 15);
    // The widths 10, 10, 15, 10 and 15 make 60, and one blank after each of the five fields gives
    // 65. Continuation rows are indented by exactly this much, so a changed width has to be
    // followed here and in the indent.
    ASSERT_EQ(fields.size(), 65);
    const QString indent(65, u' ');
    // The text column takes 45 characters, so 100 characters break into 45, 45 and 10. The three
    // letters make each break visible.
    const QString hundred = QString(45, u'a') + QString(45, u'b') + QString(10, u'c');
    struct Case {
        QStringList lines;
        QStringList rows;
    } cases[] = {
        {{"ABC", "DE"}, {fields + "ABC|", indent + "DE"}},
        {{hundred}, {fields + QString(45, u'a'), indent + QString(45, u'b'), indent + QString(10, u'c')}},
        {{"", "X"}, {fields + "|", indent + "X"}},
        // A block without lines still ends its row.
        {{}, {fields}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join(u'/').toStdString());
        // Fresh model globals for each case; otherwise the blocks of the previous case would still
        // be listed and the row count would be wrong.
        model::destroyModelGlobals();
        model::createModelGlobals();
        addText(c.lines);
        addText({QStringLiteral("next")}, VariableTextFlag);
        addText({QStringLiteral("plain")}, 0); // neither flag: not listed
        JobInfoSections s;
        s.texts = true;
        const QStringList out = texts(printing::jobInfoLines(*CurrentJob, s));
        // Two rows for the heading and the blank line, then the rows of the case, then one for
        // "next". The "plain" block adds nothing.
        ASSERT_EQ(out.size(), 2 + c.rows.size() + 1);
        EXPECT_EQ(out.mid(2, c.rows.size()), c.rows);
        // "next" standing on a row of its own shows that the block before it closed its last row,
        // the block without lines included.
        EXPECT_EQ(out.last(), fields + "next");
    }
}

TEST_F(JobInfoSheetTest, GraphicRowsShowAnglesInTheJobsNumberFormat) {
    TQVObject* rect = addObject(qokRectangle);
    // Angles are stored in tenths of a degree: 900 is shown as 90.00 and -150 as -15.00.
    rect->Rotation = 900;
    rect->Slant = -150;
    rect->EngravingType = 3;
    rect->Width = 2000;
    rect->Height = 1000;
    rect->ReferenceKind = apTopLeft;
    addObject(qokEllipse)->EngravingType = 2; // a frame
    // Neither the character object nor the text block below counts as a graphic, so both must be
    // missing from the three lines expected.
    addObject(qokCharacter);
    addText({QStringLiteral("T")});
    JobInfoSections s;
    s.graphics = true;
    struct Case {
        double unitFactor;
        QString expected;
    } cases[] = {
        {100.0, printing::padField(GetLanguageText(75), 20) + printing::padField("0.00", 10) +
                    printing::padField("0.00", 10) + printing::padField("20.00", 10) +
                    printing::padField("10.00", 10) + printing::padField("90.00", 8) +
                    printing::padField("-15.00", 8) + printing::padField(GetLanguageText(151), 15) +
                    GetLanguageText(195)},
        {2540.0, printing::padField(GetLanguageText(75), 20) + printing::padField("0.000", 10) +
                     printing::padField("0.000", 10) + printing::padField("0.787", 10) +
                     printing::padField("0.394", 10) + printing::padField("90.000", 8) +
                     printing::padField("-15.000", 8) + printing::padField(GetLanguageText(151), 15) +
                     GetLanguageText(195)},
    };
    for (const Case& c : cases) {
        CurrentJob->UnitFactor = c.unitFactor;
        const QStringList out = texts(printing::jobInfoLines(*CurrentJob, s));
        // Heading, blank line, the rectangle only.
        ASSERT_EQ(out.size(), 3);
        EXPECT_TRUE(out[0].startsWith(printing::padField(GetLanguageText(187), 20)));
        EXPECT_EQ(out[2], c.expected);
    }
}

TEST_F(JobInfoSheetTest, CommentsComeFirstAndTheOtherSectionsFollowThem) {
    CurrentJob->JobInformation = {"Kunde A", "1.1.2027", "Messing", "12,-", "Bitte bis Freitag", "MC-7"};
    addText({QStringLiteral("T")});
    addObject(qokPolyline);
    JobInfoSections s{true, true, true};
    const std::vector<JobInfoLine> lines = printing::jobInfoLines(*CurrentJob, s);
    // Seven lines of comments, then a heading, a blank line and one row for each of the texts and
    // the graphics.
    ASSERT_EQ(lines.size(), 7u + 3u + 3u);
    EXPECT_EQ(lines[0].text, printing::padField(GetLanguageText(176), 60));
    EXPECT_TRUE(lines[0].bold && lines[0].underline && lines[0].pointSize == 12);
    EXPECT_EQ(lines[1].text, GetLanguageText(172) + "Kunde A");
    EXPECT_TRUE(lines[1].bold && !lines[1].underline);
    EXPECT_EQ(lines[4].text, printing::padField(GetLanguageText(175) + "12,-", 60));
    EXPECT_EQ(lines[5].text, "Bitte bis Freitag");
    EXPECT_TRUE(lines[5].italic && lines[5].pointSize == 8);
    std::vector<size_t> sections;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].startsSection) sections.push_back(i);
    // Only the texts at 7 and the graphics at 10 are marked as starting a section. The comments
    // open the sheet without that mark.
    EXPECT_EQ(sections, (std::vector<size_t>{7, 10}));
    EXPECT_TRUE(printing::jobInfoLines(*CurrentJob, JobInfoSections{}).empty());
}

TEST_F(JobInfoSheetTest, ThePrintedSheetKeepsItsColumns) {
    if (!platform::isPdfPrinter(platform::defaultPrinterName()))
        GTEST_SKIP() << "a default printer of its own";
    // The PDF printer is made the only one and the current one, so the print ends in a file whose
    // path can be asked for afterwards.
    platform::printerObject().setPrinters({platform::pdfPrinterName()}, 0);
    addText({QStringLiteral("ABC"), QStringLiteral("DE")});
    addObject(qokRectangle)->Rotation = 900;
    struct Case {
        JobInfoSections sections;
        int pages;
    } cases[] = {{{true, true, true}, 1}, {{}, 1}}; // short sections share their page
    for (const Case& c : cases) {
        // Cleared before each print, so the path read below can only come from this run and not
        // from the case before.
        printing::setLastPrintoutFile(QString());
        ASSERT_TRUE(printing::printJobInfoSheet(*CurrentJob, c.sections));
        const QString pdf = printing::lastPrintoutFile();
        ASSERT_TRUE(QFile::exists(pdf));
        EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith(u"Quorvel98"));
        EXPECT_EQ(pdftools::pages(pdf), c.pages);
        if (c.pages == 1) continue;
        const QStringList text = pdftools::layoutText(pdf).split(u'\n');
        const auto row =
            std::find_if(text.begin(), text.end(), [](const QString& l) { return l.contains(u"ABC|"); });
        ASSERT_NE(row, text.end());
        ASSERT_NE(row + 1, text.end());
        EXPECT_EQ((row + 1)->indexOf(u"DE"), row->indexOf(u"ABC|"));
        EXPECT_TRUE(row->trimmed().startsWith(u"12.34"));
        EXPECT_TRUE(pdftools::layoutText(pdf).contains(u"90.00"));
    }
}

TEST_F(JobInfoSheetTest, TheSheetKeepsThePrintersMarginsAndFillsItsPages) {
    if (!platform::isPdfPrinter(platform::defaultPrinterName()))
        GTEST_SKIP() << "a default printer of its own";
    // The file printer's settings give the whole paper, as a label sheet wants it.
    platform::printerObject().setPrinters({platform::pdfPrinterName()}, 0);
    // The set-up itself has no margins, so the free border measured below has to come from the
    // printing of the sheet.
    ASSERT_EQ(platform::printerObject().page().layout.margins(QPageLayout::Millimeter), QMarginsF());
    CurrentJob->JobInformation = {"Kunde A", "1.1.2027", "Messing", "12,-"};
    constexpr int kTexts = 150; // more than a page of rows
    for (int i = 0; i < kTexts; ++i)
        addText({QStringLiteral("Zeile %1").arg(i)});
    addObject(qokPolyline);
    ASSERT_TRUE(printing::printJobInfoSheet(*CurrentJob, JobInfoSections{true, true, true}));
    const QString pdf = printing::lastPrintoutFile();
    // The printer's own margins (10 points) stay free of ink.
    const QRectF ink = pdftools::inkBox(pdf);
    ASSERT_FALSE(ink.isEmpty());
    // Ten points are 10 * 25.4 / 72 = 3.53 mm; 3.4 leaves a little room for the measuring.
    EXPECT_GE(ink.left(), 3.4);
    EXPECT_GE(ink.top(), 3.4);
    // The comments share the first page with the first text rows, and the
    // graphics heading keeps its row with it.
    const int pages = pdftools::pages(pdf);
    EXPECT_EQ(pages, 2);
    // The extracted text separates pages by form feeds. One may also follow the last page and
    // leave an empty piece, so the last page is taken by the page count and not as the last piece.
    const QStringList perPage = pdftools::layoutText(pdf).split(u'\f');
    ASSERT_GE(perPage.size(), 2);
    EXPECT_TRUE(perPage[0].contains(u"Kunde A"));
    EXPECT_TRUE(perPage[0].contains(u"Zeile 0"));
    const QString& last = perPage[pages - 1];
    EXPECT_TRUE(last.contains(GetLanguageText(187)));
    EXPECT_TRUE(last.contains(GetLanguageText(77)));
    // The last text row on the same page as the graphics heading shows that the graphics, too,
    // went on below the texts.
    EXPECT_TRUE(last.contains(QStringLiteral("Zeile %1").arg(kTexts - 1)));
}

// Prints one job under three page set-ups and measures where the ink begins. Margins below the
// printer's own are raised to it, wider ones are kept.
TEST_F(JobInfoSheetTest, TheSheetKeepsItsLeftMarginInEitherOrientation) {
    if (!platform::isPdfPrinter(platform::defaultPrinterName()))
        GTEST_SKIP() << "a default printer of its own";
    platform::printerObject().setPrinters({platform::pdfPrinterName()}, 0);
    CurrentJob->JobInformation = {"Kunde A", "1.1.2027", "Messing", "12,-"};
    addText({QStringLiteral("Zeile")});
    struct Case {
        const char* name;
        QPageLayout::Orientation orientation;
        QMarginsF set; // the print set-up's margins, millimetres
        double left, top;
    } cases[] = {
        {"portrait, whole paper", QPageLayout::Portrait, {}, 3.4, 3.4},
        {"landscape, whole paper", QPageLayout::Landscape, {}, 3.4, 3.4},
        {"landscape, wide left margin", QPageLayout::Landscape, {20, 6, 2, 9}, 19.9, 5.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::PrinterPage page;
        // No minimum margins are passed to the layout, so the zero margins of the first two cases
        // reach the printing code as zero.
        page.layout = QPageLayout(QPageSize(QPageSize::A4), c.orientation, c.set, QPageLayout::Millimeter);
        platform::printerObject().setPage(page);
        printing::setLastPrintoutFile(QString());
        ASSERT_TRUE(printing::printJobInfoSheet(*CurrentJob, JobInfoSections{true, true, true}));
        const QString pdf = printing::lastPrintoutFile();
        ASSERT_TRUE(QFile::exists(pdf));
        const QSizeF paper = pdftools::pageSize(pdf);
        // Read from the finished file: a landscape page has to be wider than high there, or the
        // margins would be measured on the wrong edges.
        EXPECT_EQ(paper.width() > paper.height(), c.orientation == QPageLayout::Landscape);
        const QRectF ink = pdftools::inkBox(pdf);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.left(), c.left);
        EXPECT_LT(ink.left(), c.left + 2.0); // the text starts at the margin, not further in
        EXPECT_GE(ink.top(), c.top);
    }
}

} // namespace
