// CSV recorder: writes the stored rows into a comma-separated file while a recording runs.
//
// File format: plain text, every line ended by a line feed and flushed at once.
//   Header: "Timestamp", then "," and each channel name given at the start (a name holding a comma, a
//   double quote or a line break is quoted as RFC 4180 does; every other name is written unchanged).
//   Data lines: the row's time in seconds, then "," and each value, all fixed-point with 6 decimals.
//
// One recorder, g_csvStorage, reached through the free functions below. The panel starts and stops it on
// the main thread; the reader thread writes rows while holding bufferMutex (the only lock order).
// Messages are single lines on the standard error stream.
#pragma once

#include <atomic>
#include <cstddef>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

class CSVStorage
{
public:
    ~CSVStorage();

    // Opens (truncating) the file and writes the header; false, with a message, on any refusal.
    bool startRecording(const std::string& filename, const std::vector<std::string>& channelNames);
    // Ends a running recording; nothing while idle.
    void stopRecording();
    // Appends one data line; true when it was written. A line the system refuses to write stops the
    // recording with a message and is not counted.
    bool writeDataRow(double time, const std::vector<float>& values);

    bool isRecording() const { return recording.load(); }
    std::string getCurrentFilename() const;
    size_t getRecordedDataPoints() const { return recordedDataPoints.load(); }

    // The number in fixed-point notation with 6 decimals.
    std::string formatTimestamp(double value) const;

private:
    void writeHeader(const std::vector<std::string>& channelNames);
    void prv_stopRecordingLocked();

    std::ofstream csvFile;
    std::string currentFilename;               // empty while idle; guarded by fileMutex
    std::atomic<bool> recording{false};        // changes under fileMutex, read without it
    std::atomic<size_t> recordedDataPoints{0}; // data lines written since the last start
    mutable std::mutex fileMutex;
};

extern CSVStorage g_csvStorage;

bool startCSVRecording(const std::string& filename, const std::vector<std::string>& channelNames);
void stopCSVRecording();
bool writeCSVDataRow(double time, const std::vector<float>& values);
bool isCSVRecording();
std::string getCSVCurrentFilename();
size_t getCSVRecordedDataPoints();

// base + "_" + local time as "%Y%m%d_%H%M%S" + ".csv". When a file of that name exists already (two
// recordings started within one second), "_2", "_3", ... is put before ".csv" until the name is free,
// so no earlier recording is ever overwritten.
std::string generateTimestampedFilename(const std::string& base);
// The same for a given moment.
std::string generateTimestampedFilename(const std::string& base, std::time_t when);
