// The file dialog (see imfilebrowser.h for what it shows and how it is driven). Main thread only, inside
// the interface frame: the folder is read on the calls that open or move the dialog, never in between.
//
// Index of this file:
// [SECTION] Names and small buttons
// [SECTION] Setting up and reading the choice
// [SECTION] Listing
// [SECTION] Choosing
// [SECTION] Drawing
#include "imfilebrowser.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

//-----------------------------------------------------------------------------
// [SECTION] Names and small buttons
//-----------------------------------------------------------------------------

// Bytes that do not form valid UTF-8 become '?', so the font never sees a broken sequence; so do control
// characters, so a name with a line break in it stays on its one row.
static std::string prv_displayName(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    const auto* s = reinterpret_cast<const unsigned char*>(name.data());
    const size_t n = name.size();
    size_t i = 0;
    while (i < n)
    {
        const unsigned char c = s[i];
        size_t length = 0;
        if (c >= 0x20 && c < 0x7F)
            length = 1;
        else if (c >= 0xC2 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF)
            length = 3;
        else if (c >= 0xF0 && c <= 0xF4)
            length = 4;
        bool valid = length > 0 && i + length <= n;
        for (size_t k = 1; valid && k < length; k++)
            valid = (s[i + k] & 0xC0) == 0x80;
        if (valid && length == 3)
            valid = !(c == 0xE0 && s[i + 1] < 0xA0) && !(c == 0xED && s[i + 1] >= 0xA0); // overlong, surrogate
        if (valid && length == 4)
            valid = !(c == 0xF0 && s[i + 1] < 0x90) && !(c == 0xF4 && s[i + 1] >= 0x90);
        if (!valid)
        {
            out += '?';
            i++;
            continue;
        }
        out.append(name, i, length);
        i += length;
    }
    return out;
}

static std::string prv_lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Absolute and without "." or ".." components or a trailing separator; empty on failure.
static fs::path prv_normalise(const fs::path& directory)
{
    std::error_code ec;
    fs::path p = directory.empty() ? fs::current_path(ec) : fs::absolute(directory, ec);
    if (ec)
        return {};
    p = p.lexically_normal();
    if (!p.has_filename() && p != p.root_path())
        p = p.parent_path();
    return p;
}

// The width of a small button showing `text` whole.
static float prv_smallButtonWidth(const std::string& text)
{
    return ImGui::CalcTextSize(text.c_str(), nullptr, false).x + ImGui::GetStyle().FramePadding.x * 2.0f;
}

// Puts the next item of `width` on the line of the last one when it fits there, else starts a new line: a
// deep folder's path bar wraps rather than running the folder shown and the buttons after it off the window.
static void prv_sameLineIfFits(float width, float spacing)
{
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    if (ImGui::GetItemRectMax().x + spacing + width <= right)
        ImGui::SameLine(0, spacing);
}

// A small button showing `text` whole: a label would lose what follows "##" in it (the caller pushes an id).
static bool prv_smallButtonShowingWhole(const std::string& text)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(style.FramePadding.x, 0.0f));
    const ImVec2 textSize = ImGui::CalcTextSize(text.c_str(), nullptr, false);
    const bool clicked = ImGui::Button("##component", ImVec2(prv_smallButtonWidth(text), textSize.y));
    ImGui::PopStyleVar();
    const ImVec2 at = ImGui::GetItemRectMin();
    ImGui::GetWindowDrawList()->AddText(ImVec2(at.x + style.FramePadding.x, at.y), ImGui::GetColorU32(ImGuiCol_Text),
                                        text.c_str());
    return clicked;
}

