/*
 * Reads a narrow, common form of UTF-8 XML token by token, either in place from a byte array or
 * through a window filled by a source function. Whatever lies outside that form ends the reading
 * with unsupported_ set, rather than being interpreted loosely. readNext and readElementText try a
 * token from pos_; if that fails they go back to its start, let refill put more bytes behind it
 * and try again, until the source has run dry. Names of open elements are copied, but attributes
 * are views into the bytes and hold only until the next read.
 */
#include "texttable/PlainXmlReader.h"

#include <algorithm>
#include <cstring>

namespace texttable {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// ASCII only: a name with other letters is not of the plain form and is refused.
bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// A name of the plain form with at most one prefix; its end, or null when it is none.
const char* scanName(const char* p, const char* end) {
    // "w:t" passes; "w:", ":t" and "a:b:c" do not. A name that reaches end may have been cut
    // there; the callers need a further character behind it, fail without one and so come to read
    // it again.
    const char* const start = p;
    if (p == end || !isNameStart(*p)) return nullptr;
    while (p < end && isNameChar(*p))
        ++p;
    if (p < end && *p == ':') {
        ++p;
        if (p == end || !isNameStart(*p)) return nullptr;
        while (p < end && isNameChar(*p))
            ++p;
        if (p < end && *p == ':') return nullptr;
    }
    return p > start ? p : nullptr;
}

QByteArrayView prefixOf(QByteArrayView name) {
    const qsizetype colon = name.indexOf(':');
    return colon < 0 ? QByteArrayView() : name.first(colon);
}

QByteArrayView localOf(QByteArrayView name) {
    const qsizetype colon = name.indexOf(':');
    return colon < 0 ? name : name.sliced(colon + 1);
}

// One UTF-8 sequence of a character that XML allows, from p; its length, 0 when it is none.
int utf8Length(const unsigned char* p, const unsigned char* end, char32_t& code) {
    // The lead byte gives the length and the first bits, and each following byte adds six: E2 82
    // AC gives 0x2, 0x82 and then 0x20AC. min is the smallest code that needs this length, so
    // overlong forms such as E0 80 80 are refused.
    const unsigned char c = p[0];
    int n = 0;
    char32_t min = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        code = c & 0x1F;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        code = c & 0x0F;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        code = c & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end counts as none.
    if (end - p < n) return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        code = (code << 6) | (p[i] & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF)
        return 0;
    return n;
}

// Writes one UTF-16 unit, or a surrogate pair above 0xFFFF: 0x1F600 less 0x10000 is 0xF600, which
// gives 0xD83D and 0xDE00. The caller provides the room.
void put(char16_t*& out, char32_t code) {
    if (code < 0x10000) {
        *out++ = char16_t(code);
    } else {
        code -= 0x10000;
        *out++ = char16_t(0xD800 + (code >> 10));
        *out++ = char16_t(0xDC00 + (code & 0x3FF));
    }
}

} // namespace

// Read in steps of this size; a token longer than the window widens it.
constexpr qsizetype kWindow = 256 * 1024;

// The bytes are not copied, so they must outlive the reader.
PlainXmlReader::PlainXmlReader(QByteArrayView data) {
    static const char nothing = 0; // no null pointers for the byte routines
    pos_ = data.isEmpty() ? &nothing : data.data();
    end_ = pos_ + data.size();
    if (!readDeclaration()) stop();
}

// Fills the window and then reads the declaration, starting over with more bytes when it does not
// fit. A damaged declaration looks the same as a cut one, so it is given up only when the source
// has no more.
PlainXmlReader::PlainXmlReader(Source source) : source_(std::move(source)), more_(true) {
    pos_ = end_ = nullptr;
    refill(nullptr);
    while (true) {
        const char* const start = pos_;
        if (readDeclaration()) break;
        if (!refill(start)) {
            stop();
            break;
        }
    }
}

// Final: with done_ set, each later read returns at once, and unsupported_ tells this end from a
// regular one.
PlainXmlReader::TokenType PlainXmlReader::stop() {
    unsupported_ = true;
    done_ = true;
    return NoToken;
}

