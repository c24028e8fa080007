/*
 * Runs an EPS file through Ghostscript and turns the path elements it prints into polylines of the
 * current job. The data passes through three forms: the text lines that the prologue makes
 * Ghostscript print, the records parseEpsProtocol reads from them, and the objects EpsBuilder
 * draws in 1/100 mm with y pointing down. The flip needs the drawing's top, so epsTopY goes
 * through the records once before the builder does. ImportEpsFile drives these steps in order and
 * touches the job last, when Ghostscript has ended without an error and the records hold more than
 * moves.
 */
#include "import/EpsImport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <memory>

#include <fcntl.h>

#include "core/FormatFloat.h"
#include "core/Rounding.h"
#include "import/ImportGroup.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/Folders.h"
#include "platform/ProgressService.h"
#include "platform/PromptService.h"
#include "language/NamedFileText.h"
#include "platform/NamedFiles.h"

namespace import {
namespace {

constexpr uint32_t kTextCaption = 256;
constexpr uint32_t kTextMeasuring = 257;
constexpr uint32_t kTextReading = 258;
constexpr uint32_t kTextCannotOpen = 9;
constexpr uint32_t kTextNoDrawing = 42320;
constexpr uint32_t kTextNotStarted = 42321;
constexpr uint32_t kTextFailed = 42322;
constexpr uint32_t kTextNotEps = 42323;
constexpr uint32_t kTextTooLong = 42324;

// Curve points closer than 0.1 mm to the last one are left out (squared, 1/100 mm).
constexpr double kCurveSpacingSquared = 100.0;

// Every painting operator prints the current path in default user space,
// converted to millimetres, and clears it as painting would. Nothing is drawn.
constexpr char kPrologue[] = R"PS(
/QvMm 25.4 72 div def
/QvPts { array astore { ( ) print QvMm mul 32 string cvs print } forall (\n) print } bind def
/QvPath {
  gsave initmatrix mark
  { { (@QV M) print 2 QvPts } { (@QV L) print 2 QvPts } { (@QV C) print 6 QvPts } { (@QV Z\n) print }
    pathforall } stopped
  cleartomark grestore
} bind def
/QvRect {
  dup type /arraytype eq 1 index type /stringtype eq or { pop } {
    4 2 roll moveto 1 index 0 rlineto 0 exch rlineto neg 0 rlineto closepath
  } ifelse
} bind def
/fill { QvPath newpath } bind def
/eofill { QvPath newpath } bind def
/stroke { QvPath newpath } bind def
/rectfill { gsave newpath QvRect QvPath grestore } bind def
/rectstroke { dup type /arraytype eq { dup length 6 eq { pop } if } if gsave newpath QvRect QvPath grestore } bind def
)PS";

// Held inside the function so that the string is built at the first call, whatever order other
// static objects start up in.
QString& programSetting() {
    static QString program;
    return program;
}

void say(const QString& text) {
    platform::prompts().message(text, GetLanguageText(51), platform::PromptIcon::Warning,
                                platform::PromptButtons::Ok);
}

// PostScript, or the binary header of a DOS EPS file.
bool looksLikeEps(const QByteArray& head) {
    // Two bytes decide for plain PostScript but four for the DOS header, so the caller has to read
    // at least four.
    return head.startsWith("%!") || head.startsWith("\xC5\xD0\xD3\xC6");
}

int32_t near(double v) {
    return core::roundHalfEven(v);
}

// A cubic curve as polynomial coefficients, so that a point costs three multiplications per axis.
// t = 0 gives the first point and t = 1 the last. With y values 0, 10, 10, 0 the coefficients are
// cy = 30, by = -30, ay = 0, and y(0.5) is 7.5: the curve stays below its control points.
struct Bezier {
    double ax, bx, cx, x0, ay, by, cy, y0;
    Bezier(double px0, double py0, double px1, double py1, double px2, double py2, double px3, double py3) {
        cx = 3 * (px1 - px0);
        bx = 3 * (px2 - px1) - cx;
        ax = px3 - px0 - cx - bx;
        cy = 3 * (py1 - py0);
        by = 3 * (py2 - py1) - cy;
        ay = py3 - py0 - cy - by;
        x0 = px0;
        y0 = py0;
    }
    double x(double t) const { return ((ax * t + bx) * t + cx) * t + x0; }
    double y(double t) const { return ((ay * t + by) * t + cy) * t + y0; }
};

// Collects records into one open object and hands it to the job when the next move or the end
// comes. The constructor opens the first object; finish leaves current_ empty, so start must run
// before anything more is added.
class EpsBuilder {
  public:
    explicit EpsBuilder(double top) : top_(top) { start(); }

