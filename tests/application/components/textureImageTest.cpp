// Vetting and decoding one texture image from its bytes: every file here is made by a small generator
// (PNG files by the test support's builder, BMP and TGA headers by their layout, JPEG from the image
// writer), and a decoder that counts its calls tells whether a refused image was decoded before it was
// refused.
//
// Index of this file:
// [SECTION] Generators
// [SECTION] Counting decoder
// [SECTION] Cases
#include "textureImage.h"

#include "pngBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stb/stb_image_write.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using ncomponents::TextureBudget;
using ncomponents::TextureImage;
using testsupport::PNGHeader;

//-----------------------------------------------------------------------------
// [SECTION] Generators
//-----------------------------------------------------------------------------

namespace
{

constexpr std::uint64_t kBudget = std::uint64_t{128} << 20;

} // namespace

static void prv_appendLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

static std::string prv_deflate(const std::string& raw)
{
    return testsupport::deflateRepeated(raw, raw.size());
}

static std::string prv_zeros(std::uint64_t bytes)
{
    return testsupport::deflateRepeated(std::string(65536, '\0'), bytes);
}

// An image whose filtered rows are all zero: as large as its header says, at a few bytes a megabyte.
static std::string prv_png(const PNGHeader& header, const std::string& chunksBeforeData = "")
{
    return testsupport::pngFile(header, prv_zeros(testsupport::pngFilteredBytes(header)), chunksBeforeData);
}

// A 24-bit BMP of `rows` (top row first, three bytes a pixel in blue, green, red order), stored bottom row
// first or, with `topDown`, top row first under a negative height.
static std::string prv_bmp(int width, const std::vector<std::string>& rows, bool topDown)
{
    const int height = static_cast<int>(rows.size());
    const int stride = (width * 3 + 3) / 4 * 4;
    std::string file = "BM";
    prv_appendLittleEndian(file, static_cast<std::uint32_t>(54 + stride * height), 4);
    prv_appendLittleEndian(file, 0, 4);
    prv_appendLittleEndian(file, 54, 4);
    prv_appendLittleEndian(file, 40, 4);
    prv_appendLittleEndian(file, static_cast<std::uint32_t>(width), 4);
    prv_appendLittleEndian(file, static_cast<std::uint32_t>(topDown ? -height : height), 4);
    prv_appendLittleEndian(file, 1, 2);
    prv_appendLittleEndian(file, 24, 2);
    file += std::string(24, '\0'); // no compression, the rest left to the reader
    for (int i = 0; i < height; ++i)
    {
        const std::string& row = rows[topDown ? i : height - 1 - i];
        file += row + std::string(stride - row.size(), '\0');
    }
    return file;
}

// An uncompressed 24-bit TGA of width by height zero pixels, stored bottom row first.
static std::string prv_tga(int width, int height)
{
    std::string file("\0\0\2", 3);
    file += std::string(9, '\0');
    prv_appendLittleEndian(file, static_cast<std::uint32_t>(width), 2);
    prv_appendLittleEndian(file, static_cast<std::uint32_t>(height), 2);
    file += std::string("\x18\0", 2);
    return file + std::string(std::size_t(width) * height * 3, '\0');
}

