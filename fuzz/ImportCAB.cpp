// cab label jobs as a host sends them on the serial line: any input imports
// and converts without a fault; every box stays within the limits the reader
// allows, every letter belongs to the text block made just before it, and a
// converted job ends with its two print frames.
#include <cstdlib>

#include "PlateSetup.h"
#include "Sandbox.h"
#include "core/CodePage.h"
#include "production/autojobs/AutoJobSerialLogic.h"
#include "devices/ImportCAB.h"
#include "model/QVObject.h"
#include "model/TextBlockLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    fuzzsupport::PlateScope plate;
    model::TextLayoutHooks widths;
    widths.trueTypeCharWidth = [](const QString&, int32_t height, uint8_t, uint16_t) { return height / 2; };
    const model::TextLayoutHooks previous = model::installTextLayoutHooks(widths);

    // Lines as the window receives them: CR ends a line, LF is dropped.
    QByteArray bytes = fuzzsupport::bytesOf(data, size);
    bytes.replace('\n', QByteArray());
    QStringList lines;
    for (const QByteArray& line : bytes.split('\r'))
        lines << core::fromCp1252(line);

    const TImportCAB::Result result = TImportCAB().ImportCabLines(lines);
    fuzzsupport::check(result.ok || (result.line >= 1 && result.line <= lines.size()), "a stop at no line");
    constexpr int64_t kReach = 2 * int64_t(labels::kCabNumberLimit);
    int32_t block = -1;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        const TQVObject* o = CurrentJob->Items(i);
        if (o->Kind == qokTextBlock) {
            block = o->GroupId;
            for (const int32_t v : {o->BoxLeft, o->BoxTop, o->BoxRight, o->BoxBottom})
                fuzzsupport::check(std::llabs(int64_t(v)) <= kReach, "a box beyond the limits");
        } else {
            fuzzsupport::check(o->Kind == qokCharacter && o->GroupId == block,
                               "a letter outside the text block it was read with");
        }
    }

    const labels::CabConversion converted = labels::AutoJobSerialLogic::ConvertCabJob(lines);
    fuzzsupport::check(!converted.ok || converted.bytes.endsWith("\x01"
                                                                 "FBC---r1-------\x17\r\n"),
                       "a conversion without its closing frames");
    model::installTextLayoutHooks(previous);
    return 0;
}
