#pragma once
// The project sheet's form export: the order form as a PDF filled from
// "Formular.ini", one line of values as CSV and a workbook row from
// "XLS_Form.ini", and the job's matrix template, all written into the
// project's own folder below "Projekte".
#include <QByteArray>
#include <QString>
#include <map>

#include "platform/DurableFiles.h"

class TQVJob;

namespace platform {
class XlsxModule;
}

namespace labels {

class ProjectSheet;

// "Projekte" below the documents folder of the program; its "Template"
// holds the forms and the tool catalogue. Empty without program options.
QString projectsFolder();
QString projectTemplateFolder();

// Everything the export writes, made in memory first.
struct ProjectForms {
    QByteArray pdf;
    QByteArray csv;                     // Windows-1252, no line end
    std::map<int, QString> workbookRow; // the sheet's kept cells with this export's on top
    QString error;                      // why there is nothing to write
    bool ok() const { return error.isEmpty(); }
};

// Reads the two form descriptions of templateFolder and fills them from the sheet.
ProjectForms buildProjectForms(const ProjectSheet& sheet, const QString& templateFolder);

// The workbook with row 2 as given: OOXML bytes made by libxlsxwriter in
// memory and written to path by the one durable writer (its checks, modes and
// reasons); a failure of the library is one while writing.
platform::FileWriteResult writeProjectWorkbook(const QString& path, const std::map<int, QString>& row);
// The same through the given module (null: none can be loaded).
platform::FileWriteResult writeProjectWorkbook(const QString& path, const std::map<int, QString>& row,
                                               const platform::XlsxModule* xlsx);

// The "Export" button: builds the forms, makes the project folder and writes
// <name>.csv, .pdf, .vtp and .xls there, then shows the closing message.
// Every failure is shown; false then, and no closing message.
bool exportProject(ProjectSheet& sheet, TQVJob& job, const QString& projects);

} // namespace labels
