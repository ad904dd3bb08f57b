// The statistics window's table and legend as they appear on screen, and the small rules the views share:
// channel colours, the number format, line weights and plot types.
#include "dashboardFixture.h"

#include "channelLinePlot.h"
#include "channelStatistics.h"

using namespace dashboard_test;

namespace
{

// A table row as on screen: cells are separated by wide gaps, words within a cell by one space.
std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    size_t at = 0;
    while (at < line.size())
    {
        const size_t gap = line.find("  ", at);
        cells.push_back(line.substr(at, gap - at));
        if (gap == std::string::npos)
            break;
        at = line.find_first_not_of(' ', gap);
    }
    return cells;
}

std::vector<std::vector<std::string>> Rows(const std::vector<TextLine>& lines)
{
    std::vector<std::vector<std::string>> rows;
    for (const TextLine& l : lines)
        rows.push_back(Cells(l.text));
    return rows;
}

using Row = std::vector<std::string>;

bool HasRow(const std::vector<Row>& rows, const Row& row)
{
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

} // namespace

TEST_F(DashboardTest, StatisticsTableShowsEachChannelsNumbers)
{
    configureChannels(2);
    // Channel 2 holds fewer values than there are time stamps: no time span can be given for it.
    testsupport::setStore({{1.5f, -2.0f, 3.0f}, {7.0f}}, {1.0f, 2.0f, 3.5f});
    setStatistics(true);
    testing::internal::CaptureStdout(); // channel 2's render error lines
    frames(2);
    testing::internal::GetCapturedStdout();

    const std::vector<Row> rows = Rows(windowText("Channel Statistics"));
    EXPECT_TRUE(HasRow(rows, Row{"Channel Statistics"}));
    EXPECT_TRUE(HasRow(rows, Row{"Channel", "Count", "Min", "Max", "Avg", "Range", "Time Span"}));
    EXPECT_TRUE(HasRow(rows, Row{"Channel 1", "3", "-2.000", "3.000", "0.833", "5.000", "2.500 s"}));
    EXPECT_TRUE(HasRow(rows, Row{"Channel 2", "1", "7.000", "7.000", "7.000", "0.000", "0.000 s"}));
    EXPECT_TRUE(HasRow(rows, Row{"Legend: Channel 1", "Channel 2"}) ||
                HasRow(rows, Row{"Legend:", "Channel 1", "Channel 2"}))
        << testing::PrintToString(rows);
    // A colour mark per row and per legend entry.
    for (int k = 0; k < 2; ++k)
        EXPECT_GE(verticesOf("Channel Statistics", ImGui::ColorConvertFloat4ToU32(getChannelColor(k))).size(),
                  8u);
}

// Values a device may send: a steady reading with many decimals over the whole default history, and readings
// near the top of the float range. The average lies between minimum and maximum, and no finite data gives
// "inf".
TEST_F(DashboardTest, StatisticsStayTrueForLongAndLargeReadings)
{
    configureChannels(3);
    setStatistics(true);
    const size_t rows = 1000;
    std::vector<float> times(rows);
    for (size_t k = 0; k < rows; ++k)
        times[k] = 0.01f * static_cast<float>(k);
    std::vector<float> large(rows, 3.0e38f);
    large[0] = -3.0e38f;
    testsupport::setStore({std::vector<float>(rows, 12345.678f), std::vector<float>(rows, 2.0e38f), large},
                          times);
    frames(2);

    const std::vector<Row> table = Rows(windowText("Channel Statistics"));
    const Row* steady = nullptr;
    for (const Row& r : table)
        if (r.front() == "Channel 1")
            steady = &r;
    ASSERT_NE(steady, nullptr) << testing::PrintToString(table);
    EXPECT_EQ(*steady, (Row{"Channel 1", "1000", "12345.678", "12345.678", "12345.678", "0.000", "9.990 s"}));
    for (const Row& r : table)
        for (const std::string& cell : r)
            EXPECT_EQ(cell.find("inf"), std::string::npos) << testing::PrintToString(r);
}

