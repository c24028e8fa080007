/*
 * Answers the expansion's questions from the current job and the program options. An installed
 * function goes first, then the job or options, then a fixed value when neither exists. Counter
 * tokens are written back through a short-lived adapter that passes each call on to the job's
 * objects.
 */
#include "texttable/JobVariableSources.h"

#include "model/Globals.h"
#include "model/QVJob.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/ColumnAssignment.h"

namespace texttable {

int32_t JobObjectLines::objectCount() const {
    return job_.Count();
}
bool JobObjectLines::isGeneratedCopy(int32_t index) const {
    return job_.Items(index)->GeneratedCopy != 0;
}
int32_t JobObjectLines::lineCount(int32_t index) const {
    return job_.Items(index)->LineCount();
}
QString JobObjectLines::line(int32_t index, int32_t lineNo) const {
    return job_.Items(index)->GetLine(lineNo);
}

void JobObjectLines::setLine(int32_t index, int32_t lineNo, const QString& text) {
    job_.Items(index)->SetLine(lineNo, text);
}

// Leaves the object with text as its single line, however many it had before.
void JobObjectLines::replaceLines(int32_t index, const QString& text) {
    TQVObject* o = job_.Items(index);
    o->ClearLines();
    o->AddLine(text);
}

int32_t JobVariableSources::printedLabelCount() const {
    return CurrentJob ? CurrentJob->PrintedCounter : 0;
}

// With neither a function nor options there is one copy.
int32_t JobVariableSources::copies() const {
    if (copiesSource) return copiesSource();
    return ProgramOptions ? ProgramOptions->Copies : 1;
}

bool JobVariableSources::sortedCopies() const {
    if (sortedSource) return sortedSource();
    return ProgramOptions && ProgramOptions->SortedPrintOutput;
}

int32_t JobVariableSources::matrixLabelCount() const {
    if (labelCountSource) return labelCountSource();
    return CurrentJob ? CurrentJob->LabelCount : 0;
}

void JobVariableSources::storeResetCounterToken(const QString& oldToken, const QString& newToken) {
    if (!CurrentJob) return;
    JobObjectLines lines(*CurrentJob);
    // The qualified name is needed: inside this method the plain name finds the member, which
    // hides the free function.
    texttable::storeResetCounterToken(lines, oldToken, newToken);
}

void clearAssignedObjectValues(TQVJob& job) {
    for (int i = 0; i < job.Count(); ++i) {
        TQVObject* o = job.Items(i);
        // Either flag is enough, but the object must be a text block; all others keep their lines.
        if (o->Kind != qokTextBlock || !(o->FlagSet & (TextFlag | VariableTextFlag))) continue;
        // Text without a valid column assignment is not refilled from the table, so it stays.
        if (!IsValidColumnAssignment(o->Part->FieldText, 0)) continue;
        o->ClearLines();
        o->ClearLineCopies();
    }
}

} // namespace texttable
