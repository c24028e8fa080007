// The document centre's rules over a program folder of the test's own: the
// categories and documents it lists, the pages of a PDF the test writes, their
// picture sizes, paging and zoom at their limits, and the update of "DOCS".
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include "production/HelpDocCenterLogic.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

namespace {

using labels::HelpDocCenterLogic;

// Dots per inch of the written PDF. It sets only how finely the squares are placed: 30 mm becomes
// int(30 / 25.4 * 300) = 354 dots.
constexpr int kWriterDpi = 300;

// A PDF of A4 pages; page k carries a black 30 mm square at (20 + 40 (k - 1), 50) mm.
// Landscape pages are turned A4.
void writePdf(const QString& path, const std::vector<bool>& landscape) {
    // Declared before the painter, so the painter is destroyed first and ends the document while
    // the writer still exists.
    QPdfWriter writer(path);
    writer.setResolution(kWriterDpi);
    // Without margins the painter's origin is the corner of the sheet, so the millimetres used
    // below are millimetres on the page.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    auto orient = [&](bool turned) {
        writer.setPageOrientation(turned ? QPageLayout::Landscape : QPageLayout::Portrait);
    };
    // The painter opens the first page as soon as it is created, so that page's orientation has to
    // be set before. The list must not be empty, as front() reads its first entry.
    orient(landscape.front());
    QPainter painter(&writer);
    const auto px = [](double mm) { return int(mm / 25.4 * kWriterDpi); };
    for (size_t k = 0; k < landscape.size(); ++k) {
        // Page 0 is already open. For later pages the orientation comes before newPage(), because
        // it applies to the page begun next.
        if (k > 0) {
            orient(landscape[k]);
            writer.newPage();
        }
        // With k counted from 0 the squares start at 20, 60 and 100 mm and span 30 mm, so they
        // never overlap. The point (35, 65) is the middle of the first page's square and (75, 65)
        // the middle of the second's, which lets darkAt() tell which page is drawn.
        painter.fillRect(px(20 + 40.0 * k), px(50), px(30), px(30), Qt::black);
    }
}

// Gives each test a fresh program folder and a logic object that asks for that folder through a
// callback. Message boxes are answered by the scripted prompts and opened addresses land in a
// list, so no window or PDF reader is needed.
class HelpDocCenterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        program = testsupport::makeTempFolder(QStringLiteral("program"));
        logic = std::make_unique<HelpDocCenterLogic>([this] { return program; });
        // Stands in for the desktop's way of opening an address: it records the URL and reports
        // success.
        logic->opener = [this](const QUrl& url) {
            opened.append(url);
            return true;
        };
    }
    // Returns a path below DOCS and creates the folder that is to hold it, but not the file
    // itself. With no argument the path ends in a slash, so absolutePath() is DOCS itself and the
    // bare folder is created.
    QString docs(const QString& relative = QString()) {
        const QString path = program + QStringLiteral("/DOCS/") + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        return path;
    }
    // Whether the picture is dark at a point given in millimetres on the page.
    bool darkAt(double xMm, double yMm) const {
        // Picture pixels per millimetre at the current zoom, so the same point on the page can be
        // probed at any zoom. The point must lie inside the picture.
        const double scale = logic->Zoom() * HelpDocCenterLogic::kDpi / 25.4;
        // The grey value runs from 0 for black to 255 for white. The wide margin below 80
        // tolerates smoothing by the renderer.
        return qGray(logic->picture().pixel(int(xMm * scale), int(yMm * scale))) < 80;
    }

    testsupport::ScriptedPrompts prompts;
    QString program;
    std::unique_ptr<HelpDocCenterLogic> logic;
    QList<QUrl> opened;
};

