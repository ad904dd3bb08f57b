// JPEG files made segment by segment for tests and benchmarks: frames, scans and tables written as the
// format lays them out, so that a file can leave out a table, name one it never defined, or hold scans that
// no encoder would write. The Huffman tables hold a single one-bit code, 0, so that a scan whose coded data
// is all zero bits (or missing: the decoder reads zeros past the end) decodes that one symbol over and over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport
{

inline const std::string kJPEGStart("\xFF\xD8", 2);
inline const std::string kJPEGEnd("\xFF\xD9", 2);

// A marker and its segment, the length in front of `payload`.
inline std::string jpegSegment(unsigned char marker, const std::string& payload)
{
    const std::size_t length = payload.size() + 2;
    std::string segment = {'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                           static_cast<char>(length & 0xff)};
    return segment + payload;
}

struct JPEGFrameComponent
{
    int id;
    int horizontal;
    int vertical;
    int quantisationTable;
};

// A baseline (SOF0) or progressive (SOF2) frame of 8 bits a sample.
inline std::string jpegFrame(bool progressive, int width, int height,
                             const std::vector<JPEGFrameComponent>& components)
{
    std::string payload = {8,
                           static_cast<char>(height >> 8),
                           static_cast<char>(height & 0xff),
                           static_cast<char>(width >> 8),
                           static_cast<char>(width & 0xff),
                           static_cast<char>(components.size())};
    for (const JPEGFrameComponent& component : components)
        payload += {static_cast<char>(component.id),
                    static_cast<char>(component.horizontal << 4 | component.vertical),
                    static_cast<char>(component.quantisationTable)};
    return jpegSegment(progressive ? 0xC2 : 0xC0, payload);
}

// An 8-bit quantisation table of all ones.
inline std::string jpegQuantisationTable(int table)
{
    return jpegSegment(0xDB, static_cast<char>(table) + std::string(64, '\x01'));
}

// A Huffman table (class 0 DC, 1 AC) whose only code, `codeLength` zero bits, stands for `symbol`. For AC
// tables, 0x00 ends the block and 0x01 is a coefficient of one bit, which the next bit (0) makes -1.
inline std::string jpegHuffmanTable(int tableClass, int table, unsigned char symbol, int codeLength = 1)
{
    std::string payload(17, '\0');
    payload[0] = static_cast<char>(tableClass << 4 | table);
    payload[static_cast<std::size_t>(codeLength)] = 1;
    payload += static_cast<char>(symbol);
    return jpegSegment(0xC4, payload);
}

// A Huffman table with `codes` codes of 16 bits, past the 256 a table holds.
inline std::string jpegOversizedHuffmanTable(int tableClass, int table, int codes)
{
    std::string payload(17, '\0');
    payload[0] = static_cast<char>(tableClass << 4 | table);
    int left = codes;
    for (int length = 16; length >= 1 && left > 0; --length)
    {
        const int here = left > 255 ? 255 : left;
        payload[static_cast<std::size_t>(length)] = static_cast<char>(here);
        left -= here;
    }
    payload += std::string(static_cast<std::size_t>(codes), '\0');
    return jpegSegment(0xC4, payload);
}

inline std::string jpegRestartInterval(int units)
{
    return jpegSegment(0xDD, {static_cast<char>(units >> 8), static_cast<char>(units & 0xff)});
}

struct JPEGScanComponent
{
    int id;
    int dcTable;
    int acTable;
};

// A scan header for coefficients `first` to `last` with successive approximation `high`, `low`, followed
// by `codedData` (none: the decoder reads zero bits).
inline std::string jpegScan(const std::vector<JPEGScanComponent>& components, int first = 0, int last = 63,
                            int high = 0, int low = 0, const std::string& codedData = "")
{
    std::string payload = {static_cast<char>(components.size())};
    for (const JPEGScanComponent& component : components)
        payload +=
            {static_cast<char>(component.id), static_cast<char>(component.dcTable << 4 | component.acTable)};
    payload += {static_cast<char>(first), static_cast<char>(last), static_cast<char>(high << 4 | low)};
    return jpegSegment(0xDA, payload) + codedData;
}

// Coded data of `intervals` restart intervals, each a byte of zero bits (as much as a unit of blocks that
// decode to nothing takes, so that the decoder meets each marker where its interval ends), a restart marker
// between each two.
inline std::string jpegRestartedData(int intervals)
{
    std::string data;
    for (int interval = 0; interval < intervals; ++interval)
    {
        if (interval > 0)
            data += {'\xFF', static_cast<char>(0xD0 + (interval - 1) % 8)};
        data += std::string(1, '\0');
    }
    return data;
}

} // namespace testsupport
