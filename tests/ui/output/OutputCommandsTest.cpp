/*
 * Triggers the output commands of the main window through menus, toolbar and keys and checks where
 * each one ends up. The commands call through the replaceable functions in outputRoutes; the
 * fixture fills most of them with recorders that append to routes, and single tests put in others
 * or the real engraving. Laser pointer readings come from a queue, prompts from scripted answers,
 * so both must be filled before the command is triggered. Job, options, selection and spooler are
 * globals, which is why tests put back flags such as OutputBusy themselves.
 */
#include "ui/output/OutputCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>
#include <deque>
#include <functional>

#include "language/LanguageText.h"
#include "machine/EngraveJob.h"
#include "machine/MachineQuery.h"
#include "machine/Transport.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "printing/OutputDispatch.h"
#include "printing/PrinterOutput.h"
#include "printing/dialogs/PrintJobInfoWin.h"
#include "printing/dialogs/PrintingDialog.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/SpoolRig.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/output/FullScreenPreview.h"
#include "ui/common/Globals.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/ProgramStart.h"
#include "ui/ProgramWindowFixture.h"
#include "ui/ModalScript.h"
#include "ui/UiFixture.h"

namespace {

// The main window with every output route recording where a command went.
class OutputCommandsTest : public uitest::ProgramWindowFixture {
  protected:
    void SetUp() override {
        ProgramWindowFixture::SetUp();
        // A fatal failure in the base returns only from the base's SetUp, so it has to be asked
        // for here before the window and options are used.
        if (HasFatalFailure()) return;

        TMachineConfigBlock engraver;
        engraver.Name = QStringLiteral("Wq3");
        TMachineConfigBlock laser;
        laser.Name = QStringLiteral("QK600");
        laser.Optimize = true;
        TMachineConfigBlock inactive;
        inactive.Name = QStringLiteral("Old");
        inactive.Active = false;
        // Entry 0 is the engraver, entry 1 the laser that wants sorting, entry 2 is switched off.
        ProgramOptions->Machines = {engraver, laser, inactive};
        // Machine numbers count from 1 while the list counts from 0: number 1 is Wq3, number 2 is
        // QK600.
        ProgramOptions->DefaultIndex = 1;
        ProgramOptions->SelectMachine(1);

        ui::OutputRoutes& r = ui::outputRoutes();
        r.print = [this] { return record(QStringLiteral("print")); };
        r.outputDialog = [this] { record(QStringLiteral("dialog")); };
        r.engrave = [this] {
            // The machine name starts with a tab, as in "\tWq3"; mid(1) drops it for the record.
            return record(QStringLiteral("engrave ") + ProgramOptions->MachineName.mid(1));
        };
        r.engraveLaser = [this] {
            return record(QStringLiteral("laser ") + ProgramOptions->MachineName.mid(1));
        };
        r.sortByCutterWidth = [this] { record(QStringLiteral("sort")); };
        // Each reading takes one point off the queue; an empty queue plays a machine that does not
        // answer.
        r.readLaserPointer = [this](int32_t& x, int32_t& y) {
            if (pointer.empty()) return false;
            x = pointer.front().x();
            y = pointer.front().y();
            pointer.pop_front();
            return true;
        };
        // For '@' the reply is filled with the pretended state before it is recorded; for other
        // codes the record shows the value that the caller put in.
        r.queryMachine = [this](char code, machine::MachineQueryReply& reply) {
            if (code == '@') reply.LaserPointerOn = laserPointerOn;
            record(QStringLiteral("%1 %2").arg(QChar(code)).arg(reply.LaserPointerOn));
            return true;
        };
        r.printRaw = [this] {
            // Copies the bytes at the moment of sending, so later changes to the spooler do not
            // reach the check.
            rawBytes = QByteArray(Spooler->Bytes().constData(), Spooler->Size());
            return record(QStringLiteral("raw"));
        };
    }
    void TearDown() override {
        // The routes hold lambdas that capture this fixture, so they are removed before it goes
        // away.
        ui::resetOutputRoutes();
        ProgramWindowFixture::TearDown();
    }

