// Data Reception Settings.
//
// Index of this file:
// [SECTION] Channel count
// [SECTION] Data Reception Settings section
#include "dataReceptionSettings.h"

#include "csvRecorder.h"

#include <imgui.h>

#include <algorithm>
#include <atomic>

//-----------------------------------------------------------------------------
// [SECTION] Channel count
//-----------------------------------------------------------------------------
// Written on the main thread, read by the reader thread once per pass: a single atomic value.

static std::atomic<int> numChannels{0};

int getNumberOfChannels()
{
    return numChannels.load();
}

void setNumberOfChannels(int count)
{
    numChannels.store(std::clamp(count, 0, 3));
}

//-----------------------------------------------------------------------------
// [SECTION] Data Reception Settings section
//-----------------------------------------------------------------------------

static void prv_channelSelection()
{
    ImGui::Text("Number of channels:");

    // A recording's header fixes its columns: a count changed under it would write rows of another
    // width (or, at 0, no values at all). The field comes back once the recording stops.
    const bool recording = isCSVRecording();
    int count = numChannels.load();
    ImGui::BeginDisabled(recording);
    ImGui::SetNextItemWidth(150);
    ImGui::InputInt("Channels", &count, 1, 100);
    ImGui::EndDisabled();
    if (recording)
    {
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
            ImGui::SetTooltip("Stop the CSV recording to change the number of channels.");
        return;
    }
    setNumberOfChannels(count);
}

void dataReceptionSettings()
{
    if (ImGui::CollapsingHeader("Data Reception Settings", ImGuiTreeNodeFlags_DefaultOpen))
        prv_channelSelection();
}
