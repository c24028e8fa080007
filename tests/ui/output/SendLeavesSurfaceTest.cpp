// A Send through the main window's machine menu leaves the job on the screen
// as it found it: the objects keep the points the screen built, and the
// drawing surface keeps its picture unless the Send changed what it shows.
#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <memory>
#include <vector>

#include "core/IniFile.h"
#include "language/LanguageText.h"
#include "machine/OutputState.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextBlockLayout.h"
#include "model/TextLetters.h"
#include "platform/PromptService.h"
#include "settings/MachineList.h"
#include "settings/ProgramOption.h"
#include "ui/ProgramWindowFixture.h"

namespace {

// Used for the text blocks and for their single letters alike, so both name the same engraving
// font.
constexpr const char* kFont = "Norm West 1L (1451-3).EF2";

// Prepares a main window whose machines all write to a file and a job with several kinds of
// object. Tests then trigger a machine's menu item and compare the objects' points, the surface
// picture and the written file before and after.
class SendLeavesSurfaceTest : public uitest::ProgramWindowFixture {
  protected:
    void SetUp() override {
        ProgramWindowFixture::SetUp();
        folder_ = testsupport::makeTempFolder(QStringLiteral("send"));
        target_ = folder_ + QStringLiteral("/Sent.plt");
        everyMachineToFile();
        machine::createOutputState(folder_);
        makeJob();
    }

    // Each machine of the factory list active and sending to a file.
    static void everyMachineToFile() {
        core::IniFile machines;
        // The change goes through the ini file and not straight into the options, so the list must
        // be saved and loaded again before the menu sees it. Sections are numbered from 1 up to
        // and including the count.
        ASSERT_TRUE(machines.load(ProgramOptions->MachinesIniPath()));
        const int count = machines.readInteger(QStringLiteral("GENERAL"), QStringLiteral("MACHINES"), 0);
        for (int i = 1; i <= count; ++i) {
            machines.writeBool(QStringLiteral("MACHINE%1").arg(i), QStringLiteral("ACTIVE"), true);
            machines.writeBool(QStringLiteral("MACHINE%1").arg(i), QStringLiteral("SENDTOFILE"), true);
        }
        ASSERT_TRUE(machines.save());
        ProgramOptions->LoadMachines();
    }

    // A plate of 80 x 25 mm with a fixed engraving-font text, a variable text
    // with a counter, a rectangle and a polyline, four plates on a sheet.
    static void makeJob() {
        TQVObject& plate = *CurrentJob->PlateObject();
        plate.Width = 8000;
        plate.Height = 2500;
        plate.EngraveBorder = 0;
        // The job owns the object, and the fixture keeps a plain pointer for the selection test.
        // It is valid only as long as this job holds the rectangle, and each SetUp sets it anew.
        rectangle = CurrentJob->AddObject(std::make_unique<TQVObject>());
        rectangle->Kind = qokRectangle;
        setBox(*rectangle, 200, 200, 7800, 2300);
        rectangle->EngravingType = 1;
        TQVObject& line = *CurrentJob->AddObject(std::make_unique<TQVObject>());
        line.Kind = qokPolyline;
        line.AddPoint(300, 2200, 0);
        line.AddPoint(7700, 2200, 1);
        setBox(line, 300, 2200, 7700, 2200);
        line.EngravingType = 1;
        addText(1, TextFlag, {QStringLiteral("Raum 4.012")}, 300);
        addText(2, VariableTextFlag, {QStringLiteral("Annegret Muster"), QStringLiteral("Bernd Beispiel")}, 1100);
        addText(3, VariableTextFlag, {QStringLiteral("@#CNT0_0217_0_1#@ - Haus B")}, 1700);
        TSheetLayout& sheet = CurrentJob->PrintLayout;
        // Two plates across and two down give a page of 16000 x 5000, which matches the PlateCount
        // of 4. Both are set before ApplyPrintLayout, which works from them.
        sheet.PageWidth = sheet.MultiPageWidth = 2 * plate.Width;
        sheet.PageHeight = sheet.MultiPageHeight = 2 * plate.Height;
        PlateMatrix->PlateCount = 4;
        PlateMatrix->ApplyPrintLayout();
    }
    static void setBox(TQVObject& o, int32_t l, int32_t t, int32_t r, int32_t b) {
        o.BoxLeft = l;
        o.BoxTop = t;
        o.BoxRight = r;
        o.BoxBottom = b;
        // Width and height are derived from the edges so that they cannot disagree: 200 to 7800
        // gives 7600. UpdateAnchor comes last, when edges and size are in place.
        o.Width = r - l;
        o.Height = b - t;
        o.UpdateAnchor();
    }
    static void addText(int32_t id, uint32_t kind, const QStringList& lines, int32_t top) {
        TQVObject& b = *CurrentJob->AddObject(std::make_unique<TQVObject>());
        b.Kind = qokTextBlock;
        // The id ties a text block to its letters, so each call needs one that no other text in
        // the job uses.
        b.GroupId = id;
        b.TrueType = 0;
        b.Part.edit().FontName = QString::fromLatin1(kFont);
        b.Part.edit().FontHeight = 500;
        b.FlagSet = kind | TWHORLIMIT | TWXLEFT | TWYTOP;
        b.Part.edit().LineSpacing = 1.2;
        b.Part.edit().CharacterSpacing = 1.0;
        b.Part.edit().CondensingFactor = 0.9;
        b.EngravingType = 1;
        setBox(b, 300, top, 7700, top + 500);
        for (const QString& line : lines) {
            b.AddLine(line);
            // Called once after each AddLine, so every line has its own number of copies. The two
            // names with 2 copies each make four, as many as there are plates on the sheet.
            b.AddLineCopies(2);
        }
        // Only the fixed text gets its letters as separate objects here. The variable texts remain
        // a block with its lines.
        if (kind != TextFlag) return;
        int32_t index = 0;
        for (const QString& letter : model::letterTexts(lines.front())) {
            TQVObject& ch = *CurrentJob->AddObject(std::make_unique<TQVObject>());
            ch.Kind = qokCharacter;
            ch.GroupId = id;
            // Positions within the group start at 1, as the index is raised before it is stored.
            ch.GroupIndex = ++index;
            ch.TrueType = 0;
            ch.Part.edit().FontName = QString::fromLatin1(kFont);
            ch.Part.edit().FontHeight = 500;
            ch.EngravingType = 1;
            ch.AddLine(letter);
        }
        // Kind, GroupId and GroupIndex were set on objects already in the job, so the job is told
        // that its group keys changed before LayoutTextBlock looks the text up by its id.
        CurrentJob->GroupKeysChanged();
        LayoutTextBlock(id);
    }

