#pragma once
// Writing ".xlsx" workbooks: libxlsxwriter, which brings OpenSSL's libcrypto,
// in the module "quorvel-xlsx.so" loaded at the first call (see platform/Modules.h).
#include <QByteArray>
#include <map>

namespace platform {

class XlsxModule {
  public:
    // Writes a workbook at path (written by name) whose one sheet holds the
    // UTF-8 texts in its second row, by column from 0; columns past the
    // sheet's last are left out. False when it cannot be written.
    virtual bool writeSecondRow(const QByteArray& path, const std::map<int, QByteArray>& row) const = 0;

  protected:
    ~XlsxModule() = default;
};

// The module, loaded at the first call; null when it cannot be loaded.
const XlsxModule* xlsxModule();

} // namespace platform

// The module's one exported entry.
extern "C" __attribute__((visibility("default"))) const platform::XlsxModule* quorvelXlsxModule();
