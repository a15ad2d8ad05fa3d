#include "engine/render/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
ApproxFontService& Approx() {
    static ApproxFontService s;
    return s;
}
FontService*& Installed() {
    static FontService* s = nullptr;
    return s;
}
} // namespace

FontService& Fonts() {
    return Installed() ? *Installed() : Approx();
}
void SetFontService(FontService* service) {
    Installed() = service;
}

char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
    if (extra < 0 || b0 >= 0xF8) return 0xFFFD;
    char32_t cp = b0 & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size()) return 0xFFFD;
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (b & 0x3F);
        ++i;
    }
    return cp;
}

bool IsWideScript(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x2E80 && cp <= 0x9FFF) ||
           (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

FontId ApproxFontService::Resolve(std::string_view path) {
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == path) return static_cast<FontId>(i + 1);
    names_.emplace_back(path);
    return static_cast<FontId>(names_.size());
}

std::string ApproxFontService::NameOf(FontId font) const {
    return font >= 1 && font <= names_.size() ? names_[font - 1] : std::string();
}

FontMetrics ApproxFontService::Metrics(FontId, int px) {
    return {float(px) * 0.9f, float(px) * 0.25f, float(px) * 1.2f};
}

float ApproxFontService::Measure(FontId, int px, std::string_view utf8) {
    float em = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = DecodeUtf8(utf8, i);
        em += cp == ' ' ? 0.25f : IsWideScript(cp) ? 1.0f : 0.5f;
    }
    return em * float(px);
}

namespace {

struct Piece {
    FontId font;
    std::string text;
};

// Splits `text` into runs of one font each: the primary font where it has the glyph, else a fallback.
void SplitRuns(FontService& fonts, FontId primary, std::string_view text, std::vector<Piece>& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t cp = DecodeUtf8(text, i);
        FontId f = primary;
        if (cp > ' ' && !fonts.HasGlyph(primary, cp)) f = fonts.FallbackFor(primary, cp);
        // spaces and marks stay in the run they are in
        if (!out.empty() && (cp == ' ' || f == out.back().font)) {
            out.back().text.append(text.substr(start, i - start));
        } else {
            out.push_back({f, std::string(text.substr(start, i - start))});
        }
    }
}

struct Token {
    std::string text;
    bool space = false;
    bool newline = false;
};

void Tokenize(std::string_view text, std::vector<Token>& out) {
    out.clear();
    auto push = [&](std::string_view s, bool space, bool nl) { out.push_back({std::string(s), space, nl}); };
    std::size_t word = std::string_view::npos;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t cp = DecodeUtf8(text, i);
        if (cp == '\n' || cp == ' ' || IsWideScript(cp)) {
            if (word != std::string_view::npos) push(text.substr(word, start - word), false, false);
            word = std::string_view::npos;
            if (cp == '\n')
                push({}, false, true);
            else
                push(text.substr(start, i - start), cp == ' ', false);
        } else if (word == std::string_view::npos) {
            word = start;
        }
    }
    if (word != std::string_view::npos) push(text.substr(word), false, false);
}

void BreakLines(FontService& fonts, FontId font, int px, const std::vector<Token>& tokens, float maxWidth,
                std::vector<std::string>& lines) {
    lines.clear();
    std::string line;
    for (const Token& t : tokens) {
        if (t.newline) {
            lines.push_back(line);
            line.clear();
            continue;
        }
        if (line.empty() && t.space) continue; // no leading spaces after a wrap
        std::string candidate = line + t.text;
        if (!line.empty() && MeasureText(fonts, font, px, candidate) > maxWidth) {
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            lines.push_back(line);
            line = t.space ? std::string() : t.text;
        } else {
            line = std::move(candidate);
        }
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    lines.push_back(line);
}

TextLayout LayoutAt(FontService& fonts, const std::vector<Token>& tokens, std::string_view text,
                    const TextSettings& s, int px, Vec2 box) {
    TextLayout out;
    out.size = px;
    std::vector<std::string> lines;
    if (s.wrap) {
        BreakLines(fonts, s.font, px, tokens, box.x, lines);
    } else {
        std::size_t start = 0;
        for (std::size_t i = 0; i <= text.size(); ++i)
            if (i == text.size() || text[i] == '\n') {
                lines.emplace_back(text.substr(start, i - start));
                start = i + 1;
            }
    }
    const FontMetrics pm = fonts.Metrics(s.font, px);
    const float lineH = pm.lineSkip * s.lineSpacing;
    std::vector<Piece> pieces;
    float y = 0;
    for (const std::string& l : lines) {
        LaidLine line;
        SplitRuns(fonts, s.font, l, pieces);
        float ascent = pm.ascent;
        for (const Piece& p : pieces)
            ascent = std::max(ascent, fonts.Metrics(p.font, px).ascent);
        float x = 0;
        for (Piece& p : pieces) {
            const FontMetrics m = fonts.Metrics(p.font, px);
            const float w = fonts.Measure(p.font, px, p.text);
            line.runs.push_back({p.font, std::move(p.text), x, ascent - m.ascent, w, m.ascent + m.descent});
            x += w;
        }
        line.width = x;
        line.y = y;
        y += lineH;
        out.width = std::max(out.width, x);
        out.lines.push_back(std::move(line));
    }
    // the last line needs its glyph height, not a full line skip
    out.height =
        lines.empty()
            ? 0
            : y - lineH + std::max(pm.ascent + pm.descent, pm.lineSkip * std::min(1.0f, s.lineSpacing));
    out.fits = out.height <= box.y + 0.5f && out.width <= box.x + 0.5f;
    return out;
}

} // namespace

float MeasureText(FontService& fonts, FontId font, int px, std::string_view text) {
    thread_local std::vector<Piece> pieces;
    SplitRuns(fonts, font, text, pieces);
    float w = 0;
    for (const Piece& p : pieces)
        w += fonts.Measure(p.font, px, p.text);
    return w;
}

TextLayout LayoutText(FontService& fonts, std::string_view text, const TextSettings& s, Vec2 box) {
    std::vector<Token> tokens;
    Tokenize(text, tokens);
    TextLayout layout;
    if (s.bestFit) {
        // the largest size in [min, max] that fits; the minimum when none does
        int lo = std::max(1, s.minSize), hi = std::max(lo, s.maxSize);
        layout = LayoutAt(fonts, tokens, text, s, hi, box);
        if (!layout.fits) {
            TextLayout best = LayoutAt(fonts, tokens, text, s, lo, box);
            if (best.fits) {
                while (hi - lo > 1) {
                    const int mid = (lo + hi) / 2;
                    TextLayout m = LayoutAt(fonts, tokens, text, s, mid, box);
                    if (m.fits) {
                        lo = mid;
                        best = std::move(m);
                    } else {
                        hi = mid;
                    }
                }
            }
            layout = std::move(best);
        }
    } else {
        layout = LayoutAt(fonts, tokens, text, s, std::max(1, s.size), box);
    }
    for (LaidLine& l : layout.lines) {
        switch (s.hAlign) {
        case HAlign::Left:
            l.x = 0;
            break;
        case HAlign::Center:
            l.x = (box.x - l.width) / 2;
            break;
        case HAlign::Right:
            l.x = box.x - l.width;
            break;
        }
    }
    float dy = 0;
    if (s.vAlign == VAlign::Middle)
        dy = (box.y - layout.height) / 2;
    else if (s.vAlign == VAlign::Bottom)
        dy = box.y - layout.height;
    for (LaidLine& l : layout.lines)
        l.y += dy;
    return layout;
}

} // namespace engine