static void prv_appendWritten(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

// A baseline JPEG from the image writer, every component sampled in full; `frameMarker`, `precision` and
// `frameWidth` rewrite its frame header.
static std::string prv_jpeg(int side, unsigned char frameMarker = 0xC0, unsigned char precision = 8,
                            int frameWidth = 0)
{
    std::vector<unsigned char> pixels(std::size_t(side) * side * 3, 128);
    std::string file;
    EXPECT_NE(stbi_write_jpg_to_func(prv_appendWritten, &file, side, side, 3, pixels.data(), 100), 0);
    const std::size_t frame = file.find("\xFF\xC0");
    EXPECT_NE(frame, std::string::npos);
    file[frame + 1] = static_cast<char>(frameMarker);
    file[frame + 4] = static_cast<char>(precision);
    if (frameWidth > 0)
    {
        file[frame + 7] = static_cast<char>(frameWidth >> 8);
        file[frame + 8] = static_cast<char>(frameWidth & 0xff);
    }
    return file;
}

// A Softimage PIC header of a picture 23170 pixels a side.
static std::string prv_pic()
{
    std::string file("\x53\x80\xF6\x34", 4);
    file += std::string(84, '\0') + "PICT";
    testsupport::appendBigEndian(file, 23170, 2);
    testsupport::appendBigEndian(file, 23170, 2);
    return file + std::string(12, '\0');
}

//-----------------------------------------------------------------------------
// [SECTION] Counting decoder
//-----------------------------------------------------------------------------

namespace
{

// The image's own decoder, counted; for a file that should be refused it decodes nothing, so that a
// check that lets it through shows as a call and not as gigabytes.
enum class Decoding
{
    Real,
    Nothing,
    OneColumnMore,
};

int decoderCalls = 0;
Decoding decoding = Decoding::Real;

} // namespace

static unsigned char* prv_countingDecoder(const unsigned char* bytes, int length, int channels, int* width,
                                          int* height)
{
    ++decoderCalls;
    if (decoding == Decoding::Nothing)
        return nullptr;
    unsigned char* pixels = ncomponents::decodeWithSTB(bytes, length, channels, width, height);
    if (decoding == Decoding::OneColumnMore)
        ++*width;
    return pixels;
}

static bool prv_decode(const std::string& file, TextureImage& image, std::string& reason, Decoding how,
                       TextureBudget budget = {kBudget, 0}, int largestSide = 4096)
{
    decoderCalls = 0;
    decoding = how;
    return ncomponents::decodeTextureImage(file, largestSide, budget, image, reason, prv_countingDecoder);
}

//-----------------------------------------------------------------------------
// [SECTION] Cases
//-----------------------------------------------------------------------------

namespace
{

struct TakenCase
{
    const char* name;
    std::string file;
    int width, height, channels;
};

struct RefusedCase
{
    const char* name;
    std::string file;
    std::string reason;
    TextureBudget budget = {kBudget, 0};
    Decoding decoding = Decoding::Nothing;
};

} // namespace

TEST(TextureImage, TakesEveryFormAModelsTextureComesIn)
{
    const std::string greyKey = testsupport::pngChunk("tRNS", std::string("\0\0", 2));
    const std::string rgbKey = testsupport::pngChunk("tRNS", std::string(6, '\0'));
    const std::string palette = testsupport::pngChunk("PLTE", std::string("\xff\0\0\0\xff\0", 6));
    const TakenCase cases[] = {
        {"RGBA PNG", prv_png({3, 2, 8, 6}), 3, 2, 4},
        {"grey PNG", prv_png({3, 2, 8, 0}), 3, 2, 1},
        {"grey PNG with a transparent grey", prv_png({3, 2, 8, 0}, greyKey), 3, 2, 2},
        {"RGB PNG with a transparent colour", prv_png({3, 2, 8, 2}, rgbKey), 3, 2, 4},
        {"palette PNG", prv_png({5, 3, 4, 3}, palette), 5, 3, 3},
        {"palette PNG with transparency",
         prv_png({5, 3, 2, 3}, palette + testsupport::pngChunk("tRNS", "\x80")), 5, 3, 4},
        {"interlaced 16-bit PNG", prv_png({13, 11, 16, 6, true}), 13, 11, 4},
        {"interlaced 1-bit grey PNG", prv_png({9, 9, 1, 0, true}), 9, 9, 1},
        // Large enough that what decoding holds is far past the decoder's records: each is decoded only
        // within twice its charge, so a charge that leaves out a buffer the decoder holds refuses it.
        {"PNG of 16-bit grey and alpha, interlaced", prv_png({1024, 1024, 16, 4, true}), 1024, 1024, 2},
        {"PNG of 16-bit RGBA, interlaced", prv_png({768, 640, 16, 6, true}), 768, 640, 4},
        {"PNG of 8-bit RGBA, interlaced", prv_png({1024, 768, 8, 6, true}), 1024, 768, 4},
        {"PNG of 8-bit RGB", prv_png({1024, 1024, 8, 2}), 1024, 1024, 3},
        {"PNG of 16-bit grey", prv_png({1024, 1024, 16, 0}), 1024, 1024, 1},
        {"PNG of a palette, interlaced", prv_png({1024, 1024, 8, 3, true}, palette), 1024, 1024, 3},
        {"JPEG", prv_jpeg(17), 17, 17, 3},
        {"BMP", prv_bmp(2, {std::string(6, '\x10'), std::string(6, '\x20')}, false), 2, 2, 3},
        {"BMP stored top row first", prv_bmp(2, {std::string(6, '\x10'), std::string(6, '\x20')}, true), 2, 2,
         3},
        {"TGA", prv_tga(3, 2), 3, 2, 3},
    };
    for (const TakenCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextureImage image;
        std::string reason;
        ASSERT_TRUE(prv_decode(c.file, image, reason, Decoding::Real)) << reason;
        EXPECT_EQ(decoderCalls, 1);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.channels, c.channels);
        EXPECT_NE(image.pixels, nullptr);
        EXPECT_GE(image.chargedBytes, std::uint64_t{4} * c.width * c.height);
    }
}

