#pragma once
// While it lives, no object of the job counts as selected: what is drawn or
// written meanwhile (a page of plates, a saved file and its picture) shows no
// selection. The selection is put back afterwards on every object still in its
// place.
#include <cstdint>
#include <vector>

class TQVJob;
class TQVObject;

namespace model {

class SelectionKeptOut {
  public:
    explicit SelectionKeptOut(TQVJob& job);
    ~SelectionKeptOut();
    SelectionKeptOut(const SelectionKeptOut&) = delete;
    SelectionKeptOut& operator=(const SelectionKeptOut&) = delete;

  private:
    struct Kept {
        int index;
        TQVObject* object;
        uint8_t selected;
    };
    TQVJob& job_;
    std::vector<Kept> kept_;
};

} // namespace model
