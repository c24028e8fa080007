/*
 * Works out how many labels fit a sheet, which page the output device offers and which warnings a
 * layout earns. The functions in the printing namespace take the sheet and the plate size as
 * arguments, while the global overloads fetch both from CurrentJob and do nothing, or give 0,
 * without a plate. Lengths of the sheet and plate are in 1/100 mm, but the printer page is in 1/10
 * mm, so conversions divide by ten. ApplyOutputDevicePage writes the printer page and borders into
 * the job's layout, where OutputPageSize and the margin warnings read them later.
 */
#include "printing/SheetLayoutRules.h"

#include <QFileInfo>
#include <cmath>
#include <optional>

#include "core/IniFile.h"
#include "core/Numbers.h"
#include "devices/Globals.h"
#include "devices/Marker.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MatrixHost.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/Folders.h"
#include "platform/PrinterObject.h"
#include "platform/PromptService.h"
#include "printing/JobPrinter.h"
#include "printing/PageMetrics.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace printing {

namespace {

// Orientations 3 and 5 swap the two axes of the sheet; other values leave them as they are.
bool turned(uint8_t orientation) {
    return orientation == 3 || orientation == 5;
}

// Both margins come off the page before counting: a PageWidth of 21000 with margins of 500 and 500
// leaves 20000 for the plates and their gaps.
int32_t alongWidth(const TSheetLayout& l, int32_t plateWidth) {
    return model::labelCount(l.PageWidth - l.MarginLeft - l.MarginRight, plateWidth, l.ColumnGap);
}

int32_t alongHeight(const TSheetLayout& l, int32_t plateHeight) {
    return model::labelCount(l.PageHeight - l.MarginTop - l.MarginBottom, plateHeight, l.RowGap);
}

} // namespace

// On a turned sheet the count across is the one that fits along the page height. The plate is not
// swapped itself: its height stays paired with the page height, so only the two results change
// places.
int32_t LabelsAcross(const TSheetLayout& sheet, int32_t plateWidth, int32_t plateHeight) {
    return turned(sheet.Orientation) ? alongHeight(sheet, plateHeight) : alongWidth(sheet, plateWidth);
}

int32_t LabelsDown(const TSheetLayout& sheet, int32_t plateWidth, int32_t plateHeight) {
    return turned(sheet.Orientation) ? alongWidth(sheet, plateWidth) : alongHeight(sheet, plateHeight);
}

void ResetSheetLayout(TSheetLayout& s, int32_t plateWidth, int32_t plateHeight, bool useCabCorrection,
                      int32_t cabCorrection) {
    // The multi page gets the same size as the single page, so the sheet measures one plate
    // whichever of the two is used.
    s.PageWidth = s.MultiPageWidth = plateWidth;
    s.PageHeight = s.MultiPageHeight = plateHeight;
    s.PositionCount = s.MaterialsAcross = s.MaterialsDown = 1;
    s.RowGap = s.ColumnGap = 0;
    s.MarginLeft = s.MarginTop = s.MarginRight = s.MarginBottom = 0;
    // With Orientation back at 0, later counts and page sizes are taken without swapping the axes.
    s.MultiMatrix = s.AutoRaster = s.Orientation = 0;
    s.CabBorderCorrection = useCabCorrection ? 1 : 0;
    s.CabXCorrection = cabCorrection;
}

// The checks are independent of one another, so one sheet can collect several lines.
QStringList sheetLayoutWarnings(const TSheetLayout& s, int32_t plateWidth, int32_t plateHeight) {
    QStringList lines;
    if (LabelsAcross(s, plateWidth, plateHeight) == 0) lines << GetLanguageText(kTextNoLabelsAcross);
    if (LabelsDown(s, plateWidth, plateHeight) == 0) lines << GetLanguageText(kTextNoLabelsDown);
    // A margin equal to the printer's border is accepted; it must be smaller to give a warning.
    if (s.MarginLeft < s.PrinterBorderLeft) lines << GetLanguageText(kTextMarginLeftInBorder);
    if (s.MarginTop < s.PrinterBorderTop) lines << GetLanguageText(kTextMarginTopInBorder);
    // Plate and page are compared side by side without regard to Orientation, and exceeding both
    // sides still gives one line.
    if (plateWidth > s.PageWidth || plateHeight > s.PageHeight)
        lines << GetLanguageText(printing::kTextPlateExceedsMaterial);
    return lines;
}

