// The CSV recorder in a temporary working directory: the file format, every refusal with its message,
// names that are taken, a disk that refuses rows, the rows of a reader pass, names generated within one
// second, and column names that need quoting.
//
// Index of this file:
// [SECTION] Fixture
// [SECTION] File format and names
// [SECTION] Refusals and failed writes
// [SECTION] Rows of a pass and their time
// [SECTION] Generated names
#include "csvRecorder.h"
#include "fileContents.h"
#include "fileSizeLimit.h"
#include "outputCapture.h"
#include "tempWorkingDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <unistd.h>

using testsupport::fileLines;
using testsupport::FileSizeLimit;
using testsupport::fileText;
using testsupport::OutputCapture;

//-----------------------------------------------------------------------------
// [SECTION] Fixture
//-----------------------------------------------------------------------------

namespace fs = std::filesystem;

class CSVRecorder : public testing::Test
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

//-----------------------------------------------------------------------------
// [SECTION] File format and names
//-----------------------------------------------------------------------------

TEST_F(CSVRecorder, WritesTheHeaderAndSixDecimals)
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

    // The name is taken now: the next recording goes to the next free one, and the count starts again.
    ASSERT_TRUE(startCSVRecording("rec.csv", {"x"}));
    EXPECT_EQ(getCSVRecordedDataPoints(), 0u);
    EXPECT_EQ(getCSVCurrentFilename(), "rec_2.csv");
    EXPECT_EQ(fileText("rec_2.csv"), "Timestamp,x\n");
    EXPECT_EQ(fileLines("rec.csv").size(), 3u);
}

// Whatever already bears the name is left as it is: a recording never truncates or follows it.
TEST_F(CSVRecorder, ATakenNameGetsTheNextFreeNumber)
{
    fs::create_directory("runs");
    testsupport::TempWorkingDirectory::write("rec.csv", "earlier data\n");
    testsupport::TempWorkingDirectory::write("rec_2.csv", "more earlier data\n");
    testsupport::TempWorkingDirectory::write("bench run", "earlier data\n");
    testsupport::TempWorkingDirectory::write("runs/a.b.csv", "earlier data\n");
    ASSERT_EQ(symlink("nowhere/target.csv", "link.csv"), 0);
    const std::pair<const char*, const char*> cases[] = {
        {"rec.csv", "rec_3.csv"},   {"bench run", "bench run_2"}, {"runs/a.b.csv", "runs/a.b_2.csv"},
        {"link.csv", "link_2.csv"}, {"fresh.csv", "fresh.csv"},
    };
    for (const auto& [typed, used] : cases)
    {
        ASSERT_TRUE(startCSVRecording(typed, {"a"})) << typed;
        EXPECT_EQ(getCSVCurrentFilename(), used);
        stopCSVRecording();
        EXPECT_EQ(fileText(used), "Timestamp,a\n") << used;
    }
    EXPECT_EQ(fileText("rec.csv"), "earlier data\n");
    EXPECT_EQ(fileText("rec_2.csv"), "more earlier data\n");
    EXPECT_EQ(fileText("bench run"), "earlier data\n");
    EXPECT_EQ(fileText("runs/a.b.csv"), "earlier data\n");
    EXPECT_FALSE(fs::exists("nowhere"));

    // A directory's name is not numbered: there is no file of that name to keep.
    OutputCapture err(2);
    EXPECT_FALSE(startCSVRecording("runs", {"a"}));
    err.restore();
    EXPECT_EQ(err.lines(), std::vector<std::string>{"Error: Failed to open CSV file: runs"});
    EXPECT_FALSE(fs::exists("runs_2"));
}

TEST_F(CSVRecorder, QuotesColumnNamesThatWouldBreakTheLine)
{
    ASSERT_TRUE(startCSVRecording("rec.csv", {"plain name", "a,b", "say \"hi\"", "two\nlines", "cr\r"}));
    stopCSVRecording();
    EXPECT_EQ(fileText("rec.csv"),
              "Timestamp,plain name,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\"\n");
}

//-----------------------------------------------------------------------------
// [SECTION] Refusals and failed writes
//-----------------------------------------------------------------------------

struct Refusal
{
    const char* name;
    std::string filename;
    std::vector<std::string> channels;
    std::string line;
    rlim_t fileSizeLimit = RLIM_INFINITY;
};

static void PrintTo(const Refusal& c, std::ostream* os)
{
    *os << c.name;
}

class CSVRecorderRefusal : public CSVRecorder, public testing::WithParamInterface<Refusal>
{
};

