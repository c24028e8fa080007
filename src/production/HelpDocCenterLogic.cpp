/*
 * Holds the state behind a document browser: it lists the PDF files of a folder, renders one page
 * of a chosen file into an image and copies PDF files in from elsewhere. FormShow clears that
 * state and builds the category list, a change of category rebuilds the document list, and
 * ShowDocButtonClick turns the selection into a loaded document. Paging and zooming change a
 * number and then go through renderPage, which replaces picture_. The selection and the loaded
 * document are separate, so picking another entry leaves the page on view until it is shown.
 */
#include "production/HelpDocCenterLogic.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "core/Numbers.h"
#include "core/Real48.h"
#include "core/Rounding.h"
#include "production/DimensioningLogic.h"
#include "language/LanguageText.h"
#include "platform/DurableFiles.h"
#include "platform/Folders.h"
#include "platform/NamedFiles.h"
#include "platform/PdfModule.h"
#include "platform/PromptService.h"

namespace labels {

namespace {

enum : uint32_t {
    kTextCaption = 54050,
    kTextUpdate = 54053,
    kTextGeneral = 54057,
    kTextNoFiles = 54058,
    kTextNoPage = 54059,
    kTextPage = 54060,
    kTextCannotShow = 54061,
    kTextSourceFolder = 54062,
    kTextNotCopied = 54063,
    kTextExists = 54064,
    kTextReplace = 54065,
};

const QString kDocsName = QStringLiteral("DOCS");
// With the maximum below, the zoom runs from 0.4 to 1.0.
constexpr int kZoomMin = 4; // tenths
constexpr int kZoomMax = 10;
constexpr int kZoomAtShow = 8;

void tell(const QString& text, platform::PromptIcon icon = platform::PromptIcon::Error) {
    platform::prompts().message(text, GetLanguageText(kTextCaption), icon, platform::PromptButtons::Ok);
}

bool isPdfName(const QString& name) {
    return name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
}

// The listing order of the folders the documents come in: by name, case ignored.
constexpr QDir::SortFlags kListingOrder = QDir::Name | QDir::IgnoreCase;

} // namespace

QString HelpDocCenterLogic::generalCategoryText() {
    return GetLanguageText(kTextGeneral);
}

QString HelpDocCenterLogic::noFilesText() {
    return GetLanguageText(kTextNoFiles);
}

QString HelpDocCenterLogic::noPageText() {
    return GetLanguageText(kTextNoPage);
}

HelpDocCenterLogic::HelpDocCenterLogic(std::function<QString()> programFolder)
    : programFolder_(std::move(programFolder)) {}

HelpDocCenterLogic::~HelpDocCenterLogic() = default;

QString HelpDocCenterLogic::docsFolder() const {
    // The callback is asked again on each call, so a program folder that changes is followed.
    // Without a callback the lookup starts from an empty path.
    return platform::findFileNoCase(programFolder_ ? programFolder_() : QString(), kDocsName);
}

void HelpDocCenterLogic::FormShow() {
    // Each showing starts without a document: nothing of the last one is paged or zoomed.
    document_.reset();
    pageCount_ = 0;
    currentPage_ = 0;
    picture_ = QImage();
    zoomTenths_ = kZoomAtShow;

    categories_ = QStringList{generalCategoryText()};
    const QStringList folders =
        QDir(docsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, kListingOrder);
    // A folder with a dot in its name, such as "v1.2", does not become a category.
    for (const QString& name : folders)
        if (!name.contains(u'.')) categories_.append(name);
    categoryIndex_ = 0;
    // Index 0 and an empty category_ belong together: both stand for the documents folder itself,
    // and ListDocuments looks at category_ alone.
    category_.clear();
    ListDocuments();
}

void HelpDocCenterLogic::FormClose() {
    // Only the document is released. The page numbers and the picture keep their last values until
    // the next FormShow, while pageLabel already answers the text for no page.
    document_.reset();
}

void HelpDocCenterLogic::ApplyLanguageTexts() {
    if (!categories_.isEmpty()) categories_[0] = generalCategoryText();
    // An empty documentFiles_ beside a filled documents_ means that the one entry is the
    // placeholder, so a real document name is never overwritten here.
    if (documentFiles_.isEmpty() && !documents_.isEmpty()) documents_[0] = noFilesText();
}

void HelpDocCenterLogic::DirComboBoxChange(int index) {
    if (index < 0 || index >= categories_.size()) return;
    categoryIndex_ = index;
    category_ = index == 0 ? QString() : categories_[index];
    ListDocuments();
}

void HelpDocCenterLogic::ListDocuments() {
    // Both lists are filled in step, so one index serves the shown name and the file name. Without
    // a PDF, documents_ gets the placeholder while documentFiles_ stays empty and documentIndex_
    // stays -1, which makes selectedDocumentPath answer an empty string.
    documents_.clear();
    documentFiles_.clear();
    documentIndex_ = -1;
    QString folder = docsFolder();
    if (!category_.isEmpty()) folder += u'/' + category_;
    const QStringList files = QDir(folder).entryList(QDir::Files, kListingOrder);
    for (const QString& file : files) {
        if (!isPdfName(file)) continue;
        documentFiles_.append(file);
        // Cuts the ending in whatever case it is written: "Manual.PDF" is listed as "Manual".
        // isPdfName has already made sure that these four characters are there.
        documents_.append(file.chopped(4));
    }
    if (documents_.isEmpty())
        documents_.append(noFilesText());
    else
        documentIndex_ = 0;
}

void HelpDocCenterLogic::DocComboBoxChange(int index) {
    // The bound is the list of files, not of entries, so choosing the placeholder selects nothing.
    if (index >= 0 && index < documentFiles_.size()) documentIndex_ = index;
}

QString HelpDocCenterLogic::selectedDocumentPath() const {
    if (documentIndex_ < 0 || documentIndex_ >= documentFiles_.size()) return {};
    QString folder = docsFolder();
    if (!category_.isEmpty()) folder += u'/' + category_;
    return folder + u'/' + documentFiles_[documentIndex_];
}

void HelpDocCenterLogic::ShowDocButtonClick() {
    const QString path = selectedDocumentPath();
    if (path.isEmpty()) return;
    // Loaded into a local first, so that after a failure document_, pageCount_ and currentPage_
    // still describe the same document.
    std::unique_ptr<platform::PdfDocument> loaded = platform::openNamedPdf(path);
    if (!loaded) {
        tell(GetLanguageText(kTextCannotShow).arg(QDir::toNativeSeparators(path)));
        return;
    }
    document_ = std::move(loaded);
    pageCount_ = document_->pageCount();
    currentPage_ = 1;
    renderPage();
}

void HelpDocCenterLogic::IncPageNoButtonClick() {
    if (!documentLoaded()) return;
    // Stops at the last page; on page 5 of 5 the same page is rendered again.
    currentPage_ = std::min(currentPage_ + 1, pageCount_);
    renderPage();
}

void HelpDocCenterLogic::DecPageNoButtonClick() {
    if (!documentLoaded()) return;
    currentPage_ = std::max(currentPage_ - 1, 1);
    renderPage();
}

void HelpDocCenterLogic::SpeedButton3Click(const QString& typed) {
    // The text is parsed before the document is looked at, so something that is not a number is
    // reported even when nothing is loaded.
    const std::optional<int> page = core::parseInteger(typed);
    if (!page) {
        tell(conversionErrorText(typed));
        return;
    }
    if (!documentLoaded() || *page < 1 || *page > pageCount_) return;
    currentPage_ = *page;
    renderPage();
}

void HelpDocCenterLogic::SpeedButton1Click() {
    // The step is kept even without a document and applies to the next one shown. From the
    // starting 8, two steps reach 10 and further ones change nothing.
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
    // Remembers the file handed to the outside viewer; showing a page in the window does not set
    // it.
    documentPath_ = path;
    const QUrl url = QUrl::fromLocalFile(path);
    if (opener)
        opener(url);
    else
        QDesktopServices::openUrl(url);
}

void HelpDocCenterLogic::Button2Click() {
    const QString source = platform::prompts().existingFolder(GetLanguageText(kTextSourceFolder), QString());
    if (source.isEmpty()) return;
    const PdfCopyResult result = copyPdfFolder(source, docsFolder());
    // Failures are gathered during the copy and told in one message afterwards, one path to a
    // line.
    if (!result.failed.isEmpty()) {
        QStringList names;
        for (const QString& f : result.failed)
            names.append(QDir::toNativeSeparators(f));
        tell(GetLanguageText(kTextNotCopied) + u'\n' + names.join(u'\n'));
    }
}

QSize HelpDocCenterLogic::pictureSize(QSizeF pageMm, double zoom) {
    // Millimetres become inches, then pixels at kDpi, scaled by the zoom. A page of 210 x 297 mm
    // at 0.8 gives 992.1 x 1403.1, so 992 x 1403 pixels.
    const auto pixels = [zoom](double mm) { return core::roundHalfEven(zoom * mm / 25.4 * kDpi); };
    return QSize(pixels(pageMm.width()), pixels(pageMm.height()));
}

int HelpDocCenterLogic::pictureLeft(int boxWidth, int pictureWidth) {
    // A box of 500 and a picture of 600 give -50, which cuts the same width off both sides.
    return (boxWidth - pictureWidth) / 2;
}

void HelpDocCenterLogic::renderPage() {
    // The callers make sure a document is loaded. currentPage_ counts from 1, the document's pages
    // from 0.
    const QSizeF points = document_->pageSize(currentPage_ - 1);
    if (!points.isValid()) {
        picture_ = QImage();
        return;
    }
    // The page size is taken as points of 1/72 inch and turned into millimetres: 595 points are
    // about 209.9 mm.
    const QSize size = pictureSize(points * (25.4 / 72.0), Zoom());
    const double dpi = kDpi * Zoom();
    QImage rendered = document_->render(currentPage_ - 1, dpi, dpi, QRect(QPoint(0, 0), size));
    // An image of another size than the one asked for counts as not rendered.
    if (rendered.size() == size) {
        picture_ = std::move(rendered);
        return;
    }
    // A page that does not render still shows its paper.
    picture_ = QImage(size, QImage::Format_RGB32);
    picture_.fill(Qt::white);
}

QString HelpDocCenterLogic::pageLabel() const {
    if (!documentLoaded()) return noPageText();
    // The first arg fills the lowest-numbered place marker and the second the next one, so a
    // translation must give the lower number to the current page.
    return GetLanguageText(kTextPage).arg(currentPage_).arg(pageCount_);
}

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
    // The iterator promises no order; sorting makes the questions about existing files come in a
    // predictable one.
    relatives.sort(Qt::CaseInsensitive);

