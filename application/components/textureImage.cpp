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
// component while it converts the planes.
//
// It trusts the file further than its own checks reach, so the file is walked here first, segment by
// segment and scan by scan as the decoder takes them. Its tables live in a record it never clears: a scan
// may use only tables defined before it, and a Huffman table may hold no more codes than the record. A block
// it never decodes keeps what the heap held: every component must be coded, and a scan must hold the restart
// markers its interval asks for. A scan goes over every block of its components however few bytes it holds:
// what the scans ask for is counted, each coefficient coded once and then refined a bit at a time, and all of
// it against the image's own coefficients. Where the decoder would stop with an error, the walk stops too:
// nothing after that point is decoded.

namespace
{

// Far more than any encoder writes (a progressive image has about ten).
constexpr int kMaxJPEGScans = 256;
// Each of the eight tables defined anew before every scan; rebuilding tables is all that more would do.
constexpr int kMaxJPEGHuffmanTables = 8 * (kMaxJPEGScans + 1);
// The longest that the shortest code of an encoder's Huffman table can be.
constexpr std::size_t kLongestShortestJPEGCode = 8;
// What a scan asks of the decoder, in coefficients decoded: each block it covers costs the decoder about as
// much as this many besides those it codes in it (measured with scans of one coefficient each).
constexpr std::uint64_t kJPEGBlockCost = 8;
// How many times the work of decoding every coefficient of the image once the scans may ask for: a
// baseline image asks for it once, a progressive one about three times with the usual encoders' scripts
// (each coefficient coded once, then refined).
constexpr std::uint64_t kMaxJPEGWork = 6;

struct JPEGComponent
{
    unsigned id = 0;
    int horizontal = 1;
    int vertical = 1;
    unsigned quantisationTable = 0;
    std::uint64_t blocks = 0;            // in a scan of this component alone
    std::uint64_t interleavedBlocks = 0; // in a scan of several components: whole units
};

// What the segments so far have defined and the scans so far have coded, as the decoder holds it.
struct JPEGWalk
{
    bool progressive = false;
    int components = 0;
    JPEGComponent component[4];
    std::uint64_t units = 0; // of a scan of several components
    bool quantisationTable[4] = {};
    bool dcTable[4] = {};
    bool acTable[4] = {};
    int huffmanTables = 0;
    std::uint32_t restartInterval = 0;
    // Per component and coefficient (in the file's zigzag order), the point transform of the scan that
    // coded it last; -1 while no scan has.
    int pointTransform[4][64];
    std::uint64_t work = 0;

    JPEGWalk()
    {
        for (auto& coefficients : pointTransform)
            std::fill(coefficients, coefficients + 64, -1);
    }
};

enum class JPEGStep
{
    Read,
    DecoderStops, // the decoder would fail here, having decoded nothing after
    Refused,
};

} // namespace

// Table segments are read by the decoder for as long as their tables go on, past the segment's length if
// need be (zeros past the file's end), and only then compared with that length.
static unsigned prv_jpegByte(std::string_view bytes, std::size_t at)
{
    return at < bytes.size() ? prv_byte(bytes, at) : 0;
}

// The DQT or DHT segment whose length is at `at`. The decoder stores a Huffman table's codes without
// asking how many there are: more than 256 would run past its record.
static JPEGStep prv_jpegTables(unsigned marker, std::string_view bytes, std::size_t at, JPEGWalk& walk,
                               std::string& reason)
{
    long left = static_cast<long>(prv_bigEndian16(bytes, at)) - 2;
    std::size_t next = at + 2;
    while (left > 0)
    {
        const unsigned kind = prv_jpegByte(bytes, next);
        if (kind >> 4 > 1 || (kind & 15) > 3)
            return JPEGStep::DecoderStops;
        std::size_t size = 1 + (kind >> 4 == 1 ? 128 : 64);
        if (marker == 0xC4)
        {
            unsigned codes = 0;
            std::size_t shortest = 0;
            for (std::size_t length = 1; length <= 16; ++length)
            {
                const unsigned here = prv_jpegByte(bytes, next + length);
                codes += here;
                if (shortest == 0 && here > 0)
                    shortest = length;
            }
            if (codes > 256)
            {
                reason = "JPEG Huffman table of more than 256 codes";
                return JPEGStep::Refused;
            }
            // An encoder's table fills its code space, so with at most 256 codes its shortest is at most 8
            // bits. A table of long codes alone makes the decoder take its slow way for every symbol, and
            // coded data of zero bits (or none, which it reads as zeros) is one such symbol after another.
            if (shortest > kLongestShortestJPEGCode)
            {
                reason = "JPEG Huffman table whose shortest code is longer than " +
                         std::to_string(kLongestShortestJPEGCode) + " bits";
                return JPEGStep::Refused;
            }
            if (++walk.huffmanTables > kMaxJPEGHuffmanTables)
            {
                reason = "JPEG of more than " + std::to_string(kMaxJPEGHuffmanTables) + " Huffman tables";
                return JPEGStep::Refused;
            }
            (kind >> 4 == 1 ? walk.acTable : walk.dcTable)[kind & 15] = true;
            size = 17 + codes;
        }
        else
            walk.quantisationTable[kind & 15] = true;
        left -= static_cast<long>(size);
        next += size;
    }
    return left == 0 ? JPEGStep::Read : JPEGStep::DecoderStops;
}

