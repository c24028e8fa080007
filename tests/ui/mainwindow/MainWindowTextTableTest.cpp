// The text table as a user meets it in the main window: the marked-rows view
// and its every way out, and variable data from an imported workbook to the
// printed sheet, read back with pdftoppm and zbarimg.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <functional>
#include <map>
#include <xlsxwriter.h>

#include "core/BinaryStream.h"
#include "core/IniFile.h"
#include "language/LanguageText.h"
#include "machine/OutputState.h"
#include "machine/Transport.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextTableBlock.h"
#include "model/files/PlateFileHeader.h"
#include "model/ScreenFactors.h"
#include "platform/Printers.h"
#include "printing/OutputDispatch.h"
#include "printing/OrderSheet.h"
#include "printing/PdfTools.h"
#include "printing/PrinterOutput.h"
#include "render/EngineState.h"
#include "settings/MachineList.h"
#include "settings/ProgramOption.h"
#include "support/TestEnvironment.h"
#include "texttable/dialogs/ConvertTextDialog.h"
#include "texttable/Globals.h"
#include "texttable/dialogs/SelectLayoutOrder.h"
#include "texttable/TextTable.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/output/MatrixPreviewWin.h"
#include "ui/ModalScript.h"
#include "ui/output/FullScreenPreview.h"
#include "ui/output/MatrixToolbar.h"
#include "ui/rollup/ObjektSettings.h"
#include "ui/output/PrintPanel.h"
#include "ui/ProgramWindowFixture.h"
#include "ui/text/TextTablePanel.h"
#include "ui/text/VTextEingabe.h"
#include "ui/VariableTextEditorScript.h"
#include "ui/plate/NewDialog.h"
#include "ui/rollup/ZintModuleSettings.h"
#include "ui/spool/JobTransfer.h"
#include "ui/spool/JobTransferWin.h"
#include "production/autojobs/AutoJobProcessDlg.h"

namespace {

using platform::PromptResult;

class MainWindowTextTableTest : public uitest::ProgramWindowFixture {
  protected:
    void SetUp() override {
        ProgramWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        folder = testsupport::makeTempFolder(QStringLiteral("tables"));
        panel = window->TabPanel;
    }

    // Rows 1 to 5 reading "row1" .. "row5", rows 2 and 4 marked.
    void fiveRowsTwoMarked() {
        TextList->setSize(2, 6);
        for (int32_t r = 1; r <= 5; ++r)
            TextList->setCell(1, r, QStringLiteral("row%1").arg(r));
        MarkTextRow(2);
        MarkTextRow(4);
        panel->model().reload();
    }
    // What column 1 of the table holds, row 1 on.
    static QStringList firstColumn() {
        QStringList cells;
        for (int32_t r = 1; r < TextList->rowCount(); ++r)
            cells << TextList->cell(1, r);
        return cells;
    }
    static const QStringList& allRows() {
        static const QStringList rows{QStringLiteral("row1"), QStringLiteral("row2"), QStringLiteral("row3"),
                                      QStringLiteral("row4"), QStringLiteral("row5")};
        return rows;
    }
    static const QStringList& markedRows() {
        static const QStringList rows{QStringLiteral("row2"), QStringLiteral("row4")};
        return rows;
    }
    // "Texte übernehmen" with the question answered Yes: only the marked rows stay in view.
    void applyShowingMarkedRows() {
        prompts->answer(PromptResult::Yes);
        window->TransferTextItem->trigger();
        ASSERT_TRUE(MarkedRowsView);
        ASSERT_EQ(firstColumn(), markedRows());
        EXPECT_TRUE(panel->showSelectedButton()->isChecked());
    }
    void expectFullTable() {
        EXPECT_FALSE(MarkedRowsView);
        EXPECT_FALSE(panel->showSelectedButton()->isChecked());
        EXPECT_EQ(firstColumn(), allRows());
        EXPECT_EQ(panel->model().rowCount(), 5);
        EXPECT_TRUE(IsTextRowMarked(2));
        EXPECT_TRUE(IsTextRowMarked(4));
    }
    QString path(const QString& name) const { return QDir(folder).filePath(name); }
    // File > Open on plate, answering the question whether to take its text table.
    void openPlate(const QString& plate, PromptResult takeTable) {
        CurrentJob->MarkSaved();
        prompts->clear();
        prompts->answerFile(plate);
        prompts->answer(takeTable);
        window->OpenTBXItem->trigger();
        ASSERT_EQ(CurrentJob->FileName, plate);
    }

    QString folder;
    ui::TextTablePanel* panel = nullptr;
};

TEST_F(MainWindowTextTableTest, ShowSelectedLeavesTheViewAndASaveMeanwhileStoresTheWholeTable) {
    fiveRowsTwoMarked();
    applyShowingMarkedRows();
    const QString plate = path(QStringLiteral("rows.bxf"));
    prompts->answerFile(plate);
    window->SaveAsJob->trigger();
    ASSERT_TRUE(QFile::exists(plate));
    // The save leaves the view as it was.
    EXPECT_TRUE(MarkedRowsView);
    EXPECT_EQ(firstColumn(), markedRows());

    panel->showSelectedButton()->trigger();
    expectFullTable();

    // The file holds the whole table: an emptied table takes it back on opening.
    TextList->reset();
    panel->model().reload();
    openPlate(plate, PromptResult::Yes);
    expectFullTable();

    // Opening while the view is on, keeping the current table: the full one, not the view's rows.
    panel->showSelectedButton()->trigger();
    ASSERT_TRUE(MarkedRowsView);
    EXPECT_EQ(firstColumn(), markedRows());
    openPlate(plate, PromptResult::No);
    expectFullTable();
}

TEST_F(MainWindowTextTableTest, EveryWayOutOfTheMarkedRowsViewBringsTheRowsBack) {
    struct Case {
        const char* name;
        std::function<void(TForm1&)> leave;
    };
    const Case cases[] = {
        {"preview 1 with Auswahl",
         [](TForm1& w) {
             w.PrintPanel->SelectionRangeButton->click();
             w.MatrixToolbar->OnScreenSingleSignPreviewButton->trigger();
         }},
        {"leaving Auswahl",
         [](TForm1& w) {
             w.PrintPanel->SelectionRangeButton->click();
             QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
             QApplication::sendEvent(w.PrintPanel->SelectionRangeButton, &out);
         }},
        {"a Selection print",
         [](TForm1& w) {
             w.PrintPanel->SelectionRangeButton->click();
             w.PrintPanel->PrintOutputButton->click();
         }},
    };
    CurrentJob->OutputDevice = 2;
    CurrentJob->PrinterName = platform::pdfPrinterName();
    ProgramOptions->ShowPrinterSettings = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts->clear();
        window->PrintPanel->AllRangeButton->click();
        fiveRowsTwoMarked();
        applyShowingMarkedRows();
        c.leave(*window);
        expectFullTable();
    }
    // Leaving "Auswahl" outside the view changes nothing, though the saved copy is older.
    TLSaveList->reset();
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(window->PrintPanel->SelectionRangeButton, &out);
    expectFullTable();
}

