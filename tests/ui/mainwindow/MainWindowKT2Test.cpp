// The KT2 tab as the program starts it: raw file transfer moved there from
// the File menu, and its "Drucken" through the dispatcher with the print
// panel's progress bar stepping over the pages.
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include "ui/ProgramWindowFixture.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/RawPrinter.h"
#include "settings/ProgramOption.h"
#include "support/TestFiles.h"
#include "texttable/Globals.h"
#include "texttable/TextTable.h"
#include "ui/output/KT2Panel.h"
#include "ui/output/PrintPanel.h"

namespace {

// Returns a marker text for a file that cannot be opened, so that a comparison shows the failure
// instead of an empty result that looks like an empty file.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

class MainWindowKT2Test : public uitest::ProgramWindowFixture {
  protected:
    // The base class starts the program first, since the current job must exist before its printer
    // name can be set. Raw output then goes into a fresh folder for each test, so the file counts
    // below start from zero.
    void SetUp() override {
        ProgramWindowFixture::SetUp();
        sink_ = testsupport::makeTempFolder(QStringLiteral("sink"));
        platform::setRawSinkFolder(sink_);
        CurrentJob->PrinterName = QString(); // the file sink
    }
    // The sink folder is set through a free function and outlives the fixture, so it is taken back
    // here before the next test runs.
    void TearDown() override {
        platform::setRawSinkFolder(QString());
        ProgramWindowFixture::TearDown();
    }
    QStringList sinkFiles() const { return QDir(sink_).entryList(QDir::Files, QDir::Name); }
    QString sink_;
};

TEST_F(MainWindowKT2Test, FileTransferIsOnTheKT2TabNotInTheFileMenu) {
    ui::TKT2Panel* tab = window->KTPrintingPage;
    ASSERT_TRUE(tab);
    EXPECT_EQ(window->PrintOutputControl->tabText(window->PrintOutputControl->indexOf(tab)),
              QStringLiteral("KT2"));
    EXPECT_FALSE(window->FileMenu->actions().contains(window->SendFileToPrinterButton));
    // The literal is split after \x01 because F and E are hex digits and would be read as part of
    // the escape. The length is given as 21 because the data holds a zero byte, at which a plain C
    // string would end.
    const QByteArray bytes("\x01"
                           "FE----r--------\x17\r\n\x00\xff",
                           21);
    prompts->answerFile(testsupport::writeTestFile(testsupport::makeTempFolder(QStringLiteral("raw")),
                                                   QStringLiteral("feed.prn"), bytes));
    // The click asks for a file, so the answer has to be queued before it.
    tab->SendFileToPrinterButton->click();
    ASSERT_EQ(sinkFiles().size(), 1);
    EXPECT_EQ(readAll(sink_ + u'/' + sinkFiles()[0]), bytes);
}

TEST_F(MainWindowKT2Test, PrintingOnTheTabRunsTheLabelPrinterWhateverTheJobsDevice) {
    CurrentJob->OutputDevice = 2;
    TQVObject* plate = CurrentJob->PlateObject();
    // The plate and the page below are both 5000 by 2500, which leaves room for a single label on
    // a page.
    plate->Width = plate->BoxRight = 5000;
    plate->Height = plate->BoxBottom = 2500;
    CurrentJob->PrintLayout = TSheetLayout();
    CurrentJob->PrintLayout.PageWidth = 5000;
    CurrentJob->PrintLayout.PageHeight = 2500;
    CurrentJob->PrintedCounter = 0;
    // Row 0 and column 0 are headings, so a 2 by 2 table has one row of data. One row times three
    // copies gives the three pages expected below.
    TextList->setSize(2, 2);
    ProgramOptions->Copies = 3;
    ProgramOptions->ResetNoOfCopies = false;
    window->KTPrintingPage->KT_Print_Button->click();
    // One row, three copies, one label a page.
    EXPECT_EQ(CurrentJob->PrintedCounter, 3);
    EXPECT_EQ(CurrentJob->OutputDevice, 2);
    EXPECT_EQ(window->PrintPanel->OutPutProgress->maximum(), 3);
    EXPECT_EQ(window->PrintPanel->OutPutProgress->value(), 3);
    // The three pages go out as one document and therefore as one file.
    ASSERT_EQ(sinkFiles().size(), 1);
    // The literal is split for the same reason as above: A is a hex digit and would extend the
    // escape.
    EXPECT_TRUE(readAll(sink_ + u'/' + sinkFiles()[0])
                    .startsWith("\x01"
                                "AX0000014240050001\x17\x0A"));
    EXPECT_TRUE(window->isEnabled());
}

} // namespace
