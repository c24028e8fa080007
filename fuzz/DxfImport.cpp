// The DXF reader of the graphic import: any input imports without a fault,
// and data without a section, or ending inside one, adds nothing.
#include "import/DxfImport.h"
#include "PlateSetup.h"
#include "Sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    fuzzsupport::PlateScope plate;
    const int before = CurrentJob->Count();
    const import::DxfImportResult result = import::ReadDXF(fuzzsupport::bytesOf(data, size), {});
    if (!result.read || result.cut)
        fuzzsupport::check(CurrentJob->Count() == before, "data without a whole section left objects behind");
    return 0;
}
