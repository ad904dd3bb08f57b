// IMU channel access: the roll, pitch and yaw of an inertial measurement unit that the device sends as
// three of its channels, read out of the channel store as one attitude sample (degrees, exactly as
// received: nothing is filtered, scaled or clamped).
//
// Two readers: getIMUDataForComponents always reads channels 0, 1 and 2 and is the one the instruments
// use; getIMUData follows a channel mapping that starts at 0, 1, 2 on every run and is never saved.
//
// Main thread only. The readers take bufferMutex for their whole read, so the caller must not hold it.
#pragma once

namespace nui
{

// Stores the channels of the three angles. Any int is accepted: a negative channel, or one the store has
// no vector for, reads as 0.
void setIMUChannelMapping(int pitch, int roll, int yaw);
void getIMUChannelMapping(int& pitch, int& roll, int& yaw);

// Both readers take the values at the newest time stamp's index, counted from the front of each channel
// vector; a channel with no vector, or whose vector does not reach that index, reads 0. While the store
// holds no channel vector or no time stamp they return false and leave the three references untouched.
//
// Note the orders: getIMUData writes pitch first, getIMUDataForComponents roll first.
bool getIMUData(float& pitch, float& roll, float& yaw);
bool getIMUDataForComponents(float& roll, float& pitch, float& yaw);

} // namespace nui
