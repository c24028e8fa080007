#pragma once
// A lean reader of the plain XML that workbook parts are written in, with the
// few calls of QXmlStreamReader that the workbook reader uses: UTF-8 without a
// byte-order mark, elements (names of ASCII letters, digits, "_", "-", "." and
// one declared prefix), attributes, text with character references and the
// five predefined entities, and an XML declaration. Text between elements is
// checked and skipped; readElementText() gives an element's text. It reads
// from bytes in memory or in steps from a source, keeping only a window of it.
//
// It reports no errors of its own: anything else, well-formed or not (a
// DOCTYPE, comments, CDATA, processing instructions, carriage returns or tabs
// where XML would change them, a damaged document), stops it with
// unsupported() set, and the caller reads the part with QXmlStreamReader,
// which gives the same tokens and reports every error.
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>
#include <string>
#include <vector>

namespace texttable {

class PlainXmlReader {
  public:
    enum TokenType { NoToken, StartElement, EndElement, EndDocument };

    // Fills to with up to max bytes; 0 at the end (or on a failure, which its owner notes).
    using Source = std::function<qint64(char* to, qint64 max)>;

    explicit PlainXmlReader(QByteArrayView data);
    explicit PlainXmlReader(Source source);

    bool atEnd() const { return done_; }
    TokenType readNext();
    // The local name of the element of the last start or end token.
    QLatin1StringView name() const { return QLatin1StringView(name_.data(), qsizetype(name_.size())); }
    // The current start element's text up to its end; stops the reader when it holds an element.
    QString readElementText();
    // Read with QXmlStreamReader instead: this part holds something this reader does not.
    bool unsupported() const { return unsupported_; }
    bool hasError() const { return unsupported_; }
    QString errorString() const { return {}; }

    // The attributes of the current start element; each value stays until the next token.
    class Attributes {
      public:
        explicit Attributes(const PlainXmlReader& xml) : xml_(xml) {}
        // Empty when the element has no attribute of that qualified name.
        QStringView value(QLatin1StringView qualifiedName) const;

      private:
        const PlainXmlReader& xml_;
    };
    Attributes attributes() const { return Attributes(*this); }

  private:
    struct Attribute {
        QByteArrayView name;
        QByteArrayView value; // as written, between the quotes
    };
    struct Open {
        std::string name;
        size_t prefixes; // the declared prefixes before this element
    };

    TokenType stop();
    // Keeps the bytes from keep on and reads more behind them; false when the source had ended already.
    bool refill(const char* keep);
    TokenType nextToken();
    bool elementText(QString& text);
    void closeElement();
    void setName(QByteArrayView qualified);
    bool readStartTag();
    bool readEndTag();
    bool readDeclaration();
    bool skipText(bool insideRoot);
    bool prefixDeclared(QByteArrayView prefix) const;
    // Decodes text or an attribute value into out (when given); false when it holds what this reader leaves alone.
    static bool decode(QByteArrayView text, bool attribute, QString* out);

    Source source_;
    QByteArray window_;
    bool more_ = false; // the source may hold more
    const char* pos_;
    const char* end_;
    std::string name_; // local name of the last start or end token
    std::vector<Open> open_;
    std::vector<std::string> prefixes_;
    std::vector<Attribute> attributes_;
    mutable std::vector<QString> values_;
    QString text_; // the last element text, before it is copied out
    bool pendingEnd_ = false; // the current start tag closed itself
    bool rootSeen_ = false;
    bool done_ = false;
    bool unsupported_ = false;
};

} // namespace texttable
