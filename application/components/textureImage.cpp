// Vetting and decoding one texture image (textureImage.h). The header is read here, by the format's own
// public layout, and the image charged from it before the decoder runs: what decoding an honest file of
// that header holds at its peak is counted as the decoder allocates it (see each format's section; the
// counts were measured against the decoder with every allocation traced). That count only sets the
// charge: the decoder's allocations are held within it by its account (textureDecoder.h), so a file
// that would make it take more, or a count that misses something, fails the decode instead.
//
// Index of this file:
// [SECTION] Bytes and formats
// [SECTION] PNG
// [SECTION] JPEG
// [SECTION] BMP and TGA
// [SECTION] Vetting and decoding
#include "textureImage.h"

#include "textureDecoder.h"

#include <algorithm>
#include <climits>

namespace ncomponents
{

//-----------------------------------------------------------------------------
// [SECTION] Bytes and formats
//-----------------------------------------------------------------------------

namespace
{

enum class Format
{
    PNG,
    JPEG,
    BMP,
    TGA,
};

struct PNGFacts
{
    int depth = 0;
    int colourType = 0;
    bool interlaced = false;
    bool transparency = false;
    // The decoder gathers the compressed data of every IDAT chunk into one buffer that it grows by
    // doubling: the data's size, the buffer's final size, and the most it holds while growing it (the
    // old and the new buffer at once).
    std::uint64_t compressedBytes = 0;
    std::uint64_t gatheredBufferBytes = 0;
    std::uint64_t gatheringPeakBytes = 0;
};

struct JPEGFacts
{
    bool progressive = false;
    int components = 0;
    int horizontal[4] = {};
    int vertical[4] = {};
};

// What a header says, as far as the decoder's allocations depend on it.
struct Header
{
    Format format = Format::PNG;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Of the decoded image; BMP and TGA take the decoder's own count once it has read the header.
    int channels = 0;
    PNGFacts png;
    JPEGFacts jpeg;
    std::uint64_t paletteBytes = 0; // TGA
};

// The decoder's own records (the JPEG decoder's tables, a few rows of filtering) beside its images.
constexpr std::uint64_t kDecoderRecordsBytes = 64 * 1024;

} // namespace

static unsigned prv_byte(std::string_view bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

static std::uint32_t prv_bigEndian16(std::string_view bytes, std::size_t at)
{
    return prv_byte(bytes, at) << 8 | prv_byte(bytes, at + 1);
}

static std::uint32_t prv_bigEndian32(std::string_view bytes, std::size_t at)
{
    return prv_bigEndian16(bytes, at) << 16 | prv_bigEndian16(bytes, at + 2);
}

static std::uint32_t prv_littleEndian16(std::string_view bytes, std::size_t at)
{
    return prv_byte(bytes, at) | prv_byte(bytes, at + 1) << 8;
}

static std::uint32_t prv_littleEndian32(std::string_view bytes, std::size_t at)
{
    return prv_littleEndian16(bytes, at) | prv_littleEndian16(bytes, at + 2) << 16;
}

static bool prv_startsWith(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(0, prefix.size()) == prefix;
}

// The name of a format the decoder would read but a texture is not expected in, from its signature.
static const char* prv_formatNotTaken(std::string_view bytes)
{
    if (prv_startsWith(bytes, "GIF87a") || prv_startsWith(bytes, "GIF89a"))
        return "GIF";
    if (prv_startsWith(bytes, "8BPS"))
        return "PSD";
    if (prv_startsWith(bytes, "\x53\x80\xF6\x34"))
        return "Softimage PIC";
    if (prv_startsWith(bytes, "P5") || prv_startsWith(bytes, "P6"))
        return "PNM";
    if (prv_startsWith(bytes, "#?RADIANCE\n") || prv_startsWith(bytes, "#?RGBE\n"))
        return "Radiance HDR";
    return nullptr;
}

// A TGA file has no signature: it is taken only when its header is one a TGA writer makes. Its second
// byte (0 or 1) is then no other format's, so the decoder cannot take it for another.
static bool prv_looksLikeTGA(std::string_view bytes)
{
    if (bytes.size() < 18)
        return false;
    const unsigned colourMapType = prv_byte(bytes, 1);
    const unsigned imageType = prv_byte(bytes, 2);
    const unsigned mapEntryBits = prv_byte(bytes, 7);
    const unsigned pixelBits = prv_byte(bytes, 16);
    const bool mapped = imageType == 1 || imageType == 9;
    const bool trueColour = imageType == 2 || imageType == 10;
    const bool grey = imageType == 3 || imageType == 11;
    if (colourMapType > 1 || (!mapped && !trueColour && !grey) || (colourMapType == 1) != mapped)
        return false;
    if (prv_littleEndian16(bytes, 12) == 0 || prv_littleEndian16(bytes, 14) == 0)
        return false;
    const auto oneOf = [](unsigned bits, std::initializer_list<unsigned> allowed)
    { return std::find(allowed.begin(), allowed.end(), bits) != allowed.end(); };
    if (mapped)
        return prv_littleEndian16(bytes, 5) > 0 && oneOf(mapEntryBits, {15, 16, 24, 32}) &&
               oneOf(pixelBits, {8, 16});
    return trueColour ? oneOf(pixelBits, {15, 16, 24, 32}) : oneOf(pixelBits, {8, 16});
}

// The decoder may fail without a reason: null (nothing has failed on this thread before) or empty.
static std::string prv_decoderReason()
{
    const char* reason = decoderFailureReason();
    return reason != nullptr && reason[0] != '\0' ? reason : "unknown";
}

//-----------------------------------------------------------------------------
// [SECTION] PNG
//-----------------------------------------------------------------------------
// The decoder gathers the IDAT data, inflates it into a buffer first sized for the image without
// interlacing (doubled, by reallocation, while the data does not fit), unfilters it into the image (for
// an interlaced one, each pass into an image of its own, copied into the whole one), then frees the
// inflated data, after expanding a palette into a new image; a 16-bit image is then narrowed into a new
// 8-bit one. Compressed data that inflates past what the header gives grows that buffer past the
// image's charge, where the decoder's account stops it.

namespace
{

constexpr std::string_view kPNGSignature("\x89PNG\r\n\x1a\n", 8);

// The seven passes of an interlaced image: first column and row, and the steps between them.
constexpr int kPassColumn[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr int kPassRow[7] = {0, 0, 4, 0, 2, 0, 1};
constexpr int kPassColumnStep[7] = {8, 8, 4, 4, 2, 2, 1};
constexpr int kPassRowStep[7] = {8, 8, 8, 4, 4, 2, 2};

} // namespace

// Calls `onChunk(type, data)` for every chunk after the signature up to IEND, which it does not pass
// on; false when a chunk runs past the end, the file ends before IEND, or `onChunk` returns false.
template <typename OnChunk> static bool prv_forEachPNGChunk(std::string_view bytes, OnChunk onChunk)
{
    std::size_t at = kPNGSignature.size();
    while (bytes.size() - at >= 12)
    {
        const std::uint32_t length = prv_bigEndian32(bytes, at);
        if (length > 0x7fffffffu || length > bytes.size() - at - 12)
            return false;
        const std::string_view type = bytes.substr(at + 4, 4);
        if (type == "IEND")
            return true;
        if (!onChunk(type, bytes.substr(at + 8, length)))
            return false;
        at += 12 + std::size_t{length};
    }
    return false;
}

static int prv_pngSamples(int colourType)
{
    switch (colourType)
    {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default: // grey, palette index
        return 1;
    }
}

static bool prv_readPNGHeader(std::string_view bytes, Header& header, std::string& reason)
{
    header.format = Format::PNG;
    PNGFacts& png = header.png;
    bool first = true;
    bool palette = false;
    bool supported = true;
    const bool walked = prv_forEachPNGChunk(
        bytes,
        [&](std::string_view type, std::string_view data)
        {
            // A variant with its own compression, not the format's; its files have it before IHDR.
            if (type == "CgBI")
            {
                supported = false;
                return false;
            }
            if (first != (type == "IHDR"))
                return false;
            first = false;
            if (type == "IHDR")
            {
                if (data.size() != 13)
                    return false;
                header.width = prv_bigEndian32(data, 0);
                header.height = prv_bigEndian32(data, 4);
                png.depth = prv_byte(data, 8);
                png.colourType = prv_byte(data, 9);
                png.interlaced = prv_byte(data, 12) == 1;
                return prv_byte(data, 10) == 0 && prv_byte(data, 11) == 0 && prv_byte(data, 12) <= 1;
            }
            if (type == "PLTE")
                palette = true;
            else if (type == "tRNS")
                png.transparency = true;
            else if (type == "IDAT" && !data.empty())
            {
                const std::uint64_t needed = png.compressedBytes + data.size();
                if (needed > png.gatheredBufferBytes)
                {
                    std::uint64_t grown = png.gatheredBufferBytes == 0
                                              ? std::max<std::uint64_t>(data.size(), 4096)
                                              : png.gatheredBufferBytes;
                    while (grown < needed)
                        grown *= 2;
                    png.gatheringPeakBytes =
                        std::max(png.gatheringPeakBytes, png.gatheredBufferBytes + grown);
                    png.gatheredBufferBytes = grown;
                }
                png.compressedBytes = needed;
            }
            return true;
        });
    if (!supported)
    {
        reason = "PNG of a kind not read (CgBI)";
        return false;
    }

    const int depth = png.depth;
    bool validDepth = false;
    switch (png.colourType)
    {
    case 0:
        validDepth = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        break;
    case 3:
        validDepth = depth == 1 || depth == 2 || depth == 4 || depth == 8;
        break;
    case 2:
    case 4:
    case 6:
        validDepth = depth == 8 || depth == 16;
        break;
    default:
        break;
    }
    // Transparency given as a colour belongs to grey and RGB images only, a palette belongs to its own.
    const bool validChunks = (png.colourType != 3 || palette) && !(png.transparency && png.colourType >= 4);
    if (!walked || header.width == 0 || header.height == 0 || header.width > 0x7fffffffu ||
        header.height > 0x7fffffffu || !validDepth || !validChunks || png.compressedBytes == 0)
    {
        reason = "PNG header cannot be read";
        return false;
    }
    header.channels = png.colourType == 3 ? (png.transparency ? 4 : 3)
                                          : prv_pngSamples(png.colourType) + (png.transparency ? 1 : 0);
    return true;
}

// The size of one row of `width` pixels with its filter byte, and of the inflated data of a whole image.
static std::uint64_t prv_pngRowBytes(std::uint64_t width, const PNGFacts& png)
{
    return 1 + (width * static_cast<std::uint64_t>(prv_pngSamples(png.colourType) * png.depth) + 7) / 8;
}

static std::uint64_t prv_pngInflatedBytes(const Header& header)
{
    const std::uint64_t width = header.width;
    const std::uint64_t height = header.height;
    if (!header.png.interlaced)
        return height * prv_pngRowBytes(width, header.png);
    std::uint64_t bytes = 0;
    for (int pass = 0; pass < 7; ++pass)
    {
        const std::uint64_t columns =
            (width + kPassColumnStep[pass] - 1 - kPassColumn[pass]) / kPassColumnStep[pass];
        const std::uint64_t rows = (height + kPassRowStep[pass] - 1 - kPassRow[pass]) / kPassRowStep[pass];
        if (columns > 0 && rows > 0)
            bytes += rows * prv_pngRowBytes(columns, header.png);
    }
    return bytes;
}

static std::uint64_t prv_pngPeakBytes(const Header& header)
{
    const PNGFacts& png = header.png;
    const std::uint64_t texels = std::uint64_t{header.width} * header.height;
    // The inflated data's buffer, sized for the image without interlacing and doubled while it is short.
    const std::uint64_t firstGuess = header.height * prv_pngRowBytes(header.width, png);
    const std::uint64_t inflated = prv_pngInflatedBytes(header);
    std::uint64_t buffer = firstGuess;
    std::uint64_t previous = 0;
    while (buffer < inflated)
    {
        previous = buffer;
        buffer *= 2;
    }
    const std::uint64_t inflating = png.gatheredBufferBytes + previous + buffer;

    // A palette image is unfiltered into indices first; transparency given as a colour adds alpha.
    const std::uint64_t sampleBytes = png.depth == 16 ? 2 : 1;
    const std::uint64_t unfilteredChannels =
        png.colourType == 3 ? 1 : prv_pngSamples(png.colourType) + (png.transparency ? 1 : 0);
    const std::uint64_t image = texels * unfilteredChannels * sampleBytes;
    std::uint64_t largestPass = 0;
    if (png.interlaced)
        for (int pass = 0; pass < 7; ++pass)
        {
            const std::uint64_t columns =
                (header.width + kPassColumnStep[pass] - 1 - kPassColumn[pass]) / kPassColumnStep[pass];
            const std::uint64_t rows =
                (header.height + kPassRowStep[pass] - 1 - kPassRow[pass]) / kPassRowStep[pass];
            largestPass = std::max(largestPass, columns * rows * unfilteredChannels * sampleBytes);
        }
    const std::uint64_t unfiltering = buffer + image + largestPass;
    const std::uint64_t expanding = png.colourType == 3 ? buffer + image + texels * header.channels : 0;
    const std::uint64_t narrowing = png.depth == 16 ? image + texels * header.channels : 0;
    return std::max({png.gatheringPeakBytes, inflating, unfiltering, expanding, narrowing});
}

//-----------------------------------------------------------------------------
// [SECTION] JPEG
//-----------------------------------------------------------------------------
// The decoder allocates one plane per component, padded to whole blocks of its sampling (and, for a
// progressive image, two bytes a sample of coefficients beside it), then the image and a line per
// component while it converts the planes. Each scan goes over every block of its components, so the
// scans are counted too: a few bytes each, thousands of them would keep the decoder busy for minutes.

namespace
{

// Far more than any encoder writes (a progressive image has about ten).
constexpr int kMaxJPEGScans = 256;

} // namespace

// The scans after `at`: every start of scan outside the segments, the coded data between them skipped.
static int prv_jpegScans(std::string_view bytes, std::size_t at)
{
    int scans = 0;
    while (at < bytes.size())
    {
        if (prv_byte(bytes, at++) != 0xFF)
            continue; // coded data
        while (at < bytes.size() && prv_byte(bytes, at) == 0xFF)
            ++at;
        if (at >= bytes.size())
            break;
        const unsigned marker = prv_byte(bytes, at++);
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // a coded 0xFF, or a marker without a segment
        if (marker == 0xD9)
            break;
        if (marker == 0xDA)
            ++scans;
        if (bytes.size() - at < 2 || prv_bigEndian16(bytes, at) < 2)
            break;
        at += std::min<std::size_t>(prv_bigEndian16(bytes, at), bytes.size() - at);
    }
    return scans;
}

static bool prv_readJPEGHeader(std::string_view bytes, Header& header, std::string& reason)
{
    header.format = Format::JPEG;
    reason = "JPEG header cannot be read";
    std::size_t at = 2;
    for (;;)
    {
        if (at >= bytes.size() || prv_byte(bytes, at) != 0xFF)
            return false;
        while (at < bytes.size() && prv_byte(bytes, at) == 0xFF)
            ++at;
        if (at >= bytes.size())
            return false;
        const unsigned marker = prv_byte(bytes, at++);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a segment
        // Another start, the end, or a scan before any frame: no frame header to read.
        if (marker == 0x00 || marker == 0xD8 || marker == 0xD9 || marker == 0xDA)
            return false;
        if (bytes.size() - at < 2)
            return false;
        const std::size_t length = prv_bigEndian16(bytes, at);
        if (length < 2 || length > bytes.size() - at)
            return false;
        const std::string_view segment = bytes.substr(at + 2, length - 2);
        at += length;

        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (!frame)
            continue;
        if (marker > 0xC2)
        {
            reason = "JPEG of a kind not read (lossless, hierarchical or arithmetic-coded)";
            return false;
        }
        if (segment.size() < 6)
            return false;
        if (prv_byte(segment, 0) != 8)
        {
            reason = "JPEG of a kind not read (" + std::to_string(prv_byte(segment, 0)) + " bits a sample)";
            return false;
        }
        JPEGFacts& jpeg = header.jpeg;
        jpeg.progressive = marker == 0xC2;
        header.height = prv_bigEndian16(segment, 1);
        header.width = prv_bigEndian16(segment, 3);
        jpeg.components = static_cast<int>(prv_byte(segment, 5));
        if (header.height == 0 || header.width == 0 ||
            (jpeg.components != 1 && jpeg.components != 3 && jpeg.components != 4) ||
            segment.size() != 6 + 3 * std::size_t(jpeg.components))
            return false;
        for (int component = 0; component < jpeg.components; ++component)
        {
            const unsigned sampling = prv_byte(segment, 6 + 3 * component + 1);
            jpeg.horizontal[component] = static_cast<int>(sampling >> 4);
            jpeg.vertical[component] = static_cast<int>(sampling & 15);
            if (jpeg.horizontal[component] < 1 || jpeg.horizontal[component] > 4 ||
                jpeg.vertical[component] < 1 || jpeg.vertical[component] > 4)
                return false;
        }
        header.channels = jpeg.components >= 3 ? 3 : 1;
        if (prv_jpegScans(bytes, at) > kMaxJPEGScans)
        {
            reason = "JPEG of more than " + std::to_string(kMaxJPEGScans) + " scans";
            return false;
        }
        reason.clear();
        return true;
    }
}

static std::uint64_t prv_jpegPeakBytes(const Header& header)
{
    const JPEGFacts& jpeg = header.jpeg;
    const int widest = *std::max_element(jpeg.horizontal, jpeg.horizontal + jpeg.components);
    const int tallest = *std::max_element(jpeg.vertical, jpeg.vertical + jpeg.components);
    const std::uint64_t unitsAcross = (header.width + 8 * widest - 1) / (8 * widest);
    const std::uint64_t unitsDown = (header.height + 8 * tallest - 1) / (8 * tallest);
    std::uint64_t bytes = 0;
    for (int component = 0; component < jpeg.components; ++component)
    {
        const std::uint64_t samples =
            unitsAcross * jpeg.horizontal[component] * 8 * unitsDown * jpeg.vertical[component] * 8;
        bytes += samples + 15 + (jpeg.progressive ? 2 * samples + 15 : 0);
        bytes += header.width + 3; // its line while converting
    }
    return bytes + std::uint64_t{header.width} * header.height * header.channels + 1;
}

//-----------------------------------------------------------------------------
// [SECTION] BMP and TGA
//-----------------------------------------------------------------------------
// The decoder allocates the image alone (at most four channels), and for a TGA its colour map. Their
// channel counts are the decoder's, taken once it has read the header (see Vetting and decoding).

static bool prv_readBMPHeader(std::string_view bytes, Header& header, std::string& reason)
{
    header.format = Format::BMP;
    reason = "BMP header cannot be read";
    if (bytes.size() < 26)
        return false;
    const std::uint32_t infoBytes = prv_littleEndian32(bytes, 14);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t compression = 0;
    if (infoBytes == 12)
    {
        width = prv_littleEndian16(bytes, 18);
        height = prv_littleEndian16(bytes, 20);
    }
    else if (infoBytes == 40 || infoBytes == 56 || infoBytes == 108 || infoBytes == 124)
    {
        if (bytes.size() < 54)
            return false;
        // Signed: a negative height is an image stored top row first.
        width = static_cast<std::int32_t>(prv_littleEndian32(bytes, 18));
        height = static_cast<std::int32_t>(prv_littleEndian32(bytes, 22));
        compression = prv_littleEndian32(bytes, 30);
    }
    else
        return false;
    if (width <= 0 || height == 0)
        return false;
    if (compression != 0 && compression != 3)
    {
        reason = "BMP of a kind not read (compression " + std::to_string(compression) + ")";
        return false;
    }
    header.width = static_cast<std::uint32_t>(width);
    header.height = static_cast<std::uint32_t>(height < 0 ? -height : height);
    reason.clear();
    return true;
}

static bool prv_readTGAHeader(std::string_view bytes, Header& header)
{
    header.format = Format::TGA;
    header.width = prv_littleEndian16(bytes, 12);
    header.height = prv_littleEndian16(bytes, 14);
    if (prv_byte(bytes, 1) == 1)
        header.paletteBytes = std::uint64_t{prv_littleEndian16(bytes, 5)} * 4;
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Vetting and decoding
//-----------------------------------------------------------------------------

// Reads the header of a format taken as a texture, or says why there is none.
static bool prv_readHeader(std::string_view bytes, Header& header, std::string& reason)
{
    if (prv_startsWith(bytes, kPNGSignature))
        return prv_readPNGHeader(bytes, header, reason);
    if (prv_startsWith(bytes, "\xFF\xD8"))
        return prv_readJPEGHeader(bytes, header, reason);
    if (prv_startsWith(bytes, "BM"))
        return prv_readBMPHeader(bytes, header, reason);
    if (const char* name = prv_formatNotTaken(bytes))
    {
        reason = std::string(name) + " images are not taken as textures";
        return false;
    }
    if (prv_looksLikeTGA(bytes))
        return prv_readTGAHeader(bytes, header);
    reason = "unknown image type";
    return false;
}

static const char* prv_formatName(Format format)
{
    switch (format)
    {
    case Format::PNG:
        return "PNG";
    case Format::JPEG:
        return "JPEG";
    case Format::BMP:
        return "BMP";
    case Format::TGA:
        return "TGA";
    }
    return "";
}

static std::uint64_t prv_decoderPeakBytes(const Header& header)
{
    const std::uint64_t texels = std::uint64_t{header.width} * header.height;
    switch (header.format)
    {
    case Format::PNG:
        return prv_pngPeakBytes(header);
    case Format::JPEG:
        return prv_jpegPeakBytes(header);
    case Format::BMP:
        return texels * 4;
    case Format::TGA:
        return texels * 4 + header.paletteBytes;
    }
    return 0;
}

// What GL may hold the texture in: four bytes a texel, in every level down to one texel.
static std::uint64_t prv_textureBytes(const Header& header)
{
    std::uint64_t bytes = 0;
    for (std::uint64_t width = header.width, height = header.height;;
         width = std::max<std::uint64_t>(width / 2, 1), height = std::max<std::uint64_t>(height / 2, 1))
    {
        bytes += width * height * 4;
        if (width == 1 && height == 1)
            return bytes;
    }
}

bool decodeTextureImage(std::string_view bytes, int largestSide, const TextureBudget& budget,
                        TextureImage& image, std::string& reason, PixelDecoder decoder)
{
    image = TextureImage();
    reason.clear();
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
    {
        reason = "file too large";
        return false;
    }
    Header header;
    if (!prv_readHeader(bytes, header, reason))
        return false;

    const std::uint32_t side = static_cast<std::uint32_t>(std::clamp(largestSide, 0, kLargestTextureSide));
    if (header.width > side || header.height > side)
    {
        reason = "image larger than " + std::to_string(side) + " pixels a side";
        return false;
    }

    // The file's bytes stay while it is decoded.
    const std::uint64_t peak = bytes.size() + prv_decoderPeakBytes(header) + kDecoderRecordsBytes;
    const std::uint64_t charge = std::max(prv_textureBytes(header), peak / 2 + peak % 2);
    if (budget.usedBytes > budget.totalBytes || charge > budget.totalBytes - budget.usedBytes)
    {
        reason = "textures of this model over " + std::to_string(budget.totalBytes >> 20) + " MB";
        return false;
    }

    // The decoder allocates only within twice the charge, the file's bytes beside it, its header reading
    // included. Built with only the formats read above, it reads each size from the same fields; and
    // a size it read otherwise could not take it past its account either, while the decoded size is
    // checked below. What its header reading gives is the channel count of a BMP or TGA, which the decode
    // asks for.
    DecoderAccount account(2 * charge - bytes.size());
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!readSizeWithDecoder(data, length, &width, &height, &channels))
    {
        // Its own reason would be that of the last format it tried.
        reason = std::string(prv_formatName(header.format)) + " header cannot be read by the decoder";
        return false;
    }
    if (header.format == Format::BMP || header.format == Format::TGA)
        header.channels = channels;
    if (header.channels < 1 || header.channels > 4)
    {
        reason = "image of " + std::to_string(header.channels) + " channels";
        return false;
    }

    width = 0;
    height = 0;
    std::unique_ptr<unsigned char, DecodedPixelsDeleter> pixels(
        decoder(data, length, header.channels, &width, &height));
    // A block refused is a decode cut short, whatever the decoder made of it.
    if (account.refusedABlock())
    {
        reason = "decoding needs more than the " + std::to_string((account.limitBytes() + 1023) / 1024) +
                 " KB its header allows";
        return false;
    }
    if (!pixels)
    {
        reason = prv_decoderReason();
        return false;
    }
    if (width < 0 || height < 0 || std::uint64_t(width) != header.width ||
        std::uint64_t(height) != header.height)
    {
        reason = "decoded size differs from the header";
        return false;
    }
    image.width = width;
    image.height = height;
    image.channels = header.channels;
    image.chargedBytes = charge;
    image.pixels = std::move(pixels);
    return true;
}

} // namespace ncomponents
