// Font files: reading them whole, and the check that the atlas can bake them.
//
// The atlas's baker (the system's font rasteriser library, which the interface library bakes with)
// follows the offsets inside a TrueType file without comparing them with its size, recurses into
// composite glyphs without a limit, and asserts on a few formats it does not handle and on some outlines
// its rasteriser's arithmetic cannot follow. The check first walks what the baker walks for the program's
// glyph ranges, in the baker's order and with its arithmetic, but with every read bounds-checked: the
// table directory, the character map subtable the baker picks and the lookup of each character in it,
// each mapped glyph's location, outline (components included), metrics and bitmap box. Only a font whose
// walk stays inside the file is then rasterised on trial, glyph by glyph at the size the atlas bakes it,
// by a private copy of the baker's code whose assertions refuse the font instead of ending the process.
// A font that passes both is accepted; anything else is refused before the atlas sees it.
//
// Nothing here keeps state between calls, so any thread may run the check; the interface reads its fonts
// on the main thread before it builds the atlas.
//
// Index of this file:
// [SECTION] The baker's code, for the trial
// [SECTION] Glyph ranges
// [SECTION] Bounds-checked reads
// [SECTION] Tables the baker uses
// [SECTION] Character lookup
// [SECTION] Glyph outlines
// [SECTION] Metrics and boxes
// [SECTION] Trial rasterising
// [SECTION] The check
#include "fontFile.h"

#include "regularFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

//-----------------------------------------------------------------------------
// [SECTION] The baker's code, for the trial
//-----------------------------------------------------------------------------

namespace
{

// Thrown where the baker would assert.
struct BakerAssertion
{
};

// What one glyph's trial may allocate in all. A glyph the atlas bakes (at most 1024 pixels a side) needs
// well under a megabyte; a hostile outline can make the baker ask for gigabytes, and the baker's copies of
// a composite's outline add up here, where nothing is freed before the glyph is done.
constexpr std::size_t kMaxTrialBytes = 32u * 1024u * 1024u;

// The trial's allocations, freed together: an assertion leaves the baker's own frees undone. A glyph that
// needs more than kMaxTrialBytes is refused as the baker's assertions are.
class TrialArena
{
public:
    void* allocate(std::size_t size)
    {
        if (size > kMaxTrialBytes - heldBytes)
            throw BakerAssertion{};
        heldBytes += size;
        blocks.push_back(std::make_unique<unsigned char[]>(size == 0 ? 1 : size));
        return blocks.back().get();
    }
    void clear()
    {
        blocks.clear();
        heldBytes = 0;
    }

private:
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    std::size_t heldBytes = 0;
};

} // namespace

static void* prv_trialAllocate(std::size_t size, void* arena)
{
    return static_cast<TrialArena*>(arena)->allocate(size);
}

// The same source the system library is built from, as private functions of this file.
#define STBTT_STATIC
#define STBTT_assert(x)                                                                                      \
    do                                                                                                       \
    {                                                                                                        \
        if (!(x))                                                                                            \
            throw BakerAssertion{};                                                                          \
    } while (0)