TEST_F(HelpDocCenterTest, CategoriesAreTheSubfoldersWithoutADotAndDocumentsThePdfFilesOfEach) {
    // "docs" in another case is the same folder.
    const QString root = program + QStringLiteral("/docs/");
    // Created in the order Maschinen, Etiketten, but expected the other way round below, so the
    // list has to be sorted. "Alt.2019" must drop out for its dot.
    QDir().mkpath(root + QStringLiteral("Maschinen"));
    QDir().mkpath(root + QStringLiteral("Etiketten"));
    QDir().mkpath(root + QStringLiteral("Alt.2019"));
    // A name without a dot that is a file, not a folder: it must not become a category.
    testsupport::writeTestFile(root, QStringLiteral("README"), "no folder");
    testsupport::writeTestFile(root, QStringLiteral("Handbuch.PDF"), "%PDF");
    // Only the last extension is cut off, so this one is listed as "datenblatt.v2". "Handbuch.PDF"
    // shows that the extension counts in any case.
    testsupport::writeTestFile(root, QStringLiteral("datenblatt.v2.pdf"), "%PDF");
    testsupport::writeTestFile(root, QStringLiteral("liesmich.txt"), "text");
    testsupport::writeTestFile(root + QStringLiteral("Maschinen"), QStringLiteral("M20.pdf"), "%PDF");

    logic->FormShow();
    // "Allgemein" is no folder on the disk. It comes first and stands for the documents lying
    // directly in the document folder.
    EXPECT_EQ(logic->categories(), (QStringList{QStringLiteral("Allgemein"), QStringLiteral("Etiketten"),
                                                QStringLiteral("Maschinen")}));
    EXPECT_EQ(logic->categoryIndex(), 0);

    struct Case {
        int category;
        QStringList documents;
        int selected;
        QString path;
    };
    // Documents sort without regard to case: by character code "Handbuch" (H is 72) would come
    // before "datenblatt.v2" (d is 100). An empty category shows a placeholder line, which is not
    // selectable: index -1 and an empty path.
    const Case cases[] = {
        {0,
         {QStringLiteral("datenblatt.v2"), QStringLiteral("Handbuch")},
         0,
         root + QStringLiteral("datenblatt.v2.pdf")},
        {1, {QStringLiteral("Keine Dateien gefunden!")}, -1, QString()},
        {2, {QStringLiteral("M20")}, 0, root + QStringLiteral("Maschinen/M20.pdf")},
    };
    for (const Case& c : cases) {
        // Changing the category also selects its first document, if there is one, so no separate
        // choice is needed.
        logic->DirComboBoxChange(c.category);
        EXPECT_EQ(logic->documents(), c.documents) << c.category;
        EXPECT_EQ(logic->documentIndex(), c.selected) << c.category;
        EXPECT_EQ(logic->selectedDocumentPath(), c.path) << c.category;
    }

    // Nothing selected: showing and opening do nothing.
    logic->DirComboBoxChange(1);
    logic->ShowDocButtonClick();
    logic->OpenWinPDFReaderButtonClick();
    EXPECT_EQ(logic->PageCount(), 0);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(prompts->messageCount(), 0);

    // The listed name without its extension still opens the file as it is spelled.
    logic->DirComboBoxChange(0);
    logic->DocComboBoxChange(1);
    logic->OpenWinPDFReaderButtonClick();
    // Stops here if nothing was opened, since the next line reads the first entry.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(root + QStringLiteral("Handbuch.PDF")));
    EXPECT_EQ(logic->DocumentPath(), root + QStringLiteral("Handbuch.PDF"));
}

