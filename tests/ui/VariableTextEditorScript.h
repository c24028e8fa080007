#pragma once
// Answers the variable-text value editor that the tool shows, for window tests.
#include <QString>
#include <QTimer>

#include "texttable/dialogs/SelectLayoutOrder.h"
#include "ui/text/VTextEingabe.h"

namespace uitest {

// The editor gets its column from the column-assignment dialog (none: left as it
// opens) and OK; call before the command that shows it.
inline void acceptVariableTextEditor(const QString& column = {}) {
    TVTextEingabe& editor = ui::VTextEingabe();
    QTimer::singleShot(0, &editor, [&editor, column] {
        if (!column.isEmpty()) {
            TSelectLayoutOrder& order = SelectLayoutOrder();
            QTimer::singleShot(0, &order, [&order, column] {
                order.UseColsEdit->setText(column);
                order.OKButton->click();
            });
            editor.LayoutOrderButton->click();
        }
        editor.OkButton->click();
    });
}

} // namespace uitest
