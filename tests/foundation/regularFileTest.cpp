// Reading a named file: only a regular file is read, nothing blocks, and the size bound holds whatever the
// file claims or becomes.
#include "regularFile.h"

#include "tempDirectory.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

struct Case
{
    const char* name;
    // Makes the entry at `path` in `dir`.
    void (*make)(const fs::path& dir, const fs::path& path);
    std::size_t maxBytes;
    FileRead expected;
    const char* reason; // what the reason starts with; empty for a read
    const char* contents;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

void prv_write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

const Case kCases[] = {
    {"regular", [](const fs::path&, const fs::path& p) { prv_write(p, "abc"); }, 3, FileRead::Read, "",
     "abc"},
    {"empty", [](const fs::path&, const fs::path& p) { prv_write(p, ""); }, 3, FileRead::Read, "", ""},
    {"oneByteOver", [](const fs::path&, const fs::path& p) { prv_write(p, "abcd"); }, 3, FileRead::Refused,
     "larger than 3 bytes", ""},
    {"missing", [](const fs::path&, const fs::path&) {}, 3, FileRead::Missing, "not found", ""},
    {"inMissingFolder", [](const fs::path&, const fs::path&) {}, 3, FileRead::Missing, "not found", ""},
    {"folder", [](const fs::path&, const fs::path& p) { fs::create_directory(p); }, 3, FileRead::Refused,
     "not a regular file", ""},
    {"fifo", [](const fs::path&, const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, 3, FileRead::Refused,
     "not a regular file", ""},
    {"linkToDevice", [](const fs::path&, const fs::path& p) { fs::create_symlink("/dev/zero", p); }, 3,
     FileRead::Refused, "not a regular file", ""},
    {"linkLoop",
     [](const fs::path& d, const fs::path& p)
     {
         fs::create_symlink(d / "other", p);
         fs::create_symlink(p, d / "other");
     },
     3, FileRead::Refused, "cannot be checked: ", ""},
    {"linkToRegular",
     [](const fs::path& d, const fs::path& p)
     {
         prv_write(d / "target", "xy");
         fs::create_symlink(d / "target", p);
     },
     3, FileRead::Read, "", "xy"},
    // A sparse file claims a terabyte and holds nothing: refused by its size before a byte is read.
    {"sparseTerabyte",
     [](const fs::path&, const fs::path& p)
     {
         prv_write(p, "");
         fs::resize_file(p, std::uintmax_t{1} << 40);
     },
     1024, FileRead::Refused, "larger than 1024 bytes", ""},
};

class RegularFile : public ::testing::TestWithParam<Case>
{
};

TEST_P(RegularFile, ReadsOnlyARegularFileWithinItsBound)
{
    const Case& c = GetParam();
    testsupport::TempDirectory dir("velkor-regular-file");
    ASSERT_FALSE(dir.path().empty());
    const fs::path path = std::string(c.name) == "inMissingFolder" ? dir / "no" / "file" : dir / "file";
    c.make(dir.path(), path);

    std::string contents = "left over";
    std::string reason = "left over";
    EXPECT_EQ(readRegularFile(path.string(), c.maxBytes, contents, reason), c.expected);
    EXPECT_EQ(contents, c.contents);
    EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
    EXPECT_EQ(reason.empty(), c.expected == FileRead::Read) << reason;
}

INSTANTIATE_TEST_SUITE_P(Cases, RegularFile, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info)
                         { return std::string(info.param.name); });

// A file that says it is small when looked at and is longer when read (what a file still being written
// shows) is cut off at the bound, not read on.
TEST(RegularFileBound, HoldsForAFileWhoseSizeSaysLessThanItHolds)
{
    std::string contents;
    std::string reason;
    // /proc files report a size of 0 and hold more than a few bytes.
    ASSERT_EQ(readRegularFile("/proc/self/maps", 4, contents, reason), FileRead::Refused);
    EXPECT_EQ(reason, "larger than 4 bytes");
    EXPECT_TRUE(contents.empty());
    EXPECT_EQ(readRegularFile("/proc/self/maps", std::size_t{1} << 24, contents, reason), FileRead::Read);
    EXPECT_GT(contents.size(), 4u);
}

} // namespace
