// Reader thread: the program's only consumer of the serial device.
//
// Index of this file:
// [SECTION] Reader state
// [SECTION] Reading the port
// [SECTION] Storing the rows
// [SECTION] One pass
// [SECTION] The thread
//
// A turn starts as soon as the device has sent something (the thread waits for the open port with poll,
// at most 10 ms, so pause, Play, a new channel count and the end of the thread still take effect within
// one turn; a close ends the wait at once), and at most once a millisecond while the device only trickles.
// Each row is stamped at the read that completed it, so the time axis shows when the rows arrived, not
// the reader's rhythm. With no port open, and while paused, turns are 10 ms apart.
//
// Locks, in the order of a pass: the port is read under portReadMutex (serialLinkInternal.h), which
// closing the port takes too, so no read or flush touches a port being closed; the parsed rows are then
// stored and trimmed under bufferMutex, in short turns, never while reading. No line is written while
// either is held: the rows a running recording gets, the lines about rejected bytes, a read error and
// the store's reset go out after both are released, so a slow disk or a stalled output stream delays the
// reader, never a frame waiting for the store or a Close waiting for the port. What must change at once
// (the read-error flag the port panel acts on) changes before any line is written. The reader never holds
// two of these locks at once. Everything else in this file is used on the reader thread only.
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
#include <chrono>
#include <cstring>
#include <ctime>
#include <iostream>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

//-----------------------------------------------------------------------------
// [SECTION] Reader state
//-----------------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

std::atomic<bool> threadRunning{false};

// A pass reads at most this much, so that one pass's rows are stored in a few short turns of the store's
// lock even when a device sends faster than the reader keeps up with; the rest waits in the system's input
// queue for the next turn, which then comes at once.
static constexpr size_t kMaxBytesPerPass = 64 * 1024;
// The rows stored per hold of bufferMutex: a frame waits for at most this many appends and one trim.
static constexpr size_t kRowsPerStoreTurn = 2048;
// Turns with a port open: the longest wait for the device, and the shortest spacing of turns while the
// device trickles (a pass that read fewer than kBusyPassBytes). After a pass that read more, the next
// starts as soon as the device has sent more: it is sending fast, and a pause would only hold it back.
static constexpr Clock::duration kLongestWait = std::chrono::milliseconds(10);
static constexpr Clock::duration kTrickleSpacing = std::chrono::milliseconds(1);
static constexpr size_t kBusyPassBytes = 1024;

// Bytes read but not yet parsed. Each read takes at most the ring's free space and the ring is drained
// into the parser before the next read, so no unparsed byte is ever overwritten.
static CircularBuffer<char> circularBuffer(256);
static RowParser rowParser;

namespace
{
// The rows the pass under way has parsed, waiting to be stored: their values (RowParser::kMaxRowValues
// places per row, valueCounts[r] of them used), their acquisition times and the steady-clock moments of
// the reads that completed them, in seconds.
struct ParsedRows
{
    std::vector<float> values;
    std::vector<unsigned char> valueCounts;
    std::vector<double> times;
    std::vector<double> clocks;

    size_t size() const { return times.size(); }
    void clear()
    {
        values.clear();
        valueCounts.clear();
        times.clear();
        clocks.clear();
    }
};
} // namespace

// Reserved for a pass of short rows, so gathering seldom allocates.
static ParsedRows parsedRows = []
{
    ParsedRows rows;
    rows.values.reserve(4096 * RowParser::kMaxRowValues);
    rows.valueCounts.reserve(4096);
    rows.times.reserve(4096);
    rows.clocks.reserve(4096);
    return rows;
}();

// The row being stored: its capacity is reserved once, so storing a row never allocates.
static std::vector<float> completedRow = []
{
    std::vector<float> row;
    row.reserve(RowParser::kMaxRowValues);
    return row;
}();

// The rows of the pass under way for the running recording: gathered under bufferMutex, written after it.
static CSVRowBatch csvRows = []
{
    CSVRowBatch batch;
    batch.times.reserve(4096);
    batch.values.reserve(4096 * RowParser::kMaxRowValues);
    return batch;
}();

// The bytes of 0x80 and above that the pass under way rejected, in order: reported after the pass has
// released its locks, like its CSV rows, so a slow error stream never holds up a frame. Reserved for the
// most one pass reads, so gathering them never allocates.
static std::vector<unsigned char> rejectedBytes = []
{
    std::vector<unsigned char> bytes;
    bytes.reserve(kMaxBytesPerPass);
    return bytes;
}();

