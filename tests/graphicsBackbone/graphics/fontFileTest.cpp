// The font check that stands between a font file and the interface's font atlas: every file the atlas
// would choke on (and end the process over) is refused here, without reading outside the file's bytes.
#include "fontFile.h"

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

namespace
{

std::vector<unsigned char> bytesOf(const std::filesystem::path& path)
{
    const std::string text = apptest::readFile(path);
    return std::vector<unsigned char>(text.begin(), text.end());
}

std::uint32_t u16At(const std::vector<unsigned char>& data, std::size_t at)
{
    return (std::uint32_t{data[at]} << 8) | data[at + 1];
}

std::uint32_t u32At(const std::vector<unsigned char>& data, std::size_t at)
{
    return (u16At(data, at) << 16) | u16At(data, at + 2);
}

void putU32(std::vector<unsigned char>& data, std::size_t at, std::uint32_t value)
{
    data[at] = static_cast<unsigned char>(value >> 24);
    data[at + 1] = static_cast<unsigned char>(value >> 16);
    data[at + 2] = static_cast<unsigned char>(value >> 8);
    data[at + 3] = static_cast<unsigned char>(value);
}

// The offset of the directory entry whose tag is `tag`.
std::size_t entryOf(const std::vector<unsigned char>& font, const char* tag)
{
    const std::size_t numTables = (font[4] << 8) | font[5];
    for (std::size_t i = 0; i < numTables; ++i)
        if (std::memcmp(&font[12 + 16 * i], tag, 4) == 0)
            return 12 + 16 * i;
    ADD_FAILURE() << "no table " << tag;
    return 0;
}

std::size_t tableOf(const std::vector<unsigned char>& font, const char* tag)
{
    return u32At(font, entryOf(font, tag) + 8);
}

// Where a character's glyph lies in Open Sans (short glyph locations), found with the font library on the
// intact file.
std::size_t glyphOf(const std::vector<unsigned char>& font, int codepoint, int* index = nullptr)
{
    stbtt_fontinfo info;
    EXPECT_TRUE(stbtt_InitFont(&info, font.data(), 0));
    const int glyph = stbtt_FindGlyphIndex(&info, codepoint);
    EXPECT_NE(glyph, 0) << codepoint;
    if (index != nullptr)
        *index = glyph;
    return tableOf(font, "glyf") + 2 * u16At(font, tableOf(font, "loca") + 2 * glyph);
}

// The Unicode subtable of Open Sans's character map (it has one).
std::size_t characterMapOf(const std::vector<unsigned char>& font)
{
    const std::size_t cmap = tableOf(font, "cmap");
    EXPECT_EQ(u16At(font, cmap + 2), 1u);
    return cmap + u32At(font, cmap + 8);
}

TEST(FontFile, ReadsTheProgramsFontsWhole)
{
    for (const auto& [path, bake] : {std::pair(kTextFont, kTextFontBake), std::pair(kIconFont, kIconFontBake)})
    {
        std::vector<unsigned char> data;
        EXPECT_TRUE(readFontFile(path, data, bake)) << path;
        EXPECT_EQ(data.size(), std::filesystem::file_size(path)) << path;
    }
}

TEST(FontFile, RefusesFilesItCannotReadWhole)
{
    const testsupport::TempDirectory dir("velkor-font");
    ASSERT_FALSE(dir.path().empty());
    apptest::writeFile(dir / "empty.ttf", "");
    std::filesystem::create_directory(dir / "directory.ttf");
    apptest::writeFile(dir / "unreadable.ttf", apptest::readFile(kTextFont));
    std::filesystem::permissions(dir / "unreadable.ttf", std::filesystem::perms::none);

    std::vector<std::filesystem::path> refused = {dir / "missing.ttf", dir / "empty.ttf",
                                                  dir / "directory.ttf"};
    // Root reads files whatever their permissions say.
    if (geteuid() != 0)
        refused.push_back(dir / "unreadable.ttf");
    for (const auto& path : refused)
    {
        std::vector<unsigned char> data{1, 2, 3};
        EXPECT_FALSE(readFontFile(path, data, kTextFontBake)) << path;
        EXPECT_TRUE(data.empty()) << path;
    }
}

// Each case is a font file damaged the way files get damaged: cut short, overwritten, or not a font at
// all. The font rasteriser trusts the file's table directory: handed a copy of Open Sans cut to 300 to
// 3,000 bytes it reads past the end and crashes, and one cut to 10,000 bytes or more it accepts, leaving
// the atlas build to read glyphs that are not there. The copies are exactly as long as the damaged file,
// so a read of the check itself past their end is an error in the sanitizer build.
TEST(FontFile, RefusesDamagedFontsWithoutReadingPastThem)
{
    const std::vector<unsigned char> font = bytesOf(kTextFont);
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
    putU32(farTable, entryOf(farTable, "glyf") + 8, 0xFFFFFFF0u);
    putU32(farTable, entryOf(farTable, "glyf") + 12, 0x20u);
    cases.push_back({"a table whose end wraps around 32 bits", farTable});

    std::vector<unsigned char> noCmap = font;
    std::memcpy(&noCmap[entryOf(noCmap, "cmap")], "xmap", 4);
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
    EXPECT_FALSE(readFontFile(dir / "cut.ttf", data, kTextFontBake));
    EXPECT_TRUE(data.empty());
}

// Fonts whose table directory is sound but whose insides are not: each was accepted by a check of the
// directory alone, and each makes the atlas's baker read outside the file, recurse without end, trip one
// of its assertions or ask for a texture of gigabytes.
TEST(FontFile, RefusesFontsTheAtlasCannotBake)
{
    const std::vector<unsigned char> font = bytesOf(kTextFont);
    const std::vector<unsigned char> icons = bytesOf(kIconFont);
    ASSERT_TRUE(isUsableFontData(font.data(), font.size(), kTextFontBake));
    ASSERT_TRUE(isUsableFontData(icons.data(), icons.size(), kIconFontBake));
    int composite = 0;
    const std::size_t letterA = glyphOf(font, 'A');
    const std::size_t aAcute = glyphOf(font, 0x00C1, &composite);
    ASSERT_EQ(u16At(font, aAcute), 0xFFFFu) << "U+00C1 is a composite glyph";
    const std::size_t map = characterMapOf(font);
    ASSERT_EQ(u16At(font, map), 4u);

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
        {"glyph locations read in the long format", tableOf(font, "head") + 50, {0, 1}},
        {"a composite glyph that contains itself",
         aAcute + 12,
         {static_cast<unsigned char>(self >> 8), static_cast<unsigned char>(self)}},
        {"a component placed by matching points", aAcute + 10, {0, 0}},
        {"no line height", tableOf(font, "hhea") + 4, {0, 0, 0, 0}},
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

// Open Sans with its character map's subtable offsets set to 0x7ffff000: the tables lie inside the file,
// and the baker's first character lookup reads two gigabytes past it.
TEST(FontFile, RefusesTheFontWithACharacterMapOutsideIt)
{
    const std::filesystem::path fixture =
        std::filesystem::path(VELKOR_TEST_FONTS_DIR) / "openSansCorruptCmap.ttf";
    const std::vector<unsigned char> font = bytesOf(fixture);
    ASSERT_EQ(font.size(), std::filesystem::file_size(kTextFont));
    EXPECT_FALSE(isUsableFontData(font.data(), font.size(), kTextFontBake));
    std::vector<unsigned char> data{1};
    EXPECT_FALSE(readFontFile(fixture, data, kTextFontBake));
    EXPECT_TRUE(data.empty());
}

} // namespace
