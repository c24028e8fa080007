#pragma once
// The graphic import: one file comes into the current job. Opening reads a
// plot file into objects (grouped and selected) or measures a picture; the
// user then sets size, position, angle and inversion, and OK places the
// import. Cancel leaves the job as it was before the opening. The rules live
// here; the dialog only shows the fields.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "import/DahlgrenFont.h"
#include "import/DahlgrenLogo.h"
#include "model/NumericChecks.h"

class QImage;

namespace import {

enum class ImportKind { None, Plt, Dahlgren, Bmp, Jpg, Wmf };

// By the last three characters of the name, without regard to case (".jpeg" is none).
ImportKind importKindOf(const QString& fileName);

class ImportFilter {
  public:
    // --- Set by the caller ---
    QString FileName;
    bool ShowProgress = true; // the import writes its own captions into the progress window
    // Of the current job and its plate; taken by open().
    double unitFactor = 100.0;
    QString unitFormat = QStringLiteral("0.00");
    QString unitName = QStringLiteral("mm");

    // --- What opening found and OK reads ---
    ImportKind Kind = ImportKind::None;
    double HpglScale = 2.54;
    int32_t Rotation = 0; // 1/10 degree
    int32_t PosX = 0, PosY = 0;
    int32_t TargetWidth = 0, TargetHeight = 0;
    int32_t MeasuredWidth = 0, MeasuredHeight = 0; // 1/100 mm, pixels for pictures
    bool Inverted = false;
    double ImportFactorX = 1.0, ImportFactorY = 1.0;

    // --- The fields of the dialog ---
    QString fileLabel, widthLabel, heightLabel;
    model::PlainNumberEdit widthEdit, heightEdit;
    model::PlainNumberEdit widthPercentEdit{QStringLiteral("100")}, heightPercentEdit{QStringLiteral("100")};
    model::PlainNumberEdit positionXEdit{QStringLiteral("0")}, positionYEdit{QStringLiteral("0")};
    // Kept from one import to the next: a plot file takes it while it is read.
    model::PlainNumberEdit rotationEdit{QStringLiteral("0")};
    bool proportional = false;
    bool inverted = false;

    // Reads or measures FileName. False when there is nothing to show: the
    // kind is not supported, the file cannot be read (both with a message),
    // or the user stopped reading a plot file (what was read stays).
    bool open();
    // Places the import as the fields say.
    bool ok();
    // Takes back what opening made.
    void cancel();
    // Left without OK, however: the next showing keeps the angle shown (an angle of -360 to 360;
    // anything else is dropped without a word) and the inversion, as it keeps them after OK.
    void keepForNextShowing(const QString& rotation, bool invertedShown);

    // --- Field rules ---
    void widthExit();
    void heightExit();
    // leaving: the field is left (no proportional follow-up); else it changed.
    void widthPercentChange(bool leaving);
    void heightPercentChange(bool leaving);
    void proportionalClick(bool checked);
    bool rotationExit();
    bool positionXExit();
    bool positionYExit();

  private:
    double widthBase() const;
    double heightBase() const;
    QString format(double v) const;
    bool openPlot();
    bool measurePicture();
    bool placePicture(const QImage& picture);
    bool openMetafile();
    bool openLogo();
    bool placeLogo();
    bool placeMetafile();
    int32_t fieldValue(const model::PlainNumberEdit& edit, double factor) const;

    QByteArray metafile_;
    TDahlgrenFont logo_; // read at opening, drawn again at OK
    DahlgrenImportState logoState_;
    bool cancelled_ = false;
    int firstImported_ = -1;
};

} // namespace import
