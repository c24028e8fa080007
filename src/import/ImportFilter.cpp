/*
 * Takes one drawing or picture file into the current job in two stages, with the fields of an
 * import form in between. Opening picks the kind from the file name, measures the content and
 * fills the fields; confirming checks the fields, turns them into plate units and places the
 * result. A plot file differs: its objects enter the job and the selection while it is opened, so
 * confirming only scales and moves them and cancelling has to delete them. The other kinds leave
 * the job alone until confirmed. Size, percentage and scale factor describe the same thing and are
 * kept in step by the field handlers, which all start from the measured size.
 */
#include "import/ImportFilter.h"

#include <QFile>
#include <QImage>
#include <algorithm>
#include <memory>

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "core/Rounding.h"
#include "import/HpglImport.h"
#include "import/WmfReader.h"
#include "language/LanguageText.h"
#include "language/MessageTexts.h"
#include "language/NamedFileText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "platform/Folders.h"
#include "platform/NamedFiles.h"
#include "platform/ProgressService.h"
#include "platform/PromptService.h"
#include "render/ScreenBitmap.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace import {
namespace {

// Text numbers for GetLanguageText. Most messages are filled with the file name alone; the two for
// a damaged plot and a plot out of range take the byte offset as a second argument, so their
// translations need both placeholders.
constexpr uint32_t kTextCannotOpen = 9;
constexpr uint32_t kTextFileName = 66;
constexpr uint32_t kTextWidth = 67;
constexpr uint32_t kTextHeight = 68;
constexpr uint32_t kTextPixel = 69;
constexpr uint32_t kTextHpglCaption = 154;
constexpr uint32_t kTextHpglConverting = 155;
constexpr uint32_t kTextHpglReading = 156;
constexpr uint32_t kTextUnsupported = 41640;
constexpr uint32_t kTextNoPlotData = 41641;
constexpr uint32_t kTextPlotDamaged = 41642;
constexpr uint32_t kTextPlotOutOfRange = 50900;
constexpr uint32_t kTextNoPicture = 41643;
constexpr uint32_t kTextNotPlaceable = 41645;
constexpr uint32_t kTextMetafileDamaged = 41646;
constexpr uint32_t kTextNoDrawing = 42320;

constexpr double kPictureUnit = 0.05; // 20 plate units (0.2 mm) per pixel

void say(const QString& text) {
    platform::prompts().message(text, GetLanguageText(51), platform::PromptIcon::Warning,
                                platform::PromptButtons::Ok);
}

// "Breite : " and the like, cut as the labels have room for.
QString labelPrefix(uint32_t id) {
    // The cut comes after the separator is added: a text of 20 characters just fits with its
    // three, a longer one loses part or all of the colon.
    return (GetLanguageText(id) + QStringLiteral(" : ")).left(23);
}

// Empty when the text is no number, so that each caller decides whether that means zero, a refusal
// or no change.
std::optional<double> number(const model::PlainNumberEdit& edit) {
    return core::parseLocaleDouble(edit.text().trimmed());
}

// The plot-file texts serve the logo files too.
QString logoText(uint32_t id) {
    // Only the first occurrence is replaced, in any case of letters; a translation without the
    // word is shown as it stands.
    QString text = GetLanguageText(id);
    const qsizetype at = text.indexOf(QLatin1String("HPGL"), 0, Qt::CaseInsensitive);
    if (at >= 0) text.replace(at, 4, QStringLiteral("FNT"));
    return text;
}

QImage loadPicture(const QString& path, ImportKind kind, platform::NamedFileError* why) {
    // Every kind but Bmp is read as JPG, so the callers come here only with one of the two picture
    // kinds.
    return platform::readNamedPicture(path, kind == ImportKind::Bmp ? "BMP" : "JPG", why);
}

QString cannotOpen(const QString& name, const platform::NamedFileError& why) {
    return language::namedFileMessage(name, why, kTextCannotOpen);
}

} // namespace

ImportKind importKindOf(const QString& fileName) {
    // The last three characters decide, without a look at the dot: "a.plt" gives PLT, while
    // "a.jpeg" gives PEG and is refused as None.
    const QString ext = fileName.right(3).toUpper();
    if (ext == QLatin1String("PLT")) return ImportKind::Plt;
    if (ext == QLatin1String("FT9") || ext == QLatin1String("FNT")) return ImportKind::Dahlgren;
    if (ext == QLatin1String("BMP")) return ImportKind::Bmp;
    if (ext == QLatin1String("JPG")) return ImportKind::Jpg;
    if (ext == QLatin1String("WMF")) return ImportKind::Wmf;
    return ImportKind::None;
}

