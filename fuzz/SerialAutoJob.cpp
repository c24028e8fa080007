// Auto-job files on a serial line, cut into jobs as the auto-job window takes
// them: the byte 0xFE ends one read from the port, 0xFF is a quiet line (the
// timer runs out). The jobs that come out are exactly those of a plain
// reference that reads the whole stream a line at a time as the file reader
// does (a job ends at its first ":#eof;" line outside a data block; blank
// lines before a job's first line are no part of it), however the reads cut
// the lines. Beside it, a bound of a few bytes: what comes out is what the
// large bound gives, less the jobs over the bound, none of them cut or joined,
// and no more than the bound is ever held.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include "Sandbox.h"
#include "devices/SerialJobFrames.h"

namespace {

bool blankLine(QByteArrayView line) {
    for (const char c : line)
        if (c != ' ' && c != '\t' && c != '\v' && c != '\f' && c != '\r') return false;
    return true;
}

// The jobs of one stretch of the line between two pauses, read whole; the
// rest after the last end line is a job when the stretch ends with a pause.
void referenceJobs(QByteArrayView stretch, bool pause, QList<QByteArray>& jobs) {
    QByteArray job;
    bool inBlock = false, utf8 = false;
    qsizetype at = 0;
    for (qsizetype lf = stretch.indexOf('\n'); lf >= 0; at = lf + 1, lf = stretch.indexOf('\n', at)) {
        const QByteArrayView whole = stretch.sliced(at, lf + 1 - at);
        QByteArrayView line = whole.chopped(1);
        if (job.isEmpty() && blankLine(line)) continue;
        // A UTF-8 file's mark, and one more at the start of each of its lines.
        if (job.isEmpty()) utf8 = line.startsWith("\xEF\xBB\xBF");
        for (int marks = job.isEmpty() ? 2 : 1; utf8 && marks > 0 && line.startsWith("\xEF\xBB\xBF"); --marks)
            line = line.sliced(3);
        job += whole;
        if (line.endsWith('\r')) line.chop(1);
        if (inBlock) {
            inBlock = !line.contains(":#enddata");
        } else if (line == QByteArrayView(":#eof;")) {
            jobs.append(job);
            job.clear();
        } else if (line.contains(":#textdata") || line.contains(":#exttextCol")) {
            inBlock = true;
        }
    }
    job += stretch.sliced(at);
    if (pause && !job.trimmed().isEmpty()) jobs.append(job);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    // The auto-job bound: no input here comes near it, so nothing is refused.
    labels::SerialJobFrames frames(4 * 1024 * 1024);
    constexpr qsizetype kSmall = 64;
    labels::SerialJobFrames small(kSmall);
    QList<QByteArray> largeJobs, smallJobs, expected;
    QByteArray stretch, read;
    const auto examine = [&] {
        for (QByteArray job = frames.takeJob(); !job.isEmpty(); job = frames.takeJob())
            largeJobs.append(job);
        for (QByteArray job = small.takeJob(); !job.isEmpty(); job = small.takeJob())
            smallJobs.append(job);
        fuzzsupport::check(small.pending().size() <= kSmall, "more than the bound held");
    };
    for (size_t i = 0; i <= size; ++i) {
        const uint8_t byte = i < size ? data[i] : 0xFE;
        if (byte != 0xFE && byte != 0xFF) {
            read += char(byte);
            continue;
        }
        frames.add(read);
        small.add(read);
        stretch += read;
        read.clear();
        examine();
        if (byte == 0xFF) {
            const QByteArray waiting = frames.pending();
            fuzzsupport::check(frames.waiting() == !waiting.trimmed().isEmpty(), "the timer runs for blanks");
            if (const QByteArray rest = frames.takeRest(); !rest.isEmpty()) largeJobs.append(rest);
            fuzzsupport::check(frames.pending().isEmpty(), "bytes stay after the quiet line");
            if (const QByteArray smallRest = small.takeRest(); !smallRest.isEmpty()) smallJobs.append(smallRest);
            referenceJobs(stretch, true, expected);
            stretch.clear();
        }
    }
    referenceJobs(stretch, false, expected);
    fuzzsupport::check(largeJobs == expected, "the jobs differ from the file reader's");
    QList<QByteArray> withinBound;
    for (const QByteArray& job : largeJobs)
        if (job.size() <= kSmall) withinBound.append(job);
    fuzzsupport::check(smallJobs == withinBound, "a bound cut, joined or dropped a job within it");
    return 0;
}
