// The greeting picture at a real start: a "start.bmp" beside the program is
// shown fitted in its borderless window once the main window stands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <memory>

#include "production/StartBMPDlg.h"
#include "model/Globals.h"
#include "platform/Folders.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "support/TestEnvironment.h"
#include "ui/common/Globals.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/ProgramStart.h"

namespace {

// A program folder of links to the built one, with the customer's picture beside them.
class StartPictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The current program folder is kept first because the links are built from it and
        // TearDown sets it back.
        savedProgramFolder_ = platform::programFolder();
        const QString folder = testsupport::makeTempFolder(QStringLiteral("program"));
        const QDir built(savedProgramFolder_);
        // Links go to the top-level entries only, hidden ones included; a linked folder brings its
        // contents along.
        for (const QString& entry : built.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            ASSERT_TRUE(QFile::link(built.filePath(entry), QDir(folder).filePath(entry)));
        QImage picture(400, 100, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(folder + QStringLiteral("/Start.bmp"), "BMP"));
        platform::setProgramFolder(folder);
        previousDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", testsupport::makeTempFolder(QStringLiteral("xdg")).toUtf8());
    }
    void TearDown() override {
        // The window goes first, while the model, engine state and options still exist.
        window.reset();
        model::destroyModelGlobals();
        render::destroyEngineState();
        settings::destroyProgramOptions();
        ui::resetUiFlags();
        qputenv("XDG_DATA_HOME", previousDataHome_);
        platform::setProgramFolder(savedProgramFolder_);
    }

    testsupport::ScriptedPrompts prompts;
    std::unique_ptr<TForm1> window;

  private:
    QString savedProgramFolder_;
    QByteArray previousDataHome_;
};

// The greeting is modal, so a timer has to look for it and press its button from inside the
// running event loop. It can appear while ProgramBlock still runs or after it returns, and the
// watch covers both.
TEST_F(StartPictureTest, TheProgramFoldersStartPictureGreetsOnceTheMainWindowStands) {
    bool shown = false, mainWindowVisible = false, frameless = false;
    QImage picture;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* greeting = qobject_cast<labels::TStartBMPDlg*>(QApplication::activeModalWidget());
        // Ticks before the greeting, and any after the first catch, do nothing, so the values
        // belong to one look at the dialog.
        if (!greeting || shown) return;
        shown = true;
        mainWindowVisible = Form1 && Form1->isVisible();
        frameless = greeting->windowFlags().testFlag(Qt::FramelessWindowHint);
        picture = greeting->StartImage->pixmap().toImage();
        // Clicked last, because the click closes the dialog whose flags and picture are read
        // above.
        greeting->Button1->click();
    });
    watch.start();
    window = ui::ProgramBlock({});
    ASSERT_TRUE(window);
    // Returns at once if the greeting was already caught during ProgramBlock, otherwise it waits
    // up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown; }, 5000));
    watch.stop();
    EXPECT_TRUE(mainWindowVisible);
    EXPECT_TRUE(frameless);
    // 400 x 100 enlarged to 681 x 170, 143 pixels below the top.
    ASSERT_EQ(picture.size(), labels::kStartImageSize);
    // The picture covers rows 143 to 312, so row 228 (143 + 85) is its middle, while row 100 lies
    // in the margin above it.
    EXPECT_EQ(picture.pixelColor(340, 228), QColor(Qt::red));
    EXPECT_NE(picture.pixelColor(340, 100), QColor(Qt::red));
    EXPECT_FALSE(QApplication::activeModalWidget()); // OK closed it
    EXPECT_TRUE(window->isVisible());
}

} // namespace
