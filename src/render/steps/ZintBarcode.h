#pragma once
// One libzint symbol as an object with properties: it encodes its data and
// hands the result over as a 24-bit picture. Barcode objects store the
// ordinal of TZBType; its libzint number comes from ZBTypeToZint.
#include <QImage>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

struct zint_symbol;
class TQVObject;

// The barcode symbologies, in stored order.
enum TZBType : uint8_t {
    tBARCODE_CODE11,
    tBARCODE_C25MATRIX,
    tBARCODE_C25INTER,
    tBARCODE_C25IATA,
    tBARCODE_C25LOGIC,
    tBARCODE_C25IND,
    tBARCODE_CODE39,
    tBARCODE_EXCODE39,
    tBARCODE_EANX,
    tBARCODE_EAN128,
    tBARCODE_CODABAR,
    tBARCODE_CODE128,
    tBARCODE_DPLEIT,
    tBARCODE_DPIDENT,
    tBARCODE_CODE16K,
    tBARCODE_CODE49,
    tBARCODE_CODE93,
    tBARCODE_FLAT,
    tBARCODE_RSS14,
    tBARCODE_RSS_LTD,
    tBARCODE_RSS_EXP,
    tBARCODE_TELEPEN,
    tBARCODE_UPCA,
    tBARCODE_UPCE,
    tBARCODE_POSTNET,
    tBARCODE_MSI_PLESSEY,
    tBARCODE_FIM,
    tBARCODE_LOGMARS,
    tBARCODE_PHARMA,
    tBARCODE_PZN,
    tBARCODE_PHARMA_TWO,
    tBARCODE_PDF417,
    tBARCODE_PDF417TRUNC,
    tBARCODE_MAXICODE,
    tBARCODE_QRCODE,
    tBARCODE_CODE128B,
    tBARCODE_AUSPOST,
    tBARCODE_AUSREPLY,
    tBARCODE_AUSROUTE,
    tBARCODE_AUSREDIRECT,
    tBARCODE_ISBNX,
    tBARCODE_RM4SCC,
    tBARCODE_DATAMATRIX,
    tBARCODE_EAN14,
    tBARCODE_CODABLOCKF,
    tBARCODE_NVE18,
    tBARCODE_JAPANPOST,
    tBARCODE_KOREAPOST,
    tBARCODE_RSS14STACK,
    tBARCODE_RSS14STACK_OMNI,
    tBARCODE_RSS_EXPSTACK,
    tBARCODE_PLANET,
    tBARCODE_MICROPDF417,
    tBARCODE_ONECODE,
    tBARCODE_PLESSEY,
    tBARCODE_TELEPEN_NUM,
    tBARCODE_ITF14,
    tBARCODE_KIX,
    tBARCODE_AZTEC,
    tBARCODE_DAFT,
    tBARCODE_MICROQR,
    tBARCODE_HIBC_128,
    tBARCODE_HIBC_39,
    tBARCODE_HIBC_DM,
    tBARCODE_HIBC_QR,
    tBARCODE_HIBC_PDF,
    tBARCODE_HIBC_MICPDF,
    tBARCODE_HIBC_BLOCKF,
    tBARCODE_HIBC_AZTEC,
    tBARCODE_AZRUNE,
    tBARCODE_CODE32,
    tBARCODE_EANX_CC,
    tBARCODE_EAN128_CC,
    tBARCODE_RSS14_CC,
    tBARCODE_RSS_LTD_CC,
    tBARCODE_RSS_EXP_CC,
    tBARCODE_UPCA_CC,
    tBARCODE_UPCE_CC,
    tBARCODE_RSS14STACK_CC,
    tBARCODE_RSS14_OMNI_CC,
    tBARCODE_RSS_EXPSTACK_CC,
    tBARCODE_CHANNEL,
    tBARCODE_CODEONE,
    tBARCODE_GRIDMATRIX
};
constexpr int kZBTypeCount = 84;