// Moves the bytes from keep to end_ to the front of the window, reads more behind them and sets
// pos_ to the front. Pointers and views into the window are stale afterwards, so callers start the
// token over. False means that an earlier call already found the source empty.
bool PlainXmlReader::refill(const char* keep) {
    if (!more_) return false;
    const qsizetype kept = keep ? end_ - keep : 0;
    // A token that fills half the window doubles it, so that long ones cost no more than twice their copy.
    const qsizetype size = std::max(kWindow, 2 * kept);
    // The size leaves at least as much room as is kept, so the source is not asked for 0 bytes:
    // 200 KiB kept in a 256 KiB window widen it to 400 KiB.
    if (window_.size() < size) {
        QByteArray wider(size, Qt::Uninitialized);
        // Copied before the old window is replaced, because keep points into it.
        if (kept) std::memcpy(wider.data(), keep, size_t(kept));
        window_ = std::move(wider);
    } else if (kept) {
        std::memmove(window_.data(), keep, size_t(kept));
    }
    const qint64 n = source_(window_.data() + kept, window_.size() - kept);
    if (n <= 0) more_ = false;
    pos_ = window_.constData();
    end_ = pos_ + kept + std::max<qint64>(n, 0);
    // Worth reading again: with more bytes, or knowing that there are no more.
    return true;
}

bool PlainXmlReader::readDeclaration() {
    // Fewer than five bytes are compared as far as they go. Anything that differs from "<?xml"
    // means there is no declaration, which is allowed; a byte order mark also ends up here and is
    // later refused as text outside the root.
    const qsizetype have = std::min<qsizetype>(end_ - pos_, 5);
    if (have > 0 && std::memcmp(pos_, "<?xml", size_t(have)) != 0) return true;
    if (have < 5) return !more_; // perhaps a declaration, cut by the window
    pos_ += 5;
    // version, then encoding and standalone, each at most once and in this order
    static const char* const names[] = {"version", "encoding", "standalone"};
    int next = 0;
    bool versionSeen = false;
    while (true) {
        const char* const before = pos_;
        while (pos_ < end_ && isSpace(*pos_))
            ++pos_;
        if (end_ - pos_ >= 2 && pos_[0] == '?' && pos_[1] == '>') {
            pos_ += 2;
            // An empty declaration is refused, since the version is required.
            return versionSeen;
        }
        // White space must come before each item. This also refuses names that merely begin with
        // "<?xml", such as "<?xml-stylesheet".
        if (pos_ == before) return false;
        const char* nameEnd = scanName(pos_, end_);
        if (!nameEnd) return false;
        const QByteArrayView name(pos_, nameEnd - pos_);
        pos_ = nameEnd;
        while (pos_ < end_ && isSpace(*pos_))
            ++pos_;
        if (pos_ == end_ || *pos_ != '=') return false;
        ++pos_;
        while (pos_ < end_ && isSpace(*pos_))
            ++pos_;
        if (pos_ == end_ || (*pos_ != '"' && *pos_ != '\'')) return false;
        const char quote = *pos_++;
        const char* const valueEnd = static_cast<const char*>(std::memchr(pos_, quote, size_t(end_ - pos_)));
        if (!valueEnd) return false;
        const QByteArrayView value(pos_, valueEnd - pos_);
        pos_ = valueEnd + 1;
        // The search starts behind the last item found, so a repeated or misplaced one runs to 3
        // and is refused: after standalone, next is 3 and nothing more can match.
        int which = next;
        while (which < 3 && name != QByteArrayView(names[which]))
            ++which;
        if (which == 3 || (which > 0 && !versionSeen)) return false;
        if (which == 0 && value != "1.0") return false;
        if (which == 1 && value.compare("UTF-8", Qt::CaseInsensitive) != 0) return false;
        if (which == 2 && value != "yes" && value != "no") return false;
        versionSeen = true;
        next = which + 1;
    }
}

// prefixes_ works as a stack over the open elements and holds names only. That is enough to refuse
// undeclared prefixes; which namespace one stands for is not recorded.
bool PlainXmlReader::prefixDeclared(QByteArrayView prefix) const {
    if (prefix.isEmpty() || prefix == "xml") return true;
    for (const std::string& p : prefixes_)
        if (QByteArrayView(p.data(), qsizetype(p.size())) == prefix) return true;
    return false;
}

