// The marks of a watched folder (the unfiled list and the running mark): any
// line read is written again so that it reads back the same, and every file
// name (a tab, a line break, a leading blank) with its mark comes back whole
// from the line the program writes for it, with LF or CR LF line ends.
#include <QFile>

#include "Sandbox.h"
#include "platform/FolderFiles.h"
#include "platform/Folders.h"
#include "production/autojobs/AutoJobFolder.h"

namespace {

using labels::AutoJobFileMark;
using labels::AutoJobMarkEntry;

void readsBack(const AutoJobMarkEntry& entry) {
    const QByteArray line = labels::autoJobMarkLine(entry.first, entry.second);
    fuzzsupport::check(line.endsWith('\n') && line.count('\n') == 1, "a mark line spans lines");
    for (const QByteArray& stored : {line.chopped(1), line.chopped(1) + '\r'}) {
        const std::optional<AutoJobMarkEntry> back = labels::parseAutoJobMarkLine(stored);
        fuzzsupport::check(back.has_value(), "a written mark line is refused");
        fuzzsupport::check(*back == entry, "a written mark line reads back otherwise");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    const QByteArray bytes = fuzzsupport::bytesOf(data, size);
    // The input as a list or a running mark.
    for (const QByteArray& line : bytes.split('\n'))
        if (const std::optional<AutoJobMarkEntry> entry = labels::parseAutoJobMarkLine(line))
            readsBack(*entry);
    // The input as a file name, with the marks a file of it may have.
    const QString name = QFile::decodeName(bytes);
    if (platform::namesRoundTrip(bytes) && platform::isBareFileName(name)) {
        const AutoJobFileMark full{qint64(size) * 7919 - 1000, qint64(size), quint64(size) * 31 + 1};
        const AutoJobFileMark older{qint64(size), -1, 0};
        for (const std::optional<AutoJobFileMark>& mark :
             {std::optional<AutoJobFileMark>(), std::optional(full), std::optional(older)})
            readsBack({name, mark});
    }
    return 0;
}
