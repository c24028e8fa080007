// Dahlgren logo files in both framings: any input reads without going past
// its end, and its outlines draw (measured, then made) without a fault.
#include "import/DahlgrenFont.h"
#include "PlateSetup.h"
#include "Sandbox.h"
#include "import/DahlgrenLogo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    fuzzsupport::PlateScope plate;
    const QByteArray bytes = fuzzsupport::bytesOf(data, size);
    for (const char* extension : {"fnt", "FT9"}) {
        TDahlgrenFont font;
        ReadDahlgrenFont(bytes, QString::fromLatin1(extension), font);
        import::DahlgrenImportState state;
        import::ImportDahlgrenLogo(0, 0, false, font, DahlgrenCharacterSet(), state, 0);
        if (state.empty()) continue;
        const int before = CurrentJob->Count();
        import::ImportDahlgrenLogo(100, 100, true, font, DahlgrenCharacterSet(), state, 450);
        fuzzsupport::check(CurrentJob->Count() > before, "a measured drawing made no object");
    }
    return 0;
}
