// The project sheet's form export: the PDF order form over its template, the
// CSV line, the workbook row and the matrix template, and the failures that
// stop it before any file is written.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/CodePage.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/XlsxModule.h"
#include "printing/PdfTools.h"
#include "production/ProjectExport.h"
#include "production/ProjectSheet.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "texttable/Workbook.h"

namespace {

// Boxes and form entries share one coordinate system, millimetres from the top left corner with y
// growing downwards, so a word's box can be compared directly with the x and y written in
// Formular.ini.
struct Word {
    QString text;
    QRectF box; // millimetres
};

// Every word of page 1 with its box, from pdftotext -bbox.
QList<Word> words(const QString& pdf) {
    // The dash as output name sends the HTML to standard output instead of to a file beside the
    // PDF.
    const QString html =
        pdftools::run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // The text between the tags is taken as it stands in the HTML, so a word with an ampersand
    // would arrive as an entity. Keep such characters out of the texts looked up here.
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<Word> out;
    // pdftotext reports points of 1/72 inch. An A4 width of 595.28 points becomes 210 mm.
    const double mm = 25.4 / 72;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out.push_back(
            {m.captured(5), QRectF(QPointF(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm),
                                   QPointF(m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm))});
    }
    return out;
}

// A file that cannot be opened gives the same empty array as an empty file. Compare with expected
// content that is not empty, so that a missing file fails the check.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT returns from this helper alone, and the calling test runs on. WriteOnly
// truncates, so a second call replaces the earlier content, and the bytes are on disk once the
// QFile is destroyed at the end.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Writes where the library would write the workbook and notes what the
// target's folder holds meanwhile: all that a kill at that moment would leave.
class RecordingXlsx final : public platform::XlsxModule {
  public:
    // The work is split into two writes of 7 and 13 bytes, with the folder listed in between. The
    // flush puts the first part on disk before the listing. The cell map is ignored, since the
    // tests using this class look at the file handling and not at the cells.
    bool writeSecondRow(const QByteArray& path, const std::map<int, QByteArray>&) const override {
        QFile f(QFile::decodeName(path));
        if (!f.open(QIODevice::WriteOnly) || f.write("PK half") != 7) return false;
        f.flush();
        seen = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // With fail set the && stops here: the file keeps its first seven bytes and the caller is
        // told that writing failed.
        return !fail && f.write(" and the rest") == 13;
    }
    QString folder;
    bool fail = false;
    mutable QStringList seen;
};

