// Docking stand-in for Dear ImGui 1.86: how it works is described at the top of imgui_dock.h.
//
// Index of this file:
// [SECTION] State kept per interface context
// [SECTION] Placing docked windows
// [SECTION] Tab strip
// [SECTION] Frame hooks: resolving requests, noticing moves and resizes
// [SECTION] imgui.ini entries
// [SECTION] Installing into a context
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
const char* const kSettingsTypeName = "DockedWindow";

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
    bool holeSet = false; // the stand-in made the window's title bar let the mouse through to the strip
    // The window floats where it may not be reachable (restored from imgui.ini, or dragged off the tab
    // strip at the dock space's size): moved and sized into the main window once the user lets go of it.
    bool fitPending = false;
};

// A tab of a dock space's strip, as drawn at the end of the last frame: where next frame's clicks land.
struct Tab
{
    ImGuiID windowId;
    ImRect bb;
};

struct DockSpaceRecord
{
    ImGuiID id = 0;
    ImGuiID hostId = 0;
    int frame = -1; // the frame in which DockSpace last submitted it
    ImRect area;    // where docked windows go: the whole dock rectangle, their title bars under the strip
    ImRect strip;   // the tab strip along its top, as high as a title bar
    std::vector<Tab> tabs;
    ImGuiID hoveredTab = 0; // the window whose tab is under the mouse this frame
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
    ImVec4 colors[ImGuiDockingCol_COUNT] = {ImVec4(0.20f, 0.20f, 0.20f, 1.00f)};
    // Reused every frame, so drawing the strips and ordering the windows allocate only when the number of
    // tabs or windows grows.
    std::vector<ImGuiWindow*> shown;
    std::vector<float> tabWidths;
    std::vector<ImGuiWindow*> order;
};
} // namespace

static DockedWindow* prv_findWindowRecord(DockContext& dc, ImGuiID windowId)
{
    for (DockedWindow& rec : dc.windows)
        if (rec.windowId == windowId)
            return &rec;
    return nullptr;
}

static DockedWindow& prv_findOrAddWindowRecord(DockContext& dc, const char* name)
{
    ImGuiID windowId = ImHashStr(name);
    if (DockedWindow* rec = prv_findWindowRecord(dc, windowId))
        return *rec;
    dc.windows.emplace_back();
    dc.windows.back().name = name;
    dc.windows.back().windowId = windowId;
    return dc.windows.back();
}

static DockSpaceRecord* prv_findSpace(DockContext& dc, ImGuiID id)
{
    for (DockSpaceRecord& space : dc.spaces)
        if (space.id == id)
            return &space;
    return nullptr;
}

//-----------------------------------------------------------------------------
// [SECTION] Placing docked windows
//-----------------------------------------------------------------------------

static void prv_place(DockedWindow& rec, ImGuiWindow* window, const ImRect& area)
{
    ImVec2 size(ImMax(1.0f, ImFloor(area.GetWidth())), ImMax(1.0f, ImFloor(area.GetHeight())));
    ImGui::SetWindowPos(window, ImFloor(area.Min), ImGuiCond_Always);
    ImGui::SetWindowSize(window, size, ImGuiCond_Always);
    rec.placed = true;
    rec.placedFrame = ImGui::GetFrameCount();
    rec.placedPos = window->Pos;
    rec.placedSize = window->SizeFull;
}

static void prv_undock(DockedWindow& rec, ImGuiWindow* window)
{
    rec.dockId = 0;
    rec.placed = false;
    rec.settled = false;
    if (window && rec.holeSet)
        window->HitTestHoleSize = ImVec2ih(0, 0); // its title bar is its own again
    rec.holeSet = false;
    ImGui::MarkIniSettingsDirty();
    if (window)
        ImGui::MarkIniSettingsDirty(window); // its floating place is saved like any window's
}

// Hit-test holes are kept in 16 bits: a window far off its dock space (as a saved place far to the left
// leaves it until the dock space places it) is farther from the strip than they hold.
static short prv_toShort(float f)
{
    return f >= 32767.0f ? 32767 : f > -32768.0f ? static_cast<short>(f) : -32768;
}

static ImVec2ih prv_toShorts(const ImVec2& v)
{
    return ImVec2ih(prv_toShort(v.x), prv_toShort(v.y));
}

