// Serial Terminal.
//
// The window shows value lines, one per dashboard frame (the newest value of every channel), not the
// received bytes themselves: the bytes belong to the reader thread and its row parser. The lines live in
// a ring of 10..1000 lines that Clear empties and Save appends to "serial_log.txt".
//
// Index of this file:
// [SECTION] Pause flag
// [SECTION] Line ring
// [SECTION] Sending
// [SECTION] Saving the log
// [SECTION] Terminal window
#include "serialTerminal.h"

#include "channelStore.h"
#include "dockSpaceId.h"
#include "iconGlyphs.h"
#include "serialLink.h"

#include <imgui.h>
#include <imgui_dock.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

//-----------------------------------------------------------------------------
// [SECTION] Pause flag
//-----------------------------------------------------------------------------
// Written on the main thread, read by the reader thread at every turn: a single atomic value.

std::atomic<bool> pauseIncomingData{false};

bool isDataReceptionPaused()
{
    return pauseIncomingData.load();
}

//-----------------------------------------------------------------------------
// [SECTION] Line ring
//-----------------------------------------------------------------------------
// Until the ring first wraps the lines are stored oldest first and currentLineIndex is 0. Once it has
// wrapped it holds exactly maxSerialDataLines lines and the oldest one sits at currentLineIndex, which
// the next line overwrites.

static std::vector<std::string> serialDataLines;
static size_t maxSerialDataLines = 100;
static size_t currentLineIndex = 0;
static bool bufferWrapped = false;

static void prv_addLineToBuffer(const std::string& line)
{
    if (serialDataLines.size() < maxSerialDataLines)
    {
        serialDataLines.push_back(line);
        return;
    }
    serialDataLines[currentLineIndex] = line;
    currentLineIndex = (currentLineIndex + 1) % maxSerialDataLines;
    bufferWrapped = true;
}

// Every line, oldest first, each followed by a line feed.
static std::string prv_getBufferContent()
{
    std::string text;
    if (serialDataLines.empty())
        return text;
    text.reserve(serialDataLines.size() * 50);
    const size_t start = bufferWrapped ? currentLineIndex : 0;
    for (size_t n = 0; n < serialDataLines.size(); ++n)
    {
        text += serialDataLines[(start + n) % serialDataLines.size()];
        text += '\n';
    }
    return text;
}

static void prv_clearBuffer()
{
    serialDataLines.clear();
    currentLineIndex = 0;
    bufferWrapped = false;
}

// Keeps the newest lines, as many as the new limit, in time order.
static void prv_setBufferLimit(size_t limit)
{
    maxSerialDataLines = limit;
    if (bufferWrapped)
        std::rotate(serialDataLines.begin(), serialDataLines.begin() + currentLineIndex,
                    serialDataLines.end());
    if (serialDataLines.size() > limit)
        serialDataLines.erase(serialDataLines.begin(), serialDataLines.end() - limit);
    currentLineIndex = 0;
    bufferWrapped = false;
}

// The newest stored value of every channel, "%.4f " each; an empty line while channels are configured
// but hold no value. The mutex is held only for reading the store.
static void prv_LogFloatDataWithImGui()
{
    std::string line;
    {
        std::lock_guard<std::mutex> lock(bufferMutex);
        if (channelsData.empty())
            return;
        for (const std::vector<float>& channel : channelsData)
        {
            if (channel.empty())
                continue;
            char value[64];
            std::snprintf(value, sizeof value, "%.4f ", channel.back());
            line += value;
        }
    }
    prv_addLineToBuffer(line);
}

//-----------------------------------------------------------------------------
// [SECTION] Sending
//-----------------------------------------------------------------------------

static std::string txInput;
static char txBuf[512];
static bool txAppendCR = true;
static bool txAppendLF = true;
static bool txHexMode = false;

// Whitespace-separated tokens of one or two characters, each read as a hexadecimal byte. strtol reads
// as far as it can, so "7z" is 0x07 and "0x" is 0x00; a token it cannot start on ("G1"), a negative one
// or a longer one fails the whole text, and so does a text without any token.
static bool parseHexString(const std::string& text, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    size_t pos = 0;
    while (pos < text.size())
    {
        // The classification functions take the byte as unsigned char: a UTF-8 byte is 0x80 or above and
        // would be a negative char on platforms where char is signed.
        if (std::isspace(static_cast<unsigned char>(text[pos])))
        {
            ++pos;
            continue;
        }
        const size_t start = pos;
        while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
        if (pos - start > 2)
            return false;

        const std::string token = text.substr(start, pos - start);
        char* end = nullptr;
        const long value = std::strtol(token.c_str(), &end, 16);
        if (end == token.c_str() || value < 0 || value > 255)
            return false;
        bytes.push_back(static_cast<unsigned char>(value));
    }
    return !bytes.empty();
}

bool serialTerminalSend(const std::string& text, bool appendCR, bool appendLF, bool hexMode)
{
    if (text.empty())
        return false;

    if (hexMode)
    {
        std::vector<unsigned char> bytes;
        if (!parseHexString(text, bytes))
            return false;
        if (appendCR)
            bytes.push_back('\r');
        if (appendLF)
            bytes.push_back('\n');
        return writeSerialData(bytes.data(), bytes.size()) == CODE_SUCCESS;
    }

    std::string line = text;
    if (appendCR)
        line += '\r';
    if (appendLF)
        line += '\n';
    return writeSerialString(line) == CODE_SUCCESS;
}

