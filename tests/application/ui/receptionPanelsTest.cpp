// The Data Reception and CSV Recording sections, headless: the channel count field and its lock while a
// recording runs, recordings started from the section with the typed or generated name and the
// configured column names, read back from the files they write, and a recording the disk stops.
#include "csvRecorder.h"
#include "csvRecordingSettings.h"
#include "dataReceptionSettings.h"
#include "fileContents.h"
#include "fileSizeLimit.h"
#include "uiHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace
{
using testsupport::fileLines;
using testsupport::FileSizeLimit;

class ReceptionPanels : public testing::Test
{
protected:
    void SetUp() override
    {
        setNumberOfChannels(0);
        ui.frame();
    }
    void TearDown() override
    {
        stopCSVRecording();
        setNumberOfChannels(0);
    }

    // The numeric field: its text left of the "-" and "+" buttons.
    std::string channelsShown() const { return ui.fieldLeftOf("Channels"); }
    void typeChannels(const std::string& text)
    {
        ui.clickFieldLeftOf("Channels", 150.0f);
        ui.replaceText(text);
    }
    // The step buttons show "-" and "+" just before the label; Ctrl makes it the fast step.
    void stepChannels(char button, bool fast = false)
    {
        ImVec2 min, max;
        ASSERT_TRUE(ui.find(button == '+' ? "+ Channels" : "-  + Channels", &min, &max)) << ui.screen();
        ui.clickAt(ImVec2(min.x + 3.0f, (min.y + max.y) * 0.5f), fast);
        ui.frame(); // the field's text was drawn before its button took the click
    }

    // The section's choices outlive a test: each test sets those it relies on.
    void useTimestampedName(bool on)
    {
        if (ui.shows("Will use: ") != on)
            ui.clickRun("Use timestamped filename");
        ui.frame();
    }
    // The name field (no label) lies a row below the checkbox, from the left edge of the section.
    void typeFileName(const std::string& name)
    {
        ImVec2 labelMin, labelMax, boxMin, boxMax;
        ASSERT_TRUE(ui.find("CSV Filename:", &labelMin, &labelMax));
        ASSERT_TRUE(ui.find("Use timestamped filename", &boxMin, &boxMax));
        ui.clickAt(
            ImVec2(labelMin.x + 6.0f, (boxMin.y + boxMax.y) * 0.5f + ImGui::GetFrameHeightWithSpacing()));
        ui.replaceText(name);
    }
    void openNameEditor()
    {
        if (!ui.showsRun("Channel 1"))
            ui.click("Configure Channel Names");
        ui.frame();
    }
    void typeColumnName(const std::string& field, const std::string& name)
    {
        ui.clickFieldLeftOf(field, 300.0f);
        ui.replaceText(name);
    }
    void startRecording()
    {
        ui.click("Start CSV Recording");
        ui.frame(); // the popup shows from the next frame
    }

    UiHarness ui{inSettingsWindow(
        {{"NavigationBarDataReception", dataReceptionSettings}, {"NavigationBarCSV", csvRecordingSettings}})};
};

TEST_F(ReceptionPanels, TheChannelsFieldStoresOnlyZeroToThree)
{
    EXPECT_TRUE(ui.showsRun("Number of channels:")) << ui.screen();
    const std::pair<const char*, int> typed[] = {{"12", 3}, {"-2", 0}, {"2", 2}, {"7", 3}, {"0", 0}};
    for (const auto& [text, stored] : typed)
    {
        typeChannels(text);
        EXPECT_EQ(getNumberOfChannels(), stored) << text;
        EXPECT_EQ(channelsShown(), std::to_string(stored)) << text;
    }

    stepChannels('+', true); // the fast step of 100 from 0
    EXPECT_EQ(getNumberOfChannels(), 3);
    EXPECT_EQ(channelsShown(), "3");
    stepChannels('+');
    EXPECT_EQ(getNumberOfChannels(), 3);
    stepChannels('-');
    EXPECT_EQ(getNumberOfChannels(), 2);
}

// A recording's header fixes its columns, so the count must not change under it.
TEST_F(ReceptionPanels, TheChannelCountIsLockedWhileARecordingRuns)
{
    typeChannels("2");
    useTimestampedName(true);
    startRecording();
    ASSERT_TRUE(isCSVRecording()) << ui.screen();
    ui.click("OK");

    stepChannels('+');
    typeChannels("3");
    stepChannels('-', true);
    EXPECT_EQ(getNumberOfChannels(), 2);
    EXPECT_EQ(channelsShown(), "2");
    ui.hover("Channels");
    EXPECT_TRUE(ui.showsRun("Stop the CSV recording to change the number of channels.")) << ui.screen();

    ui.click("Stop CSV Recording");
    EXPECT_FALSE(isCSVRecording());
    ui.frame();
    stepChannels('+');
    EXPECT_EQ(getNumberOfChannels(), 3);
    ui.hover("Channels");
    EXPECT_FALSE(ui.shows("Stop the CSV recording")) << ui.screen();
}

TEST_F(ReceptionPanels, WithoutChannelsTheSectionAsksForThemAndStartDoesNothing)
{
    useTimestampedName(true);
    EXPECT_TRUE(ui.showsRun("Set number of channels in Data Reception Settings first")) << ui.screen();
    EXPECT_FALSE(ui.shows("Configure Channel Names"));
    startRecording();
    EXPECT_FALSE(isCSVRecording());
    EXPECT_FALSE(ui.shows("Recording Started"));
    EXPECT_FALSE(ui.shows("Recording Failed"));
    EXPECT_TRUE(ui.showsRun("Not recording")) << ui.screen();
    EXPECT_TRUE(std::filesystem::is_empty(ui.workingDirectory()));
}

TEST_F(ReceptionPanels, ARecordingGetsTheTypedNameAndTheColumnNamesOfTheConfiguredChannels)
{
    typeChannels("2");
    useTimestampedName(false);
    typeFileName("bench run");
    openNameEditor();
    EXPECT_TRUE(ui.showsRun("Channel Names (2 channels):")) << ui.screen();
    EXPECT_TRUE(ui.showsRun("Channel 1") && ui.showsRun("Channel 2")) << ui.screen();
    EXPECT_FALSE(ui.showsRun("Channel 3"));
    typeColumnName("Channel 1", "Temp");
    typeColumnName("Channel 2", ""); // an empty name is passed on as it is

    startRecording();
    ASSERT_TRUE(isCSVRecording()) << ui.screen();
    EXPECT_TRUE(ui.showsRun("CSV recording started successfully!")) << ui.screen();
    ui.click("OK");
    EXPECT_TRUE(ui.showsRun("Recording to: bench run")) << ui.screen();
    EXPECT_TRUE(ui.shows("Data points recorded: 0")) << ui.screen();
    EXPECT_TRUE(ui.shows("REC"));
    writeCSVDataRow(0.5, {1.0f, 2.0f});
    writeCSVDataRow(0.75, {3.0f, 4.0f});
    ui.frame();
    EXPECT_TRUE(ui.shows("Data points recorded: 2")) << ui.screen();

    ui.click("Stop CSV Recording");
    ui.frame();
    EXPECT_TRUE(ui.showsRun("Not recording")) << ui.screen();
    EXPECT_THAT(fileLines("bench run"), testing::ElementsAre("Timestamp,Temp,", "0.500000,1.000000,2.000000",
                                                             "0.750000,3.000000,4.000000"));

    // One channel fewer: its field goes, and the next recording gets one name. The typed name is taken
    // now: the recording goes to the next free one, which the status shows, and the first file stays.
    typeChannels("1");
    EXPECT_FALSE(ui.showsRun("Channel 2")) << ui.screen();
    startRecording();
    ui.click("OK");
    EXPECT_TRUE(ui.showsRun("Recording to: bench run_2")) << ui.screen();
    ui.click("Stop CSV Recording");
    EXPECT_THAT(fileLines("bench run_2"), testing::ElementsAre("Timestamp,Temp"));
    EXPECT_EQ(fileLines("bench run").size(), 3u);
}

// A recording the disk stops does not look like one the user stopped: the reason stays in the section
// until the next Start.
TEST_F(ReceptionPanels, WhyARecordingStoppedShowsUntilTheNextStart)
{
    typeChannels("1");
    useTimestampedName(false);
    typeFileName("limited.csv");
    startRecording();
    ASSERT_TRUE(isCSVRecording()) << ui.screen();
    ui.click("OK");
    {
        FileSizeLimit limit(200);
        ASSERT_TRUE(limit.applied());
        while (writeCSVDataRow(0.5, {1.0f}))
        {
        }
    }
    const std::string reason = std::string("Recording stopped: ") + std::strerror(EFBIG);
    ui.frames(2);
    EXPECT_TRUE(ui.showsRun("Not recording")) << ui.screen();
    EXPECT_TRUE(ui.showsRun(reason)) << ui.screen();
    ui.frames(2);
    EXPECT_TRUE(ui.showsRun(reason)) << ui.screen();

    startRecording();
    ASSERT_TRUE(isCSVRecording()) << ui.screen();
    ui.click("OK");
    ui.click("Stop CSV Recording");
    ui.frame();
    EXPECT_TRUE(ui.showsRun("Not recording")) << ui.screen();
    EXPECT_FALSE(ui.shows("Recording stopped")) << ui.screen();
}

TEST_F(ReceptionPanels, AnEmptyNameOpensRecordingFailed)
{
    typeChannels("1");
    useTimestampedName(false);
    typeFileName("");
    startRecording();
    EXPECT_FALSE(isCSVRecording());
    EXPECT_TRUE(ui.showsRun("Failed to start CSV recording!")) << ui.screen();
    EXPECT_TRUE(ui.showsRun("Check if the file can be created and is not in use.")) << ui.screen();
    ui.click("OK");
    ui.frame();
    EXPECT_FALSE(ui.shows("Failed to start CSV recording!")) << ui.screen();
}

TEST_F(ReceptionPanels, ATimestampedRecordingIsNamedFromTheLocalTime)
{
    typeChannels("1");
    useTimestampedName(true);
    const testing::Matcher<std::string> generated = testing::MatchesRegex("velkor_[0-9]{8}_[0-9]{6}\\.csv");
    std::string shown;
    for (const UiHarness::Run& run : ui.runs())
    {
        if (run.text.rfind("Will use: ", 0) == 0)
            shown = run.text.substr(10);
    }
    EXPECT_THAT(shown, generated) << ui.screen();

    startRecording();
    ASSERT_TRUE(isCSVRecording());
    EXPECT_THAT(getCSVCurrentFilename(), generated);
    EXPECT_TRUE(std::filesystem::exists(getCSVCurrentFilename()));
}
} // namespace