    void add(const TEpsRecord& r) {
        switch (r.type) {
        case EpsMove:
            // The first record finds the object from the constructor still unused; closing it here
            // would put an empty object into the job.
            if (count_ > 0) {
                finish();
                start();
            }
            current_->AddPoint(X(r.x1), Y(r.y1), 0);
            break;
        case EpsLine:
            draw(X(r.x3), Y(r.y3));
            break;
        case EpsCurve:
            curve(r);
            break;
        default:
            break;
        }
        ++count_;
    }
    EpsBuildResult finish() {
        if (current_) {
            current_->UpdateAnchor();
            CurrentJob->AddObject(std::move(current_));
            ++result_.objects;
        }
        return result_;
    }

  private:
    int32_t X(double x) const { return near(100 * x); }
    // Measured down from the top: with top_ = 50 mm, a y of 20 mm lands at 3000.
    int32_t Y(double y) const { return near(100 * (top_ - y)); }
    void start() {
        current_ = DefaultObject ? TQVJob::CopyOf(*DefaultObject) : std::make_unique<TQVObject>();
        current_->Kind = qokPolyline;
        current_->Selected = 1;
        current_->BoxLeft = current_->BoxTop = current_->BoxRight = current_->BoxBottom = 0;
        boxed_ = false;
    }
    void draw(int32_t x, int32_t y) {
        TQVObject& o = *current_;
        o.AddPoint(x, y, 1);
        // The first drawn point replaces the zero box. Taking the minimum with those zeros would
        // stretch the box to the plate's origin.
        if (!boxed_) {
            o.BoxLeft = o.BoxRight = x;
            o.BoxTop = o.BoxBottom = y;
            boxed_ = true;
            return;
        }
        o.BoxLeft = std::min(o.BoxLeft, x);
        o.BoxRight = std::max(o.BoxRight, x);
        o.BoxTop = std::min(o.BoxTop, y);
        o.BoxBottom = std::max(o.BoxBottom, y);
    }
    void curve(const TEpsRecord& r) {
        // Without a point to start from, the curve's end is where the next stroke starts.
        if (current_->PointCount() == 0) {
            current_->AddPoint(X(r.x3), Y(r.y3), 0);
            return;
        }
        // Points count from 1, so PointCount() is the index of the last one. p0 is a reference
        // into the object and is read before the loop, whose draws add points to that same object.
        const TPolyPoint& p0 = current_->GetPoint(current_->PointCount());
        const Bezier b(p0.X, p0.Y, X(r.x1), Y(r.y1), X(r.x2), Y(r.y2), X(r.x3), Y(r.y3));
        double lx = p0.X, ly = p0.Y;
        for (int i = 1; i <= 100; ++i) {
            const double t = i / 100.0, x = b.x(t), y = b.y(t);
            // The distance is taken from the last point drawn, not from the last step. A straight
            // curve from 0 to 60 with control points at 20 and 40 moves 0.6 per step, so it draws
            // at 10.2, 20.4, 30.6, 40.8 and 51, then at 60. Step 100 is drawn whatever its
            // distance, or the curve would stop short of its end point.
            if ((x - lx) * (x - lx) + (y - ly) * (y - ly) > kCurveSpacingSquared || i == 100) {
                draw(near(x), near(y));
                lx = x;
                ly = y;
            }
        }
    }

    double top_;
    std::unique_ptr<TQVObject> current_;
    bool boxed_ = false;
    int count_ = 0;
    EpsBuildResult result_;
};

} // namespace

QString ghostscriptProgram() {
    if (!programSetting().isEmpty()) return programSetting();
    const QString found = QStandardPaths::findExecutable(QStringLiteral("gs"));
    // The bare name is still returned when the search finds nothing; the start then fails and the
    // message can name the program.
    return found.isEmpty() ? QStringLiteral("gs") : found;
}