static bool prv_differs(const ImVec2& a, const ImVec2& b)
{
    return a.x != b.x || a.y != b.y;
}

// True while the user holds one of the window's resize grips or borders.
static bool prv_isBeingResized(const ImGuiContext& g, ImGuiWindow* window)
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
// [SECTION] Tab strip
//-----------------------------------------------------------------------------

// A tab dragged off the strip: the window leaves the dock at half the dock space's size (at its full size
// most of it would hang out of the main window as soon as it moved) and follows the mouse by the point of
// its title bar under it, as dragging a title bar moves a floating window.
static void prv_floatFromStrip(DockedWindow& rec, ImGuiWindow* window, const DockSpaceRecord& space)
{
    prv_undock(rec, window);
    const ImVec2 size = ImMax(ImFloor(space.area.GetSize() * 0.5f), ImVec2(1.0f, 1.0f));
    ImGui::SetWindowSize(window, size, ImGuiCond_Always);
    ImGui::StartMouseMovingWindow(window);
    ImGuiContext& g = *GImGui;
    g.ActiveIdClickOffset.x = ImMin(g.ActiveIdClickOffset.x, ImFloor(size.x * 0.5f));
    rec.fitPending = true;
}

// Clicks and drags on last frame's tabs, in the host window while DockSpace runs: a click brings the tab's
// window to the front and focuses it; a drag takes the window out of the dock and moves it, as dragging a
// title bar moves a floating window.
static void prv_handleTabInput(DockContext& dc, DockSpaceRecord& space, ImGuiWindow* host)
{
    space.hoveredTab = 0;
    for (const Tab& tab : space.tabs)
    {
        ImGuiWindow* window = ImGui::FindWindowByID(tab.windowId);
        DockedWindow* rec = prv_findWindowRecord(dc, tab.windowId);
        if (!window || !rec || rec->dockId != space.id)
            continue;
        const ImGuiID id = host->GetID(static_cast<int>(tab.windowId));
        ImGui::ItemAdd(tab.bb, id);
        bool hovered = false, held = false;
        if (ImGui::ButtonBehavior(tab.bb, id, &hovered, &held, ImGuiButtonFlags_PressedOnClick))
        {
            ImGui::FocusWindow(window);
            // Focusing another window let go of the tab: hold it again, for a drag.
            ImGui::SetActiveID(id, host);
            GImGui->ActiveIdMouseButton = ImGuiMouseButton_Left;
            held = true;
        }
        if (hovered)
            space.hoveredTab = tab.windowId;
        if (held && ImGui::IsMouseDragging(ImGuiMouseButton_Left) &&
            !(window->Flags & ImGuiWindowFlags_NoMove))
            prv_floatFromStrip(*rec, window, space);
    }
}

