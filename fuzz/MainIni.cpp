// The main INI as the program reads it at start, with its engraving parameter
// sets; the options it gave are saved and read again.
#include <QFile>
#include <algorithm>

#include "OptionsSetup.h"
#include "settings/Globals.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    fuzzsupport::OptionsScope options(QStringLiteral("mainini"));
    QDir().mkpath(options.userDataFolder());
    const QByteArray bytes = fuzzsupport::withSandboxedFolders(fuzzsupport::bytesOf(data, size));
    QFile f(options.userDataFolder() + u'/' + MainIniName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        fuzzsupport::fail("cannot write the INI");
    f.close();

    TProgramOption o(options.paths());
    o.LoadOptions();
    const int count = o.EngraveParamSetCount();
    (void)o.FindEngraveParamSet(o.DefaultParams, 0, 0);
    for (int n = 1; n <= std::min(count, 20); ++n) {
        TEngraveParameters p;
        int32_t x = 0, y = 0;
        (void)o.EngraveParamSetName(n);
        o.ReadEngraveParams(QStringLiteral("PARA") + QString::number(n), p, x, y);
    }
    (void)o.DisplayOptionsAreDefault();
    (void)o.EditorOptionsAreDefault();
    o.SaveOptions();
    TProgramOption again(options.paths());
    again.LoadOptions();
    return 0;
}
