/*
 * Holds the one set of globals a machine output works on and puts them back to their start values.
 * The values stand twice, in the definitions and in createOutputState, so a change to one needs
 * the same change in the other.
 */
#include "machine/OutputState.h"

#include <QDir>

QString CommandFile;
int32_t OutputPageCount = 1;
int32_t OutputPage = 1;
bool MatrixOutput = false;
bool OutputContinue = true;
bool SplitPlateActive = false;
std::array<TSplitStep, 256> SplitStepTable{};
int32_t OutputOriginX = 0;
int32_t OutputOriginY = 0;
int32_t PenPosX = 0;
int32_t PenPosY = 0;
int32_t LastPosX = 0;
int32_t LastPosY = 0;
double AbsolutePosX = 0.0;
double AbsolutePosY = 0.0;
TEngraveParameters LastParameters;
uint32_t CurrentToolColour = 0;
int32_t GCodeLineNumber = 5;
bool GCodeToolUp = true;
QString SpoolFilePath;

namespace machine {

void createOutputState(const QString& programFolder) {
    CommandFile = QDir(programFolder).filePath(QStringLiteral("Daten.pro"));
    OutputPageCount = 1;
    OutputPage = 1;
    MatrixOutput = false;
    OutputContinue = true;
    SplitPlateActive = false;
    // A reference to JobTurnedForOutput, so this clears the renderer's flag too.
    JobTurnedForSplit = 0;
    SplitStepTable = {};
    OutputOriginX = OutputOriginY = 0;
    resetPenPositions();
    LastParameters = TEngraveParameters();
    CurrentToolColour = 0;
    GCodeLineNumber = 5;
    GCodeToolUp = true;
}

// The last position goes back with the pen, since the writers take each step as the new point
// minus LastPos.
void resetPenPositions() {
    PenPosX = PenPosY = 0;
    LastPosX = LastPosY = 0;
    AbsolutePosX = AbsolutePosY = 0.0;
}

} // namespace machine
