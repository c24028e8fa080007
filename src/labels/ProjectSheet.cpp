/*
 * Holds the texts of a project form by field name and moves them between a job, a project file and
 * a tool catalogue. One table ties each field to its section, key and placeholder; a second one
 * gives the order in which the project file is read and written. showProject fills the layout and
 * tool fields from the job's plate and sheet, load and save exchange the texts with the file, and
 * searchTool looks for a catalogue tool that fits the job and copies its data into the fields.
 * Values remain text throughout and are parsed only where a calculation needs them.
 */
#include "labels/ProjectSheet.h"

#include <QFileInfo>
#include <array>
#include <set>

#include "core/FormatFloat.h"
#include "core/IniFile.h"
#include "core/Numbers.h"
#include "core/Rounding.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "printing/SheetLayoutRules.h"

namespace labels {

namespace {

using T = ProjectTab;
using G = PlaceholderGroup;

// Each row gives a field's name, caption, tab, section, key, placeholder and placeholder group.
// The name is the key of values_ and must be unique. Other code here also builds names from parts,
// such as "Tool1" + "WidthEdit", and setValue ignores unknown names, so a renamed row would stop
// being filled without any error. Rows with a null section are not stored in the project file;
// rows with a null placeholder cannot be found by one. The keys are what project files contain, so
// a changed spelling no longer finds the values already saved.
constexpr ProjectField kFields[] = {
    // Tab "Projektdaten"
    {"VKDCustomerNoEdit", "VKD Kundennr:", T::Project, "Project", "VKDCUSTOMERNO", "#VKDKUNDENNUMMER",
     G::ProjectOrMaterial},
    {"VKDOrderNoEdit", "VKD Auftragsummer:", T::Project, "Project", "VKDORDERNO", "#VKDAUFTRAGSNR",
     G::ProjectOrMaterial},
    {"VKDArticleNoEdit", "VKD Artikelnr:", T::Project, "Project", "VKDARTICLENO", "#VKDARTIKEL",
     G::ProjectOrMaterial},
    {"VKDOrdererNameEdit", "Besteller:", T::Project, "Project", "VKDORDERERNAME", "#BESTELLER",
     G::ProjectOrMaterial},
    {"GHXOrderNoEdit", "GHX Bestellnummer:", T::Project, "Project", "GHXORDERNO", "#GHXBESTELLNR",
     G::ProjectOrMaterial},
    {"GHXArticleNoEdit", "GHX Artikelnr:", T::Project, "Project", "GHXARTICLENO", "#GHXARTIKEL",
     G::ProjectOrMaterial},
    {"OrderDateEdit", "Bestelldatum:", T::Project, "Project", "ORDERDATE", "#BESTELLDATUM",
     G::ProjectOrMaterial},
    {"DeliveryDateEdit", "Lieferdatum:", T::Project, "Project", "DELIVERYDATE", "#LIEFERDATUM",
     G::ProjectOrMaterial},
    {"DeliveryDateDiffEdit", "Lieferdatum Abw.:", T::Project, "Project", "DELIVERYDATEDIFF",
     "#LIEFERDATUMABW", G::ProjectOrMaterial},
    {"OrderdNoEdit", "Menge:", T::Project, "Project", "ORDERNO", "#BESTELLMENGE", G::ProjectOrMaterial},
    {"CompleteNoEdit", "Gesamt Rollen/Bogen:", T::Project, "Project", "COMPLETENO", "#GESAMTROLLENBOGEN",
     G::ProjectOrMaterial},
    {"OnStockNoEdit", "Lager:", T::Project, "Project", "ONSTOCKNO", "#LAGER", G::ProjectOrMaterial},
    {"UnderSupplyingNoEdit", "Minderlieferung:", T::Project, "Project", "UNDERSUPPLYINGNO",
     "#MINDERLIEFERUNG", G::ProjectOrMaterial},
    {"AdditionalNoEdit", "Mehrlieferung:", T::Project, "Project", "ADDITIONALNO", "#MEHRLIEFERUNG",
     G::ProjectOrMaterial},
    {"GoodsInNoEdit", "Wareneingangsnr:", T::Project, "Project", "GOODSINNO", "#WARENEINGANGSNUMMER",
     G::ProjectOrMaterial},
    {"SNoEdit", "S-Nummer:", T::Project, "Project", "SNO", "#SNUMMER", G::ProjectOrMaterial},

    // Tab "Layout": label group, then material group
    {"LabelWidthEdit", "&Breite:", T::Layout, nullptr, nullptr, nullptr, G::None},
    {"LabellengthEdit", "&Länge:", T::Layout, nullptr, nullptr, nullptr, G::None},
    {"RoundRecRadiusEdit", "Eckenradius", T::Layout, "Layout", "ROUNDRECRADIUS", nullptr, G::None},
    {"MaterialWidthEdit", "&Breite:", T::Layout, "Layout", "MATERIALWIDTH", nullptr, G::None},
    {"MaterialLengthEdit", "&Länge:", T::Layout, "Layout", "MATERIALLENGTH", nullptr, G::None},
    {"BorderLeftEdit", "Links", T::Layout, "Layout", "BORERLEFT", nullptr, G::None},
    {"BorderRightEdit", "Rechts", T::Layout, "Layout", "BORDERRIGHT", nullptr, G::None},
    {"BorderTopEdit", "Oben", T::Layout, "Layout", "BORDERTOP", nullptr, G::None},
    {"BorderBottomEdit", "Unten", T::Layout, "Layout", "BORDERBOTTOM", nullptr, G::None},
    {"RowDistanceEdit", "&Zeile:", T::Layout, "Layout", "ROWDISTANCE", nullptr, G::None},
    {"ColDistanceEdit", "&Spalte:", T::Layout, "Layout", "COLDISTANCE", nullptr, G::None},

    // Tab "Material"
    {"MachineEdit", "Maschine:", T::Material, "Material", "MACHINE", "#MASCHINE", G::ProjectOrMaterial},
    {"MaterialEdit", "Material:", T::Material, "Material", "MATERIAL", "#MATERIAL", G::ProjectOrMaterial},
    {"MaterialCombiEdit", "Material-Kombi:", T::Material, "Material", "MATERIALCOMBI", "#MATERIALKOMBI",
     G::ProjectOrMaterial},
    {"MaterialInYEdit", "Etiketten Unter:", T::Material, "Material", "INY", "#ETIKETTUNTER",
     G::ProjectOrMaterial},
    {"MaterialInXEdit", "Etiketten Neben:", T::Material, "Material", "INX", "#ETIKETTNEBEN",
     G::ProjectOrMaterial},
    {"LabelsPerSheetEdit", "Etik. pro Rolle/Bogen:", T::Material, "Material", "LABELSPERSHEET",
     "#ETIKETTENPROBOGEN", G::ProjectOrMaterial},
    {"SheetWasteEdit", "Verschnitt:", T::Material, "Material", "SHEETWASTE", "#VERSCHNITT",
     G::ProjectOrMaterial},
    {"RapportToolEdit", "Rapport WZG:", T::Material, "Material", "RAPPORTTOOL", "#RAPPORTWZG",
     G::ProjectOrMaterial},
    {"SheetWidthEdit", "Rollen/Bogenbreite:", T::Material, "Material", "SHEETWIDTH", "#ROLLENBOGENBREITE",
     G::ProjectOrMaterial},
    {"MetreSheetEdit", "Meter/Rolle/Bogen:", T::Material, "Material", "METRESHEET", "#METERBOGENROLLE",
     G::ProjectOrMaterial},
    {"WindingEdit", "Wicklung:", T::Material, "Material", "WINDING", "#WICKLUNG", G::ProjectOrMaterial},
    {"ToolNo1Edit", "WZG Nr.1:", T::Material, "Material", "TOOLNO1", "#WZGNR1", G::ProjectOrMaterial},
    {"ToolNo2Edit", "WZG Nr.2", T::Material, "Material", "TOOLNO2", "#WZGNR2", G::ProjectOrMaterial},

    // Tab "Werkzeuge"
    {"Tool1WidthEdit", "Breite:", T::Tools, "Tool1", "WIDTH", "#WZG1BREITE", G::ToolOrPrint},
    {"Tool1HeightEdit", "Höhe:", T::Tools, "Tool1", "HEIGHT", "#WZG1HOEHE", G::ToolOrPrint},
    {"Tool1InYEdit", "Nutzen unter:", T::Tools, "Tool1", "INY", "#WZG1NUTZENUNTER", G::ToolOrPrint},
    {"Tool1InXEdit", "Nutzen neben:", T::Tools, "Tool1", "INX", "#WZG1NUTZENNEBEN", G::ToolOrPrint},
    {"Tool1ColDistanceEdit", "Zwischenraum neben:", T::Tools, "Tool1", "COLDISTANCE",
     "#WZG1ZWISCHENRAUMNEBEN", G::ToolOrPrint},
    {"Tool1RowDistanceEdit", "Zwischenraum unter:", T::Tools, "Tool1", "ROWDISTANCE",
     "#WZG1ZWISCHENRAUMUNTER", G::ToolOrPrint},
    {"Tool1NoPerSheetEdit", "Nutzen Blöcke:", T::Tools, "Tool1", "NOPERSHEET", "#WZG1NUTZENBLOCK",
     G::ToolOrPrint},
    {"Tool1BlockDistanceEdit", "Zwischenraum Block:", T::Tools, "Tool1", "BLOCKDISTANCE",
     "#WZG1ZWISCHENRAUMBLOCK", G::ToolOrPrint},
    {"Tool1RadiusEdit", "Radius:", T::Tools, "Tool1", "RADIUS", "#WZG1RADIUS", G::ToolOrPrint},
    {"Tool2WidthEdit", "Breite:", T::Tools, "Tool2", "WIDTH", "#WZG2BREITE", G::ToolOrPrint},
    {"Tool2HeightEdit", "Höhe:", T::Tools, "Tool2", "HEIGHT", "#WZG2HOEHE", G::ToolOrPrint},
    {"Tool2InYEdit", "Nutzen unter:", T::Tools, "Tool2", "INY", "#WZG2NUTZENUNTER", G::ToolOrPrint},
    {"Tool2InXEdit", "Nutzen neben:", T::Tools, "Tool2", "INX", "#WZG2NUTZENNEBEN", G::ToolOrPrint},
    {"Tool2ColDistanceEdit", "Zwischenraum neben:", T::Tools, "Tool2", "COLDISTANCE",
     "#WZG2ZWISCHENRAUMNEBEN", G::ToolOrPrint},
    {"Tool2RowDistanceEdit", "Zwischenraum unter:", T::Tools, "Tool2", "ROWDISTANCE",
     "#WZG2ZWISCHENRAUMUNTER", G::ToolOrPrint},
    {"Tool2NoPerSheetEdit", "Nutzen Blöcke:", T::Tools, "Tool2", "NOPERSHEET", "#WZG2NUTZENBLOCK",
     G::ToolOrPrint},
    {"Tool2BlockDistanceEdit", "Zwischenraum Block:", T::Tools, "Tool2", "BLOCKDISTANCE",
     "#WZG2ZWISCHENRAUMBLOCK", G::ToolOrPrint},
    {"Tool2RadiusEdit", "Radius:", T::Tools, "Tool2", "RADIUS", "#WZG2RADIUS", G::ToolOrPrint},

    // Tab "Sieb-/Flexdruck"
    {"PrintMachineEdit", "Maschine:", T::Print, "Silkscreen", "MACHINE", "#DRUCKMASCHINE", G::ToolOrPrint},
    {"PrintSilkNoEdit", "Sieb-Nr.:", T::Print, "Silkscreen", "SILKNO", "#DRUCKSIEBNR", G::ToolOrPrint},
    {"PrintColor1Edit", "Farbe 1:", T::Print, "Silkscreen", "COLOR1", "#DRUCKFARBE1", G::ToolOrPrint},
    {"PrintColor2Edit", "Farbe 2:", T::Print, "Silkscreen", "COLOR2", "#DRUCKFARBE2", G::ToolOrPrint},
    {"PrintCylinder1Edit", "Zylinder 1:", T::Print, "Silkscreen", "CYLINDER1", "#DRUCKZYLINDER1",
     G::ToolOrPrint},
    {"PrintCylinder2Edit", "Zylinder 2:", T::Print, "Silkscreen", "CYLINDER2", "#DRUCKZYLINDER2",
     G::ToolOrPrint},
    {"PrintPanelHorEdit", "Nutzen Neben:", T::Print, "Silkscreen", "PANELHOR", "#DRUCKNUTZENNEBEN",
     G::ToolOrPrint},
    {"PrintPanelVarEdit", "Nutzen Unter:", T::Print, "Silkscreen", "PANELVER", "#DRUCKNUTZENUNTER",
     G::ToolOrPrint},
    {"PrintFieldWidthEdit", "Feld-Breite:", T::Print, "Silkscreen", "FIELDWIDTH", "#DRUCKFELDBREITE",
     G::ToolOrPrint},
    {"PrintFieldHeightEdit", "Feld-Höhe:", T::Print, "Silkscreen", "FIELDHEIGHT", "#DRUCKFELDHOEHE",
     G::ToolOrPrint},
    {"PrintRapportEdit", "Rapport:", T::Print, "Silkscreen", "RAPPORT", "#DRUCKRAPPORT", G::ToolOrPrint},

    // Tab "Kalkulatorisches": three blocks of six
    {"MC1Edit", "MC:", T::Calc, "Calc", "MC1", "#KALKMATERIAL", G::Calc},
    {"UsedMaterial1Edit", "Gefertigt aus:", T::Calc, "Calc", "USEDMATERIAl1", "#KALKGEFERTIGAUS1", G::Calc},
    {"UsedMetreNet1Edit", "Netto:", T::Calc, "Calc", "USEDNET1", "#KALKMETERNETTO1", G::Calc},
    {"LostMetre1Edit", "Verschnitt:", T::Calc, "Calc", "LOST1", "#KALKMETERVERSCHNITT1", G::Calc},
    {"UsedMetreGross1Edit", "Brutto:", T::Calc, "Calc", "GROSS1", "#KALKMETERBRUTTO1", G::Calc},
    {"QM1Edit", "QM:", T::Calc, "Calc", "QM1", "#KALKQMBRUTTO1", G::Calc},
    {"MC2Edit", "MC-Kombi 1:", T::Calc, "Calc", "MC2", "#KALKMATERIALKOMBI1", G::Calc},
    {"UsedMaterial2Edit", "Gefertigt aus:", T::Calc, "Calc", "USEDMATERIAl2", "#KALKGEFERTIGAUS2", G::Calc},
    {"UsedMetreNet2Edit", "Netto:", T::Calc, "Calc", "USEDNET2", "#KALKMETERNETTO2", G::Calc},
    {"LostMetre2Edit", "Verschnitt:", T::Calc, "Calc", "LOST2", "#KALKMETERVERSCHNITT2", G::Calc},
    {"UsedMetreGross2Edit", "Brutto:", T::Calc, "Calc", "GROSS2", "#KALKMETERBRUTTO2", G::Calc},
    {"QM2Edit", "QM:", T::Calc, "Calc", "QM2", "#KALKQMBRUTTO2", G::Calc},
    {"MC3Edit", "MC-Kombi 2:", T::Calc, "Calc", "MC3", "#KALKMATERIALKOMBI2", G::Calc},
    {"UsedMaterial3Edit", "Gefertigt aus:", T::Calc, "Calc", "USEDMATERIAl3", "#KALKGEFERTIGAUS3", G::Calc},
    {"UsedMetreNet3Edit", "Netto:", T::Calc, "Calc", "USEDNET3", "#KALKMETERNETTO3", G::Calc},
    {"LostMetre3Edit", "Verschnitt:", T::Calc, "Calc", "LOST3", "#KALKMETERVERSCHNITT3", G::Calc},
    {"UsedMetreGross3Edit", "Brutto:", T::Calc, "Calc", "GROSS3", "#KALKMETERBRUTTO3", G::Calc},
    {"QM3Edit", "QM:", T::Calc, "Calc", "QM3", "#KALKQMBRUTTO3", G::Calc},
};

// The project file's sections and keys in the order the writer puts them.
struct SectionOrder {
    // Must equal the section text in kFields, since the two tables are matched by section and key.
    const char* section;
    // A key without a matching row in kFields is passed over silently by both load and save, and a
    // row whose key is not listed here is never stored.
    std::vector<const char*> keys;
    QStringList ProjectSheet::*remarks; // the memo stored after the keys, if any
};

// Built on the first call and then shared. The array size has to follow the number of sections:
// too small does not compile, while too large leaves an entry with a null section name. The member
// pointers let load and save handle each memo without knowing which section it belongs to.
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

// The section has to be compared as well, because keys repeat: MACHINE is in Material and
// Silkscreen, WIDTH in Tool1 and Tool2. The comparison is case-sensitive, so USEDMATERIAl1 must be
// written the same way in both tables. Rows without a section are skipped and can never match.
const ProjectField* fieldOfKey(const char* section, const char* key) {
    for (const ProjectField& f : kFields)
        if (f.section && qstrcmp(f.section, section) == 0 && qstrcmp(f.key, key) == 0) return &f;
    return nullptr;
}

// Memo lines count from 1, so the first line is REMARK1.
QString remarkKey(qsizetype line) {
    return QStringLiteral("REMARK") + QString::number(line);
}

// Turns the job's hundredths of a millimetre into the text shown to the user: 1250 becomes the
// number 12.5, which is then written in the unit's number format.
QString length(int32_t hundredths) {
    return core::formatFloat(model::unitNumberFormat(), hundredths / 100.0);
}

// The catalogue's numbers: whole numbers, or the message naming key and value.
std::optional<int64_t> catalogueNumber(const core::IniFile& ini, const QString& section, const char* key,
                                       QString& message) {
    // A missing key reads as 0 and is thus a valid number. Text that is no whole number, such as
    // "12.5", fills the message and gives no value; on success the message is left untouched.
    const QString text = ini.readString(section, QLatin1String(key), QStringLiteral("0"));
    if (const std::optional<int> v = core::parseInteger(text)) return *v;
    message = QStringLiteral("'%1' ist kein gültiger ganzzahliger Wert ([%2] %3 in GHXTOOLS.ini).")
                  .arg(text, section, QLatin1String(key));
    return std::nullopt;
}

} // namespace

// The view and the pointers from the two lookups below refer to a table that lives as long as the
// program, so callers may keep them.
std::span<const ProjectField> projectFields() {
    return kFields;
}

const ProjectField* projectField(const QString& name) {
    for (const ProjectField& f : kFields)
        if (name == QLatin1String(f.name)) return &f;
    return nullptr;
}

// Gives the first row with exactly this placeholder, or null. The null test matters: a null
// Latin-1 string compares equal to an empty one, so without it an empty placeholder would find the
// first layout row.
const ProjectField* fieldOfPlaceholder(const QString& placeholder) {
    for (const ProjectField& f : kFields)
        if (f.placeholder && placeholder == QLatin1String(f.placeholder)) return &f;
    return nullptr;
}

// Splits a memo into lines and drops the one empty piece that a final line break leaves:
// "a\r\nb\r\n" gives "a" and "b". Only one is dropped, so "a\n\n" gives "a" and an empty line.
// Empty text gives no lines at all. A carriage return is removed wherever it stands and does not
// split a line by itself.
QStringList textLines(const QString& text) {
    if (text.isEmpty()) return {};
    QString t = text;
    t.remove(u'\r');
    QStringList lines = t.split(u'\n');
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Enters every field with an empty text. setValue accepts only names already present, so this step
// decides which fields exist.
ProjectSheet::ProjectSheet() {
    for (const ProjectField& f : kFields)
        values_.insert(QLatin1String(f.name), QString());
}

// Unknown names are ignored rather than added, which keeps the set of fields equal to kFields.
void ProjectSheet::setValue(const QString& field, const QString& text) {
    if (values_.contains(field)) values_[field] = text;
}

// Overwrites the layout fields, the label counts and most of the tool fields with the job's
// values, discarding what was typed there. Without a plate nothing changes. The job is not const
// because the plate's radius may be adjusted on the way.
void ProjectSheet::showProject(TQVJob& job) {
    TQVObject* plate = job.PlateObject();
    if (!plate) return;
    const TSheetLayout& sheet = job.PrintLayout;
    const int32_t across = printing::LabelsAcross(sheet, plate->Width, plate->Height);
    const int32_t down = printing::LabelsDown(sheet, plate->Width, plate->Height);
    // Multiplied in 64 bits, as the product of two 32-bit counts may not fit in 32.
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
        // Showing a length can round it. With a format of one decimal, a radius of 123 hundredths
        // appears as 1.2 and is read back as 120, which then goes into the plate. edit() is called
        // only for a real difference. The tool radius fields further down are filled after this
        // step and so show the adopted value.
        const int32_t radius = core::roundHalfEven(*r * 100);
        if (radius != plate->Part->Radius) plate->Part.edit().Radius = radius;
    }
    // Any border type other than 0 or 1 leaves both flags false.
    rectangle = plate->BorderType == 0;
    ellipse = plate->BorderType == 1;

    setValue(QStringLiteral("MaterialInYEdit"), QString::number(down));
    setValue(QStringLiteral("MaterialInXEdit"), QString::number(across));
    setValue(QStringLiteral("LabelsPerSheetEdit"), perSheet);

    // Both tools start from the job's own measures and counts. The names are put together from the
    // prefix and the rest of the field name, so they must match the rows in kFields. The block
    // distance is not set here and keeps its text.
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

// Cuts the file name at its first dot, not at the last: "Order.12.ini" gives "Order". A name that
// starts with a dot leaves nothing, and the text for an unknown project takes its place.
QString ProjectSheet::projectNameOf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const QString stem = name.left(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    return stem.isEmpty() ? QString::fromUtf16(kUnknownProject) : stem;
}

// Replaces the stored fields and both memos with the contents of the file. A file that does not
// exist is no error; the sheet is then read from an empty ini. A file that exists but cannot be
// read gives the error text and false before any field has changed. The label width and length
// have no key and keep their texts.
bool ProjectSheet::load(const QString& path, QString& error) {
    core::IniFile ini;
    if (QFileInfo::exists(path) && !ini.load(path)) {
        error = QStringLiteral("Die Projektdatei \"%1\" kann nicht gelesen werden.").arg(path);
        return false;
    }
    for (const SectionOrder& s : writeOrder()) {
        const QString section = QLatin1String(s.section);
        for (const char* key : s.keys)
            if (const ProjectField* f = fieldOfKey(s.section, key))
                values_[QLatin1String(f->name)] = ini.readString(section, QLatin1String(key));
        if (!s.remarks) continue;
        // Lines up to the first missing key; an empty value is an empty line.
        QStringList lines;
        // Reading stops at the first gap: with REMARK1, REMARK2 and REMARK4 present, only two
        // lines are taken.
        for (qsizetype i = 1; ini.valueExists(section, remarkKey(i)); ++i)
            lines << ini.readString(section, remarkKey(i));
        // Assigned even when no line was found, so a memo from the project loaded before does not
        // remain.
        this->*s.remarks = lines;
    }
    projectName = projectNameOf(path);
    // Has to follow the loop, since the tool numbers are among the fields just read.
    tool1Status = QStringLiteral("Werkzeug 1: ") + value(QStringLiteral("ToolNo1Edit"));
    tool2Status = QStringLiteral("Werkzeug 2: ") + value(QStringLiteral("ToolNo2Edit"));
    return true;
}

bool ProjectSheet::save(const QString& path, QString& error) {
    core::IniFile ini;
    // The existing file is loaded first so that sections and keys unknown to this sheet survive
    // the save. If that fails, saving stops, because writing on would lose them.
    if (QFileInfo::exists(path) && !ini.load(path)) {
        error = QStringLiteral("Die Projektdatei \"%1\" kann nicht gelesen werden.").arg(path);
        return false;
    }
    for (const SectionOrder& s : writeOrder()) {
        const QString section = QLatin1String(s.section);
        for (const char* key : s.keys)
            if (const ProjectField* f = fieldOfKey(s.section, key))
                ini.writeString(section, QLatin1String(key), value(QLatin1String(f->name)));
        if (!s.remarks) continue;
        const QStringList& lines = this->*s.remarks;
        // If the file holds five lines and the memo now has three, REMARK1 to REMARK3 are written
        // here, then REMARK4 and REMARK5 are deleted and the search ends at REMARK6.
        for (qsizetype i = 0; i < lines.size(); ++i)
            ini.writeString(section, remarkKey(i + 1), lines[i]);
        // Lines of an older, longer memo would come back on the next load.
        for (qsizetype i = lines.size() + 1; ini.valueExists(section, remarkKey(i)); ++i)
            ini.deleteKey(section, remarkKey(i));
    }
    if (!ini.saveAs(path)) {
        error = QStringLiteral("Die Projektdatei \"%1\" kann nicht geschrieben werden.").arg(path);
        return false;
    }
    // Set only after the file has been written, so a failed save keeps the old project name.
    projectName = projectNameOf(path);
    return true;
}

// Looks for the first catalogue tool whose measures, counts, gaps and radius all equal the job's,
// and fills the fields of tool 1 or 2 from it. The result false means only that a catalogue number
// could not be read; finding no tool is also true, and the message tells the two outcomes apart. A
// missing catalogue therefore ends as no tool found, because its tool count reads as 0. Only 1 and
// 2 are useful for tool, as other digits name no fields.
bool ProjectSheet::searchTool(int tool, const QString& cataloguePath, const TQVJob& job, QString& message) {
    const TQVObject* plate = job.PlateObject();
    const TSheetLayout& sheet = job.PrintLayout;
    // Without a plate the search goes on with zeros for the plate's size and radius.
    const int32_t w = plate ? plate->Width : 0, h = plate ? plate->Height : 0;
    const int64_t radius = plate ? plate->Part->Radius : 0;
    core::IniFile ini;
    if (QFileInfo::exists(cataloguePath)) ini.load(cataloguePath);

    const std::optional<int64_t> count =
        catalogueNumber(ini, QStringLiteral("GENERAL"), "NOOFTOOLS", message);
    if (!count) return false;
    // Only the tools the catalogue holds can fit: a count far beyond them
    // (NOOFTOOLS=2147483647) is not walked number by number.
    std::set<int64_t> held;
    for (const QString& name : ini.sections()) {
        const QString rest = name.trimmed().mid(4);
        bool ok = false;
        const int64_t n = rest.toLongLong(&ok);
        if (ok && name.trimmed().startsWith(QLatin1String("TOOL"), Qt::CaseInsensitive) &&
            QString::number(n) == rest && n >= 1 && n <= *count)
            held.insert(n);
    }
    QString found;
    for (const int64_t n : held) {
        // The set is sorted, so the fitting tool with the lowest number wins. Sections after it
        // are not read, and a bad number in them raises no message.
        if (!found.isEmpty()) break;
        const QString section = QStringLiteral("TOOL") + QString::number(n);
        // Lengths are whole millimetres, the job's are hundredths.
        const struct {
            const char* key;
            // Brings the catalogue value to the job's unit: WIDTH=50 becomes 5000 and fits a plate
            // of 5000 hundredths, while a plate of 5050 can match no tool. Counts take the factor
            // 1. The product is formed in 64 bits, since a large catalogue value times 100 would
            // overflow 32.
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
            const std::optional<int64_t> v = catalogueNumber(ini, section, c.key, message);
            if (!v) return false;
            // The loop carries on after the first mismatch so that each checked number of the tool
            // is read and an invalid one is reported even if the tool would not have fitted
            // anyway. Equality is exact; there is no tolerance.
            match = match && *v * c.factor == c.job;
        }
        if (match) found = section;
    }

    const QString digit = QString::number(tool);
    if (found.isEmpty()) {
        // Only the status line changes when nothing fits; the tool number and the measures in the
        // fields keep their earlier texts.
        QString& status = tool == 1 ? tool1Status : tool2Status;
        status = tool == 1 ? QStringLiteral("Werkzeug 1: nicht geprüft")
                           : QStringLiteral("Werkzeug Nr 2: nicht geprüft");
        message = QStringLiteral("Es konnte kein passendes Werkzeug gefunden werden!");
        return true;
    }
    // The values are copied as the text in the catalogue, without a check or the unit's number
    // format, and a missing key shows as 0.
    auto text = [&](const char* key) { return ini.readString(found, QLatin1String(key), QStringLiteral("0")); };
    const QString number = text("TOOLNO");
    // TOOLNO is the tool's own number as the catalogue states it and need not equal the number in
    // the section name.
    setValue(QStringLiteral("ToolNo") + digit + QStringLiteral("Edit"), number);
    (tool == 1 ? tool1Status : tool2Status) = QStringLiteral("Werkzeug ") + digit + QStringLiteral(": ") + number;
    const QString prefix = QStringLiteral("Tool") + digit;
    // Pairs the end of a field name with its catalogue key; the prefix "Tool1" or "Tool2"
    // completes the name. INY and INX are compared above but are not among these, so the two count
    // fields keep the texts they had.
    const struct {
        const char* field;
        const char* key;
    } fills[] = {{"WidthEdit", "WIDTH"},           {"HeightEdit", "HEIGHT"},
                 {"ColDistanceEdit", "COLDISTANCE"}, {"RowDistanceEdit", "ROWDISTANCE"},
                 {"BlockDistanceEdit", "BLOCKDISTANCE"}, {"RadiusEdit", "RADIUS"},
                 {"NoPerSheetEdit", "NOPERSHEET"}};
    for (const auto& f : fills)
        setValue(prefix + QLatin1String(f.field), text(f.key));
    message = QStringLiteral("Passendes Werkzeug gefunden: ") + number;
    return true;
}

} // namespace labels