// Rows come bottom row first, and a BMP stored top row first (a negative height) decodes like its twin
// stored the usual way and is charged the same.
TEST(TextureImage, RowsComeBottomFirstWhateverOrderTheFileKeeps)
{
    const std::vector<std::string> rows = {std::string("\x01\x02\x03\x04\x05\x06", 6),
                                           std::string("\x11\x12\x13\x14\x15\x16", 6),
                                           std::string("\x21\x22\x23\x24\x25\x26", 6)};
    TextureImage bottomUp;
    TextureImage topDown;
    std::string reason;
    ASSERT_TRUE(prv_decode(prv_bmp(2, rows, false), bottomUp, reason, Decoding::Real)) << reason;
    ASSERT_TRUE(prv_decode(prv_bmp(2, rows, true), topDown, reason, Decoding::Real)) << reason;
    ASSERT_EQ(topDown.height, 3);
    EXPECT_EQ(topDown.chargedBytes, bottomUp.chargedBytes);
    // The file's last row, blue-green-red turned to red-green-blue, comes first.
    const unsigned char expected[6] = {0x23, 0x22, 0x21, 0x26, 0x25, 0x24};
    EXPECT_EQ(std::memcmp(topDown.pixels.get(), expected, 6), 0);
    EXPECT_EQ(std::memcmp(topDown.pixels.get(), bottomUp.pixels.get(), 3 * 2 * 3), 0);

    // A PNG likewise: its last row first.
    const std::string raw = std::string("\0\x0a\x0b\x0c", 4) + std::string("\0\x1a\x1b\x1c", 4);
    TextureImage png;
    ASSERT_TRUE(prv_decode(testsupport::pngFile({1, 2, 8, 2}, prv_deflate(raw)), png, reason, Decoding::Real))
        << reason;
    EXPECT_EQ(std::memcmp(png.pixels.get(), "\x1a\x1b\x1c\x0a\x0b\x0c", 6), 0);
}

