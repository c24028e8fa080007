// The plot-file interpreter of the graphic import: any input imports without
// a fault, and a damaged file leaves the job as it was.
#include "import/HpglImport.h"
#include "PlateSetup.h"
#include "Sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    fuzzsupport::PlateScope plate;
    const int before = CurrentJob->Count();
    const import::HpglImportResult result = import::ImportHPGL(fuzzsupport::bytesOf(data, size), {});
    if (result.outcome == import::HpglOutcome::Damaged || result.outcome == import::HpglOutcome::NoStart)
        fuzzsupport::check(CurrentJob->Count() == before, "a refused plot file left objects behind");
    return 0;
}
