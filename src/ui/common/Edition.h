#pragma once
// The edition the program runs as, chosen by the first command-line argument,
// and the titles that brand it.
#include <QString>
#include <cstdint>

#include "ui/common/Globals.h"

namespace ui {

// "OEM0", "OEM1" and "OEM2" (exact case) choose editions 0 to 2; anything else edition 1.
int32_t editionOfArgument(const QString& firstArgument);
// The application title of an edition (the task bar's name of the program).
QString editionApplicationTitle(int32_t edition);
// The main window's caption of an edition.
QString editionMainWindowCaption(int32_t edition);
// The program's own name where a text names the program ("Texte in … übernehmen").
QString productName();

} // namespace ui