// Each of these is refused with its own reason, before the decoder sees it unless only the decoder can
// tell.
TEST(TextureImage, RefusesWhatItsHeaderDoesNotVouchFor)
{
    const std::uint64_t threeMB = std::uint64_t{3} << 20;
    const std::uint64_t fiveAndAHalfMB = std::uint64_t{11} << 19;
    const std::string rgba512 = prv_png({512, 512, 8, 6});
    const std::string truncatedIHDR = prv_png({2, 2}).substr(0, 20);
    // Each scan goes over the whole image: its scan repeated, a few bytes each time.
    const std::string jpeg = prv_jpeg(8);
    const std::size_t scan = jpeg.find("\xFF\xDA");
    std::string manyScans = jpeg.substr(0, jpeg.size() - 2);
    for (int copy = 0; copy < 256; ++copy)
        manyScans += jpeg.substr(scan, jpeg.size() - 2 - scan);
    manyScans += "\xFF\xD9";
    // A quantisation table of a precision that does not exist: only the decoder reads the tables.
    std::string badTables = jpeg;
    badTables[badTables.find("\xFF\xDB") + 4] = '\x2f';
    const std::string cgbi = testsupport::pngChunk("CgBI", std::string("\x50\x00\x20\x06", 4));
    std::string cgbiFirst = prv_png({2, 2});
    cgbiFirst.insert(8, cgbi);
    const RefusedCase cases[] = {
        // Formats the checks do not read are not decoded at all.
        {"empty file", "", "unknown image type"},
        {"text", "this is no image", "unknown image type"},
        {"Softimage PIC", prv_pic(), "Softimage PIC images are not taken as textures"},
        {"GIF", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00\x3b", 14),
         "GIF images are not taken as textures"},
        {"PNM", "P6\n1 1\n255\n\x01\x02\x03", "PNM images are not taken as textures"},
        {"PSD", "8BPS" + std::string(40, '\0'), "PSD images are not taken as textures"},
        // Headers that cannot be read.
        {"PNG cut in its header", truncatedIHDR, "PNG header cannot be read"},
        {"PNG without its end", rgba512.substr(0, rgba512.size() - 12), "PNG header cannot be read"},
        {"PNG of a palette without one", prv_png({2, 2, 8, 3}), "PNG header cannot be read"},
        {"JPEG with no frame", std::string("\xFF\xD8\xFF\xD9", 4), "JPEG header cannot be read"},
        {"JPEG of 12 bits a sample", prv_jpeg(8, 0xC0, 12), "JPEG of a kind not read (12 bits a sample)"},
        {"JPEG, arithmetic-coded", prv_jpeg(8, 0xC9),
         "JPEG of a kind not read (lossless, hierarchical or arithmetic-coded)"},
        {"BMP cut short", "BM" + std::string(10, '\0'), "BMP header cannot be read"},
        {"JPEG of 257 scans", manyScans, "JPEG of more than 256 scans"},
        {"JPEG whose tables the decoder cannot read", badTables, "JPEG header cannot be read by the decoder"},
        // Larger than the boards take, by the header.
        {"PNG 4097 wide", prv_png({4097, 1}), "image larger than 4096 pixels a side"},
        {"PNG 4097 high", prv_png({1, 4097}), "image larger than 4096 pixels a side"},
        {"BMP 4097 high, top row first", prv_bmp(1, std::vector<std::string>(4097, "\0\0\0"), true),
         "image larger than 4096 pixels a side"},
        {"TGA 4097 wide", prv_tga(4097, 1), "image larger than 4096 pixels a side"},
        {"JPEG 4097 wide", prv_jpeg(8, 0xC0, 8, 4097), "image larger than 4096 pixels a side"},
        // An iPhone's PNG, its CgBI chunk where such files have it or later, before the image data.
        {"PNG with CgBI before IHDR", cgbiFirst, "PNG of a kind not read (CgBI)"},
        {"PNG with CgBI after IHDR", prv_png({2, 2}, cgbi), "PNG of a kind not read (CgBI)"},
        // Compressed data short of what the header gives, or not compressed: the decoder says so.
        {"PNG whose data ends early",
         testsupport::pngFile({64, 64}, prv_zeros(16000)),
         "not enough pixels",
         {kBudget, 0},
         Decoding::Real},
        {"PNG whose data is not deflated",
         testsupport::pngFile({2, 2}, "plain bytes"),
         "bad zlib header",
         {kBudget, 0},
         Decoding::Real},
        // The budget charges what decoding holds: an 8-bit image of 512 by 512 fits 3 MB, but not the 16-bit
        // interlaced one, and not a progressive JPEG whose baseline twin fits.
        {"16-bit interlaced PNG",
         prv_png({512, 512, 16, 6, true}),
         "textures of this model over 3 MB",
         {threeMB, 0}},
        {"8-bit PNG in what is left",
         rgba512,
         "textures of this model over 3 MB",
         {threeMB, threeMB - (1 << 20)}},
        {"progressive JPEG", prv_jpeg(1024, 0xC2), "textures of this model over 5 MB", {fiveAndAHalfMB, 0}},
        // What the decoder hands back must be what the header said.
        {"decoded one column wider",
         prv_png({2, 2}),
         "decoded size differs from the header",
         {kBudget, 0},
         Decoding::OneColumnMore},
    };
    for (const RefusedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextureImage image;
        std::string reason;
        EXPECT_FALSE(prv_decode(c.file, image, reason, c.decoding, c.budget));
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(decoderCalls, c.decoding == Decoding::Nothing ? 0 : 1);
        EXPECT_EQ(image.pixels, nullptr);
    }

    // The twins of the budget cases that fit.
    TextureImage image;
    std::string reason;
    EXPECT_TRUE(prv_decode(rgba512, image, reason, Decoding::Real, {threeMB, 0})) << reason;
    EXPECT_TRUE(prv_decode(prv_jpeg(1024), image, reason, Decoding::Real, {fiveAndAHalfMB, 0})) << reason;
}