TEST_F(HelpDocCenterTest, PicturesHaveThePageSizeAtTheZoomAndPagingStopsAtBothEnds) {
    // The third page is landscape, so paging onto it must swap the picture's width and height.
    writePdf(docs(QStringLiteral("Drei Seiten.pdf")), {false, false, true});
    logic->FormShow();

    // Before any document the page buttons do nothing.
    logic->IncPageNoButtonClick();
    logic->DecPageNoButtonClick();
    logic->SpeedButton3Click(QStringLiteral("2"));
    // Page 0 means that no document is loaded; real pages count from 1.
    EXPECT_EQ(logic->CurrentPage(), 0);
    EXPECT_EQ(logic->pageLabel(), QStringLiteral("Seite: - / -"));
    EXPECT_TRUE(logic->picture().isNull());

    // FormShow() has already selected the one document, so it can be shown without choosing it
    // first.
    logic->ShowDocButtonClick();
    EXPECT_EQ(logic->PageCount(), 3);
    EXPECT_EQ(logic->pageLabel(), QStringLiteral("Seite: 1 / 3"));
    // 210 mm are 8.268 inches; at 150 pixels per inch and zoom 0.8 that gives 992.1, so 992. The
    // height of 297 mm gives 1403.1, so 1403.
    EXPECT_EQ(logic->picture().size(), QSize(992, 1403));
    // Dark in the middle of the first square and light in the middle of the second: page 1 is
    // drawn, not merely counted.
    EXPECT_TRUE(darkAt(35, 65));
    EXPECT_FALSE(darkAt(75, 65));

    using Step = void (HelpDocCenterLogic::*)();
    const auto next = &HelpDocCenterLogic::IncPageNoButtonClick;
    const auto back = &HelpDocCenterLogic::DecPageNoButtonClick;
    const auto zoomIn = &HelpDocCenterLogic::SpeedButton1Click;
    const auto zoomOut = &HelpDocCenterLogic::SpeedButton2Click;
    // The rows form one sequence: each starts from the page and zoom the row before left behind.
    // Inserting or moving a row changes what the later ones must expect. Repeated rows press a
    // button again at its limit, where nothing may change: page 3, page 1, zoom 1.0 and zoom 0.4.
    struct Case {
        Step step;
        int page;
        double zoom;
        QSize picture;
    };
    // The zoom as the 6-byte real holds it: 0.6 lies a hair above, so the page's
    // 1052.5 pixels round up.
    const Case cases[] = {
        {next, 2, 0.8, {992, 1403}},    {next, 3, 0.8, {1403, 992}},     {next, 3, 0.8, {1403, 992}},
        {zoomIn, 3, 0.9, {1579, 1116}}, {zoomIn, 3, 1.0, {1754, 1240}},  {zoomIn, 3, 1.0, {1754, 1240}},
        {back, 2, 1.0, {1240, 1754}},   {back, 1, 1.0, {1240, 1754}},    {back, 1, 1.0, {1240, 1754}},
        {back, 1, 1.0, {1240, 1754}},   {zoomOut, 1, 0.9, {1116, 1579}}, {zoomOut, 1, 0.8, {992, 1403}},
        {zoomOut, 1, 0.7, {868, 1228}}, {zoomOut, 1, 0.6, {744, 1053}},  {zoomOut, 1, 0.5, {620, 877}},
        {zoomOut, 1, 0.4, {496, 702}},  {zoomOut, 1, 0.4, {496, 702}},
    };
    // Names the failing step in the output, as the same button and values occur more than once.
    int row = 0;
    for (const Case& c : cases) {
        (logic.get()->*c.step)();
        EXPECT_EQ(logic->CurrentPage(), c.page) << row;
        // Compared with a tolerance because a 6-byte real and a double hold 0.8 or 0.9 slightly
        // differently.
        EXPECT_NEAR(logic->Zoom(), c.zoom, 1e-9) << row;
        EXPECT_EQ(logic->picture().size(), c.picture) << row;
        ++row;
    }
    // The label names the page after paging; zooming leaves it.
    EXPECT_EQ(logic->pageLabel(), QStringLiteral("Seite: 1 / 3"));

    // Go to: only pages of the document; a word is no number.
    for (const QString& typed : {QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("-1")}) {
        logic->SpeedButton3Click(typed);
        EXPECT_EQ(logic->CurrentPage(), 1) << typed.toStdString();
    }
    // A number outside 1 to 3 is ignored silently; a message comes only for text that is no
    // number, as next.
    EXPECT_EQ(prompts->messageCount(), 0);
    logic->SpeedButton3Click(QStringLiteral("zwei"));
    EXPECT_EQ(prompts->lastMessage(), QStringLiteral(u"'zwei' ist kein gültiger Integerwert."));
    EXPECT_EQ(logic->CurrentPage(), 1);
    // Blanks around the number are accepted.
    logic->SpeedButton3Click(QStringLiteral(" 2 "));
    EXPECT_EQ(logic->CurrentPage(), 2);
    EXPECT_EQ(logic->pageLabel(), QStringLiteral("Seite: 2 / 3"));
    // The zoom is still 0.4 here, so the probe falls on pixel (177, 153) of a 496 x 702 picture.
    // The squares have changed places against the first check, which proves page 2 is drawn.
    EXPECT_TRUE(darkAt(75, 65));
    EXPECT_FALSE(darkAt(35, 65));

    // Each showing starts at zoom 0.8 without a document.
    logic->FormClose();
    logic->FormShow();
    EXPECT_NEAR(logic->Zoom(), 0.8, 1e-9);
    // Paging after the new showing must find no document; a leftover from the earlier one would
    // produce a picture here.
    logic->IncPageNoButtonClick();
    EXPECT_TRUE(logic->picture().isNull());
    EXPECT_EQ(logic->pageLabel(), QStringLiteral("Seite: - / -"));
}