TEST_F(DashboardTest, StatisticsNameUnlabelledChannelsAndSkipEmptyOnes)
{
    setStatistics(true);
    drawViewerSettings = false; // the label list stays empty
    setNumberOfChannels(3);
    testsupport::setStore({{4, 4}, {}, {2, 6}}, {0, 1});
    testing::internal::CaptureStdout();
    frames(2);
    testing::internal::GetCapturedStdout();

    const std::vector<Row> rows = Rows(windowText("Channel Statistics"));
    EXPECT_TRUE(HasRow(rows, Row{"Channel 1", "2", "4.000", "4.000", "4.000", "0.000", "1.000 s"}));
    EXPECT_TRUE(HasRow(rows, Row{"Channel 3", "2", "2.000", "6.000", "4.000", "4.000", "1.000 s"}));
    for (const Row& r : rows)
        EXPECT_NE(r.front(), "Channel 2");
}

TEST_F(DashboardTest, StatisticsWithoutChannelsSayThereIsNoData)
{
    setStatistics(true);
    struct Case
    {
        int count;
        std::vector<std::vector<float>> channels;
    };
    const Case cases[] = {{0, {{1, 2}}}, {2, {}}};
    for (const Case& c : cases)
    {
        setNumberOfChannels(c.count);
        testsupport::setStore(c.channels, {0, 1});
        frames(2);
        // The title bar, then the message alone.
        EXPECT_EQ(joined(windowText("Channel Statistics")),
                  "Channel Statistics\nNo channel data available\n");
        EXPECT_FALSE(verticesOf("Channel Statistics", IM_COL32(255, 128, 0, 255)).empty());
    }
}

TEST(ChannelLook, ColoursFormatsWeightsAndPlotTypes)
{
    const ImVec4 grey(0.5f, 0.5f, 0.5f, 1.0f);
    auto same = [](const ImVec4& a, const ImVec4& b)
    { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; };
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(same(getChannelColor(i), CHANNEL_COLORS[i])) << i;
    EXPECT_TRUE(same(getChannelColor(2), ImVec4(0.6f, 0.2f, 0.8f, 1.0f)));
    EXPECT_TRUE(same(getChannelColor(9), ImVec4(0.0f, 0.6f, 0.8f, 1.0f)));
    EXPECT_TRUE(same(getChannelColor(10), grey));
    EXPECT_TRUE(same(getChannelColor(-1), grey));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(same(linePalette[i], CHANNEL_COLORS[i])) << i;

    const std::pair<float, const char*> formats[] = {{1.5f, "1.500"},
                                                     {-0.0004f, "-0.000"},
                                                     {0.0f, "0.000"},
                                                     {1234.5678f, "1234.568"},
                                                     {-1234.5f, "-1234.500"}};
    for (const auto& f : formats)
        EXPECT_EQ(formatValue(f.first), f.second);

    EXPECT_EQ(getLineThickness(5), 1.0f);
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(getLineThickness(i), 1.0f);
    setLineThickness(0, 9.0f);
    EXPECT_EQ(getLineThickness(0), 4.0f);
    setLineThickness(0, 0.0f);
    EXPECT_EQ(getLineThickness(0), 0.1f);
    setLineThickness(7, 2.5f);
    EXPECT_EQ(getLineThickness(7), 2.5f);
    EXPECT_EQ(getLineThickness(6), 1.0f);
    setLineThickness(0, 1.0f);
    setLineThickness(7, 1.0f);

    EXPECT_EQ(getChannelPlotType(0), PlotType::Line);
    setChannelPlotType(1, PlotType::Line);
    EXPECT_EQ(getChannelPlotType(1), PlotType::Line);
    EXPECT_STREQ(getPlotTypeName(PlotType::Line), "Line Plot");
}
