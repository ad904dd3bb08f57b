// Reader thread.
//
// Index of this file:
// [SECTION] Reader state
// [SECTION] Storing a row
// [SECTION] One pass
// [SECTION] The thread
//
// A pass holds bufferMutex from its test of the port-open flag until its rows are stored, so the port
// panel (which closes the port under the same mutex) never closes a port in the middle of a read. The
// rows a running recording gets are gathered meanwhile and written to the CSV file after the mutex has
// been released: a slow disk delays the reader, never a frame waiting for the store, and the recorder's
// mutex is never held together with bufferMutex. The lines about rejected bytes go out then too.
// Everything else in this file is used on the reader thread only.
#include "serialReader.h"

#include "channelStore.h"
#include "circularBuffer.h"
#include "csvRecorder.h"
#include "dataReceptionSettings.h"
#include "lineWriter.h"
#include "rowParser.h"
#include "serialLinkInternal.h"
#include "serialSettings.h"
#include "serialTerminal.h"
#include "viewerSettings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

//-----------------------------------------------------------------------------
// [SECTION] Reader state
//-----------------------------------------------------------------------------

std::atomic<bool> threadRunning{false};

// A pass reads at most this much, so the store's mutex is never held for long even when a device sends
// faster than the reader can keep up with; the rest waits in the system's input queue.
static constexpr size_t kMaxBytesPerPass = 64 * 1024;

// Bytes read but not yet parsed. Each read takes at most the ring's free space and the ring is drained
// into the parser before the next read, so no unparsed byte is ever overwritten.
static CircularBuffer<char> circularBuffer(256);
static RowParser rowParser;
// The row being stored: its capacity is reserved once, so storing a row never allocates.
static std::vector<float> completedRow = []
{
    std::vector<float> row;
    row.reserve(RowParser::kMaxRowValues);
    return row;
}();

// The rows of the pass under way for the running recording: gathered under bufferMutex, written after it.
// The capacity reserved here covers a pass of short rows at a high rate, so gathering seldom allocates.
static CsvRowBatch csvRows = []
{
    CsvRowBatch batch;
    batch.times.reserve(4096);
    batch.values.reserve(4096 * RowParser::kMaxRowValues);
    return batch;
}();

// The bytes of 0x80 and above that the pass under way rejected, in order: reported after the pass has
// released bufferMutex, like its CSV rows, so a slow error stream never holds up a frame. Reserved for the
// most one pass reads, so gathering them never allocates.
static std::vector<unsigned char> rejectedBytes = []
{
    std::vector<unsigned char> bytes;
    bytes.reserve(kMaxBytesPerPass);
    return bytes;
}();

// The port session the last pass read, and whether reading it failed. A new session (a close, an open,
// or both between two passes) starts with a clean ring and parser and is read again.
static uint32_t readSession = 0;
static bool readSessionFailed = false;

// Pausing, closing and opening all end the bytes in flight: a row cut off there must not be continued
// by the first bytes that come afterwards, which may be from another device.
static void prv_resetReception()
{
    circularBuffer.clear();
    rowParser.reset();
}

//-----------------------------------------------------------------------------
// [SECTION] Storing a row
//-----------------------------------------------------------------------------

// Seconds since the time origin, less the time spent paused.
static double prv_acquisitionTime()
{
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - startTime1;
    return elapsed.count() - totalPausedDuration;
}

// Cuts or pads the parsed row to the channel count (a missing value repeats the channel's newest stored
// value, or 0), stamps it now, appends it, and gathers it for the running recording, if any. The caller
// holds bufferMutex and trims at the end of the pass; until then the vectors may hold more than the
// history length, but their newest entry is a stored value unless the history length is 0, when nothing
// is kept at all.
static void prv_storeRow(size_t channelCount, bool historyKeepsRows)
{
    const size_t parsed = std::min(rowParser.valueCount(), channelCount);
    completedRow.assign(rowParser.values(), rowParser.values() + parsed);
    for (size_t i = parsed; i < channelCount; ++i)
    {
        const bool hasValue = historyKeepsRows && !channelsData[i].empty();
        completedRow.push_back(hasValue ? channelsData[i].back() : 0.0f);
    }

    const double time = prv_acquisitionTime();
    prv_appendRow(completedRow, static_cast<float>(time));
    const uint64_t recording = getCSVRecordingId();
    if (recording != 0)
        csvRows.add(recording, timeBaseRestarts, time, completedRow);
}

