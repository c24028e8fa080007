/*
 * Turns a comma-separated line template into a one-page PDF and runs the saving steps around it.
 * TemplateReader first turns the lines into a list of draw operations, taking values from the job,
 * its sheet layout and the dialog's texts. buildOrderSheet starts painting only when the whole
 * template has been read without an error, so a bad line gives a message and no half-drawn page.
 * runOrder settles the names, saves the layout and the job, has the PDF built in memory and writes
 * it to disk last.
 */
#include "printing/OrderSheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>
#include <variant>
#include <vector>

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "core/Rounding.h"
#include "import/WmfReader.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/DurableFiles.h"
#include "platform/Folders.h"
#include "platform/FontResolver.h"
#include "platform/NamedFiles.h"
#include "platform/PromptService.h"
#include "printing/FormPage.h"
#include "printing/PrintLayoutPreview.h"
#include "printing/SheetLayoutRules.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace printing {

namespace {

constexpr double kPageWidth = FormPage::kWidth;
constexpr double kPageHeight = FormPage::kHeight;
constexpr double kDefaultTextSize = 12.0;

double dots(double mm) {
    return FormPage::dots(mm);
}

// The size is stored with each text, so a later "#f" line cannot change texts read before it.
struct TextOp {
    int32_t x = 0, y = 0; // millimetres from the top-left corner; y is the baseline
    double size = kDefaultTextSize;
    QString text;
};
// The box the picture may fill. Its real size is worked out when drawing, from the picture's
// aspect ratio.
struct PictureOp {
    int32_t x = 0, y = 0, width = 0, height = 0;
};
using DrawOp = std::variant<TextOp, PictureOp>;

// Whole numbers as the template's fields give them; blanks around them are allowed.
std::optional<int32_t> wholeNumber(const QString& field) {
    const std::optional<int> v = core::parseInteger(field.trimmed());
    if (!v) return std::nullopt;
    return int32_t(*v);
}

// The text after the n-th comma of a line (the rest, commas included).
QString restAfter(const QString& line, int commas) {
    // For "#t,100,200,0,A,B" and 3 commas this gives "A,B", so a text may contain commas itself. A
    // line with fewer commas gives an empty text. The field between the second and third comma is
    // passed over unread.
    qsizetype at = -1;
    for (int i = 0; i < commas; ++i) {
        at = line.indexOf(u',', at + 1);
        if (at < 0) return QString();
    }
    return line.mid(at + 1);
}

// Keeps references to the job and the input, so both must outlive the reader. The order of ops is
// the order of the lines and also the painting order: later entries cover earlier ones. After an
// error ops holds only the lines read up to then and must not be drawn.
class TemplateReader {
  public:
    TemplateReader(const TQVJob& job, const OrderSheetInput& in) : job_(job), in_(in) {}

    // The drawing of every line after the first, or the message of the first bad line.
    std::optional<QString> read(const QStringList& lines) {
        // Stays in force from one "#f" line to the next; texts before the first "#f" get the
        // default.
        double size = kDefaultTextSize;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QString& line = lines[i];
            const QStringList fields = line.split(u',');
            const QString key = fields.value(0);
            const int number = int(i + 1);
            if (key == u"#f") {
                const std::optional<int32_t> s = wholeNumber(fields.value(1));
                if (!s) return notWhole(number, fields.value(1));
                size = *s;
                continue;
            }
            // Positions are checked before the key is examined. An unknown key with a bad position
            // therefore stops the reading, while one with good positions simply draws nothing.
            std::optional<int32_t> x = orderFieldMillimetres(fields.value(1));
            if (!x) return notWhole(number, fields.value(1));
            std::optional<int32_t> y = orderFieldMillimetres(fields.value(2));
            if (!y) return notWhole(number, fields.value(2));
            if (key == u"#PV") {
                const std::optional<int32_t> w = orderFieldMillimetres(fields.value(3));
                if (!w) return notWhole(number, fields.value(3));
                const std::optional<int32_t> h = orderFieldMillimetres(fields.value(4));
                if (!h) return notWhole(number, fields.value(4));
                // The four numbers are checked even when the preview is off, so whether a template
                // is accepted does not depend on that option.
                if (in_.preview) ops.push_back(PictureOp{*x, *y, *w, *h});
                continue;
            }
            const QString rest = restAfter(line, 3);
            std::optional<QString> text;
            if (key == u"#t") {
                text = rest;
            } else {
                const std::optional<QString> error = valueOf(key, number, text);
                if (error) return error;
                // The rest of the line is the suffix of the value: "#EB,100,200,0, mm" with a
                // shown width of 50 prints "50 mm". For "#MC" and "#EF" the suffix is dropped, and
                // text is still unset here when the key is unknown.
                if (text && key != u"#MC" && key != u"#EF") *text += isLength(key) ? inShownUnit(rest) : rest;
            }
            if (text) ops.push_back(TextOp{*x, *y, size, *text});
        }
        return std::nullopt;
    }