    // Returns true so that a route can pass it on as its own success.
    bool record(const QString& what) {
        routes << what;
        return true;
    }
    // A rectangle that is the whole selection.
    void selectedRectangle(int32_t l, int32_t t, int32_t r, int32_t b) {
        rectangle = uitest::addDefaultRectangle(l, t, r, b, 1);
        // Drops whatever else is selected, so that commands act on this rectangle alone.
        CurrentSelection->DeselectAll();
        CurrentSelection->SelectObject(rectangle);
        CurrentSelection->RecalcBoxQuiet();
    }
    QRect selectionBox() const {
        // Built from a point and a size, because a QRect made of two corner points counts both
        // edges and would come out one unit larger. Left 1000 and right 3000 give a width of 2000.
        return QRect(
            QPoint(rectangle->BoxLeft, rectangle->BoxTop),
            QSize(rectangle->BoxRight - rectangle->BoxLeft, rectangle->BoxBottom - rectangle->BoxTop));
    }

    QStringList routes;
    std::deque<QPoint> pointer;
    bool laserPointerOn = false;
    QByteArray rawBytes;
    TQVObject* rectangle = nullptr;
};

TEST_F(OutputCommandsTest, SendEngravesOnTheDefaultMachineOnlyAJobMeantForTheEngraver) {
    struct Case {
        uint8_t device;
        const char* route;
    };
    const Case cases[] = {{0, "engrave Wq3"}, {1, "dialog"}, {2, "dialog"}, {3, "dialog"}, {4, "dialog"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.device));
        CurrentJob->OutputDevice = c.device;
        // Makes the laser the current machine, so that a send reaching Wq3 must have gone back to
        // the default.
        ProgramOptions->SelectMachine(2);
        routes.clear();
        window->Senden1->trigger();
        window->keyboard().KeyPress(Qt::Key_F9, Qt::NoModifier);
        window->SendtoLaserItem->trigger();
        // Menu, F9 and toolbar each have to take the same route, hence three equal entries.
        EXPECT_EQ(routes, QStringList(3, QLatin1String(c.route)));
    }
    OutputBusy = 1;
    routes.clear();
    window->Senden1->trigger();
    // Cleared before the check, so the global flag does not stay set for what follows.
    OutputBusy = 0;
    EXPECT_TRUE(routes.isEmpty());
}

TEST_F(OutputCommandsTest, TheMachineSubmenuSendsToTheChosenMachineAndReturnsToTheDefault) {
    // The list is filled when the menu is about to open; the test sends that signal itself instead
    // of showing the menu.
    emit window->MachineMenu->aboutToShow();
    const QList<QAction*> items = window->MachineMenu->actions();
    ASSERT_EQ(items.size(), 2); // the inactive machine is not offered
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_FALSE(items[1]->isChecked());

    items[1]->trigger();
    // A machine whose model is a QK takes the laser path, sorted as its entry asks.
    EXPECT_EQ(routes, (QStringList{QStringLiteral("sort"), QStringLiteral("laser QK600")}));
    // The laser was selected only for the send; afterwards the default machine is current again.
    EXPECT_EQ(ProgramOptions->MachineName, QStringLiteral("\tWq3"));
    routes.clear();
    // The engraver's entry does not ask for sorting, so "sort" is absent here.
    items[0]->trigger();
    EXPECT_EQ(routes, QStringList{QStringLiteral("engrave Wq3")});

    // The toolbar button beside the list opens the output dialog.
    routes.clear();
    window->ExtendedToolbar->findChild<QToolButton*>(QStringLiteral("TBSubmenuItem3"))->click();
    EXPECT_EQ(routes, QStringList{QStringLiteral("dialog")});
}

TEST_F(OutputCommandsTest, PrintTakesThePrinterWhateverTheJobsDevice) {
    // Devices 1 and 2 matter as much as 0: a send would open the dialog for them, but a print
    // ignores the device.
    for (uint8_t device : {0, 1, 2}) {
        CurrentJob->OutputDevice = device;
        routes.clear();
        window->PrintMenuButton->trigger();
        window->PrintTBXItem->trigger();
        EXPECT_EQ(routes, QStringList(2, QStringLiteral("print"))) << int(device);
    }
    routes.clear();
    OutputBusy = 1;
    window->PrintMenuButton->trigger();
    OutputBusy = 0;
    EXPECT_TRUE(routes.isEmpty());
}

