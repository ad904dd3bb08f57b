// CSV recorder: writes the stored rows into a comma-separated file while a recording runs.
//
// File format: plain text, every line ended by a line feed.
//   Header: "Timestamp", then "," and each channel name given at the start (a name holding a comma, a
//   double quote or a line break is quoted as RFC 4180 does; every other name is written unchanged).
//   Data lines: the row's time in seconds, then "," and each value, all fixed-point with 6 decimals.
//   Within one recording the time never decreases, and it goes on by the time that really passed: when
//   the reader's time base restarts (the port was closed and opened again, and the plots start again at
//   0) the first row after it lies as far after the last row written as it really arrived after it, so
//   an outage shows as a gap.
//
// A recording never touches a file that existed before it: the name given is used only when it is free,
// otherwise the first free one of name_2.ext, name_3.ext, ... (the status shows the name used). A start
// that fails after creating its file removes that file again.
//
// Rows reach the file whole or not at all. The reader gathers the rows of a pass while it holds
// bufferMutex and hands them over after releasing it (writeCSVRows); they go to the system in one write
// per pass, with nothing buffered in the program. A write the system refuses (a full disk, a file size
// limit) cuts the file back to its last complete row, counts only the complete rows, stops the recording
// with an error line, and leaves the reason for the panel (getCSVStopReason).
//
// One recorder, g_csvStorage, reached through the free functions below. The panel starts and stops it on
// the main thread; the reader thread writes rows. Locks: fileMutex for the file, held while writing;
// statusMutex for the name and the stop reason the panel shows every frame, held only to copy or set them
// (inside fileMutex when set), so a frame never waits for the disk. Neither is ever held together with
// bufferMutex: the reader writes its rows after releasing it.
// Messages are single lines on the standard error stream.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

// The rows of one reader pass for one recording, oldest first. Filled on the reader thread while it holds
// bufferMutex (add is cheap: no formatting, no allocation once the capacity has grown), written after.
class CSVRowBatch
{
public:
    // Adds a row stored for `recording` (getCSVRecordingId at the time it was stored) with its time,
    // measured from time base `timeBase`, and the steady-clock moment it arrived (`clock`, seconds). A row
    // for another recording than the rows before it replaces them: that recording has stopped, and rows
    // written after its stop are not recorded.
    void add(uint64_t recording, uint32_t timeBase, double time, double clock,
             const std::vector<float>& values);
    void clear();
    bool empty() const { return times.empty(); }
    size_t rowCount() const { return times.size(); }

    uint64_t recording = 0;
    uint32_t timeBase = 0;
    size_t valuesPerRow = 0;
    double firstClock = 0.0; // the steady-clock moments of the first and the last row
    double lastClock = 0.0;
    std::vector<double> times;
    std::vector<float> values; // valuesPerRow per row
};

class CSVStorage
{
public:
    ~CSVStorage();

    // Creates the file (or the next free name after it) and writes the header; false, with a message, on
    // any refusal. Clears the reason the last recording stopped.
    bool startRecording(const std::string& filename, const std::vector<std::string>& channelNames);
    // Ends a running recording; nothing while idle.
    void stopRecording();
    // Appends one data line; true when it was written.
    bool writeDataRow(double time, const std::vector<float>& values);
    // Appends the batch's data lines in one write; true when all were written. Nothing, and false, when
    // the batch was gathered for another recording than the running one.
    bool writeRows(const CSVRowBatch& rows);

    bool isRecording() const { return recording.load(); }
    // Nonzero while a recording runs, and different for every recording.
    uint64_t getRecordingId() const { return recordingId.load(); }
    std::string getCurrentFilename() const;
    size_t getRecordedDataPoints() const { return recordedDataPoints.load(); }
    // Why the last recording stopped on its own ("Recording stopped: No space left on device"); empty
    // when it was stopped by the user or none has stopped since the last start.
    std::string getStopReason() const;

    // The number in fixed-point notation with 6 decimals.
    std::string formatTimestamp(double value) const;

private:
    bool writeHeader(const std::vector<std::string>& channelNames);
    bool writeLocked(const CSVRowBatch& rows);
    void stopRecordingLocked();
    void setFilename(const std::string& name);
    void setStopReason(const std::string& reason);

    int csvFile = -1;                          // the recording's descriptor, -1 while idle
    std::string currentFilename;               // empty while idle; set under both mutexes
    std::string stopReason;                    // set under both mutexes
    std::atomic<bool> recording{false};        // changes under fileMutex, read without it
    std::atomic<size_t> recordedDataPoints{0}; // data lines in the file since the last start
    std::atomic<uint64_t> recordingId{0};      // changes under fileMutex, read without it
    mutable std::mutex fileMutex;
    mutable std::mutex statusMutex;

    // Guarded by fileMutex.
    uint64_t lastRecordingId = 0;
    uint64_t fileSize = 0;   // bytes in the file, every one of them part of a complete line
    std::string lineBuffer;  // the text of one write, kept for its capacity
    bool rowWritten = false; // the recording holds a row: the fields below describe it
    uint32_t lastTimeBase = 0;
    double timeOffset = 0.0; // added to the times of the current time base
    double lastTime = 0.0;   // the last time written
    double lastClock = 0.0;  // the steady-clock moment of the last row written
};

extern CSVStorage g_csvStorage;

bool startCSVRecording(const std::string& filename, const std::vector<std::string>& channelNames);
void stopCSVRecording();
bool writeCSVDataRow(double time, const std::vector<float>& values);
bool writeCSVRows(const CSVRowBatch& rows);
bool isCSVRecording();
uint64_t getCSVRecordingId();
std::string getCSVCurrentFilename();
size_t getCSVRecordedDataPoints();
std::string getCSVStopReason();

// base + "_" + local time as "%Y%m%d_%H%M%S" + ".csv". When a file of that name exists already (two
// recordings started within one second), "_2", "_3", ... is put before ".csv" until the name is free,
// so no earlier recording is ever overwritten.
std::string generateTimestampedFilename(const std::string& base);
// The same for a given moment.
std::string generateTimestampedFilename(const std::string& base, std::time_t when);
