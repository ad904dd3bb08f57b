// This process's memory figures from /proc/self/status, for the benchmarks that report what a load takes.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

// A figure in KiB: "VmHWM:" the peak resident memory, "VmRSS:" the current one; -1 when it is not there.
inline long processStatusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + field.size());
    return -1;
}
