// CSV recorder.
#include "csvRecorder.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>

CSVStorage g_csvStorage;

static void prv_reportError(const std::string& line)
{
    std::cerr << line + "\n" << std::flush;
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

CSVStorage::~CSVStorage()
{
    if (recording.load())
        stopRecording();
}

std::string CSVStorage::formatTimestamp(double value) const
{
    // Room for the widest double in fixed notation (309 digits, sign, point, 6 decimals).
    char text[400];
    const int length = std::snprintf(text, sizeof text, "%.6f", value);
    return std::string(text, static_cast<size_t>(length));
}

void CSVStorage::writeHeader(const std::vector<std::string>& channelNames)
{
    csvFile << "Timestamp";
    for (const std::string& name : channelNames)
        csvFile << ',' << prv_csvField(name);
    csvFile << '\n';
    csvFile.flush();
}

bool CSVStorage::startRecording(const std::string& filename, const std::vector<std::string>& channelNames)
{
    std::lock_guard<std::mutex> lock(fileMutex);
    if (recording.load())
    {
        prv_reportError("Error: CSV recording already in progress - stop current recording first");
        return false;
    }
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

    csvFile.clear();
    csvFile.open(filename, std::ios::out | std::ios::trunc);
    if (!csvFile.is_open())
    {
        prv_reportError("Error: Failed to open CSV file: " + filename);
        return false;
    }
    writeHeader(channelNames);
    if (!csvFile)
    {
        // A file that opens but refuses even the header (a full disk): no recording that loses rows.
        prv_reportError("Error: Failed to write to CSV file: " + filename);
        csvFile.close();
        return false;
    }
    currentFilename = filename;
    recordedDataPoints.store(0);
    recording.store(true);
    return true;
}

std::string CSVStorage::getCurrentFilename() const
{
    // Locked: a refused write stops the recording, and clears the name, on the reader thread.
    std::lock_guard<std::mutex> lock(fileMutex);
    return currentFilename;
}

void CSVStorage::prv_stopRecordingLocked()
{
    if (!recording.load())
        return;
    if (csvFile.is_open())
        csvFile.close();
    recording.store(false);
    currentFilename.clear();
}

void CSVStorage::stopRecording()
{
    std::lock_guard<std::mutex> lock(fileMutex);
    prv_stopRecordingLocked();
}

bool CSVStorage::writeDataRow(double time, const std::vector<float>& values)
{
    std::lock_guard<std::mutex> lock(fileMutex);
    if (!recording.load() || !csvFile.is_open())
        return false;
    if (values.empty())
    {
        prv_reportError("Error: Cannot write empty data vector to CSV");
        return false;
    }

    // Formatted on the stack: this runs once per stored row on the reader thread.
    char text[400];
    int length = std::snprintf(text, sizeof text, "%.6f", time);
    csvFile.write(text, static_cast<std::streamsize>(length));
    for (float value : values)
    {
        length = std::snprintf(text, sizeof text, ",%.6f", static_cast<double>(value));
        csvFile.write(text, static_cast<std::streamsize>(length));
    }
    csvFile.put('\n');
    csvFile.flush();

    if (!csvFile)
    {
        // The system refused the line (a full disk, a file size limit): say so once and stop, so the
        // count never includes rows that are not in the file.
        prv_reportError("Error: Failed to write to CSV file: " + currentFilename + " - recording stopped");
        prv_stopRecordingLocked();
        return false;
    }
    recordedDataPoints.fetch_add(1);
    return true;
}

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

bool isCSVRecording()
{
    return g_csvStorage.isRecording();
}

std::string getCSVCurrentFilename()
{
    return g_csvStorage.getCurrentFilename();
}

size_t getCSVRecordedDataPoints()
{
    return g_csvStorage.getRecordedDataPoints();
}

static bool prv_nameTaken(const std::string& name)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(name, error));
}

std::string generateTimestampedFilename(const std::string& base, std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);

    const std::string stem = base + "_" + stamp;
    std::string name = stem + ".csv";
    for (int suffix = 2; prv_nameTaken(name); ++suffix)
        name = stem + "_" + std::to_string(suffix) + ".csv";
    return name;
}

std::string generateTimestampedFilename(const std::string& base)
{
    return generateTimestampedFilename(
        base, std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
}
