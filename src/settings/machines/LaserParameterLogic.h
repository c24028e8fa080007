#pragma once
// The rules of the laser parameter dialog ("Laserparameter"): the job's laser
// set, and the named sets of laserpara.ini picked, saved and deleted.
#include <QString>
#include <QStringList>
#include <optional>

#include "model/EngraveParameters.h"

class TProgramOption;

namespace settings {

// The texts the dialog's questions and messages show.
struct LaserParameterTexts {
    QString overwrite, saveCaption, saved, standardKept, deleteCaption, deleted, applyVector, applyCaption;
};

class LaserParameterLogic {
  public:
    TLaserParamSet current; // the set being edited
    QStringList names;      // the combo's items
    QString name;           // the combo's text
    int rasterPower = 0, rasterSpeed = 0, vectorPower = 0, vectorSpeed = 0;
    QString rasterFreq, rasterFocus, vectorFreq, passes, vectorFocus, copies, powerCorr, spoolSize;
    bool doRaster = false, blackWhite = false, doVector = false, autoFocus = false;

    void FormShow(const TProgramOption& options, const TLaserParamSet& jobSet);
    void UpdateComboBox(const TProgramOption& options);
    void DisplayMatSet();
    // The shown values as a set; null (after the number message) when a field is no number.
    std::optional<TLaserParamSet> ReadMatSet() const;
    void LaserMat_ComboBoxSelect(const TProgramOption& options, const QString& selected);
    // Saves under the combo's name, asking before an existing set is replaced.
    bool SaveButtonClick(TProgramOption& options, const LaserParameterTexts& texts);
    bool DeleteButtonClick(TProgramOption& options, const LaserParameterTexts& texts);
    // The shown values into the job's set and, when the objects all use the
    // plate's parameters or the user agrees, its vector values into them.
    bool OkayButtonClick(TLaserParamSet& jobSet, const LaserParameterTexts& texts) const;
};

// The raster resolution list: 1200, 600, 300 and 150 dpi, the numbers in the
// chosen language's form, the first and the last with their words (high, draft).
QStringList laserResolutionCaptions();

// Every object of the current job but the plate takes the job's vector speed
// as feed speed and its vector power as cut-out depth per pass.
void ApplyLaserVectorValues();

} // namespace settings
