/*
 * Turns text into a barcode through one libzint symbol that the object creates and frees. Most
 * settings live in that symbol, while the data, rotation, scale and stacking flag are held beside
 * it and applied on encoding or drawing. Setters store a value and run the change handler; they
 * don't encode. DrawToBitmap encodes, copies the raster and scales it, whereas EncodeToRectangles
 * asks libzint for vector output and yields bars. The size routine at the end runs the same
 * drawing path on a temporary symbol.
 */
#include "render/steps/ZintBarcode.h"

#include <zint.h>

#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "core/Rounding.h"
#include "model/QVObject.h"

namespace {

// libzint numbers by ordinal. Several names are the library's legacy
// spellings of today's symbologies (C25STANDARD, GS1_128, DBAR_*, PDF417COMP, USPS_IMAIL).
constexpr std::array<int, kZBTypeCount> kZintNumbers{BARCODE_CODE11,
                                                     BARCODE_C25MATRIX,
                                                     BARCODE_C25INTER,
                                                     BARCODE_C25IATA,
                                                     BARCODE_C25LOGIC,
                                                     BARCODE_C25IND,
                                                     BARCODE_CODE39,
                                                     BARCODE_EXCODE39,
                                                     BARCODE_EANX,
                                                     BARCODE_EAN128,
                                                     BARCODE_CODABAR,
                                                     BARCODE_CODE128,
                                                     BARCODE_DPLEIT,
                                                     BARCODE_DPIDENT,
                                                     BARCODE_CODE16K,
                                                     BARCODE_CODE49,
                                                     BARCODE_CODE93,
                                                     BARCODE_FLAT,
                                                     BARCODE_RSS14,
                                                     BARCODE_RSS_LTD,
                                                     BARCODE_RSS_EXP,
                                                     BARCODE_TELEPEN,
                                                     BARCODE_UPCA,
                                                     BARCODE_UPCE,
                                                     BARCODE_POSTNET,
                                                     BARCODE_MSI_PLESSEY,
                                                     BARCODE_FIM,
                                                     BARCODE_LOGMARS,
                                                     BARCODE_PHARMA,
                                                     BARCODE_PZN,
                                                     BARCODE_PHARMA_TWO,
                                                     BARCODE_PDF417,
                                                     BARCODE_PDF417TRUNC,
                                                     BARCODE_MAXICODE,
                                                     BARCODE_QRCODE,
                                                     BARCODE_CODE128B,
                                                     BARCODE_AUSPOST,
                                                     BARCODE_AUSREPLY,
                                                     BARCODE_AUSROUTE,
                                                     BARCODE_AUSREDIRECT,
                                                     BARCODE_ISBNX,
                                                     BARCODE_RM4SCC,
                                                     BARCODE_DATAMATRIX,
                                                     BARCODE_EAN14,
                                                     BARCODE_CODABLOCKF,
                                                     BARCODE_NVE18,
                                                     BARCODE_JAPANPOST,
                                                     BARCODE_KOREAPOST,
                                                     BARCODE_RSS14STACK,
                                                     BARCODE_RSS14STACK_OMNI,
                                                     BARCODE_RSS_EXPSTACK,
                                                     BARCODE_PLANET,
                                                     BARCODE_MICROPDF417,
                                                     BARCODE_ONECODE,
                                                     BARCODE_PLESSEY,
                                                     BARCODE_TELEPEN_NUM,
                                                     BARCODE_ITF14,
                                                     BARCODE_KIX,
                                                     BARCODE_AZTEC,
                                                     BARCODE_DAFT,
                                                     BARCODE_MICROQR,
                                                     BARCODE_HIBC_128,
                                                     BARCODE_HIBC_39,
                                                     BARCODE_HIBC_DM,
                                                     BARCODE_HIBC_QR,
                                                     BARCODE_HIBC_PDF,
                                                     BARCODE_HIBC_MICPDF,
                                                     BARCODE_HIBC_BLOCKF,
                                                     BARCODE_HIBC_AZTEC,
                                                     BARCODE_AZRUNE,
                                                     BARCODE_CODE32,
                                                     BARCODE_EANX_CC,
                                                     BARCODE_EAN128_CC,
                                                     BARCODE_RSS14_CC,
                                                     BARCODE_RSS_LTD_CC,
                                                     BARCODE_RSS_EXP_CC,
                                                     BARCODE_UPCA_CC,
                                                     BARCODE_UPCE_CC,
                                                     BARCODE_RSS14STACK_CC,
                                                     BARCODE_RSS14_OMNI_CC,
                                                     BARCODE_RSS_EXPSTACK_CC,
                                                     BARCODE_CHANNEL,
                                                     BARCODE_CODEONE,
                                                     BARCODE_GRIDMATRIX};

// libzint's flags in the order of TZBOutputOption.
constexpr std::array<int, 5> kOutputFlags{BARCODE_NO_ASCII, BARCODE_BIND, BARCODE_BOX, READER_INIT,
                                          SMALL_TEXT};

// Indexed by TZBRotation, so the order must follow that enum: r90 is 1 and picks 90.
constexpr int kAngles[] = {0, 90, 180, 270};

// Masking off the top byte keeps the text at six digits. Windows red, 0x000000FF, becomes
// "0000ff".
void writeColour(char* field, uint32_t colour) {
    // The Windows value as six hex digits: libzint reads them as RGB and writes its raster
    // in that byte order, which a BGR picture reads back as the colour written.
    std::snprintf(field, 10, "%.6x", unsigned(colour & 0xFFFFFFu));
}

// Reverses writeColour: "0000ff" gives 0xFF, Windows red again.
uint32_t readColour(const char* field) {
    return uint32_t(std::strtoul(field, nullptr, 16));
}

// Codes below ZINT_ERROR are warnings that still come with a usable symbol, so they count as
// success. A file access error is let through as well.
bool isError(int result) {
    return result >= ZINT_ERROR && result != ZINT_ERROR_FILE_ACCESS;
}

} // namespace