QString materialFileName(const QString& programFolder, int materialIndex) {
    const core::IniFile catalogue(
        platform::findFileNoCase(programFolder, QStringLiteral("Material/Material.INI")));
    // The default is a single space, which trimming turns into an empty name, so a missing entry
    // and a blank one look alike to the caller.
    const QString name = catalogue
                             .readString(QStringLiteral("Material") + QString::number(materialIndex),
                                         QStringLiteral("INI"), QStringLiteral(" "))
                             .trimmed();
    // ReadMaterialLightBarrier appends this name to the "Material/" folder, so a name that carries
    // a path of its own is dropped here.
    return platform::isBareFileName(name) ? name : QString();
}

QString materialLightBarrierEntry(const QString& materialFile, int colourIndex) {
    const core::IniFile material(materialFile);
    return material.readString(QStringLiteral("Color") + QString::number(colourIndex), QStringLiteral("LS"))
        .trimmed();
}

} // namespace printing

namespace {

// A non-null result also proves that CurrentJob is set, which is why the callers below use
// CurrentJob after testing the plate alone.
const TQVObject* plate() {
    return CurrentJob ? CurrentJob->PlateObject() : nullptr;
}

} // namespace

int32_t LabelsAcross() {
    const TQVObject* p = plate();
    return p ? printing::LabelsAcross(CurrentJob->PrintLayout, p->Width, p->Height) : 0;
}

int32_t LabelsDown() {
    const TQVObject* p = plate();
    return p ? printing::LabelsDown(CurrentJob->PrintLayout, p->Width, p->Height) : 0;
}

void ResetSheetLayout() {
    const TQVObject* p = plate();
    if (!p) return;
    // Without program options the correction is switched off and its value falls back to 200.
    const bool useCab = ProgramOptions ? ProgramOptions->UseCABBorderCorr : false;
    const int32_t cab = ProgramOptions ? ProgramOptions->CABBorderXCorr : 200;
    printing::ResetSheetLayout(CurrentJob->PrintLayout, p->Width, p->Height, useCab, cab);
}

void CheckSheetLayout(QStringList& lines) {
    // Clearing first keeps warnings from an earlier call from surviving when there is no plate to
    // check.
    lines.clear();
    const TQVObject* p = plate();
    if (p) lines = printing::sheetLayoutWarnings(CurrentJob->PrintLayout, p->Width, p->Height);
}

