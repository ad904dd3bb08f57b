// The Live View Settings section, headless: the history length field's clamp, the label rows that follow
// the channel count, and the cursor and display options.
#include "acquisitionState.h"
#include "dataReceptionSettings.h"
#include "uiHarness.h"
#include "viewerSettings.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
using Names = std::vector<std::string>;

class ViewerSettingsPanel : public testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetAcquisitionState();
        ui.frame(); // the panel sizes the label list to the count: empty
    }
    void TearDown() override { testsupport::resetAcquisitionState(); }

    static Names labels()
    {
        Names names;
        getDataLabels(names);
        return names;
    }
    void typeLabel(const std::string& field, const std::string& text)
    {
        ui.clickFieldLeftOf(field, 200.0f);
        ui.replaceText(text);
    }
    void showChannels(int count)
    {
        setNumberOfChannels(count);
        ui.frame();
    }
    int rowsShown() const
    {
        int rows = 0;
        for (const UiHarness::Run& run : ui.runs())
            rows += run.text == "Show Individual Plot";
        return rows;
    }

    // The history field has no label: its text is the run drawn right after the line above it.
    std::string dataSizeShown() const
    {
        const std::vector<UiHarness::Run>& runs = ui.runs();
        for (size_t i = 0; i + 1 < runs.size(); ++i)
        {
            if (runs[i].text == "Data Size (max 10,000):")
                return runs[i + 1].text;
        }
        return "";
    }
    void typeDataSize(const std::string& text)
    {
        ui.clickRun(dataSizeShown());
        ui.replaceText(text);
    }

    static bool cursorSetting(int which)
    {
        bool values[3];
        getCursorSettings(values[0], values[1], values[2]);
        return values[which];
    }
    void setCheckbox(const char* label, bool wanted, bool now)
    {
        if (wanted != now)
            ui.clickRun(label);
        ui.frame();
    }

    UiHarness ui{inSettingsWindow({{"NavigationBarViewer", viewerSettings}})};
};

TEST_F(ViewerSettingsPanel, TheHistoryLengthFieldStoresOnlyZeroToTenThousand)
{
    EXPECT_TRUE(ui.showsRun("Data Size (max 10,000):")) << ui.screen();
    EXPECT_EQ(dataSizeShown(), "1000");
    // Numbers past the range of an int are clamped too, not wrapped around into it.
    const std::pair<const char*, int> typed[] = {
        {"20000", 10000},   {"-5", 0}, {"250", 250}, {"4294967301", 10000}, {"99999999999999999999", 10000},
        {"-4294967296", 0}, {"0", 0},
    };
    for (const auto& [text, stored] : typed)
    {
        typeDataSize(text);
        EXPECT_EQ(viewerDataSize(), stored) << text;
        EXPECT_EQ(dataSizeShown(), std::to_string(stored)) << text;
    }
}

TEST_F(ViewerSettingsPanel, TypingANewHistoryLengthKeepsTheRowsThatLengthKeeps)
{
    // 2000 rows of history; the user types 1500 over it one key at a time while rows keep arriving. The
    // keys on the way ("1", "15", "150") are no length the user asked for, and must not trim the store.
    setViewerDataSize(2000);
    std::vector<float> times(2000);
    std::iota(times.begin(), times.end(), 0.0f);
    testsupport::setStore({times}, times);
    ui.frame();
    float next = 2000.0f;
    auto rowArrives = [&]
    {
        std::lock_guard<std::mutex> lock(bufferMutex);
        prv_addDataAtomically({next}, next);
        next += 1.0f;
    };

    ui.clickRun(dataSizeShown());
    ui.press(ImGuiKey_A, true);
    for (const char key : std::string("1500"))
    {
        ui.type(std::string(1, key));
        rowArrives();
    }
    ui.press(ImGuiKey_Enter);
    rowArrives();

    EXPECT_EQ(viewerDataSize(), 1500);
    EXPECT_EQ(dataSizeShown(), "1500");
    std::lock_guard<std::mutex> lock(bufferMutex);
    ASSERT_EQ(xValues.size(), 1500u);
    EXPECT_EQ(xValues.front(), next - 1500.0f); // the newest 1500 rows, none lost on the way
    EXPECT_EQ(channelsData[0].back(), next - 1.0f);
}