// The table and TZBType must keep the same order, because the ordinal is used directly as the
// index: 8 is tBARCODE_EANX and gives BARCODE_EANX. Both -1 and 84 fall back to BARCODE_CODE11.
int ZBTypeToZint(int ordinal) {
    return ordinal >= 0 && ordinal < kZBTypeCount ? kZintNumbers[size_t(ordinal)] : kZintNumbers[0];
}

// Searches the table from the front. A result of 0 may mean Code 11 or an unknown number; the
// caller can't tell which.
TZBType ZintToZBType(int symbology) {
    for (int i = 0; i < kZBTypeCount; ++i)
        if (kZintNumbers[size_t(i)] == symbology) return TZBType(i);
    return TZBType(0);
}

// Writes the starting values straight into the symbol, without changed(), since no handler can be
// attached yet.
TZintBarcode::TZintBarcode() {
    symbol_ = ZBarcode_Create();
    if (!symbol_) throw std::runtime_error("Can not create internal symbol structure");
    symbol_->show_hrt = 1;
    // data_ holds UTF-8, so libzint has to read the bytes as Unicode text and not as raw data.
    symbol_->input_mode = UNICODE_MODE;
    data_ = QByteArrayLiteral("123456789");
}

// Copying is deleted in the class, so the symbol has a single owner and is freed once.
TZintBarcode::~TZintBarcode() {
    if (symbol_) ZBarcode_Delete(symbol_);
}

// Runs after the new value is stored, so the handler sees it. An exception from the handler passes
// through to whoever called the setter.
void TZintBarcode::changed() {
    if (OnChange) OnChange(*this);
}

