#pragma once
// While the machine output builds a matrix page, the page builder asks this
// host to render and write each plate (the protocols written plate by plate);
// everything else goes to the host installed before. The machine-output flag
// stays on although drawing a plate on the screen clears it.
#include <memory>

class TQVJob;

namespace model {
class MatrixHost;
}

namespace machine {

class VectorWriter;

class ScopedMatrixHost {
  public:
    // failed is set when a plate could not be rendered.
    ScopedMatrixHost(VectorWriter& writer, TQVJob& job, bool& failed);
    ~ScopedMatrixHost();
    ScopedMatrixHost(const ScopedMatrixHost&) = delete;
    ScopedMatrixHost& operator=(const ScopedMatrixHost&) = delete;

  private:
    std::unique_ptr<model::MatrixHost> previous_;
};

} // namespace machine
