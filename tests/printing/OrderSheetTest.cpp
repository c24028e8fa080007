// The order sheet: template lines placed on an A4 PDF page, over a background
// page, and the order run that saves the template, the job and the sheet.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "PdfTools.h"
#include "PrintingFixture.h"
#include "language/LanguageText.h"
#include "printing/OrderSheet.h"
#include "printing/PrintLayoutPreview.h"
#include "support/TestFiles.h"
#include "texttable/Globals.h"

namespace {

using printing::OrderSheetInput;

// Takes one full path and splits it, since the helper wants the folder and the file name apart.
void writeAt(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    testsupport::writeTestFile(info.path(), info.fileName(), bytes);
}

// Gives an empty array both for an empty file and for one that cannot be opened. A comparison of
// two results therefore proves something only where the file is known to exist, as the order test
// checks before it compares sheets.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The box counts from the top left corner of the page with y growing downwards, so bottom() is the
// larger y value and lies nearest to the foot of the page.
struct Word {
    QString text;
    QRectF box; // millimetres
};

// Every word of page 1 with its box, from pdftotext -bbox.
QList<Word> words(const QString& pdf) {
    // The final "-" sends the result to standard output, so no file is left behind for the test to
    // remove.
    const QString html =
        pdftools::run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // The captured text is taken as it stands in the markup, so a character written there as an
    // entity is not turned back. Words looked up by the tests should be free of such characters.
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<Word> out;
    // PDF lengths are points, 72 to the inch. The 595.28 points of an A4 width become 210 mm.
    const double mm = 25.4 / 72;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out.push_back(
            {m.captured(5), QRectF(QPointF(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm),
                                   QPointF(m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm))});
    }
    return out;
}

// The comparison is for a whole word, and pdftotext splits at blanks, so a text with a blank in it
// is never found here. The first match wins when a word stands on the page twice.
std::optional<Word> word(const QString& pdf, const QString& text) {
    for (const Word& w : words(pdf))
        if (w.text == text) return w;
    return std::nullopt;
}

class OrderSheetTest : public printingtest::PrintingFixture {
  protected:
    void SetUp() override {
        // The base fixture is set up first because the lines below write into CurrentJob and
        // ProgramOptions. Should the temporary folder be invalid, the ASSERT ends SetUp and the
        // test body does not run.
        PrintingFixture::SetUp();
        texttable::createTextTableGlobals();
        ASSERT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkpath(QStringLiteral("program"));
        QDir(dir_.path()).mkpath(QStringLiteral("temp"));
        QDir(dir_.path()).mkpath(QStringLiteral("out"));
        // Templates and backgrounds are read from "program", while the order run saves into "out".
        // Kept apart, the tests can check that "out" stays empty when nothing was saved.
        ProgramOptions->DirProgram = path(QStringLiteral("program"));
        ProgramOptions->DirTemp = path(QStringLiteral("temp"));
        ProgramOptions->DirTemplate = path(QStringLiteral("out"));
        TQVJob& job = *CurrentJob;
        job.FileName = path(QStringLiteral("out/Auftrag.bxf"));
        TQVObject* plate = job.PlateObject();
        // Lengths are hundredths of a millimetre, so the plate is 70 x 42 mm. On the page of 21000
        // x 29700 this gives 21000 / 7000 = 3 across and 29700 / 4200 = 7 down.
        plate->Width = plate->BoxRight = 7000;
        plate->Height = plate->BoxBottom = 4200;
        plate->Part.edit().Radius = 250;
        job.PrintLayout = TSheetLayout();
        job.PrintLayout.PageWidth = 21000; // 3 x 7 labels
        job.PrintLayout.PageHeight = 29700;
        input_.programFolder = ProgramOptions->DirProgram;
        // The tests write the picture to this path themselves, or remove it to provoke the message
        // about a missing one.
        input_.previewPicture = printing::previewPictureFile();
        input_.documentName = QStringLiteral("Matrix.vtp");
        // The edits stay text, so a test can also enter something that is no whole number, such as
        // "1,5".
        input_.edits.materialWidth = QStringLiteral("210");
        input_.edits.multiWidth = QStringLiteral("320");
        input_.edits.matrixPerPageX = QStringLiteral("2");
        input_.edits.matrixPerPageY = QStringLiteral("3");
    }
    QString path(const QString& relative) const { return dir_.filePath(relative); }
    void writeTemplate(const QString& text) {
        writeAt(path(QStringLiteral("program/Print_Layout.ini")), text.toUtf8());
    }
    // Builds the sheet and writes it where pdftotext can read it.
    QString build() {
        // A failed build is noted but does not stop the test: the empty PDF is still written and
        // the checks after it fail too. Each call writes over the same sheet.pdf, so read one
        // sheet before building the next.
        const printing::OrderSheetResult r = printing::buildOrderSheet(*CurrentJob, input_);
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        const QString pdf = path(QStringLiteral("sheet.pdf"));
        writeAt(pdf, r.pdf);
        return pdf;
    }
    QTemporaryDir dir_;
    OrderSheetInput input_;
    testsupport::LocaleScope locale_{QLocale::c()};
};