class ProjectExportTest : public testsupport::ModelFixture {
  protected:
    // The base SetUp comes first because CurrentJob is used right after it. The job's lengths are
    // hundredths of a millimetre, so this is a 50 x 30 mm label on a 200 x 100 mm page. No value
    // is set for the stock number, which lets the tests use #LAGER as an empty field.
    void SetUp() override {
        ModelFixture::SetUp();
        QDir().mkpath(templates_);
        TQVObject* plate = CurrentJob->PlateObject();
        plate->Width = plate->BoxRight = 5000;
        plate->Height = plate->BoxBottom = 3000;
        CurrentJob->PrintLayout.PageWidth = 20000;
        CurrentJob->PrintLayout.PageHeight = 10000;
        QFile::copy(QStringLiteral(QV_SOURCE_DIR "/data/Formular_Bestellung.pdf"),
                    templates_ + QStringLiteral("/Formular_Bestellung.pdf"));
        sheet_.projectName = QStringLiteral("Muster");
        sheet_.setValue(QStringLiteral("SNoEdit"), QStringLiteral("S-42"));
        sheet_.setValue(QStringLiteral("MachineEdit"), QStringLiteral("Presse 3"));
        sheet_.setValue(QStringLiteral("VKDOrdererNameEdit"), QStringLiteral("Meier"));
        sheet_.setValue(QStringLiteral("Tool1WidthEdit"), QStringLiteral("50"));
        sheet_.setValue(QStringLiteral("QM2Edit"), QStringLiteral("3,5"));
        // Three remarks, so that the distance between the lines of one remark entry can be
        // measured and not just the place of the first.
        sheet_.toolRemarks = {QStringLiteral("Erste"), QStringLiteral("Zweite"), QStringLiteral("Dritte")};
        sheet_.printRemarks = {QStringLiteral("Druckhinweis")};
    }
    // Formular.ini has the template's file name in its first line, empty for none, and then one
    // entry a line as text, size, x, y with a comma after each. XLS_Form.ini has one placeholder a
    // line. Both are replaced on each call, so a test can export twice with different forms.
    void writeForms(const QByteArray& form, const QByteArray& columns) {
        writeFile(templates_ + QStringLiteral("/Formular.ini"), form);
        writeFile(templates_ + QStringLiteral("/XLS_Form.ini"), columns);
    }
    // For the suffix ".csv" and the name "Muster" this is Projekte/Muster/Muster.csv. The name is
    // read at the time of the call, so a test that changes it gets the new folder.
    QString output(const QString& suffix) const {
        return projects_ + u'/' + sheet_.projectName + u'/' + sheet_.projectName + suffix;
    }
    // Row 2 of the workbook; the file is OOXML whatever its name says.
    QStringList workbookRow() const {
        // The copy carries the suffix that matches its content. It lies beside the project folder
        // and not in it, so listings of that folder are not disturbed. An older copy has to go
        // first because QFile::copy does not overwrite.
        const QString copy = projects_ + QStringLiteral("/read.xlsx");
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(output(QStringLiteral(".xls")), copy));
        QString error;
        std::unique_ptr<texttable::Workbook> book = texttable::openWorkbook(copy, error);
        EXPECT_TRUE(book) << error.toStdString();
        texttable::SheetCells cells;
        // A workbook that cannot be read, or has fewer than two rows, gives an empty list, which
        // no expected row in these tests equals.
        if (!book || !book->readSheet(0, cells, error) || cells.rows.size() < 2) return {};
        EXPECT_TRUE(cells.rows[0].join(QString()).isEmpty());
        return cells.rows[1];
    }

    // The order of declaration matters: templates_ is built from projects_, and members are
    // initialised in the order they are declared.
    QString projects_ = testsupport::makeTempFolder(QStringLiteral("docs")) + QStringLiteral("/Projekte");
    QString templates_ = projects_ + QStringLiteral("/Template");
    labels::ProjectSheet sheet_;
    testsupport::ScriptedPrompts prompts_;
};