    // The whole surface drawn afresh, and its picture.
    QImage drawnAfresh() {
        // The spy is connected before Invalidate so that no paint can slip past it. Painting comes
        // through the event loop, and the wait gives it up to 500 turns of 10 ms, about five
        // seconds.
        QSignalSpy painted(window->Zeichenflaeche, &ui::DrawingSurface::viewPainted);
        window->Zeichenflaeche->Invalidate();
        for (int i = 0; i < 500 && painted.isEmpty(); ++i)
            QTest::qWait(10);
        EXPECT_FALSE(painted.isEmpty());
        // A deep copy keeps this picture as it is now, whatever is painted on the canvas later.
        return window->Zeichenflaeche->canvas().copy();
    }

    static std::vector<std::vector<TPolyPoint>> pointsOfEveryObject() {
        std::vector<std::vector<TPolyPoint>> all;
        // Each object's points are copied, so the result is a snapshot that a Send cannot change
        // afterwards.
        for (int i = 0; i < CurrentJob->Count(); ++i)
            all.push_back(CurrentJob->Items(i)->Points);
        return all;
    }

    // The machine menu's item of the factory machine that speaks the protocol.
    QAction* menuItemOf(uint8_t protocol) const {
        // Machines are numbered from 1 and 0 means none found. The loop stops at the first machine
        // with the protocol, even if several speak it.
        int machine = 0;
        for (size_t i = 0; i < ProgramOptions->Machines.size() && machine == 0; ++i)
            if (ProgramOptions->Machines[i].Protocol == protocol) machine = int(i) + 1;
        // The signal is sent by hand because the menu is never opened here, and its actions are
        // read only afterwards.
        Q_EMIT window->MachineMenu->aboutToShow();
        const QList<QAction*> actions = window->MachineMenu->actions();
        const std::vector<settings::MachineMenuItem> items = settings::machineMenuItems(*ProgramOptions);
        // Actions and item descriptions are matched by position, and the loop ends with the
        // shorter list. The tag holds the machine's number from above. Without a match the result
        // is null, which callers must check.
        for (size_t i = 0; i < items.size() && i < size_t(actions.size()); ++i)
            if (machine != 0 && items[i].tag == machine) return actions[qsizetype(i)];
        return nullptr;
    }

    bool sent() {
        // A Send counts as done when no error was prompted and the file has content. A missing
        // file has size 0. Prompts and file from an earlier Send would distort the answer, so
        // repeated Sends clear both first.
        for (const auto& asked : prompts->asked())
            if (asked.icon == platform::PromptIcon::Error) return false;
        return QFile(target_).size() > 0;
    }