// The frame header `segment` (after its length), into `header` and `walk`.
static bool prv_jpegFrame(std::string_view segment, bool progressive, Header& header, JPEGWalk& walk)
{
    JPEGFacts& jpeg = header.jpeg;
    jpeg.progressive = progressive;
    header.height = prv_bigEndian16(segment, 1);
    header.width = prv_bigEndian16(segment, 3);
    jpeg.components = static_cast<int>(prv_byte(segment, 5));
    if (header.height == 0 || header.width == 0 ||
        (jpeg.components != 1 && jpeg.components != 3 && jpeg.components != 4) ||
        segment.size() != 6 + 3 * std::size_t(jpeg.components))
        return false;
    walk.progressive = progressive;
    walk.components = jpeg.components;
    int widest = 1;
    int tallest = 1;
    for (int index = 0; index < jpeg.components; ++index)
    {
        JPEGComponent& component = walk.component[index];
        component.id = prv_byte(segment, 6 + 3 * index);
        const unsigned sampling = prv_byte(segment, 6 + 3 * index + 1);
        component.horizontal = jpeg.horizontal[index] = static_cast<int>(sampling >> 4);
        component.vertical = jpeg.vertical[index] = static_cast<int>(sampling & 15);
        component.quantisationTable = prv_byte(segment, 6 + 3 * index + 2);
        if (component.horizontal < 1 || component.horizontal > 4 || component.vertical < 1 ||
            component.vertical > 4 || component.quantisationTable > 3)
            return false;
        widest = std::max(widest, component.horizontal);
        tallest = std::max(tallest, component.vertical);
    }
    const std::uint64_t unitsAcross = (header.width + 8 * widest - 1) / (8 * widest);
    const std::uint64_t unitsDown = (header.height + 8 * tallest - 1) / (8 * tallest);
    walk.units = unitsAcross * unitsDown;
    for (int index = 0; index < jpeg.components; ++index)
    {
        JPEGComponent& component = walk.component[index];
        const std::uint64_t samplesAcross =
            (std::uint64_t{header.width} * component.horizontal + widest - 1) / widest;
        const std::uint64_t samplesDown =
            (std::uint64_t{header.height} * component.vertical + tallest - 1) / tallest;
        component.blocks = ((samplesAcross + 7) / 8) * ((samplesDown + 7) / 8);
        component.interleavedBlocks = walk.units * component.horizontal * component.vertical;
    }
    header.channels = jpeg.components >= 3 ? 3 : 1;
    return true;
}

// The work of decoding every coefficient of every block of the image once, as a baseline scan does.
static std::uint64_t prv_jpegImageWork(const JPEGWalk& walk)
{
    std::uint64_t work = 0;
    for (int index = 0; index < walk.components; ++index)
    {
        const JPEGComponent& component = walk.component[index];
        work +=
            (64 + kJPEGBlockCost) * (walk.components == 1 ? component.blocks : component.interleavedBlocks);
    }
    return work;
}

