// The headless interface harness (see uiHarness.h).
//
// Index of this file:
// [SECTION] Context and frames
// [SECTION] Reading the screen
// [SECTION] Finding text
// [SECTION] Mouse and items
// [SECTION] Fields and keys
// [SECTION] Settings sections
#include "uiHarness.h"

#include "headlessImGui.h"

#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <limits>
#include <map>
#include <tuple>
#include <unistd.h>

namespace
{
// The program merges the icon font into its text font; the harness does the same, so icon labels read
// back as their code points.
const char* const kIconFont = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";
const ImWchar kIconRange[] = {0xf000, 0xf2e0, 0};
} // namespace

// Encodes one code point as UTF-8 in one, two or three bytes, by the range it falls in: 0xE9
// becomes C3 A9, and 0xF000, the first icon code point, becomes EF 80 80.
static void prv_appendUtf8(std::string& text, unsigned int c)
{
    if (c < 0x80)
    {
        text += static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The midpoint of a box, which is where the click helpers aim.
static ImVec2 prv_centre(ImVec2 min, ImVec2 max)
{
    return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
}

// [SECTION] Context and frames

UiHarness::UiHarness(std::function<void()> draw) : UiHarness(std::move(draw), Options()) {}

// The temporary directory's path may be empty when it could not be made; the failure is reported,
// but the harness is still built so the test can go on.
UiHarness::UiHarness(std::function<void()> draw, const Options& options)
    : drawFrame(std::move(draw)), workDir(tempDir.path().string())
{
    if (workDir.empty())
        ADD_FAILURE() << "mkdtemp failed";

    context = testsupport::createHeadlessContext(options.displaySize);
    ImGuiIO& io = ImGui::GetIO();
    // Each key maps to its own index, so press() can set io.KeysDown[key] with the ImGuiKey value
    // itself.
    for (int key = 0; key < ImGuiKey_COUNT; ++key)
        io.KeyMap[key] = key;

    if (options.fontFile.empty())
        screenFont = io.Fonts->AddFontDefault();
    else
        screenFont = io.Fonts->AddFontFromFileTTF(options.fontFile.c_str(), options.fontSize, nullptr,
                                                  options.glyphRanges);
    // Without a font, glyphsOf and runsOf return nothing and every search on the screen fails.
    if (screenFont == nullptr)
        ADD_FAILURE() << "cannot load the font " << options.fontFile;
    // Merging adds the icon glyphs to screenFont->Glyphs, so glyphsOf recognises them like
    // letters. When the font file is absent, icons are silently left out.
    if (options.iconFont && std::filesystem::exists(kIconFont))
    {
        ImFontConfig config;
        config.MergeMode = true;
        io.Fonts->AddFontFromFileTTF(kIconFont, 13.0f, &config, kIconRange);
    }
    // The atlas is built only after every font has been added, because glyph texture coordinates
    // are fixed by the build and glyphsOf matches on them.
    testsupport::buildHeadlessFontAtlas();
}

// The working directory goes back and is removed after this, with the members.
UiHarness::~UiHarness()
{
    ImGui::DestroyContext(context);
}

void UiHarness::frame()
{
    // Render must come before readScreen, which reads the draw data that Render fills.
    ImGui::NewFrame();
    drawFrame();
    ImGui::Render();
    readScreen();
}

void UiHarness::frames(int count)
{
    for (int i = 0; i < count; ++i)
        frame();
}

// [SECTION] Reading the screen

// Walks the list's vertices: four vertices whose texture coordinates are the corners of one glyph, in the
// order the font emits them, are that glyph.
std::vector<UiHarness::Glyph> UiHarness::glyphsOf(const ImDrawList& list) const
{
    std::vector<Glyph> found;
    if (screenFont == nullptr)
        return found;
    // Glyphs are keyed by their texture rectangle, so a quad's coordinates lead back to its code
    // point; only visible glyphs draw quads.
    std::map<std::tuple<float, float, float, float>, const ImFontGlyph*> glyphs;
    for (const ImFontGlyph& glyph : screenFont->Glyphs)
    {
        if (glyph.Visible)
            glyphs[{glyph.U0, glyph.V0, glyph.U1, glyph.V1}] = &glyph;
    }
    const ImVector<ImDrawVert>& vertices = list.VtxBuffer;
    // The condition keeps four vertices available from v onwards.
    for (int v = 0; v + 3 < vertices.Size;)
    {
        const ImDrawVert& a = vertices[v];
        const ImDrawVert& b = vertices[v + 1];
        const ImDrawVert& c = vertices[v + 2];
        const ImDrawVert& d = vertices[v + 3];
        // a is taken as the quad's top-left corner and c as its bottom-right, in texture space.
        const auto glyph = glyphs.find({a.uv.x, a.uv.y, c.uv.x, c.uv.y});
        // b must be top-right and d bottom-left, and the quad must run left to right on screen; a
        // shape whose texture corners only happen to match a glyph fails these tests.
        const bool isGlyph = glyph != glyphs.end() && b.uv.x == c.uv.x && b.uv.y == a.uv.y &&
                             d.uv.x == a.uv.x && d.uv.y == c.uv.y && a.pos.x < c.pos.x;
        if (!isGlyph)
        {
            // Step one vertex rather than four, so lines, frames and other geometry are passed
            // over until the vertices line up with a quad.
            ++v;
            continue;
        }
        const ImFontGlyph& g = *glyph->second;
        // Subtracting the glyph's offsets from the quad's corner gives back the pen position and
        // line position the text was drawn at.
        found.push_back({g.Codepoint, a.pos.x - g.X0, a.pos.y - g.Y0, g.AdvanceX, a.pos, c.pos, v});
        v += 4;
    }
    return found;
}

std::vector<UiHarness::Run> UiHarness::runsOf(const std::vector<Glyph>& glyphs, float maxGapInSpaces) const
{
    std::vector<Run> runs;
    if (screenFont == nullptr)
        return runs;
    // Spaces draw no quad, so runs recover them only from gaps, measured in this advance.
    const float spaceAdvance = screenFont->FindGlyph(' ')->AdvanceX;
    float penEnd = 0.0f, baseline = 0.0f;
    for (const Glyph& glyph : glyphs)
    {
        // Distance from where the previous glyph's advance ended to where this one starts: 0 for
        // adjacent letters, one space advance for a single space.
        const float gap = glyph.pen - penEnd;
        // Same run when the line positions agree within half a pixel, the glyph does not step back
        // more than half a pixel, and the gap is below the given number of space widths.
        const bool sameRun = !runs.empty() && std::fabs(glyph.baseline - baseline) < 0.5f && gap > -0.5f &&
                             gap < maxGapInSpaces * spaceAdvance;
        if (!sameRun)
        {
            runs.emplace_back();
            runs.back().min = glyph.min;
            runs.back().max = glyph.max;
            runs.back().baseline = glyph.baseline;
        }
        Run& run = runs.back();
        if (sameRun)
            run.text.append(static_cast<size_t>(std::lround(gap / spaceAdvance)), ' ');
        // The byte offset where this glyph's UTF-8 starts lets prv_findIn turn a match in the text
        // back into glyph boxes.
        run.glyphOffsets.push_back(run.text.size());
        run.glyphMin.push_back(glyph.min);
        run.glyphMax.push_back(glyph.max);
        prv_appendUtf8(run.text, glyph.codepoint);
        run.min = ImVec2(std::min(run.min.x, glyph.min.x), std::min(run.min.y, glyph.min.y));
        run.max = ImVec2(std::max(run.max.x, glyph.max.x), std::max(run.max.y, glyph.max.y));
        penEnd = glyph.pen + glyph.advance;
        baseline = glyph.baseline;
    }
    return runs;
}

std::vector<UiHarness::Run> UiHarness::textOf(const ImGuiWindow& window, bool splitAtWideGaps) const
{
    std::vector<Glyph> glyphs = glyphsOf(*window.DrawList);
    std::sort(glyphs.begin(), glyphs.end(),
              [](const Glyph& a, const Glyph& b) {
                  // Glyphs whose lines differ by more than a pixel sort by line, and glyphs on one
                  // line sort left to right. This gives reading order whatever order the window
                  // drew them in.
                  return std::fabs(a.baseline - b.baseline) > 1.0f ? a.baseline < b.baseline : a.pen < b.pen;
              });
    // Two spaces or more: the gap rounds to two space widths from one and a half on.
    return runsOf(glyphs, splitAtWideGaps ? 1.5f : std::numeric_limits<float>::infinity());
}

std::vector<UiHarness::Run> UiHarness::textOf(const char* name, bool splitAtWideGaps) const
{
    // A window not drawn in the last frame reads as empty.
    const ImGuiWindow* window = ImGui::FindWindowByName(name);
    return window != nullptr && window->Active ? textOf(*window, splitAtWideGaps) : std::vector<Run>{};
}

// Every draw list's glyphs in drawing order: a run ends where the next glyph is not next to it.
void UiHarness::readScreen()
{
    lastRuns.clear();
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; l < data->CmdListsCount; ++l)
    {
        // Lists are not sorted here, so text appears in drawing order. With 7 px spaces, gaps up
        // to about 17 px stay in one run, and wider ones start a new run.
        std::vector<Run> runs = runsOf(glyphsOf(*data->CmdLists[l]), 2.5f);
        lastRuns.insert(lastRuns.end(), std::make_move_iterator(runs.begin()),
                        std::make_move_iterator(runs.end()));
    }
}

std::string UiHarness::screen() const
{
    // One run per line; the failure messages print this.
    std::string text;
    for (const Run& run : lastRuns)
        text += run.text + "\n";
    return text;
}

// [SECTION] Finding text

bool UiHarness::shows(const std::string& text) const
{
    ImVec2 min, max;
    return find(text, &min, &max);
}

bool UiHarness::showsRun(const std::string& text) const
{
    ImVec2 min, max;
    return findRun(text, &min, &max);
}

static bool prv_findIn(const std::vector<UiHarness::Run>& runs, const std::string& text, bool whole, int n,
                       ImVec2* min, ImVec2* max)
{
    std::vector<std::pair<const UiHarness::Run*, size_t>> hits;
    for (const UiHarness::Run& run : runs)
    {
        // A whole match needs the run's text to equal the text exactly. Otherwise only the first
        // occurrence within each run counts as a hit.
        const size_t at = whole ? (run.text == text ? 0 : std::string::npos) : run.text.find(text);
        if (at != std::string::npos)
            hits.emplace_back(&run, at);
    }
    // A negative n counts from the last hit: -1 is the last, -2 the one before it.
    const int index = n < 0 ? static_cast<int>(hits.size()) + n : n;
    if (index < 0 || index >= static_cast<int>(hits.size()))
        return false;
    const UiHarness::Run& run = *hits[index].first;
    const size_t begin = hits[index].second, end = begin + text.size();
    bool any = false;
    // The box is the union of the glyphs whose UTF-8 starts inside the matched bytes. A match made
    // only of spaces has no glyph, so it reports false.
    for (size_t g = 0; g < run.glyphOffsets.size(); ++g)
    {
        if (run.glyphOffsets[g] < begin || run.glyphOffsets[g] >= end)
            continue;
        *min = any ? ImVec2(std::min(min->x, run.glyphMin[g].x), std::min(min->y, run.glyphMin[g].y))
                   : run.glyphMin[g];
        *max = any ? ImVec2(std::max(max->x, run.glyphMax[g].x), std::max(max->y, run.glyphMax[g].y))
                   : run.glyphMax[g];
        any = true;
    }
    return any;
}

bool UiHarness::find(const std::string& text, ImVec2* min, ImVec2* max, int n) const
{
    return prv_findIn(lastRuns, text, false, n, min, max);
}

bool UiHarness::findRun(const std::string& text, ImVec2* min, ImVec2* max, int n) const
{
    return prv_findIn(lastRuns, text, true, n, min, max);
}

// [SECTION] Mouse and items

void UiHarness::clickAt(ImVec2 pos, bool ctrl)
{
    ImGuiIO& io = ImGui::GetIO();
    // The mouse moves in a frame of its own first, so the item is hovered before the button goes
    // down and comes back up over it in the next two frames.
    io.MousePos = pos;
    io.KeyCtrl = ctrl;
    frame();
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
    io.KeyCtrl = false;
}

void UiHarness::click(const std::string& text, int n)
{
    ImVec2 min, max;
    if (!find(text, &min, &max, n))
    {
        ADD_FAILURE() << "not on screen: \"" << text << "\"\n" << screen();
        return;
    }
    clickAt(prv_centre(min, max));
}

void UiHarness::clickRun(const std::string& text, int n)
{
    ImVec2 min, max;
    if (!findRun(text, &min, &max, n))
    {
        ADD_FAILURE() << "no run: \"" << text << "\"\n" << screen();
        return;
    }
    clickAt(prv_centre(min, max));
}

void UiHarness::clickLeftOf(const std::string& label, float dx, int n)
{
    ImVec2 min, max;
    if (!find(label, &min, &max, n))
    {
        ADD_FAILURE() << "not on screen: \"" << label << "\"\n" << screen();
        return;
    }
    clickAt(ImVec2(min.x - dx, (min.y + max.y) * 0.5f));
}

ImGuiID UiHarness::itemId(const char* window, const std::string& label)
{
    const ImGuiWindow* found = ImGui::FindWindowByName(window);
    // This is the ID of an item with this label submitted directly in the window with no ID
    // pushed, since the hash is seeded with the window's ID. It is 0 when no such window exists.
    return found != nullptr ? ImHashStr(label.c_str(), label.size(), found->ID) : 0;
}

void UiHarness::activate(ImGuiID id)
{
    if (id == 0)
        ADD_FAILURE() << "no item to activate";
    ImGui::ActivateItem(id);
    // The activation takes effect while this frame is processed.
    frame();
}

void UiHarness::hover(const std::string& text, int n)
{
    ImVec2 min, max;
    if (!find(text, &min, &max, n))
    {
        ADD_FAILURE() << "not on screen: \"" << text << "\"\n" << screen();
        return;
    }
    ImGui::GetIO().MousePos = prv_centre(min, max);
    frames(3); // tooltips of plain items show at once; the extra frames let a tooltip window appear
}

// [SECTION] Fields and keys

static const UiHarness::Run* prv_runHolding(const std::vector<UiHarness::Run>& runs, const std::string& label)
{
    // The first run containing the label, in drawing order.
    for (const UiHarness::Run& run : runs)
    {
        if (run.text.find(label) != std::string::npos)
            return &run;
    }
    return nullptr;
}

// The nearest run to the label's left on exactly the same line: the text inside an input frame,
// which ImGui draws left of its label.
static const UiHarness::Run* prv_fieldRun(const std::vector<UiHarness::Run>& runs,
                                          const UiHarness::Run& label)
{
    const UiHarness::Run* field = nullptr;
    for (const UiHarness::Run& run : runs)
    {
        if (&run != &label && run.baseline == label.baseline && run.max.x < label.min.x &&
            (!field || run.max.x > field->max.x))
            field = &run;
    }
    return field;
}

std::string UiHarness::fieldLeftOf(const std::string& label) const
{
    const Run* labelRun = prv_runHolding(lastRuns, label);
    const Run* field = labelRun ? prv_fieldRun(lastRuns, *labelRun) : nullptr;
    return field ? field->text : std::string();
}

void UiHarness::clickFieldLeftOf(const std::string& label, float fieldWidth)
{
    const Run* labelRun = prv_runHolding(lastRuns, label);
    if (!labelRun)
    {
        ADD_FAILURE() << "not on screen: \"" << label << "\"\n" << screen();
        return;
    }
    if (const Run* field = prv_fieldRun(lastRuns, *labelRun))
    {
        clickAt(prv_centre(field->min, field->max));
        return;
    }
    // No text in the field, so the click goes just inside the frame's left edge, worked back from
    // the label. For example, a label at x 300 with 4 px inner spacing, a 200 px field and 4 px
    // padding gives 296 - 200 + 4 + 2 = 102.
    ImVec2 min, max;
    // Only the label's vertical extent is taken from this search.
    find(label, &min, &max);
    const float frameEnd = labelRun->min.x - ImGui::GetStyle().ItemInnerSpacing.x;
    clickAt(ImVec2(frameEnd - fieldWidth + ImGui::GetStyle().FramePadding.x + 2.0f, (min.y + max.y) * 0.5f));
}

void UiHarness::type(const std::string& text)
{
    // The characters are queued and reach the focused field in the next frame.
    ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
    frame();
}

void UiHarness::press(ImGuiKey key, bool ctrl)
{
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = ctrl;
    io.KeysDown[key] = true;
    frame();
    io.KeysDown[key] = false;
    frame();
    io.KeyCtrl = false;
}

// Ctrl+A selects the whole field, and typed text replaces the selection. Empty text types nothing,
// so Delete clears the selection instead. Enter commits the value.
void UiHarness::replaceText(const std::string& text)
{
    press(ImGuiKey_A, true);
    if (!text.empty())
        type(text);
    else
        press(ImGuiKey_Delete);
    press(ImGuiKey_Enter);
}

// [SECTION] Settings sections

std::function<void()> inSettingsWindow(std::vector<std::pair<const char*, void (*)()>> sections)
{
    // The sections are copied into the closure. The window is fixed at 1024 by 720 at the origin,
    // so positions match from frame to frame. Pushing each section's name keeps equal labels in
    // different sections apart.
    return [sections]
    {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1024, 720));
        ImGui::Begin("Settings", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove);
        for (const auto& [id, section] : sections)
        {
            ImGui::Separator();
            ImGui::PushID(id);
            section();
            ImGui::PopID();
        }
        ImGui::End();
    };
}