    static inline TQVObject* rectangle = nullptr;
    QString folder_, target_;
};

TEST_F(SendLeavesSurfaceTest, TheObjectsKeepTheirPointsAndTheSurfaceItsPicture) {
    // The protocols written plate by plate (engraver language, HPGL) and page by page (ordered, G-code).
    for (const uint8_t protocol : {uint8_t(0), uint8_t(1), uint8_t(5), uint8_t(7)}) {
        SCOPED_TRACE(protocol);
        QAction* item = menuItemOf(protocol);
        ASSERT_TRUE(item);
        const QImage before = drawnAfresh();
        const auto points = pointsOfEveryObject();
        // The index depends on the order in makeJob, where the rectangle, the polyline and the
        // text block come before the letters. An object added ahead of them moves the letter away
        // from 4.
        ASSERT_EQ(CurrentJob->Items(4)->Kind, qokCharacter);
        ASSERT_GT(points[4].size(), 10u) << "the fixed text's first letter is drawn";

        // Created after the fresh drawing, so it counts only paints caused by the Send.
        QSignalSpy painted(window->Zeichenflaeche, &ui::DrawingSurface::viewPainted);
        // Clearing comes before the file answer is queued, and the answer must be ready before the
        // trigger, because the Send asks for its file while it runs.
        prompts->clear();
        prompts->answerFile(target_);
        QFile::remove(target_);
        item->trigger();
        ASSERT_TRUE(sent());
        EXPECT_TRUE(pointsOfEveryObject() == points) << "the Send left the shown objects as it found them";
        // A repaint would come through the event loop after the trigger returns. Without this wait
        // a count of 0 would prove nothing.
        QTest::qWait(30);
        EXPECT_EQ(painted.count(), 0) << "nothing shown changed: the surface is not drawn again";
        EXPECT_TRUE(window->Zeichenflaeche->canvas() == before);
        // An unchanged canvas could also be an outdated one. Drawing again and comparing rules
        // that out.
        EXPECT_TRUE(drawnAfresh() == before) << "the kept picture is what a fresh drawing shows";
    }
}

TEST_F(SendLeavesSurfaceTest, ASendThatClearsTheSelectionDrawsTheSurfaceAgain) {
    QAction* item = menuItemOf(0);
    ASSERT_TRUE(item);
    const QImage unselected = drawnAfresh();
    // The picture without selection is taken first and serves as the goal after the Send. The
    // check that follows makes sure the marks are visible at all, since otherwise the final
    // comparison would hold trivially.
    CurrentSelection->SelectObject(rectangle);
    ASSERT_FALSE(drawnAfresh() == unselected) << "the selection shows";

    prompts->answerFile(target_);
    item->trigger();
    ASSERT_TRUE(sent());
    // The redraw may arrive some time after the Send, so the picture is polled for up to half a
    // second. The loop ends as soon as it matches.
    for (int i = 0; i < 50 && !(window->Zeichenflaeche->canvas() == unselected); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(window->Zeichenflaeche->canvas() == unselected) << "the selection's marks are gone";
}

// However many letters lie off the plate, the Send asks once: Yes holds for
// every object outside, No stops the Send before anything is written.
TEST_F(SendLeavesSurfaceTest, AnObjectOffThePlateIsAskedOncePerSend) {
    // Forty letters below the plate's lower edge (2500): the text and each letter are items of the job.
    addText(4, TextFlag, {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD")}, 2300);
    // One plate a page: the check belongs to the plate alone.
    TSheetLayout& sheet = CurrentJob->PrintLayout;
    // makeJob laid out a sheet of two by two plates. Page, count and layout are set again together
    // so that they agree on a single plate.
    sheet.PageWidth = sheet.MultiPageWidth = CurrentJob->PlateObject()->Width;
    sheet.PageHeight = sheet.MultiPageHeight = CurrentJob->PlateObject()->Height;
    PlateMatrix->PlateCount = 1;
    PlateMatrix->ApplyPrintLayout();
    QAction* item = menuItemOf(0);
    ASSERT_TRUE(item);
    // The picture is not compared here. The call lets the surface draw the letters just added
    // before the first Send.
    drawnAfresh();
    const QString question = GetLanguageText(239);
    const auto questions = [&] {
        // Counted by text, so that any other prompt of the same Send does not disturb the count.
        int n = 0;
        for (const auto& asked : prompts->asked())
            n += asked.text == question ? 1 : 0;
        return n;
    };
    for (const platform::PromptResult answer : {platform::PromptResult::Yes, platform::PromptResult::No}) {
        const bool yes = answer == platform::PromptResult::Yes;
        SCOPED_TRACE(yes ? "Yes" : "No");
        prompts->clear();
        prompts->answer(answer);
        prompts->answerFile(target_);
        // The file written after Yes would otherwise still be there in the No round and look like
        // a Send that went through.
        QFile::remove(target_);
        item->trigger();
        EXPECT_EQ(questions(), 1);
        // One comparison covers both answers: after Yes the file must have content, after No it
        // must be missing or empty.
        EXPECT_EQ(QFile(target_).size() > 0, yes);
    }
}

} // namespace