    std::vector<DrawOp> ops;

  private:
    QString notWhole(int line, const QString& field) const {
        return GetLanguageText(kTextOrderFieldNotWhole).arg(line).arg(field);
    }
    static bool isLength(const QString& key) {
        // Only these keys get the unit in their suffix exchanged. A new length key needs an entry
        // here as well as in valueOf, or its suffix goes on saying "mm" while the number is in
        // another unit.
        static const QStringList keys{"#R",  "#EB", "#EL", "#MB", "#ML", "#MMB",  "#MML", "#RL",
                                      "#RR", "#RO", "#RU", "#AZ", "#AS", "#MMAS", "#MMAZ"};
        return keys.contains(key);
    }
    // The template's suffixes say "mm"; a length shown in another unit names that unit.
    QString inShownUnit(QString suffix) const {
        if (!(job_.UnitFactor > 0) || job_.UnitName.isEmpty() || job_.UnitName == u"mm") return suffix;
        // The "mm" must have no letter on either side: " mm" and "10mm" are changed, "Programm" is
        // not.
        static const QRegularExpression mm(QStringLiteral("(?<![[:alpha:]])mm(?![[:alpha:]])"));
        return suffix.replace(mm, job_.UnitName);
    }
    QString length(int32_t value) const {
        return core::formatFloat(model::unitNumberFormat(), value / job_.UnitFactor);
    }

    // The value of a value key into text; nothing for other keys. A message when the value cannot be made.
    std::optional<QString> valueOf(const QString& key, int line, std::optional<QString>& text) const {
        const TQVObject* plate = job_.PlateObject();
        const OrderLayoutTexts& e = in_.edits;
        const TSheetLayout& sheet = job_.PrintLayout;
        // A job without a plate object counts as size 0 here, and its radius is printed as an
        // empty text.
        const int32_t w = plate ? plate->Width : 0, h = plate ? plate->Height : 0;
        const int64_t across = LabelsAcross(sheet, w, h), down = LabelsDown(sheet, w, h);
        // The plate's own measures pass through length() to reach the shown unit. The dialog's
        // texts are taken as they stand, since the user already sees them in that unit.
        const struct {
            const char16_t* key;
            QString value;
        } plain[] = {
            {u"#R", plate ? length(plate->Part->Radius) : QString()},
            {u"#EB", length(w)},
            {u"#EL", length(h)},
            {u"#MB", e.materialWidth},
            {u"#ML", e.materialLength},
            {u"#MMB", e.multiWidth},
            {u"#MML", e.multiLength},
            {u"#RL", e.borderLeft},
            {u"#RR", e.borderRight},
            {u"#RO", e.borderTop},
            {u"#RU", e.borderBottom},
            {u"#ANZH", QString::number(across)},
            {u"#ANZV", QString::number(down)},
            {u"#ANZMAX", QString::number(across * down)},
            {u"#ANZMH", e.matrixPerPageX},
            {u"#ANZMV", e.matrixPerPageY},
            {u"#DN", in_.documentName},
            {u"#PATH", in_.folder},
            {u"#PATHDN", in_.folder + in_.documentName},
            {u"#AZ", e.rowDistance},
            {u"#AS", e.columnDistance},
            {u"#MMAS", e.gapX},
            {u"#MMAZ", e.gapY},
        };
        for (const auto& p : plain) {
            // Whole keys are compared, so "#MB" cannot catch "#MMB" and the order of the entries
            // does not matter.
            if (key == p.key) {
                text = p.value;
                return std::nullopt;
            }
        }
        if (key == u"#MC") {
            const QStringList& info = job_.JobInformation;
            // Index 5 needs a list of at least six entries; a shorter one prints the fixed
            // placeholder.
            text = info.size() >= 6 ? info[5] : QStringLiteral("Materialcode: ---");
        } else if (key == u"#EF") {
            const uint8_t shape = plate ? plate->BorderType : 0;
            // Any value other than 0 and 1 counts as corners with radii, and a missing plate
            // counts as 0. These words are fixed and do not follow the program's language.
            text = shape == 0   ? QStringLiteral("Eckig")
                   : shape == 1 ? QStringLiteral("Rund")
                                : QStringLiteral("Eckig mit Radien");
        } else if (key == u"#ANZMMAX") {
            // All labels of a page with several matrices: 2 x 3 matrices of 4 x 5 labels give 2 *
            // 5 * 4 * 3 = 120. The two factors come from dialog texts, so a text that is no whole
            // number is reported with the template line that asked for it.
            const std::optional<int32_t> x = wholeNumber(e.matrixPerPageX);
            if (!x) return notWhole(line, e.matrixPerPageX);
            const std::optional<int32_t> y = wholeNumber(e.matrixPerPageY);
            if (!y) return notWhole(line, e.matrixPerPageY);
            text = QString::number(int64_t(*x) * down * across * *y);
        }
        return std::nullopt;
    }