// --- Variable data from a workbook to the printed sheet ---

struct Person {
    const char* name;
    const char* code;
};
constexpr Person kPeople[] = {{"Anna Berg", "QV-1001"}, {"Carl Dorn", "QV-2002"}, {"Eva Fink", "QV-3003"}};

QString writeWorkbook(const QString& file) {
    lxw_workbook* wb = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Namen");
    lxw_row_t row = 0;
    for (const Person& p : kPeople) {
        worksheet_write_string(ws, row, 0, p.name, nullptr);
        worksheet_write_string(ws, row, 1, p.code, nullptr);
        ++row;
    }
    return workbook_close(wb) == LXW_NO_ERROR ? file : QString();
}

// The first run of rows holding ink on each page, cut to its ink, at 100 dpi; null for a blank page.
QList<QImage> firstInkLines(const QString& pdf) {
    QTemporaryDir dir;
    pdftools::run(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"), pdf,
                   dir.filePath(QStringLiteral("page"))});
    QList<QImage> lines;
    const QStringList files =
        QDir(dir.path()).entryList({QStringLiteral("page*.pgm")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        const QImage page = QImage(dir.filePath(f)).convertToFormat(QImage::Format_Grayscale8);
        auto inked = [&page](int y, int* left, int* right) {
            bool any = false;
            const uchar* row = page.constScanLine(y);
            for (int x = 0; x < page.width(); ++x)
                if (row[x] < 128) {
                    *left = std::min(*left, x);
                    *right = std::max(*right, x);
                    any = true;
                }
            return any;
        };
        int left = page.width(), right = -1, top = 0;
        while (top < page.height() && !inked(top, &left, &right))
            ++top;
        int bottom = top;
        while (bottom < page.height() && inked(bottom, &left, &right))
            ++bottom;
        lines << (right < 0 ? QImage() : page.copy(left, top, right - left + 1, bottom - top));
    }
    return lines;
}

class VariableDataTest : public MainWindowTextTableTest {
  protected:
    void SetUp() override {
        MainWindowTextTableTest::SetUp();
        if (HasFatalFailure()) return;
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        surface = window->Zeichenflaeche;
    }
    static void acceptEditor(const QString& column = {}) { uitest::acceptVariableTextEditor(column); }
    // A click on the header of table column c.
    void clickColumnHeader(int32_t c) {
        QHeaderView* header = panel->view()->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(c - 1) + 5, header->height() / 2));
    }
    // The newest variable text of the job.
    static TQVObject* lastVariableText() {
        for (int i = CurrentJob->Count() - 1; i >= 1; --i)
            if (CurrentJob->Items(i)->FlagSet & VariableTextFlag) return CurrentJob->Items(i);
        return nullptr;
    }
    static int variableTextCount() {
        int n = 0;
        for (int i = 1; i < CurrentJob->Count(); ++i)
            if (CurrentJob->Items(i)->FlagSet & VariableTextFlag) ++n;
        return n;
    }

    // rows rows reading "row1" .., a variable text bound to column 1 in its editor, placed
    // in the middle of the plate.
    const TQVObject* boundTextOnThePlate(int32_t rows) {
        TextList->setSize(2, rows + 1);
        for (int32_t r = 1; r <= rows; ++r)
            TextList->setCell(1, r, QStringLiteral("row%1").arg(r));
        panel->model().reload();
        window->ShowTextPanel();
        const TQVObject* plate = CurrentJob->PlateObject();
        window->VariableTextTBXItem->trigger();
        acceptEditor(QStringLiteral("1"));
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier,
                          onSurface(plate->Width / 2, plate->Height / 2));
        return variableTextCount() == 1 ? lastVariableText() : nullptr;
    }
    // Such a text, the table taken over onto the plate and the whole table chosen on the print panel.
    const TQVObject* rowsOnThePlate(int32_t rows) {
        const TQVObject* text = boundTextOnThePlate(rows);
        if (!text) return nullptr;
        window->TransferTextItem->trigger();
        window->PrintPanel->AllRangeButton->click();
        return text;
    }
    // A double click on the last row's first cell, text typed, Enter.
    void typeIntoTheLastRow(const QString& text) {
        QTableView* view = panel->view();
        const QModelIndex last = panel->model().index(panel->model().rowCount() - 1, 0);
        view->scrollTo(last);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(last).center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(last).center());
        auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // The panel's "n labels (pages: p)" figures, in front of the pages still to come.
    QString panelFigures(int64_t labels, int64_t pages) const {
        return QString::number(labels) + GetLanguageText(759) + QString::number(pages) + u')';
    }
    // File > matrix preview: the pages it offers, read while it is open.
    QString previewTotal() {
        QString total;
        uitest::ModalScript script;
        script.on<ui::MatrixPreviewWin>([&total](ui::MatrixPreviewWin* preview) {
            total = preview->Maxlabel->text();
            preview->CloseButton->click();
        });
        window->findChild<QAction*>(QStringLiteral("MatrixPreviewItem"))->trigger();
        EXPECT_TRUE(script.answered());
        return total;
    }
    // Print on the PDF printer from the print panel; the pages printed.
    int printedPages() {
        CurrentJob->OutputDevice = 2;
        CurrentJob->PrinterName = platform::pdfPrinterName();
        ProgramOptions->ShowPrinterSettings = false;
        window->PrintPanel->PrintOutputButton->click();
        const QString pdf = printing::lastPrintoutFile();
        return QFile::exists(pdf) ? pdftools::pages(pdf) : -1;
    }
    // The programs a Send writes into Sent.plt, Sent1.plt ..: one a plate, one plate a sheet.
    QStringList sentPrograms() const {
        return QDir(folder).entryList({QStringLiteral("Sent*.plt")}, QDir::Files);
    }
    // None left of an earlier send, and the next one's file chooser answered.
    void clearSentPrograms() {
        for (const QString& f : sentPrograms())
            QFile::remove(path(f));
        prompts->clear();
        prompts->answerFile(path(QStringLiteral("Sent.plt")));
    }
    // The machine menu's item of the machine numbered so.
    void sendThroughMachineMenu(int machine) {
        Q_EMIT window->MachineMenu->aboutToShow();
        const std::vector<settings::MachineMenuItem> items = settings::machineMenuItems(*ProgramOptions);
        const QList<QAction*> actions = window->MachineMenu->actions();
        for (size_t i = 0; i < items.size() && i < size_t(actions.size()); ++i)
            if (items[i].tag == machine) actions[qsizetype(i)]->trigger();
    }

    ui::DrawingSurface* surface = nullptr;
};

