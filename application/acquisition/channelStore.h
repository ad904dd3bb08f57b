// Channel store: the shared time series of the program.
//
// One history of float values per channel (`channelsData`) and one of time stamps in seconds
// (`xValues`), one entry per stored row, oldest first, guarded by `bufferMutex`. The reader thread is the
// only writer; the main thread copies the store with getDataSnapshot or reads it while holding the mutex.
//
// All vectors always have the same length and correspond index by index: a row always carries one value
// per channel vector, and a change of the channel count empties the time stamps together with the
// channels.
//
// Lock order: the port panel closes the port inside bufferMutex (closing takes portReadMutex,
// serialLinkInternal.h). The reader reads the port before it takes bufferMutex, never while holding it, and
// holds it only to store and trim rows. No code holds bufferMutex together with the CSV recorder's mutex:
// the reader hands a pass's rows to the recorder after releasing it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

extern std::vector<std::vector<float>> channelsData;
extern std::vector<float> xValues;
extern std::mutex bufferMutex;

// The time base. A row's time stamp is the steady-clock time from startTime1 to the read that completed
// the row, less the time spent paused since then. Used only on the reader thread after start-up.
extern std::chrono::steady_clock::time_point startTime1;
extern double totalPausedDuration; // seconds
extern bool wasPaused;
extern std::chrono::steady_clock::time_point pauseStartTime;
// Counts the restarts of the time base (resetChannelsData), so that whoever keeps time stamps beyond the
// store (the CSV recorder) can tell that the newer ones are measured from another origin.
extern uint32_t timeBaseRestarts;

// Copies the whole store under bufferMutex.
void getDataSnapshot(std::vector<float>& timeStamps, std::vector<std::vector<float>>& channels);

// The functions below expect the caller to hold bufferMutex.

// Appends one row (value i to channel vector i, values beyond the channel vectors ignored) and trims.
void prv_addDataAtomically(const std::vector<float>& row, float timeStamp);
// The two halves of prv_addDataAtomically. The reader appends every row of a pass and trims once at the
// end of the pass: nobody sees the store inside a pass, and one erase per vector per pass keeps a long
// history cheap at high row rates.
void appendRow(const std::vector<float>& row, float timeStamp);
// Erases the oldest entries of every vector by the largest overshoot over the history length
// (viewerDataSize), read once.
void trimToHistoryLength();

// Discards all channel vectors and the time stamps, then creates `count` empty channel vectors.
// The time base is left alone.
void initializeChannelData(int count);
// Empties the store (the number of channel vectors stays) and restarts the time base. Returns how many
// time stamps it held, for reportReset once the lock is released: a line is never written under
// bufferMutex, where a stalled output stream would stall every frame.
size_t resetChannelsData();

// Writes the reset line on the standard output stream when `clearedRows` (what resetChannelsData returned)
// is not 0. Call it without bufferMutex.
void reportReset(size_t clearedRows);
