// Commands that open a modal window, walked to their end through the window's
// own buttons and keys: the matrix preview's two prints, the layout wizard's
// last page, the compact bar's text table.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest/QTest>
#include <vector>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/Printers.h"
#include "printing/OutputDispatch.h"
#include "printing/PdfTools.h"
#include "printing/PrinterOutput.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"
#include "model/TextGrid.h"
#include "ui/wizards/LayoutWizard.h"
#include "ui/output/MatrixPreviewWin.h"
#include "ui/ModalScript.h"
#include "ui/ProgramWindowFixture.h"
#include "ui/text/TextEdit.h"
#include "ui/UiFixture.h"
#include "ui/VariableTextEditorScript.h"

namespace {

class ModalFlowsTest : public uitest::ProgramWindowFixture {
  protected:
    void SetUp() override {
        ProgramWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Four labels: a text table of four rows and a variable text on its column.
    void fourLabels() {
        TextList->reset();
        TextList->setSize(2, 5);
        for (int r = 1; r <= 4; ++r)
            TextList->setCell(1, r, QStringLiteral("Schild %1").arg(r));
        const TQVObject* plate = CurrentJob->PlateObject();
        window->VariableTextTBXItem->trigger();
        uitest::acceptVariableTextEditor(QStringLiteral("1"));
        QTest::mouseClick(window->Zeichenflaeche, Qt::LeftButton, Qt::NoModifier,
                          onSurface(plate->Width / 2, plate->Height / 2));
        window->MarkTBXItem->trigger();
        CurrentJob->OutputDevice = 2;
        CurrentJob->PrinterName = platform::pdfPrinterName();
        ProgramOptions->ShowPrinterSettings = false;
    }
    QAction* matrixPreviewItem() const { return window->findChild<QAction*>(QStringLiteral("MatrixPreviewItem")); }
    // The word a print to the PDF printer leaves.
    static QString printedTo(const QString& pdf) {
        return GetLanguageText(printing::kTextPrintedToPdf).arg(QDir::toNativeSeparators(pdf));
    }
};

TEST_F(ModalFlowsTest, TheMatrixPreviewPrintsTheShownPageOnTheJobsPrinter) {
    fourLabels();
    QAction* item = matrixPreviewItem();
    ASSERT_TRUE(item);
    int pagesShown = 0;
    uitest::ModalScript script;
    script.on<ui::MatrixPreviewWin>([&](ui::MatrixPreviewWin* win) {
        pagesShown = win->paging().pageCount();
        win->PrintSideButton->click();
        win->CloseButton->click();
    });
    item->trigger();
    ASSERT_TRUE(script.answered());
    ASSERT_FALSE(script.timedOut());
    ASSERT_GE(pagesShown, 1);

    ASSERT_EQ(prompts->messageCount(), 1) << prompts->lastMessage().toStdString();
    const QString pdf = printing::lastPrintoutFile();
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(prompts->lastMessage(), printedTo(pdf));
    ASSERT_TRUE(QFileInfo(pdf).isFile());
    EXPECT_TRUE(QFileInfo(pdf).absolutePath().startsWith(QDir(platform::printoutFolder()).absolutePath()));
    EXPECT_EQ(pdftools::pages(pdf), 1); // the shown page alone
}

TEST_F(ModalFlowsTest, PagingTheMatrixPreviewShowsEachPageAlone) {
    fourLabels();
    window->TransferTextItem->trigger();
    // The pictures of the preview's pages, paged with ">", and the labels a page holds.
    const auto pagesShown = [this](int32_t& perPage) {
        std::vector<QImage> pages;
        uitest::ModalScript script;
        script.on<ui::MatrixPreviewWin>([&](ui::MatrixPreviewWin* win) {
            perPage = win->paging().lastPlate() - win->paging().firstPlate() + 1;
            for (int k = 0; k < win->paging().pageCount(); ++k) {
                if (k > 0) win->NextButton->click();
                pages.push_back(win->page().copy());
            }
            win->CloseButton->click();
        });
        matrixPreviewItem()->trigger();
        EXPECT_TRUE(script.answered());
        EXPECT_FALSE(script.timedOut());
        return pages;
    };
    ASSERT_TRUE(window->width() < 1280 || window->height() < 860); // fitted to the test's screen
    int32_t perPage = 0;
    const std::vector<QImage> paged = pagesShown(perPage);
    ASSERT_GE(paged.size(), 2u);
    ASSERT_EQ(perPage, 1); // one label a page: each page holds one text
    const auto ink = [](const QImage& page) {
        int n = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                n += qGray(page.pixel(x, y)) < 128;
        return n;
    };
    const int first = ink(paged[0]);
    ASSERT_GT(first, 0);
    // "Schild 2" alone, not drawn over "Schild 1".
    EXPECT_NE(paged[0], paged[1]);
    EXPECT_LT(ink(paged[1]), first * 5 / 4);
    // Each page at the preview's own scale and place, the first as the next, though the
    // editor behind, fitted to the small screen, repaints at its own zoom meanwhile.
    const auto inkBox = [](const QImage& page) {
        QRect box;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect one = inkBox(paged[0]), two = inkBox(paged[1]);
    EXPECT_EQ(one.topLeft(), two.topLeft());
    EXPECT_EQ(one.height(), two.height());
    EXPECT_NEAR(one.width(), two.width(), one.width() / 10);
}

TEST_F(ModalFlowsTest, APagePrintedFromTheMatrixPreviewCarriesNoSelection) {
    fourLabels();
    window->TransferTextItem->trigger();
    window->SelectAllMenuItem->trigger();
    TQVObject* text = CurrentJob->Items(1);
    ASSERT_EQ(text->Selected, 1);
    text->EngravingType = 1; // printed (a text not engraved is left off the page)
    uitest::ModalScript script;
    script.on<ui::MatrixPreviewWin>([&](ui::MatrixPreviewWin* win) {
        win->PrintSideButton->click();
        win->CloseButton->click();
    });
    matrixPreviewItem()->trigger();
    ASSERT_TRUE(script.answered());
    ASSERT_FALSE(script.timedOut());
    const QString pdf = printing::lastPrintoutFile();
    ASSERT_TRUE(QFileInfo(pdf).isFile());

    const QImage page = pdftools::pageImage(pdf, 150).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    int inked = 0, coloured = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c(page.pixel(x, y));
            inked += qGray(c.rgb()) < 250;
            // The selection colour, also where a thin line is blended into the paper.
            coloured += c.red() - c.green() > 40 && c.blue() - c.green() > 40;
        }
    EXPECT_GT(inked, 0); // the text is printed
    EXPECT_EQ(coloured, 0);
    EXPECT_EQ(text->Selected, 1); // the window's selection stays
}

TEST_F(ModalFlowsTest, TheMatrixPreviewsPrintRunsTheMainPrint) {
    fourLabels();
    uitest::ModalScript script;
    bool closedFirst = false;
    int pagesShown = 0;
    script.on<ui::MatrixPreviewWin>([&](ui::MatrixPreviewWin* win) {
        pagesShown = win->paging().pageCount();
        QObject::connect(win, &QDialog::finished, [&] { closedFirst = prompts->messageCount() == 0; });
        win->PrintAllButton->click();
    });
    matrixPreviewItem()->trigger();
    ASSERT_TRUE(script.answered());
    ASSERT_FALSE(script.timedOut());
    EXPECT_TRUE(closedFirst); // the window is gone before the print speaks

    ASSERT_EQ(prompts->messageCount(), 1) << prompts->lastMessage().toStdString();
    const QString pdf = printing::lastPrintoutFile();
    ASSERT_TRUE(QFileInfo(pdf).isFile());
    EXPECT_EQ(prompts->lastMessage(), printedTo(pdf));
    // The whole table, as the preview paged it, not the shown page alone.
    ASSERT_GE(pagesShown, 2);
    EXPECT_EQ(pdftools::pages(pdf), pagesShown);
}

TEST_F(ModalFlowsTest, TheLayoutWizardsLastPageFinishesWithEnter) {
    // The material layout set-up the option adds after the wizard is a window of its own.
    ProgramOptions->ShowMaterialLayoutSetup = false;
    const int before = CurrentJob->Count();
    int pages = 0, pressed = 0;
    bool finished = false;
    uitest::ModalScript script;
    script.on<TLayoAs>([&](TLayoAs* wizard) {
        pages = wizard->Pages->count();
        // Enter on every page: the pages step on, the last one builds the layout.
        while (wizard->isVisible() && pressed <= pages) {
            QWidget* focus = wizard->focusWidget();
            QTest::keyClick(focus ? focus : wizard, Qt::Key_Return);
            ++pressed;
        }
        finished = !wizard->isVisible() && wizard->result() == QDialog::Accepted;
    });
    window->LayoutWizTBXItem->trigger();
    ASSERT_TRUE(script.answered());
    ASSERT_FALSE(script.timedOut());
    ASSERT_GE(pages, 2);
    EXPECT_TRUE(finished);
    EXPECT_EQ(pressed, pages); // one Enter a page, the last one finishing
    EXPECT_EQ(CurrentJob->LayoutWizardJob, 1);
    EXPECT_GT(CurrentJob->Count(), before);
}

TEST_F(ModalFlowsTest, TheCompactBarsTextTableButtonOpensTheTextTable) {
    TQVObject* block = uitest::addTwoLetterBlock(TextFlag);
    ASSERT_TRUE(block);
    const QString line = block->GetLine(1);
    ASSERT_FALSE(line.isEmpty());
    QString shown;
    bool modal = false;
    uitest::ModalScript script;
    script.on<ui::TTextEdit>([&](ui::TTextEdit* editor) {
        modal = editor->isModal();
        QTableWidget* grid = editor->Grids[0];
        for (int r = 0; r < grid->rowCount() && shown.isEmpty(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                if (grid->item(r, c) && grid->item(r, c)->text().startsWith(line)) shown = line;
        editor->CancelButton->click();
    });
    window->SM_TextEdiItem->trigger();
    ASSERT_TRUE(script.answered());
    ASSERT_FALSE(script.timedOut());
    EXPECT_TRUE(modal);
    EXPECT_EQ(shown, line);
}

} // namespace