// The scan header `segment` (after its length); `restartUnits` is what its restart interval counts.
static JPEGStep prv_jpegScan(std::string_view segment, JPEGWalk& walk, std::uint64_t& restartUnits,
                             std::string& reason)
{
    reason = "JPEG scan header cannot be read";
    const unsigned count = segment.empty() ? 0 : prv_byte(segment, 0);
    if (count < 1 || count > static_cast<unsigned>(walk.components) || segment.size() != 4 + 2 * count)
        return JPEGStep::Refused;
    int order[4] = {};
    unsigned dcTable[4] = {};
    unsigned acTable[4] = {};
    for (unsigned index = 0; index < count; ++index)
    {
        const unsigned id = prv_byte(segment, 1 + 2 * index);
        // The decoder takes the first component of that name, as a second one of it could never be coded.
        int which = 0;
        while (which < walk.components && walk.component[which].id != id)
            ++which;
        if (which == walk.components)
        {
            reason = "JPEG scan of a component not in its frame";
            return JPEGStep::Refused;
        }
        order[index] = which;
        dcTable[index] = prv_byte(segment, 2 + 2 * index) >> 4;
        acTable[index] = prv_byte(segment, 2 + 2 * index) & 15;
        if (dcTable[index] > 3 || acTable[index] > 3)
            return JPEGStep::Refused;
    }
    unsigned first = prv_byte(segment, 1 + 2 * count);
    unsigned last = prv_byte(segment, 2 + 2 * count);
    const unsigned high = prv_byte(segment, 3 + 2 * count) >> 4;
    const unsigned low = prv_byte(segment, 3 + 2 * count) & 15;
    if (!walk.progressive)
    {
        if (first != 0 || high != 0 || low != 0)
            return JPEGStep::Refused;
        last = 63; // whatever the file says
    }
    else
    {
        if (first > last || last > 63 || high > 13 || low > 13)
            return JPEGStep::Refused;
        // DC and AC coefficients in one scan, or AC coefficients of several components: refused at the
        // scan's first block.
        if ((first == 0) != (last == 0) || (first > 0 && count > 1))
            return JPEGStep::DecoderStops;
    }
    reason.clear();

    const bool decodesDC = first == 0 && high == 0; // a refinement reads its bits without a table
    const bool decodesAC = last > 0;
    for (unsigned index = 0; index < count; ++index)
    {
        const JPEGComponent& component = walk.component[order[index]];
        const auto undefined = [&](const char* kind, unsigned table)
        {
            reason = std::string("JPEG ") + kind + " table " + std::to_string(table) +
                     " used before it is defined";
            return JPEGStep::Refused;
        };
        if (!walk.quantisationTable[component.quantisationTable])
            return undefined("quantisation", component.quantisationTable);
        if (decodesDC && !walk.dcTable[dcTable[index]])
            return undefined("DC Huffman", dcTable[index]);
        if (decodesAC && !walk.acTable[acTable[index]])
            return undefined("AC Huffman", acTable[index]);

        // Each coefficient is coded once, then refined one bit at a time down to the last bit; the AC
        // coefficients of a block only after its DC one, which clears the block.
        int* transforms = walk.pointTransform[order[index]];
        if (first > 0 && transforms[0] < 0)
        {
            reason = "JPEG scan codes coefficients out of order";
            return JPEGStep::Refused;
        }
        for (unsigned coefficient = first; coefficient <= last; ++coefficient)
        {
            int& transform = transforms[coefficient];
            if (high == 0 && transform >= 0)
            {
                reason = "JPEG scan codes coefficients already coded";
                return JPEGStep::Refused;
            }
            if (high > 0 && (transform != static_cast<int>(high) || low + 1 != high))
            {
                reason = "JPEG scan codes coefficients out of order";
                return JPEGStep::Refused;
            }
            transform = static_cast<int>(low);
        }
        walk.work += (count == 1 ? component.blocks : component.interleavedBlocks) *
                     (last - first + 1 + kJPEGBlockCost);
    }
    restartUnits = count == 1 ? walk.component[order[0]].blocks : walk.units;
    return JPEGStep::Read;
}

// From `at`, past a scan's coded data (its coded 0xFF bytes and restart markers, counted in `restarts`), to
// the 0xFF of the marker that ends it, or to the end of the file.
static std::size_t prv_jpegSkipCodedData(std::string_view bytes, std::size_t at, std::uint64_t& restarts)
{
    restarts = 0;
    while (at < bytes.size())
    {
        if (prv_byte(bytes, at) != 0xFF)
        {
            ++at;
            continue;
        }
        const std::size_t marker = at;
        while (at < bytes.size() && prv_byte(bytes, at) == 0xFF)
            ++at;
        if (at == bytes.size())
            return at;
        const unsigned code = prv_byte(bytes, at++);
        if (code >= 0xD0 && code <= 0xD7)
            ++restarts;
        else if (code != 0x00)
            return marker;
    }
    return at;
}

// The table and restart segments the decoder reads anywhere; anything else stops it.
static JPEGStep prv_jpegSegment(unsigned marker, std::string_view bytes, std::size_t at, JPEGWalk& walk,
                                std::string& reason)
{
    const std::size_t length = prv_bigEndian16(bytes, at);
    if (marker == 0xDB || marker == 0xC4)
        return prv_jpegTables(marker, bytes, at, walk, reason);
    if (marker == 0xDD)
    {
        if (length != 4 || bytes.size() - at < 4)
            return JPEGStep::DecoderStops;
        walk.restartInterval = prv_bigEndian16(bytes, at + 2);
        return JPEGStep::Read;
    }
    if ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE)
        return length < 2 ? JPEGStep::DecoderStops : JPEGStep::Read;
    return JPEGStep::DecoderStops;
}

