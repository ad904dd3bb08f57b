// Replacing a kept file whole or not at all: what stands in the file's place (a table: a regular file, none,
// a link, a dangling link, a folder, a FIFO, a read-only folder, a full file system), a kill or a failure at
// every step of the write (a table, through the writer's step hook), and a refused file set aside without
// destroying an earlier one.
//
// The read-only folder and the full file system are real ones when the test runs as root (a read-only bind
// mount and a small tmpfs in a mount namespace of the test's own); otherwise a folder without write
// permission and the step hook failing the write with ENOSPC stand in for them.
#include "wholeFile.h"

#include "privateDev.h"
#include "tempDirectory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

const std::string kOld = "[Window][Serial Terminal]\nPos=268,287\nSize=500,300\nCollapsed=0\n\n";
const std::string kNew = "[Window][Serial Terminal]\nPos=10,40\nSize=500,300\nCollapsed=0\n\n"
                         "[DockedWindow][Live View]\nDockSpace=0xF442860A\n\n";

void prv_write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string prv_read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names in `dir`: no temporary file may be left behind.
std::set<std::string> prv_names(const fs::path& dir)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// A mount over `dir` in the test's own mount namespace, undone before the directory is removed.
class Mount
{
public:
    ~Mount()
    {
        if (!dir.empty())
            ::umount2(dir.c_str(), MNT_DETACH);
    }
    // "": mounted; else why not.
    std::string tmpfs(const fs::path& at, const char* options)
    {
        if (::mount("velkor-full", at.c_str(), "tmpfs", 0, options) != 0)
            return std::strerror(errno);
        dir = at;
        return "";
    }
    std::string readOnlyBind(const fs::path& at)
    {
        if (::mount(at.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return std::strerror(errno);
        dir = at;
        if (::mount(nullptr, at.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return std::strerror(errno);
        return "";
    }

private:
    fs::path dir;
};

// Fills the file system that holds `dir` to the last block.
void prv_fill(const fs::path& dir)
{
    std::ofstream filler(dir / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
        filler.flush();
}

int prv_failWithNoSpace(WholeFileStep step)
{
    return step == WholeFileStep::WriteSecondHalf ? ENOSPC : 0;
}

//-----------------------------------------------------------------------------
// What stands in the file's place
//-----------------------------------------------------------------------------

enum class Place
{
    Regular,
    Missing,
    LinkToOther,
    DanglingLink,
    Folder,
    Fifo,
    ReadOnlyFolder,
    FullFileSystem,
};

struct PlaceCase
{
    const char* name;
    Place place;
    bool replaced;
    const char* reason; // what the reason starts with when it is not replaced
};

void PrintTo(const PlaceCase& c, std::ostream* out)
{
    *out << c.name;
}

class WholeFilePlaceTest : public ::testing::TestWithParam<PlaceCase>
{
protected:
    static void SetUpTestSuite() { refusal() = PrivateDev::enter(); }
    void TearDown() override { setWholeFileStepHook(nullptr); }
    static std::string& refusal()
    {
        static std::string why;
        return why;
    }
};

TEST_P(WholeFilePlaceTest, ReplacesAFileOrALinkWholeAndLeavesAllElseAsItWas)
{
    const PlaceCase& c = GetParam();
    testsupport::TempDirectory dir("velkor-whole-file");
    Mount mount;
    const fs::path file = dir / "imgui.ini";
    const fs::path other = dir / "other.ini";
    const bool asRoot = refusal().empty();
    if (!asRoot)
        std::printf("Not root (%s): a folder without write permission and a failed write stand in for a "
                    "read-only and a full file system\n",
                    refusal().c_str());

    switch (c.place)
    {
    case Place::Regular:
        prv_write(file, kOld);
        fs::permissions(file, fs::perms(0640));
        break;
    case Place::Missing:
        break;
    case Place::LinkToOther:
        prv_write(other, kOld);
        fs::create_symlink("other.ini", file);
        break;
    case Place::DanglingLink:
        fs::create_symlink("other.ini", file);
        break;
    case Place::Folder:
        fs::create_directory(file);
        break;
    case Place::Fifo:
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        break;
    case Place::ReadOnlyFolder:
        prv_write(file, kOld);
        if (asRoot)
            ASSERT_EQ(mount.readOnlyBind(dir.path()), "");
        else
            fs::permissions(dir.path(), fs::perms(0555));
        break;
    case Place::FullFileSystem:
        if (asRoot)
        {
            ASSERT_EQ(mount.tmpfs(dir.path(), "size=64k"), "");
            prv_write(file, kOld);
            prv_fill(dir.path());
        }
        else
        {
            prv_write(file, kOld);
            setWholeFileStepHook(prv_failWithNoSpace);
        }
        break;
    }
    const std::set<std::string> before = prv_names(dir.path());
    const fs::file_status placed = fs::symlink_status(file);

    std::string reason;
    EXPECT_EQ(replaceFileWhole(file.string(), kNew, reason), c.replaced) << reason;
    if (c.place == Place::ReadOnlyFolder && !asRoot)
        fs::permissions(dir.path(), fs::perms(0755));
    if (c.replaced)
    {
        EXPECT_EQ(reason, "");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << "a file, not a link";
        EXPECT_EQ(prv_read(file), kNew);
    }
    else
    {
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
        EXPECT_EQ(fs::symlink_status(file).type(), placed.type());
        if (fs::is_regular_file(placed))
        {
            EXPECT_EQ(prv_read(file), kOld);
        }
    }
    if (c.place == Place::Regular)
    {
        EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640)) << "the old file's permission bits";
    }
    if (c.place == Place::LinkToOther)
    {
        EXPECT_EQ(prv_read(other), kOld) << "not written through the link";
    }
    if (c.place == Place::DanglingLink)
    {
        EXPECT_FALSE(fs::exists(fs::symlink_status(other))) << "no file made where the link pointed";
    }
    std::set<std::string> after = before;
    after.insert("imgui.ini");
    EXPECT_EQ(prv_names(dir.path()), after) << "nothing left beside it";
}

INSTANTIATE_TEST_SUITE_P(Cases, WholeFilePlaceTest,
                         ::testing::Values(PlaceCase{"Regular", Place::Regular, true, ""},
                                           PlaceCase{"Missing", Place::Missing, true, ""},
                                           PlaceCase{"LinkToOther", Place::LinkToOther, true, ""},
                                           PlaceCase{"DanglingLink", Place::DanglingLink, true, ""},
                                           PlaceCase{"Folder", Place::Folder, false, "not a regular file"},
                                           PlaceCase{"Fifo", Place::Fifo, false, "not a regular file"},
                                           PlaceCase{"ReadOnlyFolder", Place::ReadOnlyFolder, false,
                                                     "cannot be opened: "},
                                           PlaceCase{"FullFileSystem", Place::FullFileSystem, false,
                                                     "cannot be written: No space left on device"}),
                         [](const auto& info) { return std::string(info.param.name); });

//-----------------------------------------------------------------------------
// A kill or a failure at every step
//-----------------------------------------------------------------------------

struct StepCase
{
    const char* name;
    WholeFileStep step;
    bool kill;          // the process is killed there; else the step fails with EIO
    bool newOnceKilled; // a kill there leaves the new file (the rename was done)
};

void PrintTo(const StepCase& c, std::ostream* out)
{
    *out << c.name;
}

class WholeFileStepTest : public ::testing::TestWithParam<StepCase>
{
protected:
    void TearDown() override { setWholeFileStepHook(nullptr); }
};

WholeFileStep gStopAt;

int prv_killAt(WholeFileStep step)
{
    if (step == gStopAt)
        ::raise(SIGKILL);
    return 0;
}

int prv_failAt(WholeFileStep step)
{
    return step == gStopAt ? EIO : 0;
}

TEST_P(WholeFileStepTest, LeavesTheOldFileOrTheNewOneNeverACutOne)
{
    const StepCase& c = GetParam();
    testsupport::TempDirectory dir("velkor-whole-file");
    const fs::path file = dir / "imgui.ini";
    prv_write(file, kOld);
    gStopAt = c.step;

    std::string reason;
    if (c.kill)
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            setWholeFileStepHook(prv_killAt);
            replaceFileWhole(file.string(), kNew, reason);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "killed at the step";
        EXPECT_EQ(prv_read(file), c.newOnceKilled ? kNew : kOld);
        return; // a temporary file a kill leaves is the one thing the writer cannot clear up
    }
    setWholeFileStepHook(prv_failAt);
    EXPECT_FALSE(replaceFileWhole(file.string(), kNew, reason));
    EXPECT_EQ(reason, c.step == WholeFileStep::Create ? "cannot be opened: Input/output error"
                                                      : "cannot be written: Input/output error");
    EXPECT_EQ(prv_read(file), kOld);
    EXPECT_EQ(prv_names(dir.path()), std::set<std::string>{"imgui.ini"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WholeFileStepTest,
    ::testing::Values(StepCase{"KilledBeforeCreating", WholeFileStep::Create, true, false},
                      StepCase{"KilledHalfWritten", WholeFileStep::WriteSecondHalf, true, false},
                      StepCase{"KilledBeforeTheSync", WholeFileStep::Sync, true, false},
                      StepCase{"KilledBeforeTheRename", WholeFileStep::Rename, true, false},
                      StepCase{"KilledAfterTheRename", WholeFileStep::SyncFolder, true, true},
                      StepCase{"CreatingFails", WholeFileStep::Create, false, false},
                      StepCase{"WritingFails", WholeFileStep::WriteSecondHalf, false, false},
                      StepCase{"SyncFails", WholeFileStep::Sync, false, false},
                      StepCase{"RenameFails", WholeFileStep::Rename, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

//-----------------------------------------------------------------------------
// Setting a file aside
//-----------------------------------------------------------------------------

TEST(WholeFile, SetsAFileAsideOnceAndNeverOverAnEarlierOne)
{
    testsupport::TempDirectory dir("velkor-whole-file");
    const fs::path file = dir / "imgui.ini";
    prv_write(file, kOld);
    std::string keptAs, reason;
    ASSERT_TRUE(setFileAside(file.string(), keptAs, reason)) << reason;
    EXPECT_EQ(keptAs, (dir / "imgui.ini.refused").string());
    EXPECT_EQ(prv_read(keptAs), kOld);
    EXPECT_FALSE(fs::exists(file));

    prv_write(file, kNew);
    EXPECT_FALSE(setFileAside(file.string(), keptAs, reason));
    EXPECT_EQ(reason, (dir / "imgui.ini.refused").string() + " is taken");
    EXPECT_EQ(keptAs, "");
    EXPECT_EQ(prv_read(file), kNew);
    EXPECT_EQ(prv_read(dir / "imgui.ini.refused"), kOld);

    // A link is set aside as a link: its target stays where it is.
    fs::remove(dir / "imgui.ini.refused");
    fs::remove(file);
    prv_write(dir / "other.ini", kOld);
    fs::create_symlink("other.ini", file);
    ASSERT_TRUE(setFileAside(file.string(), keptAs, reason)) << reason;
    EXPECT_TRUE(fs::is_symlink(keptAs));
    EXPECT_EQ(prv_read(dir / "other.ini"), kOld);
}

} // namespace
