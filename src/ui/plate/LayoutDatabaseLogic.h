#pragma once
// The rules of the layout template record dialog ("Layout - Vorlage"): the
// customer, date and comments of the job's information list and the material
// and colour chosen from the catalogue. Choosing changes only the dialog
// (and the options' light-barrier value) until OK.
#include <QString>
#include <QStringList>
#include <cstdint>

class TQVJob;
class TProgramOption;

namespace ui {

class MaterialCatalogue;

class LayoutDatabaseLogic {
  public:
    QString customer, date;
    QStringList comment;
    QStringList materialNames, colourNames;
    int MaterialIndex = 1;
    int ColorIndex = 1;
    QString materialSize, materialComment, layoutCode, layoutCode2, lightBarrier;
    bool showHint = false;

    void show(const TQVJob& job, TProgramOption& options, const MaterialCatalogue& catalogue);
    // Lists and colour texts of the current choice; sets the options' light-barrier value.
    void fill(TProgramOption& options, const MaterialCatalogue& catalogue);
    void materialChosen(int position, TProgramOption& options, const MaterialCatalogue& catalogue);
    void colourChosen(int position, TProgramOption& options, const MaterialCatalogue& catalogue);
    // The first colour whose name contains text, else the first colour.
    void search(const QString& text, TProgramOption& options, const MaterialCatalogue& catalogue);
    // Writes the record, the material and its colours into the job, the options
    // and every object of the job.
    void ok(TQVJob& job, TProgramOption& options, const MaterialCatalogue& catalogue);
};

constexpr uint32_t kTextBadLightBarrier = 41686;

} // namespace ui
