// A fresh temporary directory (tempDirectory.h) that is the working directory while the object lives; the
// old working directory comes back and the directory is removed with everything in it afterwards. Whatever
// the code under test writes by a relative name lands there.
#pragma once

#include "tempDirectory.h"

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
        : previous(std::filesystem::current_path()), dir(prefix)
    {
        if (!dir.path().empty())
            std::filesystem::current_path(dir.path());
    }
    ~TempWorkingDirectory()
    {
        // Back out before the directory goes (the member's destructor removes it after this body).
        std::error_code ignored;
        if (!dir.path().empty())
            std::filesystem::current_path(previous, ignored);
    }
    TempWorkingDirectory(const TempWorkingDirectory&) = delete;
    TempWorkingDirectory& operator=(const TempWorkingDirectory&) = delete;

    // Empty when the directory could not be made (the working directory is then unchanged).
    const std::filesystem::path& path() const { return dir.path(); }
    // The working directory before this one.
    const std::filesystem::path& previousPath() const { return previous; }

    static void write(const std::string& name, const std::string& content)
    {
        std::ofstream file(name, std::ios::binary | std::ios::trunc);
        file << content;
    }

private:
    std::filesystem::path previous;
    TempDirectory dir;
};

} // namespace testsupport
