// Parsers for document paths, collection paths and dotted field paths.
#include "docdb/field_path.h"

namespace docdb {
namespace {

// Turns path text into checked segments, and field paths back into text. Document and collection
// paths share one splitter and differ only in the parity of their segment count, while dotted
// field paths go through a character scanner that also understands backtick quoting. The parsers
// report bad input as InvalidArgument; FindPath turns it into null instead. The scanner and
// ToString share one test for plain characters, so a segment written without quotes is also one
// that parses without them.
bool IsPlainChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

bool IsPlainSegment(std::string_view s) {
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (!IsPlainChar(c)) return false;
    return true;
}

Outcome Invalid(std::string message) { return {Status::InvalidArgument, std::move(message)}; }

// Splits on '/' and checks every segment; the count parity is the caller's.
Result<std::vector<std::string_view>> SplitPath(std::string_view path) {
    using R = Result<std::vector<std::string_view>>;
    if (path.empty()) return R::Fail(Invalid("empty path"));
    if (path.size() > kMaxPathBytes) return R::Fail(Invalid("path longer than 1500 bytes"));
    if (!IsValidUtf8(path)) return R::Fail(Invalid("path is not valid UTF-8"));
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = path.find('/', start);
        // The segments are views into the caller's text, so they are valid only as long as that
        // text is.
        std::string_view seg = path.substr(start, slash == std::string_view::npos ? std::string_view::npos
                                                                                 : slash - start);
        // A leading, trailing or doubled slash ends up here: for "a/" the second pass starts at
        // the end of the text and gets an empty view.
        if (seg.empty()) return R::Fail(Invalid("path has an empty segment: \"" + std::string(path) + "\""));
        if (seg == "." || seg == "..") return R::Fail(Invalid("path segment may not be . or .."));
        for (unsigned char c : seg)
            if (c < 0x20 || c == 0x7f) return R::Fail(Invalid("path has a control character"));
        parts.push_back(seg);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return R{Status::Ok, {}, std::move(parts)};
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        std::uint32_t cp;
        // C0 and C1 could only begin overlong two-byte forms, so the range starts at C2; bytes 80
        // to BF are continuations and cannot lead.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The lead byte and its continuations must all fit: with 2 bytes left and `extra` 2, the
        // test 2 <= 2 rejects the cut-off sequence before the loop reads past the end.
        if (n - i <= static_cast<std::size_t>(extra)) return false;
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Refuses overlong forms, surrogates and code points past U+10FFFF. The bytes E0 80 80
        // decode to 0, which is below 0x800, and fail here.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

Result<DocPath> ParseDocumentPath(std::string_view path) {
    auto parts = SplitPath(path);
    if (!parts.ok()) return Result<DocPath>::Fail(parts.outcome());
    if (parts.value.size() % 2 != 0)
        return Result<DocPath>::Fail(
            Invalid("not a document path (needs collection/id pairs): \"" + std::string(path) + "\""));
    DocPath out;
    out.full = std::string(path);
    out.id = std::string(parts.value.back());
    // Cuts off the id and the slash before it: "a/b/c/d" has 7 characters and an id of 1, so the
    // first 5, "a/b/c", remain. The even segment count guarantees that there is such a slash.
    out.collection = std::string(path.substr(0, path.size() - out.id.size() - 1));
    return {Status::Ok, {}, std::move(out)};
}

Result<std::string> ParseCollectionPath(std::string_view path) {
    auto parts = SplitPath(path);
    if (!parts.ok()) return Result<std::string>::Fail(parts.outcome());
    if (parts.value.size() % 2 != 1)
        return Result<std::string>::Fail(Invalid("not a collection path: \"" + std::string(path) + "\""));
    return {Status::Ok, {}, std::string(path)};
}

Result<FieldPath> ParseFieldPath(std::string_view text) {
    using R = Result<FieldPath>;
    if (text.empty()) return R::Fail(Invalid("empty field path"));
    if (text.size() > kMaxPathBytes) return R::Fail(Invalid("field path longer than 1500 bytes"));
    if (!IsValidUtf8(text)) return R::Fail(Invalid("field path is not valid UTF-8"));
    FieldPath out;
    std::size_t i = 0;
    const std::size_t n = text.size();
    // Each pass reads one segment, quoted or plain, then either stops at the end of the text or
    // steps over a single dot.
    while (true) {
        std::string seg;
        if (i < n && text[i] == '`') {
            ++i;
            bool closed = false;
            while (i < n) {
                char c = text[i];
                if (c == '`') {
                    closed = true;
                    ++i;
                    break;
                }
                if (c == '\\') {
                    // Only a backtick or a backslash may be escaped, which are exactly the two
                    // characters ToString escapes.
                    if (i + 1 >= n || (text[i + 1] != '`' && text[i + 1] != '\\'))
                        return R::Fail(Invalid("bad escape in field path: \"" + std::string(text) + "\""));
                    seg += text[i + 1];
                    i += 2;
                    continue;
                }
                seg += c;
                ++i;
            }
            if (!closed) return R::Fail(Invalid("unclosed backtick in field path: \"" + std::string(text) + "\""));
            if (seg.empty()) return R::Fail(Invalid("empty quoted segment in field path"));
        } else {
            std::size_t start = i;
            while (i < n && IsPlainChar(static_cast<unsigned char>(text[i]))) ++i;
            seg = std::string(text.substr(start, i - start));
            if (seg.empty())
                return R::Fail(Invalid("malformed field path (empty segment or a character that needs "
                                       "backticks): \"" +
                                       std::string(text) + "\""));
        }
        out.segments.push_back(std::move(seg));
        // A top-level field has depth 0 and one segment, so the longest path allowed has one
        // segment more than the nesting limit.
        if (out.segments.size() > static_cast<std::size_t>(kMaxNestingDepth) + 1)
            return R::Fail(Invalid("field path nests deeper than 20"));
        if (i == n) break;
        if (text[i] != '.')
            return R::Fail(Invalid("malformed field path: \"" + std::string(text) + "\""));
        ++i;
        // Gives "a." a message of its own; another pass would report it as an empty segment.
        if (i == n) return R::Fail(Invalid("field path ends with a dot"));
    }
    return {Status::Ok, {}, std::move(out)};
}

std::string FieldPath::ToString() const {
    std::string out;
    for (std::size_t k = 0; k < segments.size(); ++k) {
        if (k) out += '.';
        const std::string& s = segments[k];
        if (IsPlainSegment(s)) {
            out += s;
            continue;
        }
        // Quoting keeps separators inside a name from splitting it: a single segment a.b is
        // written as `a.b`, whereas the two segments a and b give plain a.b.
        out += '`';
        for (char c : s) {
            if (c == '`' || c == '\\') out += '\\';
            out += c;
        }
        out += '`';
    }
    return out;
}

// The name is taken literally and not parsed, so dots and backticks are allowed in it.
Outcome CheckFieldName(std::string_view name) {
    if (name.empty()) return Invalid("empty field name");
    if (name.size() > kMaxPathBytes) return Invalid("field name longer than 1500 bytes");
    if (!IsValidUtf8(name)) return Invalid("field name is not valid UTF-8");
    return {};
}

const Value* FindPath(const Document& doc, std::string_view field_path) {
    auto parsed = ParseFieldPath(field_path);
    if (!parsed.ok()) return nullptr;
    const Map* at = &doc;
    const Value* found = nullptr;
    for (const std::string& seg : parsed.value.segments) {
        if (!at) return nullptr;
        found = FindField(*at, seg);
        if (!found) return nullptr;
        // Becomes null when the value is not a map: a path may end on a scalar, but one more
        // segment then yields null.
        at = found->if_map();
    }
    return found;
}

}  // namespace docdb
