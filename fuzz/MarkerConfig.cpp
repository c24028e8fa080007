// The cable marker's "Marker.ini": the three configurations load, each can be
// selected, and what is saved reads back as the same configurations.
#include <QDir>
#include <QFile>

#include "Sandbox.h"
#include "devices/Marker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    const QString user = fuzzsupport::sandboxFolder() + QStringLiteral("/marker");
    QDir(user).removeRecursively();
    QDir().mkpath(user);
    QFile f(user + QStringLiteral("/Marker.ini"));
    const QByteArray bytes = fuzzsupport::bytesOf(data, size);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fuzzsupport::fail("cannot write the marker file");
    f.close();

    TMarker m;
    m.LoadConfig(user, fuzzsupport::programFolderCopy());
    for (int i = 0; i < TMarker::kConfigCount; ++i) {
        m.SelectMarker(i);
        m.LabelLength = m.Data().Diameter;
        (void)m.DiameterFromLabelLength();
        m.UsePixelScale();
        (void)m.GetTotalLength();
        m.UseUnitScale();
    }
    // Texts lose outer blanks and what the code page cannot hold on the way,
    // so they must hold still from the second round on; numbers from the first.
    if (!m.SaveConfig(user, fuzzsupport::programFolderCopy())) return 0;
    TMarker again;
    again.LoadConfig(user, fuzzsupport::programFolderCopy());
    for (int i = 0; i < TMarker::kConfigCount; ++i) {
        TMarkerData a = again.Config(i), b = m.Config(i);
        a.Name = b.Name;
        a.PortSet = b.PortSet;
        a.NetworkIPAdr = b.NetworkIPAdr;
        fuzzsupport::check(a == b, "a saved marker file reads back other values");
    }
    fuzzsupport::check(again.DiameterColumn == m.DiameterColumn,
                       "a saved marker file reads back another column");
    if (!again.SaveConfig(user, fuzzsupport::programFolderCopy())) return 0;
    TMarker third;
    third.LoadConfig(user, fuzzsupport::programFolderCopy());
    for (int i = 0; i < TMarker::kConfigCount; ++i)
        fuzzsupport::check(third.Config(i) == again.Config(i),
                           "a marker file saved twice reads back other texts");
    return 0;
}
