#pragma once
// The commands of the own engraving machines' language: comma-terminated
// commands in 8-bit text, lengths in 1/100 mm, no spaces and no line ends.
// Operator messages are language texts, cut to the lengths the machine's
// display takes.
#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "model/EngraveParameters.h"

namespace machine {

// The language texts a program carries, in Windows-1252, fetched once per output.
struct EngraverTexts {
    QByteArray frameCommand;  // 49: operator command before frame work
    QByteArray cutOutCommand; // 50: operator command before cut-out work
    QByteArray changeTool;    // 234
    QByteArray pressStart;    // 235
    QByteArray pass;          // 236
    QByteArray pause;         // 237
    QByteArray page;          // 242
    QByteArray newMaterial;   // 243
    QByteArray engraving;     // 245
    QByteArray cutOut;        // 246
    QByteArray frame;         // 247
    QByteArray progress;      // 248

    // From the language service.
    static EngraverTexts fromLanguage();
};

// Machine set-up written at the start of each page ("advanced" commands).
struct EngraverSetup {
    bool advancedCommands = false; // UseAdvancedMachineCommands
    bool autoZ = false;            // USEAUTOZ
    bool viceCorrection = false;   // USEVICECORR
    bool rotaryUnit = false;       // USEROTARYUNIT
    int32_t rotaryRadius = 0;      // ROTARYRADIUS
};

// Appends piece and cuts the whole text to limit characters (a short string of that length).
void appendCut(QByteArray& text, QByteArrayView piece, qsizetype limit);

// "P" lift "," depth "," plunge "," delay × 10 "," feed ",".
QByteArray parameterCommand(int32_t lift, int32_t depth, int32_t plunge, int32_t delay, int32_t feed);
// The same text without a heap copy, formatted again only when the values
// change: the ordered output sends it for every pass of every path.
class ParameterCommandText {
  public:
    QByteArrayView operator()(int32_t lift, int32_t depth, int32_t plunge, int32_t delay, int32_t feed);
    // "P" and five numbers with commas, the delay × 10 in 64 bits.
    static constexpr size_t kRoom = 1 + 4 * 12 + 21;
    // The command copied to p, which has room for kRoom bytes (those past the
    // command are scratch); returns its end. Inline: once per pass of every path.
    char* put(char* p, int32_t lift, int32_t depth, int32_t plunge, int32_t delay, int32_t feed) {
        if (size_ == 0 || values_[0] != lift || values_[1] != depth || values_[2] != plunge ||
            values_[3] != delay || values_[4] != feed)
            (*this)(lift, depth, plunge, delay, feed);
        std::memcpy(p, bytes_, kRoom);
        return p + size_;
    }

  private:
    std::array<int32_t, 5> values_{};
    char bytes_[kRoom];
    size_t size_ = 0;
};
// The parameter command of a record's engraving values.
QByteArray parameterCommand(const TEngraveParameters& p);

// The header that follows ":" at the start of every page program.
QByteArray pageHeader(const TEngraveParameters& plate, const EngraverSetup& setup);
// The operator stop before page 2 and later.
QByteArray pageStop(int32_t page, int32_t pageCount, const EngraverTexts& texts);
// The closing block after the last page: plate record and plate size.
QByteArray endBlock(const TEngraveParameters& plate, int32_t plateWidth, int32_t plateHeight);
// The 5 mm lift of a buffered multiple matrix between its pages.
QByteArray liftCommand(const TEngraveParameters& plate);

// Tool prompt of the object writer: tool width in millimetres with the job's decimals.
QByteArray toolPrompt(int32_t toolWidth, int decimals, const EngraverTexts& texts);
// ",W0,S0,D" pause ",t4,D" press start ",S1" inside a pass command.
QByteArray passPauseText(const EngraverTexts& texts);
// Pass k of a multi-pass path run by the machine.
QByteArray multiPassCommand(int32_t k, int32_t zStep, int32_t depth, const TEngraveParameters& p, bool pause,
                            const EngraverTexts& texts);
// Pass k of a cut-out run by the machine.
QByteArray cutOutPassCommand(int32_t k, int32_t step, const TEngraveParameters& p,
                             const EngraverTexts& texts);

// --- Commands of the ordered writer (each pass written out) ---
// Operator stop for a manual tool change; engravingType 1 normal, 2 frame, 3 cut-out.
QByteArray toolChangeStop(uint8_t engravingType, int32_t toolWidth, const EngraverTexts& texts);
// Stop before pass k of passes; the short form before the last pass.
QByteArray orderedPassPause(int32_t k, int32_t passes, bool lastPass, const EngraverTexts& texts);
// "D" progress message.
QByteArray progressMessage(int32_t percent, int32_t k, int32_t passes, const EngraverTexts& texts);

// Length in 1/100 mm as millimetres with "." and the given decimals.
QByteArray millimetres(int32_t length, int decimals, int integerDigits = 1);

} // namespace machine