void setGhostscriptProgram(const QString& program) {
    programSetting() = program;
}

// The prologue has to run before the file, because it replaces the painting operators the file
// will call. -f also ends the PostScript that -c began. -q keeps the banner out of the output, and
// without -dBATCH Ghostscript would go on to its prompt after the file instead of ending.
QStringList ghostscriptArguments(const QString& file) {
    // The user's file after -f, so that a name starting with "-" is no option.
    return {QStringLiteral("-q"),           QStringLiteral("-dSAFER"),     QStringLiteral("-dBATCH"),
            QStringLiteral("-dNOPAUSE"),    QStringLiteral("-dNODISPLAY"), QStringLiteral("-c"),
            QString::fromLatin1(kPrologue), QStringLiteral("-f"),          file};
}

std::vector<TEpsRecord> parseEpsProtocol(const QByteArray& output) {
    std::vector<TEpsRecord> records;
    double startX = 0, startY = 0;
    for (const QByteArray& line : output.split('\n')) {
        // The drawing can print to the same output, so lines without the mark are passed over.
        if (!line.startsWith("@QV ")) continue;
        const QList<QByteArray> words = line.mid(4).simplified().split(' ');
        std::vector<double> v;
        for (qsizetype i = 1; i < words.size(); ++i) {
            bool ok = false;
            v.push_back(words[i].toDouble(&ok));
            if (!ok) break;
        }
        const QByteArray& kind = words.front();
        TEpsRecord r;
        if (kind == "M" && v.size() == 2) {
            r = {EpsMove, v[0], v[1]};
            // Kept for a later Z, which carries no numbers. After M 0 0, L 10 0, L 10 5, a Z
            // becomes a line to 0 0.
            startX = v[0];
            startY = v[1];
        } else if (kind == "L" && v.size() == 2) {
            r = {EpsLine, 0, 0, 0, 0, v[0], v[1]};
        } else if (kind == "C" && v.size() == 6) {
            r = {EpsCurve, v[0], v[1], v[2], v[3], v[4], v[5]};
        } else if (kind == "Z") {
            r = {EpsLine, 0, 0, 0, 0, startX, startY};
        } else {
            continue;
        }
        records.push_back(r);
    }
    return records;
}

double epsTopY(const std::vector<TEpsRecord>& records) {
    double top = 0.0, lastY = 0.0;
    for (const TEpsRecord& r : records) {
        if (r.type == EpsMove) {
            lastY = r.y1;
        } else if (r.type == EpsCurve) {
            // Only y matters here, so the x values are 0. The steps are the same hundredths that
            // EpsBuilder draws at, which keeps the drawn curve at or below the top, apart from
            // rounding. Control points are not counted: a bulge controlled at 10 may reach just
            // 7.5, and using 10 would leave a gap above the drawing.
            const Bezier b(0, lastY, 0, r.y1, 0, r.y2, 0, r.y3);
            for (int i = 1; i <= 100; ++i)
                top = std::max(top, b.y(i / 100.0));
            lastY = r.y3;
        } else {
            lastY = r.y3;
        }
        top = std::max(top, lastY);
    }
    return top;
}

QString echoEpsRecord(const TEpsRecord& r) {
    QString line = r.type == EpsMove   ? QStringLiteral("Move,")
                   : r.type == EpsLine ? QStringLiteral("Line,")
                                       : QStringLiteral("Spline,");
    line += QStringLiteral("0,0,0,");
    // A line fills the fifth and sixth value, a move the first two. The last eight are 0 for each
    // type.
    const double values[14] = {r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 14; ++i) {
        if (i > 0) line += u',';
        line += core::formatFloat(QStringLiteral("0.00"), values[i]);
    }
    return line;
}

// Call this with at least one drawn record: the builder opens an object at once, and finish would
// add it even for an empty list.
EpsBuildResult buildEpsObjects(const std::vector<TEpsRecord>& records) {
    if (!CurrentJob || !CurrentSelection) return {};
    // The new objects come in selected, so the old selection has to go first, or both would be
    // selected together.
    CurrentSelection->DeselectAll();
    EpsBuilder builder(epsTopY(records));
    for (const TEpsRecord& r : records)
        builder.add(r);
    EpsBuildResult result = builder.finish();
    // Grouping waits for finish, which is what puts the last object into the job.
    result.groupId = groupImported(0);
    return result;
}