namespace {

// The page of a device that has one of its own (engraver, laser, marker), 1/10 mm.
std::optional<QSize> devicePage(uint8_t device) {
    // An empty result means that the device has no page of its own, or that the object holding its
    // size does not exist yet.
    switch (device) {
    case 0:
        if (!ProgramOptions) return std::nullopt;
        // The options are divided by ten and rounded to the nearest whole number, halves away from
        // zero: an XSize of 6104 gives 610, and 6105 gives 611.
        return QSize(int(std::lround(ProgramOptions->XSize / 10.0)),
                     int(std::lround(ProgramOptions->YSize / 10.0)));
    case 1:
        // A fixed field of 40 by 35 mm, in 1/10 mm.
        return QSize(400, 350);
    case 4: {
        if (!MarkerDevice) return std::nullopt;
        const int width = int(std::lround(MarkerDevice->GetPrinterWidth() / 10.0));
        // The marker reports just a width, which serves for both sides of a square page.
        return QSize(width, width);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

void ApplyOutputDevicePage() {
    if (!CurrentJob) return;
    TSheetLayout& s = CurrentJob->PrintLayout;
    const uint8_t device = CurrentJob->OutputDevice;
    // Device 2 is the Windows-style printer path: the job takes over the name and settings of the
    // current printer, and the page is measured from that printer rather than computed here.
    if (device == 2) {
        CurrentJob->PrinterName = platform::printerObject().printerName().left(255);
        CaptureJobPrinterSettings(CurrentJob->PrinterSettings);
        UpdatePageMetricsFromPrinter();
        return;
    }
    // The label printer keeps its page.
    const std::optional<QSize> page = devicePage(device);
    // Without a page the layout is left untouched, including what an earlier device wrote there.
    if (!page) return;
    // These devices have no unprintable border. Zeroing the fields also stops the margin warnings
    // from comparing against the borders of a printer used before.
    s.PrinterBorderLeft = s.PrinterBorderTop = s.PrinterBorderRight = s.PrinterBorderBottom = 0;
    s.PrinterPageWidth = page->width();
    s.PrinterPageHeight = page->height();
}

QSize OutputPageSize(const TQVJob& job) {
    const TSheetLayout& s = job.PrintLayout;
    if (s.PrinterPageWidth > 0 && s.PrinterPageHeight > 0)
        return QSize(s.PrinterPageWidth, s.PrinterPageHeight);
    if (const std::optional<QSize> page = devicePage(job.OutputDevice)) return *page;
    // A print measures the paper it sets up: the sheet's (1/100 mm), turned with it.
    const bool multi = s.MultiMatrix && s.MultiPageWidth > 0 && s.MultiPageHeight > 0;
    // Integer division drops the remainder: a page of 21000 by 29700 becomes 2100 by 2970, and
    // 2970 by 2100 once turned. The multi page counts only when both of its sides are positive.
    QSize paper((multi ? s.MultiPageWidth : s.PageWidth) / 10,
                (multi ? s.MultiPageHeight : s.PageHeight) / 10);
    if (printing::turned(s.Orientation)) paper.transpose();
    return paper;
}

// The name is empty when there is no job, or when the options or the marker that would supply it
// are absent.
QString OutputDeviceName() {
    if (!CurrentJob) return QString();
    switch (CurrentJob->OutputDevice) {
    case 0:
        return ProgramOptions ? ProgramOptions->Manufactor + QLatin1Char(' ') + ProgramOptions->MachineName
                              : QString();
    case 1:
        return GetLanguageText(printing::kTextEngravingLaserDevice);
    case 2:
        return CurrentJob->PrinterName;
    case 3:
        return GetLanguageText(printing::kTextLabelPrinterDevice);
    case 4:
        return MarkerDevice ? MarkerDevice->GetName() : QString();
    default:
        return GetLanguageText(printing::kTextUnknownDevice);
    }
}

void ReadMaterialLightBarrier() {
    if (!CurrentJob || !ProgramOptions) return;
    const QString programFolder = platform::nativePath(ProgramOptions->DirProgram);
    const QString name = printing::materialFileName(programFolder, CurrentJob->MaterialType);
    QString entry;
    // Without a name the path would point at the folder itself, so the lookup is skipped and the
    // entry stays empty.
    if (!name.isEmpty())
        entry = printing::materialLightBarrierEntry(
            platform::findFileNoCase(programFolder, QStringLiteral("Material/") + name),
            CurrentJob->MaterialColor);
    // A material without a file and a colour without an entry both end here, and -1 replaces the
    // value of the previous material.
    if (entry.isEmpty()) {
        ProgramOptions->MaterialLightBarrier = -1;
        return;
    }
    const std::optional<int> value = core::parseInteger(entry);
    if (!value) {
        platform::prompts().message(GetLanguageText(printing::kTextBadMaterialFile).arg(entry), QString(),
                                    platform::PromptIcon::Error, platform::PromptButtons::Ok);
        return;
    }
    ProgramOptions->MaterialLightBarrier = *value;
}