TEST_P(CSVRecorderRefusal, ReportsAndStaysIdle)
{
    OutputCapture err(2);
    {
        std::optional<FileSizeLimit> limit;
        if (GetParam().fileSizeLimit != RLIM_INFINITY)
        {
            limit.emplace(GetParam().fileSizeLimit);
            ASSERT_TRUE(limit->applied());
        }
        EXPECT_FALSE(startCSVRecording(GetParam().filename, GetParam().channels));
    }
    err.restore();
    EXPECT_EQ(err.lines(), std::vector<std::string>{GetParam().line});
    EXPECT_FALSE(isCSVRecording());
    EXPECT_EQ(getCSVCurrentFilename(), "");
    EXPECT_TRUE(fs::is_empty(directory));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CSVRecorderRefusal,
    testing::Values(Refusal{"EmptyFilename", "", {"a"}, "Error: CSV filename cannot be empty"},
                    Refusal{"NoChannelNames", "rec.csv", {}, "Error: Channel names vector cannot be empty"},
                    Refusal{"MissingDirectory",
                            "no/such/rec.csv",
                            {"a"},
                            "Error: Failed to open CSV file: no/such/rec.csv"},
                    // Creates the file, but the disk refuses even the header: no recording that would lose
                    // every row, and no empty file left behind.
                    Refusal{"HeaderRefused",
                            "rec.csv",
                            {std::string(300, 'a')},
                            "Error: Failed to write to CSV file: rec.csv",
                            200}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(CSVRecorder, SecondStartIsRefusedAndTheFirstGoesOn)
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

TEST_F(CSVRecorder, RowWithoutValuesIsRefused)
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

// A start that fails removes only the file it created: an existing file of the name is kept whole.
TEST_F(CSVRecorder, AFailedStartKeepsTheFileThatWasThere)
{
    testsupport::TempWorkingDirectory::write("rec.csv", "earlier data\n");
    OutputCapture err(2);
    {
        FileSizeLimit limit(200);
        ASSERT_TRUE(limit.applied());
        EXPECT_FALSE(startCSVRecording("rec.csv", {std::string(300, 'a')}));
    }
    err.restore();
    EXPECT_EQ(err.lines(), std::vector<std::string>{"Error: Failed to write to CSV file: rec_2.csv"});
    EXPECT_EQ(fileText("rec.csv"), "earlier data\n");
    EXPECT_FALSE(fs::exists("rec_2.csv"));
}

// A disk that refuses rows (here a file size limit that cuts a row in two): one "Error: " line, the
// recording stops with its reason for the panel, the file ends with the last complete row, and the count
// says how many rows it holds. Rows written one by one and rows written as one pass's batch alike.
TEST_F(CSVRecorder, ARefusedRowIsCutOffAndStopsTheRecording)
{
    const std::string header = "Timestamp,a,b,c\n";
    const std::string row = "1.000000,2.000000,2.000000,2.000000\n";
    const std::vector<float> values(3, 2.0f);
    const std::string complete = header + row + row + row;
    for (const bool batch : {false, true})
    {
        SCOPED_TRACE(batch ? "one batch" : "row by row");
        const std::string name = batch ? "batch.csv" : "rows.csv";
        ASSERT_TRUE(startCSVRecording(name, {"a", "b", "c"}));
        OutputCapture err(2);
        std::vector<bool> results;
        {
            FileSizeLimit limit(complete.size() + row.size() / 2);
            ASSERT_TRUE(limit.applied());
            if (batch)
            {
                CSVRowBatch rows;
                for (int i = 0; i < 6; ++i)
                    rows.add(getCSVRecordingId(), 0, 1.0, 1.0, values);
                results.push_back(writeCSVRows(rows));
                results.push_back(writeCSVRows(rows));
            }
            else
            {
                for (int i = 0; i < 6; ++i)
                    results.push_back(writeCSVDataRow(1.0, values));
            }
        }
        err.restore();

        const std::vector<bool> expected = batch ? std::vector<bool>{false, false}
                                                 : std::vector<bool>{true, true, true, false, false, false};
        EXPECT_EQ(results, expected);
        EXPECT_EQ(err.lines(), std::vector<std::string>{"Error: Failed to write to CSV file: " + name +
                                                        " - recording stopped"});
        EXPECT_FALSE(isCSVRecording());
        EXPECT_EQ(getCSVStopReason(), std::string("Recording stopped: ") + std::strerror(EFBIG));
        EXPECT_EQ(getCSVRecordedDataPoints(), 3u);
        EXPECT_EQ(fileText(name), complete);
    }

    // The reason stays until the next start, and a stop by the user leaves none.
    ASSERT_TRUE(startCSVRecording("next.csv", {"a"}));
    EXPECT_EQ(getCSVStopReason(), "");
    stopCSVRecording();
    EXPECT_EQ(getCSVStopReason(), "");
}

//-----------------------------------------------------------------------------
// [SECTION] Rows of a pass and their time
//-----------------------------------------------------------------------------

// A pass's rows: written in order, for the recording they were gathered for and no other.
TEST_F(CSVRecorder, RowsOfAPassGoOnlyToTheirRecording)
{
    ASSERT_TRUE(startCSVRecording("first.csv", {"a", "b"}));
    CSVRowBatch rows;
    rows.add(getCSVRecordingId(), 0, 0.25, 0.25, {1.0f, 2.0f});
    rows.add(getCSVRecordingId(), 0, 0.5, 0.5, {3.0f, 4.0f});
    EXPECT_TRUE(writeCSVRows(rows));
    EXPECT_EQ(getCSVRecordedDataPoints(), 2u);
    EXPECT_EQ(fileText("first.csv"),
              "Timestamp,a,b\n0.250000,1.000000,2.000000\n0.500000,3.000000,4.000000\n");

    // Stopped (and another started) between the pass's store and its write: none of its rows are written.
    rows.clear();
    rows.add(getCSVRecordingId(), 0, 0.75, 0.75, {5.0f, 6.0f});
    stopCSVRecording();
    EXPECT_FALSE(writeCSVRows(rows));
    ASSERT_TRUE(startCSVRecording("second.csv", {"a", "b"}));
    EXPECT_FALSE(writeCSVRows(rows));
    EXPECT_EQ(getCSVRecordedDataPoints(), 0u);
    EXPECT_EQ(fileText("second.csv"), "Timestamp,a,b\n");
    EXPECT_EQ(fileLines("first.csv").size(), 3u);

    // A stop and a start within one pass: the rows gathered before them are dropped, not misfiled.
    const uint64_t second = getCSVRecordingId();
    rows.clear();
    rows.add(second - 1, 0, 1.0, 1.0, {7.0f, 8.0f});
    rows.add(second, 0, 1.25, 1.25, {9.0f, 10.0f});
    EXPECT_TRUE(writeCSVRows(rows));
    EXPECT_EQ(fileText("second.csv"), "Timestamp,a,b\n1.250000,9.000000,10.000000\n");
}

// The reader's time base restarts when the port is closed and opened again (the plots start again at 0);
// the file's time goes on by the time that really passed between the rows, so an outage is a gap in it.
TEST_F(CSVRecorder, TimeGoesOnByTheRealTimeAcrossARestartOfTheTimeBase)
{
    ASSERT_TRUE(startCSVRecording("rec.csv", {"a"}));
    const uint64_t recording = getCSVRecordingId();
    struct Pass
    {
        uint32_t timeBase;
        std::vector<std::pair<double, double>> rows; // time in its base, steady-clock moment
    };
    const std::vector<Pass> passes = {
        {7, {{10.0, 100.0}, {11.5, 101.5}}},
        {7, {{12.0, 102.0}}},
        {9, {{0.25, 162.25}, {0.5, 162.5}}}, // an outage of about a minute
        {9, {{1.0, 163.0}}},
        {12, {{0.125, 163.125}}}, // closed and opened again at once
    };
    for (const Pass& pass : passes)
    {
        CSVRowBatch rows;
        for (const auto& [time, clock] : pass.rows)
            rows.add(recording, pass.timeBase, time, clock, {0.0f});
        ASSERT_TRUE(writeCSVRows(rows));
    }
    EXPECT_TRUE(writeCSVDataRow(1.5, {0.0f})); // a single row belongs to the newest time base
    std::vector<std::string> times;
    for (const std::string& line : fileLines("rec.csv"))
        times.push_back(line.substr(0, line.find(',')));
    EXPECT_EQ(times,
              (std::vector<std::string>{"Timestamp", "10.000000", "11.500000", "12.000000", "72.250000",
                                        "72.500000", "73.000000", "73.125000", "74.500000"}));

    // A new recording starts from the time it is given.
    stopCSVRecording();
    ASSERT_TRUE(startCSVRecording("next.csv", {"a"}));
    EXPECT_TRUE(writeCSVDataRow(0.5, {0.0f}));
    EXPECT_EQ(fileLines("next.csv").at(1), "0.500000,0.000000");
}

//-----------------------------------------------------------------------------
// [SECTION] Generated names
//-----------------------------------------------------------------------------

class TimestampedFilename : public CSVRecorder
{
protected:
    void SetUp() override
    {
        CSVRecorder::SetUp();
        const char* zone = std::getenv("TZ");
        hadZone = zone != nullptr;
        savedZone = hadZone ? zone : "";
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override
    {
        if (hadZone)
            setenv("TZ", savedZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        CSVRecorder::TearDown();
    }
    // 5 March 2024, 14:07:09 UTC.
    const std::time_t moment = 1709647629;
    bool hadZone = false;
    std::string savedZone;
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
