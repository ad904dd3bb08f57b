// Font files for the interface's font atlas.
//
// The interface library ends the process when it is handed a font file it cannot open or parse (its
// assertions are on), and its glyph baker trusts every offset inside the file: the character map, the
// glyph locations, the outlines and the metrics. So the UI context reads each file here first: whole,
// from one open, and checked the way the atlas build will use it. The bytes that passed the check are
// the ones given to the atlas, so the file cannot change between the check and the load.
#pragma once

#include <imgui.h>

#include <cstddef>
#include <filesystem>
#include <vector>

namespace nrender
{

// What the program bakes from its fonts, at start-up and once: the text font's characters (Basic Latin,
// Latin-1 for units and the degree sign, Greek for the cursors' "ΔT") and the icon font's private-use
// glyphs, each list closed by 0 as the atlas wants it. The atlas keeps using the lists after start-up.
extern const ImWchar kTextGlyphRanges[];
extern const ImWchar kIconGlyphRanges[];
inline constexpr float kTextFontSize = 17.0f;
// About two thirds of the text size, so the icons sit inside a line of text.
inline constexpr float kIconFontSize = 11.333334f;

// Reads `path` whole into `data` and returns true when it holds a TrueType font (or a collection whose
// first font is one) that the atlas can bake safely for the glyph ranges above at either size: every
// table, offset and outline the baker follows for those characters lies inside the file and is one the
// baker can handle. Returns false, with `data` emptied, for a missing, unreadable, empty, oversized,
// truncated or corrupt file, and for fonts with other outlines.
bool readFontFile(const std::filesystem::path& path, std::vector<unsigned char>& data);

// The same check on bytes already in memory.
bool isUsableFontData(const unsigned char* data, std::size_t size);

} // namespace nrender
