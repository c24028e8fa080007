#pragma once
// Windows profile files (INI) with the rules of the Windows profile interface:
// section and key names match without regard to case, blanks around keys and
// values are removed, a value in a pair of double or single quotes keeps its
// blanks and loses the quotes, values read are cut at 2047 characters, and the
// order of sections, keys and other lines is kept when the file is written.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "core/CodePage.h"

namespace core {

enum class IniEncoding {
    Cp1252,
    Cp1250,
    Utf8,
};

class IniFile {
  public:
    static constexpr int kMaxValueLength = 2047;

    IniFile() = default;
    // Reads path when it exists; a missing file gives an empty profile with that path.
    explicit IniFile(const QString& path, IniEncoding encoding = IniEncoding::Cp1252, bool detectUtf8 = true);

    // Reads the file; false when it cannot be read (the profile is then empty,
    // and errorString() says why unless nothing lies under the name). A file
    // that lies there but was not read is never written over by save(): the
    // entries it holds would be lost.
    // With detectUtf8 a file that starts with a UTF-8 mark or decodes as valid
    // UTF-8 is read as UTF-8, any other in the 8-bit code page.
    bool load(const QString& path, IniEncoding encoding = IniEncoding::Cp1252, bool detectUtf8 = true);
    void loadFromBytes(const QByteArray& bytes, IniEncoding encoding = IniEncoding::Cp1252,
                       bool detectUtf8 = true);
    void loadFromText(const QString& text);

    QByteArray toBytes() const;
    QString toText() const;
    // Writes atomically to the path it was read from; false (old file kept) on
    // failure, with errorString() saying why.
    bool save() const;
    bool saveAs(const QString& path);
    // Why the last load or save by path failed, in the user's words; empty after success.
    QString errorString() const { return error_; }

    QString fileName() const { return path_; }
    void setFileName(const QString& path) {
        if (path != path_) unread_.clear();
        path_ = path;
    }
    IniEncoding encoding() const { return encoding_; }
    void setEncoding(IniEncoding e) { encoding_ = e; }
    bool isModified() const { return modified_; }

    QString readString(const QString& section, const QString& key, const QString& def = QString()) const;
    // Decimal, with one optional sign; "$1F" and "0x1F" as hexadecimal. Anything
    // else, or a number beyond 32 bits, gives def.
    int readInteger(const QString& section, const QString& key, int def) const;
    // Any non-zero number reads true; a non-number gives def.
    bool readBool(const QString& section, const QString& key, bool def) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;
    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);
    void clear();

  private:
    struct Line {
        QString key;   // empty for lines that are no key
        QString value; // raw value, trimmed
        QString raw;   // the line as read, for lines that are no key
    };
    struct Section {
        QString name; // empty name: lines before the first section
        QString raw;  // the heading line as read; empty for a section made by writing
        std::vector<Line> lines;
        QHash<QString, int> index; // lower-case key -> first line
    };
    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    Section& sectionFor(const QString& name);
    static void reindex(Section& s);

    QString path_;
    IniEncoding encoding_ = IniEncoding::Cp1252;
    bool crlf_ = true;
    bool bom_ = false;
    mutable bool modified_ = false;
    mutable QString error_;
    QString unread_; // why the file under path_ was not read; empty when it was or is not there
    std::vector<Section> sections_;
    QHash<QString, int> sectionIndex_; // lower-case name -> index
};

// How profiles reach their files by path. The program installs its reader of
// named files (it never waits and takes only a regular file) and its one
// durable writer at start; without them nothing is read or written by path.
struct IniFileAccess {
    // The file's bytes; nothing with why (why empty: nothing lies under the name).
    std::function<std::optional<QByteArray>(const QString& path, QString& why)> read;
    // The bytes whole under path; why not in the user's words, empty when written.
    std::function<QString(const QString& path, const QByteArray& bytes)> write;
};
void setIniFileAccess(IniFileAccess access);

// Strings that must keep their outer blanks are stored between two "´" (0xB4);
// every "´" is removed when such a value is read. A line break is stored as
// "´´" between the outer pair, so that the value stays on its line.
QString unquoteAcute(const QString& stored);
QString quoteAcute(const QString& value);

} // namespace core
