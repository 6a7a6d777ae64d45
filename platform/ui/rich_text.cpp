// Rich-text parsing, text metrics and line layout.
#include "ui/rich_text.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace ui {
namespace {
// Splits tagged text into styled runs and lays the runs out as lines measured with the current
// font metrics. ParseRichText walks the bytes, tries each bracketed tag on a copy of the style and
// closes a run when a tag takes hold; LayoutText then cuts the runs into words and fills lines
// with them. Measuring goes through TextMetrics::Current, which falls back to fixed metrics while
// none are installed. The installed pointer is borrowed, so its object has to outlive every use.
const TextMetrics* gInstalled = nullptr;

// The lead byte alone gives the length. A stray continuation byte counts as one, so a loop
// stepping by this value always moves on.
std::size_t Utf8CharLen(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xE) return 3;
    if ((c >> 3) == 0x1E) return 4;
    return 1;
}

// The tags open at one point of the text. Colours and sizes are stacks, so that a closing tag
// brings back the value outside it; the counters let the on/off styles nest.
struct Style {
    std::vector<std::optional<Color>> colors;
    int bold = 0, italic = 0, underline = 0;
    std::vector<float> sizes;
};

// Ends the run collected so far with the style that applied to it. Empty text makes no run, so two
// tags side by side leave nothing between them.
void Push(std::vector<TextRun>& runs, std::string& buf, const Style& st) {
    if (buf.empty()) return;
    TextRun r;
    r.text = std::move(buf);
    buf.clear();
    if (!st.colors.empty()) r.color = st.colors.back();
    r.bold = st.bold > 0;
    r.italic = st.italic > 0;
    r.underline = st.underline > 0;
    r.size = st.sizes.empty() ? 0 : st.sizes.back();
    runs.push_back(std::move(r));
}

// Returns true when `tag` (without brackets) is understood and applied.
bool ApplyTag(std::string_view tag, Style& st) {
    if (tag == "b") return ++st.bold, true;
    // A closing tag with nothing open is refused, which leaves it in the text as written.
    if (tag == "/b") return st.bold > 0 ? (--st.bold, true) : false;
    if (tag == "u") return ++st.underline, true;
    if (tag == "/u") return st.underline > 0 ? (--st.underline, true) : false;
    if (tag == "i") return ++st.italic, true;
    if (tag == "/i") return st.italic > 0 ? (--st.italic, true) : false;
    if (tag == "/color") {
        if (st.colors.empty()) return false;
        st.colors.pop_back();
        return true;
    }
    if (tag == "/size") {
        if (st.sizes.empty()) return false;
        st.sizes.pop_back();
        return true;
    }
    if (tag.rfind("color=", 0) == 0) {
        std::string value(tag.substr(6));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) value = value.substr(1, value.size() - 2);
        std::optional<Color> c = value.rfind('#', 0) == 0 ? Color::FromHex(value) : NamedColor(value);
        if (!c) return false;
        st.colors.push_back(c);
        return true;
    }
    if (tag.rfind("size=", 0) == 0) {
        char* end = nullptr;
        std::string value(tag.substr(5));
        float v = std::strtof(value.c_str(), &end);
        // The whole value has to be a number above zero: "20" is taken, "20px" is refused and
        // stays visible.
        if (end == value.c_str() || *end != '\0' || v <= 0) return false;
        st.sizes.push_back(v);
        return true;
    }
    return false;
}
}  // namespace

std::optional<Color> NamedColor(std::string_view name) {
    static const std::map<std::string, Color, std::less<>> named = {
        {"white", {1, 1, 1, 1}},       {"black", {0, 0, 0, 1}},       {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},    {"lime", {0, 1, 0, 1}},        {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}}, {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"cyan", {0, 1, 1, 1}},      {"magenta", {1, 0, 1, 1}},
        {"purple", {0.5f, 0, 0.5f, 1}},
    };
    auto it = named.find(name);
    if (it == named.end()) return std::nullopt;
    return it->second;
}

std::vector<TextRun> ParseRichText(std::string_view text) {
    std::vector<TextRun> runs;
    Style st;
    std::string buf;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            auto close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                auto tag = text.substr(i + 1, close - i - 1);
                // The tag acts on a copy because the text before it must first be pushed with the
                // old style, and because a refused tag must leave the style alone.
                Style probe = st;
                if (ApplyTag(tag, probe)) {
                    Push(runs, buf, st);
                    st = std::move(probe);
                    i = close + 1;
                    continue;
                }
            }
        }
        // After a refused tag only its opening bracket becomes text and scanning goes on at the
        // next byte, so a valid tag that starts further in is still found.
        buf.push_back(text[i]);
        ++i;
    }
    Push(runs, buf, st);
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    for (auto& r : ParseRichText(text)) out += r.text;
    return out;
}

