// The module "quorvel-xlsx.so": libxlsxwriter behind platform::XlsxModule.
// Only quorvelXlsxModule is exported: the module is built with hidden symbols.
#include "platform/XlsxModule.h"

#include <xlsxwriter.h>

namespace xlsxmodule {

namespace {

class Module final : public platform::XlsxModule {
  public:
    bool writeSecondRow(const QByteArray& path, const std::map<int, QByteArray>& row) const override {
        lxw_workbook* book = workbook_new(path.constData());
        if (!book) return false;
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        for (const auto& [column, text] : row) {
            if (column > LXW_COL_MAX - 1) break;
            worksheet_write_string(sheet, 1, lxw_col_t(column), text.constData(), nullptr);
        }
        return workbook_close(book) == LXW_NO_ERROR;
    }
};

} // namespace

} // namespace xlsxmodule

extern "C" const platform::XlsxModule* quorvelXlsxModule() {
    static const xlsxmodule::Module module;
    return &module;
}