TEST_F(ProjectExportTest, TheFormsAreFilledAndWrittenIntoTheProjectFolder) {
    // The form is written in Windows-1252, where F6 DF is "öß". The literal is cut after \xdf
    // because a hex escape takes in all hex digits that follow, and the "e" of "Größe" is one. The
    // line "#BESTELLER,12,20,45," asks for the orderer's name in 12 point at x 20 mm, baseline y
    // 45 mm.
    writeForms("Formular_Bestellung.pdf\r\n"
               "#BESTELLER,12,20,45,\r\n"
               "Festwort,14,10,10,\r\n"
               "Gr\xf6\xdf"
               "e,10,150,20,\r\n"
               "#BEMERKUNGBESTELLUNG,10,20,100,\r\n"
               "#DRUCKBEMERKUNGEN,10,20,130,\r\n"
               "#LAGER,10,50,60,\r\n"
               "#WZG1BREITE,10,120,60,\r\n"
               "#KALKQMBRUTTO2,10,120,70,\r\n",
               "#SNUMMER\r\n#LAGER\r\n#MASCHINE\r\n");
    ASSERT_TRUE(labels::exportProject(sheet_, *CurrentJob, projects_));

    // One semicolon follows each entry, the last one too. The empty #LAGER field therefore shows
    // as two semicolons in a row.
    EXPECT_EQ(readAll(output(QStringLiteral(".csv"))), QByteArray("S-42;;Presse 3;"));
    EXPECT_EQ(workbookRow(), (QStringList{QStringLiteral("S-42"), QString(), QStringLiteral("Presse 3")}));
    EXPECT_TRUE(QFileInfo(output(QStringLiteral(".vtp"))).size() > 0);

    const QString pdf = output(QStringLiteral(".pdf"));
    EXPECT_EQ(pdftools::pages(pdf), 1);
    const QSizeF size = pdftools::pageSize(pdf);
    EXPECT_NEAR(size.width(), 210, 0.5);
    EXPECT_NEAR(size.height(), 297, 0.5);
    const QList<Word> all = words(pdf);
    // The first word with exactly this text is returned. pdftotext splits at blanks, so a text to
    // look up must be a single word.
    auto find = [&](const char* text) -> std::optional<Word> {
        for (const Word& w : all)
            if (w.text == QString::fromUtf8(text)) return w;
        return std::nullopt;
    };
    // x from the left edge, the baseline at y from the top.
    const struct {
        const char* text;
        double x, y, size;
    } placed[] = {
        {"Meier", 20, 45, 12},         {"Festwort", 10, 10, 14}, {"Größe", 150, 20, 10},
        {"Erste", 20, 100, 10},        {"Zweite", 20, 105, 10},  {"Dritte", 20, 110, 10},
        {"Druckhinweis", 20, 130, 10}, {"50", 120, 60, 10},      {"3,5", 120, 70, 10},
    };
    for (const auto& p : placed) {
        const std::optional<Word> w = find(p.text);
        ASSERT_TRUE(w) << p.text;
        EXPECT_NEAR(w->box.left(), p.x, 0.6) << p.text;
        const double pt = 25.4 / 72;
        EXPECT_GT(w->box.bottom(), p.y) << p.text; // the descent is below the baseline
        // The box may reach below the baseline by 0.35 of the font size. For "Meier" in 12 point,
        // which is 4.23 mm, the bottom has to lie between 45 and 46.48 mm.
        EXPECT_LT(w->box.bottom(), p.y + 0.35 * p.size * pt) << p.text;
        // The same share is the tolerance for the height: 12 point text may be 2.75 to 5.72 mm
        // high. This tells a wrong font size from the differences between fonts.
        EXPECT_NEAR(w->box.height(), p.size * pt, 0.35 * p.size * pt) << p.text;
    }
    // The template's own captions are on the page too.
    EXPECT_TRUE(find("Bestellung"));
    EXPECT_EQ(prompts_->lastMessage(), QStringLiteral("Der Auftrag wurde im Verzeichnis ") +
                                           QDir::toNativeSeparators(projects_) +
                                           QStringLiteral("/Muster/Muster erstellt!"));
    EXPECT_EQ(prompts_->asked().back().caption, QStringLiteral("Auftrag erstellen"));
}

TEST_F(ProjectExportTest, WithoutATemplateTheFormIsAPlainA4PageInTheUnknownProject) {
    sheet_.projectName = QStringLiteral("Unbekannt");
    writeForms("\r\nFestwort,14,10,10,\r\n", "#SNUMMER\r\n");
    ASSERT_TRUE(labels::exportProject(sheet_, *CurrentJob, projects_));
    const QString pdf = projects_ + QStringLiteral("/Unbekannt/Unbekannt.pdf");
    const QSizeF size = pdftools::pageSize(pdf);
    EXPECT_NEAR(size.width(), 210, 0.5);
    EXPECT_NEAR(size.height(), 297, 0.5);
    // The text of the whole page is compared, not one word looked up, so anything else printed on
    // the plain page would fail here.
    EXPECT_EQ(pdftools::layoutText(pdf).trimmed(), QStringLiteral("Festwort"));
    // A template that cannot be read leaves the plain page as well.
    writeForms("Fehlt.pdf\r\nFestwort,14,10,10,\r\n", "#SNUMMER\r\n");
    ASSERT_TRUE(labels::exportProject(sheet_, *CurrentJob, projects_));
    EXPECT_EQ(pdftools::layoutText(pdf).trimmed(), QStringLiteral("Festwort"));
}

