// CSV recorder: the row batches the reader hands over, the file's names and text, starting and stopping
// (main thread), and writing rows (reader thread), each under fileMutex; the name and stop reason the
// panel shows are also guarded by statusMutex (csvRecorder.h).
//
// Index of this file:
// [SECTION] Row batches
// [SECTION] Names and text
// [SECTION] Starting and stopping
// [SECTION] Writing rows
// [SECTION] Free functions
#include "csvRecorder.h"

#include "lineWriter.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

CSVStorage g_csvStorage;

//-----------------------------------------------------------------------------
// [SECTION] Row batches
//-----------------------------------------------------------------------------

void CSVRowBatch::add(uint64_t forRecording, uint32_t measuredFrom, double time, double clock,
                      const std::vector<float>& row)
{
    // Every row of a pass has the pass's channel count and time base; only the recording can change
    // within a pass (a stop and a start between two of its rows).
    if (forRecording != recording || empty())
    {
        clear();
        recording = forRecording;
        timeBase = measuredFrom;
        valuesPerRow = row.size();
        firstClock = clock;
    }
    lastClock = clock;
    times.push_back(time);
    values.insert(values.end(), row.begin(), row.end());
}

void CSVRowBatch::clear()
{
    recording = 0;
    timeBase = 0;
    valuesPerRow = 0;
    firstClock = 0.0;
    lastClock = 0.0;
    times.clear();
    values.clear();
}

//-----------------------------------------------------------------------------
// [SECTION] Names and text
//-----------------------------------------------------------------------------

// Enough tries for any directory a person fills by hand; past it the start fails rather than spin.
static constexpr int kMaxNameSuffix = 100000;

static void prv_reportError(const std::string& line)
{
    writeLine(std::cerr, line);
}

// RFC 4180 quoting for a header field that would otherwise break the line into the wrong columns.
static std::string prv_csvField(const std::string& name)
{
    if (name.find_first_of(",\"\r\n") == std::string::npos)
        return name;
    std::string quoted = "\"";
    for (char c : name)
    {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// The number in fixed-point notation with 6 decimals, appended.
static void prv_appendFixed(std::string& text, double value)
{
    // Room for the widest double in fixed notation (309 digits, sign, point, 6 decimals).
    char digits[400];
    const int length = std::snprintf(digits, sizeof digits, "%.6f", value);
    text.append(digits, static_cast<size_t>(length));
}

// "name.ext" with "_<suffix>" before the extension of its last component: rec.csv -> rec_2.csv,
// "bench run" -> "bench run_2".
static std::string prv_withSuffix(const std::string& name, int suffix)
{
    const std::filesystem::path path(name);
    std::filesystem::path numbered = path.parent_path();
    numbered /= path.stem().string() + "_" + std::to_string(suffix) + path.extension().string();
    return numbered.string();
}

static bool prv_nameTaken(const std::string& name)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(name, error));
}

std::string CSVStorage::formatTimestamp(double value) const
{
    std::string text;
    prv_appendFixed(text, value);
    return text;
}

//-----------------------------------------------------------------------------
// [SECTION] Starting and stopping
//-----------------------------------------------------------------------------

CSVStorage::~CSVStorage()
{
    if (recording.load())
        stopRecording();
}

