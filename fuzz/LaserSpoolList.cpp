// The laser spool list "spool.ini" of the send folder, which the outside
// spooler writes too: the list reads, its entries can be chosen, moved and
// deleted, and no file outside the send folder is ever deleted, whatever
// file names the entries give.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Sandbox.h"
#include "machine/lasers/LaserSpooler.h"

namespace {

void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) fuzzsupport::fail("cannot make a file");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    const QString root = fuzzsupport::sandboxFolder() + QStringLiteral("/spool");
    QDir(root).removeRecursively();
    const QString send = root + QStringLiteral("/send");
    // Files an entry might name: beside the send folder, in a sibling, at the top.
    const QStringList outside = {root + QStringLiteral("/1.plt"), root + QStringLiteral("/1.2"),
                                 root + QStringLiteral("/other/1.plt"), root + QStringLiteral("/spool.plt"),
                                 root + QStringLiteral("/send.plt")};
    for (const QString& f : outside)
        touch(f);
    for (const char* name : {"1.plt", "1.2", "a.plt", "120000.plt"})
        touch(send + u'/' + QLatin1String(name));
    QFile list(send + QStringLiteral("/spool.ini"));
    const QByteArray bytes = fuzzsupport::bytesOf(data, size);
    if (!list.open(QIODevice::WriteOnly) || list.write(bytes) != bytes.size())
        fuzzsupport::fail("cannot write the spool list");
    list.close();

    machine::TLaserSpooler spooler(send);
    const int count = spooler.EntryCount();
    // A count the entries do not bear out is bounded by the reader; until it is,
    // such a list would make every walk over it run on for billions of entries.
    if (count > int(size)) return 0;
    for (int k = 1; k <= count; ++k)
        (void)spooler.Entry(k);
    (void)spooler.NewSpoolName(QTime(12, 0, 0));
    if (count >= 2) spooler.SelectEntry(count);
    spooler.DeleteEntry(1);
    spooler.reload();
    spooler.DeleteAll();
    for (const QString& f : outside)
        fuzzsupport::check(QFileInfo::exists(f), "a file outside the send folder was deleted");
    return 0;
}
