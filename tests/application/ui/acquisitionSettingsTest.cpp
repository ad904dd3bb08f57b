// The acquisition settings: start values and the channel count's clamp.
#include "dataReceptionSettings.h"
#include "ownProcess.h"
#include "serialSettings.h"
#include "serialTerminal.h"

#include <gtest/gtest.h>

TEST(AcquisitionSettings, StartWithNoChannelsPortClosedAndReceptionRunning)
{
    if (!testsupport::runsAlone())
        return; // checked in a process of its own, where nothing ran before
    EXPECT_EQ(getNumberOfChannels(), 0);
    EXPECT_FALSE(isSerialPortOpened());
    EXPECT_FALSE(isDataReceptionPaused());
    EXPECT_FALSE(errorInSerialReadings.load());
}

TEST(AcquisitionSettings, ChannelCountIsClampedToZeroToThree)
{
    const std::pair<int, int> cases[] = {{7, 3}, {-2, 0}, {2, 2}, {0, 0}, {3, 3}, {100, 3}};
    for (const auto& [typed, stored] : cases)
    {
        setNumberOfChannels(typed);
        EXPECT_EQ(getNumberOfChannels(), stored) << typed;
    }
}

TEST(AcquisitionSettings, ReadErrorRaisesTheFlag)
{
    serialReadingsError();
    EXPECT_TRUE(errorInSerialReadings.load());
    EXPECT_FALSE(isSerialPortOpened());
}