// All of it, or false with errno set; `written` tells how much went out either way.
static bool prv_writeAll(int fd, const char* data, size_t size, size_t& written)
{
    written = 0;
    while (written < size)
    {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            if (n == 0)
                errno = EIO;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

bool CSVStorage::writeHeader(const std::vector<std::string>& channelNames)
{
    std::string header = "Timestamp";
    for (const std::string& name : channelNames)
        header += ',' + prv_csvField(name);
    header += '\n';
    size_t written = 0;
    const bool complete = prv_writeAll(csvFile, header.data(), header.size(), written);
    fileSize = written;
    return complete;
}

// Creates `name`, or the first free name after it, never opening a file that exists. The descriptor, or
// -1 with errno set; `used` is the name created.
static int prv_createFresh(const std::string& name, std::string& used)
{
    used = name;
    for (int suffix = 2; suffix <= kMaxNameSuffix; ++suffix)
    {
        // The exclusive create also refuses a symbolic link, even one that points nowhere.
        const int fd = ::open(used.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
        struct stat info;
        if (stat(used.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        {
            errno = EISDIR; // a directory's name is no file name to number
            return -1;
        }
        used = prv_withSuffix(name, suffix);
    }
    errno = EEXIST;
    return -1;
}

bool CSVStorage::startRecording(const std::string& filename, const std::vector<std::string>& channelNames)
{
    std::lock_guard<std::mutex> lock(fileMutex);
    if (recording.load())
    {
        prv_reportError("Error: CSV recording already in progress - stop current recording first");
        return false;
    }
    setStopReason("");
    if (filename.empty())
    {
        prv_reportError("Error: CSV filename cannot be empty");
        return false;
    }
    if (channelNames.empty())
    {
        prv_reportError("Error: Channel names vector cannot be empty");
        return false;
    }

    std::string name;
    csvFile = prv_createFresh(filename, name);
    if (csvFile < 0)
    {
        prv_reportError("Error: Failed to open CSV file: " + filename);
        return false;
    }
    if (!writeHeader(channelNames))
    {
        // A file that takes not even the header (a full disk): no recording that loses every row, and no
        // empty file left behind. The file is the one just created, so nothing of the user's goes.
        prv_reportError("Error: Failed to write to CSV file: " + name);
        ::close(csvFile);
        csvFile = -1;
        ::unlink(name.c_str());
        return false;
    }
    setFilename(name);
    recordedDataPoints.store(0);
    rowWritten = false;
    timeOffset = 0.0;
    recordingId.store(++lastRecordingId);
    recording.store(true);
    return true;
}

void CSVStorage::setFilename(const std::string& name)
{
    std::lock_guard<std::mutex> lock(statusMutex);
    currentFilename = name;
}

void CSVStorage::setStopReason(const std::string& reason)
{
    std::lock_guard<std::mutex> lock(statusMutex);
    stopReason = reason;
}

std::string CSVStorage::getCurrentFilename() const
{
    // Not under fileMutex: the panel asks every frame, and must not wait for a write to a slow disk.
    std::lock_guard<std::mutex> lock(statusMutex);
    return currentFilename;
}

std::string CSVStorage::getStopReason() const
{
    std::lock_guard<std::mutex> lock(statusMutex);
    return stopReason;
}

void CSVStorage::stopRecordingLocked()
{
    if (!recording.load())
        return;
    if (csvFile >= 0)
        ::close(csvFile);
    csvFile = -1;
    recordingId.store(0);
    recording.store(false);
    setFilename("");
}

void CSVStorage::stopRecording()
{
    std::lock_guard<std::mutex> lock(fileMutex);
    stopRecordingLocked();
}

//-----------------------------------------------------------------------------
// [SECTION] Writing rows
//-----------------------------------------------------------------------------

bool CSVStorage::writeLocked(const CSVRowBatch& rows)
{
    if (!recording.load() || csvFile < 0 || rows.recording != recordingId.load() || rows.empty())
        return false;
    if (rows.valuesPerRow == 0)
    {
        for (size_t r = 0; r < rows.rowCount(); ++r)
            prv_reportError("Error: Cannot write empty data vector to CSV");
        return false;
    }

    // The time base restarted (the port was closed and opened again): the first row of the new one lies
    // after the last row written by the time that really passed between them, so an outage shows as a
    // gap and the file's time never runs backwards.
    if (rowWritten && rows.timeBase != lastTimeBase)
        timeOffset = lastTime + std::max(0.0, rows.firstClock - lastClock) - rows.times.front();

    lineBuffer.clear();
    const float* value = rows.values.data();
    for (double time : rows.times)
    {
        prv_appendFixed(lineBuffer, timeOffset + time);
        for (size_t i = 0; i < rows.valuesPerRow; ++i, ++value)
        {
            lineBuffer += ',';
            prv_appendFixed(lineBuffer, static_cast<double>(*value));
        }
        lineBuffer += '\n';
    }

    size_t written = 0;
    if (prv_writeAll(csvFile, lineBuffer.data(), lineBuffer.size(), written))
    {
        fileSize += written;
        recordedDataPoints.fetch_add(rows.rowCount());
        rowWritten = true;
        lastTimeBase = rows.timeBase;
        lastTime = timeOffset + rows.times.back();
        lastClock = rows.lastClock;
        return true;
    }

    // The system refused part of it (a full disk, a file size limit): keep the rows that arrived whole,
    // cut off the rest, say so once and stop, so that the file ends with a complete row and the count
    // says what it holds.
    const int error = errno;
    size_t kept = 0;
    if (written > 0)
    {
        const size_t lastLineEnd = lineBuffer.rfind('\n', written - 1);
        kept = lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1;
    }
    const size_t rowsKept = static_cast<size_t>(
        std::count(lineBuffer.begin(), lineBuffer.begin() + static_cast<std::ptrdiff_t>(kept), '\n'));
    std::string line = "Error: Failed to write to CSV file: " + currentFilename + " - recording stopped";
    if (written != kept && ::ftruncate(csvFile, static_cast<off_t>(fileSize + kept)) != 0)
        line += " (its last row is incomplete: " + std::string(std::strerror(errno)) + ")";
    fileSize += kept;
    recordedDataPoints.fetch_add(rowsKept);
    prv_reportError(line);
    setStopReason(std::string("Recording stopped: ") + std::strerror(error));
    stopRecordingLocked();
    return false;
}

bool CSVStorage::writeRows(const CSVRowBatch& rows)
{
    std::lock_guard<std::mutex> lock(fileMutex);
    return writeLocked(rows);
}

bool CSVStorage::writeDataRow(double time, const std::vector<float>& values)
{
    std::lock_guard<std::mutex> lock(fileMutex);
    if (!recording.load())
        return false;
    // A row on its own continues the time base of the rows before it.
    CSVRowBatch row;
    row.add(recordingId.load(), rowWritten ? lastTimeBase : 0, time, lastClock, values);
    return writeLocked(row);
}

//-----------------------------------------------------------------------------
// [SECTION] Free functions
//-----------------------------------------------------------------------------

bool startCSVRecording(const std::string& filename, const std::vector<std::string>& channelNames)
{
    return g_csvStorage.startRecording(filename, channelNames);
}

void stopCSVRecording()
{
    g_csvStorage.stopRecording();
}

bool writeCSVDataRow(double time, const std::vector<float>& values)
{
    return g_csvStorage.writeDataRow(time, values);
}

bool writeCSVRows(const CSVRowBatch& rows)
{
    return g_csvStorage.writeRows(rows);
}

bool isCSVRecording()
{
    return g_csvStorage.isRecording();
}

uint64_t getCSVRecordingId()
{
    return g_csvStorage.getRecordingId();
}

std::string getCSVCurrentFilename()
{
    return g_csvStorage.getCurrentFilename();
}

size_t getCSVRecordedDataPoints()
{
    return g_csvStorage.getRecordedDataPoints();
}

std::string getCSVStopReason()
{
    return g_csvStorage.getStopReason();
}

std::string generateTimestampedFilename(const std::string& base, std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);

    const std::string first = base + "_" + stamp + ".csv";
    std::string name = first;
    for (int suffix = 2; prv_nameTaken(name) && suffix <= kMaxNameSuffix; ++suffix)
        name = prv_withSuffix(first, suffix);
    return name;
}

std::string generateTimestampedFilename(const std::string& base)
{
    return generateTimestampedFilename(
        base, std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
}
