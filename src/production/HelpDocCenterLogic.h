#pragma once
// The rules of the document centre: the categories and documents below the
// program folder's "DOCS", one page of the chosen PDF rendered as a picture,
// paging and zoom, the hand-off to the desktop's viewer and the update of
// "DOCS" from another folder. The window only copies state in and out.
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

namespace platform {
class PdfDocument;
}

namespace labels {

class HelpDocCenterLogic {
  public:
    // The first category (the documents directly in "DOCS"), the entry of an
    // empty document list and the page line without a document, in the chosen language.
    static QString generalCategoryText();
    static QString noFilesText();
    static QString noPageText();
    static constexpr int kDpi = 150;
    static constexpr int kPictureTop = 20;

    // programFolder answers the folder that holds "DOCS" at the moment of asking.
    explicit HelpDocCenterLogic(std::function<QString()> programFolder);
    ~HelpDocCenterLogic();

    // The program folder's "DOCS" (in whatever case it is spelled there).
    QString docsFolder() const;

    // Each showing: zoom 0.8, the categories read anew with the general one chosen,
    // and no document loaded yet.
    void FormShow();
    void FormClose();
    // The texts of the lists' own entries in the chosen language.
    void ApplyLanguageTexts();

    const QStringList& categories() const { return categories_; }
    int categoryIndex() const { return categoryIndex_; }
    // The subfolder of the chosen category; empty for the general one.
    const QString& Category() const { return category_; }
    void DirComboBoxChange(int index);

    // The document list's entries; -1 when nothing is selected.
    const QStringList& documents() const { return documents_; }
    int documentIndex() const { return documentIndex_; }
    void DocComboBoxChange(int index);
    void ListDocuments();
    // The full path of the selected document; empty when none is selected.
    QString selectedDocumentPath() const;

    // Loads the selected document and renders its first page; a document
    // that cannot be read is said and the one shown before stays.
    void ShowDocButtonClick();
    void IncPageNoButtonClick();
    void DecPageNoButtonClick();
    // Go to the typed page; a number outside the document changes nothing.
    void SpeedButton3Click(const QString& typed);
    void SpeedButton1Click(); // zoom in
    void SpeedButton2Click(); // zoom out
    void OpenWinPDFReaderButtonClick();
    // Asks for a folder and copies its PDF files into "DOCS".
    void Button2Click();

    double Zoom() const;
    int PageCount() const { return pageCount_; }
    int CurrentPage() const { return currentPage_; }
    const QString& DocumentPath() const { return documentPath_; }
    QString pageLabel() const;
    const QImage& picture() const { return picture_; }

    // The picture of a page of the given size in millimetres at the zoom.
    static QSize pictureSize(QSizeF pageMm, double zoom);
    // The picture's left edge, centred in the box (negative when wider).
    static int pictureLeft(int boxWidth, int pictureWidth);

    // Opens a document in the desktop's viewer; tests record instead.
    std::function<bool(const QUrl&)> opener;

  private:
    bool documentLoaded() const { return document_ != nullptr; }
    void renderPage();

    std::function<QString()> programFolder_;
    QStringList categories_;
    int categoryIndex_ = -1;
    QString category_;
    QStringList documents_;
    QStringList documentFiles_; // real file names, parallel to documents_
    int documentIndex_ = -1;
    std::unique_ptr<platform::PdfDocument> document_;
    int zoomTenths_ = 8;
    int pageCount_ = 0;
    int currentPage_ = 0;
    QString documentPath_;
    QImage picture_;
};

// The outcome of copying a folder's PDF files into the document folder.
struct PdfCopyResult {
    int copied = 0;
    QStringList failed; // target paths that could not be written
    bool cancelled = false;
};

// Copies every "*.pdf" (any case) of source and its subfolders into target,
// keeping the subfolders; each file that would be replaced is asked about
// first (yes, no, or cancel for the rest). Other files are left behind.
PdfCopyResult copyPdfFolder(const QString& source, const QString& target);

} // namespace labels
