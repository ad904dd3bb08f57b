// Data Reception Settings: the channel count.
//
// [SECTION] Channel count
#pragma once

// The number of values each received row is cut or padded to, 0..3. It starts at 0: rows are then
// stored as time stamps without values.
int getNumberOfChannels();
// Stores the count clamped to 0..3, so no reader ever sees a value outside that range.
void setNumberOfChannels(int count);
