// Fuzz target: the font check against the atlas's glyph baker.
//
// The check is asked about the input as the text font and as the icon font. Whatever it accepts is baked
// twice, with the program's glyph ranges and sizes for that role:
//   - by the baker's own code compiled here with the sanitizers and driven the way the atlas drives it,
//     so that a read outside the input is an error at once rather than a quiet read of whatever lies
//     beyond it: the platform's interface library bakes with the system's font and rectangle-packing
//     libraries (libstb), whose headers hold that code;
//   - by the interface library's atlas itself, the text font (or the built-in one in its place) and the
//     merged icon font as the UI context adds them, whose assertions end the run.
// Either failing is a font the check should have refused.
#include "fontFile.h"

#include <imgui.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

// As the system library builds the baker, in private copies: assertions that end the process.
#define STBRP_STATIC
#define STBRP_ASSERT(x)                                                                                      \
    do                                                                                                       \
    {                                                                                                        \
        if (!(x))                                                                                            \
            std::abort();                                                                                    \
    } while (0)
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#define STBTT_STATIC
#define STBTT_assert(x) STBRP_ASSERT(x)
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace
{

// The atlas's defaults (ImFontConfig, ImFontAtlas).
constexpr int kOversampleH = 3;
constexpr int kOversampleV = 1;
constexpr int kPadding = 1;
constexpr int kMaxTextureHeight = 1024 * 32;
} // namespace

static void prv_require(bool condition)
{
    if (!condition)
        std::abort();
}

// The atlas's bake of one font as `bake` says: the characters of its ranges that the font maps, their
// boxes, packing, rasterising with oversampling, and the metrics read afterwards.
static void prv_bakeLikeTheAtlas(const std::vector<unsigned char>& font, const nrender::FontBake& bake)
{
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(font.data(), 0);
    prv_require(offset >= 0 && stbtt_InitFont(&info, font.data(), offset) != 0);

    std::vector<int> codepoints;
    for (const ImWchar* range = bake.ranges; range[0] != 0; range += 2)
        for (int codepoint = range[0]; codepoint <= range[1]; ++codepoint)
            if (stbtt_FindGlyphIndex(&info, codepoint) != 0)
                codepoints.push_back(codepoint);
    if (codepoints.empty())
        return;

    const float scale = stbtt_ScaleForPixelHeight(&info, bake.sizePixels);
    std::vector<stbrp_rect> rects(codepoints.size());
    long surface = 0;
    for (std::size_t i = 0; i < codepoints.size(); ++i)
    {
        int x0, y0, x1, y1;
        const int glyph = stbtt_FindGlyphIndex(&info, codepoints[i]);
        stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, scale * kOversampleH, scale * kOversampleV, 0, 0, &x0,
                                        &y0, &x1, &y1);
        rects[i] = stbrp_rect{};
        rects[i].w = static_cast<stbrp_coord>(x1 - x0 + kPadding + kOversampleH - 1);
        rects[i].h = static_cast<stbrp_coord>(y1 - y0 + kPadding + kOversampleV - 1);
        surface += long{rects[i].w} * rects[i].h;
    }
    const double side = std::sqrt(static_cast<double>(surface)) + 1;
    const int width = side >= 4096 * 0.7 ? 4096 : side >= 2048 * 0.7 ? 2048 : side >= 1024 * 0.7 ? 1024 : 512;

    stbtt_pack_context pack;
    prv_require(stbtt_PackBegin(&pack, nullptr, width, kMaxTextureHeight, 0, kPadding, nullptr) != 0);
    stbrp_pack_rects(static_cast<stbrp_context*>(pack.pack_info), rects.data(),
                     static_cast<int>(rects.size()));
    int height = 1;
    for (const stbrp_rect& rect : rects)
        if (rect.was_packed)
            height = std::max(height, rect.y + rect.h);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height);
    pack.pixels = pixels.data();
    pack.height = height;

    std::vector<stbtt_packedchar> packed(codepoints.size());
    stbtt_pack_range range{};
    range.font_size = bake.sizePixels;
    range.array_of_unicode_codepoints = codepoints.data();
    range.num_chars = static_cast<int>(codepoints.size());
    range.chardata_for_range = packed.data();
    range.h_oversample = kOversampleH;
    range.v_oversample = kOversampleV;
    stbtt_PackFontRangesRenderIntoRects(&pack, &info, &range, 1, rects.data());
    stbtt_PackEnd(&pack);

    int ascent, descent, lineGap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    for (std::size_t i = 0; i < codepoints.size(); ++i)
    {
        if (!rects[i].was_packed)
            continue;
        float x = 0, y = 0;
        stbtt_aligned_quad quad;
        stbtt_GetPackedQuad(packed.data(), width, height, static_cast<int>(i), &x, &y, &quad, 0);
    }
}

// The program's own atlas set-up: the text font, or the built-in font where the check refused it, and
// the icon font merged into it when the check accepted it.
static void prv_bakeWithTheAtlas(std::vector<unsigned char>& font, bool asText, bool asIcons)
{
    ImFontAtlas atlas;
    if (asText)
    {
        ImFontConfig text;
        text.FontDataOwnedByAtlas = false;
        atlas.AddFontFromMemoryTTF(font.data(), static_cast<int>(font.size()), nrender::kTextFontBake.sizePixels,
                                   &text, nrender::kTextFontBake.ranges);
    }
    else
    {
        atlas.AddFontDefault();
    }
    if (asIcons)
    {
        ImFontConfig icons;
        icons.FontDataOwnedByAtlas = false;
        icons.MergeMode = true;
        icons.PixelSnapH = true;
        icons.GlyphMinAdvanceX = nrender::kIconFontBake.sizePixels;
        atlas.AddFontFromMemoryTTF(font.data(), static_cast<int>(font.size()), nrender::kIconFontBake.sizePixels,
                                   &icons, nrender::kIconFontBake.ranges);
    }
    prv_require(atlas.Build());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A heap block of exactly the input's size, so that any read past it is caught.
    std::vector<unsigned char> font(data, data + size);
    const bool asText = nrender::isUsableFontData(font.data(), font.size(), nrender::kTextFontBake);
    const bool asIcons = nrender::isUsableFontData(font.data(), font.size(), nrender::kIconFontBake);
    if (asText)
        prv_bakeLikeTheAtlas(font, nrender::kTextFontBake);
    if (asIcons)
        prv_bakeLikeTheAtlas(font, nrender::kIconFontBake);
    if (asText || asIcons)
        prv_bakeWithTheAtlas(font, asText, asIcons);
    return 0;
}