QString ImportFilter::format(double v) const {
    return core::formatFloat(unitFormat, v);
}

// The width at 100 percent in the user's unit, from which every percentage is reckoned. Drawings
// are measured in plate units, pictures in pixels: with a unitFactor of 100, a drawing of 4000
// gives 40, and a picture of 200 pixels gives 2 / 0.05 = 40 as well.
double ImportFilter::widthBase() const {
    const double base = MeasuredWidth / unitFactor;
    return Kind == ImportKind::Bmp || Kind == ImportKind::Jpg ? base / kPictureUnit : base;
}

double ImportFilter::heightBase() const {
    const double base = MeasuredHeight / unitFactor;
    return Kind == ImportKind::Bmp || Kind == ImportKind::Jpg ? base / kPictureUnit : base;
}

// False means there is nothing to ask the user: either a message was shown or the user stopped the
// reading, which cancelled_ tells apart. The rotation and inversion fields are not reset here, so
// they carry over from the showing before.
bool ImportFilter::open() {
    // The option holds thousandths: 2540 becomes 2.54 plate units per plotter unit. Without
    // options the scale keeps the value it had.
    if (ProgramOptions) HpglScale = ProgramOptions->HPGLFactor / 1000.0;
    PosX = PosY = 0;
    ImportFactorX = ImportFactorY = 1.0;
    MeasuredWidth = MeasuredHeight = 0;
    cancelled_ = false;
    firstImported_ = -1;
    // Written as a negation so that NaN is replaced too; every size below is divided by this
    // factor.
    if (!(unitFactor > 0.0)) unitFactor = 100.0;
    Kind = importKindOf(FileName);
    if (Kind == ImportKind::None) {
        say(GetLanguageText(kTextUnsupported).arg(FileName));
        return false;
    }
    // The opener must run before the fields are filled, since it sets MeasuredWidth and
    // MeasuredHeight.
    const bool ready = Kind == ImportKind::Plt        ? openPlot()
                       : Kind == ImportKind::Wmf      ? openMetafile()
                       : Kind == ImportKind::Dahlgren ? openLogo()
                                                      : measurePicture();
    if (!ready) return false;

    widthPercentEdit.setText(QStringLiteral("100"));
    heightPercentEdit.setText(QStringLiteral("100"));
    positionXEdit.setText(format(PosX / unitFactor));
    positionYEdit.setText(format(PosY / unitFactor));
    fileLabel = labelPrefix(kTextFileName) + FileName;
    if (Kind == ImportKind::Plt || Kind == ImportKind::Wmf || Kind == ImportKind::Dahlgren) {
        widthLabel = labelPrefix(kTextWidth) + format(MeasuredWidth / unitFactor) + u' ' + unitName;
        heightLabel = labelPrefix(kTextHeight) + format(MeasuredHeight / unitFactor) + u' ' + unitName;
    } else {
        // A picture's labels show its pixels, while the edit fields below show the plate size
        // those pixels take at 100 percent.
        const QString pixel = GetLanguageText(kTextPixel);
        widthLabel = labelPrefix(kTextWidth) + format(MeasuredWidth) + u' ' + pixel;
        heightLabel = labelPrefix(kTextHeight) + format(MeasuredHeight) + u' ' + pixel;
    }
    widthEdit.setText(format(widthBase()));
    heightEdit.setText(format(heightBase()));
    return true;
}

