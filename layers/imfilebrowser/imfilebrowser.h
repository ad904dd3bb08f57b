// A file dialog for Dear ImGui 1.86: `ImGui::FileBrowser`, a modal window that lists one folder and lets the
// user pick a file (or, with the flag, a folder) in it.
//
// Include this after <imgui.h>. Make one object, set its title, type filters and start folder once, call
// `Open()` when the user asks for it and `Display()` in every frame (it draws only while the dialog is open),
// and look at `HasSelected()` after `Display()`: `GetSelected()` then gives the chosen path, which stays until
// `ClearSelected()`.
//
// What the window shows: the current folder as a row of buttons, one per path component (a click goes there;
// a path wider than the window wraps), a "*" button that reads the folder again and, with
// ImGuiFileBrowserFlags_CreateNewDir, a "+" button that makes a new folder; the listing with ".." first, then
// the folders ("[D] ") and the files ("[F] ") that pass the current type filter, each sorted by name; with
// ImGuiFileBrowserFlags_EnterNewFilename a field for a file name that need not exist yet; " ok ", "cancel"
// and the type filter list. A click selects an entry, a double click enters a folder or confirms a file. A
// folder that cannot be listed shows why in the listing.
//
// The folder is read when the dialog opens and when the user moves or asks for it, not in every frame; only
// the rows in view are drawn, so folders of many thousand entries stay smooth. Nothing here throws: every
// file-system call takes an error code, and entries that cannot be examined (broken links, names that are
// not valid UTF-8) are listed as well as can be (shown with "?" for bytes that are not UTF-8) or, with
// ImGuiFileBrowserFlags_SkipItemsCausingError, left out.
//
// Main thread only, inside the interface frame.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using ImGuiFileBrowserFlags = std::uint32_t;

enum ImGuiFileBrowserFlags_ : std::uint32_t
{
    ImGuiFileBrowserFlags_SelectDirectory = 1 << 0,   // pick a folder instead of a file
    ImGuiFileBrowserFlags_EnterNewFilename = 1 << 1,  // a field for typing a file name
    ImGuiFileBrowserFlags_NoModal = 1 << 2,           // accepted; the dialog is always modal here
    ImGuiFileBrowserFlags_NoTitleBar = 1 << 3,        // window without a title bar
    ImGuiFileBrowserFlags_NoStatusBar = 1 << 4,       // no line for error messages under the buttons
    ImGuiFileBrowserFlags_CloseOnEsc = 1 << 5,        // Escape closes the dialog without a selection
    ImGuiFileBrowserFlags_CreateNewDir = 1 << 6,      // a button that makes a new folder
    ImGuiFileBrowserFlags_MultipleSelection = 1 << 7, // accepted; one entry is selected at a time here
    ImGuiFileBrowserFlags_HideRegularFiles = 1 << 8,  // list folders only
    ImGuiFileBrowserFlags_ConfirmOnEnter = 1 << 9,    // Enter confirms, as " ok " does
    ImGuiFileBrowserFlags_SkipItemsCausingError = 1 << 10, // leave out entries that cannot be examined
    ImGuiFileBrowserFlags_EditPathString = 1 << 11,   // accepted; the path is edited through its buttons
};

namespace ImGui
{

class FileBrowser
{
public:
    // An empty `defaultDirectory` stands for the working directory.
    explicit FileBrowser(ImGuiFileBrowserFlags flags = 0, std::filesystem::path defaultDirectory = {});

    void SetWindowPos(int x, int y);
    void SetWindowSize(int width, int height);
    void SetTitle(std::string title);

    void Open();
    void Close();
    bool IsOpened() const { return opened; }
    // Draws the dialog while it is open; call it in every frame.
    void Display();

    bool HasSelected() const { return hasSelected; }
    std::filesystem::path GetSelected() const;
    std::vector<std::filesystem::path> GetMultiSelected() const;
    void ClearSelected();

    // Goes to a folder (relative paths against the working directory; empty means the working directory).
    // False, and the current folder kept, when `directory` is not a folder.
    bool SetDirectory(const std::filesystem::path& directory = {});
    bool SetPwd(const std::filesystem::path& directory = {}) { return SetDirectory(directory); }
    const std::filesystem::path& GetDirectory() const { return pwd; }
    const std::filesystem::path& GetPwd() const { return pwd; }

    // Type filters such as {".obj", ".stl"}: a file is listed when its name ends with the current one,
    // compared without regard to case; ".*" lists every file. An empty list lists every file.
    void SetTypeFilters(const std::vector<std::string>& filters);
    void SetFileFilters(const std::vector<std::string>& filters) { SetTypeFilters(filters); }
    void SetCurrentTypeFilterIndex(int index);
    void SetInputName(std::string_view name);

private:
    struct Entry
    {
        std::filesystem::path name; // as the file system has it
        std::string label;          // "[D] " or "[F] " and the name as it can be shown
        std::string sortKey;        // the name in lower case
        bool isDirectory = false;
    };

    void readDirectory();
    void applyFilter();
    bool passesFilter(const std::string& name) const;
    void enter(const std::filesystem::path& directory);
    void confirm();
    void select(const std::filesystem::path& path);
    void drawPathBar();
    void drawNewFolderPopup();
    void drawListing(float footerHeight);
    void drawFooter();

    ImGuiFileBrowserFlags flags = 0;
    std::string title = "file browser";
    ImVec2 windowPos = ImVec2(-1, -1); // negative: centred on the display
    ImVec2 windowSize = ImVec2(700, 450);

    bool opened = false;
    bool openRequested = false;
    bool closeRequested = false;

    std::filesystem::path pwd;
    std::vector<Entry> entries;  // the whole folder, folders first
    std::vector<int> shown;      // indices into `entries` that pass the filter
    std::string listingError;    // why the folder could not be (fully) read
    std::string statusMessage;   // the last failed action
    int selectedRow = -1;        // index into `shown`, -1 none, -2 the ".." row

    std::vector<std::string> typeFilters;
    int currentFilter = 0;

    char inputName[512] = {};
    char newFolderName[256] = {};

    bool hasSelected = false;
    std::filesystem::path selected;
};

} // namespace ImGui
