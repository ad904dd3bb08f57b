// The font check that stands between a font file and the interface's font atlas: every file the atlas
// would choke on (and end the process over) is refused here, without reading outside the file's bytes.
#include "fontFile.h"

#include "tempDirectory.h"
#include "windowTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

using apptest::kIconFont;
using apptest::kTextFont;
using nrender::isUsableFontData;
using nrender::readFontFile;

namespace
{

std::vector<unsigned char> bytesOf(const std::filesystem::path& path)
{
    const std::string text = apptest::readFile(path);
    return std::vector<unsigned char>(text.begin(), text.end());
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

TEST(FontFile, ReadsTheProgramsFontsWhole)
{
    for (const auto& path : {kTextFont, kIconFont})
    {
        std::vector<unsigned char> data;
        EXPECT_TRUE(readFontFile(path, data)) << path;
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
        EXPECT_FALSE(readFontFile(path, data)) << path;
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
        EXPECT_FALSE(isUsableFontData(exact.data(), exact.size())) << c.what;
    }

    const testsupport::TempDirectory dir("velkor-font");
    ASSERT_FALSE(dir.path().empty());
    apptest::writeFile(dir / "cut.ttf", std::string(font.begin(), font.begin() + 2048));
    std::vector<unsigned char> data;
    EXPECT_FALSE(readFontFile(dir / "cut.ttf", data));
    EXPECT_TRUE(data.empty());
}

} // namespace
