// IMU channel access: which three channels the horizons read as pitch, roll and yaw, and the newest value
// of each. Main thread only; the values are read under bufferMutex, which guards the store.
#include "imuChannelAccess.h"

#include "channelStore.h"

#include <cstddef>
#include <mutex>

namespace
{
int rollChannelIndex = 0;
int pitchChannelIndex = 1;
int yawChannelIndex = 2;
} // namespace

// The caller holds bufferMutex.
static float prv_valueAt(int channel, size_t newest)
{
    if (channel < 0 || static_cast<size_t>(channel) >= channelsData.size())
        return 0.0f;
    const std::vector<float>& values = channelsData[static_cast<size_t>(channel)];
    return newest < values.size() ? values[newest] : 0.0f;
}

// Reads the three channels in the order given into the three references; false, and nothing written,
// while the store is empty.
static bool prv_readThree(int first, int second, int third, float& a, float& b, float& c)
{
    std::lock_guard<std::mutex> lock(bufferMutex);
    if (channelsData.empty() || xValues.empty())
        return false;
    const size_t newest = xValues.size() - 1;
    a = prv_valueAt(first, newest);
    b = prv_valueAt(second, newest);
    c = prv_valueAt(third, newest);
    return true;
}

namespace nui
{

void setIMUChannelMapping(int pitch, int roll, int yaw)
{
    pitchChannelIndex = pitch;
    rollChannelIndex = roll;
    yawChannelIndex = yaw;
}

void getIMUChannelMapping(int& pitch, int& roll, int& yaw)
{
    pitch = pitchChannelIndex;
    roll = rollChannelIndex;
    yaw = yawChannelIndex;
}

bool getIMUData(float& pitch, float& roll, float& yaw)
{
    return prv_readThree(pitchChannelIndex, rollChannelIndex, yawChannelIndex, pitch, roll, yaw);
}

bool getIMUDataForComponents(float& roll, float& pitch, float& yaw)
{
    return prv_readThree(0, 1, 2, roll, pitch, yaw);
}

} // namespace nui
