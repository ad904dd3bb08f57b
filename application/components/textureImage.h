// Vetting and decoding one texture image from its file's bytes, without GL, so that the fuzz build takes it
// alone. An image is decoded only when it is a PNG, JPEG, BMP or TGA file whose header was read here, whose
// sides are within the caller's limit, and whose memory fits what the caller's budget has left; a PNG's
// compressed data must also inflate to exactly the size its header gives, before the decoder sees it. Any
// thread, but the decoder's vertical flip is one setting for the whole process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ncomponents
{

// What the textures of one load may take, and what those taken so far take.
struct TextureBudget
{
    std::uint64_t totalBytes = 0;
    std::uint64_t usedBytes = 0;
};

struct DecodedPixelsDeleter
{
    void operator()(unsigned char* pixels) const;
};

// One decoded image: `channels` bytes a texel (1 grey, 2 grey and alpha, 3 RGB, 4 RGBA), rows packed
// tightly, bottom row first.
struct TextureImage
{
    int width = 0;
    int height = 0;
    int channels = 0;
    // What the image takes of the budget: what GL may hold it in (four bytes a texel, in every level of
    // its mipmaps), or half of what decoding it holds at its peak (the file's bytes, the decoder's copies
    // of them, its inflated data, its images and their conversions) when that is more. Decoding never
    // takes more than twice this, nor does the upload (the decoded pixels beside GL's levels).
    std::uint64_t chargedBytes = 0;
    std::unique_ptr<unsigned char, DecodedPixelsDeleter> pixels;
};

// Decodes `length` bytes into `channels` channels with the rows bottom first, storing the size it found;
// null on failure. The image's own decoder unless a test hands in one that counts its calls.
using PixelDecoder = unsigned char* (*)(const unsigned char* bytes, int length, int channels, int* width,
                                        int* height);
unsigned char* decodeWithSTB(const unsigned char* bytes, int length, int channels, int* width, int* height);

// Decodes the image file `bytes` into `image` when it passes the checks above, with at most `largestSide`
// pixels a side (never more than 65,536, whatever is asked). Otherwise false, `image` empty, and `reason`
// a short phrase ("image larger than 4096 pixels a side", "GIF images are not taken as textures") that
// the caller puts after "STB error: ".
bool decodeTextureImage(std::string_view bytes, int largestSide, const TextureBudget& budget,
                        TextureImage& image, std::string& reason, PixelDecoder decoder = decodeWithSTB);

} // namespace ncomponents
