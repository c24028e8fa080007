#pragma once
// The sheet layout every job holds: how its labels lie on the label material
// and how the material lies on the printer page. Data only; the routines that
// work on it belong to the printing side.
#include <cstdint>

struct TSheetLayout {
    int32_t PageWidth = 0; // material, in the plate's own frame
    int32_t PageHeight = 0;
    int32_t MultiPageWidth = 0; // printer page in multi-matrix mode
    int32_t MultiPageHeight = 0;
    int32_t PositionCount = 0;
    int32_t MaterialsAcross = 0;
    int32_t MaterialsDown = 0;
    int32_t RowGap = 0;
    int32_t ColumnGap = 0;
    int32_t PrinterBorderLeft = 0;
    int32_t PrinterBorderTop = 0;
    int32_t PrinterBorderRight = 0;
    int32_t PrinterBorderBottom = 0;
    int32_t MarginLeft = 0;
    int32_t MarginTop = 0;
    int32_t MarginRight = 0;
    int32_t MarginBottom = 0;
    uint8_t MultiMatrix = 0;
    uint8_t AutoRaster = 0;
    int32_t PrinterPageWidth = 0; // 1/10 mm
    int32_t PrinterPageHeight = 0;
    double PhysicalPageHeight = 0.0; // Real48, 1/10 mm
    double PhysicalPageWidth = 0.0;
    double PrinterResolutionX = 0.0; // Real48, dots per inch
    double PrinterResolutionY = 0.0;
    uint8_t Orientation = 0; // 0 normal, 1 mirror X, 2 mirror Y, 3/4/5 turned 90/180/270 degrees
    int32_t PrinterOffsetX = 0;
    int32_t PrinterOffsetY = 0;
    uint8_t CabBorderCorrection = 0;
    int32_t CabXCorrection = 0;

    bool operator==(const TSheetLayout&) const = default;
};
