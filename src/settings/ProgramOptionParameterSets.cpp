// Engraving parameter sets of the main INI and laser sets of laserpara.ini.
#include <QFileInfo>

#include <algorithm>

#include "model/Globals.h"
#include "model/QVJob.h"
#include "settings/CountKeys.h"
#include "settings/ProgramOption.h"

namespace {

// Serves twice: as the section that holds NOOFSETS and as the prefix of the numbered set sections,
// such as LASERPARA3.
const QString kLaserPara = QStringLiteral("LASERPARA");
// Holds the count only; the engraving sets themselves are in PARA1, PARA2 and so on.
const QString kParaInfo = QStringLiteral("PARAINFO");

QString laserSection(int n) {
    return kLaserPara + QString::number(n);
}
QString paraSection(int n) {
    return QStringLiteral("PARA") + QString::number(n);
}

core::IniFile openIni(const QString& path) {
    core::IniFile ini(path);
    ini.setEncoding(core::IniEncoding::Cp1252);
    return ini;
}

// A missing count gives 0, so a file without NOOFSETS has no sets to search or list.
int laserSetCount(const core::IniFile& ini) {
    return settings::readCount(ini, kLaserPara, QStringLiteral("NOOFSETS"), 0, settings::kMostParameterSets);
}

// The search runs to the end, so of two sets with the same name the later one is found. The
// comparison is exact, including case. 0 means not found, which is free for this because sets
// count from 1.
int findLaserSet(const core::IniFile& ini, const QString& name, int count) {
    int found = 0;
    for (int n = 1; n <= count; ++n)
        if (ini.readString(laserSection(n), QStringLiteral("NAME"), QStringLiteral("NONAME")) == name)
            found = n;
    return found;
}

} // namespace