bool ImportFilter::openPlot() {
    // Read as it is interpreted: the objects, not the file's text, take the memory.
    QFile file;
    platform::NamedFileError why;
    // Unbuffered because the importer already reads in large blocks of its own; a second buffer in
    // QFile would only add a copy.
    if (!platform::openNamedFile(file, platform::nativePath(FileName), &why, QIODevice::Unbuffered)) {
        say(cannotOpen(FileName, why));
        return false;
    }

    HpglImportOptions options;
    options.scale = HpglScale;
    // Degrees to tenths: 12.5 becomes 125. An empty or unreadable field counts as no rotation.
    options.rotation = core::roundHalfEven(number(rotationEdit).value_or(0.0) * 10);
    options.lineColor = ProgramOptions ? uint32_t(ProgramOptions->SubstrateColor) : 0;
    // Noted before anything is read: it is where the importer's rollback starts and where cancel()
    // later begins to delete.
    options.firstObject = firstImported_ = CurrentJob->Count();
    platform::ProgressService& progress = platform::progress();
    // The end is capped at the largest int, as are the positions the importer reports. The service
    // is handed to the importer even when no progress is shown.
    if (ShowProgress)
        progress.start(GetLanguageText(kTextHpglCaption), GetLanguageText(kTextHpglReading), 0,
                       int(std::min<qint64>(file.size(), INT32_MAX)), true);
    const HpglImportResult result = ImportHPGL(file, options, &progress);
    file.close();
    if (ShowProgress) progress.finish();

    // After Damaged and OutOfRange the importer has already taken its objects out again, so only
    // the message is left to do here.
    switch (result.outcome) {
    case HpglOutcome::NoStart:
        say(GetLanguageText(kTextNoPlotData).arg(FileName));
        return false;
    case HpglOutcome::Damaged:
        say(GetLanguageText(kTextPlotDamaged).arg(FileName).arg(result.errorAt));
        return false;
    case HpglOutcome::OutOfRange:
        say(GetLanguageText(kTextPlotOutOfRange).arg(FileName).arg(result.errorAt));
        return false;
    case HpglOutcome::Cancelled:
        // What was read so far stays, grouped; there is nothing left to ask.
        cancelled_ = true;
        return false;
    case HpglOutcome::Done:
        break;
    }
    // The import left its objects selected, so the selection is what gets measured; its box serves
    // when no common width is reported.
    if (!CurrentSelection->GetCommonWidth(MeasuredWidth)) MeasuredWidth = CurrentSelection->BoxWidth();
    if (!CurrentSelection->GetCommonHeight(MeasuredHeight)) MeasuredHeight = CurrentSelection->BoxHeight();
    return true;
}

bool ImportFilter::openLogo() {
    platform::NamedFileError why;
    const std::optional<QByteArray> bytes =
        platform::readNamedFile(platform::nativePath(FileName), platform::limits::kDrawing, &why);
    if (!bytes) {
        say(cannotOpen(FileName, why));
        return false;
    }
    // A file that ends early still gives the outlines read whole before its end.
    ReadDahlgrenFont(*bytes, FileName.right(3), logo_);
    // Starts with fresh bounds, or those of a logo opened before would widen the measured size.
    logoState_ = DahlgrenImportState{};
    platform::ProgressService& progress = platform::progress();
    const QByteArray& characters = DahlgrenCharacterSet();
    if (ShowProgress)
        progress.start(logoText(kTextHpglCaption), logoText(kTextHpglReading), 1, int(characters.size()),
                       true);
    // The first of two passes over the characters: this one only collects the bounds in
    // logoState_, at position 0 and without rotation. placeLogo() makes the second with the user's
    // values.
    const bool stopped =
        ImportDahlgrenLogo(0, 0, false, logo_, characters, logoState_, 0, &progress).cancelled;
    if (ShowProgress) progress.finish();
    if (stopped) {
        cancelled_ = true;
        return false;
    }
    if (logoState_.empty()) {
        say(GetLanguageText(kTextNoDrawing).arg(FileName));
        return false;
    }
    // Fractions of a plate unit are dropped, so a width of 1234.9 is measured as 1234.
    MeasuredWidth = core::truncToInt(logoState_.maxX - logoState_.minX);
    MeasuredHeight = core::truncToInt(logoState_.maxY - logoState_.minY);
    return true;
}

// The second pass, from the outlines that openLogo() kept in logo_; the file is not read again.
// The size comes from the factors, not from TargetWidth and TargetHeight.
bool ImportFilter::placeLogo() {
    logoState_.factorX = ImportFactorX;
    // For a logo, inverting means mirroring top to bottom, done by a negative vertical factor; for
    // a picture the same field sets PictureInvert instead.
    logoState_.factorY = Inverted ? -ImportFactorY : ImportFactorY;
    platform::ProgressService& progress = platform::progress();
    const QByteArray& characters = DahlgrenCharacterSet();
    if (ShowProgress)
        progress.start(logoText(kTextHpglCaption), logoText(kTextHpglConverting), 1, int(characters.size()),
                       true);
    ImportDahlgrenLogo(PosX, PosY, true, logo_, characters, logoState_, Rotation, &progress);
    if (ShowProgress) progress.finish();
    return true;
}