TEST_F(ViewerSettingsPanel, TheLabelRowsAndTheLabelListFollowTheChannelCount)
{
    EXPECT_TRUE(ui.showsRun("Channel Configuration:"));
    EXPECT_EQ(rowsShown(), 0);
    EXPECT_TRUE(labels().empty());

    showChannels(3);
    EXPECT_EQ(rowsShown(), 3);
    EXPECT_TRUE(ui.shows("Data 1") && ui.shows("Data 2") && ui.shows("Data 3")) << ui.screen();
    typeLabel("Data 1", "Temp");
    typeLabel("Data 3", "Temp");
    EXPECT_EQ(labels(), (Names{"Temp (1)", "Channel 2", "Temp (2)"}));

    showChannels(1);
    EXPECT_EQ(rowsShown(), 1);
    EXPECT_FALSE(ui.shows("Data 2"));
    EXPECT_EQ(labels(), (Names{"Temp"}));
    showChannels(3);
    EXPECT_EQ(labels(), (Names{"Temp", "Channel 2", "Channel 3"}));

    // A label holds at most 255 bytes: the field takes no more.
    typeLabel("Data 2", std::string(300, 'x'));
    EXPECT_EQ(labels()[1], std::string(255, 'x'));

    // Collapsed, the section leaves the list alone until it is drawn again.
    ui.click("Live View Settings");
    showChannels(1);
    ui.frames(2);
    EXPECT_EQ(labels().size(), 3u);
    ui.click("Live View Settings");
    EXPECT_EQ(labels(), (Names{"Temp"}));

    showChannels(0);
    EXPECT_EQ(rowsShown(), 0);
    EXPECT_TRUE(labels().empty());
}

TEST_F(ViewerSettingsPanel, VisibilitySwitchesOutliveTheirRows)
{
    std::vector<bool> before, after;
    getChannelVisibility(before);
    showChannels(2);
    ui.clickRun("Show Individual Plot", 1); // channel 1's row
    getChannelVisibility(after);
    EXPECT_EQ(after[1], !before[1]);
    EXPECT_EQ(after[0], before[0]);

    showChannels(0);
    showChannels(2);
    getChannelVisibility(after);
    EXPECT_EQ(after[1], !before[1]);
    ui.clickRun("Show Individual Plot", 1);
    getChannelVisibility(after);
    EXPECT_EQ(after, before);
}

TEST_F(ViewerSettingsPanel, CursorOptionsShowOnlyWithCursorsOnAndKeepTheirValues)
{
    setCheckbox("Enable Cursors", false, cursorSetting(0));
    EXPECT_FALSE(ui.shows("Cursor Mode")) << ui.screen();
    EXPECT_FALSE(ui.shows("Show Intersection Dots"));
    EXPECT_TRUE(ui.showsRun("Display Options:"));
    EXPECT_TRUE(ui.showsRun("Show Channel Statistics"));

    setCheckbox("Enable Cursors", true, cursorSetting(0));
    ASSERT_TRUE(cursorSetting(0));
    ui.clickLeftOf("Cursor Mode", 75.0f);
    ui.frame();
    ui.clickRun("Dual Cursors", -1);
    ui.frame();
    EXPECT_TRUE(cursorSetting(1));
    EXPECT_TRUE(ui.showsRun("Time and value differences will be shown in tooltips")) << ui.screen();
    ui.clickLeftOf("Cursor Mode", 75.0f);
    ui.frame();
    ui.clickRun("Single Cursor", -1);
    ui.frame();
    EXPECT_FALSE(cursorSetting(1));
    EXPECT_TRUE(ui.showsRun("Hover over the plot to see cursor with data values")) << ui.screen();

    setCheckbox("Show Intersection Dots", true, cursorSetting(2));
    EXPECT_TRUE(ui.showsRun("Small dots will show where cursors intersect data lines")) << ui.screen();
    setCheckbox("Show Intersection Dots", false, cursorSetting(2));
    EXPECT_FALSE(cursorSetting(2));
    EXPECT_FALSE(ui.shows("Small dots"));

    // Hidden with the cursors off, but kept.
    setCheckbox("Enable Cursors", false, cursorSetting(0));
    EXPECT_FALSE(ui.shows("Show Intersection Dots"));
    EXPECT_FALSE(cursorSetting(2));
    setCheckbox("Enable Cursors", true, cursorSetting(0));
    setCheckbox("Show Intersection Dots", true, cursorSetting(2));
    setCheckbox("Enable Cursors", false, cursorSetting(0)); // as the program starts

    ui.hover("Show Channel Statistics");
    EXPECT_TRUE(ui.showsRun("Enable/disable the Channel Statistics window display")) << ui.screen();
    const bool statistics = isChannelStatisticsEnabled();
    ui.clickRun("Show Channel Statistics");
    EXPECT_NE(isChannelStatisticsEnabled(), statistics);
    ui.clickRun("Show Channel Statistics");
    EXPECT_EQ(isChannelStatisticsEnabled(), statistics);
}
} // namespace
