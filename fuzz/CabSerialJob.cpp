// cab jobs as the serial conversion window receives them: the byte 0xFE ends
// one read from the port, 0xFF is a quiet line, after which the lines taken
// are imported and converted as the window does. The lines hold every byte
// but the line ends, in order; a line cut between reads is read whole.
#include <QByteArray>
#include <QStringList>

#include "PlateSetup.h"
#include "Sandbox.h"
#include "core/CodePage.h"
#include "production/autojobs/AutoJobSerialLogic.h"
#include "devices/CabSerialLines.h"
#include "devices/ImportCAB.h"
#include "model/TextBlockLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    fuzzsupport::PlateScope plate;
    model::TextLayoutHooks widths;
    widths.trueTypeCharWidth = [](const QString&, int32_t height, uint8_t, uint16_t) { return height / 2; };
    const model::TextLayoutHooks previous = model::installTextLayoutHooks(widths);

    labels::CabSerialLines receiver;
    QByteArray read, sent;
    QList<QByteArray> lines;
    int jobs = 0;
    for (size_t i = 0; i <= size; ++i) {
        const uint8_t byte = i < size ? data[i] : 0xFF;
        if (byte != 0xFE && byte != 0xFF) {
            read += char(byte);
            if (byte != '\n') sent += char(byte);
            continue;
        }
        lines << receiver.add(read);
        read.clear();
        if (byte == 0xFE) continue;
        QByteArray joined;
        for (const QByteArray& line : lines)
            joined += line + '\r';
        if (const std::optional<QByteArray> rest = receiver.takeRest()) {
            fuzzsupport::check(!rest->isEmpty(), "an empty rest line");
            joined += *rest;
            lines << *rest;
        }
        fuzzsupport::check(joined == sent, "the lines do not hold what was received");
        sent.clear();
        // The window takes no more lines than the import reads, and at most a few jobs per input.
        QStringList job;
        for (const QByteArray& line : lines)
            if (job.size() < TImportCAB::kMaxLines) job << core::fromCp1252(line);
        lines.clear();
        if (job.isEmpty() || ++jobs > 4) continue;
        CurrentJob->Clear();
        const TImportCAB::Result result = TImportCAB().ImportCabLines(job);
        fuzzsupport::check(result.ok || (result.line >= 1 && result.line <= job.size()), "a stop at no line");
        (void)labels::AutoJobSerialLogic::ConvertCabJob(job);
    }
    model::installTextLayoutHooks(previous);
    return 0;
}