// Goes through the setters, so values are converted as usual; the height, for one, travels as a
// whole number. The source's handler, error text and finished encoding are not taken over.
void TZintBarcode::Assign(const TZintBarcode& s) {
    if (&s == this) return;
    auto handler = std::move(OnChange);
    // A moved-from std::function may still hold something, so it is emptied explicitly. Otherwise
    // the handler could run for each of the fifteen setters on a half-copied object.
    OnChange = nullptr;
    SetBarcodeType(s.BarcodeType());
    SetData(s.Data());
    SetScale(s.Scale());
    SetHeight(s.Height());
    SetBorderWidth(s.BorderWidth());
    SetOutputOptions(s.OutputOptions());
    SetFGColor(s.FGColor());
    SetBGColor(s.BGColor());
    SetOption1(s.Option1());
    SetOption2(s.Option2());
    SetOption3(s.Option3());
    SetRotation(s.Rotation());
    SetPrimary(s.Primary());
    SetShowHumanReadableText(s.ShowHumanReadableText());
    SetStacked(s.Stacked());
    OnChange = std::move(handler);
    // The handler is back in place by now and sees the complete set of properties.
    changed();
}

// Frees the raster and the encoded rows but keeps the settings, so the symbol can be encoded again
// at once.
void TZintBarcode::Clear() {
    if (symbol_) ZBarcode_Clear(symbol_);
}

// A warning from libzint returns true and leaves the error text empty; the text is filled just for
// a refusal.
bool TZintBarcode::Encode() {
    errorText_.clear();
    // When stacking, the earlier rows must survive, because libzint adds the new ones to them.
    // Without stacking, leftovers would mix into the new symbol.
    if (!stacked_) ZBarcode_Clear(symbol_);
    const int result =
        ZBarcode_Encode_and_Buffer(symbol_, reinterpret_cast<const unsigned char*>(data_.constData()),
                                   int(data_.size()), kAngles[rotation_ & 3]);
    if (!isError(result)) return true;
    // The length is limited to the field, so the read ends there even if no terminator is found.
    errorText_ = QString::fromUtf8(symbol_->errtxt, int(strnlen(symbol_->errtxt, sizeof symbol_->errtxt)));
    return false;
}

// Encodes afresh on each call. If that fails, target keeps its former picture.
bool TZintBarcode::DrawToBitmap(QImage& target) {
    if (!Encode()) return false;
    QImage symbol;
    CopySymbolBitmap(symbol_, symbol);
    // Encoding can succeed without leaving a raster; the caller then gets true with a null picture
    // and must check for it.
    if (symbol.isNull()) {
        target = QImage();
        return true;
    }
    // A raster 100 pixels wide at scale 1.5 becomes 150 wide. At scale 1 the sizes agree and the
    // raster is handed over as it is.
    const int w = core::roundHalfEven(symbol.width() * double(scale_));
    const int h = core::roundHalfEven(symbol.height() * double(scale_));
    // The fast transformation picks nearest pixels, so bar edges gain no blended colours. At 1.5 a
    // bar one pixel wide comes out one or two pixels wide.
    target = (w == symbol.width() && h == symbol.height())
                 ? symbol
                 : symbol.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return true;
}

// On false, frame and pictureSize are unchanged, but bars may already hold some rectangles and
// must be ignored. The return value is the sole report, as the error text stays empty.
bool TZintBarcode::EncodeToRectangles(std::vector<QRectF>& bars, QSizeF& frame, QSize& pictureSize) {
    bars.clear();
    errorText_.clear();
    if (!stacked_) ZBarcode_Clear(symbol_);
    const int result =
        ZBarcode_Encode_and_Buffer_Vector(symbol_, reinterpret_cast<const unsigned char*>(data_.constData()),
                                          int(data_.size()), kAngles[rotation_ & 3]);
    if (isError(result) || !symbol_->vector) return false;
    const zint_vector& v = *symbol_->vector;
    // Strings are the human-readable text, so a symbol that would print some is refused here
    // unless that text is switched off first. Hexagons and circles can't be expressed as bars.
    if (v.hexagons || v.circles || v.strings || v.width <= 0 || v.height <= 0) return false;
    for (const zint_vector_rect* r = v.rectangles; r; r = r->next) {
        // -1 marks the plain foreground colour; a rectangle with its own colour would lose it in
        // the list.
        if (r->colour != -1) return false;
        bars.emplace_back(r->x, r->y, r->width, r->height);
    }
    // The frame stays in unscaled vector units, like the bars; the scale goes into pictureSize
    // alone.
    frame = QSizeF(v.width, v.height);
    // The library's raster has a pixel to the vector unit.
    auto pixels = [this](float units) {
        // Taking off 1e-4 keeps float noise from adding a pixel: 100.00005 gives 100, while 100.5
        // gives 101. Rounding up comes before scaling, as DrawToBitmap also scales whole pixels;
        // 101 at scale 2 is 202.
        return core::roundHalfEven(int(std::ceil(double(units) - 1e-4)) * double(scale_));
    };
    pictureSize = QSize(pixels(v.width), pixels(v.height));
    return true;
}

