// Auto-job files on a serial line, cut into jobs as the auto-job window takes
// them: the byte 0xFE ends one read from the port, 0xFF is a quiet line (the
// timer runs out). Every byte comes out once and in order, a job cut by its
// end line ends with the first ":#eof;" line it holds, and only blanks are
// ever dropped. Beside it, a bound of a few bytes: what comes out is what the
// large bound gives, less the jobs over the bound, none of them cut or joined.
#include <QByteArray>
#include <QList>

#include "Sandbox.h"
#include "devices/SerialJobFrames.h"

namespace {

// The end of the first line that is exactly ":#eof;" with its line end, or -1.
qsizetype firstEndLine(const QByteArray& bytes) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        const bool eof = bytes.mid(start, i - start) == ":#eof;";
        qsizetype next = i + 1;
        if (bytes[i] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
        if (eof) return next;
        start = next;
        i = next - 1;
    }
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    // The auto-job bound: no input here comes near it, so nothing is refused.
    labels::SerialJobFrames frames(4 * 1024 * 1024);
    constexpr qsizetype kSmall = 64;
    labels::SerialJobFrames small(kSmall);
    QList<QByteArray> largeJobs, smallJobs;
    QByteArray sent, taken;
    QByteArray read;
    const auto examine = [&] {
        for (QByteArray job = frames.takeJob(); !job.isEmpty(); job = frames.takeJob()) {
            fuzzsupport::check(firstEndLine(job) == job.size(), "a job not cut at its first end line");
            taken += job;
            if (job.size() <= kSmall) largeJobs.append(job);
        }
        for (QByteArray job = small.takeJob(); !job.isEmpty(); job = small.takeJob())
            smallJobs.append(job);
    };
    for (size_t i = 0; i <= size; ++i) {
        const uint8_t byte = i < size ? data[i] : 0xFE;
        if (byte != 0xFE && byte != 0xFF) {
            read += char(byte);
            sent += char(byte);
            continue;
        }
        frames.add(read);
        small.add(read);
        read.clear();
        examine();
        if (byte == 0xFF) {
            const QByteArray waiting = frames.pending();
            fuzzsupport::check(frames.waiting() == !waiting.trimmed().isEmpty(), "the timer runs for blanks");
            const QByteArray rest = frames.takeRest();
            fuzzsupport::check(rest.isEmpty() ? waiting.trimmed().isEmpty() : rest == waiting,
                               "the quiet line lost bytes");
            fuzzsupport::check(frames.pending().isEmpty(), "bytes stay after the quiet line");
            // Blanks alone are no job; they are counted as taken.
            taken += waiting;
            if (!rest.isEmpty() && rest.size() <= kSmall) largeJobs.append(rest);
            if (const QByteArray smallRest = small.takeRest(); !smallRest.isEmpty()) smallJobs.append(smallRest);
        }
    }
    taken += frames.pending();
    fuzzsupport::check(taken == sent, "bytes lost, doubled or moved");
    fuzzsupport::check(smallJobs == largeJobs, "a bound cut, joined or dropped a job within it");
    return 0;
}