TEST_F(VariableDataTest, AnImportedWorkbookFillsAVariableTextAndABarcodeOnThePrintedSheet) {
    // The import from the menu shows the table where the user works with it.
    ASSERT_FALSE(window->TabPanelDock->isVisible());
    const QString workbook = writeWorkbook(path(QStringLiteral("Namen.xlsx")));
    ASSERT_FALSE(workbook.isEmpty());
    prompts->answerFile(workbook);
    window->ImportTextListItem->trigger();
    TConvertTextDialog& import = ConvertTextDialog();
    ASSERT_TRUE(import.isVisible());
    import.OKButton->click();
    QApplication::processEvents();
    EXPECT_TRUE(window->TabPanelDock->isVisible());
    ASSERT_EQ(TextList->rowCount(), 4);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(TextList->cell(1, r + 1), QString::fromUtf8(kPeople[r].name));
        EXPECT_EQ(TextList->cell(2, r + 1), QString::fromUtf8(kPeople[r].code));
    }
    EXPECT_EQ(panel->nameEdit()->text(), QStringLiteral("Namen.xlsx"));

    // A click with the tool in the upper part of the plate: the names, at their natural size
    // around the point clicked.
    const TQVObject* plate = CurrentJob->PlateObject();
    const int32_t w = plate->Width, h = plate->Height;
    window->VariableTextTBXItem->trigger();
    acceptEditor(QStringLiteral("1"));
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, onSurface(w / 2, h / 5));
    ASSERT_EQ(variableTextCount(), 1);
    EXPECT_EQ(lastVariableText()->Part->FieldText, QStringLiteral("1"));

    // A drag with the tool over the lower part, then column 2's header: the codes, made a barcode.
    window->VariableTextTBXItem->trigger();
    acceptEditor();
    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, onSurface(w / 10, h * 4 / 10));
    QTest::mouseMove(surface, onSurface(w / 2, h * 6 / 10));
    QTest::mouseMove(surface, onSurface(w * 9 / 10, h * 9 / 10));
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, onSurface(w * 9 / 10, h * 9 / 10));
    ASSERT_EQ(variableTextCount(), 2);
    TQVObject* barcode = lastVariableText();
    ASSERT_TRUE(barcode->Selected);
    clickColumnHeader(2);
    EXPECT_EQ(barcode->Part->FieldText, QStringLiteral("2"));
    EXPECT_EQ(barcode->Part->Lines.size(), 3);
    // The barcode dialog: Code 128 chosen, then OK.
    ObjektSettings->runDialog = [](QDialog& d) {
        auto* zint = qobject_cast<TZintModuleSettings*>(&d);
        if (!zint) return false;
        zint->BarcodeTypeComboBox->setCurrentIndex(
            zint->BarcodeTypeComboBox->findText(QStringLiteral("Code 128"), Qt::MatchStartsWith));
        zint->BarcodeTypeComboBoxChange();
        return zint->OKButtonClick();
    };
    window->SM_BarCodeFontButton->trigger();
    ASSERT_EQ(barcode->Part->FontKind, 2);

    window->TransferTextItem->trigger();
    const TQVObject* names = nullptr;
    for (int i = 1; i < CurrentJob->Count(); ++i)
        if (CurrentJob->Items(i)->Part->FieldText == QStringLiteral("1")) names = CurrentJob->Items(i);
    ASSERT_NE(names, nullptr);
    QStringList expectedNames, expectedCodes;
    for (const Person& p : kPeople) {
        expectedNames << QString::fromUtf8(p.name);
        expectedCodes << QString::fromUtf8(p.code);
    }
    EXPECT_EQ(names->Part->Lines, expectedNames);
    EXPECT_EQ(barcode->Part->Lines, expectedCodes);

    // The matrix preview shows the table's plates, and "1" goes back to the single plate.
    window->MatrixToolbar->OnScreenMatrixPreviewButton->trigger();
    EXPECT_TRUE(MatrixPreviewMode);
    surface->repaint();
    window->MatrixToolbar->OnScreenSingleSignPreviewButton->trigger();
    EXPECT_FALSE(MatrixPreviewMode);
    EXPECT_EQ(barcode->Part->Lines, expectedCodes);

    // Printed to the PDF printer: every row's code is on the sheet, each with its row's name above it.
    CurrentJob->OutputDevice = 2;
    CurrentJob->PrinterName = platform::pdfPrinterName();
    ProgramOptions->ShowPrinterSettings = false;
    window->PrintPanel->AllRangeButton->click();
    window->PrintPanel->PrintOutputButton->click();
    const QString pdf = printing::lastPrintoutFile();
    ASSERT_TRUE(QFile::exists(pdf));
    const QStringList perPage = pdftools::pageSymbols(pdf);
    EXPECT_EQ(perPage, expectedCodes);
    // The names are drawn as glyph outlines, which pdftotext cannot read: each page's first
    // line of ink stands above its barcode, and no two pages carry the same one.
    const QList<QImage> lines = firstInkLines(pdf);
    ASSERT_EQ(lines.size(), perPage.size());
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_FALSE(lines[i].isNull()) << "page " << i + 1;
        for (int j = 0; j < i; ++j)
            EXPECT_NE(lines[i], lines[j]) << "pages " << j + 1 << " and " << i + 1;
    }
}

