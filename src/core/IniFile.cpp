#include "core/IniFile.h"

#include <algorithm>

namespace core {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QStringView trimmedBlanks(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

QString trimBlanks(QStringView s) {
    return trimmedBlanks(s).toString();
}

// A heading "[name]"; anything after "]" belongs to its line.
bool isSectionHeading(QStringView trimmed) {
    return trimmed.startsWith(u'[') && trimmed.indexOf(u']') > 0;
}

bool isAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

CodePage codePageOf(IniEncoding e) {
    return e == IniEncoding::Cp1250 ? CodePage::Cp1250 : CodePage::Cp1252;
}

IniFileAccess& access() {
    static IniFileAccess a;
    return a;
}

const QString kNoAccess = QStringLiteral("no file access installed");

} // namespace

IniFile::IniFile(const QString& path, IniEncoding encoding, bool detectUtf8) {
    load(path, encoding, detectUtf8);
}

void setIniFileAccess(IniFileAccess a) {
    access() = std::move(a);
}

bool IniFile::load(const QString& path, IniEncoding encoding, bool detectUtf8) {
    path_ = path;
    error_.clear();
    std::optional<QByteArray> bytes;
    if (access().read)
        bytes = access().read(path, error_);
    else
        error_ = kNoAccess;
    if (!bytes) {
        clear();
        encoding_ = encoding;
        unread_ = error_;
        return false;
    }
    loadFromBytes(*bytes, encoding, detectUtf8);
    return true;
}

void IniFile::loadFromBytes(const QByteArray& bytes, IniEncoding encoding, bool detectUtf8) {
    unread_.clear();
    encoding_ = encoding;
    bom_ = false;
    QByteArrayView body(bytes);
    if (body.startsWith("\xEF\xBB\xBF")) {
        bom_ = true;
        encoding_ = IniEncoding::Utf8;
        body = body.sliced(3);
    } else if (detectUtf8 && encoding != IniEncoding::Utf8 && isValidUtf8(body)) {
        // Pure ASCII reads the same either way; keep the 8-bit encoding for writing then.
        if (!isAscii(body)) encoding_ = IniEncoding::Utf8;
    }
    QString text =
        encoding_ == IniEncoding::Utf8 ? QString::fromUtf8(body) : decode8Bit(body, codePageOf(encoding_));
    crlf_ = body.isEmpty() || body.contains("\r\n");
    loadFromText(text);
}

void IniFile::loadFromText(const QString& text) {
    sections_.clear();
    sectionIndex_.clear();
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    auto lineAt = [&lines](qsizetype i) {
        QStringView line = lines[i];
        if (line.endsWith(u'\r')) line.chop(1);
        return line;
    };
    qsizetype count = lines.size();
    if (count > 0 && lineAt(count - 1).isEmpty()) --count; // the final newline
    // The lines of each section are counted first: a language file holds
    // thousands, and growing the lists line by line copied them again and again.
    std::vector<qsizetype> sizes(1, 0);
    for (qsizetype i = 0; i < count; ++i) {
        if (isSectionHeading(trimmedBlanks(lineAt(i))))
            sizes.push_back(0);
        else
            ++sizes.back();
    }
    sections_.reserve(sizes.size());
    sections_.push_back(Section{});
    sections_.back().lines.reserve(size_t(sizes[0]));
    for (qsizetype i = 0; i < count; ++i) {
        const QStringView line = lineAt(i);
        const QStringView t = trimmedBlanks(line);
        if (isSectionHeading(t)) {
            Section s;
            s.name = trimBlanks(t.mid(1, t.indexOf(u']') - 1));
            // Whatever follows "]" is kept, so that saving again gives the same bytes.
            s.raw = line.toString();
            s.lines.reserve(size_t(sizes[sections_.size()]));
            sections_.push_back(std::move(s));
            QString lower = sections_.back().name.toLower();
            if (!sectionIndex_.contains(lower)) sectionIndex_.insert(lower, int(sections_.size() - 1));
            continue;
        }
        Line l;
        qsizetype eq = t.indexOf(u'=');
        if (eq > 0) {
            l.key = trimBlanks(t.left(eq));
            l.value = trimBlanks(t.mid(eq + 1));
        }
        if (l.key.isEmpty()) l.raw = line.toString();
        sections_.back().lines.push_back(std::move(l));
    }
    // First key of a name wins, as in Windows.
    for (auto& s : sections_)
        reindex(s);
    modified_ = false;
}

void IniFile::reindex(Section& s) {
    s.index.clear();
    s.index.reserve(qsizetype(s.lines.size()));
    for (int i = int(s.lines.size()) - 1; i >= 0; --i)
        if (!s.lines[i].key.isEmpty()) s.index.insert(s.lines[i].key.toLower(), i);
}

QString IniFile::toText() const {
    QStringList lines;
    for (size_t si = 0; si < sections_.size(); ++si) {
        const Section& s = sections_[si];
        if (si > 0) lines << (s.raw.isEmpty() ? u'[' + s.name + u']' : s.raw);
        for (const Line& l : s.lines)
            lines << (l.key.isEmpty() ? l.raw : l.key + u'=' + l.value);
    }
    // A line ending in a bare CR reads back whole only with CR LF after it:
    // the reader takes one CR before each LF as part of the line end.
    const bool crlf = crlf_ || std::any_of(lines.cbegin(), lines.cend(),
                                           [](const QString& l) { return l.endsWith(u'\r'); });
    const QString nl = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString out;
    for (const QString& l : lines)
        out += l + nl;
    return out;
}

QByteArray IniFile::toBytes() const {
    QString text = toText();
    if (encoding_ == IniEncoding::Utf8)
        return (bom_ ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
    QByteArray bytes = encode8Bit(text, codePageOf(encoding_));
    // A letter the code page lacks would come back as "?", and 8-bit bytes that
    // happen to form valid UTF-8 ("ß" and a no-break space are DF A0) as other
    // letters: such a file is written as UTF-8 with its mark, which every reading honours.
    if (decode8Bit(bytes, codePageOf(encoding_)) != text || (!isAscii(bytes) && isValidUtf8(bytes)))
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    return bytes;
}

bool IniFile::save() const {
    error_.clear();
    if (path_.isEmpty()) return false;
    if (!access().read || !access().write) {
        error_ = kNoAccess;
        return false;
    }
    if (!unread_.isEmpty()) {
        error_ = unread_;
        return false;
    }
    const QByteArray b = toBytes();
    // A file that holds these bytes already is not written again: each durable
    // write waits for the disk, and the start saves its settings unchanged.
    QString unread;
    if (access().read(path_, unread) == b) {
        modified_ = false;
        return true;
    }
    error_ = access().write(path_, b);
    if (!error_.isEmpty()) return false;
    modified_ = false;
    return true;
}

bool IniFile::saveAs(const QString& path) {
    path_ = path;
    return save();
}

const IniFile::Section* IniFile::findSection(const QString& name) const {
    auto it = sectionIndex_.constFind(name.trimmed().toLower());
    return it == sectionIndex_.constEnd() ? nullptr : &sections_[*it];
}

IniFile::Section* IniFile::findSection(const QString& name) {
    auto it = sectionIndex_.constFind(name.trimmed().toLower());
    return it == sectionIndex_.constEnd() ? nullptr : &sections_[*it];
}

IniFile::Section& IniFile::sectionFor(const QString& name) {
    if (Section* s = findSection(name)) return *s;
    if (sections_.empty()) sections_.push_back(Section{});
    Section s;
    s.name = name.trimmed();
    sections_.push_back(std::move(s));
    sectionIndex_.insert(sections_.back().name.toLower(), int(sections_.size() - 1));
    return sections_.back();
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    const Section* s = findSection(section);
    if (!s) return def;
    auto it = s->index.constFind(key.trimmed().toLower());
    if (it == s->index.constEnd()) return def;
    QString v = s->lines[*it].value;
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    if (v.size() > kMaxValueLength) {
        v.truncate(kMaxValueLength);
        // A character outside the BMP that straddles the cut goes whole.
        if (v.back().isHighSurrogate()) v.chop(1);
    }
    return v;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    QString s = readString(section, key, QString()).trimmed();
    bool neg = false;
    QStringView v(s);
    if (v.startsWith(u'-') || v.startsWith(u'+')) {
        neg = v.front() == u'-';
        v = v.mid(1);
    }
    int base = 10;
    if (v.startsWith(u'$'))
        base = 16, v = v.mid(1);
    else if (v.size() > 2 && v[0] == u'0' && (v[1] == u'x' || v[1] == u'X'))
        base = 16, v = v.mid(2);
    // Digits only: a second sign or blanks inside make no number.
    auto isDigit = [base](QChar c) {
        return (c >= u'0' && c <= u'9') ||
               (base == 16 && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')));
    };
    if (v.isEmpty() || !std::all_of(v.begin(), v.end(), isDigit)) return def;
    bool ok = false;
    qlonglong n = v.toLongLong(&ok, base);
    if (!ok || n > 0xFFFFFFFFLL) return def;
    if (neg) n = -n;
    if (base == 16 && n > 0x7FFFFFFF) n = qint32(quint32(n)); // "$FFFFFFFF" is -1
    if (n > 2147483647LL || n < -2147483648LL) return def;
    return int(n);
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& given) {
    // Reading takes blanks off either end and a pair of quotes round the
    // value: such a value goes in quotes, which reading takes off again.
    const bool quoted = given.size() >= 2 && (given.front() == u'"' || given.front() == u'\'') &&
                        given.back() == given.front();
    const QString value = !given.isEmpty() && (quoted || isBlank(given.front()) || isBlank(given.back()))
                              ? u'"' + given + u'"'
                              : given;
    Section& s = sectionFor(section);
    auto it = s.index.constFind(key.trimmed().toLower());
    if (it != s.index.constEnd()) {
        s.lines[*it].value = value;
    } else {
        Line l;
        l.key = key.trimmed();
        l.value = value;
        // New keys go after the last key of the section, before trailing blank lines.
        int pos = int(s.lines.size());
        while (pos > 0 && s.lines[pos - 1].key.isEmpty() && s.lines[pos - 1].raw.trimmed().isEmpty())
            --pos;
        // Only keyless blank lines follow pos: no index entry moves.
        s.index.insert(l.key.toLower(), pos);
        s.lines.insert(s.lines.begin() + pos, std::move(l));
    }
    modified_ = true;
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString& section) const {
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    return s && s->index.contains(key.trimmed().toLower());
}

QStringList IniFile::sections() const {
    QStringList out;
    for (size_t i = 1; i < sections_.size(); ++i)
        out << sections_[i].name;
    return out;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList out;
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (!l.key.isEmpty()) out << l.key;
    return out;
}

void IniFile::eraseSection(const QString& section) {
    QString lower = section.trimmed().toLower();
    bool erased = false;
    for (size_t i = 1; i < sections_.size();) {
        if (sections_[i].name.toLower() == lower) {
            sections_.erase(sections_.begin() + i);
            erased = true;
        } else {
            ++i;
        }
    }
    if (!erased) return;
    sectionIndex_.clear();
    for (size_t i = sections_.size(); i-- > 1;)
        sectionIndex_.insert(sections_[i].name.toLower(), int(i));
    modified_ = true;
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    Section* s = findSection(section);
    if (!s) return;
    QString lower = key.trimmed().toLower();
    auto before = s->lines.size();
    std::erase_if(s->lines, [&](const Line& l) { return !l.key.isEmpty() && l.key.toLower() == lower; });
    if (s->lines.size() != before) {
        reindex(*s);
        modified_ = true;
    }
}

void IniFile::clear() {
    sections_.clear();
    sectionIndex_.clear();
    sections_.push_back(Section{});
    modified_ = true;
}

QString unquoteAcute(const QString& stored) {
    const QChar acute(0x00B4);
    QString s = stored;
    // Inside the outer pair, a doubled accent is a line break: a raw one would end the INI line.
    if (s.size() >= 2 && s.front() == acute && s.back() == acute) {
        s = s.mid(1, s.size() - 2);
        s.replace(QString(2, acute), QStringLiteral("\n"));
    }
    s.remove(acute);
    return s;
}

QString quoteAcute(const QString& value) {
    const QChar acute(0x00B4);
    QString s = value;
    s.remove(acute); // would be lost on reading anyway, and must not pair with a line break
    s.replace(u'\n', QString(2, acute));
    return acute + s + acute;
}

} // namespace core
