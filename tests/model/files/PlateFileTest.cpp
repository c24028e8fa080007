/*
 * Checks how plate files are loaded, for the layout of each tag number as well as for damaged,
 * renamed and missing files. The fixture namespace turns a tag number and a header into file
 * bytes, which a test writes to a temp folder and reads back through LoadJob or
 * readPlateFilePreview. The results are then compared with the same fixture objects, where
 * lacks(gate, tag) decides whether the stored value or a default is expected. A load reaches well
 * beyond CurrentJob: DefaultObject, TLSaveList, PlateMatrix, JobDevModeBlob and the scripted
 * environment are shared state, so tests that load repeatedly recreate the globals unless the
 * repetition is the point.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <sys/resource.h>

#include "PlateFileFixture.h"
#include "model/RecordingPlateFileEnvironment.h"
#include "core/BinaryStream.h"
#include "core/Real48.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/files/PlateFileHeader.h"
#include "model/VersionTags.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "texttable/Globals.h"

namespace {

using fixture::lacks;
namespace gate = fixture::gate;
using core::roundToReal48;

// A file that cannot be opened gives an empty array, the same as an empty file. Comparisons with
// non-empty expected bytes therefore still fail when the file is gone.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT macros return from this helper only, so the calling test carries on after a failed
// write. The QFile is closed when the helper returns, which puts the bytes on disk before a reader
// opens the path.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Packs a pixel with red in the lowest byte and blue in the third, the reverse of QRgb. Red 3 and
// green 4 give 0x0403, and pure blue gives 0xFF0000, so the expected constants in this file have
// to be read from right to left.
uint32_t colorAt(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return uint32_t(qRed(p)) | (uint32_t(qGreen(p)) << 8) | (uint32_t(qBlue(p)) << 16);
}

class PlateFileTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        texttable::createTextTableGlobals();
        // OpenedFileIsSavedWhereItWasOpened lists this folder and expects one exact file in it, so
        // nothing else may be put here during set-up.
        folder_ = testsupport::makeTempFolder(QStringLiteral("platefile"));
    }
    QString path(const QString& name) const { return folder_ + u'/' + name; }

    // Writes bytes under name and loads them into the current job.
    bool load(const QByteArray& bytes, const QString& name = QStringLiteral("job.bxf")) {
        writeAll(path(name), bytes);
        // LoadJob without an argument reads from the job's own FileName, so the name has to be set
        // before the call. A test that wants to see whether FileName survives a load uses the
        // overload that takes a path.
        CurrentJob->FileName = path(name);
        return CurrentJob->LoadJob();
    }

    // These members live as long as one test. Tests that load in a loop open a further scope
    // inside the loop body, so that its counters belong to a single load.
    testsupport::PlateFileEnvironmentScope env_;
    testsupport::ScriptedPrompts prompts_;
    QString folder_;
};

// What a record item that a tag lacks leaves in a new object (or in the plate read in place).
void expectRecord(const TQVObject& got, const TQVObject& src, int tag) {
    // An untouched object supplies the expected value for most items that the tag's layout does
    // not have. A few items below are compared with a literal 0 or 1.0 instead.
    const TQVObject keep;
    EXPECT_EQ(got.Selected, src.Selected);
    EXPECT_EQ(got.Kind, src.Kind);
    EXPECT_EQ(got.BoxLeft, src.BoxLeft);
    EXPECT_EQ(got.BoxRight, src.BoxRight);
    EXPECT_EQ(got.BoxTop, src.BoxTop);
    EXPECT_EQ(got.BoxBottom, src.BoxBottom);
    EXPECT_EQ(got.Height, src.Height);
    EXPECT_EQ(got.Width, src.Width);
    EXPECT_EQ(got.Part->FontName, src.Part->FontName);
    EXPECT_EQ(got.FontStyle, src.FontStyle);
    EXPECT_EQ(got.Part->FontHeight, src.Part->FontHeight);
    EXPECT_EQ(got.Part->LineCopies, src.Part->LineCopies);
    // Points are expected back for polylines only; any other kind must come back with an empty
    // list, whatever the source object holds.
    if (src.Kind == qokPolyline)
        EXPECT_EQ(got.Points, src.Points);
    else
        EXPECT_TRUE(got.Points.empty());
    EXPECT_EQ(got.BorderColor, src.BorderColor);
    EXPECT_EQ(got.Part->ReservedByteB, src.Part->ReservedByteB);
    EXPECT_EQ(got.Rotation, src.Rotation);
    EXPECT_EQ(got.Part->FillLineCount, src.Part->FillLineCount);
    // A 48-bit real has fewer mantissa bits than a double, so a value such as 1.8 does not come
    // back bit for bit. Rounding the source in the same way allows an exact comparison without a
    // tolerance.
    EXPECT_EQ(got.Part->LineSpacing, roundToReal48(src.Part->LineSpacing));
    EXPECT_EQ(got.Part->ReservedByteA, src.Part->ReservedByteA);
    EXPECT_EQ(got.Slant, src.Slant);
    EXPECT_EQ(got.GroupIndex, src.GroupIndex);
    EXPECT_EQ(got.GroupId, src.GroupId);
    EXPECT_EQ(got.MarginSumX, src.MarginSumX);
    EXPECT_EQ(got.MarginSumY, src.MarginSumY);
    EXPECT_EQ(got.OutputPage, src.OutputPage);
    EXPECT_EQ(got.EngraveBorder, src.EngraveBorder);
    EXPECT_EQ(got.BorderType, src.BorderType);
    EXPECT_EQ(got.Part->FixedFrame, src.Part->FixedFrame);
    EXPECT_EQ(got.UserGroup, src.UserGroup);
    EXPECT_EQ(got.ReferenceKind, src.ReferenceKind);
    EXPECT_EQ(got.TrueType, src.TrueType);
    EXPECT_EQ(got.OuterLeft, src.OuterLeft);
    EXPECT_EQ(got.OuterRight, src.OuterRight);
    EXPECT_EQ(got.OuterTop, src.OuterTop);
    EXPECT_EQ(got.OuterBottom, src.OuterBottom);
    EXPECT_EQ(got.EngravingType, src.EngravingType);
    // Without the second flag byte the low 15 bits remain, otherwise 24 bits do. A source of
    // 0x12ABCD is expected as 0x2BCD in the first case and unchanged in the second: bit 15 is lost
    // along with the third byte.
    EXPECT_EQ(got.FlagSet, src.FlagSet & (lacks(gate::FlagByte2, tag) ? 0x7FFFu : 0xFFFFFFu));
    EXPECT_EQ(got.MirrorBits, src.MirrorBits);
    EXPECT_EQ(got.ReferenceX, src.ReferenceX);
    EXPECT_EQ(got.ReferenceY, src.ReferenceY);
    // Expected to be 1 after reading, whatever the source object has in this field.
    EXPECT_EQ(got.PictureChanged, 1);
    EXPECT_EQ(got.ScaleX, roundToReal48(src.ScaleX));
    EXPECT_EQ(got.ScaleY, roundToReal48(src.ScaleY));
    EXPECT_EQ(got.EngravingParameters, src.EngravingParameters);
    EXPECT_EQ(got.EngravingParameters->MatrixFlag, src.EngravingParameters->MatrixFlag);
    EXPECT_EQ(got.EngravingParameters->StartPoint, src.EngravingParameters->StartPoint);
    // Both tool path fields hang on one gate and are expected as 0 when the layout has none.
    const bool toolPath = !lacks(gate::ToolPath, tag);
    EXPECT_EQ(got.Part->ToolPathCorrection, toolPath ? src.Part->ToolPathCorrection : 0);
    EXPECT_EQ(got.Part->MillingDirection, toolPath ? src.Part->MillingDirection : 0);
    EXPECT_EQ(got.Part->Radius, src.Part->Radius);
    EXPECT_EQ(got.CircleCenterX, src.CircleCenterX);
    EXPECT_EQ(got.CircleCenterY, src.CircleCenterY);
    EXPECT_EQ(got.Part->StartAngle, src.Part->StartAngle);
    EXPECT_EQ(got.Part->EndAngle, src.Part->EndAngle);
    EXPECT_EQ(got.Part->CirclePosition,
              lacks(gate::CirclePosition, tag) ? keep.Part->CirclePosition : src.Part->CirclePosition);
    // When this gate is lacking, both spacings are expected as exactly 1.0 and the source values
    // are ignored; otherwise they pass through the 48-bit rounding.
    const bool intSpacing = lacks(gate::IntSpacing, tag);
    EXPECT_EQ(got.Part->CharacterSpacing, intSpacing ? 1.0 : roundToReal48(src.Part->CharacterSpacing));
    EXPECT_EQ(got.SpacingReserve, intSpacing ? 1.0 : roundToReal48(src.SpacingReserve));
    // One gate covers the four pass fields, so they are either all taken from the source or all 0.
    const bool passes = !lacks(gate::PassSettings, tag);
    EXPECT_EQ(got.PauseMode, passes ? src.PauseMode : 0);
    EXPECT_EQ(got.CleaningDepth, passes ? src.CleaningDepth : 0);
    EXPECT_EQ(got.MultiPass, passes ? src.MultiPass : 0);
    EXPECT_EQ(got.CleaningPass, passes ? src.CleaningPass : 0);
    EXPECT_EQ(got.Part->CondensingFactor,
              lacks(gate::Condensing, tag) ? 1.0 : roundToReal48(src.Part->CondensingFactor));
    // Row and column of the layout cell appear together; without them the object is expected at 0,
    // 0.
    const bool cell = !lacks(gate::LayoutCell, tag);
    EXPECT_EQ(got.LayoutRow, cell ? src.LayoutRow : 0);
    EXPECT_EQ(got.LayoutColumn, cell ? src.LayoutColumn : 0);
    EXPECT_EQ(got.GroupHistory, src.GroupHistory);
    // Selecting the whole source object once, keep or src, ties the fields that share a gate
    // together. The same pattern is used for the reserved values, the colours and the separators
    // further down.
    const TQVObject& fill = lacks(gate::FillColor, tag) ? keep : src;
    EXPECT_EQ(got.Part->FillColor, fill.Part->FillColor);
    EXPECT_EQ(got.Part->ReservedByteC, fill.Part->ReservedByteC);
    // This gate covers more than the reserved values: the font kind, the temporary flag and the
    // field text come and go with them.
    const TQVObject& reserved = lacks(gate::ReservedValues, tag) ? keep : src;
    EXPECT_EQ(got.Part->ReservedValueA, reserved.Part->ReservedValueA);
    EXPECT_EQ(got.Part->ReservedValueB, reserved.Part->ReservedValueB);
    EXPECT_EQ(got.Part->ReservedValueC, reserved.Part->ReservedValueC);
    EXPECT_EQ(got.Part->ReservedValueD, reserved.Part->ReservedValueD);
    EXPECT_EQ(got.Part->FontKind, reserved.Part->FontKind);
    EXPECT_EQ(got.Temporary, reserved.Temporary);
    EXPECT_EQ(got.Part->FieldText, reserved.Part->FieldText);
    // The expected barcode is built in layers on a local copy, and the order matters. The gate for
    // the block picks the starting point, then the fields below are overwritten, and only then is
    // the whole compared. A layout that has the block but not the extras thus ends up with the
    // source's main settings and the default extras.
    model::BarcodeControlSettings barcode = lacks(gate::BarcodeBlock, tag) ? keep.Barcode : src.Barcode;
    // Taken from the untouched object under any tag, even where the rest of the block is read from
    // the file.
    barcode.HIBCArtikel = keep.Barcode->HIBCArtikel;
    // These five fields have a gate of their own and must be replaced after the block was chosen,
    // or a layout without them would be expected to return the source's values.
    const TQVObject& extras = lacks(gate::BarcodeExtras, tag) ? keep : src;
    barcode.Strichbreitenreduktion = extras.Barcode->Strichbreitenreduktion;
    barcode.SecondaryData = extras.Barcode->SecondaryData;
    barcode.CompositeType = extras.Barcode->CompositeType;
    barcode.PDFModuleHeight = extras.Barcode->PDFModuleHeight;
    barcode.GS1Subtype = extras.Barcode->GS1Subtype;
    EXPECT_EQ(got.Barcode, barcode);
    const TQVObject& colors = lacks(gate::UseColors, tag) ? keep : src;
    EXPECT_EQ(got.Part->UseFillColor, colors.Part->UseFillColor);
    EXPECT_EQ(got.Part->UseBorderColor, colors.Part->UseBorderColor);
    // The picture list is gated apart from the two colour switches above it.
    EXPECT_EQ(got.Part->PictureList,
              lacks(gate::PictureList, tag) ? keep.Part->PictureList : src.Part->PictureList);
    // The switch for line breaks has a different gate from the line break string below, so a
    // layout can have one without the other.
    EXPECT_EQ(got.Part->UseLineBreak,
              lacks(gate::SeparatorMode1, tag) ? keep.Part->UseLineBreak : src.Part->UseLineBreak);
    const TQVObject& separators = lacks(gate::Separators, tag) ? keep : src;
    EXPECT_EQ(got.Part->LineBreakString, separators.Part->LineBreakString);
    EXPECT_EQ(got.Part->UseSeparator, separators.Part->UseSeparator);
    EXPECT_EQ(got.Part->SeparatorString, separators.Part->SeparatorString);
    // Compared as a whole: either the source's settings or those of an untouched object.
    EXPECT_EQ(got.Zint, lacks(gate::Zint, tag) ? keep.Zint : src.Zint);
}

// Every one of the 35 layouts, each written from the format tables.
TEST_F(PlateFileTest, ReadsEveryLayout) {
    // One constant header serves the whole loop, so differences between the passes come from the
    // tag alone.
    const fixture::Header h;
    for (int tag = 1; tag <= model::kCurrentTagNumber; ++tag) {
        SCOPED_TRACE(tag);
        // New globals for each pass. Values left by the previous tag would otherwise hide an item
        // that the reader failed to set or to reset to its default.
        model::createModelGlobals();
        texttable::createTextTableGlobals();
        // A scope of its own per pass lets the counters checked at the end, such as RefreshCount,
        // stand for this one load.
        testsupport::PlateFileEnvironmentScope env;
        const QByteArray bytes = fixture::plateFile(tag, h);
        ASSERT_TRUE(load(bytes)) << prompts_->lastMessage().toStdString();
        const TQVJob& j = *CurrentJob;
        // A copy taken right after the load, so the preview read further down cannot influence it.
        // The reference o points into this copy and is valid as long as s is.
        const model::PlateFileSettings s = env->settings();
        const model::PlateFileOptions& o = s.Options;
        // An untouched job that supplies the default for items the layout lacks.
        const TQVJob fresh;

        EXPECT_EQ(j.VersionTag, fixture::tagText(tag));
        EXPECT_TRUE(j.Saved());
        TQVJob previewJob;
        QImage preview;
        // The preview reader fills a job and an image of the caller. It must succeed for layouts
        // without a preview too, and then leaves the image null.
        ASSERT_TRUE(model::readPlateFilePreview(path(QStringLiteral("job.bxf")), previewJob, preview));
        if (lacks(gate::Preview, tag)) {
            EXPECT_TRUE(preview.isNull());
        } else {
            ASSERT_EQ(preview.size(), QSize(70, 70));
            // The fixture paints red with the column and green with the row, so the pixel at 3, 4
            // is 0x0403. Swapped axes would give 0x0304.
            EXPECT_EQ(colorAt(preview, 3, 4), 0x0403u);
        }

        // With columns and rows stored, 2 times 3 agrees with the plate count of 6. Without them
        // the count is still 6, but the arrangement is expected as 1 by 1.
        const bool columns = !lacks(gate::MatrixColumnsRows, tag);
        EXPECT_EQ(s.Matrix.MaterialWidth, 11000);
        EXPECT_EQ(s.Matrix.GapX, 400);
        EXPECT_EQ(j.PlateCount, 6);
        EXPECT_EQ(s.Matrix.PlateCount, 6);
        EXPECT_EQ(j.Columns, columns ? 2 : 1);
        EXPECT_EQ(j.Rows, columns ? 3 : 1);
        EXPECT_EQ(s.Matrix.Rows, columns ? 3 : 1);
        EXPECT_EQ(s.Matrix.MarginLeft, 10);
        EXPECT_EQ(s.Matrix.MarginBottom, 40);
        // The grid step arrives in two places, the grid itself and the options, and the two have
        // to agree.
        EXPECT_EQ(s.Grid.StepX, 250);
        EXPECT_EQ(s.Grid.StepY, 260);
        EXPECT_EQ(s.Grid.On, 1);
        EXPECT_EQ(o.GridXSize, 250);
        EXPECT_EQ(o.UseGrid, 1);
        EXPECT_EQ(j.NoFillMode, 1);
        EXPECT_EQ(o.Resolution, 3);
        EXPECT_EQ(o.Relativ, 0);
        // The name stored in the file shows up only in the job filled by the preview reader. The
        // loaded job keeps the path it was opened under.
        EXPECT_EQ(previewJob.FileName, h.StoredName);
        EXPECT_EQ(j.FileName, path(QStringLiteral("job.bxf")));
        EXPECT_EQ(j.FlagD, 1);
        EXPECT_EQ(o.ToolSim, 1);
        EXPECT_EQ(o.ShowTextFrames, 0);
        // This value returns further down as the expected XOrigin option for layouts whose records
        // carry no option values.
        EXPECT_EQ(j.OriginX, 111);
        // Without the material item both the type and the colour are expected as 0.
        const bool material = !lacks(gate::Material, tag);
        EXPECT_EQ(j.MaterialType, material ? 4 : 0);
        EXPECT_EQ(o.MaterialColor, material ? 5 : 0);
        EXPECT_EQ(j.BreachColor, 0x070809u);
        EXPECT_EQ(o.ProgramColor, 0x0D0E0Fu);
        EXPECT_EQ(o.MSystem, 2);
        EXPECT_EQ(j.LayoutLastColumnRow, 6);
        EXPECT_EQ(o.NumLines, 7);
        EXPECT_EQ(j.LayoutTopBottomMultiplier, roundToReal48(1.8));
        EXPECT_EQ(j.LayoutMargins[3], 8);
        EXPECT_EQ(j.LayoutSideShare, roundToReal48(0.05));
        // Without this item the flag is 0 and the width is the neutral 1.0, not 0.
        const bool ideal = !lacks(gate::IdealWidth, tag);
        EXPECT_EQ(j.IdealWidthFlag, ideal ? 2 : 0);
        EXPECT_EQ(o.IdealWidth, ideal ? roundToReal48(0.875) : 1.0);
        EXPECT_EQ(j.Kerning, lacks(gate::Kerning, tag) ? 0 : 1);
        // The option is compared with the job's value instead of a literal, so the two must match
        // in both branches.
        EXPECT_EQ(o.Kerning, j.Kerning);
        EXPECT_EQ(j.JobInformation, h.Information);
        const bool offsets = !lacks(gate::PageOffsets, tag);
        EXPECT_EQ(j.PageOffsetsOn, offsets ? 1 : 0);
        // The X offsets fall back to those of an untouched job, while the Y offsets are a single
        // "0" whether or not the layout stores them.
        EXPECT_EQ(j.PageOffsetsX, offsets ? h.OffsetsX : fresh.PageOffsetsX);
        EXPECT_EQ(j.PageOffsetsY, QStringList{"0"});
        EXPECT_EQ(j.LayoutOptionH, lacks(gate::LayoutOptions, tag) ? 0 : 2);
        // The default here is 10000 and not 0, so a reader that merely clears the fields would be
        // noticed.
        EXPECT_EQ(j.LayoutOptionI, lacks(gate::LayoutOptions, tag) ? 10000 : 9000);
        EXPECT_EQ(j.PrintedCounter, lacks(gate::PrintedCounter, tag) ? 0 : 42);
        if (lacks(gate::PrinterBlock, tag)) {
            EXPECT_EQ(j.ValueP, 0);
            EXPECT_TRUE(j.PrinterSettings.isEmpty());
        } else {
            EXPECT_EQ(j.ValueJ, 1);
            EXPECT_EQ(j.ValueP, 7);
            EXPECT_EQ(j.ValueByteR, 8);
            EXPECT_EQ(j.ValueByteQ, 9);
            // Fatal on purpose of order: front() and back() below need a non-empty array. Checking
            // both ends as well as the size shows that the block is neither shifted nor cut.
            ASSERT_EQ(j.PrinterSettings.size(), 161);
            EXPECT_EQ(j.PrinterSettings.front(), '\x11');
            EXPECT_EQ(j.PrinterSettings.back(), '\x22');
        }
        // cell() takes the column first: cell(1, 0) is the second column of the first row, cell(0,
        // 1) the first column of the second row.
        const texttable::TextGrid& saved = *TLSaveList;
        if (lacks(gate::TextTable, tag)) {
            EXPECT_EQ(saved.cell(1, 0), texttable::TextGrid().cell(1, 0));
            EXPECT_EQ(saved.columnWidth(0), texttable::kDefaultColumnWidth);
        } else {
            EXPECT_EQ(saved.cell(0, 0), "Name");
            EXPECT_EQ(saved.columnWidth(0), 120);
            EXPECT_EQ(saved.cell(0, 1), "a");
            EXPECT_EQ(saved.cell(1, 0), "Ort");
            // Only the first column has a width stored with its text, so the second keeps the
            // default.
            EXPECT_EQ(saved.columnWidth(1), texttable::kDefaultColumnWidth);
        }
        EXPECT_EQ(j.Locked, lacks(gate::JobLock, tag) ? 0 : 1);
        if (lacks(gate::PrintLayout, tag)) {
            EXPECT_EQ(j.PrintLayout, TSheetLayout());
        } else {
            // The distinct numbers across the layout fields make a swapped or skipped field
            // visible.
            EXPECT_EQ(j.PrintLayout.PageHeight, 29700);
            EXPECT_EQ(j.PrintLayout.ColumnGap, 160);
            EXPECT_EQ(j.PrintLayout.PrinterBorderBottom, 14);
            EXPECT_EQ(j.PrintLayout.MarginLeft, 500);
            EXPECT_EQ(j.PrintLayout.MarginTop, 600);
            EXPECT_EQ(j.PrintLayout.Orientation, 3);
            EXPECT_EQ(j.PrintLayout.AutoRaster, 0);
            EXPECT_EQ(j.PrintLayout.PositionCount, 3);
            EXPECT_EQ(j.PositionListX, h.PositionsX);
            EXPECT_EQ(j.PositionListY, h.PositionsY);
        }
        if (lacks(gate::Background, tag)) {
            EXPECT_TRUE(j.BackgroundPicture.isNull());
            EXPECT_EQ(j.BackgroundPictureName, "Keines");
        } else {
            ASSERT_EQ(j.BackgroundPicture.size(), QSize(2, 1));
            // Red stands in the lowest byte, so this constant is blue.
            EXPECT_EQ(colorAt(j.BackgroundPicture, 1, 0), 0xFF0000u);
            EXPECT_EQ(j.BackgroundValue, 128);
            EXPECT_EQ(j.BackgroundPictureName, "Hintergrund");
        }
        EXPECT_EQ(j.PrintLayout.PrinterOffsetY, lacks(gate::PrintOffsets, tag) ? 0 : 25);
        const bool output = !lacks(gate::Output, tag);
        // The device falls back to 2 when the layout has no output item, and the printer name to a
        // null string.
        EXPECT_EQ(j.OutputDevice, output ? 1 : 2);
        EXPECT_EQ(j.PrinterName, output ? QStringLiteral("Labeldrucker") : QString());
        EXPECT_EQ(j.SavedPlateHeight, lacks(gate::PlateSize, tag) ? 0 : 5000);
        EXPECT_EQ(j.BorderLineWidth, lacks(gate::BorderLine, tag) ? 100 : 250);
        EXPECT_EQ(JobDevModeBlob, lacks(gate::DevModeBlob, tag) ? QByteArray() : QByteArray("abc"));
        // A layout without a marker gives a block of 28 zero bytes, not an empty array, so the
        // length stays the same.
        EXPECT_EQ(env->markerBlock(), lacks(gate::Marker, tag) ? QByteArray(28, '\0') : h.Marker);

        expectRecord(*DefaultObject, fixture::defaultsObject(), tag);
        // The plate itself is item 0, so 5 means the plate and four further objects. The check is
        // fatal because the lines below index into the list.
        ASSERT_EQ(j.Count(), 5);
        expectRecord(*j.Items(0), fixture::plateObject(), tag);
        const TQVObject text = fixture::textBlockObject();
        expectRecord(*j.Items(1), text, tag);
        // Layouts that have the short string lines give back only the first and the third line of
        // the text block. The others return the lines complete.
        const QStringList lines = lacks(gate::ShortStringLines, tag)
                                      ? text.Part->Lines
                                      : QStringList{text.Part->Lines[0], text.Part->Lines[2]};
        EXPECT_EQ(j.Items(1)->Part->Lines, lines);
        expectRecord(*j.Items(2), fixture::polylineObject(), tag);
        const TQVObject bitmap = fixture::bitmapObject();
        expectRecord(*j.Items(3), bitmap, tag);
        // The size is checked fatally first, since the pixel reads below must lie inside the 2 by
        // 2 picture.
        ASSERT_EQ(j.Items(3)->Part->Picture.size(), QSize(2, 2));
        EXPECT_EQ(colorAt(j.Items(3)->Part->Picture, 1, 0), 0xFFFFFFu);
        EXPECT_EQ(colorAt(j.Items(3)->Part->Picture, 1, 1), 0u);
        // Up to tag 21 a bitmap brings a second picture along. Its single pixel 0x123456 means red
        // 0x56, green 0x34 and blue 0x12.
        if (tag <= 21) {
            ASSERT_EQ(j.Items(3)->Part->SecondPicture.size(), QSize(1, 1));
            EXPECT_EQ(colorAt(j.Items(3)->Part->SecondPicture, 0, 0), 0x123456u);
        } else {
            EXPECT_TRUE(j.Items(3)->Part->SecondPicture.isNull());
        }

        // The option values of the records: the last record decides.
        if (lacks(gate::OptionValues, tag)) {
            // With no option values in the records, XOrigin takes the job's OriginX of 111 and the
            // other options keep their defaults.
            EXPECT_EQ(o.DefaultIndex, 1);
            EXPECT_EQ(o.XOrigin, 111);
            EXPECT_EQ(o.SYPos, 0);
            EXPECT_EQ(o.RotaryRadius, 0);
        } else {
            EXPECT_EQ(o.DefaultIndex, 3);
            EXPECT_EQ(o.XOrigin, 5);
            EXPECT_EQ(o.YOrigin, 6);
            EXPECT_EQ(o.SXPos, 0); // 30000 lies beyond machine 3
            EXPECT_EQ(o.SYPos, 800);
            EXPECT_EQ(o.UseSt, 1);
            EXPECT_EQ(o.InsideRingMode, 0);
            EXPECT_EQ(o.VertCondensing, 1);
            EXPECT_EQ(o.RotaryRadius, 3000);
        }
        // From here on the expected options no longer depend on the tag. Plate size and default
        // parameters repeat what the plate's record holds.
        EXPECT_EQ(o.UseAutoZ, 0);
        EXPECT_EQ(o.PlateWidth, 10000);
        EXPECT_EQ(o.PlateHeight, 5000);
        EXPECT_EQ(o.EngBor, 1);
        EXPECT_EQ(o.PlateType, 3);
        EXPECT_EQ(o.DMRight, 910);
        EXPECT_EQ(o.DefaultParams, fixture::plateObject().EngravingParameters);

        // The view is fitted to the plate's width and height, the same 10000 by 5000 as in the
        // options.
        EXPECT_EQ(env->FitWidth, 10000);
        EXPECT_EQ(env->FitHeight, 5000);
        EXPECT_EQ(env->RefreshCount, 2);
        EXPECT_EQ(env->SelectToolCount, 1);
        // The material is selected only from tag 9 on, as tag 8 and below carry none.
        EXPECT_EQ(env->MaterialCount, tag > 8 ? 1 : 0);
        EXPECT_EQ(env->ShowMissingCount, 0);
        // A successful load is silent; any prompt counts as a failure here.
        EXPECT_EQ(prompts_->messageCount(), 0);
    }
}

// The edge length of the preview is derived from the extension of the stored name, without regard
// to case: "a.Tmp" and "a.BLF" lead to 70, whereas an extension such as ".xyz" leads to 86.
TEST_F(PlateFileTest, PreviewSizeFollowsTheStoredName) {
    struct Case {
        const char* storedName;
        int size;
    };
    for (const Case c :
         {Case{"C:\\Jobs\\a.bxf", 70}, Case{"C:\\Jobs\\a.Tmp", 70}, Case{"C:\\Jobs\\a.vtp", 70},
          Case{"C:\\Jobs\\a.bak", 70}, Case{"a.BLF", 70}, Case{"C:\\Jobs\\a.xyz", 86}, Case{"", 86}}) {
        SCOPED_TRACE(c.storedName);
        fixture::Header h;
        h.StoredName = QString::fromLatin1(c.storedName);
        // The fixture writes the image in this size, so the reader has to reach the same number
        // from the name alone.
        h.PreviewSize = c.size;
        writeAll(path(QStringLiteral("p.bxf")), fixture::plateFile(8, h));
        TQVJob job;
        QImage preview;
        ASSERT_TRUE(model::readPlateFilePreview(path(QStringLiteral("p.bxf")), job, preview));
        EXPECT_EQ(preview.width(), c.size);
        // The last column also proves the row length. For size 70 the pixel is 69 with 0x200, that
        // is 0x245; for size 86 it is 85 with 0x200, that is 0x255. Rows read with another length
        // would shift the colours.
        EXPECT_EQ(colorAt(preview, c.size - 1, 2), uint32_t(c.size - 1) | 0x200u);
        EXPECT_EQ(job.FileName, h.StoredName);
        EXPECT_EQ(job.MaterialColor, 0); // tag 8 has no material
    }
}

// The third argument replaces the tag text while the bytes keep the layout of tag 35. The job must
// then report the newest tag, and the Zint settings show that the records were read in a layout
// that has them.
TEST_F(PlateFileTest, EmptyTagReadsAsCurrent) {
    const QString empty;
    ASSERT_TRUE(load(fixture::plateFile(35, fixture::Header(), &empty)));
    EXPECT_EQ(CurrentJob->VersionTag, "VANOR/QV3.0/BUILD-405");
    EXPECT_EQ(CurrentJob->Items(1)->Zint, fixture::textBlockObject().Zint);
}

// A refused or damaged file changes neither the job nor the defaults, the
// options, the matrix, the grid, the marker settings nor the device blob.
TEST_F(PlateFileTest, RefusedFilesChangeNothing) {
    const QByteArray good = fixture::plateFile(35);
    const QString unknownTag = QStringLiteral("VANOR/QV9.9/BUILD-999");
    QByteArray wrongMagic = good;
    // Changing one byte at the start is enough for the file to be refused by its format.
    wrongMagic[1] = 'P';
    struct Case {
        const char* name;
        QByteArray bytes;
        uint32_t message;
    };
    // Two messages are told apart: 5 for a file whose magic or tag is not recognised, 36700 for
    // one that is recognised but whose contents end early or do not add up. The cuts fall in the
    // header, inside the defaults' record and one byte before the end, so a failure is provoked at
    // different stages of the load.
    std::vector<Case> cases = {
        {"wrong magic", wrongMagic, 5},
        {"unknown tag", fixture::plateFile(35, fixture::Header(), &unknownTag), 5},
        {"empty file", QByteArray(), 36700},
        {"cut in the header", good.left(20000), 36700},
        {"cut in the defaults",
         good.left(good.indexOf(fixture::objectRecord(fixture::defaultsObject(), 35)) + 100), 36700},
        {"cut in the last record", good.left(good.size() - 1), 36700},
    };
    // Counts that promise more than the file holds.
    fixture::Header big;
    // The header promises 60000 driver bytes, and 59000 bytes are then taken off the end, so the
    // promise cannot be met.
    big.DriverExtra = 60000;
    QByteArray driverBytes = fixture::plateFile(35, big);
    cases.push_back({"driver bytes", driverBytes.left(driverBytes.size() - 59000), 36700});
    QByteArray objectCount = good;
    {
        // The object count stands right before the plate's record.
        const QByteArray plateRecord = fixture::objectRecord(fixture::plateObject(), 35);
        const qsizetype at = good.indexOf(plateRecord) - 4;
        // indexOf gives -1 when the record is not found, which would make the position -5.
        // Stopping here keeps the replacement below from working at a meaningless place.
        ASSERT_GT(at, 0);
        core::BinaryWriter w;
        // The largest positive 32-bit count. The load has to fail with the usual message although
        // no file could hold so many records.
        w.writeInt32(0x7FFFFFFF);
        objectCount.replace(at, 4, w.data());
    }
    cases.push_back({"object count", objectCount, 36700});
    // Counts that promise less: records left unread would be lost by the next save.
    for (const int32_t count : {-1, 3}) {
        // The count is overwritten in place, so the length and the records stay those of the good
        // file. That file loads five objects, hence a count of 3 leaves records over.
        QByteArray bytes = good;
        const qsizetype at = good.indexOf(fixture::objectRecord(fixture::plateObject(), 35)) - 4;
        core::BinaryWriter w;
        w.writeInt32(count);
        bytes.replace(at, 4, w.data());
        cases.push_back({count < 0 ? "negative object count" : "object count too small", bytes, 36700});
    }
    // A single surplus byte is enough for a refusal, because the end of the last record must be
    // the end of the file.
    cases.push_back({"bytes after the last record", good + QByteArray(1, '\0'), 36700});
    fixture::Header table;
    table.TextTable = {QStringLiteral("a")}; // two by two promised, one cell there
    cases.push_back({"text table", fixture::plateFile(35, table), 36700});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from new globals, which are then filled with values that do not come
        // from the fixture file. Finding them again after the load shows that nothing was partly
        // taken over.
        model::createModelGlobals();
        texttable::createTextTableGlobals();
        TLSaveList->setCell(1, 1, QStringLiteral("kept"));
        testsupport::PlateFileEnvironmentScope env;
        env->stored().Options.XOrigin = 77;
        // Set through the global matrix and read back below through env->settings(), which reports
        // the same matrix.
        PlateMatrix->Columns = 9;
        env->stored().Grid.StepX = 33;
        env->setMarkerBlock(QByteArray(28, 'm'));
        JobDevModeBlob = "blob";
        CurrentJob->FileName = path(QStringLiteral("old.bxf"));
        CurrentJob->JobInformation = {QStringLiteral("unchanged")};
        CurrentJob->PlateObject()->AddLine(QStringLiteral("plate line"));
        // The pointer is kept to check identity later: the very same object must still be in the
        // list, not an equal copy.
        auto* kept = addObject(qokEllipse);
        DefaultObject->Part.edit().FontHeight = 321;
        // Clears what the set-up may have prompted, so the single message expected below belongs
        // to this load.
        prompts_->clear();

        writeAll(path(QStringLiteral("bad.bxf")), c.bytes);
        EXPECT_FALSE(CurrentJob->LoadJob(path(QStringLiteral("bad.bxf"))));
        EXPECT_EQ(CurrentJob->FileName, path(QStringLiteral("old.bxf")));

        ASSERT_EQ(prompts_->messageCount(), 1);
        // Only the beginning is compared, since the message may go on with further details after
        // the fixed text.
        EXPECT_EQ(prompts_->asked().back().text.left(GetLanguageText(c.message).size()),
                  GetLanguageText(c.message));
        EXPECT_EQ(prompts_->asked().back().icon, platform::PromptIcon::Error);
        ASSERT_EQ(CurrentJob->Count(), 2);
        EXPECT_EQ(CurrentJob->Items(1), kept);
        EXPECT_EQ(CurrentJob->JobInformation, QStringList{"unchanged"});
        EXPECT_EQ(CurrentJob->PlateObject()->Part->Lines, QStringList{"plate line"});
        EXPECT_EQ(DefaultObject->Part->FontHeight, 321);
        EXPECT_EQ(env->settings().Options.XOrigin, 77);
        EXPECT_EQ(env->settings().Matrix.Columns, 9);
        EXPECT_EQ(env->settings().Grid.StepX, 33);
        EXPECT_EQ(env->markerBlock(), QByteArray(28, 'm'));
        EXPECT_EQ(JobDevModeBlob, "blob");
        EXPECT_EQ(TLSaveList->cell(1, 1), "kept");
        // A load that succeeds selects the tool once; a refused one must not get that far.
        EXPECT_EQ(env->SelectToolCount, 0);
    }
}

// Only a trailing ":#" digits ";" is a column width; anything else stays text.
TEST_F(PlateFileTest, TextTableWidthSuffix) {
    // The suffix is looked for at the end only. "A:B:#120;" keeps its first colon and gives the
    // width 120, "A:#12;B" ends in other text and stays whole, and ":#5;" is all suffix, leaving
    // no text. In "Preis :#80;" the blank before the suffix belongs to the text. The width 75 is
    // what the column keeps when no suffix is recognised.
    struct Case {
        const char* stored;
        const char* text;
        int32_t width;
    };
    const Case cases[] = {
        {"Name:#120;", "Name", 120},   {"A:B:#120;", "A:B", 120}, {"A:#x;", "A:#x;", 75},
        {"A:#12;B", "A:#12;B", 75},    {"A:#;", "A:#;", 75},      {":#5;", "", 5},
        {"Preis :#80;", "Preis ", 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A new table for each case, otherwise the 120 read by one case would still be there when
        // the next expects 75.
        texttable::createTextTableGlobals();
        fixture::Header h;
        h.TextTable[0] = QString::fromUtf8(c.stored);
        ASSERT_TRUE(load(fixture::plateFile(35, h)));
        EXPECT_EQ(TLSaveList->cell(0, 0), QString::fromUtf8(c.text));
        EXPECT_EQ(TLSaveList->columnWidth(0), c.width);
    }
}

// A stored table of fewer than two rows or columns is read into the 2 x 2 minimum.
TEST_F(PlateFileTest, SmallTextTableIsRead) {
    // Cells are stored row by row, so the three texts are the first row of columns 0 to 2. The
    // table grows to the second row it must have at least, and that row stays empty.
    fixture::Header h;
    h.TableRows = 1;
    h.TableColumns = 3;
    h.TextTable = {QStringLiteral("A"), QStringLiteral("B:#90;"), QStringLiteral("C")};
    ASSERT_TRUE(load(fixture::plateFile(35, h))) << prompts_->lastMessage().toStdString();
    ASSERT_EQ(TLSaveList->columnCount(), 3);
    ASSERT_EQ(TLSaveList->rowCount(), 2);
    EXPECT_EQ(TLSaveList->cell(0, 0), "A");
    EXPECT_EQ(TLSaveList->cell(1, 0), "B");
    EXPECT_EQ(TLSaveList->columnWidth(1), 90);
    EXPECT_EQ(TLSaveList->cell(2, 0), "C");
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(TLSaveList->cell(c, 1), "") << c;
    // The objects follow the table in the file. Reading all five shows that exactly three cells
    // were consumed and not the six of the enlarged table.
    EXPECT_EQ(CurrentJob->Count(), 5);
}

// Whatever name the file stores, the job keeps the name it was opened under,
// and the next save goes there and nowhere else.
TEST_F(PlateFileTest, OpenedFileIsSavedWhereItWasOpened) {
    const QByteArray original = fixture::plateFile(35);
    struct Case {
        const char* name;
        QString stored;
        QString opened;
    };
    const Case cases[] = {
        {"another existing file", path(QStringLiteral("original.bxf")), QStringLiteral("copy.bxf")},
        {"a folder that is gone", QStringLiteral("/gone/folder/job.bxf"), QStringLiteral("here.bxf")},
        {"another system", QStringLiteral("C:\\Jobs\\Fixture.bxf"), QStringLiteral("Fixture.bxf")},
        {"any script", QStringLiteral(u"C:\\Müller\\Табличка.bxf"), QStringLiteral(u"Табличка Müller é.bxf")},
        {"no extension", path(QStringLiteral("original.bxf")), QStringLiteral("Schild 1.5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model::createModelGlobals();
        // Written anew for each case, because the check after the save compares it byte for byte.
        writeAll(path(QStringLiteral("original.bxf")), original);
        fixture::Header h;
        h.StoredName = c.stored;
        // The size of the preview has to suit the extension of the stored name. The names in these
        // cases end in .bxf, so 70 is used.
        h.PreviewSize = c.stored.endsWith(QLatin1String(".bxf")) ? 70 : 86;
        const QString opened = path(c.opened);
        ASSERT_TRUE(load(fixture::plateFile(35, h), c.opened)) << prompts_->lastMessage().toStdString();
        EXPECT_EQ(CurrentJob->FileName, opened);

        // The additional object makes the saved file differ from the loaded one. Without it, a
        // save that went elsewhere or did nothing could pass unnoticed when the file is loaded
        // again.
        CurrentJob->AddObject(std::make_unique<TQVObject>(fixture::sampleObject(qokEllipse, 7)));
        ASSERT_TRUE(CurrentJob->SaveJob()) << prompts_->lastMessage().toStdString();
        EXPECT_EQ(CurrentJob->FileName, opened);
        EXPECT_EQ(readAll(path(QStringLiteral("original.bxf"))), original);
        // The save must not create the folder named in the stored path either.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/gone")));

        // New globals before reloading, so the six objects found below can only come from the
        // disk. The new job needs its FileName set again.
        model::createModelGlobals();
        CurrentJob->FileName = opened;
        ASSERT_TRUE(CurrentJob->LoadJob()) << prompts_->lastMessage().toStdString();
        EXPECT_EQ(CurrentJob->Count(), 6);
        EXPECT_EQ(CurrentJob->Items(5)->Kind, qokEllipse);
        // Removed so that the listing after the loop contains nothing but original.bxf; any stray
        // file from any case would show up there.
        QFile::remove(opened);
    }
    // Nothing was written anywhere else.
    EXPECT_EQ(QDir(folder_).entryList(QDir::Files), QStringList{"original.bxf"});
}

// A damaged file refused after a good one leaves the job the good one's: a
// later save goes there, and the damaged file stays as it is.
TEST_F(PlateFileTest, RefusedFileLeavesTheJobsNameAlone) {
    const QByteArray good = fixture::plateFile(35);
    // One byte short, so the error appears only at the very end, after nearly the whole file has
    // been read.
    const QByteArray damaged = good.left(good.size() - 1);
    writeAll(path(QStringLiteral("good.bxf")), good);
    writeAll(path(QStringLiteral("damaged.bxf")), damaged);
    // Passing a path makes it the job's FileName, but only once the load has succeeded, as the
    // failing calls below show.
    ASSERT_TRUE(CurrentJob->LoadJob(path(QStringLiteral("good.bxf"))));
    EXPECT_EQ(CurrentJob->FileName, path(QStringLiteral("good.bxf")));

    prompts_->clear();
    EXPECT_FALSE(CurrentJob->LoadJob(path(QStringLiteral("damaged.bxf"))));
    ASSERT_EQ(prompts_->messageCount(), 1);
    EXPECT_TRUE(prompts_->lastMessage().startsWith(GetLanguageText(36700)));
    EXPECT_EQ(CurrentJob->FileName, path(QStringLiteral("good.bxf")));
    // A path that does not exist must leave the name alone just like a damaged file.
    EXPECT_FALSE(CurrentJob->LoadJob(path(QStringLiteral("missing.bxf"))));
    EXPECT_EQ(CurrentJob->FileName, path(QStringLiteral("good.bxf")));

    ASSERT_TRUE(CurrentJob->SaveJob()) << prompts_->lastMessage().toStdString();
    EXPECT_EQ(readAll(path(QStringLiteral("damaged.bxf"))), damaged);
    // The saved file has to be a complete plate file again, which loading it proves.
    EXPECT_TRUE(CurrentJob->LoadJob(path(QStringLiteral("good.bxf"))));
}

// A missing file has its own message, 9, apart from the two used for refused contents.
TEST_F(PlateFileTest, MissingFileIsReported) {
    CurrentJob->FileName = path(QStringLiteral("none.bxf"));
    EXPECT_FALSE(CurrentJob->LoadJob());
    ASSERT_EQ(prompts_->messageCount(), 1);
    EXPECT_TRUE(prompts_->lastMessage().startsWith(GetLanguageText(9)));
}

TEST_F(PlateFileTest, PreviewReadHasNoSideEffects) {
    writeAll(path(QStringLiteral("p.bxf")), fixture::plateFile(35));
    // A copy by value, so it still holds the old settings after the preview was read.
    const model::PlateFileSettings before = env_->settings();
    TQVJob job;
    QImage preview;
    ASSERT_TRUE(model::readPlateFilePreview(path(QStringLiteral("p.bxf")), job, preview));
    // The preview job receives header data such as the information lines, plate size and material,
    // while the shared state compared below stays as it was.
    EXPECT_EQ(job.JobInformation, fixture::Header().Information);
    EXPECT_EQ(job.SavedPlateWidth, 10000);
    EXPECT_EQ(job.MaterialType, 4);
    EXPECT_EQ(env_->settings().Options.XOrigin, before.Options.XOrigin);
    EXPECT_EQ(env_->settings().Grid.StepX, before.Grid.StepX);
    EXPECT_EQ(env_->settings().Matrix.Columns, before.Matrix.Columns);
    // A real load refreshes the view twice; reading a preview must not do so at all.
    EXPECT_EQ(env_->RefreshCount, 0);
    // Still the default name of a new job, since CurrentJob took no part in the read.
    EXPECT_EQ(CurrentJob->FileName, "Unbenannt.bxf");

    writeAll(path(QStringLiteral("x.bxf")), "not a plate file");
    // A file of another kind is reported through the return value.
    EXPECT_FALSE(model::readPlateFilePreview(path(QStringLiteral("x.bxf")), job, preview));
}

TEST_F(PlateFileTest, RepeatedLoadsDoNotAppend) {
    const QByteArray bytes = fixture::plateFile(35);
    // Both loads go into the same globals, without recreating them. The plate and the defaults are
    // existing objects that are filled again, so lists such as GroupHistory must be replaced.
    // Appending would leave the defaults with 4 entries where 2 are expected.
    ASSERT_TRUE(load(bytes));
    ASSERT_TRUE(load(bytes));
    const TQVObject plate = fixture::plateObject();
    EXPECT_EQ(CurrentJob->PlateObject()->GroupHistory, plate.GroupHistory);
    EXPECT_EQ(CurrentJob->PlateObject()->Part->LineCopies, plate.Part->LineCopies);
    EXPECT_EQ(DefaultObject->GroupHistory.size(), 2u);
    EXPECT_EQ(CurrentJob->Count(), 5);
}

// Pointers to the plate and the defaults must stay valid across a load. They are taken before it
// and used after it, which would go wrong if the load put new objects in their place.
TEST_F(PlateFileTest, PlateAndDefaultsAreReadInPlace) {
    TQVObject* plate = CurrentJob->PlateObject();
    TQVObject* defaults = DefaultObject;
    ASSERT_TRUE(load(fixture::plateFile(35)));
    EXPECT_EQ(CurrentJob->PlateObject(), plate);
    EXPECT_EQ(DefaultObject, defaults);
    EXPECT_EQ(plate->Width, 10000);
    EXPECT_EQ(defaults->Kind, qokDefaults);
}

} // namespace
