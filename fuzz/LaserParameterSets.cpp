// The laser sets of "laserpara.ini": the names list, each set loads, and a set
// saved into the file is found there afterwards and can be deleted again.
#include <QFile>

#include "OptionsSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    fuzzsupport::OptionsScope options(QStringLiteral("laser"));
    TProgramOption o(options.paths());
    o.DirProgram = options.root() + QStringLiteral("/program");
    QDir().mkpath(o.DirProgram);
    QFile f(o.DirProgram + QStringLiteral("/laserpara.ini"));
    const QByteArray bytes = fuzzsupport::bytesOf(data, size);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        fuzzsupport::fail("cannot write the sets");
    f.close();

    QStringList names;
    o.ListLaserParamSets(names);
    TLaserParamSet set;
    o.LoadStandardLaserParamSet(set);
    for (qsizetype i = 0; i < names.size() && i < 20; ++i) {
        o.LoadLaserParamSet(names[i], set);
        o.ReadLaserParamSetAt(int(i) + 1, set);
    }
    set.Name = QStringLiteral("Fuzz set");
    if (!o.SaveLaserParamSet(set)) return 0;
    fuzzsupport::check(o.FindLaserParamSet(set.Name) >= 1, "a saved laser set is not found");
    o.DeleteLaserParamSet(set);
    return 0;
}