// Checks text or an attribute value and, with out given, decodes it into UTF-16. The same checks
// run either way, so a value that passed with a null out can be decoded later without failing.
// After a false result the content of out is of no use.
bool PlainXmlReader::decode(QByteArrayView text, bool attribute, QString* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    char16_t* o = nullptr;
    if (out) {
        // The byte count is room enough: no sequence or reference gives more units than it has
        // bytes, and four bytes become at most two units.
        out->resize(text.size());
        o = reinterpret_cast<char16_t*>(out->data());
    }
    int closingBrackets = 0; // "]]>" is not allowed in text
    while (p < end) {
        const unsigned char c = *p;
        if (c >= 0x20 && c < 0x80 && c != '&' && c != '<') {
            // Two or more "]" directly before ">" are refused. A reference in between resets the
            // count, so "]]&gt;" passes.
            if (c == '>' && closingBrackets >= 2 && !attribute) return false;
            closingBrackets = c == ']' ? closingBrackets + 1 : 0;
            if (o) *o++ = c;
            ++p;
            continue;
        }
        closingBrackets = 0;
        // In attribute values XML turns a literal tab or line break into a space; such values are
        // refused instead of being converted.
        if ((c == '\n' || c == '\t') && !attribute) {
            if (o) *o++ = c;
            ++p;
        } else if (c == '&') {
            const auto* const semicolon =
                static_cast<const unsigned char*>(std::memchr(p, ';', size_t(end - p)));
            if (!semicolon) return false;
            const QByteArrayView name(reinterpret_cast<const char*>(p + 1), semicolon - p - 1);
            char32_t code = 0;
            if (name == "lt") {
                code = '<';
            } else if (name == "gt") {
                code = '>';
            } else if (name == "amp") {
                code = '&';
            } else if (name == "quot") {
                code = '"';
            } else if (name == "apos") {
                code = '\'';
            } else if (name.size() >= 2 && name[0] == '#') {
                const bool hex = name[1] == 'x';
                const QByteArrayView digits = name.sliced(hex ? 2 : 1);
                // Seven digits at most keep code from overflowing, even in hex (0xFFFFFFF); the
                // range is checked after the loop.
                if (digits.isEmpty() || digits.size() > 7) return false;
                for (const char d : digits) {
                    int v;
                    if (d >= '0' && d <= '9')
                        v = d - '0';
                    else if (hex && d >= 'a' && d <= 'f')
                        v = d - 'a' + 10;
                    else if (hex && d >= 'A' && d <= 'F')
                        v = d - 'A' + 10;
                    else
                        return false;
                    code = code * (hex ? 16 : 10) + char32_t(v);
                }
                // Only characters that need no further care: no control characters, no surrogates.
                if (code < 0x20 || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF ||
                    code > 0x10FFFF)
                    return false;
            } else {
                return false;
            }
            if (o) put(o, code);
            p = semicolon + 1;
        } else if (c >= 0x80) {
            char32_t code = 0;
            const int n = utf8Length(p, end, code);
            if (n == 0) return false;
            if (o) put(o, code);
            p += n;
        } else {
            // "<", a carriage return, a tab or a control character: left to QXmlStreamReader.
            return false;
        }
    }
    // Cuts the string down to the units written.
    if (out) out->resize(o - reinterpret_cast<char16_t*>(out->data()));
    return true;
}

// Passes over the text before the next "<" and drops it, but checks it first, so that bad
// characters are not missed in text nobody asks for. Outside the root only white space is allowed.
bool PlainXmlReader::skipText(bool insideRoot) {
    const char* const lt = static_cast<const char*>(std::memchr(pos_, '<', size_t(end_ - pos_)));
    // Text is checked whole: it may end in a piece of a character or of "]]>".
    if (!lt && more_) return false;
    const char* const textEnd = lt ? lt : end_;
    if (insideRoot) {
        if (!decode(QByteArrayView(pos_, textEnd - pos_), false, nullptr)) return false;
    } else {
        for (const char* p = pos_; p < textEnd; ++p)
            if (!isSpace(*p)) return false;
    }
    pos_ = textEnd;
    return true;
}

void PlainXmlReader::setName(QByteArrayView qualified) {
    const QByteArrayView local = localOf(qualified);
    // Copied, so the name stays valid when the window moves.
    name_.assign(local.data(), size_t(local.size()));
}

