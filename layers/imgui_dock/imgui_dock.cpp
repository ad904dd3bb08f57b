// Docking stand-in for Dear ImGui 1.86: how it works is described at the top of imgui_dock.h.
//
// Index of this file:
// [SECTION] State kept per interface context
// [SECTION] Placing docked windows
// [SECTION] Frame hooks: resolving requests, noticing moves and resizes
// [SECTION] imgui.ini entries
// [SECTION] Installing into a context
// [SECTION] Tab strip
// [SECTION] Public functions

#define IMGUI_DEFINE_MATH_OPERATORS
#include "imgui_dock.h"

#include <imgui_internal.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

//-----------------------------------------------------------------------------
// [SECTION] State kept per interface context
//-----------------------------------------------------------------------------

namespace
{
const char* const settingsTypeName = "DockedWindow";

// What the stand-in knows about one window, by title. A floating window keeps its record so that a
// once-only request is not applied again after the user has undocked it.
struct DockedWindow
{
    std::string name;
    ImGuiID windowId = 0;
    ImGuiID dockId = 0;     // 0: floating
    bool requested = false; // a request was resolved for this window in this session
    bool placed = false;    // placedPos/placedSize were written by the stand-in in frame placedFrame
    int placedFrame = -1;
    ImVec2 placedPos, placedSize;
    bool settled = false; // settledPos is where the window ended the last frame while docked
    ImVec2 settledPos;
};

struct DockSpaceRecord
{
    ImGuiID id = 0;
    ImRect area; // where docked windows go: the dock rectangle below the tab strip, if any
};

struct Request
{
    ImGuiID dockId;
    ImGuiCond cond;
    int beginOrder; // the begin order (within the frame) of the window begun right after the request
};

struct DockContext
{
    std::vector<DockedWindow> windows;
    std::vector<DockSpaceRecord> spaces;
    std::vector<Request> requests;
    int requestFrame = -1;
    // Reused every frame by DockSpace, so drawing allocates only when the number of tabs grows.
    std::vector<ImGuiWindow*> shown;
    std::vector<float> tabWidths;
};

DockedWindow* findWindowRecord(DockContext& dc, ImGuiID windowId)
{
    for (DockedWindow& rec : dc.windows)
        if (rec.windowId == windowId)
            return &rec;
    return nullptr;
}

DockedWindow& findOrAddWindowRecord(DockContext& dc, const char* name)
{
    ImGuiID windowId = ImHashStr(name);
    if (DockedWindow* rec = findWindowRecord(dc, windowId))
        return *rec;
    dc.windows.emplace_back();
    dc.windows.back().name = name;
    dc.windows.back().windowId = windowId;
    return dc.windows.back();
}

DockSpaceRecord* findSpace(DockContext& dc, ImGuiID id)
{
    for (DockSpaceRecord& space : dc.spaces)
        if (space.id == id)
            return &space;
    return nullptr;
}

//-----------------------------------------------------------------------------
// [SECTION] Placing docked windows
//-----------------------------------------------------------------------------

void place(DockedWindow& rec, ImGuiWindow* window, const ImRect& area)
{
    ImVec2 size(ImMax(1.0f, ImFloor(area.GetWidth())), ImMax(1.0f, ImFloor(area.GetHeight())));
    ImGui::SetWindowPos(window, ImFloor(area.Min), ImGuiCond_Always);
    ImGui::SetWindowSize(window, size, ImGuiCond_Always);
    rec.placed = true;
    rec.placedFrame = ImGui::GetFrameCount();
    rec.placedPos = window->Pos;
    rec.placedSize = window->SizeFull;
}

void undock(DockedWindow& rec, ImGuiWindow* window)
{
    rec.dockId = 0;
    rec.placed = false;
    rec.settled = false;
    ImGui::MarkIniSettingsDirty();
    if (window)
        ImGui::MarkIniSettingsDirty(window); // its floating place is saved like any window's
}

bool differs(const ImVec2& a, const ImVec2& b)
{
    return a.x != b.x || a.y != b.y;
}

// True while the user holds one of the window's resize grips or borders.
bool isBeingResized(const ImGuiContext& g, ImGuiWindow* window)
{
    if (g.ActiveId == 0)
        return false;
    for (int n = 0; n < 4; n++)
        if (g.ActiveId == ImGui::GetWindowResizeCornerID(window, n) ||
            g.ActiveId == ImGui::GetWindowResizeBorderID(window, (ImGuiDir)n))
            return true;
    return false;
}

//-----------------------------------------------------------------------------
// [SECTION] Frame hooks: resolving requests, noticing moves and resizes
//-----------------------------------------------------------------------------

ImGuiWindow* windowBegunAt(const ImGuiContext& g, int beginOrder)
{
    for (ImGuiWindow* window : g.Windows)
        if (window->LastFrameActive == g.FrameCount && window->BeginOrderWithinContext == beginOrder)
            return window;
    return nullptr;
}

bool requestApplies(const Request& req, const DockedWindow& rec, ImGuiWindow* window)
{
    switch (req.cond)
    {
    case ImGuiCond_Once:
        return !rec.requested;
    case ImGuiCond_FirstUseEver:
        // The same rule Dear ImGui applies to the position and size set with the request: the window
        // has no saved place when imgui.ini holds no [Window] entry for it.
        return !rec.requested && ImGui::FindWindowSettings(window->ID) == nullptr;
    case ImGuiCond_Appearing:
        return window->Appearing;
    default:
        return true;
    }
}

void resolveRequests(DockContext& dc, ImGuiContext& g)
{
    if (dc.requestFrame != g.FrameCount)
        dc.requests.clear();
    for (const Request& req : dc.requests)
    {
        ImGuiWindow* window = windowBegunAt(g, req.beginOrder);
        if (!window || (window->Flags & ImGuiWindowFlags_ChildWindow))
            continue;
        DockedWindow& rec = findOrAddWindowRecord(dc, window->Name);
        bool apply = requestApplies(req, rec, window);
        rec.requested = true;
        if (!apply)
            continue;
        ImGuiID dockId = (window->Flags & ImGuiWindowFlags_NoDocking) ? 0 : req.dockId;
        if (dockId == rec.dockId)
            continue;
        if (dockId == 0)
        {
            undock(rec, window);
            continue;
        }
        // Placed by the next DockSpace, before the window's next Begin.
        rec.dockId = dockId;
        rec.placed = false;
        rec.settled = false;
        ImGui::MarkIniSettingsDirty();
    }
    dc.requests.clear();
}

void onEndFramePre(ImGuiContext* ctx, ImGuiContextHook* hook)
{
    DockContext& dc = *static_cast<DockContext*>(hook->UserData);
    ImGuiContext& g = *ctx;
    resolveRequests(dc, g);
    for (DockedWindow& rec : dc.windows)
    {
        if (rec.dockId == 0)
            continue;
        ImGuiWindow* window = ImGui::FindWindowByID(rec.windowId);
        if (!window)
            continue;
        // A size other than the one placed is the library's own limits unless the user is dragging a
        // resize grip or border of this window.
        bool changed = differs(window->Pos, rec.placedPos) || differs(window->SizeFull, rec.placedSize);
        if (rec.placed && rec.placedFrame == g.FrameCount && changed && isBeingResized(g, window))
        {
            undock(rec, window);
            continue;
        }
        rec.settled = true;
        rec.settledPos = window->Pos;
    }
}

// Dragging a window (or moving it from the keyboard) changes its position inside NewFrame.
void onNewFramePost(ImGuiContext*, ImGuiContextHook* hook)
{
    DockContext& dc = *static_cast<DockContext*>(hook->UserData);
    for (DockedWindow& rec : dc.windows)
    {
        if (rec.dockId == 0 || !rec.settled)
            continue;
        ImGuiWindow* window = ImGui::FindWindowByID(rec.windowId);
        if (window && differs(window->Pos, rec.settledPos))
            undock(rec, window);
    }
}

//-----------------------------------------------------------------------------
// [SECTION] imgui.ini entries
//-----------------------------------------------------------------------------

// Entries are handed back as index + 1: the record list may grow while a file is read.
void* settingsReadOpen(ImGuiContext*, ImGuiSettingsHandler* handler, const char* name)
{
    DockContext& dc = *static_cast<DockContext*>(handler->UserData);
    DockedWindow& rec = findOrAddWindowRecord(dc, name);
    return reinterpret_cast<void*>(static_cast<intptr_t>(&rec - dc.windows.data()) + 1);
}

void settingsReadLine(ImGuiContext*, ImGuiSettingsHandler* handler, void* entry, const char* line)
{
    DockContext& dc = *static_cast<DockContext*>(handler->UserData);
    DockedWindow& rec = dc.windows[static_cast<size_t>(reinterpret_cast<intptr_t>(entry) - 1)];
    unsigned int id = 0;
    if (std::sscanf(line, "DockSpace=0x%X", &id) == 1)
    {
        rec.dockId = id;
        rec.placed = false;
        rec.settled = false;
    }
}

void settingsWriteAll(ImGuiContext*, ImGuiSettingsHandler* handler, ImGuiTextBuffer* out)
{
    if (!handler->UserData)
        return;
    DockContext& dc = *static_cast<DockContext*>(handler->UserData);
    for (const DockedWindow& rec : dc.windows)
    {
        if (rec.dockId == 0)
            continue;
        ImGuiWindow* window = ImGui::FindWindowByID(rec.windowId);
        if (window && (window->Flags & ImGuiWindowFlags_NoSavedSettings))
            continue;
        out->appendf("[%s][%s]\nDockSpace=0x%08X\n\n", handler->TypeName, rec.name.c_str(), rec.dockId);
    }
}

void settingsClearAll(ImGuiContext*, ImGuiSettingsHandler* handler)
{
    static_cast<DockContext*>(handler->UserData)->windows.clear();
}

// imgui.ini was read before the handler existed: read this handler's entries from the file, the way the
// library reads "[Type][Name]" headers (the name runs to the last ']') and the lines below them.
void readOwnEntries(ImGuiContext* ctx, ImGuiSettingsHandler* handler, const char* fileName)
{
    size_t size = 0;
    char* data = static_cast<char*>(ImFileLoadToMemory(fileName, "rb", &size, 1));
    if (!data)
        return;
    void* entry = nullptr;
    char* lineEnd = nullptr;
    for (char* line = data; line < data + size; line = lineEnd + 1)
    {
        while (*line == '\n' || *line == '\r')
            line++;
        lineEnd = line;
        while (lineEnd < data + size && *lineEnd != '\n' && *lineEnd != '\r')
            lineEnd++;
        *lineEnd = 0;
        if (line[0] == ';' || line == lineEnd)
            continue;
        if (line[0] == '[' && lineEnd[-1] == ']')
        {
            lineEnd[-1] = 0;
            char* typeEnd = std::strchr(line + 1, ']');
            char* nameStart = typeEnd ? std::strchr(typeEnd + 1, '[') : nullptr;
            entry = nullptr;
            if (!nameStart)
                continue;
            *typeEnd = 0;
            if (std::strcmp(line + 1, handler->TypeName) == 0)
                entry = settingsReadOpen(ctx, handler, nameStart + 1);
        }
        else if (entry)
        {
            settingsReadLine(ctx, handler, entry, line);
        }
    }
    IM_FREE(data);
}

//-----------------------------------------------------------------------------
// [SECTION] Installing into a context
//-----------------------------------------------------------------------------

void onShutdown(ImGuiContext* ctx, ImGuiContextHook* hook)
{
    for (ImGuiSettingsHandler& handler : ctx->SettingsHandlers)
        if (handler.UserData == hook->UserData)
            handler.UserData = nullptr;
    delete static_cast<DockContext*>(hook->UserData);
}

// The state of the current context, installed on first use.
DockContext& dockContext()
{
    IM_ASSERT(GImGui != nullptr && "No current interface context");
    ImGuiContext& g = *GImGui;
    if (ImGuiSettingsHandler* handler = ImGui::FindSettingsHandler(settingsTypeName))
        return *static_cast<DockContext*>(handler->UserData);

    DockContext* dc = new DockContext();
    ImGuiSettingsHandler handler;
    handler.TypeName = settingsTypeName;
    handler.TypeHash = ImHashStr(settingsTypeName);
    handler.ClearAllFn = settingsClearAll;
    handler.ReadOpenFn = settingsReadOpen;
    handler.ReadLineFn = settingsReadLine;
    handler.WriteAllFn = settingsWriteAll;
    handler.UserData = dc;
    g.SettingsHandlers.push_back(handler);

    const ImGuiContextHookType types[] = {ImGuiContextHookType_NewFramePost, ImGuiContextHookType_EndFramePre,
                                          ImGuiContextHookType_Shutdown};
    const ImGuiContextHookCallback callbacks[] = {onNewFramePost, onEndFramePre, onShutdown};
    for (int i = 0; i < 3; i++)
    {
        ImGuiContextHook hook;
        hook.Type = types[i];
        hook.Callback = callbacks[i];
        hook.UserData = dc;
        ImGui::AddContextHook(&g, &hook);
    }

    if (g.SettingsLoaded && g.IO.IniFilename)
        readOwnEntries(&g, &g.SettingsHandlers.back(), g.IO.IniFilename);
    return *dc;
}

//-----------------------------------------------------------------------------
// [SECTION] Tab strip
//-----------------------------------------------------------------------------

// One tab per window, left to right in docking order; the window in front is the selected tab and a
// click on a tab brings its window to the front and focuses it.
void drawTabStrip(ImGuiWindow* host, const ImRect& strip, const std::vector<ImGuiWindow*>& tabs,
                  std::vector<float>& widths)
{
    ImGuiContext& g = *GImGui;
    const ImGuiStyle& style = g.Style;

    ImGuiWindow* front = nullptr;
    for (ImGuiWindow* window : g.Windows) // display order, back to front
        for (ImGuiWindow* tab : tabs)
            if (window == tab)
                front = tab;
    ImGuiWindow* focused = g.NavWindow ? g.NavWindow->RootWindow : nullptr;
    bool stripFocused = false;
    for (ImGuiWindow* tab : tabs)
        stripFocused |= (tab == focused);

    widths.clear();
    float total = 0.0f;
    for (ImGuiWindow* tab : tabs)
    {
        widths.push_back(ImGui::CalcTextSize(tab->Name, nullptr, true).x + style.FramePadding.x * 2.0f);
        total += widths.back();
    }
    float scale = total > strip.GetWidth() ? strip.GetWidth() / total : 1.0f;

    float x = strip.Min.x;
    for (size_t i = 0; i < tabs.size(); i++)
    {
        ImGuiWindow* tab = tabs[i];
        ImRect bb(ImFloor(ImVec2(x, strip.Min.y)), ImFloor(ImVec2(x + widths[i] * scale, strip.Max.y)));
        x += widths[i] * scale;
        ImGui::PushID(static_cast<int>(tab->ID));
        ImGuiID id = ImGui::GetID("#DockTab");
        ImGui::PopID();
        ImGui::ItemAdd(bb, id);
        bool hovered = false, held = false;
        if (ImGui::ButtonBehavior(bb, id, &hovered, &held, ImGuiButtonFlags_PressedOnClick))
        {
            ImGui::FocusWindow(tab);
            front = tab;
            focused = tab;
            stripFocused = true;
        }
        ImGuiCol col = tab == front ? (stripFocused ? ImGuiCol_TabActive : ImGuiCol_TabUnfocusedActive)
                       : hovered    ? ImGuiCol_TabHovered
                                    : (stripFocused ? ImGuiCol_Tab : ImGuiCol_TabUnfocused);
        host->DrawList->AddRectFilled(bb.Min, bb.Max, ImGui::GetColorU32(col), style.TabRounding,
                                      ImDrawFlags_RoundCornersTop);
        ImRect textBb(bb.Min.x + style.FramePadding.x, bb.Min.y, bb.Max.x - style.FramePadding.x, bb.Max.y);
        ImGui::RenderTextClipped(textBb.Min, textBb.Max, tab->Name, ImGui::FindRenderedTextEnd(tab->Name),
                                 nullptr, ImVec2(0.0f, 0.5f), &bb);
    }
}
} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Public functions
//-----------------------------------------------------------------------------