// Compressed data that inflates past what the header gives is inflated only as far as the image's charge
// allows: the decoder's next block is refused and the image with it, never handed on whole or in part.
TEST(TextureImage, ADecodeThatWouldPassItsChargeIsRefused)
{
    const std::uint64_t sixteenMB = std::uint64_t{16} << 20;
    const struct
    {
        const char* name;
        std::string file;
    } cases[] = {
        {"1 by 1 inflating to 16 MB", testsupport::pngFile({1, 1}, prv_zeros(sixteenMB))},
        {"64 by 64 inflating to 16 MB", testsupport::pngFile({64, 64}, prv_zeros(sixteenMB))},
        {"interlaced 256 by 256 inflating to 16 MB",
         testsupport::pngFile({256, 256, 8, 6, true}, prv_zeros(sixteenMB))},
    };
    const std::string prefix = "decoding needs more than the ";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextureImage image;
        std::string reason;
        EXPECT_FALSE(prv_decode(c.file, image, reason, Decoding::Real));
        EXPECT_EQ(decoderCalls, 1);
        EXPECT_EQ(image.pixels, nullptr);
        ASSERT_EQ(reason.compare(0, prefix.size(), prefix), 0) << reason;
        EXPECT_EQ(reason.substr(reason.find(' ', prefix.size())), " KB its header allows");
        // What it was allowed is a small part of what the data inflates to.
        EXPECT_LT(std::stoull(reason.substr(prefix.size())) * 1024, sixteenMB / 4);
    }
}

// The decoder may fail without saying why (nothing failed on this thread before, and a JPEG's header is
// read without trying another format first): the reason is then "unknown" rather than nothing.
TEST(TextureImage, ADecoderFailureWithoutAReasonSaysUnknown)
{
    const std::string jpeg = prv_jpeg(8);
    std::thread(
        [&]
        {
            TextureImage image;
            std::string reason;
            EXPECT_FALSE(prv_decode(jpeg, image, reason, Decoding::Nothing));
            EXPECT_EQ(decoderCalls, 1);
            EXPECT_EQ(reason, "unknown");
        })
        .join();
}

// A JPEG is decoded only when each scan uses tables defined before it, every component is coded, each
// coefficient is coded once and then refined bit by bit, and its scans ask for no more than a few times
// the work of decoding the image once. The made files are 16 by 16 with three components sampled in full;
// their Huffman tables hold one code each, so that zero bits decode to a flat image. Refused files are
// not decoded; taken ones are, by the real decoder.
#include "jpegBytes.h"