TEST_F(OutputCommandsTest, ASendOrAPrintSaysWhereItWent) {
    // The real routes leave these notes: a port's bytes, the PDF file standing in for the printer.
    ui::outputRoutes().engrave = [this] {
        // The port given as 0 appears in the message as COM1, together with the device path.
        machine::noteDelivery(1234, 0, QStringLiteral("/dev/ttyS0"));
        return record(QStringLiteral("engrave"));
    };
    ui::outputRoutes().print = [this] {
        printing::setLastPrintoutFile(QStringLiteral("/home/u/Printout/Etiketten.pdf"));
        return record(QStringLiteral("print"));
    };
    CurrentJob->OutputDevice = 0;
    window->Senden1->trigger();
    ASSERT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(machine::kTextBytesSent)
                                          .arg(1234)
                                          .arg(QStringLiteral("COM1"), QStringLiteral("/dev/ttyS0")));
    window->PrintMenuButton->trigger();
    ASSERT_EQ(prompts->messageCount(), 2);
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(printing::kTextPrintedToPdf)
                                          .arg(QStringLiteral("/home/u/Printout/Etiketten.pdf")));

    // A send that failed, or a print to a real printer, has its own word or none.
    ui::outputRoutes().engrave = [] { return false; };
    // This print leaves no new file behind, so the PDF named by the print before must not be
    // reported a second time.
    ui::outputRoutes().print = [this] { return record(QStringLiteral("print")); };
    window->Senden1->trigger();
    window->PrintMenuButton->trigger();
    EXPECT_EQ(prompts->messageCount(), 2);
}

