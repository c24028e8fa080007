#pragma once
// The program options copied into the current job, its plate and the
// defaults object for new objects. The main window runs these at start, at
// every first showing and whenever a settings dialog was confirmed.
#include <QString>

#include "ui/common/Globals.h"

// Unit system, plate, layout, colours and engraving values of the options
// into CurrentJob and its plate; then ApplyObjectDefaults. An unknown unit
// system keeps the unit set before, or takes millimetres when none was.
void ApplyJobDefaults();
// The object options into DefaultObject, and the condensing mode and factor into CurrentJob.
void ApplyObjectDefaults();
// Copies the options into the job and the defaults object again and repaints;
// every settings dialog calls it after OK.
void RefreshOptions();

namespace ui {

// The unit factor, name and format of an MSYSTEM value; false for an unknown value.
bool unitOfSystem(int system, double& factor, QString& name, QString& format);

// Hands the program options to the layers that keep their own copy: the
// language index, the engraving-font folder and text options, the global
// counters of the variable expansion and the model's option sources.
void connectOptionsToLowerLayers();

} // namespace ui
