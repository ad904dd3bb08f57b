// Live View Settings.
//
// The store's values are file-local: the panel that edits them lives in this file too, everyone else
// reads them through the getters. Every run starts from the defaults below; nothing is saved.
//
// Index of this file:
// [SECTION] History length
// [SECTION] Channel labels and plot switches
// [SECTION] Cursor and display options
// [SECTION] Live View Settings section
#include "viewerSettings.h"

#include "dataReceptionSettings.h"

#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_map>

//-----------------------------------------------------------------------------
// [SECTION] History length
//-----------------------------------------------------------------------------
// Written on the main thread, read by the reader thread at every append: a single atomic value.

static std::atomic<int> bufferDataSize{kDefaultBufferSize};

int viewerDataSize()
{
    return bufferDataSize.load();
}

void setViewerDataSize(int size)
{
    bufferDataSize.store(std::clamp(size, 0, 10000));
}

//-----------------------------------------------------------------------------
// [SECTION] Channel labels and plot switches
//-----------------------------------------------------------------------------
// Main thread only. The panel sizes the label list to the channel count each frame it draws it, so the
// list stays empty until the panel has been drawn with channels configured.

static std::vector<std::string> dataLabels;
static bool channelVisibility[3] = {false, false, false};

std::vector<std::string> resolveDuplicateChannelNames(const std::vector<std::string>& labels)
{
    std::vector<std::string> names = labels;
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (names[i].empty())
            names[i] = "Channel " + std::to_string(i + 1);
    }

    std::unordered_map<std::string, int> occurrences;
    for (const std::string& name : names)
        ++occurrences[name];

    // One pass only: a numbered name that happens to equal another entry is left as it is.
    std::unordered_map<std::string, int> seen;
    for (std::string& name : names)
    {
        if (occurrences[name] > 1)
        {
            const int k = ++seen[name];
            name += " (" + std::to_string(k) + ")";
        }
    }
    return names;
}

// The views name their windows, legend entries and axes after the labels, and the interface library reads
// "##" in a name as the start of a hidden identifier ("###": the rest alone is the identifier). A label
// "x###" would show as "x" and share its window and legend entry with "y###", so two marks never stand
// together in a display label: a space goes between them.
static std::string prv_withoutIdentifierMarks(const std::string& label)
{
    std::string shown;
    shown.reserve(label.size());
    for (const char c : label)
    {
        if (c == '#' && !shown.empty() && shown.back() == '#')
            shown += ' ';
        shown += c;
    }
    return shown;
}

void getDataLabels(std::vector<std::string>& labels)
{
    std::vector<std::string> shown;
    shown.reserve(dataLabels.size());
    for (const std::string& label : dataLabels)
        shown.push_back(prv_withoutIdentifierMarks(label));
    // Numbered after the marks are parted, so that two labels that differ only there stay apart.
    labels = resolveDuplicateChannelNames(shown);
}

void getChannelVisibility(std::vector<bool>& visibility)
{
    visibility.clear();
    visibility.insert(visibility.end(), std::begin(channelVisibility), std::end(channelVisibility));
}

//-----------------------------------------------------------------------------
// [SECTION] Cursor and display options
//-----------------------------------------------------------------------------

static bool enableCursors = false;
static bool useDualCursors = false;
static bool showIntersectionDots = true;
static bool showChannelStatistics = false;

void getCursorSettings(bool& cursorsEnabled, bool& dualCursors, bool& intersectionDots)
{
    cursorsEnabled = enableCursors;
    dualCursors = useDualCursors;
    intersectionDots = showIntersectionDots;
}

bool isChannelStatisticsEnabled()
{
    return showChannelStatistics;
}

//-----------------------------------------------------------------------------
// [SECTION] Live View Settings section
//-----------------------------------------------------------------------------

// The length being typed (or stepped with a held button), kept from frame to frame until the field is
// left: the field hands back the number of every keystroke, and storing "1", "15" and "150" on the way to
// 1500 would trim the history to one row before the user has finished typing.
static bool editingDataSize = false;
static long long editedDataSize = 0;

static void prv_imGuiSetDataSizeWidget()
{
    ImGui::Text("Data Size (max 10,000): ");
    // Edited as a 64-bit copy: the field reads typed text into the width it edits, and an int would
    // take a typed 4294967301 as 5 instead of a number past the top of the range.
    long long size = editingDataSize ? editedDataSize : bufferDataSize.load();
    const long long step = 1;
    const long long fastStep = 100;
    ImGui::SetNextItemWidth(150);
    ImGui::InputScalar("##DataSize", ImGuiDataType_S64, &size, &step, &fastStep);
    editingDataSize = ImGui::IsItemActive(); // the text field or one of its step buttons
    if (editingDataSize)
    {
        editedDataSize = size;
        return;
    }
    // Clamped in the frame the field is left: the reader never sees a length outside 0..10000.
    setViewerDataSize(static_cast<int>(std::clamp(size, 0LL, 10000LL)));
}

static void prv_dataLabels()
{
    ImGui::Text("Channel Configuration:");
    const int count = getNumberOfChannels();
    if (dataLabels.size() != static_cast<size_t>(count))
        dataLabels.resize(static_cast<size_t>(count));

    const int rows = std::min(count, 3);
    for (int i = 0; i < rows; ++i)
    {
        ImGui::BeginGroup();
        const std::string visibleId = "Show Individual Plot##Visible" + std::to_string(i);
        ImGui::Checkbox(visibleId.c_str(), &channelVisibility[i]);

        // Rebuilt from the stored label every frame, so an edit is stored in the frame it is made.
        char label[256];
        const size_t length = std::min(dataLabels[i].size(), sizeof label - 1);
        std::memcpy(label, dataLabels[i].data(), length);
        label[length] = '\0';
        const std::string fieldId = "Data " + std::to_string(i + 1);
        ImGui::SetNextItemWidth(200);
        if (ImGui::InputText(fieldId.c_str(), label, sizeof label))
            dataLabels[i] = label;
        ImGui::EndGroup();
        if (i + 1 < rows)
            ImGui::Spacing();
    }
}

static void prv_cursorSettings()
{
    ImGui::Text("Data Cursor Settings:");
    ImGui::Checkbox("Enable Cursors", &enableCursors);
    if (enableCursors)
    {
        ImGui::Indent();
        static const char* const modes[] = {"Single Cursor", "Dual Cursors"};
        int mode = useDualCursors ? 1 : 0;
        ImGui::SetNextItemWidth(150);
        if (ImGui::Combo("Cursor Mode", &mode, modes, 2))
            useDualCursors = mode == 1;
        ImGui::TextUnformatted(useDualCursors ? "Time and value differences will be shown in tooltips"
                                              : "Hover over the plot to see cursor with data values");
        ImGui::Checkbox("Show Intersection Dots", &showIntersectionDots);
        if (showIntersectionDots)
        {
            ImGui::Indent();
            ImGui::Text("Small dots will show where cursors intersect data lines");
            ImGui::Unindent();
        }
        ImGui::Unindent();
    }

    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
    ImGui::Text("Display Options:");
    ImGui::Checkbox("Show Channel Statistics", &showChannelStatistics);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("Enable/disable the Channel Statistics window display");
}

void viewerSettings()
{
    if (!ImGui::CollapsingHeader("Live View Settings", ImGuiTreeNodeFlags_DefaultOpen))
        return;
    prv_imGuiSetDataSizeWidget();
    prv_dataLabels();
    ImGui::Separator();
    prv_cursorSettings();
}