namespace ImGui
{

//-----------------------------------------------------------------------------
// [SECTION] Setting up and reading the choice
//-----------------------------------------------------------------------------

FileBrowser::FileBrowser(ImGuiFileBrowserFlags flags, fs::path defaultDirectory) : flags(flags)
{
    pwd = prv_normalise(defaultDirectory);
    if (pwd.empty())
        pwd = "/";
}

void FileBrowser::SetWindowPos(int x, int y)
{
    windowPos = ImVec2(static_cast<float>(x), static_cast<float>(y));
}

void FileBrowser::SetWindowSize(int width, int height)
{
    windowSize = ImVec2(static_cast<float>(width), static_cast<float>(height));
}

void FileBrowser::SetTitle(std::string newTitle)
{
    title = std::move(newTitle);
}

void FileBrowser::Open()
{
    opened = true;
    openRequested = true;
    closeRequested = false;
    statusMessage.clear();
    readDirectory();
}

void FileBrowser::Close()
{
    if (opened)
        closeRequested = true;
}

fs::path FileBrowser::GetSelected() const
{
    return hasSelected ? selected : fs::path();
}

std::vector<fs::path> FileBrowser::GetMultiSelected() const
{
    if (!hasSelected)
        return {};
    return {selected};
}

void FileBrowser::ClearSelected()
{
    hasSelected = false;
    selected.clear();
}

bool FileBrowser::SetDirectory(const fs::path& directory)
{
    const fs::path p = prv_normalise(directory);
    std::error_code ec;
    if (p.empty() || !fs::is_directory(p, ec))
        return false;
    enter(p);
    return true;
}

void FileBrowser::SetTypeFilters(const std::vector<std::string>& filters)
{
    typeFilters = filters;
    currentFilter = 0;
    applyFilter();
}

void FileBrowser::SetCurrentTypeFilterIndex(int index)
{
    if (index >= 0 && index < static_cast<int>(typeFilters.size()))
    {
        currentFilter = index;
        applyFilter();
    }
}

void FileBrowser::SetInputName(std::string_view name)
{
    const size_t n = std::min(name.size(), sizeof(inputName) - 1);
    std::memcpy(inputName, name.data(), n);
    inputName[n] = '\0';
}

//-----------------------------------------------------------------------------
// [SECTION] Listing
//-----------------------------------------------------------------------------

void FileBrowser::readDirectory()
{
    entries.clear();
    listingError.clear();
    selectedRow = -1;

    std::error_code ec;
    fs::directory_iterator it(pwd, ec);
    const fs::directory_iterator end;
    for (; !ec && it != end; it.increment(ec))
    {
        std::error_code typeError;
        // Follows links: a link to a folder is a folder; a broken one counts as a file.
        const bool isDirectory = it->is_directory(typeError);
        if (typeError && (flags & ImGuiFileBrowserFlags_SkipItemsCausingError))
            continue;
        Entry entry;
        entry.name = it->path().filename();
        entry.isDirectory = isDirectory && !typeError;
        entry.label = (entry.isDirectory ? "[D] " : "[F] ") + prv_displayName(entry.name.string());
        entry.sortKey = prv_lower(entry.name.string());
        entries.push_back(std::move(entry));
    }
    if (ec)
        listingError = "Cannot read " + prv_displayName(pwd.string()) + ": " + ec.message();

    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.isDirectory != b.isDirectory)
            return a.isDirectory;
        if (a.sortKey != b.sortKey)
            return a.sortKey < b.sortKey;
        return a.name.native() < b.name.native();
    });
    applyFilter();
}

bool FileBrowser::passesFilter(const std::string& name) const
{
    if (typeFilters.empty())
        return true;
    const std::string filter = prv_lower(typeFilters[static_cast<size_t>(currentFilter)]);
    if (filter == ".*")
        return true;
    return name.size() > filter.size() && prv_lower(name.substr(name.size() - filter.size())) == filter;
}

void FileBrowser::applyFilter()
{
    shown.clear();
    selectedRow = -1;
    for (size_t i = 0; i < entries.size(); i++)
    {
        const Entry& entry = entries[i];
        if (entry.isDirectory ||
            (!(flags & ImGuiFileBrowserFlags_HideRegularFiles) && passesFilter(entry.name.string())))
            shown.push_back(static_cast<int>(i));
    }
}

void FileBrowser::enter(const fs::path& directory)
{
    pwd = directory;
    readDirectory();
}

//-----------------------------------------------------------------------------
// [SECTION] Choosing
//-----------------------------------------------------------------------------

void FileBrowser::select(const fs::path& path)
{
    selected = path;
    hasSelected = true;
    closeRequested = true;
    inputName[0] = '\0'; // consumed: the next opening starts with an empty field
}