TEST_F(HelpDocCenterTest, PictureSizeAndPlaceFollowTheRoundingRules) {
    struct Size {
        QSizeF mm;
        double zoom;
        QSize pixels;
    };
    // Pixels are millimetres / 25.4 * 150 * zoom, rounded to the nearest: 297 mm at 0.4 gives
    // 701.6 and so 702. The third size is 1 x 2 inches, which comes out exactly at 75 x 150.
    const Size sizes[] = {
        {{210, 297}, 0.8, {992, 1403}},
        {{210, 297}, 0.4, {496, 702}},
        {{25.4, 50.8}, 0.5, {75, 150}},
        {{297, 210}, 1.0, {1754, 1240}},
    };
    for (const Size& s : sizes)
        EXPECT_EQ(HelpDocCenterLogic::pictureSize(s.mm, s.zoom), s.pixels) << s.mm.width();
    struct Left {
        int box, picture, left;
    };
    // The picture is centred by (box - picture) / 2, cut towards zero: (1111 - 992) / 2 = 59.5
    // gives 59 and (901 - 992) / 2 = -45.5 gives -45, not -46. A picture wider than its box starts
    // at a negative place.
    const Left lefts[] = {{1111, 992, 59}, {1112, 992, 60}, {901, 992, -45}, {900, 992, -46}};
    for (const Left& l : lefts)
        EXPECT_EQ(HelpDocCenterLogic::pictureLeft(l.box, l.picture), l.left) << l.box;
}

TEST_F(HelpDocCenterTest, ADocumentThatDoesNotLoadIsSaidAndTheShownOneStays) {
    writePdf(docs(QStringLiteral("a gut.pdf")), {false, false});
    // Has a PDF header but no pages or objects, so it is listed like any other document and fails
    // only when loaded. The names sort it second, at index 1.
    testsupport::writeTestFile(docs(), QStringLiteral("b kaputt.pdf"), "%PDF-1.4\nnothing else");
    logic->FormShow();
    logic->ShowDocButtonClick();
    // Moves off page 1, so that a reset by the failed load would be noticed.
    logic->IncPageNoButtonClick();
    ASSERT_EQ(logic->pageLabel(), QStringLiteral("Seite: 2 / 2"));

    // Choosing changes just the selection; the load is tried by the button that follows.
    logic->DocComboBoxChange(1);
    logic->ShowDocButtonClick();
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_TRUE(prompts->lastMessage().contains(QStringLiteral("b kaputt.pdf")));
    EXPECT_EQ(logic->PageCount(), 2);
    EXPECT_EQ(logic->CurrentPage(), 2);
    EXPECT_EQ(logic->picture().size(), QSize(992, 1403));
}

