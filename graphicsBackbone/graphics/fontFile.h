// Font files for the interface's font atlas.
//
// The interface library ends the process when it is handed a font file it cannot open or parse (its
// assertions are on), and its glyph baker trusts every offset inside the file: the character map, the
// glyph locations, the outlines and the metrics. So the UI context reads each file here first: whole,
// from one open, and checked the way the atlas build will use it. The bytes that passed the check are
// the ones given to the atlas, so the file cannot change between the check and the load.
#pragma once

#include "regularFile.h"

#include <imgui.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace nrender
{

// What the atlas bakes from one font file, at start-up and once: the characters of `ranges` (pairs of
// first and last, closed by 0, kept by the atlas after start-up) at `sizePixels`. The atlas's first font
// must give it at least one glyph (it stands in for missing characters); a font merged into it need not.
struct FontBake
{
    const ImWchar* ranges;
    float sizePixels;
    bool firstFont;
};

// The text font: Basic Latin, Latin-1 (units, the degree sign) and Greek (the cursors' "ΔT"), 17 pixels.
extern const FontBake kTextFontBake;
// The icon font merged into it: the private-use glyphs, at about two thirds of the text size so that the
// icons sit inside a line of text.
extern const FontBake kIconFontBake;

// Reads `path` whole into `data` through the named-file reader (regularFile.h: a regular file of at most
// 32 MB, never waited on) and returns Read when it holds a TrueType font (or a collection whose first
// font is one) that the atlas can bake safely as `bake` says: every table, offset and outline the baker
// follows for those characters lies inside the file and is one the baker can handle. Otherwise `data` is
// empty and the result is the reader's Missing or Refused, or Refused for an empty, truncated or corrupt
// file and for fonts with other outlines; `reason` then says why, as the reader's phrases do.
FileRead readFontFile(const std::filesystem::path& path, std::vector<unsigned char>& data,
                      const FontBake& bake, std::string& reason);

// The same check on bytes already in memory.
bool isUsableFontData(const unsigned char* data, std::size_t size, const FontBake& bake);

} // namespace nrender