// Makes the closed element's name the current one and drops the prefixes it declared. The entry is
// read for both before it is removed.
void PlainXmlReader::closeElement() {
    setName(QByteArrayView(open_.back().name.data(), qsizetype(open_.back().name.size())));
    prefixes_.resize(open_.back().prefixes);
    open_.pop_back();
}

bool PlainXmlReader::readStartTag() {
    // pos_ is at the "<" of a start tag.
    const char* const nameEnd = scanName(pos_ + 1, end_);
    if (!nameEnd) return false;
    const QByteArrayView qualified(pos_ + 1, nameEnd - pos_ - 1);
    pos_ = nameEnd;
    // Emptied at each attempt, so views from a cut attempt do not remain. Prefixes added by such
    // an attempt are taken back by readNext.
    attributes_.clear();
    const size_t prefixesBefore = prefixes_.size();
    while (true) {
        const char* const before = pos_;
        while (pos_ < end_ && isSpace(*pos_))
            ++pos_;
        if (pos_ == end_) return false;
        if (*pos_ == '>' || *pos_ == '/') break;
        if (pos_ == before) return false; // attributes are set apart by white space
        const char* const attrEnd = scanName(pos_, end_);
        if (!attrEnd) return false;
        const QByteArrayView name(pos_, attrEnd - pos_);
        pos_ = attrEnd;
        while (pos_ < end_ && isSpace(*pos_))
            ++pos_;
        if (pos_ == end_ || *pos_ != '=') return false;
        ++pos_;
        while (pos_ < end_ && isSpace(*pos_))
            ++pos_;
        if (pos_ == end_ || (*pos_ != '"' && *pos_ != '\'')) return false;
        const char quote = *pos_++;
        const char* const valueEnd = static_cast<const char*>(std::memchr(pos_, quote, size_t(end_ - pos_)));
        if (!valueEnd) return false;
        const QByteArrayView value(pos_, valueEnd - pos_);
        pos_ = valueEnd + 1;
        // Checked now but not decoded: only values that are asked for cost a string.
        if (!decode(value, true, nullptr)) return false;
        // Repeated names are refused, and so are "a:id" and "b:id" together, because the prefixes
        // are not resolved here.
        for (const Attribute& a : attributes_)
            if (a.name == name ||
                (!prefixOf(a.name).isEmpty() && !prefixOf(name).isEmpty() && localOf(a.name) == localOf(name)))
                return false; // two prefixes may name one namespace
        if (name.startsWith("xmlns:")) {
            const QByteArrayView prefix = name.sliced(6);
            // Namespaces in XML 1.0 do not allow a prefix to be undeclared with an empty value,
            // and "xml" and "xmlns" are reserved.
            if (value.isEmpty() || prefix == "xml" || prefix == "xmlns") return false;
            prefixes_.emplace_back(prefix.data(), size_t(prefix.size()));
        } else if (prefixOf(name) == "xmlns") {
            return false;
        }
        attributes_.push_back({name, value});
    }
    // Prefixes may be declared by the element's own attributes.
    if (!prefixDeclared(prefixOf(qualified))) return false;
    for (const Attribute& a : attributes_)
        if (!a.name.startsWith("xmlns:") && !prefixDeclared(prefixOf(a.name))) return false;
    if (*pos_ == '/') {
        if (end_ - pos_ < 2 || pos_[1] != '>') return false;
        pos_ += 2;
        // "<a/>" gives two tokens: the start now, the end at the next readNext.
        pendingEnd_ = true;
    } else {
        ++pos_;
    }
    // Reached only when the whole tag has been read, so a failed attempt leaves open_ untouched.
    // prefixesBefore is the count that closeElement goes back to.
    open_.push_back({std::string(qualified.data(), size_t(qualified.size())), prefixesBefore});
    setName(qualified);
    rootSeen_ = true;
    return true;
}

bool PlainXmlReader::readEndTag() {
    // pos_ is at the "</" of an end tag.
    const char* const nameEnd = scanName(pos_ + 2, end_);
    if (!nameEnd || open_.empty()) return false;
    const QByteArrayView qualified(pos_ + 2, nameEnd - pos_ - 2);
    // Compared with its prefix, byte for byte, as the start tag had it.
    if (qualified != QByteArrayView(open_.back().name.data(), qsizetype(open_.back().name.size()))) return false;
    pos_ = nameEnd;
    while (pos_ < end_ && isSpace(*pos_))
        ++pos_;
    if (pos_ == end_ || *pos_ != '>') return false;
    ++pos_;
    return true;
}

