/*
 * Checks the default render hooks against a small job that the test itself builds. The hooks sit
 * in one shared table: a test installs the defaults and then calls them directly, or swaps one for
 * its own and lets a whole drawing call it. Job, plate number and matrix are global state that the
 * hooks read, so they are set before the call.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "model/MatrixObj.h"
#include "support/RenderFixture.h"
#include "support/TestEnvironment.h"

namespace {

class MatrixRenderHooks : public testsupport::RenderFixture {};

// The walk takes a variable text's plate line from the matrix and lays out its letters.
TEST_F(MatrixRenderHooks, VariableTextsTakeThePlateLineAndAreLaidOut) {
    render::installRenderHooks(render::defaultRenderHooks());
    TQVObject* source = addShape(qokTextBlock, 1000, 1000, 1000, 1000);
    source->FlagSet = VariableTextFlag | TWXLEFT | TWYTOP;
    source->GroupId = 1;
    source->Part.edit().FontHeight = 500;
    source->Part.edit().LineSpacing = 1.0;
    source->Part.edit().CharacterSpacing = 1.0;
    source->Part.edit().CondensingFactor = 1.0;
    source->Part.edit().Lines = {QStringLiteral("A"), QStringLiteral("Wi")};
    source->Part.edit().LineCopies = {QStringLiteral("1"), QStringLiteral("1")};
    CurrentPlateNo = 2;

    QStringList lines;
    std::vector<QRect> letters;
    // Keep the installed function by value before replacing it. The wrapper calls it first and
    // then records what it left in the job; calling through the table instead would run the
    // wrapper again without end.
    const auto layout = render::renderHooks().layoutTextBlock;
    render::renderHooks().layoutTextBlock = [&](TQVObject& block) {
        layout(block);
        lines = block.Part->Lines;
        for (int i = 1; i < CurrentJob->Count(); ++i) {
            const TQVObject* o = CurrentJob->Items(i);
            if (o->Kind == qokCharacter && o->GroupId == block.GroupId)
                letters.emplace_back(QPoint(o->BoxLeft, o->BoxTop), QPoint(o->BoxRight, o->BoxBottom));
        }
    };
    QImage image = blankImage();
    ASSERT_TRUE(draw(image));
    EXPECT_EQ(lines, QStringList{QStringLiteral("Wi")});
    ASSERT_EQ(letters.size(), 2u);
    EXPECT_EQ(letters[0].left(), 1000);
    // The rectangles are built from two corners, so right() and bottom() give BoxRight and
    // BoxBottom unchanged. With a CharacterSpacing of 1.0 the second letter starts just where the
    // first one ends.
    EXPECT_EQ(letters[1].left(), letters[0].right());
    EXPECT_GT(letters[0].width(), letters[1].width()); // "W" is wider than "i"
    EXPECT_EQ(letters[0].bottom(), 1000 + 500);
}

TEST_F(MatrixRenderHooks, MatrixPagesStartAfterTheSourcesOnTheSheet) {
    render::installRenderHooks(render::defaultRenderHooks());
    const render::RenderHooks& hooks = render::renderHooks();
    EXPECT_EQ(hooks.matrixPageSize(), QSize(10000, 10000)); // no sheet yet: the plate
    PlateMatrix->MaterialWidth = 30000;
    PlateMatrix->MaterialHeight = 20000;
    PlateMatrix->SourceObjectCount = 4;
    EXPECT_EQ(hooks.matrixPageSize(), QSize(30000, 20000));
    EXPECT_EQ(hooks.matrixFirstCopyIndex(), 4);
}

// Picture lists read their plot files through the installed reader.
TEST_F(MatrixRenderHooks, PlotFilesAreReadIntoTheListCopy) {
    const render::RenderHooks hooks = render::defaultRenderHooks();
    ASSERT_TRUE(hooks.importPltFile);
    const QString file = testsupport::makeTempFolder(QStringLiteral("plots")) + QStringLiteral("/a.plt");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("IN;PU0,0;PD10,0,10,10;");
    out.close();
    TQVObject copy;
    copy.Kind = qokTextBlock;
    copy.BoxRight = 1000;
    copy.BoxBottom = 1000;
    ASSERT_TRUE(hooks.importPltFile(copy, file));
    EXPECT_EQ(copy.Kind, qokPolyline);
    // Plot units are stretched to the box of 1000 and turned over, because plot y grows upwards:
    // (10, 10) becomes (1000, 0) and (0, 0) becomes (0, 1000).
    EXPECT_EQ(copy.Points,
              (std::vector<TPolyPoint>{{0, 1000, 1}, {1000, 1000, 1}, {1000, 1000, 1}, {1000, 0, 1}}));
    EXPECT_FALSE(hooks.importPltFile(copy, file + QStringLiteral(".missing")));
}

} // namespace