bool ImportFilter::openMetafile() {
    platform::NamedFileError why;
    std::optional<QByteArray> bytes =
        platform::readNamedFile(platform::nativePath(FileName), platform::limits::kDrawing, &why);
    if (!bytes) {
        say(cannotOpen(FileName, why));
        return false;
    }
    // The bytes are kept for placeMetafile(), so a change to the file on disk in the meantime has
    // no effect.
    metafile_ = std::move(*bytes);
    WmfHeader header;
    // An inch of 0 has to be refused here because both sizes are divided by it.
    if (!readWmfHeader(metafile_, header) || header.inch == 0) {
        say(GetLanguageText(kTextNotPlaceable).arg(FileName));
        return false;
    }
    // The header says how many of its units make an inch, and an inch is 2540 plate units: 2880
    // units at 1440 per inch give 5080.
    MeasuredWidth = core::roundHalfEven(double(header.right - header.left) / header.inch * 2540);
    MeasuredHeight = core::roundHalfEven(double(header.bottom - header.top) / header.inch * 2540);
    return true;
}

// Either single objects, sized by the two import factors, or one bitmap, sized by TargetWidth and
// TargetHeight. ok() must have set the position and target before. Without options the bitmap way
// is taken.
bool ImportFilter::placeMetafile() {
    if (ProgramOptions && !ProgramOptions->ImportWmfAsBmp) {
        WmfImportOptions options;
        options.factorX = ImportFactorX;
        options.factorY = ImportFactorY;
        options.posX = PosX;
        options.posY = PosY;
        if (ImportWMF(metafile_, options).outcome == WmfOutcome::Damaged) {
            say(GetLanguageText(kTextMetafileDamaged).arg(FileName));
            return false;
        }
        return true;
    }
    // One picture of the drawing, at the resolution the options ask for.
    const QImage picture = wmfPicture(metafile_, ProgramOptions ? ProgramOptions->WmfResolution : 10);
    if (picture.isNull()) {
        say(GetLanguageText(kTextMetafileDamaged).arg(FileName));
        return false;
    }
    return placePicture(picture);
}

bool ImportFilter::measurePicture() {
    platform::NamedFileError why;
    // Only the size is kept; the picture is let go on return and ok() loads it again, so that none
    // is held while the form is open.
    const QImage picture = loadPicture(platform::nativePath(FileName), Kind, &why);
    if (picture.isNull()) {
        // An error in why means the file could not be read; without one, it was read but held no
        // usable picture.
        say(why ? cannotOpen(FileName, why) : GetLanguageText(kTextNoPicture).arg(FileName));
        return false;
    }
    MeasuredWidth = picture.width();
    MeasuredHeight = picture.height();
    return true;
}

// An unreadable text gives 0, so ok() calls this only after the checks. The factor is unitFactor
// for lengths and 10 for the angle, which is held in tenths of a degree: 45.5 becomes 455.
int32_t ImportFilter::fieldValue(const model::PlainNumberEdit& edit, double factor) const {
    return core::roundHalfEven(number(edit).value_or(0.0) * factor);
}