TEST_F(VariableDataTest, EnterOnTheLastRowAddsNoLabelToThePanelThePreviewOrThePrint) {
    // Five rows, the third one blank: a blank row between filled rows stays a label.
    const TQVObject* text = rowsOnThePlate(5);
    ASSERT_TRUE(text);
    TextList->setCell(1, 3, QString());
    panel->model().reload();
    typeIntoTheLastRow(QStringLiteral("row5"));
    ASSERT_EQ(TextList->rowCount(), 7) << "Enter on the last row adds a row";
    ASSERT_TRUE(TextList->isRowEmpty(6));
    EXPECT_EQ(panel->model().rowCount(), 6) << "the empty row stays in the table";

    EXPECT_TRUE(window->PrintPanel->MaxNoLabel->text().startsWith(panelFigures(5, 5)))
        << window->PrintPanel->MaxNoLabel->text().toStdString();
    EXPECT_EQ(window->PrintPanel->LastPrintValueEdit->text(), QStringLiteral("5"));
    EXPECT_EQ(previewTotal(), QStringLiteral("5"));
    EXPECT_EQ(printedPages(), 5);

    // Text typed into the new row makes it a label, on the panel at once.
    typeIntoTheLastRow(QStringLiteral("row6"));
    ASSERT_EQ(TextList->cell(1, 6), QStringLiteral("row6"));
    EXPECT_TRUE(window->PrintPanel->MaxNoLabel->text().startsWith(panelFigures(6, 6)))
        << window->PrintPanel->MaxNoLabel->text().toStdString();
    EXPECT_EQ(previewTotal(), QStringLiteral("6"));
    EXPECT_EQ(printedPages(), 6);
}

// The number of the factory machine that speaks the engraver language, every machine sending to a file.
int engraverLanguageMachineToFile() {
    core::IniFile machines;
    if (!machines.load(ProgramOptions->MachinesIniPath())) return 0;
    const int count = machines.readInteger(QStringLiteral("GENERAL"), QStringLiteral("MACHINES"), 0);
    for (int i = 1; i <= count; ++i) {
        machines.writeBool(QStringLiteral("MACHINE%1").arg(i), QStringLiteral("ACTIVE"), true);
        machines.writeBool(QStringLiteral("MACHINE%1").arg(i), QStringLiteral("SENDTOFILE"), true);
    }
    if (!machines.save()) return 0;
    ProgramOptions->LoadMachines();
    for (size_t i = 0; i < ProgramOptions->Machines.size(); ++i)
        if (ProgramOptions->Machines[i].Protocol == 0) return int(i) + 1;
    return 0;
}

TEST_F(VariableDataTest, ASendAfterPreviewPrintAndDeleteRowWritesOneProgramALabel) {
    const int engraver = engraverLanguageMachineToFile();
    ASSERT_GT(engraver, 0);
    machine::createOutputState(folder);
    ASSERT_TRUE(rowsOnThePlate(5));
    // The machine menu's item of that machine, and the print panel with the engraver as the job's device.
    const std::function<void()> sends[] = {
        [&] { sendThroughMachineMenu(engraver); },
        [&] {
            ProgramOptions->DefaultIndex = engraver;
            CurrentJob->OutputDevice = 0;
            window->PrintPanel->PrintOutputButton->click();
        },
    };
    for (size_t route = 0; route < std::size(sends); ++route) {
        // The row Enter adds, left empty and typed into.
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "route " << route << (typed ? ", typed sixth row" : ""));
            typeIntoTheLastRow(QStringLiteral("row5"));
            if (typed) typeIntoTheLastRow(QStringLiteral("row6"));
            ASSERT_EQ(TextList->labelCount(), typed ? 6 : 5);
            EXPECT_EQ(previewTotal(), typed ? QStringLiteral("6") : QStringLiteral("5"));
            EXPECT_EQ(printedPages(), typed ? 6 : 5);

            panel->view()->setCurrentIndex(panel->model().index(5, 0));
            panel->findChild<QAction*>(QStringLiteral("TBDeleteRowButton"))->trigger();
            ASSERT_EQ(TextList->labelCount(), 5);
            clearSentPrograms();
            sends[route]();
            EXPECT_EQ(sentPrograms().size(), 5) << machine::deliveryNote().toStdString();
            // Back to five rows for the next case.
            while (TextList->rowCount() > 6)
                DeleteTextRow(TextList->rowCount() - 1);
            panel->model().reload();
        }
    }
}

TEST_F(VariableDataTest, DeleteRowCountsTheRowsLeftOnThePrintPanelAndThePlate) {
    // Four rows, a variable text bound to column 1, the table taken over onto the plate.
    const TQVObject* text = rowsOnThePlate(4);
    ASSERT_TRUE(text);
    ASSERT_EQ(window->PrintPanel->LastPrintValueEdit->text(), QStringLiteral("4"));
    ASSERT_EQ(text->Part->Lines.value(0), QStringLiteral("row1"));

    // "DeleteRow" on the first row: the panel counts three labels, the plate shows the next row.
    panel->view()->setCurrentIndex(panel->model().index(0, 0));
    QAction* deleteRow = panel->findChild<QAction*>(QStringLiteral("TBDeleteRowButton"));
    ASSERT_TRUE(deleteRow);
    deleteRow->trigger();
    ASSERT_EQ(firstColumn(),
              (QStringList{QStringLiteral("row2"), QStringLiteral("row3"), QStringLiteral("row4")}));
    EXPECT_EQ(window->PrintPanel->LastPrintValueEdit->text(), QStringLiteral("3"));
    EXPECT_TRUE(window->PrintPanel->MaxNoLabel->text().startsWith(QStringLiteral("3")))
        << window->PrintPanel->MaxNoLabel->text().toStdString();
    EXPECT_EQ(text->Part->Lines, firstColumn());
}

TEST_F(VariableDataTest, ThePlateAndThePreviewShowTheTableAsItStandsBeforeAnyPrint) {
    // Without "take over texts".
    const TQVObject* text = boundTextOnThePlate(3);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Part->Lines, firstColumn());

    // A cell typed over, and Enter on the last row, its new row typed into.
    typeIntoTheLastRow(QStringLiteral("row3x"));
    typeIntoTheLastRow(QStringLiteral("row4"));
    EXPECT_EQ(text->Part->Lines.mid(0, 4), (QStringList{"row1", "row2", "row3x", "row4"}));
    EXPECT_EQ(text->Part->Lines, firstColumn()) << "the row Enter added is poured empty";

    // A table changed by a route that does not refill the texts itself: the preview does.
    TextList->setCell(1, 1, QStringLiteral("row1y"));
    EXPECT_EQ(previewTotal(), QStringLiteral("4"));
    EXPECT_EQ(text->Part->Lines.value(0), QStringLiteral("row1y"));
}

TEST_F(VariableDataTest, AfterAPrintTheStatusBarShowsTheMatrixJob) {
    ASSERT_TRUE(rowsOnThePlate(2));
    window->UpdatePlateInfo();
    EXPECT_EQ(window->MultipleEngrave->text(), GetLanguageText(59));
    EXPECT_EQ(printedPages(), 2);
    EXPECT_EQ(window->MultipleEngrave->text(), GetLanguageText(58));
}

