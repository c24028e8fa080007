// The reader of the other engraving programs' ".job" files: any input imports
// without a fault, and every letter it made belongs to the text block made
// just before it.
#include "import/ForeignJob.h"
#include "PlateSetup.h"
#include "Sandbox.h"
#include "model/QVObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    fuzzsupport::PlateScope plate;
    import::importForeignJob(fuzzsupport::bytesOf(data, size));
    int32_t block = -1;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        const TQVObject* o = CurrentJob->Items(i);
        if (o->Kind == qokTextBlock)
            block = o->GroupId;
        else
            fuzzsupport::check(o->Kind == qokCharacter && o->GroupId == block,
                               "a letter outside the text block it was read with");
    }
    return 0;
}