void FileBrowser::confirm()
{
    const bool pickFolder = (flags & ImGuiFileBrowserFlags_SelectDirectory) != 0;
    // A highlighted folder is entered before a typed name is taken, as a double click would: the name
    // stays in the field for the folder the user goes on to.
    if (selectedRow == -2)
    {
        enter(pwd.parent_path());
        return;
    }
    const Entry* entry =
        selectedRow >= 0 ? &entries[static_cast<size_t>(shown[static_cast<size_t>(selectedRow)])] : nullptr;
    if (entry && entry->isDirectory && !pickFolder)
    {
        enter(pwd / entry->name);
        return;
    }
    if ((flags & ImGuiFileBrowserFlags_EnterNewFilename) && inputName[0] != '\0')
    {
        // A typed name that names a folder ("..", "imu", "imu/deep/") is gone into, as a double click on it
        // would: handed back as the chosen file, a folder could only fail to open.
        const fs::path typed = pwd / inputName;
        std::error_code ec;
        if (!pickFolder && fs::is_directory(typed, ec))
        {
            const fs::path folder = prv_normalise(typed);
            if (!folder.empty())
            {
                inputName[0] = '\0';
                enter(folder);
                return;
            }
        }
        select(typed);
        return;
    }
    if (entry)
    {
        select(pwd / entry->name);
        return;
    }
    if (pickFolder)
        select(pwd);
}

//-----------------------------------------------------------------------------
// [SECTION] Drawing
//-----------------------------------------------------------------------------

void FileBrowser::Display()
{
    if (!opened)
        return;

    const std::string label = title + "##filebrowser";
    ImGui::PushID(this);
    if (openRequested)
    {
        ImGui::OpenPopup(label.c_str());
        openRequested = false;
    }

    const ImGuiIO& io = ImGui::GetIO();
    if (windowPos.x < 0 || windowPos.y < 0)
        ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Appearing,
                                ImVec2(0.5f, 0.5f));
    else
        ImGui::SetNextWindowPos(windowPos, ImGuiCond_Appearing);
    ImGui::SetNextWindowSize(windowSize, ImGuiCond_Appearing);

    ImGuiWindowFlags windowFlags = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings;
    if (flags & ImGuiFileBrowserFlags_NoTitleBar)
        windowFlags |= ImGuiWindowFlags_NoTitleBar;

    if (!ImGui::BeginPopupModal(label.c_str(), nullptr, windowFlags))
    {
        // Closed by the library (another popup opened over it, say): the dialog is closed for us too.
        opened = false;
        closeRequested = false;
        ImGui::PopID();
        return;
    }

    drawPathBar();

    const ImGuiStyle& style = ImGui::GetStyle();
    float footer = ImGui::GetFrameHeightWithSpacing();
    if (flags & ImGuiFileBrowserFlags_EnterNewFilename)
        footer += ImGui::GetFrameHeightWithSpacing();
    if (!(flags & ImGuiFileBrowserFlags_NoStatusBar))
        footer += ImGui::GetTextLineHeightWithSpacing();
    drawListing(footer + style.ItemSpacing.y);
    drawFooter();

    if ((flags & ImGuiFileBrowserFlags_CloseOnEsc) && ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
        closeRequested = true;
    if ((flags & ImGuiFileBrowserFlags_ConfirmOnEnter) &&
        ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false))
        confirm();

    if (closeRequested)
    {
        ImGui::CloseCurrentPopup();
        opened = false;
        closeRequested = false;
    }
    ImGui::EndPopup();
    ImGui::PopID();
}

void FileBrowser::drawPathBar()
{
    // One button per component; the components of the path so far make the folder a click goes to.
    fs::path target;
    fs::path prefix;
    int index = 0;
    for (const fs::path& component : pwd)
    {
        prefix /= component;
        if (component.empty())
            continue;
        const std::string name = prv_displayName(component.string());
        if (index > 0)
            prv_sameLineIfFits(prv_smallButtonWidth(name), 2.0f);
        ImGui::PushID(index++);
        if (prv_smallButtonShowingWhole(name))
            target = prefix;
        ImGui::PopID();
    }

    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    prv_sameLineIfFits(prv_smallButtonWidth("*"), spacing);
    if (ImGui::SmallButton("*"))
        target = pwd;
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("Read the folder again");

    if (flags & ImGuiFileBrowserFlags_CreateNewDir)
    {
        prv_sameLineIfFits(prv_smallButtonWidth("+"), spacing);
        if (ImGui::SmallButton("+"))
        {
            newFolderName[0] = '\0';
            ImGui::OpenPopup("##newfolder");
        }
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("New folder");
        drawNewFolderPopup();
    }

    if (!target.empty())
        enter(target);
}