namespace
{

// ImageMagick's files of a 16 by 16 gradient from red (top) to blue (bottom):
// `convert -size 16x16 gradient:red-blue -strip -quality 50 -sampling-factor 2x2 [-interlace Plane] f.jpg`
// (the progressive one in the encoder library's own ten scans).
const char kRealBaselineJPEG[] = "\xff\xd8\xff\xe0\x00\x10\x4a\x46\x49\x46\x00\x01\x01\x00\x00\x01\x00\x01"
                                 "\x00\x00\xff\xdb\x00\x43\x00\x10\x0b\x0c"
                                 "\x0e\x0c\x0a\x10\x0e\x0d\x0e\x12\x11\x10\x13\x18\x28\x1a\x18\x16\x16\x18"
                                 "\x31\x23\x25\x1d\x28\x3a\x33\x3d\x3c\x39"
                                 "\x33\x38\x37\x40\x48\x5c\x4e\x40\x44\x57\x45\x37\x38\x50\x6d\x51\x57\x5f"
                                 "\x62\x67\x68\x67\x3e\x4d\x71\x79\x70\x64"
                                 "\x78\x5c\x65\x67\x63\xff\xdb\x00\x43\x01\x11\x12\x12\x18\x15\x18\x2f\x1a"
                                 "\x1a\x2f\x63\x42\x38\x42\x63\x63\x63\x63"
                                 "\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63"
                                 "\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63"
                                 "\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63"
                                 "\xff\xc0\x00\x11\x08\x00\x10\x00\x10\x03"
                                 "\x01\x22\x00\x02\x11\x01\x03\x11\x01\xff\xc4\x00\x16\x00\x01\x01\x01\x00"
                                 "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                                 "\x00\x00\x00\x04\x05\xff\xc4\x00\x15\x10\x01\x01\x00\x00\x00\x00\x00\x00"
                                 "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x13"
                                 "\xff\xc4\x00\x14\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                                 "\x00\x00\x00\x05\xff\xc4\x00\x16\x11\x00"
                                 "\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x15\x61"
                                 "\xff\xda\x00\x0c\x03\x01\x00\x02\x11\x03"
                                 "\x11\x00\x3f\x00\xc0\xa9\x54\x55\x2a\x51\x44\x19\x69\x4f\xff\xd9";
const char kRealProgressiveJPEG[] =
    "\xff\xd8\xff\xe0\x00\x10\x4a\x46\x49\x46\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xff\xdb\x00\x43\x00\x10"
    "\x0b\x0c"
    "\x0e\x0c\x0a\x10\x0e\x0d\x0e\x12\x11\x10\x13\x18\x28\x1a\x18\x16\x16\x18\x31\x23\x25\x1d\x28\x3a\x33\x3d"
    "\x3c\x39"
    "\x33\x38\x37\x40\x48\x5c\x4e\x40\x44\x57\x45\x37\x38\x50\x6d\x51\x57\x5f\x62\x67\x68\x67\x3e\x4d\x71\x79"
    "\x70\x64"
    "\x78\x5c\x65\x67\x63\xff\xdb\x00\x43\x01\x11\x12\x12\x18\x15\x18\x2f\x1a\x1a\x2f\x63\x42\x38\x42\x63\x63"
    "\x63\x63"
    "\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63"
    "\x63\x63"
    "\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\x63\xff\xc2\x00\x11\x08\x00\x10\x00"
    "\x10\x03"
    "\x01\x22\x00\x02\x11\x01\x03\x11\x01\xff\xc4\x00\x16\x00\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00"
    "\x00\x00\x00\x03\x05\xff\xc4\x00\x14\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x04\xff"
    "\xda\x00\x0c\x03\x01\x00\x02\x10\x03\x10\x00\x00\x01\xcf\x44\xa6\x7f\xff\xc4\x00\x15\x10\x01\x01\x00\x00"
    "\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x11\xff\xda\x00\x08\x01\x01\x00\x01\x05\x02\xaa\xaa\xff\xc4"
    "\x00\x15"
    "\x11\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x14\xff\xda\x00\x08\x01\x03\x01"
    "\x01\x3f"
    "\x01\xa9\xff\xc4\x00\x15\x11\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x14\xff"
    "\xda\x00"
    "\x08\x01\x02\x01\x01\x3f\x01\x91\xff\xc4\x00\x14\x10\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00"
    "\x00\x20\xff\xda\x00\x08\x01\x01\x00\x06\x3f\x02\x1f\xff\xc4\x00\x14\x10\x01\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x20\xff\xda\x00\x08\x01\x01\x00\x01\x3f\x21\x01\xff\xda\x00\x0c\x03\x01\x00\x02"
    "\x00\x03"
    "\x00\x00\x00\x10\xc7\xff\xc4\x00\x15\x11\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x71"
    "\xff\xda\x00\x08\x01\x03\x01\x01\x3f\x10\xa7\xff\xc4\x00\x15\x11\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00"
    "\x00\x00\x00\x00\x00\x71\xff\xda\x00\x08\x01\x02\x01\x01\x3f\x10\x97\xff\xc4\x00\x14\x10\x01\x00\x00\x00"
    "\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x20\xff\xda\x00\x08\x01\x01\x00\x01\x3f\x10\x1f\xff\xd9";

struct JPEGCase
{
    const char* name;
    std::string file;
    std::string reason; // empty for a file that is taken
};

} // namespace

static std::string prv_madeJPEG(bool progressive, const std::string& segments,
                                const std::vector<testsupport::JPEGFrameComponent>& components = {
                                    {1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}})
{
    return testsupport::kJPEGStart + testsupport::jpegFrame(progressive, 16, 16, components) + segments +
           testsupport::kJPEGEnd;
}

