// Vetting and decoding one texture image from its file's bytes, without GL, so that the fuzz build takes it
// alone. An image is decoded only when it is a PNG, JPEG, BMP or TGA file whose header was read here, whose
// sides are within the caller's limit, and whose charge fits what the caller's budget has left; the
// decoder, compiled into the program, then allocates only within what the image was charged and fails the
// decode past it. Any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ncomponents
{

// No image larger than this a side is decoded, whatever the caller allows: the boards' texture limit. The
// decoder is compiled with it too.
constexpr int kLargestTextureSide = 4096;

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
    // its mipmaps), or half of what decoding an honest file of its header holds at its peak (the file's
    // bytes, the decoder's copies of them, its inflated data, its images and their conversions) when that
    // is more. Decoding never holds more than twice this, the file's bytes included, whatever the file
    // holds: every block the decoder allocates is counted, and one that would pass it fails the decode
    // (the image is then refused). Nor does the upload (the decoded pixels beside GL's levels).
    std::uint64_t chargedBytes = 0;
    std::unique_ptr<unsigned char, DecodedPixelsDeleter> pixels;
};

// Decodes `length` bytes into `channels` channels with the rows bottom first, storing the size it found;
// null on failure. The image's own decoder unless a test hands in one that counts its calls; it allocates
// only inside `decodeTextureImage`, which opens the account it counts against.
using PixelDecoder = unsigned char* (*)(const unsigned char* bytes, int length, int channels, int* width,
                                        int* height);
unsigned char* decodeWithSTB(const unsigned char* bytes, int length, int channels, int* width, int* height);

// Decodes the image file `bytes` into `image` when it passes the checks above, with at most `largestSide`
// pixels a side (never more than kLargestTextureSide, whatever is asked). Otherwise false, `image` empty, and
// `reason` a short phrase ("image larger than 4096 pixels a side", "GIF images are not taken as textures")
// that the caller puts after "STB error: ".
bool decodeTextureImage(std::string_view bytes, int largestSide, const TextureBudget& budget,
                        TextureImage& image, std::string& reason, PixelDecoder decoder = decodeWithSTB);

} // namespace ncomponents