    const TQVJob& job_;
    const OrderSheetInput& in_;
};

// The metafile fitted into the page, centred, keeping its aspect ratio.
bool drawMetafileBackground(QPainter& painter, const QByteArray& data) {
    const QSize size = import::wmfScreenSize(data);
    // Leaves before the divisions below, which need both sides above 0.
    if (size.isEmpty()) return false;
    // The smaller factor makes both sides fit. On a page of 210 by 297 a metafile of 420 x 420
    // gets 0.5, so it is 210 wide and high, with left 0 and top 43, cut from 43.5.
    const double s = std::min(kPageWidth / size.width(), kPageHeight / size.height());
    const double left = std::trunc((kPageWidth - size.width() * s) / 2);
    const double top = std::trunc((kPageHeight - size.height() * s) / 2);
    const QRectF target(dots(left), dots(top), dots(core::roundHalfEven(size.width() * s)),
                        dots(core::roundHalfEven(size.height() * s)));
    return import::playWmf(data, painter, target);
}

QString programFile(const QString& folder, const QString& name) {
    return platform::findFileNoCase(folder, name);
}

} // namespace

// 125 is 12.5 and becomes 12; 135 is 13.5 and becomes 14.
std::optional<int32_t> orderFieldMillimetres(const QString& field) {
    const std::optional<int32_t> v = wholeNumber(field);
    if (!v) return std::nullopt;
    return core::roundHalfEven(*v / 10.0);
}