// Each component's AC coefficients coded with the point transform `transform`, then refined down to the
// last bit, the refinements with a little coded data (the decoder refines only from some).
static std::string prv_progressiveAC(int transform)
{
    using testsupport::jpegScan;
    std::string scans;
    for (int id = 1; id <= 3; ++id)
    {
        scans += jpegScan({{id, 0, 0}}, 1, 63, 0, transform);
        for (int bit = transform; bit > 0; --bit)
            scans += jpegScan({{id, 0, 0}}, 1, 63, bit, bit - 1, std::string(2, '\0'));
    }
    return scans;
}

TEST(TextureImage, AJPEGIsDecodedOnlyWhenItsScansUseDefinedTablesAndBoundedWork)
{
    using testsupport::jpegHuffmanTable;
    using testsupport::jpegQuantisationTable;
    using testsupport::jpegScan;
    const std::string quantisation = jpegQuantisationTable(0);
    const std::string dc = jpegHuffmanTable(0, 0, 0x00);
    const std::string ac = jpegHuffmanTable(1, 0, 0x00);
    const std::string tables = quantisation + dc + ac;
    const std::string allThree = jpegScan({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    const std::string allDC = jpegScan({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 0, 0);
    std::string manyTables;
    for (int table = 0; table < 2057; ++table)
        manyTables += dc;

    // Four units of blocks in one scan, a restart interval of one unit: three markers between them.
    const auto restarted = [&](int intervals)
    {
        return prv_madeJPEG(false, tables + testsupport::jpegRestartInterval(1) +
                                       jpegScan({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 0, 63, 0, 0,
                                                testsupport::jpegRestartedData(intervals)));
    };

    const JPEGCase cases[] = {
        {"real baseline", std::string(kRealBaselineJPEG, sizeof kRealBaselineJPEG - 1), ""},
        {"real progressive", std::string(kRealProgressiveJPEG, sizeof kRealProgressiveJPEG - 1), ""},
        {"baseline, one scan a component, a table redefined between them",
         prv_madeJPEG(false, tables + jpegScan({{1, 0, 0}}) + jpegHuffmanTable(0, 0, 0x00) +
                                 jpegScan({{2, 0, 0}}) + jpegScan({{3, 0, 0}})),
         ""},
        {"baseline, a restart marker after every unit", restarted(4), ""},
        // Its DC refinement names a DC table never defined: a refinement reads its bits without one.
        {"progressive, tables after the frame, coefficients coded and refined",
         prv_madeJPEG(true,
                      tables + jpegScan({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 0, 0, 0, 1) +
                          jpegScan({{1, 3, 0}, {2, 3, 0}, {3, 3, 0}}, 0, 0, 1, 0, std::string(2, '\0')) +
                          prv_progressiveAC(1)),
         ""},
        {"baseline, Huffman codes of 8 bits",
         prv_madeJPEG(false, quantisation + jpegHuffmanTable(0, 0, 0x00, 8) +
                                 jpegHuffmanTable(1, 0, 0x00, 8) + allThree),
         ""},
        {"progressive, AC coded 4 bits short and refined",
         prv_madeJPEG(true, tables + allDC + prv_progressiveAC(4)), ""},

        // Tables used before they are defined, or never.
        {"baseline without quantisation table", prv_madeJPEG(false, dc + ac + allThree),
         "JPEG quantisation table 0 used before it is defined"},
        {"baseline, quantisation table after the scan",
         prv_madeJPEG(false, dc + ac + allThree + quantisation),
         "JPEG quantisation table 0 used before it is defined"},
        {"baseline without Huffman tables", prv_madeJPEG(false, quantisation + allThree),
         "JPEG DC Huffman table 0 used before it is defined"},
        {"baseline without its AC table", prv_madeJPEG(false, quantisation + dc + allThree),
         "JPEG AC Huffman table 0 used before it is defined"},
        {"baseline scan naming AC table 1",
         prv_madeJPEG(false, tables + jpegScan({{1, 0, 1}, {2, 0, 0}, {3, 0, 0}})),
         "JPEG AC Huffman table 1 used before it is defined"},
        {"progressive, second component's quantisation table never defined",
         prv_madeJPEG(true, tables + allDC + prv_progressiveAC(0),
                      {{1, 1, 1, 0}, {2, 1, 1, 1}, {3, 1, 1, 0}}),
         "JPEG quantisation table 1 used before it is defined"},
        {"progressive DC scan naming DC table 1",
         prv_madeJPEG(true, tables + jpegScan({{1, 1, 0}, {2, 0, 0}, {3, 0, 0}}, 0, 0)),
         "JPEG DC Huffman table 1 used before it is defined"},
        {"progressive AC scan naming AC table 1, defined after it",
         prv_madeJPEG(true, tables + allDC + jpegScan({{1, 0, 1}}, 1, 63) + jpegHuffmanTable(1, 1, 0x00)),
         "JPEG AC Huffman table 1 used before it is defined"},
        // What the decoder reads without asking.
        {"Huffman table of 300 codes",
         prv_madeJPEG(false, tables + testsupport::jpegOversizedHuffmanTable(1, 0, 300) + allThree),
         "JPEG Huffman table of more than 256 codes"},
        {"Huffman tables defined 2057 times",
         testsupport::kJPEGStart + manyTables + prv_madeJPEG(false, tables + allThree).substr(2),
         "JPEG of more than 2056 Huffman tables"},
        {"scan of a component not in the frame",
         prv_madeJPEG(false, tables + jpegScan({{1, 0, 0}, {2, 0, 0}, {9, 0, 0}})),
         "JPEG scan of a component not in its frame"},
        {"component in no scan", prv_madeJPEG(false, tables + jpegScan({{1, 0, 0}, {2, 0, 0}})),
         "JPEG component 3 coded by no scan"},
        {"restart markers missing", restarted(3), "JPEG scan short of restart markers"},
        // Scans asking for more work than an image of this size needs.
        {"baseline component coded twice", prv_madeJPEG(false, tables + allThree + jpegScan({{2, 0, 0}})),
         "JPEG scan codes coefficients already coded"},
        {"progressive coefficient coded twice",
         prv_madeJPEG(true, tables + allDC + prv_progressiveAC(0) + jpegScan({{2, 0, 0}}, 7, 7)),
         "JPEG scan codes coefficients already coded"},
        {"progressive refinement of a bit already refined",
         prv_madeJPEG(true, tables + allDC + prv_progressiveAC(1) + jpegScan({{2, 0, 0}}, 1, 63, 1, 0)),
         "JPEG scan codes coefficients out of order"},
        {"progressive AC coefficients before their DC",
         prv_madeJPEG(true, tables + jpegScan({{1, 0, 0}}, 1, 63) + allDC + prv_progressiveAC(0)),
         "JPEG scan codes coefficients out of order"},
        {"Huffman table of codes of 9 bits alone",
         prv_madeJPEG(false, quantisation + dc + jpegHuffmanTable(1, 0, 0x00, 9) + allThree),
         "JPEG Huffman table whose shortest code is longer than 8 bits"},
        {"progressive, AC coded 5 bits short and refined",
         prv_madeJPEG(true, tables + allDC + prv_progressiveAC(5)),
         "JPEG scans ask for more than 6 times the work of decoding the image once"},
    };
    for (const JPEGCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextureImage image;
        std::string reason;
        const bool taken = c.reason.empty();
        EXPECT_EQ(prv_decode(c.file, image, reason, taken ? Decoding::Real : Decoding::Nothing), taken);
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(decoderCalls, taken ? 1 : 0);
        if (taken)
        {
            EXPECT_EQ(image.width, 16);
            EXPECT_EQ(image.height, 16);
        }
    }

    // The real files decode to their gradient: the bottom row, which comes first, blue; the top one red.
    for (const std::string& real : {std::string(kRealBaselineJPEG, sizeof kRealBaselineJPEG - 1),
                                    std::string(kRealProgressiveJPEG, sizeof kRealProgressiveJPEG - 1)})
    {
        TextureImage image;
        std::string reason;
        ASSERT_TRUE(prv_decode(real, image, reason, Decoding::Real)) << reason;
        const unsigned char* bottom = image.pixels.get();
        const unsigned char* top = bottom + 15 * 16 * 3;
        EXPECT_LT(bottom[0], 64);
        EXPECT_GT(bottom[2], 192);
        EXPECT_GT(top[0], 192);
        EXPECT_LT(top[2], 64);
    }
}
