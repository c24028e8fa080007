#pragma once
// The texts of the object and plate info toolbars.
#include <QPoint>
#include <QString>
#include <array>

namespace ui {

// Five name and value pairs of the object info toolbar.
struct ObjectInfoTexts {
    std::array<QString, 5> Names;
    std::array<QString, 5> Values;
};

// While a measure drag runs: distance, angle, X and Y into pairs 2 to 5
// (pair 1 stays). press and current are surface pixels.
void MeasureInfoInto(ObjectInfoTexts& info, QPoint press, QPoint current);
// The single selected item's facts; all empty unless exactly one item is selected.
ObjectInfoTexts SelectionInfo();

struct PlateInfoTexts {
    QString PlateSize;
    QString Rows;
    QString Columns;
    QString Matrix;
    QString FileName;
    QString Material;
    QString MaterialComment;
    QString MaterialComment2;
    bool ShowCommentHint = false;
    bool Locked = false;
};
PlateInfoTexts PlateInfo();

} // namespace ui
