// The viewer settings store: defaults, the history length's clamp and the label resolution.
#include "viewerSettings.h"
#include "ownProcess.h"

#include <gtest/gtest.h>

using Names = std::vector<std::string>;

TEST(ViewerSettings, StartsFromTheDefaults)
{
    if (!testsupport::runsAlone())
        return; // checked in a process of its own, where nothing ran before
    EXPECT_EQ(viewerDataSize(), 1000);

    Names labels{"stale"};
    getDataLabels(labels);
    EXPECT_TRUE(labels.empty()); // the panel has not sized the list yet

    std::vector<bool> visibility{true};
    getChannelVisibility(visibility);
    EXPECT_EQ(visibility, (std::vector<bool>{false, false, false}));

    bool cursors = true, dual = true, dots = false;
    getCursorSettings(cursors, dual, dots);
    EXPECT_FALSE(cursors);
    EXPECT_FALSE(dual);
    EXPECT_TRUE(dots);
    EXPECT_FALSE(isChannelStatisticsEnabled());
}

TEST(ViewerSettings, HistoryLengthIsClampedToZeroToTenThousand)
{
    const std::pair<int, int> cases[] = {{20000, 10000}, {-5, 0}, {0, 0}, {10000, 10000}, {250, 250}};
    for (const auto& [typed, stored] : cases)
    {
        setViewerDataSize(typed);
        EXPECT_EQ(viewerDataSize(), stored) << typed;
    }
}

struct LabelCase
{
    Names labels;
    Names shown;
};

static void PrintTo(const LabelCase& c, std::ostream* os)
{
    *os << "(";
    for (size_t i = 0; i < c.labels.size(); ++i)
        *os << (i ? "; " : "") << c.labels[i];
    *os << ")";
}

class LabelResolution : public testing::TestWithParam<LabelCase>
{
};

TEST_P(LabelResolution, NamesEmptyLabelsAndNumbersRepeatedOnes)
{
    EXPECT_EQ(resolveDuplicateChannelNames(GetParam().labels), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LabelResolution,
    testing::Values(LabelCase{{}, {}}, LabelCase{{"", ""}, {"Channel 1", "Channel 2"}},
                    LabelCase{{"Temp", "Temp"}, {"Temp (1)", "Temp (2)"}},
                    LabelCase{{"Temp", "", "Temp"}, {"Temp (1)", "Channel 2", "Temp (2)"}},
                    LabelCase{{"", "Temp", "Temp"}, {"Channel 1", "Temp (1)", "Temp (2)"}},
                    // A generated name can collide with a typed one; both are numbered.
                    LabelCase{{"Channel 2", ""}, {"Channel 2 (1)", "Channel 2 (2)"}},
                    // One pass only: a numbered name equal to another entry stays as it is.
                    LabelCase{{"A", "A", "A (1)"}, {"A (1)", "A (2)", "A (1)"}},
                    LabelCase{{"x", "y", "z"}, {"x", "y", "z"}}));