    for (const QString& relative : relatives) {
        const QString sourcePath = from.filePath(relative);
        // A name that exists in another case is the same document.
        const QString targetPath = platform::findFileNoCase(target, relative);
        const QFileInfo targetInfo(targetPath);
        if (targetInfo.exists()) {
            // The file is its own target, as when the source is the documents folder itself. It is
            // passed over without a question and counts neither as copied nor as failed.
            if (targetInfo.canonicalFilePath() == QFileInfo(sourcePath).canonicalFilePath()) continue;
            const platform::PromptResult answer = platform::prompts().message(
                GetLanguageText(kTextExists).arg(QDir::toNativeSeparators(targetPath)) + u'\n' +
                    GetLanguageText(kTextReplace),
                GetLanguageText(kTextUpdate), platform::PromptIcon::Question,
                platform::PromptButtons::YesNoCancel);
            // Cancel ends the loop, but files copied before it stay. A file answered with No is
            // passed over and appears in neither count.
            if (answer == platform::PromptResult::Cancel) {
                result.cancelled = true;
                break;
            }
            if (answer != platform::PromptResult::Yes) continue;
        }
        QFile in(sourcePath);
        platform::DurableFile out(targetPath);
        // The steps run in this order and stop at the first that fails: the subfolder has to exist
        // before the target in it can be opened.
        bool ok =
            QDir().mkpath(QFileInfo(targetPath).absolutePath()) && platform::openNamedFile(in, sourcePath) && out.open();
        while (ok && !in.atEnd()) {
            // Reads at most 1 MiB at a time, so a large file is not held in memory whole. An empty
            // chunk before the end is taken as a read error and ends the loop; an empty source
            // file skips the loop and goes straight to finish.
            const QByteArray chunk = in.read(1 << 20);
            ok = !chunk.isEmpty() && out.write(chunk);
        }
        // finish is called only when each chunk was read and written; a failure there also puts
        // the target on the failed list.
        if (ok && out.finish())
            ++result.copied;
        else
            result.failed.append(targetPath);
    }
    return result;
}

} // namespace labels
