#pragma once
// Rebuilds a label job sent in the cab printer language as a job of this
// program: plate size and sheet layout, fixed texts and interleaved 2-of-5
// barcodes, on CurrentJob. The serial job conversion window makes one
// importer per job.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace labels {

// A length (or rotation) of a cab line beyond this, in 1/100 mm, is refused:
// 10 m, far above any label, well inside the 32-bit fields.
constexpr int32_t kCabNumberLimit = 1000000;

// Why a number of a line was refused.
struct CabNumberError {
    enum Kind { NotANumber, OutOfRange } kind;
    QString token;
};

// The cab number convention: the first "." of the token becomes ",", the
// token is read with the decimal comma and scaled by 100, rounded half to even.
// Throws CabNumberError for a token that is no number or comes out of range.
int32_t cabNumberOf(QString token);

} // namespace labels

class TImportCAB {
  public:
    // How an import ended.
    struct Result {
        bool ok = true;
        int line = 0;      // the line (from 1) that stopped it
        QString message;   // why, for the user
        QStringList notes; // objects left out, one line each
    };

    static constexpr int kMaxLines = 65535;

    // Every line in order, up to the first whose number is refused (what was
    // made before it stays).
    Result ImportCabLines(const QStringList& lines);

    // Next number token in 1/100 mm; the token and its comma leave the line.
    static int32_t ReadCabNumber(QString& line);
    // Next text token up to separator; without separator the token is empty and the line stays.
    static QString ReadCabToken(QString& line, QChar separator);
    // The command letter (a null character for an empty line); the line keeps the rest, without blanks.
    static QChar SplitCabCommand(QString& line);

    void ImportCabClear();
    void ImportCabOrientation(QString line);
    void ImportCabOffsets(QString line);
    void ImportCabLabelSize(QString line);
    // False when the text is wider than any label: no object is made.
    bool ImportCabText(QString line);
    // False when the barcode engine refused the data: no object is made.
    bool ImportCabBarcode(QString line);
};
