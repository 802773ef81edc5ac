#include "platform/glyph_table.h"

namespace plat::detail {
namespace {

const GlyphBits* GlyphOf(const GlyphFont& f, unsigned char c) {
    // Control characters have no glyph of their own; they draw as the font's missing glyph would: nothing.
    return c < 32 ? nullptr : &f.glyphs[c - 32];
}

Colour Blend(Colour under, Colour over, int coverage) {
    auto mix = [coverage](int a, int b) { return (a * (255 - coverage) + b * coverage + 127) / 255; };
    return Rgb(mix(RedOf(under), RedOf(over)), mix(GreenOf(under), GreenOf(over)), mix(BlueOf(under), BlueOf(over)));
}

}  // namespace

void DrawGlyphText(Image& target, int x, int y, GlyphFontId font, Colour colour, std::string_view text) {
    const GlyphFont& f = GlyphFontOf(font);
    int pen64 = 0;
    for (char ch : text) {
        const GlyphBits* g = GlyphOf(f, static_cast<unsigned char>(ch));
        if (!g) continue;
        const int pen = x + (pen64 + 32) / 64;
        for (int row = 0; row < g->height; ++row)
            for (int col = 0; col < g->width; ++col) {
                const int cover = static_cast<unsigned char>(g->coverage[row * g->width + col]);
                if (!cover) continue;
                const int px = pen + g->left + col, py = y + g->top + row;
                if (!target.Contains(px, py)) continue;
                target.SetPixel(px, py, cover == 255 ? colour : Blend(target.Pixel(px, py), colour, cover));
            }
        pen64 += g->advance64;
    }
}

Size MeasureGlyphText(GlyphFontId font, std::string_view text) {
    const GlyphFont& f = GlyphFontOf(font);
    int width64 = 0;
    for (char ch : text)
        if (const GlyphBits* g = GlyphOf(f, static_cast<unsigned char>(ch))) width64 += g->advance64;
    return {(width64 + 32) / 64, f.height};
}

}  // namespace plat::detail