namespace settings {

// Assigns each value it handles even when its key is absent, so nothing from the caller's earlier
// content is mixed into the set. An empty section gives a complete set of defaults.
void readEngraveSet(const core::IniFile& ini, const QString& s, TEngraveParameters& p, int32_t& xOffset,
                    int32_t& yOffset) {
    p.ToolWidth = ini.readInteger(s, QStringLiteral("TOOLWIDTH"), 100);
    p.Speed = ini.readInteger(s, QStringLiteral("SPEED"), 1500);
    p.DownSpeed = ini.readInteger(s, QStringLiteral("DOWNSPEED"), 1500);
    p.Height = ini.readInteger(s, QStringLiteral("HEIGHT"), 200);
    p.Depth = ini.readInteger(s, QStringLiteral("DEPTH"), 50);
    p.Delay = ini.readInteger(s, QStringLiteral("DELAY"), 0);
    // No key stores this flag, so it gets a fixed value here.
    p.MatrixFlag = 0;
    // The cast keeps the low 16 bits: 70000 in the file is read as 4464.
    p.StartPoint = int16_t(ini.readInteger(s, QStringLiteral("START"), 0));
    p.CutOutPasses = ini.readInteger(s, QStringLiteral("BNUMGRAV"), 2);
    p.MaterialThickness = ini.readInteger(s, QStringLiteral("BTHICKNESS"), 100);
    p.CutOutHeight = ini.readInteger(s, QStringLiteral("BHEIGHT"), 300);
    p.CutOutDepth = ini.readInteger(s, QStringLiteral("BGDEPTH"), 100);
    p.CutOutDownSpeed = ini.readInteger(s, QStringLiteral("BDOWNSPEED"), 1500);
    p.CutOutDelay = ini.readInteger(s, QStringLiteral("BDELAY"), 0);
    p.CutOutSpeed = ini.readInteger(s, QStringLiteral("BSPEED"), 800);
    xOffset = ini.readInteger(s, QStringLiteral("XOFFSET"), 0);
    yOffset = ini.readInteger(s, QStringLiteral("YOFFSET"), 0);
}

// The keys must be spelt as in readEngraveSet, or a saved value would come back as its default.
// The set's NAME is not written here; callers that create or move a set write it themselves.
void writeEngraveSet(core::IniFile& ini, const QString& s, const TEngraveParameters& p, int32_t xOffset,
                     int32_t yOffset, const TProgramOption& setup) {
    ini.writeInteger(s, QStringLiteral("SPEED"), p.Speed);
    ini.writeInteger(s, QStringLiteral("HEIGHT"), p.Height);
    ini.writeInteger(s, QStringLiteral("DEPTH"), p.Depth);
    ini.writeInteger(s, QStringLiteral("DOWNSPEED"), p.DownSpeed);
    ini.writeInteger(s, QStringLiteral("TOOLWIDTH"), p.ToolWidth);
    ini.writeInteger(s, QStringLiteral("DELAY"), p.Delay);
    ini.writeInteger(s, QStringLiteral("START"), p.StartPoint);
    ini.writeInteger(s, QStringLiteral("BTHICKNESS"), p.MaterialThickness);
    ini.writeInteger(s, QStringLiteral("BHEIGHT"), p.CutOutHeight);
    ini.writeInteger(s, QStringLiteral("BGDEPTH"), p.CutOutDepth);
    ini.writeInteger(s, QStringLiteral("BDOWNSPEED"), p.CutOutDownSpeed);
    ini.writeInteger(s, QStringLiteral("BSPEED"), p.CutOutSpeed);
    ini.writeInteger(s, QStringLiteral("BDELAY"), p.CutOutDelay);
    ini.writeInteger(s, QStringLiteral("BNUMGRAV"), p.CutOutPasses);
    ini.writeInteger(s, QStringLiteral("XOFFSET"), xOffset);
    ini.writeInteger(s, QStringLiteral("YOFFSET"), yOffset);
    // From here on the values come from the options and not from the set, so each section written
    // gets the engraver set-up in force at that moment. readEngraveSet does not read these keys.
    ini.writeBool(s, QStringLiteral("USEAUTOZ"), setup.UseAutoZ);
    // The numeric modes are reduced to yes or no: any value other than 0 is stored as true.
    ini.writeBool(s, QStringLiteral("USEVICECORR"), setup.ViceCorrection != 0);
    ini.writeBool(s, QStringLiteral("USEROTARYUNIT"), setup.RotaryUnit != 0);
    ini.writeBool(s, QStringLiteral("USEINSIDERINGMODE"), setup.InsideRingMode != 0);
    ini.writeInteger(s, QStringLiteral("ROTARYRADIUS"), setup.RotaryRadius);
}

// Fills the whole set from one section, with a default for each absent key. The mixed spellings
// such as VEKTORSPEED and POWERKORR are the names used in the file and must stay the same as in
// writeLaserSet.
void readLaserSet(const core::IniFile& ini, const QString& s, TLaserParamSet& l) {
    l.Name = ini.readString(s, QStringLiteral("NAME"), QStringLiteral("NONAME")).left(255);
    // The byte-sized fields keep only the low eight bits of the number in the file, so 257 would
    // be read as 1.
    l.ColorMode = uint8_t(ini.readInteger(s, QStringLiteral("COLORMODE"), 1));
    l.StampSlope = uint8_t(ini.readInteger(s, QStringLiteral("STEMPELSTEIGUNG"), 10));
    l.RasterDpi = uint8_t(ini.readInteger(s, QStringLiteral("RASTERDPI"), 1));
    l.MaxVectorSpeed = ini.readInteger(s, QStringLiteral("MAXVEKTORSPEED"), 100);
    l.MaxRasterSpeed = ini.readInteger(s, QStringLiteral("MAXRASTERSPEED"), 200);
    l.RasterPower = ini.readInteger(s, QStringLiteral("RASTERPOWER"), 20);
    l.RasterSpeed = ini.readInteger(s, QStringLiteral("RASTERSPEED"), 80);
    l.VectorPower = ini.readInteger(s, QStringLiteral("VEKTORPOWER"), 20);
    l.VectorSpeed = ini.readInteger(s, QStringLiteral("VEKTORSPEED"), 40);
    l.VectorFreq = ini.readInteger(s, QStringLiteral("VEKTORFREQ"), 8);
    l.RasterFreq = ini.readInteger(s, QStringLiteral("RASTERFREQ"), 8);
    l.Repeats = ini.readInteger(s, QStringLiteral("NOREPEATS"), 1);
    l.RasterFocusCorr = ini.readInteger(s, QStringLiteral("RASTERFOCUSKORR"), 0);
    l.VectorFocusCorr = ini.readInteger(s, QStringLiteral("VEKTORFOCUSKORR"), 0);
    l.DoRaster = ini.readBool(s, QStringLiteral("DORASTER"), false);
    l.DoVector = ini.readBool(s, QStringLiteral("DOVEKTOR"), false);
    l.DoFocus = ini.readBool(s, QStringLiteral("DOFOCUS"), false);
    l.Copies = uint16_t(ini.readInteger(s, QStringLiteral("NOOFCOPIES"), 1));
    l.PowerCorr = uint8_t(ini.readInteger(s, QStringLiteral("POWERKORR"), 0));
    l.SpoolSize = ini.readInteger(s, QStringLiteral("SPOOLSIZE"), 10000000);
}

// Writes the name along with the values, so a laser set can be moved to another section with one
// read and one write.
void writeLaserSet(core::IniFile& ini, const QString& s, const TLaserParamSet& l) {
    ini.writeString(s, QStringLiteral("NAME"), l.Name);
    ini.writeInteger(s, QStringLiteral("RASTERSPEED"), l.RasterSpeed);
    ini.writeInteger(s, QStringLiteral("RASTERPOWER"), l.RasterPower);
    ini.writeInteger(s, QStringLiteral("RASTERFREQ"), l.RasterFreq);
    ini.writeInteger(s, QStringLiteral("VEKTORSPEED"), l.VectorSpeed);
    ini.writeInteger(s, QStringLiteral("VEKTORPOWER"), l.VectorPower);
    ini.writeInteger(s, QStringLiteral("VEKTORFREQ"), l.VectorFreq);
    ini.writeInteger(s, QStringLiteral("NOREPEATS"), l.Repeats);
    ini.writeInteger(s, QStringLiteral("MAXRASTERSPEED"), l.MaxRasterSpeed);
    ini.writeInteger(s, QStringLiteral("MAXVEKTORSPEED"), l.MaxVectorSpeed);
    ini.writeInteger(s, QStringLiteral("RASTERFOCUSKORR"), l.RasterFocusCorr);
    ini.writeInteger(s, QStringLiteral("VEKTORFOCUSKORR"), l.VectorFocusCorr);
    ini.writeInteger(s, QStringLiteral("STEMPELSTEIGUNG"), l.StampSlope);
    ini.writeInteger(s, QStringLiteral("RASTERDPI"), l.RasterDpi);
    ini.writeBool(s, QStringLiteral("DORASTER"), l.DoRaster);
    ini.writeBool(s, QStringLiteral("DOVEKTOR"), l.DoVector);
    ini.writeBool(s, QStringLiteral("DOFOCUS"), l.DoFocus);
    ini.writeInteger(s, QStringLiteral("COLORMODE"), l.ColorMode);
    ini.writeInteger(s, QStringLiteral("NOOFCOPIES"), l.Copies);
    ini.writeInteger(s, QStringLiteral("POWERKORR"), l.PowerCorr);
    ini.writeInteger(s, QStringLiteral("SPOOLSIZE"), l.SpoolSize);
}

} // namespace settings