//-----------------------------------------------------------------------------
// [SECTION] Saving the log
//-----------------------------------------------------------------------------

static std::string lastSaveMessage;
static double lastSaveTime = 0.0;
static bool lastSaveOk = false;

// Appends the ring's lines to "serial_log.txt" in the working directory. A write that fails after the
// file opened (a full disk) is reported like a failed open: the stream is checked after it is closed,
// when everything buffered has been handed to the system.
static void prv_saveLog()
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::current_path(error);
    path = error ? std::filesystem::path("serial_log.txt") : path / "serial_log.txt";

    errno = 0;
    std::ofstream file(path, std::ios::app);
    if (file.is_open())
    {
        file << prv_getBufferContent();
        file.close();
    }
    const int reason = errno != 0 ? errno : EIO;
    lastSaveOk = !file.fail();
    if (lastSaveOk)
        lastSaveMessage = "Saved to " + path.string();
    else
        lastSaveMessage = std::string("Save failed: ") + std::strerror(reason);
    lastSaveTime = ImGui::GetTime();
}

//-----------------------------------------------------------------------------
// [SECTION] Terminal window
//-----------------------------------------------------------------------------

static int newBufferSize = 0;
static bool newBufferSizeSet = false;

static void prv_bufferConfigPopup()
{
    if (!ImGui::BeginPopup("BufferConfig"))
        return;
    ImGui::Text("Buffer Size Configuration");
    ImGui::Separator();

    // Taken from the limit the first time only: afterwards the field keeps what was typed, across
    // Cancel and later openings.
    if (!newBufferSizeSet)
    {
        newBufferSize = static_cast<int>(maxSerialDataLines);
        newBufferSizeSet = true;
    }
    ImGui::InputInt("Max Lines", &newBufferSize, 10, 100);
    newBufferSize = std::clamp(newBufferSize, 10, 1000);

    if (ImGui::Button("Apply"))
    {
        prv_setBufferLimit(static_cast<size_t>(newBufferSize));
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel"))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

static void prv_imGuiSerialTerminal()
{
    ImGui::SetNextWindowSize(ImVec2(500, 300), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowDockID(getDockSpaceId(), ImGuiCond_FirstUseEver);
    // The contents are submitted even while the window is hidden behind another tab: the ring and the
    // send field keep their state either way.
    ImGui::Begin("Serial Terminal");

    const float halfWidth = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) * 0.5f;
    if (ImGui::Button(ICON_FA_PLAY " Play", ImVec2(halfWidth, 0)))
        pauseIncomingData.store(false);
    ImGui::SameLine(0.0f, 10.0f);
    if (ImGui::Button(ICON_FA_STOP " Stop", ImVec2(halfWidth, 0)))
        pauseIncomingData.store(true);

    ImGui::Separator();

    std::snprintf(txBuf, sizeof txBuf, "%s", txInput.c_str());
    ImGui::SetNextItemWidth(-FLT_MIN);
    const bool enterPressed =
        ImGui::InputText("##tx", txBuf, sizeof txBuf, ImGuiInputTextFlags_EnterReturnsTrue);
    txInput = txBuf;
    if (enterPressed)
        serialTerminalSend(txInput, txAppendCR, txAppendLF, txHexMode);

    if (ImGui::Button(ICON_FA_PAPER_PLANE " Send", ImVec2(80, 0)))
        serialTerminalSend(txInput, txAppendCR, txAppendLF, txHexMode);
    ImGui::SameLine();
    ImGui::Checkbox("CR", &txAppendCR);
    ImGui::SameLine();
    ImGui::Checkbox("LF", &txAppendLF);
    ImGui::SameLine();
    ImGui::Checkbox("Hex", &txHexMode);

    if (ImGui::Button(ICON_FA_TRASH " Clear", ImVec2(80, 0)))
        prv_clearBuffer();
    ImGui::SameLine();
    if (ImGui::Button(ICON_FA_FLOPPY_O " Save", ImVec2(80, 0)))
        prv_saveLog();

    ImGui::Separator();

    if (lastSaveTime > 0.0 && ImGui::GetTime() - lastSaveTime < 3.0)
    {
        const ImVec4 colour = lastSaveOk ? ImVec4(0.4f, 0.9f, 0.5f, 1.0f) : ImVec4(0.95f, 0.4f, 0.4f, 1.0f);
        ImGui::TextColored(colour, "%s", lastSaveMessage.c_str());
    }

    ImGui::Text("Buffer: %zu/%zu lines", serialDataLines.size(), maxSerialDataLines);
    ImGui::SameLine();
    if (ImGui::Button("Config"))
        ImGui::OpenPopup("BufferConfig");
    prv_bufferConfigPopup();

    ImGui::Separator();

    ImGui::BeginChild("ScrollingRegion", ImVec2(0, -ImGui::GetTextLineHeightWithSpacing()), false,
                      ImGuiWindowFlags_HorizontalScrollbar);
    const std::string content = prv_getBufferContent();
    ImGui::TextUnformatted(content.data(), content.data() + content.size());
    // Follows the newest line while the view is at the bottom; a user who scrolled up keeps the place.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY())
        ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();

    ImGui::End();
}

void serialTerminal()
{
    prv_LogFloatDataWithImGui();
    prv_imGuiSerialTerminal();
}
