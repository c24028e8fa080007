/*
 * Keeps the state behind a help window that shows the PDF files of a docs folder, with its
 * subfolders as categories. FormShow clears that state and lists the categories; choosing a
 * category refills the document list, and the chosen document is opened and shown as one rendered
 * page at a time. Paging and zooming change the page number or the zoom and then render again from
 * the open document. selectedDocumentPath joins folder, category and file name for both the
 * built-in view and the external reader. copyPdfFolder works apart from this state and copies PDFs
 * from another folder into the docs folder.
 */
#include "labels/HelpDocCenterLogic.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/Numbers.h"
#include "core/Real48.h"
#include "core/Rounding.h"
#include "labels/DimensioningLogic.h"
#include "platform/Folders.h"
#include "platform/PdfModule.h"
#include "platform/PromptService.h"

namespace labels {

const QString HelpDocCenterLogic::kGeneralCategory = QStringLiteral("Allgemein");
// Stands in the list when a folder has no PDF; documentFiles_ then stays empty, so this entry
// never yields a path.
const QString HelpDocCenterLogic::kNoFiles = QStringLiteral("Keine Dateien gefunden!");
const QString HelpDocCenterLogic::kNoPage = QStringLiteral("Seite: - / -");

namespace {

const QString kCaption = QStringLiteral("Hilfe - Dokumentencenter");
const QString kDocsName = QStringLiteral("DOCS");
// With tenths as the unit, 4 to 10 is a zoom of 0.4 to 1.0, and each showing starts at 0.8.
constexpr int kZoomMin = 4; // tenths
constexpr int kZoomMax = 10;
constexpr int kZoomAtShow = 8;

void tell(const QString& text, platform::PromptIcon icon = platform::PromptIcon::Error) {
    platform::prompts().message(text, kCaption, icon, platform::PromptButtons::Ok);
}

// ListDocuments cuts four characters off the names accepted here, so the test must keep to endings
// of that length.
bool isPdfName(const QString& name) {
    return name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
}

// The listing order of the folders the documents come in: by name, case ignored.
constexpr QDir::SortFlags kListingOrder = QDir::Name | QDir::IgnoreCase;

} // namespace

HelpDocCenterLogic::HelpDocCenterLogic(std::function<QString()> programFolder)
    : programFolder_(std::move(programFolder)), pageLabel_(kNoPage) {}

// Defined here, where PdfDocument is a complete type, as deleting the held document needs it.
HelpDocCenterLogic::~HelpDocCenterLogic() = default;

// Without a folder function the lookup starts from an empty path. The folder is looked up anew on
// each call, not kept.
QString HelpDocCenterLogic::docsFolder() const {
    return platform::findFileNoCase(programFolder_ ? programFolder_() : QString(), kDocsName);
}

void HelpDocCenterLogic::FormShow() {
    // Each showing starts without a document: nothing of the last one is paged or zoomed.
    document_.reset();
    pageCount_ = 0;
    currentPage_ = 0;
    pageLabel_ = kNoPage;
    picture_ = QImage();
    zoomTenths_ = kZoomAtShow;

    categories_ = QStringList{kGeneralCategory};
    const QStringList folders =
        QDir(docsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, kListingOrder);
    // Folders with a dot in their name are not offered as categories.
    for (const QString& name : folders)
        if (!name.contains(u'.')) categories_.append(name);
    // ListDocuments reads category_, so the category must be reset before the call.
    categoryIndex_ = 0;
    category_.clear();
    ListDocuments();
}

void HelpDocCenterLogic::FormClose() {
    document_.reset();
}

// Entry 0 stands for the docs folder itself and is kept as an empty category_; the others are
// subfolder names. An index outside the list, such as -1 for no selection, changes nothing. A
// document already open stays open.
void HelpDocCenterLogic::DirComboBoxChange(int index) {
    if (index < 0 || index >= categories_.size()) return;
    categoryIndex_ = index;
    category_ = index == 0 ? QString() : categories_[index];
    ListDocuments();
}

// Fills two lists that share their index: "Manual.PDF" is shown as "Manual" in documents_, while
// documentFiles_ keeps the full name for the path. The first file becomes the selection; -1 means
// that there is none.
void HelpDocCenterLogic::ListDocuments() {
    documents_.clear();
    documentFiles_.clear();
    documentIndex_ = -1;
    QString folder = docsFolder();
    if (!category_.isEmpty()) folder += u'/' + category_;
    const QStringList files = QDir(folder).entryList(QDir::Files, kListingOrder);
    for (const QString& file : files) {
        if (!isPdfName(file)) continue;
        documentFiles_.append(file);
        documents_.append(file.chopped(4));
    }
    if (documents_.isEmpty())
        documents_.append(kNoFiles);
    else
        documentIndex_ = 0;
}

void HelpDocCenterLogic::DocComboBoxChange(int index) {
    // Checked against the files, not the shown names, so picking the placeholder of an empty list
    // leaves the index at -1.
    if (index >= 0 && index < documentFiles_.size()) documentIndex_ = index;
}

// An empty path means that no document is selected; the callers test for it.
QString HelpDocCenterLogic::selectedDocumentPath() const {
    if (documentIndex_ < 0 || documentIndex_ >= documentFiles_.size()) return {};
    QString folder = docsFolder();
    if (!category_.isEmpty()) folder += u'/' + category_;
    return folder + u'/' + documentFiles_[documentIndex_];
}

void HelpDocCenterLogic::ShowDocButtonClick() {
    const QString path = selectedDocumentPath();
    if (path.isEmpty()) return;
    const platform::PdfModule* pdf = platform::pdfModule();
    std::unique_ptr<platform::PdfDocument> loaded = pdf ? pdf->open(path) : nullptr;
    // A missing PDF module and a file that does not open end in the same message. document_ is
    // replaced only after this point, so a failed attempt leaves the earlier document on view.
    if (!loaded) {
        tell(QStringLiteral(u"Das Dokument \"%1\" kann nicht angezeigt werden.")
                 .arg(QDir::toNativeSeparators(path)));
        return;
    }
    document_ = std::move(loaded);
    pageCount_ = document_->pageCount();
    currentPage_ = 1;
    renderPage();
    showPageLabel();
}

void HelpDocCenterLogic::IncPageNoButtonClick() {
    if (!documentLoaded()) return;
    // Stops at the last page, as the counterpart below stops at page 1; the page is rendered again
    // even when its number stays the same.
    currentPage_ = std::min(currentPage_ + 1, pageCount_);
    renderPage();
    showPageLabel();
}

void HelpDocCenterLogic::DecPageNoButtonClick() {
    if (!documentLoaded()) return;
    currentPage_ = std::max(currentPage_ - 1, 1);
    renderPage();
    showPageLabel();
}

// Text that is no whole number brings a message even without a document, because it is parsed
// first. A number outside 1 to pageCount_ is ignored silently: 12 in a document of 10 pages leaves
// the page as it is.
void HelpDocCenterLogic::SpeedButton3Click(const QString& typed) {
    const std::optional<int> page = core::parseInteger(typed);
    if (!page) {
        tell(conversionErrorText(typed));
        return;
    }
    if (!documentLoaded() || *page < 1 || *page > pageCount_) return;
    currentPage_ = *page;
    renderPage();
    showPageLabel();
}

// The zoom also changes while no document is open and then applies to the next one shown.
void HelpDocCenterLogic::SpeedButton1Click() {
    zoomTenths_ = std::min(zoomTenths_ + 1, kZoomMax);
    if (documentLoaded()) renderPage();
}

void HelpDocCenterLogic::SpeedButton2Click() {
    zoomTenths_ = std::max(zoomTenths_ - 1, kZoomMin);
    if (documentLoaded()) renderPage();
}

double HelpDocCenterLogic::Zoom() const {
    // Held in tenths so that the steps never drift; the value as the 6-byte real holds it.
    return core::roundToReal48(zoomTenths_ / 10.0);
}

void HelpDocCenterLogic::OpenWinPDFReaderButtonClick() {
    const QString path = selectedDocumentPath();
    if (path.isEmpty()) return;
    documentPath_ = path;
    const QUrl url = QUrl::fromLocalFile(path);
    // A set opener takes the place of the desktop's own handling of the file.
    if (opener)
        opener(url);
    else
        QDesktopServices::openUrl(url);
}

void HelpDocCenterLogic::Button2Click() {
    const QString source =
        platform::prompts().existingFolder(QStringLiteral(u"Gewünschtes Zielverzeichnis:"), QString());
    if (source.isEmpty()) return;
    const PdfCopyResult result = copyPdfFolder(source, docsFolder());
    // Only failures are reported; a cancelled copy ends without a message.
    if (!result.failed.isEmpty()) {
        QStringList names;
        for (const QString& f : result.failed)
            names.append(QDir::toNativeSeparators(f));
        tell(QStringLiteral("Diese Dateien konnten nicht kopiert werden:\n") + names.join(u'\n'));
    }
}

QSize HelpDocCenterLogic::pictureSize(QSizeF pageMm, double zoom) {
    // Millimetres become inches, then pixels at the zoomed resolution: 25.4 mm at zoom 0.8 gives
    // 0.8 * kDpi pixels, rounded for each side on its own.
    const auto pixels = [zoom](double mm) { return core::roundHalfEven(zoom * mm / 25.4 * kDpi); };
    return QSize(pixels(pageMm.width()), pixels(pageMm.height()));
}

int HelpDocCenterLogic::pictureLeft(int boxWidth, int pictureWidth) {
    // Centres the picture: 400 pixels in a box of 600 start at 100. A picture wider than its box
    // gets a negative start.
    return (boxWidth - pictureWidth) / 2;
}

// Needs an open document. currentPage_ counts from 1, the document's pages from 0, hence the
// subtraction in both calls.
void HelpDocCenterLogic::renderPage() {
    const QSizeF points = document_->pageSize(currentPage_ - 1);
    if (!points.isValid()) {
        picture_ = QImage();
        return;
    }
    // The page size comes in points, 72 to the inch: 144 points are 50.8 mm.
    const QSize size = pictureSize(points * (25.4 / 72.0), Zoom());
    const double dpi = kDpi * Zoom();
    QImage rendered = document_->render(currentPage_ - 1, dpi, dpi, QRect(QPoint(0, 0), size));
    // A null image has size 0 x 0, so comparing sizes also catches a failed rendering.
    if (rendered.size() == size) {
        picture_ = std::move(rendered);
        return;
    }
    // A page that does not render still shows its paper.
    picture_ = QImage(size, QImage::Format_RGB32);
    picture_.fill(Qt::white);
}

void HelpDocCenterLogic::showPageLabel() {
    pageLabel_ = QStringLiteral("Seite: %1 / %2").arg(currentPage_).arg(pageCount_);
}

// Copies the PDFs of source and its subfolders to the same relative places under target. Files the
// user declines are neither counted nor listed as failed.
PdfCopyResult copyPdfFolder(const QString& source, const QString& target) {
    PdfCopyResult result;
    const QDir from(source);
    // The whole list first: the copy may land inside the folder being walked.
    QStringList relatives;
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (isPdfName(it.fileName())) relatives.append(from.relativeFilePath(it.filePath()));
    }
    relatives.sort(Qt::CaseInsensitive);

