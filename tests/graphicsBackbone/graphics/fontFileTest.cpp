// The font check that stands between a font file and the interface's font atlas: every file the atlas
// would choke on (and end the process over) is refused here, without reading outside the file's bytes.
//
// Index of this file:
// [SECTION] Reading a font's bytes
// [SECTION] Fonts built byte by byte
// [SECTION] Whole files
// [SECTION] Damaged fonts
// [SECTION] Fonts the atlas cannot bake
#include "fontFile.h"

#include "fifoWithWriter.h"
#include "ordinaryUser.h"
#include "tempDirectory.h"
#include "windowTestSupport.h"

#include <gtest/gtest.h>
#include <stb/stb_truetype.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

using apptest::kIconFont;
using apptest::kTextFont;
using nrender::isUsableFontData;
using nrender::kIconFontBake;
using nrender::kTextFontBake;
using nrender::readFontFile;

//-----------------------------------------------------------------------------
// [SECTION] Reading a font's bytes
//-----------------------------------------------------------------------------

static std::vector<unsigned char> prv_bytesOf(const std::filesystem::path& path)
{
    const std::string text = apptest::readFile(path);
    return std::vector<unsigned char>(text.begin(), text.end());
}

static std::uint32_t prv_u16At(const std::vector<unsigned char>& data, std::size_t at)
{
    return (std::uint32_t{data[at]} << 8) | data[at + 1];
}

static std::uint32_t prv_u32At(const std::vector<unsigned char>& data, std::size_t at)
{
    return (prv_u16At(data, at) << 16) | prv_u16At(data, at + 2);
}

static void prv_putU32(std::vector<unsigned char>& data, std::size_t at, std::uint32_t value)
{
    data[at] = static_cast<unsigned char>(value >> 24);
    data[at + 1] = static_cast<unsigned char>(value >> 16);
    data[at + 2] = static_cast<unsigned char>(value >> 8);
    data[at + 3] = static_cast<unsigned char>(value);
}

// The offset of the directory entry whose tag is `tag`.
static std::size_t prv_entryOf(const std::vector<unsigned char>& font, const char* tag)
{
    const std::size_t numTables = (font[4] << 8) | font[5];
    for (std::size_t i = 0; i < numTables; ++i)
        if (std::memcmp(&font[12 + 16 * i], tag, 4) == 0)
            return 12 + 16 * i;
    ADD_FAILURE() << "no table " << tag;
    return 0;
}

static std::size_t prv_tableOf(const std::vector<unsigned char>& font, const char* tag)
{
    return prv_u32At(font, prv_entryOf(font, tag) + 8);
}

// Where a character's glyph lies in Open Sans (short glyph locations), found with the font library on the
// intact file.
static std::size_t prv_glyphOf(const std::vector<unsigned char>& font, int codepoint, int* index = nullptr)
{
    stbtt_fontinfo info;
    EXPECT_TRUE(stbtt_InitFont(&info, font.data(), 0));
    const int glyph = stbtt_FindGlyphIndex(&info, codepoint);
    EXPECT_NE(glyph, 0) << codepoint;
    if (index != nullptr)
        *index = glyph;
    return prv_tableOf(font, "glyf") + 2 * prv_u16At(font, prv_tableOf(font, "loca") + 2 * glyph);
}

// The Unicode subtable of Open Sans's character map (it has one).
static std::size_t prv_characterMapOf(const std::vector<unsigned char>& font)
{
    const std::size_t cmap = prv_tableOf(font, "cmap");
    EXPECT_EQ(prv_u16At(font, cmap + 2), 1u);
    return cmap + prv_u32At(font, cmap + 8);
}

//-----------------------------------------------------------------------------
// [SECTION] Fonts built byte by byte
//-----------------------------------------------------------------------------

static void prv_appendU16(std::vector<unsigned char>& data, std::uint32_t value)
{
    data.push_back(static_cast<unsigned char>(value >> 8));
    data.push_back(static_cast<unsigned char>(value));
}

static void prv_appendU32(std::vector<unsigned char>& data, std::uint32_t value)
{
    prv_appendU16(data, value >> 16);
    prv_appendU16(data, value & 0xFFFFu);
}

