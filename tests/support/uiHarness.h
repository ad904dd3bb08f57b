// A headless Dear ImGui context for driving the panels the way a user does: frames, clicks on what the
// screen shows, typed text and keys, and the screen read back as text.
//
// The screen is read from the frame's draw data: every glyph quad is mapped back to its character
// through the font atlas, so the harness sees exactly the text that would be on screen (labels after
// "##" are not, clipped lines are not, popups and tooltips are). Consecutive glyphs on one baseline form
// a run; gaps of a space's width become spaces and wider gaps start a new run.
//
// A test that lays out windows of its own (the dashboard's) reads one window's text the same way
// (textOf), grouped into lines or into entries a wide gap apart, and reaches an item that is not on screen
// by its identifier, hashed from its label as Dear ImGui hashes it (itemId, activate).
//
// Every harness also gives the test a fresh temporary working directory and removes it afterwards, so
// whatever the panels write lands there.
#pragma once

#include "tempWorkingDirectory.h"

#include <imgui.h>

#include <functional>
#include <string>
#include <vector>

struct ImGuiWindow;

class UiHarness
{
public:
    // The context the harness makes: its display size and the font the screen is drawn (and read) in.
    struct Options
    {
        ImVec2 displaySize = ImVec2(1024, 720);
        // Empty: Dear ImGui's default font. Otherwise a TrueType file at `fontSize` pixels with `glyphRanges`
        // (null: the default ranges).
        std::string fontFile;
        float fontSize = 13.0f;
        const ImWchar* glyphRanges = nullptr;
        // The icon font merged in, as the program does, so icon labels read back as their code points.
        bool iconFont = true;
    };

    // `draw` submits the interface of one frame (between NewFrame and Render).
    explicit UiHarness(std::function<void()> draw);
    UiHarness(std::function<void()> draw, const Options& options);
    ~UiHarness();
    UiHarness(const UiHarness&) = delete;
    UiHarness& operator=(const UiHarness&) = delete;

    // One text run of the last frame and where it was drawn.
    struct Run
    {
        std::string text;
        ImVec2 min, max;
        float baseline = 0.0f;            // the line the glyphs sit on (glyph boxes differ in height)
        std::vector<size_t> glyphOffsets; // byte offset in `text` of each drawn glyph
        std::vector<ImVec2> glyphMin, glyphMax;
    };

    void frame();
    void frames(int count);

    // One glyph quad of a draw list: the character, where the pen stood and the line it sits on.
    struct Glyph
    {
        unsigned int codepoint = 0;
        float pen = 0.0f, baseline = 0.0f, advance = 0.0f;
        ImVec2 min, max;
        int vertex = 0; // the index of its first vertex in the list
    };
    // The glyphs of `list` in drawing order (in the harness's font).
    std::vector<Glyph> glyphsOf(const ImDrawList& list) const;
    // Glyphs joined into runs: each glyph continues the run before it when it sits on the same line, at most
    // `maxGapInSpaces` space widths after it (the gap becomes spaces).
    std::vector<Run> runsOf(const std::vector<Glyph>& glyphs, float maxGapInSpaces) const;
    // The text of the window `name` this frame (none when it is not shown): one run per line, top to
    // bottom, left to right; with `splitAtWideGaps`, stretches two spaces or more apart are runs of their
    // own.
    std::vector<Run> textOf(const char* name, bool splitAtWideGaps = false) const;
    std::vector<Run> textOf(const ImGuiWindow& window, bool splitAtWideGaps = false) const;

    // The last frame's runs in drawing order, one per line.
    std::string screen() const;
    const std::vector<Run>& runs() const { return lastRuns; }
    // Some run contains `text`.
    bool shows(const std::string& text) const;
    // Some run is exactly `text`.
    bool showsRun(const std::string& text) const;
    // The rectangle of `text` inside the n-th run that contains it (n < 0: counted from the last); false
    // when it is not on screen.
    bool find(const std::string& text, ImVec2* min, ImVec2* max, int n = 0) const;
    // The same for runs that are exactly `text`.
    bool findRun(const std::string& text, ImVec2* min, ImVec2* max, int n = 0) const;

    // A press and release at `pos`, three frames (move, press, release: a button reports its click on the
    // release frame).
    void clickAt(ImVec2 pos, bool ctrl = false);
    // Clicks the centre of the text; fails the test when the text is not on screen.
    void click(const std::string& text, int n = 0);
    void clickRun(const std::string& text, int n = 0);
    // Clicks `dx` pixels to the left of the run `label` starts (the field of a widget labelled on its
    // right: the label starts ItemInnerSpacing.x after the field).
    void clickLeftOf(const std::string& label, float dx, int n = 0);
    void hover(const std::string& text, int n = 0);
    // The identifier of the item `label` submitted straight into the window `window` (no ID scope in
    // between): how Dear ImGui names it, whether it is on screen or not. 0 when there is no such window.
    static ImGuiID itemId(const char* window, const std::string& label);
    // Activates an item as a click or Enter would (a checkbox toggles, a combo opens), one frame.
    void activate(ImGuiID id);
    // The text a field labelled on its right shows: the run on the label's line that ends before the run
    // holding the label (which also holds a numeric field's "-" and "+"). Empty when there is none.
    std::string fieldLeftOf(const std::string& label) const;
    // Clicks into that field: on its text, or where the text would start when the field is empty.
    void clickFieldLeftOf(const std::string& label, float fieldWidth);

    // Types text into the active field, one frame.
    void type(const std::string& text);
    // Presses and releases a key, two frames.
    void press(ImGuiKey key, bool ctrl = false);
    // Ctrl+A, the text, Enter: replaces the active field's content.
    void replaceText(const std::string& text);

    const std::string& workingDirectory() const { return workDir; }

private:
    void readScreen();

    const ImFont* screenFont = nullptr;

    testsupport::TempWorkingDirectory tempDir{"velkor-ui"}; // first in, last out: outlives the context
    std::function<void()> drawFrame;
    std::string workDir;
    ImGuiContext* context = nullptr;
    std::vector<Run> lastRuns;
};

// A section drawn the way the settings screen draws it: in a large window of its own, inside the
// identifier scope `id`.
std::function<void()> inSettingsWindow(std::vector<std::pair<const char*, void (*)()>> sections);