// The port session the last pass that found a port open read, and whether reading it failed. A new
// session (a close, an open, or both between two passes) starts with a clean ring and parser and is read
// again.
static uint32_t readSession = 0;
static bool readSessionFailed = false;
// Whether the last pass found a port open. After such a pass, a new session is read only once the store
// has been emptied and its time base restarted for it, as a pass that found the port closed would have
// done (the port was closed and opened again between two passes: while stopped, or quickly).
static bool portOpenAtLastPass = false;

// Set when reception resumes: what arrived while stopped and still waits in the system's input queue is
// discarded under portReadMutex, just before the first read after Play.
static bool discardBeforeRead = false;

// What the pass under way has to say once its locks are released: the read error (an errno value, 0 for
// none) and how many rows emptying the store discarded.
static int readError = 0;
static size_t clearedRows = 0;

// Seconds spent stopped since the thread began, never restarted: the moments handed to the recorder are
// taken less this, so that across a close and reopen, too, a recording's time leaves the stopped time out.
static double stoppedSeconds = 0.0;

// What the last pass leaves the thread to wait on: the descriptor it read, while that port may still
// send (-1 otherwise), and how many bytes it took.
static int passDescriptor = -1;
static size_t passBytes = 0;

// Pausing, closing and opening all end the bytes in flight: a row cut off there must not be continued
// by the first bytes that come afterwards, which may be from another device.
static void prv_resetReception()
{
    circularBuffer.clear();
    rowParser.reset();
}

// Seconds since the time origin, less the time spent paused. The time base changes only on this thread.
static double prv_acquisitionTime(Clock::time_point moment)
{
    const std::chrono::duration<double> elapsed = moment - startTime1;
    return elapsed.count() - totalPausedDuration;
}

static double prv_clockSeconds(Clock::time_point moment)
{
    return std::chrono::duration<double>(moment.time_since_epoch()).count() - stoppedSeconds;
}

//-----------------------------------------------------------------------------
// [SECTION] Reading the port
//-----------------------------------------------------------------------------

// The flag goes up at once, so the port panel closes the port at its next frame; the line goes out once
// the pass has released portReadMutex, so a stalled error stream never holds up that close.
static void prv_failRead(int error)
{
    readSessionFailed = true;
    serialReadingsError();
    readError = error;
}

