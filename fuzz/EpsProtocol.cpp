// What Ghostscript prints for an EPS file: the file's own PostScript can print
// any line, so every line of the protocol is outside input. Any output parses,
// and its records become objects without a fault.
#include "PlateSetup.h"
#include "Sandbox.h"
#include "import/EpsImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    fuzzsupport::PlateScope plate;
    const std::vector<import::TEpsRecord> records =
        import::parseEpsProtocol(fuzzsupport::bytesOf(data, size));
    for (const import::TEpsRecord& r : records)
        fuzzsupport::check(!import::echoEpsRecord(r).isEmpty(), "a record has no protocol line");
    const int before = CurrentJob->Count();
    import::buildEpsObjects(records);
    // A polyline before the first record and one more at each move, and the group around them.
    fuzzsupport::check(CurrentJob->Count() - before <= int(records.size()) + 2, "more objects than records");
    return 0;
}