void FileBrowser::drawNewFolderPopup()
{
    if (!ImGui::BeginPopup("##newfolder"))
        return;
    ImGui::TextUnformatted("New folder name:");
    ImGui::SetNextItemWidth(200);
    if (ImGui::IsWindowAppearing())
        ImGui::SetKeyboardFocusHere();
    bool create = ImGui::InputText("##name", newFolderName, sizeof(newFolderName),
                                   ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::SameLine();
    create |= ImGui::Button("ok");
    if (create && newFolderName[0] != '\0')
    {
        std::error_code ec;
        const fs::path folder = pwd / newFolderName;
        // A name, not a path: with a separator the folder would be made somewhere else than in the folder
        // shown (or, absolute, anywhere) and seem made.
        if (std::strchr(newFolderName, '/') != nullptr)
        {
            statusMessage = "Cannot make folder " + prv_displayName(newFolderName) +
                            ": a folder name cannot contain '/'";
        }
        else if (fs::create_directory(folder, ec))
        {
            statusMessage.clear();
            readDirectory();
            for (size_t row = 0; row < shown.size(); row++)
                if (entries[static_cast<size_t>(shown[row])].name == folder.filename())
                    selectedRow = static_cast<int>(row);
        }
        else
        {
            statusMessage = "Cannot make folder " + prv_displayName(folder.filename().string()) + ": " +
                            (ec ? ec.message() : std::string("it already exists"));
        }
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void FileBrowser::drawListing(float footerHeight)
{
    ImGui::BeginChild("##entries", ImVec2(0, -footerHeight), true);

    fs::path enterTarget;
    bool confirmNow = false;

    if (!listingError.empty())
    {
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.4f, 0.4f, 1.0f));
        ImGui::TextWrapped("%s", listingError.c_str());
        ImGui::PopStyleColor();
    }

    const ImGuiSelectableFlags rowFlags = ImGuiSelectableFlags_AllowDoubleClick | ImGuiSelectableFlags_DontClosePopups;
    const bool hasParent = pwd.has_relative_path();
    if (hasParent)
    {
        if (ImGui::Selectable("..", selectedRow == -2, rowFlags))
        {
            selectedRow = -2;
            if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
                enterTarget = pwd.parent_path();
        }
    }

    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(shown.size()));
    while (clipper.Step())
    {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; row++)
        {
            const Entry& entry = entries[static_cast<size_t>(shown[static_cast<size_t>(row)])];
            ImGui::PushID(row);
            // The name is drawn beside an unlabelled row rather than as its label, which would lose what
            // follows "##" in it.
            const float rowX = ImGui::GetCursorPosX();
            const bool clicked = ImGui::Selectable("##row", selectedRow == row, rowFlags);
            ImGui::SameLine(rowX, 0);
            ImGui::TextUnformatted(entry.label.c_str());
            if (clicked)
            {
                selectedRow = row;
                const bool pickFolder = (flags & ImGuiFileBrowserFlags_SelectDirectory) != 0;
                if (!entry.isDirectory && !pickFolder && (flags & ImGuiFileBrowserFlags_EnterNewFilename))
                    SetInputName(entry.name.string());
                if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
                {
                    if (entry.isDirectory)
                        enterTarget = pwd / entry.name;
                    else if (!pickFolder)
                        confirmNow = true;
                }
            }
            ImGui::PopID();
        }
    }
    ImGui::EndChild();

    // After the loop: entering a folder replaces the list being drawn.
    if (!enterTarget.empty())
        enter(enterTarget);
    else if (confirmNow)
        confirm();
}

void FileBrowser::drawFooter()
{
    if (flags & ImGuiFileBrowserFlags_EnterNewFilename)
    {
        ImGui::SetNextItemWidth(-1);
        ImGui::InputTextWithHint("##filename", "file name", inputName, sizeof(inputName));
    }

    if (ImGui::Button(" ok "))
        confirm();
    ImGui::SameLine();
    if (ImGui::Button("cancel"))
        closeRequested = true;

    if (!typeFilters.empty())
    {
        ImGui::SameLine();
        ImGui::SetNextItemWidth(120);
        const char* preview = typeFilters[static_cast<size_t>(currentFilter)].c_str();
        if (ImGui::BeginCombo("##filters", preview))
        {
            for (int i = 0; i < static_cast<int>(typeFilters.size()); i++)
                if (ImGui::Selectable(typeFilters[static_cast<size_t>(i)].c_str(), i == currentFilter))
                    SetCurrentTypeFilterIndex(i);
            ImGui::EndCombo();
        }
    }

    if (!(flags & ImGuiFileBrowserFlags_NoStatusBar))
        ImGui::TextDisabled("%s", statusMessage.c_str());
}

} // namespace ImGui