// True when the import is finished and the form may close, false when a field or the file needs
// attention. The fields are checked before anything is changed, so a refused entry leaves the job
// as it was.
bool ImportFilter::ok() {
    // A plot stopped by the user has its objects in the job already, and a stopped logo has none;
    // neither has anything to place.
    if (cancelled_) return true;
    if (!rotationExit() || !positionXExit() || !positionYExit()) return false;
    for (model::PlainNumberEdit* edit : {&widthEdit, &heightEdit}) {
        const std::optional<double> v = number(*edit);
        // A drawing may be flat along one axis; a picture needs both.
        if (!v || *v < 0 || (*v == 0 && Kind != ImportKind::Plt && Kind != ImportKind::Dahlgren)) {
            // Called for its message; the entry is refused whatever it returns.
            CheckEditRange(*edit, unitFormat, edit == &widthEdit ? widthBase() : heightBase(), 0.01, 1e6);
            return false;
        }
    }
    TargetWidth = fieldValue(widthEdit, unitFactor);
    TargetHeight = fieldValue(heightEdit, unitFactor);
    PosX = fieldValue(positionXEdit, unitFactor);
    PosY = fieldValue(positionYEdit, unitFactor);
    Inverted = inverted;
    Rotation = fieldValue(rotationEdit, 10);

    if (Kind == ImportKind::Plt) {
        int32_t w = 0, h = 0;
        if (!CurrentSelection->GetCommonWidth(w)) w = CurrentSelection->BoxWidth();
        if (!CurrentSelection->GetCommonHeight(h)) h = CurrentSelection->BoxHeight();
        // Untouched sizes skip the scaling. Otherwise each axis has its own factor: a selection
        // 1000 wide with a target of 1500 is scaled by 1.5.
        if (w != TargetWidth || h != TargetHeight) {
            // A flat drawing has nothing to scale along its flat axis.
            const double sx = w != 0 ? double(TargetWidth) / w : 1.0;
            const double sy = h != 0 ? double(TargetHeight) / h : 1.0;
            CurrentSelection->ScaleSelection(1, true, sx, sy, 0);
        }
        // Must follow the scaling, which can shift the selection's edges. The move is the
        // difference to the wanted corner: with MinX 300 and PosX 1000 it is 700.
        if (CurrentSelection->MinX != PosX || CurrentSelection->MinY != PosY)
            CurrentSelection->MoveSelection(PosX - CurrentSelection->MinX, PosY - CurrentSelection->MinY,
                                            true);
        return true;
    }
    if (Kind == ImportKind::Wmf) return placeMetafile();
    if (Kind == ImportKind::Dahlgren) return placeLogo();
    platform::NamedFileError why;
    const QImage picture = loadPicture(platform::nativePath(FileName), Kind, &why);
    if (picture.isNull()) {
        say(why ? cannotOpen(FileName, why) : GetLanguageText(kTextNoPicture).arg(FileName));
        return false;
    }
    return placePicture(picture);
}

// Builds the object completely before the job gets it. TargetWidth, TargetHeight, PosX, PosY,
// Rotation and Inverted must be set, as ok() does.
bool ImportFilter::placePicture(const QImage& picture) {
    auto made = std::make_unique<TQVObject>();
    // The defaults go in first, so that everything set below overrides them.
    if (DefaultObject) TQVJob::CopyObject(DefaultObject, made.get());
    TQVObject& o = *made;
    o.Part.edit().Picture = picture;
    o.Kind = qokBitmap;
    o.Width = TargetWidth;
    o.Height = TargetHeight;
    o.BoxLeft = PosX;
    o.BoxTop = PosY;
    o.Part.edit().PictureInvert = Inverted ? 1 : 0;
    o.Rotation = Rotation;
    o.Slant = 0;
    // The screen copy is resized first and then turned, since Width and Height are those of the
    // unturned picture. The picture itself stays at full resolution and unturned in Picture.
    TScreenBitmap display(picture);
    display.Resize(WorldToScreen(o.Width), WorldToScreen(o.Height));
    // Rotation is in tenths of a degree, Rotate takes degrees.
    if (Rotation != 0) display.Rotate(Rotation / 10.0);
    o.Part.edit().DisplayPicture = display.Picture;
    o.PictureChanged = 1;
    o.BoxRight = o.BoxLeft + o.Width;
    o.BoxBottom = o.BoxTop + o.Height;
    o.UpdateAnchor();
    // The job owns the object from here and made is empty, so the returned pointer is the one to
    // select.
    TQVObject* placed = CurrentJob->AddObject(std::move(made));
    CurrentSelection->SelectObject(placed);
    return true;
}

// Everything from firstImported_ to the end of the job is deleted, so nothing else may be appended
// between open() and this call. It goes backwards so that the indices still to come stay valid. A
// plot the user stopped while reading is kept.
void ImportFilter::cancel() {
    // Only a plot file has put objects into the job by now.
    if (Kind == ImportKind::Plt && firstImported_ >= 0 && !cancelled_)
        for (int i = CurrentJob->Count() - 1; i >= firstImported_; --i)
            CurrentJob->DeleteObject(i);
    if (CurrentSelection) CurrentSelection->DeselectAll();
    // A second call then finds nothing to delete.
    firstImported_ = -1;
}

// An angle that is no number or lies outside the range is dropped and the earlier text stays. This
// matters for a plot, whose angle open() reads from the field without any check.
void ImportFilter::keepForNextShowing(const QString& rotation, bool invertedShown) {
    const std::optional<double> angle = core::parseLocaleDouble(rotation.trimmed());
    if (angle && *angle >= -360 && *angle <= 360) rotationEdit.setText(rotation);
    inverted = invertedShown;
}