std::string Colorize(std::string_view text, const Color& color) {
    return "<color=" + color.ToHex() + ">" + std::string(text) + "</color>";
}

std::size_t Utf8Length(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += Utf8CharLen(static_cast<unsigned char>(s[i]))) ++n;
    return n;
}

// Four code points at size 20 measure 44, or 48 in bold.
float FixedTextMetrics::Width(std::string_view utf8, float fontSize, bool bold) const {
    return static_cast<float>(Utf8Length(utf8)) * fontSize * (bold ? 0.6f : 0.55f);
}

const TextMetrics& TextMetrics::Current() {
    static FixedTextMetrics fixed;
    return gInstalled ? *gInstalled : fixed;
}

void TextMetrics::Install(const TextMetrics* metrics) { gInstalled = metrics; }

// Fills lines greedily, one word at a time, and returns at least one line even when there are no
// runs.
std::vector<TextLine> LayoutText(const std::vector<TextRun>& runs, float fontSize, float maxWidth) {
    const TextMetrics& m = TextMetrics::Current();
    std::vector<TextLine> lines(1);
    auto runSize = [&](const TextRun& r) { return r.size > 0 ? r.size : fontSize; };
    auto addPiece = [&](const TextRun& style, std::string piece) {
        if (piece.empty()) return;
        TextLine& line = lines.back();
        float w = m.Width(piece, runSize(style), style.bold);
        line.width += w;
        line.height = std::max(line.height, m.LineHeight(runSize(style)));
        // Words arrive one by one, so equal neighbours are joined to keep a line from holding one
        // run per word.
        if (!line.runs.empty() && line.runs.back().color == style.color && line.runs.back().bold == style.bold &&
            line.runs.back().italic == style.italic && line.runs.back().underline == style.underline &&
            line.runs.back().size == style.size) {
            line.runs.back().text += piece;
        } else {
            TextRun r = style;
            r.text = std::move(piece);
            line.runs.push_back(std::move(r));
        }
    };
    auto newLine = [&] { lines.emplace_back(); };

    for (const auto& run : runs) {
        std::size_t i = 0;
        const std::string& t = run.text;
        while (i < t.size()) {
            if (t[i] == '\n') {
                if (lines.back().height == 0) lines.back().height = m.LineHeight(runSize(run));
                newLine();
                ++i;
                continue;
            }
            // The next word with the spaces before it.
            std::size_t j = i;
            while (j < t.size() && t[j] == ' ') ++j;
            while (j < t.size() && t[j] != ' ' && t[j] != '\n') ++j;
            std::string word = t.substr(i, j - i);
            i = j;
            if (maxWidth <= 0) {
                addPiece(run, word);
                continue;
            }
            float w = m.Width(word, runSize(run), run.bold);
            // The spaces before a word count in its width. With 11 units per character and a limit
            // of 100, "hello" takes 55 and " world" would add 66, so "world" starts a new line.
            if (lines.back().width + w <= maxWidth || lines.back().runs.empty()) {
                if (lines.back().runs.empty() && w > maxWidth) {
                    // Break an overlong word by code points.
                    std::string part;
                    for (std::size_t k = 0; k < word.size();) {
                        std::size_t len = Utf8CharLen(static_cast<unsigned char>(word[k]));
                        std::string ch = word.substr(k, len);
                        // Asking for a non-empty part puts at least one code point on each line,
                        // so even a limit narrower than one character comes to an end.
                        if (!part.empty() && m.Width(part + ch, runSize(run), run.bold) > maxWidth) {
                            addPiece(run, part);
                            newLine();
                            part.clear();
                        }
                        part += ch;
                        k += len;
                    }
                    addPiece(run, part);
                } else {
                    addPiece(run, word);
                }
                continue;
            }
            newLine();
            auto firstNonSpace = word.find_first_not_of(' ');
            // Spaces at the wrap are dropped. A piece of spaces alone leaves the new line empty
            // for the next word.
            addPiece(run, firstNonSpace == std::string::npos ? std::string() : word.substr(firstNonSpace));
        }
    }
    for (auto& line : lines) {
        if (line.height == 0) line.height = m.LineHeight(fontSize);
    }
    return lines;
}

}  // namespace ui
