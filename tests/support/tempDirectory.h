// A fresh directory under the system's temporary directory, removed with everything in it when the object
// goes, however the test ends (a failed ASSERT returns early; the destructor still runs). The working
// directory stays as it is: see tempWorkingDirectory.h for one that also becomes the working directory.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport
{

class TempDirectory
{
public:
    // `prefix` names the directory ("<prefix>-XXXXXX"), so a leftover shows which suite left it.
    explicit TempDirectory(const std::string& prefix = "velkor-test")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) != nullptr)
            dir = pattern;
    }
    ~TempDirectory()
    {
        std::error_code ignored;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    // Empty when the directory could not be made.
    const std::filesystem::path& path() const { return dir; }
    // `name` inside the directory.
    std::filesystem::path operator/(const std::filesystem::path& name) const { return dir / name; }

private:
    std::filesystem::path dir;
};

} // namespace testsupport