ImGuiID ImGui::DockSpace(ImGuiID id, const ImVec2& size, ImGuiDockNodeFlags flags)
{
    ImGuiContext& g = *GImGui;
    ImGuiWindow* host = GetCurrentWindow();
    DockContext& dc = dockContext();

    ImVec2 avail = GetContentRegionAvail();
    ImVec2 fullSize(size.x > 0.0f ? size.x : ImMax(1.0f, avail.x + size.x),
                    size.y > 0.0f ? size.y : ImMax(1.0f, avail.y + size.y));
    ImVec2 pos = ImFloor(GetCursorScreenPos());
    ImRect rect(pos, pos + ImFloor(fullSize));

    if (g.IO.ConfigFlags & ImGuiConfigFlags_DockingEnable)
    {
        // The windows docked here that were shown in the previous frame get a tab each.
        std::vector<ImGuiWindow*>& shown = dc.shown;
        shown.clear();
        for (const DockedWindow& rec : dc.windows)
            if (rec.dockId == id)
                if (ImGuiWindow* window = FindWindowByID(rec.windowId))
                    if (window->LastFrameActive >= g.FrameCount - 1)
                        shown.push_back(window);

        ImRect area = rect;
        if (shown.size() >= 2)
        {
            ImRect strip(rect.Min, ImVec2(rect.Max.x, ImMin(rect.Max.y, rect.Min.y + GetFrameHeight())));
            drawTabStrip(host, strip, shown, dc.tabWidths);
            area.Min.y = strip.Max.y;
        }

        DockSpaceRecord* space = findSpace(dc, id);
        if (!space)
        {
            dc.spaces.emplace_back();
            dc.spaces.back().id = id;
            space = &dc.spaces.back();
        }
        space->area = area;

        for (DockedWindow& rec : dc.windows)
            if (rec.dockId == id)
                if (ImGuiWindow* window = FindWindowByID(rec.windowId))
                    place(rec, window, area);

        if (flags & ImGuiDockNodeFlags_PassthruCentralNode)
        {
            if (host->HitTestHoleSize.x == 0) // the library keeps one hole per window
                SetWindowHitTestHole(host, area.Min, area.GetSize());
        }
        else if (shown.empty())
        {
            host->DrawList->AddRectFilled(rect.Min, rect.Max, GetColorU32(GetDockStyle().DockingEmptyBg));
        }
    }

    SetCursorScreenPos(rect.Min);
    Dummy(rect.GetSize());
    return id;
}

void ImGui::SetNextWindowDockID(ImGuiID id, ImGuiCond cond)
{
    ImGuiContext& g = *GImGui;
    IM_ASSERT(cond == 0 || ImIsPowerOfTwo(cond));
    DockContext& dc = dockContext();
    if (!(g.IO.ConfigFlags & ImGuiConfigFlags_DockingEnable))
        return;
    if (cond == 0)
        cond = ImGuiCond_Always;
    if (dc.requestFrame != g.FrameCount)
    {
        dc.requests.clear();
        dc.requestFrame = g.FrameCount;
    }
    dc.requests.push_back(Request{id, cond, g.WindowsActiveCount});
    if (id == 0)
        return;
    if (const DockSpaceRecord* space = findSpace(dc, id))
    {
        SetNextWindowPos(space->area.Min, cond);
        SetNextWindowSize(space->area.GetSize(), cond);
    }
}

ImGuiDockStyle& ImGui::GetDockStyle()
{
    static ImGuiDockStyle style;
    return style;
}
