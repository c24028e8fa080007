// The project sheet's rules: the project file, the fields taken from the job
// and the tool catalogue search.
#include <QDir>
#include <QFile>
#include <QLocale>

#include <sys/stat.h>
#include <unistd.h>

#include "core/CodePage.h"
#include "language/NamedFileText.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "production/ProjectSheet.h"
#include "support/HangGuard.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

namespace {

using labels::ProjectSheet;

// A missing file reads as empty, so a check that something is not contained needs a successful
// save asserted before it.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class ProjectSheetTest : public testsupport::ModelFixture {
  protected:
    // The layout is reset before the page size is set, as the other order would wipe the size out.
    // Lengths are hundredths of a millimetre: a 50 x 30 mm label on a 200 x 100 mm page without
    // gaps fits 4 times across and 3 times down, which gives the 12 per sheet expected below.
    void SetUp() override {
        ModelFixture::SetUp();
        TQVObject* plate = CurrentJob->PlateObject();
        plate->Width = plate->BoxRight = 5000;
        plate->Height = plate->BoxBottom = 3000;
        CurrentJob->PrintLayout = TSheetLayout();
        CurrentJob->PrintLayout.PageWidth = 20000;
        CurrentJob->PrintLayout.PageHeight = 10000;
    }
    QString file(const QString& name) const { return folder_ + u'/' + name; }

    QString folder_ = testsupport::makeTempFolder(QStringLiteral("project"));
    testsupport::ScriptedPrompts prompts_;
    // The expected texts have decimal commas, such as "50,00", so the locale is fixed and not left
    // to the machine the tests run on.
    testsupport::LocaleScope german_{QLocale(QLocale::German, QLocale::Germany)};
};

TEST_F(ProjectSheetTest, EveryStoredFieldComesBackFromTheProjectFile) {
    ProjectSheet written;
    int n = 0;
    for (const labels::ProjectField& f : labels::projectFields()) {
        // A field without a key has no place in the project file and cannot come back from it.
        if (!f.key) continue;
        // Decimal commas, blanks inside and an empty field among them.
        const QString text = ++n % 7 == 0 ? QString() : QStringLiteral("%1 Wert %2,50 ä").arg(f.key).arg(n);
        written.setValue(QLatin1String(f.name), text);
    }
    // The empty remark in the middle has to survive as an entry of its own and not end the list.
    written.toolRemarks = {QStringLiteral("Stanzen mit 2,5 mm"), QString(), QStringLiteral("Ende")};
    written.printRemarks = {QStringLiteral("Farbe nach Muster")};
    QString error;
    ASSERT_TRUE(written.save(file(QStringLiteral("Auftrag 7.vkp")), error)) << error.toStdString();
    // Saving names the sheet after the file, without folder and suffix.
    EXPECT_EQ(written.projectName, QStringLiteral("Auftrag 7"));

    ProjectSheet loaded;
    ASSERT_TRUE(loaded.load(file(QStringLiteral("Auftrag 7.vkp")), error));
    for (const labels::ProjectField& f : labels::projectFields())
        if (f.key) EXPECT_EQ(loaded.value(QLatin1String(f.name)), written.value(QLatin1String(f.name))) << f.name;
    EXPECT_EQ(loaded.toolRemarks, written.toolRemarks);
    EXPECT_EQ(loaded.printRemarks, written.printRemarks);
    EXPECT_EQ(loaded.projectName, QStringLiteral("Auftrag 7"));
    // The status line is not stored itself. After loading it is made from the tool number field.
    EXPECT_EQ(loaded.toolStatus(1),
              QStringLiteral("Werkzeug 1: ") + written.value(QStringLiteral("ToolNo1Edit")));
    EXPECT_EQ(loaded.toolStatus(2),
              QStringLiteral("Werkzeug 2: ") + written.value(QStringLiteral("ToolNo2Edit")));
    // Not stored: the label size of the Layout tab.
    written.setValue(QStringLiteral("LabelWidthEdit"), QStringLiteral("12"));
    ASSERT_TRUE(written.save(file(QStringLiteral("Auftrag 7.vkp")), error));
    // The stored field texts end in "ä" or are empty, and no remark ends in 12, so a line ending
    // in 12 before a section header could come only from the label width.
    EXPECT_FALSE(readAll(file(QStringLiteral("Auftrag 7.vkp"))).contains("12\r\n["));
}

