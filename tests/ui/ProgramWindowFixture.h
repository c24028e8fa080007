#pragma once
// The program's main window as the program starts it, over a private data folder;
// every global the start made is torn down after each test.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QtTest/QTest>
#include <memory>

#include "model/Globals.h"
#include "model/ScreenFactors.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "support/TestEnvironment.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/common/Globals.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/ProgramStart.h"
#include "ui/output/OutputCommands.h"

namespace uitest {

class ProgramWindowFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        previousDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", testsupport::makeTempFolder(QStringLiteral("xdg")).toUtf8());
        // The window is made over the output routes a fresh process has, not an earlier start's.
        ui::resetOutputRoutes();
        window = ui::ProgramBlock({});
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        prompts->clear();
    }
    void TearDown() override {
        window.reset();
        model::destroyModelGlobals();
        render::destroyEngineState();
        settings::destroyProgramOptions();
        ui::resetUiFlags();
        qputenv("XDG_DATA_HOME", previousDataHome_);
    }

    // World units to the drawing surface's pixels.
    static QPoint onSurface(int32_t x, int32_t y) {
        return QPoint(WorldToScreen(x) + ScreenFactors->OffsetX, WorldToScreen(y) + ScreenFactors->OffsetY);
    }
    // A press, two moves and a release on the drawing surface.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* surface = window->Zeichenflaeche;
        QTest::mousePress(surface, Qt::LeftButton, modifiers, from);
        QTest::mouseMove(surface, (from + to) / 2);
        QTest::mouseMove(surface, to);
        QTest::mouseRelease(surface, Qt::LeftButton, modifiers, to);
    }

    testsupport::ScriptedPrompts prompts;
    std::unique_ptr<TForm1> window;

  private:
    QByteArray previousDataHome_;
};

} // namespace uitest
