#define POINTERHOLDER_TRANSITION 4
#include "modules/pdf/PdfPaths.h"

#include <zlib.h>

#include <algorithm>
#include <array>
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
            add(line, nullptr, 0, line);
            return true;
        }
        if (!splitTokens(line, tokens_, 7) || tokens_.empty()) return false;
        const std::string_view op = tokens_.back();
        const size_t numbers = tokens_.size() - 1;
        if (!((op == "m" || op == "l") && numbers == 2) && !(op == "c" && numbers == 6)) return false;
        if (lines_.empty() && op != "m") return false;
        std::array<int64_t, 6> values{};
        for (size_t k = 0; k < numbers; ++k)
            if (!wholeNumber(tokens_[k], values[k])) return false;
        if (lines_.empty()) {
            x_ = values[0];
            y_ = values[1];
        }
        for (size_t k = 0; k < numbers; ++k)
            values[k] -= k % 2 == 0 ? x_ : y_;
        add(line, values.data(), numbers, op);
        return true;
    }

    bool empty() const { return lines_.empty(); }

    // The path ends with this painting line: written relative to its first point.
    void paint(std::string_view line) {
        out_ += "q 1 0 0 1 ";
        appendNumber(out_, x_);
        out_ += ' ';
        appendNumber(out_, y_);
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
    static void appendNumber(std::string& to, int64_t v) {
        char digits[24];
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits, v);
        to.append(digits, size_t(end - digits));
    }
    void add(std::string_view line, const int64_t* values, size_t count, std::string_view op) {
        lines_.push_back(line);
        for (size_t k = 0; k < count; ++k) {
            appendNumber(relative_, values[k]);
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

namespace {

// The rewrite of content appended to out, which keeps its room from page to page.
void appendRelativePaths(std::string_view text, std::string& out) {
    PathRun path(out);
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
    if (!text.empty() && text.back() != '\n' && !out.empty() && out.back() == '\n') out.pop_back();
}

} // namespace

std::string relativePaths(const std::string& content) {
    std::string out;
    out.reserve(content.size());
    appendRelativePaths(content, out);
    return out;
}

namespace {

// One thread's zlib streams and buffers, kept from page to page: a page then
// allocates nothing but its result.
class PageRewriter {
  public:
    PageRewriter() {
        inflating_ = inflateInit(&in_) == Z_OK;
        deflating_ = deflateInit(&out_, Z_DEFAULT_COMPRESSION) == Z_OK;
    }
    ~PageRewriter() {
        if (inflating_) inflateEnd(&in_);
        if (deflating_) deflateEnd(&out_);
    }
    PageRewriter(const PageRewriter&) = delete;
    PageRewriter& operator=(const PageRewriter&) = delete;

    // The page's Flate bytes with its paths relative, compressed; false when they are damaged.
    bool rewrite(const Buffer& raw, std::string& result) {
        if (!inflating_ || !deflating_ || !inflate(raw)) return false;
        relative_.clear();
        appendRelativePaths(std::string_view(text_).substr(0, textLength_), relative_);
        return deflate(result);
    }

  private:
    bool inflate(const Buffer& raw) {
        if (inflateReset(&in_) != Z_OK) return false;
        in_.next_in = const_cast<Bytef*>(reinterpret_cast<const Bytef*>(raw.getBuffer()));
        in_.avail_in = uInt(raw.getSize());
        size_t used = 0;
        int status = Z_OK;
        while (status == Z_OK) {
            if (text_.size() - used < (1 << 16)) text_.resize(std::max<size_t>(text_.size() * 2, 1 << 18));
            in_.next_out = reinterpret_cast<Bytef*>(text_.data() + used);
            in_.avail_out = uInt(text_.size() - used);
            status = ::inflate(&in_, Z_NO_FLUSH);
            used = text_.size() - in_.avail_out;
            if (status == Z_BUF_ERROR && in_.avail_in == 0) break;
        }
        textLength_ = used;
        return status == Z_STREAM_END;
    }

    bool deflate(std::string& result) {
        if (deflateReset(&out_) != Z_OK) return false;
        packed_.resize(deflateBound(&out_, uLong(relative_.size())));
        out_.next_in = reinterpret_cast<Bytef*>(relative_.data());
        out_.avail_in = uInt(relative_.size());
        out_.next_out = reinterpret_cast<Bytef*>(packed_.data());
        out_.avail_out = uInt(packed_.size());
        if (::deflate(&out_, Z_FINISH) != Z_STREAM_END) return false;
        result.assign(packed_.data(), packed_.size() - out_.avail_out);
        return true;
    }

    z_stream in_{};
    z_stream out_{};
    bool inflating_ = false, deflating_ = false;
    std::string text_, relative_, packed_;
    size_t textLength_ = 0;
};

// One page's content: as the file holds it, then as it is written again.
struct PageContent {
    QPDFObjectHandle stream;
    std::shared_ptr<Buffer> raw;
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
                pages.push_back({contents, contents.getRawStreamData(), {}});
            }
            std::atomic<size_t> next{0};
            auto work = [&pages, &next] {
                PageRewriter rewriter;
                for (size_t i = next++; i < pages.size(); i = next++) {
                    pages[i].rewritten = rewriter.rewrite(*pages[i].raw, pages[i].bytes);
                    pages[i].raw.reset();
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