TEST_F(OutputCommandsTest, EveryOutputToAFileSaysWhereItWent) {
    // Replaces the recorder with the real engraving, since the test needs a file that was actually
    // written.
    ui::outputRoutes().engrave = [] { return machine::EngraveJob(); };
    selectedRectangle(1000, 1000, 3000, 2000);
    CurrentJob->OutputDevice = 0;
    const QString folder = testsupport::makeTempFolder(QStringLiteral("sent"));
    // Changes the default machine's entry to the given protocol and to file output, then sends.
    // The file name is queued before the trigger because the chooser asks for it during the send.
    const auto sendToFile = [&](TMachineProtocol protocol, const QString& name) {
        ProgramOptions->Machines[0].Protocol = uint8_t(protocol);
        ProgramOptions->Machines[0].SendToFile = true;
        const QString path = folder + u'/' + name;
        prompts->answerFile(path);
        window->Senden1->trigger();
        return path;
    };
    // A print to the PDF file printer that stands in for the machine's missing default printer.
    const auto print = [](auto command, auto okButton) {
        return [command, okButton](TForm1&) {
            uitest::ModalScript script;
            script.on<QDialog>([okButton](QDialog* d) { okButton(d)->click(); });
            command();
            EXPECT_TRUE(script.answered());
            // The print itself chooses the name of its PDF, so the path is asked for afterwards.
            return printing::lastPrintoutFile();
        };
    };
    // Each case runs one output and returns the path it wrote; text is the message that must
    // announce it.
    const struct {
        const char* route;
        std::function<QString(TForm1&)> run;
        uint32_t text;
    } cases[] = {
        {"engraver language to a file",
         [&](TForm1&) { return sendToFile(TMachineProtocol::BXF, QStringLiteral("plate.plt")); },
         machine::kTextBytesWritten},
        {"HPGL to a file", [&](TForm1&) { return sendToFile(TMachineProtocol::HPGL, QStringLiteral("plate.hpgl")); },
         machine::kTextBytesWritten},
        {"G-code to a file", [&](TForm1&) { return sendToFile(TMachineProtocol::GCODE, QStringLiteral("plate.nc")); },
         machine::kTextBytesWritten},
        {"proof print",
         print([this] { window->Schild1->trigger(); },
               [](QDialog* d) { return static_cast<TPrintingDialog*>(d)->OKButton; }),
         printing::kTextPrintedToPdf},
        {"job information sheet",
         print([this] { window->Jobdaten1->trigger(); },
               [](QDialog* d) { return static_cast<TPrintJobInfoWin*>(d)->OKButton; }),
         printing::kTextPrintedToPdf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        // Without this a route that says nothing could pass with the message of the case before.
        prompts->clear();
        const QString path = c.run(*window);
        ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
        const QString where = QDir::toNativeSeparators(path);
        // The text for written bytes takes the file's size and then its path; the PDF text takes
        // the path alone.
        const QString expected = c.text == machine::kTextBytesWritten
                                     ? GetLanguageText(c.text).arg(QFileInfo(path).size()).arg(where)
                                     : GetLanguageText(c.text).arg(where);
        EXPECT_EQ(prompts->lastMessage(), expected);
    }
}

TEST_F(OutputCommandsTest, ExtendedSendSetsTheLayoutTypeAndChecksOneItem) {
    // The plain layout comes last, when the type stands at 5, so its 0 must be set and cannot just
    // be left over.
    const std::pair<QAction*, uint8_t> items[] = {{window->horizontalgespiegeltsenden1, 1},
                                                  {window->Vertikalgespiegeltsenden1, 2},
                                                  {window->linksgedreht901, 3},
                                                  {window->rechtsgedreht901, 5},
                                                  {window->normal1, 0}};
    for (const auto& [item, type] : items) {
        item->trigger();
        EXPECT_EQ(CurrentJob->LayoutType, type);
        // The check marks are brought up to date when the menu opens, so the signal comes before
        // they are read.
        emit window->ExtendedSendMenu->aboutToShow();
        for (const auto& [other, unused] : items)
            EXPECT_EQ(other->isChecked(), other == item) << other->objectName().toStdString();
    }
}

TEST_F(OutputCommandsTest, SizeMeasuringGivesTheSameSizeWithTheCornersEitherWay) {
    // Two opposite corners in different orders. Each time the distances are 4000 and 5000, so the
    // size must not depend on which corner is read first.
    const std::pair<QPoint, QPoint> corners[] = {
        {{1000, 2000}, {5000, 7000}}, {{5000, 7000}, {1000, 2000}}, {{5000, 2000}, {1000, 7000}}};
    for (const auto& [first, second] : corners) {
        selectedRectangle(1000, 1000, 3000, 2000);
        pointer = {first, second};
        window->ReadLaserpointerObjSizeTBXItem->trigger();
        const QRect box = selectionBox();
        EXPECT_EQ(box.size(), QSize(4000, 5000));
        // Measuring changes the size only; the top left corner stays where it was.
        EXPECT_EQ(box.topLeft(), QPoint(1000, 1000));
        // Removes the rectangle so that the next round starts with one of its own.
        CurrentSelection->DeleteSelected();
    }
}

TEST_F(OutputCommandsTest, MeasuringRefusesAZeroSizeAndChangesNothing) {
    const int32_t plateWidth = CurrentJob->PlateObject()->Width;
    for (QAction* command :
         {window->ReadLaserpointerObjSizeTBXItem, window->ReadLaserPointerPageSizeTBXItem}) {
        // Against the first point (1000, 2000), the first of these gives a width of 0 and the
        // second a height of 0; either one is enough to refuse.
        for (const QPoint second : {QPoint(1000, 5000), QPoint(4000, 2000)}) {
            selectedRectangle(1000, 1000, 3000, 2000);
            prompts->clear();
            pointer = {QPoint(1000, 2000), second};
            command->trigger();
            EXPECT_EQ(prompts->lastMessage(), GetLanguageText(ui::kTextMeasuredSizeZero));
            EXPECT_EQ(selectionBox(), QRect(1000, 1000, 2000, 1000));
            EXPECT_EQ(CurrentJob->PlateObject()->Width, plateWidth);
            // The option holds the same width as the job's plate, and neither may change when the
            // measurement is refused.
            EXPECT_EQ(ProgramOptions->PlateWidth, plateWidth);
            CurrentSelection->DeleteSelected();
        }
    }
    // A line has no height to scale by.
    selectedRectangle(1000, 1000, 3000, 1000);
    // The measured 4000 x 4000 is valid, so the refusal can only come from the selection with its
    // height of 0.
    pointer = {QPoint(0, 0), QPoint(4000, 4000)};
    window->ReadLaserpointerObjSizeTBXItem->trigger();
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(ui::kTextNothingToScale));
    EXPECT_EQ(selectionBox(), QRect(1000, 1000, 2000, 0));
}