// The strip of one dock space, drawn at the end of the frame into its host's draw list (behind the docked
// windows, whose title bars are cut away above it): one tab per docked window begun this frame, left to right
// in docking order, the window in front being the selected tab. Also cuts each tabbed window's title bar
// away and lets the mouse through it to the strip.
static void prv_drawTabStrip(DockContext& dc, DockSpaceRecord& space, ImGuiWindow* host,
                             const std::vector<ImGuiWindow*>& tabs)
{
    ImGuiContext& g = *GImGui;
    const ImGuiStyle& style = g.Style;
    const ImRect& strip = space.strip;

    ImGuiWindow* front = nullptr;
    for (ImGuiWindow* window : g.Windows) // display order, back to front
        for (ImGuiWindow* tab : tabs)
            if (window == tab)
                front = tab;
    ImGuiWindow* focused = g.NavWindow ? g.NavWindow->RootWindow : nullptr;
    bool stripFocused = false;
    for (ImGuiWindow* tab : tabs)
        stripFocused |= (tab == focused);

    std::vector<float>& widths = dc.tabWidths;
    widths.clear();
    float total = 0.0f;
    for (ImGuiWindow* tab : tabs)
    {
        widths.push_back(ImGui::CalcTextSize(tab->Name, nullptr, true).x + style.FramePadding.x * 2.0f);
        total += widths.back();
    }
    const float scale = total > strip.GetWidth() ? strip.GetWidth() / total : 1.0f;

    ImDrawList* dl = host->DrawList;
    dl->PushClipRect(strip.Min, strip.Max, false);
    dl->AddRectFilled(strip.Min, strip.Max,
                      ImGui::GetColorU32(stripFocused ? ImGuiCol_TitleBgActive : ImGuiCol_TitleBg));
    space.tabs.clear();
    float x = strip.Min.x;
    for (size_t i = 0; i < tabs.size(); i++)
    {
        ImGuiWindow* tab = tabs[i];
        const ImRect bb(ImFloor(ImVec2(x, strip.Min.y)), ImFloor(ImVec2(x + widths[i] * scale, strip.Max.y)));
        x += widths[i] * scale;
        const ImGuiCol col = tab == front ? (stripFocused ? ImGuiCol_TabActive : ImGuiCol_TabUnfocusedActive)
                             : space.hoveredTab == tab->ID
                                 ? ImGuiCol_TabHovered
                                 : (stripFocused ? ImGuiCol_Tab : ImGuiCol_TabUnfocused);
        dl->AddRectFilled(bb.Min, bb.Max, ImGui::GetColorU32(col), style.TabRounding,
                          ImDrawFlags_RoundCornersTop);
        const char* end = ImGui::FindRenderedTextEnd(tab->Name);
        const ImVec2 textSize = ImGui::CalcTextSize(tab->Name, end);
        const ImVec4 clip(bb.Min.x + style.FramePadding.x, bb.Min.y, bb.Max.x - style.FramePadding.x,
                          bb.Max.y);
        dl->AddText(g.Font, g.FontSize,
                    ImFloor(ImVec2(clip.x, bb.Min.y + (bb.GetHeight() - textSize.y) * 0.5f)),
                    ImGui::GetColorU32(ImGuiCol_Text), tab->Name, end, 0.0f, &clip);
        space.tabs.push_back(Tab{tab->ID, bb});

        // The window's own title bar lies under the strip: cut away, and the mouse passes through it.
        for (ImDrawCmd& cmd : tab->DrawList->CmdBuffer)
            cmd.ClipRect.y = ImMax(cmd.ClipRect.y, strip.Max.y);
        const ImVec2 offset = ImMax(strip.Min - tab->Pos, ImVec2(0.0f, 0.0f));
        tab->HitTestHoleOffset = prv_toShorts(offset);
        tab->HitTestHoleSize =
            prv_toShorts(ImVec2(tab->Size.x, ImMax(0.0f, strip.Max.y - tab->Pos.y - offset.y)));
        if (DockedWindow* rec = prv_findWindowRecord(dc, tab->ID))
            rec->holeSet = true;
    }
    dl->PopClipRect();
}

