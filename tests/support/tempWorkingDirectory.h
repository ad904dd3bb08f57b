// A fresh directory under the system's temporary directory that is the working directory while the object
// lives; the old working directory comes back and the directory is removed with everything in it afterwards.
// Whatever the code under test writes by a relative name lands there.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace testsupport
{

class TempWorkingDirectory
{
public:
    // `prefix` names the directory ("<prefix>-XXXXXX"), so a leftover shows which suite left it.
    explicit TempWorkingDirectory(const std::string& prefix = "velkor-test")
        : previous(std::filesystem::current_path())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr)
            return; // path() stays empty and the working directory unchanged
        dir = pattern;
        std::filesystem::current_path(dir);
    }
    ~TempWorkingDirectory()
    {
        if (dir.empty())
            return;
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
        std::filesystem::remove_all(dir, ignored);
    }
    TempWorkingDirectory(const TempWorkingDirectory&) = delete;
    TempWorkingDirectory& operator=(const TempWorkingDirectory&) = delete;

    // Empty when the directory could not be made.
    const std::filesystem::path& path() const { return dir; }
    // The working directory before this one.
    const std::filesystem::path& previousPath() const { return previous; }

    static void write(const std::string& name, const std::string& content)
    {
        std::ofstream file(name, std::ios::binary | std::ios::trunc);
        file << content;
    }

private:
    std::filesystem::path previous;
    std::filesystem::path dir;
};

} // namespace testsupport
