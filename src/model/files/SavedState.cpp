// Whether the job holds what its file holds: a hash of the bytes a save would
// write of the plate, its text table and the settings stored with it (grid,
// zero point, measure system, material matrix, the values every record
// carries, the defaults for new objects, the marker block), less the picture,
// the name, the version tag, the printed count and the print arrangement,
// compared with that of the last load, save or new plate. Every edit passes
// here by construction; a look (a selection, a zoom, a drawing) does not.
#include <QHashFunctions>
#include <array>
#include <tuple>

#include "core/BinaryStream.h"
#include "model/Globals.h"
#include "model/ObjectRecord.h"
#include "model/PlateFileEnvironment.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/files/PlateFileHeader.h"

namespace {

// While it lives, an object's record holds none of what a look or an output sets:
// the selection, the outer box a drawing measures (the plate's is its margins) and
// the plate's mark of a matrix output.
class LookLeftOut {
  public:
    LookLeftOut(TQVObject& o, bool plate)
        : o_(o), selected_(o.Selected), outer_{o.OuterLeft, o.OuterRight, o.OuterTop, o.OuterBottom},
          parameters_(o.EngravingParameters) {
        o.Selected = 0;
        if (!plate) o.OuterLeft = o.OuterRight = o.OuterTop = o.OuterBottom = 0;
        if (plate && parameters_->MatrixFlag) o.EngravingParameters.edit().MatrixFlag = 0;
    }
    ~LookLeftOut() {
        o_.Selected = selected_;
        std::tie(o_.OuterLeft, o_.OuterRight, o_.OuterTop, o_.OuterBottom) =
            std::tie(outer_[0], outer_[1], outer_[2], outer_[3]);
        o_.EngravingParameters = parameters_;
    }
    LookLeftOut(const LookLeftOut&) = delete;
    LookLeftOut& operator=(const LookLeftOut&) = delete;

  private:
    TQVObject& o_;
    uint8_t selected_;
    std::array<int32_t, 4> outer_;
    core::SharedPart<TEngraveParameters> parameters_;
};

// The job's fields less the name, the printed count and what the output routes copy in
// from the print layout, the matrix and the table: the arrangement of a print, no edit.
model::JobFields editedFields(const TQVJob& job) {
    model::JobFields fields = job;
    fields.FileName.clear();
    fields.PrintedCounter = 0;
    fields.PlateCount = fields.Columns = fields.Rows = 0;
    fields.PageOffsetsOn = 0;
    fields.PageOffsetsX.clear();
    fields.PageOffsetsY.clear();
    fields.ValueL = fields.ValueM = fields.ValueN = fields.ValueO = 0;
    return fields;
}

// Hashed in pieces as written: the records of a plate of many objects are many megabytes.
QByteArray contentPrint(const TQVJob& job) {
    constexpr qsizetype kPiece = 1 << 16;
    size_t hash = 0;
    core::BinaryWriter w(2 * kPiece);
    const auto pass = [&] {
        hash = qHashBits(w.data().constData(), size_t(w.size()), hash);
        w.clear();
    };
    // What a save takes besides the job, as SaveJob takes it (the layout of the current version).
    model::PlateFileEnvironment& env = model::plateFileEnvironment();
    model::PlateFileWriteData d;
    d.Settings = env.settings();
    d.TextTable = env.textTableBlock();
    d.Marker = env.markerBlock();
    TQVObject spareDefaults;
    spareDefaults.Kind = qokDefaults;
    d.Defaults = DefaultObject ? DefaultObject : &spareDefaults;
    d.Record.Options = d.Settings.Options;
    d.Record.AutoZ = d.Settings.Options.UseAutoZ;
    TQVJob header;
    static_cast<model::JobFields&>(header) = editedFields(job);
    header.Kerning = d.Settings.Options.Kerning;
    header.AutoZCopy = d.Settings.Options.UseAutoZ;
    if (const TQVObject* plate = job.PlateObject()) {
        header.SavedPlateWidth = plate->Width;
        header.SavedPlateHeight = plate->Height;
    }
    header.WriteJobHeader(w, d);
    pass();
    for (int i = 0; i < job.Count(); ++i) {
        TQVObject& o = *job.Items(i);
        const LookLeftOut look(o, i == 0);
        // A plate no save can write is never the saved one.
        if (!o.WriteObjectRecord(w, d.Record)) return QByteArray();
        if (w.size() >= kPiece) pass();
    }
    pass();
    return QByteArray(reinterpret_cast<const char*>(&hash), sizeof hash);
}

} // namespace

QByteArray TQVJob::ContentPrint() const {
    return contentPrint(*this);
}

bool TQVJob::Saved() const {
    return !savedMark_.isEmpty() && ContentPrint() == savedMark_;
}

void TQVJob::MarkSaved() {
    savedMark_ = ContentPrint();
}
