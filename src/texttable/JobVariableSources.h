#pragma once
// The expansion's view of the current job and options: the printed-label
// counter, copies and sorted output, the reset-counter write-back into the
// job's objects, and clearing the objects bound to table columns. Values owned
// by the plate matrix and the auto-job processor come through functions those
// parts install.
#include <functional>

#include "texttable/ResetCounter.h"
#include "texttable/VariableSources.h"

class TQVJob;

namespace texttable {

// A job's objects as the reset-counter write-back walks them.
class JobObjectLines : public JobTextLines {
  public:
    explicit JobObjectLines(TQVJob& job) : job_(job) {}
    int32_t objectCount() const override;
    bool isGeneratedCopy(int32_t index) const override;
    int32_t lineCount(int32_t index) const override;
    QString line(int32_t index, int32_t lineNo) const override;
    void setLine(int32_t index, int32_t lineNo, const QString& text) override;
    void replaceLines(int32_t index, const QString& text) override;

  private:
    TQVJob& job_;
};

class JobVariableSources : public VariableSources {
  public:
    std::function<int32_t()> copiesSource;      // unset: the options' number of copies
    std::function<bool()> sortedSource;         // unset: the options' sorted-output switch
    std::function<int32_t()> labelCountSource;  // the plate matrix's label count
    std::function<QString()> scannedTextSource; // the running auto-job's scanned text

    int32_t printedLabelCount() const override;
    int32_t copies() const override;
    bool sortedCopies() const override;
    // Until the plate matrix installs its own, the job's label count of the current output.
    int32_t matrixLabelCount() const override;
    QString scannedText() const override { return scannedTextSource ? scannedTextSource() : QString(); }
    void storeResetCounterToken(const QString& oldToken, const QString& newToken) override;
};

// Empties the text lines and copy counts of the job's variable texts whose
// column assignment names table columns.
void clearAssignedObjectValues(TQVJob& job);

} // namespace texttable
