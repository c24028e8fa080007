#define POINTERHOLDER_TRANSITION 4
#include "modules/pdf/PdfPaths.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace pdfmodule {

namespace {

bool wholeNumber(std::string_view token, int64_t& value) {
    const char* end = token.data() + token.size();
    const auto [at, error] = std::from_chars(token.data(), end, value);
    return error == std::errc() && at == end;
}

// The line's tokens split at blanks, at most max of them; false when there are more.
bool splitTokens(std::string_view line, std::vector<std::string_view>& tokens, size_t max) {
    tokens.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (i == line.size()) break;
        size_t j = i;
        while (j < line.size() && line[j] != ' ')
            ++j;
        if (tokens.size() == max) return false;
        tokens.push_back(line.substr(i, j - i));
        i = j;
    }
    return true;
}

bool paints(std::string_view line) {
    return line == "S" || line == "s" || line == "f" || line == "f*" || line == "B" || line == "B*" ||
           line == "b" || line == "b*";
}

// A path being read: its lines as written and their coordinates, relative to the first point.
class PathRun {
  public:
    explicit PathRun(std::string& out) : out_(out) {}

    // Takes a construction line of the path (a move, line or curve of whole numbers); false otherwise.
    bool take(std::string_view line) {
        if (line == "h") {
            if (lines_.empty()) return false;
            add(line, {});
            return true;
        }
        if (!splitTokens(line, tokens_, 7) || tokens_.empty()) return false;
        const std::string_view op = tokens_.back();
        const size_t numbers = tokens_.size() - 1;
        if (!((op == "m" || op == "l") && numbers == 2) && !(op == "c" && numbers == 6)) return false;
        if (lines_.empty() && op != "m") return false;
        std::vector<int64_t> values(numbers);
        for (size_t k = 0; k < numbers; ++k)
            if (!wholeNumber(tokens_[k], values[k])) return false;
        if (lines_.empty()) {
            x_ = values[0];
            y_ = values[1];
        }
        for (size_t k = 0; k < numbers; ++k)
            values[k] -= k % 2 == 0 ? x_ : y_;
        add(line, values, op);
        return true;
    }

    bool empty() const { return lines_.empty(); }

    // The path ends with this painting line: written relative to its first point.
    void paint(std::string_view line) {
        out_ += "q 1 0 0 1 ";
        out_ += std::to_string(x_);
        out_ += ' ';
        out_ += std::to_string(y_);
        out_ += " cm\n";
        out_ += relative_;
        out_ += line;
        out_ += "\nQ\n";
        clear();
    }

    // Anything else ends it: written as it came.
    void flush() {
        for (const std::string_view line : lines_) {
            out_ += line;
            out_ += '\n';
        }
        clear();
    }

  private:
    void add(std::string_view line, const std::vector<int64_t>& values, std::string_view op = "h") {
        lines_.push_back(line);
        for (const int64_t v : values) {
            relative_ += std::to_string(v);
            relative_ += ' ';
        }
        relative_ += op;
        relative_ += '\n';
    }
    void clear() {
        lines_.clear();
        relative_.clear();
    }

    std::string& out_;
    std::vector<std::string_view> lines_;
    std::vector<std::string_view> tokens_;
    std::string relative_;
    int64_t x_ = 0, y_ = 0;
};

} // namespace

std::string relativePaths(const std::string& content) {
    std::string out;
    out.reserve(content.size());
    PathRun path(out);
    const std::string_view text(content);
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const bool lastLine = end == std::string_view::npos;
        const std::string_view line = text.substr(at, lastLine ? std::string_view::npos : end - at);
        at = lastLine ? text.size() : end + 1;
        if (path.take(line)) continue;
        if (!path.empty() && paints(line)) {
            path.paint(line);
            continue;
        }
        path.flush();
        out += line;
        if (!lastLine) out += '\n';
    }
    path.flush();
    // A path still open at the end keeps the content's last line break as it was.
    if (!content.empty() && content.back() != '\n' && !out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

namespace {

// The inflated bytes of a Flate stream; false when they are damaged.
bool inflated(const std::string& in, std::string& out) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    out.clear();
    char chunk[1 << 16];
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - z.avail_out);
        if (status == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    inflateEnd(&z);
    return status == Z_STREAM_END;
}

std::string deflated(const std::string& in) {
    uLongf size = compressBound(uLong(in.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.data()),
                  uLong(in.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

// One page's content: as the file holds it, then as it is written again.
struct PageContent {
    QPDFObjectHandle stream;
    std::string bytes;
    bool rewritten = false;
};

} // namespace

bool compactPrintout(const std::string& path) {
    const std::string temporary = path + ".part";
    try {
        {
            QPDF pdf;
            pdf.setSuppressWarnings(true);
            pdf.processFile(path.c_str());
            // The pages' own Flate streams, rewritten on several threads: inflating and
            // deflating them again is most of the work, and qpdf's objects stay on this one.
            std::vector<PageContent> pages;
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
                QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
                if (!contents.isStream()) continue;
                QPDFObjectHandle dict = contents.getDict();
                if (!dict.getKey("/Filter").isNameAndEquals("/FlateDecode") || dict.hasKey("/DecodeParms"))
                    continue;
                const std::shared_ptr<Buffer> raw = contents.getRawStreamData();
                pages.push_back(
                    {contents, std::string(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize())});
            }
            std::atomic<size_t> next{0};
            auto work = [&pages, &next] {
                std::string text;
                for (size_t i = next++; i < pages.size(); i = next++) {
                    if (!inflated(pages[i].bytes, text)) continue;
                    std::string bytes = deflated(relativePaths(text));
                    if (bytes.empty()) continue;
                    pages[i].bytes = std::move(bytes);
                    pages[i].rewritten = true;
                }
            };
            const size_t helpers = std::min<size_t>(
                {3, pages.size() / 8, std::max(1u, std::thread::hardware_concurrency()) - 1});
            std::vector<std::thread> threads;
            for (size_t t = 0; t < helpers; ++t) {
                try {
                    threads.emplace_back(work);
                } catch (const std::system_error&) {
                    break; // fewer threads; the ones started must still be joined
                }
            }
            work();
            for (std::thread& t : threads)
                t.join();
            for (PageContent& page : pages)
                if (page.rewritten)
                    page.stream.replaceStreamData(page.bytes, QPDFObjectHandle::newName("/FlateDecode"),
                                                  QPDFObjectHandle::newNull());
            QPDFWriter writer(pdf, temporary.c_str());
            // Everything else goes through as the file holds it.
            writer.setDecodeLevel(qpdf_dl_none);
            writer.write();
        }
        if (std::rename(temporary.c_str(), path.c_str()) != 0) {
            std::remove(temporary.c_str());
            return false;
        }
        return true;
    } catch (const std::exception&) {
        std::remove(temporary.c_str());
        return false;
    }
}

} // namespace pdfmodule
