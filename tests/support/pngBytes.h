// PNG files made byte by byte for tests and benchmarks: the header's fields and the size of the image data
// they call for, chunks with their checksums, whole files, and image data deflated a piece at a time, so
// that a file whose data inflates to gigabytes is made without ever holding them. Whoever includes this
// links zlib (ZLIB::ZLIB).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <zlib.h>

namespace testsupport
{

// The low `bytes` bytes of `value`, most significant first.
inline void appendBigEndian(std::string& out, std::uint32_t value, int bytes = 4)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

// One chunk: its length, its four-letter type, its data and the checksum of type and data.
inline std::string pngChunk(const std::string& type, const std::string& data)
{
    std::string chunk;
    appendBigEndian(chunk, static_cast<std::uint32_t>(data.size()));
    const std::string typed = type + data;
    chunk += typed;
    appendBigEndian(chunk, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                            static_cast<uInt>(typed.size()))));
    return chunk;
}

// The fields of a PNG's IHDR chunk that tests vary; compression, filter method 0.
struct PNGHeader
{
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    int depth = 8;
    int colourType = 6; // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    bool interlaced = false;
};

// The size of the filtered image data `header` calls for: a filter byte before every row, in seven passes
// of their own when interlaced.
inline std::uint64_t pngFilteredBytes(const PNGHeader& header)
{
    const int c = header.colourType;
    const std::uint64_t samples = c == 2 ? 3 : c == 4 ? 2 : c == 6 ? 4 : 1;
    const auto rows = [&](std::uint64_t width, std::uint64_t height)
    { return width == 0 || height == 0 ? 0 : height * (1 + (width * samples * header.depth + 7) / 8); };
    if (!header.interlaced)
        return rows(header.width, header.height);
    const int column[7] = {0, 4, 0, 2, 0, 1, 0}, row[7] = {0, 0, 4, 0, 2, 0, 1};
    const int across[7] = {8, 8, 4, 4, 2, 2, 1}, down[7] = {8, 8, 8, 4, 4, 2, 2};
    std::uint64_t bytes = 0;
    for (int pass = 0; pass < 7; ++pass)
        bytes += rows((header.width + across[pass] - 1 - column[pass]) / across[pass],
                      (header.height + down[pass] - 1 - row[pass]) / down[pass]);
    return bytes;
}

// A whole file: the signature, IHDR, `chunksBeforeData` (PLTE, tRNS, ...), one IDAT of `compressed`, IEND.
inline std::string pngFile(const PNGHeader& header, const std::string& compressed,
                           const std::string& chunksBeforeData = "")
{
    std::string fields;
    appendBigEndian(fields, header.width);
    appendBigEndian(fields, header.height);
    fields += static_cast<char>(header.depth);
    fields += static_cast<char>(header.colourType);
    fields += std::string("\0\0", 2);
    fields += static_cast<char>(header.interlaced ? 1 : 0);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", fields) + chunksBeforeData +
           pngChunk("IDAT", compressed) + pngChunk("IEND", "");
}

// `bytes` bytes of `raw` repeated (the last repeat cut short), deflated as one zlib stream.
inline std::string deflateRepeated(const std::string& raw, std::uint64_t bytes, int level = 6)
{
    z_stream stream{};
    deflateInit(&stream, level);
    std::string compressed;
    unsigned char out[65536];
    std::uint64_t left = bytes;
    do
    {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, raw.size()));
        left -= piece;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
        stream.avail_in = static_cast<uInt>(piece);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do
        {
            stream.next_out = out;
            stream.avail_out = sizeof out;
            deflate(&stream, flush);
            compressed.append(reinterpret_cast<char*>(out), sizeof out - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (left > 0);
    deflateEnd(&stream);
    return compressed;
}

} // namespace testsupport