// The sheet's workbookRow carries the cells from one export to the next. The first export fills
// columns 0 to 2 and the second sets column 0 alone, so "Presse 3" is still in column 2. The CSV
// line is built from the current entries and has just the one.
TEST_F(ProjectExportTest, TheWorkbookKeepsItsCellsBetweenExportsOfOneRun) {
    writeForms("\r\n", "#SNUMMER\r\n#LAGER\r\n#MASCHINE\r\n");
    ASSERT_TRUE(labels::exportProject(sheet_, *CurrentJob, projects_));
    writeForms("\r\n", "#VKDKUNDENNUMMER\r\n");
    sheet_.setValue(QStringLiteral("VKDCustomerNoEdit"), QStringLiteral("K-1"));
    ASSERT_TRUE(labels::exportProject(sheet_, *CurrentJob, projects_));
    EXPECT_EQ(workbookRow(), (QStringList{QStringLiteral("K-1"), QString(), QStringLiteral("Presse 3")}));
    EXPECT_EQ(readAll(output(QStringLiteral(".csv"))), QByteArray("K-1;"));
}

TEST_F(ProjectExportTest, EveryEntryOfTheCsvLineKeepsItsColumnWhenAFieldIsEmpty) {
    // Column i is line i, as in the workbook: the empty article number and the
    // remark entry stay as empty columns, so the name and quantity do not move left.
    writeForms("\r\n", "#VKDKUNDENNUMMER\r\n#VKDARTIKEL\r\n#BESTELLER\r\n#BEMERKUNGBESTELLUNG\r\n"
                       "#BESTELLMENGE\r\n");
    sheet_.setValue(QStringLiteral("VKDCustomerNoEdit"), QStringLiteral("K-4711"));
    sheet_.setValue(QStringLiteral("VKDOrdererNameEdit"), QStringLiteral("M\u00fcller & S\u00f6hne"));
    sheet_.setValue(QStringLiteral("OrderdNoEdit"), QStringLiteral("1.250,5"));
    ASSERT_TRUE(labels::exportProject(sheet_, *CurrentJob, projects_));
    // SetUp gave the sheet three remarks, yet the remark entry's column is empty: remarks go to
    // the PDF and not into the line. The umlauts are single Windows-1252 bytes here, while the
    // workbook below gives them back as Unicode.
    EXPECT_EQ(readAll(output(QStringLiteral(".csv"))), QByteArray("K-4711;;M\xfcller & S\xf6hne;;1.250,5;"));
    EXPECT_EQ(workbookRow(),
              (QStringList{QStringLiteral("K-4711"), QString(), QStringLiteral("M\u00fcller & S\u00f6hne"),
                           QString(), QStringLiteral("1.250,5")}));
}

