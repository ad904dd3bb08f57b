// Serial Communication Settings.
//
// An immediate-mode panel: its choices are statics of this file, compiled-in at every start and never
// saved. The device list is read from /dev afresh in every frame that draws the selectors, and the chosen
// device is remembered by its name: devices come and go and the list's order changes with them, and the
// port opened must be the one the user chose, never whatever now stands in its place.
//
// Index of this file:
// [SECTION] Port-open and read-error flags
// [SECTION] Device listing
// [SECTION] Selectors
// [SECTION] Opening and closing
#include "serialSettings.h"

#include "channelStore.h"
#include "lineWriter.h"
#include "serialLink.h"

#include <imgui.h>

#include <algorithm>
#include <dirent.h>
#include <iostream>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

//-----------------------------------------------------------------------------
// [SECTION] Port-open and read-error flags
//-----------------------------------------------------------------------------
// Written on the main thread, read by the reader thread without a lock: single atomic values.

std::atomic<bool> portOpened{false};
std::atomic<bool> errorInSerialReadings{false};

bool isSerialPortOpened()
{
    return portOpened.load();
}

void serialReadingsError()
{
    errorInSerialReadings.store(true);
}

// The line settings handed to openCOMPort, and the combo positions that chose them. Position and value
// change together on a pick, so they stay in step from their common defaults.
static uint32_t baudRate = 9600;
static uint8_t stopBits = 0;
static uint8_t parity = 0;
// The chosen device's name, empty while none is chosen. Until the user first has a choice, the first
// listed device is offered; once a chosen device has gone from the list nothing is chosen until the user
// picks again.
static std::string selectedComPortName;
static bool comPortChoiceLost = false;
// The device the open port was opened on, for the status line.
static std::string openComPortName;
static int baudRateIndex = 0;
static int stopBitsIndex = 0;
static int parityIndex = 0;
// Result of the last open attempt: chooses the failure text under the open button.
static BrelmCode_t openComCode = CODE_SUCCESS;

//-----------------------------------------------------------------------------
// [SECTION] Device listing
//-----------------------------------------------------------------------------

// Every entry of /dev whose name begins with "tty" and that is (or, through a symbolic link, leads to) a
// character device, in the order the directory yields them.
static std::vector<std::string> prv_getAvailableCOMPorts()
{
    static const char* const kDeviceDirectory = "/dev";
    std::vector<std::string> ports;
    DIR* directory = opendir(kDeviceDirectory);
    if (directory == nullptr)
    {
        writeLine(std::cerr, std::string("Error opening directory: ") + kDeviceDirectory);
        return ports;
    }
    while (const dirent* entry = readdir(directory))
    {
        const std::string name = entry->d_name;
        if (name.rfind("tty", 0) != 0)
            continue;
        struct stat info;
        const std::string path = std::string(kDeviceDirectory) + "/" + name;
        if (stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode))
            ports.push_back(name);
    }
    closedir(directory);
    return ports;
}

//-----------------------------------------------------------------------------
// [SECTION] Selectors
//-----------------------------------------------------------------------------

