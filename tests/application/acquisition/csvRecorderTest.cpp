// The CSV recorder in a temporary working directory: the file format, every refusal with its message,
// a disk that refuses rows, names generated within one second, and column names that need quoting.
#include "csvRecorder.h"
#include "outputCapture.h"
#include "tempWorkingDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

using testsupport::OutputCapture;

namespace fs = std::filesystem;

static std::vector<std::string> fileLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

static std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CsvRecorder : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(workDir.path().empty());
        directory = workDir.path();
    }
    // The recording stops while its directory is still the working directory (the members go after).
    void TearDown() override { stopCSVRecording(); }

    testsupport::TempWorkingDirectory workDir{"velkor-csv"};
    fs::path directory;
};

TEST_F(CsvRecorder, WritesTheHeaderAndSixDecimals)
{
    ASSERT_TRUE(startCSVRecording("rec.csv", {"Channel_1", "Channel_2"}));
    EXPECT_TRUE(isCSVRecording());
    EXPECT_EQ(getCSVCurrentFilename(), "rec.csv");
    EXPECT_TRUE(writeCSVDataRow(1.5, {1.0f, -2.25f}));
    EXPECT_TRUE(writeCSVDataRow(12.3456789, {-0.5f, 0.0f}));
    EXPECT_EQ(getCSVRecordedDataPoints(), 2u);
    // Flushed line by line: the file is complete while the recording still runs.
    EXPECT_EQ(fileText("rec.csv"), "Timestamp,Channel_1,Channel_2\n"
                                   "1.500000,1.000000,-2.250000\n"
                                   "12.345679,-0.500000,0.000000\n");

    stopCSVRecording();
    stopCSVRecording();
    EXPECT_FALSE(isCSVRecording());
    EXPECT_EQ(getCSVCurrentFilename(), "");
    EXPECT_EQ(getCSVRecordedDataPoints(), 2u);
    EXPECT_FALSE(writeCSVDataRow(3.0, {1.0f}));

    // A typed name that exists is truncated; the count starts again.
    ASSERT_TRUE(startCSVRecording("rec.csv", {"x"}));
    EXPECT_EQ(getCSVRecordedDataPoints(), 0u);
    EXPECT_EQ(fileText("rec.csv"), "Timestamp,x\n");
}

TEST_F(CsvRecorder, QuotesColumnNamesThatWouldBreakTheLine)
{
    ASSERT_TRUE(startCSVRecording("rec.csv", {"plain name", "a,b", "say \"hi\"", "two\nlines", "cr\r"}));
    stopCSVRecording();
    EXPECT_EQ(fileText("rec.csv"),
              "Timestamp,plain name,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\"\n");
}

struct Refusal
{
    const char* name;
    std::string filename;
    std::vector<std::string> channels;
    std::string line;
};

static void PrintTo(const Refusal& c, std::ostream* os)
{
    *os << c.name;
}

class CsvRecorderRefusal : public CsvRecorder, public testing::WithParamInterface<Refusal>
{
};

