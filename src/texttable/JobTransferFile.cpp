/*
 * Turns the bytes of a transfer file into a job record without touching any program state. The
 * text is decoded into lines, the start line is found, and the fields are read by their fixed
 * distance from it. The first unreadable colour or needed position ends the parse with its line
 * number and text.
 */
#include "texttable/JobTransferFile.h"

#include <QStringList>

#include "texttable/ConvertTextLogic.h"

namespace texttable {

namespace {

bool wholeNumber(const QString& text, int64_t& value) {
    bool ok = false;
    value = text.trimmed().toLongLong(&ok);
    return ok;
}

// Whole millimetres into 1/100 mm; false when the line is no whole number or out of range.
bool position(const QString& text, int32_t& value) {
    int64_t mm = 0;
    // The limit keeps the product within 32 bits: 20000000 mm becomes 2000000000, below
    // 2147483647.
    if (!wholeNumber(text, mm) || mm < -20000000 || mm > 20000000) return false;
    value = int32_t(mm * 100);
    return true;
}

} // namespace

bool parseTransferColour(const QString& line, uint32_t& colour) {
    const QStringList parts = line.split(u';');
    if (parts.size() != 3) return false;
    uint32_t value = 0;
    for (int i = 0; i < 3; ++i) {
        int64_t part = 0;
        if (!wholeNumber(parts[i], part)) return false;
        // The second modulo lifts negative remainders, so -1 gives 255. The first part lands in
        // the lowest byte: "255;128;0" gives 255 + 128 * 256 = 33023.
        value |= uint32_t(((part % 256) + 256) % 256) << (8 * i);
    }
    // Written only once all three parts are read, so a failure leaves the caller's colour
    // unchanged.
    colour = value;
    return true;
}

TransferParse parseJobTransfer(const QByteArray& bytes) {
    TransferParse result;
    const QStringList lines = decodeTextLines(bytes);
    const qsizetype start = lines.indexOf(QStringLiteral(":START"));
    if (start < 0) return result;
    // Lines missing at the end read as empty.
    auto line = [&](int n) { return start + n < lines.size() ? lines[start + n] : QString(); };
    auto bad = [&](int n) {
        result.outcome = TransferOutcome::Bad;
        result.badLine = n;
        result.badText = line(n);
        return result;
    };
    JobTransfer& job = result.job;
    // A file cut short here fails as well, since an empty line does not split into three parts.
    if (!parseTransferColour(line(1), job.colour)) return bad(1);
    job.textFile = line(2);
    job.layoutFile = line(3);
    job.labelCount = line(4);
    job.plateSize = line(5);
    job.logo = line(6).contains(u'1');
    // The colour must be readable even with the logo off; the positions below are checked only
    // when it is on.
    if (!parseTransferColour(line(7), job.logoColour)) return bad(7);
    job.logoFile = line(8);
    if (job.logo && !position(line(9), job.logoX)) return bad(9);
    if (job.logo && !position(line(10), job.logoY)) return bad(10);
    job.diagram = line(11).contains(u'1');
    if (!parseTransferColour(line(12), job.diagramColour)) return bad(12);
    job.diagramFile = line(13);
    if (job.diagram && !position(line(14), job.diagramX)) return bad(14);
    if (job.diagram && !position(line(15), job.diagramY)) return bad(15);
    job.printName = line(17);
    result.outcome = TransferOutcome::Ready;
    return result;
}

} // namespace texttable
