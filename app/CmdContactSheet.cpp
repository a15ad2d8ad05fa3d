// "skyrend contact-sheet OUT.png IN.png...": pictures side by side in a grid, each scaled down and labelled with
// its file name, to review many screens at a glance (scripts/contact-sheet makes one of every level).
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Commands.h"

namespace {

// Decodes PNG files to RGBA, shrinks or enlarges them to one tile width, pastes them row by row
// into a grid and writes that as a single PNG. Every input is read before the sheet is allocated,
// because the row height is that of the tallest scaled picture. One unreadable input therefore
// stops the run with code 1 and no output. Pixels are four bytes each, rows packed without
// padding, and all index arithmetic relies on that.
struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
};

bool Read(const std::string& path, Picture& out) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    // Setting the format between the two libpng calls makes the library convert any PNG kind to
    // 8-bit RGBA, which also fixes the buffer size computed below.
    img.format = PNG_FORMAT_RGBA;
    out.w = int(img.width);
    out.h = int(img.height);
    out.rgba.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&img);
        return false;
    }
    return true;
}

// 3 x 5 digits and capitals of the level names, one row of bits a line
const std::array<std::array<std::uint8_t, 5>, 12> kGlyphs = {{
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {6, 5, 6, 5, 6}, {0, 0, 0, 0, 0},
}};

// Returns an index into kGlyphs: 0 to 9 for digits, 10 for B, 11 for the blank. Other characters
// still take up a cell, so "level12b" shows five blanks and then 12B.
int GlyphOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return c == 'B' || c == 'b' ? 10 : 11;
}

// Darkens a box to a quarter of its brightness, then draws white glyphs on it. A character is 4
// cells wide, 3 for the glyph and 1 for spacing, plus one cell of left margin: "12B" at scale 4
// gives 3*4*4+4 = 52 by 28 pixels. Only the right and bottom edges are clipped, so x0 and y0 must
// not be negative.
void Label(Picture& sheet, int x0, int y0, const std::string& text, int scale) {
    const int w = int(text.size()) * 4 * scale + scale, h = 7 * scale;
    for (int y = y0; y < y0 + h && y < sheet.h; ++y)
        for (int x = x0; x < x0 + w && x < sheet.w; ++x) {
            std::uint8_t* p = &sheet.rgba[(std::size_t(y) * sheet.w + x) * 4];
            p[0] = p[0] / 4, p[1] = p[1] / 4, p[2] = p[2] / 4;
        }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto& g = kGlyphs[std::size_t(GlyphOf(text[i]))];
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col) {
                // The highest of the three bits is the left column: a row value of 6 (binary 110)
                // lights columns 0 and 1.
                if (!(g[std::size_t(row)] & (4 >> col))) continue;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) {
                        const int x = x0 + scale + (int(i) * 4 + col) * scale + dx, y = y0 + scale + row * scale + dy;
                        if (x >= sheet.w || y >= sheet.h) continue;
                        std::uint8_t* p = &sheet.rgba[(std::size_t(y) * sheet.w + x) * 4];
                        p[0] = p[1] = p[2] = 255;
                    }
            }
    }
}

int Run(const std::vector<std::string>& args) {
    int columns = 6, tileW = 270;
    std::string out;
    std::vector<std::string> inputs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // atoi gives 0 for text that is no number, which the lower bound turns into one column.
        if (args[i] == "--columns" && i + 1 < args.size()) columns = std::max(1, std::atoi(args[++i].c_str()));
        else if (args[i] == "--tile-width" && i + 1 < args.size()) tileW = std::clamp(std::atoi(args[++i].c_str()), 16, 2160);
        else if (out.empty()) out = args[i];
        else inputs.push_back(args[i]);
    }
    if (out.empty() || inputs.empty()) {
        std::fprintf(stderr, "usage: skyrend contact-sheet OUT.png [--columns N] [--tile-width W] IN.png...\n");
        return 2;
    }
    std::vector<Picture> pics(inputs.size());
    int tileH = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (!Read(inputs[i], pics[i])) {
            std::fprintf(stderr, "skyrend contact-sheet: cannot read the picture %s\n", inputs[i].c_str());
            return 1;
        }
        // A 1080 x 2400 picture at tile width 270 becomes 2400*270/1080 = 600 high.
        tileH = std::max(tileH, pics[i].h * tileW / std::max(1, pics[i].w));
    }
    // Rounds up so that a part-filled last row counts: 13 pictures in 6 columns give (13+5)/6 = 3
    // rows.
    const int gap = 6, rows = (int(pics.size()) + columns - 1) / columns;
    Picture sheet;
    sheet.w = columns * tileW + (columns + 1) * gap;
    sheet.h = rows * tileH + (rows + 1) * gap;
    sheet.rgba.assign(std::size_t(sheet.w) * sheet.h * 4, 0);
    // Makes the black background opaque; it stays visible in the gaps and below pictures shorter
    // than the row.
    for (std::size_t i = 3; i < sheet.rgba.size(); i += 4) sheet.rgba[i] = 255;
    for (std::size_t k = 0; k < pics.size(); ++k) {
        const Picture& p = pics[k];
        const int x0 = gap + int(k % columns) * (tileW + gap), y0 = gap + int(k / columns) * (tileH + gap);
        const int th = p.h * tileW / std::max(1, p.w);
        // box filter: each tile pixel is the mean of the source pixels it covers
        for (int ty = 0; ty < th; ++ty)
            for (int tx = 0; tx < tileW; ++tx) {
                // Shrinking 1080 to 270, tile pixel 1 covers source columns 4 to 7. When
                // enlarging, both ends can round to the same column, so the max keeps at least one
                // source pixel in the box.
                const int sx0 = tx * p.w / tileW, sx1 = std::max(sx0 + 1, (tx + 1) * p.w / tileW);
                const int sy0 = ty * p.h / th, sy1 = std::max(sy0 + 1, (ty + 1) * p.h / th);
                unsigned sum[3] = {0, 0, 0}, n = 0;
                for (int sy = sy0; sy < sy1; ++sy)
                    for (int sx = sx0; sx < sx1; ++sx, ++n)
                        for (int c = 0; c < 3; ++c) sum[c] += p.rgba[(std::size_t(sy) * p.w + sx) * 4 + c];
                std::uint8_t* d = &sheet.rgba[(std::size_t(y0 + ty) * sheet.w + x0 + tx) * 4];
                for (int c = 0; c < 3; ++c) d[c] = std::uint8_t(sum[c] / std::max(1u, n));
            }
        Label(sheet, x0, y0, std::filesystem::path(inputs[k]).stem().string(), std::max(2, tileW / 60));
    }
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(sheet.w);
    img.height = png_uint_32(sheet.h);
    img.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&img, out.c_str(), 0, sheet.rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "skyrend contact-sheet: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s: %zu pictures, %d x %d\n", out.c_str(), pics.size(), sheet.w, sheet.h);
    return 0;
}

} // namespace

SKYREND_COMMAND("contact-sheet", "contact-sheet OUT.png [--columns N] [--tile-width W] IN.png...   pictures in a grid",
                Run);