// ---- Engraving sets ---------------------------------------------------------

void TProgramOption::ReadEngraveParams(const QString& section, TEngraveParameters& params, int32_t& xOffset,
                                       int32_t& yOffset) const {
    // Reads the main INI as held in memory, so a change made on disk by others is not seen until
    // the options are loaded again.
    settings::readEngraveSet(mainIni_, section, params, xOffset, yOffset);
}

bool TProgramOption::WriteEngraveParams(const QString& section, const TEngraveParameters& params,
                                        int32_t xOffset, int32_t yOffset) {
    // The set-up fields are taken from this object while the change runs, so they must be up to
    // date before the call.
    return modifyMainIni([&](core::IniFile& ini) {
        settings::writeEngraveSet(ini, section, params, xOffset, yOffset, *this);
    });
}

int TProgramOption::EngraveParamSetCount() const {
    return settings::readCount(mainIni_, kParaInfo, QStringLiteral("NUMPARA"), 0,
                               settings::kMostParameterSets);
}

QString TProgramOption::EngraveParamSetName(int n) const {
    // A set without a name shows its own number, for example "4" for PARA4.
    return mainIni_.readString(paraSection(n), QStringLiteral("NAME"), QString::number(n));
}

// Reads each set in full and compares the parameters and both offsets. Absent keys take part with
// their defaults, so an incomplete section can match as well.
int TProgramOption::FindEngraveParamSet(const TEngraveParameters& params, int32_t xOffset,
                                        int32_t yOffset) const {
    int found = 0;
    const int count = EngraveParamSetCount();
    for (int n = 1; n <= count; ++n) {
        TEngraveParameters p;
        int32_t x = 0, y = 0;
        ReadEngraveParams(paraSection(n), p, x, y);
        if (p == params && x == xOffset && y == yOffset) found = n;
    }
    return found;
}