// --- Properties ---

TZBType TZintBarcode::BarcodeType() const {
    // The symbol stores just the libzint number, so a type set from outside the list reads back as
    // tBARCODE_CODE11.
    return ZintToZBType(symbol_->symbology);
}

// The handler can reject the type by throwing: the old number is put back and the exception goes
// on to the caller. The handler isn't called again for the restored value.
void TZintBarcode::SetBarcodeType(TZBType type) {
    const int old = symbol_->symbology;
    symbol_->symbology = ZBTypeToZint(type);
    try {
        changed();
    } catch (...) {
        symbol_->symbology = old;
        throw;
    }
}

QString TZintBarcode::Data() const {
    return QString::fromUtf8(data_);
}

// Follows the same pattern as SetBarcodeType, with the old bytes kept aside until the handler has
// accepted the new ones.
void TZintBarcode::SetData(const QString& data) {
    QByteArray old = std::exchange(data_, data.toUtf8());
    try {
        changed();
    } catch (...) {
        data_ = std::move(old);
        throw;
    }
}

// The factor is not given to libzint; it takes effect when a finished raster or picture size is
// scaled.
void TZintBarcode::SetScale(float scale) {
    scale_ = scale;
    changed();
}

int TZintBarcode::Height() const {
    return core::roundHalfEven(symbol_->height);
}

// 0 leaves the height to libzint.
void TZintBarcode::SetHeight(int height) {
    symbol_->height = float(height);
    changed();
}

int TZintBarcode::BorderWidth() const {
    return symbol_->border_width;
}

void TZintBarcode::SetBorderWidth(int width) {
    symbol_->border_width = width;
    changed();
}

// Translates libzint's flags into bit positions: BARCODE_BOX is entry 2 of the table and sets bit
// value 4. Flags outside the table are not reported.
TZBOutputOptions TZintBarcode::OutputOptions() const {
    TZBOutputOptions set = 0;
    for (size_t i = 0; i < kOutputFlags.size(); ++i)
        if (symbol_->output_options & kOutputFlags[i]) set |= TZBOutputOptions(1u << i);
    return set;
}

// Replaces the whole flag word, so a libzint flag outside the table is cleared. The value 5 sets
// BARCODE_NO_ASCII and BARCODE_BOX; bits above the fifth are ignored.
void TZintBarcode::SetOutputOptions(TZBOutputOptions options) {
    int flags = 0;
    for (size_t i = 0; i < kOutputFlags.size(); ++i)
        if (options & (1u << i)) flags |= kOutputFlags[i];
    symbol_->output_options = flags;
    changed();
}

uint32_t TZintBarcode::FGColor() const {
    return readColour(symbol_->fgcolour);
}

// The top byte is not kept: 0x02FF0000 reads back as 0x00FF0000.
void TZintBarcode::SetFGColor(uint32_t color) {
    writeColour(symbol_->fgcolour, color);
    changed();
}

uint32_t TZintBarcode::BGColor() const {
    return readColour(symbol_->bgcolour);
}

