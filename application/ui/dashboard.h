// Dashboard: the whole "Dashboard" tab, drawn once per frame by the UI context.
//
// One frame copies the channel store once (the frame snapshot) and draws, from that copy only: the serial
// terminal, the "Live View" window with the combined plot of every labelled channel and its cursor, the
// individual plot windows and, when switched on, the statistics window.
#pragma once

#include <mutex>

// Held by `plot` for its whole frame; nothing else takes it. Lock order: dataMutex, then bufferMutex.
extern std::mutex dataMutex;

// One dashboard frame. Main thread, inside the interface frame.
void plot();