// --- What a loaded job shows ---

// The plate as it shows, then the matrix preview's first and second page.
QList<QImage> shownPictures(TForm1& w) {
    ui::DrawingSurface& surface = *w.Zeichenflaeche;
    // A window that closed or a layout that changed has settled first.
    QApplication::processEvents();
    QList<QImage> pictures;
    surface.repaint();
    pictures << surface.canvas();
    w.MatrixToolbar->OnScreenMatrixPreviewButton->trigger();
    surface.repaint();
    pictures << surface.canvas();
    w.MatrixToolbar->MatrixNextButton->trigger();
    surface.repaint();
    pictures << surface.canvas();
    w.MatrixToolbar->MatrixPreviousButton->trigger();
    w.MatrixToolbar->OnScreenSingleSignPreviewButton->trigger();
    return pictures;
}

QStringList numbered(const QString& prefix) {
    QStringList cells;
    for (int i = 1; i <= 5; ++i)
        cells << prefix + QString::number(i);
    return cells;
}

// Columns A and B of rows 1 to 5 filled from the two lists.
void fillTable(const QStringList& a, const QStringList& b) {
    TextList->setSize(3, 6);
    for (int32_t r = 1; r <= 5; ++r) {
        TextList->setCell(1, r, a[r - 1]);
        TextList->setCell(2, r, b[r - 1]);
    }
}

class LoadedJobTest : public VariableDataTest {
  protected:
    // A 90 x 60 plate, one on each sheet of the material, with two variable texts bound to
    // columns A and B of a five-row table, saved as "pumps.bxf" with its backup.
    void savePumps() {
        TQVObject* plate = CurrentJob->PlateObject();
        plate->Width = 9000;
        plate->Height = 6000;
        window->FullPageTBXItemClick();
        fillTable(names, codes);
        panel->model().reload();
        for (const char* column : {"1", "2"}) {
            window->VariableTextTBXItem->trigger();
            acceptEditor(QString::fromLatin1(column));
            QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier,
                              onSurface(4500, column[0] == '1' ? 1500 : 3500));
        }
        ASSERT_EQ(variableTextCount(), 2);
        window->TransferTextItem->trigger();
        prompts->answerFile(pumps());
        window->SaveAsJob->trigger();
        ASSERT_TRUE(QFile::exists(pumps()));
        ASSERT_TRUE(QFile::exists(path(QStringLiteral("pumps.bak"))));
    }
    // The texts of the plate by the column each is bound to.
    static std::map<QString, QStringList> boundTexts() {
        std::map<QString, QStringList> shown;
        for (int i = 1; i < CurrentJob->Count(); ++i)
            shown[CurrentJob->Items(i)->Part->FieldText] = CurrentJob->Items(i)->Part->Lines;
        return shown;
    }
    // The plate and the matrix preview's pages are those that show once the table is applied by hand.
    void expectShownAsApplied() {
        const QList<QImage> opened = shownPictures(*window);
        window->TransferTextItem->trigger();
        const QList<QImage> applied = shownPictures(*window);
        ASSERT_EQ(opened.size(), applied.size());
        for (int i = 0; i < opened.size(); ++i)
            EXPECT_TRUE(opened[i] == applied[i]) << "picture " << i;
    }
    // The program ended and started again with these command-line arguments.
    void restartWith(const QStringList& arguments) {
        window.reset();
        prompts->clear();
        window = ui::ProgramBlock(arguments);
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        panel = window->TabPanel;
        surface = window->Zeichenflaeche;
    }

    QString pumps() const { return path(QStringLiteral("pumps.bxf")); }

    const QStringList names = numbered(QStringLiteral("Pump ")), codes = numbered(QStringLiteral("P-10"));
};

