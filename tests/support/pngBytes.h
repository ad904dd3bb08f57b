// PNG files made byte by byte for tests and benchmarks: chunks with their checksums, and image data
// deflated a piece at a time, so that a file whose data inflates to gigabytes is made without ever holding
// them. Whoever includes this links zlib (ZLIB::ZLIB).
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
