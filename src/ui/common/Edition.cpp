/*
 * Turns the first command-line argument into an edition number from 0 to 2, and that number into
 * the title and caption shown to the user; nothing is stored here, so callers keep the number.
 */
#include "ui/common/Edition.h"

namespace ui {

namespace {
const QString kProductName = QStringLiteral("Quorvel");
const QString kMakerName = QStringLiteral("Brannick Engraving Systems");
const QString kOemProductName = QStringLiteral("Quorvel Engrave");
const QString kOemFirmName = QStringLiteral("Brannick OEM");
const QString kOemDistributorName = QStringLiteral("Brannick Distribution");
} // namespace

int32_t editionOfArgument(const QString& firstArgument) {
    // Starting at 1 covers an empty or unknown argument: "OEM2" gives 2, while "oem2" matches no
    // line and stays 1.
    int32_t edition = 1;
    if (firstArgument == QLatin1String("OEM0")) edition = 0;
    if (firstArgument == QLatin1String("OEM1")) edition = 1;
    if (firstArgument == QLatin1String("OEM2")) edition = 2;
    return edition;
}

QString editionApplicationTitle(int32_t edition) {
    switch (edition) {
    case 0:
        return kProductName.toUpper() + QStringLiteral(" 3.0 - ") + kMakerName;
    case 2:
        return kOemProductName + QStringLiteral(" - ") + kOemDistributorName;
    // Also takes numbers outside 0 to 2, so a title is returned for every value.
    default:
        return kOemProductName + QStringLiteral(" - ") + kOemFirmName;
    }
}

QString editionMainWindowCaption(int32_t edition) {
    switch (edition) {
    case 0:
        return kProductName.toUpper() + QStringLiteral(" LABEL 3.0 - ") + kMakerName;
    case 2:
        // Taken from the title function, so a change there changes this caption too.
        return editionApplicationTitle(2);
    default:
        return kOemProductName.toUpper() + QStringLiteral(" PROFESSIONAL ") + kOemFirmName;
    }
}

QString productName() {
    return kProductName;
}

} // namespace ui