TEST_F(OutputCommandsTest, PageMeasuringScalesTheLayoutToTheMeasuredPlate) {
    // Job and options both hold the plate size and start out equal.
    ProgramOptions->PlateWidth = CurrentJob->PlateObject()->Width = 10000;
    ProgramOptions->PlateHeight = CurrentJob->PlateObject()->Height = 10000;
    selectedRectangle(1000, 2000, 3000, 4000);
    // The distances are 25000 - 5000 = 20000 and 9000 - 4000 = 5000, read from the far corner
    // first.
    pointer = {QPoint(25000, 9000), QPoint(5000, 4000)};
    prompts->answer(platform::PromptResult::Yes);
    window->ReadLaserPointerPageSizeTBXItem->trigger();
    // 20000 x 5000: x doubled, y halved, about the plate's origin.
    EXPECT_EQ(selectionBox(), QRect(2000, 1000, 4000, 1000));
    EXPECT_EQ(CurrentJob->PlateObject()->Width, 20000);
    EXPECT_EQ(CurrentJob->PlateObject()->Height, 5000);
    EXPECT_EQ(ProgramOptions->PlateWidth, 20000);
    EXPECT_EQ(ProgramOptions->PlateHeight, 5000);
    // The origin is the first point read, even though it is the larger corner.
    EXPECT_EQ(ProgramOptions->XOrigin, 25000);
    EXPECT_EQ(ProgramOptions->YOrigin, 9000);
}

TEST_F(OutputCommandsTest, PositionMovesTheSelectionOntoThePointer) {
    selectedRectangle(1000, 2000, 3000, 4000);
    // A single reading is enough: the top left corner goes to the point and the size stays 2000 x
    // 2000. The queue is then empty, so the second trigger meets a machine that does not answer.
    pointer = {QPoint(7000, 8000)};
    window->ReadLaserDotPositionTBXItem->trigger();
    EXPECT_EQ(selectionBox(), QRect(7000, 8000, 2000, 2000));

    // A machine that does not answer leaves everything as it was.
    window->ReadLaserDotPositionTBXItem->trigger();
    EXPECT_EQ(selectionBox(), QRect(7000, 8000, 2000, 2000));

    // Without a selection the machine is not asked.
    CurrentSelection->DeselectAll();
    pointer = {QPoint(1, 1)};
    prompts->clear();
    window->ReadLaserDotPositionTBXItem->trigger();
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(ui::kTextNoObjectsSelected));
    // The point is still in the queue, which proves that no reading was made.
    EXPECT_EQ(pointer.size(), 1u);

    // Nor in a locked job.
    CurrentSelection->SelectObject(rectangle);
    CurrentJob->Locked = 1;
    window->ReadLaserDotPositionTBXItem->trigger();
    EXPECT_EQ(pointer.size(), 1u);
    EXPECT_EQ(selectionBox(), QRect(7000, 8000, 2000, 2000));
}

TEST_F(OutputCommandsTest, TheLaserPointerSwitchSendsTheOppositeOfTheMachinesState) {
    for (bool on : {false, true}) {
        laserPointerOn = on;
        routes.clear();
        window->MachineLaserPointerTBXItem->trigger();
        // The state is asked for first and its opposite sent after it: with the pointer off the
        // record reads "@ 0" and then "L 1".
        EXPECT_EQ(routes, (QStringList{QStringLiteral("@ %1").arg(on), QStringLiteral("L %1").arg(!on)}));
    }
}

TEST_F(OutputCommandsTest, FileTransferSendsTheChosenFileUnchanged) {
    // The length is given because the data holds a zero byte, where a plain C string would end: 1
    // + 15 + 4 makes 20.
    const QByteArray bytes("\x01"
                           "FCDEB-r007-----\x17\x00\x1b\xff",
                           20);
    const QString path = testsupport::writeTestFile(testsupport::makeTempFolder(QStringLiteral("raw")),
                                                    QStringLiteral("label.prn"), bytes);
    // Bytes already in the spooler must not go out with the file; the check on rawBytes would find
    // them in front.
    Spooler->AddString("left over");
    prompts->answerFile(path);
    window->SendFileToPrinterButton->trigger();
    EXPECT_EQ(routes, QStringList{QStringLiteral("raw")});
    EXPECT_EQ(rawBytes, bytes);

    // A cancelled chooser sends nothing; a file that cannot be read is reported.
    routes.clear();
    // No answer is queued this time, which counts as a cancelled chooser.
    window->SendFileToPrinterButton->trigger();
    prompts->answerFile(path + QStringLiteral(".gone"));
    window->SendFileToPrinterButton->trigger();
    EXPECT_TRUE(routes.isEmpty());
    EXPECT_EQ(prompts->lastMessage(),
              GetLanguageText(ui::kTextFileNotRead).arg(path + QStringLiteral(".gone")));

    // While a serial spool runs the transfer is refused before the chooser; the spool keeps its bytes.
    testsupport::SpoolRig rig;
    rig.fill(10);
    ASSERT_TRUE(Spooler->StartSerialSpool());
    // Counts the prompts so far: one more is the refusal alone, two would mean that the chooser
    // opened as well.
    const size_t asked = prompts->asked().size();
    window->SendFileToPrinterButton->trigger();
    EXPECT_EQ(prompts->asked().size(), asked + 1); // the message, no chooser
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(labels::kTextSpoolRunning));
    // The function refuses by itself too, when it is called with a path and not through the
    // button.
    EXPECT_FALSE(ui::SendFileToPrinter(path));
    EXPECT_TRUE(routes.isEmpty());
    EXPECT_EQ(Spooler->Size(), 10);
}