static BrelmCode_t prv_selectPortNumber(std::string* portName)
{
    const std::vector<std::string> ports = prv_getAvailableCOMPorts();
    if (ports.empty())
    {
        ImGui::Text("No COM ports available.");
        if (!selectedComPortName.empty())
            comPortChoiceLost = true;
        selectedComPortName.clear();
        return CODE_NO_PORTS;
    }
    const bool listed = std::find(ports.begin(), ports.end(), selectedComPortName) != ports.end();
    if (!selectedComPortName.empty() && !listed)
    {
        comPortChoiceLost = true;
        selectedComPortName.clear();
    }
    if (selectedComPortName.empty() && !comPortChoiceLost)
        selectedComPortName = ports.front();

    ImGui::SetNextItemWidth(150);
    if (ImGui::BeginCombo("COM Port", selectedComPortName.c_str()))
    {
        for (const std::string& port : ports)
        {
            const bool selected = port == selectedComPortName;
            if (ImGui::Selectable(port.c_str(), selected))
            {
                selectedComPortName = port;
                comPortChoiceLost = false;
            }
            if (selected)
                ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    *portName = selectedComPortName;
    return CODE_SUCCESS;
}

// One setting combo: stores the picked item's value, nothing while nothing is picked.
template <typename Value, int N>
static void prv_settingCombo(const char* label, const char* const (&items)[N], const Value (&values)[N],
                             int* index, Value* value)
{
    ImGui::SetNextItemWidth(150);
    if (ImGui::Combo(label, index, items, N) && *index >= 0 && *index < N)
        *value = values[*index];
}

static void prv_selectBaudRate(unsigned int* rate)
{
    static const char* const items[] = {"9600", "19200", "38400", "57600", "115200"};
    static const unsigned int values[] = {9600, 19200, 38400, 57600, 115200};
    prv_settingCombo("Baud Rate", items, values, &baudRateIndex, rate);
}

// "1.5" gives one stop bit: the terminal interface knows one or two only.
static void prv_selectStopBits(unsigned char* code)
{
    static const char* const items[] = {"1", "1.5", "2"};
    static const unsigned char values[] = {0, 1, 2};
    prv_settingCombo("Stop Bits", items, values, &stopBitsIndex, code);
}

static void prv_selectParity(unsigned char* code)
{
    static const char* const items[] = {"None", "Even", "Odd"};
    static const unsigned char values[] = {0, 1, 2};
    prv_settingCombo("Parity", items, values, &parityIndex, code);
}

static BrelmCode_t prv_configurePort(std::string* portName, unsigned int* rate, unsigned char* stopBitsCode,
                                     unsigned char* parityCode)
{
    const BrelmCode_t selectorCode = prv_selectPortNumber(portName);
    prv_selectBaudRate(rate);
    prv_selectStopBits(stopBitsCode);
    prv_selectParity(parityCode);
    return selectorCode;
}

//-----------------------------------------------------------------------------
// [SECTION] Opening and closing
//-----------------------------------------------------------------------------

// The flag is cleared and the port closed while bufferMutex is held, so that no pass stores rows between
// the two. Closing also takes the reader's port lock (closeCOMPort), which a pass holds from its test of
// the flag to the end of its read, so no pass reads a port that is being closed.
static void prv_closePort()
{
    std::lock_guard<std::mutex> lock(bufferMutex);
    portOpened.store(false);
    closeCOMPort();
}

static void prv_managePort(std::string* portName, unsigned int* rate, unsigned char* stopBitsCode,
                           unsigned char* parityCode, BrelmCode_t* selectorCode)
{
    if (portOpened.load())
    {
        // Beside the button, so the sections below stay where they were.
        const bool closeClicked = ImGui::Button("Close COM Port");
        ImGui::SameLine();
        ImGui::Text("Port open: %s", openComPortName.c_str());
        // A raised read error closes the port without a click; the flag stays up so that the closed
        // panel says why.
        if (closeClicked || errorInSerialReadings.load())
            prv_closePort();
        return;
    }
    if (*selectorCode != CODE_SUCCESS)
        return;
    // The chosen device went away: no other device is opened in its place.
    if (portName->empty())
    {
        ImGui::Text("Choose a COM port.");
        return;
    }

    if (errorInSerialReadings.load())
        ImGui::Text("Error while trying to read.");
    if (ImGui::Button("Open COM Port"))
    {
        openComCode = openCOMPort(*portName, *rate, *stopBitsCode, *parityCode);
        if (openComCode == CODE_SUCCESS)
        {
            // Opened before the flag goes up, so the reader never sees a flag without a port.
            openComPortName = *portName;
            portOpened.store(true);
            errorInSerialReadings.store(false);
        }
    }
    else if (openComCode == CODE_OPEN_FAILED)
    {
        ImGui::Text("Failed to open serial port");
    }
    else if (openComCode == CODE_CONFIG_FAILED)
    {
        ImGui::Text("Error setting serial port state");
    }
}

void serialComSettings()
{
    std::string portName;
    BrelmCode_t selectorCode = CODE_SUCCESS;
    if (!ImGui::CollapsingHeader("Serial Communication Settings", ImGuiTreeNodeFlags_DefaultOpen))
        return;
    if (!portOpened.load())
        selectorCode = prv_configurePort(&portName, &baudRate, &stopBits, &parity);
    prv_managePort(&portName, &baudRate, &stopBits, &parity, &selectorCode);
}
