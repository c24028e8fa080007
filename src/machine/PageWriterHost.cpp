/*
 * Puts a forwarding matrix host in front of the installed one for the life of a ScopedMatrixHost.
 * Plate rendering is diverted to the VectorWriter, while drawing, progress and label questions
 * still reach the inner host. Trouble in rendering comes back through the caller's failed flag.
 */
#include "machine/PageWriterHost.h"

#include <algorithm>
#include <cstdint>

#include "machine/VectorWriter.h"
#include "model/Globals.h"
#include "model/MatrixHost.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "render/EngineState.h"
#include "render/Engrave.h"

namespace machine {

namespace {

class MachineMatrixHost : public model::MatrixHost {
  public:
    // Keeps references only, so all four must outlive this host. The flag is only ever set here,
    // so the caller has to start it at false.
    MachineMatrixHost(model::MatrixHost& inner, VectorWriter& writer, TQVJob& job, bool& failed)
        : inner_(inner), writer_(writer), job_(job), failed_(failed) {}

    bool machineOutputMode() const override { return MachineOutputMode != 0; }
    model::MatrixTarget target() const override { return inner_.target(); }
    bool matrixPreviewOnScreen() const override { return inner_.matrixPreviewOnScreen(); }

    void drawJob() override {
        inner_.drawJob();
        MachineOutputMode = 1; // a screen drawing clears it
    }
    void redrawOnSheet(const QRect& sheet, uint32_t colour) override {
        inner_.redrawOnSheet(sheet, colour);
        MachineOutputMode = 1;
    }
    void renderAndWriteVectors() override {
        // Only the plate's copies (and after the page, its separators and borders) are written.
        const int firstWritten = PlateMatrix ? PlateMatrix->SourceObjectCount : job_.Count();
        // With no engine or a failed rendering the plate is skipped whole, and written_ does not
        // count it.
        if (!Engrave || !Engrave->RenderWrittenObjects(firstWritten)) {
            failed_ = true;
            return;
        }
        // The last argument is false for the first plate that renders and true for each later one.
        writer_.OutputPlateVectors(job_, firstWritten, written_++ > 0);
    }
    // Protocols 5 and 7 write a plate's copies as they are built: in cache, no page of them kept.
    bool writesCopiesAsBuilt() override {
        // Both ends count: plates 3 to 7 give 5. The subtraction is done in 64 bits so that
        // extreme plate numbers cannot overflow.
        const int64_t plates =
            PlateMatrix ? int64_t(PlateMatrix->LastPlate) - PlateMatrix->FirstPlate + 1 : 1;
        // A range that ends before it starts still announces one plate.
        return writer_.beginOrderedPlates(job_, int32_t(std::clamp<int64_t>(plates, 1, INT32_MAX)));
    }
    void processMessages() override { inner_.processMessages(); }

    void showProgress(const QString& caption, int32_t minimum, int32_t maximum, int32_t position) override {
        inner_.showProgress(caption, minimum, maximum, position);
    }
    void stepProgress() override { inner_.stepProgress(); }
    void closeProgress() override { inner_.closeProgress(); }
    void clearStopRequest() override { inner_.clearStopRequest(); }
    bool stopRequested() const override { return inner_.stopRequested(); }

    int32_t startLabel() const override { return inner_.startLabel(); }
    model::ModulePrintState modulePrinting() const override { return inner_.modulePrinting(); }
    int32_t labelsAcross() const override { return inner_.labelsAcross(); }
    int32_t labelsDown() const override { return inner_.labelsDown(); }

    bool loadVariableGraphic(const QString& fileName, QImage& picture) override {
        return inner_.loadVariableGraphic(fileName, picture);
    }
    bool importPltFile(TQVObject& copy, const QString& fileName) override {
        return inner_.importPltFile(copy, fileName);
    }

  private:
    model::MatrixHost& inner_;
    VectorWriter& writer_;
    TQVJob& job_;
    bool& failed_;
    // Nothing sets this back to 0, so each page build needs a host of its own.
    int written_ = 0; // calls of this page build
};

} // namespace

ScopedMatrixHost::ScopedMatrixHost(VectorWriter& writer, TQVJob& job, bool& failed) {
    // Fetched before the new host goes in; afterwards the lookup would find the forwarding host
    // itself.
    model::MatrixHost& inner = model::matrixHost();
    // The installed host stays alive in previous_ while this one forwards to it.
    auto host = std::make_unique<MachineMatrixHost>(inner, writer, job, failed);
    previous_ = model::setMatrixHost(std::move(host));
}

ScopedMatrixHost::~ScopedMatrixHost() {
    // Puts the earlier host back and drops the forwarding one, so nested scopes must end in
    // reverse order.
    model::setMatrixHost(std::move(previous_));
}

} // namespace machine