TEST_F(ProjectSheetTest, TheWriterKeepsItsSectionAndKeyOrderAndSpellings) {
    ProjectSheet sheet;
    sheet.toolRemarks = {QStringLiteral("a"), QStringLiteral("b")};
    sheet.printRemarks = {QStringLiteral("c")};
    QString error;
    ASSERT_TRUE(sheet.save(file(QStringLiteral("order.vkp")), error));
    QStringList names;
    // The file is reduced to its names in order. A key line is cut at its equals sign, so "SNO="
    // gives "SNO"; a section line has none and stays whole. The fields are empty here, which shows
    // that empty ones are written with their keys too.
    for (const QByteArray& line : readAll(file(QStringLiteral("order.vkp"))).split('\n')) {
        const QByteArray l = line.trimmed();
        if (!l.isEmpty()) names << QString::fromLatin1(l.left(l.indexOf('=') < 0 ? l.size() : l.indexOf('=')));
    }
    // Spellings such as BORERLEFT and USEDMATERIAl1, with a small l, belong to the file format.
    // Correcting one in the writer would change what stands in the files. Remarks are numbered
    // from 1 at the end of their section: print remarks under Silkscreen, tool remarks under
    // Material.
    const QStringList expected = QStringLiteral(
        "[Project] VKDCUSTOMERNO VKDORDERNO VKDARTICLENO VKDORDERERNAME GHXORDERNO GHXARTICLENO SNO GOODSINNO "
        "ORDERDATE DELIVERYDATE DELIVERYDATEDIFF COMPLETENO ORDERNO ONSTOCKNO ADDITIONALNO UNDERSUPPLYINGNO "
        "[Silkscreen] MACHINE SILKNO COLOR1 COLOR2 CYLINDER1 CYLINDER2 PANELHOR PANELVER FIELDWIDTH FIELDHEIGHT "
        "RAPPORT REMARK1 "
        "[Calc] MC1 USEDMATERIAl1 USEDNET1 LOST1 GROSS1 QM1 MC2 USEDMATERIAl2 USEDNET2 LOST2 GROSS2 QM2 MC3 "
        "USEDMATERIAl3 USEDNET3 LOST3 GROSS3 QM3 "
        "[Layout] MATERIALWIDTH MATERIALLENGTH BORERLEFT BORDERRIGHT BORDERTOP BORDERBOTTOM ROWDISTANCE "
        "COLDISTANCE ROUNDRECRADIUS "
        "[Material] MACHINE MATERIAL MATERIALCOMBI INY INX LABELSPERSHEET SHEETWIDTH SHEETWASTE METRESHEET "
        "RAPPORTTOOL WINDING TOOLNO1 TOOLNO2 REMARK1 REMARK2 "
        "[Tool1] WIDTH HEIGHT INY INX COLDISTANCE ROWDISTANCE NOPERSHEET BLOCKDISTANCE RADIUS "
        "[Tool2] WIDTH HEIGHT INY INX COLDISTANCE ROWDISTANCE NOPERSHEET BLOCKDISTANCE RADIUS")
                                   .split(u' ');
    EXPECT_EQ(names, expected);
}

