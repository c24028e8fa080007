// The text-table block of plate files: a block that reads writes back as a
// block that reads to the same table.
#include "model/TextTableBlock.h"
#include "Sandbox.h"
#include "core/BinaryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    const QByteArray bytes = fuzzsupport::bytesOf(data, size);
    texttable::TextGrid grid;
    try {
        core::BinaryReader r(bytes);
        grid = texttable::readTextTableBlock(r);
    } catch (const core::BinaryReadError&) {
        return 0;
    }
    core::BinaryWriter w;
    texttable::writeTextTableBlock(w, grid);
    const QByteArray written = w.take();
    texttable::TextGrid again;
    try {
        core::BinaryReader r(written);
        again = texttable::readTextTableBlock(r);
    } catch (const core::BinaryReadError&) {
        fuzzsupport::fail("a written block does not read");
    }
    core::BinaryWriter w2;
    texttable::writeTextTableBlock(w2, again);
    fuzzsupport::check(w2.data() == written, "a block did not round-trip");
    return 0;
}