// A font built byte by byte: glyph 0 is empty, glyph k is `glyphs[k - 1]` as it stands in the glyph table,
// and 'A' maps to glyph 1. Its line is one unit high, so the atlas draws it 17 pixels to the unit.
static std::vector<unsigned char> prv_builtFont(const std::vector<std::vector<unsigned char>>& glyphs)
{
    const std::uint32_t numGlyphs = static_cast<std::uint32_t>(glyphs.size() + 1);
    std::vector<unsigned char> cmap;
    for (std::uint32_t v : {0u, 1u, 3u, 1u, 0u, 12u, 6u, 12u, 0u, std::uint32_t{'A'}, 1u, 1u})
        prv_appendU16(cmap, v); // one Unicode subtable, format 6: 'A' and nothing else
    std::vector<unsigned char> head(54, 0);
    head[51] = 1; // long glyph locations
    std::vector<unsigned char> hhea(36, 0);
    hhea[5] = 1; // ascent 1, descent 0
    hhea[34] = static_cast<unsigned char>(numGlyphs >> 8);
    hhea[35] = static_cast<unsigned char>(numGlyphs);
    std::vector<unsigned char> glyf, loca;
    prv_appendU32(loca, 0);
    for (const std::vector<unsigned char>& glyph : glyphs)
    {
        prv_appendU32(loca, static_cast<std::uint32_t>(glyf.size()));
        glyf.insert(glyf.end(), glyph.begin(), glyph.end());
    }
    prv_appendU32(loca, static_cast<std::uint32_t>(glyf.size()));
    std::vector<unsigned char> maxp = {0, 0, 0x50, 0};
    prv_appendU16(maxp, numGlyphs);
    const std::vector<std::pair<const char*, std::vector<unsigned char>>> tables = {
        {"cmap", cmap},
        {"glyf", glyf},
        {"head", head},
        {"hhea", hhea},
        {"hmtx", std::vector<unsigned char>(4 * numGlyphs, 0)},
        {"loca", loca},
        {"maxp", maxp}};

    std::vector<unsigned char> font = {0, 1, 0, 0};
    prv_appendU16(font, static_cast<std::uint32_t>(tables.size()));
    font.resize(12 + 16 * tables.size(), 0);
    for (std::size_t i = 0; i < tables.size(); ++i)
    {
        const std::size_t entry = 12 + 16 * i;
        std::memcpy(&font[entry], tables[i].first, 4);
        prv_putU32(font, entry + 8, static_cast<std::uint32_t>(font.size()));
        prv_putU32(font, entry + 12, static_cast<std::uint32_t>(tables[i].second.size()));
        font.insert(font.end(), tables[i].second.begin(), tables[i].second.end());
        font.resize((font.size() + 3) & ~std::size_t{3}, 0);
    }
    return font;
}

// A simple glyph of one contour through `points`, every one off the curve, with the box (0, 0)-(1, 1).
static std::vector<unsigned char> prv_curvedGlyph(const std::vector<std::pair<int, int>>& points)
{
    std::vector<unsigned char> glyph;
    for (std::uint32_t v : {1u, 0u, 0u, 1u, 1u, static_cast<std::uint32_t>(points.size() - 1), 0u})
        prv_appendU16(glyph, v);
    glyph.insert(glyph.end(), points.size(), 0); // off the curve, both coordinates as 16-bit deltas
    for (int axis = 0; axis < 2; ++axis)
    {
        int previous = 0;
        for (const auto& [x, y] : points)
        {
            const int value = axis == 0 ? x : y;
            prv_appendU16(glyph, static_cast<std::uint16_t>(value - previous));
            previous = value;
        }
    }
    return glyph;
}

//-----------------------------------------------------------------------------
// [SECTION] Whole files
//-----------------------------------------------------------------------------