TEST_F(ProjectSheetTest, SavingOverAFileKeepsItsOtherKeysAndDropsOlderRemarkLines) {
    const QString path = file(QStringLiteral("old.vkp"));
    // SNO stands behind a key the sheet does not know, and there are more remark lines than the
    // sheet will write. This shows both the replacing in place and the removal of what is left
    // over.
    writeFile(path, "[Project]\r\nCUSTOM=bleibt\r\nSNO=alt\r\n[Material]\r\nREMARK1=x\r\nREMARK2=y\r\n"
                    "REMARK3=z\r\nREMARK4=w\r\n[Eigenes]\r\nA=1\r\n");
    ProjectSheet sheet;
    sheet.setValue(QStringLiteral("SNoEdit"), QStringLiteral("S-1"));
    sheet.toolRemarks = {QStringLiteral("neu")};
    QString error;
    ASSERT_TRUE(sheet.save(path, error));
    ProjectSheet loaded;
    ASSERT_TRUE(loaded.load(path, error));
    // Loading collects remarks by counting up, so an old REMARK2 left in the file would come back
    // as a second remark behind "neu".
    EXPECT_EQ(loaded.toolRemarks, QStringList{QStringLiteral("neu")});
    EXPECT_EQ(loaded.value(QStringLiteral("SNoEdit")), QStringLiteral("S-1"));
    const QByteArray bytes = readAll(path);
    // The known key is changed where it stands, and the unknown one keeps its place before it.
    EXPECT_TRUE(bytes.startsWith("[Project]\r\nCUSTOM=bleibt\r\nSNO=S-1\r\n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("[Eigenes]\r\nA=1\r\n"));
    EXPECT_FALSE(bytes.contains("REMARK2"));
}

// "ß" and a no-break space are DF A0 in Windows-1252, which is also valid UTF-8:
// a sheet read from an 8-bit file and saved alone must not come back as UTF-8.
TEST_F(ProjectSheetTest, AnEightBitFileSavedIntoANewFileReadsBackTheSame) {
    const QString path = file(QStringLiteral("ansi.vkp"));
    // The FC in the comment line cannot be UTF-8 there, so this file is recognised as 8-bit. A new
    // file does not take that line over and would hold just DF A0, which as UTF-8 is the single
    // character U+07E0. The literals are cut because "5" and the "f" of "fer" are hex digits and
    // would be drawn into the escape before them.
    writeFile(path, "[Project]\r\nSNO=Ma\xDF\xA0" "5\r\n;Pr\xFC" "fer\r\n[Material]\r\nREMARK1=\xDF\xA0\r\n");
    ProjectSheet sheet;
    QString error;
    ASSERT_TRUE(sheet.load(path, error)) << error.toStdString();
    // This makes sure that the first reading was right, as the comparison at the end would also
    // hold for two equally wrong ones.
    ASSERT_EQ(sheet.value(QStringLiteral("SNoEdit")), QStringLiteral("Maß\u00A0" "5"));
    ASSERT_EQ(sheet.toolRemarks, QStringList{QStringLiteral("ß\u00A0")});
    ASSERT_TRUE(sheet.save(file(QStringLiteral("copy.vkp")), error)) << error.toStdString();
    ProjectSheet again;
    ASSERT_TRUE(again.load(file(QStringLiteral("copy.vkp")), error)) << error.toStdString();
    EXPECT_EQ(again.value(QStringLiteral("SNoEdit")), sheet.value(QStringLiteral("SNoEdit")));
    EXPECT_EQ(again.toolRemarks, sheet.toolRemarks);
}

TEST_F(ProjectSheetTest, LoadingReadsRemarksUpToTheFirstMissingKey) {
    const QString path = file(QStringLiteral("remarks.vkp"));
    // REMARK2 is empty but present, so reading goes on to REMARK3. REMARK4 is missing, so REMARK5
    // is not reached. Silkscreen has no REMARK1, and its REMARK2 is therefore not read at all.
    writeFile(path, "[Material]\r\nTOOLNO1=W-17\r\nREMARK1=eins\r\nREMARK2=\r\nREMARK3=drei\r\nREMARK5=fuenf\r\n"
                    "[Silkscreen]\r\nREMARK2=ohne erste\r\n");
    ProjectSheet sheet;
    sheet.printRemarks = {QStringLiteral("vorher")};
    sheet.setValue(QStringLiteral("SNoEdit"), QStringLiteral("vorher"));
    QString error;
    ASSERT_TRUE(sheet.load(path, error));
    EXPECT_EQ(sheet.toolRemarks, (QStringList{QStringLiteral("eins"), QString(), QStringLiteral("drei")}));
    EXPECT_TRUE(sheet.printRemarks.isEmpty());
    // The file has no SNO key. The field is emptied and does not keep the value from before, so no
    // data of one project shows in the next.
    EXPECT_EQ(sheet.value(QStringLiteral("SNoEdit")), QString());
    EXPECT_EQ(sheet.toolStatus(1), QStringLiteral("Werkzeug 1: W-17"));
    EXPECT_EQ(sheet.toolStatus(2), QStringLiteral("Werkzeug 2: "));
}

TEST_F(ProjectSheetTest, AFileThatDoesNotExistEmptiesTheStoredFields) {
    ProjectSheet sheet;
    sheet.setValue(QStringLiteral("MaterialEdit"), QStringLiteral("PET"));
    sheet.setValue(QStringLiteral("LabelWidthEdit"), QStringLiteral("50,00"));
    sheet.toolRemarks = {QStringLiteral("x")};
    QString error;
    // A missing file is no error: load returns true, empties what would have been stored and takes
    // the project's name from the path.
    ASSERT_TRUE(sheet.load(file(QStringLiteral("fehlt.vkp")), error));
    EXPECT_EQ(sheet.value(QStringLiteral("MaterialEdit")), QString());
    EXPECT_EQ(sheet.value(QStringLiteral("LabelWidthEdit")), QStringLiteral("50,00")); // not stored
    EXPECT_TRUE(sheet.toolRemarks.isEmpty());
    EXPECT_EQ(sheet.toolStatus(1), QStringLiteral("Werkzeug 1: "));
    EXPECT_EQ(sheet.projectName, QStringLiteral("fehlt"));
}

TEST_F(ProjectSheetTest, AProjectFileThatCannotBeWrittenLeavesTheSheetAsItWas) {
    ProjectSheet sheet;
    sheet.setValue(QStringLiteral("SNoEdit"), QStringLiteral("S-9"));
    QString error;
    EXPECT_FALSE(sheet.save(file(QStringLiteral("kein Ordner/p.vkp")), error));
    EXPECT_TRUE(error.contains(QStringLiteral("p.vkp"))) << error.toStdString();
    // The name is taken over only once the file is written. A sheet that has not been saved or
    // loaded is called "Unbekannt".
    EXPECT_EQ(sheet.projectName, QStringLiteral("Unbekannt"));
    EXPECT_EQ(sheet.value(QStringLiteral("SNoEdit")), QStringLiteral("S-9"));
}

// The project file a save keeps the other keys of, and the tool catalogue, are
// read as every named file is: a FIFO or device under the name is refused at
// once with why, never waited at and never replaced.
TEST_F(ProjectSheetTest, AFifoOrDeviceAsProjectFileOrCatalogueIsRefusedAtOnce) {
    const QString fifo = file(QStringLiteral("fifo.vkp"));
    const QString device = file(QStringLiteral("zero.vkp"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    // A link to /dev/zero takes the place of a device node, as making one needs special rights.
    // Its content has no end, so reading it whole would not finish.
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(device).constData()), 0);
    // The expected texts are built from the same error value through the language functions, so
    // the test does not depend on their wording.
    platform::NamedFileError notRegular;
    notRegular.kind = platform::FolderFileError::NotRegular;
    for (const QString& path : {fifo, device}) {
        SCOPED_TRACE(path.toStdString());
        // An ordinary open of a FIFO without a writer waits, so the guard is set up anew for each
        // path before anything is opened.
        const testsupport::HangGuard guard("a project file that is a FIFO or device");
        ProjectSheet sheet;
        sheet.setValue(QStringLiteral("SNoEdit"), QStringLiteral("S-9"));
        QString error;
        EXPECT_FALSE(sheet.save(path, error));
        // The save error has the reason as its last line, after text of its own. The catalogue
        // search below gives the named file message alone.
        EXPECT_TRUE(error.endsWith(u'\n' + language::namedFileReason(notRegular))) << error.toStdString();
        EXPECT_EQ(sheet.projectName, QStringLiteral("Unbekannt"));
        QString message;
        EXPECT_FALSE(sheet.searchTool(1, path, *CurrentJob, message));
        EXPECT_EQ(message, language::namedFileMessage(path, notRegular));
    }
    // lstat and not stat, which would follow the link to /dev/zero. The FIFO must still be a FIFO
    // and the link still a link, so the save has put no file of its own under either name.
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::lstat(QFile::encodeName(device).constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(ProjectSheetTest, TheProjectNameIsTheFileNameCutAtItsFirstDot) {
    const struct {
        // Only the last part of the path counts, so the dot in the folder "p.x" cuts nothing.
        // "a.b.vkp" gives "a". For ".vkp" nothing is left before the dot, and the name for an
        // unnamed project is used.
        const char* path;
        const char* name;
    } cases[] = {
        {"/p/a.b.vkp", "a"},
        {"/p/Auftrag 7.vkp", "Auftrag 7"},
        {"/p.x/ohne", "ohne"},
        {"/p/.vkp", "Unbekannt"}, // no hidden files in "Projekte"
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProjectSheet::projectNameOf(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
}

TEST_F(ProjectSheetTest, ShowProjectTakesLayoutMaterialAndToolsFromTheJob) {
    ProjectSheet sheet;
    // The job has no block distance and no S number, so showProject must leave these two as they
    // are. Tool 2's block distance was not set and stays empty.
    sheet.setValue(QStringLiteral("Tool1BlockDistanceEdit"), QStringLiteral("7"));
    sheet.setValue(QStringLiteral("SNoEdit"), QStringLiteral("S-1"));
    sheet.showProject(*CurrentJob);
    const struct {
        // 200 mm of page width hold 4 labels of 50 mm, and 100 mm of height hold 3 of 30 mm with
        // 10 mm left over: 3 in Y, 4 in X, 12 per sheet. Both tools get the same values from the
        // job. Lengths are shown with two decimals, counts without.
        const char* field;
        const char* text;
    } expected[] = {
        {"MaterialInYEdit", "3"},      {"MaterialInXEdit", "4"},        {"LabelsPerSheetEdit", "12"},
        {"Tool1WidthEdit", "50,00"},   {"Tool1HeightEdit", "30,00"},    {"Tool2WidthEdit", "50,00"},
        {"Tool2InYEdit", "3"},         {"Tool2InXEdit", "4"},           {"Tool1NoPerSheetEdit", "12"},
        {"Tool1RadiusEdit", "0,00"},   {"Tool1ColDistanceEdit", "0,00"}, {"MaterialWidthEdit", "200,00"},
        {"MaterialLengthEdit", "100,00"}, {"LabelWidthEdit", "50,00"},  {"LabellengthEdit", "30,00"},
        {"BorderLeftEdit", "0,00"},    {"RoundRecRadiusEdit", "0,00"},
        {"Tool1BlockDistanceEdit", "7"}, {"SNoEdit", "S-1"}, {"Tool2BlockDistanceEdit", ""},
    };
    for (const auto& e : expected)
        EXPECT_EQ(sheet.value(QLatin1String(e.field)), QString::fromUtf8(e.text)) << e.field;
}

TEST_F(ProjectSheetTest, ShowProjectSetsTheShapeButtonsAndReadsTheRadiusBack) {
    const struct {
        // The plate's BorderType: 0 sets the rectangle button, 1 the ellipse button, and for 3
        // neither is set.
        uint8_t shape;
        bool rectangle, ellipse;
    } cases[] = {{0, true, false}, {1, false, true}, {3, false, false}};
    TQVObject* plate = CurrentJob->PlateObject();
    plate->Part.edit().Radius = 250;
    CurrentJob->PrintLayout.ColumnGap = 125;
    for (const auto& c : cases) {
        plate->BorderType = c.shape;
        // A new sheet for each shape, so a button set in the round before cannot carry over.
        ProjectSheet sheet;
        sheet.showProject(*CurrentJob);
        EXPECT_EQ(sheet.rectangle, c.rectangle) << int(c.shape);
        EXPECT_EQ(sheet.ellipse, c.ellipse) << int(c.shape);
        EXPECT_EQ(sheet.value(QStringLiteral("RoundRecRadiusEdit")), QStringLiteral("2,50"));
        EXPECT_EQ(sheet.value(QStringLiteral("ColDistanceEdit")), QStringLiteral("1,25"));
        // Showing the job must not write the displayed radius back into it: 250 is shown as "2,50"
        // and stays 250.
        EXPECT_EQ(plate->Part->Radius, 250);
    }
}

// The tool catalogue, as cases of (catalogue, tool, message, status, tool number field).
TEST_F(ProjectSheetTest, TheToolSearchTakesTheFirstToolThatFitsTheJob) {
    // The catalogue counts in whole millimetres, the job in hundredths. These are the measures of
    // the fixture's job: 50 x 30 mm, 3 in Y, 4 in X, no gaps and no radius.
    const QByteArray fits = "WIDTH=50\r\nHEIGHT=30\r\nINY=3\r\nINX=4\r\nCOLDISTANCE=0\r\nROWDISTANCE=0\r\nRADIUS=0\r\n";
    const struct {
        const char* name;
        QByteArray catalogue; // empty: no file
        int tool;
        // False is for a catalogue value that cannot be read. Finding no tool, or having no
        // catalogue, is a normal result and returns true with its own message.
        bool ok;
        const char* message;
        // When nothing was found the text for tool 2 begins "Werkzeug Nr 2:", while tool 1 has no
        // "Nr". With a tool found both have the plain form. In "count beyond the tools" the
        // section tool7 is found despite its small letters and taken before TOOL07. In "beyond the
        // count" TOOL2 would fit but lies above NOOFTOOLS=1, so it is not considered.
        const char* status;
        const char* toolNo; // the tool number field afterwards
    } cases[] = {
        {"no catalogue", {}, 1, true, "Es konnte kein passendes Werkzeug gefunden werden!",
         "Werkzeug 1: nicht geprüft", "vorher"},
        {"no tools", "[GENERAL]\r\nNOOFTOOLS=0\r\n", 2, true,
         "Es konnte kein passendes Werkzeug gefunden werden!", "Werkzeug Nr 2: nicht geprüft", "vorher"},
        {"none fits", "[GENERAL]\r\nNOOFTOOLS=1\r\n[TOOL1]\r\nWIDTH=51\r\nHEIGHT=30\r\nINY=3\r\nINX=4\r\n", 1, true,
         "Es konnte kein passendes Werkzeug gefunden werden!", "Werkzeug 1: nicht geprüft", "vorher"},
        {"first of two", "[GENERAL]\r\nNOOFTOOLS=3\r\n[TOOL1]\r\nWIDTH=40\r\n[TOOL2]\r\n" + fits +
                             "TOOLNO=W-2\r\nBLOCKDISTANCE=5\r\nNOPERSHEET=24\r\n[TOOL3]\r\n" + fits + "TOOLNO=W-3\r\n",
         2, true, "Passendes Werkzeug gefunden: W-2", "Werkzeug 2: W-2", "W-2"},
        {"width not whole", "[GENERAL]\r\nNOOFTOOLS=1\r\n[TOOL1]\r\nWIDTH=50,5\r\n", 1, false, nullptr, nullptr,
         "vorher"},
        // A count far beyond the tools held is no walk of two billion numbers.
        {"count beyond the tools", "[GENERAL]\r\nNOOFTOOLS=2147483647\r\n[TOOL1]\r\nWIDTH=40\r\n[tool7]\r\n" + fits +
                                       "TOOLNO=W-7\r\n[TOOL07]\r\n" + fits + "TOOLNO=W-07\r\n",
         1, true, "Passendes Werkzeug gefunden: W-7", "Werkzeug 1: W-7", "W-7"},
        {"beyond the count", "[GENERAL]\r\nNOOFTOOLS=1\r\n[TOOL2]\r\n" + fits + "TOOLNO=W-2\r\n", 1, true,
         "Es konnte kein passendes Werkzeug gefunden werden!", "Werkzeug 1: nicht geprüft", "vorher"},
    };
    for (const auto& c : cases) {
        const QString path = file(QStringLiteral("GHXTOOLS.ini"));
        // The case "no catalogue" needs the file absent, and all cases use the same path.
        QFile::remove(path);
        if (!c.catalogue.isEmpty()) writeFile(path, c.catalogue);
        ProjectSheet sheet;
        const QString number = QStringLiteral("ToolNo%1Edit").arg(c.tool);
        const QString prefix = QStringLiteral("Tool%1").arg(c.tool);
        // A value from before shows whether the search touched the number field: it has to stay
        // unless a tool was found.
        sheet.setValue(number, QStringLiteral("vorher"));
        // This 9 contradicts the 3 of the job, yet the fitting tools are still found, as the
        // fields play no part in the comparison.
        sheet.setValue(prefix + QStringLiteral("InYEdit"), QStringLiteral("9"));
        const QString statusBefore = c.tool == 1 ? sheet.toolStatus(1) : sheet.toolStatus(2);
        QString message;
        EXPECT_EQ(sheet.searchTool(c.tool, path, *CurrentJob, message), c.ok) << c.name;
        const QString status = c.tool == 1 ? sheet.toolStatus(1) : sheet.toolStatus(2);
        if (!c.ok) {
            // The message names the key and the value, and nothing has changed.
            EXPECT_TRUE(message.contains(QStringLiteral("WIDTH")) && message.contains(QStringLiteral("50,5")))
                << message.toStdString();
            EXPECT_EQ(status, statusBefore);
        } else {
            // Reached only with a result of true. The case that fails has null for the message and
            // the status.
            EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.name;
            EXPECT_EQ(status, QString::fromUtf8(c.status)) << c.name;
        }
        EXPECT_EQ(sheet.value(number), QString::fromUtf8(c.toolNo)) << c.name;
    }
}

TEST_F(ProjectSheetTest, AFoundToolFillsItsFieldsAsTheCatalogueHasThem) {
    const QString path = file(QStringLiteral("GHXTOOLS.ini"));
    CurrentJob->PlateObject()->Part.edit().Radius = 200;
    CurrentJob->PrintLayout.ColumnGap = 300;
    // Four labels of 5000 and three gaps of 300 make 20900. On the fixture's 20000 the gaps would
    // leave room for 3 across, and INX=4 would no longer fit.
    CurrentJob->PrintLayout.PageWidth = 20900; // 4 x 50 mm with 3 mm gaps
    writeFile(path, "[GENERAL]\r\nNOOFTOOLS=1\r\n[TOOL1]\r\nWIDTH=50\r\nHEIGHT=30\r\nINY=3\r\nINX=4\r\n"
                    "COLDISTANCE=3\r\nROWDISTANCE=0\r\nRADIUS=2\r\nTOOLNO=GHX 12\r\nBLOCKDISTANCE=6\r\n"
                    "NOPERSHEET=12\r\n");
    ProjectSheet sheet;
    // Both tools are filled from the job first, so the checks below can tell which texts the
    // catalogue has replaced.
    sheet.showProject(*CurrentJob);
    // The search compares the job, not what the fields show.
    sheet.setValue(QStringLiteral("Tool1WidthEdit"), QStringLiteral("99"));
    QString message;
    ASSERT_TRUE(sheet.searchTool(1, path, *CurrentJob, message));
    EXPECT_EQ(message, QStringLiteral("Passendes Werkzeug gefunden: GHX 12"));
    const struct {
        // Tool 1 now shows the catalogue's own text, "50" and not "50,00", and the 99 typed in
        // before is gone. Tool 2 was not searched for and keeps the job's "50,00".
        const char* field;
        const char* text;
    } expected[] = {
        {"ToolNo1Edit", "GHX 12"},   {"Tool1WidthEdit", "50"},      {"Tool1HeightEdit", "30"},
        {"Tool1ColDistanceEdit", "3"}, {"Tool1RowDistanceEdit", "0"}, {"Tool1BlockDistanceEdit", "6"},
        {"Tool1RadiusEdit", "2"},    {"Tool1NoPerSheetEdit", "12"}, {"Tool1InYEdit", "3"},
        {"Tool2WidthEdit", "50,00"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(sheet.value(QLatin1String(e.field)), QString::fromUtf8(e.text)) << e.field;
    EXPECT_EQ(sheet.toolStatus(1), QStringLiteral("Werkzeug 1: GHX 12"));
}

// No fixture is needed, as only the fixed field table is looked at and no job.
TEST(ProjectFields, EveryPlaceholderNamesOneFieldOfItsGroup) {
    int placeholders = 0;
    QStringList seen;
    for (const labels::ProjectField& f : labels::projectFields()) {
        if (!f.placeholder) continue;
        ++placeholders;
        EXPECT_FALSE(seen.contains(QLatin1String(f.placeholder))) << f.placeholder;
        seen << QLatin1String(f.placeholder);
        // Addresses are compared, so the lookup has to return the table's own entry and not a
        // copy, and projectFields has to hand out the same table on each call.
        EXPECT_EQ(labels::fieldOfPlaceholder(QLatin1String(f.placeholder)), &f);
        const bool projectOrMaterial = f.tab == labels::ProjectTab::Project || f.tab == labels::ProjectTab::Material;
        const bool toolOrPrint = f.tab == labels::ProjectTab::Tools || f.tab == labels::ProjectTab::Print;
        // Comparing two truth values checks both directions: a field on these tabs must be in the
        // group, and a field on another tab must not be.
        EXPECT_EQ(f.group == labels::PlaceholderGroup::ProjectOrMaterial, projectOrMaterial) << f.placeholder;
        EXPECT_EQ(f.group == labels::PlaceholderGroup::ToolOrPrint, toolOrPrint) << f.placeholder;
    }
    // The total is fixed so that a placeholder lost from the table is noticed. Whoever adds or
    // removes one has to change this number too.
    EXPECT_EQ(placeholders, 76);
    EXPECT_EQ(labels::fieldOfPlaceholder(QStringLiteral("#snummer")), nullptr); // case counts
}

} // namespace
