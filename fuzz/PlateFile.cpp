// The plate-file loader, as the open dialog hands it a file: a file that loads
// saves, and the saved file loads again with the same objects.
#include "PlateSetup.h"
#include "Sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    fuzzsupport::PlateScope plate;
    CurrentJob->FileName =
        fuzzsupport::writeInput(QStringLiteral("plate.bxf"), fuzzsupport::bytesOf(data, size));
    if (!CurrentJob->LoadJob()) return 0;
    const int count = CurrentJob->Count();
    const QString saved = fuzzsupport::sandboxFolder() + QStringLiteral("/input/saved.bxf");
    CurrentJob->FileName = saved;
    // A plate too large for the machine is refused with a message; nothing to compare then.
    if (!CurrentJob->SaveJob()) return 0;
    CurrentJob->Clear();
    CurrentJob->FileName = saved;
    fuzzsupport::check(CurrentJob->LoadJob(), "a saved plate does not load");
    fuzzsupport::check(CurrentJob->Count() == count, "a saved plate loads with another object count");
    return 0;
}