namespace
{

TEST(FontFile, ReadsTheProgramsFontsWhole)
{
    for (const auto& [path, bake] :
         {std::pair(kTextFont, kTextFontBake), std::pair(kIconFont, kIconFontBake)})
    {
        std::vector<unsigned char> data;
        std::string reason;
        EXPECT_EQ(readFontFile(path, data, bake, reason), FileRead::Read) << path << ": " << reason;
        EXPECT_EQ(data.size(), std::filesystem::file_size(path)) << path;
    }
}

// What stands in a font's place and is not read, each with the reason its warning line gives. Nothing here
// is waited on: a FIFO is refused without being opened (opened, it would wait for a writer for good; here a
// writer comes at once and leaves it empty), and a sparse file claiming two gigabytes is refused by its
// size before a byte is read.
TEST(FontFile, RefusesFilesItCannotReadWhole)
{
    const testsupport::TempDirectory dir("velkor-font");
    ASSERT_FALSE(dir.path().empty());
    struct Case
    {
        const char* name;
        FileRead result;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"missing.ttf", FileRead::Missing, "not found"},
        {"empty.ttf", FileRead::Refused, "not a font the interface can bake"},
        {"directory.ttf", FileRead::Refused, "not a regular file"},
        {"fifo.ttf", FileRead::Refused, "not a regular file"},
        {"zeros.ttf", FileRead::Refused, "not a regular file"},
        {"random.ttf", FileRead::Refused, "not a regular file"},
        {"sparse.ttf", FileRead::Refused, "larger than 33554432 bytes"},
        {"junk.ttf", FileRead::Refused, "not a font the interface can bake"},
    };
    apptest::writeFile(dir / "empty.ttf", "");
    std::filesystem::create_directory(dir / "directory.ttf");
    const testsupport::FifoWithWriter fifo(dir / "fifo.ttf");
    ASSERT_TRUE(fifo.made());
    std::filesystem::create_symlink("/dev/zero", dir / "zeros.ttf");
    std::filesystem::create_symlink("/dev/urandom", dir / "random.ttf");
    apptest::writeFile(dir / "sparse.ttf", "");
    std::filesystem::resize_file(dir / "sparse.ttf", std::uintmax_t{2} << 30);
    apptest::writeFile(dir / "junk.ttf", std::string(31u << 20, '\x5a'));
    for (const Case& c : cases)
    {
        std::vector<unsigned char> data{1, 2, 3};
        std::string reason;
        EXPECT_EQ(readFontFile(dir / c.name, data, kTextFontBake, reason), c.result) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
        EXPECT_TRUE(data.empty()) << c.name;
    }
}

// A font the user may not read is refused with the system's reason. Root reads files whatever their
// permissions say, so the read is made as an ordinary user.
TEST(FontFile, RefusesAFontItMayNotRead)
{
    const testsupport::TempDirectory dir("velkor-font");
    ASSERT_FALSE(dir.path().empty());
    apptest::writeFile(dir / "unreadable.ttf", apptest::readFile(kTextFont));
    std::filesystem::permissions(dir / "unreadable.ttf", std::filesystem::perms::none);
    // The folder itself may be entered, so that only the file's own permissions refuse the read.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    const testsupport::OrdinaryUserRun run = testsupport::runAsOrdinaryUser(
        [&]
        {
            std::vector<unsigned char> data{1, 2, 3};
            std::string reason;
            const FileRead result = readFontFile(dir / "unreadable.ttf", data, kTextFontBake, reason);
            return std::string(result == FileRead::Refused ? "refused" : "not refused") + ", " + reason +
                   (data.empty() ? "" : ", bytes left");
        });
    if (run.outcome == testsupport::OrdinaryUserRun::Outcome::CannotDrop)
        GTEST_SKIP() << "needs an ordinary user to be refused: " << run.whyNot;
    ASSERT_EQ(run.outcome, testsupport::OrdinaryUserRun::Outcome::Ran) << run.whyNot;
    EXPECT_EQ(run.output, "refused, cannot be opened: Permission denied");
}

//-----------------------------------------------------------------------------
// [SECTION] Damaged fonts
//-----------------------------------------------------------------------------