TEST_F(OutputCommandsTest, TheProofPrintItemsShowOnceTheirPrintsAreInstalled) {
    // The program installs both prints at start; without them the menu stays away.
    EXPECT_TRUE(ui::outputRoutes().proofPrint && ui::outputRoutes().jobInfoSheet);
    // Both have to be gone for the submenu to leave the File menu; with one of them back it
    // returns, showing only the item whose print exists.
    ui::outputRoutes().proofPrint = nullptr;
    ui::outputRoutes().jobInfoSheet = nullptr;
    QAction* menu = window->PrintPreviewMenu->menuAction();
    // The File menu decides what it offers when it opens, so the signal is sent again after each
    // change to the routes.
    emit window->FileMenu->aboutToShow();
    EXPECT_FALSE(window->FileMenu->actions().contains(menu));
    ui::outputRoutes().proofPrint = [this] { record(QStringLiteral("proof")); };
    emit window->FileMenu->aboutToShow();
    EXPECT_TRUE(window->FileMenu->actions().contains(menu));
    EXPECT_TRUE(window->Schild1->isVisible());
    EXPECT_FALSE(window->Jobdaten1->isVisible());
    window->Schild1->trigger();
    EXPECT_EQ(routes, QStringList{QStringLiteral("proof")});
}

// The plate's extent in the preview: everything not in the workspace colour.
QRect drawnPlate(QWidget* box) {
    const QImage picture = box->grab().toImage();
    // The corner pixel is taken as the workspace colour, so the plate must not reach the picture's
    // top left corner.
    const QRgb workspace = picture.pixel(0, 0);
    // Starts as a null rectangle, which a union ignores; it then grows to the box around all
    // differing pixels, or stays empty if there are none.
    QRect found;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != workspace) found |= QRect(x, y, 1, 1);
    return found;
}

TEST_F(OutputCommandsTest, TheFullScreenPreviewTurnsThePlateOnlyWhilePaintingAndClosesWithEscape) {
    TQVObject& plate = *CurrentJob->PlateObject();
    // A plate twice as wide as high, so a quarter turn shows as a picture higher than wide.
    plate.Width = 20000;
    plate.Height = 10000;
    // A value for the painting to put back, checked after each layout along with the plate size
    // and PrintView.
    CurrentJob->LayoutFlag = 1;
    window->keyboard().KeyPress(Qt::Key_G, Qt::ControlModifier);
    ui::TFullScreenPreview* preview = window->FullScreenPreview;
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->CloseButton->text(), GetLanguageText(ui::kTextCloseButton));
    preview->resize(900, 700);

    // Only types 3 and 5, the two layouts turned by 90 degrees, swap the sides; the mirrored ones,
    // 1 and 2, keep the plate lying.
    const std::pair<uint8_t, bool> layouts[] = {{0, false}, {1, false}, {2, false}, {3, true}, {5, true}};
    for (const auto& [type, turned] : layouts) {
        SCOPED_TRACE(int(type));
        CurrentJob->LayoutType = type;
        // Grabbing paints the box at once, so the checks below see the job as the painting left
        // it.
        const QRect drawn = drawnPlate(preview->FSPaintBox);
        ASSERT_FALSE(drawn.isEmpty());
        EXPECT_EQ(drawn.height() > drawn.width(), turned);
        EXPECT_EQ(plate.Width, 20000);
        EXPECT_EQ(plate.Height, 10000);
        EXPECT_EQ(CurrentJob->PrintView, 0);
        EXPECT_EQ(CurrentJob->LayoutFlag, 1);
    }

    QTest::keyClick(preview, Qt::Key_Escape);
    EXPECT_FALSE(preview->isVisible());
}

} // namespace
