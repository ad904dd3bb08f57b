// Dashboard: the whole "Dashboard" tab, drawn once per frame by the UI context.
//
// One frame copies the channel store once (the frame snapshot) and draws, from that copy only: the serial
// terminal, the "Live View" window with the combined plot of every labelled channel and its cursor, the
// individual plot windows and, when switched on, the statistics window.
//
// Main thread only. The snapshot is taken under the store's bufferMutex and then read without any lock.
#pragma once

// One dashboard frame. Main thread, inside the interface frame.
void plot();