// The strips of the dock spaces submitted this frame, once every window of the frame has begun.
static void prv_drawTabStrips(DockContext& dc, ImGuiContext& g)
{
    for (DockSpaceRecord& space : dc.spaces)
    {
        ImGuiWindow* host = space.frame == g.FrameCount ? ImGui::FindWindowByID(space.hostId) : nullptr;
        std::vector<ImGuiWindow*>& tabs = dc.shown;
        tabs.clear();
        for (const DockedWindow& rec : dc.windows)
            if (rec.dockId == space.id)
                if (ImGuiWindow* window = ImGui::FindWindowByID(rec.windowId))
                    if (window->Active && window->LastFrameActive == g.FrameCount)
                        tabs.push_back(window);
        if (!host || tabs.empty())
            space.tabs.clear();
        else
            prv_drawTabStrip(dc, space, host, tabs);
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Frame hooks: resolving requests, noticing moves and resizes
//-----------------------------------------------------------------------------

static ImGuiWindow* prv_windowBegunAt(const ImGuiContext& g, int beginOrder)
{
    for (ImGuiWindow* window : g.Windows)
        if (window->LastFrameActive == g.FrameCount && window->BeginOrderWithinContext == beginOrder)
            return window;
    return nullptr;
}

static bool prv_requestApplies(const Request& req, const DockedWindow& rec, ImGuiWindow* window)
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

static void prv_resolveRequests(DockContext& dc, ImGuiContext& g)
{
    if (dc.requestFrame != g.FrameCount)
        dc.requests.clear();
    for (const Request& req : dc.requests)
    {
        ImGuiWindow* window = prv_windowBegunAt(g, req.beginOrder);
        if (!window || (window->Flags & ImGuiWindowFlags_ChildWindow))
            continue;
        DockedWindow& rec = prv_findOrAddWindowRecord(dc, window->Name);
        bool apply = prv_requestApplies(req, rec, window);
        // A window that comes back floating from imgui.ini, where the main window may have been larger.
        if (!rec.requested && !apply && rec.dockId == 0)
            rec.fitPending = true;
        rec.requested = true;
        if (!apply)
            continue;
        ImGuiID dockId = (window->Flags & ImGuiWindowFlags_NoDocking) ? 0 : req.dockId;
        if (dockId == rec.dockId)
            continue;
        if (dockId == 0)
        {
            prv_undock(rec, window);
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

static void prv_onEndFramePre(ImGuiContext* ctx, ImGuiContextHook* hook)
{
    DockContext& dc = *static_cast<DockContext*>(hook->UserData);
    ImGuiContext& g = *ctx;
    prv_resolveRequests(dc, g);
    for (DockedWindow& rec : dc.windows)
    {
        if (rec.dockId == 0)
            continue;
        ImGuiWindow* window = ImGui::FindWindowByID(rec.windowId);
        if (!window)
            continue;
        // A size other than the one placed is the library's own limits unless the user is dragging a
        // resize grip or border of this window.
        bool changed =
            prv_differs(window->Pos, rec.placedPos) || prv_differs(window->SizeFull, rec.placedSize);
        if (rec.placed && rec.placedFrame == g.FrameCount && changed && prv_isBeingResized(g, window))
        {
            prv_undock(rec, window);
            continue;
        }
        rec.settled = true;
        rec.settledPos = window->Pos;
    }
    prv_drawTabStrips(dc, g);
}

// Moves and sizes a floating window so that its title bar and its resize corner lie in the main window's
// work area (below a main menu bar).
static void prv_fitIntoMainWindow(ImGuiWindow* window)
{
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImVec2 workMin = viewport->WorkPos, workMax = viewport->WorkPos + viewport->WorkSize;
    const ImVec2 size = ImMin(window->SizeFull, ImFloor(viewport->WorkSize));
    const ImVec2 pos = ImFloor(ImClamp(window->Pos, workMin, ImMax(workMin, workMax - size)));
    if (!prv_differs(size, window->SizeFull) && !prv_differs(pos, window->Pos))
        return;
    ImGui::SetWindowSize(window, size, ImGuiCond_Always);
    ImGui::SetWindowPos(window, pos, ImGuiCond_Always);
    ImGui::MarkIniSettingsDirty(window);
}

// Docked windows lie in their dock space, which lies in its host: each is kept just above its host in the
// display order, below every floating window, popup and tooltip, however it was brought to the front (a
// click on its tab or its body, its first frame). Without it a floating window restored from imgui.ini, or
// one behind a tab the user chose, stays under the full dock space, where it can be neither seen nor
// clicked. The order among the docked windows (the chosen tab in front) is kept, and so is every other.
static void prv_keepDockedWindowsBehind(DockContext& dc, ImGuiContext& g)
{
    const auto dockedIn = [&](ImGuiWindow* window) -> ImGuiID
    {
        const DockedWindow* rec = prv_findWindowRecord(dc, window->RootWindow->ID);
        return rec ? rec->dockId : 0;
    };
    for (const DockSpaceRecord& space : dc.spaces)
    {
        std::vector<ImGuiWindow*>& order = dc.order;
        order.clear();
        int hostEnd = -1; // where the host and its child windows end in `order`
        for (ImGuiWindow* window : g.Windows)
        {
            if (dockedIn(window) == space.id)
                continue;
            order.push_back(window);
            if (window->RootWindow->ID == space.hostId)
                hostEnd = static_cast<int>(order.size());
        }
        if (hostEnd < 0 || static_cast<int>(order.size()) == g.Windows.Size)
            continue;
        const int docked = g.Windows.Size - static_cast<int>(order.size());
        order.insert(order.begin() + hostEnd, static_cast<std::size_t>(docked), nullptr);
        int next = hostEnd;
        for (ImGuiWindow* window : g.Windows)
            if (dockedIn(window) == space.id)
                order[static_cast<std::size_t>(next++)] = window;
        for (int i = 0; i < g.Windows.Size; i++)
            g.Windows[i] = order[static_cast<std::size_t>(i)];
    }
}

// After the library has brought a clicked window to the front and sorted its windows: the order the frame
// is drawn and hovered in, and the windows to move into the main window once nobody drags them.
static void prv_onEndFramePost(ImGuiContext* ctx, ImGuiContextHook* hook)
{
    DockContext& dc = *static_cast<DockContext*>(hook->UserData);
    ImGuiContext& g = *ctx;
    for (DockedWindow& rec : dc.windows)
    {
        if (!rec.fitPending)
            continue;
        ImGuiWindow* window = ImGui::FindWindowByID(rec.windowId);
        if (!window || rec.dockId != 0)
        {
            rec.fitPending = false;
            continue;
        }
        // In its first frame the main window's work area may not yet leave room for a main menu bar.
        if (window->Appearing || (g.MovingWindow && g.MovingWindow->RootWindow == window))
            continue;
        prv_fitIntoMainWindow(window);
        rec.fitPending = false;
    }
    prv_keepDockedWindowsBehind(dc, g);
}

// Dragging a window (or moving it from the keyboard) changes its position inside NewFrame.
static void prv_onNewFramePost(ImGuiContext*, ImGuiContextHook* hook)
{
    DockContext& dc = *static_cast<DockContext*>(hook->UserData);
    for (DockedWindow& rec : dc.windows)
    {
        if (rec.dockId == 0 || !rec.settled)
            continue;
        ImGuiWindow* window = ImGui::FindWindowByID(rec.windowId);
        if (window && prv_differs(window->Pos, rec.settledPos))
            prv_undock(rec, window);
    }
}

//-----------------------------------------------------------------------------
// [SECTION] imgui.ini entries
//-----------------------------------------------------------------------------

// Entries are handed back as index + 1: the record list may grow while a file is read.
static void* prv_settingsReadOpen(ImGuiContext*, ImGuiSettingsHandler* handler, const char* name)
{
    DockContext& dc = *static_cast<DockContext*>(handler->UserData);
    DockedWindow& rec = prv_findOrAddWindowRecord(dc, name);
    return reinterpret_cast<void*>(static_cast<intptr_t>(&rec - dc.windows.data()) + 1);
}

static void prv_settingsReadLine(ImGuiContext*, ImGuiSettingsHandler* handler, void* entry, const char* line)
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

static void prv_settingsWriteAll(ImGuiContext*, ImGuiSettingsHandler* handler, ImGuiTextBuffer* out)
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

static void prv_settingsClearAll(ImGuiContext*, ImGuiSettingsHandler* handler)
{
    static_cast<DockContext*>(handler->UserData)->windows.clear();
}

// imgui.ini was read before the handler existed: read this handler's entries from the file, the way the
// library reads "[Type][Name]" headers (the name runs to the last ']') and the lines below them.
static void prv_readOwnEntries(ImGuiContext* ctx, ImGuiSettingsHandler* handler, const char* fileName)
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
                entry = prv_settingsReadOpen(ctx, handler, nameStart + 1);
        }
        else if (entry)
        {
            prv_settingsReadLine(ctx, handler, entry, line);
        }
    }
    IM_FREE(data);
}

//-----------------------------------------------------------------------------
// [SECTION] Installing into a context
//-----------------------------------------------------------------------------

static void prv_onShutdown(ImGuiContext* ctx, ImGuiContextHook* hook)
{
    for (ImGuiSettingsHandler& handler : ctx->SettingsHandlers)
        if (handler.UserData == hook->UserData)
            handler.UserData = nullptr;
    delete static_cast<DockContext*>(hook->UserData);
}

// The state of the current context, installed on first use.
static DockContext& prv_dockContext()
{
    IM_ASSERT(GImGui != nullptr && "No current interface context");
    ImGuiContext& g = *GImGui;
    if (ImGuiSettingsHandler* handler = ImGui::FindSettingsHandler(kSettingsTypeName))
        return *static_cast<DockContext*>(handler->UserData);

    DockContext* dc = new DockContext();
    ImGuiSettingsHandler handler;
    handler.TypeName = kSettingsTypeName;
    handler.TypeHash = ImHashStr(kSettingsTypeName);
    handler.ClearAllFn = prv_settingsClearAll;
    handler.ReadOpenFn = prv_settingsReadOpen;
    handler.ReadLineFn = prv_settingsReadLine;
    handler.WriteAllFn = prv_settingsWriteAll;
    handler.UserData = dc;
    g.SettingsHandlers.push_back(handler);

    const ImGuiContextHookType types[] = {ImGuiContextHookType_NewFramePost, ImGuiContextHookType_EndFramePre,
                                          ImGuiContextHookType_EndFramePost, ImGuiContextHookType_Shutdown};
    const ImGuiContextHookCallback callbacks[] = {prv_onNewFramePost, prv_onEndFramePre, prv_onEndFramePost,
                                                  prv_onShutdown};
    for (int i = 0; i < 4; i++)
    {
        ImGuiContextHook hook;
        hook.Type = types[i];
        hook.Callback = callbacks[i];
        hook.UserData = dc;
        ImGui::AddContextHook(&g, &hook);
    }

    if (g.SettingsLoaded && g.IO.IniFilename)
        prv_readOwnEntries(&g, &g.SettingsHandlers.back(), g.IO.IniFilename);
    return *dc;
}

//-----------------------------------------------------------------------------
// [SECTION] Public functions
//-----------------------------------------------------------------------------

ImGuiID ImGui::DockSpace(ImGuiID id, const ImVec2& size, ImGuiDockNodeFlags flags)
{
    ImGuiContext& g = *GImGui;
    ImGuiWindow* host = GetCurrentWindow();
    DockContext& dc = prv_dockContext();

    ImVec2 avail = GetContentRegionAvail();
    ImVec2 fullSize(size.x > 0.0f ? size.x : ImMax(1.0f, avail.x + size.x),
                    size.y > 0.0f ? size.y : ImMax(1.0f, avail.y + size.y));
    ImVec2 pos = ImFloor(GetCursorScreenPos());
    ImRect rect(pos, pos + ImFloor(fullSize));

    if (g.IO.ConfigFlags & ImGuiConfigFlags_DockingEnable)
    {
        DockSpaceRecord* space = prv_findSpace(dc, id);
        if (!space)
        {
            dc.spaces.emplace_back();
            dc.spaces.back().id = id;
            space = &dc.spaces.back();
        }
        space->hostId = host->ID;
        space->frame = g.FrameCount;
        space->area = rect;
        space->strip = ImRect(rect.Min, ImVec2(rect.Max.x, ImMin(rect.Max.y, rect.Min.y + GetFrameHeight())));
        prv_handleTabInput(dc, *space, host);

        bool shownBefore = false; // a docked window was shown in the previous frame
        for (DockedWindow& rec : dc.windows)
            if (rec.dockId == id)
                if (ImGuiWindow* window = FindWindowByID(rec.windowId))
                {
                    shownBefore |= window->LastFrameActive >= g.FrameCount - 1;
                    // A window without a title bar has nothing to hide under the strip: it goes below it.
                    const bool titled = !(window->Flags & ImGuiWindowFlags_NoTitleBar);
                    prv_place(rec, window, titled ? rect : ImRect(space->strip.GetBL(), rect.Max));
                }

        if (flags & ImGuiDockNodeFlags_PassthruCentralNode)
        {
            // The strip takes the mouse once there are tabs on it; the rest lets it through.
            ImRect hole = rect;
            if (shownBefore)
                hole.Min.y = space->strip.Max.y;
            host->HitTestHoleOffset = prv_toShorts(hole.Min - host->Pos);
            host->HitTestHoleSize = prv_toShorts(hole.GetSize());
        }
        else if (!shownBefore)
        {
            host->DrawList->AddRectFilled(rect.Min, rect.Max,
                                          GetColorU32(dc.colors[ImGuiCol_DockingEmptyBg]));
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
    DockContext& dc = prv_dockContext();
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
    if (const DockSpaceRecord* space = prv_findSpace(dc, id))
    {
        SetNextWindowPos(space->area.Min, cond);
        SetNextWindowSize(space->area.GetSize(), cond);
    }
}

ImVec4* ImGui::GetDockingColors()
{
    return prv_dockContext().colors;
}
