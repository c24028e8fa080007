#pragma once
// The rules of the matrix-template dialog: which files it lists, how many
// labels fit on the sheet, the sizes and material it shows and the scaled
// picture of the sheet with its labels. Widget-free; the dialog shows them.
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>

class TQVJob;

namespace ui {

// The ".vtp" files of the folder (the extension in any case), sorted by name.
QStringList templateFileNames(const QString& folder);

// The largest n with n labels and n - 1 gaps within the available length;
// 0 when not even one fits or a label has no extent.
int32_t labelCount(int32_t available, int32_t label, int32_t gap);
// Labels across and down the job's sheet.
int32_t CountAcross(const TQVJob& job);
int32_t CountDown(const TQVJob& job);

struct TemplateInfo {
    QString pageSize;  // material length x width in mm
    QString labelSize; // plate width x height in mm
    QString material;  // names from the material catalogue; " " when missing
    QString colour;
};
// What the dialog shows of the template the job has taken; materialFolder
// empty: the program's own catalogue.
TemplateInfo templateInfo(const TQVJob& job, const QString& materialFolder = QString());

// The sheet drawn into a grey picture of the paint box's size: the material
// in cream with its labels in the surface colour, turned by the orientation
// code, repeated in the multi-matrix modes. Grey only when the sheet or its
// extent has no size.
QImage templatePicture(const TQVJob& job, int width, int height);

} // namespace ui
