// For a case that checks what the program starts with: such a case must run where nothing ran before it,
// whatever order the cases of its program run in (CTest runs one case per process, a shuffled run of the
// whole program does not).
//
//     TEST(Settings, StartFromTheDefaults)
//     {
//         if (!testsupport::runsAlone())
//             return; // ran again in a process of its own, which reported its result here
//         ...checks of the start values...
//     }
#pragma once

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport
{

// True in a process started for this case alone: the caller goes on to check. Otherwise starts the test
// program again for this case only, fails the case when that run fails, and returns false.
inline bool runsAlone()
{
    static const char* const kAloneVariable = "VELKOR_TEST_ALONE";
    if (std::getenv(kAloneVariable) != nullptr)
        return true;

    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    std::string program = "/proc/self/exe";
    std::vector<char*> argv{program.data(), const_cast<char*>(filter.c_str()), nullptr};

    std::vector<std::string> variables{std::string(kAloneVariable) + "=1"};
    for (char** variable = environ; *variable != nullptr; ++variable)
        variables.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    pid_t child = 0;
    const int spawnError = posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), envp.data());
    if (spawnError != 0)
    {
        ADD_FAILURE() << "could not start the test program again: error " << spawnError;
        return false;
    }
    int status = 0;
    pid_t waited = 0;
    do
        waited = waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited < 0)
    {
        ADD_FAILURE() << "lost the test program started again: errno " << errno;
        return false;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the case failed in a process of its own (its output is above)";
    return false;
}

} // namespace testsupport