EpsImportResult ImportEpsFile(const QString& path, platform::ProgressService* progress, int timeLimitMs) {
    EpsImportResult result;
    const QString native = platform::nativePath(path);
    // Ghostscript is handed the regular file opened here (as /dev/fd/N), never the name, which may
    // have become a FIFO or a device meanwhile.
    QFile file;
    platform::NamedFileError why;
    if (!platform::openNamedFile(file, native, &why)) {
        say(language::namedFileMessage(path, why, kTextCannotOpen));
        return result;
    }
    // The rewind matters where opening /dev/fd/N shares the offset of this descriptor: Ghostscript
    // would otherwise begin at the fifth byte.
    if (!looksLikeEps(file.read(4)) || !file.seek(0)) {
        result.outcome = EpsOutcome::NotEps;
        say(GetLanguageText(kTextNotEps).arg(path));
        return result;
    }
    // Valid while file is open, so file has to outlive the Ghostscript run.
    const int fd = file.handle();

    if (progress) progress->start(GetLanguageText(kTextCaption), GetLanguageText(kTextMeasuring), 0, 0, true);
    QProcess gs;
    gs.setProgram(ghostscriptProgram());
    gs.setArguments(ghostscriptArguments(QStringLiteral("/dev/fd/") + QString::number(fd)));
    // Error output stays apart, so that it cannot break into a protocol line.
    gs.setProcessChannelMode(QProcess::SeparateChannels);
    // Only this start inherits the file.
    ::fcntl(fd, F_SETFD, 0);
    // The child is forked inside start and has its own copy of the descriptor by the time the flag
    // is set again.
    gs.start(QIODevice::ReadOnly);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    if (!gs.waitForStarted(10000)) {
        if (progress) progress->finish();
        result.outcome = EpsOutcome::NotStarted;
        say(GetLanguageText(kTextNotStarted).arg(gs.program()));
        return result;
    }
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    while (!gs.waitForFinished(50)) {
        // waitForFinished also returns false for a process that has already ended, for instance
        // while events were handled; without this test the loop would run on to the time limit.
        if (gs.state() == QProcess::NotRunning) break;
        output += gs.readAllStandardOutput();
        // Lets the window repaint and a click on Cancel arrive while Ghostscript works.
        QCoreApplication::processEvents();
        const bool cancelled = progress && progress->cancelled();
        if (cancelled || clock.elapsed() > timeLimitMs) {
            gs.kill();
            // Waits for the killed process to go before gs is destroyed on return.
            gs.waitForFinished(5000);
            if (progress) progress->finish();
            result.outcome = cancelled ? EpsOutcome::Cancelled : EpsOutcome::TimedOut;
            if (!cancelled) say(GetLanguageText(kTextTooLong).arg(path));
            return result;
        }
    }
    // Picks up what was printed after the last read in the loop.
    output += gs.readAllStandardOutput();
    // Paths printed before an error are dropped too, so a drawing comes in whole or not at all.
    if (gs.exitStatus() != QProcess::NormalExit || gs.exitCode() != 0) {
        if (progress) progress->finish();
        result.outcome = EpsOutcome::Failed;
        say(GetLanguageText(kTextFailed).arg(path));
        return result;
    }
    const std::vector<TEpsRecord> records = parseEpsProtocol(output);
    const bool drawn =
        std::any_of(records.begin(), records.end(), [](const TEpsRecord& r) { return r.type != EpsMove; });
    if (!drawn) {
        if (progress) progress->finish();
        result.outcome = EpsOutcome::Empty;
        say(GetLanguageText(kTextNoDrawing).arg(path));
        return result;
    }
    if (progress) progress->setAction(GetLanguageText(kTextReading));
    for (const TEpsRecord& r : records)
        result.protocol << echoEpsRecord(r);
    result.built = buildEpsObjects(records);
    if (progress) progress->finish();
    result.outcome = EpsOutcome::Done;
    return result;
}

} // namespace import