TEST_P(CsvRecorderRefusal, ReportsAndStaysIdle)
{
    OutputCapture err(2);
    EXPECT_FALSE(startCSVRecording(GetParam().filename, GetParam().channels));
    err.restore();
    EXPECT_EQ(err.lines(), std::vector<std::string>{GetParam().line});
    EXPECT_FALSE(isCSVRecording());
    EXPECT_TRUE(fs::is_empty(directory));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvRecorderRefusal,
    testing::Values(
        Refusal{"EmptyFilename", "", {"a"}, "Error: CSV filename cannot be empty"},
        Refusal{"NoChannelNames", "rec.csv", {}, "Error: Channel names vector cannot be empty"},
        Refusal{
            "MissingDirectory", "no/such/rec.csv", {"a"}, "Error: Failed to open CSV file: no/such/rec.csv"},
        // Opens, but refuses even the header: no recording that would lose every row.
        Refusal{"FullDevice", "/dev/full", {"a"}, "Error: Failed to write to CSV file: /dev/full"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(CsvRecorder, SecondStartIsRefusedAndTheFirstGoesOn)
{
    ASSERT_TRUE(startCSVRecording("first.csv", {"a"}));
    OutputCapture err(2);
    EXPECT_FALSE(startCSVRecording("second.csv", {"a"}));
    err.restore();
    EXPECT_EQ(err.lines(), std::vector<std::string>{
                               "Error: CSV recording already in progress - stop current recording first"});
    EXPECT_TRUE(writeCSVDataRow(1.0, {2.0f}));
    EXPECT_EQ(getCSVCurrentFilename(), "first.csv");
    EXPECT_FALSE(fs::exists("second.csv"));
    EXPECT_EQ(fileLines("first.csv").size(), 2u);
}

TEST_F(CsvRecorder, RowWithoutValuesIsRefused)
{
    ASSERT_TRUE(startCSVRecording("rec.csv", {"a"}));
    OutputCapture err(2);
    EXPECT_FALSE(writeCSVDataRow(1.0, {}));
    EXPECT_FALSE(CSVStorage().writeDataRow(1.0, {1.0f})); // idle recorder: no message
    err.restore();
    EXPECT_EQ(err.lines(), std::vector<std::string>{"Error: Cannot write empty data vector to CSV"});
    EXPECT_EQ(getCSVRecordedDataPoints(), 0u);
    EXPECT_EQ(fileLines("rec.csv").size(), 1u);
    EXPECT_TRUE(isCSVRecording());
}

// A disk that refuses rows (here a file size limit): one "Error: " line, the recording stops, and the
// count holds only the rows that are in the file.
TEST_F(CsvRecorder, RefusedRowStopsTheRecordingAndIsNotCounted)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const std::string header = "Timestamp,a\n";
    const std::string row = "1.000000,2.000000\n";
    rlimit previousLimit;
    getrlimit(RLIMIT_FSIZE, &previousLimit);
    rlimit limit = previousLimit;
    limit.rlim_cur = header.size() + 3 * row.size() + row.size() / 2;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);

    ASSERT_TRUE(startCSVRecording("rec.csv", {"a"}));
    OutputCapture err(2);
    std::vector<bool> results;
    for (int i = 0; i < 6; ++i)
        results.push_back(writeCSVDataRow(1.0, {2.0f}));
    err.restore();
    setrlimit(RLIMIT_FSIZE, &previousLimit);

    EXPECT_EQ(results, (std::vector<bool>{true, true, true, false, false, false}));
    EXPECT_EQ(err.lines(),
              std::vector<std::string>{"Error: Failed to write to CSV file: rec.csv - recording stopped"});
    EXPECT_FALSE(isCSVRecording());
    EXPECT_EQ(getCSVRecordedDataPoints(), 3u);
    const std::vector<std::string> lines = fileLines("rec.csv");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[3] + "\n", row);
}

class TimestampedFilename : public CsvRecorder
{
protected:
    void SetUp() override
    {
        CsvRecorder::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // 5 March 2024, 14:07:09 UTC.
    const std::time_t moment = 1709647629;
};

TEST_F(TimestampedFilename, FormatsTheLocalTime)
{
    EXPECT_EQ(generateTimestampedFilename("velkor", moment), "velkor_20240305_140709.csv");
    const std::string now = generateTimestampedFilename("velkor");
    EXPECT_EQ(now.size(), std::string("velkor_20240305_140709.csv").size());
    EXPECT_EQ(now.rfind("velkor_", 0), 0u);
}

// Two recordings started within one second must not share a file.
TEST_F(TimestampedFilename, NeverNamesAnExistingFile)
{
    for (const char* expected :
         {"velkor_20240305_140709.csv", "velkor_20240305_140709_2.csv", "velkor_20240305_140709_3.csv"})
    {
        const std::string name = generateTimestampedFilename("velkor", moment);
        EXPECT_EQ(name, expected);
        ASSERT_TRUE(startCSVRecording(name, {"a"}));
        stopCSVRecording();
    }
}