// Each case is a font file damaged the way files get damaged: cut short, overwritten, or not a font at
// all. The font rasteriser trusts the file's table directory: handed a copy of Open Sans cut to 300 to
// 3,000 bytes it reads past the end and crashes, and one cut to 10,000 bytes or more it accepts, leaving
// the atlas build to read glyphs that are not there. The copies are exactly as long as the damaged file,
// so a read of the check itself past their end is an error in the sanitizer build.
TEST(FontFile, RefusesDamagedFontsWithoutReadingPastThem)
{
    const std::vector<unsigned char> font = prv_bytesOf(kTextFont);
    ASSERT_GT(font.size(), 4096u);

    struct Case
    {
        const char* what;
        std::vector<unsigned char> data;
    };
    std::vector<Case> cases;
    cases.push_back({"cut after its table directory", {font.begin(), font.begin() + 2048}});
    cases.push_back({"cut among its glyphs", {font.begin(), font.begin() + 50000}});
    cases.push_back({"cut inside its table directory", {font.begin(), font.begin() + 40}});
    cases.push_back({"only the first 11 bytes", {font.begin(), font.begin() + 11}});

    std::vector<unsigned char> manyTables(font.begin(), font.begin() + 64);
    manyTables[4] = 0xFF;
    manyTables[5] = 0xFF;
    cases.push_back({"a directory of 65535 tables in 64 bytes", manyTables});

    std::vector<unsigned char> noTables(font.begin(), font.begin() + 64);
    noTables[4] = 0;
    noTables[5] = 0;
    cases.push_back({"no tables", noTables});

    std::vector<unsigned char> farTable = font;
    prv_putU32(farTable, prv_entryOf(farTable, "glyf") + 8, 0xFFFFFFF0u);
    prv_putU32(farTable, prv_entryOf(farTable, "glyf") + 12, 0x20u);
    cases.push_back({"a table whose end wraps around 32 bits", farTable});

    std::vector<unsigned char> noCmap = font;
    std::memcpy(&noCmap[prv_entryOf(noCmap, "cmap")], "xmap", 4);
    cases.push_back({"no character map", noCmap});

    std::vector<unsigned char> collection = {'t', 't', 'c', 'f', 0,    1,    0,    0,
                                             0,   0,   0,   1,   0x7F, 0xFF, 0xFF, 0xF0};
    cases.push_back({"a collection whose first font lies outside it", collection});
    cases.push_back({"a collection header cut short", {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1}});

    std::vector<unsigned char> text(4096);
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<unsigned char>("not a font\n"[i % 11]);
    cases.push_back({"a text file", text});

    for (const Case& c : cases)
    {
        // A heap block of exactly the case's size, so that a read past its end is a sanitizer error.
        std::vector<unsigned char> exact(c.data);
        EXPECT_FALSE(isUsableFontData(exact.data(), exact.size(), kTextFontBake)) << c.what;
    }

    const testsupport::TempDirectory dir("velkor-font");
    ASSERT_FALSE(dir.path().empty());
    apptest::writeFile(dir / "cut.ttf", std::string(font.begin(), font.begin() + 2048));
    std::vector<unsigned char> data;
    std::string reason;
    EXPECT_EQ(readFontFile(dir / "cut.ttf", data, kTextFontBake, reason), FileRead::Refused);
    EXPECT_TRUE(data.empty());
}

//-----------------------------------------------------------------------------
// [SECTION] Fonts the atlas cannot bake
//-----------------------------------------------------------------------------

// Fonts whose table directory is sound but whose insides are not: each was accepted by a check of the
// directory alone, and each makes the atlas's baker read outside the file, recurse without end, trip one
// of its assertions or ask for a texture of gigabytes.
TEST(FontFile, RefusesFontsTheAtlasCannotBake)
{
    const std::vector<unsigned char> font = prv_bytesOf(kTextFont);
    const std::vector<unsigned char> icons = prv_bytesOf(kIconFont);
    ASSERT_TRUE(isUsableFontData(font.data(), font.size(), kTextFontBake));
    ASSERT_TRUE(isUsableFontData(icons.data(), icons.size(), kIconFontBake));
    int composite = 0;
    const std::size_t letterA = prv_glyphOf(font, 'A');
    const std::size_t aAcute = prv_glyphOf(font, 0x00C1, &composite);
    ASSERT_EQ(prv_u16At(font, aAcute), 0xFFFFu) << "U+00C1 is a composite glyph";
    const std::size_t map = prv_characterMapOf(font);
    ASSERT_EQ(prv_u16At(font, map), 4u);

    struct Case
    {
        const char* what;
        std::size_t at;
        std::vector<unsigned char> bytes;
        const std::vector<unsigned char>* base = nullptr; // Open Sans as the text font unless given
        const nrender::FontBake* bake = &kTextFontBake;
    };
    const std::uint16_t self = static_cast<std::uint16_t>(composite);
    const Case cases[] = {
        {"a character map subtable format the baker asserts on", map, {0, 2}},
        {"glyph locations read in the long format", prv_tableOf(font, "head") + 50, {0, 1}},
        {"a composite glyph that contains itself",
         aAcute + 12,
         {static_cast<unsigned char>(self >> 8), static_cast<unsigned char>(self)}},
        {"a component placed by matching points", aAcute + 10, {0, 0}},
        {"no line height", prv_tableOf(font, "hhea") + 4, {0, 0, 0, 0}},
        {"an outline above its box that ends at the baseline", letterA + 8, {0, 0}},
        {"a glyph box too large to bake", letterA + 2, {0x80, 0x00, 0x80, 0x00, 0x7F, 0xFF, 0x7F, 0xFF}},
        // Found by fuzzing: one coordinate of an icon moved, and the rasteriser's arithmetic fails it.
        {"an outline the baker's rasteriser asserts on", 61238, {0x36}, &icons, &kIconFontBake},
    };
    for (const Case& c : cases)
    {
        std::vector<unsigned char> damaged = c.base != nullptr ? *c.base : font;
        std::copy(c.bytes.begin(), c.bytes.end(), damaged.begin() + static_cast<std::ptrdiff_t>(c.at));
        EXPECT_FALSE(isUsableFontData(damaged.data(), damaged.size(), *c.bake)) << c.what;
    }
}