TEST_F(ProjectExportTest, ABadFormDescriptionStopsTheExportBeforeAnyFile) {
    const struct {
        const char* name;
        const char* form;    // null: no file
        const char* columns; // null: no file
        // A part the message has to contain: the file's name, the refused value in quotes or the
        // line number. Lines count from 1 with the template line included, so the blank line after
        // "A,1,2,3," is "Zeile 3". The y value must be closed by a comma, and x takes whole
        // numbers, so "2.5" is refused.
        const char* message;
    } cases[] = {
        {"no form", nullptr, "#SNUMMER\r\n", "Formular.ini"},
        {"empty form", "", "#SNUMMER\r\n", "Formular.ini"},
        {"no columns", "\r\nA,1,2,3,\r\n", nullptr, "XLS_Form.ini"},
        {"size", "\r\nA,zw\xf6lf,2,3,\r\n", "", "'zwölf'"},
        {"x", "\r\nA,1,2.5,3,\r\n", "", "'2.5'"},
        {"y", "\r\nA,1,2,3x,\r\n", "", "'3x'"},
        {"comma after y", "\r\nA,1,2,3\r\n", "", "''"},
        {"empty line", "\r\nA,1,2,3,\r\n\r\nB,1,2,3,\r\n", "", "Zeile 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null in the table means that the file is absent, so what the case before wrote has to
        // be removed first.
        QFile::remove(templates_ + QStringLiteral("/Formular.ini"));
        QFile::remove(templates_ + QStringLiteral("/XLS_Form.ini"));
        if (c.form) writeFile(templates_ + QStringLiteral("/Formular.ini"), c.form);
        if (c.columns) writeFile(templates_ + QStringLiteral("/XLS_Form.ini"), c.columns);
        prompts_->clear();
        const std::map<int, QString> before = sheet_.workbookRow;
        EXPECT_FALSE(labels::exportProject(sheet_, *CurrentJob, projects_));
        ASSERT_EQ(prompts_->messageCount(), 1);
        EXPECT_TRUE(prompts_->lastMessage().contains(QString::fromUtf8(c.message)))
            << prompts_->lastMessage().toStdString();
        // The description is checked before the project folder is made, so even an empty folder
        // would be wrong here.
        EXPECT_FALSE(QFileInfo::exists(projects_ + QStringLiteral("/Muster")));
        // Cells stay for the next export, so a refused one must not have changed them, or its
        // values would turn up in a later workbook.
        EXPECT_EQ(sheet_.workbookRow, before);
    }
}

TEST_F(ProjectExportTest, AProjectFolderThatCannotBeMadeStopsTheExport) {
    writeForms("\r\nA,1,2,3,\r\n", "#SNUMMER\r\n");
    const QString elsewhere =
        testsupport::makeTempFolder(QStringLiteral("docs")) + QStringLiteral("/Projekte");
    // The forms are looked up in Template below the folder passed to exportProject. This second
    // folder needs its own copies, or the export would stop at the missing Formular.ini and not at
    // the project folder.
    QDir().mkpath(elsewhere + QStringLiteral("/Template"));
    QFile::copy(templates_ + QStringLiteral("/Formular.ini"),
                elsewhere + QStringLiteral("/Template/Formular.ini"));
    QFile::copy(templates_ + QStringLiteral("/XLS_Form.ini"),
                elsewhere + QStringLiteral("/Template/XLS_Form.ini"));
    // A file where the project folder would be.
    writeFile(elsewhere + QStringLiteral("/Muster"), "x");
    EXPECT_FALSE(labels::exportProject(sheet_, *CurrentJob, elsewhere));
    EXPECT_TRUE(prompts_->lastMessage().contains(QStringLiteral("Muster")))
        << prompts_->lastMessage().toStdString();
    EXPECT_EQ(prompts_->messageCount(), 1);
}

TEST_F(ProjectExportTest, AFileThatCannotBeWrittenIsNamedAndNoSuccessIsShown) {
    writeForms("\r\nA,1,2,3,\r\n", "#SNUMMER\r\n");
    for (const char* suffix : {".csv", ".pdf", ".xls"}) {
        SCOPED_TRACE(suffix);
        // This clears the files of the round before and the folder that stood in the way, so one
        // target is blocked at a time.
        QDir(projects_ + QStringLiteral("/Muster")).removeRecursively();
        // A folder in the way of the file.
        QDir().mkpath(output(QString::fromLatin1(suffix)));
        prompts_->clear();
        EXPECT_FALSE(labels::exportProject(sheet_, *CurrentJob, projects_));
        ASSERT_EQ(prompts_->messageCount(), 1);
        EXPECT_TRUE(prompts_->lastMessage().contains(QStringLiteral("Muster") + QLatin1String(suffix)))
            << prompts_->lastMessage().toStdString();
        EXPECT_FALSE(prompts_->lastMessage().contains(QStringLiteral("erstellt")));
    }
}

TEST_F(ProjectExportTest, AWorkbookCutOffLeavesTheOldOneAndNothingBesideIt) {
    const QString folder = testsupport::makeTempFolder(QStringLiteral("workbook"));
    const QString path = folder + QStringLiteral("/Muster.xls");
    writeFile(path, "the earlier workbook");
    writeFile(folder + QStringLiteral("/Muster.csv"), "S-42;");
    // entryList sorts by name, so the two lists can be compared directly.
    const QStringList before{"Muster.csv", "Muster.xls"};
    // The failing round has to come first, while the earlier workbook is still there to be kept.
    // The second round replaces it.
    for (const bool fail : {true, false}) {
        SCOPED_TRACE(fail ? "cut off" : "whole");
        RecordingXlsx xlsx;
        xlsx.folder = folder;
        xlsx.fail = fail;
        EXPECT_EQ(bool(labels::writeProjectWorkbook(path, {{0, QStringLiteral("S-42")}}, &xlsx)), !fail);
        // The listing taken halfway equals the one before the call: the unfinished workbook is
        // built outside the target's folder, and the old file keeps its name meanwhile.
        EXPECT_EQ(xlsx.seen, before);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        EXPECT_EQ(readAll(path),
                  fail ? QByteArray("the earlier workbook") : QByteArray("PK half and the rest"));
    }
}

TEST_F(ProjectExportTest, TheWorkbookHasTheUsualPermissions) {
    writeForms("\r\n", "#SNUMMER\r\n");
    // The umask belongs to the whole process, so it is put back before the first ASSERT can leave
    // the test. With 022 a new file gets 0666 less 022, that is 0644. A private temporary file
    // moved into place with its mode would show 0600.
    const mode_t previous = ::umask(022);
    const bool exported = labels::exportProject(sheet_, *CurrentJob, projects_);
    ::umask(previous);
    ASSERT_TRUE(exported);
    struct stat workbook {};
    ASSERT_EQ(::stat(QFile::encodeName(output(QStringLiteral(".xls"))).constData(), &workbook), 0);
    EXPECT_EQ(workbook.st_mode & 07777, 0644u);
    EXPECT_TRUE(readAll(output(QStringLiteral(".xls"))).startsWith("PK"));
    // Hidden entries are listed too, so a temporary file left behind would show up.
    EXPECT_EQ(QDir(projects_ + QStringLiteral("/Muster"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"Muster.csv", "Muster.pdf", "Muster.vtp", "Muster.xls"}));
}

// The workbook and the matrix template go through the one writer: a file the
// user set to 0640 keeps its mode whatever the umask, and a FIFO under the
// name is written in place and stays a FIFO.
TEST_F(ProjectExportTest, TheWorkbookAndTheTemplateKeepTheModeAndWriteAFifoInPlace) {
    writeForms("\r\n", "#SNUMMER\r\n");
    // The old file is put in place before the first export, so the project folder has to exist
    // already.
    QDir().mkpath(projects_ + QStringLiteral("/Muster"));
    const struct {
        const char* suffix;
        const char* starts; // how the file's bytes begin
    } files[] = {{".xls", "PK"}, {".vtp", "[CHECKSUM]"}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.suffix);
        const QByteArray name = QFile::encodeName(output(QString::fromLatin1(f.suffix)));
        writeFile(QFile::decodeName(name), "kept mode");
        ASSERT_EQ(::chmod(name.constData(), 0640), 0);
        // With this umask a newly made file would get 0600. Finding 0640 afterwards shows that the
        // mode was taken from the file that was there.
        const mode_t previous = ::umask(077);
        const bool exported = labels::exportProject(sheet_, *CurrentJob, projects_);
        ::umask(previous);
        ASSERT_TRUE(exported) << prompts_->lastMessage().toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(name.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_TRUE(readAll(QFile::decodeName(name)).startsWith(f.starts));

        ASSERT_EQ(::unlink(name.constData()), 0);
        ASSERT_EQ(::mkfifo(name.constData(), 0640), 0);
        // The reader is there first; the pipe's buffer holds the whole file, so nothing waits.
        const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        EXPECT_TRUE(labels::exportProject(sheet_, *CurrentJob, projects_))
            << prompts_->lastMessage().toStdString();
        // 64 KiB is the usual capacity of a Linux pipe, so a single read can fetch all that was
        // left in it. A result of 0 would mean that nothing was written.
        QByteArray got(1 << 16, '\0');
        const ssize_t n = ::read(reader, got.data(), size_t(got.size()));
        ::close(reader);
        ASSERT_GT(n, 0);
        EXPECT_TRUE(got.left(n).startsWith(f.starts));
        // lstat looks at the name itself, so a link put in the FIFO's place would not pass.
        ASSERT_EQ(::lstat(name.constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        // The next round exports all files again. A FIFO left here would then have no reader, and
        // opening it for writing could wait forever.
        ASSERT_EQ(::unlink(name.constData()), 0);
    }
}

} // namespace
