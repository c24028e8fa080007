#pragma once
// What the variable expansion needs of the global counters. The global-counter
// slots of the program options implement it; tests use a fake.
#include <QString>
#include <cstdint>

namespace texttable {

class GlobalCounterProvider {
  public:
    virtual ~GlobalCounterProvider() = default;

    // The slot (0 to 10) whose name is exactly name, or -1.
    virtual int findGlobalCounter(const QString& name) const = 0;
    // Makes slot the current one for the counter routines.
    virtual void selectGlobalCounter(int slot) = 0;
    // True once this program has read the slot's counter file.
    virtual bool isGlobalCounterLoaded(int slot) const = 0;
    // Reads the selected slot's file; with claim it marks the file in use.
    // False when the claim was refused (the counter stays unloaded).
    virtual bool loadGlobalCounter(bool claim) = 0;
    virtual bool countsCopies(int slot) const = 0;
    virtual int digits(int slot) const = 0;
    virtual int32_t currentValue(int slot) const = 0;
    virtual void setCurrentValue(int slot, int32_t value) = 0;
};

} // namespace texttable
