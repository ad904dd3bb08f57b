// The IMU readers against the channel store as the reader leaves it, and as a change of the channel count
// can leave it (channel vectors shorter than the time stamps).
#include "acquisitionState.h"
#include "imuChannelAccess.h"
#include "instrumentTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace instruments_test;

namespace
{

class IMUChannelAccess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::setStore({});
        nui::setIMUChannelMapping(1, 0, 2);
    }
    void TearDown() override { SetUp(); }
};

const float kUntouched = -1234.5f;

struct Case
{
    const char* name;
    std::vector<float> times;
    std::vector<std::vector<float>> channels;
    bool read;
    float roll, pitch, yaw; // expected when read
};

TEST_F(IMUChannelAccess, ComponentsReaderTakesChannels012AtTheNewestTimeStamp)
{
    const std::vector<Case> cases = {
        {"empty store", {}, {}, false, 0, 0, 0},
        {"channel count 0: time stamps, no channel vector", {0.1f, 0.2f}, {}, false, 0, 0, 0},
        {"channel vectors but no time stamp", {}, {{}, {}, {}}, false, 0, 0, 0},
        {"three channels", {0.1f, 0.2f}, {{1, 11}, {2, 22}, {3, 33}}, true, 11, 22, 33},
        {"channel count 2: yaw reads 0", {0.1f, 0.2f}, {{1, 11}, {2, 22}}, true, 11, 22, 0},
        {"values beyond the display range are returned as they are",
         {0.1f},
         {{500}, {-500}, {3.4e38f}},
         true,
         500,
         -500,
         3.4e38f},
        // After a change of the channel count the vectors can be shorter than the time stamps: the newest
        // time stamp's index is then beyond them, whatever they hold.
        {"channel vectors shorter than the time stamps",
         {0.1f, 0.2f, 0.3f},
         {{1, 2, 3}, {4, 5}, {}},
         true,
         3,
         0,
         0},
        {"a longer channel vector is read at the time stamp's index",
         {0.1f},
         {{7, 8}, {9}, {10}},
         true,
         7,
         9,
         10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        testsupport::setStore(c.channels, c.times);
        float roll = kUntouched, pitch = kUntouched, yaw = kUntouched;
        EXPECT_EQ(nui::getIMUDataForComponents(roll, pitch, yaw), c.read);
        EXPECT_EQ(roll, c.read ? c.roll : kUntouched);
        EXPECT_EQ(pitch, c.read ? c.pitch : kUntouched);
        EXPECT_EQ(yaw, c.read ? c.yaw : kUntouched);

        float p = kUntouched, r = kUntouched, y = kUntouched;
        EXPECT_EQ(nui::getIMUData(p, r, y), c.read) << "default mapping";
        EXPECT_EQ(r, roll);
        EXPECT_EQ(p, pitch);
        EXPECT_EQ(y, yaw);
    }
}

TEST_F(IMUChannelAccess, MappedReaderFollowsTheMappingAndNeverTheComponentsReader)
{
    testsupport::setStore({{1, 11}, {2, 22}, {3, 33}}, {0.1f, 0.2f});
    struct Mapping
    {
        int pitch, roll, yaw;
        float wantPitch, wantRoll, wantYaw;
    };
    const Mapping mappings[] = {
        {-1, 7, 2, 0, 0, 33},   // a negative channel and one without a vector read 0
        {2, 2, 2, 33, 33, 33},  // duplicates are allowed
        {0, 1, 2, 11, 22, 33},  // pitch and roll swapped
        {3, -100, 1, 0, 0, 22}, // one past the last channel
    };
    for (const Mapping& m : mappings)
    {
        SCOPED_TRACE(testing::Message() << m.pitch << ", " << m.roll << ", " << m.yaw);
        nui::setIMUChannelMapping(m.pitch, m.roll, m.yaw);
        int p = 0, r = 0, y = 0;
        nui::getIMUChannelMapping(p, r, y);
        EXPECT_EQ(p, m.pitch);
        EXPECT_EQ(r, m.roll);
        EXPECT_EQ(y, m.yaw);

        float pitch = kUntouched, roll = kUntouched, yaw = kUntouched;
        ASSERT_TRUE(nui::getIMUData(pitch, roll, yaw));
        EXPECT_EQ(pitch, m.wantPitch);
        EXPECT_EQ(roll, m.wantRoll);
        EXPECT_EQ(yaw, m.wantYaw);

        ASSERT_TRUE(nui::getIMUDataForComponents(roll, pitch, yaw));
        EXPECT_EQ(roll, 11);
        EXPECT_EQ(pitch, 22);
        EXPECT_EQ(yaw, 33);
    }
}

} // namespace