TEST_F(HelpDocCenterTest, UpdateCopiesOnlyPdfFilesAndAsksBeforeEachReplacement) {
    const QString source = testsupport::makeTempFolder(QStringLiteral("update"));
    // Two levels deep, so the copy has to descend further than the direct subfolders.
    QDir().mkpath(source + QStringLiteral("/Maschinen/Alt"));
    testsupport::writeTestFile(source, QStringLiteral("Handbuch.pdf"), "new manual");
    testsupport::writeTestFile(source, QStringLiteral("Preise.PDF"), "new prices");
    testsupport::writeTestFile(source, QStringLiteral("setup.ini"), "[GEN]");
    testsupport::writeTestFile(source, QStringLiteral("GERMAN.INI"), "[GEN]");
    testsupport::writeTestFile(source + QStringLiteral("/Maschinen"), QStringLiteral("M20.pdf"), "m20");
    testsupport::writeTestFile(source + QStringLiteral("/Maschinen/Alt"), QStringLiteral("M10.pdf"), "m10");
    // Already there: the manual in another case (replaced) and the prices (kept).
    testsupport::writeTestFile(docs(), QStringLiteral("HANDBUCH.pdf"), "old manual");
    testsupport::writeTestFile(docs(), QStringLiteral("Preise.PDF"), "old prices");

    // The first answer is the source folder for the directory question. The two others are used up
    // in the order of the questions: Yes for the manual, No for the prices.
    prompts->answerFile(source);
    prompts->answer(platform::PromptResult::Yes);
    prompts->answer(platform::PromptResult::No);
    logic->Button2Click();

    // One question for the folder and two for the existing files. The check also guards the index
    // below.
    ASSERT_GE(prompts->asked().size(), 3u);
    EXPECT_EQ(prompts->asked()[0].caption, QStringLiteral(u"Gewünschtes Zielverzeichnis:"));
    // The folder question is not counted as a message, so just the two replacements are. Files new
    // to DOCS are copied without asking.
    EXPECT_EQ(prompts->messageCount(), 2);
    // A file that cannot be opened reads as "(missing)", so it cannot be mistaken for an empty
    // one.
    const auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    };
    const QString d = program + QStringLiteral("/DOCS/");
    // The replaced file keeps the spelling it had in DOCS. A second file in the source's spelling
    // beside it would list the manual twice.
    EXPECT_EQ(read(d + QStringLiteral("HANDBUCH.pdf")), "new manual");
    EXPECT_FALSE(QFile::exists(d + QStringLiteral("Handbuch.pdf")));
    EXPECT_EQ(read(d + QStringLiteral("Preise.PDF")), "old prices");
    EXPECT_EQ(read(d + QStringLiteral("Maschinen/M20.pdf")), "m20");
    EXPECT_EQ(read(d + QStringLiteral("Maschinen/Alt/M10.pdf")), "m10");
    EXPECT_FALSE(QFile::exists(d + QStringLiteral("setup.ini")));
    EXPECT_FALSE(QFile::exists(d + QStringLiteral("GERMAN.INI")));
    EXPECT_FALSE(QFile::exists(program + QStringLiteral("/GERMAN.INI")));

    // Cancel at a question stops the rest; nothing of it is half written.
    testsupport::writeTestFile(source, QStringLiteral("Zusatz.pdf"), "extra");
    // Drops the counts and answers of the first run, so the message count below is that of the
    // second run alone.
    prompts->clear();
    prompts->answerFile(source);
    prompts->answer(platform::PromptResult::Cancel);
    logic->Button2Click();
    // The manual now exists, so it is asked about first, and Cancel there means the prices are not
    // asked about at all.
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(read(d + QStringLiteral("HANDBUCH.pdf")), "new manual");
    // This file is new and would have been copied without a question, so its absence shows that
    // Cancel ended the whole run.
    EXPECT_FALSE(QFile::exists(d + QStringLiteral("Zusatz.pdf")));
}

} // namespace