// The libzint number of a symbology; an ordinal outside the list gives that of ordinal 0.
int ZBTypeToZint(int ordinal);
// The ordinal of a libzint number; a number outside the list gives 0.
TZBType ZintToZBType(int symbology);

enum TZBRotation : uint8_t { r0, r90, r180, r270 };

enum TZBOutputOption : uint8_t { tBARCODE_NO_ASCII, tBARCODE_BIND, tBARCODE_BOX, tREADER_INIT, tSMALL_TEXT };
// A set of TZBOutputOption: bit n for option n.
using TZBOutputOptions = uint8_t;
constexpr TZBOutputOptions zbOption(TZBOutputOption o) {
    return TZBOutputOptions(1u << o);
}

class TZintBarcode {
  public:
    // Throws std::runtime_error when libzint cannot make a symbol.
    TZintBarcode();
    ~TZintBarcode();
    TZintBarcode(const TZintBarcode&) = delete;
    TZintBarcode& operator=(const TZintBarcode&) = delete;

    // Copies every property with OnChange detached, then calls OnChange once.
    void Assign(const TZintBarcode& source);
    // Drops the last encoding.
    void Clear();
    // Encodes the data; false with ErrorText() when libzint refuses it.
    bool Encode();
    QString ErrorText() const { return errorText_; }
    // Encodes and draws the symbol, scaled by Scale, into target (24 bits per pixel).
    bool DrawToBitmap(QImage& target);
    // Encodes without a picture: the bars (or modules) as rectangles in a
    // frame of frame's size, and the size DrawToBitmap would give the picture;
    // false when the data does not encode or the symbol has other shapes or colours.
    bool EncodeToRectangles(std::vector<QRectF>& bars, QSizeF& frame, QSize& pictureSize);

    // Called after every property change. A handler that throws while Data or
    // BarcodeType is written leaves the old value in place.
    std::function<void(TZintBarcode&)> OnChange;

    TZBType BarcodeType() const;
    void SetBarcodeType(TZBType type);
    QString Data() const;
    void SetData(const QString& data);
    float Scale() const { return scale_; }
    void SetScale(float scale);
    int Height() const;
    void SetHeight(int height);
    int BorderWidth() const;
    void SetBorderWidth(int width);
    TZBOutputOptions OutputOptions() const;
    void SetOutputOptions(TZBOutputOptions options);
    // Windows colour values 0x00BBGGRR.
    uint32_t FGColor() const;
    void SetFGColor(uint32_t color);
    uint32_t BGColor() const;
    void SetBGColor(uint32_t color);
    int Option1() const;
    void SetOption1(int value);
    int Option2() const;
    void SetOption2(int value);
    int Option3() const;
    void SetOption3(int value);
    TZBRotation Rotation() const { return rotation_; }
    void SetRotation(TZBRotation rotation);
    // At most 127 bytes are kept.
    QByteArray Primary() const;
    void SetPrimary(const QByteArray& primary);
    bool ShowHumanReadableText() const;
    void SetShowHumanReadableText(bool show);
    // A new encoding adds rows to the symbol instead of replacing it.
    bool Stacked() const { return stacked_; }
    void SetStacked(bool stacked);

    const zint_symbol* Symbol() const { return symbol_; }

  private:
    void changed();

    zint_symbol* symbol_ = nullptr;
    QByteArray data_; // UTF-8
    TZBRotation rotation_ = r0;
    bool stacked_ = false;
    float scale_ = 1.0f;
    QString errorText_;
};

// The symbol's raster as a 24-bit picture of bitmap_width x bitmap_height, rows copied unchanged.
void CopySymbolBitmap(const zint_symbol* symbol, QImage& bitmap);

// The pixel size of a barcode object's symbol without human-readable text;
// 0 x 0 when its data does not encode.
void GetBarcodeBitmapSize(const TQVObject& object, const QString& unused, int& width, int& height);
