// The bar gauge entry points in headless frames, each in a host window of its own, against channel stores
// as the reader leaves them; the settings windows driven with the mouse.
#include "acquisitionState.h"
#include "barGaugeWindows.h"
#include "dataReceptionSettings.h"
#include "instrumentTestSupport.h"
#include "uiHarness.h"
#include "viewerSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace instruments_test;

namespace
{
using Texts = std::vector<std::string>;
} // namespace

// Glyph runs carry no spaces: the expectations are written with them and compared without.
static Texts prv_withoutSpaces(Texts texts)
{
    for (std::string& t : texts)
        t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
    return texts;
}

namespace
{

const char* const kHosts[] = {"Single 1", "Single 2", "Single 3"};
const ImVec2 kHostPlaces[] = {ImVec2(600, 0), ImVec2(0, 300), ImVec2(600, 300)};
const ImU32 kNeonTrack = IM_COL32(13, 13, 15, 255);

class BarGaugeWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Room for every window below: what lies beyond the display is clipped away.
        ImGui::GetIO().DisplaySize = ImVec2(2400, 100000);
        resetBarWidgetSettings();
        testsupport::setStore({});
        // The label list is sized by the viewer settings section: empty at count 0.
        setNumberOfChannels(0);
        drawViewerSettings = true;
        ui.frame();
        drawViewerSettings = false;
    }
    void TearDown() override { SetUp(); }

    void configure(int count, const std::vector<float>& times,
                   const std::vector<std::vector<float>>& channels)
    {
        setNumberOfChannels(count);
        testsupport::setStore(channels, times);
    }

    // The texts a window shows this frame, its title left out.
    Texts shown(const char* window, bool titled = false) const
    {
        Texts t = textsOf(ui, window);
        if (titled && !t.empty())
            t.erase(t.begin());
        return t;
    }

    void rightClick(ImVec2 at)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = at;
        ui.frame();
        io.MouseDown[1] = true;
        ui.frame();
        io.MouseDown[1] = false;
        ui.frame();
    }

    bool drawViewerSettings = false;
    ImVec2 cursorBefore[2], cursorAfter[2];
    // Wide and tall enough for every message: text beyond a window's edge is not drawn.
    UiHarness ui{[this]
                 {
                     // Tall enough for all of their content in this font (they open at 250 by 200).
                     for (const char* settings : {"Bar Chart 1 Settings", "Bar Chart 2 Settings"})
                         if (ImGui::FindWindowByName(settings) != nullptr)
                             ImGui::SetWindowSize(settings, ImVec2(300, 400));
                     if (drawViewerSettings)
                         inHostWindow("Viewer", ImVec2(2000, 0), ImVec2(400, 700), viewerSettings);
                     ImGui::SetNextWindowPos(ImVec2(1300, 0), ImGuiCond_FirstUseEver);
                     // Five vertical bars, each 0.7 of the height the ones before it left: only a very tall
                     // window shows the fifth without scrolling.
                     renderBarWidget("Bars", ImVec2(600, 95000));
                     inHostWindow("Content", ImVec2(0, 0), ImVec2(600, 300), renderBarWidgetContent);
                     for (int c = 0; c < 3; ++c)
                         inHostWindow(kHosts[c], kHostPlaces[c], ImVec2(600, 300),
                                      [c] { renderIndividualChannelBarWidget(c); });
                     // Channels outside 0..2: nothing at all, not even the cursor moves.
                     inHostWindow("Outside", ImVec2(0, 900), ImVec2(600, 100),
                                  [this]
                                  {
                                      for (int i = 0; i < 2; ++i)
                                      {
                                          cursorBefore[i] = ImGui::GetCursorPos();
                                          renderIndividualChannelBarWidget(i == 0 ? 3 : -1);
                                          cursorAfter[i] = ImGui::GetCursorPos();
                                      }
                                  });
                 }};
};

