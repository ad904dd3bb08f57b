// CSV Recording Settings: the name and column names of the next recording, Start and Stop, and the
// recorder's state: the name it writes to (the recorder numbers a name that is taken), the rows written,
// and, in the warning colour until the next Start, why a recording stopped on its own.
#pragma once

#include <string>
#include <vector>

// Draws the section into the current window. Main thread only, once per frame while its host shows it.
void csvRecordingSettings();

// The name for the next recording: "velkor_<local time>.csv", made anew at each call, while "Use
// timestamped filename" is on; otherwise the typed name exactly as it stands (possibly empty).
std::string getCSVFilename();
// The column names of the configured channels (at most three), exactly as typed; empty at count 0.
std::vector<std::string> getChannelNames();
