/*
 * Tests the job as a container of plate objects: its defaults, adding, deleting, reordering,
 * copying, group moves, group lookups and text export. A job used by the program holds the plate
 * at index 0 and its other objects after it, and many expectations count from that. Objects belong
 * together through GroupId, and GroupHistory names the groups they belonged to earlier. The
 * longest test drives one job through a chain of changes and compares its fast group lookups with
 * a plain scan after each one.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <stdexcept>
#include <vector>

#include "model/ScreenFactors.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"

namespace {

using testsupport::ModelFixture;

class QVJobTest : public ModelFixture {};

TEST_F(QVJobTest, FreshGlobals) {
    ASSERT_NE(CurrentJob, nullptr);
    ASSERT_EQ(CurrentJob->Count(), 1);
    EXPECT_EQ(CurrentJob->PlateObject()->Kind, qokPlate);
    EXPECT_EQ(CurrentJob->FileName, "Unbenannt.bxf");
    EXPECT_TRUE(CurrentJob->Saved());
    ASSERT_EQ(UndoJob->Count(), 1);
    EXPECT_EQ(UndoJob->PlateObject()->Kind, qokPlate);
    EXPECT_EQ(DefaultObject->Kind, qokDefaults);
    EXPECT_EQ(InternalClipboard->Count(), 0);
    EXPECT_EQ(ScreenFactors->Scale, 0.0);

    // The job and the factors are changed first, so the checks after createModelGlobals show that
    // both were made anew.
    addObject(qokEllipse);
    ScreenFactors->Scale = 3.0;
    model::createModelGlobals();
    EXPECT_EQ(CurrentJob->Count(), 1);
    EXPECT_EQ(ScreenFactors->Scale, 0.0);
}

TEST_F(QVJobTest, NewJobDefaults) {
    // A job constructed directly has no plate, and PlateObject() returns null for it. The global
    // CurrentJob starts with one.
    TQVJob job;
    EXPECT_EQ(job.Count(), 0);
    EXPECT_EQ(job.PlateObject(), nullptr);
    // The entries up to index 8 are read below, so a shorter list must end the test here.
    ASSERT_EQ(job.JobInformation.size(), 9);
    EXPECT_EQ(job.JobInformation[0], "keine Angaben");
    EXPECT_FALSE(job.JobInformation[1].isEmpty()); // today's date
    EXPECT_EQ(job.JobInformation[2], "Normal");
    EXPECT_EQ(job.JobInformation[3], u"0,- €"_qs);
    EXPECT_EQ(job.JobInformation[4], "keine Angaben");
    EXPECT_EQ(job.JobInformation[5], u"Kein Material gewählt"_qs);
    EXPECT_EQ(job.JobInformation[8], " ---------- ");
    EXPECT_EQ(job.PageOffsetsX, QStringList{"0"});
    EXPECT_EQ(job.PageOffsetsY, QStringList{"0"});
    EXPECT_TRUE(job.PositionListX.isEmpty());
    EXPECT_EQ(job.OutputDevice, 2);
    EXPECT_EQ(job.IdealWidth, 1.0);
    EXPECT_EQ(job.BackgroundValue, 255);
    EXPECT_EQ(job.BackgroundPictureName, "Keines");
    EXPECT_EQ(job.SpindleSpeed, 20000);
    EXPECT_EQ(job.BorderLineWidth, 100);
    EXPECT_EQ(job.LabelValue2, 220);
    EXPECT_EQ(job.LaserSettings.Name, "NONAME");
    EXPECT_TRUE(job.IsMatrixMode());
}

TEST_F(QVJobTest, AddDeleteAndClear) {
    for (int i = 0; i < 5; ++i)
        addObject(qokRectangle);
    EXPECT_FALSE(CurrentJob->Saved());
    CurrentJob->FileName = "/tmp/x.bxf";
    TQVObject* third = CurrentJob->Items(3);
    // Six objects become five and the one at index 3 moves down to 2. The highest valid index is
    // then 4, which is why 5 throws.
    CurrentJob->DeleteObject(2);
    EXPECT_EQ(CurrentJob->Count(), 5);
    EXPECT_EQ(CurrentJob->Items(2), third);
    EXPECT_EQ(CurrentJob->IndexOf(third), 2);
    EXPECT_THROW(CurrentJob->Items(5), std::out_of_range);
    EXPECT_THROW(CurrentJob->DeleteObject(5), std::out_of_range);

    CurrentJob->UndoStepHeld = true;
    CurrentJob->Clear();
    EXPECT_EQ(CurrentJob->Count(), 1);
    EXPECT_EQ(CurrentJob->PlateObject()->Kind, qokPlate);
    EXPECT_TRUE(CurrentJob->FileName.isEmpty());
    EXPECT_FALSE(CurrentJob->UndoStepHeld);
    // Clear() leaves six entries, not the nine of a newly constructed job.
    EXPECT_EQ(CurrentJob->JobInformation.size(), 6);
}

TEST_F(QVJobTest, InsertObjectKeepsThePlateFirst) {
    TQVObject* a = addObject(qokRectangle);
    TQVObject* b = CurrentJob->InsertObject(1, std::make_unique<TQVObject>());
    EXPECT_EQ(CurrentJob->Items(1), b);
    EXPECT_EQ(CurrentJob->Items(2), a);
    // Index 0 is refused because it would push the plate from its place.
    EXPECT_THROW(CurrentJob->InsertObject(0, std::make_unique<TQVObject>()), std::out_of_range);
}

// With the ids 1, 2 and 4 in use, the smallest free id is 3 and the highest is 4. The plate's id
// of 50 is ignored. TextBlockCount() includes the block with id 0 but not the character.
TEST_F(QVJobTest, GroupIds) {
    EXPECT_EQ(CurrentJob->NewGroupId(), 1);
    EXPECT_EQ(CurrentJob->MaxGroupId(), 0);
    CurrentJob->PlateObject()->GroupId = 50;
    for (int id : {1, 2, 4, 0})
        addObject(qokTextBlock, id);
    addObject(qokCharacter, 2);
    EXPECT_EQ(CurrentJob->NewGroupId(), 3);
    EXPECT_EQ(CurrentJob->MaxGroupId(), 4);
    EXPECT_EQ(CurrentJob->TextBlockCount(), 4);
}

// Of n objects at most n ids can be taken, so the answer lies between 1 and n + 1. For {2, 3, 5,
// -4, 1, 7} the ids 1, 2 and 3 are taken and 4 is free; 5 and 7 do not matter.
TEST_F(QVJobTest, NewGroupIdIsTheSmallestFreeIdAboveZero) {
    const struct {
        std::vector<int32_t> ids;
        int32_t expected;
    } cases[] = {
        {{1, 2, 3}, 4},          // every id up to the count taken
        {{3, 2, 1, 1}, 4},       // unsorted, with a repeat
        {{-1, 0, 2}, 1},         // none and negative ids free nothing
        {{1, 1000000}, 2},       // far above the count
        {{2, 3, 5, -4, 1, 7}, 4},
        {{INT32_MAX, INT32_MIN, 1}, 2},
    };
    for (const auto& c : cases) {
        CurrentJob->Clear();
        for (int32_t id : c.ids)
            addObject(qokPolyline, id);
        EXPECT_EQ(CurrentJob->NewGroupId(), c.expected) << ::testing::PrintToString(c.ids);
    }
}

TEST_F(QVJobTest, SetPlateOutputFlag) {
    CurrentJob->SetPlateOutputFlag(1);
    EXPECT_EQ(CurrentJob->PlateObject()->EngravingParameters->MatrixFlag, 1);
}

// Each source field gets a value unlike the default, so a field that was wrongly copied or wrongly
// left out shows. A new field of TQVObject needs a decision on which of the two groups it joins,
// and a line in this test.
TEST_F(QVJobTest, CopyObjectTakesTheSharedFieldsOnly) {
    TQVObject source;
    source.Kind = qokBitmap;
    source.Selected = 1;
    source.Rotation = 450;
    source.BoxRight = 900;
    source.ReferenceKind = apCenter;
    source.Part.edit().FontName = "Courier New";
    source.Part.edit().Lines = {"a", "b"};
    source.Part.edit().LineCopies = {"2", "3"};
    source.Part.edit().Picture = QImage(4, 3, QImage::Format_ARGB32);
    source.Part.edit().Picture.fill(Qt::red);
    source.Part.edit().FillMode = 2;
    source.CorrectionMark = 5;
    source.Part.edit().ReservedValueC = 9;
    source.Part.edit().FieldText = "Name";
    source.Part.edit().SeparatorString = "#";
    source.Barcode.edit().HIBCCharge = u"Ω"_qs;
    source.Barcode.edit().Font.Height = -20;
    source.Zint.edit().Option2 = 4;
    source.EngravingParameters.edit().Depth = 77;
    source.AddPoint(1, 1, 0);
    source.AddPoint(2, 2, 1);
    source.AddPoint(3, 3, 1);
    // Fields that stay with each object.
    source.WorkLineCount = 4;
    source.LayoutColumn = 2;
    source.LayoutRow = 3;
    source.LayoutFactor = 0.5;
    source.MarginSumX = 10;
    source.EngraveBorder = 1;
    source.BorderType = 3;
    source.DriverObject = 1;
    source.OutputPage = 4;
    source.OuterRight = 1000;
    source.PictureChanged = 0;
    source.SpacingReserve = 2.0;
    source.GroupHistory.emplace_back(3, 1);
    source.GeneratedCopy = 1;
    source.FillMark = 7;
    source.Temporary = 1;
    source.Zint.edit().WorkByte = 6;

    // A copy into a new object, and the new object CopyOf makes, are the same.
    using Copy = std::unique_ptr<TQVObject> (*)(const TQVObject&);
    const Copy intoNew = [](const TQVObject& s) {
        auto made = std::make_unique<TQVObject>();
        TQVJob::CopyObject(&s, made.get());
        return made;
    };
    // So is the copy CopyOf makes in the room of an object used before for something else.
    const Copy intoUsed = [](const TQVObject& s) {
        auto used = std::make_unique<TQVObject>();
        used->Kind = qokCharacter;
        used->Part.edit().Lines = {"x"};
        used->Part.edit().FontName = "Arial";
        used->GroupHistory.emplace_back(8, 2);
        used->OuterLeft = -5;
        used->GeneratedCopy = 1;
        used->Temporary = 1;
        used->FillMark = 2;
        used->Zint.edit().WorkByte = 3;
        // The used object brings more points than the source, plus lines, history and marks.
        // CopyOf must remove all of it, or the comparisons with a new object below fail.
        for (int i = 0; i < 9; ++i)
            used->AddPoint(i, i, 1);
        // Ownership of the used object passes to CopyOf, which hands back the finished copy.
        return TQVJob::CopyOf(s, std::move(used));
    };
    // The cast picks the CopyOf that takes only the source, since there is also one taking a used
    // object.
    for (const Copy copy : {intoNew, Copy(&TQVJob::CopyOf), intoUsed}) {
        const std::unique_ptr<TQVObject> made = copy(source);
        const TQVObject& target = *made;
        EXPECT_EQ(target.Kind, qokBitmap);
        EXPECT_EQ(target.Selected, 1);
        EXPECT_EQ(target.Rotation, 450);
        EXPECT_EQ(target.BoxRight, 900);
        EXPECT_EQ(target.ReferenceKind, apCenter);
        EXPECT_EQ(target.Part->FontName, "Courier New");
        EXPECT_EQ(target.Part->Lines, source.Part->Lines);
        EXPECT_EQ(target.Part->LineCopies, source.Part->LineCopies);
        EXPECT_EQ(target.Part->Picture, source.Part->Picture);
        EXPECT_EQ(target.Part->FillMode, 2);
        EXPECT_EQ(target.CorrectionMark, 5);
        EXPECT_EQ(target.Part->ReservedValueC, 9);
        EXPECT_EQ(target.Part->FieldText, "Name");
        EXPECT_EQ(target.Part->SeparatorString, "#");
        EXPECT_EQ(target.Barcode, source.Barcode);
        EXPECT_EQ(target.Zint->Option2, 4);
        EXPECT_EQ(target.EngravingParameters->Depth, 77);
        EXPECT_EQ(target.PointCount(), 3);

        // The expected values come from a new object instead of fixed numbers, so these checks
        // hold even if a default changes.
        TQVObject fresh;
        EXPECT_EQ(target.WorkLineCount, fresh.WorkLineCount);
        EXPECT_EQ(target.LayoutColumn, fresh.LayoutColumn);
        EXPECT_EQ(target.LayoutRow, fresh.LayoutRow);
        EXPECT_EQ(target.LayoutFactor, fresh.LayoutFactor);
        EXPECT_EQ(target.MarginSumX, fresh.MarginSumX);
        EXPECT_EQ(target.EngraveBorder, fresh.EngraveBorder);
        EXPECT_EQ(target.BorderType, fresh.BorderType);
        EXPECT_EQ(target.DriverObject, fresh.DriverObject);
        EXPECT_EQ(target.OutputPage, fresh.OutputPage);
        EXPECT_EQ(target.OuterRight, fresh.OuterRight);
        EXPECT_EQ(target.PictureChanged, fresh.PictureChanged);
        EXPECT_EQ(target.SpacingReserve, fresh.SpacingReserve);
        EXPECT_TRUE(target.GroupHistory.empty());
        EXPECT_EQ(target.GeneratedCopy, fresh.GeneratedCopy);
        EXPECT_EQ(target.FillMark, fresh.FillMark);
        EXPECT_EQ(target.Temporary, fresh.Temporary);
        // WorkByte stays with each object although Option2 beside it in the same Zint data is
        // copied, so that data cannot simply be taken over whole.
        EXPECT_EQ(target.Zint->WorkByte, fresh.Zint->WorkByte);
        EXPECT_EQ(target.Points, source.Points);
    }

    TQVObject target;
    TQVJob::CopyObject(&source, &target);
    // Points are appended to the target's own.
    TQVJob::CopyObject(&source, &target);
    EXPECT_EQ(target.PointCount(), 6);
}

// Text block 5 with two characters and a polyline in its group.
class MoveGroupTest : public ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        block = addObject(qokTextBlock, 5);
        for (int i = 0; i < 2; ++i) {
            TQVObject* c = addObject(qokCharacter, 5);
            c->GroupIndex = i + 1;
            c->AddPoint(10, 10, 1);
            characters.push_back(c);
        }
        polyline = addObject(qokPolyline, 5);
        polyline->AddPoint(100, 200, 1);
        // All four objects get the same box and reference point, so one set of expected numbers
        // serves for the whole group.
        for (TQVObject* o : {block, characters[0], characters[1], polyline}) {
            o->BoxLeft = o->OuterLeft = 10;
            o->BoxTop = o->OuterTop = 20;
            o->BoxRight = o->OuterRight = 30;
            o->BoxBottom = o->OuterBottom = 40;
            o->ReferenceX = 10;
            o->ReferenceY = 20;
            o->CircleCenterX = 15;
        }
    }
    // The job owns these objects; the pointers hold only as long as the job keeps them.
    TQVObject* block = nullptr;
    std::vector<TQVObject*> characters;
    TQVObject* polyline = nullptr;
};

TEST_F(MoveGroupTest, MovesBoxesRebuildsPointsAndKeepsReferencePoints) {
    TQVObject* other = addObject(qokPolyline, 6);
    other->AddPoint(0, 0, 1);
    // The shift of 7 and -3 takes left 10 to 17, top 20 to 17 and bottom 40 to 37. Reference
    // points and the circle centre are deliberately expected to stay, so code that relies on them
    // must move them itself.
    CurrentJob->MoveGroup(5, 7, -3);
    for (TQVObject* o : {block, characters[0], characters[1], polyline}) {
        EXPECT_EQ(o->BoxLeft, 17);
        EXPECT_EQ(o->BoxRight, 37);
        EXPECT_EQ(o->BoxTop, 17);
        EXPECT_EQ(o->OuterBottom, 37);
        EXPECT_EQ(o->ReferenceX, 10);
        EXPECT_EQ(o->ReferenceY, 20);
        EXPECT_EQ(o->CircleCenterX, 15);
    }
    // A character's points are dropped instead of shifted, while the polyline's points are shifted
    // because they are its own data.
    EXPECT_EQ(characters[0]->PointCount(), 0);
    EXPECT_EQ(polyline->GetPoint(1), TPolyPoint(107, 197, 1));
    EXPECT_EQ(other->GetPoint(1), TPolyPoint(0, 0, 1));
}

TEST_F(MoveGroupTest, CharacterCarriesItsTextBlockAlong) {
    // The text's characters were grouped into user group 8.
    TQVObject* user = addObject(qokTextBlock, 8);
    for (TQVObject* c : characters) {
        // The history records group 5 before the id changes to 8. Through it MoveGroup finds the
        // old group, whose block and polyline still carry id 5.
        c->GroupHistory.emplace_back(5, c->GroupIndex);
        c->GroupId = 8;
    }
    // Both characters name group 5 in their histories, yet that group must move only once: 10
    // becomes 110, not 210.
    CurrentJob->MoveGroup(8, 100, 0);
    EXPECT_EQ(user->BoxLeft, 100);
    EXPECT_EQ(block->BoxLeft, 110);         // moved through the first character's history
    EXPECT_EQ(characters[1]->BoxLeft, 110); // moved once, as a member of group 8
    EXPECT_EQ(polyline->BoxLeft, 110);
}

TEST_F(MoveGroupTest, DamagedHistoryEndsTheWalk) {
    struct Case {
        int32_t ownId;
        int32_t historyId;
    };
    // A history naming the own group, and two groups naming each other.
    for (Case c : {Case{5, 5}, Case{9, 5}}) {
        characters[0]->GroupId = c.ownId;
        characters[0]->GroupHistory = {TGroupData(c.historyId, 1)};
        characters[1]->GroupHistory = {TGroupData(c.ownId, 1)};
        const int32_t before = characters[0]->BoxLeft;
        CurrentJob->MoveGroup(c.ownId, 1, 0);
        EXPECT_EQ(characters[0]->BoxLeft, before + 1);
    }
}

// Points of shapes such as the ellipse are cleared, while the plate and the polyline keep theirs.
TEST_F(QVJobTest, ClearAllPointsSparesThePlateAndPolylines) {
    CurrentJob->PlateObject()->AddPoint(1, 1, 1);
    TQVObject* e = addObject(qokEllipse);
    e->AddPoint(1, 1, 1);
    TQVObject* p = addObject(qokPolyline);
    p->AddPoint(1, 1, 1);
    CurrentJob->ClearAllPoints();
    EXPECT_EQ(CurrentJob->PlateObject()->PointCount(), 1);
    EXPECT_EQ(e->PointCount(), 0);
    EXPECT_EQ(p->PointCount(), 1);
}

class SaveTextsTest : public ModelFixture {
  protected:
    // Reads the raw bytes without text mode, so the encoding and the CR LF line ends can be
    // checked exactly.
    QByteArray saved() {
        QFile f(CurrentJob->FileName);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    void addText(uint32_t flags, const QStringList& lines) {
        TQVObject* o = addObject(qokTextBlock, 1);
        o->FlagSet = flags;
        o->Part.edit().Lines = lines;
    }
    // Prompts are recorded for the whole test, so a failed save is counted instead of waiting for
    // an answer.
    testsupport::ScriptedPrompts prompts_;
};

// Only text blocks with TextFlag are written, in job order; the variable text and the character
// are left out. A further flag such as TWXCENTER does not exclude a block, and a line of 300
// characters is not cut.
TEST_F(SaveTextsTest, WritesTheLinesOfTextBlocks) {
    CurrentJob->FileName = testsupport::makeTempFolder() + "/texts.txt";
    addText(TextFlag, {u"Größe"_qs, "2"});
    addText(VariableTextFlag, {"variable"});
    TQVObject* c = addObject(qokCharacter, 1);
    c->Part.edit().Lines = {"char"};
    const QString longLine(300, 'x');
    addText(TextFlag | TWXCENTER, {longLine});
    ASSERT_TRUE(CurrentJob->SaveTexts());
    // F6 and DF are the single-byte codes of ö and ß. The literal is split before "e" because a
    // hex escape takes in all hex digits that follow, and "e" is one.
    EXPECT_EQ(saved(), QByteArray("Gr\xF6\xDF"
                                  "e\r\n2\r\n") +
                           longLine.toLatin1() + "\r\n");
}

// One character outside the code page switches the whole file, so the plain "A" also follows the
// UTF-8 byte order mark EF BB BF.
TEST_F(SaveTextsTest, TextOutsideTheCodePageIsWrittenAsUtf8) {
    CurrentJob->FileName = testsupport::makeTempFolder() + "/texts.txt";
    addText(TextFlag, {"A", u"Ωmega"_qs});
    ASSERT_TRUE(CurrentJob->SaveTexts());
    EXPECT_EQ(saved(), QByteArray("\xEF\xBB\xBF"
                                  "A\r\n") +
                           QString(u"Ωmega"_qs).toUtf8() + "\r\n");
}

TEST_F(SaveTextsTest, UnwritableFileFails) {
    // The parent folder does not exist, so the file cannot be created.
    CurrentJob->FileName = testsupport::makeTempFolder() + "/missing/texts.txt";
    addText(TextFlag, {"A"});
    EXPECT_FALSE(CurrentJob->SaveTexts());
    EXPECT_EQ(prompts_->messageCount(), 1) << "the failure is said";
}

TEST_F(QVJobTest, ClipboardHoldsCopiesBeyondTheJob) {
    TQVObject* o = addObject(qokEllipse);
    o->Rotation = 123;
    o->AddPoint(4, 5, 1);
    auto copy = std::make_unique<TQVObject>();
    TQVJob::CopyObject(o, copy.get());
    InternalClipboard->Add(std::move(copy));
    // Deleting the original shows that the clipboard's copy has its own rotation and points.
    CurrentJob->DeleteObject(1);
    ASSERT_EQ(InternalClipboard->Count(), 1);
    EXPECT_EQ(InternalClipboard->Items(0)->Rotation, 123);
    EXPECT_EQ(InternalClipboard->Items(0)->PointCount(), 1);
    InternalClipboard->Clear();
    EXPECT_EQ(InternalClipboard->Count(), 0);
    EXPECT_THROW(InternalClipboard->Items(0), std::out_of_range);
}

} // namespace

TEST_F(QVJobTest, ReorderObjectsTakesOnlyAPermutation) {
    TQVObject* plate = CurrentJob->PlateObject();
    TQVObject* a = addObject(qokPolyline);
    TQVObject* b = addObject(qokRectangle);
    // Marking the job saved first lets the later check show that reordering alone counts as a
    // change.
    CurrentJob->MarkSaved();
    CurrentJob->ReorderObjects({0, 2, 1});
    EXPECT_EQ(CurrentJob->Items(0), plate);
    EXPECT_EQ(CurrentJob->Items(1), b);
    EXPECT_EQ(CurrentJob->Items(2), a);
    EXPECT_FALSE(CurrentJob->Saved());
    // The three refused orders are too short, repeat an index, and name an index beyond the last
    // object.
    for (const std::vector<int>& bad : {std::vector<int>{0, 1}, {0, 1, 1}, {0, 1, 3}})
        EXPECT_THROW(CurrentJob->ReorderObjects(bad), std::invalid_argument);
    EXPECT_EQ(CurrentJob->Items(1), b) << "a refused order changes nothing";
}

TEST_F(QVJobTest, ObjectsAddedFromAListComeLastFirst) {
    std::vector<std::unique_ptr<TQVObject>> from;
    std::vector<TQVObject*> made;
    for (int i = 0; i < 4; ++i) {
        from.push_back(std::make_unique<TQVObject>());
        // The plain pointer is noted before ownership moves to the job, so identity can be
        // compared afterwards.
        made.push_back(from.back().get());
    }
    CurrentJob->MarkSaved();
    // Three objects are taken from the end of the list, last first, so the job gets made[3],
    // made[2] and made[1]. The list shrinks to the one object not taken.
    CurrentJob->AddObjectsFrom(from, 3);
    ASSERT_EQ(CurrentJob->Count(), 4);
    EXPECT_EQ(CurrentJob->Items(1), made[3]);
    EXPECT_EQ(CurrentJob->Items(2), made[2]);
    EXPECT_EQ(CurrentJob->Items(3), made[1]);
    ASSERT_EQ(from.size(), 1u);
    EXPECT_EQ(from[0].get(), made[0]);
    EXPECT_FALSE(CurrentJob->Saved());
}

namespace {

// What a scan from the plate on finds: the first text block with the id, and
// the other objects from 1 on that carry it.
void expectLookupsAsAScan(const TQVJob& job, const char* step) {
    // 17 and -15 are each 16 away from 1; a later step uses these three as ids that share a place.
    // The others cover objects without a group, ids in use and an id that is mostly absent.
    for (int32_t id : {0, 1, 2, 3, 9, 17, -15}) {
        TQVObject* block = nullptr;
        std::vector<TQVObject*> members;
        for (int i = 0; i < job.Count(); ++i) {
            TQVObject* o = job.Items(i);
            if (o->GroupId != id) continue;
            if (o->Kind == qokTextBlock && !block) block = o;
            // Index 0 is left out by position, even after the plate has been deleted and another
            // object stands there. A second text block with the same id appears in neither answer.
            if (o->Kind != qokTextBlock && i >= 1) members.push_back(o);
        }
        EXPECT_EQ(job.GroupBlock(id), block) << step << ", id " << id;
        // Comparing the vectors also fixes the order: members must come in job order.
        EXPECT_EQ(job.GroupMembers(id), members) << step << ", id " << id;
        for (int i = 0; i < job.Count(); ++i) {
            const TQVObject* o = job.Items(i);
            if (o->Kind == qokTextBlock && o->GroupId == id)
                EXPECT_EQ(job.CarriesGroupAlone(*o), o == block && members.empty()) << step << ", id " << id;
        }
    }
}

} // namespace

// The steps run on one job and each starts from what the previous one left. Fixed indexes in them
// count on that state, so adding, removing or moving a step means working out the later indexes
// again.
TEST_F(QVJobTest, GroupLookupsAnswerAsAScanWhateverComesAndGoes) {
    TQVJob& job = *CurrentJob;
    const auto add = [](uint8_t kind, int32_t id) { return addObject(kind, id); };
    // Kind and id are set before the insertion here, unlike the step that changes them on objects
    // already added.
    const auto insertAt = [&job](int index, uint8_t kind, int32_t id) {
        auto o = std::make_unique<TQVObject>();
        o->Kind = kind;
        o->GroupId = id;
        job.InsertObject(index, std::move(o));
    };
    // Stays empty until the swap step, and afterwards holds the objects that the first job had
    // until then.
    TQVJob other;
    std::vector<std::unique_ptr<TQVObject>> takenCopies;
    const struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"letters before their block, two blocks of one id",
         [&] {
             add(qokCharacter, 1);
             add(qokTextBlock, 1);
             add(qokCharacter, 1);
             add(qokTextBlock, 2);
             add(qokTextBlock, 2);
             add(qokCharacter, 2);
             add(qokPolyline, 0);
         }},
        {"copies come", [&] { add(qokTextBlock, 3), add(qokCharacter, 3), add(qokCharacter, 3); }},
        {"objects given their id and kind after they were added",
         [&] {
             // No GroupKeysChanged() is called: the objects have not been looked up since they
             // came, and the next lookup must still see their final id and kind.
             add(qokCharacter, 0)->GroupId = 3;
             add(qokCharacter, 3)->Kind = qokTextBlock;
         }},
        {"copies go, last first",
         [&] {
             // Indexes 0 to 7 are the plate and the seven objects of the first step; everything
             // from 8 on came later. Going backwards keeps the indexes still to be deleted
             // unchanged.
             for (int i = job.Count() - 1; i >= 8; --i)
                 job.DeleteObject(i);
         }},
        {"copies at the end come and go at once, unfiled",
         [&] {
             add(qokTextBlock, 3)->GeneratedCopy = 1;
             add(qokCharacter, 3)->GeneratedCopy = 1;
             // No lookup happens between adding and deleting, so the copies leave before the job
             // has had to sort them into its groups.
             job.DeleteGeneratedCopies();
         }},
        {"copies at the end come, are looked up and go at once",
         [&] {
             add(qokTextBlock, 1)->GeneratedCopy = 1;
             add(qokCharacter, 1)->GeneratedCopy = 1;
             // This lookup makes the copies part of the answers, so deleting them must also take
             // them out again.
             expectLookupsAsAScan(job, "the copies");
             job.DeleteGeneratedCopies();
         }},
        {"copies among the others come, are looked up and go at once",
         [&] {
             insertAt(2, qokTextBlock, 2);
             // Index 5 already counts the copy inserted at 2. The order of the two insertions
             // therefore matters, and the marks below use the same indexes.
             insertAt(5, qokCharacter, 1);
             job.Items(2)->GeneratedCopy = 1;
             job.Items(5)->GeneratedCopy = 1;
             add(qokCharacter, 2)->GeneratedCopy = 1;
             expectLookupsAsAScan(job, "the copies");
             job.DeleteGeneratedCopies();
         }},
        {"copies among the others are taken out, last first",
         [&] {
             insertAt(3, qokCharacter, 2);
             TQVObject* first = job.Items(3);
             TQVObject* last = add(qokTextBlock, 1);
             first->GeneratedCopy = last->GeneratedCopy = 1;
             expectLookupsAsAScan(job, "the copies");
             const int before = job.Count();
             std::vector<std::unique_ptr<TQVObject>> taken;
             job.TakeGeneratedCopies(taken);
             ASSERT_EQ(taken.size(), 2u);
             // The copies come out last first, the same order in which AddObjectsFrom takes
             // objects from the end of a list. The vector owns them now, so the plain pointers can
             // still be compared.
             EXPECT_EQ(taken[0].get(), last);
             EXPECT_EQ(taken[1].get(), first);
             EXPECT_EQ(job.Count(), before - 2);
             EXPECT_EQ(job.IndexOf(first), -1);
         }},
        {"the first block of an id goes", [&] { job.DeleteObject(4); }},
        {"a block inserted before its namesake", [&] { insertAt(1, qokTextBlock, 1); }},
        {"an object inserted at the end", [&] { insertAt(job.Count(), qokCharacter, 2); }},
        {"reordered",
         [&] {
             // The list needs exactly the nine objects present here. The older block of id 1 moves
             // ahead of the namesake inserted before it, so the first block of that id changes.
             job.ReorderObjects({0, 5, 4, 3, 2, 1, 6, 8, 7});
         }},
        {"an id changed and announced",
         [&] {
             // This object has been looked up before, so changing its id requires
             // GroupKeysChanged(); otherwise answers for its old and new id could be outdated.
             job.Items(2)->GroupId = 9;
             job.GroupKeysChanged();
         }},
        {"an object changed unannounced, then deleted",
         [&] {
             // The object is still filed under its old id when it goes, so the deletion must not
             // rely on its present GroupId of 3.
             job.Items(job.Count() - 1)->GroupId = 3;
             job.DeleteObject(job.Count() - 1);
         }},
        {"the plate goes", [&] { job.DeleteObject(0); }},
        {"swapped with another job",
         [&] {
             auto o = std::make_unique<TQVObject>();
             o->Kind = qokPlate;
             other.AddObject(std::move(o));
             auto b = std::make_unique<TQVObject>();
             b->Kind = qokTextBlock;
             b->GroupId = 2;
             other.AddObject(std::move(b));
             // The other job is looked up before the swap, so both jobs have answers that must
             // change places along with their objects.
             expectLookupsAsAScan(other, "the other job");
             job.Swap(other);
         }},
        {"cleared", [&] { job.Clear(); }},
        {"a block comes for the id looked up last, which had none", [&] { add(qokTextBlock, 9); }},
        {"copies at the end are looked up and taken out, and objects of other ids come",
         [&] {
             add(qokTextBlock, 3)->GeneratedCopy = 1;
             add(qokCharacter, 3)->GeneratedCopy = 1;
             expectLookupsAsAScan(job, "the copies");
             std::vector<std::unique_ptr<TQVObject>> taken;
             job.TakeGeneratedCopies(taken);
             // Two copies of id 3 leave and two objects of id 1 take their places, so the count is
             // the same as before while the groups differ.
             add(qokCharacter, 1);
             add(qokTextBlock, 1);
         }},
        {"copies that go on from an object of their id are looked up and go at once",
         [&] {
             add(qokCharacter, 1);
             expectLookupsAsAScan(job, "the object before the copies");
             add(qokCharacter, 1)->GeneratedCopy = 1;
             add(qokCharacter, 1)->GeneratedCopy = 1;
             expectLookupsAsAScan(job, "the copies");
             // The copies extend a run of id 1 that began with an ordinary object. Deleting them
             // must shorten the run without losing that object, and the one added next must join
             // it.
             job.DeleteGeneratedCopies();
             add(qokCharacter, 1);
         }},
        {"objects filed as a run of their id as they come",
         [&] {
             add(qokTextBlock, 2);
             expectLookupsAsAScan(job, "the block");
             const int from = job.Count();
             add(qokCharacter, 2);
             add(qokCharacter, 2);
             // Announces that the objects from this index to the end all have id 2. The lookup
             // above has already dealt with everything before them, so the run can be filed at
             // once.
             job.FileGroupRun(from, 2);
         }},
        {"blocks of ids that share a place among the answers at hand come and go",
         [&] {
             add(qokTextBlock, 17)->GeneratedCopy = 1;
             expectLookupsAsAScan(job, "a first block of 17");
             add(qokTextBlock, -15)->GeneratedCopy = 1;
             add(qokTextBlock, 17)->GeneratedCopy = 1;
             add(qokCharacter, 1)->GeneratedCopy = 1;
             expectLookupsAsAScan(job, "blocks of 1, 17 and -15");
             // Two deletions remove the character and then the second block of 17. The first block
             // of 17 must still be found after them.
             job.DeleteObject(job.Count() - 1);
             job.DeleteObject(job.Count() - 1);
             expectLookupsAsAScan(job, "the second block of 17 gone, last first");
             // Taken, not freed: an answer kept for a block that left would still look right.
             job.TakeGeneratedCopies(takenCopies);
             // Both ids are asked about directly after the removal, since the remaining blocks of
             // 17 and -15 were copies and left together.
             EXPECT_EQ(job.GroupBlock(-15), nullptr);
             EXPECT_EQ(job.GroupBlock(17), nullptr);
         }},
        {"a run announced behind objects not yet filed waits for the next lookup",
         [&] {
             add(qokTextBlock, 3);
             const int from = job.Count();
             add(qokCharacter, 3);
             // The block added just before this run has not been filed yet, so filing the run at
             // once would skip it. The next lookup has to take in both.
             job.FileGroupRun(from, 3);
         }},
    };
    for (const Step& s : steps) {
        s.change();
        expectLookupsAsAScan(job, s.what);
        // The other job is checked after each step as well, because a change to one job must not
        // reach the answers of the other.
        expectLookupsAsAScan(other, s.what);
    }
}