// The trial drawing must not need more memory than a glyph the atlas can hold. Each of these fonts made the
// check itself ask for hundreds of megabytes (and more with more of the same, until the allocation failed
// and ended the program): a glyph of thousands of components, for which the baker copies the outline
// gathered so far once per component, and an outline reaching far beyond its small box, whose curves the
// baker cuts into pieces of a third of a pixel before it clips anything.
TEST(FontFile, RefusesGlyphsWhoseDrawingNeedsMemoryWithoutBound)
{
    const std::vector<unsigned char> triangle = prv_curvedGlyph({{0, 0}, {1, 1}, {1, 0}});
    const std::vector<unsigned char> sound = prv_builtFont({triangle});
    ASSERT_TRUE(isUsableFontData(sound.data(), sound.size(), kTextFontBake)) << "the built font is sound";

    std::vector<unsigned char> components;
    for (std::uint32_t v : {0xFFFFu, 0u, 0u, 1u, 1u})
        prv_appendU16(components, v);
    const int kComponents = 3800;
    for (int i = 0; i < kComponents; ++i)
    {
        prv_appendU16(components, i + 1 < kComponents ? 0x0022u : 0x0002u); // byte offsets; more follow
        prv_appendU16(components, 2);                                       // the triangle
        components.insert(components.end(), {0, 0});
    }

    std::vector<std::pair<int, int>> zigzag;
    for (int i = 0; i < 16000; ++i)
        zigzag.push_back(i % 2 == 0 ? std::pair(0, 0) : std::pair(30000, 30000));

    const std::pair<const char*, std::vector<unsigned char>> cases[] = {
        {"3,800 components", prv_builtFont({components, triangle})},
        {"16,000 curves of 30,000 units in a box of one", prv_builtFont({prv_curvedGlyph(zigzag)})},
    };
    for (const auto& [what, font] : cases)
        EXPECT_FALSE(isUsableFontData(font.data(), font.size(), kTextFontBake)) << what;
}

// Open Sans with its character map's subtable offsets set to 0x7ffff000: the tables lie inside the file,
// and the baker's first character lookup reads two gigabytes past it.
TEST(FontFile, RefusesTheFontWithACharacterMapOutsideIt)
{
    const std::filesystem::path fixture =
        std::filesystem::path(VELKOR_TEST_FONTS_DIR) / "openSansCorruptCmap.ttf";
    const std::vector<unsigned char> font = prv_bytesOf(fixture);
    ASSERT_EQ(font.size(), std::filesystem::file_size(kTextFont));
    EXPECT_FALSE(isUsableFontData(font.data(), font.size(), kTextFontBake));
    std::vector<unsigned char> data{1};
    std::string reason;
    EXPECT_EQ(readFontFile(fixture, data, kTextFontBake, reason), FileRead::Refused);
    EXPECT_TRUE(data.empty());
}

} // namespace