    for (const QString& relative : relatives) {
        const QString sourcePath = from.filePath(relative);
        // A name that exists in another case is the same document.
        const QString targetPath = platform::findFileNoCase(target, relative);
        const QFileInfo targetInfo(targetPath);
        if (targetInfo.exists()) {
            // The same file reached by both paths is skipped without asking, or it would be
            // replaced by itself.
            if (targetInfo.canonicalFilePath() == QFileInfo(sourcePath).canonicalFilePath()) continue;
            const platform::PromptResult answer = platform::prompts().message(
                QStringLiteral("Die Datei \"%1\" ist bereits vorhanden.\nSoll sie ersetzt werden?")
                    .arg(QDir::toNativeSeparators(targetPath)),
                QStringLiteral("Dok. Aktualisieren"), platform::PromptIcon::Question,
                platform::PromptButtons::YesNoCancel);
            if (answer == platform::PromptResult::Cancel) {
                result.cancelled = true;
                // Files copied before the cancel stay, and the result still counts them.
                break;
            }
            if (answer != platform::PromptResult::Yes) continue;
        }
        QFile in(sourcePath);
        // QSaveFile writes to a temporary file and puts it in place on commit, so a copy that
        // breaks off leaves the old target whole.
        QSaveFile out(targetPath);
        // The subfolder must exist before the target can be opened, so mkpath comes first.
        bool ok = QDir().mkpath(QFileInfo(targetPath).absolutePath()) && in.open(QIODevice::ReadOnly) &&
                  out.open(QIODevice::WriteOnly);
        while (ok && !in.atEnd()) {
            // Reads up to 1 MiB at a time. An empty chunk before the end is a read error and fails
            // the file; an empty source skips the loop and is committed as an empty file.
            const QByteArray chunk = in.read(1 << 20);
            ok = !chunk.isEmpty() && out.write(chunk) == chunk.size();
        }
        if (ok && out.commit())
            ++result.copied;
        else
            result.failed.append(targetPath);
    }
    return result;
}

} // namespace labels
