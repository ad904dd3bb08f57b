// CSV Recording Settings.
//
// The fields are statics of this file, compiled-in at every start and never saved. The column names
// belong to the CSV header only; the live views label their channels separately.
#include "csvRecordingSettings.h"

#include "csvRecorder.h"
#include "dataReceptionSettings.h"

#include <imgui.h>

#include <algorithm>

static const char* const kFilenamePrefix = "velkor";
// The panels' warning colour.
static const ImVec4 kWarningColour(1.0f, 0.5f, 0.0f, 1.0f);

static char csvFilename[256] = "velkor.csv";
static char channelNames[3][64] = {"Channel_1", "Channel_2", "Channel_3"};
static bool useTimestampedFilename = true;
static bool showChannelNames = false;

std::string getCSVFilename()
{
    if (useTimestampedFilename)
        return generateTimestampedFilename(kFilenamePrefix);
    return csvFilename;
}

std::vector<std::string> getChannelNames()
{
    const int count = std::min(getNumberOfChannels(), 3);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.emplace_back(channelNames[i]);
    return names;
}

static void prv_filenameSettings()
{
    ImGui::Text("CSV Filename:");
    ImGui::Checkbox("Use timestamped filename", &useTimestampedFilename);
    if (useTimestampedFilename)
    {
        const std::string name = generateTimestampedFilename(kFilenamePrefix);
        ImGui::TextColored(ImVec4(0.7f, 0.7f, 0.7f, 1.0f), "Will use: %s", name.c_str());
    }
    else
    {
        ImGui::InputText("##CSVFilename", csvFilename, sizeof csvFilename);
    }
}

// The editor opens and closes only with its button; fields above the count are hidden, not cleared.
static void prv_channelNameSettings(int count)
{
    if (count < 1)
    {
        ImGui::TextColored(kWarningColour, "Set number of channels in Data Reception Settings first");
        return;
    }
    ImGui::Text("Channel Names (%d channels):", count);
    if (ImGui::Button("Configure Channel Names"))
        showChannelNames = !showChannelNames;
    if (!showChannelNames)
        return;
    ImGui::BeginChild("ChannelNames", ImVec2(0, 150), true);
    for (int i = 0; i < std::min(count, 3); ++i)
    {
        const std::string label = "Channel " + std::to_string(i + 1) + "##";
        ImGui::InputText(label.c_str(), channelNames[i], sizeof channelNames[i]);
    }
    ImGui::EndChild();
}

static void prv_popups()
{
    if (ImGui::BeginPopupModal("Recording Started", nullptr, ImGuiWindowFlags_AlwaysAutoResize))
    {
        ImGui::Text("CSV recording started successfully!");
        if (ImGui::Button("OK", ImVec2(120, 0)))
            ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    if (ImGui::BeginPopupModal("Recording Failed", nullptr, ImGuiWindowFlags_AlwaysAutoResize))
    {
        ImGui::Text("Failed to start CSV recording!");
        ImGui::Text("Check if the file can be created and is not in use.");
        if (ImGui::Button("OK", ImVec2(120, 0)))
            ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
}

void csvRecordingSettings()
{
    if (!ImGui::CollapsingHeader("CSV Recording Settings", ImGuiTreeNodeFlags_DefaultOpen))
        return;

    prv_filenameSettings();
    const int count = getNumberOfChannels();
    prv_channelNameSettings(count);
    ImGui::Separator();

    // Read once: the status lines of a frame with a click still show the state from before it.
    const bool recording = isCSVRecording();
    const std::string stopReason = recording ? std::string() : getCSVStopReason();
    if (!recording)
    {
        if (ImGui::Button("Start CSV Recording", ImVec2(150, 30)) && count >= 1)
        {
            if (startCSVRecording(getCSVFilename(), getChannelNames()))
                ImGui::OpenPopup("Recording Started");
            else
                ImGui::OpenPopup("Recording Failed");
        }
    }
    else if (ImGui::Button("Stop CSV Recording", ImVec2(150, 30)))
    {
        stopCSVRecording();
    }

    if (recording)
    {
        ImGui::TextColored(ImVec4(0.0f, 1.0f, 0.0f, 1.0f), "Recording to: %s",
                           getCSVCurrentFilename().c_str());
        ImGui::Text("Data points recorded: %zu", getCSVRecordedDataPoints());
        ImGui::SameLine();
        ImGui::TextColored(ImVec4(1.0f, 0.0f, 0.0f, 1.0f), "REC");
    }
    else
    {
        ImGui::TextColored(ImVec4(0.7f, 0.7f, 0.7f, 1.0f), "Not recording");
        // A recording that ended on its own (a full disk) must not look like one the user stopped.
        if (!stopReason.empty())
            ImGui::TextColored(kWarningColour, "%s", stopReason.c_str());
    }
    prv_popups();
}
