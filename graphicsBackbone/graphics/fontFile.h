// Font files for the interface's font atlas.
//
// The interface library ends the process when it is handed a font file it cannot open or parse (its
// assertions are on), so the UI context reads each file here first: whole, from one open, and checked
// the way the atlas build will use it. The bytes that passed the check are the ones given to the atlas,
// so the file cannot change between the check and the load.
#pragma once

#include <filesystem>
#include <vector>

namespace nrender
{

// Reads `path` whole into `data` and returns true when it holds a TrueType or OpenType font (or a
// collection whose first font is one) that the font rasteriser can parse: its table directory lies
// inside the file and the rasteriser finds the tables it needs. Returns false, with `data` emptied,
// for a missing, unreadable, empty, oversized, truncated or corrupt file.
bool readFontFile(const std::filesystem::path& path, std::vector<unsigned char>& data);

// The same check on bytes already in memory.
bool isUsableFontData(const unsigned char* data, std::size_t size);

} // namespace nrender
