#pragma once
// The rules of a job's sheet layout: how many labels fit across and down the
// material, the page of the output device, the reset to a single plate, the
// layout warnings, the device's display name and the label printer's
// light-barrier value for the job's material.
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "model/SheetLayout.h"

class TProgramOption;
class TQVJob;

namespace printing {

// Labels along the material's width and length for a plate of the given size.
int32_t LabelsAcross(const TSheetLayout& sheet, int32_t plateWidth, int32_t plateHeight);
int32_t LabelsDown(const TSheetLayout& sheet, int32_t plateWidth, int32_t plateHeight);

// The sheet becomes exactly one plate; the printer fields keep their values.
void ResetSheetLayout(TSheetLayout& sheet, int32_t plateWidth, int32_t plateHeight, bool useCabCorrection,
                      int32_t cabCorrection);

// One line per warning, in a fixed order.
QStringList sheetLayoutWarnings(const TSheetLayout& sheet, int32_t plateWidth, int32_t plateHeight);

constexpr uint32_t kTextNoLabelsAcross = 27711;
constexpr uint32_t kTextNoLabelsDown = 27712;
constexpr uint32_t kTextMarginLeftInBorder = 27713;
constexpr uint32_t kTextMarginTopInBorder = 27714;
constexpr uint32_t kTextLabelPrinterDevice = 31505;
constexpr uint32_t kTextEngravingLaserDevice = 56459;
constexpr uint32_t kTextUnknownDevice = 56460;
constexpr uint32_t kTextPlateExceedsMaterial = 56474;
constexpr uint32_t kTextBadMaterialFile = 41686;

// The file named by the material catalogue for a material, relative to the
// "Material" folder; empty when there is none or the name is not a bare file name.
QString materialFileName(const QString& programFolder, int materialIndex);
// The light-barrier entry of a material file for a colour; empty when there is none.
QString materialLightBarrierEntry(const QString& materialFile, int colourIndex);

} // namespace printing

// The same on CurrentJob and its plate; 0 without a job or plate.
int32_t LabelsAcross();
int32_t LabelsDown();
void ResetSheetLayout();
// Clears lines and fills it with the warnings of the current job's sheet.
void CheckSheetLayout(QStringList& lines);
// Sets the device part of the sheet layout from the job's output device.
void ApplyOutputDevicePage();
// The printer page (1/10 mm) an output of the job would use: the measured one
// while the sheet layout holds it, otherwise the device's own page or, for the
// printers, the paper the print sets up. Changes nothing.
QSize OutputPageSize(const TQVJob& job);
QString OutputDeviceName();
// The light-barrier value for the job's material and colour into the options
// (-1: none). A value that is no whole number is reported and changes nothing.
void ReadMaterialLightBarrier();
