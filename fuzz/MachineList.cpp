// The machine list "machines.ini" with the maker catalogue it carries: the list
// loads, each machine can be chosen, the catalogue answers for each machine,
// and the list saved and read again has the machines it had.
#include <QFile>

#include "OptionsSetup.h"
#include "settings/MachineList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    fuzzsupport::OptionsScope options(QStringLiteral("machines"));
    TProgramOption o(options.paths());
    QFile f(o.UserDataFolder() + QStringLiteral("/machines.ini"));
    const QByteArray bytes = fuzzsupport::bytesOf(data, size);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fuzzsupport::fail("cannot write the machine list");
    f.close();

    o.LoadMachines();
    const size_t count = o.Machines.size();
    for (size_t n = 1; n <= count && n <= 20; ++n)
        o.SelectMachine(int(n));
    // Each catalogue question reads the whole file again; two machines show the walk.
    for (size_t i = 0; i < count && i < 2; ++i) {
        (void)o.GetMachineSPI(o.Machines[i].Manufactor, u'\t' + o.Machines[i].Name);
        (void)o.GetMachineZSPI(o.Machines[i].Manufactor, u'\t' + o.Machines[i].Name);
    }
    (void)settings::machineMenuItems(o);
    if (!o.SaveMachines()) return 0;
    TProgramOption again(options.paths());
    again.LoadMachines();
    fuzzsupport::check(again.Machines.size() == count, "a saved machine list reads back another count");
    for (size_t i = 0; i < count; ++i)
        fuzzsupport::check(again.Machines[i].Name == o.Machines[i].Name &&
                               again.Machines[i].Manufactor == o.Machines[i].Manufactor,
                           "a saved machine list reads back other machines");
    return 0;
}