OrderSheetResult buildOrderSheet(const TQVJob& job, const OrderSheetInput& in) {
    OrderSheetResult result;
    const QString templatePath = programFile(in.programFolder, QStringLiteral("Print_Layout.ini"));
    QFile file(templatePath);
    if (!file.exists()) {
        result.error = GetLanguageText(kTextOrderTemplateMissing).arg(QDir::toNativeSeparators(templatePath));
        return result;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        result.error =
            GetLanguageText(kTextOrderTemplateUnreadable).arg(QDir::toNativeSeparators(templatePath));
        return result;
    }
    QString content = QString::fromUtf8(file.readAll());
    // Without this, a template with Windows line ends would leave a carriage return at the end of
    // its texts and last fields.
    content.remove(u'\r');
    QStringList lines = content.split(u'\n');
    // The last line break ends the last line; it does not start an empty one.
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();

    TemplateReader reader(job, in);
    if (const std::optional<QString> error = reader.read(lines)) {
        result.error = *error;
        return result;
    }

    const QString background = lines.value(0).trimmed();
    // The extension may stand anywhere in the line, and ".pdf" wins when both occur. A first line
    // with neither gives a plain page without a message.
    const bool pdfBackground = background.contains(QStringLiteral(".pdf"), Qt::CaseInsensitive);
    const bool wmfBackground =
        !pdfBackground && background.contains(QStringLiteral(".wmf"), Qt::CaseInsensitive);
    // Fills in the error and hands back the result, so a failing step can leave with a single
    // return.
    auto missing = [&](const QString& name) {
        result.error = GetLanguageText(kTextOrderPictureMissing).arg(QDir::toNativeSeparators(name));
        return result;
    };
    QByteArray metafile;
    if (wmfBackground) {
        const QString path = programFile(in.programFolder, background);
        QFile wmf(path);
        // Only a bare file name is accepted, which keeps the background inside the program folder.
        // A name with a path is reported like a missing file.
        if (!platform::isBareFileName(background) || !wmf.open(QIODevice::ReadOnly)) return missing(path);
        metafile = wmf.readAll();
    }
    QImage picture;
    // Index 1 is PictureOp, the second type of DrawOp; reordering the variant would turn this into
    // a test for texts.
    const bool needsPicture =
        std::any_of(reader.ops.begin(), reader.ops.end(), [](const DrawOp& op) { return op.index() == 1; });
    // The picture is loaded only when some operation draws it, so a template without "#PV", or a
    // run without preview, does not need the file. The null test also keeps its width and height
    // above 0 for the divisions below.
    if (needsPicture && (picture = platform::readNamedPicture(in.previewPicture)).isNull())
        return missing(in.previewPicture);

    {
        FormPage page(platform::resolvedFontFamily(QStringLiteral("Arial")));
        QPainter& painter = page.painter();
        if (wmfBackground && !drawMetafileBackground(painter, metafile)) {
            page.finish();
            return missing(programFile(in.programFolder, background));
        }
        for (const DrawOp& op : reader.ops) {
            if (const TextOp* t = std::get_if<TextOp>(&op)) {
                page.drawText(t->x, t->y, t->size, t->text);
            } else {
                const PictureOp& p = std::get<PictureOp>(op);
                // Fits the picture into its box and centres it. A picture of 800 x 400 in a box of
                // 100 x 60 gets min(0.125, 0.15) = 0.125, so it is 100 x 50, and half of the
                // remaining 10 moves it down by 5. The rest is rounded first and then halved as a
                // whole number, so 5 gives 2.
                const double s =
                    std::min(double(p.width) / picture.width(), double(p.height) / picture.height());
                const int32_t w = core::roundHalfEven(picture.width() * s);
                const int32_t h = core::roundHalfEven(picture.height() * s);
                const int32_t left = p.x + core::roundHalfEven(p.width - picture.width() * s) / 2;
                const int32_t top = p.y + core::roundHalfEven(p.height - picture.height() * s) / 2;
                painter.drawImage(QRectF(dots(left), dots(top), dots(w), dots(h)), picture);
            }
        }
        // A background that cannot be read leaves the plain page.
        const bool stamp = pdfBackground && platform::isBareFileName(background);
        // A PDF background is handed over only at the end, while a metafile was painted before the
        // texts. An empty name means there is none.
        result.pdf = page.finish(stamp ? programFile(in.programFolder, background) : QString());
    }
    return result;
}

