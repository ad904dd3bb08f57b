// Data Reception Settings: the channel count and the section that edits it.
//
// [SECTION] Channel count
// [SECTION] Data Reception Settings section
#pragma once

// [SECTION] Channel count
// The number of values each received row is cut or padded to, 0..3. It starts at 0: rows are then
// stored as time stamps without values.
int getNumberOfChannels();
// Stores the count clamped to 0..3, so no reader ever sees a value outside that range.
void setNumberOfChannels(int count);

// [SECTION] Data Reception Settings section
// Draws the section into the current window. While a CSV recording runs the count cannot be changed:
// the file's header names the columns, and every row must carry as many values.
void dataReceptionSettings();
