#include "fontFile.h"

#include <stb/stb_truetype.h>

#include <cstdint>
#include <fstream>

namespace nrender
{

// The program's fonts are a few hundred kilobytes; anything near this size is not a font file meant for
// it, and reading it whole would only waste memory.
static constexpr std::uintmax_t kMaxFontFileSize = 32u * 1024u * 1024u;

static std::uint32_t prv_readU32(const unsigned char* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

static std::uint16_t prv_readU16(const unsigned char* p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// The rasteriser trusts the table directory: it reads every entry and then the tables they point at
// without looking at the file's size. So the directory and every table it lists must lie inside the data
// before the rasteriser may see it.
static bool prv_tableDirectoryInside(const unsigned char* data, std::size_t size, std::size_t fontStart)
{
    if (fontStart > size || size - fontStart < 12)
        return false;
    const std::size_t numTables = prv_readU16(data + fontStart + 4);
    const std::size_t directoryEnd = fontStart + 12 + 16 * numTables;
    if (numTables == 0 || directoryEnd > size)
        return false;
    for (std::size_t i = 0; i < numTables; ++i)
    {
        const unsigned char* entry = data + fontStart + 12 + 16 * i;
        const std::uint64_t offset = prv_readU32(entry + 8);
        const std::uint64_t length = prv_readU32(entry + 12);
        if (offset + length > size)
            return false;
    }
    return true;
}

bool isUsableFontData(const unsigned char* data, std::size_t size)
{
    if (data == nullptr || size < 12 || size > kMaxFontFileSize)
        return false;
    // A collection starts with its own header, whose first entry names where the first font starts.
    if (data[0] == 't' && data[1] == 't' && data[2] == 'c' && data[3] == 'f' && size < 16)
        return false;
    const int fontStart = stbtt_GetFontOffsetForIndex(data, 0);
    if (fontStart < 0 || !prv_tableDirectoryInside(data, size, static_cast<std::size_t>(fontStart)))
        return false;
    stbtt_fontinfo info;
    return stbtt_InitFont(&info, data, fontStart) != 0;
}

bool readFontFile(const std::filesystem::path& path, std::vector<unsigned char>& data)
{
    data.clear();
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    const std::streamoff size = file.tellg();
    if (size <= 0 || static_cast<std::uintmax_t>(size) > kMaxFontFileSize)
        return false;
    data.resize(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(data.data()), size) || !isUsableFontData(data.data(), data.size()))
    {
        data.clear();
        return false;
    }
    return true;
}

} // namespace nrender
