/*
 * Builds the text commands that drive the engraver: each function turns values and operator texts
 * into one piece of program text for the caller to join in order. EngraverTexts supplies the
 * display messages, converted to one byte per character so that the limits given to appendCut
 * count characters. Delays go out multiplied by ten, in 64 bits. Only ParameterCommandText keeps
 * state between calls, the last values with their finished command.
 */
#include "machine/EngraverLanguage.h"

#include <charconv>
#include <cstdlib>

#include "core/CodePage.h"
#include "language/LanguageText.h"
#include "machine/CommandWriter.h"

namespace machine {

namespace {

QByteArray text(uint32_t id) {
    return core::toCp1252(GetLanguageText(id));
}

void number(QByteArray& out, int64_t v) {
    appendNumber(out, v);
}

// k formatted "00".
void twoDigits(QByteArray& out, int32_t k) {
    // Only 0 to 9 gets the extra zero: 7 becomes "07", while 12 and 100 stay as they are.
    if (k >= 0 && k < 10) out.append('0');
    number(out, k);
}

} // namespace

EngraverTexts EngraverTexts::fromLanguage() {
    EngraverTexts t;
    t.frameCommand = text(49);
    t.cutOutCommand = text(50);
    t.changeTool = text(234);
    t.pressStart = text(235);
    t.pass = text(236);
    t.pause = text(237);
    t.page = text(242);
    t.newMaterial = text(243);
    t.engraving = text(245);
    t.cutOut = text(246);
    t.frame = text(247);
    t.progress = text(248);
    return t;
}

void appendCut(QByteArray& text, QByteArrayView piece, qsizetype limit) {
    text.append(piece);
    // The limit covers the whole text, prefix included: after "W0,S0,D" (7 characters) a limit of
    // 23 leaves 16 for the message. A text already over the limit loses its own tail.
    if (text.size() > limit) text.truncate(limit);
}

QByteArray millimetres(int32_t length, int decimals, int integerDigits) {
    // Exact: a length of 1/100 mm has at most two decimals in millimetres.
    QByteArray out;
    if (length < 0) out.append('-');
    // Widened first, because the magnitude of the smallest int32_t does not fit in 32 bits. The
    // sign is written separately, so -5 with two decimals still shows it: "-0.05".
    const int64_t a = std::llabs(int64_t(length));
    QByteArray whole;
    number(whole, a / 100);
    while (whole.size() < integerDigits)
        whole.prepend('0');
    out.append(whole);
    if (decimals > 0) {
        out.append('.');
        const int64_t hundredths = a % 100;
        // Digits are cut, not rounded: 128 gives "1.2" with one decimal and "1" with none.
        out.append(char('0' + hundredths / 10));
        if (decimals > 1) out.append(char('0' + hundredths % 10));
        for (int i = 2; i < decimals; ++i)
            out.append('0');
    }
    return out;
}

QByteArrayView ParameterCommandText::operator()(int32_t lift, int32_t depth, int32_t plunge, int32_t delay,
                                                int32_t feed) {
    const std::array<int32_t, 5> values{lift, depth, plunge, delay, feed};
    // size_ stays 0 until the first command is built, so the initial zeros in values_ cannot pass
    // for a cached result. The returned view points into this object, and the next call with other
    // values overwrites it.
    if (size_ > 0 && values == values_) return QByteArrayView(bytes_, qsizetype(size_));
    values_ = values;
    char* p = bytes_;
    *p++ = 'P';
    const auto field = [&p, this](int64_t v) {
        // An int32_t takes at most 11 characters plus its comma, and kRoom keeps 21 for the
        // widened delay, so the fields fit whatever their values.
        p = std::to_chars(p, bytes_ + sizeof bytes_, v).ptr;
        *p++ = ',';
    };
    field(lift);
    field(depth);
    field(plunge);
    field(int64_t(delay) * 10);
    field(feed);
    size_ = size_t(p - bytes_);
    return QByteArrayView(bytes_, qsizetype(size_));
}

QByteArray parameterCommand(int32_t lift, int32_t depth, int32_t plunge, int32_t delay, int32_t feed) {
    // toByteArray copies the bytes before the temporary formatter, which owns them, is destroyed.
    return ParameterCommandText()(lift, depth, plunge, delay, feed).toByteArray();
}

QByteArray parameterCommand(const TEngraveParameters& p) {
    return parameterCommand(p.Height, p.Depth, p.DownSpeed, p.Delay, p.Speed);
}

QByteArray pageHeader(const TEngraveParameters& plate, const EngraverSetup& setup) {
    QByteArray s;
    if (setup.advancedCommands) {
        s.append(setup.autoZ ? "z1," : "z0,");
        s.append(setup.viceCorrection ? "k1," : "k0,");
        // The rotary branch writes its own k0 after the vice setting, so with both on the text
        // holds "k1,k0,a1,".
        s.append(setup.rotaryUnit ? "k0,a1," : "a0,");
        if (setup.rotaryRadius > 0) {
            s.append('r');
            number(s, setup.rotaryRadius);
            s.append(',');
        }
    }
    s.append(parameterCommand(plate));
    return s;
}

QByteArray pageStop(int32_t page, int32_t pageCount, const EngraverTexts& texts) {
    QByteArray s("W0,S0,D");
    // Only the page word is cut; the page numbers and the material text follow at full length.
    appendCut(s, texts.page, 23);
    s.append(' ');
    number(s, page);
    s.append('/');
    number(s, pageCount);
    s.append(' ');
    s.append(texts.newMaterial);
    s.append(",t4,D");
    s.append(texts.pressStart);
    s.append(",S1,");
    return s;
}

QByteArray endBlock(const TEngraveParameters& plate, int32_t plateWidth, int32_t plateHeight) {
    QByteArray s;
    // Kept apart from the next literal: in "\x03D1" the hex escape would also swallow D1.
    s.append('\x03');
    s.append("D1,1,0,P");
    number(s, plate.Height);
    s.append(',');
    number(s, plate.Depth);
    s.append(',');
    number(s, plate.DownSpeed);
    s.append(',');
    number(s, int64_t(plate.Delay) * 10);
    s.append(',');
    number(s, plate.Speed);
    s.append(",B0,300,50,1500,0,800,100,O1,F0,0,X0,1,0,0,0,0,0,S");
    number(s, plateWidth);
    s.append(',');
    number(s, plateHeight);
    s.append(",;;;;;;;;;;;;;");
    return s;
}

QByteArray liftCommand(const TEngraveParameters& plate) {
    // 500 replaces the plate's own lift; the other four values stay those of the plate.
    return parameterCommand(500, plate.Depth, plate.DownSpeed, plate.Delay, plate.Speed);
}

QByteArray toolPrompt(int32_t toolWidth, int decimals, const EngraverTexts& texts) {
    QByteArray s("W0,S0,D");
    appendCut(s, texts.changeTool, 23);
    // One more than the limit before it, so the bracket survives however long the tool text is.
    appendCut(s, "(", 24);
    s.append(millimetres(toolWidth, decimals));
    s.append(" mm) !,t4,D");
    s.append(texts.pressStart);
    s.append(",S1,");
    return s;
}

QByteArray passPauseText(const EngraverTexts& texts) {
    QByteArray s(",W0,S0,D");
    appendCut(s, texts.pause, 24);
    // Each limit after a message grows by the length of the fixed piece (24 + 5 = 29, 45 + 3 =
    // 48), so a long message can never cut off a command. The text ends without a comma because
    // multiPassCommand continues with ",Z".
    appendCut(s, ",t4,D", 29);
    appendCut(s, texts.pressStart, 45);
    appendCut(s, ",S1", 48);
    return s;
}

QByteArray multiPassCommand(int32_t k, int32_t zStep, int32_t depth, const TEngraveParameters& p, bool pause,
                            const EngraverTexts& texts) {
    QByteArray s("B");
    number(s, k);
    if (pause) s.append(passPauseText(texts));
    s.append(",Z");
    number(s, zStep);
    s.append(",0,P");
    number(s, p.Height);
    s.append(',');
    // The depth comes from the caller, not from p.Depth, so it can differ from pass to pass.
    number(s, depth);
    s.append(',');
    number(s, p.DownSpeed);
    s.append(',');
    number(s, int64_t(p.Delay) * 10);
    s.append(',');
    number(s, p.Speed);
    s.append(",b,");
    return s;
}

QByteArray cutOutPassCommand(int32_t k, int32_t step, const TEngraveParameters& p,
                             const EngraverTexts& texts) {
    QByteArray s("B");
    number(s, k);
    s.append(",D");
    s.append(texts.pass);
    s.append(' ');
    number(s, k);
    s.append(",Z");
    number(s, step);
    s.append(",0,WO,P");
    number(s, p.CutOutHeight);
    s.append(',');
    // Depth reached by this pass, multiplied in 64 bits: k 3 with step 150 gives 450. It is not
    // limited to the material thickness here.
    number(s, int64_t(k) * step);
    s.append(',');
    number(s, p.CutOutDownSpeed);
    s.append(',');
    number(s, int64_t(p.CutOutDelay) * 10);
    s.append(',');
    number(s, p.CutOutSpeed);
    s.append(",b,W1,");
    return s;
}

QByteArray toolChangeStop(uint8_t engravingType, int32_t toolWidth, const EngraverTexts& texts) {
    QByteArray s("W0,S0,D");
    appendCut(s, texts.changeTool, 23);
    s.append(' ');
    // Any other type adds no word, and the prompt then shows just the tool width.
    switch (engravingType) {
    case 1:
        appendCut(s, texts.engraving, 40);
        s.append('/');
        break;
    case 3:
        s.append(texts.cutOut);
        break;
    case 2:
        s.append(texts.frame);
        break;
    default:
        break;
    }
    // Two integer digits keep the width in a fixed form: 50 becomes "00.50".
    s.append(millimetres(toolWidth, 2, 2));
    s.append(" mm,t4,S1,");
    return s;
}

QByteArray orderedPassPause(int32_t k, int32_t passes, bool lastPass, const EngraverTexts& texts) {
    QByteArray s("W0,S0,D");
    appendCut(s, texts.pause, 23);
    if (!lastPass) {
        // The text is at most 23 long here, so the blanks end by 34 and the pass word keeps at
        // least 16 characters before the cut at 50.
        appendCut(s, "           ", 34);
        appendCut(s, texts.pass, 50);
        s.append(' ');
        twoDigits(s, k);
        s.append('/');
        twoDigits(s, passes);
    }
    s.append(",t4,S1,");
    return s;
}

QByteArray progressMessage(int32_t percent, int32_t k, int32_t passes, const EngraverTexts& texts) {
    QByteArray s("D");
    appendCut(s, texts.progress, 17);
    s.append(' ');
    QByteArray p;
    number(p, percent);
    // Padded to three digits: 7 percent in pass 2 of 5 reads "007%", the pass word, then "02/05".
    while (p.size() < 3)
        p.prepend('0');
    s.append(p);
    s.append('%');
    s.append(texts.pass);
    s.append(' ');
    twoDigits(s, k);
    s.append('/');
    twoDigits(s, passes);
    s.append(',');
    return s;
}

} // namespace machine