TEST_F(LoadedJobTest, EveryRouteThatLoadsAJobShowsWhatItPrintsAtOnce) {
    savePumps();
    if (HasFatalFailure()) return;
    const QString saved = pumps();

    // The job transfer reads its table from a text file; "Open in Quorvel" lists the printed jobs' folder.
    ProgramOptions->DirText = folder;
    ProgramOptions->DirAutoJob = folder;
    ProgramOptions->AutoJobCreateJobFile = true;
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("Printed")));
    ASSERT_TRUE(QFile::copy(saved, path(QStringLiteral("Printed/pumps.bxf"))));
    QStringList listed;
    for (int i = 0; i < 5; ++i)
        listed << names[i] + ProgramOptions->DivString + codes[i];
    {
        QFile list(path(QStringLiteral("pumps.txt")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(listed.join(QStringLiteral("\r\n")).toLatin1());
    }
    // Start, colour, text file, layout, count, size, no logo (colour, file, x, y), no diagram (colour), title.
    const QStringList transfer = {QStringLiteral(":START"), QStringLiteral("0;0;0"), path(QStringLiteral("pumps.txt")),
                                  saved, QStringLiteral("5"), QStringLiteral("90 x 60"), QStringLiteral("0"),
                                  QStringLiteral("0;0;0"), QString(), QStringLiteral("0"), QStringLiteral("0"),
                                  QStringLiteral("0"), QStringLiteral("0;0;0"), QString(), QString(), QString(),
                                  QString(), QStringLiteral("Pumps")};
    // The transfer shows its job; it is not printed here, as a print fills the texts itself.
    ui::setJobTransferOutput({});
    // A backup of a printer job asks for the printer: kept as it is.
    const auto previousDialog = ui::TPrintPanel::printDialog();
    ui::TPrintPanel::printDialog() = [](QPrinter&, QWidget*) { return false; };

    const QStringList others = numbered(QStringLiteral("Valve ")), otherCodes = numbered(QStringLiteral("V-20"));
    const QStringList none{QString()};
    struct Case {
        const char* name;
        bool tableBefore; // the user holds another table when the job is loaded
        std::function<void()> load;
        QStringList first, second; // what the texts of columns A and B then print
    };
    const Case cases[] = {
        {"File > Open, taking the file's table", false,
         [&] {
             prompts->answerFile(saved);
             prompts->answer(PromptResult::Yes);
             window->OpenTBXItem->trigger();
         },
         names, codes},
        {"File > Open, keeping the current table", true,
         [&] {
             prompts->answerFile(saved);
             prompts->answer(PromptResult::No);
             window->OpenTBXItem->trigger();
         },
         others, otherCodes},
        {"Load backup", false,
         [&] {
             prompts->answerFile(path(QStringLiteral("pumps.bak")));
             window->LoadBackupTBXItem->trigger();
         },
         none, none}, // a backup carries no table, and it always takes the one it carries
        {"the start page with the file named at start, no table held", false,
         [&] {
             NewDialog->logic().setGivenFileName(saved);
             NewDialog->logic().SpeedButton3Click();
             EXPECT_EQ(prompts->messageCount(), 0);
         },
         names, codes},
        {"the start page with the file named at start, keeping the table held", true,
         [&] {
             prompts->answer(PromptResult::No);
             NewDialog->logic().setGivenFileName(saved);
             NewDialog->logic().SpeedButton3Click();
             EXPECT_EQ(prompts->messageCount(), 1);
         },
         others, otherCodes},
        {"the start page's layout as a new plate, no table held", false,
         [&] {
             ui::setLayoutRecordHook([] { return false; });
             prompts->answerFile(saved);
             NewDialog->logic().SpeedButton4Click();
             ui::setLayoutRecordHook(nullptr);
         },
         names, codes},
        {"a layout, which starts with an empty table", true,
         [&] {
             prompts->answerFile(saved);
             window->OpenLayout->trigger();
         },
         none, none},
        {"Open in Quorvel", false,
         [&] {
             window->StartAutoJobMenueItem->trigger();
             labels::TAutoJobProcessDlg& jobs = *labels::AutoJobProcessDlg;
             ASSERT_EQ(jobs.FileListBox->count(), 1);
             jobs.FileListBox->setCurrentRow(0);
             jobs.OpenInVanorButton->click();
         },
         names, codes},
        {"the job-transfer window", false,
         [&] {
             QFile file(TCMDLineImportDialog::transferFileName());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(transfer.join(QStringLiteral("\r\n")).toLatin1());
             file.close();
             window->CMDLineImportItem->trigger();
             auto* dialog = window->findChild<TCMDLineImportDialog*>();
             ASSERT_TRUE(dialog);
             ASSERT_EQ(dialog->ProcessJobTransferFile(), ui::TransferResult::Loaded);
             dialog->CancelButton->click();
         },
         names, codes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // As after a restart: an empty job and the start table, or the table the user holds.
        CurrentJob->Clear();
        TextList->reset();
        if (c.tableBefore) fillTable(others, otherCodes);
        panel->model().reload();
        CurrentJob->MarkSaved();
        panel->nameEdit()->setText(QStringLiteral("raeume.csv"));
        prompts->clear();
        c.load();
        if (HasFatalFailure()) return;
        ASSERT_EQ(variableTextCount(), 2);
        // The panel shows the table the plate now holds without a click, and its name field
        // names it: a table kept keeps its name, a table replaced takes the plate's (here none).
        EXPECT_EQ(panel->view()->verticalHeader()->count(), TextList->rowCount() - 1);
        EXPECT_EQ(panel->view()->horizontalHeader()->count(), TextList->columnCount() - 1);
        EXPECT_EQ(panel->nameEdit()->text(),
                  c.first == others ? QStringLiteral("raeume.csv") : QStringLiteral(" ---------- "));

        std::map<QString, QStringList> shown = boundTexts();
        EXPECT_EQ(shown[QStringLiteral("1")].join(u'|').toStdString(), c.first.join(u'|').toStdString());
        EXPECT_EQ(shown[QStringLiteral("2")].join(u'|').toStdString(), c.second.join(u'|').toStdString());
        expectShownAsApplied();
    }
    ui::TPrintPanel::printDialog() = previousDialog;
}

TEST_F(LoadedJobTest, APlateNamedOnTheCommandLineShowsItsTableAndKeepsItForTheNextSave) {
    savePumps();
    if (HasFatalFailure()) return;
    // The table as the file stores it.
    core::BinaryWriter block;
    texttable::writeTextTableBlock(block, *TextList);
    const QByteArray table = block.take();
    auto stored = [this] {
        QFile file(pumps());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    ASSERT_TRUE(stored().contains(table));

    restartWith({pumps()});
    if (HasFatalFailure()) return;
    ASSERT_EQ(CurrentJob->FileName, pumps());
    EXPECT_EQ(prompts->messageCount(), 0) << "no table was held: nothing to ask";
    // The plate and the matrix preview show row 1 on.
    std::map<QString, QStringList> shown = boundTexts();
    EXPECT_EQ(shown[QStringLiteral("1")], names);
    EXPECT_EQ(shown[QStringLiteral("2")], codes);
    expectShownAsApplied();

    // File > Save, nothing else done: the table stays in the file.
    window->Speichern2->trigger();
    EXPECT_TRUE(stored().contains(table));
}

TEST_F(LoadedJobTest, AfterEveryLoadTheMachineMenuSendsAFilledTablesLabelsOrTheCountTheFileStored) {
    const int engraver = engraverLanguageMachineToFile();
    ASSERT_GT(engraver, 0);
    machine::createOutputState(folder);
    // Saved after five labels were printed: the file stores their count.
    savePumps();
    if (HasFatalFailure()) return;
    window->PrintPanel->AllRangeButton->click();
    ASSERT_EQ(printedPages(), 5);
    ASSERT_EQ(CurrentJob->PlateCount, 5);
    CurrentJob->OutputDevice = 0;
    window->Speichern2->trigger();
    ASSERT_TRUE(CurrentJob->Saved());

    const QStringList threeRows{QStringLiteral("Valve 1"), QStringLiteral("Valve 2"), QStringLiteral("Valve 3")};
    struct Case {
        const char* name;
        std::function<void()> load;
        int labels;   // the panel's count after the load
        int programs; // what the Send then writes
    };
    const Case cases[] = {
        {"File > Open, keeping the current table",
         [&] {
             prompts->answerFile(pumps());
             prompts->answer(PromptResult::No);
             window->OpenTBXItem->trigger();
         },
         3, 3},
        // Both start with the empty table, which makes one label; the file's five plates hold.
        {"Open as layout",
         [&] {
             prompts->answerFile(pumps());
             window->OpenLayout->trigger();
         },
         1, 5},
        {"Load backup",
         [&] {
             prompts->answerFile(path(QStringLiteral("pumps.bak")));
             window->LoadBackupTBXItem->trigger();
         },
         1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextList->setSize(2, 4);
        for (int32_t r = 1; r <= 3; ++r)
            TextList->setCell(1, r, threeRows[r - 1]);
        panel->model().reload();
        CurrentJob->MarkSaved();
        prompts->clear();
        c.load();
        ASSERT_EQ(TextList->labelCount(), c.labels);
        EXPECT_EQ(window->PrintPanel->LastPrintValueEdit->text(), QString::number(c.labels));
        clearSentPrograms();
        sendThroughMachineMenu(engraver);
        EXPECT_EQ(sentPrograms().size(), c.programs) << machine::deliveryNote().toStdString();
    }
}

TEST_F(LoadedJobTest, WithoutATableTheMachineMenuSendsTheCountAnEarlierOutputLeft) {
    const int engraver = engraverLanguageMachineToFile();
    ASSERT_GT(engraver, 0);
    machine::createOutputState(folder);
    TextList->reset();
    panel->model().reload();
    ASSERT_FALSE(TextList->holdsData());
    // Four plates, as a range printed before leaves them in the matrix and the job.
    PlateMatrix->PlateCount = 4;
    CurrentJob->PlateCount = 4;
    clearSentPrograms();
    sendThroughMachineMenu(engraver);
    EXPECT_EQ(sentPrograms().size(), 4) << machine::deliveryNote().toStdString();
}

TEST_F(LoadedJobTest, EveryLoadKeepsTheCountTheFileStoredUnlessTheTableHoldsData) {
    const int engraver = engraverLanguageMachineToFile();
    ASSERT_GT(engraver, 0);
    machine::createOutputState(folder);
    // Engraved as seven copies through the print panel without table data, then saved.
    TextList->reset();
    panel->model().reload();
    ProgramOptions->DefaultIndex = engraver;
    CurrentJob->OutputDevice = 0;
    window->PrintPanel->NoOfCopiesEdit->setText(QStringLiteral("7"));
    window->PrintPanel->NoOfCopiesEditExit();
    clearSentPrograms();
    window->PrintPanel->PrintOutputButton->click();
    ASSERT_EQ(sentPrograms().size(), 7);
    ASSERT_EQ(CurrentJob->PlateCount, 7);
    const QString seven = path(QStringLiteral("seven.bxf")), three = path(QStringLiteral("three.bxf")),
                  blank = path(QStringLiteral("blank.bxf"));
    prompts->answerFile(seven);
    window->SaveAsJob->trigger();
    // The same job with a table of three labels, saved while the count is still seven.
    TextList->setSize(2, 4);
    for (int32_t r = 1; r <= 3; ++r)
        TextList->setCell(1, r, QStringLiteral("Valve %1").arg(r));
    panel->model().reload();
    ASSERT_EQ(CurrentJob->PlateCount, 7);
    prompts->answerFile(three);
    window->SaveAsJob->trigger();
    // The same job whose table holds only blanks: no label, so no table data.
    for (int32_t r = 1; r <= 3; ++r)
        TextList->setCell(1, r, QStringLiteral(" "));
    panel->model().reload();
    ASSERT_EQ(CurrentJob->PlateCount, 7);
    prompts->answerFile(blank);
    window->SaveAsJob->trigger();
    for (const QString& saved : {seven, three, blank})
        ASSERT_TRUE(QFile::exists(saved)) << saved.toStdString();

    // "Open in Quorvel" lists the printed jobs' folder; the job transfer reads its table from a text file.
    ProgramOptions->DirText = folder;
    ProgramOptions->DirAutoJob = folder;
    ProgramOptions->AutoJobCreateJobFile = true;
    const QString printed = path(QStringLiteral("Printed"));
    {
        QFile list(path(QStringLiteral("three.txt")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("Valve 1\r\nValve 2\r\nValve 3");
    }
    ui::setJobTransferOutput({});
    const std::map<std::string, std::function<void(const QString&)>> routes = {
        {"File > Open",
         [&](const QString& file) {
             prompts->answerFile(file);
             prompts->answer(PromptResult::Yes); // asked only when the file brings a table
             window->OpenTBXItem->trigger();
         }},
        {"Open as layout",
         [&](const QString& file) {
             prompts->answerFile(file);
             window->OpenLayout->trigger();
         }},
        {"Load backup",
         [&](const QString& file) {
             prompts->answerFile(QString(file).replace(QLatin1String(".bxf"), QLatin1String(".bak")));
             window->LoadBackupTBXItem->trigger();
         }},
        {"the start page",
         [&](const QString& file) {
             NewDialog->logic().setGivenFileName(file);
             NewDialog->logic().SpeedButton3Click();
         }},
        {"the start page's layout as a new plate",
         [&](const QString& file) {
             ui::setLayoutRecordHook([] { return false; });
             prompts->answerFile(file);
             NewDialog->logic().SpeedButton4Click();
             ui::setLayoutRecordHook(nullptr);
         }},
        {"Open in Quorvel",
         [&](const QString& file) {
             QDir(printed).removeRecursively();
             ASSERT_TRUE(QDir().mkpath(printed));
             ASSERT_TRUE(QFile::copy(file, QDir(printed).filePath(QFileInfo(file).fileName())));
             window->StartAutoJobMenueItem->trigger();
             labels::TAutoJobProcessDlg& jobs = *labels::AutoJobProcessDlg;
             jobs.UpdateFileListBoxButton->click();
             ASSERT_EQ(jobs.FileListBox->count(), 1);
             jobs.FileListBox->setCurrentRow(0);
             jobs.OpenInVanorButton->click();
         }},
        {"the job-transfer window",
         [&](const QString& file) {
             // :START, colour, texts, layout, count, size, no logo (+4 lines), no diagram (+5 lines), title.
             const QString transfer =
                 QStringLiteral(":START|0;0;0|%1|%2|3|90 x 60|0|0;0;0||0|0|0|0;0;0|||||Valves")
                     .arg(path(QStringLiteral("three.txt")), file);
             QFile list(TCMDLineImportDialog::transferFileName());
             ASSERT_TRUE(list.open(QIODevice::WriteOnly));
             list.write(transfer.split(u'|').join(QStringLiteral("\r\n")).toLatin1());
             list.close();
             window->CMDLineImportItem->trigger();
             auto* dialog = window->findChild<TCMDLineImportDialog*>();
             ASSERT_TRUE(dialog);
             ASSERT_EQ(dialog->ProcessJobTransferFile(), ui::TransferResult::Loaded);
             dialog->CancelButton->click();
         }},
        // Last: a new start forgets the folders set above.
        {"the command line",
         [&](const QString& file) {
             restartWith({file});
             machine::createOutputState(folder);
         }},
    };
    struct Case {
        const char* route;
        const QString& file;
        int programs; // what the machine menu's Send then writes
    };
    // Without table data the seven plates the file stored hold; a table taken with the file makes three.
    // A table of blanks holds no label, so no data.
    const Case cases[] = {
        {"File > Open", seven, 7},
        {"File > Open", three, 3},
        {"File > Open", blank, 7},
        {"Open as layout", seven, 7},
        {"Open as layout", three, 7}, // a layout starts with an empty table
        {"Load backup", seven, 7},
        {"Load backup", three, 7}, // a backup carries no table
        {"the start page", seven, 7},
        {"the start page", three, 3},
        {"the start page", blank, 7},
        {"the start page's layout as a new plate", seven, 7},
        {"the start page's layout as a new plate", three, 3},
        {"the start page's layout as a new plate", blank, 7},
        {"Open in Quorvel", seven, 7},
        {"Open in Quorvel", three, 3},
        {"Open in Quorvel", blank, 7},
        {"the job-transfer window", seven, 3}, // its text file holds three labels
        {"the command line", seven, 7},
        {"the command line", three, 3},
        {"the command line", blank, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.route) + ", " + QFileInfo(c.file).fileName().toStdString());
        // As after a restart: an empty table and a single plate.
        TextList->reset();
        panel->model().reload();
        PlateMatrix->PlateCount = 1;
        CurrentJob->PlateCount = 1;
        CurrentJob->MarkSaved();
        prompts->clear();
        routes.at(c.route)(c.file);
        if (HasFatalFailure()) return;
        ASSERT_EQ(QFileInfo(CurrentJob->FileName).completeBaseName().toLower(),
                  QFileInfo(c.file).completeBaseName());
        clearSentPrograms();
        sendThroughMachineMenu(engraver);
        EXPECT_EQ(sentPrograms().size(), c.programs) << machine::deliveryNote().toStdString();
    }
}

TEST_F(LoadedJobTest, ALookLeavesTheJobUnchanged) {
    savePumps();
    if (HasFatalFailure()) return;
    ui::DrawingSurface& view = *surface;
    const TQVObject* plate = CurrentJob->PlateObject();
    struct Case {
        const char* name;
        std::function<void()> look;
    };
    const Case cases[] = {
        {"File > Matrix preview", [&] { EXPECT_EQ(previewTotal(), QStringLiteral("5")); }},
        {"the matrix preview on the plate, paged on and back",
         [&] {
             window->MatrixToolbar->OnScreenMatrixPreviewButton->trigger();
             view.repaint();
             window->MatrixToolbar->MatrixNextButton->trigger();
             view.repaint();
             window->MatrixToolbar->MatrixPreviousButton->trigger();
             window->MatrixToolbar->OnScreenSingleSignPreviewButton->trigger();
             view.repaint();
         }},
        {"the page view",
         [&] {
             window->PreviewTBXItem->trigger();
             ASSERT_TRUE(window->FullScreenPreview);
             window->FullScreenPreview->repaint();
             window->FullScreenPreview->CloseButton->click();
             view.repaint();
         }},
        {"zoom in, back, whole plate, all objects",
         [&] {
             window->ZoomInTBXItem->trigger();
             drag(onSurface(1000, 1000), onSurface(plate->Width / 2, plate->Height / 2));
             view.repaint();
             window->ZoomOutTBXItem->trigger();
             window->AllObjZoomTBXItem->trigger();
             view.repaint();
             window->FullPageTBXItem->trigger();
             view.repaint();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The job as File > Open leaves it, its table taken.
        prompts->clear();
        prompts->answerFile(pumps());
        prompts->answer(PromptResult::Yes);
        window->OpenTBXItem->trigger();
        ASSERT_EQ(CurrentJob->FileName, pumps());
        ASSERT_TRUE(CurrentJob->Saved());
        c.look();
        if (HasFatalFailure()) return;
        QApplication::processEvents();
        EXPECT_TRUE(CurrentJob->Saved());
    }
    // Nothing to save: Open asks no question before its file chooser.
    prompts->clear();
    window->OpenTBXItem->trigger();
    EXPECT_EQ(prompts->messageCount(), 0);
}

// The picture a save stored, and how many of its objects open selected.
QImage storedPicture(const QString& file) {
    TQVJob probe;
    QImage picture;
    return readPlateFilePreview(file, probe, picture) ? picture : QImage();
}
int storedSelectedObjects(const QString& file) {
    TQVJob probe;
    if (!probe.LoadJob(file)) return -1;
    int selected = 0;
    for (int i = 1; i < probe.Count(); ++i)
        selected += probe.Items(i)->Selected != 0;
    return selected;
}

TEST_F(LoadedJobTest, EverySaveStoresThePictureAndTheObjectsWithoutTheSelection) {
    savePumps();
    if (HasFatalFailure()) return;
    ProgramOptions->SaveBackup = true;
    ProgramOptions->DirTemplate = folder;
    // Each route saves the job under the name chosen; the file of the stored extension then holds it.
    struct Case {
        const char* name;
        const char* chosen;
        std::function<void()> save;
        const char* stored;
    };
    const Case cases[] = {
        {"plate file", ".bxf", [&] { window->SaveAsJob->trigger(); }, ".bxf"},
        {"backup", ".bxf", [&] { window->SaveAsJob->trigger(); }, ".bak"},
        {"layout file", ".blf", [&] { window->SaveAsLayout->trigger(); }, ".blf"},
        {"matrix template", ".vtp",
         [&] {
             printing::OrderRunOptions order;
             order.buildSheet = false;
             EXPECT_TRUE(printing::runOrder(order, {}));
         },
         ".bxf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage pictures[2];
        for (const bool all : {false, true}) {
            // The job as File > Open leaves it, then everything selected or nothing.
            prompts->clear();
            prompts->answerFile(pumps());
            prompts->answer(PromptResult::Yes);
            window->OpenTBXItem->trigger();
            ASSERT_EQ(CurrentJob->FileName, pumps());
            if (all) {
                window->SelectAllMenuItem->trigger();
                ASSERT_GT(CurrentSelection->SelectedObjectCount(), 0);
                surface->repaint();
            }
            const QString stem = QString::fromLatin1(c.name).replace(u' ', u'-') + (all ? u'1' : u'0');
            prompts->answerFile(path(stem + QLatin1String(c.chosen)));
            c.save();
            const QString file = path(stem + QLatin1String(c.stored));
            ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
            EXPECT_EQ(storedSelectedObjects(file), 0) << (all ? "all selected" : "none selected");
            pictures[all] = storedPicture(file);
        }
        ASSERT_FALSE(pictures[0].isNull());
        EXPECT_TRUE(pictures[1] == pictures[0]) << "the picture shows the selection";
    }
}

} // namespace
