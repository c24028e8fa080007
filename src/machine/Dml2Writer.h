#pragma once
// Programs for DML2 machines: one ASCII command stream per page of the plate
// matrix ("PA;PU x,y;PR;PD;PD dx,dy;..." in machine steps), every pass of an
// object written out with its depth and the operator's prompts. DML2 pages
// never go to a port or a chosen file: each is queued for the outside spooler.
#include <QByteArray>
#include <cstdint>
#include <functional>
#include <vector>

#include "machine/VectorWriter.h"
#include "model/EngraveParameters.h"

class TQVJob;
class TQVObject;

namespace machine {

class CommandWriter;

struct Dml2Setup {
    int32_t spi = 1000;  // XY steps per inch of the machine
    int32_t zspi = 1000; // Z steps per inch
    int32_t sheetWidth = 0;
    int32_t sheetHeight = 0;
    uint8_t layoutType = 0; // output orientation
    bool inch = false;      // the tool prompt in inches (measuring system 3), else millimetres
};

// The passes of one object: engraving passes ending at the depth (or, for a
// cut-out, the material thickness) in steps of the per-pass depth, and for a
// multi-pass engraving with the cleaning flag one cleaning pass after them.
struct Dml2PassPlan {
    int32_t engravingPasses = 1;
    bool cleaningPass = false;
    int32_t step = 0; // per-pass depth; 0 for a single pass at the depth
};
Dml2PassPlan Dml2PlanPasses(const TQVObject& object);

class Dml2Writer {
  public:
    Dml2Writer(CommandWriter& out, const Dml2Setup& setup);

    // Job start: the pen is up and stands nowhere.
    void startJob();
    // "PA;VS..;ZS..;ZU..;ZD..;ZL..;" from the plate's record.
    void pageHeader(const TEngraveParameters& plate);
    // "PU;PG;"
    void pageEnd();
    // Every pass of one object (LastParameters holds the values last written).
    void DML2WriteObject(TQVJob& job, TQVObject& object);

  private:
    struct Geometry {
        bool scaled = false;
        double scaleX = 1.0, scaleY = 1.0;
        int32_t left = 0, top = 0;
        std::vector<PointTransform::Turn> turns; // own, enclosing groups, own group, in this order
    };
    Geometry geometryOf(const TQVJob& job, const TQVObject& object) const;
    void machinePosition(const Geometry& g, const TPolyPoint& p, int64_t& x, int64_t& y) const;
    void writePoints(const TQVObject& object, const Geometry& g);
    void put(const char* command, int64_t a);
    void put(const char* command, int64_t a, int64_t b);

    CommandWriter& out_;
    Dml2Setup setup_;
    QByteArray text_;
    bool penDown_ = false;
    int64_t lastX_ = 0, lastY_ = 0; // steps, wide enough for any machine's steps per inch
};

// The send dialog of a DML2 job: true on OK, after the dialog's values were
// taken into the options. Installed by the windows; without one the options
// are taken as they stand.
using SendDialog = std::function<bool()>;
void setSendDialog(SendDialog dialog);
bool showSendDialog();

// The whole DML2 output of the current job: refusals, the send dialog, and
// every page written and queued for the spooler. True when every page was queued.
bool DML2WriteJob();

} // namespace machine