#define STBTT_malloc(size, arena) prv_trialAllocate(size, arena)
#define STBTT_free(pointer, arena) ((void)(pointer), (void)(arena))
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace nrender
{

//-----------------------------------------------------------------------------
// [SECTION] Glyph ranges
//-----------------------------------------------------------------------------

static const ImWchar kTextGlyphRanges[] = {0x0020, 0x00FF, 0x0370, 0x03FF, 0};
static const ImWchar kIconGlyphRanges[] = {0xE005, 0xF8FF, 0};
const FontBake kTextFontBake{kTextGlyphRanges, 17.0f, true};
const FontBake kIconFontBake{kIconGlyphRanges, 11.333334f, false};

namespace
{

// The program's fonts are a few hundred kilobytes; anything near this size is not a font file meant for
// it, and reading it whole would only waste memory.
constexpr std::uintmax_t kMaxFontFileSize = 32u * 1024u * 1024u;

// Fonts nest components two or three deep; a cycle of components would never end the baker's recursion.
constexpr int kMaxComponentDepth = 16;
// Outline vertices of one glyph with all its components: real glyphs have a few hundred, and the baker
// copies a composite's vertices once per component.
constexpr std::uint64_t kMaxGlyphVertices = 1u << 18;
// The atlas bakes at most this many pixels per glyph side, and this many pixels for a whole font: a
// font whose boxes are larger would make the atlas texture hundreds of megabytes.
constexpr long kMaxGlyphBitmapSide = 1024;
constexpr std::uint64_t kMaxAtlasArea = 4096u * 4096u;
// The atlas's defaults (ImFontConfig, ImFontAtlas): three horizontal samples, one vertical, one pixel of
// padding around each glyph.
constexpr int kOversampleH = 3;
constexpr int kOversampleV = 1;
constexpr int kGlyphPadding = 1;
// The baker's coordinates are 16-bit: a composite's transformed outline must stay inside them.
constexpr double kMaxCoordinate = 32766.0;

//-----------------------------------------------------------------------------
// [SECTION] Bounds-checked reads
//-----------------------------------------------------------------------------

// Big-endian reads that fail instead of reading outside the data. Offsets are 64-bit, so a sum of file
// values that would wrap in the baker's 32-bit arithmetic lands outside the data here and is refused.
class FontBytes
{
public:
    FontBytes(const unsigned char* data, std::size_t size) : bytes(data), byteCount(size) {}

    const unsigned char* data() const { return bytes; }
    std::size_t size() const { return byteCount; }
    bool inside(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= byteCount && length <= byteCount - offset;
    }
    bool u8(std::uint64_t at, std::uint32_t& value) const
    {
        if (!inside(at, 1))
            return false;
        value = bytes[at];
        return true;
    }
    bool u16(std::uint64_t at, std::uint32_t& value) const
    {
        if (!inside(at, 2))
            return false;
        value = (std::uint32_t{bytes[at]} << 8) | bytes[at + 1];
        return true;
    }
    bool s16(std::uint64_t at, std::int32_t& value) const
    {
        std::uint32_t raw;
        if (!u16(at, raw))
            return false;
        value = static_cast<std::int16_t>(raw);
        return true;
    }
    bool u32(std::uint64_t at, std::uint32_t& value) const
    {
        if (!inside(at, 4))
            return false;
        value = (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
                (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
        return true;
    }
    bool tagIs(std::uint64_t at, const char* tag) const
    {
        return inside(at, 4) && bytes[at] == static_cast<unsigned char>(tag[0]) &&
               bytes[at + 1] == static_cast<unsigned char>(tag[1]) &&
               bytes[at + 2] == static_cast<unsigned char>(tag[2]) &&
               bytes[at + 3] == static_cast<unsigned char>(tag[3]);
    }

private:
    const unsigned char* bytes;
    std::size_t byteCount;
};

//-----------------------------------------------------------------------------
// [SECTION] Tables the baker uses
//-----------------------------------------------------------------------------

struct FontTables
{
    std::uint64_t cmap = 0, loca = 0, head = 0, glyf = 0, hhea = 0, hmtx = 0, maxp = 0;
    std::uint64_t indexMap = 0; // the character map subtable the baker reads
    std::uint32_t numGlyphs = 0;
    std::uint32_t indexToLocFormat = 0;
    std::uint32_t numberOfHMetrics = 0;
    std::int32_t lineHeightUnits = 0; // ascent - descent: the baker's scale divides by it
};

} // namespace

// Where the font starts: 0 for a plain font, the first entry of a collection's header; false when the
// baker would find no font there.
static bool prv_fontStart(const FontBytes& bytes, std::uint64_t& start)
{
    if (bytes.tagIs(0, "1\0\0\0") || bytes.tagIs(0, "typ1") || bytes.tagIs(0, "OTTO") ||
        bytes.tagIs(0, "\0\1\0\0") || bytes.tagIs(0, "true"))
    {
        start = 0;
        return true;
    }
    std::uint32_t version, count, first;
    if (!bytes.tagIs(0, "ttcf") || !bytes.u32(4, version) || !bytes.u32(8, count) || !bytes.u32(12, first))
        return false;
    if ((version != 0x00010000 && version != 0x00020000) || static_cast<std::int32_t>(count) <= 0 ||
        first > 0x7FFFFFFFu)
        return false;
    start = first;
    return true;
}

// The directory and every table it lists lie inside the data.
static bool prv_tableDirectoryInside(const FontBytes& bytes, std::uint64_t start)
{
    std::uint32_t numTables;
    if (!bytes.u16(start + 4, numTables) || numTables == 0 || !bytes.inside(start + 12, 16ull * numTables))
        return false;
    for (std::uint32_t i = 0; i < numTables; ++i)
    {
        std::uint32_t offset = 0, length = 0;
        bytes.u32(start + 12 + 16ull * i + 8, offset);
        bytes.u32(start + 12 + 16ull * i + 12, length);
        if (!bytes.inside(offset, length))
            return false;
    }
    return true;
}

// The first directory entry with this tag, as the baker finds it; 0 (the baker's "absent") otherwise.
static std::uint64_t prv_findTable(const FontBytes& bytes, std::uint64_t start, const char* tag)
{
    std::uint32_t numTables = 0, offset = 0;
    bytes.u16(start + 4, numTables);
    for (std::uint32_t i = 0; i < numTables; ++i)
    {
        const std::uint64_t entry = start + 12 + 16ull * i;
        if (bytes.tagIs(entry, tag))
            return bytes.u32(entry + 8, offset) ? offset : 0;
    }
    return 0;
}

// The tables the baker's set-up reads, and the values it keeps from them. Fonts with CFF outlines (no
// glyph table) are refused: the program ships TrueType fonts, and the check vouches for those only.
static bool prv_readTables(const FontBytes& bytes, std::uint64_t start, FontTables& t)
{
    t.cmap = prv_findTable(bytes, start, "cmap");
    t.loca = prv_findTable(bytes, start, "loca");
    t.head = prv_findTable(bytes, start, "head");
    t.glyf = prv_findTable(bytes, start, "glyf");
    t.hhea = prv_findTable(bytes, start, "hhea");
    t.hmtx = prv_findTable(bytes, start, "hmtx");
    t.maxp = prv_findTable(bytes, start, "maxp");
    if (t.cmap == 0 || t.head == 0 || t.hhea == 0 || t.hmtx == 0 || t.glyf == 0 || t.loca == 0)
        return false;

    t.numGlyphs = 0xFFFF;
    if (t.maxp != 0 && !bytes.u16(t.maxp + 4, t.numGlyphs))
        return false;

    // Like the baker: the last Unicode subtable listed wins.
    std::uint32_t numSubtables;
    if (!bytes.u16(t.cmap + 2, numSubtables))
        return false;
    for (std::uint32_t i = 0; i < numSubtables; ++i)
    {
        const std::uint64_t record = t.cmap + 4 + 8ull * i;
        std::uint32_t platform, encoding, offset;
        if (!bytes.u16(record, platform) || !bytes.u16(record + 2, encoding) ||
            !bytes.u32(record + 4, offset))
            return false;
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
            t.indexMap = t.cmap + offset;
    }
    if (t.indexMap == 0 || !bytes.inside(t.indexMap, 2))
        return false;

    std::int32_t ascent, descent;
    if (!bytes.u16(t.head + 50, t.indexToLocFormat) || !bytes.u16(t.hhea + 34, t.numberOfHMetrics) ||
        !bytes.s16(t.hhea + 4, ascent) || !bytes.s16(t.hhea + 6, descent) || !bytes.inside(t.hhea + 8, 2))
        return false;
    t.lineHeightUnits = ascent - descent;
    return t.lineHeightUnits > 0;
}

//-----------------------------------------------------------------------------
// [SECTION] Character lookup
//-----------------------------------------------------------------------------

// The glyph the baker finds for `codepoint`, 0 for none; false when its lookup would read outside the
// data or trip one of its assertions (a subtable format it does not handle).
static bool prv_glyphIndex(const FontBytes& bytes, const FontTables& t, std::uint32_t codepoint,
                           std::int64_t& glyph)
{
    const std::uint64_t map = t.indexMap;
    std::uint32_t format;
    if (!bytes.u16(map, format))
        return false;
    glyph = 0;
    if (format == 0)
    {
        std::uint32_t length, value;
        if (!bytes.u16(map + 2, length))
            return false;
        if (static_cast<std::int64_t>(codepoint) >= static_cast<std::int64_t>(length) - 6)
            return true;
        if (!bytes.u8(map + 6 + codepoint, value))
            return false;
        glyph = value;
        return true;
    }
    if (format == 6)
    {
        std::uint32_t first, count, value;
        if (!bytes.u16(map + 6, first) || !bytes.u16(map + 8, count))
            return false;
        if (codepoint < first || codepoint >= first + count)
            return true;
        if (!bytes.u16(map + 10 + 2ull * (codepoint - first), value))
            return false;
        glyph = value;
        return true;
    }
    if (format == 4)
    {
        std::uint32_t segCountX2, searchRange, entrySelector, rangeShift;
        if (!bytes.u16(map + 6, segCountX2) || !bytes.u16(map + 8, searchRange) ||
            !bytes.u16(map + 10, entrySelector) || !bytes.u16(map + 12, rangeShift))
            return false;
        const std::uint32_t segCount = segCountX2 >> 1;
        searchRange >>= 1;
        rangeShift >>= 1;
        if (codepoint > 0xFFFF)
            return true;

        // The baker's binary search, read for read. Once the step is 0 every further round reads the same
        // place and moves nowhere, so the rounds after that are skipped.
        const std::uint64_t endCount = map + 14;
        std::uint64_t search = endCount;
        std::uint32_t end;
        if (!bytes.u16(search + 2ull * rangeShift, end))
            return false;
        if (codepoint >= end)
            search += 2ull * rangeShift;
        search -= 2;
        while (entrySelector != 0)
        {
            searchRange >>= 1;
            if (!bytes.u16(search + 2ull * searchRange, end))
                return false;
            if (codepoint > end)
                search += 2ull * searchRange;
            --entrySelector;
            if (searchRange == 0)
                break;
        }
        search += 2;

        const std::uint32_t item = static_cast<std::uint16_t>((search - endCount) >> 1);
        std::uint32_t start, rangeOffset;
        std::int32_t delta;
        if (!bytes.u16(endCount + 2ull * item, end))
            return false;
        if (!bytes.u16(map + 14 + 2ull * segCount + 2 + 2ull * item, start))
            return false;
        if (codepoint < start || codepoint > end)
            return true;
        const std::uint64_t rangeOffsetAt = map + 14 + 6ull * segCount + 2 + 2ull * item;
        if (!bytes.u16(rangeOffsetAt, rangeOffset))
            return false;
        if (rangeOffset == 0)
        {
            if (!bytes.s16(map + 14 + 4ull * segCount + 2 + 2ull * item, delta))
                return false;
            glyph = static_cast<std::uint16_t>(codepoint + static_cast<std::uint32_t>(delta));
            return true;
        }
        std::uint32_t value;
        if (!bytes.u16(rangeOffsetAt + rangeOffset + 2ull * (codepoint - start), value))
            return false;
        glyph = value;
        return true;
    }
    if (format == 12 || format == 13)
    {
        std::uint32_t groups;
        if (!bytes.u32(map + 12, groups))
            return false;
        std::int64_t low = 0, high = static_cast<std::int32_t>(groups);
        while (low < high)
        {
            const std::int64_t mid = low + ((high - low) >> 1);
            const std::uint64_t group = map + 16 + 12ull * static_cast<std::uint64_t>(mid);
            std::uint32_t startChar, endChar, startGlyph;
            if (!bytes.u32(group, startChar) || !bytes.u32(group + 4, endChar))
                return false;
            if (codepoint < startChar)
                high = mid;
            else if (codepoint > endChar)
                low = mid + 1;
            else
            {
                if (!bytes.u32(group + 8, startGlyph))
                    return false;
                // The baker returns this as an int: a sum past its range is a glyph it cannot have.
                const std::uint64_t found =
                    format == 12 ? std::uint64_t{startGlyph} + codepoint - startChar : startGlyph;
                glyph = found > 0x7FFFFFFFu ? -1 : static_cast<std::int64_t>(found);
                return true;
            }
        }
        return true;
    }
    return false;
}

//-----------------------------------------------------------------------------
// [SECTION] Glyph outlines
//-----------------------------------------------------------------------------

namespace
{

struct Outline
{
    std::uint64_t vertices = 0; // at most this many vertices in the baker's shape
    double extent = 0.0;        // no coordinate the baker stores for the shape is further from 0
    int height = 0;             // levels of components below the glyph
    // Bounds of the shape's points (empty while it has none).
    double minX = HUGE_VAL, maxX = -HUGE_VAL, minY = HUGE_VAL, maxY = -HUGE_VAL;
};

// Walks glyph outlines the way the baker's shape reader does, once per glyph.
class OutlineWalk
{
public:
    OutlineWalk(const FontBytes& fontBytes, const FontTables& fontTables)
        : bytes(fontBytes), tables(fontTables), states(fontTables.numGlyphs, State::Unknown),
          outlines(fontTables.numGlyphs)
    {
    }

    // Where the glyph's data starts, -1 for a glyph without one (the baker's "empty"); false when the
    // location table or the location itself lies outside the data.
    bool glyphOffset(std::uint32_t glyph, std::int64_t& offset) const
    {
        offset = -1;
        if (glyph >= tables.numGlyphs || tables.indexToLocFormat >= 2)
            return true;
        std::uint64_t first, second;
        if (tables.indexToLocFormat == 0)
        {
            std::uint32_t a, b;
            if (!bytes.u16(tables.loca + 2ull * glyph, a) || !bytes.u16(tables.loca + 2ull * glyph + 2, b))
                return false;
            first = tables.glyf + 2ull * a;
            second = tables.glyf + 2ull * b;
        }
        else
        {
            std::uint32_t a, b;
            if (!bytes.u32(tables.loca + 4ull * glyph, a) || !bytes.u32(tables.loca + 4ull * glyph + 4, b))
                return false;
            first = tables.glyf + a;
            second = tables.glyf + b;
        }
        if (first > bytes.size() || second > bytes.size())
            return false;
        if (first != second)
        {
            // The header (contour count and box) is read for every glyph with data.
            if (!bytes.inside(first, 10))
                return false;
            offset = static_cast<std::int64_t>(first);
        }
        return true;
    }

    bool outline(std::uint32_t glyph, int depth, Outline& result)
    {
        result = Outline{};
        if (glyph >= tables.numGlyphs)
            return true;
        switch (states[glyph])
        {
        case State::Done:
            // The baker recurses once per level, however often it met the glyph before.
            result = outlines[glyph];
            return depth + result.height <= kMaxComponentDepth;
        case State::Refused:
        case State::Walking: // a component that contains itself
            return false;
        case State::Unknown:
            break;
        }
        if (depth > kMaxComponentDepth)
            return false;
        states[glyph] = State::Walking;
        std::int64_t offset;
        bool ok = glyphOffset(glyph, offset);
        if (ok && offset >= 0)
            ok = walkGlyph(static_cast<std::uint64_t>(offset), depth, result);
        states[glyph] = ok ? State::Done : State::Refused;
        outlines[glyph] = result;
        return ok;
    }

private:
    enum class State : unsigned char
    {
        Unknown,
        Walking,
        Done,
        Refused
    };

    bool walkGlyph(std::uint64_t at, int depth, Outline& result)
    {
        std::int32_t contours = 0;
        bytes.s16(at, contours);
        if (contours > 0)
            return simpleGlyph(at, static_cast<std::uint32_t>(contours), result);
        // The baker reads every negative count as components.
        if (contours < 0)
            return compositeGlyph(at, depth, result);
        return true;
    }

    bool simpleGlyph(std::uint64_t at, std::uint32_t contours, Outline& result)
    {
        const std::uint64_t endPoints = at + 10;
        std::uint32_t instructions, lastEnd;
        if (!bytes.u16(endPoints + 2ull * contours, instructions) ||
            !bytes.u16(endPoints + 2ull * contours - 2, lastEnd))
            return false;
        const std::uint32_t points = lastEnd + 1;
        std::uint64_t p = endPoints + 2ull * contours + 2 + instructions;

        pointFlags.resize(points);
        std::uint32_t flags = 0, repeat = 0;
        for (std::uint32_t i = 0; i < points; ++i)
        {
            if (repeat == 0)
            {
                if (!bytes.u8(p++, flags))
                    return false;
                if ((flags & 8) && !bytes.u8(p++, repeat))
                    return false;
            }
            else
            {
                --repeat;
            }
            pointFlags[i] = static_cast<unsigned char>(flags);
        }

        // x coordinates, then y: a short vector is one byte, a long one two, a repeated one none.
        std::int32_t extent = 0;
        for (int axis = 0; axis < 2; ++axis)
        {
            double& low = axis == 0 ? result.minX : result.minY;
            double& high = axis == 0 ? result.maxX : result.maxY;
            const std::uint32_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
            std::int32_t value = 0;
            for (std::uint32_t i = 0; i < points; ++i)
            {
                std::uint32_t raw;
                if (pointFlags[i] & shortBit)
                {
                    if (!bytes.u8(p++, raw))
                        return false;
                    value += (pointFlags[i] & sameBit) ? std::int32_t(raw) : -std::int32_t(raw);
                }
                else if (!(pointFlags[i] & sameBit))
                {
                    if (!bytes.u16(p, raw))
                        return false;
                    p += 2;
                    value += static_cast<std::int16_t>(raw);
                }
                // The baker keeps 16 bits of each coordinate.
                const std::int32_t stored = static_cast<std::int16_t>(value);
                extent = std::max(extent, std::abs(stored));
                low = std::min(low, double(stored));
                high = std::max(high, double(stored));
            }
        }

        // The contour walk: a contour that starts off the curve reads the point after its first, which
        // for the outline's last point lies beyond the baker's vertex array.
        std::uint32_t nextMove = 0, contour = 0;
        for (std::uint32_t i = 0; i < points; ++i)
        {
            if (nextMove != i)
                continue;
            if (!(pointFlags[i] & 1))
            {
                if (i + 1 >= points)
                    return false;
                if (pointFlags[i + 1] & 1)
                    ++i;
            }
            std::uint32_t end;
            if (contour >= contours || !bytes.u16(endPoints + 2ull * contour, end))
                return false;
            nextMove = end + 1;
            ++contour;
        }
        result.vertices = points + 2ull * contours;
        result.extent = extent;
        return true;
    }

    bool compositeGlyph(std::uint64_t at, int depth, Outline& result)
    {
        std::uint64_t p = at + 10;
        std::uint32_t flags;
        do
        {
            std::uint32_t component;
            if (!bytes.u16(p, flags) || !bytes.u16(p + 2, component))
                return false;
            p += 4;
            // Components placed by matching points trip the baker's assertion.
            if (!(flags & 2))
                return false;
            std::int32_t raw[4] = {0, 0, 0, 0};
            double offsetX, offsetY;
            if (flags & 1)
            {
                if (!bytes.s16(p, raw[0]) || !bytes.s16(p + 2, raw[1]))
                    return false;
                p += 4;
                offsetX = raw[0];
                offsetY = raw[1];
            }
            else
            {
                std::uint32_t x, y;
                if (!bytes.u8(p, x) || !bytes.u8(p + 1, y))
                    return false;
                p += 2;
                offsetX = static_cast<signed char>(x);
                offsetY = static_cast<signed char>(y);
            }
            double a = 1.0, b = 0.0, c = 0.0, d = 1.0;
            const int scaleWords = (flags & 8) ? 1 : (flags & 0x40) ? 2 : (flags & 0x80) ? 4 : 0;
            for (int i = 0; i < scaleWords; ++i)
                if (!bytes.s16(p + 2ull * i, raw[i]))
                    return false;
            p += 2ull * scaleWords;
            if (scaleWords == 1)
                a = d = raw[0] / 16384.0;
            else if (scaleWords == 2)
                a = raw[0] / 16384.0, d = raw[1] / 16384.0;
            else if (scaleWords == 4)
                a = raw[0] / 16384.0, b = raw[1] / 16384.0, c = raw[2] / 16384.0, d = raw[3] / 16384.0;

            Outline part;
            if (!outline(component, depth + 1, part))
                return false;
            result.height = std::max(result.height, part.height + 1);
            if (part.vertices == 0)
                continue;
            // The baker turns the component's points with this matrix and stores them in 16 bits again.
            const double m = std::sqrt(a * a + b * b), n = std::sqrt(c * c + d * d);
            const double xBound = m * ((std::fabs(a) + std::fabs(c)) * part.extent + std::fabs(offsetX));
            const double yBound = n * ((std::fabs(b) + std::fabs(d)) * part.extent + std::fabs(offsetY));
            if (xBound > kMaxCoordinate || yBound > kMaxCoordinate)
                return false;
            result.extent = std::max({result.extent, xBound, yBound});
            // The part's box turned the same way (an interval bound: exact for the usual scales).
            const auto span = [](double k, double low, double high)
            { return std::make_pair(std::min(k * low, k * high), std::max(k * low, k * high)); };
            const auto [ax0, ax1] = span(a, part.minX, part.maxX);
            const auto [cy0, cy1] = span(c, part.minY, part.maxY);
            const auto [bx0, bx1] = span(b, part.minX, part.maxX);
            const auto [dy0, dy1] = span(d, part.minY, part.maxY);
            result.minX = std::min(result.minX, m * (ax0 + cy0 + offsetX));
            result.maxX = std::max(result.maxX, m * (ax1 + cy1 + offsetX));
            result.minY = std::min(result.minY, n * (bx0 + dy0 + offsetY));
            result.maxY = std::max(result.maxY, n * (bx1 + dy1 + offsetY));
            result.vertices += part.vertices;
            if (result.vertices > kMaxGlyphVertices)
                return false;
        } while (flags & 0x20);
        return true;
    }

    const FontBytes& bytes;
    const FontTables& tables;
    std::vector<State> states;
    std::vector<Outline> outlines;
    std::vector<unsigned char> pointFlags;
};

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Metrics and boxes
//-----------------------------------------------------------------------------

// The glyph's advance and bearing as the baker reads them: glyphs past the long metrics share the last
// advance and have a bearing of their own further on.
static bool prv_horizontalMetricsInside(const FontBytes& bytes, const FontTables& t, std::uint32_t glyph)
{
    const std::int64_t hmtx = static_cast<std::int64_t>(t.hmtx);
    const std::int64_t longMetrics = t.numberOfHMetrics;
    std::int64_t first, second;
    if (glyph < longMetrics)
    {
        first = hmtx + 4 * std::int64_t{glyph};
        second = first + 2;
    }
    else
    {
        first = hmtx + 4 * (longMetrics - 1);
        second = hmtx + 4 * longMetrics + 2 * (std::int64_t{glyph} - longMetrics);
    }
    return first >= 0 && second >= 0 && bytes.inside(static_cast<std::uint64_t>(first), 2) &&
           bytes.inside(static_cast<std::uint64_t>(second), 2);
}

// The atlas rectangle the baker asks for: the glyph's box at the bake's size, oversampled and padded.
// False for a box turned inside out or one too large to bake.
static bool prv_bitmapArea(const FontBytes& bytes, const FontTables& t, float sizePixels, std::int64_t offset,
                           std::uint64_t& area)
{
    area = 0;
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (offset >= 0)
    {
        const std::uint64_t at = static_cast<std::uint64_t>(offset);
        bytes.s16(at + 2, x0);
        bytes.s16(at + 4, y0);
        bytes.s16(at + 6, x1);
        bytes.s16(at + 8, y1);
    }
    const double scale = static_cast<double>(sizePixels) / t.lineHeightUnits;
    const long width =
        std::lround(std::ceil(x1 * scale * kOversampleH) - std::floor(x0 * scale * kOversampleH));
    const long height =
        std::lround(std::ceil(-y0 * scale * kOversampleV) - std::floor(-y1 * scale * kOversampleV));
    if (width < 0 || height < 0 || width > kMaxGlyphBitmapSide || height > kMaxGlyphBitmapSide)
        return false;
    area = static_cast<std::uint64_t>(width + kGlyphPadding + kOversampleH - 1) *
           static_cast<std::uint64_t>(height + kGlyphPadding + kOversampleV - 1);
    return true;
}

// The baker's rasteriser starts at the top row of the glyph's box and pulls edges that lie above it down
// to that row, except when the box's top is row 0 (a box that ends at or below the baseline), where it
// asserts instead. Such a glyph's outline must not rise above the baseline.
static bool prv_outlineBelowBoxTop(const FontBytes& bytes, std::int64_t offset, const Outline& shape)
{
    std::int32_t top = 0;
    if (offset < 0 || shape.vertices == 0 || !bytes.s16(static_cast<std::uint64_t>(offset) + 8, top))
        return true;
    return top > 0 || shape.maxY <= 0.0;
}

//-----------------------------------------------------------------------------
// [SECTION] Trial rasterising
//-----------------------------------------------------------------------------

// The atlas's drawing of one glyph at one size, as its packer asks for it: the glyph's oversampled box,
// drawn with no shift. False where the baker would assert.
static bool prv_trialDraw(stbtt_fontinfo& info, int glyph, float sizePixels)
{
    TrialArena& arena = *static_cast<TrialArena*>(info.userdata);
    bool drawn = true;
    try
    {
        const float scale = stbtt_ScaleForPixelHeight(&info, sizePixels);
        int x0, y0, x1, y1;
        stbtt_GetGlyphBitmapBox(&info, glyph, scale * kOversampleH, scale * kOversampleV, &x0, &y0, &x1, &y1);
        const int width = std::max(x1 - x0, 0), height = std::max(y1 - y0, 0);
        std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height + 1);
        stbtt_MakeGlyphBitmapSubpixel(&info, pixels.data(), width, height, width, scale * kOversampleH,
                                      scale * kOversampleV, 0.0f, 0.0f, glyph);
    }
    catch (const BakerAssertion&)
    {
        drawn = false;
    }
    arena.clear();
    return drawn;
}

// Every glyph the walk vouched for, at the bake's size.
static bool prv_trialBake(const FontBytes& bytes, std::uint64_t start, float sizePixels,
                          const std::vector<std::uint32_t>& glyphs)
{
    TrialArena arena;
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, bytes.data(), static_cast<int>(start)))
        return false;
    info.userdata = &arena;
    for (std::uint32_t glyph : glyphs)
        if (!prv_trialDraw(info, static_cast<int>(glyph), sizePixels))
            return false;
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] The check
//-----------------------------------------------------------------------------

// The walk: true when every character of the program's ranges leads the baker only inside the data and
// to nothing it cannot handle; `glyphs` then holds each glyph the characters map to, once.
static bool prv_bakeable(const FontBytes& bytes, const FontTables& t, const FontBake& bake,
                         std::vector<std::uint32_t>& glyphs)
{
    OutlineWalk walk(bytes, t);
    std::vector<bool> listed(t.numGlyphs, false);
    std::uint64_t atlasArea = 0;
    for (const ImWchar* range = bake.ranges; range[0] != 0; range += 2)
    {
        for (std::uint32_t codepoint = range[0]; codepoint <= range[1]; ++codepoint)
        {
            std::int64_t glyph;
            if (!prv_glyphIndex(bytes, t, codepoint, glyph))
                return false;
            if (glyph == 0)
                continue;
            // A character mapped to a glyph the font does not have is a corrupt map.
            if (glyph < 0 || glyph >= t.numGlyphs)
                return false;
            const std::uint32_t index = static_cast<std::uint32_t>(glyph);
            std::int64_t offset;
            Outline shape;
            std::uint64_t area;
            if (!walk.glyphOffset(index, offset) || !walk.outline(index, 0, shape) ||
                !prv_horizontalMetricsInside(bytes, t, index) ||
                !prv_bitmapArea(bytes, t, bake.sizePixels, offset, area) ||
                !prv_outlineBelowBoxTop(bytes, offset, shape))
                return false;
            atlasArea += area;
            if (!listed[index])
                glyphs.push_back(index);
            listed[index] = true;
        }
    }
    // The atlas's first font gives it the glyph that stands in for missing characters: it needs one.
    return (!bake.firstFont || !glyphs.empty()) && atlasArea <= kMaxAtlasArea;
}

bool isUsableFontData(const unsigned char* data, std::size_t size, const FontBake& bake)
{
    if (data == nullptr || size < 12 || size > kMaxFontFileSize)
        return false;
    const FontBytes bytes(data, size);
    std::uint64_t start;
    FontTables tables;
    std::vector<std::uint32_t> glyphs;
    return prv_fontStart(bytes, start) && prv_tableDirectoryInside(bytes, start) &&
           prv_readTables(bytes, start, tables) && prv_bakeable(bytes, tables, bake, glyphs) &&
           prv_trialBake(bytes, start, bake.sizePixels, glyphs);
}

FileRead readFontFile(const std::filesystem::path& path, std::vector<unsigned char>& data,
                      const FontBake& bake, std::string& reason)
{
    data.clear();
    std::string bytes;
    const FileRead result = readRegularFile(path.string(), kMaxFontFileSize, bytes, reason);
    if (result != FileRead::Read)
        return result;
    if (!isUsableFontData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), bake))
    {
        reason = "not a font the interface can bake";
        return FileRead::Refused;
    }
    data.assign(bytes.begin(), bytes.end());
    return FileRead::Read;
}

} // namespace nrender