// A device that went away (an unplugged adapter, the other end of a pseudo-terminal closed) is hung up:
// its reads return 0 as if nothing had arrived. Only poll tells the two apart.
static bool prv_deviceHungUp(int fd)
{
    pollfd request{fd, POLLIN, 0};
    return poll(&request, 1, 0) > 0 && (request.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Parses what the ring holds; every row it completes joins parsedRows with the read's stamp.
static void prv_parseRing(Clock::time_point readAt)
{
    const double time = prv_acquisitionTime(readAt);
    const double clock = prv_clockSeconds(readAt);
    while (!circularBuffer.isEmpty())
    {
        if (!rowParser.feed(circularBuffer.pop()))
            continue;
        parsedRows.values.insert(parsedRows.values.end(), rowParser.values(),
                                 rowParser.values() + RowParser::kMaxRowValues);
        parsedRows.valueCounts.push_back(static_cast<unsigned char>(rowParser.valueCount()));
        parsedRows.times.push_back(time);
        parsedRows.clocks.push_back(clock);
    }
}

// Reads what the device has sent (kMaxBytesPerPass at most) and parses it, under portReadMutex, which the
// port's close takes too: the port-open flag is tested and the descriptor read while nobody can close it.
// `storeReadyFor` is the session the pass restarted the store for before it took the lock (or the one it
// read last). Which session is open is decided here, under the lock, in the same turn as the read: after a
// pass that found a port open, a session other than those two (the port was closed and opened again since
// the pass looked) is not read now. Nothing is read, portOpenAtLastPass stays up and readSession stays the
// old one, so the next pass restarts the store for the new session before it reads a byte of it.
// Sets portOpen, passDescriptor and passBytes.
static BrelmCode_t prv_readPort(bool& portOpen, uint32_t storeReadyFor)
{
    std::lock_guard<std::mutex> lock(portReadMutex);
    passDescriptor = -1;
    passBytes = 0;
    portOpen = isSerialPortOpened();
    if (!portOpen)
    {
        portOpenAtLastPass = false;
        discardBeforeRead = false;
        prv_resetReception();
        return CODE_SUCCESS;
    }

    const uint32_t session = portSession.load();
    if (session != readSession)
    {
        if (portOpenAtLastPass && session != storeReadyFor)
        {
            // Waited on like any pass's port, so the next pass comes as soon as the new device sends.
            passDescriptor = hSerial.load();
            return CODE_SUCCESS;
        }
        readSession = session;
        readSessionFailed = false;
        prv_resetReception();
    }
    portOpenAtLastPass = true;
    const bool discard = discardBeforeRead;
    discardBeforeRead = false;
    if (readSessionFailed)
        return CODE_READ_FAILED; // reported once; the port panel closes the port
    const int fd = hSerial.load();
    if (fd < 0)
        return CODE_SUCCESS;
    // Only received input, as while stopped.
    if (discard)
        tcflush(fd, TCIFLUSH);

    char bytes[256];
    while (passBytes < kMaxBytesPerPass)
    {
        const size_t room = std::min({sizeof bytes, circularBuffer.getCapacity() - circularBuffer.size(),
                                      kMaxBytesPerPass - passBytes});
        const ssize_t got = read(fd, bytes, room);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
            {
                prv_failRead(errno);
                return CODE_READ_FAILED;
            }
            break;
        }
        if (got == 0)
        {
            if (prv_deviceHungUp(fd))
            {
                // Reported as the input/output error that a write to a hung-up device gets.
                prv_failRead(EIO);
                return CODE_READ_FAILED;
            }
            break;
        }
        const Clock::time_point readAt = Clock::now();
        passBytes += static_cast<size_t>(got);
        for (ssize_t i = 0; i < got; ++i)
        {
            const unsigned char byte = static_cast<unsigned char>(bytes[i]);
            if (byte >= 0x80)
                rejectedBytes.push_back(byte);
            else
                circularBuffer.push(static_cast<char>(byte));
        }
        prv_parseRing(readAt);
        // Less than asked for: the device has sent nothing more (a read to find that out would only cost
        // time; what comes meanwhile wakes the next turn).
        if (static_cast<size_t>(got) < room)
            break;
    }
    passDescriptor = fd;
    return CODE_SUCCESS;
}

//-----------------------------------------------------------------------------
// [SECTION] Storing the rows
//-----------------------------------------------------------------------------

// Under bufferMutex: makes the channel vectors for the pass's channel count, empties the store (and
// restarts its time base) when the pass found no port open, and stores the parsed rows
// from `first` on, at most kRowsPerStoreTurn of them, each cut or padded to the channel count (a missing
// value repeats the channel's newest stored value, or 0), appended and gathered for `recording` (the
// recording that ran when the pass read its channel count; 0 for none); then the store is trimmed once.
// Returns the next row to store.
static size_t prv_storeSome(size_t first, size_t channelCount, bool portOpen, uint64_t recording)
{
    std::lock_guard<std::mutex> lock(bufferMutex);
    if (channelsData.size() != channelCount)
        initializeChannelData(static_cast<int>(channelCount));
    if (!portOpen)
    {
        clearedRows += resetChannelsData();
        return parsedRows.size();
    }
    // Until the trim, the vectors may hold more than the history length, but their newest entry is a stored
    // value unless the history length is 0, when nothing is kept at all.
    const bool historyKeepsRows = viewerDataSize() > 0;
    const size_t end = std::min(parsedRows.size(), first + kRowsPerStoreTurn);
    for (size_t r = first; r < end; ++r)
    {
        const float* values = parsedRows.values.data() + r * RowParser::kMaxRowValues;
        const size_t parsed = std::min<size_t>(parsedRows.valueCounts[r], channelCount);
        completedRow.assign(values, values + parsed);
        for (size_t i = parsed; i < channelCount; ++i)
        {
            const bool hasValue = historyKeepsRows && !channelsData[i].empty();
            completedRow.push_back(hasValue ? channelsData[i].back() : 0.0f);
        }
        appendRow(completedRow, static_cast<float>(parsedRows.times[r]));
        if (recording != 0)
            csvRows.add(recording, timeBaseRestarts, parsedRows.times[r], parsedRows.clocks[r], completedRow);
    }
    trimToHistoryLength();
    return end;
}

//-----------------------------------------------------------------------------
// [SECTION] One pass
//-----------------------------------------------------------------------------

// What the pass has to say, in the order it happened, with every lock released.
static void prv_reportPass()
{
    for (unsigned char byte : rejectedBytes)
        writeLine(std::cerr, "Invalid character received: " + std::to_string(byte));
    rejectedBytes.clear();
    if (readError != 0)
        writeLine(std::cerr, std::string("Serial read error: ") + std::strerror(readError));
    readError = 0;
    reportReset(clearedRows);
    clearedRows = 0;
}

BrelmCode_t readSerialData()
{
    // One channel count for the whole pass; a change takes effect at the next. The pass's rows go only to
    // the recording that ran before the count was read: a recording started after a change of the count
    // (whose header has the new count's columns) never gets a row of the old count's width. The recorder
    // drops them too if that recording has stopped since.
    const uint64_t recording = getCSVRecordingId();
    const size_t channelCount = static_cast<size_t>(getNumberOfChannels());
    // A port closed since the last pass found one open (and perhaps opened again): the store is emptied and
    // its time base restarted before a byte of a new port is read, so that its rows are stamped on the new
    // axis. This pass reads only the session seen here; should the port change again before prv_readPort
    // takes portReadMutex, that pass reads nothing and the next one restarts the store again first.
    const uint32_t session = portSession.load();
    if (portOpenAtLastPass && session != readSession)
    {
        std::lock_guard<std::mutex> lock(bufferMutex);
        clearedRows += resetChannelsData();
    }
    // The port is read first, so that a frame holding the store delays the storing of the rows, never
    // their stamps.
    bool portOpen = false;
    const BrelmCode_t readResult = prv_readPort(portOpen, session);
    const size_t rowsStored = parsedRows.size();
    for (size_t next = prv_storeSome(0, channelCount, portOpen, recording); next < rowsStored;)
        next = prv_storeSome(next, channelCount, portOpen, recording);
    parsedRows.clear();

    prv_reportPass();
    // In the order stored, in one write, with the store's lock released.
    if (!csvRows.empty())
    {
        writeCSVRows(csvRows);
        csvRows.clear();
    }
    if (readResult != CODE_SUCCESS)
        return readResult;
    return rowsStored != 0 ? CODE_ROW_COMPLETE : CODE_SUCCESS;
}

//-----------------------------------------------------------------------------
// [SECTION] The thread
//-----------------------------------------------------------------------------

// Until the device has sent something or the port is closed, at most kLongestWait after the turn began.
// After a pass of few bytes the next turn also waits until kTrickleSpacing after this one began, so that
// a device that trickles cannot wake the reader for every byte; a device whose rows come further apart
// than that wakes it once per row. The descriptor may be closed meanwhile: the close wakes the wait
// (portClosedEvent), which then lets go of the closed file at once, and the next pass reads nothing of a
// closed port (prv_readPort checks under portReadMutex).
static void prv_waitForDevice(Clock::time_point turnStart, int fd, bool busy)
{
    const Clock::duration left = turnStart + kLongestWait - Clock::now();
    if (left > Clock::duration::zero())
    {
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec timeout{static_cast<time_t>(nanoseconds / 1000000000),
                               static_cast<long>(nanoseconds % 1000000000)};
        pollfd requests[2] = {{fd, POLLIN, 0}, {portClosedEvent, POLLIN, 0}};
        if (ppoll(requests, 2, &timeout, nullptr) > 0 && (requests[1].revents & POLLIN) != 0)
        {
            uint64_t closes = 0;
            [[maybe_unused]] const ssize_t drained = read(portClosedEvent, &closes, sizeof closes);
            return;
        }
    }
    if (!busy && Clock::now() < turnStart + kTrickleSpacing)
        std::this_thread::sleep_until(turnStart + kTrickleSpacing);
}

void startSerialThread()
{
    while (threadRunning.load())
    {
        const Clock::time_point turnStart = Clock::now();
        int waitOn = -1;
        bool busy = false;
        if (isDataReceptionPaused())
        {
            if (!wasPaused)
            {
                pauseStartTime = turnStart;
                wasPaused = true;
            }
            prv_resetReception();
            // Only received input: what the user sent but the device has not taken yet still goes out.
            std::lock_guard<std::mutex> lock(portReadMutex);
            const int fd = hSerial.load();
            if (isSerialPortOpened() && fd >= 0)
                tcflush(fd, TCIFLUSH);
        }
        else
        {
            if (wasPaused)
            {
                const std::chrono::duration<double> paused = turnStart - pauseStartTime;
                totalPausedDuration += paused.count();
                stoppedSeconds += paused.count();
                wasPaused = false;
                // Stop means stop: nothing sent before this moment is stored.
                discardBeforeRead = true;
            }
            readSerialData();
            waitOn = passDescriptor;
            busy = passBytes >= kBusyPassBytes;
        }
        if (waitOn >= 0)
            prv_waitForDevice(turnStart, waitOn, busy);
        else
            std::this_thread::sleep_for(kLongestWait);
    }
}

void endSerialThread()
{
    threadRunning.store(false);
}
