// The text import's readers on arbitrary bytes: a text file, a ".tbl" table
// file and a job transfer file, each split and imported into a grid.
#include <QString>

#include "Sandbox.h"
#include "texttable/ConvertTextLogic.h"
#include "texttable/JobTransferFile.h"
#include "model/TextGrid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    const QByteArray bytes = fuzzsupport::bytesOf(data, size);
    for (const char* name : {"input.txt", "input.tbl"}) {
        texttable::ConvertTextLogic logic;
        texttable::TextGrid grid;
        const QString path = fuzzsupport::writeInput(QString::fromLatin1(name), bytes);
        fuzzsupport::check(logic.importFile(path, QStringLiteral(" | "), grid).ok,
                           "a readable file was refused");
        fuzzsupport::check(grid.rowCount() >= 2 && grid.columnCount() >= 2, "the grid lost its header");
    }
    const texttable::TransferParse parsed = texttable::parseJobTransfer(bytes);
    fuzzsupport::check(parsed.outcome != texttable::TransferOutcome::Bad || parsed.badLine >= 1,
                       "a bad transfer named no line");
    return 0;
}
