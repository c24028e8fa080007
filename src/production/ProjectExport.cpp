#include "production/ProjectExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <optional>
#include <pthread.h>
#include <sys/mman.h>
#include <vector>

#include "core/CodePage.h"
#include "core/Numbers.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "model/QVJob.h"
#include "platform/DurableFiles.h"
#include "platform/Folders.h"
#include "platform/FontResolver.h"
#include "platform/PromptService.h"
#include "platform/XlsxModule.h"
#include "printing/FormPage.h"
#include "production/ProjectSheet.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace labels {

namespace {

const QString kFormFile = QStringLiteral("Formular.ini");
const QString kWorkbookFormFile = QStringLiteral("XLS_Form.ini");
enum : uint32_t {
    kTextCaption = 54233,
    kTextNotFound = 54234,
    kTextNotRead = 54235,
    kTextNotWhole = 54236,
    kTextNotWritten = 54237,
    kTextNoLine = 54238,
    kTextNoFolder = 54239,
    kTextMade = 54240,
};

struct FormText {
    double x = 0, y = 0, size = 0;
    QString text;
};

// A form description as its lines, or the message why it cannot be read.
std::optional<QStringList> readLines(const QString& path, QString& error) {
    QFile file(path);
    if (!file.exists()) {
        error = GetLanguageText(kTextNotFound).arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        error = GetLanguageText(kTextNotRead).arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    return textLines(core::fromCp1252(file.readAll()));
}

QString notWhole(const QString& value, int line) {
    return GetLanguageText(kTextNotWhole).arg(value, kFormFile).arg(line);
}

// The text a placeholder of that group stands for; anything else stays.
QString replaced(const ProjectSheet& sheet, const QString& name, PlaceholderGroup group) {
    const ProjectField* f = fieldOfPlaceholder(name);
    return f && f->group == group ? sheet.value(QLatin1String(f->name)) : name;
}

// The PDF background named by the form's first line, inside the template folder.
QString backgroundOf(const QString& templateFolder, const QString& firstLine) {
    if (firstLine.isEmpty() || !firstLine.contains(QStringLiteral(".pdf"))) return QString();
    QString relative = firstLine.trimmed();
    relative.replace(u'\\', u'/');
    if (relative.startsWith(u'/') || relative.split(u'/').contains(QStringLiteral(".."))) return QString();
    const QString path = platform::findFileNoCase(templateFolder, relative);
    return QFileInfo(path).isFile() ? path : QString();
}

void report(const QString& text) {
    platform::showMessage(text, GetLanguageText(kTextCaption), platform::PromptIcon::Warning);
}

QString notWritten(const QString& path) {
    return GetLanguageText(kTextNotWritten).arg(QDir::toNativeSeparators(path));
}

// Holds SIGXFSZ back while the library writes: a write past the file-size
// limit that it does not check (it cuts its own temporary parts short and
// goes on) still shows as the signal the kernel sent.
class SizeLimitWatch {
  public:
    SizeLimitWatch() {
        sigemptyset(&limit_);
        sigaddset(&limit_, SIGXFSZ);
        pthread_sigmask(SIG_BLOCK, &limit_, &old_);
        sigpending(&before_);
    }
    ~SizeLimitWatch() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    SizeLimitWatch(const SizeLimitWatch&) = delete;
    SizeLimitWatch& operator=(const SizeLimitWatch&) = delete;
    bool passed() {
        sigset_t now;
        sigpending(&now);
        if (!sigismember(&now, SIGXFSZ) || sigismember(&before_, SIGXFSZ)) return false;
        const timespec none{};
        while (sigtimedwait(&limit_, nullptr, &none) < 0 && errno == EINTR) {
        }
        return true;
    }

  private:
    sigset_t limit_, old_, before_;
};

// The workbook as bytes. The library writes by name: it gets a private file in
// memory, so that nothing of it lies in any folder and the one writer puts the
// bytes under their name; error says why there are none.
QByteArray workbookBytes(const platform::XlsxModule& xlsx, const std::map<int, QByteArray>& texts,
                         int& error) {
    const int fd = ::memfd_create("workbook", MFD_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return QByteArray();
    }
    QFile file;
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    SizeLimitWatch limit;
    errno = 0;
    const bool made = xlsx.writeSecondRow("/proc/self/fd/" + QByteArray::number(fd), texts);
    error = limit.passed() ? EFBIG : made ? 0 : errno ? errno : EIO;
    return error == 0 && file.seek(0) ? file.readAll() : QByteArray();
}

} // namespace

QString projectsFolder() {
    if (!ProgramOptions) return QString();
    return ProgramOptions->DocumentsDataFolder() + QStringLiteral("/Projekte");
}

QString projectTemplateFolder() {
    const QString projects = projectsFolder();
    return projects.isEmpty() ? QString() : platform::findFileNoCase(projects, QStringLiteral("Template"));
}

ProjectForms buildProjectForms(const ProjectSheet& sheet, const QString& templateFolder) {
    ProjectForms out;
    const std::optional<QStringList> form =
        readLines(platform::findFileNoCase(templateFolder, kFormFile), out.error);
    if (!form) return out;
    if (form->isEmpty()) {
        out.error = GetLanguageText(kTextNoLine)
                        .arg(QDir::toNativeSeparators(platform::findFileNoCase(templateFolder, kFormFile)));
        return out;
    }
    const std::optional<QStringList> columns =
        readLines(platform::findFileNoCase(templateFolder, kWorkbookFormFile), out.error);
    if (!columns) return out;

    std::vector<FormText> texts;
    for (qsizetype i = 1; i < form->size(); ++i) {
        const QStringList parts = (*form)[i].split(u',');
        const int line = int(i + 1);
        // Each field ends with a comma; without the one after y, y is empty.
        const QString sizeText = parts.size() > 2 ? parts[1] : QString();
        const QString xText = parts.size() > 3 ? parts[2] : QString();
        const QString yText = parts.size() > 4 ? parts[3] : QString();
        const std::optional<int> size = core::parseInteger(sizeText);
        if (!size) {
            out.error = notWhole(sizeText, line);
            return out;
        }
        const std::optional<int> x = core::parseInteger(xText);
        if (!x) {
            out.error = notWhole(xText, line);
            return out;
        }
        const std::optional<int> y = core::parseInteger(yText);
        if (!y) {
            out.error = notWhole(yText, line);
            return out;
        }
        // Placeholders are replaced group by group, so the text of one field can name a later one.
        QString name = replaced(sheet, parts[0], PlaceholderGroup::ProjectOrMaterial);
        auto drawMemo = [&](const QStringList& lines) {
            for (qsizetype j = 0; j < lines.size(); ++j)
                if (!lines[j].isEmpty())
                    texts.push_back({double(*x), double(*y) + 5.0 * j, double(*size), lines[j]});
        };
        if (name == QString::fromUtf16(kToolRemarksPlaceholder)) {
            drawMemo(sheet.toolRemarks);
            continue;
        }
        name = replaced(sheet, name, PlaceholderGroup::ToolOrPrint);
        if (name == QString::fromUtf16(kPrintRemarksPlaceholder)) {
            drawMemo(sheet.printRemarks);
            continue;
        }
        name = replaced(sheet, name, PlaceholderGroup::Calc);
        if (!name.isEmpty()) texts.push_back({double(*x), double(*y), double(*size), name});
    }

    printing::FormPage page(platform::resolvedFontFamily(QStringLiteral("Helvetica")));
    for (const FormText& t : texts)
        page.drawText(t.x, t.y, t.size, t.text);
    out.pdf = page.finish(backgroundOf(templateFolder, form->first()));

    out.workbookRow = sheet.workbookRow;
    // Line i is column i in the CSV line as in the workbook: an empty field or
    // an entry without a value keeps its column empty, so later values stay put.
    QString csv;
    for (qsizetype i = 0; i < columns->size(); ++i) {
        const ProjectField* f = fieldOfPlaceholder((*columns)[i]);
        if (f) {
            const QString text = sheet.value(QLatin1String(f->name));
            out.workbookRow[int(i)] = text;
            csv += text;
        }
        csv += u';';
    }
    out.csv = core::toCp1252(csv);
    return out;
}

platform::FileWriteResult writeProjectWorkbook(const QString& path, const std::map<int, QString>& row) {
    return writeProjectWorkbook(path, row, platform::xlsxModule());
}

platform::FileWriteResult writeProjectWorkbook(const QString& path, const std::map<int, QString>& row,
                                               const platform::XlsxModule* xlsx) {
    std::map<int, QByteArray> texts;
    for (const auto& [column, text] : row)
        texts.emplace(column, text.toUtf8());
    int error = xlsx ? 0 : ELIBACC;
    const QByteArray bytes = xlsx ? workbookBytes(*xlsx, texts, error) : QByteArray();
    if (error) {
        platform::FileWriteResult failed;
        failed.failed = platform::FileWriteResult::Step::Write;
        failed.error = error;
        failed.path = path;
        platform::reportFileWrite(failed);
        return failed;
    }
    return platform::writeFileDurably(path, bytes);
}

bool exportProject(ProjectSheet& sheet, TQVJob& job, const QString& projects) {
    const QString name =
        sheet.projectName.isEmpty() ? QString::fromUtf16(kUnknownProject) : sheet.projectName;
    const QString templateFolder = platform::findFileNoCase(projects, QStringLiteral("Template"));
    const ProjectForms forms = buildProjectForms(sheet, templateFolder);
    if (!forms.ok()) {
        report(forms.error);
        return false;
    }
    const QString folder = projects + u'/' + name;
    // Only the last level is made: without "Projekte" there is nowhere to write.
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder)) {
        report(GetLanguageText(kTextNoFolder).arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    sheet.workbookRow = forms.workbookRow;
    const QString base = folder + u'/' + name;
    for (const auto& [suffix, bytes] :
         {std::pair{QStringLiteral(".csv"), forms.csv}, std::pair{QStringLiteral(".pdf"), forms.pdf}}) {
        if (const platform::FileWriteResult written = platform::writeFileDurably(base + suffix, bytes);
            !written) {
            report(language::withFileWriteReason(notWritten(base + suffix), written));
            return false;
        }
    }
    // The matrix template reports its own failure, naming the file.
    if (!job.WriteLayoutIni(base + QStringLiteral(".vtp"))) {
        if (!job.PlateObject()) report(notWritten(base + QStringLiteral(".vtp")));
        return false;
    }
    if (const platform::FileWriteResult written =
            writeProjectWorkbook(base + QStringLiteral(".xls"), sheet.workbookRow);
        !written) {
        report(language::withFileWriteReason(notWritten(base + QStringLiteral(".xls")), written));
        return false;
    }
    platform::prompts().message(
        GetLanguageText(kTextMade).arg(QDir::toNativeSeparators(folder) + QDir::separator() + name),
        GetLanguageText(kTextCaption), platform::PromptIcon::Information, platform::PromptButtons::Ok);
    return true;
}

} // namespace labels