// Turns a typed width into a percentage and lets the percentage handler do the rest, including the
// height when proportional is set. The factor is thereby rounded to what the percent field shows:
// 10 typed at a base of 30 gives "33.33" and a factor of 0.3333.
void ImportFilter::widthExit() {
    const std::optional<double> v = number(widthEdit);
    const double base = widthBase();
    // A base of 0 belongs to a drawing that is flat along this axis; no percentage can be formed,
    // and the typed text stays.
    if (!v || base == 0) return;
    ImportFactorX = *v / base;
    widthPercentEdit.setText(core::formatFloat(QStringLiteral("0.##"), ImportFactorX * 100));
    widthPercentChange(false);
}

// The counterpart for the height; here the width follows when proportional is set.
void ImportFilter::heightExit() {
    const std::optional<double> v = number(heightEdit);
    const double base = heightBase();
    if (!v || base == 0) return;
    ImportFactorY = *v / base;
    heightPercentEdit.setText(core::formatFloat(QStringLiteral("0.##"), ImportFactorY * 100));
    heightPercentChange(false);
}

namespace {

// A percent field: checked with a message when left; while typing, a text
// that is not (yet) a valid percentage changes nothing.
std::optional<double> percentValue(model::PlainNumberEdit& edit, double current, bool leaving) {
    // An empty field is passed over without a message, even when it is left.
    if (edit.text().trimmed().isEmpty()) return std::nullopt;
    if (leaving) {
        if (!CheckEditRange(edit, QStringLiteral("0.##"), current * 100, 1, 1000)) return std::nullopt;
        // Read again, as the check is given the field itself and not just its value.
        return core::parseLocaleDouble(edit.text().trimmed());
    }
    const std::optional<double> v = core::parseLocaleDouble(edit.text().trimmed());
    if (!v || *v < 1 || *v > 1000) return std::nullopt;
    return v;
}

} // namespace

// While typing, a proportional import pulls the height along; on leaving, only the width is
// brought up to date. With a base of 40, 50 percent gives a factor of 0.5 and a width of 20, and
// the height takes the same 0.5 of its own base.
void ImportFilter::widthPercentChange(bool leaving) {
    const std::optional<double> v = percentValue(widthPercentEdit, ImportFactorX, leaving);
    if (!v) return;
    ImportFactorX = *v / 100;
    widthEdit.setText(format(widthBase() * ImportFactorX));
    // Equal factors need no update, which also leaves the text of the height fields as typed.
    if (!leaving && proportional && ImportFactorX != ImportFactorY) {
        ImportFactorY = ImportFactorX;
        heightPercentEdit.setText(core::formatFloat(QStringLiteral("0.##"), ImportFactorY * 100));
        heightEdit.setText(format(heightBase() * ImportFactorY));
    }
}

void ImportFilter::heightPercentChange(bool leaving) {
    const std::optional<double> v = percentValue(heightPercentEdit, ImportFactorY, leaving);
    if (!v) return;
    ImportFactorY = *v / 100;
    heightEdit.setText(format(heightBase() * ImportFactorY));
    // The same coupling in the other direction: the height leads and the width follows.
    if (!leaving && proportional && ImportFactorX != ImportFactorY) {
        ImportFactorX = ImportFactorY;
        widthPercentEdit.setText(core::formatFloat(QStringLiteral("0.##"), ImportFactorX * 100));
        widthEdit.setText(format(widthBase() * ImportFactorX));
    }
}

// Switching it on makes the width lead: with 50 and 80 percent, both become 50. Switching it off
// leaves the height as it is.
void ImportFilter::proportionalClick(bool checked) {
    proportional = checked;
    widthPercentChange(false);
}

bool ImportFilter::rotationExit() {
    return CheckEditRange(rotationEdit, QStringLiteral("0"), 0, -360, 360);
}

// The limit is the plate's width in the user's unit: 30000 plate units at a unitFactor of 100
// allow 0 to 300. Only the corner is checked, not whether the drawing's far edge still lies on the
// plate.
bool ImportFilter::positionXExit() {
    const TQVObject* plate = CurrentJob ? CurrentJob->PlateObject() : nullptr;
    return CheckEditRange(positionXEdit, unitFormat, 0, 0, plate ? plate->Width / unitFactor : 1e6);
}

bool ImportFilter::positionYExit() {
    const TQVObject* plate = CurrentJob ? CurrentJob->PlateObject() : nullptr;
    return CheckEditRange(positionYEdit, unitFormat, 0, 0, plate ? plate->Height / unitFactor : 1e6);
}

} // namespace import
