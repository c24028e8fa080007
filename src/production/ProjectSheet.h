#pragma once
// The project sheet's rules: the production record of one label order as
// plain texts, kept for the whole run. It is filled from the current job,
// stored in and read from a project file (".vkp"), matched against the tool
// catalogue and exported into the order forms (ProjectExport.h). No widget.
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <span>

class TQVJob;

namespace labels {

enum class ProjectTab { Project, Layout, Material, Tools, Print, Calc };

// What a placeholder of the form export stands for; the export replaces them
// in this order.
enum class PlaceholderGroup { None, ProjectOrMaterial, ToolOrPrint, Calc };

struct ProjectField {
    const char* name;        // the edit's name, e.g. "VKDCustomerNoEdit"
    const char* caption;     // the caption as designed (German)
    uint32_t captionText;    // the caption's text id
    ProjectTab tab;
    const char* section;     // project file section; null when not stored
    const char* key;         // project file key; null when not stored
    const char* placeholder; // form placeholder; null when none
    PlaceholderGroup group;
};

// Every edit field of the sheet, in the order the tabs show them.
std::span<const ProjectField> projectFields();
const ProjectField* projectField(const QString& name);
// The field a form placeholder names (case kept); null for any other text.
const ProjectField* fieldOfPlaceholder(const QString& placeholder);

inline constexpr const char16_t* kToolRemarksPlaceholder = u"#BEMERKUNGBESTELLUNG";
inline constexpr const char16_t* kPrintRemarksPlaceholder = u"#DRUCKBEMERKUNGEN";
inline constexpr const char16_t* kUnknownProject = u"Unbekannt";

// A memo or a text file as its lines: a final line break adds no empty line.
QStringList textLines(const QString& text);

class ProjectSheet {
  public:
    ProjectSheet();

    QString value(const QString& field) const { return values_.value(field); }
    void setValue(const QString& field, const QString& text);
    QStringList toolRemarks;  // "Bemerkung:" of the Material tab
    QStringList printRemarks; // "Bemerkung:" of the print tab
    QString projectName = QString::fromUtf16(kUnknownProject);
    // What is known of tool 1 and 2: its number once loaded or found.
    struct ToolCheck {
        enum State { NotChecked, NotFound, Known } state = NotChecked;
        QString number;
    };
    ToolCheck toolChecks[2];
    // The status caption of tool 1 or 2 in the chosen language.
    QString toolStatus(int tool) const;
    // The project's name as the sheet shows it; an unknown project in the chosen language.
    QString shownProjectName() const;
    bool rectangle = false; // the label shape buttons
    bool ellipse = false;
    // Row 2 of the export workbook by column; kept between exports of one run.
    std::map<int, QString> workbookRow;

    // Layout, material and tool fields from the job; the radius text goes back
    // into the plate. Block distances and all other fields stay.
    void showProject(TQVJob& job);

    // The project file's name without folder, cut at its first "."; an empty
    // result counts as no project.
    static QString projectNameOf(const QString& path);

    // Loads a project file. A file that does not exist empties every stored
    // field; one that exists but cannot be read changes nothing (error set).
    bool load(const QString& path, QString& error);
    // Writes every stored field into the file, keeping its other keys; atomic.
    // False (error set, sheet and old file unchanged) when it cannot be written.
    bool save(const QString& path, QString& error);

    // The first catalogue tool that fits the job, for tool 1 or 2: its fields
    // filled and the status caption set. The message to show is returned;
    // false when a catalogue number is no whole number or the catalogue cannot
    // be read (nothing changed).
    bool searchTool(int tool, const QString& cataloguePath, const TQVJob& job, QString& message);

  private:
    QHash<QString, QString> values_;
};

} // namespace labels
