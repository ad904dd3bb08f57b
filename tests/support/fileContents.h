// A file read back whole or line by line, for tests that check what the program wrote.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport
{

// Every byte of the file; empty when it cannot be read.
inline std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file's lines without their line feeds.
inline std::vector<std::string> fileLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace testsupport