int TProgramOption::AppendEngraveParamSet(const QString& name, const TEngraveParameters& params,
                                          int32_t xOffset, int32_t yOffset) {
    // With NUMPARA at 3, the new set goes to PARA4 and NUMPARA becomes 4. Values, name and count
    // are written in one change, so a failed save leaves neither a set without a count nor a count
    // without a set.
    const int n = EngraveParamSetCount() + 1;
    const bool ok = modifyMainIni([&](core::IniFile& ini) {
        settings::writeEngraveSet(ini, paraSection(n), params, xOffset, yOffset, *this);
        ini.writeString(paraSection(n), QStringLiteral("NAME"), name);
        ini.writeInteger(kParaInfo, QStringLiteral("NUMPARA"), n);
    });
    return ok ? n : 0;
}

bool TProgramOption::OverwriteEngraveParamSet(int n, const TEngraveParameters& params, int32_t xOffset,
                                              int32_t yOffset) {
    // Without this check, a number past the end would write a section that the count does not
    // cover.
    if (n < 1 || n > EngraveParamSetCount()) return false;
    return WriteEngraveParams(paraSection(n), params, xOffset, yOffset);
}

// Closes the gap by moving the later sets down. With four sets and k = 2, PARA3 goes to PARA2 and
// PARA4 to PARA3; then PARA4 is erased and NUMPARA becomes 3. All of it is one change to the file.
bool TProgramOption::DeleteEngraveParamSet(int k) {
    const int count = EngraveParamSetCount();
    if (k < 1 || k > count) return false;
    return modifyMainIni([&](core::IniFile& ini) {
        // Must run upwards, so that each section is read before it is overwritten. When k is the
        // last set, the loop does nothing and only the erase below is left to do.
        for (int j = k; j < count; ++j) {
            TEngraveParameters p;
            int32_t x = 0, y = 0;
            settings::readEngraveSet(ini, paraSection(j + 1), p, x, y);
            // The moved section gets the present set-up of the options for USEAUTOZ to
            // ROTARYRADIUS, since reading a set does not bring those keys along.
            settings::writeEngraveSet(ini, paraSection(j), p, x, y, *this);
            // The name needs its own copy because the engraving set does not contain it.
            ini.writeString(paraSection(j), QStringLiteral("NAME"),
                            ini.readString(paraSection(j + 1), QStringLiteral("NAME")));
        }
        // After the shift, the last section is a duplicate of the one before it, or the deleted
        // set itself.
        ini.eraseSection(paraSection(count));
        ini.writeInteger(kParaInfo, QStringLiteral("NUMPARA"), count - 1);
    });
}

// ---- Laser sets -------------------------------------------------------------

