/*
 * Checks the table of texts that objectListRows() makes from the current job and that
 * TDebugFenster shows in its grid. Row 0 holds the headings, the job's objects follow in the order
 * they were added, and the last row describes the selection box. The plate gets no row of its own,
 * and a job with nothing else yields no rows at all, not even headings.
 */
#include "ui/surface/ObjectListWindow.h"

#include <QTableWidget>

#include "core/Numbers.h"
#include "model/MarkObj.h"
#include "support/ModelFixture.h"

namespace {

class ObjectListTest : public testsupport::ModelFixture {};

TEST_F(ObjectListTest, AJobOfThePlateAloneHasNoRows) {
    EXPECT_TRUE(ui::objectListRows().isEmpty());
}

TEST_F(ObjectListTest, RowsDescribeEveryObjectAndTheSelection) {
    TQVObject* block = addObject(qokTextBlock, 7);
    block->FlagSet = TextFlag;
    block->Part.edit().FontHeight = 500;
    block->BoxLeft = 10;
    block->BoxTop = 20;
    block->BoxRight = 30;
    block->BoxBottom = 40;
    block->Rotation = 450;
    block->Slant = -125;
    block->ScaleX = 1.23456;
    block->EngravingType = 2;
    block->ReferenceKind = apCenter;
    block->ReferenceX = 20;
    block->ReferenceY = 30;
    block->Selected = 1;
    TQVObject* letter = addObject(qokCharacter, 7);
    letter->AddLine(QStringLiteral("A"));
    letter->Part.edit().FontHeight = 500;
    TQVObject* group = addObject(qokTextBlock, 8); // a plain group: no size
    group->Part.edit().FontHeight = 900;
    group->EngravingType = 9;
    addObject(qokArc);
    // The box is set by hand to values unrelated to the objects, so the last row can only have
    // come from CurrentSelection.
    CurrentSelection->MinX = 1;
    CurrentSelection->MinY = 2;
    CurrentSelection->MaxX = 3;
    CurrentSelection->MaxY = 4;

    const QList<QStringList> rows = ui::objectListRows();
    // Count() includes the plate: four added objects make 5, and the rows are one heading, four
    // objects and the selection.
    ASSERT_EQ(rows.size(), CurrentJob->Count() + 1);
    EXPECT_EQ(rows[0].size(), 14);
    EXPECT_EQ(rows[0][3], QStringLiteral("XL,YL,XR,YR"));
    const QString sep = core::decimalSeparator();
    // The star marks a selected object. Angles are stored in tenths of a degree, so -125 reads
    // -12.5° and 450 reads 45°, and the scale 1.23456 is rounded to three decimals.
    EXPECT_EQ(rows[1], (QStringList{"1*", "Gruppe", "7", "10,20,30,40", "0,0,0,0", "-12" + sep + "5°", "45°",
                                    "1" + sep + "235", "1", "500", "5", "Rahmen", "20", "30"}));
    EXPECT_EQ(rows[2][0], QStringLiteral("2"));
    EXPECT_EQ(rows[2][1], QStringLiteral("Text  \"A\""));
    EXPECT_EQ(rows[2][9], QStringLiteral("500"));
    // Without TextFlag the font height of 900 is not listed.
    EXPECT_EQ(rows[3][9], QString());
    // An engraving type with no name of its own, here 9, still gets a text.
    EXPECT_EQ(rows[3][11], QStringLiteral("Unbekannt"));
    EXPECT_EQ(rows[4][1], QStringLiteral("Unb. Objekt"));
    EXPECT_EQ(rows[5][1], QStringLiteral("Selection"));
    EXPECT_EQ(rows[5][3], QStringLiteral("1,2,3,4"));
}

TEST_F(ObjectListTest, WindowShowsTheRowsInItsGrid) {
    addObject(qokRectangle)->Selected = 1;
    TDebugFenster window;
    window.FormShow();
    // Headings, the rectangle and the selection row.
    ASSERT_EQ(window.DebugTab->rowCount(), 3);
    EXPECT_EQ(window.DebugTab->item(1, 0)->text(), QStringLiteral("1*"));
    EXPECT_EQ(window.DebugTab->item(1, 1)->text(), QStringLiteral("Rechteck"));
}

} // namespace