// Returns the next token, or NoToken once the reader has finished or given up. A cut token and an
// unsupported one both fail in nextToken, so the latter ends the reading only after the rest of
// the source has been drawn into the window.
PlainXmlReader::TokenType PlainXmlReader::readNext() {
    if (done_) return NoToken;
    if (pendingEnd_) {
        pendingEnd_ = false;
        closeElement();
        return EndElement;
    }
    // A token that runs past the window is read again after more is read behind it.
    while (true) {
        const char* const start = pos_;
        const size_t prefixes = prefixes_.size();
        const TokenType token = nextToken();
        if (token != NoToken) return token;
        pos_ = start;
        // Takes back the prefixes that a half-read start tag declared; otherwise they would
        // outlive it.
        prefixes_.resize(prefixes);
        if (!refill(start)) return stop();
    }
}

// One attempt at a token. NoToken stands for cut, damaged and unsupported input alike; readNext
// decides whether another attempt is worthwhile.
PlainXmlReader::TokenType PlainXmlReader::nextToken() {
    if (!skipText(!open_.empty())) return NoToken;
    if (pos_ == end_) {
        // The document ends only with the source exhausted, the root seen and each element closed.
        // Empty input therefore counts as unsupported.
        if (more_ || !open_.empty() || !rootSeen_) return NoToken;
        done_ = true;
        return EndDocument;
    }
    if (end_ - pos_ < 2) return NoToken;
    if (pos_[1] == '/') {
        if (!readEndTag()) return NoToken;
        closeElement();
        return EndElement;
    }
    // One root only; comments, CDATA, processing instructions and DOCTYPEs are not read here.
    if ((open_.empty() && rootSeen_) || !readStartTag()) return NoToken;
    return StartElement;
}

// To be called right after a StartElement. It takes the end tag along, so no EndElement follows
// for this element. A child element, a comment or CDATA inside makes the reader stop and return an
// empty string.
QString PlainXmlReader::readElementText() {
    if (done_) return {};
    if (pendingEnd_) {
        // An element written as "<a/>" has no text; this takes its pending end.
        readNext();
        return {};
    }
    QString text;
    while (true) {
        const char* const start = pos_;
        if (elementText(text)) return text;
        pos_ = start;
        if (!refill(start)) {
            stop();
            return {};
        }
    }
}

bool PlainXmlReader::elementText(QString& text) {
    const char* const lt = static_cast<const char*>(std::memchr(pos_, '<', size_t(end_ - pos_)));
    // The next tag must be an end tag that has at least its first two bytes in the window.
    if (!lt || end_ - lt < 2 || lt[1] != '/') return false;
    text = QString();
    if (lt > pos_) {
        // Decoded into the kept buffer first: character references make the bytes many more than the text.
        if (!decode(QByteArrayView(pos_, lt - pos_), false, &text_)) return false;
        // A copy of just the right length, while text_ keeps its larger buffer for the next call.
        text = QString(text_.constData(), text_.size());
    }
    pos_ = lt;
    if (!readEndTag()) return false;
    closeElement();
    return true;
}

// Finds an attribute by its name as written, prefix included, and decodes it on request; namespace
// declarations are passed over. The view refers to the string kept for that position and holds
// until the position is decoded again, for this element or a later one. Call it before the next
// read, which may move the bytes behind the attributes.
QStringView PlainXmlReader::Attributes::value(QLatin1StringView qualifiedName) const {
    const QByteArrayView wanted(qualifiedName.data(), qualifiedName.size());
    for (size_t i = 0; i < xml_.attributes_.size(); ++i) {
        const Attribute& a = xml_.attributes_[i];
        if (a.name != wanted || a.name == "xmlns" || a.name.startsWith("xmlns:")) continue;
        if (xml_.values_.size() <= i) xml_.values_.resize(i + 1);
        QString& value = xml_.values_[i];
        // The result needs no test, because readStartTag has already checked the value in the same
        // mode.
        decode(a.value, true, &value);
        return value;
    }
    return {};
}

} // namespace texttable