int TProgramOption::FindLaserParamSet(const QString& name) const {
    // The file is opened anew for each laser operation; no copy is kept between calls, so the
    // result reflects the file at this moment.
    const core::IniFile ini = openIni(LaserParaIniPath());
    return findLaserSet(ini, name, laserSetCount(ini));
}

// Overwrites the set with the same name, or appends a new one when the name is unknown: with two
// sets stored, the new one becomes LASERPARA3 and NOOFSETS 3. Count and set reach the file in the
// same save.
bool TProgramOption::SaveLaserParamSet(const TLaserParamSet& set) {
    core::IniFile ini = openIni(LaserParaIniPath());
    const int count = laserSetCount(ini);
    int n = findLaserSet(ini, set.Name, count);
    if (n == 0) {
        // The lower bound of 0 makes sure that the first number given out is 1.
        n = std::max(count, 0) + 1;
        ini.writeInteger(kLaserPara, QStringLiteral("NOOFSETS"), n);
    }
    settings::writeLaserSet(ini, laserSection(n), set);
    return saveSettingsFile(ini);
}

void TProgramOption::LoadLaserParamSet(const QString& name, TLaserParamSet& set) const {
    const core::IniFile ini = openIni(LaserParaIniPath());
    const int n = findLaserSet(ini, name, laserSetCount(ini));
    // When the name is unknown and there is no current job either, the set stays as the caller
    // passed it, so it should hold usable values beforehand.
    if (n >= 1) {
        settings::readLaserSet(ini, laserSection(n), set);
    } else if (CurrentJob) {
        set = CurrentJob->LaserSettings;
    }
}

// Does not check n and does not change NOOFSETS. The caller gives a number from 1 to the count; a
// set written beyond it is not found by name and not listed.
bool TProgramOption::WriteLaserParamSetAt(int n, const TLaserParamSet& set) {
    core::IniFile ini = openIni(LaserParaIniPath());
    settings::writeLaserSet(ini, laserSection(n), set);
    return saveSettingsFile(ini);
}

void TProgramOption::ReadLaserParamSetAt(int n, TLaserParamSet& set) const {
    // A section that does not exist gives a set of defaults with the name NONAME.
    settings::readLaserSet(openIni(LaserParaIniPath()), laserSection(n), set);
}

bool TProgramOption::DeleteLaserParamSet(const TLaserParamSet& set) {
    core::IniFile ini = openIni(LaserParaIniPath());
    const int count = laserSetCount(ini);
    // Only the name of the given set matters here; its other values need not equal those in the
    // file.
    const int k = findLaserSet(ini, set.Name, count);
    // The last remaining set is never deleted.
    if (count <= 1 || k == 0) return true;
    // Runs upwards for the same reason as with the engraving sets. Deleting the first of three
    // sets moves LASERPARA2 to 1 and LASERPARA3 to 2, erases LASERPARA3 and leaves NOOFSETS at 2.
    // The name moves with the values.
    for (int j = k; j < count; ++j) {
        TLaserParamSet next;
        settings::readLaserSet(ini, laserSection(j + 1), next);
        settings::writeLaserSet(ini, laserSection(j), next);
    }
    ini.eraseSection(laserSection(count));
    ini.writeInteger(kLaserPara, QStringLiteral("NOOFSETS"), count - 1);
    return saveSettingsFile(ini);
}

void TProgramOption::ListLaserParamSets(QStringList& names) const {
    const core::IniFile ini = openIni(LaserParaIniPath());
    // Earlier entries are dropped, and sets without a name are listed as NONAME instead of being
    // skipped. The entry at index i is therefore set i + 1, the number that ReadLaserParamSetAt
    // expects.
    names.clear();
    const int count = laserSetCount(ini);
    for (int n = 1; n <= count; ++n)
        names << ini.readString(laserSection(n), QStringLiteral("NAME"), QStringLiteral("NONAME"));
}

void TProgramOption::LoadStandardLaserParamSet(TLaserParamSet& set) const {
    // Without a set of this name in the file, the rules of LoadLaserParamSet apply: the current
    // job's set, or no change when there is no job.
    LoadLaserParamSet(QStringLiteral("Standard"), set);
}
