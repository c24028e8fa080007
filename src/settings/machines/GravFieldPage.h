#pragma once
// The parameter pages shared by the engraving dialogs: one row per field with
// its label, its edit and its unit; each edit carries its field number and
// reports its events to the dialog.
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <array>

#include "settings/machines/GravPropLogic.h"

namespace settings {

// The property that holds an edit's field number.
inline constexpr const char* kGravFieldProperty = "gravField";

using GravFieldEdits = std::array<QLineEdit*, GravPropLogic::kFieldCount>;
using GravFieldLabels = std::array<QLabel*, GravPropLogic::kFieldCount>;

inline QGridLayout* buildGravFieldPage(QWidget* page, const std::array<int, 6>& which,
                                       GravFieldLabels& labels, GravFieldEdits& edits, GravFieldLabels& units,
                                       QObject* filter) {
    auto* grid = new QGridLayout(page);
    int row = 0;
    for (int f : which) {
        labels[size_t(f)] = new QLabel(page);
        edits[size_t(f)] = new QLineEdit(page);
        units[size_t(f)] = new QLabel(QStringLiteral("inch/sec"), page);
        edits[size_t(f)]->setProperty(kGravFieldProperty, f);
        edits[size_t(f)]->installEventFilter(filter);
        grid->addWidget(labels[size_t(f)], row, 0);
        grid->addWidget(edits[size_t(f)], row, 1);
        grid->addWidget(units[size_t(f)], row, 2);
        ++row;
    }
    return grid;
}

} // namespace settings
