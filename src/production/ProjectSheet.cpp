/*
 * Keeps the project sheet's texts by field name and moves them between the current job, a project
 * file, a tool catalogue and the callers that display or export them. One constant table ties a
 * field's name to its place in the project file and to its form placeholder, and a second one
 * fixes the order in which loading and saving walk that file. Filling from the job, loading a file
 * and finding a tool all write into the same store of values, so whichever runs last decides what
 * a shared field shows. The state of the last tool check is kept apart from the field texts and
 * only feeds the status line. File and catalogue failures come back as a message for the caller to
 * show, with the sheet's values left as they were.
 */
#include "production/ProjectSheet.h"

#include <QFileInfo>
#include <array>
#include <set>

#include "core/FormatFloat.h"
#include "core/IniFile.h"
#include "core/Numbers.h"
#include "core/Rounding.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "language/NamedFileText.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/DurableFiles.h"
#include "platform/NamedFiles.h"
#include "printing/SheetLayoutRules.h"

namespace labels {

namespace {

using T = ProjectTab;
using G = PlaceholderGroup;

// One row per field, and the lookups below return pointers into this array. Section and key are
// null for fields that are not stored in the project file (label width and length), and the
// placeholder is null for fields no form can name. Spellings such as BORERLEFT or USEDMATERIAl1
// are part of the file format: they have to agree byte for byte with writeOrder(), and changing
// them in both places would leave the values of existing project files unread.
constexpr ProjectField kFields[] = {
    // Tab "Projektdaten"
    {"VKDCustomerNoEdit", "VKD Kundennr:", 54300, T::Project, "Project", "VKDCUSTOMERNO", "#VKDKUNDENNUMMER",
     G::ProjectOrMaterial},
    {"VKDOrderNoEdit", "VKD Auftragsummer:", 54301, T::Project, "Project", "VKDORDERNO", "#VKDAUFTRAGSNR",
     G::ProjectOrMaterial},
    {"VKDArticleNoEdit", "VKD Artikelnr:", 54302, T::Project, "Project", "VKDARTICLENO", "#VKDARTIKEL",
     G::ProjectOrMaterial},
    {"VKDOrdererNameEdit", "Besteller:", 54303, T::Project, "Project", "VKDORDERERNAME", "#BESTELLER",
     G::ProjectOrMaterial},
    {"GHXOrderNoEdit", "GHX Bestellnummer:", 54304, T::Project, "Project", "GHXORDERNO", "#GHXBESTELLNR",
     G::ProjectOrMaterial},
    {"GHXArticleNoEdit", "GHX Artikelnr:", 54305, T::Project, "Project", "GHXARTICLENO", "#GHXARTIKEL",
     G::ProjectOrMaterial},
    {"OrderDateEdit", "Bestelldatum:", 54306, T::Project, "Project", "ORDERDATE", "#BESTELLDATUM",
     G::ProjectOrMaterial},
    {"DeliveryDateEdit", "Lieferdatum:", 54307, T::Project, "Project", "DELIVERYDATE", "#LIEFERDATUM",
     G::ProjectOrMaterial},
    {"DeliveryDateDiffEdit", "Lieferdatum Abw.:", 54308, T::Project, "Project", "DELIVERYDATEDIFF",
     "#LIEFERDATUMABW", G::ProjectOrMaterial},
    {"OrderdNoEdit", "Menge:", 54309, T::Project, "Project", "ORDERNO", "#BESTELLMENGE",
     G::ProjectOrMaterial},
    {"CompleteNoEdit", "Gesamt Rollen/Bogen:", 54310, T::Project, "Project", "COMPLETENO",
     "#GESAMTROLLENBOGEN", G::ProjectOrMaterial},
    {"OnStockNoEdit", "Lager:", 54311, T::Project, "Project", "ONSTOCKNO", "#LAGER", G::ProjectOrMaterial},
    {"UnderSupplyingNoEdit", "Minderlieferung:", 54312, T::Project, "Project", "UNDERSUPPLYINGNO",
     "#MINDERLIEFERUNG", G::ProjectOrMaterial},
    {"AdditionalNoEdit", "Mehrlieferung:", 54313, T::Project, "Project", "ADDITIONALNO", "#MEHRLIEFERUNG",
     G::ProjectOrMaterial},
    {"GoodsInNoEdit", "Wareneingangsnr:", 54314, T::Project, "Project", "GOODSINNO", "#WARENEINGANGSNUMMER",
     G::ProjectOrMaterial},
    {"SNoEdit", "S-Nummer:", 54315, T::Project, "Project", "SNO", "#SNUMMER", G::ProjectOrMaterial},

    // Tab "Layout": label group, then material group
    {"LabelWidthEdit", "&Breite:", 54316, T::Layout, nullptr, nullptr, nullptr, G::None},
    {"LabellengthEdit", "&Länge:", 54317, T::Layout, nullptr, nullptr, nullptr, G::None},
    {"RoundRecRadiusEdit", "Eckenradius", 54318, T::Layout, "Layout", "ROUNDRECRADIUS", nullptr, G::None},
    {"MaterialWidthEdit", "&Breite:", 54316, T::Layout, "Layout", "MATERIALWIDTH", nullptr, G::None},
    {"MaterialLengthEdit", "&Länge:", 54317, T::Layout, "Layout", "MATERIALLENGTH", nullptr, G::None},
    {"BorderLeftEdit", "Links", 54319, T::Layout, "Layout", "BORERLEFT", nullptr, G::None},
    {"BorderRightEdit", "Rechts", 54320, T::Layout, "Layout", "BORDERRIGHT", nullptr, G::None},
    {"BorderTopEdit", "Oben", 54321, T::Layout, "Layout", "BORDERTOP", nullptr, G::None},
    {"BorderBottomEdit", "Unten", 54322, T::Layout, "Layout", "BORDERBOTTOM", nullptr, G::None},
    {"RowDistanceEdit", "&Zeile:", 54323, T::Layout, "Layout", "ROWDISTANCE", nullptr, G::None},
    {"ColDistanceEdit", "&Spalte:", 54324, T::Layout, "Layout", "COLDISTANCE", nullptr, G::None},

    // Tab "Material"
    {"MachineEdit", "Maschine:", 54325, T::Material, "Material", "MACHINE", "#MASCHINE",
     G::ProjectOrMaterial},
    {"MaterialEdit", "Material:", 54326, T::Material, "Material", "MATERIAL", "#MATERIAL",
     G::ProjectOrMaterial},
    {"MaterialCombiEdit", "Material-Kombi:", 54327, T::Material, "Material", "MATERIALCOMBI",
     "#MATERIALKOMBI", G::ProjectOrMaterial},
    {"MaterialInYEdit", "Etiketten Unter:", 54328, T::Material, "Material", "INY", "#ETIKETTUNTER",
     G::ProjectOrMaterial},
    {"MaterialInXEdit", "Etiketten Neben:", 54329, T::Material, "Material", "INX", "#ETIKETTNEBEN",
     G::ProjectOrMaterial},
    {"LabelsPerSheetEdit", "Etik. pro Rolle/Bogen:", 54330, T::Material, "Material", "LABELSPERSHEET",
     "#ETIKETTENPROBOGEN", G::ProjectOrMaterial},
    {"SheetWasteEdit", "Verschnitt:", 54331, T::Material, "Material", "SHEETWASTE", "#VERSCHNITT",
     G::ProjectOrMaterial},
    {"RapportToolEdit", "Rapport WZG:", 54332, T::Material, "Material", "RAPPORTTOOL", "#RAPPORTWZG",
     G::ProjectOrMaterial},
    {"SheetWidthEdit", "Rollen/Bogenbreite:", 54333, T::Material, "Material", "SHEETWIDTH",
     "#ROLLENBOGENBREITE", G::ProjectOrMaterial},
    {"MetreSheetEdit", "Meter/Rolle/Bogen:", 54334, T::Material, "Material", "METRESHEET", "#METERBOGENROLLE",
     G::ProjectOrMaterial},
    {"WindingEdit", "Wicklung:", 54335, T::Material, "Material", "WINDING", "#WICKLUNG",
     G::ProjectOrMaterial},
    {"ToolNo1Edit", "WZG Nr.1:", 54336, T::Material, "Material", "TOOLNO1", "#WZGNR1", G::ProjectOrMaterial},
    {"ToolNo2Edit", "WZG Nr.2", 54337, T::Material, "Material", "TOOLNO2", "#WZGNR2", G::ProjectOrMaterial},

    // Tab "Werkzeuge"
    {"Tool1WidthEdit", "Breite:", 54338, T::Tools, "Tool1", "WIDTH", "#WZG1BREITE", G::ToolOrPrint},
    {"Tool1HeightEdit", "Höhe:", 54339, T::Tools, "Tool1", "HEIGHT", "#WZG1HOEHE", G::ToolOrPrint},
    {"Tool1InYEdit", "Nutzen unter:", 54340, T::Tools, "Tool1", "INY", "#WZG1NUTZENUNTER", G::ToolOrPrint},
    {"Tool1InXEdit", "Nutzen neben:", 54341, T::Tools, "Tool1", "INX", "#WZG1NUTZENNEBEN", G::ToolOrPrint},
    {"Tool1ColDistanceEdit", "Zwischenraum neben:", 54342, T::Tools, "Tool1", "COLDISTANCE",
     "#WZG1ZWISCHENRAUMNEBEN", G::ToolOrPrint},
    {"Tool1RowDistanceEdit", "Zwischenraum unter:", 54343, T::Tools, "Tool1", "ROWDISTANCE",
     "#WZG1ZWISCHENRAUMUNTER", G::ToolOrPrint},
    {"Tool1NoPerSheetEdit", "Nutzen Blöcke:", 54344, T::Tools, "Tool1", "NOPERSHEET", "#WZG1NUTZENBLOCK",
     G::ToolOrPrint},
    {"Tool1BlockDistanceEdit", "Zwischenraum Block:", 54345, T::Tools, "Tool1", "BLOCKDISTANCE",
     "#WZG1ZWISCHENRAUMBLOCK", G::ToolOrPrint},
    {"Tool1RadiusEdit", "Radius:", 54346, T::Tools, "Tool1", "RADIUS", "#WZG1RADIUS", G::ToolOrPrint},
    {"Tool2WidthEdit", "Breite:", 54338, T::Tools, "Tool2", "WIDTH", "#WZG2BREITE", G::ToolOrPrint},
    {"Tool2HeightEdit", "Höhe:", 54339, T::Tools, "Tool2", "HEIGHT", "#WZG2HOEHE", G::ToolOrPrint},
    {"Tool2InYEdit", "Nutzen unter:", 54340, T::Tools, "Tool2", "INY", "#WZG2NUTZENUNTER", G::ToolOrPrint},
    {"Tool2InXEdit", "Nutzen neben:", 54341, T::Tools, "Tool2", "INX", "#WZG2NUTZENNEBEN", G::ToolOrPrint},
    {"Tool2ColDistanceEdit", "Zwischenraum neben:", 54342, T::Tools, "Tool2", "COLDISTANCE",
     "#WZG2ZWISCHENRAUMNEBEN", G::ToolOrPrint},
    {"Tool2RowDistanceEdit", "Zwischenraum unter:", 54343, T::Tools, "Tool2", "ROWDISTANCE",
     "#WZG2ZWISCHENRAUMUNTER", G::ToolOrPrint},
    {"Tool2NoPerSheetEdit", "Nutzen Blöcke:", 54344, T::Tools, "Tool2", "NOPERSHEET", "#WZG2NUTZENBLOCK",
     G::ToolOrPrint},
    {"Tool2BlockDistanceEdit", "Zwischenraum Block:", 54345, T::Tools, "Tool2", "BLOCKDISTANCE",
     "#WZG2ZWISCHENRAUMBLOCK", G::ToolOrPrint},
    {"Tool2RadiusEdit", "Radius:", 54346, T::Tools, "Tool2", "RADIUS", "#WZG2RADIUS", G::ToolOrPrint},

    // Tab "Sieb-/Flexdruck"
    {"PrintMachineEdit", "Maschine:", 54325, T::Print, "Silkscreen", "MACHINE", "#DRUCKMASCHINE",
     G::ToolOrPrint},
    {"PrintSilkNoEdit", "Sieb-Nr.:", 54347, T::Print, "Silkscreen", "SILKNO", "#DRUCKSIEBNR", G::ToolOrPrint},
    {"PrintColor1Edit", "Farbe 1:", 54348, T::Print, "Silkscreen", "COLOR1", "#DRUCKFARBE1", G::ToolOrPrint},
    {"PrintColor2Edit", "Farbe 2:", 54349, T::Print, "Silkscreen", "COLOR2", "#DRUCKFARBE2", G::ToolOrPrint},
    {"PrintCylinder1Edit", "Zylinder 1:", 54350, T::Print, "Silkscreen", "CYLINDER1", "#DRUCKZYLINDER1",
     G::ToolOrPrint},
    {"PrintCylinder2Edit", "Zylinder 2:", 54351, T::Print, "Silkscreen", "CYLINDER2", "#DRUCKZYLINDER2",
     G::ToolOrPrint},
    {"PrintPanelHorEdit", "Nutzen Neben:", 54352, T::Print, "Silkscreen", "PANELHOR", "#DRUCKNUTZENNEBEN",
     G::ToolOrPrint},
    {"PrintPanelVarEdit", "Nutzen Unter:", 54353, T::Print, "Silkscreen", "PANELVER", "#DRUCKNUTZENUNTER",
     G::ToolOrPrint},
    {"PrintFieldWidthEdit", "Feld-Breite:", 54354, T::Print, "Silkscreen", "FIELDWIDTH", "#DRUCKFELDBREITE",
     G::ToolOrPrint},
    {"PrintFieldHeightEdit", "Feld-Höhe:", 54355, T::Print, "Silkscreen", "FIELDHEIGHT", "#DRUCKFELDHOEHE",
     G::ToolOrPrint},
    {"PrintRapportEdit", "Rapport:", 54356, T::Print, "Silkscreen", "RAPPORT", "#DRUCKRAPPORT",
     G::ToolOrPrint},

    // Tab "Kalkulatorisches": three blocks of six
    {"MC1Edit", "MC:", 54357, T::Calc, "Calc", "MC1", "#KALKMATERIAL", G::Calc},
    {"UsedMaterial1Edit", "Gefertigt aus:", 54358, T::Calc, "Calc", "USEDMATERIAl1", "#KALKGEFERTIGAUS1",
     G::Calc},
    {"UsedMetreNet1Edit", "Netto:", 54359, T::Calc, "Calc", "USEDNET1", "#KALKMETERNETTO1", G::Calc},
    {"LostMetre1Edit", "Verschnitt:", 54331, T::Calc, "Calc", "LOST1", "#KALKMETERVERSCHNITT1", G::Calc},
    {"UsedMetreGross1Edit", "Brutto:", 54360, T::Calc, "Calc", "GROSS1", "#KALKMETERBRUTTO1", G::Calc},
    {"QM1Edit", "QM:", 54361, T::Calc, "Calc", "QM1", "#KALKQMBRUTTO1", G::Calc},
    {"MC2Edit", "MC-Kombi 1:", 54362, T::Calc, "Calc", "MC2", "#KALKMATERIALKOMBI1", G::Calc},
    {"UsedMaterial2Edit", "Gefertigt aus:", 54358, T::Calc, "Calc", "USEDMATERIAl2", "#KALKGEFERTIGAUS2",
     G::Calc},
    {"UsedMetreNet2Edit", "Netto:", 54359, T::Calc, "Calc", "USEDNET2", "#KALKMETERNETTO2", G::Calc},
    {"LostMetre2Edit", "Verschnitt:", 54331, T::Calc, "Calc", "LOST2", "#KALKMETERVERSCHNITT2", G::Calc},
    {"UsedMetreGross2Edit", "Brutto:", 54360, T::Calc, "Calc", "GROSS2", "#KALKMETERBRUTTO2", G::Calc},
    {"QM2Edit", "QM:", 54361, T::Calc, "Calc", "QM2", "#KALKQMBRUTTO2", G::Calc},
    {"MC3Edit", "MC-Kombi 2:", 54363, T::Calc, "Calc", "MC3", "#KALKMATERIALKOMBI2", G::Calc},
    {"UsedMaterial3Edit", "Gefertigt aus:", 54358, T::Calc, "Calc", "USEDMATERIAl3", "#KALKGEFERTIGAUS3",
     G::Calc},
    {"UsedMetreNet3Edit", "Netto:", 54359, T::Calc, "Calc", "USEDNET3", "#KALKMETERNETTO3", G::Calc},
    {"LostMetre3Edit", "Verschnitt:", 54331, T::Calc, "Calc", "LOST3", "#KALKMETERVERSCHNITT3", G::Calc},
    {"UsedMetreGross3Edit", "Brutto:", 54360, T::Calc, "Calc", "GROSS3", "#KALKMETERBRUTTO3", G::Calc},
    {"QM3Edit", "QM:", 54361, T::Calc, "Calc", "QM3", "#KALKQMBRUTTO3", G::Calc},
};

// The project file's sections and keys in the order the writer puts them.
struct SectionOrder {
    // Also the prefix of the lookup: a key name alone is ambiguous, as MACHINE stands in both
    // Material and Silkscreen.
    const char* section;
    // A key without a matching row in kFields is skipped by load and save without a message.
    std::vector<const char*> keys;
    QStringList ProjectSheet::*remarks; // the memo stored after the keys, if any
};

// Load and save both walk this list, so a new stored field needs a row in kFields and its key
// here; with only the row it would appear on the sheet but not survive a save and reload. The
// order differs from that of the tabs, for example SNO follows GHXARTICLENO here. The list is
// built on the first call and shared afterwards.
const std::array<SectionOrder, 7>& writeOrder() {
    static const std::array<SectionOrder, 7> order{{
        {"Project",
         {"VKDCUSTOMERNO", "VKDORDERNO", "VKDARTICLENO", "VKDORDERERNAME", "GHXORDERNO", "GHXARTICLENO", "SNO",
          "GOODSINNO", "ORDERDATE", "DELIVERYDATE", "DELIVERYDATEDIFF", "COMPLETENO", "ORDERNO", "ONSTOCKNO",
          "ADDITIONALNO", "UNDERSUPPLYINGNO"},
         nullptr},
        {"Silkscreen",
         {"MACHINE", "SILKNO", "COLOR1", "COLOR2", "CYLINDER1", "CYLINDER2", "PANELHOR", "PANELVER",
          "FIELDWIDTH", "FIELDHEIGHT", "RAPPORT"},
         &ProjectSheet::printRemarks},
        {"Calc",
         {"MC1", "USEDMATERIAl1", "USEDNET1", "LOST1", "GROSS1", "QM1", "MC2", "USEDMATERIAl2", "USEDNET2",
          "LOST2", "GROSS2", "QM2", "MC3", "USEDMATERIAl3", "USEDNET3", "LOST3", "GROSS3", "QM3"},
         nullptr},
        {"Layout",
         {"MATERIALWIDTH", "MATERIALLENGTH", "BORERLEFT", "BORDERRIGHT", "BORDERTOP", "BORDERBOTTOM",
          "ROWDISTANCE", "COLDISTANCE", "ROUNDRECRADIUS"},
         nullptr},
        {"Material",
         {"MACHINE", "MATERIAL", "MATERIALCOMBI", "INY", "INX", "LABELSPERSHEET", "SHEETWIDTH", "SHEETWASTE",
          "METRESHEET", "RAPPORTTOOL", "WINDING", "TOOLNO1", "TOOLNO2"},
         &ProjectSheet::toolRemarks},
        {"Tool1",
         {"WIDTH", "HEIGHT", "INY", "INX", "COLDISTANCE", "ROWDISTANCE", "NOPERSHEET", "BLOCKDISTANCE",
          "RADIUS"},
         nullptr},
        {"Tool2",
         {"WIDTH", "HEIGHT", "INY", "INX", "COLDISTANCE", "ROWDISTANCE", "NOPERSHEET", "BLOCKDISTANCE",
          "RADIUS"},
         nullptr},
    }};
    return order;
}

// Finds the row by section and key together, because WIDTH exists for Tool1 and for Tool2. Rows
// without a section are passed over, and upper and lower case count as different.
const ProjectField* fieldOfKey(const char* section, const char* key) {
    for (const ProjectField& f : kFields)
        if (f.section && qstrcmp(f.section, section) == 0 && qstrcmp(f.key, key) == 0) return &f;
    return nullptr;
}

// Numbers of the language texts used in this file. ProjectExport.cpp has constants of the same
// name, such as kTextNotRead, with other numbers; the unnamed namespaces keep the two sets apart.
enum : uint32_t {
    kTextUnknownProject = 54224,
    kTextToolKnown = 54225,
    kTextToolNotChecked = 54226,
    kTextToolNotFound = 54227,
    kTextCatalogueNumber = 54228,
    kTextNotRead = 54229,
    kTextNotWritten = 54230,
    kTextNoTool = 54231,
    kTextToolFound = 54232,
};

// Line numbers start at 1, so the first memo line is REMARK1. Callers that hold an index from 0
// add one.
QString remarkKey(qsizetype line) {
    return QStringLiteral("REMARK") + QString::number(line);
}

// Turns the job's hundredths into the text of a field: 5025 is formatted as 50.25, with the
// decimals the unit format allows. Dividing by 100.0 rather than 100 keeps the fraction.
QString length(int32_t hundredths) {
    return core::formatFloat(model::unitNumberFormat(), hundredths / 100.0);
}

// The catalogue's numbers: whole numbers, or the message naming key and value.
std::optional<int64_t> catalogueNumber(const core::IniFile& ini, const QString& section, const char* key,
                                       QString& message) {
    // A missing key counts as 0 and is no error, so a catalogue may leave out what is zero. The
    // int result is widened to 64 bits, which lets searchTool multiply it by 100 without overflow.
    const QString text = ini.readString(section, QLatin1String(key), QStringLiteral("0"));
    if (const std::optional<int> v = core::parseInteger(text)) return *v;
    // The three texts go in with one arg() call, so a percent sign followed by a digit in the
    // catalogue's value is not taken for another marker.
    message = GetLanguageText(kTextCatalogueNumber).arg(text, section, QLatin1String(key));
    return std::nullopt;
}

} // namespace

// The span refers to the constant table itself, so it and pointers taken from it stay valid for
// the whole run.
std::span<const ProjectField> projectFields() {
    return kFields;
}

// Compares the exact name, case included, and returns null for a name the table lacks, so callers
// must test the result.
const ProjectField* projectField(const QString& name) {
    for (const ProjectField& f : kFields)
        if (name == QLatin1String(f.name)) return &f;
    return nullptr;
}

// The whole text has to equal the placeholder; one embedded in a longer text is not found. Null
// tells the export that a form text is to be printed as it stands, or that a workbook column stays
// empty.
const ProjectField* fieldOfPlaceholder(const QString& placeholder) {
    for (const ProjectField& f : kFields)
        if (f.placeholder && placeholder == QLatin1String(f.placeholder)) return &f;
    return nullptr;
}

// Splits at line feeds after dropping carriage returns, so both common line ends work. Just one
// empty piece at the end is removed, the one a final line end leaves: "a\r\nb\r\n" gives a and b,
// while "a\n\n" gives a and an empty line. Empty lines in the middle stay, which matters because
// the export takes a line's position as its column.
QStringList textLines(const QString& text) {
    if (text.isEmpty()) return {};
    QString t = text;
    t.remove(u'\r');
    QStringList lines = t.split(u'\n');
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Enters each field name with an empty text. This has to come first, since setValue accepts only
// names that are already present.
ProjectSheet::ProjectSheet() {
    for (const ProjectField& f : kFields)
        values_.insert(QLatin1String(f.name), QString());
}

// Unknown names are ignored without notice. Several callers put names together from parts, such as
// Tool + 1 + WidthEdit, so renaming a field in the table without adjusting them would lose its
// value silently.
void ProjectSheet::setValue(const QString& field, const QString& text) {
    if (values_.contains(field)) values_[field] = text;
}

// Overwrites the layout fields, the label counts and most tool fields with the job's values.
// Without a plate it changes nothing. Fields the job has no value for here, such as the order
// data, the tool numbers and the block distances, keep what the user typed or a file supplied. The
// job is not const because the radius may be written back to the plate.
void ProjectSheet::showProject(TQVJob& job) {
    TQVObject* plate = job.PlateObject();
    if (!plate) return;
    const TSheetLayout& sheet = job.PrintLayout;
    const int32_t across = printing::LabelsAcross(sheet, plate->Width, plate->Height);
    const int32_t down = printing::LabelsDown(sheet, plate->Width, plate->Height);
    // The product is formed in 64 bits, as two large 32-bit counts could overflow. With 3 labels
    // across and 8 down the text is 24.
    const QString perSheet = QString::number(int64_t(across) * down);

    setValue(QStringLiteral("MaterialWidthEdit"), length(sheet.PageWidth));
    setValue(QStringLiteral("MaterialLengthEdit"), length(sheet.PageHeight));
    setValue(QStringLiteral("BorderLeftEdit"), length(sheet.MarginLeft));
    setValue(QStringLiteral("BorderRightEdit"), length(sheet.MarginRight));
    setValue(QStringLiteral("BorderTopEdit"), length(sheet.MarginTop));
    setValue(QStringLiteral("BorderBottomEdit"), length(sheet.MarginBottom));
    setValue(QStringLiteral("RowDistanceEdit"), length(sheet.RowGap));
    setValue(QStringLiteral("ColDistanceEdit"), length(sheet.ColumnGap));
    setValue(QStringLiteral("RoundRecRadiusEdit"), length(plate->Part->Radius));
    setValue(QStringLiteral("LabelWidthEdit"), length(plate->Width));
    setValue(QStringLiteral("LabellengthEdit"), length(plate->Height));
    // The radius as shown goes back into the plate, so both agree.
    if (const std::optional<double> r = core::parseLocaleDouble(value(QStringLiteral("RoundRecRadiusEdit")))) {
        // Rounding is needed because the product can fall just below the whole number: 1.15 * 100
        // is 114.99999999999999 in floating point, which truncation would turn into 114 instead of
        // 115.
        const int32_t radius = core::roundHalfEven(*r * 100);
        // The plate is opened for editing only if the value really differs, so showing the sheet
        // leaves a plate with a matching radius untouched.
        if (radius != plate->Part->Radius) plate->Part.edit().Radius = radius;
    }
    // Two separate flags rather than one choice: with a border type other than 0 or 1 both are
    // false and neither shape is marked.
    rectangle = plate->BorderType == 0;
    ellipse = plate->BorderType == 1;

    setValue(QStringLiteral("MaterialInYEdit"), QString::number(down));
    setValue(QStringLiteral("MaterialInXEdit"), QString::number(across));
    setValue(QStringLiteral("LabelsPerSheetEdit"), perSheet);

    // Both tools start from the same job values, which replaces sizes an earlier catalogue search
    // had put there. This runs after the radius was written back, so the tool radius is the one
    // the plate now holds.
    for (const char* tool : {"Tool1", "Tool2"}) {
        const QString t = QLatin1String(tool);
        setValue(t + QStringLiteral("WidthEdit"), length(plate->Width));
        setValue(t + QStringLiteral("HeightEdit"), length(plate->Height));
        setValue(t + QStringLiteral("InYEdit"), QString::number(down));
        setValue(t + QStringLiteral("InXEdit"), QString::number(across));
        setValue(t + QStringLiteral("ColDistanceEdit"), length(sheet.ColumnGap));
        setValue(t + QStringLiteral("RowDistanceEdit"), length(sheet.RowGap));
        setValue(t + QStringLiteral("NoPerSheetEdit"), perSheet);
        setValue(t + QStringLiteral("RadiusEdit"), length(plate->Part->Radius));
    }
}

// Expects tool 1 or 2, whose checks lie at index 0 and 1. The text describes the last load or
// search, not what has been typed into the number field since.
QString ProjectSheet::toolStatus(int tool) const {
    const ToolCheck& check = toolChecks[tool == 2 ? 1 : 0];
    switch (check.state) {
    case ToolCheck::Known:
        // The number is filled in last, so that a percent sign in it cannot be taken for a marker
        // by a following arg().
        return GetLanguageText(kTextToolKnown).arg(tool).arg(check.number);
    case ToolCheck::NotFound:
        // Tool 2 has always said so in its own words.
        if (tool == 2) return GetLanguageText(kTextToolNotFound).arg(tool);
        break;
    case ToolCheck::NotChecked:
        break;
    }
    // Reached when no check was made, and also for tool 1 after a search without a match.
    return GetLanguageText(kTextToolNotChecked).arg(tool);
}

// The fixed name stays in projectName, where the export uses it for folder and file names; only
// the displayed text follows the language. An empty name is returned empty.
QString ProjectSheet::shownProjectName() const {
    return projectName == QString::fromUtf16(kUnknownProject) ? GetLanguageText(kTextUnknownProject)
                                                              : projectName;
}

// Cuts the file name at its first dot, not its last: Order.12.ini becomes Order. If nothing stands
// before the dot, as in .ini, or the path ends in a slash, the fixed name for an unknown project
// is used.
QString ProjectSheet::projectNameOf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const QString stem = name.left(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    return stem.isEmpty() ? QString::fromUtf16(kUnknownProject) : stem;
}

namespace {
// The project file under path as the sheet reads it (nothing there: an empty one); false with the message.
bool readProjectFile(const QString& path, core::IniFile& ini, QString& error) {
    // Success with an untouched ini is what lets save create a new file.
    if (!QFileInfo::exists(path)) return true;
    platform::NamedFileError why;
    if (platform::loadNamedIni(ini, path, &why)) return true;
    const QString reason = language::namedFileReason(why);
    // The reason goes on a line of its own, and the line break is left out when there is none to
    // give.
    error = GetLanguageText(kTextNotRead).arg(path) + (reason.isEmpty() ? QString() : u'\n' + reason);
    return false;
}
} // namespace

// The file is read completely before the first value changes, so a failed load leaves the sheet as
// it was. Afterwards the fields with a place in the file are replaced, including those whose key
// is missing there. Label width and length, the shape flags and the workbook row are not part of
// the file and stay.
bool ProjectSheet::load(const QString& path, QString& error) {
    core::IniFile ini;
    if (!readProjectFile(path, ini, error)) return false;
    for (const SectionOrder& s : writeOrder()) {
        const QString section = QLatin1String(s.section);
        for (const char* key : s.keys)
            if (const ProjectField* f = fieldOfKey(s.section, key))
                values_[QLatin1String(f->name)] = ini.readString(section, QLatin1String(key));
        if (!s.remarks) continue;
        // Lines up to the first missing key; an empty value is an empty line.
        QStringList lines;
        for (qsizetype i = 1; ini.valueExists(section, remarkKey(i)); ++i)
            lines << ini.readString(section, remarkKey(i));
        // Assigned even when no line was found, so the memo of the previously loaded project does
        // not remain.
        this->*s.remarks = lines;
    }
    projectName = projectNameOf(path);
    // The stored numbers are taken as known without looking into a catalogue, and this replaces
    // the result of an earlier search.
    toolChecks[0] = {ToolCheck::Known, value(QStringLiteral("ToolNo1Edit"))};
    toolChecks[1] = {ToolCheck::Known, value(QStringLiteral("ToolNo2Edit"))};
    return true;
}

// Reads the existing file, replaces the sheet's own keys in memory and then writes the whole
// content in one go. The sheet's values are taken as they stand, without checking that a number
// field holds a number.
bool ProjectSheet::save(const QString& path, QString& error) {
    // What the file holds beside the sheet's keys stays.
    core::IniFile ini;
    // A file that exists but cannot be read ends the save here. Going on with an empty ini would
    // overwrite the foreign keys it holds.
    if (!readProjectFile(path, ini, error)) return false;
    for (const SectionOrder& s : writeOrder()) {
        const QString section = QLatin1String(s.section);
        for (const char* key : s.keys)
            if (const ProjectField* f = fieldOfKey(s.section, key))
                ini.writeString(section, QLatin1String(key), value(QLatin1String(f->name)));
        if (!s.remarks) continue;
        // If the file has REMARK1 to REMARK3 and the memo now has one line, REMARK1 is rewritten,
        // REMARK2 and REMARK3 are deleted, and the loop ends at the missing REMARK4. An empty memo
        // deletes from REMARK1 on.
        const QStringList& lines = this->*s.remarks;
        for (qsizetype i = 0; i < lines.size(); ++i)
            ini.writeString(section, remarkKey(i + 1), lines[i]);
        // Lines of an older, longer memo would come back on the next load.
        for (qsizetype i = lines.size() + 1; ini.valueExists(section, remarkKey(i)); ++i)
            ini.deleteKey(section, remarkKey(i));
    }
    if (const platform::FileWriteResult written = platform::writeFileDurably(path, ini.toBytes()); !written) {
        error = language::withFileWriteReason(GetLanguageText(kTextNotWritten).arg(path), written);
        return false;
    }
    // Set only after the write succeeded, so a failed save keeps the old name on the sheet.
    projectName = projectNameOf(path);
    return true;
}

// Looks for the lowest-numbered catalogue tool that fits the job and copies its data into the
// fields of tool 1 or 2. The result tells whether the search could be carried out, not whether it
// found something: true with no match is normal, and false means an unreadable catalogue or a
// value that is not a whole number. A message is set in each case, and on false neither fields nor
// check state have changed.
bool ProjectSheet::searchTool(int tool, const QString& cataloguePath, const TQVJob& job, QString& message) {
    const TQVObject* plate = job.PlateObject();
    const TSheetLayout& sheet = job.PrintLayout;
    // Without a plate, width, height and radius count as 0, so only a tool with 0 or no entry for
    // these keys could match.
    const int32_t w = plate ? plate->Width : 0, h = plate ? plate->Height : 0;
    const int64_t radius = plate ? plate->Part->Radius : 0;
    core::IniFile ini;
    platform::NamedFileError why;
    // A missing catalogue is not an error: the tool count then defaults to 0 and the search ends
    // with no match.
    if (QFileInfo::exists(cataloguePath) && !platform::loadNamedIni(ini, cataloguePath, &why)) {
        message = language::namedFileMessage(cataloguePath, why);
        return false;
    }

    // Serves as the upper limit for tool numbers: with a count of 5, a section TOOL6 is ignored
    // even though it exists.
    const std::optional<int64_t> count =
        catalogueNumber(ini, QStringLiteral("GENERAL"), "NOOFTOOLS", message);
    if (!count) return false;
    // Only the tools the catalogue holds can fit: a count far beyond them
    // (NOOFTOOLS=2147483647) is not walked number by number.
    std::set<int64_t> held;
    // The set puts the numbers in numeric order, so TOOL2 is tried before TOOL10 whatever their
    // order in the file.
    for (const QString& name : ini.sections()) {
        const QString rest = name.trimmed().mid(4);
        bool ok = false;
        // Converting back and comparing admits only the plain spelling: TOOL12 passes, while
        // TOOL012 and TOOL+12 do not, because the section name is later rebuilt from the number. A
        // name shorter than the prefix leaves an empty rest, which fails to convert.
        const int64_t n = rest.toLongLong(&ok);
        if (ok && name.trimmed().startsWith(QLatin1String("TOOL"), Qt::CaseInsensitive) &&
            QString::number(n) == rest && n >= 1 && n <= *count)
            held.insert(n);
    }
    QString found;
    for (const int64_t n : held) {
        // The first match wins, and sections after it are not read, so a faulty number there does
        // not disturb the search.
        if (!found.isEmpty()) break;
        const QString section = QStringLiteral("TOOL") + QString::number(n);
        // Lengths are whole millimetres, the job's are hundredths.
        const struct {
            const char* key;
            int64_t factor;
            int64_t job;
        } checks[] = {
            {"WIDTH", 100, w},
            {"HEIGHT", 100, h},
            {"INY", 1, printing::LabelsDown(sheet, w, h)},
            {"INX", 1, printing::LabelsAcross(sheet, w, h)},
            {"COLDISTANCE", 100, sheet.ColumnGap},
            {"ROWDISTANCE", 100, sheet.RowGap},
            {"RADIUS", 100, radius},
        };
        bool match = true;
        for (const auto& c : checks) {
            // The remaining keys are read even after a mismatch, so a value that is not a whole
            // number stops the search also in a tool that would not have fitted anyway.
            const std::optional<int64_t> v = catalogueNumber(ini, section, c.key, message);
            if (!v) return false;
            // Exact comparison in the job's units: a catalogue width of 50 gives 5000 and fits a
            // plate of 50.00 mm, while a plate of 50.25 mm (5025) fits no tool. Counts use the
            // factor 1.
            match = match && *v * c.factor == c.job;
        }
        if (match) found = section;
    }

    const QString digit = QString::number(tool);
    // Only the check state is reset; the number and sizes already in the fields stay as they are.
    if (found.isEmpty()) {
        toolChecks[tool == 1 ? 0 : 1] = {ToolCheck::NotFound, QString()};
        message = GetLanguageText(kTextNoTool);
        return true;
    }
    // Copies the catalogue's text as written, so a width appears as 50 and not in the format
    // length() gives the job's values. A missing key again reads as 0.
    auto text = [&](const char* key) { return ini.readString(found, QLatin1String(key), QStringLiteral("0")); };
    const QString number = text("TOOLNO");
    setValue(QStringLiteral("ToolNo") + digit + QStringLiteral("Edit"), number);
    // Kept as a copy beside the number field, so the status still names the found tool if the
    // field is edited later.
    toolChecks[tool == 1 ? 0 : 1] = {ToolCheck::Known, number};
    const QString prefix = QStringLiteral("Tool") + digit;
    // Block distance and number per sheet were not compared, so here they can differ from the job
    // and replace what showProject entered. INY and INX are not copied, as a match already means
    // they equal the job's counts.
    const struct {
        const char* field;
        const char* key;
    } fills[] = {{"WidthEdit", "WIDTH"},           {"HeightEdit", "HEIGHT"},
                 {"ColDistanceEdit", "COLDISTANCE"}, {"RowDistanceEdit", "ROWDISTANCE"},
                 {"BlockDistanceEdit", "BLOCKDISTANCE"}, {"RadiusEdit", "RADIUS"},
                 {"NoPerSheetEdit", "NOPERSHEET"}};
    for (const auto& f : fills)
        setValue(prefix + QLatin1String(f.field), text(f.key));
    message = GetLanguageText(kTextToolFound).arg(number);
    return true;
}

} // namespace labels
