/*
 * Lays out a label's text in a pixel box, using whichever font service is installed or a built-in
 * approximation. The text is cut into tokens once, the tokens are packed into lines, and each line
 * is split into runs of one font. Best fit repeats the packing and run steps at several sizes over
 * the same tokens. Alignment comes last, since it needs the final line widths and total height.
 * Scratch buffers are per thread, and the views in them point into the caller's text, so they mean
 * nothing after the call.
 */
#include "engine/render/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
ApproxFontService& Approx() {
    static ApproxFontService s;
    return s;
}
// Returns a reference to the pointer itself, so SetFontService can assign through it and Fonts
// reads the same variable.
FontService*& Installed() {
    static FontService* s = nullptr;
    return s;
}
} // namespace

FontService& Fonts() {
    return Installed() ? *Installed() : Approx();
}
// Only the pointer is kept: the caller owns the service and must uninstall it before destroying
// it.
void SetFontService(FontService* service) {
    Installed() = service;
}

// Needs i < s.size(). At least one byte is consumed even when malformed, so loops over a text
// always end. The mask keeps the lead byte's payload: E2 82 AC has extra = 2 and mask 0x0F, so cp
// goes 0x2, 0x82, 0x20AC.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
    if (extra < 0 || b0 >= 0xF8) return 0xFFFD;
    char32_t cp = b0 & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size()) return 0xFFFD;
        const auto b = static_cast<unsigned char>(s[i]);
        // The offending byte is not consumed, so the next call starts on it and a cut-off sequence
        // does not swallow the character after it.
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

// Ids are index + 1, which leaves 0 for no font. Names are only appended, so an id given out keeps
// its meaning.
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
        // "a b" at 20 px is 0.5 + 0.25 + 0.5 = 1.25 em, so 25 pixels.
        em += cp == ' ' ? 0.25f : IsWideScript(cp) ? 1.0f : 0.5f;
    }
    return em * float(px);
}

namespace {

// Pieces, tokens and lines are ranges of the text being laid out: a label that changes every frame (a score)
// lays out again without building strings.
struct Piece {
    FontId font;
    std::string_view text;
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
            // The run grows by lengthening its view in place. This works because pieces are taken
            // in order from one text, so the new character directly follows the previous run.
            const std::string_view prev = out.back().text;
            out.back().text = std::string_view(prev.data(), prev.size() + (i - start));
        } else {
            out.push_back({f, text.substr(start, i - start)});
        }
    }
}

struct Token {
    std::size_t begin, end; // in the text
    bool space = false;
    bool newline = false;
};

// Words are byte ranges, while each space and each wide character is a token of its own, so a line
// can break on either side of it. "hi 中" gives [0,2), the space [2,3) and [3,6).
void Tokenize(std::string_view text, std::vector<Token>& out) {
    out.clear();
    std::size_t word = std::string_view::npos;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t cp = DecodeUtf8(text, i);
        if (cp == '\n' || cp == ' ' || IsWideScript(cp)) {
            if (word != std::string_view::npos) out.push_back({word, start, false, false});
            word = std::string_view::npos;
            if (cp == '\n')
                out.push_back({start, start, false, true});
            else
                out.push_back({start, i, cp == ' ', false});
        } else if (word == std::string_view::npos) {
            word = start;
        }
    }
    if (word != std::string_view::npos) out.push_back({word, text.size(), false, false});
}

std::string_view TrimEnd(std::string_view s) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// Lines are contiguous: a wrap drops the spaces at the break, which sit at a line's ends.
void BreakLines(FontService& fonts, FontId font, int px, std::string_view text, const std::vector<Token>& tokens,
                float maxWidth, std::vector<std::string_view>& lines) {
    lines.clear();
    std::size_t lineBegin = 0, lineEnd = 0;
    bool empty = true;
    for (const Token& t : tokens) {
        if (t.newline) {
            lines.push_back(empty ? std::string_view() : text.substr(lineBegin, lineEnd - lineBegin));
            empty = true;
            continue;
        }
        if (empty && t.space) continue; // no leading spaces after a wrap
        if (empty) {
            lineBegin = t.begin;
            lineEnd = t.end;
            empty = false;
            continue;
        }
        // The whole line is measured again with the new token, not summed token by token. A first
        // token is accepted unmeasured above, so a word wider than the box gets its own line and
        // fails the fit later instead of looping.
        if (MeasureText(fonts, font, px, text.substr(lineBegin, t.end - lineBegin)) > maxWidth) {
            lines.push_back(TrimEnd(text.substr(lineBegin, lineEnd - lineBegin)));
            // When the overflowing token is a space it is dropped and the next line starts empty;
            // otherwise the token opens that line.
            empty = t.space;
            lineBegin = t.begin;
            lineEnd = t.end;
        } else {
            lineEnd = t.end;
        }
    }
    lines.push_back(empty ? std::string_view() : TrimEnd(text.substr(lineBegin, lineEnd - lineBegin)));
}