//-----------------------------------------------------------------------------
// [SECTION] One pass
//-----------------------------------------------------------------------------

static void prv_reportReadError(int error)
{
    writeLine(std::cerr, std::string("Serial read error: ") + std::strerror(error));
    readSessionFailed = true;
    serialReadingsError();
}

// A device that went away (an unplugged adapter, the other end of a pseudo-terminal closed) is hung up:
// its reads return 0 as if nothing had arrived. Only poll tells the two apart.
static bool prv_deviceHungUp(int fd)
{
    pollfd request{fd, POLLIN, 0};
    return poll(&request, 1, 0) > 0 && (request.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// The pass up to the stored rows, under bufferMutex.
static BrelmCode_t prv_readAndStore()
{
    std::lock_guard<std::mutex> lock(bufferMutex);

    const int channelCount = getNumberOfChannels();
    if (channelsData.size() != static_cast<size_t>(channelCount))
        initializeChannelData(channelCount);

    if (!isSerialPortOpened())
    {
        resetChannelsData();
        prv_resetReception();
        return CODE_SUCCESS;
    }

    const uint32_t session = portSession.load();
    if (session != readSession)
    {
        readSession = session;
        readSessionFailed = false;
        prv_resetReception();
    }
    if (readSessionFailed)
        return CODE_READ_FAILED; // reported once; the port panel closes the port
    const int fd = hSerial.load();
    if (fd < 0)
        return CODE_SUCCESS;

    const bool historyKeepsRows = viewerDataSize() > 0;
    char bytes[256];
    size_t bytesTaken = 0;
    size_t rowsStored = 0;
    bool failed = false;
    while (bytesTaken < kMaxBytesPerPass)
    {
        const size_t room = std::min({sizeof bytes, circularBuffer.getCapacity() - circularBuffer.size(),
                                      kMaxBytesPerPass - bytesTaken});
        const ssize_t got = read(fd, bytes, room);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
            {
                prv_reportReadError(errno);
                failed = true;
            }
            break;
        }
        if (got == 0)
        {
            if (prv_deviceHungUp(fd))
            {
                // Reported as the input/output error that a write to a hung-up device gets.
                prv_reportReadError(EIO);
                failed = true;
            }
            break;
        }
        bytesTaken += static_cast<size_t>(got);

        for (ssize_t i = 0; i < got; ++i)
        {
            const unsigned char byte = static_cast<unsigned char>(bytes[i]);
            if (byte >= 0x80)
                rejectedBytes.push_back(byte);
            else
                circularBuffer.push(static_cast<char>(byte));
        }
        while (!circularBuffer.isEmpty())
        {
            if (rowParser.feed(circularBuffer.pop()))
            {
                prv_storeRow(static_cast<size_t>(channelCount), historyKeepsRows);
                ++rowsStored;
            }
        }
    }

    if (rowsStored != 0)
        prv_trimToHistoryLength();
    if (failed)
        return CODE_READ_FAILED;
    return rowsStored != 0 ? CODE_ROW_COMPLETE : CODE_SUCCESS;
}

BrelmCode_t readSerialData()
{
    const BrelmCode_t result = prv_readAndStore();
    for (unsigned char byte : rejectedBytes)
        writeLine(std::cerr, "Invalid character received: " + std::to_string(byte));
    rejectedBytes.clear();
    // In the order stored, in one write, with the store's lock released. A recording stopped since these
    // rows were stored gets none of them (the recorder compares the recording they were gathered for).
    if (!csvRows.empty())
    {
        writeCSVRows(csvRows);
        csvRows.clear();
    }
    return result;
}

//-----------------------------------------------------------------------------
// [SECTION] The thread
//-----------------------------------------------------------------------------

void startSerialThread()
{
    while (threadRunning.load())
    {
        if (isDataReceptionPaused())
        {
            if (!wasPaused)
            {
                pauseStartTime = std::chrono::steady_clock::now();
                wasPaused = true;
            }
            prv_resetReception();
            // Only received input: what the user sent but the device has not taken yet still goes out.
            if (isSerialPortOpened())
            {
                const int fd = hSerial.load();
                if (fd >= 0)
                    tcflush(fd, TCIFLUSH);
            }
        }
        else
        {
            if (wasPaused)
            {
                const std::chrono::duration<double> paused =
                    std::chrono::steady_clock::now() - pauseStartTime;
                totalPausedDuration += paused.count();
                wasPaused = false;
            }
            readSerialData();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void endSerialThread()
{
    threadRunning.store(false);
}
