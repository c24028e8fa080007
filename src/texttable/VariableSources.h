#pragma once
// What the variable expansion reads from the job, the options, the plate
// matrix and the auto-job processor, and where a reset counter writes its new
// token. The program installs one (Globals.h); tests use SimpleVariableSources.
#include <QString>
#include <cstdint>
#include <functional>

namespace texttable {

class VariableSources {
  public:
    virtual ~VariableSources() = default;
    // The job's printed-label counter.
    virtual int32_t printedLabelCount() const = 0;
    // The options' number of copies and sorted-output switch.
    virtual int32_t copies() const = 0;
    virtual bool sortedCopies() const = 0;
    // The label count of the plate matrix.
    virtual int32_t matrixLabelCount() const = 0;
    // The text scanned for the running auto-job.
    virtual QString scannedText() const = 0;
    // Writes an advanced reset-counter token into the job's objects.
    virtual void storeResetCounterToken(const QString& oldToken, const QString& newToken) = 0;
};

// Plain values; the store goes to a callback when one is set.
class SimpleVariableSources : public VariableSources {
  public:
    int32_t printed = 0;
    int32_t copyCount = 1;
    bool sorted = false;
    int32_t labelCount = 1;
    QString scanned;
    std::function<void(const QString&, const QString&)> onStore;

    int32_t printedLabelCount() const override { return printed; }
    int32_t copies() const override { return copyCount; }
    bool sortedCopies() const override { return sorted; }
    int32_t matrixLabelCount() const override { return labelCount; }
    QString scannedText() const override { return scanned; }
    void storeResetCounterToken(const QString& oldToken, const QString& newToken) override {
        if (onStore) onStore(oldToken, newToken);
    }
};

} // namespace texttable