void LayoutAt(FontService& fonts, const std::vector<Token>& tokens, std::string_view text, const TextSettings& s,
              int px, Vec2 box, TextLayout& out) {
    thread_local std::vector<std::string_view> lines;
    thread_local std::vector<Piece> pieces;
    out.size = px;
    out.width = out.height = 0;
    out.fits = true;
    if (s.wrap) {
        BreakLines(fonts, s.font, px, text, tokens, box.x, lines);
    } else {
        lines.clear();
        std::size_t start = 0;
        for (std::size_t i = 0; i <= text.size(); ++i)
            if (i == text.size() || text[i] == '\n') {
                lines.push_back(text.substr(start, i - start));
                start = i + 1;
            }
    }
    // Line pitch comes from the primary font alone, so a fallback glyph does not change the
    // spacing between lines.
    const FontMetrics pm = fonts.Metrics(s.font, px);
    const float lineH = pm.lineSkip * s.lineSpacing;
    // the layout's lines and runs keep their strings' room from the last layout
    out.lines.resize(lines.size());
    float y = 0;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        LaidLine& line = out.lines[li];
        SplitRuns(fonts, s.font, lines[li], pieces);
        float ascent = pm.ascent;
        for (const Piece& p : pieces)
            ascent = std::max(ascent, fonts.Metrics(p.font, px).ascent);
        line.runs.resize(pieces.size());
        float x = 0;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const Piece& p = pieces[k];
            const FontMetrics m = fonts.Metrics(p.font, px);
            const float w = fonts.Measure(p.font, px, p.text);
            LaidRun& run = line.runs[k];
            run.font = p.font;
            run.text.assign(p.text);
            run.x = x;
            // Puts all runs on one baseline: with ascents of 18 and 22 the line uses 22, so the
            // first run moves down 4 and the second 0.
            run.dy = ascent - m.ascent;
            run.width = w;
            run.height = m.ascent + m.descent;
            x += w;
        }
        line.width = x;
        line.x = 0;
        line.y = y;
        // y ends one full pitch past the last line's top, which the height below takes back. With
        // lineSkip 24, ascent + descent 23 and spacing 1.5, two lines give 72 - 36 + 24 = 60.
        y += lineH;
        out.width = std::max(out.width, x);
    }
    // the last line needs its glyph height, not a full line skip
    out.height =
        lines.empty()
            ? 0
            : y - lineH + std::max(pm.ascent + pm.descent, pm.lineSkip * std::min(1.0f, s.lineSpacing));
    // Half a pixel of slack keeps rounding in the measured widths from failing a text that just
    // fits.
    out.fits = out.height <= box.y + 0.5f && out.width <= box.x + 0.5f;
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
    TextLayout layout;
    LayoutText(fonts, text, s, box, layout);
    return layout;
}

void LayoutText(FontService& fonts, std::string_view text, const TextSettings& s, Vec2 box, TextLayout& layout) {
    thread_local std::vector<Token> tokens;
    thread_local TextLayout trial;
    Tokenize(text, tokens);
    if (s.bestFit) {
        // the largest size in [min, max] that fits; the minimum when none does
        int lo = std::max(1, s.minSize), hi = std::max(lo, s.maxSize);
        LayoutAt(fonts, tokens, text, s, hi, box, layout);
        if (!layout.fits) {
            int best = lo;
            LayoutAt(fonts, tokens, text, s, lo, box, trial);
            if (trial.fits) {
                // Here lo fits and hi does not, and each step keeps that until they are
                // neighbours. For 10 to 40 with 27 the largest that fits, mid is 25, 32, 28, 26,
                // 27, and the loop ends at lo 27, hi 28.
                while (hi - lo > 1) {
                    const int mid = (lo + hi) / 2;
                    LayoutAt(fonts, tokens, text, s, mid, box, trial);
                    if (trial.fits) {
                        lo = mid;
                        best = mid;
                    } else {
                        hi = mid;
                    }
                }
            }
            // Laid out again because trial holds the last size tried, which may be one that
            // failed.
            LayoutAt(fonts, tokens, text, s, best, box, layout);
        }
    } else {
        LayoutAt(fonts, tokens, text, s, std::max(1, s.size), box, layout);
    }
    for (LaidLine& l : layout.lines) {
        switch (s.hAlign) {
        case HAlign::Left:
            l.x = 0;
            break;
        case HAlign::Center:
            // A line wider than the box gets a negative x and sticks out equally on both sides.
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
}

} // namespace engine