TEST_F(BarGaugeWindows, ShowLiveValuesDemonstrationValuesOrWhyThereAreNone)
{
    const Texts demo = {"Channel 1", "2.50",      "Channel 2", "-1.80",     "Channel 3",
                        "4.20",      "Channel 4", "0.00",      "Channel 5", "-3.10"};
    const char* const noData = "No data available. Connect to serial device to see live data.";
    struct Case
    {
        const char* name;
        int count;
        std::vector<float> times;
        std::vector<std::vector<float>> channels;
        Texts bars, content, single[3];
    };
    const Case cases[] = {
        {"empty store, channel count 2",
         2,
         {},
         {{}, {}},
         demo,
         {"Channel 1", "2.50"},
         {{"Channel 1", "2.50", "No data available for Channel 1"},
          {"Channel 2", "3.00", "No data available for Channel 2"},
          {"Channel 3 not available"}}},
        {"channel count 0, empty store",
         0,
         {},
         {},
         demo,
         {"No channels configured. Set number of channels in Data Reception Settings."},
         {{"Channel 1 not available"}, {"Channel 2 not available"}, {"Channel 3 not available"}}},
        // As a change of the channel count leaves the store: time stamps, every channel vector empty.
        {"time stamps without values",
         2,
         {0.1f, 0.2f},
         {{}, {}},
         {noData},
         {noData, "Configured for 2 channels"},
         {{"Channel 1", "2.50", "No data available for Channel 1"},
          {"Channel 2", "3.00", "No data available for Channel 2"},
          {"Channel 3 not available"}}},
        // An empty channel leaves no gap in the all-channels window: the next one moves up.
        {"live values with an empty middle channel",
         3,
         {0.1f, 0.2f},
         {{1.0f, 1.5f}, {}, {7.0f, -7.25f}},
         {"Channel 1", "1.50", "Channel 3", "-7.25"},
         {"Channel 1", "1.50"},
         {{"Channel 1", "1.50"},
          {"Channel 2", "3.00", "No data available for Channel 2"},
          {"Channel 3", "-7.25"}}},
        {"fewer channel vectors than the channel count",
         3,
         {0.1f},
         {{4.0f}, {5.0f}},
         {"Channel 1", "4.00", "Channel 2", "5.00"},
         {"Channel 1", "4.00"},
         {{"Channel 1", "4.00"}, {"Channel 2", "5.00"}, {"Channel 3 not available"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        configure(c.count, c.times, c.channels);
        ui.frame();
        EXPECT_EQ(shown("Bars", true), prv_withoutSpaces(c.bars));
        EXPECT_EQ(shown("Content"), prv_withoutSpaces(c.content));
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ(shown(kHosts[ch]), prv_withoutSpaces(c.single[ch])) << "channel " << ch;
        EXPECT_TRUE(shown("Outside").empty());
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(cursorAfter[i].y, cursorBefore[i].y);
    }
}

TEST_F(BarGaugeWindows, LiveBarsCarryTheChannelLabels)
{
    configure(3, {0.1f}, {{1.0f}, {}, {3.0f}});
    drawViewerSettings = true;
    ui.frame();
    for (const auto& [field, text] :
         {std::pair{"Data 1", "Roll"}, std::pair{"Data 2", "Pitch"}, std::pair{"Data 3", "Yaw"}})
    {
        ui.clickFieldLeftOf(field, 200.0f);
        ui.replaceText(text);
    }
    ui.frame();
    EXPECT_EQ(shown("Bars", true), (Texts{"Roll", "1.00", "Yaw", "3.00"}));
    EXPECT_EQ(shown("Single 3"), (Texts{"Yaw", "3.00"}));
    // Without values a channel shows its number, as the demonstration does.
    EXPECT_EQ(shown("Single 2"), prv_withoutSpaces({"Channel 2", "3.00", "No data available for Channel 2"}));
}

TEST_F(BarGaugeWindows, RightClickOpensThatChannelsSettingsAndItsStyleChangesOnlyItsBar)
{
    configure(3, {0.1f}, {{1.0f}, {2.0f}, {3.0f}});
    ui.frame();
    rightClick(ImVec2(300, 450)); // inside "Single 2"
    ASSERT_TRUE(ui.shows("Bar Chart 2 Settings")) << ui.screen();
    EXPECT_FALSE(ui.shows("Bar Chart 1 Settings"));

    ui.click("Vertical"); // the "Bar Type" combo
    ui.frame();
    ui.click("Neon");
    ui.click("Use Channel Color");
    EXPECT_TRUE(ui.shows("Color fades based on distance from max"));

    EXPECT_EQ(getBarWidgetSetting(1).barType, static_cast<int>(BarType::Neon));
    EXPECT_TRUE(getBarWidgetSetting(1).useChannelColor);
    for (const int other : {0, 2})
    {
        EXPECT_EQ(getBarWidgetSetting(other).barType, static_cast<int>(BarType::Vertical));
        EXPECT_FALSE(getBarWidgetSetting(other).useChannelColor);
    }
    EXPECT_FALSE(verticesOf("Single 2", kNeonTrack).empty());
    for (const char* window : {"Single 1", "Single 3", "Bars", "Content"})
        EXPECT_TRUE(verticesOf(window, kNeonTrack).empty()) << window;

    ui.click("Close");
    ui.frame();
    EXPECT_FALSE(ui.shows("Bar Chart 2 Settings"));
    EXPECT_FALSE(getBarWidgetSetting(1).showSettings);
    EXPECT_EQ(getBarWidgetSetting(1).barType, static_cast<int>(BarType::Neon));
}

// Record 0 serves three gauges; whichever of them is right-clicked, its window is drawn once per frame.
TEST_F(BarGaugeWindows, AllChannelsWindowOpensRecordZerosSettingsOnce)
{
    configure(2, {0.1f}, {{1.0f}, {2.0f}});
    ui.frame();
    const ImGuiWindow* bars = ImGui::FindWindowByName("Bars");
    ASSERT_NE(bars, nullptr);
    rightClick(ImVec2(bars->Pos.x + 100, bars->Pos.y + 200));
    ASSERT_TRUE(ui.shows("Bar Chart 1 Settings")) << ui.screen();
    EXPECT_TRUE(getBarWidgetSetting(0).showSettings);
    EXPECT_EQ(std::count_if(ui.runs().begin(), ui.runs().end(),
                            [](const UiHarness::Run& r)
                            { return r.text.find("Bar Type") != std::string::npos; }),
              1);

    ui.click("Vertical");
    ui.frame();
    ui.click("Horizontal");
    EXPECT_EQ(getBarWidgetSetting(0).barType, static_cast<int>(BarType::Horizontal));
    EXPECT_EQ(getBarWidgetSetting(1).barType, static_cast<int>(BarType::Vertical));
}

TEST(BarWidgetVisibility, IsWhatTheHostLastSet)
{
    resetBarWidgetSettings();
    EXPECT_FALSE(isBarWidgetVisible());
    showBarWidgetWindow(true);
    EXPECT_TRUE(isBarWidgetVisible());
    showBarWidgetWindow(false);
    EXPECT_FALSE(isBarWidgetVisible());
}

} // namespace
