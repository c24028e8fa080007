/*
 * Compares PlainXmlReader with QXmlStreamReader on the same bytes. trace() drives either reader
 * through the same calls and turns what it sees into a list of strings, so the lists can be
 * compared directly. Each document goes through the plain reader in one piece, through Qt's
 * reader, and through the plain reader again with its input delivered in small steps.
 * unsupported() tells whether the plain reader gave the document up.
 */
#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>

#include "texttable/PlainXmlReader.h"

using namespace texttable;

namespace {

// What the workbook reader sees of a document: start and end tokens with
// their names, the attributes it asks for and the text of the elements whose
// text it reads.
template <typename Xml> QStringList trace(Xml& xml) {
    // The loop ends only when atEnd() is true, so a reader that gives up midway must report the
    // end too, as QXmlStreamReader does after an error.
    QStringList seen;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == Xml::StartElement) {
            const auto attrs = xml.attributes();
            QString line = u"<"_qs + xml.name().toString();
            // Asking for both "r" and "x:r" shows whether a prefixed attribute is mistaken for the
            // plain one. A missing and an empty attribute look the same here.
            for (const char* name : {"r", "t", "s", "x:r", "xml:space"})
                if (!attrs.value(QLatin1String(name)).isEmpty())
                    line += u' ' + QLatin1String(name) + u'=' + attrs.value(QLatin1String(name)).toString();
            seen << line;
            if (xml.name() == u"v" || xml.name() == u"t") {
                // readElementText() moves on to the end tag, so the loop never sees that tag. The
                // "after" entry records the name the reader stands on at that point.
                const QString text = xml.readElementText();
                // Null and empty text are kept apart, so the readers must agree on which of them
                // "<v></v>" and "<v/>" give.
                seen << (text.isNull() ? u"(null)"_qs : u"["_qs + text + u"]"_qs);
                seen << u"after "_qs + xml.name().toString();
            }
        } else if (token == Xml::EndElement) {
            seen << u"</"_qs + xml.name().toString();
        }
    }
    return seen;
}

} // namespace

// Where the plain reader reads a document, it sees what QXmlStreamReader sees;
// everything else (other constructs, and every damaged document) it leaves to
// QXmlStreamReader.
TEST(PlainXmlReader, ReadsAsQXmlStreamReaderOrLeavesTheDocument) {
    struct Case {
        const char* xml;
        bool plain; // the plain reader reads it
    };
    // The value false covers valid documents left to Qt, such as those with CDATA, comments or a
    // "\r\n" in text that XML turns into "\n", as well as damaged ones, such as a cut UTF-8
    // sequence or an unclosed element.
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
         "<worksheet xmlns=\"urn:main\" xmlns:x=\"urn:x\"><sheetData>\n\t<row r=\"1\" x:r=\"9\">"
         "<c r=\"A1\" t=\"s\"><v>0</v></c><c r='B1' s=\"3\"><v>1.5</v ></c><c r=\"C1\"/>"
         "<c r=\"D1\" t=\"inlineStr\"><is><t>&#196; &amp; &lt;&gt;&quot;&apos; &#x20AC;\xF0\x9F\x98\x80 \xC3\xA4</t>"
         "</is></c><c r=\"E1\"><v></v></c><c r=\"F1\"><v/></c></row></sheetData></worksheet>\n",
         true},
        {"<sst><si><t xml:space=\"preserve\"> a\tb\n </t></si><si><r><t>x</t></r><rPh><t>y</t></rPh></si></sst>",
         true},
        {"<?xml version='1.0'?><a r=\"]]>\"><t>a]]b]</t></a>", true},
        {"<a><t><![CDATA[x]]></t></a>", false},
        {"<a><!-- note --><t>x</t></a>", false},
        {"<!DOCTYPE a><a/>", false},
        {"<a><?pi x?></a>", false},
        {"<a><t>x\r\ny</t></a>", false},
        {"<a r=\"x\ty\"/>", false},
        {"<a><b></a>", false},
        {"<x:a/>", false},
        {"<a r=\"1\" r=\"2\"/>", false},
        {"<a><t>&nbsp;</t></a>", false},
        {"<a><t>\xC3</t></a>", false},
        {"<a><t>\xED\xA0\x80</t></a>", false},
        {"<a/><b/>", false},
        {"<a/>x", false},
        {"<a><t>x</t>", false},
        {"<a><t>x]]>y</t></a>", false},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", false},
        {"<a><v>1<b/></v></a>", false},
        {"<a b=\"1\"c=\"2\"/>", false},
        {"<a><t>&#1;</t></a>", false},
        {"<a><t>a<b</t></a>", false},
        {"", false},
        {" <?xml version=\"1.0\"?><a/>", false},
        {"\xEF\xBB\xBF<a/>", false},
    };
    for (const Case& c : cases) {
        const QByteArray bytes(c.xml);
        PlainXmlReader plain(bytes);
        const QStringList plainSeen = trace(plain);
        QXmlStreamReader qt(bytes);
        const QStringList qtSeen = trace(qt);
        EXPECT_EQ(!plain.unsupported(), c.plain) << c.xml;
        // Qt must accept what the plain reader takes; otherwise a damaged document would pass as a
        // good one.
        if (c.plain) EXPECT_FALSE(qt.hasError()) << c.xml << " " << qt.errorString().toStdString();
        if (!plain.unsupported()) EXPECT_EQ(plainSeen, qtSeen) << c.xml;
        // Read in steps, every token is cut somewhere.
        for (const qint64 step : {1, 3}) {
            qsizetype at = 0;
            PlainXmlReader stepped([&](char* to, qint64 max) {
                // Hands out at most step bytes, no more than max or what remains, and 0 at the
                // end. A step of 1 cuts the four-byte character F0 9F 98 80 into four deliveries.
                const qint64 n = std::min({step, max, qint64(bytes.size() - at)});
                std::memcpy(to, bytes.constData() + at, size_t(n));
                at += n;
                return n;
            });
            const QStringList steppedSeen = trace(stepped);
            EXPECT_EQ(!stepped.unsupported(), c.plain) << c.xml << " in steps of " << step;
            if (!stepped.unsupported()) EXPECT_EQ(steppedSeen, qtSeen) << c.xml << " in steps of " << step;
        }
    }
}