TEST_F(OrderSheetTest, PositionFieldsAreWholeTenthsOfAMillimetreRoundedToEven) {
    // A field counts tenths of a millimetre. 105 is 10.5 mm and goes to the even 10, 115 is 11.5
    // mm and goes to 12, and -25 is -2.5 mm and goes to -2. A leading blank is accepted; a
    // fraction, letters or an empty field give no value.
    const struct {
        const char* field;
        std::optional<int32_t> mm;
    } cases[] = {{"100", 10},           {"105", 10},       {"115", 12},
                 {" 200", 20},          {"-25", -2},       {"10.5", std::nullopt},
                 {"abc", std::nullopt}, {"", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(printing::orderFieldMillimetres(QString::fromUtf8(c.field)), c.mm) << c.field;
}

TEST_F(OrderSheetTest, TextsAndValuesLandWhereTheTemplatePutsThem) {
    // Some commands append the text after their position to the value, as #MB does with " mm"; #EF
    // and #MC drop it. The command #XY is not known and is passed over without an error or any
    // output.
    writeTemplate(QStringLiteral("\n"
                                 "#t,100,200,Wort\n"
                                 "#f,20\n"
                                 "#MB,1000,300, mm\n"
                                 "#MMB,1000,400,!\n"
                                 "#EF,1000,500,ignored\n"
                                 "#ANZMMAX,1000,600,\n"
                                 "#EB,1000,700,\n"
                                 "#MC,1000,800,Suffix\n"
                                 "#DN,1000,900,\n"
                                 "#XY,1000,1000,never\n"));
    CurrentJob->JobInformation = {"Kunde", "Datum", "Material", "Preis"};
    const QString pdf = build();
    EXPECT_EQ(pdftools::pages(pdf), 1);
    const QSizeF size = pdftools::pageSize(pdf);
    EXPECT_NEAR(size.width(), 210, 0.5);
    EXPECT_NEAR(size.height(), 297, 0.5);
    // 10 mm from the left, its baseline 20 mm below the top (277 mm above the bottom).
    const std::optional<Word> w = word(pdf, QStringLiteral("Wort"));
    ASSERT_TRUE(w);
    EXPECT_NEAR(w->box.left(), 10, 0.6);
    // The word's box reaches below the baseline by the descent of the font, so its bottom lies a
    // little under the 20 mm line. A top above 17 mm shows that the text stands on that line and
    // does not hang from it.
    EXPECT_GT(w->box.bottom(), 20);
    EXPECT_LT(w->box.bottom(), 21.5);
    EXPECT_LT(w->box.top(), 17);
    const QString text = pdftools::layoutText(pdf);
    // 126 is 21 labels on a sheet times the 2 x 3 matrices from the edits. 70.00 is the plate
    // width of 7000 divided by 100.
    for (const char* expected :
         {"210 mm", "320!", "Eckig", "126", "70.00", "Materialcode: ---", "Matrix.vtp"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    for (const char* absent : {"ignored", "never", "Suffix"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;
}

TEST_F(OrderSheetTest, LengthsInCentimetresSayCentimetres) {
    writeTemplate(QStringLiteral("\n"
                                 "#EB,100,300, mm breit\n"
                                 "#MB,100,400, mm\n"
                                 "#DN,100,500, mm\n"
                                 "#t,100,600,12 mm\n"));
    // With this factor the plate width of 12000 prints as 12000 / 1000 = 12.00. The material width
    // is printed as typed, with no conversion.
    CurrentJob->UnitFactor = 1000.0;
    CurrentJob->UnitName = QStringLiteral("cm");
    CurrentJob->PlateObject()->Width = 12000; // 120 mm
    input_.edits.materialWidth = QStringLiteral("21.00");
    const QString text = pdftools::layoutText(build());
    // The "mm" of a suffix turns into "cm" only behind a length. The document name and the free
    // text of #t keep theirs, since nothing was converted there.
    for (const char* expected : {"12.00 cm breit", "21.00 cm", "Matrix.vtp mm", "12 mm"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // Asks for "12.00 mm" because the free text rightly leaves a "12 mm" on the sheet.
    EXPECT_FALSE(text.contains(QStringLiteral("12.00 mm")));
}

TEST_F(OrderSheetTest, ABadTemplateGivesAMessageAndNoPdf) {
    const struct {
        const char* templateText;
        QString error;
    } cases[] = {
        {"\n#t,abc,200,x\n", GetLanguageText(printing::kTextOrderFieldNotWhole).arg(2).arg("abc")},
        {"\n#t,100,,x\n", GetLanguageText(printing::kTextOrderFieldNotWhole).arg(2).arg("")},
        {"\n#t,100,200,x\n\n#t,1,2,y\n", GetLanguageText(printing::kTextOrderFieldNotWhole).arg(3).arg("")},
        {"\n#f,zwölf\n", GetLanguageText(printing::kTextOrderFieldNotWhole).arg(2).arg("zwölf")},
        {"\n#PV,x,20,30,40\n", GetLanguageText(printing::kTextOrderFieldNotWhole).arg(2).arg("x")},
        {"\n#ANZMMAX,10,10,\n", GetLanguageText(printing::kTextOrderFieldNotWhole).arg(2).arg("1,5")},
        {"Rahmen.wmf\n#t,1,2,y\n",
         GetLanguageText(printing::kTextOrderPictureMissing)
             .arg(QDir::toNativeSeparators(path(QStringLiteral("program/Rahmen.wmf"))))},
    };
    // With the preview off no picture is needed, so a missing one cannot hide the error under
    // test. The fields of #PV are still checked.
    input_.preview = false;
    // This bad count is present in every case, yet only the template with #ANZMMAX asks for it and
    // reports it.
    input_.edits.matrixPerPageX = QStringLiteral("1,5");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateText);
        writeTemplate(QString::fromUtf8(c.templateText));
        const printing::OrderSheetResult r = printing::buildOrderSheet(*CurrentJob, input_);
        EXPECT_TRUE(r.pdf.isEmpty());
        // The expected text has to end the message and may have something in front of it. For the
        // missing picture its file name is enough.
        EXPECT_TRUE(r.error.endsWith(c.error) || r.error.contains(QStringLiteral("Rahmen.wmf")))
            << r.error.toStdString();
    }
    QFile::remove(path(QStringLiteral("program/Print_Layout.ini")));
    const printing::OrderSheetResult r = printing::buildOrderSheet(*CurrentJob, input_);
    EXPECT_TRUE(r.pdf.isEmpty());
    EXPECT_TRUE(r.error.contains(QStringLiteral("Print_Layout.ini")));
}

TEST_F(OrderSheetTest, TheSheetIsDrawnOverTheBackgroundPageWhichBecomesA4) {
    {
        // An A5 form of our own with a word near its bottom edge.
        QPdfWriter form(path(QStringLiteral("program/Formular.pdf")));
        form.setPageSize(QPageSize(QPageSize::A5));
        // Without margins the drawing units count from the edge of the paper, so y = height - 100
        // puts the baseline exactly 10 mm above the bottom edge.
        form.setPageMargins(QMarginsF(0, 0, 0, 0));
        form.setResolution(254); // ten units to the millimetre
        // Declared after the writer, the painter is destroyed first and ends the drawing. The
        // closing brace then finishes the PDF before build() reads it.
        QPainter p(&form);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        p.drawText(QPointF(100, form.height() - 100), QStringLiteral("Formular"));
    }
    // The name in the template matches the file whatever its case. A missing PDF background is no
    // error, unlike a missing metafile: the sheet is made without it.
    struct Case {
        const char* background;
        bool formShown;
    } cases[] = {{"formular.PDF", true}, {"Fehlt.pdf", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background);
        writeTemplate(QString::fromUtf8(c.background) + QStringLiteral("\n#t,100,200,Stempel\n"));
        const QString pdf = build();
        EXPECT_EQ(pdftools::pages(pdf), 1);
        const QSizeF size = pdftools::pageSize(pdf);
        EXPECT_NEAR(size.width(), 210, 0.5);
        EXPECT_NEAR(size.height(), 297, 0.5);
        const std::optional<Word> stamp = word(pdf, QStringLiteral("Stempel"));
        ASSERT_TRUE(stamp);
        EXPECT_NEAR(stamp->box.left(), 10, 0.6);
        EXPECT_NEAR(stamp->box.bottom(), 20.5, 1.0);
        const std::optional<Word> form = word(pdf, QStringLiteral("Formular"));
        EXPECT_EQ(bool(form), c.formShown);
        // The form keeps its place above the bottom edge: 10 mm up on the taller page too.
        if (form) EXPECT_NEAR(297 - form->box.bottom(), 10, 1.5);
    }
}

TEST_F(OrderSheetTest, AMetafileBackgroundFillsThePageAsFarAsItsAspectAllows) {
    // A placeable metafile of 1 x 0.5 inch holding one rectangle over all of it.
    QByteArray wmf;
    for (uint16_t w : {0xCDD7, 0x9AC6, 0,     0,   0,    1440, 720, 1440, 0, 0, 0, // placeable header
                       1,      9,      0x300, 0,   0,    0,    0,   0,    0,       // standard header
                       7,      0,      0x41B, 719, 1439, 0,    0,                  // Rectangle
                       3,      0,      0}) {                                       // end
        // Low byte first, the order in which a metafile stores its words: 0x41B is written as 1B
        // 04.
        wmf += char(w & 0xFF);
        wmf += char(w >> 8);
    }
    writeAt(path(QStringLiteral("program/Rahmen.wmf")), wmf);
    writeTemplate(QStringLiteral("Rahmen.wmf\n"));
    // At an aspect of 2 to 1 the full width of 210 mm gives a height of 105 mm, which leaves (297
    // - 105) / 2 = 96 mm above it.
    const QRectF ink = pdftools::inkBox(build());
    // 210 x 105 mm, centred from top to bottom.
    EXPECT_NEAR(ink.left(), 0, 0.6);
    EXPECT_NEAR(ink.width(), 210, 1.0);
    EXPECT_NEAR(ink.top(), 96, 0.8);
    EXPECT_NEAR(ink.height(), 105, 1.2);
}

TEST_F(OrderSheetTest, TheLayoutPictureFitsItsBoxCentredWithItsAspectRatio) {
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::black);
    ASSERT_TRUE(picture.save(input_.previewPicture, "BMP"));
    // The box starts at 10, 10 mm and is 80 mm square. The picture of 2 to 1 fills its width and
    // is 40 mm high, so its top lies at 10 + (80 - 40) / 2 = 30 mm.
    writeTemplate(QStringLiteral("\n#PV,100,100,800,800\n"));
    const QRectF ink = pdftools::inkBox(build());
    EXPECT_NEAR(ink.left(), 10, 0.5);
    EXPECT_NEAR(ink.top(), 30, 0.5);
    EXPECT_NEAR(ink.width(), 80, 0.5);
    EXPECT_NEAR(ink.height(), 40, 0.5);

    // Without the preview box nothing is drawn and no picture is needed.
    input_.preview = false;
    QFile::remove(input_.previewPicture);
    EXPECT_TRUE(pdftools::inkBox(build()).isEmpty());
    // The same template with the preview on again now fails, because the picture it needs was
    // removed above.
    input_.preview = true;
    const printing::OrderSheetResult r = printing::buildOrderSheet(*CurrentJob, input_);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(QStringLiteral("scrbmp.bmp")));
}

TEST_F(OrderSheetTest, AnOrderSavesTheTemplateTheJobAndTheSheetUnderOneBase) {
    writeTemplate(QStringLiteral("\n#DN,100,100,\n#PATH,100,200,\n"));
    // The chosen name has a dot inside its base. Only the last extension may be exchanged, or the
    // job would become "Lager.bxf".
    prompts_->answerFile(path(QStringLiteral("out/Lager.Matrix.vtp")));
    printing::OrderRunOptions options;
    options.preview = false;
    ASSERT_TRUE(printing::runOrder(options, input_.edits));
    for (const char* name : {"out/Lager.Matrix.vtp", "out/Lager.Matrix.bxf", "out/Lager.Matrix.pdf"})
        EXPECT_TRUE(QFile::exists(path(QString::fromUtf8(name)))) << name;
    // The job keeps the name it was saved under; the sheet names the template.
    EXPECT_EQ(CurrentJob->FileName, path(QStringLiteral("out/Lager.Matrix.bxf")));
    const QString text = pdftools::layoutText(path(QStringLiteral("out/Lager.Matrix.pdf")));
    EXPECT_TRUE(text.contains(u"Lager.Matrix.vtp"));
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(path(QStringLiteral("out"))) + u'/'));

    // An existing sheet is overwritten only when the user says so.
    const QByteArray before = readAll(path(QStringLiteral("out/Lager.Matrix.pdf")));
    prompts_->clear();
    prompts_->answerFile(path(QStringLiteral("out/Lager.Matrix.vtp")));
    // Declining still counts as a finished run, so runOrder returns true. A single message shows
    // that the sheet is the only file asked about here.
    prompts_->answer(platform::PromptResult::No);
    ASSERT_TRUE(printing::runOrder(options, input_.edits));
    EXPECT_EQ(prompts_->messageCount(), 1);
    EXPECT_EQ(readAll(path(QStringLiteral("out/Lager.Matrix.pdf"))), before);
}

TEST_F(OrderSheetTest, WithoutSavingTheSheetIsWrittenOnlyUnderAChosenName) {
    writeTemplate(QStringLiteral("\n#DN,100,100,\n"));
    printing::OrderRunOptions options;
    options.saveFiles = false;
    const QString before = CurrentJob->FileName;
    // Cancelled: nothing is written, not even a hidden ".pdf".
    ASSERT_TRUE(printing::runOrder(options, input_.edits));
    EXPECT_FALSE(QFile::exists(QStringLiteral(".pdf")));
    EXPECT_TRUE(QDir(path(QStringLiteral("out"))).entryList(QDir::Files).isEmpty());

    prompts_->answerFile(path(QStringLiteral("out/Sheet.pdf")));
    ASSERT_TRUE(printing::runOrder(options, input_.edits));
    EXPECT_TRUE(pdftools::layoutText(path(QStringLiteral("out/Sheet.pdf"))).contains(u"unbekannt.vtp"));
    EXPECT_EQ(CurrentJob->FileName, before);

    // A template that is missing stops the run with a message, and the dialog stays.
    QFile::remove(path(QStringLiteral("program/Print_Layout.ini")));
    prompts_->clear();
    // False keeps the dialog open, while a cancelled save dialog above returned true.
    EXPECT_FALSE(printing::runOrder(options, input_.edits));
    EXPECT_EQ(prompts_->messageCount(), 1);
}

} // namespace