void TZintBarcode::SetBGColor(uint32_t color) {
    writeColour(symbol_->bgcolour, color);
    changed();
}

int TZintBarcode::Option1() const {
    return symbol_->option_1;
}

// The meaning of the three option numbers depends on the symbology; for QR Code, the first is the
// error correction level and the second the version. Values are stored unchecked.
void TZintBarcode::SetOption1(int value) {
    symbol_->option_1 = value;
    changed();
}

int TZintBarcode::Option2() const {
    return symbol_->option_2;
}

void TZintBarcode::SetOption2(int value) {
    symbol_->option_2 = value;
    changed();
}

int TZintBarcode::Option3() const {
    return symbol_->option_3;
}

void TZintBarcode::SetOption3(int value) {
    symbol_->option_3 = value;
    changed();
}

// The next encoding looks up the angle, so a raster already made keeps its direction.
void TZintBarcode::SetRotation(TZBRotation rotation) {
    rotation_ = rotation;
    changed();
}

QByteArray TZintBarcode::Primary() const {
    return QByteArray(symbol_->primary, int(strnlen(symbol_->primary, sizeof symbol_->primary)));
}

// The cut is made in bytes and leaves room for the terminator, which libzint and Primary() rely on
// to find the end.
void TZintBarcode::SetPrimary(const QByteArray& primary) {
    const size_t n = std::min<size_t>(size_t(primary.size()), sizeof symbol_->primary - 1);
    std::memcpy(symbol_->primary, primary.constData(), n);
    symbol_->primary[n] = '\0';
    changed();
}

bool TZintBarcode::ShowHumanReadableText() const {
    return symbol_->show_hrt == 1;
}

void TZintBarcode::SetShowHumanReadableText(bool show) {
    symbol_->show_hrt = show ? 1 : 0;
    changed();
}

// Switching this on keeps the rows already encoded, so call Clear() first to start an empty stack.
void TZintBarcode::SetStacked(bool stacked) {
    stacked_ = stacked;
    changed();
}

// --- Free routines ---

void CopySymbolBitmap(const zint_symbol* symbol, QImage& bitmap) {
    if (!symbol || !symbol->bitmap || symbol->bitmap_width <= 0 || symbol->bitmap_height <= 0) {
        bitmap = QImage();
        return;
    }
    // The rows are libzint's RGB bytes read as BGR, which matches the digit order used by
    // writeColour. Another format would swap red and blue.
    bitmap = QImage(symbol->bitmap_width, symbol->bitmap_height, QImage::Format_BGR888);
    if (bitmap.isNull()) return;
    const size_t rowBytes = size_t(symbol->bitmap_width) * 3;
    // Copied row by row because QImage pads its lines to four bytes: at 101 pixels libzint's row
    // has 303 bytes, the picture's 304.
    for (int y = 0; y < symbol->bitmap_height; ++y)
        std::memcpy(bitmap.scanLine(y), symbol->bitmap + rowBytes * size_t(y), rowBytes);
}

// Measures at scale 1 with no rotation and the height left to libzint, whatever the object says
// about these. The object's Barcode and Zint parts must exist.
void GetBarcodeBitmapSize(const TQVObject& o, const QString&, int& width, int& height) {
    width = height = 0;
    TZintBarcode barcode;
    barcode.SetHeight(0);
    barcode.Clear();
    barcode.SetData(o.Barcode->Data);
    barcode.SetBarcodeType(TZBType(o.Zint->BarcodeType));
    barcode.SetFGColor(o.Zint->ForeColor);
    barcode.SetBGColor(o.Zint->BackColor);
    barcode.SetOption1(o.Zint->Option1);
    barcode.SetOption2(o.Zint->Option2);
    barcode.SetOption3(o.Zint->Option3);
    // Readable text would add to the measured height.
    barcode.SetShowHumanReadableText(false);
    QImage bitmap;
    if (!barcode.DrawToBitmap(bitmap)) return;
    width = bitmap.width();
    height = bitmap.height();
}