// The scans after the frame, up to the end of the image; false with `reason` when one would reach the
// decoder in a way it does not check.
static bool prv_walkJPEGScans(std::string_view bytes, std::size_t at, JPEGWalk& walk, std::string& reason)
{
    const std::uint64_t mostWork = kMaxJPEGWork * prv_jpegImageWork(walk);
    while (at < bytes.size())
    {
        if (prv_byte(bytes, at) != 0xFF)
            return true; // the decoder expects a marker here
        while (at < bytes.size() && prv_byte(bytes, at) == 0xFF)
            ++at;
        if (at == bytes.size())
            break;
        const unsigned marker = prv_byte(bytes, at++);
        if (marker == 0xD9)
            break;
        if (bytes.size() - at < 2)
            return true;
        const std::size_t length = prv_bigEndian16(bytes, at);
        if (marker == 0xDC) // the number of lines, which the decoder compares with the frame's
        {
            if (length != 4)
                return true;
            at += length;
            continue;
        }
        if (marker != 0xDA)
        {
            const JPEGStep step = prv_jpegSegment(marker, bytes, at, walk, reason);
            if (step != JPEGStep::Read)
                return step == JPEGStep::DecoderStops;
            at += length;
            continue;
        }

        if (length < 2 || length > bytes.size() - at)
        {
            reason = "JPEG scan header cannot be read";
            return false;
        }
        std::uint64_t restartUnits = 0;
        const JPEGStep step = prv_jpegScan(bytes.substr(at + 2, length - 2), walk, restartUnits, reason);
        if (step != JPEGStep::Read)
            return step == JPEGStep::DecoderStops;
        if (walk.work > mostWork)
        {
            reason = "JPEG scans ask for more than " + std::to_string(kMaxJPEGWork) +
                     " times the work of decoding the image once";
            return false;
        }
        std::uint64_t restarts = 0;
        at = prv_jpegSkipCodedData(bytes, at + length, restarts);
        // Short of markers, the decoder ends the scan at the first interval without one, and the blocks
        // after it stay undecoded. Without an interval, a marker ends the image with an error.
        if (walk.restartInterval > 0 &&
            restarts + 1 < (restartUnits + walk.restartInterval - 1) / walk.restartInterval)
        {
            reason = "JPEG scan short of restart markers";
            return false;
        }
        if (walk.restartInterval == 0 && restarts > 0)
            return true;
    }

    // The image ends here (or the file does, which the decoder refuses: checked all the same).
    for (int index = 0; index < walk.components; ++index)
        if (walk.pointTransform[index][0] < 0)
        {
            reason = "JPEG component " + std::to_string(walk.component[index].id) + " coded by no scan";
            return false;
        }
    return true;
}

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
    JPEGWalk walk;
    // Set once the decoder would fail before its frame: the frame is still read, for its size, but
    // nothing is checked past that point.
    bool decoderStops = false;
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
        {
            decoderStops = true; // markers without a segment, which the decoder takes for none
            continue;
        }
        // Another start, the end, or a scan before any frame: no frame header to read.
        if (marker == 0x00 || marker == 0xD8 || marker == 0xD9 || marker == 0xDA)
            return false;
        if (bytes.size() - at < 2)
            return false;
        const std::size_t length = prv_bigEndian16(bytes, at);
        if (length < 2 || length > bytes.size() - at)
            return false;
        const std::string_view segment = bytes.substr(at + 2, length - 2);

        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (!frame)
        {
            if (!decoderStops)
            {
                const JPEGStep step = prv_jpegSegment(marker, bytes, at, walk, reason);
                if (step == JPEGStep::Refused)
                    return false;
                decoderStops = step == JPEGStep::DecoderStops;
            }
            at += length;
            continue;
        }
        at += length;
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
        if (!prv_jpegFrame(segment, marker == 0xC2, header, walk))
            return false;
        if (prv_jpegScans(bytes, at) > kMaxJPEGScans)
        {
            reason = "JPEG of more than " + std::to_string(kMaxJPEGScans) + " scans";
            return false;
        }
        reason.clear();
        if (!decoderStops && !prv_walkJPEGScans(bytes, at, walk, reason))
            return false;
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
