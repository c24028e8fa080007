#pragma once
// Looks at a job that nothing reads back (a label printer's page copies, a
// marker's pictures, a laser's protocol and band picture, the kerning dump).
// Each is written under a hidden name beside its own and renamed over it, so
// that a reader never sees half a file and a link under the name is replaced,
// never followed. Unlike the durable writer it does not wait for the disk:
// such a file is not worth a sync with every page or label, and after a power
// cut the next job writes it again.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform {

// A by-product written in pieces; what is not finished goes.
class ByProductFile {
  public:
    explicit ByProductFile(QString path);
    ~ByProductFile();
    ByProductFile(const ByProductFile&) = delete;
    ByProductFile& operator=(const ByProductFile&) = delete;

    // Makes the hidden file beside the name; false when the folder refuses.
    bool open();
    // Every byte or false; after a failure every later call is refused too.
    bool write(const QByteArray& bytes);
    // Puts the hidden file under the name; false (and nothing left) after any failure,
    // or where the name holds a folder or a file the user may not write.
    bool finish();
    int error() const { return error_; } // errno of the first failure; 0 while none

  private:
    void fail(int error);

    QString path_;
    QByteArray hidden_;
    int fd_ = -1;
    int error_ = 0;
};

// The bytes whole under path; see ByProductFile.
bool writeByProduct(const QString& path, const QByteArray& bytes);
// The picture encoded as format (Qt's name, e.g. "BMP") whole under path.
bool writeByProductPicture(const QString& path, const QImage& picture, const char* format);

} // namespace platform
