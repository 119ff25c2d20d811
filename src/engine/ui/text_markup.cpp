#include "engine/ui/text_markup.h"

#include <optional>

namespace engine {

namespace {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA", optionally quoted.
std::optional<Color> parseHexColor(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (v.empty() || v.front() != '#') return std::nullopt;
    v.remove_prefix(1);
    if (v.size() != 6 && v.size() != 8) return std::nullopt;
    float channel[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); i += 2) {
        int hi = hexDigit(v[i]), lo = hexDigit(v[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channel[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{channel[0], channel[1], channel[2], channel[3]};
}

struct Token {
    enum Kind { Literal, Open, Close } kind;
    std::string_view text;  // as written, shown when the tag goes unmatched
    Color color{};          // of an Open tag
    bool matched = false;
};

std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < s.size()) {
        size_t lt = s.find('<', i);
        if (lt != i) {
            size_t end = lt == std::string_view::npos ? s.size() : lt;
            tokens.push_back({Token::Literal, s.substr(i, end - i)});
            i = end;
            continue;
        }
        size_t gt = s.find('>', i + 1);
        size_t nextLt = s.find('<', i + 1);
        if (gt == std::string_view::npos || nextLt < gt) {
            // A stray '<': shown, and scanning resumes after it.
            tokens.push_back({Token::Literal, s.substr(i, 1)});
            ++i;
            continue;
        }
        std::string_view whole = s.substr(i, gt + 1 - i);
        std::string_view inner = whole.substr(1, whole.size() - 2);
        constexpr std::string_view kOpen = "color=";
        if (inner.size() > kOpen.size() && equalsIgnoreCase(inner.substr(0, kOpen.size()), kOpen)) {
            if (auto c = parseHexColor(inner.substr(kOpen.size()))) {
                tokens.push_back({Token::Open, whole, *c});
                i = gt + 1;
                continue;
            }
        } else if (equalsIgnoreCase(inner, "/color")) {
            tokens.push_back({Token::Close, whole});
            i = gt + 1;
            continue;
        }
        tokens.push_back({Token::Literal, whole});
        i = gt + 1;
    }
    return tokens;
}

// Pairs each closing tag with the nearest unpaired opening tag before it.
void matchTags(std::vector<Token>& tokens) {
    std::vector<size_t> open;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Token::Open) {
            open.push_back(i);
        } else if (tokens[i].kind == Token::Close && !open.empty()) {
            tokens[open.back()].matched = tokens[i].matched = true;
            open.pop_back();
        }
    }
}

void append(std::vector<TextRun>& runs, std::string_view text, Color color) {
    if (text.empty()) return;
    if (!runs.empty() && runs.back().color == color)
        runs.back().text += text;
    else
        runs.push_back({std::string(text), color});
}

}  // namespace

std::vector<TextRun> parseMarkup(std::string_view text, Color base) {
    std::vector<Token> tokens = tokenize(text);
    matchTags(tokens);
    std::vector<TextRun> runs;
    std::vector<Color> colors{base};
    for (const Token& t : tokens) {
        if (t.kind == Token::Literal || !t.matched) {
            append(runs, t.text, colors.back());
        } else if (t.kind == Token::Open) {
            Color c = t.color;
            c.a *= base.a;
            colors.push_back(c);
        } else {
            colors.pop_back();
        }
    }
    return runs;
}

std::string stripMarkup(std::string_view text) {
    std::string plain;
    for (const TextRun& run : parseMarkup(text, Color::white())) plain += run.text;
    return plain;
}

}  // namespace engine