// True does not mean that a sheet was written: it is also returned without a job, when no sheet is
// wanted, and when the user declines the PDF's name or its overwriting. A failed save, build or
// write returns false.
bool runOrder(const OrderRunOptions& options, const OrderLayoutTexts& edits) {
    if (!CurrentJob) return true;
    TQVJob& job = *CurrentJob;
    const QString caption = GetLanguageText(kTextOrderCaption);
    OrderSheetInput input;
    input.edits = edits;
    input.preview = options.preview;
    input.previewPicture = previewPictureFile();
    input.programFolder = ProgramOptions && !ProgramOptions->DirProgram.isEmpty()
                              ? platform::nativePath(ProgramOptions->DirProgram)
                              : platform::programFolder();
    const QString templateFolder =
        ProgramOptions ? platform::nativePath(ProgramOptions->DirTemplate) : QString();
    // The chosen path without its extension, set only once both saves have succeeded. While it is
    // empty, the PDF's name has to be asked for below.
    QString base;
    if (!options.saveFiles) {
        input.documentName = QStringLiteral("unbekannt.vtp");
    } else {
        platform::FileChoice choice;
        choice.mode = platform::FileChoice::Save;
        choice.folder = templateFolder;
        choice.filters = {GetLanguageText(kTextTemplateFilter)};
        choice.proposedName = QStringLiteral("Matrix.vtp");
        choice.defaultSuffix = QStringLiteral("vtp");
        const platform::FileAnswer answer = platform::prompts().chooseFile(choice);
        if (!answer.chosen()) {
            // Cancelling skips the saving but does not end the run. The sheet is still built, with
            // the job's present name and an empty folder.
            input.documentName = job.FileName;
        } else {
            const QFileInfo chosen(answer.path);
            if (!job.WriteLayoutIni(answer.path.left(255))) return false;
            const QString folder = chosen.absolutePath() + u'/';
            // Only the last extension goes: "Lager.Matrix.vtp" keeps "Lager.Matrix".
            const QString stem = chosen.completeBaseName();
            // SaveJob takes no name, so the new one must be in the job before the call. If saving
            // fails, the old name returns and the job does not point to a file it was never saved
            // to; the layout written just before stays on disk.
            const QString previous = job.FileName;
            job.FileName = folder + stem + QStringLiteral(".bxf");
            // The job keeps the name it was saved under, so a later save does not hit the template.
            if (!job.SaveJob()) {
                job.FileName = previous;
                return false;
            }
            input.folder = QDir::toNativeSeparators(folder);
            input.documentName = chosen.fileName();
            base = folder + stem;
        }
    }
    if (!options.buildSheet) return true;

    // Built before the target is asked for, so a faulty template is reported before the user has
    // to choose a name.
    const OrderSheetResult sheet = buildOrderSheet(job, input);
    if (!sheet.ok()) {
        platform::showMessage(sheet.error, caption, platform::PromptIcon::Warning);
        return false;
    }

    QString target;
    if (base.isEmpty()) {
        // Without saved files the sheet gets a name of the user's choice, never a hidden ".pdf".
        platform::FileChoice choice;
        choice.mode = platform::FileChoice::Save;
        choice.caption = caption;
        choice.folder = templateFolder;
        choice.filters =
            platform::fileFilterList(GetLanguageText(kTextOrderPdfFilter) + QStringLiteral("|*.pdf"));
        choice.proposedName = QStringLiteral("unbekannt.pdf");
        choice.defaultSuffix = QStringLiteral("pdf");
        target = platform::prompts().chooseFile(choice).path;
        // No path means the question was cancelled, which is no failure.
        if (target.isEmpty()) return true;
    } else {
        target = base + QStringLiteral(".pdf");
        // This name was derived from the template's and not picked for the PDF, so an existing
        // file is asked about here. Anything but Yes leaves that file alone and ends the run.
        if (QFileInfo::exists(target) &&
            platform::prompts().message(
                GetLanguageText(kTextOrderFileExists).arg(QDir::toNativeSeparators(target)), caption,
                platform::PromptIcon::Question,
                platform::PromptButtons::YesNo) != platform::PromptResult::Yes)
            return true;
    }

    const platform::FileWriteResult written = platform::writeFileDurably(target, sheet.pdf);
    if (!written) {
        platform::showMessage(
            language::withFileWriteReason(
                GetLanguageText(kTextOrderNotWritten).arg(QDir::toNativeSeparators(target)), written),
            caption, platform::PromptIcon::Warning);
        return false;
    }
    return true;
}

} // namespace printing
