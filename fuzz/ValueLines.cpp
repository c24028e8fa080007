// The value editor's readers on arbitrary bytes: a text file as lines and as
// one TAB column, clipboard lines with their quantities, and the tokens of a
// system variable loaded into the editor's fields and built again.
#include <QString>

#include "Sandbox.h"
#include "core/CodePage.h"
#include "texttable/dialogs/ComTxtImDlg.h"
#include "texttable/SysVarTokens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    const QByteArray bytes = fuzzsupport::bytesOf(data, size);
    const QString path = fuzzsupport::writeInput(QStringLiteral("values.txt"), bytes);
    const std::optional<QStringList> lines = texttable::readPlainLines(path);
    fuzzsupport::check(lines.has_value(), "a readable file was refused");
    const QStringList column = texttable::tabColumn(*lines, 1);
    fuzzsupport::check(column.size() == lines->size(), "a column lost lines");

    QList<texttable::QuantitySplit> rows;
    for (const QString& line : *lines) {
        const texttable::QuantitySplit s = texttable::splitQuantity(line);
        fuzzsupport::check(line.startsWith(s.text), "the text is not the start of its line");
        rows << s;
    }
    int bad = 0;
    const auto repeated = texttable::repeatByQuantity(rows, &bad);
    fuzzsupport::check(repeated.has_value() || (bad >= 1 && bad <= rows.size()),
                       "a bad quantity named no row");

    const QString text = core::fromCp1252(bytes);
    for (const QString& token : texttable::splitSystemVariable(text)) {
        texttable::SysVarFields fields;
        if (texttable::loadSystemVariable(token, fields)) texttable::buildSystemVariable(fields);
    }
    texttable::takeCopiesOut(text);
    return 0;
}
